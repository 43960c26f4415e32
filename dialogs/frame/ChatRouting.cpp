// The game frame's share of the game screen's chat and game information:
// the chat entry in the input routing (a finished line is sent
// and the entry closes), the message log hidden while the player types, the
// game-information popup of F1.
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/missions/BriefingPopup.h"
#include "dialogs/missions/GoalTexts.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/MainScreen.h"
#include "gamescreen/ScreenShellHooks.h"
#include "net/InputEvent.h"
#include "world/Scenario.h"

namespace {

void RestoreMessageLog() {
    if (g_messageLogWindow)
        g_messageLogWindow->open = g_messageLogWindow->savedOpen;
}

int RouteToChat(CInputEvent& event) {
    if (!g_mainScreen || !g_mainScreen->chatWindow)
        return EVENT_NOT_HANDLED;
    CChatWindow& window = *g_mainScreen->chatWindow;
    const int answer = window.HandleEvent(event);
    if (!window.submitted)
        return answer;
    RestoreMessageLog();
    const std::string line = window.GetText();
    // The entry goes before the line leaves, so that nothing sees it twice.
    g_mainScreen->chatWindow.reset();
    SendChatLine(line);
    return EVENT_CONSUMED;
}

const bool g_registered = [] {
    g_gameFrameHooks.chatEntry = &RouteToChat;
    g_screenShellHooks.hideMessageLog = [] {
        if (!g_messageLogWindow)
            return;
        g_messageLogWindow->savedOpen = g_messageLogWindow->open;
        g_messageLogWindow->open = 0;
    };
    g_screenShellHooks.restoreMessageLog = &RestoreMessageLog;
    g_screenShellHooks.showGameInfo = [](CPopupWindow* shown, int32_t country) -> CPopupWindow* {
        if (shown && g_gameFrame && g_gameFrame->popups.Contains(shown))
            return shown;
        // The game frame's popup list owns it.
        auto* popup = new CResumePopup(country);
        popup->BuildTexts(ResumeKey(g_gameType));
        popup->AddButton();
        return popup;
    };
    return true;
}();

} // namespace
