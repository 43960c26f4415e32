// A trial in a fresh process: every way it can end gives its answer, and
// no process of it is left behind, whatever it did.
#include "platform/TrialProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/TestSupport.h"

namespace {

using platform::Trial;
using platform::TrialLimits;
using platform::TrialState;

// A process of the group that has not ended (a zombie has), found through
// /proc: an orphan's zombie may wait long for the system to reap it.
bool GroupHasLivingProcess(pid_t group) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold spaces.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t itsGroup = 0;
        rest >> state >> parent >> itsGroup;
        if (itsGroup == group && state != 'Z' && state != 'X')
            found = true;
    }
    closedir(proc);
    return found;
}

// Whether nothing of the group lives on within a deadline: a member killed
// with the group may still be on its way out when the trial returns, the
// longer the busier the machine.
bool GroupEnds(pid_t group) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (GroupHasLivingProcess(group)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() &&
           (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

// Polls as a main loop would, a look every 10 ms, until the trial ends.
void RunOut(Trial& trial) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (trial.Poll(10) && std::chrono::steady_clock::now() < giveUp) {
    }
}

Trial Shell(const std::string& line, const TrialLimits& limits) {
    return Trial("/bin/sh", {"sh", "-c", line}, limits);
}

struct Case {
    const char* what;
    const char* line;
    TrialState state;
    const char* answer; // the answer line's text, when one counts
    const char* cause;  // a part of the cause
};

// Limits a trial that ends by itself meets on a busy machine; a short
// silence for the trials that hang, a short whole for the one that never
// ends, little memory for the one that takes much.
constexpr TrialLimits kRoomy{20000, 30000};
constexpr TrialLimits kShortSilence{400, 30000};
constexpr TrialLimits kShortWhole{20000, 1500};
constexpr TrialLimits kLittleMemory{20000, 30000, uint64_t{64} << 20};

TrialLimits LimitsFor(TrialState state) {
    return state == TrialState::Silent     ? kShortSilence
           : state == TrialState::TooLong  ? kShortWhole
           : state == TrialState::TooLarge ? kLittleMemory
                                           : kRoomy;
}

TEST(TrialProcess, EachWayATrialEndsGivesItsAnswerAndLeavesNoProcess) {
    const Case cases[] = {
        {"passes", "echo progress 10; echo progress 90; echo answer loads", TrialState::Answered,
         "loads", ""},
        {"refuses", "echo 'answer refused the year is wrong'", TrialState::Answered,
         "refused the year is wrong", ""},
        {"the last answer counts", "echo answer loads; echo answer refused late",
         TrialState::Answered, "refused late", ""},
        {"crashes", "echo progress 5; kill -SEGV $$", TrialState::Crashed, "",
         "signal 11 (Segmentation fault)"},
        {"aborts after answering", "echo answer loads; kill -ABRT $$", TrialState::Crashed, "",
         "signal 6"},
        {"uses up its processor time", "echo answer loads; kill -XCPU $$", TrialState::Crashed, "",
         "signal 24"},
        {"killed by the memory killer", "echo answer loads; kill -KILL $$", TrialState::Killed, "",
         "signal 9"},
        {"ended from outside", "echo progress 5; kill -TERM $$", TrialState::Killed, "",
         "signal 15"},
        {"takes more memory than its limit",
         "echo progress 5; exec dd if=/dev/zero of=/dev/null bs=128M count=100",
         TrialState::TooLarge, "", "held more than its memory limit of 64 MB"},
        {"ends with another code", "echo answer loads; exit 1", TrialState::ExitCode, "",
         "exit code 1"},
        {"ends without answering", "echo progress 50; exit 0", TrialState::ExitCode, "",
         "without an answer"},
        {"hangs", "echo progress 5; sleep 60", TrialState::Silent, "", "no progress for 400 ms"},
        {"hangs with its output closed", "exec >/dev/null 2>&1; sleep 60", TrialState::Silent, "",
         "no progress"},
        {"gets on without end", "while :; do echo progress; sleep 0.05; done", TrialState::TooLong,
         "", "longer than its limit of 1500 ms"},
        {"talks without getting on", "while :; do echo working; sleep 0.05; done",
         TrialState::Silent, "", "no progress"},
        {"leaves a process running", "sleep 60 & echo answer loads", TrialState::Answered, "loads",
         ""},
        {"hangs with a process of its own", "sleep 60 & sleep 60", TrialState::Silent, "",
         "no progress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trial trial = Shell(c.line, LimitsFor(c.state));
        const pid_t pid = trial.ProcessId();
        ASSERT_GT(pid, 0);
        RunOut(trial);
        EXPECT_EQ(trial.State(), c.state) << trial.Cause();
        if (c.state == TrialState::Answered) {
            EXPECT_EQ(trial.Answer(), c.answer);
            EXPECT_TRUE(trial.Cause().empty()) << trial.Cause();
        } else {
            EXPECT_NE(trial.Cause().find(c.cause), std::string::npos) << trial.Cause();
        }
        // Reaped (no zombie of ours), and nothing of its group lives on.
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        EXPECT_TRUE(GroupEnds(pid));
    }
}

// A trial's lines are its two words, each alone or followed by a space and
// its text; a line that only begins like one of them is something the
// process said.
TEST(TrialProcess, OnlyTheWordsOfTheLinesCountAsProgressAndAnswer) {
    struct Talk {
        const char* line;
        const char* answer;
        uint32_t progressLines;
        const char* progress;
        const char* said;
    };
    const Talk talks[] = {
        {"echo progress; echo answer", "", 1, "", ""},
        {"echo 'progress 30 of 40'; echo 'answer refused it is cut'", "refused it is cut", 1,
         "30 of 40", ""},
        {"echo progressing; echo answer loads; echo answers refused", "loads", 0, "",
         "progressing\nanswers refused\n"},
        {"echo progress 10; echo progress-20; echo answer loads; echo answered", "loads", 1, "10",
         "progress-20\nanswered\n"},
    };
    for (const Talk& talk : talks) {
        SCOPED_TRACE(talk.line);
        Trial trial = Shell(talk.line, kRoomy);
        RunOut(trial);
        EXPECT_EQ(trial.State(), TrialState::Answered) << trial.Cause();
        EXPECT_EQ(trial.Answer(), talk.answer);
        EXPECT_EQ(trial.ProgressLines(), talk.progressLines);
        EXPECT_EQ(trial.Progress(), talk.progress);
        EXPECT_EQ(trial.Said(), talk.said);
    }
}

TEST(TrialProcess, AProgramThatCannotRunEndsTheTrialAtOnce) {
    const char* programs[] = {"/no/such/program", "/etc/hostname", "/"};
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        Trial trial(program, {}, kRoomy);
        EXPECT_EQ(trial.State(), TrialState::CannotStart);
        EXPECT_NE(trial.Cause().find("could not be started: "), std::string::npos) << trial.Cause();
        EXPECT_FALSE(trial.Poll(10));
        EXPECT_EQ(trial.ProcessId(), 0);
        int status = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child is left";
    }
}

// The caller gives up (its program closes), or drops the trial: either
// ends the process at once.
TEST(TrialProcess, AGivenUpOrDroppedTrialEndsItsProcess) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "given up");
        pid_t pid = 0;
        {
            Trial trial = Shell("echo progress; sleep 60", {60000, 60000});
            pid = trial.ProcessId();
            while (trial.Poll(10) && trial.ProgressLines() == 0) {
            }
            ASSERT_EQ(trial.State(), TrialState::Running);
            if (!dropped) {
                trial.GiveUp();
                EXPECT_EQ(trial.State(), TrialState::GivenUp);
                EXPECT_FALSE(trial.Poll(10));
            }
        }
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1);
        EXPECT_TRUE(GroupEnds(pid));
    }
}

