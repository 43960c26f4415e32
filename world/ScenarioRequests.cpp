// Saving and reloading the running game on request of the main loop.
#include "data/GameFile.h"
#include "data/ScenarioHeader.h"
#include "engine/CaughtCriticalErrors.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Image.h"
#include "net/Event.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
#include "platform/ProcessCopy.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

bool SaveGame(CScenario& scenario, const std::string& name) {
    scenario.SetFileName(name);
    if (SaveGameFile(scenario.fileName) == FIELD_WRITTEN)
        return true;
    // The writer kept the old file; the player must know the game is not
    // saved.
    const std::string text =
        FormatText("The game could not be saved to %s", scenario.fileName.c_str());
    AppendToLog(text);
    if (g_scenarioSteps.tellPlayer)
        g_scenarioSteps.tellPlayer(text);
    return false;
}

// A start-up tried in a copy of the program ends long before this on a
// quiet machine. A copy still reading then is stopped, and the file, whose
// layout is whole, is loaded all the same: a slow or busy machine does not
// refuse a good game.
uint32_t g_gameFileTrialLimitMs = 2 * 60 * 1000;

namespace {

// The copy's answers.
constexpr int32_t kTrialRead = 0;
constexpr int32_t kTrialRefused = 1;

// GameFileLoads, the running game (when one was started) given up in the
// copy for the one tried.
bool TryGameFile(const std::string& file, uint32_t seed, CScenario* running, std::string& problem) {
    if (!GameFileIsWhole(file)) {
        problem = FormatText("%s is not a whole game file", file.c_str());
        return false;
    }
    const platform::ProcessCopyResult tried = platform::RunInProcessCopy(
        [&](std::string& text) {
            CCaughtCriticalErrors caught;
            // The copy's world is its own; its screen is not.
            g_scenarioSteps.loadingProgress = nullptr;
            g_scenarioSteps.loadingDone = nullptr;
            g_scenarioSteps.showBriefing = nullptr;
            if (running && running->IsStarted())
                running->Shutdown();
            // Never deleted: the copy ends with the answer.
            auto* trial = new CScenario();
            trial->seed = seed;
            trial->SetFileName(file);
            trial->Init();
            text = caught.FirstText();
            return LastStartReadWhole() ? kTrialRead : kTrialRefused;
        },
        g_gameFileTrialLimitMs);
    if (tried.ended && tried.code == kTrialRead)
        return true;
    if (!tried.ended) {
        AppendToLog(FormatText(
            "%s could not be tried in time; its layout is whole, so it is loaded", file.c_str()));
        return true;
    }
    if (!tried.text.empty())
        problem = tried.text;
    else
        problem = FormatText("%s could not be read to its end", file.c_str());
    return false;
}

} // namespace

bool GameFileLoads(const std::string& file, uint32_t seed, std::string& problem) {
    return TryGameFile(file, seed, g_scenario.get(), problem);
}

void CScenario::Reload() {
    const std::string chosen = fileName;
    // The running game goes only for a file that can take its place; a file
    // refused leaves it as it was.
    std::string problem;
    if (!TryGameFile(chosen, seed, this, problem)) {
        SetFileName(m_readFrom);
        AppendToLog(problem);
        AppendToLog(
            FormatText("%s could not be read whole; the running game goes on", chosen.c_str()));
        if (g_scenarioSteps.damagedGame)
            g_scenarioSteps.damagedGame(chosen);
        return;
    }
    Shutdown();
    Init();
}

void CScenario::RequestNormalSave(const std::string& file) {
    SetFileName(file);
    saveRequested = 1;
    m_normalSavePending = 1;
}

void CScenario::ProcessRequests() {
    if (m_normalSaveFrames > 0 && --m_normalSaveFrames == 0)
        normalSave = 0;
    if (saveRequested || reloadRequested)
        g_scheduler.RunDue();
    if (saveRequested) {
        if (g_gameTimer)
            g_gameTimer->running = false;
        // The settings go beside a saved game only: a failed save writes
        // nothing at all.
        const bool saved = SaveGame(*this, fileName);
        if (saved && m_normalSavePending) {
            normalSave = 1;
            m_normalSaveFrames = kNormalSaveFrames;
        }
        if (saved && g_config && g_scenarioInfo && !g_scenarioInfo->optionFile.empty())
            g_config->SaveAs(g_scenarioInfo->optionFile);
        if (g_gameTimer)
            g_gameTimer->Resume();
    }
    if (reloadRequested) {
        CImage picture("gfx\\town.bmp", kPlaceMemory, false);
        if (g_screen) {
            picture.DrawWhole(0, 0, g_screen.get());
            PresentScreen();
            PresentScreen();
        }
        Reload();
    }
    saveRequested = 0;
    reloadRequested = 0;
    m_normalSavePending = 0;
}
