// The main game screen on the demo scenario: made by the country factory for
// the player's country, switching its info windows, picking what lies under
// a point, selecting by clicks and boxes, and giving move orders.
#include <algorithm>

#include "country/economy/BuildingCosts.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ScreenShellHooks.h"
#include "military/units/UnitList.h"
#include "military/units/UnitWidgets.h"
#include "net/Event.h"
#include "net/InputEvent.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/MessageBox.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/base/InfoWindow.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/GameSwitches.h"
#include "world/MapModes.h"
#include "world/Minimap.h"
#include "world/ProvinceControl.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace screentest {
namespace {

// The interface sounds of a click.
constexpr uint32_t kSoundProvince = 0;
constexpr uint32_t kSoundRefused = 2;
constexpr uint32_t kSoundArmy = 5;
constexpr uint32_t kSoundFleet = 6;

class ShiftHeld {
public:
    ShiftHeld() { g_inputState.shiftHeld = 1; }
    ~ShiftHeld() { g_inputState.shiftHeld = 0; }
};

TEST_F(MainScreenTest, TheFactoryMakesTheScreenForThePlayersCountry) {
    EXPECT_EQ(screen->GetNumber(), m_player);
    EXPECT_EQ(g_countries[m_player], static_cast<CCountry*>(screen));
    EXPECT_EQ(g_interfaceState, static_cast<CInterfaceState*>(screen));
    EXPECT_EQ(screen->activeWindow, 0);
    for (int32_t id = 0; id < kInfoWindowCount; ++id)
        EXPECT_NE(screen->GetInfoWindow(id), nullptr) << id;
    // The map modes colour for the player's country when none is named.
    ASSERT_TRUE(g_mapModeHooks.playerCountry);
    EXPECT_EQ(g_mapModeHooks.playerCountry(), static_cast<int32_t>(m_player));
}

// A second game of the run opens on the normal map, whatever mode the last
// game was left in (a window that recoloured the map and was never closed).
TEST_F(MainScreenTest, ASecondGameOpensOnTheNormalMap) {
    RecolourMap(static_cast<int32_t>(m_player), 3);
    ASSERT_EQ(g_mapMode, 3);
    g_scenario.reset();
    g_scenario = std::make_unique<CScenario>(ScenarioFile(), 7);
    ASSERT_NE(g_mainScreen, nullptr);
    screen = g_mainScreen;
    EXPECT_EQ(g_mapMode, 1);
    EXPECT_EQ(g_mapModeFlags, kMapModeFlagWords[1]);
}

// A province changing hands asks the player's screen to shade the map
// anew; a screen out of play is not asked, and the screen of a game that
// ended is never reached again.
TEST_F(MainScreenTest, ChangesOfHandsReachOnlyTheScreenInPlay) {
    CProvince* foreign = GetProvince(kForeign);
    ASSERT_NE(foreign, nullptr);
    screen->shadingPending = 0;
    foreign->SetOwner(screen);
    EXPECT_EQ(screen->shadingPending, 1);

    g_countries[m_player] = nullptr;
    screen->shadingPending = 0;
    CCountry::RequestShadingUpdateForAll();
    EXPECT_EQ(screen->shadingPending, 0) << "out of play";
    g_countries[m_player] = screen;

    g_scenario.reset();
    CCountry::RequestShadingUpdateForAll();
    g_scenario = std::make_unique<CScenario>(ScenarioFile(), 7);
    ASSERT_NE(g_mainScreen, nullptr);
    screen = g_mainScreen;
    screen->shadingPending = 0;
    CCountry::RequestShadingUpdateForAll();
    EXPECT_EQ(screen->shadingPending, 1) << "the next game's screen";
}

// ---------------------------------------------------------------------------
// Window switching

TEST_F(MainScreenTest, WindowSwitchFollowsTheSelectionAndTheMapMode) {
    struct Case {
        int32_t id;
        bool selected;
        int32_t mapMode;
        int32_t shown;
        bool selectionKept;
    };
    const Case cases[] = {
        // The windows of the selection fall back to the empty panel.
        {WINDOW_ARMY, false, 1, WINDOW_NONE, false},
        {WINDOW_LAND_BATTLE, false, 1, WINDOW_NONE, false},
        {WINDOW_NAVAL_BATTLE, false, 1, WINDOW_NONE, false},
        {WINDOW_NAVY, false, 1, WINDOW_NONE, false},
        {WINDOW_ARMY, true, 1, WINDOW_ARMY, true},
        // The siege window keeps it (with a besieging army: the siege
        // window's own tests); without a siege it closes to the empty
        // panel. The others clear it.
        {WINDOW_SIEGE, true, 1, WINDOW_NONE, false},
        {WINDOW_PROVINCE, true, 1, WINDOW_PROVINCE, false},
        {WINDOW_COUNTRY, true, 1, WINDOW_COUNTRY, false},
        // The empty panel follows the map mode.
        {WINDOW_NONE, false, 2, WINDOW_GOODS, false},
        {WINDOW_NONE, false, 3, WINDOW_FOREIGN_PROVINCE, false},
        {WINDOW_NONE, false, 10, WINDOW_NONE, false},
        {WINDOW_NONE, false, 1, WINDOW_NONE, false},
        // Last: the diplomacy window keeps the map mode it was shown in and
        // gives it back when it goes.
        {WINDOW_NONE, false, 5, WINDOW_DIPLOMACY, false},
    };
    CUnit* army = OwnUnits(false).back();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.id << " mode " << c.mapMode);
        screen->selection.DeselectAll();
        if (c.selected)
            screen->SelectUnit(army);
        g_mapMode = c.mapMode;
        screen->SetStatusText("title", "text");
        screen->ShowInfoWindow(c.id);
        EXPECT_EQ(screen->activeWindow, c.shown);
        if (c.mapMode == 10) {
            EXPECT_EQ(g_mapMode, 1) << "the empty panel colours the map plainly again";
        }
        EXPECT_EQ(!screen->selection.IsEmpty(), c.selected && c.selectionKept);
        EXPECT_EQ(army->selected, c.selected && c.selectionKept);
        // The empty panel clears the status lines; a window shown in its
        // place (the foreign province window in mode 3) writes its own.
        if (c.id == WINDOW_NONE && c.shown == WINDOW_NONE) {
            EXPECT_STREQ(screen->caption1, "");
        }
        // Quick save and load stay parked whatever is shown.
        for (int32_t parked : {71, 72}) {
            EXPECT_EQ(screen->Button(parked).x, 10000);
            EXPECT_EQ(screen->Button(parked).y, 10000);
        }
    }
}

