#pragma once
// Whether a game file can take the running game's place, found out before
// anything of the running game is touched.
#include <cstdint>
#include <string>

// Whether the file can take the running game's place: it is whole
// (GameFileIsWhole, data/GameFile.h) and a start-up from it, tried in a
// copy of the program (platform/ProcessCopy.h), reads it to its end without
// an error reported by a reader. Nothing of the running game, the world or
// the screen is touched, and nothing is shown; a file refused sets
// `problem` to what was wrong (the first reader's error line when there
// was one). `seed` is the game's seed, as the start-up would take it.
bool GameFileLoads(const std::string& file, uint32_t seed, std::string& problem);

// How long the copy may read, in milliseconds. A copy still reading then is
// stopped and the file, whole by its layout, is taken as one that loads.
extern uint32_t g_gameFileTrialLimitMs;

// True when the last scenario start-up (CScenario::Init) read its file to
// the end without an error reported by a reader.
bool LastStartReadWhole();
