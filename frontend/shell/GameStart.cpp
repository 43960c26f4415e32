#include "frontend/shell/GameStart.h"

#include <memory>

#include "dialogs/console/Console.h"
#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/missions/Mission.h"
#include "dialogs/missions/MissionTable.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"
#include "world/map/MapSprite.h"

namespace {

// The caller's hooks while StartWholeGameData runs.
const GameStartupHooks* g_callerHooks = nullptr;

bool BeforeStage(StartupStage stage) {
    if (stage == StartupStage::kNames)
        LoadHistoricalMonarchEvents();
    return !g_callerHooks || !g_callerHooks->beforeStage || g_callerHooks->beforeStage(stage);
}

// What a game leaves behind beside its world, put back as a fresh program
// has it as the next game starts (the scenario's first step). The world's
// own state the start clears as it reads the file (the provinces'
// discoveries, the globals' game values, the ids, the game's random
// sequence from the seed); this is the rest, in one place.
void ForgetEarlierGames() {
    // The player's choice among the mission offers draws from a sequence of
    // this machine.
    RestartMissionChoices();
    // The console's cheats of the game before change the world's rolls.
    TurnCheatSwitchesOff();
}

const bool g_registered = [] {
    g_scenarioSteps.forgetEarlierGames = ForgetEarlierGames;
    return true;
}();

} // namespace

GameStartupResult StartWholeGameData(const GameStartupHooks& hooks) {
    LoadMissionTable();
    g_callerHooks = &hooks;
    const GameStartupResult result = StartGameData(GameStartupHooks{&BeforeStage});
    g_callerHooks = nullptr;
    return result;
}

void FreeWholeGameData() {
    FreeHistoricalMonarchEvents();
    FreeMissionTable();
    FreeGameData();
}

void StartGame(const std::string& file, uint32_t seed) {
    g_scenario.reset();
    if (!g_spriteDefinitions)
        LoadSpriteDefinitions();
    g_scenario = std::make_unique<CScenario>(file, seed);
    g_scenario->gameEnded = 0;
}