TEST_F(MainScreenTest, MissingInterfaceButtonsAreStoodInFor) {
    // A button table without the screen's buttons: every switch places and
    // hides what is there and reports the rest.
    auto empty = std::make_unique<CInterfaceButtonTable>();
    std::swap(screen->buttons, empty);
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    screen->PlaceSidebarButtons();
    CInterfaceButton& standIn = screen->Button(BUTTON_ZOOM_IN);
    EXPECT_EQ(standIn.x, -1000);
    EXPECT_EQ(standIn.listener, nullptr);
    standIn.Click(); // reaches no one
    harness.Click(100, 300);
    std::swap(screen->buttons, empty);
}

// The sidebar's own buttons, at their places, stay inside the sidebar: none
// reaches out over the map or into the frame's rule at the screen's foot
// (the foot row: zoom in, settings, zoom out), and the band behind
// the score, drawn after them, covers none of them.
TEST_F(MainScreenTest, TheSidebarsButtonsStayInsideIt) {
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    screen->PlaceSidebarButtons();
    constexpr uint16_t kMark = 0x1234;
    harness.Fill(kMark);
    screen->DrawScreen(2); // the sidebar's band and banner
    for (int32_t id : {60, 61, 62, 48, 59, 6, 7, 64, 66, 67, 68, 69, 41, 42, 43, 65}) {
        SCOPED_TRACE(id);
        CInterfaceButton& button = screen->Button(id);
        ASSERT_GT(button.GetWidth(), 0);
        EXPECT_GE(button.x, 0);
        EXPECT_LE(button.x + button.GetWidth(), CMainScreen::kSidebarWidth);
        EXPECT_GE(button.y, 0);
        // The screen's foot less the frame's bottom rule (its last 3 rows),
        // which would cut a face reaching into it.
        EXPECT_LE(button.y + button.GetHeight(), 597) << "the screen's foot";
        int32_t covered = 0;
        for (int32_t y = button.y; y < button.y + button.GetHeight(); ++y)
            for (int32_t x = button.x; x < button.x + button.GetWidth(); ++x)
                covered += harness.PixelAt(x, y) != kMark ? 1 : 0;
        EXPECT_EQ(covered, 0);
    }
}

// The corner picture: a blank placeholder until a window gives it a picture;
// every switch of windows puts it 10 pixels from the screen's right and
// bottom edges by its size; there it is interface, not map, and it is drawn
// with the screen's first pass.
TEST_F(MainScreenTest, TheCornerPictureSitsInTheCornerByItsSize) {
    ASSERT_NE(screen->cornerPicture, nullptr);
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    CSprite& corner = *screen->cornerPicture;
    EXPECT_EQ(corner.x, 800 - 10 - corner.GetWidth());
    EXPECT_EQ(corner.y, 600 - 10 - corner.GetHeight());
    EXPECT_FALSE(screen->IsPointOnInterface(corner.x + 2, corner.y + 2)) << "blank";

    // A window's picture in it, the next switch places it by the new size.
    corner.LoadImage("gfx\\interface\\iw_draw.bmp");
    corner.SetFrameCount(1);
    ASSERT_GT(corner.GetWidth(), 32);
    screen->ShowInfoWindow(0);
    EXPECT_EQ(corner.x, 800 - 10 - corner.GetWidth());
    EXPECT_EQ(corner.y, 600 - 10 - corner.GetHeight());
    const int32_t cx = corner.x + corner.GetWidth() / 2;
    const int32_t cy = corner.y + corner.GetHeight() / 2;
    EXPECT_TRUE(screen->IsPointOnInterface(cx, cy));
    EXPECT_FALSE(screen->IsPointOnInterface(corner.x - 4, corner.y - 4));
    harness.Fill(0);
    screen->DrawScreen(0);
    EXPECT_NE(harness.PixelAt(cx, cy), 0);
    EXPECT_EQ(harness.PixelAt(corner.x - 4, corner.y - 4), 0);
}

TEST_F(MainScreenTest, ABadWindowIdShowsTheEmptyPanel) {
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    screen->ShowInfoWindow(26);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
    screen->ShowInfoWindow(-1);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
}

// ---------------------------------------------------------------------------
// Picking

