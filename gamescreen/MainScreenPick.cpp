// The main game screen: what lies under a screen point (PickAt), the unit
// selection and the pointer's shape.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/CriticalError.h"
#include "engine/ListWalk.h"
#include "engine/ObjectId.h"
#include "gamescreen/MainScreen.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "net/InputEvent.h"
#include "ui/DirtySpans.h"
#include "windows/base/InfoWindow.h"
#include "windows/diplomacy/DiplomacyWindow.h"
#include "windows/economy/MissionListWindow.h"
#include "windows/map/MapMenu.h"
#include "windows/military/SiegeWindow.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Fortress.h"
#include "world/GameSwitches.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace {

// The map-mode flag bits the picking reads.
constexpr uint32_t kPickUnits = 1;
constexpr uint32_t kPickCentres = 4;
constexpr uint32_t kPickConstructions = 16;
constexpr uint32_t kPickCentreMarkers = 8192;

CProvince* ProvinceRecord(int32_t id) {
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

bool IsSeaProvince(int32_t id) {
    const CProvince* province = ProvinceRecord(id);
    return province && province->IsSea();
}

bool Discovered(const CProvince& province, uint32_t country) {
    return country < province.discoveredBy.size() && province.discoveredBy[country] != 0;
}

bool SeenBy(int32_t id, uint32_t country) {
    const CProvince* province = ProvinceRecord(id);
    return province && Discovered(*province, country) && province->visible;
}

void CopyUnitsOf(const CCountry& country, std::vector<CUnit*>& units) {
    units.clear();
    ForEachInPlace(country.m_units, [&](CUnit* unit) {
        if (unit)
            units.push_back(unit);
    });
}

// Each country's units as its list holds them, in its order: the picking
// walks every country's units at every turn of the loop, and the lists
// change far less often. A copy holds while its list's change stamp stands
// (no two lists share a stamp).
struct KeptUnits {
    uint64_t stamp = 0;
    bool made = false;
    std::vector<CUnit*> units;
};
std::array<KeptUnits, kCountrySlots> g_keptUnits;

const std::vector<CUnit*>& UnitsOf(const CCountry& country) {
    static std::vector<CUnit*> beyond;
    const uint32_t number = country.GetNumber();
    if (number >= g_keptUnits.size()) {
        CopyUnitsOf(country, beyond);
        return beyond;
    }
    KeptUnits& kept = g_keptUnits[number];
    const uint64_t stamp = country.m_units.GetChangeStamp();
    if (!kept.made || kept.stamp != stamp) {
        CopyUnitsOf(country, kept.units);
        kept.stamp = stamp;
        kept.made = true;
    }
#ifndef NDEBUG
    // A debug build copies the list afresh: the kept copy must equal it.
    std::vector<CUnit*> walked;
    CopyUnitsOf(country, walked);
    if (walked != kept.units) {
        std::fprintf(stderr, "the picking's kept copy of a country's units went stale\n");
        std::abort();
    }
#endif
    return kept.units;
}

bool SymbolHit(const CSettlementSymbol& symbol, int32_t x, int32_t y) {
    CMapSprite* sprite = symbol.GetSprite();
    return sprite && sprite->HitTest(x, y);
}

// The port of a leading land neighbour of the sea zone whose picture lies
// under the point, shown; with fleets in it when asked. 0 when none.
int32_t PortAt(const CProvince& sea, int32_t x, int32_t y, bool withFleets) {
    for (int32_t i = 0; i < sea.neighbourCount && i < sea.GetNeighbourTotal(); ++i) {
        const CProvince* land = ProvinceRecord(sea.neighbours[static_cast<size_t>(i)].id);
        const CPort* port = land ? land->GetPort() : nullptr;
        if (!port || !land->visible || (withFleets && port->GetFleetCount() == 0))
            continue;
        if (SymbolHit(port->GetSymbol(), x, y))
            return land->GetNumber();
    }
    return 0;
}

// The construction order of the province whose bar (in map coordinates) or
// symbol (on the screen) lies under the point, null when none (or the
// province is not shown).
CConstructionOrder* OrderAt(CProvince* province, int32_t x, int32_t y, MapPoint at) {
    if (!province || !province->visible)
        return nullptr;
    CConstructionList& orders = province->GetConstructions();
    for (uint32_t i = 0; i < orders.GetCount(); ++i) {
        CConstructionOrder& order = orders.GetOrder(i);
        const MapPoint bar = order.barPosition;
        const bool onBar = at.x >= bar.x && at.x < bar.x + CConstructionOrder::kBarWidth &&
                           at.y >= bar.y && at.y < bar.y + CConstructionOrder::kBarHeight;
        if (onBar || SymbolHit(order.GetSymbol(), x, y))
            return &order;
    }
    return nullptr;
}

// A fleet lying in port has neither figure nor flag on the map (the port's
// symbol shows it), whatever its sprites kept from before. The sprite is
// asked for first: a unit without one needs no look at its place.
bool FigureHit(CUnit& unit, int32_t x, int32_t y) {
    return unit.HasFigure() && !LiesInPort(unit) && unit.GetFigure()->HitTest(x, y);
}

bool FlagHit(CUnit& unit, int32_t x, int32_t y) {
    return unit.HasFlag() && !LiesInPort(unit) && unit.GetFlag()->HitTest(x, y);
}

// The combat kinds of a unit (UnitCombatType): a field battle on land or at
// sea; the others are covers, sieges and assaults.
constexpr int32_t kLandCombat = 1;
constexpr int32_t kNavalCombat = 2;

bool InSiegeOrCover(const CUnit& unit) {
    const int32_t type = UnitCombatType(unit);
    return type != 0 && type != kLandCombat && type != kNavalCombat;
}

} // namespace

