// The game frame and the main game screen (ui/screen/) meet here: the frame
// learns whether the screen's command menu is open, and the screen's
// pointer takes the frame's cursors.
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "ui/screen/MainScreen.h"

namespace {

const bool g_registered = [] {
    g_gameFrameHooks.mapMenuOpen = [] { return g_mainScreen && g_mainScreen->GetMapMenu(); };
    g_mainScreenHooks.setCursor = [](int32_t kind) {
        if (g_gameFrame)
            g_gameFrame->SetCursor(kind);
    };
    return true;
}();

} // namespace
