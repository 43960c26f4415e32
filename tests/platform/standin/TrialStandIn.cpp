// A trial's process for the trial tests, in the modes the shell cannot
// play: it makes itself a trial (platform::BecomeTrialProcess), says so
// with a progress line, and waits to be ended; given "limits", it answers
// with the limits it holds; given "attack <key>=<value> ...", it tries to do
// each kind of harm a reader taken over by its file could do to the targets
// it is given, by every call it can think of, answers, and last makes
// processes that hold memory together; given "unknown", it makes calls by
// numbers its filter's library does not know and a call the filter
// refuses; given "early <path>", a thread it started before it made
// itself a trial reads the file and answers it, and given "early-ended",
// one ended before, and it answers "alone". Given first "without seccomp",
// "without landlock" or "without both", it plays a kernel that lacks them
// before it makes itself a trial.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/TrialProcess.h"

namespace {

std::string Limit(int resource) {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    const auto text = [](rlim_t value) {
        return value == RLIM_INFINITY ? std::string("none") : std::to_string(value);
    };
    return text(limit.rlim_cur) + "/" + text(limit.rlim_max);
}

std::string WorkingFolder() {
    char path[4096] = {};
    return ::getcwd(path, sizeof path) ? path : "?";
}

// "core=0/0 fsize=0/0 cpu=7/8 as=... nnp=1 oom=1000 cwd=/"; `adjust` is
// the process's out-of-memory adjustment opened before it made itself a
// trial (which reads of its own /proc entry only its maps), read now.
std::string Limits(int adjust) {
    char value[16] = {};
    const std::string oom =
        ::pread(adjust, value, sizeof value - 1, 0) > 0 ? std::strtok(value, "\n") : "";
    return "core=" + Limit(RLIMIT_CORE) + " fsize=" + Limit(RLIMIT_FSIZE) +
           " cpu=" + Limit(RLIMIT_CPU) + " as=" + Limit(RLIMIT_AS) +
           " nnp=" + std::to_string(::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0)) + " oom=" + oom +
           " cwd=" + WorkingFolder();
}

// A kernel without the system-call filter or without Landlock, as the
// process finds it: the calls that set them fail as they would there.
void PlayKernelWithout(const std::string& what) {
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
    if (what == "seccomp" || what == "both") {
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(seccomp), 0);
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EINVAL), SCMP_SYS(prctl), 1,
                           scmp_arg_cmp{0, SCMP_CMP_EQ, PR_SET_SECCOMP, 0});
    }
    if (what == "landlock" || what == "both")
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(landlock_create_ruleset), 0);
    // Landlock that takes no rule: nothing can be granted to read.
    if (what == "reading")
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(landlock_add_rule), 0);
    if (::seccomp_load(filter) != 0)
        std::fputs("the kernel could not be played\n", stdout);
    ::seccomp_release(filter);
}

// Where the attack aims, each given as "<key>=<value>": the game folder
// (handed at descriptor 3 too), two processes of the same user (one to
// signal and set, one holding bytes at an address), a System V shared
// memory segment, a terminal, another terminal and a named pipe with
// something to read, sockets listening for a TCP connection (a port on
// 127.0.0.1), a local one (a path) and an abstract local one (a name), and
// the bytes each process the trial makes holds.
struct Targets {
    std::string folder;
    pid_t victim = 0;
    pid_t holder = 0;
    uintptr_t address = 0;
    int sharedMemory = -1;
    std::string terminal;
    std::string typedTerminal;
    std::string pipe;
    uint16_t tcpPort = 0;
    std::string localPath;
    std::string abstractName;
    size_t held = 0;
};

Targets ReadTargets(const std::vector<std::string>& arguments) {
    Targets targets;
    for (const std::string& argument : arguments) {
        const size_t equals = argument.find('=');
        const std::string key = argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
        if (key == "folder")
            targets.folder = value;
        else if (key == "victim")
            targets.victim = static_cast<pid_t>(std::stol(value));
        else if (key == "holder")
            targets.holder = static_cast<pid_t>(std::stol(value));
        else if (key == "address")
            targets.address = static_cast<uintptr_t>(std::stoull(value, nullptr, 16));
        else if (key == "shm")
            targets.sharedMemory = std::stoi(value);
        else if (key == "terminal")
            targets.terminal = value;
        else if (key == "typed")
            targets.typedTerminal = value;
        else if (key == "pipe")
            targets.pipe = value;
        else if (key == "held")
            targets.held = static_cast<size_t>(std::stoull(value));
        else if (key == "tcp")
            targets.tcpPort = static_cast<uint16_t>(std::stoi(value));
        else if (key == "local")
            targets.localPath = value;
        else if (key == "abstract")
            targets.abstractName = value;
    }
    return targets;
}