TEST_F(MainScreenTest, PickCodesAtKnownPoints) {
    CUnit* army = OwnUnits(false).back();
    const MapPoint armyAt = UnitOnScreen(*army);
    struct Case {
        const char* what;
        MapPoint at;
        int32_t code;
        int32_t province;
    };
    const Case cases[] = {
        {"own army", armyAt, PICK_OWN_UNIT, -1},
        {"own large city", ProvinceOnScreen(kCapital), PICK_OWN_LARGE_CITY, kCapital},
        {"own small city", ProvinceOnScreen(kOwnProvince), PICK_OWN_CITY, kOwnProvince},
        {"foreign land", ProvinceOnScreen(kForeign), PICK_FOREIGN_PROVINCE, kForeign},
        {"sea zone", ProvinceOnScreen(kFleetSeaZone), PICK_SEA_ZONE, kFleetSeaZone},
        {"undiscovered", ProvinceOnScreen(283), PICK_UNDISCOVERED, 283},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(screen->PickAt(c.at.x, c.at.y), c.code);
        if (c.province >= 0) {
            EXPECT_EQ(screen->pickedProvince, c.province);
        }
    }
    screen->PickAt(armyAt.x, armyAt.y);
    EXPECT_EQ(screen->pickedUnit, army);
}

// A frame's tooltip and pointer share one pick; the next frame looks at
// the world as it is then, though the pointer has not moved.
TEST_F(MainScreenTest, EachFramePicksTheWorldAsItIsThen) {
    const MapPoint at = ProvinceOnScreen(kForeign);
    harness.PointAt(at.x, at.y);
    COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
    screen->HandleMessage(tick);
    EXPECT_EQ(screen->pickedProvince, kForeign);
    EXPECT_FALSE(screen->pickCache.open);

    MapPoint centre;
    GetProvinceCentre(centre, kForeign);
    SetViewCentre(centre.x + 3000, centre.y);
    screen->HandleMessage(tick);
    const int32_t seen = screen->pickedProvince;
    ASSERT_NE(seen, kForeign);
    screen->PickAt(0, 0);
    EXPECT_EQ(screen->PickAt(at.x, at.y), screen->PickProvinceAt(at.x, at.y));
    EXPECT_EQ(screen->pickedProvince, seen);
}

// The religious events are looked at on every pass of the game loop, so
// one comes up on the day its progress is due, not at the next month.
TEST_F(MainScreenTest, TheReligiousEventsAreCheckedOnEveryPassOfTheLoop) {
    static int s_checks = 0;
    s_checks = 0;
    const ScreenShellHooks saved = g_screenShellHooks;
    g_screenShellHooks.checkReligiousEvents = [] { ++s_checks; };
    COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
    for (int pass = 0; pass < 3; ++pass)
        screen->HandleMessage(tick);
    EXPECT_EQ(s_checks, 3);
    g_screenShellHooks = saved;
}

// Under total control another country's unit answers as the player's: it
// is picked as one of ours and joins the selection.
TEST_F(MainScreenTest, UnderTotalControlAForeignUnitIsPickedAndSelectedAsOurs) {
    CUnit* foreign = ForeignUnitIn(kForeign, true);
    ASSERT_NE(foreign, nullptr);
    const MapPoint figure = UnitOnScreen(*foreign);
    const MapPoint at{figure.x, figure.y - 2};
    ASSERT_EQ(screen->PickAt(at.x, at.y), PICK_FOREIGN_UNIT);
    EXPECT_FALSE(screen->IsSelectable(*foreign));

    g_totalControl = true;
    EXPECT_EQ(screen->PickAt(at.x, at.y), PICK_OWN_UNIT);
    ASSERT_NE(screen->pickedUnit, nullptr);
    EXPECT_EQ(screen->pickedUnit->GetOwner(), foreign->GetOwner());
    screen->SelectUnit(OwnUnits(true).front()); // a fleet: the other kind
    EXPECT_TRUE(screen->IsSelectable(*foreign));
    harness.Click(at.x, at.y);
    g_totalControl = false;
    ASSERT_EQ(screen->selection.GetCount(), 1u);
    EXPECT_EQ(screen->selection.GetFirst()->GetOwner(), foreign->GetOwner());
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
}

TEST_F(MainScreenTest, PointsOnNoRealProvincePickNothing) {
    // A province of type 8 is no place to click.
    CProvince& own = g_provinces[kOwnProvince];
    const MapPoint at = ProvinceOnScreen(kOwnProvince);
    const int32_t terrain = own.terrain;
    own.terrain = 8;
    EXPECT_EQ(screen->PickProvinceAt(at.x, at.y), PICK_NOTHING);
    harness.Click(at.x, at.y);
    own.terrain = terrain;
    EXPECT_EQ(g_selectedProvince, 0);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
    // The last id is a real province: the demo's is ice, no place to
    // click; as land it is picked.
    CProvince& last = g_provinces[kLastProvinceId];
    CentreOn(kLastProvinceId);
    const MapPoint lastAt = ProvinceOnScreen(kLastProvinceId);
    ASSERT_EQ(last.terrain, 8);
    EXPECT_EQ(screen->PickAt(lastAt.x, lastAt.y), PICK_NOTHING);
    harness.Click(lastAt.x, lastAt.y);
    EXPECT_EQ(g_selectedProvince, 0);
    last.terrain = 0;
    last.discoveredBy[m_player] = 1;
    EXPECT_EQ(screen->PickAt(lastAt.x, lastAt.y), PICK_UNOWNED);
    EXPECT_EQ(screen->pickedProvince, kLastProvinceId);
    last.terrain = 8;
    // Above the map's first row lies no province.
    SetViewCentre(9000, 0);
    EXPECT_EQ(screen->PickAt(400, 0), PICK_NOTHING);
    EXPECT_EQ(screen->pickedProvince, 0);
}

