// The in-game menu in the real program, as a player uses it: the sidebar's
// game-settings button opens the menu over the running game (a shrunk
// screenshot against its golden); Save and Enter on the proposed name
// "<country>_<month>_<year>" writes the game into the scenario folder's
// saved games; Options sets another game speed into config.ov; a typed
// name saves the game with that speed beside it; Load of the typed name
// starts the game again from it, with the settings saved beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The sidebar's game-settings button; the menu's Save, Load, Options and
// Back buttons.
using e2e::kSettingsButton;
constexpr const char* kSaveButton = "400 197";
constexpr const char* kLoadButton = "400 244";
constexpr const char* kOptionsButton = "400 291";
constexpr const char* kBackButton = "400 438";
// On the options screen: the game speed's row, its choice "Faster" (the
// seventh, value 6) and OK.
constexpr const char* kSpeedRow = "250 156";
constexpr const char* kFasterChoice = "418 362";
constexpr const char* kOptionsOk = "490 464";
constexpr uint32_t kFaster = 6;
constexpr size_t kSpeedWord = 143;

// The script lines of a player at the keyboard, one key a pass from the
// pass given; answers the pass after them.
uint32_t Type(std::vector<std::string>& lines, uint32_t pass, const std::string& text) {
    for (const char c : text)
        lines.push_back(std::to_string(pass++) + " char " + std::to_string(int(c)));
    return pass;
}

TEST(ProgramGameMenu, TheSettingsButtonOpensTheMenuThatSavesSetsTheSpeedAndLoads) {
    e2e::ProgramRun run;
    const std::filesystem::path saved = run.PathOf("scenarios/save games");
    std::vector<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saved))
        before.push_back(entry.path());

    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    std::vector<std::string>& lines = walk.lines;
    uint32_t pass = walk.gamePass;
    auto at = [&](uint32_t when, const std::string& action) {
        lines.push_back(std::to_string(when) + " " + action);
    };
    // A key that nothing answers: the closing menu takes it and goes.
    auto nudge = [&](uint32_t when) {
        at(when, "keydown 16");
        at(when + 1, "keyup 16");
    };
    at(pass + 10, std::string("click ") + kBriefingButton);
    at(pass + 20, std::string("click ") + e2e::kHintClose);
    at(pass + 30, std::string("click ") + kSettingsButton);
    at(pass + 34, "screenshot menu.bmp");
    // Save: Enter takes the proposed name as it stands.
    at(pass + 36, std::string("click ") + kSaveButton);
    at(pass + 40, "char 13");
    nudge(pass + 42);
    // Options: another game speed, OK, back to the game.
    at(pass + 50, std::string("click ") + kSettingsButton);
    at(pass + 54, std::string("click ") + kOptionsButton);
    at(pass + 58, std::string("click ") + kSpeedRow);
    at(pass + 60, std::string("click ") + kFasterChoice);
    at(pass + 62, std::string("click ") + kOptionsOk);
    at(pass + 66, std::string("click ") + kBackButton);
    // Save again under a typed name, the new speed beside it.
    at(pass + 70, std::string("click ") + kSettingsButton);
    at(pass + 74, std::string("click ") + kSaveButton);
    pass += 76;
    for (int i = 0; i < 40; ++i)
        at(pass++, "char 8");
    pass = Type(lines, pass, "menutest");
    at(pass++, "char 13");
    nudge(pass);
    // Load the typed name: the game and the settings saved beside it.
    at(pass + 10, std::string("click ") + kSettingsButton);
    at(pass + 14, std::string("click ") + kLoadButton);
    pass = Type(lines, pass + 16, "menutest");
    at(pass++, "char 13");
    nudge(pass);
    at(pass + 40, "close");

    const uint32_t speedBefore = e2e::ConfigWord(run.PathOf("config.ov"), kSpeedWord);
    ASSERT_NE(speedBefore, kFaster);
    ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The menu's header and its first buttons.
    const e2e::Picture menu = e2e::ReadPicture(run.PathOf("menu.bmp").string());
    ASSERT_EQ(menu.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(menu, 224, 72, 576, 272, 2), "game_menu_run");

    // Two new saved games, one named for the country and the date, one as
    // typed, each with its settings beside it.
    std::vector<std::string> added;
    for (const auto& entry : std::filesystem::directory_iterator(saved))
        if (std::find(before.begin(), before.end(), entry.path()) == before.end())
            added.push_back(entry.path().filename().string());
    std::sort(added.begin(), added.end());
    ASSERT_EQ(added.size(), 4u) << run.Stderr();
    EXPECT_TRUE(added[0].ends_with("_March_1560.ovg")) << added[0];
    EXPECT_EQ(added[1], added[0] + ".cfg");
    EXPECT_EQ(added[2], "menutest.ovg");
    EXPECT_EQ(added[3], "menutest.ovg.cfg");
    EXPECT_GT(std::filesystem::file_size(saved / added[0]), 1000u);
    EXPECT_GT(std::filesystem::file_size(saved / added[2]), 1000u);

    EXPECT_NE(e2e::ConfigWord(saved / added[1], kSpeedWord), kFaster);
    EXPECT_EQ(e2e::ConfigWord(saved / added[3], kSpeedWord), kFaster);
    EXPECT_EQ(e2e::ConfigWord(run.PathOf("config.ov"), kSpeedWord), kFaster);

    const int first = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
    const int again = run.IndexOf("scenario started scenarios\\save games\\menutest.ovg running");
    ASSERT_GE(first, 0) << run.Stderr();
    EXPECT_GT(again, first) << run.Stderr();
}

} // namespace
