// Closing the program while the in-game options' message settings page is
// open: the menu, the options and the page under them go with the screen,
// before the graphics, and the program ends cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
using e2e::kSettingsButton;
constexpr const char* kOptionsButton = "400 291";
// The options screen's button that opens the message settings page.
constexpr const char* kMessagesButton = "400 416";

TEST(ProgramSettingsClose, ClosingWithTheMessageSettingsOpenEndsCleanly) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t game = walk.gamePass;
    for (const std::string& line : {std::to_string(game + 10) + " click " + kBriefingButton,
                                    std::to_string(game + 20) + " click " + e2e::kHintClose,
                                    std::to_string(game + 30) + " click " + kSettingsButton,
                                    std::to_string(game + 36) + " click " + kOptionsButton,
                                    std::to_string(game + 42) + " click " + kMessagesButton,
                                    std::to_string(game + 48) + " screenshot settings.bmp",
                                    std::to_string(game + 50) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_TRUE(run.Has("shutdown done")) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // It was the message settings page that was open.
    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("settings.bmp").string());
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 224, 72, 576, 528, 2), "message_settings_open");
}

} // namespace
