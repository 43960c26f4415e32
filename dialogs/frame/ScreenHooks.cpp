// The game frame and the main game screen (ui/screen/) meet here: the frame
// learns whether the screen's command menu is open, the screen's pointer
// takes the frame's cursors, and the screen learns where the in-game menu
// and the message log lie.
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/frame/GameMenu.h"
#include "dialogs/messages/MessageLog.h"
#include "ui/screen/MainScreen.h"

namespace {

const bool g_registered = [] {
    g_gameFrameHooks.mapMenuOpen = [] { return g_mainScreen && g_mainScreen->GetMapMenu(); };
    g_mainScreenHooks.setCursor = [](int32_t kind) {
        if (g_gameFrame)
            g_gameFrame->SetCursor(kind);
    };
    // The in-game menu and the message log lie over the map: the screen
    // describes and picks nothing under them.
    g_mainScreenHooks.gameMenuOpen = [] { return g_gameMenu != nullptr; };
    g_mainScreenHooks.onShellWindow = [](int32_t x, int32_t y) {
        return (g_gameMenu && g_gameMenu->HitTest(x, y)) ||
               (g_messageLogWindow && g_messageLogWindow->HitTest(x, y));
    };
    return true;
}();

} // namespace
