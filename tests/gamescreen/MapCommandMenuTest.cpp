// The right-click command menu of the main game screen: the entries for
// every place and pick kind in order (text, command, enabled flag and
// argument, separators), what choosing an entry does, and which right
// clicks open, replace or leave a menu.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MapCommandMenu.h"
#include "net/InputEvent.h"
#include "tests/gamescreen/CommandsTestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/DirtySpans.h"
#include "ui/widgets/PopupList.h"
#include "windows/map/MapMenu.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Fortress.h"
#include "world/ProvinceControl.h"
#include "world/map/MapSprite.h"

namespace screentest {
namespace {

constexpr int32_t kUnowned = 399;
constexpr int32_t kZelunaCapital = 479;

// One line of a menu as the tests write it: "text|command|enabled|argument",
// or "---" for a separator.
std::string Line(const char* key, int32_t command, int enabled, int32_t argument = 0) {
    return FormatText("%s|%d|%d|%d", g_textDatabase.GetText(key), command, enabled, argument);
}
const std::string kSeparator = "---";

std::vector<std::string> Lines(const CMapMenu* menu) {
    std::vector<std::string> out;
    if (!menu)
        return out;
    for (size_t i = 0; i < menu->GetLineCount(); ++i) {
        const CTextItem* line = menu->GetLine(i);
        if (const auto* entry = dynamic_cast<const CMapMenuItem*>(line))
            out.push_back(FormatText("%s|%d|%d|%d", entry->GetFullText().c_str(), entry->commandId,
                                     entry->enabled, entry->argument));
        else if (dynamic_cast<const CAreaSeparatorItem*>(line))
            out.push_back(kSeparator);
        else
            out.push_back("?");
    }
    return out;
}

class MapCommandMenuTest : public MainScreenTest {
protected:
    CMapMenuItem* EntryWithCommand(CMapMenu& menu, int32_t command) {
        for (size_t i = 0; i < menu.GetLineCount(); ++i)
            if (auto* entry = dynamic_cast<CMapMenuItem*>(menu.GetLine(i)))
                if (entry->commandId == command)
                    return entry;
        return nullptr;
    }
    int RightClick(int32_t x, int32_t y) {
        harness.PointAt(x, y);
        CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, x, y);
        return screen->OpenMapMenu(click);
    }

