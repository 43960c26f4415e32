// "The Known World 1492" as Portugal at the fastest speed, the player's
// notices set to the log rather than to boxes, left alone: the set-up's
// clicks, the briefing's button and the speed, nothing more. The run's copy
// of the world binds Portugal to Muscovy rather than to Castile (the
// scenario's Iberian Compact): Muscovy's war on Kazan, which it declares in
// the first year of most games, brings Portugal an ally's call to arms, on
// May 28, 1492 in the game of this seed. The call waits unanswered for its
// two months and its blinking, and is declined: once, with one notice of
// the broken word, and the game plays on into the autumn. (Declining, the
// letter stood in its column past its deadline while the host's dishonour
// came back to the screen, and declined again without end: the program died
// of its stack some months later.) The world as the scenario has it brought
// the same call from Castile only in 1496.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The clock of the game in which the call comes (its seed): in it
// Muscovy's war comes after Castile's letter of a marriage has run out,
// so that the call waits alone.
constexpr const char* kClock = "2026 12 4 17 10 3 0 0";
// The scenario's military alliance of Portugal, and the ally put in
// Castile's place.
constexpr const char* kCompact = "participant = { SPA POR }";
constexpr const char* kCompactWithMuscovy = "participant = { RUS POR }";
constexpr const char* kWar = " : War declared: Muscovy has declared war on Kazan.";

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

// The run's copy of the world: Portugal's compact is Muscovy's.
void AllyPortugalWithMuscovy(const std::filesystem::path& file) {
    std::string world = e2e::ReadAll(file);
    const size_t at = world.find(kCompact);
    ASSERT_NE(at, std::string::npos) << kCompact;
    world.replace(at, std::string(kCompact).size(), kCompactWithMuscovy);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << world;
}

TEST(ProgramUnansweredLetters, PortugalLeftAloneOutlivesTheCallToArmsItLeftUnanswered) {
    e2e::ProgramRun run;
    // Passes of 90 ms: a day at the fastest speed (6 ticks of 15 ms) is one
    // frame. The letter's deadline and blinking count the game's days and
    // the clock's ticks, not the frames drawn.
    run.env["ORVANDEL_VIRTUAL_CLOCK"] = "90";
    AllyPortugalWithMuscovy(run.PathOf("scenarios/world_1492.ovg"));
    if (testing::Test::HasFatalFailure())
        return;
    WriteSettingsWithoutBoxes(run.PathOf(CConfig::kFileName));
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\world_1492", "POR");
    run.env["ORVANDEL_UTC_TIME"] = kClock;
    std::vector<std::string> lines = walk.lines;
    const uint32_t g = walk.gamePass;
    lines.push_back(std::to_string(g + 10) + " click " + kBriefingButton);
    // Control and the keypad's "+" until the fastest speed.
    lines.push_back(std::to_string(g + 40) + " keydown 17");
    for (uint32_t i = 1; i <= 7; ++i)
        lines.push_back(std::to_string(g + 40 + i) + " keydown 107");
    lines.push_back(std::to_string(g + 48) + " keyup 17");
    // The months count from 0: November 1492.
    lines.push_back("month-1492-10+2 close");

    ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The letters waiting as each month from the call's month on begins,
    // and the notices of a broken word.
    std::vector<std::string> months;
    std::vector<int> letters;
    int brokenWords = 0;
    bool counting = false;
    for (const std::string& line : run.Lines()) {
        if (line.rfind("month ", 0) == 0) {
            months.push_back(line.substr(6, line.find(' ', 6) - 6));
            counting = counting || months.back() == "1492-4";
        }
        int popups = 0;
        int waiting = 0;
        if (std::sscanf(line.c_str(), "waiting %d popups %d letters", &popups, &waiting) == 2 &&
            counting)
            letters.push_back(waiting);
        if (line.rfind("notice ", 0) == 0 &&
            line.find(" : We broke our word:") != std::string::npos)
            ++brokenWords;
    }
    ASSERT_FALSE(months.empty()) << run.Stderr();
    EXPECT_EQ(months.back(), "1492-10") << "the clock did not reach November 1492";
    EXPECT_TRUE(run.Has("notice May 28, 1492" + std::string(kWar))) << run.Stderr();
    // May to November 1492: the call waits as June, July, August and
    // September begin, and is gone in October.
    ASSERT_EQ(letters.size(), 7u) << run.Stderr();
    EXPECT_EQ(letters[0], 0);
    for (size_t month : {1u, 2u, 3u, 4u})
        EXPECT_EQ(letters[month], 1) << "month " << month << " after May 1492";
    EXPECT_EQ(letters[5], 0);
    EXPECT_EQ(letters[6], 0);
    EXPECT_EQ(brokenWords, 1) << run.Stderr();
    EXPECT_TRUE(run.Has("notice September 22, 1492 : We broke our word: we failed Muscovy."))
        << run.Stderr();
}

} // namespace
