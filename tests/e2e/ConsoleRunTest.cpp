// The console in the real program: F12 opens it over the running game,
// "help" lists the commands (a shrunk screenshot against its golden),
// "save" writes the game into the scenario folder and "load" starts it
// again from that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;

TEST(ProgramConsole, F12HelpSaveAndLoad) {
    e2e::ProgramRun run;
    e2e::ConsoleWalk walk = e2e::WalkToConsole(run);
    uint32_t pass = e2e::TypeConsoleLine(walk.lines, walk.consolePass, "help");
    walk.lines.push_back(std::to_string(pass + 4) + " screenshot console.bmp");
    pass = e2e::TypeConsoleLine(walk.lines, pass + 6, "save consoletest");
    pass = e2e::TypeConsoleLine(walk.lines, pass + 10, "load consoletest");
    walk.lines.push_back(std::to_string(pass + 30) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("console.bmp").string());
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 400, 300, kShrink);
    e2e::ExpectGolden(small, "console_help");

    // The save is written among the saved games, never among the
    // scenarios, and the game comes back from it.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(run.PathOf("scenarios/save games/consoletest.ovg")))
        << run.Stderr();
    EXPECT_FALSE(std::filesystem::exists(run.PathOf("scenarios/consoletest.ovg")));
    const int first = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
    const int again =
        run.IndexOf("scenario started scenarios\\save games\\consoletest.ovg running");
    ASSERT_GE(first, 0) << run.Stderr();
    EXPECT_GT(again, first) << run.Stderr();
}

} // namespace
