// The treasury window in the real program: the sidebar's treasury button
// opens it in the demo scenario, and a land technology boost bought there
// lengthens the land bar at once. The sidebar before and after, shrunk, is
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew). The window's rules are checked by its own
// tests (tests/gamescreen).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The treasury button of the sidebar and the land boost of the window.
constexpr const char* kTreasuryButton = "168 22";
constexpr const char* kLandBoost = "38 142";
// The land bar's fill: from x 66 on the rows 144 to 150.
constexpr int32_t kBarRow = 147;

// The green pixels of the land bar.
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

TEST(ProgramTreasury, TheSidebarOpensItAndABoostLengthensTheBar) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line : {std::to_string(pass + 10) + " click " + kBriefingButton,
                                    std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                    std::to_string(pass + 30) + " click " + kTreasuryButton,
                                    std::to_string(pass + 36) + " screenshot before.bmp",
                                    std::to_string(pass + 38) + " click " + kLandBoost,
                                    std::to_string(pass + 44) + " screenshot after.bmp",
                                    std::to_string(pass + 50) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture before = e2e::ReadPicture(run.PathOf("before.bmp").string());
    const e2e::Picture after = e2e::ReadPicture(run.PathOf("after.bmp").string());
    ASSERT_EQ(before.width, 800) << run.Stderr();
    ASSERT_EQ(after.width, 800);
    EXPECT_GT(BarLength(after), BarLength(before));
    e2e::ExpectGolden(e2e::CropAndShrink(before, 0, 103, 224, 447, 2), "treasury_opened");
    e2e::ExpectGolden(e2e::CropAndShrink(after, 0, 103, 224, 447, 2), "treasury_boosted");
}

} // namespace
