#include "frontend/shell/GameStart.h"

#include <memory>

#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/missions/MissionTable.h"
#include "world/Scenario.h"
#include "world/map/MapSprite.h"

namespace {

// The caller's hooks while StartWholeGameData runs.
const GameStartupHooks* g_callerHooks = nullptr;

bool BeforeStage(StartupStage stage) {
    if (stage == StartupStage::kNames)
        LoadHistoricalMonarchEvents();
    return !g_callerHooks || !g_callerHooks->beforeStage || g_callerHooks->beforeStage(stage);
}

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
