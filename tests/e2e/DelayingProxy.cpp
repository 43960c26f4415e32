/*
 * Relays TCP streams and enumeration datagrams between guests and a host on the loopback address,
 * all from one worker thread. The constructor opens the sockets and starts that thread, which
 * polls, accepts, reads, cuts the host's stream into frames and writes what each side can take.
 * Bytes wait in per-connection buffers, so a slow side doesn't block the loop, and the host's
 * start frame moves a connection into a hold that gathers frames until a deadline. Only the list
 * of handed-on types is shared with callers under the mutex; the destructor stops and joins the
 * thread before closing its sockets.
 */
#include "tests/e2e/DelayingProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>

#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "platform/NetFraming.h"
#include "tests/e2e/ProgramRun.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
namespace wire = platform::net::wire;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Adds the flag to those already set. The read and accept steps run on one thread and rely on an
// immediate EAGAIN when nothing has come; a blocking socket would stall every connection.
void NonBlocking(int socket) {
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

// One guest's connection and the proxy's own to the host.
struct Pair {
    // Stays -1 until a socket is assigned, which the destructor takes as nothing to close.
    int guest = -1;
    int host = -1;
    std::vector<uint8_t> toGuest;
    std::vector<uint8_t> toHost;
    std::vector<uint8_t> fromHost; // the host's bytes not yet cut into frames
    // Moves only forward, from Before through Holding to Done, so a second start on the same
    // connection passes straight through.
    enum class Hold { Before, Holding, Done } hold = Hold::Before;
    std::vector<uint8_t> held;
    // Types of the held data frames, the start's own first; frames of other kinds are held without
    // an entry here.
    std::vector<uint32_t> heldTypes;
    Clock::time_point startCame;
    std::optional<Clock::time_point> firstAfter;
    bool hostClosed = false;
    bool guestClosed = false;
    ~Pair() {
        for (int socket : {guest, host})
            if (socket >= 0)
                close(socket);
    }
};

// Hands on what the socket takes now; false when it is broken.
bool WriteSome(int socket, std::vector<uint8_t>& bytes) {
    // A partial send keeps the rest: if 600 of 1000 bytes are taken, those are erased and the next
    // round tries the other 400. EAGAIN then returns true with the 400 still queued.
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the whole test process.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        bytes.erase(bytes.begin(), bytes.begin() + sent);
    }
    return true;
}

// Reads what has come; false at the end of the stream or an error.
bool ReadSome(int socket, std::vector<uint8_t>& into) {
    uint8_t buffer[64 * 1024];
    // Reads until the socket has no more. Bytes that came before an end of stream stay in the
    // buffer even though the result is false.
    for (;;) {
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got > 0) {
            into.insert(into.end(), buffer, buffer + got);
            continue;
        }
        if (got == 0)
            return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

} // namespace

DelayingProxy::DelayingProxy(int hostPort, std::chrono::milliseconds delay)
    : m_hostPort(hostPort), m_delay(delay) {
    const int candidate = FreePort();
    if (candidate <= 0)
        return;
    const sockaddr_in address = Loopback(candidate);
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    // TCP and UDP have separate port spaces, so both sockets can be bound to the same number and
    // guests need to know just one.
    m_datagrams = socket(AF_INET, SOCK_DGRAM, 0);
    const int yes = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (m_listen < 0 || m_datagrams < 0 ||
        bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 8) != 0 ||
        bind(m_datagrams, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    NonBlocking(m_listen);
    NonBlocking(m_datagrams);
    // Set only after both sockets are bound, and before the thread starts, because Run writes this
    // number into the enumeration's answers.
    port = candidate;
    m_thread = std::thread([this] { Run(); });
}

DelayingProxy::~DelayingProxy() {
    // The thread still uses both sockets, so it must be joined before they are closed. The poll's
    // short timeout lets it notice the flag soon.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int socket : {m_listen, m_datagrams})
        if (socket >= 0)
            close(socket);
}

std::vector<uint32_t> DelayingProxy::HandedOnWithTheStart() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_handedOn;
}

