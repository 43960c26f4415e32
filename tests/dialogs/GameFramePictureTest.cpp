// The game frame's own pieces on the screen, from the generated world: the
// sidebar header and bottom and, in a multiplayer game still waiting for
// its players, the waiting notice centred over the map.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "engine/Display.h"
#include "engine/GameState.h"
#include "tests/ui/ScreenHarness.h"
#include "world/Scenario.h"

namespace {

TEST(GameFramePicture, SidebarAndWaitingNotice) {
    uitest::ScreenHarness harness;
    const GameStateHooks keptState = g_gameState;
    const GameFrameHooks keptHooks = g_gameFrameHooks;
    g_gameState.isGameRunning = [] { return true; };
    g_gameState.isInFrontEnd = [] { return false; };
    g_gameState.isMultiplayerGame = [] { return true; };
    g_gameFrameHooks.drawMessageLog = nullptr;
    g_scenario = std::make_unique<CScenario>();
    g_scenario->waitingForStart = 1;

    {
        CGameFrame frame;
        g_screen->Fill(0);
        frame.Draw(CGameFrame::kOwnPhase);
        harness.CheckGolden("game_frame_top", 0, 0, 800, 72);
        harness.CheckGolden("game_frame_bottom", 0, 440, 224, 600);

        // Once the players are there the notice goes.
        g_scenario->waitingForStart = 0;
        g_screen->Fill(0);
        frame.Draw(CGameFrame::kOwnPhase);
        const test::Picture top = harness.Crop(224, 40, 800, 72);
        EXPECT_EQ(top.rgb, std::vector<uint8_t>(top.rgb.size(), 0));
    }
    g_scenario.reset();
    g_gameState = keptState;
    g_gameFrameHooks = keptHooks;
}

} // namespace
