// How the real program rests and ends on a real clock: a still screen uses
// little of the processor, SIGTERM shuts it down in order, a lost display
// ends it within a second with its own exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using e2e::ProgramRun;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program started in the background in a fresh copy of the demo world,
// on the real clock (no virtual clock), headless.
class BackgroundRun {
public:
    explicit BackgroundRun(const std::vector<std::string>& script,
                           const std::string& extraEnv = std::string())
        : BackgroundRun([&script](ProgramRun&) { return script; }, extraEnv) {}
    // The script made with the run at hand (a walk through the menus reads
    // the run's world).
    explicit BackgroundRun(const std::function<std::vector<std::string>(ProgramRun&)>& makeScript,
                           const std::string& extraEnv = std::string()) {
        const std::vector<std::string> script = makeScript(m_run);
        std::string text;
        for (const std::string& line : script)
            text += line + "\n";
        m_run.Dir(); // the copy of the world
        std::ofstream(m_run.PathOf("e2e_script.txt")) << text;
        std::string command = "cd '" + m_run.Dir().string() + "' && exec env";
        for (const auto& [name, value] : m_run.env)
            if (name != "ORVANDEL_VIRTUAL_CLOCK")
                command += " " + name + "='" + value + "'";
        command +=
            " " + extraEnv + " ORVANDEL_SCRIPT=e2e_script.txt '" ORV_PROGRAM "' 2> e2e_stderr.txt";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&m_pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0)
            m_pid = -1;
    }

    ~BackgroundRun() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    std::filesystem::path PathOf(const std::string& relPath) const { return m_run.PathOf(relPath); }
    std::string Stderr() const { return ReadAll(m_run.PathOf("e2e_stderr.txt")); }

    // True once the file exists in the game folder, false after the time.
    bool WaitForFile(const std::string& relPath, std::chrono::milliseconds limit) const {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (std::filesystem::exists(m_run.PathOf(relPath)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // True once the stderr holds the text, false after the time.
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds limit) const {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (Stderr().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The exit code once the program has ended; -1 when it has not within
    // the time (or ended by a signal).
    int WaitForExit(std::chrono::milliseconds limit) {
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

    // How often the program's main thread has given up the processor of
    // its own accord (a sleep or a wait) so far.
    long long Rests() const {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) +
                         "/status");
        std::string line;
        const std::string key = "voluntary_ctxt_switches:";
        while (std::getline(in, line))
            if (line.compare(0, key.size(), key) == 0)
                return std::stoll(line.substr(key.size()));
        return -1;
    }

    // The processor time the program has used so far, user and system.
    std::chrono::milliseconds CpuTime() const {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fields after the command's closing parenthesis: state is the
        // 3rd field, utime the 14th and stime the 15th.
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
        return std::chrono::milliseconds((utime + stime) * 1000 / sysconf(_SC_CLK_TCK));
    }

private:
    ProgramRun m_run;
    pid_t m_pid = -1;
    bool m_ended = false;
};

struct Stillness {
    double share = -1;    // of one core, over the two seconds
    long long rests = -1; // times the main thread slept or waited meanwhile
};

// How the still program spends two seconds, once the screenshot at the pass
// has been written.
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
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    return {static_cast<double>(cpu.count()) / static_cast<double>(wall.count()), rests};
}

// The goal is a tenth of a core. The sanitizers make every pass several
// times dearer, and on a busy machine the same passes cost more processor
// time still, so there the share is only reported: their builds are held
// to what a loop that never rests cannot do, sleeping between the ticks
// (at least ten times a second).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShareIsHeld = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kShareIsHeld = false;
#else
constexpr bool kShareIsHeld = true;
#endif
#else
constexpr bool kShareIsHeld = true;
#endif
constexpr double kIdleLimit = 0.10;
constexpr long long kLeastRests = 20;

// The demo scenario reached through the menus, then the lines, whose passes
// count from the game's first pass.
std::function<std::vector<std::string>(ProgramRun&)> InGame(std::vector<std::string> lines) {
    return [lines](ProgramRun& run) {
        e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
        std::vector<std::string> script = {"movie1 keyup 27", "movie2 keyup 27"};
        script.insert(script.end(), walk.lines.begin(), walk.lines.end());
        for (const std::string& line : lines) {
            const size_t blank = line.find(' ');
            script.push_back(std::to_string(walk.gamePass + std::stoul(line.substr(0, blank))) +
                             line.substr(blank));
        }
        return script;
    };
}

} // namespace