// The army the demo's fleet carries is reached through the cargo picture
// beside the fleet's portrait, while the fleet or the army is selected
// (with nothing selected the point is open sea). A click there hands the
// selection to the fleet and unloads: the army takes the selection.
TEST_F(MainScreenTest, TheCargoOfASelectedStackIsPickedBesideItsFleet) {
    CUnit* carried = nullptr;
    for (CUnit* army : OwnUnits(false))
        if (UnitCarrier(*army))
            carried = army;
    ASSERT_NE(carried, nullptr) << "the demo's fleet carries an army";
    CNavalUnit* fleet = UnitCarrier(*carried);
    UnitOnScreen(*fleet);
    g_provinces[kFleetSeaZone].visible = 1;
    g_provinces[kFleetSeaZone].Draw(0); // lays out the stack's portraits
    ASSERT_TRUE(fleet->HasPortrait());
    CUnitPortrait& portrait = *fleet->GetPortrait();
    MapPoint cargo{-1, -1};
    for (int32_t y = portrait.y - 8; y < portrait.y + 24 && cargo.x < 0; ++y)
        for (int32_t x = portrait.x; x < portrait.x + 120 && cargo.x < 0; ++x)
            if (portrait.HitCargo(x, y))
                cargo = {x, y};
    ASSERT_GE(cargo.x, CMainScreen::kSidebarWidth) << "no cargo picture on the map";

    EXPECT_EQ(screen->PickAt(cargo.x, cargo.y), PICK_SEA_ZONE);
    for (CUnit* selected : {static_cast<CUnit*>(fleet), carried}) {
        SCOPED_TRACE(selected->GetName().Bytes());
        screen->selection.DeselectAll();
        screen->SelectUnit(selected);
        EXPECT_EQ(screen->PickAt(cargo.x, cargo.y), PICK_CARRIED_UNIT);
        EXPECT_EQ(screen->pickedUnit, carried);
    }

    screen->selection.DeselectAll();
    screen->SelectUnit(fleet);
    screen->ShowUnitWindow();
    EXPECT_EQ(harness.Click(cargo.x, cargo.y), EVENT_CONSUMED);
    EXPECT_EQ(screen->selection.Items(), std::vector<CUnit*>{carried});
    EXPECT_EQ(screen->isNaval, 0);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
    EXPECT_EQ(screen->buttonDown, 0);
}

// The player's land with a trading post: the free land the player knows,
// taken and given a post as a colonist would.
TEST_F(MainScreenTest, OurLandWithATradingPostIsPickedAsSuch) {
    const int32_t land = UnownedKnownLand();
    ASSERT_NE(land, 0);
    const MapPoint at = ProvinceOnScreen(land);
    ASSERT_EQ(screen->PickAt(at.x, at.y), PICK_UNOWNED);
    g_provinces[static_cast<size_t>(land)].SetOwner(screen);
    screen->FoundTradingPost(land);
    ASSERT_NE(g_provinces[static_cast<size_t>(land)].GetTradingPost(), nullptr);
    EXPECT_EQ(screen->PickAt(at.x, at.y), PICK_OWN_TRADING_POST);
    EXPECT_EQ(screen->pickedProvince, land);
    // A click opens the own province's window.
    harness.Click(at.x, at.y);
    EXPECT_EQ(g_selectedProvince, land);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{kSoundProvince});
}

// ---------------------------------------------------------------------------
// Clicks

TEST_F(MainScreenTest, AClickSelectsAnOwnArmyWithItsSound) {
    CUnit* army = OwnUnits(false).back();
    const MapPoint at = UnitOnScreen(*army);
    EXPECT_EQ(harness.Click(at.x, at.y), EVENT_CONSUMED);
    ASSERT_EQ(screen->selection.GetCount(), 1u);
    EXPECT_EQ(screen->selection.GetFirst(), army);
    EXPECT_TRUE(army->selected);
    EXPECT_EQ(screen->isNaval, 0);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{kSoundArmy});

    // Shift and a click on the selected army takes it out again.
    {
        ShiftHeld shift;
        harness.ClearSounds();
        harness.Click(at.x, at.y);
    }
    EXPECT_TRUE(screen->selection.IsEmpty());
    EXPECT_FALSE(army->selected);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
    EXPECT_TRUE(harness.Sounds().empty());
}

TEST_F(MainScreenTest, AUnitInACombatIsSelectedSilently) {
    CUnit* army = OwnUnits(false).back();
    const MapPoint at = UnitOnScreen(*army);
    const auto previous = g_unitStateHooks.combatType;
    g_unitStateHooks.combatType = [](const CUnit&) { return 1; };
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->selection.GetFirst(), army);
    EXPECT_TRUE(harness.Sounds().empty());
    EXPECT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
    // So is one laying a siege (whose window wants a real siege).
    screen->selection.DeselectAll();
    g_unitStateHooks.combatType = [](const CUnit&) { return kCombatSiegeSiege; };
    harness.Click(at.x, at.y);
    g_unitStateHooks.combatType = previous;
    EXPECT_TRUE(harness.Sounds().empty());
}

