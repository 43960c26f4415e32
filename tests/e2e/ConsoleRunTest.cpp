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
constexpr const char* kBriefingButton = "511 402";

// The script lines that type the text into the console and press Enter,
// one key a pass from the pass given; answers the pass after them.
uint32_t TypeLine(std::vector<std::string>& lines, uint32_t pass, const std::string& text) {
    for (const char c : text)
        lines.push_back(std::to_string(pass++) + " char " + std::to_string(int(c)));
    lines.push_back(std::to_string(pass++) + " char 13");
    return pass;
}

TEST(ProgramConsole, F12HelpSaveAndLoad) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    uint32_t pass = walk.gamePass;
    for (const std::string& line :
         {std::to_string(pass + 10) + " click " + kBriefingButton,
          std::to_string(pass + 20) + " click " + e2e::kHintClose,
          std::to_string(pass + 30) + " keydown 123", std::to_string(pass + 31) + " keyup 123"})
        walk.lines.push_back(line);
    pass = TypeLine(walk.lines, pass + 32, "help");
    walk.lines.push_back(std::to_string(pass + 4) + " screenshot console.bmp");
    pass = TypeLine(walk.lines, pass + 6, "save consoletest");
    pass = TypeLine(walk.lines, pass + 10, "load consoletest");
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
