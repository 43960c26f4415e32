// The real program ends its start-up in the main menu, walks from it to a
// game with a known seed, and ends from it with Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

// The golden picture main_menu is compared at this shrink factor, so changing it means writing
// that picture anew.
constexpr int kShrink = 4;

TEST(ProgramMainMenu, StartUpEndsInTheMainMenuAndEscapeEndsTheProgram) {
    e2e::ProgramRun run;
    // The screenshot comes one pass before Escape (key 27), because Escape in the main menu ends
    // the program.
    ASSERT_EQ(run.Run({"10 screenshot menu.bmp", "11 keydown 27", "11 keyup 27"}), 0)
        << run.Stderr();
    EXPECT_GE(run.IndexOf("front end state 0"), 0) << run.Stderr();
    // A missing shutdown line fails here too, since its negative index cannot exceed the menu's.
    EXPECT_LT(run.IndexOf("front end state 0"), run.IndexOf("shutdown done")) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("menu.bmp").string());
    // A picture of another width stops the test before the fixed 800 by 600 crop.
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink);
    e2e::ExpectGolden(small, "main_menu");
}

TEST(ProgramMainMenu, TheWalkHandsTheGameOverWithTheClocksSeed) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    walk.lines.push_back(std::to_string(walk.gamePass + 8) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    const int menu = run.IndexOf("front end state 0");
    const int setup = run.IndexOf("front end state 1");
    // The seed is part of the searched text, so a game chosen with another seed counts as not
    // found.
    const int chosen =
        run.IndexOf("game chosen scenarios\\amber_coast seed " + std::to_string(e2e::kWalkSeed));
    const int started = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
    // Only the first index needs the check against 0: each later one must be greater than the one
    // before, which a missing line's negative index never is.
    EXPECT_GE(menu, 0) << run.Stderr();
    EXPECT_LT(menu, setup) << run.Stderr();
    EXPECT_LT(setup, chosen) << run.Stderr();
    EXPECT_LT(chosen, started) << run.Stderr();
}

} // namespace
