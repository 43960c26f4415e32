/*
 * Turns key presses, typed characters and mouse activity into CInputEvent messages on the
 * scheduler's input list. PostCharEvent, PostKeyDownEvent and PollMouse reach that list through
 * QueueInput, and an event that is executed goes to the game frame's slot. The functions share
 * g_inputState: a Shift press sets a flag that later key presses read until OnKeyUp clears it, and
 * each poll measures movement against the position the previous one stored.
 */
#include "net/InputEvent.h"

#include <algorithm>

#include "engine/Display.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "platform/EventPump.h"

InputState g_inputState;

namespace {

constexpr int32_t kKeyShift = 16;
constexpr int32_t kKeyCtrl = 17;
constexpr int32_t kKeyF1 = 112;
constexpr int32_t kKeyF11 = 122;
constexpr int32_t kKeyF12 = 123;
constexpr int32_t kNoCode = -1;
constexpr int32_t kRelativeLimit = 100;

// The code of a key; kNoCode for keys without one (F12 without Shift is
// the console's).
int32_t TranslateKey(int32_t key, bool shift) {
    switch (key) {
    case 19:
        return 19; // Pause
    case 27:
        return 14; // Esc
    case 33:
        return 260; // Page Up
    case 34:
        return 261; // Page Down
    case 35:
        return 17; // End
    case 36:
        return 16; // Home
    case 37:
        return 3; // Left
    case 38:
        return 1; // Up
    case 39:
        return 4; // Right
    case 40:
        return 2; // Down
    case 46:
        return 7; // Delete
    case kKeyF11:
        return 266;
    case kKeyF12:
        return shift ? 267 : kNoCode;
    default:
        break;
    }
    // F1 to F10 count down from 255 to 246; with Shift they count up from 256 to 265, so that
    // F11's 266 and Shift+F12's 267 follow on. F3 (114) gives 253, or 258 with Shift.
    if (key >= kKeyF1 && key < kKeyF11) // F1 to F10
        return shift ? 256 + (key - kKeyF1) : 255 - (key - kKeyF1);
    return kNoCode;
}

void QueueInput(uint32_t type, uint32_t code, uint32_t data, int32_t x, int32_t y,
                uint32_t keyKind = CInputEvent::kNotAKey) {
    auto event = std::make_unique<CInputEvent>(type, g_broadcastId, code, data, x, y);
    event->SetKeyKind(keyKind);
    g_scheduler.QueueInput(std::move(event));
}

} // namespace

CInputEvent::CInputEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

CInputEvent::CInputEvent(uint32_t type, const ObjectId& receiver, uint32_t code, uint32_t data,
                         int32_t x, int32_t y)
    : COVEvent(kSize, type, receiver) {
    SetCode(code);
    SetData(data);
    SetPosition(x, y);
}

int CInputEvent::Execute() {
    return OfferToSlot(kSlotGameFrame, *this);
}

void PostCharEvent(uint32_t character, uint32_t data) {
    if (character != 17)
        QueueInput(EVT_KEYUP, character, data, 0, 0, CInputEvent::kTypedCharacter);
}

void PostKeyDownEvent(int32_t virtualKey, uint32_t data) {
    if (virtualKey == kKeyShift) {
        g_inputState.shiftHeld = 1;
        return;
    }
    if (virtualKey == kKeyCtrl) {
        g_inputState.ctrlHeld = 1;
        return;
    }
    const bool shift = g_inputState.shiftHeld != 0;
    // Tested before the translation, which has no code for plain F12. The toggle runs at once
    // instead of waiting on the input list; without a console the key does nothing.
    if (virtualKey == kKeyF12 && !shift) {
        if (g_directReceivers.console) {
            COVSimpleEvent toggle(EVT_TOGGLE_CONSOLE, g_broadcastId);
            g_directReceivers.console(toggle);
        }
        return;
    }
    const int32_t code = TranslateKey(virtualKey, shift);
    if (code != kNoCode)
        QueueInput(EVT_KEYUP, static_cast<uint32_t>(code), data, 0, 0, CInputEvent::kMappedKey);
}

void OnKeyUp(int32_t virtualKey) {
    if (virtualKey == kKeyShift)
        g_inputState.shiftHeld = 0;
    else if (virtualKey == kKeyCtrl)
        g_inputState.ctrlHeld = 0;
}

void PollMouse() {
    InputState& state = g_inputState;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    platform::GetCursorPosition(cursorX, cursorY);

    if (state.relativeMode) {
        // 64-bit sums: a pointer far away must not overflow on its way to
        // the limit.
        const int64_t dx = int64_t{state.relativeOffset.x} + cursorX - state.lastRaw.x;
        const int64_t dy = int64_t{state.relativeOffset.y} + cursorY - state.lastRaw.y;
        // With an offset of 90 and a movement of 30 the sum of 120 is cut to 100; the surplus is
        // lost, so a movement back takes effect at once.
        state.relativeOffset.x =
            static_cast<int32_t>(std::clamp<int64_t>(dx, -kRelativeLimit, kRelativeLimit));
        state.relativeOffset.y =
            static_cast<int32_t>(std::clamp<int64_t>(dy, -kRelativeLimit, kRelativeLimit));
        // lastRaw must follow the pointer to recentre, or the next poll would count the jump back
        // as movement the other way.
        platform::SetCursorPosition(state.recentre.x, state.recentre.y);
        state.lastRaw = state.recentre;
        return;
    }

    // Positions left of or above the rectangle become 0 here, so a pointer moving about out there
    // makes no move events.
    MousePosition raw{std::max(cursorX - g_presentRect.left, 0),
                      std::max(cursorY - g_presentRect.top, 0)};
    if (raw.x != state.lastRaw.x || raw.y != state.lastRaw.y) {
        state.lastMovement = {raw.x - state.lastRaw.x, raw.y - state.lastRaw.y};
        // The event carries the raw position, which can lie past the right or bottom edge;
        // g_mousePos alone is clamped there.
        QueueInput(EVT_MOUSEMOVE, 0, 0, raw.x, raw.y);
        state.lastMoveTick = g_gameTimer ? g_gameTimer->interrupts.load() : 0;
    }
    state.lastRaw = raw;

    // Before the first mode there is no screen: the game's 800 x 600.
    const int32_t width = g_screen ? g_screen->width : 800;
    const int32_t height = g_screen ? g_screen->height : 600;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // width of 800 gives 0 to 799.
    g_mousePos = {std::clamp(raw.x, 0, std::max(width - 1, 0)),
                  std::clamp(raw.y, 0, std::max(height - 1, 0))};

    // Queued at each poll outside relative mode while the button is down, moved or not, and after
    // the same poll's move event.
    if (state.leftHeld)
        QueueInput(EVT_MOUSELBHELD, 0, 0, g_mousePos.x, g_mousePos.y);
}

bool IsMouseButtonHeld() {
    return g_inputState.leftHeld != 0;
}
