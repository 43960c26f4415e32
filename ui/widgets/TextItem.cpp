/*
 * Draws single lines of text and rules at a screen position, into the destination each item holds,
 * which starts as the screen. A label settles its shown text once, in the constructor, so a later
 * change of font or maxWidth does not cut it anew. Links reuse that text but choose their colour
 * at each draw. Items take no events here; their owner moves, highlights and hit-tests them.
 */
#include "ui/widgets/TextItem.h"

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"

int32_t GlyphWidth(const CFont& font, unsigned char c) {
    const CFontGlyph* glyph = font.GetGlyph(c);
    return glyph ? glyph->width : font.cellWidth;
}

CTextItem::CTextItem() : destination(g_screen.get()) {}

int CTextItem::HandleEvent(COVEvent& /*event*/) {
    return DRAWABLE_NOT_TAKEN;
}

void CTextItem::Draw(int32_t /*param*/) {}

bool CTextItem::HitTest(int32_t pointX, int32_t pointY) const {
    return pointX > x && pointX < x + GetWidth() && pointY > y && pointY < y + GetHeight();
}

CTextLabel::CTextLabel(CFont* fontValue, const std::string& text, int32_t maxWidthValue,
                       uint16_t colourValue, uint8_t centredValue)
    : font(fontValue), maxWidth(maxWidthValue), centred(centredValue) {
    colour = colourValue;
    m_full = text.substr(0, kMaxText);
    const bool tooLong = text.size() > kMaxText;
    // A text over 255 characters gets the dots even when its kept part would fit, to show that
    // something was cut.
    if (!font || (!tooLong && font->GetTextWidth(m_full) <= maxWidth)) {
        m_shown = m_full;
        return;
    }
    // Room for the dots is set aside first. With a maxWidth of 100 and dots of 4, 88 is left;
    // glyphs of 10 are copied while room is above 0, so 9 go in and the last ends 2 past it.
    int32_t room = maxWidth - 3 * GlyphWidth(*font, '.');
    if (room < 1) {
        m_shown = "...";
        return;
    }
    // The last character copied may reach past the room; room is left for
    // the dots within the 255 characters.
    for (size_t i = 0; i < m_full.size() && room > 0 && m_shown.size() < kMaxText - 3; ++i) {
        m_shown += m_full[i];
        room -= GlyphWidth(*font, static_cast<unsigned char>(m_full[i]));
    }
    m_shown += "...";
}

int32_t CTextLabel::GetHeight() const {
    return font ? font->cellHeight : 0;
}

void CTextLabel::Draw(int32_t /*param*/) {
    if (!font || !destination)
        return;
    if (centred)
        font->DrawTextCentredShadowed(m_shown, x + maxWidth / 2, y, destination, colour);
    else
        font->DrawTextLeftShadowed(m_shown, x, y, destination, colour);
}

CTextLink::CTextLink(CFont* fontValue, const std::string& text, int32_t maxWidthValue,
                     int32_t commandIdValue, ObjectId objectIdValue)
    : CTextLabel(fontValue, text, maxWidthValue, 0, 0), commandId(commandIdValue),
      objectId(objectIdValue) {}

void CTextLink::Draw(int32_t /*param*/) {
    if (!font || !destination)
        return;
    // The inherited colour is not read here, so a change of enabled or highlight shows at the next
    // draw.
    uint16_t pixel = colours::ItemGold();
    if (!enabled)
        pixel = colours::ItemGrey();
    else if (highlight)
        pixel = colours::White();
    font->DrawTextLeftShadowed(GetShownText(), x, y, destination, pixel);
}

CLineItem::CLineItem(int32_t width, int32_t height, uint16_t colourValue)
    : m_width(width), m_height(height) {
    colour = colourValue;
}

void CLineItem::Draw(int32_t /*param*/) {
    // The destination is held as a CImageBase, but the line is drawn through CImage. A null
    // destination or one of another type draws nothing.
    auto* target = dynamic_cast<CImage*>(destination);
    if (!target)
        return;
    target->penColour = colour;
    // Halves round down: a height of 9 at y = 20 puts the rule at 24.
    const int32_t middle = y + GetHeight() / 2;
    target->DrawLine(x, middle, x + GetWidth(), middle);
}