TEST_F(MainScreenTest, ShiftClickOfTheOtherKindAddsNothing) {
    CUnit* army = OwnUnits(false).back();
    CUnit* fleet = OwnUnits(true).front();
    const MapPoint fleetAt = UnitOnScreen(*fleet);
    const MapPoint armyAt = UnitOnScreen(*army);
    harness.Click(fleetAt.x, fleetAt.y);
    ASSERT_EQ(screen->selection.GetFirst(), fleet);
    EXPECT_EQ(screen->isNaval, 1);
    EXPECT_EQ(screen->activeWindow, WINDOW_NAVY);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{kSoundFleet});
    {
        ShiftHeld shift;
        harness.Click(armyAt.x, armyAt.y);
    }
    EXPECT_EQ(screen->selection.GetCount(), 1u);
    EXPECT_FALSE(army->selected);
    // Without Shift the army replaces the fleet.
    harness.Click(armyAt.x, armyAt.y);
    EXPECT_EQ(screen->selection.GetFirst(), army);
    EXPECT_EQ(screen->selection.GetCount(), 1u);
    EXPECT_EQ(screen->isNaval, 0);
}

TEST_F(MainScreenTest, ProvinceClicksOpenTheWindowOfTheMapMode) {
    struct Case {
        int32_t mapMode;
        int32_t province;
        int32_t window;
    };
    const Case cases[] = {
        {1, kCapital, WINDOW_PROVINCE},
        {1, kForeign, WINDOW_FOREIGN_PROVINCE},
        {2, kCapital, WINDOW_GOODS},
        // The centre is on the goods picture (the resources map's own
        // test has the rest).
        {3, kCapital, WINDOW_GOODS},
        {1, kFleetSeaZone, WINDOW_SEA_ZONE},
        // Map mode 7 selects the province and opens no window.
        {7, kCapital, WINDOW_NONE},
        {7, kForeign, WINDOW_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mapMode << " province " << c.province);
        screen->ShowInfoWindow(WINDOW_NONE);
        g_mapMode = c.mapMode;
        g_selectedProvince = 0;
        harness.ClearSounds();
        const MapPoint at = ProvinceOnScreen(c.province);
        harness.Click(at.x, at.y);
        g_mapMode = 1;
        EXPECT_EQ(screen->activeWindow, c.window);
        EXPECT_EQ(g_selectedProvince, c.province);
        if (c.mapMode != 3) {
            EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{kSoundProvince});
        }
    }
}

// The resources map: a click on a province's goods picture, at its centre,
// opens the goods map and window; beside it, the province's window. Any
// click there is the map's, on known land or not.
TEST_F(MainScreenTest, TheResourcesMapOpensTheGoodsOnTheirPicture) {
    const int32_t province = kOwnProvince;
    ASSERT_NE(g_provinces[province].GetGoods(), nullptr);
    const MapPoint centre = ProvinceOnScreen(province);
    ASSERT_TRUE(IsOnGoodsPicture(screen->MapGoodsPictures(), province, centre.x, centre.y));
    const MapPoint beside = OffGoodsPicture(province);
    ASSERT_GE(beside.x, 0);
    struct Case {
        const char* what;
        MapPoint at;
        int32_t window;
        int32_t mapMode;
        int32_t selected;
    };
    const Case cases[] = {
        {"on the goods", centre, WINDOW_GOODS, 2, province},
        {"beside them", beside, WINDOW_FOREIGN_PROVINCE, 3, province},
        // Unknown land is nobody's click: the window stays.
        {"unknown land", ProvinceOnScreen(283), WINDOW_PROVINCE, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->ShowInfoWindow(WINDOW_PROVINCE);
        g_mapMode = 3;
        g_selectedProvince = 0;
        EXPECT_EQ(harness.Click(c.at.x, c.at.y), EVENT_CONSUMED);
        EXPECT_EQ(g_selectedProvince, c.selected);
        EXPECT_EQ(screen->activeWindow, c.window);
        EXPECT_EQ(g_mapMode, c.mapMode);
    }
    RecolourMap(static_cast<int32_t>(m_player), 1);
    g_mapMode = 1;
}

TEST_F(MainScreenTest, LoansModeSetsTheAddresseeToTheClickedOwner) {
    g_mapMode = 5;
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    const MapPoint at = ProvinceOnScreen(kForeign);
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->loansCountry, g_provinces[kForeign].GetOwnerNumber());
    // Unowned land changes nothing.
    const MapPoint sea = ProvinceOnScreen(kFleetSeaZone);
    harness.Click(sea.x, sea.y);
    EXPECT_EQ(screen->loansCountry, g_provinces[kForeign].GetOwnerNumber());
    g_mapMode = 1;
}

TEST_F(MainScreenTest, ClicksOnTheSidebarAreTheInterfaces) {
    EXPECT_EQ(harness.Click(100, 300), EVENT_CONSUMED);
    EXPECT_TRUE(screen->selection.IsEmpty());
    EXPECT_EQ(g_selectedProvince, 0);
}

TEST_F(MainScreenTest, ADragBoxTakesArmiesOverFleets) {
    CUnit* army = OwnUnits(false).back();
    CLandUnit* second = AddArmy(kOwnProvince, 3000);
    CUnit* fleet = OwnUnits(true).front();
    const MapPoint a = UnitOnScreen(*army);
    const MapPoint b = UnitOnScreen(*second);
    const MapPoint f = UnitOnScreen(*fleet);
    const int32_t left = std::min({a.x, b.x, f.x}) - 20;
    const int32_t top = std::min({a.y, b.y, f.y}) - 20;
    const int32_t right = std::max({a.x, b.x, f.x}) + 20;
    const int32_t bottom = std::max({a.y, b.y, f.y}) + 20;
    ASSERT_GT(left, CMainScreen::kSidebarWidth);
    // The box is drawn from its bottom-right corner up to the top left.
    harness.Press(right, bottom);
    harness.Move(left, top);
    EXPECT_TRUE(screen->IsDragging());
    harness.Release(left, top);
    EXPECT_EQ(screen->selection.Items(), (std::vector<CUnit*>{army, second}));
    EXPECT_FALSE(fleet->selected);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
    EXPECT_EQ(screen->buttonDown, 0);
}

