#pragma once
// What a game needs before its first scenario, read once as the program
// starts: the texts, the terrain types, the keyword index, the pools of
// names, the combat tables, the diplomatic matrix, the stability table, the
// country marks, the map (its view, its tables, the provinces' bounding
// boxes and neighbours) with the building costs, and the globals. The
// program and the long-run tool both start through StartGameData, so that
// the tool plays the game the program plays; the program does its window's
// work (loading screen, sounds, pictures, fonts, the timer) in the stage
// hooks between the steps, the tool passes none.
#include <string>
#include <vector>

// The points between the steps where the caller's own work goes; each is
// called before the steps named beside it.
enum class StartupStage {
    kNames,      // the terrain types, the keyword index, the names and the combat tables
    kSound,      // the diplomatic matrix
    kInterface,  // the stability table and the country marks
    kMapView,    // the map view and the building costs
    kMapSprites, // the map's tables
    kGlobals,    // the globals
};

struct GameStartupHooks {
    // The caller's work before a stage; false stops the start-up there.
    bool (*beforeStage)(StartupStage stage) = nullptr;
};

struct GameStartupResult {
    enum Outcome {
        kStarted,      // every step ran (tables named in missing run on defaults)
        kNoTexts,      // the text database could not be read: nothing else ran
        kNoMap,        // the map's tables could not be read (a box named the file)
        kStoppedByHook // a stage hook answered false
    };
    Outcome outcome = kStarted;
    // The tables that could not be read, by what they hold ("the combat
    // tables in db\Combat"); the game runs on without them.
    std::vector<std::string> missing;
};

GameStartupResult StartGameData(const GameStartupHooks& hooks = {});

// Frees what StartGameData made that lives beyond a scenario (the map and
// its data, the globals, the combat tables); safe to call more than once.
void FreeGameData();
