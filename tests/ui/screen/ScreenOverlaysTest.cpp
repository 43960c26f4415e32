// What lies over the map and keeps the screen from describing or picking
// it: the in-game menu and the message log's strip (reached through the
// game frame's entries in g_mainScreenHooks), the open year book and the
// corner picture.
#include "net/MousePosition.h"
#include "tests/ui/screen/MainScreenFixture.h"
#include "ui/DirtySpans.h"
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

} // namespace
} // namespace screentest
