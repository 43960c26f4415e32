#pragma once
// The real program started in the background on the real clock (no virtual
// clock), headless, in a fresh copy of the demo world, with what can be
// read of it while it runs: its files, its stderr, its exit, its rests and
// its processor time. Used by the tests of how the program rests and ends
// and by the benchmark that measures it (tests/bench/still_screen.cpp).
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"

namespace e2e {

class BackgroundRun {
public:
    explicit BackgroundRun(const std::vector<std::string>& script,
                           const std::string& extraEnv = std::string());
    // The script made with the run at hand (a walk through the menus reads
    // the run's world).
    explicit BackgroundRun(const std::function<std::vector<std::string>(ProgramRun&)>& makeScript,
                           const std::string& extraEnv = std::string());
    // Kills the program when it still runs.
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    std::filesystem::path PathOf(const std::string& relPath) const { return m_run.PathOf(relPath); }
    std::string Stderr() const;

    // True once the file exists in the game folder, false after the time.
    bool WaitForFile(const std::string& relPath, std::chrono::milliseconds limit) const;
    // True once the stderr holds the text, false after the time.
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds limit) const;
    // The exit code once the program has ended; -1 when it has not within
    // the time (or ended by a signal).
    int WaitForExit(std::chrono::milliseconds limit);

    // How often the program's main thread has given up the processor of
    // its own accord (a sleep or a wait) so far.
    long long Rests() const;
    // The processor time the program has used so far, user and system.
    std::chrono::milliseconds CpuTime() const;

private:
    ProgramRun m_run;
    pid_t m_pid = -1;
    bool m_ended = false;
};

struct Stillness {
    double share = -1;    // of one core, over the two seconds
    long long rests = -1; // times the main thread slept or waited meanwhile
};

// How the still program spends two seconds, once the file (a screenshot at
// the pass the script names) has been written; share -1 when it never was.
Stillness MeasureStillness(BackgroundRun& run, const std::string& readyFile);

// The demo scenario reached through the menus, then the lines, whose passes
// count from the game's first pass.
std::function<std::vector<std::string>(ProgramRun&)> InGame(std::vector<std::string> lines);

} // namespace e2e
