// Two games in one run of the program, as a player meets them: the tutorial
// played through its lessons and left to the main menu, then "The Known
// World 1492" chosen through the menus, saved and loaded again from the
// in-game menu. Each game's calendar keeps its pace from its first days
// (a month of the fastest speed passes before a fixed number of passes),
// and every notice of a game carries a date of that game. The screenshots
// of each game show no placeholder picture (ProgramRun looks at every shot).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
using e2e::kLessonOk;
// The sidebar's merchants button and its window's Send merchant.
constexpr const char* kMerchantsButton = "108 463";
constexpr const char* kSendMerchant = "157 430";
// The sidebar's game-settings button; the menu's Save, Load and Leave; the
// Leave of the question that follows; the OK of the end table.
using e2e::kSettingsButton;
constexpr const char* kSaveButton = "400 197";
constexpr const char* kLoadButton = "400 244";
constexpr const char* kLeaveButton = "400 385";
constexpr const char* kLeaveAnswer = "407 362";
constexpr const char* kEndTableOk = "428 575";
// A key nothing answers: its message in the trace marks a moment.
constexpr const char* kMarkerKey = "145";
const std::string kMarkerLine = std::string("message keyup ") + kMarkerKey;

class Script {
public:
    explicit Script(std::vector<std::string>& lines) : m_lines(lines) {}
    void At(uint32_t pass, const std::string& action) {
        m_lines.push_back(std::to_string(pass) + " " + action);
    }
    void Click(uint32_t pass, const char* point) { At(pass, std::string("click ") + point); }
    // Control and the keypad's "+" five times: the fastest game speed.
    void Fastest(uint32_t pass) {
        At(pass, "keydown 17");
        for (uint32_t i = 1; i <= 5; ++i)
            At(pass + i, "keydown 107");
        At(pass + 6, "keyup 17");
    }
    void Marker(uint32_t pass) { At(pass, std::string("keyup ") + kMarkerKey); }
    // One key a pass, then Enter and a key that closes the menu; answers
    // the pass after them.
    uint32_t Type(uint32_t pass, const std::string& text, bool clearFirst) {
        if (clearFirst)
            for (int i = 0; i < 40; ++i)
                At(pass++, "char 8");
        for (const char c : text)
            At(pass++, "char " + std::to_string(int(c)));
        At(pass++, "char 13");
        At(pass + 2, "keydown 16");
        At(pass + 3, "keyup 16");
        return pass + 4;
    }

private:
    std::vector<std::string>& m_lines;
};

// The trace lines from the first one equal to `from` up to (not including)
// the next "scenario started" line.
std::vector<std::string> GameLines(const std::vector<std::string>& lines, const std::string& from) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines) {
        if (line == from) {
            in = true;
            continue;
        }
        if (in && line.rfind("scenario started ", 0) == 0)
            break;
        if (in)
            out.push_back(line);
    }
    return out;
}

