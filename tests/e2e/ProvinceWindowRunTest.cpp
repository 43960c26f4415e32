// The province windows in the real program: the demo scenario started
// through the menus shows the capital's window at the start; a click on
// Dunmere, the player's other city, shows Dunmere's window in the sidebar,
// a click on Brenmark, another country's, the foreign province window, and
// a click on the sea the sea zone window.
// The sidebar of each screenshot, shrunk, is compared with a small golden
// picture (ORV_UPDATE_GOLDENS set in the environment writes them anew). The
// window's rules and orders are checked by its own tests (tests/gamescreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;

// The demo scenario's view centred on Avaris: a point of Dunmere beside its
// centre of trade's symbol (a click there opens the centre's window), the
// next province, and the briefing's button, which starts the clock.
constexpr const char* kDunmere = "600 100";
constexpr const char* kBrenmark = "727 99";
constexpr const char* kSea = "391 307";
constexpr const char* kBriefingButton = "511 402";

void CheckSidebar(const e2e::Picture& shot, const std::string& name) {
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 224, 600, kShrink);
    e2e::ExpectGolden(small, name);
}

TEST(ProgramProvinceWindow, SelectingAnOwnProvinceShowsItsWindow) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line :
         {std::to_string(pass + 10) + " click " + kBriefingButton,
          std::to_string(pass + 20) + " click " + e2e::kHintClose,
          std::to_string(pass + 30) + " screenshot capital.bmp",
          std::to_string(pass + 32) + " click " + kDunmere,
          std::to_string(pass + 36) + " screenshot dunmere.bmp",
          std::to_string(pass + 38) + " click " + kBrenmark,
          std::to_string(pass + 42) + " screenshot brenmark.bmp",
          std::to_string(pass + 44) + " click " + kSea,
          std::to_string(pass + 48) + " screenshot sea.bmp", std::to_string(pass + 50) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture capital = e2e::ReadPicture(run.PathOf("capital.bmp").string());
    const e2e::Picture dunmere = e2e::ReadPicture(run.PathOf("dunmere.bmp").string());
    ASSERT_EQ(capital.width, 800) << run.Stderr();
    ASSERT_EQ(dunmere.width, 800);
    // Two different provinces: two different windows.
    EXPECT_NE(e2e::CropAndShrink(capital, 0, 103, 224, 447, 1).rgb,
              e2e::CropAndShrink(dunmere, 0, 103, 224, 447, 1).rgb);
    CheckSidebar(capital, "province_window_capital");
    CheckSidebar(dunmere, "province_window_dunmere");
    const e2e::Picture brenmark = e2e::ReadPicture(run.PathOf("brenmark.bmp").string());
    const e2e::Picture sea = e2e::ReadPicture(run.PathOf("sea.bmp").string());
    ASSERT_EQ(brenmark.width, 800);
    ASSERT_EQ(sea.width, 800);
    CheckSidebar(brenmark, "province_window_foreign");
    CheckSidebar(sea, "province_window_sea");
}

} // namespace
