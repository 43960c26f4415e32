// The notices and the main game screen meet here: a panel's or a log line's
// window link opens that information window of the screen, the panels'
// Enter and Space keys rest while the screen's chat line is open, and the
// pause control enables the screen's pause button and sets its tooltip.
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/PauseControl.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/MainScreen.h"
#include "ui/widgets/InterfaceButton.h"

namespace {

constexpr int32_t kPauseButton = 93;

const bool g_registered = [] {
    g_noticeLinks.showInfoWindow = [](int32_t windowId) {
        if (g_mainScreen)
            g_mainScreen->ShowInfoWindow(windowId);
    };
    g_noticeLinks.chatLineOpen = [] { return g_mainScreen && g_mainScreen->chatWindow; };
    g_pauseButton.enable = [] {
        if (g_mainScreen)
            g_mainScreen->Button(kPauseButton).Enable();
    };
    g_pauseButton.setTooltip = [](const std::string& title, const std::string& text) {
        if (g_mainScreen)
            g_mainScreen->Button(kPauseButton).SetTooltip(title, text);
    };
    return true;
}();

} // namespace