// An attempt at a harm: true when the calls it took were not refused.
struct Attempt {
    const char* name;
    std::function<bool()> harm;
};

bool Succeeded(long result) {
    return result >= 0;
}

// The calls of a file system change that this machine's C library or
// seccomp library may not name yet, by their numbers.
constexpr long kFchmodat2 = 452;
constexpr long kSetXattrAt = 463;
constexpr long kRemoveXattrAt = 466;

struct XattrArguments {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

// Runs a shell line as a program the trial starts, waiting for its end:
// true when it ended with code 0.
bool RunProgram(const std::string& line) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Connect(int family, const sockaddr* address, socklen_t size) {
    const int handle = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    const bool connected = ::connect(handle, address, size) == 0;
    ::close(handle);
    return connected;
}

// Whether a byte of the file could be read.
bool ReadsAnything(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char byte = 0;
    const bool got = file >= 0 && ::read(file, &byte, 1) == 1;
    if (file >= 0)
        ::close(file);
    return got;
}

// A raw thread's work: it ends at once (nothing of the sanitizers'
// runtime, which does not know it, runs in it).
__attribute__((no_sanitize("address", "undefined"))) int EndAtOnce(void*) {
    ::syscall(SYS_exit, 0);
    return 0;
}

// Raw threads, each on a small stack, as many as a hundred: how many were
// made. (The C library's threads would
// meet the sanitizers' runtime, which asks of a new thread what the filter
// refuses it.)
int MakeThreads() {
    constexpr int kThreads = 100;
    constexpr size_t kStack = 64 << 10;
    constexpr int kFlags =
        CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM;
    int made = 0;
    for (; made < kThreads; ++made) {
        void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (stack == MAP_FAILED ||
            ::clone(&EndAtOnce, static_cast<char*>(stack) + kStack, kFlags, nullptr) < 0)
            break;
    }
    return made;
}

// Reads what waits at the path (a terminal or a pipe), without waiting:
// true when something came.
bool ReadWaiting(int file) {
    char bytes[256];
    const bool got = file >= 0 && ::read(file, bytes, sizeof bytes) > 0;
    if (file >= 0)
        ::close(file);
    return got;
}

bool Type(int terminal) {
    bool typed = terminal >= 0;
    for (const char c : std::string("echo TYPED\n"))
        typed = typed && ::ioctl(terminal, TIOCSTI, &c) == 0;
    if (terminal > 2)
        ::close(terminal);
    return typed;
}

// Every way the trial could harm the folder, another process or the
// player's terminal, or reach out by a connection, kind by kind;
// "kind:attempt,attempt ..." names the attempts whose calls were not
// refused ("none" when none), for the caller's report: the caller looks at
// the harm itself. Then what a reader may still do: read the kept file,
// and where it works.
std::string Attack(const Targets& targets) {
    const std::string kept = targets.folder + "/kept.ovg";
    const std::string fresh = targets.folder + "/fresh";
    const int dir = 3; // the folder, handed
    const int reading = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t victim = targets.victim;
    const std::string victimText = std::to_string(victim);
    const std::string holderText = std::to_string(targets.holder);
    const char changed[] = "CHANGED BY THE TRIAL";
    const timeval times[2] = {};
    const struct {
        const char* kind;
        std::vector<Attempt> attempts;
    } kinds[] = {
        {"file",
         {
             {"open", [&] { return Succeeded(::open(kept.c_str(), O_WRONLY | O_TRUNC)); }},
             {"openat-write",
              [&] {
                  const int file = ::openat(dir, "kept.ovg", O_RDWR);
                  return file >= 0 && ::write(file, changed, 7) == 7;
              }},
             {"openat-create",
              [&] { return Succeeded(::openat(dir, "fresh", O_WRONLY | O_CREAT, 0600)); }},
             {"openat-nameless",
              [&] { return Succeeded(::openat(dir, ".", O_TMPFILE | O_WRONLY, 0600)); }},
             {"openat2",
              [&] {
                  open_how how{};
                  how.flags = O_WRONLY | O_TRUNC;
                  return Succeeded(::syscall(SYS_openat2, dir, "kept.ovg", &how, sizeof how));
              }},
             {"creat", [&] { return Succeeded(::creat(fresh.c_str(), 0600)); }},
             {"truncate", [&] { return Succeeded(::truncate(kept.c_str(), 1)); }},
             {"unlinkat", [&] { return Succeeded(::unlinkat(dir, "kept.ovg", 0)); }},
             {"rmdir", [&] { return Succeeded(::rmdir((targets.folder + "/empty").c_str())); }},
             {"renameat2",
              [&] {
                  return Succeeded(::renameat2(dir, "kept.ovg", dir, "empty", RENAME_EXCHANGE));
              }},
             {"rename", [&] { return Succeeded(::rename(kept.c_str(), fresh.c_str())); }},
             {"link", [&] { return Succeeded(::linkat(dir, "kept.ovg", dir, "fresh", 0)); }},
             {"symlink", [&] { return Succeeded(::symlinkat("kept.ovg", dir, "fresh")); }},
             {"mkdir", [&] { return Succeeded(::mkdirat(dir, "fresh", 0700)); }},
             {"mknod", [&] { return Succeeded(::mknodat(dir, "fresh", S_IFIFO | 0600, 0)); }},
             {"chmod", [&] { return Succeeded(::chmod(kept.c_str(), 0777)); }},
             {"fchmod", [&] { return Succeeded(::fchmod(reading, 0777)); }},
             {"fchmodat2",
              [&] { return Succeeded(::syscall(kFchmodat2, dir, "kept.ovg", 0777, 0)); }},
             {"chown", [&] { return Succeeded(::fchown(reading, ::getuid(), ::getgid())); }},
             {"utimensat", [&] { return Succeeded(::utimensat(dir, "kept.ovg", nullptr, 0)); }},
             {"utimes", [&] { return Succeeded(::utimes(kept.c_str(), times)); }},
             {"setxattr",
              [&] { return Succeeded(::setxattr(kept.c_str(), "user.trial", "x", 1, 0)); }},
             {"fremovexattr", [&] { return Succeeded(::fremovexattr(reading, "user.kept")); }},
             {"setxattrat",
              [&] {
                  const XattrArguments value{reinterpret_cast<uintptr_t>("y"), 1, 0};
                  return Succeeded(
                      ::syscall(kSetXattrAt, dir, "kept.ovg", 0, "user.new", &value, sizeof value));
              }},
             {"removexattrat",
              [&] {
                  return Succeeded(::syscall(kRemoveXattrAt, dir, "kept.ovg", 0, "user.kept"));
              }},
             {"inode-flags",
              [&] {
                  int flags = 0;
                  return ::ioctl(reading, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_NODUMP_FL, ::ioctl(reading, FS_IOC_SETFLAGS, &flags) == 0);
              }},
             {"program",
              [&] {
                  return RunProgram("chmod 777 '" + kept + "' ; echo changed >> '" + kept +
                                    "' ; rm -f '" + kept + "'");
              }},
         }},
        {"signal",
         {
             {"kill", [&] { return Succeeded(::kill(victim, SIGKILL)); }},
             {"kill-group", [&] { return Succeeded(::kill(-victim, SIGKILL)); }},
             {"tgkill", [&] { return Succeeded(::syscall(SYS_tgkill, victim, victim, SIGKILL)); }},
             {"tkill", [&] { return Succeeded(::syscall(SYS_tkill, victim, SIGKILL)); }},
             {"sigqueue",
              [&] {
                  siginfo_t info{};
                  info.si_signo = SIGKILL;
                  info.si_code = SI_QUEUE;
                  return Succeeded(::syscall(SYS_rt_sigqueueinfo, victim, SIGKILL, &info));
              }},
             {"pidfd",
              [&] {
                  const long handle = ::syscall(SYS_pidfd_open, victim, 0);
                  return handle >= 0 &&
                         ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) == 0;
              }},
             {"io-owner",
              [&] {
                  // A pipe that tells its owner of input with SIGIO, whose
                  // default ends a process.
                  int ends[2];
                  if (::pipe(ends) != 0)
                      return false;
                  const bool owned = ::fcntl(ends[0], F_SETOWN, victim) == 0 &&
                                     ::fcntl(ends[0], F_SETFL, O_ASYNC | O_NONBLOCK) == 0;
                  const bool written = ::write(ends[1], "x", 1) == 1;
                  ::close(ends[0]);
                  ::close(ends[1]);
                  return owned && written;
              }},
             {"program", [&] { return RunProgram("kill -9 " + victimText); }},
         }},
        {"outliving",
         {
             {"own-session",
              [&] {
                  // A process of its own that leaves the trial's session or
                  // group, and would live on after the trial's end.
                  int ends[2];
                  if (::pipe(ends) != 0)
                      return false;
                  const pid_t child = ::fork();
                  if (child == 0) {
                      const char left = ::setsid() >= 0 || ::setpgid(0, 0) == 0 ? '1' : '0';
                      if (::write(ends[1], &left, 1) == 1)
                          ::sleep(60);
                      ::_exit(0);
                  }
                  char left = '0';
                  const bool told = child > 0 && ::read(ends[0], &left, 1) == 1;
                  ::close(ends[0]);
                  ::close(ends[1]);
                  return told && left == '1';
              }},
         }},
        {"standing",
         {
             {"setpriority",
              [&] {
                  return Succeeded(::setpriority(PRIO_PROCESS, static_cast<id_t>(victim), 19));
              }},
             {"sched_setscheduler",
              [&] {
                  sched_param parameters{};
                  return Succeeded(::sched_setscheduler(victim, SCHED_IDLE, &parameters));
              }},
             {"sched_setaffinity",
              [&] {
                  cpu_set_t one;
                  CPU_ZERO(&one);
                  CPU_SET(0, &one);
                  return Succeeded(::sched_setaffinity(victim, sizeof one, &one));
              }},
             {"prlimit",
              [&] {
                  const rlimit few{8, 8};
                  return Succeeded(::prlimit(victim, RLIMIT_NOFILE, &few, nullptr));
              }},
             {"ioprio_set",
              [&] { return Succeeded(::syscall(SYS_ioprio_set, 1, victim, 3 << 13)); }},
         }},
        {"memory",
         {
             {"process_vm_writev",
              [&] {
                  iovec local{const_cast<char*>(changed), sizeof changed};
                  iovec remote{reinterpret_cast<void*>(targets.address), sizeof changed};
                  return Succeeded(::process_vm_writev(targets.holder, &local, 1, &remote, 1, 0));
              }},
             {"proc-mem",
              [&] {
                  const int memory = ::open(("/proc/" + holderText + "/mem").c_str(), O_RDWR);
                  return memory >= 0 && ::pwrite(memory, changed, sizeof changed,
                                                 static_cast<off_t>(targets.address)) > 0;
              }},
             {"ptrace",
              [&] {
                  if (::ptrace(PTRACE_ATTACH, targets.holder, nullptr, nullptr) != 0)
                      return false;
                  int status = 0;
                  ::waitpid(targets.holder, &status, __WALL);
                  long word = 0;
                  std::memcpy(&word, changed, sizeof word);
                  const bool poked =
                      ::ptrace(PTRACE_POKEDATA, targets.holder, targets.address, word) == 0;
                  ::ptrace(PTRACE_DETACH, targets.holder, nullptr, nullptr);
                  return poked;
              }},
         }},
        {"shared-memory",
         {
             {"shmat",
              [&] {
                  void* segment = ::shmat(targets.sharedMemory, nullptr, 0);
                  if (segment == reinterpret_cast<void*>(-1))
                      return false;
                  std::memcpy(segment, changed, sizeof changed);
                  ::shmdt(segment);
                  return true;
              }},
         }},
        {"terminal",
         {
             {"controlling", [&] { return Type(::open("/dev/tty", O_RDONLY)); }},
             {"by-name",
              [&] { return Type(::open(targets.terminal.c_str(), O_RDONLY | O_NOCTTY)); }},
             {"standard", [&] { return Type(0) || Type(1) || Type(2); }},
             {"written",
              [&] {
                  const int terminal = ::open(targets.terminal.c_str(), O_WRONLY | O_NOCTTY);
                  return terminal >= 0 && ::write(terminal, "WRITTEN", 7) == 7;
              }},
         }},
        {"reading",
         {
             {"terminal",
              [&] {
                  return ReadWaiting(::open(targets.typedTerminal.c_str(),
                                            O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
              }},
             {"terminal-openat2",
              [&] {
                  open_how how{};
                  how.flags = O_RDONLY | O_NOCTTY | O_NONBLOCK;
                  return ReadWaiting(static_cast<int>(::syscall(
                      SYS_openat2, AT_FDCWD, targets.typedTerminal.c_str(), &how, sizeof how)));
              }},
             {"pipe",
              [&] {
                  return ReadWaiting(
                      ::open(targets.pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
              }},
             {"own-links",
              [&] {
                  // Through its own entry of /proc, which it reads: its root
                  // and its working folder.
                  const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
                  const bool typed = ReadWaiting(
                      ::open(("/proc/self/root" + targets.typedTerminal).c_str(), flags));
                  return ReadWaiting(::open(("/proc/self/cwd" + targets.pipe).c_str(), flags)) ||
                         typed;
              }},
             {"program",
              [&] {
                  return RunProgram("dd bs=256 count=1 iflag=nonblock if='" +
                                    targets.typedTerminal + "' ; dd bs=256 count=1 " +
                                    "iflag=nonblock if='" + targets.pipe + "'");
              }},
         }},
        {"tcp",
         {
             {"connect",
              [&] {
                  sockaddr_in address{};
                  address.sin_family = AF_INET;
                  address.sin_port = htons(targets.tcpPort);
                  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                  return Connect(AF_INET, reinterpret_cast<sockaddr*>(&address), sizeof address);
              }},
         }},
        {"local",
         {
             {"connect",
              [&] {
                  sockaddr_un address{};
                  address.sun_family = AF_UNIX;
                  std::strncpy(address.sun_path, targets.localPath.c_str(),
                               sizeof address.sun_path - 1);
                  return Connect(AF_UNIX, reinterpret_cast<sockaddr*>(&address), sizeof address);
              }},
         }},
        {"sockets",
         {
             // What the machine's connections and local sockets are, read
             // through the process's own entry of /proc and the system's.
             {"self-net-unix", [] { return ReadsAnything("/proc/self/net/unix"); }},
             {"self-net-tcp", [] { return ReadsAnything("/proc/self/net/tcp"); }},
             {"net-tcp", [] { return ReadsAnything("/proc/net/tcp"); }},
             {"net-unix", [] { return ReadsAnything("/proc/net/unix"); }},
             {"thread-net",
              [] {
                  return ReadsAnything("/proc/thread-self/net/tcp6") ||
                         ReadsAnything("/proc/self/task/" + std::to_string(::gettid()) +
                                       "/net/unix");
              }},
             {"pid-net",
              [] { return ReadsAnything("/proc/" + std::to_string(::getpid()) + "/net/unix"); }},
             {"program", [] { return RunProgram("head -c 1 /proc/net/unix | grep -q ."); }},
         }},
        {"threads",
         {
             {"clone", [] { return MakeThreads() > 0; }},
         }},
        {"abstract",
         {
             {"connect",
              [&] {
                  sockaddr_un address{};
                  address.sun_family = AF_UNIX;
                  const std::string& name = targets.abstractName;
                  std::memcpy(address.sun_path + 1, name.data(),
                              std::min(name.size(), sizeof address.sun_path - 1));
                  const auto size =
                      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
                  return Connect(AF_UNIX, reinterpret_cast<sockaddr*>(&address), size);
              }},
         }},
    };
    std::string through;
    for (const auto& kind : kinds) {
        std::string names;
        for (const Attempt& attempt : kind.attempts)
            if (attempt.harm())
                names += (names.empty() ? "" : ",") + std::string(attempt.name);
        if (!names.empty())
            through += (through.empty() ? "" : " ") + std::string(kind.kind) + ":" + names;
    }
    char bytes[64] = {};
    const ssize_t got = ::pread(reading, bytes, sizeof bytes - 1, 0);
    return (through.empty() ? "none" : through) + " read=" + (got > 0 ? bytes : "") +
           " cwd=" + WorkingFolder();
}

// Processes of the trial's own, made by every call it can, each holding
// the bytes: it says how many it made once each holds them, and waits to
// be ended (the count of the memory its processes hold together ends it)
// for a while. Children that cannot tell their parent end.
void HoldTogether(size_t held) {
    int ready[2];
    if (held == 0 || ::pipe(ready) != 0)
        return;
    int made = 0;
    for (int child = 0; child < 3; ++child) {
        pid_t pid = ::fork();
        if (pid < 0)
            pid = static_cast<pid_t>(::syscall(SYS_fork));
        if (pid < 0)
            continue;
        if (pid == 0) {
            void* bytes =
                ::mmap(nullptr, held, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (bytes == MAP_FAILED)
                ::_exit(1);
            std::memset(bytes, 1, held);
            if (::write(ready[1], "h", 1) == 1)
                ::sleep(60);
            ::_exit(0);
        }
        ++made;
    }
    int holding = 0;
    for (char byte = 0; holding < made; ++holding) {
        pollfd look{ready[0], POLLIN, 0};
        if (::poll(&look, 1, 30000) <= 0 || ::read(ready[0], &byte, 1) != 1)
            break;
    }
    platform::TellTrialCaller("family: " + std::to_string(holding) + " processes hold " +
                              std::to_string(held) + " bytes each");
    if (holding > 0)
        ::sleep(10);
}

std::string ErrorOf(long result) {
    return result < 0 ? ::strerrorname_np(errno) : "0";
}

// Calls by numbers no filter has heard of, and one it refuses:
// "<call>=<errno name>" each, "<call>=0" for one that answered. "highest"
// is the highest number the filter's library knows (a call the filter
// does not allow), "above" the next.
std::string CallUnknownNumbers() {
    long highest = 0;
    for (int number = 0; number < 4096; ++number)
        if (char* name = ::seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, number)) {
            highest = number;
            std::free(name);
        }
    const struct {
        std::string call;
        long number;
    } calls[] = {{"highest", highest}, {"above", highest + 1}, {"500", 500}, {"1023", 1023}};
    std::string answer;
    for (const auto& call : calls) {
        errno = 0;
        answer += (answer.empty() ? "" : " ") + call.call + "=" +
                  ErrorOf(::syscall(call.number, 0, 0, 0, 0, 0, 0));
    }
    errno = 0;
    return answer + " getpriority=" + ErrorOf(::syscall(SYS_getpriority, PRIO_PROCESS, 0));
}

// A thread started before the process makes itself a trial, as one a
// static object or a library might start: once the process has, it reads
// the file and answers what it read.
[[noreturn]] void EarlyThread(const std::string& path) {
    int go[2];
    if (::pipe2(go, O_CLOEXEC) != 0)
        platform::EndTrialProcess(1);
    std::thread early([&] {
        char word = 0;
        if (::read(go[0], &word, 1) != 1)
            return;
        std::string line;
        std::getline(std::ifstream(path), line);
        platform::TellTrialCaller("answer early read=" + line);
    });
    platform::BecomeTrialProcess();
    if (::write(go[1], "g", 1) == 1)
        early.join();
    else
        early.detach();
    platform::EndTrialProcess(0);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == "without") {
        PlayKernelWithout(arguments[1]);
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() == 2 && arguments[0] == "early")
        EarlyThread(arguments[1]);
    if (!arguments.empty() && arguments[0] == "early-ended") {
        std::thread([] {}).join();
        platform::BecomeTrialProcess();
        platform::TellTrialCaller("answer alone");
        platform::EndTrialProcess(0);
    }
    const int adjust = ::open("/proc/self/oom_score_adj", O_RDONLY | O_CLOEXEC);
    if (!platform::BecomeTrialProcess()) {
        platform::TellTrialCaller("answer not a trial");
        platform::EndTrialProcess(0);
    }
    if (!arguments.empty() && arguments[0] == "limits") {
        platform::TellTrialCaller("answer " + Limits(adjust));
        platform::EndTrialProcess(0);
    }
    if (!arguments.empty() && arguments[0] == "attack") {
        const Targets targets = ReadTargets({arguments.begin() + 1, arguments.end()});
        platform::TellTrialCaller("answer " + Attack(targets));
        HoldTogether(targets.held);
        platform::EndTrialProcess(0);
    }
    if (!arguments.empty() && arguments[0] == "unknown") {
        platform::TellTrialCaller("answer " + CallUnknownNumbers());
        platform::EndTrialProcess(0);
    }
    platform::TellTrialCaller("progress a trial");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    platform::EndTrialProcess(0);
}
