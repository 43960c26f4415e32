// The tutorial scenario played from the main menu: after the briefing and
// the hints the script's first message shows with the arrow its first step
// placed (a picture); closing the message runs the next step.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The lesson panel's OK.
constexpr const char* kLessonOk = "455 234";

TEST(ProgramTutorial, TheFirstMessageShowsWithItsArrowAndClosingItGoesOn) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\tutorial", "ENG");
    const uint32_t game = walk.gamePass;
    for (const std::string& line :
         {std::to_string(game + 12) + " click " + kBriefingButton,
          std::to_string(game + 22) + " click " + e2e::kHintClose,
          std::to_string(game + 40) + " screenshot lesson.bmp",
          std::to_string(game + 42) + " click " + kLessonOk, std::to_string(game + 60) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    ASSERT_GE(run.IndexOf("scenario started scenarios\\tutorial.ovg running"), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const int arrows = run.IndexOf("tutorial part:AddArrows");
    const int message = run.IndexOf("tutorial part:ShowMessage");
    const int next = run.IndexOf("tutorial part:DisableButtons");
    ASSERT_GE(arrows, 0) << run.Stderr();
    EXPECT_LT(arrows, message) << run.Stderr();
    EXPECT_LT(message, next) << run.Stderr();

    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("lesson.bmp").string());
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 800, 600, 2), "tutorial_first_lesson");
}

} // namespace
