// The TCP/UDP back-end over POSIX sockets, all non-blocking: sessions run
// over TCP, enumeration queries and replies are UDP datagrams on the same
// port number as the host's listener.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/NetFraming.h"

namespace platform::net {

namespace {

// The most a single recv in Read asks for, and the size of the scratch buffer each link keeps.
constexpr size_t kReadChunk = 64 * 1024;
// Room for one datagram; a longer one is passed over whole, not handled in part.
constexpr size_t kMaxDatagram = 2048;
// Bounds one call of AnswerQueries, so a steady stream of queries cannot hold the caller there.
constexpr int kMaxQueriesPerPump = 64;
constexpr int kPortAttempts = 20;

// An owned descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Reset(); }
    // Release leaves the source at -1, so exactly one of the two closes the descriptor.
    Fd(Fd&& other) noexcept : m_fd(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        // Without this test, moving an Fd onto itself would close the descriptor it is meant to
        // keep.
        if (this != &other) {
            Reset();
            m_fd = other.Release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// POSIX allows the two codes to differ, so both are tested.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// An IPv4 address for host:port: a dotted address or a name; an empty host
// is every interface.
bool Resolve(const std::string& host, uint16_t port, sockaddr_in& address) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (host.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    // A dotted address is settled here without a lookup; a name goes on to getaddrinfo, which can
    // block while it asks a name server, even though the sockets themselves do not block.
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // The hints ask for IPv4 alone, which makes this cast valid. The first result is taken, and
    // copied before the list is freed.
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

const sockaddr* AsSockaddr(const sockaddr_in& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// Tells which port the system chose when 0 was asked for. Answers 0 on failure, which Listen takes
// as no usable port.
uint16_t LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// Turns off the delay TCP may put on small writes to join them, so a short frame leaves without
// waiting for an acknowledgement.
void SetNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A non-blocking socket bound to host:port (0: a free port); invalid on failure.
Fd BoundSocket(int type, const std::string& host, uint16_t port) {
    sockaddr_in address{};
    if (!Resolve(host, port, address))
        return {};
    Fd fd(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return {};
    // Lets a host listen again on a port whose old connections still linger in the system. It is
    // left off for UDP, where on Linux it could let two sockets share a port, while Listen needs
    // the bind to fail when the number is taken.
    if (type == SOCK_STREAM) {
        const int on = 1;
        setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    if (::bind(fd.Get(), AsSockaddr(address), sizeof address) != 0)
        return {};
    if (type == SOCK_STREAM && ::listen(fd.Get(), 16) != 0)
        return {};
    return fd;
}

// Waits up to ms for the events; true when one came.
bool WaitFor(int fd, short events, int ms) {
    // The events that came are not told apart: an error or a hang-up also ends the wait with true,
    // so the caller's next socket call has to find out which it was.
    pollfd entry{fd, events, 0};
    for (;;) {
        const int result = ::poll(&entry, 1, ms);
        if (result >= 0)
            return result > 0;
        if (errno != EINTR)
            return false;
    }
}

// A non-blocking TCP connection to host:port, made within timeoutMs.
Fd ConnectTcp(const std::string& host, uint16_t port, int timeoutMs) {
    sockaddr_in address{};
    // An empty host is refused here because Resolve would turn it into the address for every
    // interface, which serves for binding and names no machine to connect to.
    if (host.empty() || !Resolve(host, port, address))
        return {};
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return {};
    // On a non-blocking socket connect normally reports EINPROGRESS and finishes in the
    // background; the socket turns writable when the attempt has ended, well or badly.
    if (::connect(fd.Get(), AsSockaddr(address), sizeof address) != 0) {
        if (errno != EINPROGRESS || !WaitFor(fd.Get(), POLLOUT, timeoutMs))
            return {};
        // Writable alone does not mean connected. SO_ERROR holds the outcome of the attempt, 0 for
        // success.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return {};
    }
    SetNoDelay(fd.Get());
    return fd;
}

// One TCP connection. Its calls do not block except the two waits; a read or write that finds
// nothing to do leaves the link open and answers true.
class SocketLink final : public Link {
public:
    explicit SocketLink(Fd fd) : m_fd(std::move(fd)) {}
    // Closing with unread input would reset the connection and could lose
    // what was sent last: the input is read away and the end announced first.
    ~SocketLink() override {
        uint8_t buffer[4096];
        // At most 64 rounds of 4096 bytes, 262144 in all, so a peer that keeps sending cannot hold
        // the destructor. The descriptor itself closes after this body, when m_fd is destroyed.
        for (int i = 0; i < 64 && ::recv(m_fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT) > 0;
             ++i) {
        }
        ::shutdown(m_fd.Get(), SHUT_WR);
    }

    // Receives until max bytes are added or nothing more waits. Bytes appended before the
    // connection ended stay in the vector with the false answer, so the caller should use them
    // before dropping the link.
    bool Read(std::vector<uint8_t>& in, size_t max) override {
        size_t added = 0;
        while (added < max) {
            // Never 0 inside the loop, so a recv that returns 0 means the peer has closed, not
            // that nothing was asked for.
            const size_t chunk = std::min(m_chunk.size(), max - added);
            const ssize_t got = ::recv(m_fd.Get(), m_chunk.data(), chunk, 0);
            if (got > 0) {
                in.insert(in.end(), m_chunk.begin(), m_chunk.begin() + got);
                added += static_cast<size_t>(got);
                continue;
            }
            if (got == 0)
                return false;
            if (errno == EINTR)
                continue;
            return WouldBlock(errno);
        }
        return true;
    }

    // One receive straight into the caller's buffer.
    size_t ReadInto(uint8_t* data, size_t room, bool& open) override {
        open = true;
        // A recv of no bytes would return 0 and be mistaken below for the peer's closing.
        if (room == 0)
            return 0;
        for (;;) {
            const ssize_t got = ::recv(m_fd.Get(), data, room, 0);
            if (got > 0)
                return static_cast<size_t>(got);
            if (got < 0 && errno == EINTR)
                continue;
            // Zero is the peer's orderly close and leaves open false; an error leaves it true just
            // when it says that no bytes are waiting.
            open = got < 0 && WouldBlock(errno);
            return 0;
        }
    }

    bool Write(const uint8_t* data, size_t size, size_t& taken) override {
        taken = 0;
        while (taken < size) {
            // Without MSG_NOSIGNAL, a send on a connection the peer has closed would raise
            // SIGPIPE, which by default ends the process.
            const ssize_t sent = ::send(m_fd.Get(), data + taken, size - taken, MSG_NOSIGNAL);
            if (sent > 0) {
                taken += static_cast<size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            // A full send buffer is no failure: the answer is true with taken below size, and the
            // caller offers the rest later from that point.
            return sent < 0 && WouldBlock(errno);
        }
        return true;
    }

    // Both parts in one call, so that a frame leaves in as few packets as
    // the joined bytes would.
    bool WriteJoined(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                     size_t& taken) override {
        taken = 0;
        const size_t size = headSize + bodySize;
        while (taken < size) {
            // The parts are rebuilt in each round from taken. With a head of 9 and a body of 100,
            // a first send of 5 leaves 4 head bytes and the whole body; a second of 24 brings
            // taken to 29, so the head drops out and the body goes on from byte 20. The
            // const_casts fit iovec's plain pointer; sendmsg does not write through it.
            iovec parts[2];
            int count = 0;
            if (taken < headSize)
                parts[count++] = {const_cast<uint8_t*>(head) + taken, headSize - taken};
            const size_t intoBody = taken > headSize ? taken - headSize : 0;
            if (intoBody < bodySize)
                parts[count++] = {const_cast<uint8_t*>(body) + intoBody, bodySize - intoBody};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(count);
            const ssize_t sent = ::sendmsg(m_fd.Get(), &message, MSG_NOSIGNAL);
            if (sent > 0) {
                taken += static_cast<size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            return sent < 0 && WouldBlock(errno);
        }
        return true;
    }

    // The result of the wait is dropped: after a timeout, as after an event, the caller learns the
    // state by reading.
    void WaitReadable(int ms) override { WaitFor(m_fd.Get(), POLLIN, ms); }
    void WaitWritable(int ms) override { WaitFor(m_fd.Get(), POLLOUT, ms); }

    // The bytes of the send queue the other end has not acknowledged.
    size_t Undelivered() const override {
        int count = 0;
        // If the system cannot tell, 0 is answered, which reads as everything delivered, so nobody
        // goes on waiting for a count that cannot come.
        if (::ioctl(m_fd.Get(), TIOCOUTQ, &count) != 0 || count < 0)
            return 0;
        return static_cast<size_t>(count);
    }

private:
    Fd m_fd;
    // Allocated once per link and reused by Read; ReadInto does without it.
    std::vector<uint8_t> m_chunk = std::vector<uint8_t>(kReadChunk);
};

// Holds up to three sockets. The listener and the answerer belong to a host and are set and
// dropped together; the seeker belongs to the asking side and is made by the first query,
// independent of the other two.
class SocketTransport final : public Transport {
public:
    explicit SocketTransport(std::string bindAddress) : m_bindAddress(std::move(bindAddress)) {}

    // The UDP answerer takes the listener's port number; with a free port
    // asked for, another is tried when that number is taken for UDP.
    bool Listen(uint16_t port) override {
        StopListening();
        // A port named by the caller gets one try, as another would ask for the same number; with
        // 0 the system picks a port in each round.
        const int attempts = port == 0 ? kPortAttempts : 1;
        for (int i = 0; i < attempts; ++i) {
            Fd listener = BoundSocket(SOCK_STREAM, m_bindAddress, port);
            if (!listener.Valid())
                return false;
            const uint16_t actual = LocalPort(listener.Get());
            // Bound while the listener still holds the TCP port, so the pair shares one number. If
            // this fails, the listener closes at the end of the round.
            Fd answerer = BoundSocket(SOCK_DGRAM, m_bindAddress, actual);
            if (actual != 0 && answerer.Valid()) {
                // Stored once both sockets stand. After a failed Listen nothing is open and
                // ListenPort() is 0, because StopListening ran first.
                m_listener = std::move(listener);
                m_answerer = std::move(answerer);
                m_port = actual;
                return true;
            }
        }
        return false;
    }

    uint16_t ListenPort() const override { return m_port; }

    void StopListening() override {
        m_listener.Reset();
        m_answerer.Reset();
        m_port = 0;
    }

    std::unique_ptr<Link> Accept() override {
        if (!m_listener.Valid())
            return nullptr;
        for (;;) {
            // The flags are given again because on Linux an accepted socket does not inherit
            // non-blocking mode from its listener.
            Fd fd(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (fd.Valid()) {
                SetNoDelay(fd.Get());
                return std::make_unique<SocketLink>(std::move(fd));
            }
            // A connection that failed before it was taken is passed over.
            if (errno != EINTR && errno != ECONNABORTED)
                return nullptr;
        }
    }

    void AnswerQueries(const Answer& answer) override {
        if (!m_answerer.Valid())
            return;
        std::vector<uint8_t> query(kMaxDatagram);
        std::vector<uint8_t> reply;
        for (int i = 0; i < kMaxQueriesPerPump; ++i) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            // Back to full size in each round, since the previous query shrank the vector to its
            // own length.
            query.resize(kMaxDatagram);
            // With MSG_TRUNC the true length is returned even when the datagram did not fit: one
            // of 3000 bytes gives 3000, above kMaxDatagram, and is recognised as cut.
            const ssize_t got = ::recvfrom(m_answerer.Get(), query.data(), query.size(), MSG_TRUNC,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            // Usually this means that no query waits any more; other errors end the round as well,
            // and the next call tries again.
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (static_cast<size_t>(got) > kMaxDatagram)
                continue; // cut short: no query of ours
            query.resize(static_cast<size_t>(got));
            // The same reply vector serves all queries of the round, so answer must replace its
            // contents before it returns true. The send is not checked: a reply may be lost like
            // any datagram.
            if (answer(query, reply))
                ::sendto(m_answerer.Get(), reply.data(), reply.size(), 0, AsSockaddr(from),
                         sizeof from);
        }
    }

    std::unique_ptr<Link> Connect(const std::string& host, uint16_t port, int timeoutMs) override {
        Fd fd = ConnectTcp(host, port, timeoutMs);
        if (!fd.Valid())
            return nullptr;
        return std::make_unique<SocketLink>(std::move(fd));
    }

    bool SendQuery(const std::string& host, uint16_t port,
                   const std::vector<uint8_t>& query) override {
        // Kept after the first query, so that replies return to the same port and NextReply finds
        // them there.
        if (!m_seeker.Valid()) {
            m_seeker = BoundSocket(SOCK_DGRAM, m_bindAddress, 0);
            if (!m_seeker.Valid())
                return false;
        }
        sockaddr_in to{};
        if (host.empty()) {
            const int on = 1;
            // The system refuses a send to the broadcast address unless this option is set. It
            // stays on for later queries, which does no harm to those sent to a single host.
            setsockopt(m_seeker.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        } else if (!Resolve(host, port, to)) {
            return false;
        }
        for (;;) {
            const ssize_t sent =
                ::sendto(m_seeker.Get(), query.data(), query.size(), 0, AsSockaddr(to), sizeof to);
            if (sent >= 0)
                return static_cast<size_t>(sent) == query.size();
            if (errno != EINTR)
                return false;
        }
    }

    // Before the first SendQuery there is no socket to wait on, and the call returns at once.
    void AwaitReply(int ms) override {
        if (m_seeker.Valid())
            WaitFor(m_seeker.Get(), POLLIN, ms);
    }

    // Passes over oversized datagrams until one fits or nothing waits. The bytes are not examined
    // here, so the caller must decode them. After false, datagram may hold leftover filler and is
    // not to be used.
    bool NextReply(std::vector<uint8_t>& datagram, std::string& fromHost) override {
        if (!m_seeker.Valid())
            return false;
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            datagram.resize(kMaxDatagram);
            const ssize_t got =
                ::recvfrom(m_seeker.Get(), datagram.data(), datagram.size(), MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (static_cast<size_t>(got) > kMaxDatagram)
                continue;
            datagram.resize(static_cast<size_t>(got));
            // INET_ADDRSTRLEN covers the longest dotted IPv4 text and its closing zero. The
            // sender's port is not handed on; an EnumReply carries the port in its payload.
            char text[INET_ADDRSTRLEN] = {};
            if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text))
                continue;
            fromHost = text;
            return true;
        }
    }

private:
    // Applied to the listener, the answerer and the seeker alike; empty means every interface.
    std::string m_bindAddress;
    Fd m_listener;
    Fd m_answerer;
    Fd m_seeker;
    uint16_t m_port = 0;
};

} // namespace

uint16_t ConfiguredPort() {
    const char* value = std::getenv("ORVANDEL_NET_PORT");
    if (!value || !*value)
        return kDefaultPort;
    char* end = nullptr;
    const long port = std::strtol(value, &end, 10);
    // The whole text must be a number: "80x" stops at the x and gives the default, as does text
    // without digits. A number too large for long is clamped by strtol and falls outside the
    // range.
    return *end == '\0' && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultPort;
}

uint32_t ConfiguredStartLimitMs(uint32_t fallbackMs) {
    const char* value = std::getenv("ORVANDEL_NET_START_LIMIT");
    if (!value || !*value)
        return fallbackMs;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    // The variable counts seconds: 90 gives 90000 ms, while 0 or 601 gives the fallback. The cap
    // of 600 keeps the product well inside 32 bits.
    return *end == '\0' && seconds > 0 && seconds <= 600 ? static_cast<uint32_t>(seconds) * 1000
                                                         : fallbackMs;
}

std::unique_ptr<Network> CreateTcpNetwork(NetConfig config) {
    // Reads bindAddress in a statement of its own, before config is moved away in the next.
    auto transport = std::make_unique<SocketTransport>(config.bindAddress);
    return MakeNetwork(std::move(transport), std::move(config));
}

} // namespace platform::net
