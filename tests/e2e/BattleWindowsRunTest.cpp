// The battle windows in the real program: the demo scenario, in a copy where
// Avaris is at war with Brenmark, is started through the menus. On the first
// day one army of the player's meets Brenmark's pikes before Avaris and
// another lays siege to Brenmark: a click on the first shows the land battle
// window, a click on the second the siege window.
// The sidebar of each screenshot, shrunk, is compared with a small golden
// picture (ORV_UPDATE_GOLDENS set in the environment writes them anew). The
// windows' rules and orders are checked by their own tests (tests/ui).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;
constexpr const char* kBriefingButton = "511 402";
// The Host of Avaris fighting before Avaris, the Army of the Dunes before
// Brenmark, in the view the game starts with.
constexpr const char* kFightingArmy = "511 288";
constexpr const char* kBesiegingArmy = "704 63";

void CheckSidebar(const e2e::Picture& shot, const std::string& name) {
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 224, 456, kShrink), name);
}

// The run's copy of the scenario: a war of Avaris on Brenmark from the
// start; Brenmark's pikes stand before Avaris. Two armies leave Dunmere, one
// day's march from either: a new Host of Avaris for Avaris, where it meets
// the pikes, and the Army of the Dunes for Brenmark, left without defenders.
void BattleAndSiege(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
    };
    replace("    alliance = {\n        type = militaryalliance",
            "    war = {\n"
            "        id = { type = 4712 id = 900 }\n"
            "        date = { year = 1560 month = january day = 0 }\n"
            "        enddate = { year = 1560 month = march day = 0 }\n"
            "        attackers = { type = war participant = { ENG } }\n"
            "        defenders = { type = war participant = { FRA } }\n"
            "    }\n"
            "    alliance = {\n        type = militaryalliance");
    replace("    landunit = {\n        name = \"Army of the Dunes\"",
            "    landunit = {\n"
            "        name = \"Host of Avaris\"\n"
            "        location = 282\n"
            "        morale = 1.0\n"
            "        infantry = 6000\n"
            "        cavalry = 500\n"
            "        artillery = 2\n"
            "        movetime = 1\n"
            "        movement = { 281 }\n"
            "    }\n"
            "    landunit = {\n        name = \"Army of the Dunes\"");
    replace("location = 281\n        morale = 0.9", "location = 282\n        morale = 0.9");
    replace("movetime = 6\n        movement = { 282 284 }",
            "movetime = 1\n        movement = { 284 }");
    replace("name = \"Brenmark Pikes\"\n        location = 284",
            "name = \"Brenmark Pikes\"\n        location = 281");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << s;
}

TEST(ProgramBattleWindows, TheFightingArmyShowsTheBattleAndTheBesiegingArmyTheSiege) {
    e2e::ProgramRun run;
    BattleAndSiege(run.PathOf("scenarios/amber_coast.ovg"));
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    std::vector<std::string> script = {std::to_string(pass + 10) + " click " + kBriefingButton,
                                       std::to_string(pass + 20) + " click " + e2e::kHintClose};
    // The four notices of the first day lie stacked; each OK closes the top one.
    for (const char* ok : {"311 250", "303 242", "295 234", "287 226"})
        script.push_back(std::to_string(pass + 30 + 4 * script.size()) + " click " + ok);
    for (const std::string& line : {std::to_string(pass + 60) + " click " + kFightingArmy,
                                    std::to_string(pass + 64) + " screenshot battle.bmp",
                                    std::to_string(pass + 66) + " click " + kBesiegingArmy,
                                    std::to_string(pass + 70) + " screenshot siege.bmp",
                                    std::to_string(pass + 72) + " close"})
        script.push_back(line);
    for (const std::string& line : script)
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    const e2e::Picture battle = e2e::ReadPicture(run.PathOf("battle.bmp").string());
    const e2e::Picture siege = e2e::ReadPicture(run.PathOf("siege.bmp").string());
    ASSERT_EQ(battle.width, 800) << run.Stderr();
    ASSERT_EQ(siege.width, 800) << run.Stderr();
    CheckSidebar(battle, "battle_window_run");
    CheckSidebar(siege, "siege_window_run");
}

} // namespace
