// The commands of the interface buttons the screen listens to: the sidebar's
// windows, the map modes, zoom, the locate markers, the year book, the
// player's requests for the province the open window or the command menu
// refers to (commandProvince), and the questions before costly ones.
#include <vector>

#include "country/core/Country.h"
#include "data/CountryNumbers.h"
#include "engine/CriticalError.h"
#include "gamescreen/MainScreen.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "windows/base/InfoWindow.h"
#include "windows/map/MapMarkers.h"
#include "world/CentreOfTrade.h"
#include "world/Construction.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

// Window ids the commands show that the header has no name for.
constexpr int32_t kWindowColonist = 14;
constexpr int32_t kWindowTreasury = 13;
constexpr int32_t kWindowMissions = 18;
constexpr int32_t kWindowLoans = 19;
constexpr int32_t kWindowBudget = 21;
constexpr int32_t kWindowLandTechnology = 23;
constexpr int32_t kWindowNavalTechnology = 24;

CProvince* ProvinceOf(int32_t id) {
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

// The owner of a land province; null for an unowned one, a sea zone or an id
// that names no province.
CCountry* OwnerOf(int32_t id) {
    const CProvince* province = ProvinceOf(id);
    return province ? province->GetOwner() : nullptr;
}

// The country of the number when it exists (0 is never a choice: an entry
// without a country leaves the argument at 0).
CCountry* ExistingCountry(int32_t number) {
    if (number <= 0 || number >= static_cast<int32_t>(kCountrySlots))
        return nullptr;
    return g_countries[static_cast<size_t>(number)];
}

} // namespace

void CMainScreen::OnButtonCommand(int32_t id) {
    const int32_t p = commandProvince;
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        if (mapMarkers) {
            mapMarkers->SetKind(id + 1);
            mapMarkers->ScheduleClear();
        }
        break;
    case 6:
        ZoomIn();
        break;
    case 7:
        ZoomOut();
        break;
    case 41:
        shownCentreOfTrade = 0;
        ShowInfoWindow(WINDOW_DIPLOMACY);
        break;
    case 42:
        // The selected province's centre (the window falls back to the
        // capital's).
        shownCentreOfTrade = g_selectedProvince;
        ShowInfoWindow(WINDOW_TRADE_CENTRE);
        break;
    case 43:
        shownCentreOfTrade = 0;
        ShowInfoWindow(kWindowColonist);
        break;
    case 48:
        if (g_mainScreenHooks.openGameMenu)
            g_mainScreenHooks.openGameMenu();
        break;
    case 59:
        CYearBook::Open();
        break;
    case 60:
        g_viewingCountry = static_cast<int32_t>(GetNumber());
        RecolourMap(static_cast<int32_t>(GetNumber()), 3);
        shownCentreOfTrade = 0;
        HideAllButtons();
        PlaceSidebarButtons();
        if (g_selectedProvince == 0)
            SelectProvince(GetCapitalId());
        RequestShadingUpdate();
        ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
        break;
    case 61:
        switch (activeWindow) {
        case WINDOW_DIPLOMACY:
        case WINDOW_GOODS:
        case WINDOW_LAND_BATTLE:
        case WINDOW_SIEGE:
        case WINDOW_NAVAL_BATTLE:
        case WINDOW_ARMY:
        case WINDOW_NAVY:
            ShowInfoWindow(WINDOW_NONE);
            break;
        default:
            break;
        }
        RecolourMap(static_cast<int32_t>(GetNumber()), 0);
        shownCentreOfTrade = 0;
        HideAllButtons();
        PlaceSidebarButtons();
        RequestShadingUpdate();
        break;
    case 62:
        if (activeWindow == WINDOW_DIPLOMACY || activeWindow == WINDOW_GOODS)
            ShowInfoWindow(WINDOW_NONE);
        RecolourMap(static_cast<int32_t>(GetNumber()), 1);
        shownCentreOfTrade = 0;
        HideAllButtons();
        PlaceSidebarButtons();
        RequestShadingUpdate();
        break;
    case 64:
        ShowInfoWindow(WINDOW_COUNTRY);
        break;
    case 65:
        ShowInfoWindow(kWindowMissions);
        break;
    case 66:
        ShowInfoWindow(kWindowTreasury);
        break;
    case 67:
        ShowInfoWindow(kWindowBudget);
        break;
    case 68:
        ShowInfoWindow(kWindowLandTechnology);
        break;
    case 69:
        ShowInfoWindow(kWindowNavalTechnology);
        break;
    case 70:
        if (commandObject) {
            const ObjectId order = commandObject->GetId();
            SendCancelConstruction(order.type, order.number);
        }
        break;
    case 73: {
        // The list may be the selection itself: take its units first.
        std::vector<CUnit*> units;
        if (commandUnits)
            units = commandUnits->Items();
        for (CUnit* unit : selection.Items())
            DeselectUnit(unit);
        for (CUnit* unit : units)
            if (IsSelectable(*unit))
                SelectUnit(unit);
        ShowUnitWindow();
        break;
    }
    case 75:
        SelectProvince(p);
        ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
        break;
    case 76:
    case 83:
        SelectProvince(p);
        ShowInfoWindow(WINDOW_PROVINCE);
        break;
    case 77:
        if (ProvinceOf(p))
            SendColonist(static_cast<uint32_t>(p));
        break;
    case 78:
        if (ProvinceOf(p))
            SendTrader(static_cast<uint32_t>(p));
        break;
    case 79: {
        CCountry* shown = ExistingCountry(Button(79).argument);
        if (!shown)
            shown = OwnerOf(p);
        if (!shown) {
            DebugPrint("view country: province %d has no owner\n", p);
            break;
        }
        ShowInfoWindow(WINDOW_COUNTRY);
        if (g_mainScreenHooks.showCountry)
            g_mainScreenHooks.showCountry(static_cast<int32_t>(shown->GetNumber()));
        break;
    }
    case 80:
        if (activeWindow == WINDOW_DIPLOMACY)
            if (const CCountry* country = ExistingCountry(Button(80).argument))
                commandProvince = country->GetCapitalId();
        SelectProvince(commandProvince);
        ShowInfoWindow(WINDOW_DIPLOMACY);
        break;
    case 81:
    case 82: {
        const CCountry* owner = OwnerOf(p);
        if (!owner) {
            DebugPrint("trade: province %d has no owner\n", p);
            break;
        }
        if (id == 81)
            SendUnrefuseTrade(owner->GetNumber());
        else
            SendRefuseTrade(owner->GetNumber());
        break;
    }
    case 84:
        Confirm(2);
        break;
    case 85:
        SelectProvince(p);
        break;
    case 86: {
        CCountry* owner = OwnerOf(p);
        if (!owner) {
            DebugPrint("loan: province %d has no owner\n", p);
            break;
        }
        SelectProvince(p);
        loansCountry = static_cast<int32_t>(owner->GetNumber());
        ShowInfoWindow(kWindowLoans);
        break;
    }
    case 87:
        SelectProvince(p);
        Confirm(9);
        break;
    case 88:
        SelectProvince(p);
        Confirm(8);
        break;
    case 92:
        if (!g_yearBookOpen)
            CYearBook::Open();
        GoToPage(Button(92).argument);
        break;
    case 93:
        if (!g_yearBookOpen)
            PostAndSendEventNow(
                std::make_unique<COVPauseEvent>(EVT_PAUSE, g_broadcastId, LocalNetPlayerId()));
        break;
    default:
        // The other ids belong to the windows (71 and 72, quick save and
        // load, are parked).
        break;
    }
}
