/*
 * Shows one player of a lobby: the name is fixed at construction, while the country is looked up
 * in the network session at each draw, so a new choice appears without the row being told. A click
 * only sets the mark; the row itself never clears it.
 */
#include "frontend/widgets/PlayerRow.h"

#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Drawable.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/widgets/LabelledControl.h"
#include "net/Session.h"
#include "ui/widgets/WidgetEvents.h"

// The full name is kept as well; only the shown one is cut, and the width and hit area follow it.
CPlayerRow::CPlayerRow(CFont* fontValue, std::string_view name, int32_t slot)
    : font(fontValue), slotIndex(slot), m_name(name),
      m_shownName(ShownName(CutTextToWidth(fontValue, name, kRowWidth))) {}

int CPlayerRow::HandleEvent(COVEvent& event) {
    if (widget::Kind(event) == widget::kLeftUp &&
        HitTest(widget::PointerX(event), widget::PointerY(event)))
        selected = 1;
    return DRAWABLE_NOT_TAKEN;
}

int32_t CPlayerRow::GetHeight() const {
    return font ? font->cellHeight : 0;
}

int32_t CPlayerRow::GetWidth() const {
    return font ? font->GetTextWidth(m_shownName) : 0;
}

// The area ends 20 pixels past the shown name, not at the row's right edge: a name 60 wide at x 10
// is hit from 10 to 90.
bool CPlayerRow::HitTest(int32_t pointX, int32_t pointY) const {
    return pointY >= y && pointY <= y + GetHeight() && pointX >= x &&
           pointX <= x + GetWidth() + CLabelledControl::kHitMargin;
}

void CPlayerRow::Draw(int32_t /*param*/) {
    if (!font || !destination)
        return;
    if (selected)
        destination->ShadeRect({x, y, x + kRowWidth, y + GetHeight()}, 20);
    font->DrawTextLeft(m_shownName, x, y, destination, colours::White());
    int32_t country = -1;
    // The sign is tested before the cast, which would make a negative slot huge.
    if (g_netSession && slotIndex >= 0 && static_cast<uint32_t>(slotIndex) < kNetMaxSlots)
        country = g_netSession->GetSlot(static_cast<uint32_t>(slotIndex)).country;
    if (country < 0 || static_cast<uint32_t>(country) >= kNetCountrySlots)
        font->DrawTextRight(g_textDatabase.GetText("FESTR_NOSELECTION"), x + kRowWidth, y,
                            destination, colours::NoCountry());
    else
        font->DrawTextRight(UpperCaseText(GetCountryDisplayName(static_cast<uint32_t>(country))),
                            x + kRowWidth, y, destination,
                            ready ? colours::Green() : colours::White());
}
