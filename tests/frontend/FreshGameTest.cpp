// Every game of one run of the program starts as the first game of a fresh
// program given the same file, options and seed. "The Known World 1492"
// with Spain played here is started through the program's own start of a
// game and played three months; then other games are played in the same
// run (the known world with another seed and nation for half a year, with
// the console's switches that change the world turned on, and another
// scenario); then the first game again. Its start and its months are the
// first game's: the world (its hash, and the text of the first that
// differs), and what decides the rolls after it beside the world (the
// game's random sequence, the ids drawn, the console's switches). The
// player's choice among the mission offers (drawn from a sequence of this
// machine) shows in the world as Spain's first mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/diplomacy/DiplomacyAgents.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/GameFile.h"
#include "data/WorldStateHash.h"
#include "dialogs/console/Console.h"
#include "engine/Config.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/ObjectIdDraws.h"
#include "engine/Random.h"
#include "frontend/shell/GameStart.h"
#include "military/server/Natives.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "tests/frontend/ProgramGames.h"
#include "world/GameSwitches.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kWorld = "scenarios\\world_1492.ovg";
constexpr const char* kAmberCoast = "scenarios\\amber_coast.ovg";
constexpr uint32_t kSeed = 7;
constexpr int kMonths = 3;

// What the game holds at a moment: the world as the hash writes it, and
// what decides the rolls after it that the world does not hold.
struct GameState {
    std::string date;
    std::string hash;
    std::string world;
    uint32_t rolls = 0;
    ObjectIdsDrawn ids;
    std::vector<bool> switches;
};

GameState StateNow() {
    GameState state;
    const CDate date = g_gameTimer->GetDate();
    state.date = std::to_string(date.year) + "-" + std::to_string(date.month);
    state.hash = WorldStateHashText(WorldStateHash());
    WriteGameToMemory(state.world);
    state.rolls = GameRandState();
    state.ids = IdsDrawnSoFar();
    state.switches = {g_totalControl,  g_noFogOfWar,     g_noTroopLimits,
                      g_nativesAsleep, g_rebelsDefeated, g_aiNoWarPlans};
    return state;
}

// The first line where the two texts differ, with its number; empty when
// they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!more && !moreRight)
            return {};
        if (!more || !moreRight || x != y)
            return "line " + std::to_string(line) + ": \"" + x + "\" / \"" + y + "\"";
    }
}

void ExpectSameState(const GameState& again, const GameState& first) {
    SCOPED_TRACE(first.date);
    EXPECT_EQ(again.date, first.date);
    EXPECT_EQ(again.hash, first.hash) << FirstDifference(again.world, first.world);
    EXPECT_EQ(again.rolls, first.rolls);
    EXPECT_EQ(again.ids, first.ids);
    EXPECT_EQ(again.switches, first.switches);
}

// The program's start of the game of the file with the seed, the nation of
// the tag played here (none: every nation on the computer), with the
// settings of a fresh installation (the missions on).
void Start(const std::string& file, uint32_t seed, const char* player) {
    test::StartProgramGame(file, seed, player);
    ASSERT_NE(g_config->GetWord(ConfigOffset::kMissions), 0u);
}

// The states of the game's start and of the months' starts after it.
std::vector<GameState> Play(int months) {
    std::vector<GameState> states{StateNow()};
    for (int month = 0; month < months; ++month) {
        const int32_t now = g_gameTimer->GetDate().month;
        while (g_gameTimer->GetDate().month == now)
            test::PlayGameDay();
        states.push_back(StateNow());
    }
    return states;
}

// The console's words typed in the running game.
void Type(const std::vector<std::string>& words) {
    ASSERT_NE(g_console, nullptr);
    for (const std::string& word : words) {
        g_console->SetInput(word);
        g_console->Execute();
    }
}

class FreshGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new test::ScopedGameDir();
        ASSERT_NO_FATAL_FAILURE(test::StartProgramGameData(s_dir->Path()));
    }

    static void TearDownTestSuite() {
        test::FreeProgramGameData();
        delete s_dir;
        s_dir = nullptr;
    }

    static test::ScopedGameDir* s_dir;
};

test::ScopedGameDir* FreshGame::s_dir = nullptr;

TEST_F(FreshGame, ALaterGameOfTheRunStartsAsTheFirstGameOfAFreshProgram) {
    Start(kWorld, kSeed, "SPA");
    const std::vector<GameState> first = Play(kMonths);

    // Other games: the known world's great discoveries made, every switch
    // of the console on, the player's mission choices drawn.
    Start(kWorld, kSeed + 1, "POR");
    Type({"moltreban", "quessaland", "fennowartilox", "vombul", "quax", "grevn"});
    Play(6);
    Start(kAmberCoast, kSeed + 2, nullptr);
    Play(1);

    Start(kWorld, kSeed, "SPA");
    const std::vector<GameState> again = Play(kMonths);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ExpectSameState(again[i], first[i]);
}

} // namespace
