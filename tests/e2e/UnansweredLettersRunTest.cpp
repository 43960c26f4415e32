// A saved game of "The Known World 1492" played as Portugal at the fastest
// speed, the player's notices set to the log rather than to boxes, left
// alone: the set-up's clicks, the briefing's button, the console's word that
// keeps the computer players from declaring any war, and the speed, nothing
// more. The game was saved on the last day of January 1492 with Portugal
// bound to Muscovy rather than to Castile (the scenario's Iberian Compact)
// and Poland gone: Muscovy holds its lands, the rebels its three core
// provinces. So Poland rises again as the month turns, by the rules alone
// (each of its six provinces gives it an even chance), declares war on
// Muscovy, and Muscovy calls Portugal to arms: no computer player's decision
// brings the call or moves its date. The call waits unanswered for its two
// months and its blinking, and is declined: once, with one notice of the
// broken word, and the game plays on. (Declining, the letter stood in its
// column past its deadline while the host's dishonour came back to the
// screen, and declined again without end: the program died of its stack
// some months later.) A saved game holds no letter (its answer waited on
// the screen): the call comes as the saved game's first month turns.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "engine/Date.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
constexpr const char* kSavedGame = "called_to_arms";
// The console's word: no computer player declares war.
constexpr const char* kNoWarPlans = "grevn";
constexpr const char* kWar = " : War declared: Poland has declared war on Muscovy.";
constexpr const char* kBrokenWord = " : We broke our word: we failed Muscovy.";
// The last month played (the months count from 0): August 1492.
constexpr int kLastMonth = 7;

// The player's settings with every notice off the boxes: none opens as a
// box or pauses the game, so every letter waits in the column.
void WriteSettingsWithoutBoxes(const std::filesystem::path& file) {
    CConfig settings;
    settings.FillDefaults();
    for (size_t i = 0; i < kConfigMessageTypes; ++i) {
        settings.Block()[ConfigOffset::kMessageBox + i] = 0;
        settings.Block()[ConfigOffset::kMessagePause + i] = 0;
    }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(settings.Block().data()),
              static_cast<std::streamsize>(settings.Block().size()));
}

// The text replaced once; a failure of the calling test when it is not
// there.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The country block of the tag: from its "country = {" line to its closing
// brace's line, both included ([begin, end)); npos when none.
std::pair<size_t, size_t> CountryBlock(const std::string& world, const std::string& tag) {
    const size_t tagAt = world.find("    tag = " + tag + "\r\n");
    if (tagAt == std::string::npos)
        return {std::string::npos, std::string::npos};
    const size_t begin = world.rfind("country = {", tagAt);
    const size_t close = world.find("\r\n}\r\n", tagAt);
    return {begin, close + 5};
}

// The scenario saved on January 30, 1492 (the month's last day) as the
// game above: Portugal's compact is Muscovy's, Poland's block is gone, its
// six provinces and cities Muscovy's, the rebels holding its three core
// provinces (Poland's claim in the world's revolt table: 334 330 335, and
// 333 336 331 beside them).
std::string CalledToArmsSavedGame(std::string world) {
    ReplaceOnce(world, "header = {\r\n", "header = {\r\n    saved = yes\r\n");
    ReplaceOnce(world, "startdate = { year = 1492 month = january day = 0 }",
                "startdate = { year = 1492 month = january day = 29 }");
    ReplaceOnce(world, "participant = { SPA POR }", "participant = { RUS POR }");
    const auto [begin, end] = CountryBlock(world, "POL");
    EXPECT_NE(begin, std::string::npos);
    if (begin == std::string::npos)
        return {};
    const std::string poland = world.substr(begin, end - begin);
    world.erase(begin, end - begin);
    // Poland's cities, in Muscovy's block: the capital is Muscovy's own.
    std::string cities;
    for (size_t at = poland.find("    city = {"); at != std::string::npos;
         at = poland.find("    city = {", at + 1))
        cities += poland.substr(at, poland.find("\r\n    }\r\n", at) + 8 - at);
    for (size_t at = cities.find("        capital = yes\r\n"); at != std::string::npos;
         at = cities.find("        capital = yes\r\n"))
        cities.erase(at, 23);
    const auto [russia, russiaEnd] = CountryBlock(world, "RUS");
    EXPECT_NE(russia, std::string::npos);
    if (russia == std::string::npos)
        return {};
    std::string muscovy = world.substr(russia, russiaEnd - russia);
    ReplaceOnce(muscovy, "    ownedprovinces = { 342 345 328 347 327 329 352 325 }",
                "    ownedprovinces = { 342 345 328 347 327 329 352 325 334 330 335 333 336 331 }");
    ReplaceOnce(muscovy, "    controlledprovinces = { 342 345 328 347 327 329 352 325 }",
                "    controlledprovinces = { 342 345 328 347 327 329 352 325 333 336 331 }");
    ReplaceOnce(muscovy, "    city = {", cities + "    city = {");
    world.replace(russia, russiaEnd - russia, muscovy);
    ReplaceOnce(world, "    tag = REB\r\n",
                "    tag = REB\r\n    controlledprovinces = { 334 330 335 }\r\n");
    return world;
}

