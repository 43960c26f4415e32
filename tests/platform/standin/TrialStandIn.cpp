// A trial's process for the trial tests, in the modes the shell cannot
// play: it makes itself a trial (platform::BecomeTrialProcess), says so
// with a progress line, and waits to be ended; or, given "limits", it
// answers with the limits it holds and whether a file takes its bytes.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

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

// "core=0/0 fsize=0/0 cpu=7/8 as=... nnp=1 oom=1000 write=-1"
std::string Limits() {
    std::string oom;
    std::ifstream("/proc/self/oom_score_adj") >> oom;
    const int file = ::open("written.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const ssize_t wrote = file >= 0 ? ::write(file, "x", 1) : -2;
    if (file >= 0)
        ::close(file);
    return "core=" + Limit(RLIMIT_CORE) + " fsize=" + Limit(RLIMIT_FSIZE) +
           " cpu=" + Limit(RLIMIT_CPU) + " as=" + Limit(RLIMIT_AS) +
           " nnp=" + std::to_string(::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0)) + " oom=" + oom +
           " write=" + std::to_string(wrote);
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::BecomeTrialProcess()) {
        platform::TellTrialCaller("answer not a trial");
        platform::EndTrialProcess(0);
    }
    if (argc > 1 && std::strcmp(argv[1], "limits") == 0) {
        platform::TellTrialCaller("answer " + Limits());
        platform::EndTrialProcess(0);
    }
    platform::TellTrialCaller("progress a trial");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    platform::EndTrialProcess(0);
}