// The index of the first line of the game's lines that begins with the
// text; -1 when none.
int FirstBeginning(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(text, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

// Every notice of the game is dated in the year; there is at least one when
// the game is bound to bring one.
void ExpectNoticesOfTheYear(const std::vector<std::string>& lines, int year, bool some = true) {
    int notices = 0;
    for (const std::string& line : lines) {
        if (line.rfind("notice ", 0) != 0)
            continue;
        ++notices;
        EXPECT_NE(line.find(", " + std::to_string(year) + " : "), std::string::npos) << line;
    }
    if (some) {
        EXPECT_GT(notices, 0) << "no notice in the game of " << year;
    }
}

TEST(ProgramSecondGame, EachGameOfTheRunKeepsItsPaceAndItsOwnDates) {
    e2e::ProgramRun run;
    e2e::MenuWalk first = e2e::WalkToGame(run, "scenarios\\tutorial", "ENG");
    std::vector<std::string> lines = first.lines;
    Script script(lines);

    // The tutorial: its lessons, a merchant to the fair, the last lesson,
    // then most of March at the fastest speed (the clock counts some two
    // hundred ticks in all).
    const uint32_t g1 = first.gamePass;
    script.Click(g1 + 12, kBriefingButton);
    script.Click(g1 + 32, e2e::kHintClose);
    script.Click(g1 + 52, kLessonOk[0]);
    script.Click(g1 + 72, kLessonOk[1]);
    script.Click(g1 + 92, kLessonOk[2]);
    script.Click(g1 + 110, kMerchantsButton);
    script.Click(g1 + 120, kSendMerchant);
    script.At(g1 + 124, "screenshot merchant.bmp"); // the merchant on his way
    script.Fastest(g1 + 130);
    script.At(g1 + 300, "screenshot tutorial.bmp");
    script.Click(g1 + 302, kLessonOk[3]);
    script.Click(g1 + 440, kSettingsButton);
    script.Click(g1 + 450, kLeaveButton);
    script.Click(g1 + 470, kLeaveAnswer);
    script.At(g1 + 540, "screenshot table.bmp");
    script.Click(g1 + 550, kEndTableOk);

    // The known world as Denmark, from the main menu.
    e2e::MenuWalk second = e2e::WalkToGame(run, "scenarios\\world_1492", "DAN", g1 + 580);
    lines.insert(lines.end(), second.lines.begin(), second.lines.end());
    const uint32_t g2 = second.gamePass;
    script.Click(g2 + 12, kBriefingButton);
    script.Click(g2 + 32, e2e::kHintClose);
    script.At(g2 + 200, "screenshot world.bmp");
    // January at the fastest speed ends some two hundred passes after the
    // briefing: before the marker, unless the clock stands still.
    script.Marker(g2 + 260);
    // Saved under a name of its own, played on, loaded again.
    script.Click(g2 + 270, kSettingsButton);
    script.Click(g2 + 280, kSaveButton);
    uint32_t pass = script.Type(g2 + 286, "second", true);
    script.Click(pass + 10, kSettingsButton);
    script.Click(pass + 20, kLoadButton);
    pass = script.Type(pass + 26, "second", false);
    // The loaded game opens with its briefing and the hints.
    script.Click(pass + 30, kBriefingButton);
    script.Click(pass + 50, e2e::kHintClose);
    script.At(pass + 200, "screenshot loaded.bmp");
    // A month at the fastest speed (some two hundred passes) has ended
    // before the marker, wherever in its month the game was saved.
    script.Marker(pass + 300);
    script.At(pass + 301, "close");

    ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    const std::vector<std::string> trace = run.Lines();

    // The tutorial, to its last lesson, in its own year.
    const std::vector<std::string> tutorial =
        GameLines(trace, "scenario started scenarios\\tutorial.ovg running");
    ASSERT_FALSE(tutorial.empty()) << run.Stderr();
    EXPECT_GE(FirstBeginning(tutorial, "notice March 3, 1560 : Lesson: well done."), 0)
        << run.Stderr();
    ExpectNoticesOfTheYear(tutorial, 1560);

    // The second game: January ends before the marker, and its notices
    // are of 1492.
    const std::vector<std::string> world =
        GameLines(trace, "scenario started scenarios\\world_1492.ovg running");
    ASSERT_FALSE(world.empty()) << run.Stderr();
    const int february = FirstBeginning(world, "month 1492-1 hash");
    const int marker = FirstBeginning(world, kMarkerLine);
    ASSERT_GE(marker, 0) << run.Stderr();
    EXPECT_GE(february, 0) << run.Stderr();
    EXPECT_LT(february, marker) << run.Stderr();
    ExpectNoticesOfTheYear(world, 1492);

    // The game loaded from the in-game menu goes on at the same pace.
    const std::vector<std::string> loaded =
        GameLines(trace, "scenario started scenarios\\save games\\second.ovg running");
    ASSERT_FALSE(loaded.empty()) << run.Stderr();
    const int month = FirstBeginning(loaded, "month 1492-");
    const int loadedMarker = FirstBeginning(loaded, kMarkerLine);
    ASSERT_GE(loadedMarker, 0) << run.Stderr();
    EXPECT_GE(month, 0) << run.Stderr();
    EXPECT_LT(month, loadedMarker) << run.Stderr();
    // March and April may pass without news for Denmark; its months are
    // dated above.
    ExpectNoticesOfTheYear(loaded, 1492, false);
}

} // namespace
