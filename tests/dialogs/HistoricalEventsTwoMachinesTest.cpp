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
#include <ostream>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Ledger.h"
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
#include "tests/dialogs/ScenarioDialogs.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr const char* kScenario = "scenarios\\world_1492.ovg";
// Past the heir's accession and his gifts' day, short of the first month.
constexpr int kDays = 12;
constexpr int32_t kNoticeRandomEvent = 4;

std::vector<GameNotice> g_notices;

// The saved game up to the year book's block (each machine's screens keep
// that for their own player).
std::string WorldPart(const std::string& text) {
    return text.substr(0, text.find("\neyr = {"));
}

class HistoricalEventsTwoMachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        test::CopyDemoWorld(m_dir.Path());
        SetCountryTagSource(FindCountryTagOfNumber);
        // Read by the program's start-up, kept from game to game.
        ASSERT_TRUE(LoadHistoricalMonarchEvents());
        m_guestCountry = static_cast<uint32_t>(FindCountryByTag("POR"));
        m_hostCountry = static_cast<uint32_t>(FindCountryByTag("SPA"));
        ASSERT_NE(m_guestCountry, 0u);
        ASSERT_NE(m_hostCountry, 0u);
        m_noticeHooks = g_gameNotices;
        g_notices.clear();
        m_steps = g_scenarioSteps;
        g_scenarioSteps.loadingProgress = nullptr;
        g_scenarioSteps.loadingDone = nullptr;
        g_scenarioSteps.replaceMessageLog = nullptr;
        g_scenarioSteps.createConsole = nullptr;
        g_scenarioSteps.showBriefing = nullptr;
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        test::ConnectTwoSessions(m_hub, "Historical events", m_hostCountry, m_guestCountry, m_host,
                                 m_guest);
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        StopGame();
        g_netSession = nullptr;
        m_guest.reset();
        m_host.reset();
        g_gameNotices = m_noticeHooks;
        g_scenarioSteps = m_steps;
        FreeHistoricalMonarchEvents();
        SetCountryTagSource(nullptr);
    }

    // A game of the world: alone as Portugal without a session, or the
    // session's machine with its two players.
    void StartGame(CNetSession* session) {
        g_netSession = session;
        g_countryController.fill(0);
        if (session) {
            const bool host = session->IsHost();
            g_countryController[m_hostCountry] = host ? 1 : 2;
            g_countryController[m_guestCountry] = host ? 2 : 1;
        } else {
            g_countryController[m_guestCountry] = 1;
        }
        g_gameType = 0;
        g_config = std::make_unique<CConfig>();
        g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
        g_config->SetWord(ConfigOffset::kRandomEvents, 0);
        g_config->SetWord(ConfigOffset::kMissions, 0);
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_scheduler.Clear();
        g_globals.Init();
        g_scenario = std::make_unique<CScenario>(kScenario, 7);
        ASSERT_EQ(g_gameStarted, 1);
        g_gameTimer->SetDate(g_globals.startDate);
        g_notices.clear();
        RunAndSend();
    }

    void StopGame() {
        g_scenario.reset();
        test::FreeScenarioDialogs();
        test::StopMachineGame();
        g_config.reset();
    }

    static void RunAndSend() {
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
    }
    static void NextDay() {
        PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
        RunAndSend();
    }

    // Portugal's treasury and what its ledger booked as gifts and events.
    struct Money {
        float treasury = 0.0f;
        float gifts = 0.0f;
        bool operator==(const Money&) const = default;
        friend void PrintTo(const Money& money, std::ostream* out) {
            *out << "treasury " << money.treasury << ", gifts " << money.gifts;
        }
    };
    Money Portugal() const {
        const CCountry* portugal = CountryOfNumber(m_guestCountry);
        EXPECT_NE(portugal, nullptr);
        if (!portugal)
            return {};
        return {portugal->m_treasury, portugal->m_ledger.thisYearIncome[INCOME_GIFT]};
    }
    // The event notices the machine's player got.
    static size_t EventNotices() {
        size_t count = 0;
        for (const GameNotice& notice : g_notices)
            count += notice.type == kNoticeRandomEvent;
        return count;
    }

    static std::string SavedGame() {
        std::string text;
        EXPECT_EQ(WriteGameToMemory(text), FIELD_WRITTEN);
        return text;
    }

    uint32_t m_guestCountry = 0;
    uint32_t m_hostCountry = 0;
    test::ScopedGameDir m_dir;
    test::BoxRecorder m_boxes;
    platform::net::LoopbackHub m_hub;
    std::unique_ptr<CNetSession> m_host;
    std::unique_ptr<CNetSession> m_guest;
    GameNoticeHooks m_noticeHooks;
    ScenarioStepHooks m_steps;
};

TEST_F(HistoricalEventsTwoMachinesTest, TheGuestsGiftReachesBothTreasuriesOnce) {
    // Portugal alone: the gift the event brings.
    StartGame(nullptr);
    const Money before = Portugal();
    for (int day = 0; day < kDays; ++day)
        NextDay();
    const Money alone = Portugal();
    ASSERT_GT(alone.gifts, before.gifts) << "no gift in a single player's game";
    EXPECT_EQ(EventNotices(), 1u);
    StopGame();

    // The host: Spain's player, who is told nothing of Portugal's event.
    StartGame(m_host.get());
    for (int day = 0; day < kDays; ++day)
        NextDay();
    EXPECT_EQ(Portugal(), alone) << "the host";
    EXPECT_EQ(EventNotices(), 0u) << "the host's player was told of the guest's event";
    const std::string hostText = SavedGame();
    StopGame();

    // The guest follows the host's messages; its player is told.
    StartGame(m_guest.get());
    platform::net::Message message;
    while (m_guest->GetNetwork()->Receive(message))
        if (message.kind == platform::net::MessageKind::Data) {
            m_guest->HandleNetworkMessage(message);
            RunAndSend();
        }
    EXPECT_EQ(Portugal(), alone) << "the guest";
    EXPECT_EQ(EventNotices(), 1u) << "the guest's player";
    EXPECT_EQ(WorldStateHashText(Xxh64(WorldPart(SavedGame()))),
              WorldStateHashText(Xxh64(WorldPart(hostText))));
}

} // namespace
