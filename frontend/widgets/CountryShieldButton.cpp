/*
 * Draws a country's shield as a button with the country's name at its lower edge, and marks it
 * when another player of a running network game holds that country. Draw first settles the frame
 * from the button's state and the session's slots, then lets CButton paint it, and last adds the
 * lag marks and the name. DrawLag walks the same slots again and turns each matching player's wait
 * into a row of dots or the lag text. It uses the session without testing it, so it may be called
 * only after Draw has found one active.
 */
#include "frontend/widgets/CountryShieldButton.h"

#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "net/Session.h"

namespace {

// Null when the font did not load, so callers test the result.
CFont* NameFont() {
    return g_fonts.Get(CCountryShieldButton::kNameFont);
}

} // namespace

CCountryShieldButton::CCountryShieldButton(const std::string& imagePath, int32_t number)
    : CButton(imagePath, 0, static_cast<char>(-1)), countryNumber(number),
      m_dots(std::make_unique<CSprite>(kDotsPicture)) {
    // DrawLag picks frames 0 to 4, so the picture needs at least five.
    m_dots->SetFrameCount(kDotFrames);
}

CCountryShieldButton::~CCountryShieldButton() = default;

// One dot fewer for each further 20 of wait: up to 20 gives 5, 21 to 40 gives 4, 81 to 100 gives
// 1. Above 100 the answer is 0, which DrawLag shows as text.
int32_t CCountryShieldButton::DotsForWait(int32_t wait) {
    if (wait > 100)
        return 0;
    if (wait <= 20)
        return 5;
    return 5 - (wait - 1) / 20;
}

void CCountryShieldButton::Draw(int32_t param) {
    // The frame follows the button's own state; a taken country shows
    // disabled.
    if (taken || disabled)
        ShowDisabled();
    else if (frame == kFrameDisabled)
        ShowPlain();
    bool lagging = false;
    if (g_netSession && g_netSession->IsActive()) {
        for (int32_t slot = 0; slot < g_netSession->m_slotCount && slot < int32_t(kNetMaxSlots);
             ++slot) {
            const NetSlot& entry = g_netSession->GetSlot(static_cast<uint32_t>(slot));
            if (slot != g_netSession->m_localSlot && entry.country == countryNumber)
                lagging = true;
        }
    }
    // Nothing remembers this: once the lag is over, the next Draw finds the disabled frame and
    // puts the plain one back.
    if (lagging)
        ShowDisabled();
    const int32_t shownFrame = frame;
    CButton::Draw(param);
    // The dots and the lag text lie over the lower part of the shield, so
    // they come after it.
    if (lagging)
        DrawLag();

    CFont* font = NameFont();
    if (!font || !destination)
        return;
    uint16_t colour = 0;
    switch (shownFrame) {
    case kFramePlain:
        colour = colours::White();
        break;
    case kFrameOver:
    case kFrameDown:
        colour = colours::Yellow();
        break;
    case kFrameDisabled:
        colour = colours::Grey();
        break;
    default:
        return;
    }
    font->DrawTextCentredShadowed(GetCountryDisplayName(static_cast<uint32_t>(countryNumber)),
                                  x + GetWidth() / 2, y + GetHeight(), destination, colour);
}

bool CCountryShieldButton::DrawLag() {
    const int32_t centreX = x + GetWidth() / 2;
    const int32_t bottom = y + GetHeight();
    for (int32_t slot = 0; slot < g_netSession->m_slotCount && slot < int32_t(kNetMaxSlots);
         ++slot) {
        const NetSlot& entry = g_netSession->GetSlot(static_cast<uint32_t>(slot));
        if (slot == g_netSession->m_localSlot || entry.country != countryNumber)
            continue;
        const int32_t dots = DotsForWait(entry.wait);
        const int32_t top = bottom - m_dots->GetHeight() - 12;
        if (dots > 0) {
            // That many dots of the frame, side by side, centred.
            m_dots->SetDestination(destination);
            // The frame goes with the number of dots: five dots use frame 4, a single one frame 0.
            m_dots->SetFrame(dots - 1);
            const int32_t step = m_dots->GetWidth() + 2;
            // The last dot has no gap after it, hence the 2 taken off. Three dots 8 wide have a
            // step of 10 and a row of 28, so it starts 14 left of the centre.
            int32_t left = centreX - (dots * step - 2) / 2;
            for (int32_t i = 0; i < dots; ++i, left += step) {
                m_dots->SetPosition(left, top);
                m_dots->Draw(0);
            }
        } else if (CFont* font = NameFont(); font && destination) {
            font->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_LAGGING"), centreX, top,
                                          destination, colours::Red());
        }
    }
    return true;
}
