// From the main menu "c" rolls the credits on their own display mode (a
// picture); a click returns to the main menu, which looks as before.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 4;

TEST(ProgramCredits, CShowsTheCreditsAndAClickReturnsToTheMenu) {
    e2e::ProgramRun run;
    ASSERT_EQ(run.Run({"10 char 99", "300 screenshot credits.bmp", "310 click 320 240",
                       "330 screenshot menu.bmp", "340 close"}),
              0)
        << run.Stderr();
    const int menu = run.IndexOf("front end state 0");
    const int credits = run.IndexOf("front end state 11");
    ASSERT_GE(menu, 0) << run.Stderr();
    EXPECT_LT(menu, credits) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    EXPECT_FALSE(run.Has("picture missing gfx\\interface\\frontend\\credits\\back.bmp"));

    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("credits.bmp").string());
    ASSERT_EQ(shot.width, 640) << run.Stderr();
    ASSERT_EQ(shot.height, 480) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 640, 480, 2), "credits");

    // Back in the menu on the front end's mode, the shadows under its
    // buttons drawn as in the display's format.
    const e2e::Picture back = e2e::ReadPicture(run.PathOf("menu.bmp").string());
    ASSERT_EQ(back.width, 800) << run.Stderr();
    ASSERT_EQ(back.height, 600) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(back, 240, 330, 560, 550, kShrink / 2),
                      "menu_after_credits");
}

} // namespace
