// The missions' cycle on two machines of one network game, a host and a
// client over the loopback hub, playing the generated world of 1492 with
// missions on: the host requests, chooses and offers the missions, the
// player at the host takes one a month, the host judges them each day; the
// client only follows the host's messages. Both machines must then hold the
// same missions under the same ids, and the same saved game.
//
// The machines run one after the other (the world is the program's global
// state): the host plays its months, then the world starts afresh as the
// client's, which takes the host's messages in the order they arrived. The
// client's own country is played by nobody there, so that it sends nothing
// the host would have needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "dialogs/missions/Mission.h"
#include "engine/Config.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr int kMonths = 4;
constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;
constexpr int32_t kNoticeMissionNew = 7;
constexpr size_t kMissionPoints = 6; // the base victory points' mission category

std::vector<GameNotice> g_notices;

// A country's missions as both machines must hold them: the active ones by
// slot and the offered ones, each as id, type and objective.
using MissionKey = std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t, int32_t>;
std::vector<MissionKey> MissionsOf(CCountry& country) {
    std::vector<MissionKey> keys;
    const auto add = [&keys](const ObjectId& id) {
        const CMission* mission = FindMission(id);
        keys.emplace_back(id.type, id.number, mission ? mission->type : 99u,
                          mission ? mission->GetObjective() : 0u,
                          mission ? mission->GetRegion() : 0u,
                          mission ? mission->date.GetDayCount() : -1);
    };
    for (const ObjectId& id : country.m_activeMissionIds)
        add(id);
    country.m_archivedMissions.ForEach([&add](DatedId entry) { add(entry.id); });
    return keys;
}

std::map<uint32_t, std::vector<MissionKey>> AllMissions() {
    std::map<uint32_t, std::vector<MissionKey>> all;
    for (CCountry* country : g_countries)
        if (country)
            all[country->GetNumber()] = MissionsOf(*country);
    return all;
}

// The saved game up to the year book's block.
std::string WorldPart(const std::string& text) {
    return text.substr(0, text.find("\neyr = {"));
}

using test::NextDay;

class MissionsTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        m_notices = g_gameNotices;
        g_notices.clear();
        // The screens' steps of a scenario start stay out: these machines
        // have no screens.
        m_steps = test::LeaveOutScreenSteps();
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        JoinMachines("Two machines", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        StopGame();
        g_gameNotices = m_notices;
        g_scenarioSteps = m_steps;
        LeaveMachines();
    }

    // The game with missions and victory points, without random events.
    // The client's country is the other machine's on both. Whether it
    // started.
    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession& session) {
        return test::StartMachineGame(&session, kHostCountry, kClientCountry, test::kWorld1492, [] {
            g_countryController[kClientCountry] = 2;
            g_config = std::make_unique<CConfig>();
            g_config->SetWord(ConfigOffset::kMissions, 1);
            g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
            g_config->SetWord(ConfigOffset::kRandomEvents, 0);
        });
    }

    static void StopGame() {
        g_scenario.reset();
        test::FreeScenarioDialogs();
        DeleteAllMissions();
        test::StopMachineGame();
        g_config.reset();
    }

    static int MonthsSince(const CDate& start) {
        const CDate now = g_gameTimer->GetDate();
        return (now.year - start.year) * 12 + (now.month - start.month);
    }

    test::BoxRecorder m_boxes;
    GameNoticeHooks m_notices;
    ScenarioStepHooks m_steps;
};

