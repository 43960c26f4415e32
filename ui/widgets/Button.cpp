/*
 * Turns pointer, key and frame-tick events into a push button that is up or down, and shows the
 * frame to match. HandleEvent clears clicked and pulse on entry, so the owner must read them
 * before it hands over the next event. A left press toggles the state, and the left up over the
 * button reports the click without changing it. Letting go is the work of OnFrameTick, which also
 * times the repeats and refreshes the frame, so a button that gets no ticks stays down.
 */
#include "ui/widgets/Button.h"

#include "engine/Drawable.h"
#include "net/InputEvent.h"
#include "ui/widgets/WidgetEvents.h"

CButton::CButton(const std::string& imagePath, int32_t commandIdValue, char hotkeyChar)
    : CSprite(imagePath) {
    // The cast through signed char makes the char value -1 come out as -1 even where plain char is
    // unsigned; it would be 255 there otherwise.
    hotkey = static_cast<int32_t>(static_cast<signed char>(hotkeyChar));
    commandId = commandIdValue;
    // Called from a constructor, ResetState reaches CButton's own ShowPlain, not a subclass's
    // override. It leaves hotkey and commandId alone, so each constructor sets them.
    ResetState();
}

CButton::CButton(int32_t width, int32_t height, int32_t depth) : CSprite(width, height, depth) {
    hotkey = 0;
    commandId = 0;
    ResetState();
}

CButton::CButton(NoPicture none) : CSprite(none) {
    hotkey = 0;
    commandId = 0;
    ResetState();
}

CButton::CButton() : CSprite() {
    hotkey = 0;
    commandId = 0;
    ResetState();
}

void CButton::ResetState() {
    hover = 0;
    SetFrameCount(4);
    state = 0;
    disabled = 0;
    ShowPlain();
    clicked = 0;
    clickSound = -1;
    soundLatch = 0;
    pulse = 0;
    nextRepeatTime = 0;
    repeatInterval = 16;
    releaseWhenLetGo = 1;
}

void CButton::Press() {
    // With releaseWhenLetGo set, the next frame tick lets the button go again unless the mouse
    // button is held. A button meant to stay down needs that flag at 0.
    state = 1;
    ShowDown();
}

void CButton::Release() {
    state = 0;
    ShowPlain();
    soundLatch = 0;
}

void CButton::Disable() {
    // A disabled button takes no frame tick that would let it go: one that
    // springs back is let go here, or it would come back held when enabled
    // again. A latching button keeps its state.
    if (IsPressed() && releaseWhenLetGo) {
        state = 0;
        soundLatch = 0;
    }
    ShowDisabled();
    disabled = 1;
}

void CButton::Enable() {
    // Enabling a button that is already enabled must not replace the down frame of one being held.
    if (disabled)
        ShowPlain();
    disabled = 0;
}

void CButton::SetPosition(int32_t newX, int32_t newY) {
    CSprite::SetPosition(newX, newY);
}

bool CButton::IsInert() const {
    const SpritePoint at = GetPosition();
    return disabled || at.x < 0 || at.y < 0;
}

int CButton::HandleEvent(COVEvent& event) {
    clicked = 0;
    pulse = 0;
    const uint32_t kind = widget::Kind(event);
    const int32_t px = widget::PointerX(event);
    const int32_t py = widget::PointerY(event);

    // Left presses, releases and double clicks over an inert button are still taken, but do
    // nothing. Frame ticks stop here too, so there is no hover, repeat or release.
    if (IsInert()) {
        if (kind == widget::kLeftUp || kind == widget::kLeftDown || kind == widget::kDoubleClick)
            return HitTest(px, py) ? DRAWABLE_TAKEN : DRAWABLE_NOT_TAKEN;
        return DRAWABLE_NOT_TAKEN;
    }

    switch (kind) {
    case widget::kMouseMove:
        if (HitTest(px, py)) {
            if (IsReleased())
                ShowOver();
            hover = 1;
        } else {
            // Only the flag drops here; the plain frame returns with the next frame tick.
            hover = 0;
        }
        return DRAWABLE_NOT_TAKEN;
    case widget::kLeftUp:
        if (!HitTest(px, py))
            return DRAWABLE_NOT_TAKEN;
        // A button still down reports OnClicked. A latching one that this press has just toggled
        // up reports OnReleased. Both count as clicked.
        if (IsReleased())
            OnReleased();
        else
            OnClicked();
        pulse = 0;
        clicked = 1;
        return DRAWABLE_TAKEN;
    case widget::kLeftDown:
        if (!HitTest(px, py))
            return DRAWABLE_NOT_TAKEN;
        if (IsReleased()) {
            if (clickSound != -1 && soundLatch == 0)
                widget::PlaySound(clickSound);
            soundLatch = 1;
            state = 1;
            ShowDown();
            pulse = 1;
            repeatInterval = kPressInterval;
            nextRepeatTime = static_cast<int32_t>(widget::Now()) + kFirstRepeat;
        } else {
            // The second press of a latched button sounds only if the first one set the latch; a
            // button put down by its hotkey goes up silently.
            if (clickSound != -1 && soundLatch == 1)
                widget::PlaySound(clickSound);
            soundLatch = 0;
            state = 0;
            ShowPlain();
        }
        return DRAWABLE_TAKEN;
    case widget::kDoubleClick:
        return HitTest(px, py) ? DRAWABLE_TAKEN : DRAWABLE_NOT_TAKEN;
    case widget::kKey:
        if (static_cast<int32_t>(widget::KeyCode(event)) != hotkey)
            return DRAWABLE_NOT_TAKEN;
        // The key acts at once, without waiting for a release, and starts no repeat timer.
        if (IsReleased()) {
            state = 1;
            ShowDown();
            OnClicked();
            clicked = 1;
            pulse = 1;
        } else {
            state = 0;
            ShowPlain();
            soundLatch = 0;
            OnReleased();
            clicked = 1;
        }
        return DRAWABLE_TAKEN;
    case widget::kFrameTick:
        return OnFrameTick();
    default:
        return DRAWABLE_NOT_TAKEN;
    }
}

int CButton::OnFrameTick() {
    if (IsPressed()) {
        // The mouse button is tested, not the pointer's place, so a button keeps repeating when
        // the pointer is dragged off it.
        if (releaseWhenLetGo && !IsMouseButtonHeld()) {
            state = 0;
            ShowPlain();
            soundLatch = 0;
            OnReleased();
        } else {
            // At or past the repeat time, so that the repeats come 8, 12, 14,
            // 16 ... counts after the press.
            const int32_t now = static_cast<int32_t>(widget::Now());
            if (now - nextRepeatTime >= 0) {
                pulse = 1;
                // Counted from now, not from the time that was due, so a late tick causes no
                // burst: due at 108 but ticked at 111, the next repeat is at 115.
                nextRepeatTime = now + repeatInterval;
                repeatInterval =
                    repeatInterval - 2 < kShortestInterval ? kShortestInterval : repeatInterval - 2;
            }
        }
    }
    // The pointer is polled here, so the frame is right even when no move event came.
    if (HitTest(widget::MouseX(), widget::MouseY())) {
        if (IsReleased())
            ShowOver();
    } else if (IsReleased()) {
        ShowPlain();
        soundLatch = 0;
    } else {
        ShowDown();
    }
    return DRAWABLE_NOT_TAKEN;
}
