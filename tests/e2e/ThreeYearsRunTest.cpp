// Three years of "The Known World 1492" as Denmark at the fastest speed, as
// a player who answers nothing: the briefing and the hints closed, then the
// game left to run. The clock reaches January 1495, and what waits for the
// player stays few all the way: the popups of the game frame that each want
// their OK and the letters in the column beside the sidebar (the trace's
// "waiting" line of every month). The run played ten years once; what it
// guards shows within two: letters that never ran out numbered 5 by July
// 1493 (and 16 after ten years), while the waits of the game that keeps
// them few are the same month by month in three years as in ten.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";

// What may wait at once. A letter that is not answered is declined once
// its two months and its blinking have run out: one or two wait at a time
// (at most 2 in these three years); letters that never ran out piled up to
// 5 within a year and a half, and the same offer repeated while it waits
// grows them too. A notice the settings show as a box stays until its OK
// and none of them pauses the game by default (only a mercenary's offer
// does): these three years of Denmark leave 3 open at their end (ten years
// left 9); a box stacked for every month breaks the bound within the first
// year, and every box opened twice (6 by 1494) breaks it too.
constexpr int kMostPopups = 5;
constexpr int kMostLetters = 4;

struct Waiting {
    int popups = 0;
    int letters = 0;
};

TEST(ProgramThreeYears, TheKnownWorldAtTheFastestSpeedKeepsWhatWaitsFew) {
    e2e::ProgramRun run;
    // Passes of 90 ms: a day at the fastest speed (6 ticks of 15 ms) is one
    // frame rather than six. What is checked is each month's waits, which
    // come from the days played, not from the frames drawn between them (a
    // letter's blinking counts the clock's ticks): at 30 ms a pass the
    // months' waits and world hashes were the same for years.
    run.env["ORVANDEL_VIRTUAL_CLOCK"] = "90";
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\world_1492", "DAN");
    std::vector<std::string> lines = walk.lines;
    const uint32_t g = walk.gamePass;
    lines.push_back(std::to_string(g + 12) + " click " + kBriefingButton);
    lines.push_back(std::to_string(g + 32) + " click " + e2e::kHintClose);
    // Control and the keypad's "+" until the fastest speed.
    lines.push_back(std::to_string(g + 40) + " keydown 17");
    for (uint32_t i = 1; i <= 7; ++i)
        lines.push_back(std::to_string(g + 40 + i) + " keydown 107");
    lines.push_back(std::to_string(g + 48) + " keyup 17");
    // The months count from 0: January 1495.
    lines.push_back("month-1495-0+2 screenshot three_years.bmp");
    lines.push_back("month-1495-0+3 close");

    ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // Every month's line of what waits, after that month's date.
    std::vector<std::string> months;
    std::vector<Waiting> waiting;
    for (const std::string& line : run.Lines()) {
        if (line.rfind("month ", 0) == 0) {
            months.push_back(line.substr(6, line.find(' ', 6) - 6));
            continue;
        }
        Waiting now;
        const char* format = "waiting %d popups %d letters";
        if (std::sscanf(line.c_str(), format, &now.popups, &now.letters) == 2)
            waiting.push_back(now);
    }
    ASSERT_FALSE(months.empty()) << run.Stderr();
    EXPECT_EQ(months.front(), "1492-0");
    EXPECT_EQ(months.back(), "1495-0") << "the clock did not run three years";
    ASSERT_EQ(waiting.size(), months.size());
    for (size_t i = 0; i < waiting.size(); ++i) {
        SCOPED_TRACE(months[i]);
        EXPECT_LE(waiting[i].popups, kMostPopups);
        EXPECT_LE(waiting[i].letters, kMostLetters);
    }
}

} // namespace
