// The right-click command menu: which entries the place under the pointer
// offers, in which order, with which texts, checks and arguments. Choosing
// an entry performs the command of the interface button of its id with its
// argument (CMapMenu::Choose), as a click on that button would.
#include "gamescreen/MapCommandMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ai/CountryVariants.h"
#include "country/core/CountryTags.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/Format.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "ui/widgets/WidgetEvents.h"
#include "windows/map/MapMenu.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Minimap.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"

namespace {

// Construction kinds a cancel entry is offered for: armies and fleets.
constexpr int32_t kOrderArmy = 6;
constexpr int32_t kOrderNavy = 7;
constexpr int32_t kOrderFleet = 13;
// Every command id the menus below carry.
constexpr int32_t kMenuCommands[] = {0,  1,  2,  3,  4,  5,  12, 14, 16, 17, 18, 19, 20, 21,
                                     22, 24, 25, 26, 32, 33, 70, 73, 75, 76, 77, 78, 79, 80,
                                     81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92};

// The range is tested before the cast, since a negative id would turn into a huge index.
CProvince* ProvinceOf(int32_t id) {
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

// A vector of CUnit* does not convert to one of const CUnit*, so the pointers are copied into a
// new vector; the units themselves are not.
std::vector<const CUnit*> Constant(const std::vector<CUnit*>& units) {
    return {units.begin(), units.end()};
}

// Builds one menu: entries and separators in order.
class MenuBuilder {
public:
    explicit MenuBuilder(CInterfaceButtonTable* table)
        : m_menu(std::make_unique<CMapMenu>(table)) {}

    // Looks the text up by its key when the menu is built, then goes the way of Named. Commands
    // that need no argument carry 0.
    MenuBuilder& KeyEntry(const char* key, int32_t command, bool enabled, int32_t argument = 0) {
        return Named(g_textDatabase.GetText(key), command, enabled, argument);
    }
    // A disabled entry is added all the same, with the flag 0, so a menu keeps its order whatever
    // the country can do at the moment.
    MenuBuilder& Named(const std::string& text, int32_t command, bool enabled, int32_t argument) {
        m_menu->AddEntry(std::make_unique<CMapMenuItem>(command, text, enabled ? 1 : 0, argument));
        return *this;
    }
    // The separator keeps a plain pointer to the menu to learn its width when drawn. The menu
    // lives on the heap and Take moves only the owning pointer, so that address stays right.
    MenuBuilder& Separator() {
        m_menu->AddItem(std::make_unique<CAreaSeparatorItem>(m_menu.get(), colours::Orange()));
        return *this;
    }
    // Must be the last call: it leaves the builder without a menu, and a further entry would go
    // through a null pointer.
    std::unique_ptr<CMapMenu> Take() { return std::move(m_menu); }

private:
    std::unique_ptr<CMapMenu> m_menu;
};

} // namespace

CAreaSeparatorItem::CAreaSeparatorItem(const CTextArea* area, uint16_t lineColour) : m_area(area) {
    colour = lineColour;
}

// Asked of the area at each call, so the line follows a later change of width. Without an area the
// width is 0 and nothing is drawn.
int32_t CAreaSeparatorItem::GetWidth() const {
    return m_area ? m_area->width : 0;
}

// Writes straight into the pixels, so it does its own clipping and draws only on 16-bit images. An
// item at y 100 gets its line in row 102.
void CAreaSeparatorItem::Draw(int32_t) {
    CImageBase* target = destination;
    if (!target || !target->pixels || target->bytesPerPixel != 2)
        return;
    const int32_t lineY = y + kHeight / 2;
    if (lineY < 0 || lineY >= target->height)
        return;
    // The pitch counts bytes, not pixels, and may be more than twice the width. The cast comes
    // before the product so that it is worked out in size_t.
    uint8_t* row = target->pixels + static_cast<size_t>(lineY) * target->pitch;
    // The span is cut to the image at both ends: x -10 and width 200 on an image 150 wide fill
    // columns 0 to 149. A span wholly outside leaves the loop without a step.
    const int32_t right = std::min(x + GetWidth(), target->width);
    for (int32_t at = std::max(x, 0); at < right; ++at)
        std::memcpy(row + static_cast<size_t>(at) * 2, &colour, 2);
}

// std::sort does not keep the order of equal elements; the number as second key makes the result
// independent of the input. Two countries of the same name with numbers 9 and 4 come out as 4, 9.
void SortCountriesByName(std::vector<NamedCountry>& countries) {
    std::sort(countries.begin(), countries.end(), [](const NamedCountry& a, const NamedCountry& b) {
        const int order = std::strcmp(a.name.c_str(), b.name.c_str());
        return order != 0 ? order < 0 : a.number < b.number;
    });
}

// Reports the menu commands whose button exists but has no listener. An id without a button is not
// reported, and without a button table the result is empty.
std::vector<int32_t> CMainScreen::UnansweredMenuCommands() {
    std::vector<int32_t> unanswered;
    for (int32_t id : kMenuCommands)
        if (const CInterfaceButton* button = buttons ? buttons->Get(id) : nullptr;
            button && !button->listener)
            unanswered.push_back(id);
    return unanswered;
}

std::unique_ptr<CMapMenu> CMainScreen::MakeYearBookMenu() {
    MenuBuilder menu(buttons.get());
    for (int32_t page = 0; page < 32; ++page) {
        // The keys count from 1 and the argument from 0: page 0 has the text RCDM_EYR01 and page
        // 31 has RCDM_EYR32. The command is the same for all, so the argument alone tells the
        // pages apart. The separators after 3, 15, 19, 21 and 28 leave the groups 0-3, 4-15,
        // 16-19, 20-21, 22-28 and 29-31.
        menu.KeyEntry(FormatText("RCDM_EYR%02d", page + 1).c_str(), 92, true, page);
        // One group per chapter of the book.
        if (page == 3 || page == 15 || page == 19 || page == 21 || page == 28)
            menu.Separator();
    }
    return menu.Take();
}

std::unique_ptr<CMapMenu> CMainScreen::MakeLocateMenu() {
    MenuBuilder menu(buttons.get());
    menu.KeyEntry("RCDM_LOCATEARMIES", 0, true)
        .KeyEntry("RCDM_LOCATENAVIES", 1, true)
        .Separator()
        .KeyEntry("RCDM_LOCATECONQ", 2, true)
        .KeyEntry("RCDM_LOCATEEXPL", 3, true)
        .Separator()
        .KeyEntry("RCDM_LOCATECOL", 4, true)
        .KeyEntry("RCDM_LOCATETP", 5, true);
    return menu.Take();
}

// Lists the ordinary countries whose capital this country has discovered, sorted by name. The
// caller chooses the one command for all entries, and the country's number goes along as the
// argument. With none known the menu is empty, not null.
std::unique_ptr<CMapMenu> CMainScreen::MakeCountryMenu(int32_t command) {
    const size_t me = GetNumber();
    std::vector<NamedCountry> known;
    for (int32_t n = 0; n < static_cast<int32_t>(kCountrySlots); ++n) {
        const CCountry* country = g_countries[static_cast<size_t>(n)];
        if (!country || !IsOrdinaryCountry(n))
            continue;
        // A capital id outside the province range gives null here, and the country is left out.
        const CProvince* capital = ProvinceOf(country->GetCapitalId());
        if (!capital || me >= capital->discoveredBy.size() || !capital->discoveredBy[me])
            continue;
        known.push_back({GetCountryDisplayName(static_cast<uint32_t>(n)), n});
    }
    SortCountriesByName(known);
    MenuBuilder menu(buttons.get());
    for (const NamedCountry& country : known)
        menu.Named(country.name, command, true, country.number);
    return menu.Take();
}

// Works from the picked fields, so the pick under the pointer must come first, as in OpenMapMenu.
// Besides building the menu it points the command fields at the picked thing, so that a chosen
// entry acts on that. Null means that there is nothing to offer.
std::unique_ptr<CMapMenu> CMainScreen::MakePickMenu(int32_t code) {
    MenuBuilder menu(buttons.get());
    switch (code) {
    case PICK_OWN_UNIT:
    case PICK_OWN_UNIT_BY_LIST:
    case PICK_CARRIED_UNIT: {
        CUnit* unit = pickedUnit;
        if (!unit)
            return nullptr;
        SetSelectedObject(unit);
        // Emptied first, so that no unit of an earlier menu stays among the command units.
        menuUnits.RemoveAll();
        commandUnits = &menuUnits;
        // The picked unit's own list: the armies aboard its fleet, the
        // fleets in its port, or the stack of its province (which leaves
        // the fleets in the port out).
        m_units.ForEach([&](CUnit* other) {
            // All three must match. With two armies ashore and a third aboard a fleet at the same
            // location, picking one ashore lists the two. The picked unit matches itself.
            if (other->GetLocation() == unit->GetLocation() &&
                UnitCarrier(*other) == UnitCarrier(*unit) &&
                LiesInPort(*other) == LiesInPort(*unit))
                menuUnits.AddTail(other);
        });
        // Merging, assaulting and disbanding are judged by this whole list; splitting, unloading,
        // siege and cover by the picked unit alone.
        const std::vector<CUnit*> units = menuUnits.Items();
        menu.KeyEntry("RCDM_SELECTALL", 73, true)
            .Separator()
            .KeyEntry("RCDM_CREATENEW", 14, true)
            .KeyEntry("RCDM_SPLITARMY", 12, CanSplitUnit(*unit))
            .KeyEntry("RCDM_MERGE", 20, CanMergeUnits(Constant(units)))
            .Separator();
        // static_cast makes no check at run time, so the cast to a naval unit is allowed only
        // behind IsFleet.
        if (unit->IsFleet()) {
            menu.KeyEntry("RCDM_UNLOAD", 21, static_cast<CNavalUnit*>(unit)->CanUnload());
        } else {
            menu.KeyEntry("RCDM_ASSAULT", 17, CanAssaultFortress(*this, units))
                .KeyEntry("RCDM_SIEGE", 18, CanDetachSiegeForce(*unit))
                .KeyEntry("RCDM_COVER", 19, CanDetachCoverForce(*unit));
        }
        menu.Separator().KeyEntry("RCDM_DISBAND", 16, CanDisbandUnits(Constant(units)));
        return menu.Take();
    }
    case PICK_OWN_TRADING_POST:
    case PICK_OWN_LARGE_CITY:
    case PICK_OWN_CITY: {
        // All three fields are set before the province is looked up, so they hold the picked
        // number even when no menu comes of it.
        const int32_t p = commandProvince = menuProvince = pickedProvince;
        const CProvince* province = ProvinceOf(p);
        if (!province)
            return nullptr;
        // An own province under another's control can still be viewed but not entered. The
        // improvement's index is its command less 87, so the courthouse (91) asks for 4 and the
        // city rights (90) for 3, though they stand in the other order.
        menu.KeyEntry("RCDM_VIEWPROVINCE", 75, true)
            .KeyEntry("RCDM_ENTERPROVINCE", 76, province->GetController() == this)
            .Separator()
            .KeyEntry("RCDM_BUILDARMY", 25, CanRecruitLandUnits(p, 0, 0, 0))
            .KeyEntry("RCDM_BUILDNAVY", 26, CanBuildShips(p, 0, 0, 0))
            .KeyEntry("RCDM_EXPANDFORT", 22, CanBuildFortress(p))
            .Separator()
            .KeyEntry("RCDM_BUILDMANUFAC", 24, CanBuildInProvince(p))
            .KeyEntry("RCDM_BUILDSHIPYARD", 87, CanBuildImprovement(p, 0))
            .KeyEntry("RCDM_BUILDBARRACK", 88, CanBuildImprovement(p, 1))
            .KeyEntry("RCDM_BUILDBAILIFF", 89, CanBuildImprovement(p, 2))
            .KeyEntry("RCDM_BUILDCOURTHOUSE", 91, CanBuildImprovement(p, 4))
            .KeyEntry("RCDM_BUILDCITYRIGHTS", 90, CanBuildImprovement(p, 3));
        // A large city gets neither settling entry, a city only the colonist, a trading post both
        // colonist and trader.
        if (code == PICK_OWN_CITY)
            menu.Separator().KeyEntry("RCDM_COLONIST", 77, CanSendColonist(p));
        if (code == PICK_OWN_TRADING_POST)
            menu.Separator()
                .KeyEntry("RCDM_COLONIST", 77, CanSendColonist(p))
                .KeyEntry("RCDM_TRADER", 78, CanSendTrader(p));
        return menu.Take();
    }
    case PICK_UNOWNED: {
        const int32_t p = commandProvince = menuProvince = pickedProvince;
        menu.KeyEntry("RCDM_COLONIST", 77, CanSendColonist(p))
            .KeyEntry("RCDM_TRADER", 78, CanSendTrader(p));
        return menu.Take();
    }
    case PICK_FOREIGN_PROVINCE: {
        const int32_t p = commandProvince = menuProvince = pickedProvince;
        const CProvince* province = ProvinceOf(p);
        // An unknown province and one without an owner end alike: only the view entry is offered.
        const CCountry* owner = province ? province->GetOwner() : nullptr;
        menu.KeyEntry("RCDM_VIEWPROVINCE", 75, true);
        if (!owner)
            return menu.Take();
        const int64_t n = owner->GetNumber();
        const CProvince* capital = ProvinceOf(owner->GetCapitalId());
        const size_t me = GetNumber();
        // What counts is whether the owner's capital is discovered, not the clicked province. A
        // country known only by a border province offers no diplomacy, just as MakeCountryMenu
        // leaves it out.
        if (capital && me < capital->discoveredBy.size() && capital->discoveredBy[me])
            menu.KeyEntry("RCDM_VIEWCOUNTRY", 79, true)
                .Separator()
                .KeyEntry("RCDM_DECLAREWAR", 32, CanDeclareWarOn(n))
                .KeyEntry("RCDM_OFFERPEACE", 33, EvaluatePeaceWith(n))
                .Separator()
                .KeyEntry("RCDM_SENDDIPLO", 80, CanSendDiplomat(n))
                .KeyEntry("RCDM_ALLOWTRADE", 81, CanAllowTrade(n))
                .KeyEntry("RCDM_REFUSETRADE", 82, CanRefuseTrade(n))
                .KeyEntry("RCDM_OFFERLOAN", 86, CanSendDiplomat(n));
        return menu.Take();
    }
    case PICK_PORT: {
        const int32_t p = commandProvince = menuProvince = pickedProvince;
        menu.KeyEntry("RCDM_BUILDNAVY", 26, CanBuildShips(p, 0, 0, 0))
            .KeyEntry("RCDM_VIEWPORT", 83, true);
        return menu.Take();
    }
    case PICK_CENTRE_OF_TRADE: {
        // The centre has a picked field of its own; pickedProvince is not used here.
        const int32_t p = commandProvince = menuProvince = pickedCentreProvince;
        menu.KeyEntry("RCDM_SENDMERCHANT", 84, CanSendMerchant(p))
            .KeyEntry("RCDM_VIEWCOT", 85, true);
        return menu.Take();
    }
    case PICK_CONSTRUCTION: {
        // Set before the test, so a pick without an object also clears the target of an earlier
        // menu.
        commandObject = pickedObject;
        if (!pickedObject)
            return nullptr;
        const CProvince* province = ProvinceOf(pickedObject->provinceId);
        // Only an order for an army, navy or fleet in an own province can be cancelled here. Other
        // kinds, and the same kinds in a foreign province, open no menu.
        const int32_t kind = pickedObject->GetKind();
        if (!province || province->GetOwner() != this ||
            (kind != kOrderArmy && kind != kOrderNavy && kind != kOrderFleet))
            return nullptr;
        menu.KeyEntry("CANCEL", 70, true);
        return menu.Take();
    }
    default:
        return nullptr;
    }
}

// Tries the open year book first, then the interface, then the map. The first two consume the
// event even when no menu comes up; the map branch reports it as not handled even when it has
// opened one.
int CMainScreen::OpenMapMenu(COVEvent& event) {
    const int32_t x = widget::PointerX(event);
    const int32_t y = widget::PointerY(event);
    std::unique_ptr<CMapMenu> menu;
    if (g_yearBookOpen) {
        menuProvince = 0;
        menu = MakeYearBookMenu();
    } else if (IsPointOnInterface(x, y)) {
        // Closes an open menu first, so a click on a part of the interface without a menu just
        // dismisses it.
        mapMenu.reset();
        menuProvince = 0;
        // The minimap goes before the windows: a click on it brings the locate menu even while the
        // country or diplomacy window is active.
        if (g_minimap && g_minimap->HitTest(x, y))
            menu = MakeLocateMenu();
        else if (activeWindow == WINDOW_COUNTRY)
            menu = MakeCountryMenu(79);
        else if (activeWindow == WINDOW_DIPLOMACY)
            menu = MakeCountryMenu(80);
    } else {
        // While a menu is open, a click on the map neither replaces nor moves it.
        if (mapMenu)
            return EVENT_NOT_HANDLED;
        // Cleared before the pick, so the province of an earlier menu does not linger when the new
        // one is about units or a construction.
        menuProvince = 0;
        int32_t code = PickAt(x, y);
        // MakePickMenu has no case for foreign units. The pick is repeated for the province alone,
        // so a click on a foreign army offers the menu of the land beneath it.
        if (code == PICK_FOREIGN_UNIT || code == PICK_FOREIGN_UNIT_BY_LIST)
            code = PickProvinceAt(x, y);
        if (auto picked = MakePickMenu(code)) {
            picked->Open();
            mapMenu = std::move(picked);
        }
        return EVENT_NOT_HANDLED;
    }
    if (menu) {
        menu->Open();
        // Replaces whatever menu is still held. With the year book open the old one was not closed
        // before, so it goes only here, after the new one has opened.
        mapMenu = std::move(menu);
    }
    return EVENT_CONSUMED;
}
