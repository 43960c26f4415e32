/*
 * Shows a one-line label whose text is cut once, at construction, to a fixed pixel width. Drawing
 * and width use the cut text, and the hit test uses that width, so the clickable area fits what is
 * seen. A left release inside it sets the selected flag; this code never clears it, which is left
 * to the control's user.
 */
#include "ui/widgets/LabelledControl.h"

#include "engine/Colours.h"
#include "engine/Drawable.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "ui/widgets/WidgetEvents.h"

std::string CutTextToWidth(const CFont* font, std::string_view text, int32_t limit) {
    if (!font)
        return std::string(text);
    int32_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        sum += GlyphWidth(*font, static_cast<unsigned char>(text[i]));
        // The dots are not counted, so the result can be wider than the limit, and a text exactly
        // as wide as the limit is cut too. With glyphs of 20 and a limit of 50 the sums are 20, 40
        // and 60, which keeps two characters and adds the dots.
        if (sum >= limit)
            return std::string(text.substr(0, i)) + "...";
    }
    return std::string(text);
}

TypedText CutTextToWidth(const CFont* font, const TypedText& text, int32_t limit) {
    return TypedText(CutTextToWidth(font, std::string_view(text.Bytes()), limit));
}

CLabelledControl::CLabelledControl(CFont* fontValue, std::string_view label,
                                   std::string_view secondText, int32_t idValue)
    : font(fontValue), id(idValue), m_label(label), m_secondText(secondText),
      m_displayText(CutTextToWidth(fontValue, label, kLabelWidth)) {}

CLabelledControl::CLabelledControl(CFont* fontValue, const TypedText& label,
                                   std::string_view secondText, int32_t idValue)
    : font(fontValue), id(idValue), m_label(label.Bytes()), m_secondText(secondText),
      m_displayText(CutTextToWidth(fontValue, label, kLabelWidth).Shown()) {}

int CLabelledControl::HandleEvent(COVEvent& event) {
    if (widget::Kind(event) == widget::kLeftUp &&
        HitTest(widget::PointerX(event), widget::PointerY(event)))
        selected = 1;
    // Not taken even after a hit, so the event stays open to others.
    return DRAWABLE_NOT_TAKEN;
}

void CLabelledControl::Draw(int32_t /*param*/) {
    DrawLabel();
}

// The cut label, so that a long name never runs into what stands beside
// the list.
void CLabelledControl::DrawLabel() {
    if (!font || !destination)
        return;
    uint16_t colour = colours::Orange();
    // Selection outranks the highlight when both are set.
    if (selected)
        colour = colours::White();
    else if (highlight)
        colour = colours::Yellow();
    font->DrawTextLeftShadowed(m_displayText, x, y, destination, colour);
}

int32_t CLabelledControl::GetHeight() const {
    return font ? font->cellHeight : 0;
}

int32_t CLabelledControl::GetWidth() const {
    return font ? font->GetTextWidth(m_displayText) : 0;
}

bool CLabelledControl::HitTest(int32_t pointX, int32_t pointY) const {
    // The edges count as inside, and the margin widens the right side only.
    return pointY >= y && pointY <= y + GetHeight() && pointX >= x &&
           pointX <= x + GetWidth() + kHitMargin;
}
