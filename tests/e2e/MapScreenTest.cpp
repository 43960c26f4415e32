// The real program, started on the known world of 1492, shows the map: the
// map view right of the sidebar (from x = 224) and the minimap at (32, 504)
// are drawn over what the loading screen left. A screenshot of the running
// game, shrunk, is compared with a small golden picture (ORV_UPDATE_GOLDENS
// set in the environment writes it anew). The player's main game screen
// centres the view on the player's capital when the game starts, so the
// view shows discovered land and sea. The message log's strip lies
// over the bottom of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 8;
// The rows above the message log's strip.
constexpr int kAboveLog = 480;
// The briefing's button for Spain in the known world's standard game.
constexpr const char* kBriefingButton = "511 402";

TEST(ProgramMapScreen, TheKnownWorldShowsTheMap) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\world_1492", "SPA");
    walk.lines.push_back("INIT_SCRIPT screenshot loading.bmp");
    // The briefing's button starts the clock; the hint popup that follows
    // is closed.
    walk.lines.push_back(std::to_string(walk.gamePass + 10) + " click " + kBriefingButton);
    walk.lines.push_back(std::to_string(walk.gamePass + 20) + " click " + e2e::kHintClose);
    walk.lines.push_back(std::to_string(walk.gamePass + 37) + " screenshot map.bmp");
    walk.lines.push_back(std::to_string(walk.gamePass + 38) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    ASSERT_GE(run.IndexOf("scenario started scenarios\\world_1492.ovg running"), 0) << run.Stderr();
    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("map.bmp").string());
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    ASSERT_EQ(shot.height, 600);

    // The view covers the loading screen from x = 224 on (above
    // the message log), where the loading
    // screen has its sky, towers and bar: hardly a pixel is left as it was.
    const e2e::Picture loading = e2e::ReadPicture(run.PathOf("loading.bmp").string());
    ASSERT_EQ(loading.width, 800) << run.Stderr();
    std::set<uint32_t> loadingColours;
    int unchanged = 0;
    auto colour = [](const uint8_t* p) {
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    };
    for (int y = 0; y < kAboveLog; ++y)
        for (int x = 224; x < 800; ++x) {
            loadingColours.insert(colour(loading.At(x, y)));
            unchanged += colour(shot.At(x, y)) == colour(loading.At(x, y)) ? 1 : 0;
        }
    EXPECT_LT(unchanged, 576 * kAboveLog / 20);
    EXPECT_GE(loadingColours.size(), 50u);

    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink);
    e2e::ExpectGolden(small, "map_world_1492");
}

} // namespace
