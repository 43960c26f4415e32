// Saving and reloading the running game on request of the main loop.
#include "data/GameFile.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Image.h"
#include "net/Event.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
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

namespace {

// Where the running game waits while another is read in its place.
constexpr const char* kKeptGame = "reload keep.ovg";

} // namespace

void CScenario::Reload() {
    const std::string chosen = fileName;
    const std::string running = m_readFrom;
    // The running game is written under its own name as it stands (the
    // header's option file keeps to it), quietly: without the copy the
    // chosen game is read as it always was.
    bool kept = false;
    {
        CQuietCriticalErrors quiet;
        SetFileName(running);
        kept = SaveGameFile(kKeptGame) == FIELD_WRITTEN && quiet.Count() == 0;
        SetFileName(chosen);
    }
    if (!kept) {
        Shutdown();
        Init();
        return;
    }
    int32_t errors = 0;
    {
        CQuietCriticalErrors quiet;
        Shutdown();
        Init();
        errors = quiet.Count();
    }
    if (errors > 0) {
        AppendToLog(
            FormatText("%s could not be read whole; the running game goes on", chosen.c_str()));
        SetFileName(kKeptGame);
        Shutdown();
        Init();
        SetFileName(running);
        m_readFrom = running;
        if (g_scenarioSteps.damagedGame)
            g_scenarioSteps.damagedGame(chosen);
    }
    platform::RemoveGameFile(kKeptGame);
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
