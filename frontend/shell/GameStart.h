#pragma once
// How a game starts, the same for the program and the long-run tool: the
// game's data read once as the program starts (the missions, the monarchs'
// historical events and StartGameData's tables), and a scenario started
// with the game's seed. The program does its window's work around them
// (the hooks between the stages, the waiting picture before a game); the
// tool runs them bare.
#include <cstdint>
#include <string>

#include "military/GameStartup.h"

// The mission table, then StartGameData with the caller's hooks; the
// monarchs' historical events are read with the names, before the caller's
// work of that stage.
GameStartupResult StartWholeGameData(const GameStartupHooks& hooks = {});

// Frees what StartWholeGameData read; safe to call more than once.
void FreeWholeGameData();

// Ends the running game, if any, and starts the scenario or saved game of
// the file (its game-folder path) with the seed the set-up chose: the map
// sprites' pictures are read first (the scenario's cities and ports take
// theirs as they are made), and the new game is not ended.
void StartGame(const std::string& file, uint32_t seed);
