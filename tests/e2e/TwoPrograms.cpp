/*
 * Runs a host and a guest process of the program for one network game and reads what they leave
 * behind. Run is called for the two on threads of their own, while the calling thread follows
 * progress by polling their trace files for checkpoint lines and, to pause or close a process,
 * finds it through /proc. The two threads write hostCode and guestCode, so these may be read only
 * after Wait has joined them. Play and PlayTogether do that themselves; after Start or
 * StartTogether it is left to the caller or the destructor.
 */
#include "tests/e2e/TwoPrograms.h"

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Config.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {} // namespace

void WriteNetworkSettings(const ProgramRun& run, const std::string& name) {
    CConfig config;
    config.FillDefaults();
    config.SetPlayerName(name);
    config.SetWord(ConfigOffset::kGameSpeed, kHighestGameSpeed);
    config.SetWord(ConfigOffset::kDifficulty, 1);
    const ConfigBlock& block = config.Block();
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a program can be started on it.
    std::ofstream(run.PathOf(CConfig::kFileName), std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()),
               static_cast<std::streamsize>(block.size()));
}

std::vector<std::string> HostLobbyWalk() {
    return {"5 char 109", "20 click 400 390", "35 click 400 350", "55 click 40 117",
            "65 click 270 60"};
}

size_t Checkpoints(const ProgramRun& run, const std::string& checkpoint) {
    const std::string text = ReadAll(run.PathOf("e2e_stderr.txt"));
    // The closing newline keeps a checkpoint whose name merely begins with this one from being
    // counted, and likewise a line still being written.
    const std::string line = "checkpoint " + checkpoint + "\n";
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

bool WaitForCheckpoint(const ProgramRun& run, const std::string& checkpoint,
                       std::chrono::seconds limit, size_t times) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The count is taken before the clock is looked at, so a checkpoint already reached gives true
    // even with a limit of zero.
    while (Checkpoints(run, checkpoint) < times) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::map<std::string, std::string> MonthHashes(const ProgramRun& run) {
    std::map<std::string, std::string> months;
    for (const std::string& line : run.Lines())
        if (line.rfind("month ", 0) == 0) {
            // "month " and " hash " are both six characters long: "month 1492-7 hash ab12" gives
            // the key "1492-7" and the value "ab12". A date written twice keeps its later hash.
            const size_t hash = line.find(" hash ");
            if (hash != std::string::npos)
                months[line.substr(6, hash - 6)] = line.substr(hash + 6);
        }
    return months;
}

bool HoldStartUpUntil(const ProgramRun& run, const std::function<bool()>& ready,
                      std::chrono::seconds limit, const std::function<bool()>& giveUp) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pid_t held = -1;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline || (giveUp && giveUp())) {
            // The program may not have been stopped yet, or may have reached the checkpoint
            // unnoticed, so it is looked up when no pid is held.
            const pid_t program = held > 0 ? held : ProgramRunningIn(run.Dir());
            if (program > 0) {
                kill(program, SIGTERM);
                // A stopped process acts on SIGTERM only once it is continued, so SIGCONT has to
                // follow; to a running one it does no harm.
                kill(program, SIGCONT);
            }
            return false;
        }
        // The pid is kept only when the stop signal was delivered; otherwise the next round tries
        // again. Once it is kept, the program is not stopped a second time.
        if (held < 0 && Checkpoints(run, "INIT_GLOBALS") > 0) {
            const pid_t program = ProgramRunningIn(run.Dir());
            if (program > 0 && kill(program, SIGSTOP) == 0)
                held = program;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (held > 0)
        kill(held, SIGCONT);
    return true;
}

TwoPrograms::TwoPrograms(int timeoutSeconds) : port(FreePort()) {
    SetEnv("ORVANDEL_NET_PORT", std::to_string(port));
    host.timeoutSeconds = guest.timeoutSeconds = timeoutSeconds;
    WriteNetworkSettings(host, "Hanna");
    WriteNetworkSettings(guest, "Tomas");
}

TwoPrograms::~TwoPrograms() {
    Wait();
}

void TwoPrograms::SetEnv(const std::string& name, const std::string& value) {
    host.env[name] = value;
    guest.env[name] = value;
}

bool TwoPrograms::Start(const std::vector<std::string>& hostScript,
                        const std::vector<std::string>& guestScript) {
    // The script is captured by value because the thread may outlive the caller's vector.
    m_hostThread = std::thread([this, hostScript] { hostCode = host.Run(hostScript); });
    // On failure the host's thread is still running, so Wait is needed even after false.
    if (!WaitForCheckpoint(host, "lobby_scenario", 180s))
        return false;
    m_guestThread = std::thread([this, guestScript] { guestCode = guest.Run(guestScript); });
    return true;
}

