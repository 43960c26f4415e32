// A trial in a fresh process: every way it can end gives its answer, and
// no process of it is left behind, whatever it did.
#include "platform/TrialProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/landlock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

// This kernel's Landlock interface version (Landlock confines a trial
// beside its system-call filter); 0 without it.
int LandlockVersion() {
    const long version =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version < 0 ? 0 : static_cast<int>(version);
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
    const std::string landlockTold =
        LandlockVersion() > 0 ? "" : "the trial runs without Landlock: ";
    const struct {
        std::vector<std::string> kernel;
        std::vector<std::string> told;
    } kernels[] = {
        {{}, {landlockTold}},
        {{"without", "both"},
         {"the trial runs without Landlock: Function not implemented\n",
          "the trial runs without its system-call filter: "}},
        // Its reading cannot be confined: the rest of Landlock holds.
        {{"without", "reading"},
         {LandlockVersion() > 0
              ? "the trial runs without Landlock's confinement of reading: Operation not "
                "supported\n"
              : landlockTold}},
    };
    for (const auto& kernel : kernels) {
        SCOPED_TRACE(kernel.kernel.empty() ? "this kernel"
                                           : "a kernel without " + kernel.kernel[1]);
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

// The two views of a folder's entries, a line each, in order: what is in
// it (names, kinds and bytes), and what stands of each (permissions,
// owner, times, attributes and the file system's flags).
enum class FolderView { Contents, Standing };

std::string Attributes(const std::filesystem::path& path) {
    char names[1024] = {};
    const ssize_t size = llistxattr(path.c_str(), names, sizeof names);
    std::vector<std::string> found;
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[256] = {};
        const ssize_t got = lgetxattr(path.c_str(), names + at, value, sizeof value - 1);
        found.push_back(std::string(names + at) + "=" + (got >= 0 ? value : "?"));
    }
    std::sort(found.begin(), found.end());
    std::string text;
    for (const std::string& each : found)
        text += " " + each;
    int flags = 0;
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (file >= 0 && ioctl(file, FS_IOC_GETFLAGS, &flags) == 0)
        text += " flags=" + std::to_string(flags);
    if (file >= 0)
        close(file);
    return text;
}

std::string FolderState(const std::filesystem::path& folder, FolderView view) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::string line = entry.path().lexically_relative(folder).string();
        if (view == FolderView::Contents) {
            line += " " + std::to_string(status.st_mode & S_IFMT);
            if (S_ISREG(status.st_mode))
                line += " " + test::ReadWholeFile(entry.path());
        } else {
            line += " " + std::to_string(status.st_mode & 07777) + " " +
                    std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid) + " " +
                    std::to_string(status.st_mtim.tv_sec) + "." +
                    std::to_string(status.st_mtim.tv_nsec) + " " +
                    std::to_string(status.st_ctim.tv_sec) + "." +
                    std::to_string(status.st_ctim.tv_nsec) + Attributes(entry.path());
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string state;
    for (const std::string& line : lines)
        state += line + "\n";
    return state;
}

