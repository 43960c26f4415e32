/*
 * Lets the player pick a province for a merchant on top of the centre-of-trade window. An event
 * goes first to the cancel button; a refresh is then answered on its own, and other pointer events
 * are turned into a province id. A click where a merchant may go selects the province and raises a
 * confirmation, while a move over a province of another centre refills the window. Whatever
 * remains falls through to the base window.
 */
#include "windows/province/MerchantPopup.h"

#include "country/core/Country.h"
#include "engine/Font.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/CentreOfTrade.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr int32_t kConfirmMerchant = 2;
constexpr int32_t kLastProvince = 1472;

// The province under the screen point, 0 for none.
int32_t ProvinceUnder(int32_t px, int32_t py) {
    const MapPoint at = ScreenToWorld(px, py);
    const int32_t id = ProvinceAtMapPoint(at.x, at.y);
    // Ids outside 1 to 1472 become 0, so callers can test the result before they look the province
    // up.
    return id >= 1 && id <= kLastProvince ? id : 0;
}

} // namespace

CMerchantPopup::CMerchantPopup(CMainScreen* screen) : CTradeCentreWindow(screen) {
    cancelButton =
        std::make_unique<CTextButton>(g_textDatabase.GetText("CANCEL"), g_fonts.Get(kBoldFont), 0);
    cancelButton->hotkey = 14;
}

CMerchantPopup::~CMerchantPopup() = default;

int CMerchantPopup::HandleEvent(COVEvent& event) {
    const int cancelled = cancelButton->HandleEvent(event);
    if (cancelButton->clicked) {
        cancelButton->Release();
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, 0);
        return DRAWABLE_TAKEN;
    }
    if (cancelled != DRAWABLE_NOT_TAKEN)
        return cancelled;

    // A refresh fills the window again; the map mode stays as it is.
    if (event.GetType() == EVT_REFRESHWINDOWS) {
        ShowCentreOfTrade(centreProvince);
        return CInfoWindow::HandleEvent(event);
    }

    const uint32_t kind = widget::Kind(event);
    if (kind == widget::kLeftUp || kind == widget::kMouseMove) {
        const int32_t px = widget::PointerX(event);
        const int32_t py = widget::PointerY(event);
        const bool onInterface = mainScreen && g_infoWindowScreen.isPointOnInterface &&
                                 g_infoWindowScreen.isPointOnInterface(*mainScreen, px, py);
        // A point on the interface counts as no province, so a click on a panel can't reach the
        // map beneath it.
        const int32_t province = onInterface ? 0 : ProvinceUnder(px, py);
        const CCentreOfTrade* centre = province ? GetProvince(province)->centreOfTrade : nullptr;
        if (kind == widget::kLeftUp && province) {
            // Where a merchant may go the click asks to send one, ahead of
            // the window's switch to the clicked centre.
            const CCountry* country = Country();
            if (country && country->CanSendMerchant(province)) {
                SelectProvince(province);
                if (mainScreen && g_infoWindowScreen.confirm)
                    g_infoWindowScreen.confirm(*mainScreen, kConfirmMerchant, province, 0);
                return DRAWABLE_TAKEN;
            }
        }
        // Comparing with centreProvince spares a refill on moves that stay within the centre
        // already shown.
        if (kind == widget::kMouseMove && centre && centre->GetProvinceId() != centreProvince) {
            SelectProvince(centre->GetProvinceId());
            ShowCentreOfTrade(province);
        }
    }
    return CTradeCentreWindow::HandleEvent(event);
}

void CMerchantPopup::Draw(int32_t param) {
    CTradeCentreWindow::Draw(param);
    // Placed anew at each draw, so the button follows the window, its lower edge on the window's
    // lower edge.
    cancelButton->SetPosition(x, y + GetHeight() - cancelButton->GetHeight());
    cancelButton->Draw(0);
}
