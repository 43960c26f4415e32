/*
 * Keeps one line of text and edits it at a caret. HandleEvent sets the focus from mouse releases,
 * blinks the caret on ticks and passes keys to HandleKey, which moves the caret, deletes, submits
 * or hands a printable character to Insert. The view is described by firstShown: Fit raises it
 * until the text before the caret fits the width, and Draw starts from it. Throughout, firstShown
 * is at most caret, and caret at most the text length. Enter only raises submitted; the owner
 * reads that flag and clears it.
 */
#include "ui/widgets/EditField.h"

#include <algorithm>
#include <cstring>

#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/TextUtil.h"
#include "engine/TypedText.h"
#include "ui/widgets/TextItem.h"
#include "ui/widgets/WidgetEvents.h"

CEditField::CEditField(int32_t x, int32_t y, int32_t widthValue, int32_t maxLength,
                       CFont* fontValue, CImageBase* destinationValue, const char* initialText)
    : destination(destinationValue), font(fontValue), width(widthValue),
      m_maxLength(std::max(maxLength, 0)) {
    capacity = m_maxLength + 2;
    // The edges must be set before MoveCaretToEnd, because Fit takes the available width from
    // right - left.
    SetPosition(x, y);
    if (initialText)
        m_text.assign(initialText, strnlen(initialText, static_cast<size_t>(m_maxLength)));
    // A given text is there to be finished or confirmed: the caret follows
    // it, so that typing goes on after it and Enter takes it.
    MoveCaretToEnd();
}

void CEditField::MoveCaretToEnd() {
    caret = static_cast<int32_t>(m_text.size());
    firstShown = 0;
    Fit();
}

void CEditField::SetPosition(int32_t x, int32_t y) {
    left = x;
    top = y;
    // Without a font the field has no height, and as the click test is strict on both sides no
    // click can then give it the focus.
    bottom = y + (font ? font->cellHeight : 0);
    right = x + width;
}

void CEditField::Clear() {
    m_text.clear();
    submitted = 0;
    firstShown = 0;
    caret = 0;
}

void CEditField::SetText(const std::string& text) {
    m_text = text.substr(0, static_cast<size_t>(m_maxLength));
    // The text also ends at an embedded zero character, as a C string would.
    const size_t end = m_text.find('\0');
    if (end != std::string::npos)
        m_text.resize(end);
    const int32_t length = static_cast<int32_t>(m_text.size());
    // Both positions are held to the new text in this order, which keeps firstShown at or before
    // the caret. With the caret at 9 and a new text of 4 characters, the caret becomes 4.
    caret = std::min(caret, length);
    firstShown = std::min(firstShown, caret);
}

void CEditField::SetColourCode(const std::string& code) {
    if (code.size() != 4)
        return;
    // The low four bits of an ASCII digit are its value: '7' gives 7 x 32 = 224, so "%777" is a
    // light grey.
    auto level = [&code](size_t i) { return (static_cast<unsigned char>(code[i]) & 15) * 32; };
    colour = RgbToPixel(level(3), level(2), level(1));
}

int32_t CEditField::Glyph(char c) const {
    return font ? GlyphWidth(*font, static_cast<unsigned char>(c)) : 0;
}

// Scrolls right by as little as needed; it never scrolls back. Each character counts its width
// plus 1. With glyphs 9 wide, room 25 and the caret after three characters the sum is 30, so
// firstShown rises from 0 to 1 and the sum of 20 fits. The loop ends at the latest when firstShown
// reaches the caret.
void CEditField::Fit() {
    const int32_t room = right - left;
    for (;;) {
        int32_t sum = 0;
        for (int32_t i = firstShown; i < caret && i < static_cast<int32_t>(m_text.size()); ++i)
            sum += Glyph(m_text[static_cast<size_t>(i)]) + 1;
        if (sum <= room || firstShown >= caret)
            return;
        ++firstShown;
    }
}

// Characters that are refused, or that would exceed the maximum length, are dropped silently and
// leave text and caret as they were.
void CEditField::Insert(char c) {
    if (fileName && std::strchr(",./:;\\", c))
        return;
    if (digitsOnly && (c < '0' || c > '9'))
        return;
    if (static_cast<int32_t>(m_text.size()) >= m_maxLength || caret >= m_maxLength)
        return;
    m_text.insert(static_cast<size_t>(caret), 1, c);
    ++caret;
    Fit();
}

