#include "platform/TrialConfinement.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/magic.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/SanitizerBuild.h"

namespace platform {

namespace {

// The calls a reader needs whatever their arguments: its memory, its
// thread's own calls, its clock and signals, reading files and folders,
// waiting, and writing to the descriptors it holds (no file is open for
// writing: the opens below refuse it). Every call not named here or below
// is refused, a call newer than this machine's library among them. No call
// makes a process or a thread (clone is refused, clone3 answered as
// missing, below), but in a sanitizer's build the one process its runtime
// starts for its reports.
constexpr const char* kAllowedCalls[] = {
    // Memory.
    "brk",
    "mmap",
    "munmap",
    "mremap",
    "mprotect",
    "madvise",
    "mincore",
    // Its thread's locks and its end, and the program's start (a program
    // it runs in its own place).
    "futex",
    "set_robust_list",
    "set_tid_address",
    "rseq",
    "arch_prctl",
    "exit",
    "exit_group",
    "execve",
    "wait4",
    "waitid",
    "sched_yield",
    // Who and where it is.
    "getpid",
    "gettid",
    "getppid",
    "getpgrp",
    "getpgid",
    "getsid",
    "getuid",
    "geteuid",
    "getgid",
    "getegid",
    "getresuid",
    "getresgid",
    "getgroups",
    "uname",
    "sysinfo",
    "getrandom",
    "getrusage",
    "times",
    "getcpu",
    // The clock.
    "clock_gettime",
    "clock_getres",
    "gettimeofday",
    "time",
    "nanosleep",
    "clock_nanosleep",
    // Its own signals (sending one is below).
    "rt_sigaction",
    "rt_sigprocmask",
    "rt_sigreturn",
    "rt_sigpending",
    "rt_sigsuspend",
    "rt_sigtimedwait",
    "sigaltstack",
    "restart_syscall",
    // Reading files and folders, and its own descriptors.
    "read",
    "pread64",
    "readv",
    "preadv",
    "preadv2",
    "write",
    "writev",
    "lseek",
    "close",
    "close_range",
    "fstat",
    "stat",
    "lstat",
    "newfstatat",
    "statx",
    "statfs",
    "fstatfs",
    "getdents",
    "getdents64",
    "access",
    "faccessat",
    "faccessat2",
    "readlink",
    "readlinkat",
    "getcwd",
    "fadvise64",
    "readahead",
    "dup",
    "dup2",
    "dup3",
    "pipe",
    "pipe2",
    // Waiting on them.
    "poll",
    "ppoll",
    "select",
    "pselect6",
    "epoll_create1",
    "epoll_ctl",
    "epoll_wait",
    "epoll_pwait",
};

// The open flags that write, make or cut a file.
constexpr int kWritingOpenFlags[] = {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC};
constexpr scmp_datum_t kAnyWritingOpenFlag = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;

// What a descriptor's fcntl may do: duplicate it, read and set its own
// flags; not lock, lease or hand its signals to another process.
constexpr scmp_datum_t kAllowedFcntl[] = {F_DUPFD, F_DUPFD_CLOEXEC, F_GETFD,    F_SETFD,
                                          F_GETFL, F_SETFL,         F_GET_SEALS};

// The ioctls that only ask of a terminal (a stream's "is it a terminal"
// and its size); nothing typed into one or set on any device.
constexpr scmp_datum_t kAllowedIoctls[] = {TCGETS, TIOCGWINSZ};

// The prctl options that name, read or lower the process itself.
constexpr scmp_datum_t kAllowedPrctl[] = {
    PR_SET_NAME,      PR_GET_NAME,         PR_SET_VMA,          PR_GET_DUMPABLE, PR_GET_PDEATHSIG,
    PR_SET_PDEATHSIG, PR_GET_NO_NEW_PRIVS, PR_SET_NO_NEW_PRIVS, PR_CAPBSET_READ};

// The call numbers looked up in the seccomp library's table for the
// highest it knows (every architecture's lie below), and the bit of the
// x86-64 kernel's x32 calls, which the library's filter answers itself.
constexpr uint32_t kCallNumbersLooked = 4096;
constexpr uint32_t kX32CallBit = 0x40000000;

// A look at the call's argument (numbered from 0): equal to the value, or
// its bits under a mask equal to the value.
scmp_arg_cmp Arg(unsigned number, scmp_compare compare, scmp_datum_t first,
                 scmp_datum_t second = 0) {
    return scmp_arg_cmp{number, compare, first, second};
}

std::string Why(int error) {
    return std::strerror(error);
}

// Adds the rule unless an earlier one failed; answers the first failure.
class Rules {
public:
    explicit Rules(scmp_filter_ctx filter) : m_filter(filter) {}

