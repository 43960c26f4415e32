// The sidebar's windows in the real program over the window scenario ("The
// Frost Marches"), started through the menus. The player's capital shows its
// own province window at the start; on the first day one army of the
// player's meets the enemy's guard, another lays siege to the enemy's city
// and the squadron meets the enemy's fleet. Clicks on the enemy's city, the
// freezing sea zone, the besieging and the fighting army then show the
// foreign province, sea zone, siege and land battle windows.
// The sidebar of each screenshot, shrunk, is compared with a small golden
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
// In the view the game starts with, centred on Rimeholt: the frozen sea of
// its port, the enemy's city away from the army before it, the army
// besieging that city and the army fighting in the enemy's other town.
constexpr const char* kFrozenSea = "433 149";
constexpr const char* kEnemyCity = "760 245";
constexpr const char* kBesiegingArmy = "705 213";
constexpr const char* kFightingArmy = "738 388";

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
    for (const std::string& line : {std::to_string(pass + 56) + " screenshot start.bmp",
                                    std::to_string(pass + 60) + " click " + kEnemyCity,
                                    std::to_string(pass + 64) + " screenshot foreign.bmp",
                                    std::to_string(pass + 66) + " click " + kFrozenSea,
                                    std::to_string(pass + 70) + " screenshot sea.bmp",
                                    std::to_string(pass + 72) + " click " + kBesiegingArmy,
                                    std::to_string(pass + 76) + " screenshot siege.bmp",
                                    std::to_string(pass + 78) + " click " + kFightingArmy,
                                    std::to_string(pass + 82) + " screenshot battle.bmp",
                                    std::to_string(pass + 84) + " close"})
        script.push_back(line);
    for (const std::string& line : script)
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    for (const char* name : {"start", "foreign", "sea", "siege", "battle"}) {
        SCOPED_TRACE(name);
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << run.Stderr();
        CheckSidebar(shot, std::string("window_scenario_") + name);
    }
}

} // namespace
