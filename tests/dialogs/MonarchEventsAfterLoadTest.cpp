// A reign's events after a load. In "The Known World 1492" Portugal's heir
// takes the throne on the second day (January 2) and his coronation gifts
// come five days later (January 7); a second event waits a year and a half.
// The game is saved on the day of the accession, on a day between it and
// the gifts, and on the gifts' day after they came, each save as the
// program takes it (once the day's messages have run), and read back
// through the game's start-up: the events still to come wait as they did in
// the game that was not saved, and the gifts reach the treasury once. In a
// network game whose guest plays Portugal the host carries them out; both
// worlds stay the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "data/WorldStateHash.h"
#include "dialogs/events/HistoricalEvents.h"
#include "engine/Config.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "tests/dialogs/CountryMoney.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "world/GameNotices.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr int32_t kNoticeRandomEvent = 4;
// The days played after the first: past the gifts, short of the month.
constexpr int kDays = 11;

std::vector<GameNotice> g_notices;

size_t EventNotices() {
    return static_cast<size_t>(
        std::count_if(g_notices.begin(), g_notices.end(),
                      [](const GameNotice& notice) { return notice.type == kNoticeRandomEvent; }));
}

// The monarch events waiting for the country: due day and event number.
std::vector<std::pair<int32_t, uint32_t>> WaitingEvents(uint32_t country) {
    std::vector<std::pair<int32_t, uint32_t>> waiting;
    g_scheduler.ForEachEvent([&waiting, country](COVEvent* event) {
        if (event->GetType() == EVT_START_EVENT &&
            event->Payload().Get(StartEventPayload::kCountry) == country)
            waiting.emplace_back(event->GetDueDate().GetDayCount(),
                                 event->Payload().Get(StartEventPayload::kNumber));
    });
    std::sort(waiting.begin(), waiting.end());
    return waiting;
}

// The saved game up to the year book's block (each machine's screens keep
// that for their own player).
std::string WorldPart(const std::string& text) {
    return text.substr(0, text.find("\neyr = {"));
}

using test::Money;

// A save of the game that was not saved: the day it was taken (days after
// the first), its file, and what waited then.
struct Save {
    int day;
    std::string file;
    std::vector<std::pair<int32_t, uint32_t>> waiting;
    size_t noticesBefore = 0;
};

class MonarchEventsAfterLoad : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        m_notices = g_gameNotices;
        g_notices.clear();
        m_steps = test::LeaveOutScreenSteps();
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        SetCountryTagSource(FindCountryTagOfNumber);
        m_portugal = static_cast<uint32_t>(FindCountryByTag("POR"));
        m_spain = static_cast<uint32_t>(FindCountryByTag("SPA"));
        JoinMachines("Monarch events", m_spain, m_portugal);
        ASSERT_FALSE(HasFatalFailure());
        std::filesystem::create_directories(m_dir.Path() / "scenarios" / "save games");
        // Read by the program's start-up, kept from game to game.
        ASSERT_TRUE(LoadHistoricalMonarchEvents());
    }

    void TearDown() override {
        StopGame();
        FreeHistoricalMonarchEvents();
        g_gameNotices = m_notices;
        g_scenarioSteps = m_steps;
        LeaveMachines();
    }

    // The world or a saved game of it on the session's machine (alone
    // without one, Portugal played here), with the historical events on and
    // neither random events nor missions.
    [[nodiscard]] ::testing::AssertionResult Start(CNetSession* session, const std::string& file) {
        return test::StartMachineGame(session, m_spain, m_portugal, file.c_str(), [this, session] {
            if (!session)
                g_countryController[m_portugal] = 1;
            g_config = std::make_unique<CConfig>();
            g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
            g_config->SetWord(ConfigOffset::kRandomEvents, 0);
            g_config->SetWord(ConfigOffset::kMissions, 0);
        });
    }

    static void StopGame() {
        g_scenario.reset();
        test::FreeScenarioDialogs();
        test::StopMachineGame();
        g_config.reset();
    }

    Money Portugal() const { return test::MoneyOf(m_portugal); }

    // Portugal played alone to the last day, saved by the program on each
    // of the days asked for; answers its money at the end.
    Money PlayUnbroken(std::vector<Save>& saves) {
        if (const ::testing::AssertionResult started = Start(nullptr, test::kWorld1492); !started) {
            ADD_FAILURE() << started.message();
            return {};
        }
        for (int day = 1; day <= kDays; ++day) {
            test::NextDay();
            for (Save& save : saves)
                if (save.day == day) {
                    g_scenario->RequestNormalSave(save.file);
                    g_scenario->ProcessRequests();
                    save.waiting = WaitingEvents(m_portugal);
                    save.noticesBefore = EventNotices();
                }
        }
        EXPECT_EQ(EventNotices(), 1u) << "the gifts in the game that was not saved";
        const Money money = Portugal();
        StopGame();
        g_notices.clear();
        return money;
    }

    uint32_t m_portugal = 0;
    uint32_t m_spain = 0;
    // The player's screens ask for pictures this game folder does not hold.
    test::BoxRecorder m_boxes;
    GameNoticeHooks m_notices;
    ScenarioStepHooks m_steps;
};

TEST_F(MonarchEventsAfterLoad, TheReignsEventsComeOnceAfterALoad) {
    std::vector<Save> saves = {
        {1, "scenarios\\save games\\accession.ovg", {}},
        {2, "scenarios\\save games\\before_gifts.ovg", {}},
        {6, "scenarios\\save games\\gifts_day.ovg", {}},
    };
    const Money unbroken = PlayUnbroken(saves);
    ASSERT_GT(unbroken.gifts, 0.0f) << "no gifts in the game that was not saved";
    ASSERT_EQ(saves[1].waiting.size(), 2u) << "the gifts and the later event wait";

    for (const Save& save : saves) {
        SCOPED_TRACE(save.file);
        ASSERT_TRUE(Start(nullptr, save.file));
        EXPECT_EQ(WaitingEvents(m_portugal), save.waiting);
        for (int day = save.day + 1; day <= kDays; ++day)
            test::NextDay();
        EXPECT_EQ(Portugal(), unbroken);
        EXPECT_EQ(save.noticesBefore + EventNotices(), 1u) << "the gifts told";
        StopGame();
        g_notices.clear();
    }
}

TEST_F(MonarchEventsAfterLoad, TheHostCarriesTheLoadedGuestsEventsOut) {
    std::vector<Save> saves = {{2, "scenarios\\save games\\before_gifts.ovg", {}}};
    const Money unbroken = PlayUnbroken(saves);
    const Save& save = saves.front();

    // The host: Spain's player, who is told nothing of Portugal's event.
    ASSERT_TRUE(Start(m_host.get(), save.file));
    EXPECT_EQ(WaitingEvents(m_portugal), save.waiting) << "the host";
    for (int day = save.day + 1; day <= kDays; ++day)
        test::NextDay();
    EXPECT_EQ(Portugal(), unbroken) << "the host";
    EXPECT_EQ(EventNotices(), 0u) << "the host's player was told of the guest's event";
    const std::string hostText = test::SavedGame();
    StopGame();

    // The guest follows the host's messages; its player is told.
    ASSERT_TRUE(Start(m_client.get(), save.file));
    FollowHost();
    EXPECT_EQ(Portugal(), unbroken) << "the guest";
    EXPECT_EQ(EventNotices(), 1u) << "the guest's player";
    EXPECT_EQ(WorldStateHashText(Xxh64(WorldPart(test::SavedGame()))),
              WorldStateHashText(Xxh64(WorldPart(hostText))));
}

} // namespace