// ---------------------------------------------------------------------------
// Move orders

TEST_F(MainScreenTest, ARightClickSendsOneOrderPerSelectedUnit) {
    CUnit* army = OwnUnits(false).back();
    CLandUnit* second = AddArmy(kCapital, 3000);
    CLandUnit* third = AddArmy(kCapital, 2000);
    screen->SelectUnit(third);
    screen->SelectUnit(army);
    screen->SelectUnit(second);
    screen->ShowUnitWindow();
    ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
    const MapPoint target = ProvinceOnScreen(kOwnProvince);
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "shift" : "plain");
        const size_t before = MoveOrders().size();
        g_inputState.shiftHeld = shift ? 1 : 0;
        harness.PointAt(target.x, target.y);
        CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, target.x, target.y);
        EXPECT_EQ(harness.Send(click), EVENT_CONSUMED);
        g_inputState.shiftHeld = 0;
        const std::vector<uitest::RecordedMessage> all = MoveOrders();
        const std::vector<uitest::RecordedMessage> orders(
            all.begin() + static_cast<ptrdiff_t>(before), all.end());
        ASSERT_EQ(orders.size(), 3u);
        const std::vector<CUnit*> expected = {third, army, second};
        for (size_t i = 0; i < orders.size(); ++i) {
            const COVEventData payload(orders[i].bytes.data(), orders[i].bytes.size());
            EXPECT_EQ(payload.Size(), 32u);
            EXPECT_EQ(payload.GetReceiver(), ObjectId(2, 3));
            EXPECT_EQ(payload.Get(MoveDestinationPayload::kUnit), expected[i]->GetId());
            EXPECT_EQ(payload.Get(MoveDestinationPayload::kDestination), kOwnProvince);
            EXPECT_EQ(payload.Get(MoveDestinationPayload::kReplace), shift ? 0 : 1);
        }
    }
}

// The minimap lies in the sidebar, yet a right click on it orders the
// selection to the place it shows.
TEST_F(MainScreenTest, TheMinimapOrdersToItsMapPoint) {
    ASSERT_NE(g_minimap, nullptr);
    CUnit* army = OwnUnits(false).back();
    screen->SelectUnit(army);
    screen->ShowUnitWindow();
    MapPoint centre;
    GetProvinceCentre(centre, kOwnProvince);
    const MapPoint on = WorldToMinimap(centre.x, centre.y);
    ASSERT_TRUE(g_minimap->HitTest(on.x, on.y));
    const MapPoint back = MinimapToWorld(on.x, on.y);
    const int32_t province = ProvinceAtMapPoint(back.x, back.y);
    ASSERT_NE(province, 0);
    const size_t before = MoveOrders().size();
    harness.PointAt(on.x, on.y);
    CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, on.x, on.y);
    EXPECT_EQ(harness.Send(click), EVENT_CONSUMED);
    const std::vector<uitest::RecordedMessage> orders = MoveOrders();
    ASSERT_EQ(orders.size(), before + 1);
    const COVEventData payload(orders.back().bytes.data(), orders.back().bytes.size());
    EXPECT_EQ(payload.Get(MoveDestinationPayload::kUnit), army->GetId());
    EXPECT_EQ(payload.Get(MoveDestinationPayload::kDestination), province);
}

TEST_F(MainScreenTest, ARetreatingUnitGetsNoOrder) {
    CUnit* army = OwnUnits(false).back();
    CLandUnit* retreating = AddArmy(kCapital, 3000);
    retreating->SetRetreating(kOwnProvince);
    screen->SelectUnit(army);
    screen->SelectUnit(retreating);
    screen->ShowUnitWindow();
    const MapPoint target = ProvinceOnScreen(kOwnProvince);
    CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, target.x, target.y);
    harness.Send(click);
    const std::vector<uitest::RecordedMessage> orders = MoveOrders();
    ASSERT_EQ(orders.size(), 1u);
    const COVEventData payload(orders[0].bytes.data(), orders[0].bytes.size());
    EXPECT_EQ(payload.Get(MoveDestinationPayload::kUnit), army->GetId());
}

