// The sidebar's window buttons in the real program: in the Yarrow Fair, a
// scenario of six realms trading at one centre, the treasury, budget, land
// and naval technology, country, mission, centre-of-trade and colonist
// buttons each open their window, and a land technology boost bought in the
// treasury lengthens the land bar at once. One run presses them in turn and
// takes a picture of the sidebar after each; the pictures, shrunk, are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew). The windows' rules are checked by their
// own tests (tests/gamescreen).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The treasury's land boost, and the land bar's fill: from x 66 on the rows
// 144 to 150.
constexpr const char* kLandBoost = "38 142";
constexpr int32_t kBarRow = 147;

struct SidebarButton {
    const char* point; // the middle of the button
    const char* golden;
};
// The buttons 66, 67, 68, 69, 64, 65, 42 and 43, which open the windows 13,
// 21, 23, 24, 22, 18, 4 and 14.
constexpr SidebarButton kButtons[] = {
    {"168 22", "sidebar_treasury"},       {"204 40", "sidebar_budget"},
    {"50 22", "sidebar_land_technology"}, {"18 40", "sidebar_naval_technology"},
    {"96 15", "sidebar_country"},         {"12 508", "sidebar_missions"},
    {"104 459", "sidebar_trade_centre"},  {"160 461", "sidebar_colonists"},
};

// The green pixels of the treasury's land bar.
int32_t BarLength(const e2e::Picture& shot) {
    int32_t length = 0;
    for (int32_t x = 66; x < 192; ++x) {
        const size_t at = (static_cast<size_t>(kBarRow) * static_cast<size_t>(shot.width) +
                           static_cast<size_t>(x)) *
                          3;
        const int r = shot.rgb[at];
        const int g = shot.rgb[at + 1];
        const int b = shot.rgb[at + 2];
        if (g > r + 40 && g > b + 40)
            ++length;
    }
    return length;
}

TEST(ProgramSidebar, EachWindowButtonOpensItsWindow) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\yarrow_fair", "ENG");
    uint32_t pass = walk.gamePass;
    walk.lines.push_back(std::to_string(pass + 10) + " click " + kBriefingButton);
    walk.lines.push_back(std::to_string(pass + 20) + " click " + e2e::kHintClose);
    pass += 30;
    for (const SidebarButton& button : kButtons) {
        walk.lines.push_back(std::to_string(pass) + " click " + button.point);
        walk.lines.push_back(std::to_string(pass + 6) + " screenshot " + button.golden + ".bmp");
        pass += 10;
        if (std::string(button.golden) == "sidebar_treasury") {
            walk.lines.push_back(std::to_string(pass) + " click " + kLandBoost);
            walk.lines.push_back(std::to_string(pass + 6) + " screenshot boosted.bmp");
            pass += 10;
        }
    }
    walk.lines.push_back(std::to_string(pass) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    for (const SidebarButton& button : kButtons) {
        SCOPED_TRACE(button.golden);
        const e2e::Picture shot =
            e2e::ReadPicture(run.PathOf(std::string(button.golden) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << run.Stderr();
        e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 103, 224, 447, 2), button.golden);
    }
    const e2e::Picture before = e2e::ReadPicture(run.PathOf("sidebar_treasury.bmp").string());
    const e2e::Picture boosted = e2e::ReadPicture(run.PathOf("boosted.bmp").string());
    ASSERT_EQ(boosted.width, 800) << run.Stderr();
    EXPECT_GT(BarLength(boosted), BarLength(before));
    e2e::ExpectGolden(e2e::CropAndShrink(boosted, 0, 103, 224, 447, 2), "sidebar_treasury_boosted");
}

} // namespace