    void Allow(int call, std::initializer_list<scmp_arg_cmp> arguments = {}) {
        Add(SCMP_ACT_ALLOW, call, arguments);
    }
    void Add(uint32_t action, int call, std::initializer_list<scmp_arg_cmp> arguments) {
        if (m_failed == 0)
            m_failed = ::seccomp_rule_add_array(
                m_filter, action, call, static_cast<unsigned>(arguments.size()), arguments.begin());
    }
    // An argument equal to one of the values.
    void AllowOneOf(int call, unsigned argument, const auto& values) {
        for (const scmp_datum_t value : values)
            Allow(call, {Arg(argument, SCMP_CMP_EQ, value)});
    }
    int Failed() const { return m_failed; }

private:
    scmp_filter_ctx m_filter;
    int m_failed = 0;
};

// The highest call number the seccomp library knows for the process's own
// architecture.
uint32_t HighestKnownCall() {
    uint32_t highest = 0;
    for (uint32_t number = 0; number < kCallNumbersLooked; ++number)
        if (char* name =
                ::seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, static_cast<int>(number))) {
            highest = number;
            std::free(name);
        }
    return highest;
}

// The library's filter as a program of the kernel's, through a pipe (no
// file: the trial writes none); empty, with the error, when it could not
// be had.
std::vector<sock_filter> ExportFilter(scmp_filter_ctx filter, int& error) {
    std::vector<sock_filter> program;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = errno;
        return program;
    }
    // Room for the largest program the kernel takes, written before it is
    // read.
    ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(BPF_MAXINSNS * sizeof(sock_filter)));
    error = -::seccomp_export_bpf(filter, ends[1]);
    ::close(ends[1]);
    std::vector<char> bytes;
    char piece[4096];
    for (ssize_t got = 0; error == 0 && (got = ::read(ends[0], piece, sizeof piece)) != 0;) {
        if (got < 0 && errno != EINTR)
            error = errno;
        else if (got > 0)
            bytes.insert(bytes.end(), piece, piece + got);
    }
    ::close(ends[0]);
    if (error == 0 && (bytes.empty() || bytes.size() % sizeof(sock_filter) != 0))
        error = EIO;
    if (error == 0) {
        program.resize(bytes.size() / sizeof(sock_filter));
        std::memcpy(program.data(), bytes.data(), bytes.size());
    }
    return program;
}

// Loads the filter for every thread of the process, behind a look of its
// own: a call of the process's architecture by a number above the highest
// the library knows answers ENOSYS, as a kernel without it would, so that
// the C library falls back from a call newer than the filter to an older
// one it may allow; a known call the filter does not allow answers EPERM.
// 0, or the error.
int LoadFilter(scmp_filter_ctx filter) {
    int error = 0;
    const std::vector<sock_filter> library = ExportFilter(filter, error);
    if (error != 0)
        return error;
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ::seccomp_arch_native(), 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, HighestKnownCall(), 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kX32CallBit, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
    };
    program.insert(program.end(), library.begin(), library.end());
    if (program.size() > BPF_MAXINSNS)
        return E2BIG;
    const sock_fprog loaded{static_cast<unsigned short>(program.size()), program.data()};
    const long result =
        ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &loaded);
    // A thread that could not take it is named by its id.
    return result == 0 ? 0 : result > 0 ? EAGAIN : errno;
}

