// The main game screen and the centres of trade: the merchants the screen
// sends by itself each month while the trade-centre window's automatic
// choice is on, and the labels under the centres ("%d (%d)": the centre's
// value and this country's figure there).
#include <string>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "gamescreen/MainScreen.h"
#include "world/CentreOfTrade.h"
#include "world/GameNotices.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

// The notice of a merchant sent ("MERCSEND").
constexpr int32_t kNoticeMerchantSent = 20;
constexpr char kLabelFont[] = "gfx\\fonts\\arial10.bmp";
// The label stands this far below the centre's symbol.
constexpr int32_t kLabelDrop = 14;

} // namespace

// The leading :: is needed: inside the class the bare name finds this member, which takes no seed.
// The draws depend on m_randSeed, so one more or one fewer call shifts those that follow.
int32_t CMainScreen::NextRand15() {
    return ::NextRand15(m_randSeed);
}

// Works greedily: each round rates all the centres afresh and sends one merchant to the best. A
// centre of value 400 and total 9 in an own province, without a strong own merchant, rates 0 to 9
// by chance, plus 25, minus 3, plus 10, so 32 to 41.
void CMainScreen::SendAutomaticMerchants() {
    // The centre-of-trade window's automatic button sets the choice.
    if (!merchant)
        return;
    // Taken once, before the first sending, so the number of rounds stays fixed while merchants
    // leave. The cast drops a fraction: 2.9 gives two rounds.
    const int32_t merchants = static_cast<int32_t>(m_merchants);
    const uint32_t me = GetNumber();
    for (int32_t sent = 0; sent < merchants; ++sent) {
        int32_t bestRating = 0;
        int32_t best = 0;
        for (int32_t slot = 0; slot < CCotCalc::kSlotCount; ++slot) {
            const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
            if (!centre)
                continue;
            const int32_t seat = centre->GetProvinceId();
            const CProvince* province = GetProvince(seat);
            // The size test must stand before discoveredBy[me], which it keeps in range. A centre
            // skipped here uses up no random draw.
            if (!province || !MayPlaceMerchant(seat) || me >= province->discoveredBy.size() ||
                !province->discoveredBy[me])
                continue;
            int32_t rating = NextRand15() % 10;
            if (province->GetOwner() == this)
                rating += 25;
            // A total of 9 adds 3 when the own merchant's level is above 5, and takes away 3
            // otherwise. At a total of 6 or less even a strong merchant lowers the rating.
            const CCotMerchant* own = centre->GetMerchant(me);
            if (own && own->level > 5.0f && centre->total > 6)
                rating += centre->total - 6;
            else
                rating -= centre->total / 3;
            // One point for each 40 of value, cut to a whole number.
            rating += static_cast<int32_t>(centre->value * 0.025f);
            // Only a rating above 0 can win, and of equal ratings the earlier slot stays.
            if (rating > bestRating && CanSendMerchant(seat)) {
                bestRating = rating;
                best = seat;
            }
        }
        // 0 means that no centre qualified. The next round still runs, since its new draws may
        // lift a rating above 0.
        if (best == 0 || !CanSendMerchant(best))
            continue;
        SendMerchant(static_cast<uint32_t>(best));
        const CProvince* province = GetProvince(best);
        PostGameMessage1At(kNoticeMerchantSent, me, province->name, province->name, best);
    }
}

// Stores the text in the province, where DrawCentreLabels finds it; the label keeps these figures
// until the next call. Fractions are cut off: 312.8 and 40.5 show as "312 (40)", and a country
// without a merchant there shows 0.
void CMainScreen::UpdateCentreLabels() {
    for (int32_t slot = 0; slot < CCotCalc::kSlotCount; ++slot) {
        const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
        if (!centre)
            continue;
        CProvince* province = GetProvince(centre->GetProvinceId());
        if (!province)
            continue;
        const CCotMerchant* own = centre->GetMerchant(GetNumber());
        province->cotLabel = FormatText("%d (%d)", static_cast<int32_t>(centre->value),
                                        own ? static_cast<int32_t>(own->value) : 0);
    }
}

// Draws only at zoom shift 0. Labels of undiscovered provinces are held back, so that they do not
// give away a centre the player has not found.
void CMainScreen::DrawCentreLabels() {
    CFont* font = g_fonts.Get(kLabelFont);
    if (!font || !g_screen || g_zoomShift != 0)
        return;
    const uint32_t me = GetNumber();
    for (int32_t slot = 0; slot < CCotCalc::kSlotCount; ++slot) {
        const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
        if (!centre)
            continue;
        const CProvince* province = GetProvince(centre->GetProvinceId());
        if (!province || province->cotLabel.empty() || me >= province->discoveredBy.size() ||
            !province->discoveredBy[me] || !IsProvinceOnScreen(province->GetNumber()))
            continue;
        MapPoint at;
        WorldToScreen(at, province->symbolPosition.x, province->symbolPosition.y);
        font->DrawTextCentredShadowed(province->cotLabel, at.x, at.y + kLabelDrop, g_screen.get(),
                                      colours::kWhitePixel);
    }
}
