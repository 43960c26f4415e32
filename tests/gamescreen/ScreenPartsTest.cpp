// The parts around the main game screen: the info-window base, the
// confirmation dialog, the map command menu with the screen's order of
// offering input, the year book in the handler, the game start and the
// autosave countdown.
#include <algorithm>

#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/Font.h"
#include "engine/GameTimer.h"
#include "net/InputEvent.h"
#include "net/Session.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/base/InfoWindow.h"
#include "windows/map/MapMarkers.h"
#include "windows/map/MapMenu.h"
#include "world/Minimap.h"

namespace screentest {
namespace {

// Records what the windows hand the screen.
struct ScreenCalls {
    // A function-local static, so the hooks below can reach it without capturing anything. It
    // outlives each test, which is why RecordingScreenHooks empties it before use.
    static std::vector<int32_t>& Commands() {
        static std::vector<int32_t> commands;
        return commands;
    }
    static std::vector<int32_t>& Confirmed() {
        static std::vector<int32_t> kinds;
        return kinds;
    }
};

// Swaps two hooks of the global g_infoWindowScreen for recorders as long as the object lives.
// While it does, commands and confirmed actions are written down instead of being carried out by
// the screen. Declare it before the window under test sends anything.
class RecordingScreenHooks {
public:
    // The copy is taken in the initialiser list, before the body overwrites the hooks, so the
    // destructor puts back what was there on entry. The lists are shared by all instances, so a
    // second instance would empty the first one's records.
    RecordingScreenHooks() : m_saved(g_infoWindowScreen) {
        ScreenCalls::Commands().clear();
        ScreenCalls::Confirmed().clear();
        g_infoWindowScreen.handleCommand = [](CMainScreen&, int32_t id) {
            ScreenCalls::Commands().push_back(id);
        };
        g_infoWindowScreen.carryOutConfirmed = [](CMainScreen&, int32_t kind) {
            ScreenCalls::Confirmed().push_back(kind);
        };
    }
    ~RecordingScreenHooks() { g_infoWindowScreen = m_saved; }

private:
    InfoWindowScreenHooks m_saved;
};

// Takes the place of a button's own listener, so a test sees which command id the button sends, in
// the order sent.
class RecordingListener : public CButtonCommandListener {
public:
    void OnButtonCommand(int32_t id) override { commands.push_back(id); }
    std::vector<int32_t> commands;
};

// ---------------------------------------------------------------------------
// The info-window base

TEST(InfoWindowRating, DotsFollowTheValueAgainstTheLimit) {
    struct Case {
        float value;
        float limit;
        int32_t dots;
    };
    // The rows fit one dot per started fifth of the limit, held to 1 to 5, with a limit under 1
    // counted as 1. So 7.5 of 10 is 3.75 fifths and gives 4 dots, 0.3 of 0.5 is read as 0.3 of 1,
    // 1.5 fifths, and gives 2, and 0.5 of 0 gives 3 without a division by zero.
    const Case cases[] = {
        {0.0f, 10.0f, 1}, {10.0f, 10.0f, 5}, {0.2f, 1.0f, 1},   {0.2001f, 1.0f, 2},
        {0.3f, 0.5f, 2},  {-5.0f, 10.0f, 1}, {99.0f, 10.0f, 5}, {1e30f, 1.0f, 5},
        {0.5f, 0.0f, 3},  {7.5f, 10.0f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInfoWindow::RatingDots(c.value, c.limit), c.dots)
            << c.value << " of " << c.limit;
}

TEST_F(MainScreenTest, RatingDotsAreDrawnAndRemembered) {
    CInfoWindow window(screen, "gfx\\interface\\iw_none.bmp");
    const int32_t width = window.ratingDots->GetWidth();
    window.DrawRating(100, 50, 3.0f, 5.0f, 2, true);
    EXPECT_EQ(window.lastRatings[2], 3);
    // Three dots w wide centred on 100 start at 100 + 2 - 3 (w + 2) / 2
    // (87 for w = 8); the last stands two steps of w + 2 further.
    ASSERT_GT(width, 0);
    EXPECT_EQ(window.ratingDots->x, 100 + 2 - 3 * (width + 2) / 2 + 2 * (width + 2));
    EXPECT_EQ(window.ratingDots->frame, 2);
    // Slot 6 is past the six remembered ratings: the dots are drawn but nothing is stored.
    // Uncentred dots start at the given x, so the last of five stands at 10 + 4 (w + 2), which is
    // 50 for w = 8.
    window.DrawRating(10, 10, 1.0f, 1.0f, 6, false);
    EXPECT_EQ(window.ratingDots->x, 10 + 4 * (width + 2));
    EXPECT_EQ(window.lastRatings, (std::array<int32_t, 6>{0, 0, 3, 0, 0, 0}));
}

TEST_F(MainScreenTest, WindowCommandsReachTheScreenButTheWindowsOwn) {
    RecordingScreenHooks hooks;
    CInfoWindow window(screen, "gfx\\interface\\iw_none.bmp");
    // 95, 97 and 100 are held back by the window; 94 and 101 lie just outside them and must pass,
    // in the order sent.
    for (int32_t id : {94, 95, 97, 100, 101, 3})
        window.OnCommand(id);
    EXPECT_EQ(ScreenCalls::Commands(), (std::vector<int32_t>{94, 101, 3}));
    EXPECT_EQ(window.GetRolloverInfo(10, 200), nullptr);
    EXPECT_EQ(window.GetRolloverDescription(10, 200), nullptr);
}

// ---------------------------------------------------------------------------
// The confirmation dialog

TEST_F(MainScreenTest, AOneLineQuestionIsCentredAndEnterConfirms) {
    RecordingScreenHooks hooks;
    CAreYouSureDialog dialog("Build?", 5, screen);
    const int32_t line = harness.Font("gfx\\fonts\\garamond14.bmp")->cellHeight;
    // The height follows the text: one line of the font plus a fixed room, so a change of font
    // moves the expectation with it.
    EXPECT_EQ(dialog.m_height, line + CAreYouSureDialog::kRoom);
    // The dialog is centred on (400, 300); 160 is half its width of 320.
    EXPECT_EQ(dialog.m_x, 400 - 160);
    EXPECT_EQ(dialog.m_y, 300 - dialog.m_height / 2);
    EXPECT_EQ(dialog.m_okButton->y, dialog.m_y + dialog.m_height - 30);
    harness.SetTarget(dialog);
    // The key's result asks for the dialog's removal, and the kind given to the constructor, 5, is
    // what reaches the hook.
    EXPECT_EQ(harness.Key(13), DRAWABLE_DELETE_ME);
    EXPECT_EQ(ScreenCalls::Confirmed(), std::vector<int32_t>{5});
}

TEST_F(MainScreenTest, APressOnOkReleasedElsewhereKeepsTheDialog) {
    RecordingScreenHooks hooks;
    CAreYouSureDialog dialog("Build?", 1, screen);
    harness.SetTarget(dialog);
    // Four pixels in from the corner, so the press lands inside the button and not on its edge.
    const int32_t x = dialog.m_okButton->x + 4;
    const int32_t y = dialog.m_okButton->y + 4;
    harness.Press(x, y);
    // The release is 200 pixels right of and above the press, off the button. A press alone must
    // neither confirm nor close.
    EXPECT_NE(harness.Release(x + 200, y - 200), DRAWABLE_DELETE_ME);
    EXPECT_TRUE(ScreenCalls::Confirmed().empty());
    // A click on CANCEL finishes it without the action.
    const int32_t cx = dialog.m_cancelButton->x + 4;
    // The y of the OK button is reused, which relies on both buttons standing in one row.
    EXPECT_EQ(harness.Click(cx, y), DRAWABLE_DELETE_ME);
    EXPECT_TRUE(ScreenCalls::Confirmed().empty());
}

TEST_F(MainScreenTest, ALongQuestionKeepsTheButtonsOnTheScreen) {
    RecordingScreenHooks hooks;
    std::string question;
    for (int i = 0; i < 40; ++i)
        question += "Line " + std::to_string(i) + " of a very long question.\n";
    // Centring alone would push a tall dialog off the screen: a height of 800 would give a top of
    // 300 - 400 = -100 and buttons below 600. The checks demand that the top and both buttons stay
    // within 0 to 600.
    CAreYouSureDialog dialog(question, 2, screen);
    EXPECT_GE(dialog.m_y, 0);
    EXPECT_LE(dialog.m_okButton->y + dialog.m_okButton->GetHeight(), 600);
    EXPECT_LE(dialog.m_cancelButton->y + dialog.m_cancelButton->GetHeight(), 600);
    harness.SetTarget(dialog);
    // Being in range is not enough; the button must still answer a click where it is drawn.
    EXPECT_EQ(harness.Click(dialog.m_okButton->x + 4, dialog.m_okButton->y + 4),
              DRAWABLE_DELETE_ME);
    EXPECT_EQ(ScreenCalls::Confirmed(), std::vector<int32_t>{2});
}

// ---------------------------------------------------------------------------
// The map command menu

std::unique_ptr<CMapMenu> MenuOf(CMainScreen& screen, std::initializer_list<int32_t> ids) {
    // The menu gets a plain pointer to the screen's button table, so the screen must outlive it.
    // Each entry's argument is its id plus 1000, so a test can tell the argument from the command:
    // entry 26 carries 1026.
    auto menu = std::make_unique<CMapMenu>(screen.buttons.get());
    for (int32_t id : ids)
        menu->AddEntry(
            std::make_unique<CMapMenuItem>(id, "Entry " + std::to_string(id), 1, id + 1000));
    return menu;
}

TEST_F(MainScreenTest, AnEntryWithoutItsButtonIsDisabled) {
    // Declared before the menu, which keeps a pointer to it, so it is destroyed after the menu.
    CInterfaceButtonTable empty;
    CMapMenu menu(&empty);
    // The entry is created as enabled (1). With no button 26 in the table it must be 0 once added,
    // since there is nothing it could perform.
    menu.AddEntry(std::make_unique<CMapMenuItem>(26, "Build a navy", 1, 0));
    auto* entry = dynamic_cast<CMapMenuItem*>(menu.GetLine(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->enabled, 0);
    menu.Choose(*entry); // does nothing, reaches no button
}

TEST_F(MainScreenTest, ChoosingAnEntryPerformsItsButtonsCommand) {
    RecordingListener listener;
    CInterfaceButton& button = screen->Button(26);
    // The button belongs to the screen while the listener is a local of this test. The old one is
    // put back at the end, or the button would be left pointing at a dead object.
    CButtonCommandListener* saved = button.listener;
    button.listener = &listener;
    auto menu = MenuOf(*screen, {26, 83});
    // Released to a plain pointer so the test can still name the entry after the menu has taken
    // ownership in the next line.
    auto* disabled = std::make_unique<CMapMenuItem>(85, "View", 0, 7).release();
    menu->AddEntry(std::unique_ptr<CMapMenuItem>(disabled));
    harness.PointAt(400, 300);
    menu->Open();
    ASSERT_NE(menu->GetFrame(), nullptr);
    EXPECT_LE(menu->height, CMapMenu::kMaxHeight);
    menu->Choose(*disabled);
    EXPECT_TRUE(listener.commands.empty());
    menu->Choose(*dynamic_cast<CMapMenuItem*>(menu->GetLine(0)));
    EXPECT_EQ(listener.commands, std::vector<int32_t>{26});
    // Choosing also passes the entry's argument on to the button: 26 + 1000.
    EXPECT_EQ(button.argument, 1026);
    // The frame leaves the screen; the next event closes the menu.
    EXPECT_EQ(menu->GetFrame()->x, -10000);
    CInputEvent move(EVT_MOUSEMOVE, ObjectId(), 0, 0, 400, 300);
    EXPECT_EQ(menu->HandleEvent(move), DRAWABLE_DELETE_ME);
    button.listener = saved;
}

// ---------------------------------------------------------------------------
// The year book, the game start, the autosave

TEST_F(MainScreenTest, NoMoveOrderWhileTheYearBookIsOpen) {
    CUnit* army = OwnUnits(false).back();
    screen->SelectUnit(army);
    screen->ShowUnitWindow();
    // Orders may already be queued, so the test compares counts instead of expecting none.
    const size_t before = MoveOrders().size();
    screen->Open();
    const MapPoint target = ProvinceOnScreen(kOwnProvince);
    CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, target.x, target.y);
    // The refusal is checked twice: in the direct call here, and by sending the same click through
    // the normal event path below.
    EXPECT_EQ(screen->IssueMoveOrder(click), EVENT_NOT_HANDLED);
    harness.Send(click);
    screen->Close();
    EXPECT_EQ(MoveOrders().size(), before);
}

// Each message brings the sidebar's buttons up to date: the open window's
// own button and the map modes where they make no sense are disabled, so
// are the zoom at its ends and the colonist button without a whole
// colonist; the peace window disables all but the zoom.
TEST_F(MainScreenTest, TheSidebarButtonsFollowTheWindowTheZoomAndTheColonists) {
    // Each row is checked against this whole list, so a button a row leaves out must be enabled. A
    // new button has to be added here and to the rows that disable it.
    const std::vector<int32_t> watched = {6, 7, 41, 42, 43, 60, 61, 62, 64, 65, 66, 67, 68, 69, 79};
    struct Case {
        const char* what;
        int32_t window;
        int32_t zoom;
        float colonists;
        std::vector<int32_t> disabled;
    };
    // Zoom 2 lies between the ends and disables neither zoom button; 0 disables 6 and 4 disables
    // 7. With 0.9 colonists there is no whole one, so 43 goes off. The peace row holds the entire
    // list but 6 and 7.
    const Case cases[] = {
        {"own province", WINDOW_PROVINCE, 2, 2.0f, {}},
        {"zoomed in fully", WINDOW_PROVINCE, 0, 2.0f, {6}},
        {"zoomed out fully", WINDOW_PROVINCE, 4, 2.0f, {7}},
        {"no whole colonist", WINDOW_PROVINCE, 2, 0.9f, {43}},
        {"peace", WINDOW_PEACE, 2, 2.0f, {41, 42, 43, 60, 61, 62, 64, 65, 66, 67, 68, 69, 79}},
        {"diplomacy", WINDOW_DIPLOMACY, 2, 2.0f, {41, 60, 61, 62}},
        {"trade centre", WINDOW_TRADE_CENTRE, 2, 2.0f, {42, 60, 61, 62}},
        {"sending a colonist", WINDOW_SEND_COLONIST, 2, 2.0f, {43, 60, 61, 62}},
        {"sending a merchant", WINDOW_SEND_MERCHANT, 2, 2.0f, {42, 60, 61, 62}},
        {"budget", 13, 2, 2.0f, {66}},
        {"treasury", 21, 2, 2.0f, {67}},
        {"land", 23, 2, 2.0f, {68}},
        {"navy", 24, 2, 2.0f, {69}},
        {"army", WINDOW_ARMY, 2, 2.0f, {}},
    };
    // The zoom is a global and would carry over into later tests, so it is restored after the
    // loop.
    const int32_t zoom = g_zoomShift;
    const float colonists = screen->m_colonists;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window number is set directly, without opening the window, so only the update of the
        // buttons is exercised.
        screen->activeWindow = c.window;
        g_zoomShift = c.zoom;
        screen->m_colonists = c.colonists;
        // Any message brings the buttons up to date; a mouse move is enough to trigger it.
        harness.Move(400, 300);
        for (int32_t id : watched) {
            const bool disabled =
                std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
            EXPECT_EQ(screen->Button(id).disabled != 0, disabled) << "button " << id;
        }
    }
    g_zoomShift = zoom;
    screen->m_colonists = colonists;
    screen->activeWindow = WINDOW_NONE;
}

TEST_F(MainScreenTest, TheGameStartShowsTheCapital) {
    COVSimpleEvent started(EVT_GAME_STARTED, screen->GetId());
    screen->HandleMessage(started);
    EXPECT_EQ(screen->pagesCreated, 1);
    EXPECT_EQ(g_selectedProvince, kCapital);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
}

TEST_F(MainScreenTest, AutosavesFollowTheSetting) {
    struct Case {
        uint32_t setting;
        std::vector<int> savedOnTicks; // of twelve yearly ticks
    };
    // The tick that finds the countdown at 0 saves, restarts it and counts itself. Setting 2 fits
    // a span of 3: ticks 1 to 3 bring it to 0, tick 4 saves, then 7 and 10. Setting 4 starts at
    // 10, so tick 11 is the only save among twelve.
    const Case cases[] = {
        {0, {}},
        {1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {2, {4, 7, 10}},
        {4, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        screen->autosaveCountdown = CMainScreen::AutosaveYears(c.setting);
        auto config = std::make_unique<CConfig>();
        config->SetWord(ConfigOffset::kAutosave, c.setting);
        // The swap installs this case's configuration and keeps the game's own in the local; the
        // second swap after the ticks reverses it.
        std::swap(config, g_config);
        std::vector<int> saved;
        for (int tick = 1; tick <= 12; ++tick) {
            // Cleared before every tick, as a flag left from an earlier save would count again.
            g_scenario->saveRequested = 0;
            screen->Autosave();
            if (g_scenario->saveRequested)
                saved.push_back(tick);
        }
        std::swap(config, g_config);
        EXPECT_EQ(saved, c.savedOnTicks);
    }
    EXPECT_EQ(screen->autosaveNotice, 1);
    EXPECT_EQ(g_scenario->fileName, "scenarios\\save games\\autosave.ovg");

    // Only the host saves, and never in a tutorial.
    for (const bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "client");
        CNetSession client(nullptr);
        client.m_active = 1;
        client.m_isHost = 0;
        // In the tutorial round no session is installed, so only the tutorial flag can hold the
        // save back.
        if (!tutorial)
            g_netSession = &client;
        ASSERT_TRUE(g_scenarioInfo);
        const bool wasTutorial = g_scenarioInfo->tutorial;
        g_scenarioInfo->tutorial = tutorial;
        // Zero means a save is due at this very tick. It must still be 0 afterwards: a client or a
        // tutorial neither saves nor moves the countdown.
        screen->autosaveCountdown = 0;
        g_scenario->saveRequested = 0;
        screen->Autosave();
        g_scenarioInfo->tutorial = wasTutorial;
        // Reset before the local session goes out of scope, or the global would point at a
        // destroyed object.
        g_netSession = nullptr;
        EXPECT_EQ(g_scenario->saveRequested, 0);
        EXPECT_EQ(screen->autosaveCountdown, 0);
    }
    EXPECT_EQ(CMainScreen::AutosaveYears(4), 10);
    // -1 stands for no autosave, both for the setting 0 and for one out of range such as 9.
    EXPECT_EQ(CMainScreen::AutosaveYears(0), -1);
    EXPECT_EQ(CMainScreen::AutosaveYears(9), -1);
}

} // namespace
} // namespace screentest

// ---------------------------------------------------------------------------
// The map markers

namespace screentest {
namespace {

TEST_F(MainScreenTest, MarkersOfEachKindNameTheirProvinces) {
    CMapMarkers& markers = *screen->GetMapMarkers();
    // A fleet without cargo counts as a fleet, not as an army's place.
    auto* empty = new CNavalUnit(screen);
    empty->AssignNewId();
    empty->SetStrength(0, 2);
    empty->SetLocation(1248);
    screen->AddUnit(empty);
    struct Case {
        int32_t kind;
        std::vector<uint32_t> markers;
    };
    // One marker is given per unit, so a zone can appear twice, as for kind 1. The empty fleet at
    // 1248 shows only under kind 2. Kinds outside the known ones, such as 9 and -1, give no
    // markers.
    const Case cases[] = {
        // The fleet carrying the marines, the marines aboard it, the army.
        {1, {kFleetSeaZone, kFleetSeaZone, kCapital}},
        {2, {kFleetSeaZone, 1248}},
        {5, {kOwnProvince}},
        {6, {}},
        {0, {}},
        {9, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        markers.SetKind(c.kind);
        std::vector<uint32_t> got = markers.GetMarkers();
        std::vector<uint32_t> expected = c.markers;
        // Both lists are sorted because the order of the markers does not matter; they stay
        // vectors so that duplicates still count.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(MainScreenTest, MarkersAreDotsOnTheMinimap) {
    ASSERT_NE(g_minimap, nullptr);
    // The armies' places: the capital and the sea zone of the fleet with the
    // marines aboard.
    CMapMarkers& markers = *screen->GetMapMarkers();
    markers.SetKind(1);
    // The picture starts blank and the markers are drawn after the minimap, which would otherwise
    // cover them.
    harness.Fill(0);
    g_minimap->Draw();
    markers.Draw(0);
    harness.CheckGolden("minimap_markers", CMinimap::kLeft, CMinimap::kTop,
                        CMinimap::kLeft + g_minimap->Width(), CMinimap::kTop + g_minimap->Height());
}

TEST_F(MainScreenTest, ALocateCommandIsClearedTenDaysLater) {
    CMapMarkers& markers = *screen->GetMapMarkers();
    markers.SetKind(2);
    markers.ScheduleClear();
    bool posted = false;
    for (const uitest::RecordedMessage& message : harness.Posted())
        if (message.type == EVT_UNNAMED_287) {
            const COVEventData payload(message.bytes.data(), message.bytes.size());
            EXPECT_EQ(payload.GetReceiver(), screen->GetId());
            // Built from the current game date with the calendar's own arithmetic, so the check
            // also holds when the ten days cross the end of a month.
            CDate due = g_gameTimer->GetDate();
            due.AddDays(10);
            EXPECT_EQ(payload.GetDueDate().GetDayCount(), due.GetDayCount());
            posted = true;
        }
    // Without this flag the test would pass even if no such message had been posted.
    EXPECT_TRUE(posted);
    // The message is delivered by hand instead of letting ten days pass.
    COVSimpleEvent clear(EVT_UNNAMED_287, screen->GetId());
    screen->HandleMessage(clear);
    EXPECT_EQ(markers.GetKind(), 0);
    // Opening a window clears a kind as well.
    markers.SetKind(1);
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    EXPECT_EQ(markers.GetKind(), 0);
}

TEST_F(MainScreenTest, AtPeaceNoProvinceIsContested) {
    CProvince& own = g_provinces[kOwnProvince];
    CCountry* foreign = g_provinces[kForeign].GetOwner();
    ASSERT_NE(foreign, nullptr);
    // The province is put under a foreign controller and marked as seen by the player, so that
    // neither explains the empty list below.
    own.SetController(foreign);
    own.seenBy[m_player] = 1;
    // Peace is the condition under test, so it is required before the list is read.
    ASSERT_FALSE(screen->IsAtWar());
    EXPECT_TRUE(screen->GetMapMarkers()->ContestedProvinces().empty());
}

} // namespace
} // namespace screentest

// ---------------------------------------------------------------------------
// Pictures

namespace screentest {
namespace {

TEST_F(MainScreenTest, TheEmptyPanelAndTheDialogLookRight) {
    harness.Fill(0);
    screen->ShowInfoWindow(WINDOW_NONE);
    screen->Confirm("Expand the fortress of Avaris for 120 ducats?", 1);
    // Both passes are drawn before either picture is compared, so the panel and the dialog come
    // from the same frame.
    screen->DrawScreen(0);
    screen->DrawScreen(2);
    harness.CheckGolden("main_screen_panel", 0, 103, 224, 447);
    // The area is 320 by 160 around (400, 300), the point on which the dialog is centred.
    harness.CheckGolden("confirm_dialog", 240, 220, 560, 380);
}

} // namespace
} // namespace screentest
