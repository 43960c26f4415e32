// The main game screen's commands in the real program, reached as a player
// would: a right click on the player's own province opens its command menu,
// an entry of it does its command (the province is entered: selected, its
// window shown), the statistics button opens the year book, and a right
// click on the book opens the book's menu.
// Screenshots, shrunk, are compared with small golden pictures
// (ORV_UPDATE_GOLDENS set in the environment writes them anew); the
// entries and commands themselves are checked by the screen's own tests
// (tests/gamescreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 4;

// The demo scenario's view centred on Avaris: a point of Dunmere beside its
// centre of trade's symbol (a click there opens the centre's window), the
// player's province next to the capital; the menu opens there with its
// frame 14 left and 16 above the pointer, its first entry ("View the
// province") 10 and 12 inside the frame.
constexpr const char* kDunmere = "600 100";
constexpr const char* kFirstEntry = "635 102";
// The statistics button of the sidebar.
constexpr const char* kStatistics = "208 500";
constexpr const char* kBriefingButton = "511 402";
// A point on the open book's page.
constexpr const char* kOnTheBook = "300 250";

void CheckGolden(const e2e::Picture& shot, const std::string& name) {
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink);
    e2e::ExpectGolden(small, name);
}

TEST(ProgramScreenCommands, TheMenuOfAnOwnProvinceAndTheYearBook) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line : {std::to_string(pass + 10) + " click " + kBriefingButton,
                                    std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                    std::to_string(pass + 30) + " rclick " + kDunmere,
                                    std::to_string(pass + 32) + " screenshot menu.bmp",
                                    std::to_string(pass + 34) + " click " + kFirstEntry,
                                    std::to_string(pass + 36) + " screenshot chosen.bmp",
                                    std::to_string(pass + 38) + " click " + kStatistics,
                                    std::to_string(pass + 42) + " screenshot book.bmp",
                                    std::to_string(pass + 44) + " rclick " + kOnTheBook,
                                    std::to_string(pass + 46) + " screenshot book_menu.bmp",
                                    std::to_string(pass + 48) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture menu = e2e::ReadPicture(run.PathOf("menu.bmp").string());
    const e2e::Picture chosen = e2e::ReadPicture(run.PathOf("chosen.bmp").string());
    const e2e::Picture book = e2e::ReadPicture(run.PathOf("book.bmp").string());
    const e2e::Picture bookMenu = e2e::ReadPicture(run.PathOf("book_menu.bmp").string());
    ASSERT_EQ(menu.width, 800) << run.Stderr();
    ASSERT_EQ(chosen.width, 800);
    ASSERT_EQ(book.width, 800);
    CheckGolden(menu, "screen_command_menu");
    CheckGolden(chosen, "screen_command_chosen");
    CheckGolden(book, "screen_year_book");
    // The book lets the right button through: the screen opens the book's
    // menu of pages over it.
    ASSERT_EQ(bookMenu.width, 800);
    CheckGolden(bookMenu, "screen_year_book_menu");
}

} // namespace
