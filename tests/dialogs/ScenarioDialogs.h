#pragma once
// What a scenario's start makes for the player's dialogs: the console, the
// message log and the pause control. The program's shutdown deletes them;
// a test that started a scenario deletes them at its end, so that the next
// test of the process starts without them, as the first one does.
#include "dialogs/console/Console.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/PauseControl.h"

namespace test {

inline void FreeScenarioDialogs() {
    delete g_console;
    g_console = nullptr;
    delete g_messageLogWindow;
    g_messageLogWindow = nullptr;
    delete g_pauseControl;
    g_pauseControl = nullptr;
}

} // namespace test
