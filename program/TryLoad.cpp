// The program's try-load mode: a chosen game file tried in a process of its
// own, before the running program gives its game up for it
// (world/GameFileTrial.h). The process starts as the program starts a game,
// without a window, a sound or a network: the game's data read, then the
// game started from the file; it answers on its standard output and ends.
#include "program/TryLoad.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Config.h"
#include "engine/GameTimer.h"
#include "frontend/shell/GameStart.h"
#include "military/GameStartup.h"
#include "platform/TrialProcess.h"
#include "world/GameFileTrial.h"
#include "world/map/MapSprite.h"

namespace {

// The share of the bar the game's data takes; the game's start has the
// rest.
constexpr int32_t kDataPercent = 40;

void Tell(const std::string& line) {
    platform::TellTrialCaller(line);
}

// The program's start of a game, the map sprites' pictures read first as a
// step of their own.
void StartTried(const std::string& file, uint32_t seed) {
    if (!g_spriteDefinitions)
        LoadSpriteDefinitions();
    Tell("progress " + std::to_string(kDataPercent + 10));
    StartGame(file, seed);
}

bool TellStage(StartupStage stage) {
    const auto step = static_cast<int32_t>(stage) + 1;
    const auto count = static_cast<int32_t>(StartupStage::kGlobals) + 2;
    Tell("progress " + std::to_string(kDataPercent * step / count));
    return true;
}

} // namespace

void TryLoadMain(int argc, char** argv) {
    if (!platform::BecomeTrialProcess() || argc != 4) {
        Tell(std::string("answer ") + kTrialRefused +
             " the try-load mode was not started by a trial");
        platform::EndTrialProcess(0);
    }
    const std::string file = argv[2];
    const auto seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    Tell("progress 0");
    // The settings of a fresh installation: the trial writes nothing of the
    // player's.
    g_config = std::make_unique<CConfig>();
    g_config->FillDefaults();
    if (StartWholeGameData(GameStartupHooks{&TellStage}).outcome != GameStartupResult::kStarted) {
        Tell(std::string("answer ") + kTrialRefused + " the game's own data could not be read");
        platform::EndTrialProcess(0);
    }
    g_gameTimer = std::make_unique<CGameTimer>(15);
    AnswerGameFileTrial(file, seed, &StartTried, &Tell, kDataPercent);
    platform::EndTrialProcess(0);
}