    RequestRecorder recorder;
};

// One row per place and pick kind: what is set before the menu is made, how
// it is made, its lines in order, and what the menu leaves on the screen.
struct MenuRow {
    std::string name;
    std::function<void()> setUp;
    std::function<std::unique_ptr<CMapMenu>()> make;
    std::vector<std::string> lines;
    std::function<void()> check;
};

TEST_F(MapCommandMenuTest, EveryPlaceAndPickKindHasItsMenu) {
    std::vector<std::string> yearBook;
    for (int32_t page = 0; page < 32; ++page) {
        yearBook.push_back(Line(FormatText("RCDM_EYR%02d", page + 1).c_str(), 92, 1, page));
        if (page == 3 || page == 15 || page == 19 || page == 21 || page == 28)
            yearBook.push_back(kSeparator);
    }
    // The pirates, natives and rebels (96 to 98) are no ordinary countries.
    const auto country = [](const char* name, int32_t command, int32_t number) {
        return FormatText("%s|%d|1|%d", name, command, number);
    };
    const std::vector<std::string> ownCommon = {
        Line("RCDM_VIEWPROVINCE", 75, 1),
        Line("RCDM_ENTERPROVINCE", 76, 1),
        kSeparator,
        Line("RCDM_BUILDARMY", 25, 0),
        Line("RCDM_BUILDNAVY", 26, 0),
        Line("RCDM_EXPANDFORT", 22, 0),
        kSeparator,
        Line("RCDM_BUILDMANUFAC", 24, 1),
        Line("RCDM_BUILDSHIPYARD", 87, 0),
        Line("RCDM_BUILDBARRACK", 88, 0),
        Line("RCDM_BUILDBAILIFF", 89, 0),
        Line("RCDM_BUILDCOURTHOUSE", 91, 0),
        Line("RCDM_BUILDCITYRIGHTS", 90, 0),
    };
    const auto own = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = ownCommon;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const std::vector<std::string> armyLines = {
        Line("RCDM_SELECTALL", 73, 1), kSeparator,
        Line("RCDM_CREATENEW", 14, 1), Line("RCDM_SPLITARMY", 12, 1),
        Line("RCDM_MERGE", 20, 1),     kSeparator,
        Line("RCDM_ASSAULT", 17, 0),   Line("RCDM_SIEGE", 18, 0),
        Line("RCDM_COVER", 19, 0),     kSeparator,
        Line("RCDM_DISBAND", 16, 1)};
    const std::vector<std::string> fleetLines = {
        Line("RCDM_SELECTALL", 73, 1), kSeparator,
        Line("RCDM_CREATENEW", 14, 1), Line("RCDM_SPLITARMY", 12, 1),
        Line("RCDM_MERGE", 20, 0),     kSeparator,
        Line("RCDM_UNLOAD", 21, 1),    kSeparator,
        Line("RCDM_DISBAND", 16, 1)};

    // A menu of a pick: the province picked, the centre of trade always the
    // pick's own field, never the province picked before it.
    const auto pick = [&](int32_t code, int32_t province) {
        return [this, code, province] {
            screen->commandProvince = 0;
            screen->pickedProvince = province;
            screen->pickedCentreProvince = kCapital;
            return screen->MakePickMenu(code);
        };
    };
    const auto commandProvinceIs = [this](int32_t province) {
        return [this, province] { EXPECT_EQ(screen->commandProvince, province); };
    };

    CLandUnit* army = nullptr;
    CLandUnit* second = nullptr;
    const auto unitMenu = [&](int32_t code) {
        return MenuRow{
            FormatText("army, pick kind %d", code),
            [&] {
                if (!army) {
                    army = AddArmy(kOwnProvince, 3000);
                    second = AddArmy(kOwnProvince, 1000);
                    AddArmy(kCapital, 5000); // elsewhere
                }
                screen->pickedUnit = army;
            },
            [this, code] { return screen->MakePickMenu(code); }, armyLines,
            // The units of the place are the command's; the selection stays.
            [&] {
                EXPECT_EQ(screen->commandUnits, &screen->menuUnits);
                EXPECT_EQ(screen->menuUnits.Items(), (std::vector<CUnit*>{army, second}));
                EXPECT_EQ(screen->GetSelectedObject(), army);
                EXPECT_TRUE(screen->selection.IsEmpty());
            }};
    };
    // An order of the kind in the province: only army and navy orders in own
    // provinces can be cancelled.
    std::unique_ptr<CConstructionOrder> order;
    const auto orderMenu = [&](int32_t kind, int32_t province, bool offered) {
        return MenuRow{
            FormatText("order of kind %d in %d", kind, province),
            [&, kind, province] {
                order = std::make_unique<CConstructionOrder>(kind, 0, CDate(), province,
                                                             static_cast<int32_t>(m_player));
                screen->pickedObject = order.get();
            },
            [this] { return screen->MakePickMenu(PICK_CONSTRUCTION); },
            offered ? std::vector<std::string>{Line("CANCEL", 70, 1)} : std::vector<std::string>{},
            [&] {
                EXPECT_EQ(screen->commandObject, order.get());
                screen->pickedObject = screen->commandObject = nullptr;
            }};
    };

    // The rows that hide a capital come last: the rows before them see it.
    const std::vector<MenuRow> rows = {
        {"year book", {}, [this] { return screen->MakeYearBookMenu(); }, yearBook, {}},
        {"minimap",
         {},
         [this] { return screen->MakeLocateMenu(); },
         {Line("RCDM_LOCATEARMIES", 0, 1), Line("RCDM_LOCATENAVIES", 1, 1), kSeparator,
          Line("RCDM_LOCATECONQ", 2, 1), Line("RCDM_LOCATEEXPL", 3, 1), kSeparator,
          Line("RCDM_LOCATECOL", 4, 1), Line("RCDM_LOCATETP", 5, 1)},
         {}},
        {"country window",
         {},
         [this] { return screen->MakeCountryMenu(79); },
         {country("Avaris", 79, 1), country("Brenmark", 79, 2), country("Zeluna", 79, 3)},
         {}},
        {"diplomacy window",
         {},
         [this] { return screen->MakeCountryMenu(80); },
         {country("Avaris", 80, 1), country("Brenmark", 80, 2), country("Zeluna", 80, 3)},
         {}},
        {"own trading post",
         {},
         pick(PICK_OWN_TRADING_POST, kOwnProvince),
         own({kSeparator, Line("RCDM_COLONIST", 77, 1), Line("RCDM_TRADER", 78, 0)}),
         commandProvinceIs(kOwnProvince)},
        {"own large city",
         {},
         pick(PICK_OWN_LARGE_CITY, kOwnProvince),
         own({}),
         commandProvinceIs(kOwnProvince)},
        {"own city",
         {},
         pick(PICK_OWN_CITY, kOwnProvince),
         own({kSeparator, Line("RCDM_COLONIST", 77, 1)}),
         commandProvinceIs(kOwnProvince)},
        {"unowned",
         {},
         pick(PICK_UNOWNED, kUnowned),
         {Line("RCDM_COLONIST", 77, 0), Line("RCDM_TRADER", 78, 0)},
         commandProvinceIs(kUnowned)},
        {"foreign, the owner's capital discovered",
         {},
         pick(PICK_FOREIGN_PROVINCE, kForeign),
         {Line("RCDM_VIEWPROVINCE", 75, 1), Line("RCDM_VIEWCOUNTRY", 79, 1), kSeparator,
          Line("RCDM_DECLAREWAR", 32, 1), Line("RCDM_OFFERPEACE", 33, 0), kSeparator,
          Line("RCDM_SENDDIPLO", 80, 1), Line("RCDM_ALLOWTRADE", 81, 0),
          Line("RCDM_REFUSETRADE", 82, 0), Line("RCDM_OFFERLOAN", 86, 1)},
         commandProvinceIs(kForeign)},
        {"port",
         {},
         pick(PICK_PORT, kCapital),
         {Line("RCDM_BUILDNAVY", 26, 0), Line("RCDM_VIEWPORT", 83, 1)},
         commandProvinceIs(kCapital)},
        {"centre of trade",
         {},
         pick(PICK_CENTRE_OF_TRADE, kOwnProvince),
         {Line("RCDM_SENDMERCHANT", 84, 0), Line("RCDM_VIEWCOT", 85, 1)},
         commandProvinceIs(kCapital)},
        {"sea zone", {}, pick(PICK_SEA_ZONE, kFleetSeaZone), {}, commandProvinceIs(0)},
        {"nothing", {}, pick(PICK_NOTHING, 0), {}, commandProvinceIs(0)},
        {"centre owner marker",
         {},
         pick(PICK_CENTRE_OWNER_MARKER, kOwnProvince),
         {},
         commandProvinceIs(0)},
        {"capital marker", {}, pick(PICK_CAPITAL_MARKER, kOwnProvince), {}, commandProvinceIs(0)},
        {"undiscovered", {}, pick(PICK_UNDISCOVERED, kUnowned), {}, commandProvinceIs(0)},
        unitMenu(PICK_OWN_UNIT),
        unitMenu(PICK_OWN_UNIT_BY_LIST),
        unitMenu(PICK_CARRIED_UNIT),
        {"fleet",
         [this] {
             const std::vector<CUnit*> fleets = OwnUnits(true);
             ASSERT_FALSE(fleets.empty());
             screen->pickedUnit = fleets.front();
         },
         [this] { return screen->MakePickMenu(PICK_OWN_UNIT); },
         fleetLines,
         {}},
        {"no unit picked",
         [this] { screen->pickedUnit = nullptr; },
         [this] { return screen->MakePickMenu(PICK_OWN_UNIT); },
         {},
         {}},
        orderMenu(6, kOwnProvince, true),
        orderMenu(7, kOwnProvince, true),
        orderMenu(13, kOwnProvince, true),
        orderMenu(6, kForeign, false),
        orderMenu(1, kOwnProvince, false),
        orderMenu(8, kOwnProvince, false),
        {"country window, a capital unknown",
         [this] { g_provinces[kZelunaCapital].discoveredBy[m_player] = 0; },
         [this] { return screen->MakeCountryMenu(79); },
         {country("Avaris", 79, 1), country("Brenmark", 79, 2)},
         {}},
        {"foreign, the owner's capital unknown",
         [this] { g_provinces[284].discoveredBy[m_player] = 0; }, // Brenmark's capital
         pick(PICK_FOREIGN_PROVINCE, kForeign),
         {Line("RCDM_VIEWPROVINCE", 75, 1)},
         commandProvinceIs(kForeign)},
    };
    // The last rows hide two capitals; the tests after this one see them.
    const uint8_t brenmarkKnown = g_provinces[284].discoveredBy[m_player];
    const uint8_t zelunaKnown = g_provinces[kZelunaCapital].discoveredBy[m_player];
    for (const MenuRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.setUp)
            row.setUp();
        const std::unique_ptr<CMapMenu> menu = row.make();
        // No entries, no menu; the country lists open even when empty.
        if (row.name.rfind("country window", 0) != 0 &&
            row.name.rfind("diplomacy window", 0) != 0) {
            EXPECT_EQ(menu != nullptr, !row.lines.empty());
        }
        EXPECT_EQ(Lines(menu.get()), row.lines);
        if (row.check)
            row.check();
    }
    g_provinces[284].discoveredBy[m_player] = brenmarkKnown;
    g_provinces[kZelunaCapital].discoveredBy[m_player] = zelunaKnown;
}

