/*
 * Shows only a background and waits for a left-button release or an Escape key-up. The base class
 * sees each event first, and only one it leaves unhandled can finish the screen.
 */
#include "frontend/screens/StandInScreen.h"

#include "frontend/FrontEnd.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"

namespace {

// The Escape key's code among the game's mapped keys.
constexpr uint32_t kKeyEscape = 14;

bool LeavesTheScreen(const COVEvent& event) {
    if (event.GetType() == EVT_MOUSELBUP)
        return true;
    if (event.GetType() != EVT_KEYUP)
        return false;
    const CInputEvent key(event);
    // The kind is tested too, so a typed character whose code happens to be 14 does not close the
    // screen.
    return key.GetCode() == kKeyEscape && key.GetKeyKind() != CInputEvent::kTypedCharacter;
}

} // namespace

CStandInScreen::CStandInScreen(int32_t state, const char* backgroundFile)
    : CFrontEndScreen(backgroundFile), m_state(state) {}

int32_t CStandInScreen::GetNextState() const {
    return m_state == kStateVictory || m_state == kStateDefeat ? kStateMainMenu : -1;
}

int CStandInScreen::HandleMessage(COVEvent& event) {
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    if (!LeavesTheScreen(event))
        return kScreenNotHandled;
    forward = GetNextState() >= 0 ? 1 : 0;
    return kScreenFinished;
}
