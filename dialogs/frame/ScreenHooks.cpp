// The game frame and the main game screen (gamescreen/) meet here: the frame
// learns whether the screen's command menu or the year book is open, the
// screen's pointer takes the frame's cursors, the screen learns where the
// in-game menu and the message log lie, and the countries' questions to the
// player's screen are answered.
#include <string>

#include "country/seams/CountryTick.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/frame/GameMenu.h"
#include "dialogs/messages/MessageLog.h"
#include "gamescreen/MainScreen.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/InterfaceButtonIds.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"
#include "windows/yearbook/YearBook.h"

namespace {

// How long the country's warning box stays, in the box's own time units.
constexpr int32_t kWarningTime = 666;

const bool g_registered = [] {
    g_gameFrameHooks.mapMenuOpen = [] { return g_mainScreen && g_mainScreen->GetMapMenu(); };
    // The open command menu is offered input first of all; a chosen entry
    // or input beside it ends the menu.
    g_gameFrameHooks.mapMenu = [](COVEvent& event) {
        return g_mainScreen ? g_mainScreen->DispatchToMapMenu(event) : EVENT_NOT_HANDLED;
    };
    g_gameFrameHooks.interfaceButton93 = []() -> Drawable* {
        return g_mainScreen && g_mainScreen->buttons ? g_mainScreen->buttons->Get(BUTTON_PAUSE)
                                                     : nullptr;
    };
    g_gameFrameHooks.yearBookOpen = [] { return g_yearBookOpen != 0; };
    // The popup layer owns the box once made.
    g_countryTick.showMessageBox = [](const std::string& text) {
        if (HasPopupLayer())
            new CMessageBox(text, kWarningTime);
    };
    g_mainScreenHooks.setCursor = [](int32_t kind) {
        if (g_gameFrame)
            g_gameFrame->SetCursor(kind);
    };
    // The in-game menu, the message log and the open popups (the notices'
    // and events' panels among them) lie over the map: the screen describes
    // and picks nothing under them.
    g_mainScreenHooks.gameMenuOpen = [] { return g_gameMenu != nullptr; };
    g_mainScreenHooks.onShellWindow = [](int32_t x, int32_t y) {
        if ((g_gameMenu && g_gameMenu->HitTest(x, y)) ||
            (g_messageLogWindow && g_messageLogWindow->HitTest(x, y)))
            return true;
        if (g_gameFrame)
            for (size_t i = 0; i < g_gameFrame->popups.GetCount(); ++i)
                if (const CPopupWindow* popup = g_gameFrame->popups.At(i);
                    popup && popup->HitTest(x, y))
                    return true;
        return false;
    };
    return true;
}();

} // namespace
