#include "dialogs/frame/GameWindows.h"

#include "dialogs/console/Console.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameMenu.h"
#include "gamescreen/MainScreen.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/PopupWindow.h"
#include "world/ScenarioSteps.h"

std::string OpenGameWindowsText() {
    size_t popups = 0;
    if (g_gameFrame)
        for (size_t i = 0; i < g_gameFrame->popups.GetCount(); ++i)
            popups += g_gameFrame->popups.At(i)->keptByOwner ? 0 : 1;
    const bool menu = g_mainScreen && g_mainScreen->GetMapMenu();
    const bool console = g_console && g_console->IsVisible();
    return "popups " + std::to_string(popups) + ", command menu " + (menu ? "1" : "0") +
           ", in-game menu " + (g_gameMenu ? "1" : "0") + ", console " + (console ? "1" : "0");
}

void CloseGameWindows() {
    if (platform::TraceOn())
        platform::Trace("closing the game's windows: " + OpenGameWindowsText());
    if (g_mainScreen)
        g_mainScreen->CloseMapMenu();
    // The menu's destructor clears g_gameMenu.
    delete g_gameMenu;
    if (g_console)
        g_console->Hide();
    if (g_gameFrame)
        g_gameFrame->popups.DeleteAll();
}

namespace {

// A game loaded in place of the running one closes the windows of the game
// it replaces before that game is shut down.
const bool g_registered = [] {
    g_scenarioSteps.closeGameWindows = &CloseGameWindows;
    return true;
}();

} // namespace