// The siege entries offer what the host carries out: "RCDM_SIEGE" (18)
// leaves a besieging force of 6000 men per level of the walls behind, from
// a besieging army; "RCDM_COVER" (19) a covering force of 3000 per level,
// from a besieging or covering one; walls below level 1 offer neither.
TEST_F(MapCommandMenuTest, SiegeAndCoverEntriesFollowTheHostsRule) {
    CLandUnit* army = AddArmy(kOwnProvince, 30000);
    CCity* city = g_provinces[kOwnProvince].GetCity();
    ASSERT_NE(city, nullptr);
    const float walls = city->GetFortress().level;
    static int32_t combat = 0;
    const auto saved = g_unitStateHooks.combatType;
    g_unitStateHooks.combatType = [](const CUnit&) { return combat; };
    struct Case {
        int32_t combat;
        float level;
        uint8_t siege;
        uint8_t cover;
    };
    for (const Case& c : {Case{kCombatSiegeSiege, 2.0f, 1, 1}, Case{kCombatSiegeSiege, 5.0f, 1, 1},
                          Case{kCombatSiegeSiege, 6.0f, 0, 1}, Case{kCombatSiegeCover, 2.0f, 0, 1},
                          Case{kCombatSiegeSiege, 0.0f, 0, 0}, Case{0, 2.0f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.combat << " level " << c.level);
        combat = c.combat;
        city->GetFortress().level = c.level;
        screen->pickedUnit = army;
        std::unique_ptr<CMapMenu> menu = screen->MakePickMenu(PICK_OWN_UNIT);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(EntryWithCommand(*menu, 18), nullptr);
        ASSERT_NE(EntryWithCommand(*menu, 19), nullptr);
        EXPECT_EQ(EntryWithCommand(*menu, 18)->enabled, c.siege);
        EXPECT_EQ(EntryWithCommand(*menu, 19)->enabled, c.cover);
    }
    city->GetFortress().level = walls;
    g_unitStateHooks.combatType = saved;
    combat = 0;
}

TEST_F(MapCommandMenuTest, CountriesSortByNameThenNumber) {
    std::vector<NamedCountry> countries = {{"Zeluna", 3}, {"Avaris", 40}, {"avaris", 2},
                                           {"Avaris", 7}, {"", 9},        {"Brenmark", 1}};
    SortCountriesByName(countries);
    std::vector<std::string> order;
    for (const NamedCountry& country : countries)
        order.push_back(FormatText("%s %d", country.name.c_str(), country.number));
    EXPECT_EQ(order, (std::vector<std::string>{" 9", "Avaris 7", "Avaris 40", "Brenmark 1",
                                               "Zeluna 3", "avaris 2"}));
}

TEST_F(MapCommandMenuTest, ChoosingRunsEnabledEntriesWithTheirArgument) {
    std::unique_ptr<CMapMenu> countries = screen->MakeCountryMenu(79);
    auto* zeluna = dynamic_cast<CMapMenuItem*>(countries->GetLine(2));
    ASSERT_NE(zeluna, nullptr);
    countries->Choose(*zeluna);
    EXPECT_EQ(screen->Button(79).argument, 3);
    EXPECT_EQ(recorder.countriesShown, std::vector<int32_t>{3});
    EXPECT_EQ(screen->activeWindow, WINDOW_COUNTRY);

    screen->pickedProvince = kForeign;
    std::unique_ptr<CMapMenu> foreign = screen->MakePickMenu(PICK_FOREIGN_PROVINCE);
    // Trade was not refused, so it cannot be allowed; nor refused so soon
    // after the game's start.
    for (int32_t command : {81, 82}) {
        CMapMenuItem* disabled = EntryWithCommand(*foreign, command);
        ASSERT_NE(disabled, nullptr);
        ASSERT_EQ(disabled->enabled, 0);
        foreign->Choose(*disabled);
    }
    EXPECT_TRUE(recorder.requests.empty());
    EXPECT_EQ(screen->activeWindow, WINDOW_COUNTRY);
    CMapMenuItem* loan = EntryWithCommand(*foreign, 86);
    ASSERT_NE(loan, nullptr);
    foreign->Choose(*loan);
    EXPECT_EQ(screen->activeWindow, 19);
    EXPECT_EQ(screen->loansCountry, 2);
}

TEST_F(MapCommandMenuTest, RightClicksOpenReplaceOrLeaveTheMenu) {
    // On the sidebar with the country window: the country list.
    screen->ShowInfoWindow(WINDOW_COUNTRY);
    EXPECT_EQ(RightClick(100, 300), EVENT_CONSUMED);
    CMapMenu* first = screen->GetMapMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Lines(first).size(), 3u);
    // Another right click on the interface replaces it.
    EXPECT_EQ(RightClick(100, 320), EVENT_CONSUMED);
    CMapMenu* second = screen->GetMapMenu();
    ASSERT_NE(second, nullptr);
    // On the map while a menu is open: nothing.
    const MapPoint own = ProvinceOnScreen(kOwnProvince);
    EXPECT_EQ(RightClick(own.x, own.y), EVENT_NOT_HANDLED);
    EXPECT_EQ(screen->GetMapMenu(), second);
    // On the interface with the empty panel: the menu goes, none comes.
    screen->ShowInfoWindow(WINDOW_NONE);
    EXPECT_EQ(RightClick(100, 300), EVENT_CONSUMED);
    EXPECT_EQ(screen->GetMapMenu(), nullptr);
    // On an own province of the map: its menu.
    RightClick(own.x, own.y);
    ASSERT_NE(screen->GetMapMenu(), nullptr);
    EXPECT_EQ(Lines(screen->GetMapMenu()).front(), Line("RCDM_VIEWPROVINCE", 75, 1));
    EXPECT_EQ(screen->commandProvince, kOwnProvince);
    // With the year book open the pages come wherever the click is; the
    // menu of the pages goes with the book when Escape closes it.
    screen->CYearBook::Open();
    EXPECT_EQ(RightClick(own.x, own.y), EVENT_CONSUMED);
    EXPECT_EQ(Lines(screen->GetMapMenu()).size(), 37u);
    harness.PointAt(700, 40); // away from the menu
    harness.Key(14);
    EXPECT_EQ(g_yearBookOpen, 0);
    EXPECT_EQ(screen->GetMapMenu(), nullptr);
}

