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
#include "platform/ScriptedInput.h"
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

void CScenario::Reload() {
    const std::string chosen = fileName;
    // The running game goes only for a file that can take its place; a file
    // refused leaves it as it was.
    std::string problem;
    // The game's clock stands while the file is tried.
    const bool running = g_gameTimer && g_gameTimer->running;
    if (g_gameTimer)
        g_gameTimer->running = false;
    // A new seed, as the set-up gives the game it starts; the running game
    // keeps its own when the file is refused.
    const uint32_t chosenSeed =
        g_scenarioSteps.seedOfChosenGame ? g_scenarioSteps.seedOfChosenGame() : seed;
    const TrialAnswer answer = GameFileLoads(chosen, chosenSeed, problem);
    if (g_gameTimer && running)
        g_gameTimer->Resume();
    if (answer == TrialAnswer::kNotTried) {
        // Nothing is known of the file: the running game goes on, and the
        // player hears that the file could not be checked (nothing while
        // the program closes).
        SetFileName(m_readFrom);
        if (!problem.empty()) {
            AppendToLog(problem);
            if (g_scenarioSteps.uncheckedGame)
                g_scenarioSteps.uncheckedGame(chosen);
        }
        return;
    }
    if (answer == TrialAnswer::kRefused) {
        SetFileName(m_readFrom);
        AppendToLog(problem);
        AppendToLog(
            FormatText("%s could not be read whole; the running game goes on", chosen.c_str()));
        if (g_scenarioSteps.damagedGame)
            g_scenarioSteps.damagedGame(chosen);
        return;
    }
    // The chosen game is started as the set-up starts it, with the nation
    // it offers the player here; one that offers him none is refused. Its
    // header is read from what the start reads.
    ScenarioInfo header;
    int32_t nation = 0;
    if (g_scenarioSteps.nationOfChosenGame) {
        header.Load(TriedCopyOr(chosen));
        nation = g_scenarioSteps.nationOfChosenGame(header);
        if (nation <= 0) {
            SetFileName(m_readFrom);
            AppendToLog(
                FormatText("%s offers no nation to the player here; the running game goes on",
                           chosen.c_str()));
            if (g_scenarioSteps.noNationInGame)
                g_scenarioSteps.noNationInGame(chosen, header.saved);
            return;
        }
    }
    // Nothing of the replaced game stays on screen, and nothing left open
    // points into the game that goes.
    if (g_scenarioSteps.closeGameWindows)
        g_scenarioSteps.closeGameWindows();
    Shutdown();
    if (g_scenarioSteps.takeChosenGame)
        g_scenarioSteps.takeChosenGame(header, nation);
    seed = chosenSeed;
    platform::Trace("game loaded " + chosen + " seed " + std::to_string(seed));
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