// A pick answers an own unit of either kind: the kind decides only when the
// unit joins the selection (IsSelectable), so that armies can be ordered
// aboard a fleet and a Shift-click of the other kind is seen.
bool CMainScreen::IsOwn(const CUnit& unit) const {
    return g_totalControl || unit.GetOwner() == this;
}

bool CMainScreen::IsSelectable(const CUnit& unit) const {
    if (g_totalControl)
        return true;
    if (unit.GetOwner() != this)
        return false;
    return selection.IsEmpty() || unit.IsFleet() == (isNaval != 0);
}

void CMainScreen::SelectUnit(CUnit* unit) {
    if (!unit)
        return;
    selection.AddAndSelect(unit);
    if (selection.GetCount() == 1)
        isNaval = unit->IsFleet() ? 1 : 0;
    lastGroup = -1;
    // The markers' animation starts again.
    for (SpriteWorld* marker :
         {navySelectMarker.get(), armySelectMarker.get(), armySelectMarker2.get()})
        if (marker) {
            marker->SetFrame(1);
            marker->tickCounter = 0;
            marker->CSprite::speed = 4;
            marker->finished = 0;
        }
}

void CMainScreen::DeselectUnit(CUnit* unit) {
    if (!unit)
        return;
    const bool wasSelected = selection.RemoveAndDeselect(unit);
    if (wasSelected)
        ShowUnitWindow();
    if (commandUnits && commandUnits != &selection)
        commandUnits->Remove(unit);
    menuUnits.Remove(unit);
}

void CMainScreen::DeleteUnit(const ObjectId& id) {
    for (CUnit* unit : selection.Items())
        if (unit->GetId() == id)
            DeselectUnit(unit);
    for (CUnit* unit : menuUnits.Items())
        if (unit->GetId() == id)
            menuUnits.Remove(unit);
    CCountry::DeleteUnit(id);
}

void CMainScreen::SelectMenuUnits() {
    if (!mapMenu || commandUnits != &menuUnits || menuUnits.IsEmpty())
        return;
    const std::vector<CUnit*> units = menuUnits.Items();
    selection.DeselectAll();
    for (CUnit* unit : units)
        if (IsSelectable(*unit))
            SelectUnit(unit);
    ShowUnitWindow();
}

void CMainScreen::ShowUnitWindow() {
    CUnit* first = selection.GetFirst();
    if (!first) {
        ShowInfoWindow(WINDOW_NONE);
        return;
    }
    if (isNaval) {
        ShowInfoWindow(UnitInCombat(*first) ? WINDOW_NAVAL_BATTLE : WINDOW_NAVY);
        return;
    }
    if (InSiegeOrCover(*first)) {
        // The siege window already showing this army's siege stays as it
        // is from message to message; the province it keeps, not the
        // selected one, tells which siege it shows.
        const auto* shown = activeWindow == WINDOW_SIEGE
                                ? dynamic_cast<const CSiegeWindow*>(GetInfoWindow(WINDOW_SIEGE))
                                : nullptr;
        if (!shown || shown->siegeProvince != first->GetLocation() ||
            shown->unitId != first->GetId())
            ShowInfoWindow(WINDOW_SIEGE);
        return;
    }
    ShowInfoWindow(UnitInCombat(*first) ? WINDOW_LAND_BATTLE : WINDOW_ARMY);
}

CIdEntity* CMainScreen::GetSelectedObject() const {
    return selectedObjectId.IsNull() ? nullptr : ResolveId(selectedObjectId);
}