// Orders into unknown land without the technology or the commander for it
// warn, with the refusal's sound and animation, and still go out; a known
// destination goes quietly with the accepted animation; a point on no
// province sends nothing.
TEST_F(MainScreenTest, OrdersIntoTheUnknownWarnAndStillSendAndNowhereSendsNothing) {
    CUnit* army = OwnUnits(false).back();
    CUnit* fleet = OwnUnits(true).front();
    CUnit* carried = nullptr;
    for (CUnit* unit : OwnUnits(false))
        if (UnitCarrier(*unit))
            carried = unit;
    ASSERT_NE(carried, nullptr);
    const MapPoint off{400, 1};
    struct Case {
        const char* what;
        CUnit* unit;
        MapPoint at;
        const char* warning; // null: none
        uint32_t sound;      // 0: none
        const char* animation;
        size_t orders;
    };
    const Case cases[] = {
        {"army into known land", army, ProvinceOnScreen(kOwnProvince), nullptr, 0,
         "gfx\\interface\\moveorderanim.bmp", 1},
        {"army into unknown land", army, ProvinceOnScreen(283), "LANDMORON", kSoundRefused,
         "gfx\\interface\\illegalmoveorder.bmp", 1},
        {"fleet toward unknown land", fleet, ProvinceOnScreen(283), "NAVALMORON", kSoundRefused,
         "gfx\\interface\\illegalmoveorder.bmp", 1},
        {"army to no province", army, off, "RIKTIGTERRA", kSoundRefused,
         "gfx\\interface\\illegalmoveorder.bmp", 0},
        // An army aboard has no way of its own ashore: the order is
        // refused and still goes out, for the unit server to land it.
        {"army aboard to the coast", carried, ProvinceOnScreen(kCapital), nullptr, kSoundRefused,
         "gfx\\interface\\illegalmoveorder.bmp", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CentreOn(kCapital);
        if (c.at.x == off.x && c.at.y == off.y)
            SetViewCentre(9000, 0); // above the map's first row
        screen->selection.DeselectAll();
        screen->SelectUnit(c.unit);
        screen->ShowUnitWindow();
        harness.ClearSounds();
        const size_t before = MoveOrders().size();
        const size_t shown = Popups().size();
        const uint32_t animations = screen->moveAnimations.GetCount();
        harness.PointAt(c.at.x, c.at.y);
        CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, c.at.x, c.at.y);
        EXPECT_EQ(harness.Send(click), EVENT_CONSUMED);
        std::vector<std::string> boxes;
        for (size_t i = shown; i < Popups().size(); ++i)
            if (const auto* box = dynamic_cast<CMessageBox*>(Popups()[i]))
                boxes.push_back(box->GetText());
        EXPECT_EQ(boxes, c.warning ? std::vector<std::string>{g_textDatabase.GetText(c.warning)}
                                   : std::vector<std::string>{});
        EXPECT_EQ(harness.Sounds(),
                  c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
        ASSERT_EQ(screen->moveAnimations.GetCount(), animations + 1);
        const auto* animation = static_cast<SpriteWorld*>(screen->moveAnimations.GetTail()->item);
        EXPECT_EQ(animation->GetImageName(), c.animation);
        // Both play in the army palette.
        EXPECT_NE(animation->GetPalette(), nullptr);
        EXPECT_EQ(animation->GetPalette(), GetPalette("armypalette 3.bmp"));
        const std::vector<uitest::RecordedMessage> orders = MoveOrders();
        ASSERT_EQ(orders.size(), before + c.orders);
        if (c.orders) {
            const COVEventData payload(orders.back().bytes.data(), orders.back().bytes.size());
            EXPECT_EQ(payload.Get(MoveDestinationPayload::kUnit), c.unit->GetId());
        }
    }
}

TEST_F(MainScreenTest, ArmiesOrderedOntoTheirFleetBoardIt) {
    CUnit* army = OwnUnits(false).back();
    CUnit* fleet = OwnUnits(true).front();
    screen->SelectUnit(army);
    screen->ShowUnitWindow();
    const MapPoint at = UnitOnScreen(*fleet);
    ASSERT_EQ(screen->PickAt(at.x, at.y), PICK_OWN_UNIT);
    ASSERT_EQ(screen->pickedUnit, fleet);
    harness.PointAt(at.x, at.y);
    CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, at.x, at.y);
    EXPECT_EQ(harness.Send(click), EVENT_CONSUMED);
    const std::vector<uitest::RecordedMessage> orders = MoveOrders();
    ASSERT_EQ(orders.size(), 1u);
    const COVEventData payload(orders[0].bytes.data(), orders[0].bytes.size());
    EXPECT_EQ(payload.Get(MoveDestinationPayload::kDestination), kFleetSeaZone);
    EXPECT_TRUE(harness.Sounds().empty());
}

// Armies ordered onto their fleet lying in port, picked through the port's
// picture from the sea, go nowhere; the click is taken.
TEST_F(MainScreenTest, ArmiesOrderedOntoAFleetInPortStay) {
    CUnit* army = OwnUnits(false).back();
    CUnit* fleet = OwnUnits(true).front();
    ASSERT_NE(g_provinces[kCapital].GetPort(), nullptr);
    const InCapitalPort inPort(*fleet);
    const MapPoint at = PortPictureFromTheSea();
    ASSERT_NE(at.x, 0) << "the port's picture reaches into no sea";
    screen->SelectUnit(army);
    screen->ShowUnitWindow();
    harness.PointAt(at.x, at.y);
    CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, at.x, at.y);
    EXPECT_EQ(harness.Send(click), EVENT_CONSUMED);
    EXPECT_TRUE(MoveOrders().empty());
}

// A double click on the player's port opens the navy recruitment for its
// province where ships can be bought; elsewhere, or without the money for
// a ship, it does nothing.
TEST_F(MainScreenTest, ADoubleClickOnOurPortOpensTheNavyRecruitment) {
    const MapPoint land = ProvinceOnScreen(kOwnProvince);
    const MapPoint at = PortPictureFromTheSea();
    ASSERT_NE(at.x, 0) << "the port's picture reaches into no sea";
    const float treasury = screen->m_treasury;
    CCity& city = *g_provinces[kCapital].GetCity();
    const float fortress = city.GetFortress().level;
    city.GetFortress().level = 1.0f; // ships are built behind walls
    const auto costs = g_buildingCostClasses[m_player];
    g_buildingCostClasses[m_player].fill(1); // the country builds every kind
    for (const float money : {0.0f, 100000.0f}) {
        SCOPED_TRACE(money);
        screen->m_treasury = money;
        screen->ShowInfoWindow(WINDOW_NONE);
        g_selectedProvince = 0;
        harness.DoubleClick(land.x, land.y);
        EXPECT_NE(screen->activeWindow, WINDOW_BUY_NAVY);
        screen->ShowInfoWindow(WINDOW_NONE);
        g_selectedProvince = 0;
        harness.DoubleClick(at.x, at.y);
        EXPECT_EQ(screen->activeWindow, money > 0.0f ? WINDOW_BUY_NAVY : WINDOW_NONE);
        EXPECT_EQ(g_selectedProvince, money > 0.0f ? kCapital : 0);
    }
    screen->m_treasury = treasury;
    city.GetFortress().level = fortress;
    g_buildingCostClasses[m_player] = costs;
}

