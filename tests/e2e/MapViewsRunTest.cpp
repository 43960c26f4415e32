// The known world of 1492 as Denmark, as the player sees the map: at the
// closest zoom, at the middle one and at the farthest, each in the
// political, terrain and goods (resource) modes, switched with the keys of
// the sidebar's buttons (F2 zooms in, F3 out; F6 political, F7 terrain, F4
// resources). Each view is kept as a golden picture: a piece of the view
// around its centre (Denmark's capital, where the game opens) at the
// screen's own resolution, so that coasts, borders, relief and units show
// pixel for pixel (ORV_UPDATE_GOLDENS set in the environment writes them
// anew).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// Window key codes of the sidebar's shortcuts.
constexpr int kZoomIn = 113;    // F2
constexpr int kZoomOut = 114;   // F3
constexpr int kResources = 115; // F4
constexpr int kPolitical = 117; // F6
constexpr int kTerrain = 118;   // F7
// The piece of the view kept: around the view's centre (224 + 576 / 2,
// 608 / 2), above the message log.
constexpr int kLeft = 416;
constexpr int kTop = 200;
constexpr int kWidth = 192;
constexpr int kHeight = 160;

struct View {
    int zoom;
    const char* mode;
    int key;
};

TEST(ProgramMapViews, TheKnownWorldAtThreeZoomsInThreeModes) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\world_1492", "DAN");
    uint32_t pass = walk.gamePass;
    auto at = [&](uint32_t when, const std::string& action) {
        walk.lines.push_back(std::to_string(when) + " " + action);
    };
    auto key = [&](int code) {
        at(pass, "keydown " + std::to_string(code));
        at(pass + 1, "keyup " + std::to_string(code));
        pass += 6;
    };
    at(pass + 10, std::string("click ") + kBriefingButton);
    at(pass + 20, std::string("click ") + e2e::kHintClose);
    pass += 30;
    // The game opens at zoom 1: in to 0, then out to 2 and 4.
    const std::vector<View> views = {
        {0, "political", kPolitical}, {0, "terrain", kTerrain}, {0, "goods", kResources},
        {2, "political", kPolitical}, {2, "terrain", kTerrain}, {2, "goods", kResources},
        {4, "political", kPolitical}, {4, "terrain", kTerrain}, {4, "goods", kResources},
    };
    int zoom = 1;
    std::vector<std::string> names;
    for (const View& view : views) {
        while (zoom > view.zoom) {
            key(kZoomIn);
            --zoom;
        }
        while (zoom < view.zoom) {
            key(kZoomOut);
            ++zoom;
        }
        key(view.key);
        const std::string name = "map_view_zoom" + std::to_string(view.zoom) + "_" + view.mode;
        at(pass + 4, "screenshot " + name + ".bmp");
        pass += 6;
        names.push_back(name);
    }
    at(pass + 2, "close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    ASSERT_GE(run.IndexOf("scenario started scenarios\\world_1492.ovg running"), 0) << run.Stderr();

    std::set<std::string> seen; // the views' bytes
    for (const std::string& name : names) {
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(name + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << name << run.Stderr();
        ASSERT_EQ(shot.height, 600) << name;
        const e2e::Picture piece =
            e2e::CropAndShrink(shot, kLeft, kTop, kLeft + kWidth, kTop + kHeight, 1);
        // Every zoom and mode draws a view of its own.
        EXPECT_TRUE(seen.emplace(piece.rgb.begin(), piece.rgb.end()).second)
            << name << " repeats an earlier view";
        EXPECT_EQ(e2e::PlaceholderPixels(piece), 0) << name;
        e2e::ExpectGolden(piece, name);
    }
}

} // namespace
