// The player's main game screen in the real program: the demo scenario
// started through the menus shows the screen around the map, the view on the
// player's capital, with the date bar, the sidebar and the stacks of units;
// a click on the player's army shows its window in the sidebar, and a
// right click on the next province (a move order) runs through the whole
// program without harm; the army, marching, shows its route until the
// order stops it.
// Screenshots, shrunk, are compared with small golden pictures
// (ORV_UPDATE_GOLDENS set in the environment writes them anew). The orders'
// messages themselves are checked by the screen's own tests
// (tests/gamescreen), which record them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 4;

// The demo scenario's view centred on Avaris: the figure of the army,
// which sets out north in its first days, and a point of Dunmere beside its
// centre of trade's symbol, the
// next province.
constexpr const char* kArmy = "512 270";
constexpr const char* kDunmere = "600 100";
// A province away from the army, then a box round Avaris and Dunmere drawn
// from its top-left corner.
constexpr const char* kElsewhere = "700 300";
constexpr const char* kBoxCorner = "540 50";
constexpr const char* kBoxOtherCorner = "650 150";
// The briefing's button, which starts the clock; the hint popup follows.
constexpr const char* kBriefingButton = "511 402";

struct Crop {
    int left, top, right, bottom;
};

void CheckGolden(const e2e::Picture& shot, const std::string& name, Crop crop = {0, 0, 800, 600},
                 int shrink = kShrink) {
    const e2e::Picture small =
        e2e::CropAndShrink(shot, crop.left, crop.top, crop.right, crop.bottom, shrink);
    e2e::ExpectGolden(small, name);
}

TEST(ProgramMainScreen, TheGameShowsTheScreenAndTakesAnOrder) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line : {std::to_string(pass + 10) + " click " + kBriefingButton,
                                    std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                    std::to_string(pass + 30) + " screenshot started.bmp",
                                    std::to_string(pass + 32) + " click " + kArmy,
                                    std::to_string(pass + 40) + " screenshot selected.bmp",
                                    std::to_string(pass + 41) + " rclick " + kDunmere,
                                    std::to_string(pass + 43) + " screenshot ordered.bmp",
                                    std::to_string(pass + 45) + " click " + kElsewhere,
                                    std::to_string(pass + 48) + " ldown " + kBoxCorner,
                                    std::to_string(pass + 50) + " lup " + kBoxOtherCorner,
                                    std::to_string(pass + 53) + " screenshot boxed.bmp",
                                    std::to_string(pass + 55) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture started = e2e::ReadPicture(run.PathOf("started.bmp").string());
    const e2e::Picture ordered = e2e::ReadPicture(run.PathOf("ordered.bmp").string());
    ASSERT_EQ(started.width, 800) << run.Stderr();
    ASSERT_EQ(ordered.width, 800);
    // The sidebar stands left of the map, the map around the capital.
    CheckGolden(started, "main_screen_started");
    CheckGolden(ordered, "main_screen_ordered");
    // The army marches from the start: clicked, it shows its route, the
    // band's green pixels (no red, no blue) north of it. The refused order
    // stops it, and its route goes.
    const auto greenBeside = [](const e2e::Picture& shot) {
        int count = 0;
        for (int32_t y = 150; y < 245; ++y)
            for (int32_t x = 518; x < 566; ++x) {
                const uint8_t* p = shot.At(x, y);
                count += p[0] < 16 && p[2] < 16 && p[1] > 100 ? 1 : 0;
            }
        return count;
    };
    const e2e::Picture marching = e2e::ReadPicture(run.PathOf("selected.bmp").string());
    ASSERT_EQ(marching.width, 800);
    EXPECT_GT(greenBeside(marching), 20) << "no route drawn";
    EXPECT_EQ(greenBeside(ordered), 0);

    // The army clicked: the date bar over the map, the stacks with their
    // sizes, the selected unit on its marker and the tooltip of the place
    // under the mouse.
    const e2e::Picture selected = e2e::ReadPicture(run.PathOf("selected.bmp").string());
    ASSERT_EQ(selected.width, 800);
    if (const char* copy = std::getenv("ORV_E2E_COPY"))
        e2e::WritePicture(std::string(copy) + "/selected.bmp", selected);
    CheckGolden(selected, "main_screen_selected", {224, 0, 800, 400}, 2);
    // The sidebar shows the clicked army's window: its panel, leader and
    // strengths.
    CheckGolden(selected, "army_window_run", {0, 0, 224, 320}, 2);
    // A drag box over the map selects the army again: its window in the
    // sidebar, the army on its marker.
    const e2e::Picture boxed = e2e::ReadPicture(run.PathOf("boxed.bmp").string());
    ASSERT_EQ(boxed.width, 800);
    CheckGolden(boxed, "main_screen_boxed", {0, 0, 800, 400}, 2);
}

} // namespace
