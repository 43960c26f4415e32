// The sidebar's window buttons in the real program: in the demo scenario
// the budget, land and naval technology, country, mission, centre-of-trade
// and colonist buttons each open their window. One run presses them in turn
// and takes a picture of the sidebar after each; the pictures, shrunk, are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew). The treasury button has its own run
// (TreasuryRunTest.cpp); the windows' rules are checked by their own tests
// (tests/ui/screen).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";

struct SidebarButton {
    const char* point; // the middle of the button
    const char* golden;
};
constexpr SidebarButton kButtons[] = {
    {"204 40", "sidebar_budget"},          {"50 22", "sidebar_land_technology"},
    {"18 40", "sidebar_naval_technology"}, {"96 15", "sidebar_country"},
    {"12 508", "sidebar_missions"},        {"104 459", "sidebar_trade_centre"},
    {"160 461", "sidebar_colonists"},
};

TEST(ProgramSidebar, EachWindowButtonOpensItsWindow) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    uint32_t pass = walk.gamePass;
    walk.lines.push_back(std::to_string(pass + 10) + " click " + kBriefingButton);
    walk.lines.push_back(std::to_string(pass + 20) + " click " + e2e::kHintClose);
    pass += 30;
    for (const SidebarButton& button : kButtons) {
        walk.lines.push_back(std::to_string(pass) + " click " + button.point);
        walk.lines.push_back(std::to_string(pass + 6) + " screenshot " + button.golden + ".bmp");
        pass += 10;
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
}

} // namespace
