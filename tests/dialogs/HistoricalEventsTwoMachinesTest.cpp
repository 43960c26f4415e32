// A guest's historical monarch event on two machines of one network game (a
// host and a guest over the loopback hub, the generated world of 1492 with
// the historical events on): the heir takes Portugal's throne on the
// second day and his coronation gifts come five days later. The guest plays
// Portugal, the host Spain. The host carries the event out, once, and both
// machines' treasuries hold the gift as a single player's game does; only
// the guest's player is told of it; both worlds stay the same.
//
// The world is the program's global state, so the games run one after the
// other: Portugal alone, then the host's days, then the guest's, which
// takes the host's messages in the order they arrived.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "dialogs/events/HistoricalEvents.h"
#include "engine/Config.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "tests/TwoSessions.h"
#include "tests/dialogs/CountryMoney.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

using test::Money;

// Past the heir's accession and his gifts' day, short of the first month.
constexpr int kDays = 12;
constexpr int32_t kNoticeRandomEvent = 4;

using test::NextDay;
using test::SavedGame;

std::vector<GameNotice> g_notices;

// The saved game up to the year book's block (each machine's screens keep
// that for their own player).
std::string WorldPart(const std::string& text) {
    return text.substr(0, text.find("\neyr = {"));
}

class HistoricalEventsTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        UseDemoWorld();
        // Read by the program's start-up, kept from game to game.
        ASSERT_TRUE(LoadHistoricalMonarchEvents());
        m_guestCountry = static_cast<uint32_t>(FindCountryByTag("POR"));
        m_hostCountry = static_cast<uint32_t>(FindCountryByTag("SPA"));
        ASSERT_NE(m_guestCountry, 0u);
        ASSERT_NE(m_hostCountry, 0u);
        m_noticeHooks = g_gameNotices;
        g_notices.clear();
        m_steps = test::LeaveOutScreenSteps();
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        ASSERT_NO_FATAL_FAILURE(test::ConnectTwoSessions(m_hub, "Historical events", m_hostCountry,
                                                         m_guestCountry, m_host, m_client));
    }

    void TearDown() override {
        StopGame();
        LeaveMachines();
        g_gameNotices = m_noticeHooks;
        g_scenarioSteps = m_steps;
        FreeHistoricalMonarchEvents();
    }

    // A game of the world with the historical events on: alone as Portugal
    // without a session, or the session's machine with its two players.
    // Whether it started.
    [[nodiscard]] ::testing::AssertionResult StartGame(CNetSession* session) const {
        const uint32_t alone = session ? 0 : m_guestCountry;
        const auto prepare = [alone] {
            if (alone)
                g_countryController[alone] = 1;
            g_config = std::make_unique<CConfig>();
            g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
            g_config->SetWord(ConfigOffset::kRandomEvents, 0);
            g_config->SetWord(ConfigOffset::kMissions, 0);
            g_notices.clear();
        };
        return test::StartMachineGame(session, m_hostCountry, m_guestCountry, test::kWorld1492,
                                      prepare);
    }

    static void StopGame() {
        g_scenario.reset();
        test::FreeScenarioDialogs();
        test::StopMachineGame();
        g_config.reset();
    }

    // Portugal's treasury and the gifts its ledger booked.
    Money Portugal() const { return test::MoneyOf(m_guestCountry); }
    // The event notices the machine's player got.
    static size_t EventNotices() {
        size_t count = 0;
        for (const GameNotice& notice : g_notices)
            count += notice.type == kNoticeRandomEvent;
        return count;
    }

    uint32_t m_guestCountry = 0;
    uint32_t m_hostCountry = 0;
    test::BoxRecorder m_boxes;
    GameNoticeHooks m_noticeHooks;
    ScenarioStepHooks m_steps;
};

TEST_F(HistoricalEventsTwoMachinesTest, TheGuestsGiftReachesBothTreasuriesOnce) {
    // Portugal alone: the gift the event brings.
    ASSERT_TRUE(StartGame(nullptr));
    const Money before = Portugal();
    for (int day = 0; day < kDays; ++day)
        NextDay();
    const Money alone = Portugal();
    ASSERT_GT(alone.gifts, before.gifts) << "no gift in a single player's game";
    EXPECT_EQ(EventNotices(), 1u);
    StopGame();

    // The host: Spain's player, who is told nothing of Portugal's event.
    ASSERT_TRUE(StartGame(m_host.get()));
    for (int day = 0; day < kDays; ++day)
        NextDay();
    EXPECT_EQ(Portugal(), alone) << "the host";
    EXPECT_EQ(EventNotices(), 0u) << "the host's player was told of the guest's event";
    const std::string hostText = SavedGame();
    StopGame();

    // The guest follows the host's messages; its player is told.
    ASSERT_TRUE(StartGame(m_client.get()));
    FollowHost();
    EXPECT_EQ(Portugal(), alone) << "the guest";
    EXPECT_EQ(EventNotices(), 1u) << "the guest's player";
    EXPECT_EQ(WorldStateHashText(Xxh64(WorldPart(SavedGame()))),
              WorldStateHashText(Xxh64(WorldPart(hostText))));
}

} // namespace
