// The sidebar's windows in the real program over the window scenario ("The
// Frost Marches"), started through the menus. The player's capital shows its
// own province window at the start; on 11 January one army of the player's
// meets the enemy's guard at Ostdor, another lays siege to the enemy's city
// Ostelia and the squadron meets the enemy's fleet. Once that day's notices
// are closed, clicks on the enemy's city, the frozen sea, the besieging and
// the fighting army show the foreign province, sea zone, siege and land
// battle windows: the trace names each window the sidebar shows, and the
// sidebar of each screenshot, shrunk, is compared with a small golden
// picture (ORV_UPDATE_GOLDENS set in the environment writes them anew). The
// windows' rules and orders are checked by their own tests (tests/ui).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;
constexpr const char* kBriefingButton = "511 402";
// In the view of 11 January: the frozen sea away from the fleets, the
// enemy's city away from the army before it, the army besieging that city
// and the army fighting in the enemy's other town.
constexpr const char* kFrozenSea = "560 60";
constexpr const char* kEnemyCity = "760 245";
constexpr const char* kBesiegingArmy = "705 213";
constexpr const char* kFightingArmy = "738 388";

// The windows the sidebar showed, in order, each once however often it was
// shown again.
std::vector<int> SidebarWindows(const e2e::ProgramRun& run) {
    std::vector<int> windows;
    const std::string prefix = "sidebar window ";
    for (const std::string& line : run.Lines())
        if (line.rfind(prefix, 0) == 0) {
            const int window = std::stoi(line.substr(prefix.size()));
            if (windows.empty() || windows.back() != window)
                windows.push_back(window);
        }
    return windows;
}

void CheckSidebar(const e2e::Picture& shot, const std::string& name) {
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 224, 456, kShrink), name);
}

TEST(ProgramWindowScenario, TheMapsClicksShowProvinceSeaSiegeAndBattleWindows) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\frost_marches", "ENG");
    const uint32_t pass = walk.gamePass;
    std::vector<std::string> script = {std::to_string(pass + 10) + " click " + kBriefingButton,
                                       std::to_string(pass + 20) + " click " + e2e::kHintClose};
    // The six notices of the first day lie stacked; each OK closes the top one.
    for (const char* ok : {"319 258", "311 250", "303 242", "295 234", "287 226", "279 218"})
        script.push_back(std::to_string(pass + 30 + 4 * (script.size() - 2)) + " click " + ok);
    script.push_back(std::to_string(pass + 56) + " screenshot start.bmp");
    // The six of 11 January (the armies and fleets arrive and engage) lie
    // stacked lower; the clicks follow on the same day.
    uint32_t at = pass + 200;
    for (const char* ok : {"343 298", "335 290", "327 282", "319 274", "311 266", "303 258"}) {
        script.push_back(std::to_string(at) + " click " + ok);
        at += 4;
    }
    for (const std::string& line :
         {std::to_string(at + 6) + " click " + kEnemyCity,
          std::to_string(at + 10) + " screenshot foreign.bmp",
          std::to_string(at + 12) + " click " + kFrozenSea,
          std::to_string(at + 16) + " screenshot sea.bmp",
          std::to_string(at + 18) + " click " + kBesiegingArmy,
          std::to_string(at + 22) + " screenshot siege.bmp",
          std::to_string(at + 24) + " click " + kFightingArmy,
          std::to_string(at + 28) + " screenshot battle.bmp", std::to_string(at + 30) + " close"})
        script.push_back(line);
    for (const std::string& line : script)
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    // The capital's own province window, then the foreign province, sea
    // zone, siege and land battle windows.
    EXPECT_EQ(SidebarWindows(run), (std::vector<int>{0, 9, 10, 1, 6, 5})) << run.Stderr();
    for (const char* name : {"start", "foreign", "sea", "siege", "battle"}) {
        SCOPED_TRACE(name);
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << run.Stderr();
        CheckSidebar(shot, std::string("window_scenario_") + name);
    }
}

} // namespace