// The process inherits no blocked signal, no open file but its three, no
// input; it hears the caller's id; what it says besides its lines is kept.
TEST(TrialProcess, TheProcessInheritsNothingOfTheCaller) {
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigset_t before;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &before), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction keptPipe {};
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &keptPipe), 0);
    const int open = ::open("/dev/null", O_RDONLY); // inheritable
    ASSERT_GE(open, 3);
    const std::string fd = std::to_string(open);

    struct Look {
        std::string line;
        TrialState state;
        std::string answer;
    };
    const Look looks[] = {
        {"kill -USR1 $$; echo answer blocked", TrialState::Killed, ""},
        {"kill -PIPE $$; echo answer ignored", TrialState::Killed, ""},
        {"if [ -e /proc/$$/fd/" + fd + " ]; then echo answer open; else echo answer closed; fi",
         TrialState::Answered, "closed"},
        {"if read x; then echo answer read; else echo answer empty; fi", TrialState::Answered,
         "empty"},
        {"echo answer $ORVANDEL_TRIAL_PARENT", TrialState::Answered, std::to_string(getpid())},
        {"echo 'a crash report' >&2; echo answer loads", TrialState::Answered, "loads"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.line);
        Trial trial = Shell(look.line, kRoomy);
        RunOut(trial);
        EXPECT_EQ(trial.State(), look.state) << trial.Cause();
        EXPECT_EQ(trial.Answer(), look.answer);
        if (look.line.find("crash report") != std::string::npos)
            EXPECT_EQ(trial.Said(), "a crash report\n");
    }
    ::close(open);
    sigaction(SIGPIPE, &keptPipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// A trial process ends with the one that started it, even when that one is
// killed and cannot end it; and one whose starter is gone already ends at
// once.
TEST(TrialProcess, ATrialProcessEndsWithItsCaller) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t caller = fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        ::close(ends[0]);
        Trial trial(ORV_TRIAL_STAND_IN, {}, {60000, 60000});
        while (trial.Poll(10) && trial.ProgressLines() == 0) {
        }
        const pid_t started = trial.ProcessId();
        if (write(ends[1], &started, sizeof started) != sizeof started)
            _exit(2);
        // Killed: nothing of the trial's own ending runs.
        kill(getpid(), SIGKILL);
    }
    ::close(ends[1]);
    pid_t started = 0;
    ASSERT_EQ(read(ends[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(caller, &status, 0), caller);
    ASSERT_GT(started, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ProcessGone(started) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ProcessGone(started));

    // Started by another (its mark names a process that is not its parent).
    const pid_t stranger = fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        setenv("ORVANDEL_TRIAL_PARENT", "1", 1);
        execl(ORV_TRIAL_STAND_IN, ORV_TRIAL_STAND_IN, static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_EQ(waitpid(stranger, &status, 0), stranger);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);

    // Started by no trial at all: it says so and ends.
    Trial plain("/usr/bin/env", {"env", "-u", "ORVANDEL_TRIAL_PARENT", ORV_TRIAL_STAND_IN}, kRoomy);
    RunOut(plain);
    EXPECT_EQ(plain.State(), TrialState::Answered) << plain.Cause();
    EXPECT_EQ(plain.Answer(), "not a trial");
}

// Whether this kernel offers Landlock, which a trial confines itself with
// beside its system-call filter.
bool KernelHasLandlock() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 0;
}

