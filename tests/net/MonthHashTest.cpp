// The host's comparison of a guest's months, between a host and a guest
// joined over the loopback hub, without a world: every hash the host takes
// is the empty world's, so the test knows the host's hash of each month.
// The host has turned thirty months and keeps the last of them; the guest's
// machine sends what a hostile guest may send. Only another hash of a month
// the host keeps, compared for the first time, parts the guest from the
// game: the host drops it and tells it the month first.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/WorldStateHash.h"
#include "engine/Date.h"
#include "net/EventTypes.h"
#include "net/MonthHashes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoSessions.h"
#include "tests/net/ScopedSeams.h"

namespace {

// The host's months: thirty from January 1492, of which it keeps the last
// kKeptMonthHashes (July 1492 to June 1494).
constexpr int32_t kFirstTurn = 1492 * 12;
constexpr int32_t kTurns = 30;
constexpr int32_t kLastTurn = kFirstTurn + kTurns - 1;
static_assert(kTurns > static_cast<int32_t>(kKeptMonthHashes));

// One message of the guest's machine: the year and month it names, whether
// it carries the host's own hash of that month, the host's parted mark, and
// whether it goes to everybody instead of the host alone.
struct Sent {
    uint32_t year = 0;
    uint32_t month = 0;
    bool sameHash = false;
    bool marked = false;
    bool toEverybody = false;
};

constexpr Sent Month(int32_t number, bool sameHash) {
    return {static_cast<uint32_t>(number / 12), static_cast<uint32_t>(number % 12), sameHash};
}

class MonthHashTest : public ::testing::Test {
protected:
    void TearDown() override { Leave(); }

    // A host and a guest in a running game, the host's thirty months turned
    // and no log yet.
    void Join() {
        Leave();
        std::filesystem::remove(m_dir.Path() / "log.txt");
        ResetPeerLog();
        m_hub = std::make_unique<platform::net::LoopbackHub>();
        test::ConnectTwoSessions(*m_hub, "Months", 1, 2, m_host, m_client);
        ASSERT_FALSE(HasFatalFailure());
        nettest::g_game.running = nettest::g_game.started = true;
        m_hash = WorldStateHash();
        g_netSession = m_host.get();
        for (int32_t month = kFirstTurn; month <= kLastTurn; ++month)
            m_host->NoteMonthTurn(CDate(0, month % 12, month / 12));
    }

    void Leave() {
        g_scheduler.Clear();
        g_netSession = nullptr;
        m_client.reset();
        m_host.reset();
        m_hub.reset();
    }

    void GuestSends(const Sent& sent) {
        COVDataEvent message(EVT_MONTH_HASH, g_broadcastId);
        COVEventData& payload = message.Payload();
        const uint64_t hash = sent.sameHash ? m_hash : ~m_hash;
        payload.Set(MonthHashPayload::kYear, sent.year);
        payload.Set(MonthHashPayload::kMonth, sent.month);
        payload.Set(MonthHashPayload::kHashLow, static_cast<uint32_t>(hash));
        payload.Set(MonthHashPayload::kHashHigh, static_cast<uint32_t>(hash >> 32));
        payload.Set(MonthHashPayload::kParted, static_cast<uint8_t>(sent.marked ? 1 : 0));
        std::vector<uint8_t> block = COVNetEvent(message).GetBlock();
        block.resize((block.size() + 3) & ~size_t{3}, 0);
        platform::net::Network& network = *m_client->GetNetwork();
        if (sent.toEverybody)
            network.Send(block.data(), block.size());
        else
            network.SendTo(m_client->HostPlayer(), block.data(), block.size());
    }

    // Each machine takes what came to it and carries it out.
    static void Take(CNetSession& machine) {
        g_netSession = &machine;
        machine.Poll();
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
    }

    nettest::ScopedSeams m_seams;
    test::ScopedGameDir m_dir;
    std::unique_ptr<platform::net::LoopbackHub> m_hub;
    std::unique_ptr<CNetSession> m_host;
    std::unique_ptr<CNetSession> m_client;
    uint64_t m_hash = 0;
};

TEST_F(MonthHashTest, OnlyAnotherHashOfAKeptMonthComparedOnceDropsTheGuest) {
    std::vector<Sent> manyToCome;
    for (int32_t month = kLastTurn + 1; month <= kLastTurn + 1000; ++month)
        manyToCome.push_back(Month(month, false));
    Sent marked = Month(kLastTurn, false);
    marked.marked = true;
    Sent toEverybody = Month(kLastTurn, false);
    toEverybody.toEverybody = true;
    const struct {
        const char* name;
        std::vector<Sent> sent;
        bool dropped;
        std::optional<int32_t> lastCompared;
    } cases[] = {
        {"nothing sent", {}, false, std::nullopt},
        {"the host's own hash", {Month(kLastTurn, true)}, false, kLastTurn},
        {"a month the host keeps no longer", {Month(kFirstTurn, false)}, false, std::nullopt},
        {"a month to come", {Month(kLastTurn + 1, false)}, false, std::nullopt},
        {"a thousand months to come", manyToCome, false, std::nullopt},
        {"no month of the calendar",
         {{1494, 12}, {1800, 0}, {1491, 11}, {0xFFFFFFFF, 0xFFFFFFFF}},
         false,
         std::nullopt},
        {"with the host's parted mark", {marked}, false, std::nullopt},
        {"sent to everybody", {toEverybody}, false, std::nullopt},
        {"another hash of a month compared",
         {Month(kLastTurn, true), Month(kLastTurn, false)},
         false,
         kLastTurn},
        {"another hash of an earlier month",
         {Month(kLastTurn, true), Month(kLastTurn - 1, false)},
         false,
         kLastTurn},
        {"another hash of a kept month", {Month(kLastTurn - 1, false)}, true, kLastTurn - 1},
        {"another hash of a later month",
         {Month(kLastTurn - 1, true), Month(kLastTurn, false)},
         true,
         kLastTurn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Join();
        ASSERT_EQ(m_host->MonthHashes().Count(), kKeptMonthHashes);
        for (const Sent& sent : c.sent)
            GuestSends(sent);
        Take(*m_host);
        Take(*m_client);
        Take(*m_host);

        EXPECT_EQ(m_host->MonthHashes().Count(), kKeptMonthHashes);
        EXPECT_EQ(m_host->MonthHashes().LastCompared(1), c.lastCompared);
        EXPECT_EQ(m_host->GetSlot(1).present, c.dropped ? 0 : 1);
        EXPECT_EQ(m_client->GetNetwork()->IsActive(), !c.dropped);
        EXPECT_EQ(m_client->DroppedByHost(), c.dropped);
        // The guest learnt the month before it was dropped.
        EXPECT_EQ(m_client->PartedMonth(), c.dropped ? c.lastCompared : std::nullopt);
        const std::string log = m_dir.ReadFile("log.txt");
        const std::string month = std::to_string(c.lastCompared.value_or(0) / 12) + "-" +
                                  std::to_string(c.lastCompared.value_or(0) % 12) + ": hash ";
        EXPECT_EQ(log.find("The game of Client parted from the host's in ") != std::string::npos &&
                      log.find(month) != std::string::npos,
                  c.dropped)
            << log;
    }
}

} // namespace
