#include "dialogs/messages/MessageLog.h"

#include "dialogs/frame/GameFrameHooks.h"

CMessageLogWindow* g_messageLogWindow = nullptr;

namespace {

// The game frame appends its own lines (the game speed) as entries.
const bool g_messageLogFrameRegistered = [] {
    g_gameFrameHooks.addLogEntry = [](const std::string& text) {
        if (g_messageLogWindow)
            g_messageLogWindow->AddLine(text);
    };
    return true;
}();

} // namespace