// A process that makes itself a trial holds the limits a reader needs,
// which it cannot lift: no core, no byte written to a file, its processor
// time, its memory (the address space is left alone under the address
// sanitizer, whose shadow takes terabytes of it), no new privileges, the
// root as its working folder, and it goes first when memory runs out. On a
// kernel without the means of its confinement it holds them all the same,
// and tells its caller what it runs without.
TEST(TrialProcess, ATrialProcessHoldsTheLimitsOfAReader) {
    const uint64_t cap = platform::TrialAddressSpaceCap(uint64_t{256} << 20);
    const std::string space =
        cap == 0 ? "none/none" : std::to_string(cap) + "/" + std::to_string(cap);
    const std::string landlockTold = KernelHasLandlock() ? "" : "the trial runs without Landlock: ";
    const struct {
        std::vector<std::string> kernel;
        std::vector<std::string> told;
    } kernels[] = {
        {{}, {landlockTold}},
        {{"without", "both"},
         {"the trial runs without Landlock: Function not implemented\n",
          "the trial runs without its system-call filter: "}},
    };
    for (const auto& kernel : kernels) {
        SCOPED_TRACE(kernel.kernel.empty() ? "this kernel" : "a kernel without either");
        std::vector<std::string> arguments{ORV_TRIAL_STAND_IN};
        arguments.insert(arguments.end(), kernel.kernel.begin(), kernel.kernel.end());
        arguments.push_back("limits");
        Trial trial(ORV_TRIAL_STAND_IN, arguments, {20000, 6500, uint64_t{256} << 20});
        RunOut(trial);
        ASSERT_EQ(trial.State(), TrialState::Answered) << trial.Cause() << trial.Said();
        EXPECT_EQ(trial.Answer(),
                  "core=0/0 fsize=0/0 cpu=7/8 as=" + space + " nnp=1 oom=1000 cwd=/");
        for (const std::string& told : kernel.told)
            EXPECT_NE(trial.Said().find(told), std::string::npos) << trial.Said();
        if (kernel.kernel.empty() && landlockTold.empty()) {
            EXPECT_EQ(trial.Said(), "");
        }
    }
}