void DelayingProxy::Run() {
    // The enumeration: a guest's query goes on to the host from a socket of
    // its own, and the answer comes back naming the proxy's port.
    const int asking = socket(AF_INET, SOCK_DGRAM, 0);
    NonBlocking(asking);
    // Kept across passes, since the host's answer may come in a later pass than the query that
    // filled in this address.
    sockaddr_in asker{};
    const sockaddr_in host = Loopback(m_hostPort);
    std::vector<std::unique_ptr<Pair>> pairs;

    while (!m_stop) {
        // Built anew each pass because connections come and go. POLLOUT is asked for only while
        // bytes wait: an idle socket is nearly always writable and would make poll return at once.
        std::vector<pollfd> polled = {
            {m_listen, POLLIN, 0}, {m_datagrams, POLLIN, 0}, {asking, POLLIN, 0}};
        for (const auto& pair : pairs) {
            polled.push_back({pair->guest,
                              static_cast<short>(POLLIN | (pair->toGuest.empty() ? 0 : POLLOUT)),
                              0});
            polled.push_back(
                {pair->host, static_cast<short>(POLLIN | (pair->toHost.empty() ? 0 : POLLOUT)), 0});
        }
        // The 5 ms limit also drives the hold's deadlines, which must pass even when no socket has
        // anything to report.
        poll(polled.data(), polled.size(), 5);

        if (polled[0].revents & POLLIN) {
            const int guest = accept(m_listen, nullptr, nullptr);
            if (guest >= 0) {
                auto pair = std::make_unique<Pair>();
                pair->guest = guest;
                pair->host = socket(AF_INET, SOCK_STREAM, 0);
                // Connects while the socket is still blocking; a non-blocking connect would
                // usually report EINPROGRESS and count as failed here. On failure the pair goes
                // out of scope and closes both sockets.
                if (connect(pair->host, reinterpret_cast<const sockaddr*>(&host), sizeof host) ==
                    0) {
                    NonBlocking(pair->guest);
                    NonBlocking(pair->host);
                    const int yes = 1;
                    for (int socket : {pair->guest, pair->host})
                        setsockopt(socket, IPPROTO_TCP, 1 /* TCP_NODELAY */, &yes, sizeof yes);
                    pairs.push_back(std::move(pair));
                }
            }
        }
        uint8_t datagram[2048];
        for (;;) {
            socklen_t length = sizeof asker;
            const ssize_t got = recvfrom(m_datagrams, datagram, sizeof datagram, 0,
                                         reinterpret_cast<sockaddr*>(&asker), &length);
            if (got <= 0)
                break;
            sendto(asking, datagram, static_cast<size_t>(got), 0,
                   reinterpret_cast<const sockaddr*>(&host), sizeof host);
        }
        for (;;) {
            const ssize_t got = recv(asking, datagram, sizeof datagram, 0);
            if (got <= 0)
                break;
            wire::Frame frame;
            wire::EnumReply reply;
            if (!wire::DecodeDatagram(std::vector<uint8_t>(datagram, datagram + got), frame) ||
                frame.kind != wire::FrameKind::EnumReply ||
                !wire::DecodeEnumReply(frame.payload, reply))
                continue;
            // With the host's own port left in, the guest would connect directly and bypass the
            // hold.
            reply.port = static_cast<uint16_t>(port);
            std::vector<uint8_t> answer;
            wire::AppendFrame(answer, wire::FrameKind::EnumReply, frame.sender,
                              wire::EncodeEnumReply(reply));
            sendto(m_datagrams, answer.data(), answer.size(), 0,
                   reinterpret_cast<const sockaddr*>(&asker), sizeof asker);
        }

        const Clock::time_point now = Clock::now();
        for (auto& pair : pairs) {
            if (!pair->guestClosed && !ReadSome(pair->guest, pair->toHost))
                pair->guestClosed = true;
            if (!pair->hostClosed && !ReadSome(pair->host, pair->fromHost))
                pair->hostClosed = true;
            // The host's bytes frame by frame: held from its start on.
            std::vector<uint8_t>& bytes = pair->fromHost;
            size_t at = 0;
            // Takes whole frames only. With a length of 100, a frame needs kHeadSize + 100 bytes;
            // if fewer have come, they stay for a later pass.
            while (bytes.size() - at >= wire::kHeadSize) {
                uint32_t length = 0;
                // Copied rather than read through a pointer, as a frame may begin at an unaligned
                // address.
                std::memcpy(&length, bytes.data() + at, 4);
                const size_t whole = wire::kHeadSize + length;
                if (bytes.size() - at < whole)
                    break;
                const uint8_t* frame = bytes.data() + at;
                const bool data = frame[4] == static_cast<uint8_t>(wire::FrameKind::Data);
                const uint32_t type =
                    data ? BlockTypeId(frame + wire::kHeadSize, length) : 0xFFFFFFFFu;
                if (pair->hold == Pair::Hold::Before && data && type == EVT_APPMSG_LOADGAME) {
                    pair->hold = Pair::Hold::Holding;
                    pair->startCame = now;
                }
                if (pair->hold == Pair::Hold::Holding) {
                    // Tested before the type is added: the start itself finds the list empty and
                    // so doesn't begin the delay. Only the next data frame does.
                    if (data && !pair->heldTypes.empty() && !pair->firstAfter)
                        pair->firstAfter = now;
                    if (data)
                        pair->heldTypes.push_back(type);
                    pair->held.insert(pair->held.end(), frame, frame + whole);
                } else {
                    pair->toGuest.insert(pair->toGuest.end(), frame, frame + whole);
                }
                at += whole;
            }
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            // What was held goes in one write, before anything after it.
            if (pair->hold == Pair::Hold::Holding &&
                ((pair->firstAfter && now - *pair->firstAfter >= m_delay) ||
                 now - pair->startCame >= std::chrono::milliseconds(kLonelyStartMs) ||
                 pair->hostClosed)) {
                pair->hold = Pair::Hold::Done;
                pair->held.insert(pair->held.end(), pair->toGuest.begin(), pair->toGuest.end());
                pair->toGuest.swap(pair->held);
                pair->held.clear();
                // HandedOnWithTheStart copies this list from another thread, under the same mutex.
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_handedOn = pair->heldTypes;
            }
            if (!WriteSome(pair->guest, pair->toGuest))
                pair->guestClosed = true;
            if (!WriteSome(pair->host, pair->toHost))
                pair->hostClosed = true;
        }
        // A side that closed closes the other once what it sent has gone.
        std::erase_if(pairs, [](const std::unique_ptr<Pair>& pair) {
            // A failed write to the host can set hostClosed after this pass's release check, so a
            // pair still holding is kept until the next pass releases its frames. Erasing a pair
            // closes both its sockets.
            return (pair->guestClosed && pair->toHost.empty()) ||
                   (pair->hostClosed && pair->hold != Pair::Hold::Holding && pair->toGuest.empty());
        });
    }
    // The pairs close their own sockets when the vector goes; bytes still queued at the stop are
    // dropped.
    close(asking);
}

} // namespace e2e
