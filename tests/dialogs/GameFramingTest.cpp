// The briefing as the scenario's last start-up step and the end popup as
// the game server's answer to the end of the game, as the game wires them.
#include <gtest/gtest.h>

#include <memory>

#include "country/core/Country.h"
#include "dialogs/missions/BriefingPopup.h"
#include "engine/GameTimer.h"
#include "military/server/GameServer.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/ui/PopupScreen.h"
#include "world/ScenarioSteps.h"

namespace {

// The country the tests give to the player; country 2 is the other one and serves as the winner
// below.
constexpr int32_t kRealm = 1;

// Sets up two countries, only the first with a controller, next to a popup screen whose open
// popups and posted messages the tests read back.
class GameFramingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_countryController.fill(0);
        g_countryController[kRealm] = 1;
        ASSERT_TRUE(AddCountry(std::make_unique<CCountry>(kRealm)));
        ASSERT_TRUE(AddCountry(std::make_unique<CCountry>(2)));
    }
    // The country table, the controllers and the scheduler outlive the fixture, so whatever stayed
    // here would reach the next test.
    void TearDown() override {
        ClearCountryTable();
        g_countryController.fill(0);
        g_scheduler.Clear();
    }

    // Keeps the order of posting, so comparing with a one-element list also proves that nothing
    // else was posted.
    std::vector<uint32_t> PostedTypes() const {
        std::vector<uint32_t> types;
        for (const auto& message : world.screen.Posted())
            types.push_back(message.type);
        return types;
    }

    popuptest::PopupScreen world;
};

TEST_F(GameFramingTest, TheBriefingIsTheLastStartUpStep) {
    // The step is a function pointer; a null one has to end the test before the call.
    ASSERT_NE(g_scenarioSteps.showBriefing, nullptr);
    g_scenarioSteps.showBriefing("STANDARDGAME");
    ASSERT_EQ(world.popups.GetCount(), 1u);
    auto* briefing = dynamic_cast<CBriefingPopup*>(world.popups.At(0));
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->GetCountry(), kRealm);
    EXPECT_EQ(briefing->GetPieces()[0], "Your reign");
    EXPECT_NE(briefing->GetButton(), nullptr);
    EXPECT_TRUE(PostedTypes().empty()) << "the clock waits for the button";

    // Without a player here nobody could press it: the clock starts.
    world.popups.DeleteAll();
    g_countryController.fill(0);
    g_scenarioSteps.showBriefing("STANDARDGAME");
    EXPECT_EQ(world.popups.GetCount(), 0u);
    EXPECT_EQ(PostedTypes(), std::vector<uint32_t>{EVT_START_GAME_TIMER});
}

TEST_F(GameFramingTest, TheEndOfTheGameStopsTheClockAndOpensTheEndPopup) {
    CGameServer server;
    // The process's timer is set aside and goes back before the first ASSERT below, since a
    // failing ASSERT returns at once and would leave the test's timer in place.
    std::unique_ptr<CGameTimer> kept = std::move(g_gameTimer);
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_gameTimer->running = 1;
    COVDataEvent end(EVT_GAME_OVER, g_serverId);
    // Result 2 differs from the player's country 1, so the popup cannot pass by mixing up
    // GetWinner and GetCountry.
    end.Payload().Set(GameEndPayload::kResult, 2u);
    server.HandleMessage(end);
    EXPECT_EQ(g_gameTimer->running, 0);
    g_gameTimer = std::move(kept);
    ASSERT_EQ(world.popups.GetCount(), 1u);
    auto* popup = dynamic_cast<CGameEndPopup*>(world.popups.At(0));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCountry(), kRealm);
    EXPECT_EQ(popup->GetWinner(), 2);
    EXPECT_EQ(popup->GetPieces()[0], "The game is over");
}

} // namespace
