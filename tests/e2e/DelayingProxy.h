#pragma once
// A proxy on 127.0.0.1 between a host and its guests, as a real network
// with a little jitter: it passes on every byte both ways at once, and the
// enumeration's answers name its own port, except that it holds the host's
// "APPMSG_LOADGAME" and the frames after it and hands them on together, in
// one write. The hold ends the given delay after the first data frame that
// follows the start, so the host's first messages of its game (which its
// game sends once it has loaded, however long that takes on this machine)
// always reach the guest in the same read as the start; a start that
// nothing follows is handed on after kLonelyStartMs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

class DelayingProxy {
public:
    static constexpr int kLonelyStartMs = 20000;

    // Listens on a free port of its own (port; 0 when it could not) and
    // passes on to the host's.
    DelayingProxy(int hostPort, std::chrono::milliseconds delay);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    // The message types of the data frames handed on with the host's start
    // (the start's own first), once they have gone; empty before.
    std::vector<uint32_t> HandedOnWithTheStart() const;

    int port = 0;

private:
    void Run();

    int m_hostPort;
    std::chrono::milliseconds m_delay;
    int m_listen = -1;
    int m_datagrams = -1;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<uint32_t> m_handedOn;
    std::thread m_thread;
};

} // namespace e2e