TEST_F(MapCommandMenuTest, AForeignUnitGivesTheMenuOfTheProvinceUnderIt) {
    CMapSprite definitions; // loads the figures
    g_provinces[kForeign].visible = 1;
    CUnit* foreign = ForeignUnitIn(kForeign);
    ASSERT_NE(foreign, nullptr);
    // The province is its country's capital: the capital's stability mark
    // stands under the figure and is picked before the province while the
    // map picks settlements (bit 16); the province's menu comes without them.
    g_mapModeFlags &= ~16u;
    const MapPoint at = UnitOnScreen(*foreign);
    ASSERT_EQ(screen->PickAt(at.x, at.y - 2), PICK_FOREIGN_UNIT);
    const CIdEntity* selected = screen->GetSelectedObject();
    RightClick(at.x, at.y - 2);
    ASSERT_NE(screen->GetMapMenu(), nullptr);
    EXPECT_EQ(Lines(screen->GetMapMenu()).front(), Line("RCDM_VIEWPROVINCE", 75, 1));
    EXPECT_EQ(Lines(screen->GetMapMenu())[1], Line("RCDM_VIEWCOUNTRY", 79, 1));
    EXPECT_EQ(screen->commandProvince, kForeign);
    EXPECT_EQ(screen->GetSelectedObject(), selected);
}

