// The loopback back-end: the networks of one hub reach each other through
// byte queues in memory, carrying the same frames as TCP. Listeners are
// found by port number; an enumeration query goes to the listener at its
// port, or to all of them when no host is given.
//
// A joining network waits for the host's answer; here the wait runs the
// other networks of the hub once, so the host answers in the same thread.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <thread>

#include "platform/NetFraming.h"

namespace platform::net {

// Shared by the hub, its transports and its links through shared_ptr, so it lives until the last
// of them goes, even after the LoopbackHub itself.
struct LoopbackHub::State {
    struct Query {
        int asker = 0;
        std::vector<uint8_t> bytes;
    };
    struct Listener {
        std::deque<std::unique_ptr<Link>> waiting;
        std::deque<Query> queries;
    };

    std::map<uint16_t, Listener> listeners;
    // The pointers are not owned; a network's entry is erased by the destructor of its transport.
    std::map<int, Network*> endpoints;                       // by creation
    std::map<int, std::deque<std::vector<uint8_t>>> replies; // by asker
    int nextEndpoint = 1;
    uint16_t nextPort = 40000;
    // Counts events, not bytes: a connect, a non-empty write, a query per listener reached, a
    // reply and the end of a link add one each.
    uint64_t carried = 0; // LoopbackHub::Carried()

    // A Pump called here must not destroy the network being pumped: its transport would erase the
    // entry the loop stands on.
    void PumpAllBut(int endpoint) {
        for (auto& [id, network] : endpoints)
            if (id != endpoint && network)
                network->Pump();
    }
};

namespace {

using HubState = LoopbackHub::State;

// Both directions of one connection.
struct Connection {
    std::deque<uint8_t> toClient;
    std::deque<uint8_t> toServer;
    bool closed = false;
};

class LoopbackLink final : public Link {
public:
    LoopbackLink(std::shared_ptr<Connection> connection, bool serverSide,
                 std::shared_ptr<HubState> hub, int endpoint)
        : m_connection(std::move(connection)), m_serverSide(serverSide), m_hub(std::move(hub)),
          m_endpoint(endpoint) {}
    ~LoopbackLink() override {
        // Either end closes both directions, but bytes already queued stay readable, because the
        // other end still holds the connection.
        m_connection->closed = true;
        ++m_hub->carried;
    }

    bool Read(std::vector<uint8_t>& in, size_t max) override {
        std::deque<uint8_t>& incoming =
            m_serverSide ? m_connection->toServer : m_connection->toClient;
        const size_t count = std::min(max, incoming.size());
        in.insert(in.end(), incoming.begin(),
                  incoming.begin() + static_cast<std::ptrdiff_t>(count));
        incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(count));
        // False comes with the last bytes, not after them: with 10 bytes queued on a closed
        // connection and max 4, the calls take 4, 4 and 2, and the third returns false. The caller
        // must use what was appended to `in` before it acts on the result.
        return !(m_connection->closed && incoming.empty());
    }

    bool Write(const uint8_t* data, size_t size, size_t& taken) override {
        taken = 0;
        if (m_connection->closed)
            return false;
        std::deque<uint8_t>& outgoing =
            m_serverSide ? m_connection->toClient : m_connection->toServer;
        outgoing.insert(outgoing.end(), data, data + size);
        taken = size;
        m_hub->carried += size > 0;
        return true;
    }

    // A write takes everything at once.
    void WaitWritable(int) override {}

    void WaitReadable(int ms) override {
        // Everything runs in one thread, so the other side can only write when it is pumped here.
        // One call sleeps at most 1 ms, and only if nothing came; a caller with a longer time
        // limit has to call again.
        m_hub->PumpAllBut(m_endpoint);
        const std::deque<uint8_t>& incoming =
            m_serverSide ? m_connection->toServer : m_connection->toClient;
        if (incoming.empty() && !m_connection->closed)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 1)));
    }

private:
    std::shared_ptr<Connection> m_connection;
    bool m_serverSide;
    std::shared_ptr<HubState> m_hub;
    int m_endpoint;
};

class LoopbackTransport final : public Transport {
public:
    LoopbackTransport(std::shared_ptr<HubState> hub, int endpoint)
        : m_hub(std::move(hub)), m_endpoint(endpoint) {}
    ~LoopbackTransport() override {
        // Both steps need the hub's state, which m_hub still holds. Without the erase of the
        // endpoint, PumpAllBut would call a destroyed network.
        StopListening();
        m_hub->endpoints.erase(m_endpoint);
        m_hub->replies.erase(m_endpoint);
    }