// A still map (the pointer in the middle of the screen, where the view does
// not scroll) and a still front end rest between the timer's ticks instead
// of running passes back to back; SIGTERM then closes the game as the
// window's close does.
TEST(ProgramEnd, AStillScreenRestsAndSigtermShutsDownInOrder) {
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(ProgramRun&)> script;
    };
    const Case cases[] = {
        {"map", InGame({"60 click 400 300", "100 screenshot ready.bmp"})},
        {"front end",
         [](ProgramRun&) {
             return std::vector<std::string>{"movie1 keyup 27", "movie2 keyup 27",
                                             "100 screenshot ready.bmp"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundRun run(c.script);
        ASSERT_TRUE(run.Started());
        const Stillness still = MeasureStillness(run, "ready.bmp");
        const double share = still.share;
        ASSERT_GE(share, 0) << "the screen never came: " << run.Stderr();
        std::printf("still %s: %.1f %% of one core, %lld rests in two seconds\n", c.name,
                    share * 100, still.rests);
        RecordProperty(std::string("idle_percent_") + (c.name[0] == 'm' ? "map" : "front_end"),
                       static_cast<int>(share * 100));
        if (kShareIsHeld)
            EXPECT_LT(share, kIdleLimit);
        EXPECT_GE(still.rests, kLeastRests);

        kill(run.Pid(), SIGTERM);
        EXPECT_EQ(run.WaitForExit(std::chrono::seconds(3)), 0) << run.Stderr();
        const std::string err = run.Stderr();
        EXPECT_NE(err.find("message close 0 shutdown"), std::string::npos) << err;
        EXPECT_NE(err.find("shutdown done"), std::string::npos) << err;
    }
}

// The display goes away under the running game (the fake loss of the null
// display, the same path as a broken X connection): one line names the
// cause, the shutdown runs, and the program ends with its own exit code
// within a second.
TEST(ProgramEnd, ALostDisplayEndsTheProgramWithinASecond) {
    // The leak check of a sanitizer build at the program's end stops every
    // thread, the deadline's too, and takes more than a second on a busy
    // machine: it is left out here (the next test runs with it).
    BackgroundRun run(InGame({"60 losedisplay"}), "ASAN_OPTIONS=detect_leaks=0");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForStderr("display lost:", std::chrono::seconds(90))) << run.Stderr();
    const auto lost = Clock::now();
    const int code = run.WaitForExit(std::chrono::seconds(5));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost).count();
    EXPECT_EQ(code, 2) << run.Stderr();
    EXPECT_LT(took, 1000) << run.Stderr();
    const std::string err = run.Stderr();
    const size_t line = err.find("display lost: the script took the display away; the game ends\n");
    EXPECT_NE(line, std::string::npos) << err;
    EXPECT_EQ(err.find("display lost:", line + 1), std::string::npos) << "one line only: " << err;
}

// The same on the virtual clock: the shutdown runs in its order before the
// program ends with the lost display's code.
TEST(ProgramEnd, ALostDisplayStillShutsTheGameDown) {
    ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    walk.lines.push_back(std::to_string(walk.gamePass + 9) + " losedisplay");
    EXPECT_EQ(run.Run(walk.lines), 2) << run.Stderr();
    const int lost = run.IndexOf("display lost: the script took the display away; the game ends");
    EXPECT_GE(lost, 0) << run.Stderr();
    EXPECT_GT(run.IndexOf("message close 0 shutdown"), lost) << run.Stderr();
    EXPECT_GT(run.IndexOf("shutdown done"), lost) << run.Stderr();
}
