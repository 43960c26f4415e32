// What lies over the map and keeps the screen from describing or picking
// it: the in-game menu and the message log's strip (reached through the
// game frame's entries in g_mainScreenHooks), the open year book and the
// corner picture.
#include "military/units/UnitList.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/DirtySpans.h"
#include "windows/map/MapMenu.h"
#include "windows/yearbook/YearBook.h"

namespace screentest {
namespace {

// What the fake game frame answers, and the cursor it was given.
bool g_menuOpen = false;
Rect g_shellArea{};
int32_t g_cursor = -1;

class ScreenOverlaysTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // The game frame opens each frame's spans before its popups draw.
        MarkScreenDirty();
        g_menuOpen = false;
        g_shellArea = {};
        g_cursor = -1;
        m_saved = g_mainScreenHooks;
        g_mainScreenHooks.gameMenuOpen = [] { return g_menuOpen; };
        g_mainScreenHooks.onShellWindow = [](int32_t x, int32_t y) {
            return x >= g_shellArea.left && x < g_shellArea.right && y >= g_shellArea.top &&
                   y < g_shellArea.bottom;
        };
        g_mainScreenHooks.setCursor = [](int32_t kind) { g_cursor = kind; };
        m_army = OwnUnits(false).back();
        m_armyAt = UnitOnScreen(*m_army);
    }
    void TearDown() override {
        g_mainScreenHooks = m_saved;
        g_yearBookOpen = 0;
        MainScreenTest::TearDown();
    }

    void TooltipAt(MapPoint at) {
        harness.PointAt(at.x, at.y);
        screen->UpdateTooltip();
    }
    // The shell's windows cover a square round the point.
    static void CoverAround(MapPoint at) {
        g_shellArea = {at.x - 20, at.y - 20, at.x + 20, at.y + 20};
    }

    CUnit* m_army = nullptr;
    MapPoint m_armyAt{};

private:
    MainScreenHooks m_saved{};
};

TEST_F(ScreenOverlaysTest, TheOpenInGameMenuHidesEveryMapTooltip) {
    TooltipAt(m_armyAt);
    ASSERT_EQ(screen->tooltipTitle, m_army->GetName());
    // The menu lies elsewhere on the screen: still no tooltip of the map.
    g_menuOpen = true;
    TooltipAt(m_armyAt);
    EXPECT_TRUE(screen->tooltipTitle.empty());
    EXPECT_TRUE(screen->tooltipText.empty());
    EXPECT_EQ(screen->tooltipShieldCountry, 0);
    g_menuOpen = false;
    TooltipAt(m_armyAt);
    EXPECT_EQ(screen->tooltipTitle, m_army->GetName());
}

TEST_F(ScreenOverlaysTest, PointsOnTheMenuOrTheLogAreTheInterfaces) {
    EXPECT_FALSE(screen->IsPointOnInterface(m_armyAt.x, m_armyAt.y));
    CoverAround(m_armyAt);
    EXPECT_TRUE(screen->IsPointOnInterface(m_armyAt.x, m_armyAt.y));
    // A click there selects nothing, and the tooltip names no unit.
    harness.Click(m_armyAt.x, m_armyAt.y);
    EXPECT_TRUE(screen->selection.IsEmpty());
    TooltipAt(m_armyAt);
    EXPECT_NE(screen->tooltipTitle, m_army->GetName());
    // Beside the covered square the map is the map again.
    const MapPoint beside{m_armyAt.x + 60, m_armyAt.y};
    EXPECT_FALSE(screen->IsPointOnInterface(beside.x, beside.y));
}

TEST_F(ScreenOverlaysTest, ThePointerSelectsOverTheBookTheShellAndPopups) {
    screen->SelectUnit(m_army);
    screen->ShowUnitWindow();
    ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
    // Over the neighbouring province the army would move.
    const MapPoint target = ProvinceOnScreen(kOwnProvince);
    harness.PointAt(target.x, target.y);
    screen->UpdatePointer();
    ASSERT_EQ(g_cursor, CURSOR_MOVE_ARMY);

    g_yearBookOpen = 1;
    screen->UpdatePointer();
    EXPECT_EQ(g_cursor, CURSOR_SELECT);
    g_yearBookOpen = 0;

    CoverAround(target);
    screen->UpdatePointer();
    EXPECT_EQ(g_cursor, CURSOR_SELECT);
}

