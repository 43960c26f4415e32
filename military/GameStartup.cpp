/*
 * Loads the program's lasting data in a fixed chain of stages and asks the caller's hook before
 * each one. Only the texts and the map end the chain when they fail; a table that cannot be read
 * is noted in the result and the next step runs all the same. Freeing takes the globals and the
 * map's data down before the map object itself.
 */
#include "military/GameStartup.h"

#include "country/core/CountryMarks.h"
#include "country/records/StartupTables.h"
#include "data/Keywords.h"
#include "engine/TextDatabase.h"
#include "military/StartupTables.h"
#include "world/Globals.h"
#include "world/Map.h"

namespace {

// An empty hook counts as a yes, so a caller without hooks passes each stage.
bool Before(const GameStartupHooks& hooks, StartupStage stage) {
    return !hooks.beforeStage || hooks.beforeStage(stage);
}

void Need(bool read, const char* what, GameStartupResult& result) {
    if (!read)
        result.missing.emplace_back(what);
}

} // namespace

GameStartupResult StartGameData(const GameStartupHooks& hooks) {
    GameStartupResult result;
    if (!g_textDatabase.Load(0)) {
        result.outcome = GameStartupResult::kNoTexts;
        return result;
    }
    // The result is held by reference, so a stop still hands back the tables noted as missing up
    // to then.
    const auto stop = [&result] {
        result.outcome = GameStartupResult::kStoppedByHook;
        return result;
    };
    if (!Before(hooks, StartupStage::kNames))
        return stop();
    Need(LoadTerrainTypes(), "the terrain types in map\\terrain types.csv", result);
    BuildKeywordIndex();
    Need(LoadRandomLeaderNames(), "the leaders' names", result);
    Need(LoadUnitNames(), "the units' names", result);
    Need(LoadColonyNames(), "the colonies' names", result);
    Need(LoadCombatTables(), "the combat tables in db\\Combat", result);

    if (!Before(hooks, StartupStage::kSound))
        return stop();
    Need(LoadDiplomaticMatrix(), "the diplomatic matrix in db\\diplomaticmatrix.csv", result);

    if (!Before(hooks, StartupStage::kInterface))
        return stop();
    Need(LoadStabilityTable(), "the stability table in db\\tax_stab.csv", result);
    ResetCountryMarks();

    if (!Before(hooks, StartupStage::kMapView))
        return stop();
    // Deleting a null pointer does nothing, so this works with or without an older map in place.
    delete g_map;
    g_map = new CMap;
    Need(LoadBuildingCosts(), "the building costs in db\\buildingcosts.csv", result);

    if (!Before(hooks, StartupStage::kMapSprites))
        return stop();
    // On failure g_map keeps the new object, which stays until FreeGameData or the next start
    // replaces it.
    if (!g_map->Load()) {
        result.outcome = GameStartupResult::kNoMap;
        return result;
    }

    if (!Before(hooks, StartupStage::kGlobals))
        return stop();
    g_globals.Init();
    return result;
}

void FreeGameData() {
    g_globals.Shutdown();
    FreeMapData();
    delete g_map;
    // Cleared so that a second call finds nothing to delete here.
    g_map = nullptr;
    FreeCombatTables();
}
