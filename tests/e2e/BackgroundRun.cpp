/*
 * Starts the program through a shell and watches it from outside by polling files, the child's
 * exit status and /proc. The constructor writes the script into the run's folder before it spawns
 * the child, whose id in m_pid serves the later calls. WaitForExit collects the exit status and
 * sets m_ended, which tells the destructor to leave that id alone. MeasureStillness takes
 * differences between two readings, so it needs the program alive throughout.
 */
#include "tests/e2e/BackgroundRun.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/MenuWalk.h"

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// Capturing by reference works because the delegated constructor calls the function at once and
// does not keep it.
BackgroundRun::BackgroundRun(const std::vector<std::string>& script, const std::string& extraEnv)
    : BackgroundRun([&script](ProgramRun&) { return script; }, extraEnv) {}

BackgroundRun::BackgroundRun(const std::function<std::vector<std::string>(ProgramRun&)>& makeScript,
                             const std::string& extraEnv) {
    // Runs first, so that changes it makes to m_run.env still reach the command built below.
    const std::vector<std::string> script = makeScript(m_run);
    std::string text;
    for (const std::string& line : script)
        text += line + "\n";
    m_run.Dir(); // the copy of the world
    // The temporary stream closes at the end of the statement, so the script is completely written
    // before the program starts.
    std::ofstream(m_run.PathOf("e2e_script.txt")) << text;
    // With exec the shell gives way to env and env to the program, so m_pid is the program's own
    // id; otherwise signals and /proc readings could concern the shell.
    std::string command = "cd '" + m_run.Dir().string() + "' && exec env";
    for (const auto& [name, value] : m_run.env)
        if (name != "ORVANDEL_VIRTUAL_CLOCK")
            command += " " + name + "='" + value + "'";
    command +=
        " " + extraEnv + " ORVANDEL_SCRIPT=e2e_script.txt '" ORV_PROGRAM "' 2> e2e_stderr.txt";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    // posix_spawn returns an error number and may leave the id unspecified, so it is reset for
    // Started().
    if (posix_spawn(&m_pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        m_pid = -1;
}

BackgroundRun::~BackgroundRun() {
    if (m_pid > 0 && !m_ended) {
        // The guard matters: kill with -1 would signal every process it may reach, and a collected
        // id may belong to another process. Waiting ensures the program is gone before m_run is
        // destroyed.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string BackgroundRun::Stderr() const {
    return ReadAll(m_run.PathOf("e2e_stderr.txt"));
}

// True means the file exists, not that it is completely written. A zero limit returns false
// without looking.
bool BackgroundRun::WaitForFile(const std::string& relPath, std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (std::filesystem::exists(m_run.PathOf(relPath)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool BackgroundRun::WaitForStderr(const std::string& text, std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (Stderr().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int BackgroundRun::WaitForExit(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

long long BackgroundRun::Rests() const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) +
                     "/status");
    std::string line;
    // Compared at the start of the line, because nonvoluntary_ctxt_switches contains the same
    // words.
    const std::string key = "voluntary_ctxt_switches:";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stoll(line.substr(key.size()));
    return -1;
}

std::chrono::milliseconds BackgroundRun::CpuTime() const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is the 3rd
    // field, utime the 14th and stime the 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14)
            utime = std::stoll(field);
        if (number == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    // Clock ticks to milliseconds: at 100 ticks a second, 7 ticks give 70. Dividing first would
    // give 0.
    return std::chrono::milliseconds((utime + stime) * 1000 / sysconf(_SC_CLK_TCK));
}

Stillness MeasureStillness(BackgroundRun& run, const std::string& readyFile) {
    if (!run.WaitForFile(readyFile, std::chrono::seconds(90)))
        return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto cpuBefore = run.CpuTime();
    const long long restsBefore = run.Rests();
    const auto before = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto cpu = run.CpuTime() - cpuBefore;
    const long long rests = run.Rests() - restsBefore;
    // The elapsed time is measured because a sleep may overrun. 40 ms of processor time in 2000
    // gives 0.02; several busy threads can exceed 1.
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    return {static_cast<double>(cpu.count()) / static_cast<double>(wall.count()), rests};
}

std::function<std::vector<std::string>(ProgramRun&)> InGame(std::vector<std::string> lines) {
    // The lines are copied in, since the function is called after InGame has returned.
    return [lines](ProgramRun& run) {
        MenuWalk walk = WalkToGame(run, "scenarios\\amber_coast", "ENG");
        std::vector<std::string> script = kSkipIntroMovies;
        script.insert(script.end(), walk.lines.begin(), walk.lines.end());
        for (const std::string& line : lines) {
            const size_t blank = line.find(' ');
            // With gamePass 100, "5 close" becomes "105 close". Each line needs a blank after its
            // number.
            script.push_back(std::to_string(walk.gamePass + std::stoul(line.substr(0, blank))) +
                             line.substr(blank));
        }
        return script;
    };
}

} // namespace e2e