// The pointer resting over enemy land with an army selected shows the
// crossed swords while the war lasts; it is chosen anew every frame, so the
// swords go with the war even while the mouse does not move.
TEST_F(ScreenOverlaysTest, TheAttackPointerGoesWithTheWarWhileTheMouseRests) {
    CUnit* foreign = ForeignUnitIn(kForeign);
    ASSERT_NE(foreign, nullptr);
    const uint32_t enemy = foreign->GetOwner()->GetNumber();
    screen->selection.DeselectAll();
    screen->SelectUnit(m_army);
    screen->activeWindow = WINDOW_ARMY;
    const MapPoint brenmark = ProvinceOnScreen(kForeign);
    harness.PointAt(brenmark.x, brenmark.y);
    screen->m_diplomacy.GetRelation(enemy)->atWar = 1;
    harness.Frame();
    EXPECT_EQ(g_cursor, CURSOR_ATTACK_ARMY);
    screen->m_diplomacy.GetRelation(enemy)->atWar = 0;
    harness.Frame();
    EXPECT_NE(g_cursor, CURSOR_ATTACK_ARMY);
    screen->selection.DeselectAll();
}

// The pointer over the map: by the window in the sidebar and what lies
// under the point.
TEST_F(ScreenOverlaysTest, ThePointerFollowsTheWindowAndWhatLiesUnderIt) {
    CUnit* fleet = OwnUnits(true).front();
    CUnit* carried = nullptr;
    for (CUnit* army : OwnUnits(false))
        if (UnitCarrier(*army))
            carried = army;
    ASSERT_NE(carried, nullptr) << "the demo's fleet carries an army";
    CUnit* foreign = ForeignUnitIn(kForeign);
    ASSERT_NE(foreign, nullptr);
    const uint32_t enemy = foreign->GetOwner()->GetNumber();
    const int32_t unowned = UnownedKnownLand();
    ASSERT_NE(unowned, 0);
    const MapPoint fleetAt = UnitOnScreen(*fleet);
    const MapPoint foreignAt = UnitOnScreen(*foreign);
    // Open water of the fleet's sea zone, beside the fleet.
    MapPoint sea{};
    for (int32_t dx = 30; dx < 200 && !sea.x; dx += 10)
        for (int32_t dy : {0, 30, -30})
            if (!sea.x && screen->PickAt(fleetAt.x + dx, fleetAt.y + dy) == PICK_SEA_ZONE &&
                screen->pickedProvince == kFleetSeaZone)
                sea = {fleetAt.x + dx, fleetAt.y + dy};
    ASSERT_NE(sea.x, 0);
    const MapPoint own = ProvinceOnScreen(kOwnProvince);
    const MapPoint capital = ProvinceOnScreen(kCapital);
    const MapPoint brenmark = ProvinceOnScreen(kForeign);
    const MapPoint unknown = ProvinceOnScreen(283);
    const MapPoint portPicture = PortPictureFromTheSea();
    ASSERT_NE(portPicture.x, 0) << "the port's picture reaches into no sea";
    const MapPoint free = ProvinceOnScreen(unowned);
    ASSERT_EQ(screen->PickAt(foreignAt.x, foreignAt.y), PICK_FOREIGN_UNIT);
    ASSERT_EQ(screen->PickAt(brenmark.x, brenmark.y), PICK_FOREIGN_PROVINCE);

    CUnit* army = m_army;
    struct Case {
        const char* what;
        CUnit* selected; // null: nothing selected
        int32_t window;
        MapPoint at;
        bool atWar;
        int32_t cursor;
    };
    const Case cases[] = {
        // The army window: move, select, load, attack, explore.
        {"army to own land", army, WINDOW_ARMY, own, false, CURSOR_MOVE_ARMY},
        {"army window, nothing selected", nullptr, WINDOW_ARMY, own, false, CURSOR_SELECT},
        {"army over an own army", army, WINDOW_ARMY, m_armyAt, false, CURSOR_SELECT},
        {"army over its fleet", army, WINDOW_ARMY, fleetAt, false, CURSOR_LOAD},
        {"army onto open sea", army, WINDOW_ARMY, sea, false, CURSOR_ILLEGAL},
        {"army into unknown land", army, WINDOW_ARMY, unknown, false, CURSOR_EXPLORE_ARMY},
        // Where the army cannot go the pointer refuses, unless at war.
        {"army over a unit at peace", army, WINDOW_ARMY, foreignAt, false, CURSOR_ILLEGAL},
        {"army over an enemy", army, WINDOW_ARMY, foreignAt, true, CURSOR_ATTACK_ARMY},
        {"army over enemy land", army, WINDOW_ARMY, brenmark, true, CURSOR_ATTACK_ARMY},
        {"siege window as the army's", army, WINDOW_SIEGE, brenmark, true, CURSOR_ATTACK_ARMY},
        // An army aboard goes ashore only where its fleet unloads it.
        {"army aboard to the coast", carried, WINDOW_ARMY, capital, false, CURSOR_UNLOAD},
        {"army aboard to free coast", carried, WINDOW_ARMY, free, false, CURSOR_UNLOAD},
        {"army aboard past the coast", carried, WINDOW_ARMY, brenmark, false, CURSOR_ILLEGAL},
        // The navy window.
        {"fleet over itself", fleet, WINDOW_NAVY, fleetAt, false, CURSOR_SELECT},
        {"fleet onto open sea", fleet, WINDOW_NAVY, sea, false, CURSOR_MOVE_NAVY},
        {"fleet into its port", fleet, WINDOW_NAVY, capital, false, CURSOR_ENTER_PORT},
        {"fleet onto the port's picture", fleet, WINDOW_NAVY, portPicture, false,
         CURSOR_ENTER_PORT},
        {"fleet over a unit at peace", fleet, WINDOW_NAVY, foreignAt, false, CURSOR_SELECT},
        {"fleet over an enemy", fleet, WINDOW_NAVY, foreignAt, true, CURSOR_ATTACK_NAVY},
        {"fleet toward unknown land", fleet, WINDOW_NAVY, unknown, false, CURSOR_EXPLORE_NAVY},
        // Sending a colonist or a merchant: where the country may.
        {"colonist to free land", nullptr, WINDOW_SEND_COLONIST, free, false, CURSOR_SEND_COLONIST},
        {"colonist to a large city", nullptr, WINDOW_SEND_COLONIST, capital, false, CURSOR_ILLEGAL},
        {"merchant to a centre", nullptr, WINDOW_SEND_MERCHANT, own, false, CURSOR_SEND_MERCHANT},
        {"merchant to the sea", nullptr, WINDOW_SEND_MERCHANT, sea, false, CURSOR_ILLEGAL},
        // Other windows select.
        {"battle window", army, WINDOW_LAND_BATTLE, own, false, CURSOR_SELECT},
        {"province window", nullptr, WINDOW_PROVINCE, own, false, CURSOR_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->selection.DeselectAll();
        if (c.selected)
            screen->SelectUnit(c.selected);
        screen->activeWindow = c.window;
        screen->m_diplomacy.GetRelation(enemy)->atWar = c.atWar ? 1 : 0;
        harness.PointAt(c.at.x, c.at.y);
        screen->UpdatePointer();
        EXPECT_EQ(g_cursor, c.cursor);
    }
    screen->m_diplomacy.GetRelation(enemy)->atWar = 0;

    // Land without a port refuses the fleet.
    CProvince& dunmere = g_provinces[kOwnProvince];
    const int32_t portSeaZone = dunmere.portSeaZone;
    dunmere.portSeaZone = 0;
    screen->selection.DeselectAll();
    screen->SelectUnit(fleet);
    screen->activeWindow = WINDOW_NAVY;
    harness.PointAt(own.x, own.y);
    screen->UpdatePointer();
    dunmere.portSeaZone = portSeaZone;
    EXPECT_EQ(g_cursor, CURSOR_ILLEGAL);
    screen->selection.DeselectAll();
    screen->activeWindow = WINDOW_NONE;
}

// Over the open command menu the pointer is the small one; while the left
// button is held, the clicking one, wherever it is.
TEST_F(ScreenOverlaysTest, ThePointerIsSmallOverTheMenuAndClicksWhileAButtonIsHeld) {
    const MapPoint own = ProvinceOnScreen(kOwnProvince);
    harness.PointAt(own.x, own.y);
    CInputEvent rightUp(EVT_MOUSERBUP, ObjectId(), 0, 0, own.x, own.y);
    screen->OpenMapMenu(rightUp);
    const CMapMenu* menu = screen->GetMapMenu();
    ASSERT_NE(menu, nullptr);
    MapPoint on{-1, -1};
    for (int32_t dy = -40; dy <= 80 && on.x < 0; dy += 2)
        for (int32_t dx = -40; dx <= 160 && on.x < 0; dx += 2)
            if (menu->IsOnMenu(own.x + dx, own.y + dy))
                on = {own.x + dx, own.y + dy};
    ASSERT_GE(on.x, 0);
    harness.PointAt(on.x, on.y);
    screen->UpdatePointer();
    EXPECT_EQ(g_cursor, CURSOR_SMALL);

    // Beside the menu, a held button.
    const MapPoint away = ProvinceOnScreen(kCapital);
    ASSERT_FALSE(menu->IsOnMenu(away.x, away.y));
    harness.PointAt(away.x, away.y);
    screen->UpdatePointer();
    EXPECT_EQ(g_cursor, CURSOR_SELECT);
    harness.Press(away.x, away.y);
    screen->UpdatePointer();
    EXPECT_EQ(g_cursor, CURSOR_CLICK);
    harness.Release(away.x, away.y);
    screen->UpdatePointer();
    EXPECT_NE(g_cursor, CURSOR_CLICK);
}

} // namespace
} // namespace screentest