void CMainScreen::SetSelectedObject(const CUnit* unit) {
    selectedObjectId = unit ? unit->GetId() : ObjectId();
}

bool CMainScreen::IsPointOnInterface(int32_t x, int32_t y) const {
    // The in-game menu and the message log's strip lie over the map.
    if (g_mainScreenHooks.onShellWindow && g_mainScreenHooks.onShellWindow(x, y))
        return true;
    if (x < kSidebarWidth)
        return true;
    if (cornerPicture && cornerPicture->HitTest(x, y))
        return true;
    // The diplomacy window's action panel and confirmation lie over the map.
    if (activeWindow == WINDOW_DIPLOMACY)
        if (const auto* diplomacy =
                dynamic_cast<const CDiplomacyWindow*>(GetInfoWindow(activeWindow)))
            return diplomacy->IsOnPanel(x, y);
    // So does the mission list window's detail panel.
    if (const auto* missions = dynamic_cast<const CMissionListWindow*>(GetInfoWindow(activeWindow)))
        return missions->IsOnPanel(x, y);
    return false;
}

int32_t CMainScreen::PickAt(int32_t x, int32_t y) {
    PickCache& cache = pickCache;
    if (cache.open && cache.held && cache.x == x && cache.y == y) {
        pickedUnit = cache.unit;
        pickedProvince = cache.province;
        pickedCentreProvince = cache.centreProvince;
        pickedObject = cache.object;
        return cache.code;
    }
    const int32_t code = PickAnew(x, y);
    if (cache.open)
        cache = {true,        true, x, y, code, pickedUnit, pickedProvince, pickedCentreProvince,
                 pickedObject};
    return code;
}

int32_t CMainScreen::PickAnew(int32_t x, int32_t y) {
    const uint32_t me = GetNumber();
    // The flags and the figures walk every country's units: each list is
    // looked up once a pick (a debug build looks again and stops on a
    // difference).
    std::array<const std::vector<CUnit*>*, kCountrySlots> unitLists{};
    const auto unitsOf = [&](const CCountry& country) -> const std::vector<CUnit*>& {
        const uint32_t number = country.GetNumber();
        if (number >= unitLists.size())
            return UnitsOf(country);
        const std::vector<CUnit*>*& list = unitLists[number];
        if (!list)
            list = &UnitsOf(country);
#ifndef NDEBUG
        else if (&UnitsOf(country) != list) {
            std::fprintf(stderr, "the pick's units of a country moved\n");
            std::abort();
        }
#endif
        return *list;
    };
    if (g_mapModeFlags & kPickUnits) {
        if (!selection.IsEmpty()) {
            if (CUnit* unit = selection.FindUnitAtB(x, y); unit && IsOwn(*unit)) {
                pickedUnit = unit;
                return PICK_CARRIED_UNIT;
            }
            if (CUnit* unit = selection.FindUnitAtA(x, y); unit && IsOwn(*unit)) {
                pickedUnit = unit;
                return PICK_OWN_UNIT;
            }
        }
        // Every country's units by their flags over the stacks.
        for (CCountry* country : g_countries) {
            if (!country)
                continue;
            for (CUnit* unit : unitsOf(*country)) {
                if (!FlagHit(*unit, x, y))
                    continue;
                pickedUnit = unit;
                if (IsOwn(*unit))
                    return PICK_OWN_UNIT_BY_LIST;
                if (SeenBy(unit->GetLocation(), me))
                    return PICK_FOREIGN_UNIT_BY_LIST;
            }
        }
        // The player's own units by their figures: the largest of a province
        // answers for its stack (the first of equal sizes).
        const std::vector<CUnit*>& own = unitsOf(*this);
        for (CUnit* unit : own) {
            if (!IsOwn(*unit) || UnitCarrier(*unit) || !FigureHit(*unit, x, y))
                continue;
            CUnit* largest = unit;
            for (CUnit* other : own)
                if (other->GetLocation() == unit->GetLocation() && IsOwn(*other) &&
                    !UnitCarrier(*other) && !LiesInPort(*other) &&
                    other->GetSize() > largest->GetSize())
                    largest = other;
            pickedUnit = largest;
            return PICK_OWN_UNIT;
        }
        // Other countries' units on provinces the player has discovered and
        // sees.
        for (CCountry* country : g_countries) {
            if (!country || country == this)
                continue;
            const std::vector<CUnit*>& theirs = unitsOf(*country);
            for (CUnit* unit : theirs) {
                if (!FigureHit(*unit, x, y))
                    continue;
                pickedUnit = unit;
                // Under total control an army, or a fleet at sea, answers as
                // one of the player's: the largest of its stack.
                if (g_totalControl && !UnitCarrier(*unit) &&
                    (unit->IsArmy() || IsSeaProvince(unit->GetLocation()))) {
                    for (CUnit* other : theirs)
                        if (other->GetLocation() == unit->GetLocation() && !UnitCarrier(*other) &&
                            !LiesInPort(*other) && other->GetSize() > pickedUnit->GetSize())
                            pickedUnit = other;
                    return PICK_OWN_UNIT;
                }
                if (SeenBy(unit->GetLocation(), me))
                    return PICK_FOREIGN_UNIT;
            }
        }
    }
    // The centres of trade, in the calculator's order.
    for (int32_t slot = 0; slot < CCotCalc::kSlotCount; ++slot) {
        const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
        if (!centre)
            continue;
        const int32_t seat = centre->GetProvinceId();
        const CProvince* province = ProvinceRecord(seat);
        if (!province)
            continue;
        const bool hit = SymbolHit(centre->GetSymbol(), x, y);
        if ((g_mapModeFlags & kPickCentres) && hit && Discovered(*province, me)) {
            pickedCentreProvince = seat;
            return PICK_CENTRE_OF_TRADE;
        }
        // The owner's marker stands on the centre's symbol.
        if ((g_mapModeFlags & kPickCentreMarkers) && province->GetOwner() && hit) {
            pickedCentreProvince = seat;
            return PICK_CENTRE_OWNER_MARKER;
        }
    }
    return PickProvinceAt(x, y);
}

