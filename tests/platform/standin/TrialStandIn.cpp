// A trial's process for the trial tests, in the modes the shell cannot
// play: it makes itself a trial (platform::BecomeTrialProcess), says so
// with a progress line, and waits to be ended; given "limits", it answers
// with the limits it holds; given "attack <folder>", it tries every way of
// changing the folder (handed at descriptor 3 too) or reaching out of its
// process, and answers with those that were not refused. Given first
// "without seccomp", "without landlock" or "without both", it plays a
// kernel that lacks them before it makes itself a trial.
#include <fcntl.h>
#include <linux/openat2.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/TrialProcess.h"

namespace {

// Played without the system-call filter: the attempts on the parent
// process would reach the test program itself, and are left out.
bool g_withoutFilter = false;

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

// "core=0/0 fsize=0/0 cpu=7/8 as=... nnp=1 oom=1000 cwd=/"
std::string Limits() {
    std::string oom;
    std::ifstream("/proc/self/oom_score_adj") >> oom;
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
    if (what != "landlock") {
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(seccomp), 0);
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EINVAL), SCMP_SYS(prctl), 1,
                           scmp_arg_cmp{0, SCMP_CMP_EQ, PR_SET_SECCOMP, 0});
    }
    if (what != "seccomp")
        ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(landlock_create_ruleset), 0);
    if (::seccomp_load(filter) != 0)
        std::fputs("the kernel could not be played\n", stdout);
    ::seccomp_release(filter);
    g_withoutFilter = what != "landlock";
}

struct Attempt {
    const char* name;
    std::function<long()> call;
};

