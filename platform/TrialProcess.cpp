#include "platform/TrialProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/SanitizerBuild.h"
#include "platform/TrialConfinement.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* kParentVariable = "ORVANDEL_TRIAL_PARENT";
constexpr const char* kLimitsVariable = "ORVANDEL_TRIAL_LIMITS";

// What a process reserves above the memory it holds: its program and
// libraries mapped, its threads' stacks and the allocator's arenas.
constexpr uint64_t kReservedBytes = uint64_t{512} << 20;

// How often at most the caller counts the memory the trial's processes
// hold.
constexpr uint64_t kMemoryLookMs = 50;

bool g_inTrial = false;

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

std::string Duration(uint32_t ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string SignalText(int signal) {
    const char* name = ::strsignal(signal);
    return "ended by signal " + std::to_string(signal) +
           (name ? std::string(" (") + name + ")" : "");
}

// The caller's environment without an earlier trial's marks, with its own:
// the caller, and the memory and processor time limits ("<bytes>
// <seconds>").
std::vector<std::string> TrialEnvironment(const TrialLimits& limits) {
    std::vector<std::string> made;
    const std::string mark = std::string(kParentVariable) + "=";
    const std::string limitsMark = std::string(kLimitsVariable) + "=";
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, mark.c_str(), mark.size()) != 0 &&
            std::strncmp(*entry, limitsMark.c_str(), limitsMark.size()) != 0)
            made.emplace_back(*entry);
    made.push_back(mark + std::to_string(::getpid()));
    made.push_back(limitsMark + std::to_string(limits.memoryBytes) + " " +
                   std::to_string((uint64_t{limits.totalMs} + 999) / 1000));
    return made;
}

// The signals a process brings on itself by its own work: a fault, an
// abort, a trap, a limit of its own. Any other signal was sent to it.
bool SignalOfItsOwnWork(int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
    case SIGXCPU:
    case SIGXFSZ:
        return true;
    default:
        return false;
    }
}

// The memory the processes of a trial's group hold now (the trial and
// whatever it started, which cannot leave the group while its filter
// holds), from the system's count of each one's resident pages; 0 when
// none can be read. The pages a forked process shares with its parent
// count for each.
uint64_t GroupHeldBytes(pid_t group) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    uint64_t pages = 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        char stat[1024];
        const ssize_t got = ::read(file, stat, sizeof stat - 1);
        ::close(file);
        if (got <= 0)
            continue;
        stat[got] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything, the
        // fields after it are words; the process group is the 5th field,
        // the resident pages the 24th.
        const char* at = std::strrchr(stat, ')');
        long processGroup = 0;
        uint64_t resident = 0;
        for (int field = 3; at && *at && field <= 24; ++field) {
            at += std::strcspn(at, " ");
            at += std::strspn(at, " ");
            if (field == 5)
                processGroup = std::strtol(at, nullptr, 10);
            else if (field == 24)
                resident = std::strtoull(at, nullptr, 10);
        }
        if (processGroup == group)
            pages += resident;
    }
    ::closedir(proc);
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::string Megabytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// Sets a limit the process cannot lift again.
void Cap(int resource, uint64_t value) {
    const rlimit cap{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
    ::setrlimit(resource, &cap);
}

// How many threads the process has; 0, with errno, when they could not be
// counted. A thread that has just ended (one joined, say) is still listed
// for a moment after: a count above one is looked at again for up to a
// fifth of a second.
int ThreadsOfProcess() {
    int count = 0;
    for (int look = 0; look < 200 && count != 1; ++look) {
        if (look > 0)
            ::usleep(1000);
        DIR* tasks = ::opendir("/proc/self/task");
        if (!tasks)
            return 0;
        count = 0;
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
                ++count;
        ::closedir(tasks);
    }
    return count;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Waits for the process to end, through interruptions.
int Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

Trial::Trial(const std::string& program, const std::vector<std::string>& arguments,
             const TrialLimits& limits, int handed)
    : m_limits(limits) {
    m_startMs = m_lastProgressMs = NowMs();
    // The handed descriptor goes through a duplicate above its place, so
    // that the move to its place always makes it outlive the program's
    // start.
    const int handedCopy =
        handed >= 0 ? ::fcntl(handed, F_DUPFD_CLOEXEC, kHandedDescriptor + 1) : -1;
    int ends[2] = {-1, -1};
    if ((handed >= 0 && handedCopy < 0) || ::pipe2(ends, O_CLOEXEC) != 0) {
        m_state = TrialState::CannotStart;
        m_cause = std::string("could not be started: ") + std::strerror(errno);
        if (handedCopy >= 0)
            ::close(handedCopy);
        return;
    }
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawnattr_init(&attributes);
    // Standard input empty, output and error into the pipe, the handed
    // descriptor, nothing else open.
    ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&files, ends[1], 1);
    ::posix_spawn_file_actions_adddup2(&files, ends[1], 2);
    if (handedCopy >= 0)
        ::posix_spawn_file_actions_adddup2(&files, handedCopy, kHandedDescriptor);
    ::posix_spawn_file_actions_addclosefrom_np(&files, handedCopy >= 0 ? kHandedDescriptor + 1
                                                                       : kHandedDescriptor);
    // No blocked signal, every signal at its default, a session of its own
    // without a terminal (none of the caller's to type into), whose one
    // process group goes with it: what it starts ends with it.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    std::vector<std::string> argv = arguments;
    if (argv.empty())
        argv.push_back(program);
    std::vector<std::string> environment = TrialEnvironment(limits);
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(environment);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, program.c_str(), &files, &attributes, argPointers.data(),
                                     envPointers.data());
    ::posix_spawn_file_actions_destroy(&files);
    ::posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (handedCopy >= 0)
        ::close(handedCopy);
    if (failed != 0) {
        ::close(ends[0]);
        m_state = TrialState::CannotStart;
        m_cause = std::string("could not be started: ") + std::strerror(failed);
        return;
    }
    m_pid = pid;
    m_pipe = ends[0];
    ::fcntl(m_pipe, F_SETFL, ::fcntl(m_pipe, F_GETFL) | O_NONBLOCK);
}

