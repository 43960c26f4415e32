#include "platform/TrialConfinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace platform {

namespace {

// The calls a reader needs whatever their arguments: its memory, its
// threads, its clock and signals, reading files and folders, waiting, and
// writing to the descriptors it holds (no file is open for writing: the
// opens below refuse it). Every call not named here or below is refused,
// a call newer than this machine's library among them.
constexpr const char* kAllowedCalls[] = {
    // Memory.
    "brk",
    "mmap",
    "munmap",
    "mremap",
    "mprotect",
    "madvise",
    "mincore",
    // Threads, their ends and the program's start (a program it runs).
    "futex",
    "set_robust_list",
    "set_tid_address",
    "rseq",
    "arch_prctl",
    "fork",
    "vfork",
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

// A thread or process of its own: none in a new namespace, none made the
// child of its starter.
constexpr scmp_datum_t kRefusedCloneFlags = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS |
                                            CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID |
                                            CLONE_NEWNET | CLONE_PARENT;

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

// The filter, or the reason it could not be set. It refuses (EPERM) every
// call it does not allow, so that what it allows is all the process can
// do; an open for writing gets the answer a file's permissions give
// (EACCES).
bool SetCallFilter(std::string& why) {
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter) {
        why = "it could not be made";
        return false;
    }
    if (const int failed = ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1)) {
        ::seccomp_release(filter);
        why = Why(-failed);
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
    // Signals to itself alone (a thread of its own by the process's id).
    rules.Allow(SCMP_SYS(kill), {Arg(0, SCMP_CMP_EQ, self)});
    rules.Allow(SCMP_SYS(tgkill), {Arg(0, SCMP_CMP_EQ, self)});
    rules.Allow(SCMP_SYS(tkill), {Arg(0, SCMP_CMP_EQ, self)});
    // Its own limits and processors it may read, not set.
    rules.Allow(SCMP_SYS(prlimit64), {Arg(0, SCMP_CMP_EQ, 0), Arg(2, SCMP_CMP_EQ, 0)});
    rules.Allow(SCMP_SYS(getrlimit));
    rules.Allow(SCMP_SYS(sched_getaffinity), {Arg(0, SCMP_CMP_EQ, 0)});
    rules.Allow(SCMP_SYS(clone), {Arg(0, SCMP_CMP_MASKED_EQ, kRefusedCloneFlags, 0)});
    // clone3's flags lie in a structure the filter cannot read: the C
    // library, told the kernel lacks it, makes its threads by clone.
    rules.Add(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), {});
    const int failed = rules.Failed() != 0 ? rules.Failed() : ::seccomp_load(filter);
    ::seccomp_release(filter);
    if (failed != 0)
        why = Why(-failed);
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

// Every change to a file's contents or names refused under the root, and
// with the kernel's later versions every device's ioctl, TCP connection,
// and signal or abstract socket reaching out of the trial; or the reason
// it could not be.
bool SetLandlock(std::string& why) {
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
    // An older kernel takes the fields it knows alone.
    const size_t size = version >= 6   ? sizeof rights
                        : version >= 4 ? 2 * sizeof(uint64_t)
                                       : sizeof rights.fileSystem;
    const long ruleSet = ::syscall(__NR_landlock_create_ruleset, &rights, size, 0);
    if (ruleSet < 0) {
        why = Why(errno);
        return false;
    }
    const bool set = ::syscall(__NR_landlock_restrict_self, ruleSet, 0) == 0;
    if (!set)
        why = Why(errno);
    ::close(static_cast<int>(ruleSet));
    return set;
}

} // namespace

std::vector<std::string> ConfineTrialProcess() {
    std::vector<std::string> missing;
    std::string why;
    if (!SetLandlock(why))
        missing.push_back("the trial runs without Landlock: " + why);
    if (!SetCallFilter(why))
        missing.push_back("the trial runs without its system-call filter: " + why);
    return missing;
}

} // namespace platform
