// The limits the session holds its peers to: the time a silent player is
// kept, and the pace of a peer's requests.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/PlayerRate.h"
#include "net/Session.h"
#include "platform/Network.h"

namespace {

using namespace platform::net;

// Whether the host has heard that a player is gone; receives until quiet.
bool HostSawDeparture(Network& host) {
    bool gone = false;
    for (int quiet = 0, round = 0; quiet < 20 && round < 3000; ++round) {
        Message message;
        bool any = false;
        while (host.Receive(message)) {
            any = true;
            gone = gone || message.kind == MessageKind::PlayerDestroyed;
        }
        quiet = any ? 0 : quiet + 1;
        if (!any)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return gone;
}

// A player whose machine stops (it sends nothing, not even the network's
// keep-alive) is first a lagging player: the lag dialog lists it after its
// lag time and lets the host drop it after as long again. The session's
// network keeps the player all that time and lets it go only later.
TEST(SessionLimits, ASilentPlayerLagsInTheDialogBeforeTheNetworkDropsIt) {
    std::atomic<uint64_t> now{1'000'000};
    LoopbackHub hub;
    const auto config = [&] {
        NetConfig c = SessionNetConfig();
        c.port = 0;
        c.bindAddress = "127.0.0.1";
        c.clock = [&] { return now.load(); };
        return c;
    };
    std::unique_ptr<Network> host = hub.CreateNetwork(config());
    SessionDesc desc;
    desc.name = "Lag";
    desc.flags = kSessionKeepAlive;
    ASSERT_TRUE(host->Host(desc, "Ann"));
    std::unique_ptr<Network> client = hub.CreateNetwork(config());
    ASSERT_EQ(client->Join("127.0.0.1:" + std::to_string(host->Port()), 0, "Bob"),
              JoinResult::Joined);
    HostSawDeparture(*host);

    // The client's machine stops; the host's clock runs on, second by second.
    const uint64_t dialogDropMs = uint64_t{kNetLagTicks + kNetLagDropTicks} * kNetTickMs;
    uint64_t silent = 0;
    for (; silent + 1000 <= dialogDropMs + 1000; silent += 1000) {
        now += 1000;
        ASSERT_FALSE(HostSawDeparture(*host)) << "dropped after " << silent + 1000 << " ms";
    }
    for (; silent <= uint64_t{kNetKeepAliveMs} + 1000; silent += 1000)
        now += 1000;
    EXPECT_TRUE(HostSawDeparture(*host)) << "kept after " << silent << " ms";
}

// A burst, then the pace; the first refusal of a burst is the one worth a
// line, and a burst of refusals ends only once the pace has earned back
// the whole burst. Players are counted apart.
TEST(SessionLimits, APlayersRateAllowsABurstThenItsPace) {
    CPlayerRate rate(3, 2); // 3 at once, then 2 a second
    using A = CPlayerRate::Answer;
    const struct Step {
        uint32_t player;
        uint32_t ms;
        A answer;
    } steps[] = {
        {7, 0, A::Allowed},      {7, 0, A::Allowed},         {7, 0, A::Allowed},
        {7, 0, A::FirstRefused}, {7, 100, A::Refused},       {8, 100, A::Allowed},
        {7, 500, A::Allowed},    {7, 500, A::Refused},       {7, 1000, A::Allowed},
        {7, 1000, A::Refused},   {7, 4000, A::Allowed},      {7, 4000, A::Allowed},
        {7, 4000, A::Allowed},   {7, 4000, A::FirstRefused},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.player) + " at " + std::to_string(step.ms));
        EXPECT_EQ(rate.Take(step.player, step.ms), step.answer);
    }
}

} // namespace
