// Ten years of "The Known World 1492" as Denmark at the fastest speed, as a
// player who answers nothing: the briefing and the hints closed, then the
// game left to run. The clock reaches January 1502, and what waits for the
// player stays few all the way: the popups of the game frame that each want
// their OK and the letters in the column beside the sidebar (the trace's
// "waiting" line of every month).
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
// (at most 2 in these ten years); letters that never ran out piled up to 7
// within two years, and the same offer repeated while it waits grows them
// too. A notice the settings show as a box stays until its OK and none of
// them pauses the game by default (only a mercenary's offer does): these ten
// years of Denmark leave 9 open at their end; a box stacked for every month
// or every repeat of an event (the fault once seen: 15 boxes and 16 letters
// after ten years) breaks the bound.
constexpr int kMostPopups = 12;
constexpr int kMostLetters = 4;

struct Waiting {
    int popups = 0;
    int letters = 0;
};

TEST(ProgramTenYears, TheKnownWorldAtTheFastestSpeedKeepsWhatWaitsFew) {
    e2e::ProgramRun run;
    // Passes of 30 ms, as on a machine that draws 33 frames a second: a day
    // at the fastest speed (6 ticks of 15 ms) is three frames rather than
    // six. What is checked is each month's waits, which come from the days
    // played, not from the frames drawn between them; half the frames halve
    // the run's drawing under the sanitizers.
    run.env["ORVANDEL_VIRTUAL_CLOCK"] = "30";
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
    // The months count from 0: January 1502.
    lines.push_back("month-1502-0+2 screenshot ten_years.bmp");
    lines.push_back("month-1502-0+3 close");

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
    EXPECT_EQ(months.back(), "1502-0") << "the clock did not run ten years";
    ASSERT_EQ(waiting.size(), months.size());
    for (size_t i = 0; i < waiting.size(); ++i) {
        SCOPED_TRACE(months[i]);
        EXPECT_LE(waiting[i].popups, kMostPopups);
        EXPECT_LE(waiting[i].letters, kMostLetters);
    }
}

} // namespace
