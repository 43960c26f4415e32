// The questions before costly or final actions and what their OK carries
// out, the stack of saved map modes, and which provinces the player sees.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "country/core/CountryReligion.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/Senders.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/units/PurchaseWindow.h"
#include "world/CentreOfTrade.h"
#include "world/Construction.h"
#include "world/GameSwitches.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr int32_t kConfirmKinds = 10;
constexpr uint32_t kSoundDisbandArmy = 14;
constexpr uint32_t kSoundDisbandNavy = 15;
// The improvements of a city by number.
constexpr int32_t kShipyard = 0;
constexpr int32_t kBarracks = 1;
constexpr int32_t kBailiff = 2;
constexpr int32_t kCityRights = 3;
constexpr int32_t kCourthouse = 4;

CProvince* ProvinceOf(int32_t id) {
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

std::string NameOf(int32_t id) {
    const CProvince* province = ProvinceOf(id);
    if (!province)
        return {};
    return province->displayName.empty() ? province->name : province->displayName;
}

// The province of the centre of trade the province belongs to (0: none).
int32_t CentreProvinceOf(int32_t id) {
    const CProvince* province = ProvinceOf(id);
    return province && province->centreOfTrade ? province->centreOfTrade->GetProvinceId() : 0;
}

// A construction order of the country stands in the province (a colonist
// or trader under way).
bool ProvinceHasOrderOf(int32_t id, int64_t country) {
    const CProvince* province = ProvinceOf(id);
    if (!province)
        return false;
    const CConstructionList& orders = province->GetConstructions();
    for (uint32_t i = 0; i < orders.GetCount(); ++i)
        if (orders.GetOrder(i).country == country)
            return true;
    return false;
}

#ifndef NDEBUG
// The shading's answer taken once, or from a number, differs from the one
// asked afresh.
[[noreturn]] void StaleShading(const char* what) {
    std::fprintf(stderr, "the shading's %s answer differs from the one asked afresh\n", what);
    std::abort();
}
#endif

// The names of the units the disband's OK would disband (the marked units
// of the command's list), the first few of them; the unit the command was
// given for when none is marked.
std::string DisbandedNames(const CUnitList* units, const CUnit* given) {
    constexpr size_t kNamed = 4;
    std::vector<const CUnit*> marked;
    if (units)
        for (const CUnit* unit : units->Items())
            if (unit->selected)
                marked.push_back(unit);
    if (marked.empty() && given)
        marked.push_back(given);
    std::string names;
    for (size_t i = 0; i < marked.size() && i < kNamed; ++i)
        names += (i ? ", " : "") + marked[i]->GetName().Shown();
    if (marked.size() > kNamed)
        names += ", ...";
    return names;
}

std::string ConfirmText(const char* key, std::initializer_list<FormatArg> args) {
    return FormatDataText(g_textDatabase.GetText(key), args);
}

} // namespace

std::string CMainScreen::ConfirmQuestion(int32_t kind) {
    const int32_t p = commandProvince;
    switch (kind) {
    case 0:
        return ConfirmText("CONFIRMMAN", {NameOf(p), GetFacilityCost(p, facilityKind)});
    case 1:
        // Confirm keeps the province in fortProvince for the OK.
        return ConfirmText("CONFIRMFORT", {NameOf(p), GetFortressCost(p)});
    case 2: {
        const int32_t centre = CentreProvinceOf(p);
        return ConfirmText("CONFIRMMERCHANT", {NameOf(centre), GetMerchantCost(centre)});
    }
    case 3: {
        // The unit may be gone: then the question names no commander.
        auto* unit = dynamic_cast<CUnit*>(GetSelectedObject());
        const CLeader* commander = unit ? unit->GetCommander() : nullptr;
        if (commander && commander->IsHistorical())
            return ConfirmText("CONFIRMDISBANDHIS", {commander->GetName().Shown()});
        return ConfirmText("CONFIRMDISBAND", {DisbandedNames(commandUnits, unit)});
    }
    case 4: {
        const std::string current = GetReligionDisplayName(m_religion.stateReligion);
        return ConfirmText(
            "CONFIRMRELIGION",
            {current, GetReligionDisplayName(static_cast<uint32_t>(newReligion)), current});
    }
    case 5:
        return ConfirmText("CONFIRMBAILIFF", {NameOf(p), GetBailiffCost()});
    case 6:
        return ConfirmText("CONFIRMCOURTHOUSE", {NameOf(p), GetCourthouseCost()});
    case 7:
        // City rights cost what a bailiff costs.
        return ConfirmText("CONFIRMCITYRIGHTS", {NameOf(p), GetBailiffCost()});
    case 8:
        return ConfirmText("CONFIRMBARRACKS", {NameOf(p), GetConscriptionCenterCost()});
    case 9:
        return ConfirmText("CONFIRMSHIPYARD", {NameOf(p), GetShipyardCost()});
    default:
        return {};
    }
}

