// The road from the main menu to a running game through the single-player
// set-up: the demo scenario chosen from the list, a nation from its shields,
// the victory condition and one game option changed, START; the trace shows
// the hand-over and the game started from the chosen file, and a picture
// of the set-up just before START is compared with its golden copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

using e2e::ProgramRun;

// The set-up screen's places (its buttons, the first entry of the scenario
// list, the first shield, the victory panel's choices and ACCEPT).
constexpr const char* kFirstScenario = "40 113";
constexpr const char* kFirstShield = "270 60";
constexpr const char* kVictoryButton = "660 420";
constexpr const char* kDeathmatchChoice = "252 245";
constexpr const char* kVictoryAccept = "390 312";
constexpr const char* kStartButton = "660 560";

std::vector<std::string> SetupScript(const std::vector<std::string>& options) {
    std::vector<std::string> script = {
        // The main menu's first button: single player.
        "20 char 115",
        std::string("40 click ") + kFirstScenario,
        std::string("60 click ") + kFirstShield,
        std::string("80 click ") + kVictoryButton,
        std::string("100 click ") + kDeathmatchChoice,
        std::string("120 click ") + kVictoryAccept,
    };
    script.insert(script.end(), options.begin(), options.end());
    script.push_back("200 screenshot setup.bmp");
    script.push_back(std::string("210 click ") + kStartButton);
    script.push_back("260 close");
    return script;
}

TEST(ProgramSinglePlayerSetup, TheMenusLeadToARunningGame) {
    ProgramRun run;
    run.env["ORVANDEL_UTC_TIME"] = e2e::kWalkClock;
    // The game options box: OPTIONS, the game speed's row (its label), its
    // third value, ACCEPT; the set-up's log then shows the change.
    ASSERT_EQ(run.Run(SetupScript({"140 click 710 472", "150 click 270 184", "160 click 540 212",
                                   "170 click 445 319"})),
              0)
        << run.Stderr();
    const std::vector<std::string> lines = run.Lines();
    const auto chosen = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line == "game chosen scenarios\\amber_coast seed " + std::to_string(e2e::kWalkSeed);
    });
    ASSERT_NE(chosen, lines.end()) << run.Stderr();
    const auto started = std::find(lines.begin(), lines.end(),
                                   "scenario started scenarios\\amber_coast.ovg running");
    ASSERT_NE(started, lines.end()) << run.Stderr();
    EXPECT_LT(chosen, started);
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The set-up before START, shrunk by 4, against its golden picture.
    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("setup.bmp"));
    ASSERT_EQ(shot.width, 800);
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 800, 600, 4);
    e2e::ExpectGolden(small, "setup_before_start");
}

} // namespace
