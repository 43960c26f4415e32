// The in-game menu in the real program: the game-settings button's key
// (F10) opens the menu over the running game (a shrunk screenshot against
// its golden), and Save, OK on the proposed name "<country>_<month>_<year>",
// writes the game into the scenario folder's saved games.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The menu's Save button and the file browser's OK.
constexpr const char* kSaveButton = "400 205";
constexpr const char* kBrowserOk = "460 472";

TEST(ProgramGameMenu, F10OpensTheMenuAndSaveWritesTheGame) {
    e2e::ProgramRun run;
    const std::filesystem::path saved = run.PathOf("scenarios/save games");
    std::vector<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saved))
        before.push_back(entry.path());

    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line :
         {std::to_string(pass + 10) + " click " + kBriefingButton,
          std::to_string(pass + 20) + " click " + e2e::kHintClose,
          std::to_string(pass + 30) + " keydown 121", std::to_string(pass + 31) + " keyup 121",
          std::to_string(pass + 34) + " screenshot menu.bmp",
          std::to_string(pass + 36) + " click " + kSaveButton,
          std::to_string(pass + 40) + " click " + kBrowserOk, std::to_string(pass + 60) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The menu's header and its first buttons.
    const e2e::Picture menu = e2e::ReadPicture(run.PathOf("menu.bmp").string());
    ASSERT_EQ(menu.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(menu, 224, 80, 576, 280, 2), "game_menu_run");

    // One new saved game, named for the country and the date, with its
    // settings beside it.
    std::vector<std::string> added;
    for (const auto& entry : std::filesystem::directory_iterator(saved))
        if (std::find(before.begin(), before.end(), entry.path()) == before.end())
            added.push_back(entry.path().filename().string());
    std::sort(added.begin(), added.end());
    ASSERT_EQ(added.size(), 2u) << run.Stderr();
    EXPECT_TRUE(added[0].ends_with("_March_1560.ovg")) << added[0];
    EXPECT_EQ(added[1], added[0] + ".cfg");
    EXPECT_GT(std::filesystem::file_size(saved / added[0]), 1000u);
}

} // namespace