    bool Listen(uint16_t port) override {
        // The old port is given up first, so a call that fails leaves the transport not listening.
        StopListening();
        if (port == 0) {
            // Skips port 0 and ports in use; nextPort wraps from 65535 to 0. With 40000 taken by
            // an explicit Listen, the first automatic port is 40001 and nextPort becomes 40002.
            // The bound on i ends the search when every port is taken, and try_emplace then fails.
            for (int i = 0;
                 i < 65535 && (m_hub->nextPort == 0 || m_hub->listeners.count(m_hub->nextPort));
                 ++i)
                ++m_hub->nextPort;
            port = m_hub->nextPort++;
        }
        if (port == 0 || !m_hub->listeners.try_emplace(port).second)
            return false;
        m_port = port;
        return true;
    }

    uint16_t ListenPort() const override { return m_port; }

    void StopListening() override {
        // Erasing the listener also destroys the links nobody accepted, which closes them for
        // their clients, and drops unanswered queries.
        if (m_port != 0)
            m_hub->listeners.erase(m_port);
        m_port = 0;
    }

    std::unique_ptr<Link> Accept() override {
        auto it = m_hub->listeners.find(m_port);
        if (m_port == 0 || it == m_hub->listeners.end() || it->second.waiting.empty())
            return nullptr;
        std::unique_ptr<Link> link = std::move(it->second.waiting.front());
        it->second.waiting.pop_front();
        return link;
    }

    void AnswerQueries(const Answer& answer) override {
        auto it = m_hub->listeners.find(m_port);
        if (m_port == 0 || it == m_hub->listeners.end())
            return;
        std::vector<uint8_t> reply;
        while (!it->second.queries.empty()) {
            HubState::Query query = std::move(it->second.queries.front());
            it->second.queries.pop_front();
            // An asker that is gone gets no reply: its destructor has already erased its queue,
            // and a new one would stay in the hub with nobody to read it.
            if (m_hub->endpoints.count(query.asker) && answer(query.bytes, reply)) {
                m_hub->replies[query.asker].push_back(reply);
                ++m_hub->carried;
            }
        }
    }

    // Host and time limit are ignored; only the port decides. The client's link is returned before
    // the server accepts, and what it writes meanwhile waits in toServer.
    std::unique_ptr<Link> Connect(const std::string&, uint16_t port, int) override {
        auto it = m_hub->listeners.find(port);
        if (it == m_hub->listeners.end())
            return nullptr;
        auto connection = std::make_shared<Connection>();
        // Endpoint numbers start at 1, so 0 excludes no network when this link waits.
        it->second.waiting.push_back(std::make_unique<LoopbackLink>(connection, true, m_hub, 0));
        ++m_hub->carried;
        return std::make_unique<LoopbackLink>(connection, false, m_hub, m_endpoint);
    }

    bool SendQuery(const std::string& host, uint16_t port,
                   const std::vector<uint8_t>& query) override {
        // With a host given, its name is not compared, only the port. The result is true even when
        // no listener was reached, so an asker learns of that only by getting no reply.
        for (auto& [listenPort, listener] : m_hub->listeners)
            if (host.empty() || listenPort == port) {
                listener.queries.push_back({m_endpoint, query});
                ++m_hub->carried;
            }
        return true;
    }

    bool NextReply(std::vector<uint8_t>& datagram, std::string& fromHost) override {
        auto it = m_hub->replies.find(m_endpoint);
        if (it == m_hub->replies.end() || it->second.empty())
            return false;
        datagram = std::move(it->second.front());
        it->second.pop_front();
        fromHost = "127.0.0.1";
        return true;
    }

private:
    std::shared_ptr<HubState> m_hub;
    int m_endpoint;
    // 0 while not listening.
    uint16_t m_port = 0;
};

} // namespace

LoopbackHub::LoopbackHub() : m_state(std::make_shared<State>()) {}

LoopbackHub::~LoopbackHub() = default;

uint64_t LoopbackHub::Carried() const {
    return m_state->carried;
}

std::unique_ptr<Network> LoopbackHub::CreateNetwork(NetConfig config) {
    const int endpoint = m_state->nextEndpoint++;
    auto network =
        MakeNetwork(std::make_unique<LoopbackTransport>(m_state, endpoint), std::move(config));
    m_state->endpoints[endpoint] = network.get();
    return network;
}

} // namespace platform::net