// A click on the player's port selects the first fleet lying there.
TEST_F(MainScreenTest, AClickOnOurPortSelectsItsFirstFleet) {
    CUnit* fleet = OwnUnits(true).front();
    ASSERT_NE(g_provinces[kCapital].GetPort(), nullptr);
    const InCapitalPort inPort(*fleet);
    const MapPoint at = PortPictureFromTheSea();
    ASSERT_NE(at.x, 0) << "the port's picture reaches into no sea";
    screen->SelectUnit(OwnUnits(false).back());
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->selection.Items(), std::vector<CUnit*>{fleet});
    EXPECT_EQ(screen->isNaval, 1);
    EXPECT_EQ(screen->activeWindow, WINDOW_NAVY);
}

// ---------------------------------------------------------------------------
// The message handler

// A message the country's own dispatcher takes (answers 3) is the
// country's alone: the active window never sees it, the sidebar buttons
// and the province shading wait for the next message; one the country
// leaves goes on to all of them.
TEST_F(MainScreenTest, AMessageTheCountryTakesReachesNothingBelow) {
    class Probe : public CInfoWindow {
    public:
        explicit Probe(CMainScreen* owner) : CInfoWindow(owner, "gfx\\interface\\iw_none.bmp") {}
        int HandleEvent(COVEvent& event) override {
            seen.push_back(event.GetType());
            return EVENT_NOT_HANDLED;
        }
        std::vector<uint32_t> seen;
    };
    std::unique_ptr<CInfoWindow> probe = std::make_unique<Probe>(screen);
    auto& watcher = static_cast<Probe&>(*probe);
    std::swap(screen->infoWindows[WINDOW_PROVINCE], probe);
    screen->activeWindow = WINDOW_PROVINCE;
    const int32_t zoom = g_zoomShift;
    g_zoomShift = 0; // the next refresh disables zooming in
    screen->Button(BUTTON_ZOOM_IN).disabled = 0;
    screen->shadingPending = 1;

    COVSimpleEvent status(EVT_SEND_STATUS, screen->GetId());
    EXPECT_EQ(screen->HandleMessage(status), EVENT_CONSUMED);
    EXPECT_TRUE(watcher.seen.empty());
    EXPECT_EQ(screen->Button(BUTTON_ZOOM_IN).disabled, 0);
    EXPECT_EQ(screen->shadingPending, 1);

    COVSimpleEvent refresh(EVT_REFRESHWINDOWS, screen->GetId());
    screen->HandleMessage(refresh);
    EXPECT_EQ(watcher.seen, std::vector<uint32_t>{EVT_REFRESHWINDOWS});
    EXPECT_NE(screen->Button(BUTTON_ZOOM_IN).disabled, 0);
    EXPECT_EQ(screen->shadingPending, 0);

    g_zoomShift = zoom;
    screen->activeWindow = WINDOW_NONE;
    std::swap(screen->infoWindows[WINDOW_PROVINCE], probe);
}

// ---------------------------------------------------------------------------
// The confirmation dialog

TEST_F(MainScreenTest, AnOpenDialogTakesEveryMessageUntilItIsAnswered) {
    CUnit* army = OwnUnits(false).back();
    const MapPoint at = UnitOnScreen(*army);
    screen->Confirm("Raze the walls of Avaris?", 1);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    harness.Click(at.x, at.y);
    EXPECT_TRUE(screen->selection.IsEmpty());
    EXPECT_NE(screen->GetConfirmDialog(), nullptr);
    // Esc answers it; the screen lets it go.
    EXPECT_EQ(harness.Key(14), DRAWABLE_DELETE_ME);
    EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->selection.GetFirst(), army);
}

} // namespace
} // namespace screentest

namespace screentest {
namespace {

// A window that sets no captions of its own (the technology windows) shows
// none, not those of the window before it.
TEST_F(MainScreenTest, TheCaptionsAreThoseOfTheWindowShown) {
    struct Case {
        int32_t before;
        int32_t window;
    };
    // The treasury, the diplomacy and the own province window name things;
    // the land and naval technology windows do not.
    for (const Case c : {Case{13, 23}, Case{WINDOW_DIPLOMACY, 23}, Case{WINDOW_PROVINCE, 24}}) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.window);
        SelectProvince(kCapital);
        screen->ShowInfoWindow(c.before);
        ASSERT_EQ(screen->activeWindow, c.before);
        ASSERT_NE(std::string(screen->caption1) + screen->caption2, "");
        screen->ShowInfoWindow(c.window);
        ASSERT_EQ(screen->activeWindow, c.window);
        EXPECT_EQ(std::string(screen->caption1), "");
        EXPECT_EQ(std::string(screen->caption2), "");
    }
}

} // namespace
} // namespace screentest