int32_t CMainScreen::PickProvinceAt(int32_t x, int32_t y) {
    pickedObject = nullptr;
    const MapPoint at = ScreenToWorld(x, y);
    pickedProvince = ProvinceAtMapPoint(at.x, at.y);
    CProvince* province = ProvinceRecord(pickedProvince);
    if (!province || province->terrain == 8)
        return PICK_NOTHING;
    const uint32_t me = GetNumber();
    if (!Discovered(*province, me))
        return PICK_UNDISCOVERED;
    if (province->IsSea())
        if (const int32_t port = PortAt(*province, x, y, true)) {
            pickedProvince = port;
            return PICK_PORT;
        }
    if (g_mapModeFlags & kPickConstructions) {
        CConstructionOrder* order = OrderAt(province, x, y, at);
        for (int32_t i = 0;
             !order && i < province->neighbourCount && i < province->GetNeighbourTotal(); ++i)
            order =
                OrderAt(ProvinceRecord(province->neighbours[static_cast<size_t>(i)].id), x, y, at);
        if (order) {
            pickedObject = order;
            return PICK_CONSTRUCTION;
        }
        if (const CCity* city = province->GetCity();
            city && city->IsCapital() && SymbolHit(city->GetStabilitySymbol(), x, y))
            return PICK_CAPITAL_MARKER;
    }
    if (province->IsSea()) {
        if (const int32_t port = PortAt(*province, x, y, false)) {
            pickedProvince = port;
            return PICK_PORT;
        }
        return PICK_SEA_ZONE;
    }
    const CCountry* owner = province->GetOwner();
    if (!owner)
        return PICK_UNOWNED;
    if (owner != this)
        return PICK_FOREIGN_PROVINCE;
    if (province->GetTradingPost())
        return PICK_OWN_TRADING_POST;
    if (const CCity* city = province->GetCity(); city && city->IsLargeCity())
        return PICK_OWN_LARGE_CITY;
    return PICK_OWN_CITY;
}

void CMainScreen::UpdatePointer() {
    const MousePosition* mouse = GetMousePosition();
    const int32_t code = PickAt(mouse->x, mouse->y);
    int32_t cursor = CURSOR_SELECT;
    if (mapMenu && mapMenu->IsOnMenu(mouse->x, mouse->y))
        cursor = CURSOR_SMALL;
    else if (IsMouseButtonHeld())
        cursor = CURSOR_CLICK;
    else if (!g_yearBookOpen && !IsPointOnInterface(mouse->x, mouse->y) &&
             !IsPointUnderPopup(mouse->x, mouse->y))
        cursor = MapPointerFor(code, mouse->x, mouse->y);
    if (g_mainScreenHooks.setCursor)
        g_mainScreenHooks.setCursor(cursor);
}