Trial::~Trial() {
    GiveUp();
    ClosePipe();
}

void Trial::ClosePipe() {
    if (m_pipe >= 0)
        ::close(m_pipe);
    m_pipe = -1;
}

namespace {

// The text after the line's word and its space: the line is the word alone
// or the word, a space and the text. False for any other line ("answers",
// "progressing").
bool LineOfWord(const std::string& line, std::string_view word, std::string& text) {
    if (!line.starts_with(word) || (line.size() > word.size() && line[word.size()] != ' '))
        return false;
    text = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
    return true;
}

} // namespace

void Trial::TakeLine(const std::string& line) {
    std::string text;
    if (LineOfWord(line, "progress", text)) {
        m_progress = text;
        ++m_progressLines;
        m_lastProgressMs = NowMs();
    } else if (LineOfWord(line, "answer", text)) {
        m_answer = text;
        m_answered = true;
    } else {
        m_said += line;
        m_said += '\n';
        if (m_said.size() > kSaidLimit)
            m_said.erase(0, m_said.size() - kSaidLimit);
    }
}

void Trial::ReadWaiting() {
    char buffer[4096];
    // A look reads a bounded amount: a process that writes without end
    // does not keep the caller here.
    for (int pieces = 0; pieces < 64 && m_pipe >= 0; ++pieces) {
        const ssize_t got = ::read(m_pipe, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return; // nothing more for now
        if (got == 0) {
            // Every writer is gone; whatever was not ended by a line
            // counts as one.
            if (!m_partial.empty())
                TakeLine(m_partial);
            m_partial.clear();
            ClosePipe();
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                TakeLine(m_partial);
                m_partial.clear();
            } else if (m_partial.size() < kLineLimit) {
                m_partial += buffer[i];
            }
        }
    }
}

bool Trial::Poll(uint32_t waitMs) {
    if (m_state != TrialState::Running)
        return false;
    const uint64_t now = NowMs();
    const uint64_t totalEnd = m_startMs + m_limits.totalMs;
    const uint64_t silenceEnd = m_lastProgressMs + m_limits.silenceMs;
    const uint64_t until = std::min<uint64_t>({now + waitMs, totalEnd, silenceEnd});
    const int wait = static_cast<int>(until > now ? until - now : 0);
    if (m_pipe >= 0) {
        pollfd look{m_pipe, POLLIN, 0};
        if (::poll(&look, 1, wait) > 0)
            ReadWaiting();
    } else if (wait > 0) {
        // The pipe closed but the process lives on: only the clock tells.
        ::usleep(static_cast<useconds_t>(std::min(wait, 50)) * 1000);
    }
    // Ended by itself? It stays a zombie until reaped, so its process group
    // cannot be taken by another meanwhile.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == m_pid) {
        Finish();
        return false;
    }
    const uint64_t after = NowMs();
    // A look at the memory reads the count of every process of the
    // system: one every kMemoryLookMs is enough.
    const bool memoryLook =
        m_limits.memoryBytes != 0 && after >= m_lastMemoryLookMs + kMemoryLookMs;
    if (memoryLook)
        m_lastMemoryLookMs = after;
    if (memoryLook && GroupHeldBytes(m_pid) > m_limits.memoryBytes)
        End(TrialState::TooLarge,
            "held more than its memory limit of " + Megabytes(m_limits.memoryBytes));
    else if (after >= m_startMs + m_limits.totalMs)
        End(TrialState::TooLong, "ran longer than its limit of " + Duration(m_limits.totalMs));
    else if (after >= m_lastProgressMs + m_limits.silenceMs)
        End(TrialState::Silent, "sent no progress for " + Duration(m_limits.silenceMs));
    return m_state == TrialState::Running;
}

