#include "frontend/FrontEnd.h"

#include "dialogs/frame/GameFrameHooks.h"
#include "engine/CDAudio.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "frontend/screens/FrontEndScreen.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"
#include "platform/ScriptedInput.h"

CFrontEnd* g_frontEnd = nullptr;
uint8_t g_inFrontEnd = 0;

namespace {

// The F4 key's code among the game's mapped keys.
constexpr uint32_t kKeyF4 = 252;

const bool g_frontEndStateRegistered = [] {
    g_gameState.isInFrontEnd = [] { return g_inFrontEnd != 0; };
    g_musicChoice.isGameStarted = [] { return g_frontEnd && g_frontEnd->gameStarted; };
    g_gameState.hasFrontEnd = [] { return g_frontEnd != nullptr; };
    return true;
}();

// While no game runs the front end takes the broadcast messages.
const bool g_frontEndReceiverRegistered =
    RegisterBroadcastReceiver(kSlotFrontEnd, &OfferToHolder<g_frontEnd>);

// The game frame hands the front end the input and, in the front end, its messages.
const bool g_frontEndFrameRegistered = [] {
    g_gameFrameHooks.frontEnd = &OfferToHolder<g_frontEnd>;
    return true;
}();

bool IsScreenshotKey(const COVEvent& event) {
    if (event.GetType() != EVT_KEYUP)
        return false;
    const CInputEvent key(event);
    return key.GetCode() == kKeyF4 && key.GetKeyKind() != CInputEvent::kTypedCharacter;
}

void SaveSettings() {
    if (g_config)
        g_config->Save();
}

} // namespace

CFrontEnd::CFrontEnd() = default;

CFrontEnd::~CFrontEnd() = default;

int32_t CFrontEnd::GetScreenState() const {
    return screen ? screen->GetState() : -1;
}

void CFrontEnd::LeaveScreen() {
    g_inFrontEnd = 0;
    screen.reset();
}

int CFrontEnd::HandleMessage(COVEvent& event) {
    if (!screen)
        return kScreenNotHandled;
    if (IsScreenshotKey(event)) {
        if (!SaveScreenshot())
            platform::Trace("screenshot failed");
        return kScreenHandled;
    }
    const int answer = screen->HandleMessage(event);
    if (answer != kScreenFinished)
        return answer;

    const int32_t state = screen->GetState();
    // The connection screen is where the player's name is typed: it is kept
    // whichever way the screen is left.
    if (state == kStateConnection)
        SaveSettings();

    if (screen->forward && screen->GetNextState() != kStateStartGame) {
        const int32_t next = screen->GetNextState();
        // The way back holds as many states as it has slots; the oldest
        // goes when it is full (no screen of the front end goes that deep).
        if (stackDepth == kStackSize) {
            for (size_t i = 1; i < kStackSize; ++i)
                stack[i - 1] = stack[i];
            --stackDepth;
        }
        stack[stackDepth++] = state;
        LeaveScreen();
        SetState(next);
        return kScreenHandled;
    }

    if (screen->forward) {
        ChooseGame(screen->GetChosenFile());
    } else {
        LeaveScreen();
        // Back with nothing to go back to: the main menu.
        const int32_t previous = stackDepth > 0 ? stack[--stackDepth] : kStateMainMenu;
        SetState(previous);
    }
    SaveSettings();
    return kScreenHandled;
}

void CFrontEnd::ChooseGame(const std::string& file) {
    chosenFile = file.substr(0, kChosenFileSize - 1);
    stackDepth = 0;
    LeaveScreen();
    gameStarted = 1;
    platform::Trace("game chosen " + chosenFile + " seed " + std::to_string(g_gameSeed));
}

int32_t CFrontEnd::Update(int32_t param) {
    if (screen)
        screen->Update(param);
    return 0;
}