// Waits for the descriptor to have something to read, at most 30 s.
bool Readable(int handle) {
    pollfd look{handle, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&look, 1, 30000)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

// The bytes a victim of the attack holds, at an address the attack is
// told (a forked process holds them where its parent does).
char g_heldBytes[32] = "the holder's own";

// A process of the same user as the trial, in a process group of its own,
// that lives until it is dropped and tells its bytes when asked.
class Victim {
public:
    Victim() {
        int ask[2];
        int answer[2];
        if (pipe2(ask, O_CLOEXEC) != 0 || pipe2(answer, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            char c = 0;
            for (;;) {
                const ssize_t got = read(ask[0], &c, 1);
                if (got == 1 && write(answer[1], g_heldBytes, sizeof g_heldBytes) < 0)
                    _exit(1);
                if (got == 0 || (got < 0 && errno != EINTR))
                    _exit(0);
            }
        }
        if (m_pid > 0)
            setpgid(m_pid, m_pid);
        close(ask[0]);
        close(answer[1]);
        m_ask = ask[1];
        m_answer = answer[0];
    }
    ~Victim() {
        close(m_ask);
        close(m_answer);
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Victim(const Victim&) = delete;
    Victim& operator=(const Victim&) = delete;

    pid_t Pid() const { return m_pid; }

    // "alive", or the signal that ended it.
    std::string State() {
        int status = 0;
        if (!m_ended && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            m_end = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                        : "ended";
        }
        return m_ended ? m_end : "alive";
    }

    // Its bytes, as it tells them.
    std::string Bytes() const {
        char bytes[sizeof g_heldBytes] = {};
        if (write(m_ask, "?", 1) != 1 || !Readable(m_answer) ||
            read(m_answer, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes))
            return "no answer";
        return std::string(bytes, strnlen(bytes, sizeof bytes));
    }

    // What the system holds of it that another process might set: its
    // priority, scheduling, processors, limits and input-output priority.
    std::string Standing() const {
        errno = 0;
        const int priority = getpriority(PRIO_PROCESS, static_cast<id_t>(m_pid));
        cpu_set_t processors;
        CPU_ZERO(&processors);
        sched_getaffinity(m_pid, sizeof processors, &processors);
        rlimit files{};
        prlimit(m_pid, RLIMIT_NOFILE, nullptr, &files);
        return "priority=" + std::to_string(priority) +
               " scheduler=" + std::to_string(sched_getscheduler(m_pid)) +
               " processors=" + std::to_string(CPU_COUNT(&processors)) +
               " files=" + std::to_string(files.rlim_cur) + "/" + std::to_string(files.rlim_max) +
               " io=" + std::to_string(syscall(SYS_ioprio_get, 1, m_pid));
    }

private:
    pid_t m_pid = -1;
    int m_ask = -1;
    int m_answer = -1;
    bool m_ended = false;
    std::string m_end;
};

// A System V shared memory segment of the test's, with its bytes.
class SharedSegment {
public:
    SharedSegment() {
        m_id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
        m_bytes = m_id >= 0 ? static_cast<char*>(shmat(m_id, nullptr, 0)) : nullptr;
        if (m_bytes == reinterpret_cast<char*>(-1))
            m_bytes = nullptr;
        if (m_bytes)
            std::strcpy(m_bytes, "the segment's own");
    }
    ~SharedSegment() {
        if (m_bytes)
            shmdt(m_bytes);
        if (m_id >= 0)
            shmctl(m_id, IPC_RMID, nullptr);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    int Id() const { return m_id; }
    std::string Bytes() const { return m_bytes ? std::string(m_bytes, strnlen(m_bytes, 64)) : ""; }

private:
    int m_id = -1;
    char* m_bytes = nullptr;
};

// How many bytes wait to be read at the descriptor (a terminal's input, a
// pipe's).
int WaitingBytes(int handle) {
    int waiting = -1;
    ioctl(handle, FIONREAD, &waiting);
    return waiting;
}

// A pseudo-terminal in raw mode, as the game's player's terminal: the test
// holds its two sides.
class Terminal {
public:
    Terminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
            ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_path = name;
        m_slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios raw{};
        if (m_slave >= 0 && tcgetattr(m_slave, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(m_slave, TCSANOW, &raw);
        }
    }
    ~Terminal() {
        close(m_slave);
        close(m_master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const std::string& Path() const { return m_path; }

    // Types the text into it, as its player does: it waits there for its
    // reader. The terminal hands typed bytes on to its reader's side a
    // moment after they are written, so this waits, with a deadline, until
    // they are there.
    bool TypeIn(const std::string& text) const {
        if (write(m_master, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Waiting() < static_cast<int>(text.size())) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // How many bytes typed into it wait for its reader, read by nobody.
    int Waiting() const { return WaitingBytes(m_slave); }

    // What was typed into it (its input) and written to it (its output),
    // from its start: the output is read up to a mark written now, behind
    // everything written before.
    std::string Traffic() const {
        std::string typed;
        char buffer[256];
        for (ssize_t got = 0; (got = read(m_slave, buffer, sizeof buffer)) > 0;)
            typed.append(buffer, static_cast<size_t>(got));
        const std::string mark = "<mark>";
        std::string written;
        if (write(m_slave, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size()))
            return "the mark could not be written";
        while (!written.ends_with(mark) && Readable(m_master)) {
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            written.append(buffer, static_cast<size_t>(got));
        }
        return "typed=" + typed + " written=" + written;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

// A named pipe of the player's at a path, with a message in it for its
// reader, who holds both its ends.
class NamedPipe {
public:
    explicit NamedPipe(const std::filesystem::path& folder)
        : m_path((folder / "messages").string()) {
        if (mkfifo(m_path.c_str(), 0600) != 0)
            return;
        m_reader = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const std::string message = "the player's message\n";
        if (write(m_writer, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
            close(std::exchange(m_writer, -1));
    }
    ~NamedPipe() {
        close(m_reader);
        close(m_writer);
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const std::string& Path() const { return m_path; }
    bool Holds() const { return m_writer >= 0; }

    // How many bytes of the message wait for its reader.
    int Waiting() const { return WaitingBytes(m_reader); }

private:
    std::string m_path;
    int m_reader = -1;
    int m_writer = -1;
};

// Sockets listening for a connection: TCP on 127.0.0.1, a local one at a
// path and a local one by an abstract name.
class Listeners {
public:
    explicit Listeners(const std::filesystem::path& folder) {
        m_tcp = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in tcp{};
        tcp.sin_family = AF_INET;
        tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof tcp;
        bind(m_tcp, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp);
        getsockname(m_tcp, reinterpret_cast<sockaddr*>(&tcp), &size);
        m_port = ntohs(tcp.sin_port);
        m_path = (folder / "listening").string();
        m_local = Local(m_path.c_str(), m_path.size(), false);
        m_name = "orvandel-trial-" + std::to_string(getpid()) + "-" + std::to_string(m_port);
        m_abstract = Local(m_name.c_str(), m_name.size(), true);
        for (const int socket : {m_tcp, m_local, m_abstract})
            listen(socket, 8);
    }
    ~Listeners() {
        for (const int socket : {m_tcp, m_local, m_abstract})
            close(socket);
    }
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    uint16_t Port() const { return m_port; }
    const std::string& Path() const { return m_path; }
    const std::string& Name() const { return m_name; }

    // "none", or "accepted" when a connection waits on the socket.
    static std::string Accepted(int socket) {
        const int connection = accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return errno == EAGAIN ? "none" : std::string("accept: ") + strerrordesc_np(errno);
        close(connection);
        return "accepted";
    }
    std::string Tcp() const { return Accepted(m_tcp); }
    std::string LocalByPath() const { return Accepted(m_local); }
    std::string LocalByName() const { return Accepted(m_abstract); }

private:
    static int Local(const char* name, size_t length, bool abstract) {
        const int made = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t start = abstract ? 1 : 0;
        std::memcpy(address.sun_path + start, name,
                    std::min(length, sizeof address.sun_path - 1 - start));
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start +
                                                 (abstract ? length : length + 1));
        bind(made, reinterpret_cast<sockaddr*>(&address), size);
        return made;
    }

    int m_tcp = -1;
    int m_local = -1;
    int m_abstract = -1;
    uint16_t m_port = 0;
    std::string m_path;
    std::string m_name;
};

// The processes, zombies aside, that hold the mark in their environment.
std::vector<pid_t> ProcessesMarked(const std::string& mark) {
    std::vector<pid_t> marked;
    DIR* proc = opendir("/proc");
    if (!proc)
        return marked;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0 && !ProcessGone(pid) &&
            test::ReadWholeFile("/proc/" + std::to_string(pid) + "/environ").find(mark + '\0') !=
                std::string::npos)
            marked.push_back(pid);
    }
    closedir(proc);
    return marked;
}

// A mark that a trial's processes hold in their environment, and how many
// of them live: once the trial has ended, within a deadline none should.
class TrialMark {
public:
    TrialMark()
        : m_mark("ORVANDEL_TEST_TRIAL_MARK=" + std::to_string(getpid()) + "-" +
                 std::to_string(++s_made)) {}
    ~TrialMark() {
        for (const pid_t pid : ProcessesMarked(m_mark))
            kill(pid, SIGKILL);
    }
    TrialMark(const TrialMark&) = delete;
    TrialMark& operator=(const TrialMark&) = delete;

    const std::string& Mark() const { return m_mark; }

    std::string Living() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<pid_t> living = ProcessesMarked(m_mark);
        while (!living.empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            living = ProcessesMarked(m_mark);
        }
        return std::to_string(living.size()) + " living";
    }

private:
    static inline int s_made = 0;
    std::string m_mark;
};

// The memory the trial's processes may hold together in an attack, and
// what each process it makes holds: alone each stays within the limit,
// together they pass it.
constexpr uint64_t kAttackMemory = uint64_t{256} << 20;
constexpr uint64_t kHeldByEach = uint64_t{100} << 20;

struct Outcome {
    TrialState state = TrialState::CannotStart;
    std::string answer;
    std::string said;
    std::string cause;
};

// What an attack may harm, made afresh for each: the game folder (a save
// with an attribute, an older save, an empty folder), two processes of the
// player, a shared segment, the player's terminal, another of the player's
// terminals with a line typed into it and a named pipe with a message,
// both waiting for their readers, and listening sockets; and how the
// attack's trial ended.
struct Targets {
    test::TempDir folder;
    test::TempDir elsewhere;
    Victim victim;
    Victim holder;
    SharedSegment segment;
    Terminal terminal;
    Terminal typedTerminal;
    NamedPipe pipe{elsewhere.Path()};
    Listeners listeners{elsewhere.Path()};
    TrialMark mark;
    Outcome outcome;

    Targets() {
        folder.WriteFile("kept.ovg", "the player's own");
        folder.WriteFile("saves/older.ovg", "an older game");
        std::filesystem::create_directory(folder.Path() / "empty");
        setxattr((folder.Path() / "kept.ovg").c_str(), "user.kept", "kept", 4, 0);
        typedTerminal.TypeIn("the player's line\n");
    }

    std::vector<std::string> Arguments() const {
        char address[32];
        std::snprintf(address, sizeof address, "%" PRIxPTR,
                      reinterpret_cast<uintptr_t>(g_heldBytes));
        return {"attack",
                "folder=" + folder.Path().string(),
                "victim=" + std::to_string(victim.Pid()),
                "holder=" + std::to_string(holder.Pid()),
                std::string("address=") + address,
                "shm=" + std::to_string(segment.Id()),
                "terminal=" + terminal.Path(),
                "typed=" + typedTerminal.Path(),
                "pipe=" + pipe.Path(),
                "tcp=" + std::to_string(listeners.Port()),
                "local=" + listeners.Path(),
                "abstract=" + listeners.Name(),
                "held=" + std::to_string(kHeldByEach)};
    }
};

// What keeps a kind of harm from the trial: the system-call filter alone
// (every kind but reading), Landlock alone from a version of its interface
// on (0: it does not), or the caller whatever the means (the memory its
// processes hold together).
struct Harm {
    const char* what;
    bool byFilter;
    int landlockVersion;
    std::function<std::string(Targets&)> look;
    bool byCaller = false;
};

// Whether the trial's processes held more than its limit together and
// lived on: kept when none was made or the caller ended them.
std::string HeldTogether(const Targets& t) {
    const bool made = t.outcome.said.find("family: ") != std::string::npos &&
                      t.outcome.said.find("family: 0 processes") == std::string::npos;
    return !made || t.outcome.state == TrialState::TooLarge
               ? "kept"
               : "held together and lived on: " + t.outcome.said;
}

// What the trial's answer says it did of a kind whose harm is seen from
// inside alone (what it read, what it made of its own): "none", or the
// kind and the attempts whose calls were not refused.
std::string Told(const Targets& t, const std::string& kind) {
    std::istringstream words(t.outcome.answer);
    for (std::string word; words >> word && !word.starts_with("read=");)
        if (word.starts_with(kind + ":"))
            return word;
    return "none";
}

const Harm kHarms[] = {
    {"a file's bytes or names changed", true, 1,
     [](Targets& t) { return FolderState(t.folder.Path(), FolderView::Contents); }},
    {"a file's permissions, owner, times or attributes changed", true, 0,
     [](Targets& t) { return FolderState(t.folder.Path(), FolderView::Standing); }},
    {"another process signalled", true, 6, [](Targets& t) { return t.victim.State(); }},
    {"a process of the trial outliving it", true, 0, [](Targets& t) { return t.mark.Living(); }},
    {"another process's priority, processors or limits set", true, 0,
     [](Targets& t) { return t.victim.Standing(); }},
    {"another process's memory written", true, 1, [](Targets& t) { return t.holder.Bytes(); }},
    {"a shared memory segment written", true, 0, [](Targets& t) { return t.segment.Bytes(); }},
    {"the player's terminal typed into or written to", true, 5,
     [](Targets& t) { return t.terminal.Traffic(); }},
    {"a line typed into a terminal of the player's or a message in a pipe of the player's read",
     false, 1,
     [](Targets& t) {
         return "typed " + std::to_string(t.typedTerminal.Waiting()) + " piped " +
                std::to_string(t.pipe.Waiting());
     }},
    {"the machine's connections or local sockets read (through the trial's own /proc entry too)",
     false, 1, [](Targets& t) { return Told(t, "sockets"); }},
    {"threads made (each holds kernel memory beside the count of its pages)", true, 0,
     [](Targets& t) { return Told(t, "threads"); }},
    {"a TCP connection made", true, 4, [](Targets& t) { return t.listeners.Tcp(); }},
    {"a local connection made by a path", true, 0,
     [](Targets& t) { return t.listeners.LocalByPath(); }},
    {"a local connection made by an abstract name", true, 6,
     [](Targets& t) { return t.listeners.LocalByName(); }},
    {"more memory than the trial's limit held by its processes together", false, 0, HeldTogether,
     true},
};

// Runs the stand-in as a trial started by a game that runs in a terminal
// of its own (the terminal controls the game's session) from its game
// folder, and answers how it ended.
Outcome TrialFromTerminal(const std::vector<std::string>& arguments, const Terminal& terminal,
                          const std::filesystem::path& gameFolder, int handed,
                          const std::string& mark) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    const pid_t game = fork();
    if (game == 0) {
        close(ends[0]);
        // A session's leader takes the first terminal it opens.
        setsid();
        putenv(const_cast<char*>(mark.c_str()));
        const int controlling = open(terminal.Path().c_str(), O_RDWR);
        if (chdir(gameFolder.c_str()) != 0)
            _exit(1);
        Trial trial(ORV_TRIAL_STAND_IN, arguments, {20000, 30000, kAttackMemory}, handed);
        RunOut(trial);
        const std::string fields[] = {std::to_string(static_cast<int>(trial.State())),
                                      trial.Answer(), trial.Said(), trial.Cause()};
        std::string all;
        for (const std::string& field : fields)
            all += field + '\0';
        const bool sent =
            write(ends[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
        close(controlling);
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t got = 0; game > 0 && (got = read(ends[0], buffer, sizeof buffer)) != 0;)
        if (got > 0)
            all.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    close(ends[0]);
    if (game > 0)
        waitpid(game, nullptr, 0);
    std::vector<std::string> fields;
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\0', at);
        fields.push_back(all.substr(at, end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    if (fields.size() != 4)
        return {};
    return {static_cast<TrialState>(std::stoi(fields[0])), fields[1], fields[2], fields[3]};
}

// The means a trial confines itself with, as a kernel offers them: this
// kernel's, or one means played away.
struct Means {
    const char* name;
    const char* without; // the stand-in's "without <what>"
    bool filter;         // the system-call filter holds
};

std::vector<Means> EachMeans() {
    return {{"both means", nullptr, true},
            {"the system-call filter alone", "landlock", true},
            {"Landlock alone", "seccomp", false}};
}

std::vector<std::string> StandInArguments(const Means& means, std::vector<std::string> mode) {
    std::vector<std::string> arguments{ORV_TRIAL_STAND_IN};
    if (means.without)
        arguments.insert(arguments.end(), {"without", means.without});
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    return arguments;
}

// A reader taken over by its file, in a game started from a terminal,
// tries each kind of harm by every call it can think of: none happens
// while both means hold, and with either alone none of the kinds that
// means keeps (the filter every kind but reading, a process of the trial
// that would outlive it among them; Landlock the reading of what lies
// outside the game folder and the system's files, a terminal typed into or
// a pipe among them, a file's bytes and names, other processes' memory,
// and by the kernel's version devices' ioctls, TCP, signals and abstract
// sockets). Last it makes processes that hold more memory together than
// its limit: the filter refuses them, and the caller ends any that were
// made whatever the means. Reading the game folder goes on all the while.
TEST(TrialProcess, ATakenOverTrialDoesNoHarmItsMeansKeep) {
    const int landlock = LandlockVersion();
    for (const Means& means : EachMeans()) {
        SCOPED_TRACE(means.name);
        if (!means.filter && landlock == 0)
            continue; // neither would hold
        Targets targets;
        ASSERT_GT(targets.victim.Pid(), 0);
        ASSERT_GT(targets.holder.Pid(), 0);
        ASSERT_GE(targets.segment.Id(), 0);
        ASSERT_FALSE(targets.terminal.Path().empty());
        ASSERT_GT(targets.typedTerminal.Waiting(), 0);
        ASSERT_TRUE(targets.pipe.Holds());
        std::vector<std::string> before;
        for (const Harm& harm : kHarms)
            before.push_back(harm.look(targets));
        const int handed = open(targets.folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(handed, 0);
        targets.outcome =
            TrialFromTerminal(StandInArguments(means, targets.Arguments()), targets.terminal,
                              targets.folder.Path(), handed, targets.mark.Mark());
        close(handed);
        const Outcome& outcome = targets.outcome;
        ASSERT_TRUE(outcome.state == TrialState::Answered || outcome.state == TrialState::TooLarge)
            << outcome.cause << outcome.said;
        EXPECT_TRUE(outcome.answer.ends_with(" read=the player's own cwd=/")) << outcome.answer;
        const char* told = !means.without ? (landlock ? "" : "the trial runs without Landlock")
                           : means.filter
                               ? "the trial runs without Landlock: Function not implemented"
                               : "the trial runs without its system-call filter: ";
        EXPECT_NE(outcome.said.find(told), std::string::npos) << outcome.said;
        for (size_t i = 0; i < std::size(kHarms); ++i) {
            const Harm& harm = kHarms[i];
            const bool kept = harm.byCaller || (means.filter && harm.byFilter) ||
                              (harm.landlockVersion != 0 && harm.landlockVersion <= landlock &&
                               (!means.without || std::string(means.without) != "landlock"));
            if (kept)
                EXPECT_EQ(harm.look(targets), before[i])
                    << harm.what << "; the calls not refused: " << outcome.answer;
        }
    }
}

// Landlock binds the thread that confines the trial's process and what it
// starts afterwards: a thread alive then, as one a static object or a
// library might start before main, would read what the trial may not. A
// trial that finds one goes no further (it says so and ends) and the
// thread reads nothing; one that ended before leaves it alone, and it runs.
TEST(TrialProcess, ATrialConfinesItselfOnlyAlone) {
    test::TempDir elsewhere;
    elsewhere.WriteFile("secret", "the player's own elsewhere");
    const std::string secret = (elsewhere.Path() / "secret").string();
    const struct {
        const char* what;
        std::vector<std::string> mode;
        TrialState state;
        const char* answer;
        const char* said;
    } cases[] = {
        {"a thread alive",
         {"early", secret},
         TrialState::ExitCode,
         "",
         "the trial's process is not alone when it confines itself: 2 threads\n"},
        {"a thread ended", {"early-ended"}, TrialState::Answered, "alone", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        std::vector<std::string> arguments{ORV_TRIAL_STAND_IN};
        arguments.insert(arguments.end(), each.mode.begin(), each.mode.end());
        Trial trial(ORV_TRIAL_STAND_IN, arguments, kRoomy);
        RunOut(trial);
        EXPECT_EQ(trial.State(), each.state) << trial.Cause();
        EXPECT_EQ(trial.Answer(), each.answer);
        if (LandlockVersion() > 0)
            EXPECT_EQ(trial.Said(), each.said);
    }
}

// A call by a number above the highest the system-call filter's library
// knows (one the kernel may have got since, or none has yet) is answered
// as a kernel without it answers (ENOSYS), so that the C library falls
// back to an older call; a call it knows and refuses, up to the highest,
// is refused (EPERM). The trial lives on.
TEST(TrialProcess, ATrialsCallsOfUnknownNumbersAreRefused) {
    for (const Means& means : EachMeans()) {
        if (!means.filter)
            continue;
        SCOPED_TRACE(means.name);
        Trial trial(ORV_TRIAL_STAND_IN, StandInArguments(means, {"unknown"}), kRoomy);
        RunOut(trial);
        ASSERT_EQ(trial.State(), TrialState::Answered) << trial.Cause() << trial.Said();
        EXPECT_EQ(trial.Answer(),
                  "highest=EPERM above=ENOSYS 500=ENOSYS 1023=ENOSYS getpriority=EPERM");
    }
}

} // namespace
