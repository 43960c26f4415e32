// The tutorial as a player meets it, twice in one run of the program: its
// lessons to the last, the speed raised and lowered with Control and the
// main keyboard's "=" and "-" (a laptop has no keypad), the in-game menu
// opened while a lesson's arrow stands on the map, the question "Leave the
// game" answered Stay and then Leave, and the tutorial chosen again from the
// main menu. Each lesson's line in the message log is whole sentences; the
// menu is drawn over no arrow, and the arrow goes with the last lesson; the
// game stands still while the question is open; leaving the finished
// tutorial is a victory; the second tutorial starts at its own pace, not at
// the speed the first one was left at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
using e2e::kLessonOk;
constexpr const char* kMerchantsButton = "108 463";
constexpr const char* kSendMerchant = "157 430";
// The sidebar's game-settings button; the menu's Back and Leave; the two
// answers of the question that follows; the OK of the end table.
using e2e::kSettingsButton;
constexpr const char* kBackButton = "400 438";
constexpr const char* kLeaveButton = "400 385";
constexpr const char* kStayAnswer = "566 362";
// The question asked a second time opens a little lower and to the right.
constexpr const char* kSecondLeaveAnswer = "431 386";
constexpr const char* kEndTableOk = "428 575";
// A key nothing answers: its message in the trace marks a moment.
constexpr const char* kMarkerKey = "145";
const std::string kMarkerLine = std::string("message keyup ") + kMarkerKey;
// The main keyboard's "=" / "+" and "-" keys.
constexpr const char* kEqualsKey = "187";
constexpr const char* kMinusKey = "189";
constexpr size_t kSpeedWord = 143;
// The speed every tutorial starts at: the first one the set-up offers.
constexpr uint32_t kTutorialSpeed = 2;

// The indexes of the trace lines that begin with the text, from `from` on.
std::vector<int> Beginning(const std::vector<std::string>& lines, const std::string& text,
                           int from = 0) {
    std::vector<int> found;
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i)
        if (lines[i].rfind(text, 0) == 0)
            found.push_back(static_cast<int>(i));
    return found;
}

// The pixels of the picture in the lesson arrow's dark red (about 57, 0, 0)
// inside the rectangle.
int RedPixels(const e2e::Picture& picture, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* pixel = picture.At(x, y);
            if (pixel[0] >= 40 && pixel[0] <= 80 && pixel[1] < 12 && pixel[2] < 12)
                ++count;
        }
    return count;
}