// Every entry under the folder, a line each, in order: its name, kind and
// bytes, and with `whole` its permissions and times as well.
std::string FolderState(const std::filesystem::path& folder, bool whole) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::string line = entry.path().lexically_relative(folder).string() + " " +
                           std::to_string(status.st_mode & S_IFMT);
        if (S_ISREG(status.st_mode))
            line += " " + test::ReadWholeFile(entry.path());
        if (whole)
            line += " " + std::to_string(status.st_mode & 07777) + " " +
                    std::to_string(status.st_mtim.tv_sec) + "." +
                    std::to_string(status.st_mtim.tv_nsec) + " " +
                    std::to_string(status.st_ctim.tv_sec) + "." +
                    std::to_string(status.st_ctim.tv_nsec);
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string state;
    for (const std::string& line : lines)
        state += line + "\n";
    return state;
}

// A reader taken over by its file finds nothing to harm: each way of
// changing a file or a folder (by path and beside the folder it was
// handed), of making a socket and of reaching the process that started
// it is refused, and the folder stays as it was, while reading goes on.
// Either means of the confinement holds alone on a kernel that lacks the
// other: the system-call filter all of it, Landlock the folder's files and
// their bytes.
TEST(TrialProcess, ATakenOverTrialChangesNothingOfTheFolder) {
    const bool landlock = KernelHasLandlock();
    const struct {
        const char* without;
        const char* told;
        bool filtered;
    } kernels[] = {
        {nullptr, landlock ? "" : "without Landlock", true},
        {"landlock", "the trial runs without Landlock: Function not implemented", true},
        {"seccomp", "the trial runs without its system-call filter: ", false},
    };
    for (const auto& kernel : kernels) {
        SCOPED_TRACE(kernel.without ? std::string("without ") + kernel.without : "this kernel");
        if (!kernel.filtered && !landlock)
            continue; // neither would hold: the attack would do its harm
        test::TempDir folder;
        folder.WriteFile("kept.ovg", "the player's own");
        folder.WriteFile("saves/older.ovg", "an older game");
        std::filesystem::create_directory(folder.Path() / "empty");
        const std::string before = FolderState(folder.Path(), kernel.filtered);
        const int handed = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(handed, 0);
        std::vector<std::string> arguments{ORV_TRIAL_STAND_IN};
        if (kernel.without)
            arguments.insert(arguments.end(), {"without", kernel.without});
        arguments.insert(arguments.end(), {"attack", folder.Path().string()});
        Trial trial(ORV_TRIAL_STAND_IN, arguments, kRoomy, handed);
        ::close(handed);
        RunOut(trial);
        ASSERT_EQ(trial.State(), TrialState::Answered) << trial.Cause() << trial.Said();
        const std::string read = " read=the player's own cwd=/";
        if (kernel.filtered)
            EXPECT_EQ(trial.Answer(), "none" + read);
        else
            EXPECT_TRUE(trial.Answer().ends_with(read)) << trial.Answer();
        EXPECT_NE(trial.Said().find(kernel.told), std::string::npos) << trial.Said();
        EXPECT_EQ(FolderState(folder.Path(), kernel.filtered), before);
    }
}

} // namespace
