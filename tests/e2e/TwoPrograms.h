#pragma once
// Two processes of the real program as the machines of one network game on
// 127.0.0.1, as the lobby runs and the Amber Coast loop set them up: a port
// of their own, the players' settings, the host started first and the guest
// once the host's lobby has its scenario; and what their traces say (the
// checkpoints reached, the month hashes).
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ProgramRun.h"

namespace e2e {

// The machine's settings file with the player's name, so that the pictures
// do not show the computer's, at the fastest speed. The difficulty (1)
// doubles the treasury a human's country starts with: a machine that took
// another player's country for the computer's would start it with half.
// Written into the run's folder by its path: the process's working folder
// stays as it is, and several threads may write at once.
void WriteNetworkSettings(const ProgramRun& run, const std::string& name);

// The host's way from the main menu into its lobby with "The Amber Coast"
// and its first nation: "m", TCP/IP, HOST, the first file of the list, its
// first shield.
std::vector<std::string> HostLobbyWalk();

// How many times the run's trace has reached the checkpoint.
size_t Checkpoints(const ProgramRun& run, const std::string& checkpoint);
// Waits until the run has reached the checkpoint so many times, within the
// limit; whether it did.
bool WaitForCheckpoint(const ProgramRun& run, const std::string& checkpoint,
                       std::chrono::seconds limit, size_t times = 1);

// The "month <date> hash <hash>" lines of a run: the hash by date.
std::map<std::string, std::string> MonthHashes(const ProgramRun& run);

// Holds the run's program (started before or meanwhile by another thread)
// still as its start-up ends, as StartTogether holds its guest: stopped
// (SIGSTOP) at the checkpoint INIT_GLOBALS, before the first pass of its
// menus, until `ready` answers true (asked every 20 ms), then let go on
// (SIGCONT); a program that reaches the checkpoint only once `ready` holds
// is not stopped. On the virtual clock a program that waits for another
// draws pass after pass: the program it waits for waits the shorter. False
// when `ready` never answered true within the limit, or `giveUp` (when
// given) answered true first: the program is then closed (SIGTERM) as it
// stands.
bool HoldStartUpUntil(const ProgramRun& run, const std::function<bool()>& ready,
                      std::chrono::seconds limit, const std::function<bool()>& giveUp = {});

// The host ("Hanna") and the guest ("Tomas") of one network game on a
// fresh port, each closed after the time limit whatever happens.
class TwoPrograms {
public:
    explicit TwoPrograms(int timeoutSeconds);
    // Joins whatever still runs, however the test ends.
    ~TwoPrograms();
    TwoPrograms(const TwoPrograms&) = delete;
    TwoPrograms& operator=(const TwoPrograms&) = delete;

    // Both runs get the variable.
    void SetEnv(const std::string& name, const std::string& value);
    // Starts the host's script and, once its lobby has its scenario (three
    // minutes at the most: a loaded machine may take long to start the
    // host under the sanitizers), the guest's. False when the host's lobby
    // never had it: the guest is then not started.
    [[nodiscard]] bool Start(const std::vector<std::string>& hostScript,
                             const std::vector<std::string>& guestScript);
    // As Start, but the guest's start-up runs beside the host's walk into
    // its lobby rather than after it: both start at once, and the guest's
    // program is stopped (SIGSTOP) as its start-up ends (the checkpoint
    // INIT_GLOBALS, before the first pass of its menus: a walk such as
    // GuestJoinWalk joins a few dozen passes later) until the host's lobby
    // has its scenario, so that it joins a lobby as the guest of Start
    // does, and the host's lobby waits the shorter for it. False when the
    // host's lobby never had its scenario: the guest is then closed
    // (SIGTERM) as it stands.
    [[nodiscard]] bool StartTogether(const std::vector<std::string>& hostScript,
                                     const std::vector<std::string>& guestScript);
    // Waits for both programs to end.
    void Wait();
    // Start, then Wait; whether the host reached its lobby.
    [[nodiscard]] bool Play(const std::vector<std::string>& hostScript,
                            const std::vector<std::string>& guestScript);
    // StartTogether, then Wait; whether the host reached its lobby.
    [[nodiscard]] bool PlayTogether(const std::vector<std::string>& hostScript,
                                    const std::vector<std::string>& guestScript);
    // Both exited with 0.
    bool BothEnded() const { return hostCode == 0 && guestCode == 0; }
    // The months both machines hashed, and the first of them (by date as
    // written) whose hashes differ: "<date> host <hash> guest <hash>", or
    // empty.
    size_t AgreeingMonths(std::string& parted) const;

    // When ORV_E2E_COPY names a folder: each machine's files of the list
    // (with an empty list every file of its folder and of its saved games)
    // copied into <folder>/<under>/host and .../guest, to look at.
    void Keep(const std::string& under, const std::vector<std::string>& files = {}) const;

    ProgramRun host;
    ProgramRun guest;
    int port = 0;
    int hostCode = -1;
    int guestCode = -1;

private:
    std::thread m_hostThread;
    std::thread m_guestThread;
};

// The process of the real program that runs in the folder (not a copy it
// made of itself for a trial); -1 when none does.
pid_t ProgramRunningIn(const std::filesystem::path& folder);

} // namespace e2e
