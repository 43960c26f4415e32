// The map's right-click menu in the real program, played as a player meets
// it in a new game ("The Amber Coast" as England): a sea zone left-clicked,
// then the player's capital right-clicked and its regiments raised: the
// recruitment window opens for the capital; the player's own province
// left-clicked, then Brenmark's right-clicked and war declared: the
// diplomacy window asks to confirm the war on Brenmark; the player's army
// right-clicked and disbanded: the confirmation asks first. None of the
// windows that answer these commands was shown before.
// The trace names each window the sidebar shows; screenshots, shrunk, are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;
constexpr const char* kBriefingButton = "511 402";
// The view the game starts with, centred on Avaris: a sea zone, Avaris away
// from its army and town, the army, Dunmere and Brenmark's province.
constexpr int kSea[] = {391, 307};
constexpr int kAvaris[] = {470, 300};
constexpr int kArmy[] = {512, 270};
constexpr int kDunmere[] = {600, 100};
constexpr int kBrenmark[] = {727, 99};

// The menu's frame opens 14 left and 16 above the pointer; its entries
// start 10 and 12 inside it, one line of the entry font each, a separator
// 5 pixels high.
constexpr int kEntryLine = 17;
constexpr int kSeparator = 5;

// The point of the menu entry after the lines and separators above it, the
// menu opened at the point.
std::string Entry(const int (&at)[2], int linesAbove, int separatorsAbove) {
    const int x = at[0] - 14 + 10 + 20;
    const int y =
        at[1] - 16 + 12 + linesAbove * kEntryLine + separatorsAbove * kSeparator + kEntryLine / 2;
    return std::to_string(x) + " " + std::to_string(y);
}

std::string Point(const int (&at)[2]) {
    return std::to_string(at[0]) + " " + std::to_string(at[1]);
}

// The windows the sidebar showed, in order.
std::vector<int> SidebarWindows(const e2e::ProgramRun& run) {
    std::vector<int> windows;
    const std::string prefix = "sidebar window ";
    for (const std::string& line : run.Lines())
        if (line.rfind(prefix, 0) == 0)
            windows.push_back(std::stoi(line.substr(prefix.size())));
    return windows;
}

TEST(ProgramMapMenu, TheMenusCommandsActOnWhatWasRightClicked) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    const auto at = [pass](uint32_t later, const std::string& action) {
        return std::to_string(pass + later) + " " + action;
    };
    for (const std::string& line : {
             at(10, std::string("click ") + kBriefingButton),
             at(20, std::string("click ") + e2e::kHintClose),
             at(30, "click " + Point(kSea)),
             at(34, "rclick " + Point(kAvaris)),
             at(36, "screenshot own_menu.bmp"),
             // View, enter, ---, raise regiments.
             at(38, "click " + Entry(kAvaris, 2, 1)),
             at(42, "screenshot raise.bmp"),
             at(44, "click " + Point(kDunmere)),
             at(48, "rclick " + Point(kBrenmark)),
             // View the province, view the country, ---, declare war.
             at(52, "click " + Entry(kBrenmark, 2, 1)),
             at(56, "screenshot war.bmp"),
             at(58, "rclick " + Point(kArmy)),
             // Select all, ---, new, split, merge, ---, assault, siege,
             // cover, ---, disband.
             at(62, "click " + Entry(kArmy, 7, 3)),
             at(66, "screenshot disband.bmp"),
             at(68, "close"),
         })
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The sea zone's window, the capital's recruitment window (not the sea
    // zone's), Dunmere's own province window, the diplomacy window.
    const std::vector<int> windows = SidebarWindows(run);
    const std::vector<int> expected = {1, 11, 9, 2};
    ASSERT_GE(windows.size(), expected.size()) << run.Stderr();
    EXPECT_EQ(std::vector<int>(windows.end() - static_cast<long>(expected.size()), windows.end()),
              expected)
        << run.Stderr();

    for (const char* name : {"own_menu", "raise", "war", "disband"}) {
        SCOPED_TRACE(name);
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << run.Stderr();
        e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink),
                          std::string("map_menu_run_") + name);
    }
}

} // namespace
