// The end of a game in the game frame: the movie of the winner or of the
// loser, the game's display mode again, the network session closed and the
// running game deleted.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "engine/Display.h"
#include "engine/Image.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/VictoryScreen.h"
#include "frontend/shell/Shell.h"
#include "frontend/widgets/VictoryPointsTable.h"
#include "net/Session.h"
#include "platform/Display.h"
#include "tests/TestSupport.h"
#include "tests/net/SilentGuest.h"
#include "world/Scenario.h"

namespace {

constexpr uint32_t kPlayer = 4;
constexpr uint32_t kNoWinner = 0xFFFFFFFF; // -1: the game ended without one

// An 800 x 600 screen on the null display in the demo world, the human at
// this machine playing country 4, and no movie player (the movie itself is
// not played here).
class GameEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_displayConfig = {};
        g_displayConfig.backend = platform::DisplayBackend::Null;
        g_appActive = 1;
        g_windowed = 0;
        CGraphicsBase::InitDisplay(false);
        ASSERT_TRUE(g_directDrawReady);
        ASSERT_TRUE(SetDisplayMode(800, 600, 16, false));
        g_countryController.fill(0);
        g_countryController[kPlayer] = 1;
        g_shell = ShellState{};
    }
    void TearDown() override {
        g_scenario.reset();
        delete g_waitingPicture;
        g_waitingPicture = nullptr;
        g_countryController.fill(0);
        g_shell = ShellState{};
        ShutdownGraphics();
        g_appActive = 0;
        g_displayConfig = platform::DisplayConfigFromEnvironment();
    }

    test::InFolder world{test::DemoWorldDir()};
};

TEST_F(GameEndTest, TheMovieIsGoodOnlyWhenThePlayerWon) {
    struct Case {
        const char* what;
        bool scenario;
        uint32_t winner;
        bool player;
        const char* movie;
    };
    const Case cases[] = {
        {"the player won", true, kPlayer, true, "avi\\good.avi"},
        {"another country won", true, 7, true, "avi\\bad.avi"},
        {"nobody won", true, kNoWinner, true, "avi\\bad.avi"},
        {"no human at this machine", true, kPlayer, false, "avi\\bad.avi"},
        {"no game", false, kPlayer, true, "avi\\bad.avi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_scenario.reset();
        if (c.scenario) {
            g_scenario = std::make_unique<CScenario>();
            g_scenario->winner = c.winner;
        }
        g_countryController.fill(0);
        if (c.player)
            g_countryController[kPlayer] = 1;
        EXPECT_EQ(LocalPlayerCountry(), c.player ? static_cast<int32_t>(kPlayer) : -1);
        EXPECT_EQ(GameEndMovie(), c.movie);
    }
}

TEST_F(GameEndTest, AFrameAfterTheWinnerIsNamedEndsTheGame) {
    g_scenario = std::make_unique<CScenario>();
    g_scenario->gameStarted = 1;
    RunGameFrame();
    ASSERT_NE(g_scenario, nullptr) << "an undecided game goes on";

    // Outside a network game the waiting picture goes with the game.
    g_waitingPicture = new CImage(8, 8, 16, kImageMemory);
    g_scenario->winner = kNoWinner;
    RunGameFrame();
    EXPECT_EQ(g_scenario, nullptr);
    EXPECT_EQ(g_waitingPicture, nullptr);
    ASSERT_NE(g_screen, nullptr);
    EXPECT_EQ(g_screen->width, 800);
    EXPECT_EQ(g_screen->height, 600);
    EXPECT_EQ(g_shell.inGameFrame, 0);
    // The frames that follow run without a game.
    RunGameFrame();
    EXPECT_EQ(g_scenario, nullptr);
}

// A network game's session closes where the game ends, once the end screen's
// table has named its players: a host's session closes at once, and its
// network stays, handed on by the main loop's polls, until the guest that
// reads nothing meanwhile has received the end; then it goes.
TEST_F(GameEndTest, TheEndClosesTheSessionAndAHostsNetworkWaitsForItsGuest) {
    auto wire = std::make_shared<nettest::SilentWire>();
    CNetSession session(nettest::SilentGuestNetwork(wire));
    g_netSession = &session;
    ASSERT_TRUE(session.HostSession("Ann"));
    for (int i = 0; i < 4 && session.GetNetwork()->Players().size() < 2; ++i)
        session.GetNetwork()->Pump();
    ASSERT_EQ(session.GetNetwork()->Players().size(), 2u);
    g_scenario = std::make_unique<CScenario>();
    g_scenario->gameStarted = 1;
    g_scenario->winner = kNoWinner;
    RunGameFrame();
    EXPECT_EQ(g_scenario, nullptr);
    EXPECT_FALSE(session.IsActive());
    for (int pass = 0; pass < 3; ++pass)
        session.Poll();
    EXPECT_FALSE(wire->closed) << "the guest has not received the end yet";
    wire->received = true;
    session.Poll();
    EXPECT_TRUE(wire->closed);
    EXPECT_EQ(wire->waits, 0);
    g_netSession = nullptr;
}

// After the movie the end screen of the local player's country opens in
// the front end, with that country's table, before the game is deleted.
TEST_F(GameEndTest, TheEndScreenFollowsWithThePlayersTable) {
    for (const auto& [winner, state] : {std::pair{kPlayer, 7}, std::pair{7u, 8}}) {
        SCOPED_TRACE(state);
        CFrontEnd frontEnd;
        g_frontEnd = &frontEnd;
        auto player = std::make_unique<CCountry>(kPlayer);
        player->m_baseVp.values[0] = 75;
        player->m_vp = 75; // every category point adds to the victory points
        ASSERT_TRUE(AddCountry(std::move(player)));
        g_scenario = std::make_unique<CScenario>();
        g_scenario->gameStarted = 1;
        g_scenario->winner = winner;
        RunGameFrame();
        EXPECT_EQ(g_scenario, nullptr);
        EXPECT_EQ(frontEnd.GetScreenState(), state);
        EXPECT_EQ(g_inFrontEnd, 1);
        auto* end = dynamic_cast<CEndScreen*>(frontEnd.GetScreen());
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->GetPointsTable(), nullptr);
        EXPECT_EQ(end->GetPointsTable()->GetRowCountry(0), static_cast<int32_t>(kPlayer));
        EXPECT_FLOAT_EQ(end->GetPointsTable()->GetRowScore(0), 75.0f);
        g_frontEnd = nullptr;
        g_inFrontEnd = 0;
        ClearCountryTable();
    }
}

} // namespace
