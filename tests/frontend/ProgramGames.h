#pragma once
// Games started through the program's own start of a game
// (frontend/shell/GameStart.h) without its window: the demo world in a
// folder of the test's, the game's data read once as the program reads it
// at its start, and each game started with the settings of a fresh
// installation.
#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

// Copies the demo world with its map, texts and pictures into the folder
// (the process works in it), and reads the game's data (StartWholeGameData),
// which must start.
void StartProgramGameData(const std::filesystem::path& dir);
// Ends the running game and frees what StartProgramGameData made.
void FreeProgramGameData();

// Starts the game of the file with the seed: every nation on the computer
// but the one of the tag, played here (none: no nation is); a standard game
// with the default settings, a new clock at the file's start date, and what
// the start posted run and sent.
void StartProgramGame(const std::string& file, uint32_t seed, const char* player = nullptr);

} // namespace test
