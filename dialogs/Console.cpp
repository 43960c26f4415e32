#include "dialogs/Console.h"

#include "dialogs/frame/GameFrameHooks.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"

CConsole* g_console = nullptr;

namespace {

// The console takes its toggle key.
const bool g_consoleRegistered = [] {
    g_directReceivers.console = &OfferToHolder<g_console>;
    // The game frame offers it every input event first.
    g_gameFrameHooks.console = [](CInputEvent& event) {
        return g_console ? g_console->HandleMessage(event) : EVENT_NOT_HANDLED;
    };
    return true;
}();

} // namespace

int CConsole::HandleMessage(COVEvent&) {
    return EVENT_NOT_HANDLED;
}