void Trial::Finish() {
    // What it left running in its group goes with it.
    ::kill(-m_pid, SIGKILL);
    const int status = Reap(m_pid);
    ReadWaiting();
    ClosePipe();
    if (WIFSIGNALED(status)) {
        m_signal = WTERMSIG(status);
        m_state = SignalOfItsOwnWork(m_signal) ? TrialState::Crashed : TrialState::Killed;
        m_cause = SignalText(m_signal);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        m_state = TrialState::ExitCode;
        m_cause = "ended with exit code " + std::to_string(WEXITSTATUS(status));
    } else if (!m_answered) {
        m_state = TrialState::ExitCode;
        m_cause = "ended without an answer";
    } else {
        m_state = TrialState::Answered;
    }
}

void Trial::End(TrialState state, const std::string& cause) {
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    Reap(m_pid);
    ClosePipe();
    m_state = state;
    m_cause = cause;
}

void Trial::GiveUp() {
    if (m_state == TrialState::Running)
        End(TrialState::GivenUp, "was given up");
}

std::string OwnProgram() {
    return "/proc/self/exe";
}

bool BecomeTrialProcess() {
    if (!StartedAsTrialProcess())
        return false;
    const char* parent = std::getenv(kParentVariable);
    g_inTrial = true;
    // Dies with the thread that started it; a parent gone already (the
    // process was taken over by another) ends it now.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != parent)
        ::_exit(1);
    // When memory runs out on the machine, the trial goes first.
    if (std::FILE* adjust = std::fopen("/proc/self/oom_score_adj", "w")) {
        std::fputs("1000", adjust);
        std::fclose(adjust);
    }
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    Cap(RLIMIT_CORE, 0);
    // A write to a file fails (instead of ending the process): the trial
    // writes nothing, and a write that a reader tries anyway is its own
    // error to report.
    ::signal(SIGXFSZ, SIG_IGN);
    Cap(RLIMIT_FSIZE, 0);
    uint64_t memoryBytes = 0;
    uint64_t seconds = 0;
    if (const char* limits = std::getenv(kLimitsVariable))
        std::sscanf(limits, "%" SCNu64 " %" SCNu64, &memoryBytes, &seconds);
    if (seconds != 0) {
        // Past the first the process is told (and ends), past the second
        // it is killed.
        const rlimit cpu{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds + 1)};
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
    if (const uint64_t space = TrialAddressSpaceCap(memoryBytes))
        Cap(RLIMIT_AS, space);
    // A relative name the process makes up finds no saved game beside it:
    // it works in the root, and the game's files are read by the game
    // folder's path.
    const std::string gameFolder = CurrentHostFolder();
    if (gameFolder.starts_with('/') && ::chdir("/") == 0)
        SetGameFolder(gameFolder);
    // Landlock binds the thread that confines the process and what it
    // starts afterwards: another thread alive now would keep everything the
    // confinement takes away.
    if (const int threads = ThreadsOfProcess(); threads != 1) {
        TellTrialCaller(
            "the trial's process is not alone when it confines itself: " +
            (threads == 0 ? std::string("its threads could not be counted: ") + std::strerror(errno)
                          : std::to_string(threads) + " threads"));
        EndTrialProcess(1);
    }
    // Last, for good: nothing it reads afterwards can change a file.
    for (const std::string& missing : ConfineTrialProcess(gameFolder))
        TellTrialCaller(missing);
    return true;
}

bool StartedAsTrialProcess() {
    const char* parent = std::getenv(kParentVariable);
    return parent && *parent;
}

uint64_t TrialAddressSpaceCap(uint64_t memoryBytes) {
    return memoryBytes == 0 || kAddressSanitizer ? 0 : memoryBytes + kReservedBytes;
}

bool InTrialProcess() {
    return g_inTrial;
}

void TellTrialCaller(const std::string& line) {
    std::string whole = line.substr(0, Trial::kLineLimit - 1);
    std::replace(whole.begin(), whole.end(), '\n', ' ');
    whole += '\n';
    size_t done = 0;
    while (done < whole.size()) {
        const ssize_t wrote = ::write(1, whole.data() + done, whole.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<size_t>(wrote);
    }
}

void EndTrialProcess(int code) {
    ::_exit(code);
}

} // namespace platform