// The date of a notice line ("notice May 28, 1492 : ..."); none when the
// line is no notice with a date.
std::optional<CDate> NoticeDate(const std::string& line) {
    static const std::array<const char*, 12> kMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    char month[16] = {};
    int day = 0;
    int year = 0;
    if (std::sscanf(line.c_str(), "notice %15s %d, %d :", month, &day, &year) != 3)
        return std::nullopt;
    for (size_t m = 0; m < kMonths.size(); ++m)
        if (std::string(month) == kMonths[m])
            return CDate(day - 1, static_cast<int>(m), year);
    return std::nullopt;
}

// Months from January 1492 (0) of the date.
int MonthIndex(const CDate& date) {
    return (date.year - 1492) * 12 + date.month;
}

TEST(ProgramUnansweredLetters, PortugalLeftAloneOutlivesTheCallToArmsItLeftUnanswered) {
    e2e::ProgramRun run;
    // Passes of 90 ms: a day at the fastest speed (6 ticks of 15 ms) is one
    // frame. The letter's deadline and blinking count the game's days and
    // the clock's ticks, not the frames drawn.
    run.env["ORVANDEL_VIRTUAL_CLOCK"] = "90";
    const std::string game =
        CalledToArmsSavedGame(e2e::ReadAll(run.PathOf("scenarios/world_1492.ovg")));
    if (testing::Test::HasFailure())
        return;
    std::ofstream(run.PathOf(std::string("scenarios/save games/") + kSavedGame + ".ovg"),
                  std::ios::binary)
        << game;
    WriteSettingsWithoutBoxes(run.PathOf(CConfig::kFileName));
    e2e::MenuWalk walk =
        e2e::WalkToGame(run, std::string("scenarios\\save games\\") + kSavedGame, "POR");
    std::vector<std::string> lines = walk.lines;
    const uint32_t g = walk.gamePass;
    lines.push_back(std::to_string(g + 10) + " click " + kBriefingButton);
    // F12 opens the console and closes it again.
    lines.push_back(std::to_string(g + 20) + " keydown 123");
    lines.push_back(std::to_string(g + 21) + " keyup 123");
    const uint32_t typed = e2e::TypeConsoleLine(lines, g + 22, kNoWarPlans);
    lines.push_back(std::to_string(typed + 1) + " keydown 123");
    lines.push_back(std::to_string(typed + 2) + " keyup 123");
    // Control and the keypad's "+" until the fastest speed.
    const uint32_t speed = typed + 10;
    lines.push_back(std::to_string(speed) + " keydown 17");
    for (uint32_t i = 1; i <= 7; ++i)
        lines.push_back(std::to_string(speed + i) + " keydown 107");
    lines.push_back(std::to_string(speed + 8) + " keyup 17");
    lines.push_back("month-1492-" + std::to_string(kLastMonth) + "+2 close");

    ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    ASSERT_GE(run.IndexOf(std::string("scenario started scenarios\\save games\\") + kSavedGame +
                          ".ovg running"),
              0)
        << run.Stderr();

    // The call's date (Poland's war), the notices of a broken word, and
    // the letters waiting as each month begins.
    std::optional<CDate> called;
    std::vector<CDate> broken;
    std::vector<int> months;
    std::vector<int> letters;
    for (const std::string& line : run.Lines()) {
        int year = 0;
        int month = 0;
        if (std::sscanf(line.c_str(), "month %d-%d hash", &year, &month) == 2)
            months.push_back((year - 1492) * 12 + month);
        int popups = 0;
        int waiting = 0;
        if (std::sscanf(line.c_str(), "waiting %d popups %d letters", &popups, &waiting) == 2)
            letters.push_back(waiting);
        if (line.find(kWar) != std::string::npos && !called)
            called = NoticeDate(line);
        if (line.find(kBrokenWord) != std::string::npos)
            if (const std::optional<CDate> date = NoticeDate(line))
                broken.push_back(*date);
    }
    ASSERT_FALSE(months.empty()) << run.Stderr();
    ASSERT_EQ(letters.size(), months.size()) << run.Stderr();
    EXPECT_EQ(months.back(), kLastMonth) << "the clock did not reach the last month";
    // The call comes at a month's turn: February's, or (the rolls falling
    // otherwise, one chance in 64) March's, which the game still plays out.
    ASSERT_TRUE(called.has_value()) << run.Stderr();
    EXPECT_EQ(called->day, 0) << run.Stderr();
    EXPECT_LE(MonthIndex(*called), 2) << run.Stderr();

    // Declined once, past its deadline, as its blinking (320 ticks, some 54
    // days at a frame a day) has run its course.
    CDate deadline = *called;
    deadline.AddMonths(2);
    ASSERT_EQ(broken.size(), 1u) << run.Stderr();
    EXPECT_TRUE(broken[0].IsAfter(deadline)) << run.Stderr();
    CDate latest = deadline;
    latest.AddMonths(3);
    EXPECT_TRUE(latest.IsAfter(broken[0])) << run.Stderr();
    // It waits in the column as each month from the call's to the deadline
    // begins, and no letter waits after it was declined.
    const int declined = MonthIndex(broken[0]);
    ASSERT_LT(declined + 1, kLastMonth) << "the game did not play on after the letter went";
    for (size_t i = 0; i < months.size(); ++i) {
        if (months[i] > MonthIndex(*called) && months[i] <= declined)
            EXPECT_GE(letters[i], 1) << "month " << months[i];
        if (months[i] > declined)
            EXPECT_EQ(letters[i], 0) << "month " << months[i];
    }
}

} // namespace
