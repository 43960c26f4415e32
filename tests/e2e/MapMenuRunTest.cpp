// The map's right-click menu in the real program, played as a player meets
// it in a new game ("The Amber Coast" as England): a sea zone left-clicked,
// then the player's Garlo right-clicked and its regiments raised: the
// recruitment window opens for Garlo; the player's army right-clicked and
// disbanded: the confirmation asks first; the player's Fenisrak
// left-clicked, then Brenmark's province right-clicked and war declared:
// the diplomacy window asks to confirm the war on Brenmark. None of the
// windows that answer these commands was shown before; the entries are
// clicked beyond their words, on the row.
// The trace names each window the sidebar shows; screenshots, shrunk, are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;
constexpr const char* kBriefingButton = "511 402";
// The view the game starts with: a sea zone, Garlo and Fenisrak (the
// player's), the player's army and Brenmark's province.
constexpr int kSea[] = {391, 307};
constexpr int kGarlo[] = {470, 300};
constexpr int kArmy[] = {512, 270};
constexpr int kFenisrak[] = {600, 100};
constexpr int kBrenmark[] = {727, 99};

// The menu's frame opens 14 left and 16 above the pointer; its entries
// start 10 and 12 inside it, one line of the entry font each, a separator
// 5 pixels high.
constexpr int kEntryLine = 14;
constexpr int kSeparator = 5;

// The point of the menu entry after the lines and separators above it, the
// menu opened at the point, that many pixels into the row (past the words of
// a short entry); a menu beside the screen's right edge is moved left, its
// rows still reach x 780.
std::string Entry(const int (&at)[2], int linesAbove, int separatorsAbove, int intoRow) {
    const int x = std::min(at[0] - 14 + 10 + intoRow, 775);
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
             at(34, "rclick " + Point(kGarlo)),
             at(36, "screenshot own_menu.bmp"),
             // View, enter, ---, raise regiments.
             at(38, "click " + Entry(kGarlo, 2, 1, 100)),
             at(42, "screenshot raise.bmp"),
             at(44, "rclick " + Point(kArmy)),
             // Select all, ---, new, split, merge, ---, assault, siege,
             // cover, ---, disband.
             at(48, "click " + Entry(kArmy, 7, 3, 70)),
             at(52, "screenshot disband.bmp"),
             // Escape answers the question with Cancel.
             at(54, "keydown 27"),
             at(55, "keyup 27"),
             at(60, "click " + Point(kFenisrak)),
             at(64, "rclick " + Point(kBrenmark)),
             // View the province, view the country, ---, declare war.
             at(68, "click " + Entry(kBrenmark, 2, 1, 100)),
             at(72, "screenshot war.bmp"),
             at(74, "close"),
         })
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The start's own province window, the sea zone's window, Garlo's
    // recruitment window (not the sea zone's), Fenisrak's own province
    // window, the diplomacy window.
    EXPECT_EQ(SidebarWindows(run), (std::vector<int>{0, 9, 1, 11, 9, 2})) << run.Stderr();

    for (const char* name : {"own_menu", "raise", "disband", "war"}) {
        SCOPED_TRACE(name);
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << run.Stderr();
        e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink),
                          std::string("map_menu_run_") + name);
    }
}

} // namespace
