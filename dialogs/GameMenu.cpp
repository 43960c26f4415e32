#include "dialogs/GameMenu.h"

#include "dialogs/frame/GameFrameHooks.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"

CGameMenu* g_openGameMenu = nullptr;

namespace {

// The open menu is offered every broadcast message first.
const bool g_gameMenuRegistered =
    RegisterBroadcastReceiver(kSlotGameMenu, &OfferToHolder<g_openGameMenu>);

// While it is open it takes all input the console leaves.
const bool g_gameMenuFrameRegistered = [] {
    g_gameFrameHooks.gameMenuOpen = [] { return g_openGameMenu != nullptr; };
    g_gameFrameHooks.gameMenu = [](CInputEvent& event) {
        return g_openGameMenu ? g_openGameMenu->HandleMessage(event) : EVENT_NOT_HANDLED;
    };
    return true;
}();

} // namespace

int CGameMenu::HandleMessage(COVEvent&) {
    return EVENT_NOT_HANDLED;
}