bool TwoPrograms::StartTogether(const std::vector<std::string>& hostScript,
                                const std::vector<std::string>& guestScript) {
    m_hostThread = std::thread([this, hostScript] { hostCode = host.Run(hostScript); });
    m_guestThread = std::thread([this, guestScript] { guestCode = guest.Run(guestScript); });
    return HoldStartUpUntil(
        guest, [this] { return Checkpoints(host, "lobby_scenario") > 0; }, 180s);
}

// A thread never started or already joined is not joinable and is passed over, so calling this
// again, as the destructor does after Play, is harmless.
void TwoPrograms::Wait() {
    for (std::thread* thread : {&m_guestThread, &m_hostThread})
        if (thread->joinable())
            thread->join();
}

bool TwoPrograms::Play(const std::vector<std::string>& hostScript,
                       const std::vector<std::string>& guestScript) {
    // The result is kept rather than tested, since the host must be waited for even when the start
    // failed.
    const bool started = Start(hostScript, guestScript);
    Wait();
    return started;
}

bool TwoPrograms::PlayTogether(const std::vector<std::string>& hostScript,
                               const std::vector<std::string>& guestScript) {
    const bool started = StartTogether(hostScript, guestScript);
    Wait();
    return started;
}

void TwoPrograms::Keep(const std::string& under, const std::vector<std::string>& files) const {
    const char* copy = std::getenv("ORV_E2E_COPY");
    if (!copy)
        return;
    for (const auto& [run, name] : {std::pair{&host, "host"}, std::pair{&guest, "guest"}}) {
        const std::filesystem::path to = std::filesystem::path(copy) / under / name;
        std::filesystem::create_directories(to);
        std::vector<std::filesystem::path> from;
        for (const std::string& file : files)
            from.push_back(run->PathOf(file));
        if (files.empty())
            for (const std::filesystem::path& folder :
                 {run->Dir(), run->PathOf("scenarios/save games")})
                for (const auto& entry : std::filesystem::directory_iterator(folder))
                    if (entry.is_regular_file())
                        from.push_back(entry.path());
        // The error code form of copy does not throw, so a listed file that the run never wrote is
        // passed over and the rest are still copied.
        std::error_code error;
        for (const std::filesystem::path& path : from)
            std::filesystem::copy(path, to / path.filename(),
                                  std::filesystem::copy_options::overwrite_existing, error);
    }
}

size_t TwoPrograms::AgreeingMonths(std::string& parted) const {
    const std::map<std::string, std::string> hostMonths = MonthHashes(host);
    const std::map<std::string, std::string> guestMonths = MonthHashes(guest);
    size_t agreeing = 0;
    parted.clear();
    // Months only one machine reached count neither way. The keys are text, so "1492-10" would
    // come before "1492-2" in this order.
    for (const auto& [month, hash] : hostMonths) {
        const auto other = guestMonths.find(month);
        if (other == guestMonths.end())
            continue;
        if (other->second == hash)
            ++agreeing;
        else if (parted.empty())
            parted = month + " host " + hash + " guest " + other->second;
    }
    return agreeing;
}

pid_t ProgramRunningIn(const std::filesystem::path& folder) {
    std::error_code error;
    // The links under /proc name resolved paths, so both sides must be canonical to compare equal.
    const std::filesystem::path program = std::filesystem::canonical(ORV_PROGRAM, error);
    const std::filesystem::path dir = std::filesystem::canonical(folder, error);
    const auto runsThere = [&](const std::string& pid) {
        std::error_code ignored;
        return std::filesystem::read_symlink("/proc/" + pid + "/exe", ignored) == program &&
               std::filesystem::read_symlink("/proc/" + pid + "/cwd", ignored) == dir;
    };
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || !runsThere(pid))
            continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The parent follows the name in brackets and the state.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        std::string parent;
        rest >> state >> parent;
        // A copy the program starts of itself in the same folder has a parent that also matches,
        // so only the outermost process is returned. The search for the last bracket above allows
        // for brackets in the name: "812 (a (b)) S 640" leaves "S" and the parent "640".
        if (!runsThere(parent))
            return static_cast<pid_t>(std::stoi(pid));
    }
    return -1;
}

} // namespace e2e
