#include "platform/ProcessCopy.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxText = 4096;
// How long the copy's maker waits for a lock another thread holds before
// it copies without it.
constexpr auto kLockWait = std::chrono::seconds(1);

bool g_inCopy = false;

std::mutex& HeldLocksLock() {
    static auto* const lock = new std::mutex;
    return *lock;
}

std::vector<std::mutex*>& HeldLocks() {
    static auto* const locks = new std::vector<std::mutex*>;
    return *locks;
}

// Takes each lock, waiting a while for one that another thread holds; the
// locks taken are answered, to be let go in both processes.
std::vector<std::mutex*> TakeHeldLocks() {
    std::vector<std::mutex*> taken;
    for (std::mutex* lock : HeldLocks()) {
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        bool got = lock->try_lock();
        while (!got && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            got = lock->try_lock();
        }
        if (got)
            taken.push_back(lock);
    }
    return taken;
}

void LetGo(std::vector<std::mutex*>& taken) {
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        (*it)->unlock();
    taken.clear();
}

// The copy's sockets (the window system's connection, the network's) are
// the running program's: what the copy would send there, or take from
// there, goes nowhere.
void QuietSockets(int keep) {
    const int empty = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (empty < 0)
        return;
    const long limit = std::min<long>(::sysconf(_SC_OPEN_MAX), 65536);
    for (int fd = 3; fd < limit; ++fd) {
        struct stat status {};
        if (fd != keep && fd != empty && ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode))
            ::dup2(empty, fd);
    }
    ::close(empty);
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<size_t>(wrote);
    }
}

} // namespace

bool InProcessCopy() {
    return g_inCopy;
}

void HoldWhileCopying(std::mutex& lock) {
    std::lock_guard<std::mutex> guard(HeldLocksLock());
    HeldLocks().push_back(&lock);
}

ProcessCopyResult RunInProcessCopy(const std::function<int32_t(std::string& text)>& work,
                                   uint32_t limitMs) {
    ProcessCopyResult result;
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    std::unique_lock<std::mutex> registry(HeldLocksLock());
    std::vector<std::mutex*> taken = TakeHeldLocks();
    const pid_t child = ::fork();
    if (child == 0) {
        LetGo(taken);
        registry.unlock();
        g_inCopy = true;
        ::close(pipeEnds[0]);
        QuietSockets(pipeEnds[1]);
        std::string text;
        const int32_t code = work(text);
        if (text.size() > kMaxText)
            text.resize(kMaxText);
        WriteAll(pipeEnds[1], text);
        // Nothing of the program's own ending runs in the copy.
        ::_exit(std::clamp(code, 0, 255));
    }
    LetGo(taken);
    registry.unlock();
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    // The text until the copy closes its end, or until the limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool closed = false;
    while (!closed) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[1024];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            closed = true;
            break;
        }
        if (result.text.size() < kMaxText)
            result.text.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    if (!closed)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (result.text.size() > kMaxText)
        result.text.resize(kMaxText);
    if (closed && WIFEXITED(status)) {
        result.ended = true;
        result.code = WEXITSTATUS(status);
    }
    return result;
}

} // namespace platform
