/*
 * Lets a screen's single enumeration call find a session hosted in the same test. Install creates
 * the hub and sets the session factory, which wraps a hub network in a decorator that runs the
 * test's work around each query. Networks from MakeNetwork are handed out bare, so their
 * enumerations are neither counted nor hooked. The hub, the hook and the counter are shared by the
 * whole file, and Install must come before Hub or MakeNetwork, which dereference the hub
 * unchecked.
 */
#include "tests/frontend/NetTestNetwork.h"

#include <utility>

#include "net/SessionHolder.h"

namespace nettest {

namespace {

using namespace platform::net;

std::unique_ptr<LoopbackHub> g_hub;
std::function<void()> g_beforeEnumeration;
int g_enumerations = 0;

// Forwards everything to the loopback network; an enumeration first runs
// the test's work.
class WorkingNetwork final : public Network {
public:
    // Takes ownership of the inner network, which must not be null because the methods forward to
    // it unchecked.
    explicit WorkingNetwork(std::unique_ptr<Network> inner) : m_inner(std::move(inner)) {}
    bool OpenProvider(Provider provider, const std::string& address) override {
        return m_inner->OpenProvider(provider, address);
    }
    bool Host(const SessionDesc& desc, const std::string& playerName) override {
        return m_inner->Host(desc, playerName);
    }
    uint16_t Port() const override { return m_inner->Port(); }
    bool SetSessionDesc(const SessionDesc& desc) override { return m_inner->SetSessionDesc(desc); }
    SessionDesc Session() const override { return m_inner->Session(); }
    bool EnumSessions(const EnumCallback& callback) override {
        // Counts calls, not queries: one call here adds 1 although it may enumerate the inner
        // network twice.
        ++g_enumerations;
        // Calling an empty std::function throws, so the hook is tested first; a test may run
        // without one.
        if (g_beforeEnumeration)
            g_beforeEnumeration();
        // This pass only gets the query out; its callback drops whatever it is given, so the
        // caller's callback sees results from the second pass alone.
        const bool sent = m_inner->EnumSessions([](const SessionDesc*, bool) { return false; });
        if (g_beforeEnumeration)
            g_beforeEnumeration(); // the host answers the query just sent
        // If the first pass fails, the second is skipped: the caller gets false and its callback
        // is never run.
        return sent && m_inner->EnumSessions(callback);
    }
    JoinResult Join(const std::string& address, uint64_t instance,
                    const std::string& playerName) override {
        return m_inner->Join(address, instance, playerName);
    }
    bool Send(const void* data, size_t size) override { return m_inner->Send(data, size); }
    bool SendTo(PlayerId to, const void* data, size_t size) override {
        return m_inner->SendTo(to, data, size);
    }
    bool Receive(Message& message) override { return m_inner->Receive(message); }
    void Pump() override { m_inner->Pump(); }
    bool FlushPending(uint32_t waitMs) override { return m_inner->FlushPending(waitMs); }
    std::vector<PlayerInfo> Players() const override { return m_inner->Players(); }
    PlayerId LocalPlayer() const override { return m_inner->LocalPlayer(); }
    PlayerId HostPlayer() const override { return m_inner->HostPlayer(); }
    bool IsHost() const override { return m_inner->IsHost(); }
    bool IsActive() const override { return m_inner->IsActive(); }
    bool DestroyPlayer(PlayerId player) override { return m_inner->DestroyPlayer(player); }
    void Close() override { m_inner->Close(); }
    GroupId CreateGroup() override { return m_inner->CreateGroup(); }
    bool DestroyGroup(GroupId group) override { return m_inner->DestroyGroup(group); }
    bool AddPlayerToGroup(GroupId group, PlayerId player) override {
        return m_inner->AddPlayerToGroup(group, player);
    }
    bool DeletePlayerFromGroup(GroupId group, PlayerId player) override {
        return m_inner->DeletePlayerFromGroup(group, player);
    }
    std::vector<PlayerId> GroupPlayers(GroupId group) const override {
        return m_inner->GroupPlayers(group);
    }

private:
    std::unique_ptr<Network> m_inner;
};

std::unique_ptr<Network> MakeScreenNetwork() {
    return std::make_unique<WorkingNetwork>(MakeNetwork(kDefaultPort));
}

} // namespace

void Install() {
    g_hub = std::make_unique<LoopbackHub>();
    g_enumerations = 0;
    g_beforeEnumeration = nullptr;
    g_sessionNetworkFactory = &MakeScreenNetwork;
}

// The hook is dropped as well, since it may capture objects of the finished test; the count stays
// readable until the next Install.
void Uninstall() {
    g_sessionNetworkFactory = nullptr;
    g_beforeEnumeration = nullptr;
    g_hub.reset();
}

LoopbackHub& Hub() {
    return *g_hub;
}

std::unique_ptr<Network> MakeNetwork(uint16_t port) {
    NetConfig config;
    config.port = port;
    return g_hub->CreateNetwork(config);
}

// Replaces the earlier work; an empty function turns the hook off.
void SetBeforeEnumeration(std::function<void()> work) {
    g_beforeEnumeration = std::move(work);
}

int Enumerations() {
    return g_enumerations;
}

} // namespace nettest