// The filter, or the reason it could not be set. It refuses every call it
// does not allow, so that what it allows is all the process can do: EPERM
// for a call it knows, ENOSYS above the highest number it knows; an open
// for writing gets the answer a file's permissions give (EACCES).
bool SetCallFilter(std::string& why) {
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter) {
        why = "it could not be made";
        return false;
    }
    Rules rules(filter);
    for (const char* name : kAllowedCalls) {
        // A call this machine's library does not know stays refused.
        const int call = ::seccomp_syscall_resolve_name(name);
        if (call >= 0)
            rules.Allow(call);
    }
    const scmp_datum_t self = static_cast<scmp_datum_t>(::getpid());
    for (const int call : {SCMP_SYS(open), SCMP_SYS(openat)}) {
        const unsigned flags = call == SCMP_SYS(open) ? 1 : 2;
        rules.Allow(call, {Arg(flags, SCMP_CMP_MASKED_EQ, kAnyWritingOpenFlag, 0)});
        for (const int flag : kWritingOpenFlags) {
            const auto bit = static_cast<scmp_datum_t>(flag);
            rules.Add(SCMP_ACT_ERRNO(EACCES), call, {Arg(flags, SCMP_CMP_MASKED_EQ, bit, bit)});
        }
    }
    rules.AllowOneOf(SCMP_SYS(fcntl), 1, kAllowedFcntl);
    rules.AllowOneOf(SCMP_SYS(ioctl), 1, kAllowedIoctls);
    rules.AllowOneOf(SCMP_SYS(prctl), 0, kAllowedPrctl);
    // Signals to itself alone, by the trial's process id (a thread of its
    // own by it too): a process that is not the trial, if one is made,
    // cannot signal even itself.
    rules.Allow(SCMP_SYS(kill), {Arg(0, SCMP_CMP_EQ, self)});
    rules.Allow(SCMP_SYS(tgkill), {Arg(0, SCMP_CMP_EQ, self)});
    rules.Allow(SCMP_SYS(tkill), {Arg(0, SCMP_CMP_EQ, self)});
    // Its own limits and processors it may read, not set.
    rules.Allow(SCMP_SYS(prlimit64), {Arg(0, SCMP_CMP_EQ, 0), Arg(2, SCMP_CMP_EQ, 0)});
    rules.Allow(SCMP_SYS(getrlimit));
    rules.Allow(SCMP_SYS(sched_getaffinity), {Arg(0, SCMP_CMP_EQ, 0)});
    // No process and no thread: the reader needs none once confined, and
    // whatever the trial started would hold memory the caller's count does
    // not see (a thread's kernel stack) or outnumber it. clone is refused
    // (it is not allowed above); clone3 is answered as missing, as a kernel
    // without it answers, so that the C library, falling back to clone,
    // gets the same refusal.
    rules.Add(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), {});
    // The sanitizers' runtime starts its symbolizer, which names the
    // places of a crash report, by the plain fork call that the C library
    // does not use; the caller counts the memory it holds with the trial's.
    if (kAddressSanitizer)
        rules.Allow(SCMP_SYS(fork));
    const int failed = rules.Failed() != 0 ? -rules.Failed() : LoadFilter(filter);
    ::seccomp_release(filter);
    if (failed != 0)
        why = Why(failed);
    return failed == 0;
}

// Landlock's rights and scopes the kernel headers here may not name yet, by
// the version of its interface that brought them.
constexpr uint64_t kTruncate = uint64_t{1} << 14; // version 3
constexpr uint64_t kBindTcp = uint64_t{1} << 0;   // version 4, of the network
constexpr uint64_t kConnectTcp = uint64_t{1} << 1;
constexpr uint64_t kIoctlDevice = uint64_t{1} << 15;            // version 5
constexpr uint64_t kScopeAbstractUnixSocket = uint64_t{1} << 0; // version 6
constexpr uint64_t kScopeSignal = uint64_t{1} << 1;

// What a Landlock rule set handles: the file system's rights, from version
// 4 the network's, from version 6 what it keeps within its own domain. A
// right handled and granted nowhere is refused everywhere.
struct LandlockRights {
    uint64_t fileSystem = 0;
    uint64_t network = 0;
    uint64_t scoped = 0;
};

// Reading: a file's bytes, a folder's names, and a program run.
constexpr uint64_t kReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr uint64_t kRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr uint64_t kReadAndRun = kRead | LANDLOCK_ACCESS_FS_EXECUTE;
// The rights a rule on a file (not a folder) may grant.
constexpr uint64_t kRightsOfAFile = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                    LANDLOCK_ACCESS_FS_READ_FILE | kTruncate | kIoctlDevice;

// What a reader needs of the system besides the game folder, found by
// tracing the program's own trial (its debug and its release build), its
// sanitizers' reports and the symbolizer they run: the programs and their
// libraries (the C library's locales and time zones among them), the
// loader's cache, of the process's own entry of /proc its maps alone
// (which a sanitizer's report reads), and two devices that give nothing
// away. A path this system lacks is left out. No other device, nothing
// of another user's or process's, and nothing of the machine's (its
// connections and local sockets, which the rest of /proc/self, its net
// among it, would list) is read. (The saved game, handed at a descriptor
// and opened by its /proc/self/fd link, is a file without a name, which
// Landlock does not govern.)
constexpr struct {
    const char* path;
    uint64_t rights;
} kSystemReading[] = {
    {"/usr", kReadAndRun},          {"/lib", kReadAndRun},           {"/lib64", kReadAndRun},
    {"/proc/self/maps", kReadFile}, {"/etc/ld.so.cache", kReadFile}, {"/dev/null", kReadFile},
    {"/dev/urandom", kReadFile},
};

