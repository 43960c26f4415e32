#pragma once
// Whether a game file can take the running game's place, found out before
// anything of the running game is touched: the file is tried in a fresh
// process of the program (platform/TrialProcess.h), which reads the game's
// data and starts a game from the file as the program would, and answers.
// Whatever the file does to its reader (an error, a crash, a hang) happens
// there; the running program goes on drawing and answering meanwhile.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PrivateCopy.h"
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
// with the program itself; while it is empty no file can be tried: every
// file that wants a trial is not tried.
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

// How long a trial may go without progress, and in all, and the memory it
// may hold. A trial reads the game's data and the file in well under a
// second on a quiet machine; the whole stays below a network game's wait
// for a player at its start. The largest game file a reader takes
// (kMaxGameFileBytes, a saved game of millions of loans) loads holding
// about 500 MB in a release build and 800 MB in a build under the
// sanitizers; a file that makes its reader hold more than twice that is
// no game.
inline constexpr uint64_t kTrialMemoryBytes = uint64_t{2} << 30;
extern platform::TrialLimits g_gameFileTrialLimits;

// What a trial found out about a chosen file.
enum class TrialAnswer : uint8_t {
    // A game starts from the file: its bytes as tried are kept for the
    // start (TakeTriedCopy).
    kLoads,
    // The file's fault: it is missing, no regular file, too large,
    // damaged, cut short, no game file, or its trial crashed, ended badly
    // or held more memory than any game needs; `problem` says what.
    kRefused,
    // Nothing was found out about the file: the trial could not be made
    // (no program to run, no process, the file could not be opened or read
    // for want of something on this machine, no private copy), was killed
    // from outside, was slowed past its time limits, or was given up
    // because the program closes. `problem` says why, empty when the
    // program closes (nothing is to be told then).
    kNotTried,
};

// Whether a game can take the running game's place from the file: its
// bytes are read once into a private copy (platform/PrivateCopy.h), and
// that copy is tried in a fresh process of the program
// (g_gameFileTrialCommand), which answers whether the copy is whole
// (GameFileIsWhole, data/GameFile.h) and a game starts from it that reads
// it to its end without an error reported by a reader. Nothing of the
// running game is touched. The copy of a file that loads is kept for the
// game's start, which reads it in place of the file (TakeTriedCopy): the
// game started is the one tried, whatever became of the file meanwhile.
// A refused file that came from another machine (kReceivedGamesFolder)
// is removed. `seed` is the game's seed, as the start would take it.
TrialAnswer GameFileLoads(const std::string& file, uint32_t seed, std::string& problem);

// Where a file received from another machine is kept: not directly in
// "scenarios\", so every one is tried whenever it is chosen.
inline constexpr const char* kReceivedGamesFolder = "scenarios\\received";

// True when the game path names a file directly in kReceivedGamesFolder:
// its name there holds no separator (a name "..\\..\\x" leads elsewhere).
bool IsReceivedGameFile(const std::string& file);

// Whether a chosen file must pass a trial before a game starts from it:
// a saved game, a file received from another machine and any file outside
// the scenarios folder may be damaged; the shipped scenarios (directly in
// "scenarios\", not saved games) are started without one.
bool GameFileWantsTrial(const std::string& file, bool savedGame, bool received);

// True while the copy of the file that its last trial loaded is kept.
bool HoldsTriedCopy(const std::string& file);

// Where the next start reads the file (its game path as tried): the kept
// copy its trial loaded, else the file itself.
std::string TriedCopyOr(const std::string& file);

// The copy of the file (its game path as tried) that its trial loaded,
// handed over to whoever reads the game from it; null when none is kept
// for that file. The kept copy goes in either case: it serves one start.
std::unique_ptr<platform::PrivateCopy> TakeTriedCopy(const std::string& file);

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
