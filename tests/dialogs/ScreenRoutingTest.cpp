// The game frame routes the running game's input to the main game screen's
// open command menu and its pause button as the screen registered them, in
// the demo scenario started with the real frame and screen: the menu first
// of all, the pause button before the popups.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "dialogs/frame/GameFrame.h"
#include "engine/DisplayList.h"
#include "gamescreen/MainScreen.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Scheduler.h"
#include "tests/dialogs/FramedWorldFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DirtySpans.h"
#include "ui/WindowFrame.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/InterfaceButtonIds.h"
#include "ui/widgets/PopupWindow.h"
#include "windows/map/MapMenu.h"
#include "windows/yearbook/YearBook.h"
#include "world/Globals.h"
#include "world/Map.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int32_t kCapital = 281; // the player's capital

// A popup over the whole screen that takes every key and click.
class GreedyPopup : public CPopupWindow {
public:
    GreedyPopup() { AddPopupToFrame(this); }
    ~GreedyPopup() override { RemovePopupFromFrame(this); }
    int HandleEvent(COVEvent&) override { return DRAWABLE_TAKEN; }
    void Draw(int32_t) override {}
};

struct RecordingListener : CButtonCommandListener {
    void OnButtonCommand(int32_t id) override { commands.push_back(id); }
    std::vector<int32_t> commands;
};

class ScreenRoutingTest : public dialogstest::FramedWorldTest {
protected:
    void SetUp() override {
        FramedWorldTest::SetUp();
        g_scenario = std::make_unique<CScenario>("scenarios\\amber_coast.ovg", 7);
        ASSERT_NE(g_mainScreen, nullptr);
        g_scenario->waitingForStart = 0;
        g_mapModeFlags = kMapModeFlagWords[1];
        g_mapMode = 1;
        MapPoint centre;
        GetProvinceCentre(centre, kCapital);
        SetViewCentre(centre.x, centre.y);
        harness.SetTarget([](COVEvent& event) {
            return g_gameFrame->HandleInput(static_cast<CInputEvent&>(event));
        });
        harness.Step(1);
    }
};

// A click on an entry of the menu open over the player's army is the
// menu's: the entry's command runs and the army under it is not selected;
// the pointer beside the menu ends it.
TEST_F(ScreenRoutingTest, TheOpenCommandMenuTakesInputFirst) {
    CMainScreen& screen = *g_mainScreen;
    CUnit* army = nullptr;
    screen.m_units.ForEach([&army](CUnit* unit) {
        if (unit->IsArmy())
            army = unit;
    });
    ASSERT_NE(army, nullptr);
    army->GetFigure();
    army->SetMapPlacement(army->GetMapPlacement());
    const MapPoint figure = army->GetFigurePosition();
    MapPoint at;
    WorldToScreen(at, figure.x, figure.y);

    RecordingListener listener;
    CInterfaceButton& button = screen.Button(26);
    CButtonCommandListener* saved = button.listener;
    button.listener = &listener;
    harness.PointAt(at.x + 14, at.y + 16);
    auto menu = std::make_unique<CMapMenu>(screen.buttons.get());
    menu->AddEntry(std::make_unique<CMapMenuItem>(26, "Entry", 1, 0));
    menu->Open();
    screen.SetMapMenu(std::move(menu));
    const CMapMenuFrame* frame = screen.GetMapMenu()->GetFrame();
    ASSERT_NE(frame, nullptr);
    harness.Click(frame->x + 14, frame->y + 14);
    EXPECT_EQ(listener.commands, std::vector<int32_t>{26});
    EXPECT_TRUE(screen.selection.IsEmpty());
    harness.Move(700, 500);
    EXPECT_EQ(screen.GetMapMenu(), nullptr);

    // The open year book, which takes the mouse, leaves a menu over it its
    // clicks.
    screen.CYearBook::Open();
    ASSERT_TRUE(g_yearBookOpen);
    harness.PointAt(at.x + 14, at.y + 16);
    auto bookMenu = std::make_unique<CMapMenu>(screen.buttons.get());
    bookMenu->AddEntry(std::make_unique<CMapMenuItem>(26, "Entry", 1, 0));
    bookMenu->Open();
    screen.SetMapMenu(std::move(bookMenu));
    const CMapMenuFrame* bookFrame = screen.GetMapMenu()->GetFrame();
    ASSERT_NE(bookFrame, nullptr);
    harness.Click(bookFrame->x + 14, bookFrame->y + 14);
    EXPECT_EQ(listener.commands, (std::vector<int32_t>{26, 26}));
    screen.CYearBook::Close();
    button.listener = saved;
}

// The pause key reaches the pause button while a popup takes every other
// key, and pauses once.
TEST_F(ScreenRoutingTest, ThePauseKeyPassesThePopups) {
    // Where the date bar places it.
    g_mainScreen->Button(BUTTON_PAUSE).SetPosition(768, 8);
    auto greedy = std::make_unique<GreedyPopup>();
    g_scheduler.Clear();
    harness.Key(19);
    int pauses = 0;
    for (const uitest::RecordedMessage& message : harness.Posted())
        pauses += message.type == EVT_PAUSE ? 1 : 0;
    EXPECT_EQ(pauses, 1);
}

} // namespace