CAreYouSureDialog* CMainScreen::Confirm(int32_t kind) {
    if (kind < 0 || kind >= kConfirmKinds) {
        DebugPrint("confirm: unknown kind %d\n", kind);
        return nullptr;
    }
    // The province the question names is kept for the OK: the command's
    // province follows the sidebar once the map's menu has closed.
    if (kind == 1)
        fortProvince = commandProvince;
    if (kind == 2)
        merchantProvince = commandProvince;
    Confirm(ConfirmQuestion(kind), kind);
    return confirmDialog.get();
}

void CMainScreen::CarryOutConfirmed(int32_t kind) {
    const int32_t p = commandProvince;
    const auto province = static_cast<uint32_t>(p);
    switch (kind) {
    case 0:
        // A manufactory of a kind 1 to 5 only.
        if (ProvinceOf(p) && facilityKind >= 1 && facilityKind <= 5)
            SendBuildFacility(province, static_cast<uint32_t>(facilityKind),
                              static_cast<uint32_t>(GetFacilityCost(p, facilityKind)));
        break;
    case 1:
        if (ProvinceOf(fortProvince))
            SendStartExpandingFortress(static_cast<uint32_t>(fortProvince));
        break;
    case 2:
        if (ProvinceOf(merchantProvince))
            SendMerchant(static_cast<uint32_t>(merchantProvince));
        break;
    case 3: {
        if (const auto* unit = dynamic_cast<CUnit*>(GetSelectedObject()))
            PlayInterfaceSound(unit->IsArmy() ? kSoundDisbandArmy : kSoundDisbandNavy);
        const std::vector<CUnit*> units =
            commandUnits ? commandUnits->Items() : std::vector<CUnit*>{};
        for (CUnit* unit : units)
            if (unit->selected)
                SendDisbandUnit(unit->GetId());
        selection.DeselectAll();
        ShowInfoWindow(WINDOW_NONE);
        break;
    }
    case 4:
        SendChangeReligion(static_cast<uint32_t>(newReligion));
        ShowInfoWindow(WINDOW_NONE);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        constexpr int32_t kImprovements[] = {kBailiff, kCourthouse, kCityRights, kBarracks,
                                             kShipyard};
        if (ProvinceOf(p))
            SendStartBuildImprovement(province, static_cast<uint32_t>(kImprovements[kind - 5]));
        break;
    }
    default:
        DebugPrint("confirm: unknown kind %d\n", kind);
        break;
    }
}

void CMainScreen::PushMapMode() {
    mapModeStack.push_back(
        {static_cast<uint32_t>(g_mapMode), g_mapModeFlags, static_cast<uint32_t>(g_mapCountry)});
}

void CMainScreen::PopMapMode() {
    if (mapModeStack.empty())
        return;
    const SavedMapMode saved = mapModeStack.back();
    mapModeStack.pop_back();
    g_mapMode = static_cast<int32_t>(saved.mode);
    g_mapModeFlags = saved.options;
    g_mapCountry = static_cast<int32_t>(saved.country);
    RecolourMap(static_cast<int32_t>(GetNumber()), g_mapMode);
    SetMapRedraw(Rect{});
    UpdateProvinceShading();
}