// Whether the handle's file lies in /proc, whose entries of a process are
// made afresh when the system lets their names go: a rule holds on the
// entry it was given, so the trial holds that entry's name for its life.
bool InProc(int handle) {
    struct statfs system {};
    return ::fstatfs(handle, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Grants the rights beneath the path (on a file, those a file takes);
// false, with errno, when it could not be.
bool Grant(int ruleSet, const char* path, uint64_t rights) {
    const int handle = ::open(path, O_PATH | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status {};
    bool granted = ::fstat(handle, &status) == 0;
    if (granted) {
        landlock_path_beneath_attr rule{};
        rule.allowed_access = S_ISDIR(status.st_mode) ? rights : rights & kRightsOfAFile;
        rule.parent_fd = handle;
        granted =
            ::syscall(__NR_landlock_add_rule, ruleSet, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    }
    const int error = errno;
    // A handle of O_PATH reads nothing: held, it keeps the entry's name.
    if (!granted || !InProc(handle))
        ::close(handle);
    errno = error;
    return granted;
}

// What the trial may read: beneath the game folder, its own program (which
// a sanitizer's symbolizer reads), and the system's paths above; false,
// with the reason, when one could not be granted.
bool GrantReading(int ruleSet, const std::string& gameFolder, std::string& why) {
    if (!gameFolder.starts_with('/')) {
        why = "no game folder";
        return false;
    }
    if (!Grant(ruleSet, gameFolder.c_str(), kRead) ||
        (!Grant(ruleSet, "/proc/self/exe", kReadAndRun) && errno != ENOENT)) {
        why = Why(errno);
        return false;
    }
    for (const auto& reading : kSystemReading)
        if (!Grant(ruleSet, reading.path, reading.rights) && errno != ENOENT) {
            why = std::string(reading.path) + ": " + Why(errno);
            return false;
        }
    return true;
}

// A rule set of the rights, or -1 with errno. An older kernel takes the
// fields it knows alone.
int MakeRuleSet(const LandlockRights& rights, long version) {
    const size_t size = version >= 6   ? sizeof rights
                        : version >= 4 ? 2 * sizeof(uint64_t)
                                       : sizeof rights.fileSystem;
    return static_cast<int>(::syscall(__NR_landlock_create_ruleset, &rights, size, 0));
}

// Every change to a file's contents or names refused under the root, every
// read but of the game folder and what a reader needs of the system, and
// with the kernel's later versions every device's ioctl, TCP connection,
// and signal or abstract socket reaching out of the trial; or the reason
// it could not be. Reading that could not be confined is left open, with
// its reason in `readingWhy`.
bool SetLandlock(const std::string& gameFolder, std::string& why, std::string& readingWhy) {
    const long version =
        ::syscall(__NR_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (version < 0) {
        why = Why(errno);
        return false;
    }
    LandlockRights rights;
    rights.fileSystem = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                        LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                        LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                        LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                        LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (version >= 2)
        rights.fileSystem |= LANDLOCK_ACCESS_FS_REFER;
    if (version >= 3)
        rights.fileSystem |= kTruncate;
    if (version >= 4)
        rights.network = kBindTcp | kConnectTcp;
    if (version >= 5)
        rights.fileSystem |= kIoctlDevice;
    if (version >= 6)
        rights.scoped = kScopeAbstractUnixSocket | kScopeSignal;
    LandlockRights reading = rights;
    reading.fileSystem |= kReadAndRun;
    int ruleSet = MakeRuleSet(reading, version);
    if (ruleSet >= 0 && !GrantReading(ruleSet, gameFolder, readingWhy)) {
        ::close(ruleSet);
        ruleSet = MakeRuleSet(rights, version);
    } else if (ruleSet < 0) {
        readingWhy = Why(errno);
        ruleSet = MakeRuleSet(rights, version);
    }
    if (ruleSet < 0) {
        why = Why(errno);
        return false;
    }
    const bool set = ::syscall(__NR_landlock_restrict_self, ruleSet, 0) == 0;
    if (!set)
        why = Why(errno);
    ::close(ruleSet);
    return set;
}

} // namespace

std::vector<std::string> ConfineTrialProcess(const std::string& gameFolder) {
    std::vector<std::string> missing;
    std::string why;
    std::string readingWhy;
    if (!SetLandlock(gameFolder, why, readingWhy))
        missing.push_back("the trial runs without Landlock: " + why);
    else if (!readingWhy.empty())
        missing.push_back("the trial runs without Landlock's confinement of reading: " +
                          readingWhy);
    if (!SetCallFilter(why))
        missing.push_back("the trial runs without its system-call filter: " + why);
    return missing;
}

} // namespace platform
