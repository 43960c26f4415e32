#pragma once
// Whether a game file can take the running game's place, found out before
// anything of the running game is touched: the file is tried in a fresh
// process of the program (platform/TrialProcess.h), which reads the game's
// data and starts a game from the file as the program would, and answers.
// Whatever the file does to its reader (an error, a crash, a hang) happens
// there; the running program goes on drawing and answering meanwhile.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TrialProcess.h"

// The argument that starts the program in its try-load mode:
// "<program> --try-load <file> <seed>" tries the file (its game-folder
// path) with the seed and ends.
inline constexpr const char* kTryLoadArgument = "--try-load";

// The trial's lines to its caller: "progress <percent>" and the answer,
// "answer loads" or "answer refused <why>".
inline constexpr const char* kTrialLoads = "loads";
inline constexpr const char* kTrialRefused = "refused";

// The program a trial runs, with the arguments before kTryLoadArgument
// (argv[0] first; empty: the program alone). Filled by the program's entry
// with the program itself; while it is empty no file can be tried, and
// every file that wants a trial is refused.
struct GameFileTrialCommand {
    std::string program;
    std::vector<std::string> arguments;
};
extern GameFileTrialCommand g_gameFileTrialCommand;

struct GameFileTrialHooks {
    // While a trial runs, about every kTrialLookMs: shows its progress
    // (0..100) and answers the window and the network; false when the
    // trial must be given up (the program closes). Then done, once.
    bool (*waiting)(int32_t percent) = nullptr;
    void (*done)() = nullptr;
};
extern GameFileTrialHooks g_gameFileTrial;

inline constexpr uint32_t kTrialLookMs = 20;

// How long a trial may go without progress, and in all. A trial reads the
// game's data and the file in well under a second on a quiet machine; the
// whole stays below a network game's wait for a player at its start.
extern platform::TrialLimits g_gameFileTrialLimits;

// Whether the file, tried in a fresh process of the program
// (g_gameFileTrialCommand), is whole (GameFileIsWhole, data/GameFile.h) and a
// game starts from it that reads it to its end without an error reported
// by a reader. Nothing of the running game is touched. A file refused
// sets `problem` to what was wrong: the first reader's error line, or what
// ended the trial (a crash, a hang, no progress, no trial possible).
// `seed` is the game's seed, as the start would take it.
bool GameFileLoads(const std::string& file, uint32_t seed, std::string& problem);

// Whether a chosen file must pass a trial before a game starts from it:
// a saved game, a file received from another machine and any file outside
// the scenarios folder may be damaged; the shipped scenarios (directly in
// "scenarios\", not saved games) are started without one.
bool GameFileWantsTrial(const std::string& file, bool savedGame, bool received);

// The trial's own work, in the trial's process once the game's data is
// read: the file's layout looked at (GameFileIsWhole, once), a game started
// from it by `start` (as the program starts one), and the answer. Every
// line for the caller goes through `tell`: progress from `fromPercent` to
// 100 as the start goes, then the answer.
void AnswerGameFileTrial(const std::string& file, uint32_t seed,
                         void (*start)(const std::string& file, uint32_t seed),
                         void (*tell)(const std::string& line), int32_t fromPercent);

// True when the last scenario start-up (CScenario::Init) read its file to
// the end without an error reported by a reader.
bool LastStartReadWhole();