void CMainScreen::UpdateProvinceShading() {
    std::array<uint8_t, static_cast<size_t>(kLastProvinceId) + 1> visible{};
    const auto apply = [&] {
        for (int32_t id = 0; id <= kLastProvinceId; ++id) {
            CProvince& province = g_provinces[static_cast<size_t>(id)];
            if (province.visible != visible[static_cast<size_t>(id)])
                shadingChanged = 1;
            province.SetColourVisible(visible[static_cast<size_t>(id)]);
        }
    };
    if (g_noFogOfWar || g_mapMode != 1) {
        std::fill(visible.begin(), visible.end(), 1);
        apply();
        return;
    }
    const bool farSight = m_technology.NavalLevelAtLeast13();
    const auto show = [&](int32_t id) {
        if (id >= 0 && id <= kLastProvinceId)
            visible[static_cast<size_t>(id)] = 1;
    };
    // The neighbours of a province that are seen from it: land ones, every
    // one with far sight (or, for a unit's place, a coast).
    const auto showAround = [&](const CProvince& province, bool all) {
        for (const ProvinceNeighbour& link : province.neighbours) {
            const CProvince* other = ProvinceOf(link.id);
            if (other && (all || !other->IsSea()))
                show(link.id);
        }
    };
    const int64_t me = GetNumber();
    // The provinces share a hundred rulers: whether this country is allied
    // with a country is asked once a call (-1: not asked yet), and the
    // owner and controller are taken from their numbers. A debug build asks
    // again and stops on a difference.
    std::array<int8_t, kCountrySlots> allied;
    allied.fill(-1);
    const auto alliedWith = [&](const CCountry& ruler) {
        const uint32_t number = ruler.GetNumber();
        if (number >= allied.size())
            return IsAlliedWith(number);
        int8_t& answer = allied[number];
        if (answer < 0)
            answer = IsAlliedWith(number) ? 1 : 0;
#ifndef NDEBUG
        else if ((answer == 1) != IsAlliedWith(number))
            StaleShading("alliance");
#endif
        return answer == 1;
    };
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince& province = g_provinces[static_cast<size_t>(id)];
        const CCountry* owner = CountryOfNumber(province.GetOwnerNumber());
        const CCountry* controller = CountryOfNumber(province.GetControllerNumber());
#ifndef NDEBUG
        if (owner != province.GetOwner() || controller != province.GetController())
            StaleShading("owner or controller");
#endif
        if (owner == this || controller == this) {
            show(id);
            showAround(province, farSight);
            continue;
        }
        const CCountry* ruler = owner ? owner : controller;
        if (ruler && alliedWith(*ruler))
            show(id);
        if (ProvinceHasOrderOf(id, me))
            show(id);
    }
    const auto showUnitsOf = [&](CCountry& country) {
        country.m_units.ForEach([&](CUnit* unit) {
            const CProvince* at = ProvinceOf(unit->GetLocation());
            if (!at)
                return;
            show(unit->GetLocation());
            showAround(*at, farSight || at->coastalSeaZone != 0);
        });
    };
    showUnitsOf(*this);
    for (CCountry* country : g_countries)
        if (country && country != this && IsCobelligerentWith(country->GetNumber()))
            showUnitsOf(*country);
    apply();
}

int32_t CMainScreen::GetCommittedManpower(int32_t province) const {
    if (g_noTroopLimits)
        return 0;
    int64_t men = CCountry::GetCommittedManpower(province);
    if (const CProvince* record = ProvinceOf(province)) {
        const int32_t linked = record->linkedProvinces[0];
        if (linked != province)
            men += CCountry::GetCommittedManpower(linked);
    }
    if (activeWindow == WINDOW_BUY_ARMY || activeWindow == WINDOW_BUY_NAVY)
        if (const auto* window = dynamic_cast<const CPurchaseWindow*>(GetInfoWindow(activeWindow)))
            if (const CUnit* order = window->GetOrder())
                men += order->GetSizeInMen();
    return static_cast<int32_t>(std::clamp<int64_t>(men, 0, INT32_MAX));
}