TEST(ProgramTutorialTour, TwoTutorialsOfOneRunToTheEndAndLeave) {
    e2e::ProgramRun run;
    e2e::MenuWalk first = e2e::WalkToGame(run, "scenarios\\tutorial", "ENG");
    std::vector<std::string> lines = first.lines;
    auto at = [&](uint32_t pass, const std::string& action) {
        lines.push_back(std::to_string(pass) + " " + action);
    };
    auto click = [&](uint32_t pass, const char* point) { at(pass, std::string("click ") + point); };

    const uint32_t g1 = first.gamePass;
    click(g1 + 12, kBriefingButton);
    click(g1 + 32, e2e::kHintClose);
    click(g1 + 52, kLessonOk[0]);
    click(g1 + 72, kLessonOk[1]);
    click(g1 + 92, kLessonOk[2]);
    // The trade lesson's arrow stands at the fair: the menu lies over it.
    click(g1 + 100, kSettingsButton);
    at(g1 + 104, "screenshot menu_arrow.bmp");
    click(g1 + 106, kBackButton);
    click(g1 + 110, kMerchantsButton);
    click(g1 + 120, kSendMerchant);
    // Control with "=" five times and "-" once, then "=" again: the
    // fastest speed by way of the one below it.
    at(g1 + 130, "keydown 17");
    for (uint32_t i = 1; i <= 5; ++i)
        at(g1 + 130 + i, std::string("keydown ") + kEqualsKey);
    at(g1 + 136, std::string("keydown ") + kMinusKey);
    at(g1 + 137, std::string("keydown ") + kEqualsKey);
    at(g1 + 138, "keyup 17");
    at(g1 + 300, "screenshot farewell.bmp");
    click(g1 + 302, kLessonOk[3]);
    at(g1 + 330, "screenshot after.bmp");
    // Leave, answered Stay: the game stands while the question is open.
    click(g1 + 440, kSettingsButton);
    click(g1 + 450, kLeaveButton);
    at(g1 + 454, std::string("keyup ") + kMarkerKey);
    at(g1 + 456, "screenshot question.bmp");
    at(g1 + 760, std::string("keyup ") + kMarkerKey);
    click(g1 + 762, kStayAnswer);
    at(g1 + 1100, std::string("keyup ") + kMarkerKey);
    // Leave, answered Leave: the lessons are done, the end is a victory.
    click(g1 + 1110, kSettingsButton);
    click(g1 + 1120, kLeaveButton);
    click(g1 + 1140, kSecondLeaveAnswer);
    at(g1 + 1200, "screenshot table.bmp");
    click(g1 + 1210, kEndTableOk);

    // The tutorial again, from the main menu.
    e2e::MenuWalk second = e2e::WalkToGame(run, "scenarios\\tutorial", "ENG", g1 + 1240);
    lines.insert(lines.end(), second.lines.begin(), second.lines.end());
    const uint32_t g2 = second.gamePass;
    click(g2 + 12, kBriefingButton);
    click(g2 + 32, e2e::kHintClose);
    at(g2 + 60, "close");

    ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    const std::vector<std::string> trace = run.Lines();

    // Each lesson's log line: its first and third text, each a sentence.
    for (const char* line : {"Lesson: welcome aboard. Pause stops time.",
                             "Lesson: behold your capital. Guard it well.",
                             "Lesson: trade brings gold. Send a merchant to the fair.",
                             "Lesson: well done. War is now allowed."}) {
        bool found = false;
        for (const std::string& notice : trace)
            found = found || (notice.rfind("notice ", 0) == 0 &&
                              notice.find(std::string(" : ") + line) != std::string::npos);
        EXPECT_TRUE(found) << line << "\n" << run.Stderr();
    }

    // The speed keys of the main keyboard, each with its line, which
    // carries no date.
    const std::vector<std::string> speeds = {"faster", "fastest", "faster", "fastest"};
    int from = 0;
    for (const std::string& speed : speeds) {
        const std::vector<int> found = Beginning(trace, "log entry ", from);
        int hit = -1;
        for (int i : found)
            if (trace[static_cast<size_t>(i)] == "log entry Game speed: " + speed) {
                hit = i;
                break;
            }
        ASSERT_GE(hit, 0) << speed << "\n" << run.Stderr();
        from = hit + 1;
    }

    // The menu over the trade lesson's arrow shows no arrow on it.
    const e2e::Picture menu = e2e::ReadPicture(run.PathOf("menu_arrow.bmp").string());
    ASSERT_EQ(menu.width, 800) << run.Stderr();
    EXPECT_EQ(RedPixels(menu, 224, 80, 576, 520), 0);
    // After the last lesson no arrow is left on the map.
    const e2e::Picture after = e2e::ReadPicture(run.PathOf("after.bmp").string());
    ASSERT_EQ(after.width, 800) << run.Stderr();
    EXPECT_EQ(RedPixels(after, 224, 0, 800, 600), 0);

    // No month ends while the question is open; one does soon after Stay.
    const std::vector<int> markers = Beginning(trace, kMarkerLine);
    ASSERT_EQ(markers.size(), 3u) << run.Stderr();
    const std::vector<int> months = Beginning(trace, "month 1560-");
    int whileAsked = 0, afterStay = 0;
    for (int month : months) {
        whileAsked += month > markers[0] && month < markers[1] ? 1 : 0;
        afterStay += month > markers[1] && month < markers[2] ? 1 : 0;
    }
    EXPECT_EQ(whileAsked, 0) << run.Stderr();
    EXPECT_GT(afterStay, 0) << run.Stderr();

    // Leaving the finished tutorial shows the victory screen (7), not the
    // defeat screen (8).
    EXPECT_TRUE(run.Has("front end state 7")) << run.Stderr();
    EXPECT_FALSE(run.Has("front end state 8")) << run.Stderr();

    // The second tutorial started, at its own speed.
    const std::vector<int> starts =
        Beginning(trace, "scenario started scenarios\\tutorial.ovg running");
    EXPECT_EQ(starts.size(), 2u) << run.Stderr();
    EXPECT_EQ(e2e::ConfigWord(run.PathOf("config.ov"), kSpeedWord), kTutorialSpeed);
}

} // namespace