TEST_F(MissionsTwoMachinesTest, TheClientHoldsTheHostsMissionsUnderTheSameIds) {
    ASSERT_TRUE(StartGame(*m_host));
    const CDate start = g_gameTimer->GetDate();
    ASSERT_EQ(start.year, 1492) << (m_boxes.texts.empty() ? "" : m_boxes.texts.front());
    // Game start: each major country is offered missions.
    CCountry* player = CountryOfNumber(kHostCountry);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->m_major);
    EXPECT_GE(player->m_archivedMissions.GetCount(), 5u);
    int days = 0;
    while (MonthsSince(start) < kMonths && days < 200) {
        NextDay();
        ++days;
    }
    // The first month's notice, and the mission it names running.
    bool noticed = false;
    for (const GameNotice& notice : g_notices)
        noticed = noticed || notice.type == kNoticeMissionNew;
    EXPECT_TRUE(noticed);
    ASSERT_GE(player->m_activeMissionCount, 1u);
    std::string runningText;
    ASSERT_EQ(WriteGameToMemory(runningText), FIELD_WRITTEN);
    EXPECT_NE(runningText.find("mission = {"), std::string::npos);

    // The running mission's deadline passes (brought forward to yesterday
    // on the host: five years are not played here). The host judges it at
    // its next tick; completed or failed, the country's mission points
    // move by its reward or penalty on both machines, and the host asks for
    // a new mission of its type, which comes as a new offer.
    const ObjectId running = player->m_activeMissionIds[0];
    CMission* judged = FindMission(running);
    ASSERT_NE(judged, nullptr);
    const uint32_t judgedType = judged->type;
    const float reward = static_cast<float>(judged->reward);
    const float penalty = static_cast<float>(judged->penalty);
    const float pointsBefore = player->m_baseVp.values[kMissionPoints];
    std::vector<ObjectId> offersBefore;
    player->m_archivedMissions.ForEach(
        [&offersBefore](DatedId entry) { offersBefore.push_back(entry.id); });
    CDate yesterday = g_gameTimer->GetDate();
    yesterday.SetFromDays(yesterday.GetDayCount() - 1);
    judged->date = yesterday;
    ExecuteEvent(std::make_unique<COVSimpleEvent>(EVT_TIMER_TICK_LOOP, player->GetId()));
    NextDay();
    EXPECT_EQ(FindMission(running), nullptr);
    for (const ObjectId& id : player->m_activeMissionIds)
        EXPECT_NE(id, running);
    const float moved = player->m_baseVp.values[kMissionPoints] - pointsBefore;
    EXPECT_TRUE(moved == reward || moved == -penalty) << moved;
    bool newOffer = false;
    player->m_archivedMissions.ForEach([&](DatedId entry) {
        const CMission* offered = FindMission(entry.id);
        newOffer = newOffer || (offered && offered->type == judgedType &&
                                std::find(offersBefore.begin(), offersBefore.end(), entry.id) ==
                                    offersBefore.end());
    });
    EXPECT_TRUE(newOffer) << "no new offer of type " << judgedType;
    const float hostPoints = player->m_baseVp.values[kMissionPoints];

    const auto hostMissions = AllMissions();
    std::string hostText;
    ASSERT_EQ(WriteGameToMemory(hostText), FIELD_WRITTEN);
    StopGame();

    ASSERT_TRUE(StartGame(*m_client));
    FollowHost();
    EXPECT_EQ(AllMissions(), hostMissions);
    EXPECT_EQ(CountryOfNumber(kHostCountry)->m_baseVp.values[kMissionPoints], hostPoints);
    std::string clientText;
    ASSERT_EQ(WriteGameToMemory(clientText), FIELD_WRITTEN);
    // The year book's own record (the last block) is kept by each machine's
    // screens for its player; the world before it must be the same.
    EXPECT_EQ(WorldStateHashText(Xxh64(WorldPart(clientText))),
              WorldStateHashText(Xxh64(WorldPart(hostText))));
    // This world holds no pictures, so the screens' windows (the mission
    // list's among them) report theirs missing; any other box about
    // missions is a fault.
    for (const std::string& box : m_boxes.texts)
        if (box.find("Could not open file") == std::string::npos) {
            EXPECT_EQ(box.find("ission"), std::string::npos) << box;
        }
}

} // namespace
