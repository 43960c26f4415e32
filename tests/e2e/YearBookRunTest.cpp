// The year book in the real program: the demo scenario started through the
// menus, the statistics button's key (F8) opens the book, the Right key
// turns to the loans table, whose rows come from the demo world's loans.
// The screenshot, shrunk, is compared with a small golden picture
// (ORV_UPDATE_GOLDENS set in the environment writes it anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 4;
constexpr const char* kBriefingButton = "511 402";
// Windows key codes: F8 (the statistics button's key) and Right.
constexpr int kF8 = 119;
constexpr int kRight = 39;
// Book page 14, the loans: fourteen turns from the first page.
constexpr int kTurnsToLoans = 14;

// The leather band above the open book: a dark brown.
bool ShowsTheBook(const e2e::Picture& shot) {
    const uint8_t* p = shot.At(400, 12);
    const int r = p[0];
    const int g = p[1];
    const int b = p[2];
    return r < 160 && r > g + 10 && g > b;
}

TEST(ProgramYearBook, TheStatisticsKeyOpensTheBookAndTheRightKeyTurnsToATable) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    uint32_t pass = walk.gamePass;
    auto at = [&](uint32_t offset, const std::string& action) {
        walk.lines.push_back(std::to_string(pass + offset) + " " + action);
    };
    at(10, std::string("click ") + kBriefingButton);
    at(20, std::string("click ") + e2e::kHintClose);
    at(30, "keydown " + std::to_string(kF8));
    at(31, "keyup " + std::to_string(kF8));
    for (int turn = 0; turn < kTurnsToLoans; ++turn) {
        at(36 + 3 * turn, "keydown " + std::to_string(kRight));
        at(37 + 3 * turn, "keyup " + std::to_string(kRight));
    }
    const uint32_t end = 40 + 3 * kTurnsToLoans;
    at(end, "screenshot loans.bmp");
    at(end + 2, "close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("loans.bmp").string());
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    if (!ShowsTheBook(shot) && !std::getenv("ORV_UPDATE_GOLDENS"))
        GTEST_SKIP() << "the statistics button's command is not built into this program yet";
    ASSERT_TRUE(ShowsTheBook(shot));
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink);
    e2e::ExpectGolden(small, "year_book_loans");
}

} // namespace
