#include "platform/TrialConfinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The calls the filter refuses whatever their arguments.
constexpr const char* kRefusedCalls[] = {
    // A file made, cut or filled without an open for writing; openat2's
    // flags lie in a structure the filter cannot read, so it goes whole
    // (a reader's open and openat remain).
    "creat",
    "openat2",
    "open_by_handle_at",
    "truncate",
    "ftruncate",
    "fallocate",
    // A name made, changed or removed.
    "unlink",
    "unlinkat",
    "rename",
    "renameat",
    "renameat2",
    "link",
    "linkat",
    "symlink",
    "symlinkat",
    "mkdir",
    "mkdirat",
    "rmdir",
    "mknod",
    "mknodat",
    // A file's owner, permissions, times or attributes changed.
    "chmod",
    "fchmod",
    "fchmodat",
    "fchmodat2",
    "chown",
    "fchown",
    "lchown",
    "fchownat",
    "utime",
    "utimes",
    "utimensat",
    "futimesat",
    "setxattr",
    "lsetxattr",
    "fsetxattr",
    "removexattr",
    "lremovexattr",
    "fremovexattr",
    // The network, and any socket at all.
    "socket",
    "socketpair",
    "connect",
    "bind",
    // Calls the kernel makes on the process's behalf, where no filter sees
    // them.
    "io_uring_setup",
    "io_uring_enter",
    "io_uring_register",
    // Another process's memory and descriptors (the caller's among them),
    // through which its files could be reached.
    "ptrace",
    "process_vm_writev",
    "pidfd_getfd",
};

// The open flags that write, make or cut a file; each refuses an open or
// openat that holds it.
constexpr int kWritingOpenFlags[] = {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC};

// A look at the call's argument (numbered from 0): its bits under the
// mask, or the argument itself with no mask, compared with the value.
scmp_arg_cmp Argument(unsigned number, scmp_compare compare, scmp_datum_t mask,
                      scmp_datum_t value) {
    return compare == SCMP_CMP_MASKED_EQ ? scmp_arg_cmp{number, compare, mask, value}
                                         : scmp_arg_cmp{number, compare, value, 0};
}

std::string Why(int error) {
    return std::strerror(error);
}

// The filter, or the reason it could not be set.
bool SetCallFilter(std::string& why) {
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
    if (!filter) {
        why = "it could not be made";
        return false;
    }
    int failed = ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1);
    for (const char* name : kRefusedCalls) {
        const int call = ::seccomp_syscall_resolve_name(name);
        // A call this machine's system does not have needs no refusal.
        if (failed == 0 && call >= 0)
            failed = ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0);
    }
    for (const int flag : kWritingOpenFlags) {
        const scmp_datum_t bit = static_cast<scmp_datum_t>(flag);
        if (failed == 0)
            failed = ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 1,
                                        Argument(1, SCMP_CMP_MASKED_EQ, bit, bit));
        if (failed == 0)
            failed = ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 1,
                                        Argument(2, SCMP_CMP_MASKED_EQ, bit, bit));
    }
    // Its own limits it may read and lower; another process's it may not
    // touch.
    if (failed == 0)
        failed = ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(prlimit64), 1,
                                    Argument(0, SCMP_CMP_NE, 0, 0));
    if (failed == 0)
        failed = ::seccomp_load(filter);
    ::seccomp_release(filter);
    if (failed != 0)
        why = Why(-failed);
    return failed == 0;
}

// Landlock's rights the kernel headers here may not name yet, by the
// version of its interface that brought them.
constexpr uint64_t kTruncate = uint64_t{1} << 14; // version 3
constexpr uint64_t kBindTcp = uint64_t{1} << 0;   // version 4, of the network
constexpr uint64_t kConnectTcp = uint64_t{1} << 1;

// What a Landlock rule set handles: the file system's rights (and from
// version 4 the network's). A right handled and granted nowhere is refused
// everywhere.
struct LandlockRights {
    uint64_t fileSystem = 0;
    uint64_t network = 0;
};

// Every change to the file system refused under its root, and every TCP
// connection, or the reason it could not be.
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
    // A kernel before version 4 takes the first field alone.
    const size_t size = version >= 4 ? sizeof rights : sizeof rights.fileSystem;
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
