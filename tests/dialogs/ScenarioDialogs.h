#pragma once
// What a scenario's start makes for the player's dialogs: the console, the
// message log and the pause control. The program's shutdown deletes them;
// a test that started a scenario deletes them at its end, so that the next
// test of the process starts without them, as the first one does.
#include "dialogs/console/Console.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/PauseControl.h"
#include "world/ScenarioSteps.h"

namespace test {

inline void FreeScenarioDialogs() {
    delete g_console;
    g_console = nullptr;
    delete g_messageLogWindow;
    g_messageLogWindow = nullptr;
    delete g_pauseControl;
    g_pauseControl = nullptr;
}

// The screens' steps of a scenario's start left out, for machines without
// screens; answers the steps as they were, for the test to put back.
inline ScenarioStepHooks LeaveOutScreenSteps() {
    const ScenarioStepHooks kept = g_scenarioSteps;
    g_scenarioSteps.loadingProgress = nullptr;
    g_scenarioSteps.loadingDone = nullptr;
    g_scenarioSteps.replaceMessageLog = nullptr;
    g_scenarioSteps.createConsole = nullptr;
    g_scenarioSteps.showBriefing = nullptr;
    return kept;
}

} // namespace test