int32_t CMainScreen::MapPointerFor(int32_t code, int32_t x, int32_t y) const {
    const uint32_t me = GetNumber();
    const bool naval = isNaval != 0;
    const int32_t attack = naval ? CURSOR_ATTACK_NAVY : CURSOR_ATTACK_ARMY;
    const int32_t explore = naval ? CURSOR_EXPLORE_NAVY : CURSOR_EXPLORE_ARMY;
    const CProvince* picked = ProvinceRecord(pickedProvince);
    // Land beyond what the player knows (type 6 is never explored).
    const bool unknown = picked && picked->terrain != 6 && !Discovered(*picked, me);
    auto hostileOwner = [&](int32_t province) {
        const CProvince* record = ProvinceRecord(province);
        const CCountry* owner = record ? record->GetOwner() : nullptr;
        return owner && IsHostileTo(owner->GetNumber());
    };
    CUnit* first = selection.GetFirst();

    switch (activeWindow) {
    case WINDOW_ARMY:
    case WINDOW_SIEGE: {
        if (!first)
            return CURSOR_SELECT;
        int32_t fallback = naval ? CURSOR_MOVE_NAVY : CURSOR_MOVE_ARMY;
        if (!first->CanReach(pickedProvince)) {
            fallback = CURSOR_ILLEGAL;
            // Armies aboard a fleet may land on a coast beside it.
            const CNavalUnit* carrier = naval ? nullptr : UnitCarrier(*first);
            const CProvince* at = carrier ? ProvinceRecord(carrier->GetLocation()) : nullptr;
            if (at && at->IsNeighbour(pickedProvince) && MayEnterProvince(pickedProvince))
                fallback = CURSOR_UNLOAD;
        }
        switch (code) {
        case PICK_OWN_UNIT:
        case PICK_OWN_UNIT_BY_LIST: {
            if (naval || !pickedUnit || !pickedUnit->IsFleet())
                return CURSOR_SELECT;
            std::vector<const CLandUnit*> armies;
            for (CUnit* unit : selection.Items())
                if (unit->IsArmy())
                    armies.push_back(static_cast<const CLandUnit*>(unit));
            return static_cast<CNavalUnit*>(pickedUnit)->CanCarry(armies) ? CURSOR_LOAD
                                                                          : CURSOR_ILLEGAL;
        }
        case PICK_FOREIGN_UNIT:
        case PICK_FOREIGN_UNIT_BY_LIST: {
            const CCountry* owner = pickedUnit ? pickedUnit->GetOwner() : nullptr;
            return owner && IsHostileTo(owner->GetNumber()) ? attack : fallback;
        }
        case PICK_SEA_ZONE:
            return picked && picked->terrain == 6 ? fallback : CURSOR_ILLEGAL;
        case PICK_FOREIGN_PROVINCE:
            return hostileOwner(pickedProvince) ? attack : fallback;
        case PICK_CENTRE_OF_TRADE:
            return hostileOwner(pickedCentreProvince) ? attack : fallback;
        default:
            return unknown ? explore : fallback;
        }
    }
    case WINDOW_NAVY: {
        if (!first || code == PICK_OWN_UNIT)
            return CURSOR_SELECT;
        if (code == PICK_FOREIGN_UNIT || code == PICK_FOREIGN_UNIT_BY_LIST) {
            const CCountry* owner = pickedUnit ? pickedUnit->GetOwner() : nullptr;
            return owner && m_diplomacy.IsAtWarWith(owner->GetNumber()) ? CURSOR_ATTACK_NAVY
                                                                        : CURSOR_SELECT;
        }
        int32_t cursor = CURSOR_MOVE_NAVY;
        if (code != PICK_SEA_ZONE) {
            if (code == PICK_PORT || (picked && picked->portSeaZone != 0)) {
                // A coast without a port to put in at refuses the fleet.
                if (!picked || !picked->GetPort())
                    cursor = CURSOR_ILLEGAL;
                else
                    cursor = first->CanEnterProvince(*picked) ? CURSOR_ENTER_PORT : CURSOR_ILLEGAL;
            } else {
                cursor = CURSOR_ILLEGAL;
            }
        }
        return unknown ? explore : cursor;
    }
    case WINDOW_SEND_COLONIST:
    case WINDOW_SEND_MERCHANT: {
        const MapPoint at = ScreenToWorld(x, y);
        const int32_t province = ProvinceAtMapPoint(at.x, at.y);
        if (activeWindow == WINDOW_SEND_COLONIST)
            return MayPlaceColonist(province) ? CURSOR_SEND_COLONIST : CURSOR_ILLEGAL;
        return MayPlaceMerchant(province) ? CURSOR_SEND_MERCHANT : CURSOR_ILLEGAL;
    }
    default:
        return CURSOR_SELECT;
    }
}
