// The notices and the main game screen meet here: a panel's or a log line's
// window link opens that information window of the screen, and the panels'
// Enter and Space keys rest while the screen's chat line is open.
#include "dialogs/messages/GameMessages.h"
#include "ui/screen/ChatWindow.h"
#include "ui/screen/MainScreen.h"

namespace {

const bool g_registered = [] {
    g_noticeLinks.showInfoWindow = [](int32_t windowId) {
        if (g_mainScreen)
            g_mainScreen->ShowInfoWindow(windowId);
    };
    g_noticeLinks.chatLineOpen = [] { return g_mainScreen && g_mainScreen->chatWindow; };
    return true;
}();

} // namespace