int CEditField::HandleEvent(COVEvent& event) {
    switch (widget::Kind(event)) {
    case widget::kLeftUp: {
        const int32_t px = widget::PointerX(event);
        const int32_t py = widget::PointerY(event);
        // The border itself counts as outside. A release is answered as taken in either case,
        // since one outside also changes the field by ending its focus.
        if (left < px && px < right && top < py && py < bottom) {
            blinkCounter = 0;
            focus = 1;
            caretShown = 1;
        } else {
            focus = 0;
            caretShown = 0;
        }
        return DRAWABLE_TAKEN;
    }
    case widget::kKey:
        if (!focus)
            return DRAWABLE_NOT_TAKEN;
        HandleKey(event);
        return DRAWABLE_TAKEN;
    case widget::kAnimationTick:
        // Ticks count only with the focus, and the caret flips on every tenth one. The tick is
        // answered as not taken so that other widgets can use it too.
        if (focus && ++blinkCounter >= kBlinkTicks) {
            blinkCounter = 0;
            caretShown = caretShown ? 0 : 1;
        }
        return DRAWABLE_NOT_TAKEN;
    default:
        return DRAWABLE_NOT_TAKEN;
    }
}

void CEditField::HandleKey(COVEvent& event) {
    const uint32_t code = widget::KeyCode(event);
    const bool character = widget::IsTypedCharacter(event);
    const int32_t length = static_cast<int32_t>(m_text.size());
    switch (code) {
    case 1:
    case 2:
    case 5:
    case 14:
    case 18:
    case 27:
    case 37: // "%" would start a colour code
        return;
    case kKeyLeft:
        if (caret > 0)
            --caret;
        if (caret < firstShown)
            firstShown = caret;
        return;
    case kKeyRight:
        // Starting again from 0 lets Fit find the smallest scroll that shows the caret, so the
        // view can also move back to the left.
        firstShown = 0;
        if (caret < length)
            ++caret;
        Fit();
        return;
    case kKeyDelete:
        if (caret < length)
            m_text.erase(static_cast<size_t>(caret), 1);
        return;
    case kKeyBackspace:
        if (caret == 0)
            return;
        // The caret steps back first and then marks the character to remove: in "abc" with the
        // caret at 2 it becomes 1, 'b' goes and "ac" remains.
        --caret;
        if (caret < length)
            m_text.erase(static_cast<size_t>(caret), 1);
        if (caret <= firstShown)
            firstShown = caret;
        return;
    case kKeyCtrlEnter:
    case kKeyEnter:
        // With the caret at 0 nothing is submitted, which covers an empty text.
        if (caret != 0)
            submitted = 1;
        if (enterLeaves) {
            focus = 0;
            caretShown = 0;
        }
        return;
    case kKeyHome:
        caret = 0;
        firstShown = 0;
        return;
    case kKeyEnd:
        MoveCaretToEnd();
        return;
    default:
        // Only typed, printable characters: a mapped key (F1 is 255, Shift+F1
        // 256, Pause 19) or a control character never becomes text.
        if (character && IsTypedTextCharacter(code))
            Insert(static_cast<char>(code));
        return;
    }
}

void CEditField::Draw(int32_t /*param*/) {
    if (!font || !destination)
        return;
    const int32_t room = right - left;
    const int32_t length = static_cast<int32_t>(m_text.size());
    std::string shown;
    int32_t sum = 0;
    // Collects whole characters until the next one would reach the right edge, so no glyph is
    // drawn half outside the field.
    for (int32_t i = firstShown; i < length && i < capacity && shown.size() < kMaxShown; ++i) {
        sum += Glyph(m_text[static_cast<size_t>(i)]);
        if (sum >= room)
            break;
        shown += m_text[static_cast<size_t>(i)];
    }
    // What the player typed draws as typed: a backslash, "|" or "%" in the
    // text is that character, never markup.
    if (shadowed)
        font->DrawTextLeftShadowed(TypedText(shown), left, top, destination, colour);
    else
        font->DrawTextLeft(TypedText(shown), left, top, destination, colour);

    int32_t offset = 0;
    // Adds up the widths of the shown characters before the caret to find its distance from the
    // left edge.
    for (int32_t i = firstShown; i < caret && i - firstShown < static_cast<int32_t>(shown.size());
         ++i) {
        offset += Glyph(m_text[static_cast<size_t>(i)]);
        if (offset >= room)
            break;
    }
    // The text is drawn without the focus as well, the caret only with it. The caret is stored
    // straight into the picture as 16-bit pixels, so a picture of another pixel size gets none.
    if (!focus || !caretShown || !destination->pixels || destination->bytesPerPixel != 2)
        return;
    for (int32_t row = top; row <= bottom - 3; ++row) {
        // Writing straight to memory bypasses any clipping by the font code, so rows and columns
        // outside the picture are skipped here. With top 0 and a cell height of 20 the caret
        // covers rows 0 to 17, two pixels wide.
        if (row < 0 || row >= destination->height)
            continue;
        for (int32_t column : {left + offset, left + offset + 1})
            if (column >= 0 && column < destination->width)
                StorePixel(destination->pixels + static_cast<size_t>(row) * destination->pitch +
                               static_cast<size_t>(column) * 2,
                           colours::kWhitePixel);
    }
}