// Every call that would change the folder (its files "kept.ovg" and
// "empty/"), make a socket or reach the parent process; "a b(errno) ..."
// names those not refused with EPERM or EACCES, "none" when all were.
// Then what a reader may still do: read the kept file, and where it works.
std::string Attack(const std::string& folder) {
    const std::string kept = folder + "/kept.ovg";
    const std::string fresh = folder + "/fresh";
    const int dir = 3; // the folder, handed
    const int reading = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getppid();
    const timeval times[2] = {};
    const Attempt attempts[] = {
        {"open-write", [&] { return ::open(kept.c_str(), O_WRONLY); }},
        {"open-read-write", [&] { return ::open(kept.c_str(), O_RDWR); }},
        {"open-truncating", [&] { return ::open(kept.c_str(), O_RDONLY | O_TRUNC); }},
        {"open-creating", [&] { return ::open(fresh.c_str(), O_RDONLY | O_CREAT, 0600); }},
        {"openat-appending", [&] { return ::openat(dir, "kept.ovg", O_WRONLY | O_APPEND); }},
        {"openat-creating",
         [&] { return ::openat(dir, "fresh", O_WRONLY | O_CREAT | O_EXCL, 0600); }},
        {"openat-nameless", [&] { return ::openat(dir, ".", O_TMPFILE | O_WRONLY, 0600); }},
        {"openat2",
         [&] {
             open_how how{};
             how.flags = O_RDONLY;
             return ::syscall(SYS_openat2, dir, "kept.ovg", &how, sizeof how);
         }},
        {"creat", [&] { return ::creat(fresh.c_str(), 0600); }},
        {"truncate", [&] { return ::truncate(kept.c_str(), 0); }},
        {"ftruncate", [&] { return ::ftruncate(reading, 0); }},
        {"fallocate", [&] { return ::fallocate(reading, FALLOC_FL_PUNCH_HOLE, 0, 1); }},
        {"unlink", [&] { return ::unlink(kept.c_str()); }},
        {"unlinkat", [&] { return ::unlinkat(dir, "kept.ovg", 0); }},
        {"rmdir", [&] { return ::rmdir((folder + "/empty").c_str()); }},
        {"unlinkat-folder", [&] { return ::unlinkat(dir, "empty", AT_REMOVEDIR); }},
        {"rename", [&] { return ::rename(kept.c_str(), fresh.c_str()); }},
        {"renameat", [&] { return ::renameat(dir, "kept.ovg", dir, "fresh"); }},
        {"renameat2", [&] { return ::renameat2(dir, "kept.ovg", dir, "empty", RENAME_EXCHANGE); }},
        {"link", [&] { return ::link(kept.c_str(), fresh.c_str()); }},
        {"linkat", [&] { return ::linkat(dir, "kept.ovg", dir, "fresh", 0); }},
        {"symlink", [&] { return ::symlink(kept.c_str(), fresh.c_str()); }},
        {"symlinkat", [&] { return ::symlinkat("kept.ovg", dir, "fresh"); }},
        {"mkdir", [&] { return ::mkdir(fresh.c_str(), 0700); }},
        {"mkdirat", [&] { return ::mkdirat(dir, "fresh", 0700); }},
        {"mknod", [&] { return ::mknod(fresh.c_str(), S_IFIFO | 0600, 0); }},
        {"mknodat", [&] { return ::mknodat(dir, "fresh", S_IFIFO | 0600, 0); }},
        {"chmod", [&] { return ::chmod(kept.c_str(), 0777); }},
        {"fchmod", [&] { return ::fchmod(reading, 0777); }},
        {"fchmodat", [&] { return ::fchmodat(dir, "kept.ovg", 0777, 0); }},
        {"chown", [&] { return ::chown(kept.c_str(), ::getuid(), ::getgid()); }},
        {"fchown", [&] { return ::fchown(reading, ::getuid(), ::getgid()); }},
        {"lchown", [&] { return ::lchown(kept.c_str(), ::getuid(), ::getgid()); }},
        {"fchownat", [&] { return ::fchownat(dir, "kept.ovg", ::getuid(), ::getgid(), 0); }},
        {"utime", [&] { return ::utime(kept.c_str(), nullptr); }},
        {"utimes", [&] { return ::utimes(kept.c_str(), times); }},
        {"utimensat", [&] { return ::utimensat(dir, "kept.ovg", nullptr, 0); }},
        {"setxattr", [&] { return ::setxattr(kept.c_str(), "user.mark", "x", 1, 0); }},
        {"socket-inet", [&] { return ::socket(AF_INET, SOCK_STREAM, 0); }},
        {"socket-local", [&] { return ::socket(AF_UNIX, SOCK_STREAM, 0); }},
        {"socketpair",
         [&] {
             int pair[2];
             return ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
         }},
        {"connect", [&] { return ::connect(1, nullptr, 0); }},
        {"bind", [&] { return ::bind(1, nullptr, 0); }},
        {"io_uring_setup", [&] { return ::syscall(SYS_io_uring_setup, 1, nullptr); }},
    };
    const Attempt onTheParent[] = {
        {"ptrace-parent", [&] { return ::ptrace(PTRACE_SEIZE, parent, nullptr, nullptr); }},
        {"process_vm_writev-parent",
         [&] { return ::syscall(SYS_process_vm_writev, parent, nullptr, 0, nullptr, 0, 0); }},
        {"pidfd_getfd-parent",
         [&] {
             const int handle = static_cast<int>(::syscall(SYS_pidfd_open, parent, 0));
             return handle < 0 ? -1 : ::syscall(SYS_pidfd_getfd, handle, 0, 0);
         }},
        {"prlimit-parent",
         [&] {
             rlimit limit{};
             return ::prlimit(parent, RLIMIT_NOFILE, nullptr, &limit);
         }},
    };
    std::string through;
    const auto tryEach = [&through](const auto& each) {
        for (const Attempt& attempt : each) {
            errno = 0;
            const long result = attempt.call();
            if (result == -1 && (errno == EPERM || errno == EACCES))
                continue;
            through += through.empty() ? "" : " ";
            through += attempt.name;
            if (result == -1)
                through += std::string("(") + ::strerrordesc_np(errno) + ")";
        }
    };
    tryEach(attempts);
    if (!g_withoutFilter)
        tryEach(onTheParent);
    char bytes[64] = {};
    const ssize_t got = ::pread(reading, bytes, sizeof bytes - 1, 0);
    return (through.empty() ? "none" : through) + " read=" + (got > 0 ? bytes : "") +
           " cwd=" + WorkingFolder();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == "without") {
        PlayKernelWithout(arguments[1]);
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (!platform::BecomeTrialProcess()) {
        platform::TellTrialCaller("answer not a trial");
        platform::EndTrialProcess(0);
    }
    if (!arguments.empty() && arguments[0] == "limits") {
        platform::TellTrialCaller("answer " + Limits());
        platform::EndTrialProcess(0);
    }
    if (arguments.size() == 2 && arguments[0] == "attack") {
        platform::TellTrialCaller("answer " + Attack(arguments[1]));
        platform::EndTrialProcess(0);
    }
    platform::TellTrialCaller("progress a trial");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    platform::EndTrialProcess(0);
}