TEST_F(MapCommandMenuTest, ARightClickOnTheMapOpensTheMenuThroughTheScreen) {
    const MapPoint foreign = ProvinceOnScreen(kForeign);
    harness.PointAt(foreign.x, foreign.y);
    CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, foreign.x, foreign.y);
    harness.Send(click);
    ASSERT_NE(screen->GetMapMenu(), nullptr);
    EXPECT_EQ(Lines(screen->GetMapMenu()).front(), Line("RCDM_VIEWPROVINCE", 75, 1));
    EXPECT_EQ(screen->commandProvince, kForeign);
}

} // namespace
} // namespace screentest

// ---------------------------------------------------------------------------
// Pictures

namespace screentest {
namespace {

TEST_F(MapCommandMenuTest, TheOwnProvinceMenuLooksRight) {
    harness.Fill(0);
    harness.PointAt(400, 200);
    screen->pickedProvince = kOwnProvince;
    std::unique_ptr<CMapMenu> menu = screen->MakePickMenu(PICK_OWN_CITY);
    ASSERT_NE(menu, nullptr);
    menu->Open();
    CMapMenuFrame* frame = menu->GetFrame();
    ASSERT_NE(frame, nullptr);
    // An opened menu shows from its first entry.
    EXPECT_EQ(menu->GetFirstVisible(), menu->GetLine(0));
    menu->Draw(0);
    // The game frame draws the popups over the screen.
    MarkScreenDirty();
    CPopupList popups;
    popups.Add(frame);
    popups.Draw(0);
    popups.Remove(frame);
    harness.CheckGolden("map_menu_own_province", frame->x, frame->y, frame->x + frame->width,
                        frame->y + frame->height);
}

} // namespace
} // namespace screentest
