// The army and navy windows and the recruitment windows on the demo
// scenario with the player's main screen: the views and their buttons, the
// strip, the transfers, the commands, unloading, leaving the window, the
// recruitment order and the pictures.
#include <algorithm>

#include "country/economy/BuildingCosts.h"
#include "country/records/StartupTables.h"
#include "country/seams/CountryTick.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "net/InputEvent.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/TextButton.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/units/ArmyWindow.h"
#include "windows/units/PurchaseWindow.h"
#include "world/GameSwitches.h"

namespace screentest {
namespace {

// The window's origin on the screen. The tests write positions as offsets from it, so a moved
// window needs no change in them.
constexpr int32_t kWindowX = CMainScreen::kWindowX;
constexpr int32_t kWindowY = CMainScreen::kWindowY;

// Fixture for the unit and recruitment windows. A test adds units, selects them with Select,
// drives a window by clicks or by OnCommand with a button's id, and reads the outcome from the
// panels, the strip or the recorded messages. Most checks on orders stop at the request sent; they
// do not wait for it to be carried out.
class UnitWindowTest : public MainScreenTest {
protected:
    // The messages still queued run, so that the units a merge or a
    // disbanding gave up are deleted by their kill messages.
    void TearDown() override {
        // This has to come before the base fixture's TearDown: the messages are delivered while
        // the test's screen and units are still set up.
        g_scheduler.RunDue();
        MainScreenTest::TearDown();
    }

    // The cast gives null for a window of another class and the result is dereferenced at once, so
    // the id and the class named here must go together. The same holds for Navy and Purchase.
    CArmyWindow& Army() { return *dynamic_cast<CArmyWindow*>(screen->GetInfoWindow(WINDOW_ARMY)); }
    CNavyWindow& Navy() { return *dynamic_cast<CNavyWindow*>(screen->GetInfoWindow(WINDOW_NAVY)); }
    // One class serves both recruitment windows: the tests pass WINDOW_BUY_ARMY or
    // WINDOW_BUY_NAVY, and IsNaval tells them apart.
    CPurchaseWindow& Purchase(int32_t id) {
        return *dynamic_cast<CPurchaseWindow*>(screen->GetInfoWindow(id));
    }

    // Shows the window of the units, selected in order.
    void Select(std::initializer_list<CUnit*> units) {
        // The old selection goes first, because the order of selection decides the panels: the
        // first unit is shown in the top panel, and the second goes to the lower one when
        // reorganising.
        screen->GetSelection().DeselectAll();
        for (CUnit* unit : units)
            screen->SelectUnit(unit);
        // The screen picks the window by what is selected: armies bring up WINDOW_ARMY, a fleet
        // WINDOW_NAVY.
        screen->ShowUnitWindow();
    }

    // The messages of the type queued for sending, or handed to the
    // scheduler when none was sent yet (a message posted to be sent shows
    // in both).
    std::vector<uitest::RecordedMessage> Messages(uint32_t type) const {
        // The two records are gathered apart and not added up, since one message can stand in
        // both. Each call reads the whole record again, so a count covers the test so far and not
        // just the last command.
        std::vector<uitest::RecordedMessage> sent;
        std::vector<uitest::RecordedMessage> posted;
        for (const uitest::RecordedMessage& message : harness.Sent())
            if (message.type == type)
                sent.push_back(message);
        for (const uitest::RecordedMessage& message : harness.Posted())
            if (message.type == type)
                posted.push_back(message);
        // The longer list wins and a tie goes to the sent one. One message posted and not yet sent
        // gives 0 against 1, so the posted list; once it shows in both, 1 against 1 gives the sent
        // list, and it still counts once.
        return sent.size() >= posted.size() ? sent : posted;
    }
    // Makes an event of the recorded bytes, so that the tests can read its fields by the payload's
    // own keys instead of by byte offsets.
    static COVEventData Data(const uitest::RecordedMessage& message) {
        return COVEventData(message.bytes.data(), message.bytes.size());
    }

    // The command buttons belong to the screen and are found by id. The views share them, so a
    // reference taken in one view is still good for checking the button's place in the next.
    CInterfaceButton& Button(int32_t id) { return screen->Button(id); }
    // Half the width is rounded down: a sprite 25 wide at x 100 has its middle at 112. CentreY
    // does the same with the height.
    static int32_t CentreX(const CSprite& sprite) {
        return sprite.GetPosition().x + sprite.GetWidth() / 2;
    }
    static int32_t CentreY(const CSprite& sprite) {
        return sprite.GetPosition().y + sprite.GetHeight() / 2;
    }
    // A click (press and release) on the sprite's middle, handed to the
    // screen.
    void ClickOn(const CSprite& sprite) {
        // Both coordinates are read before the press, so that the release lands on the same point
        // even if the press moves the sprite or changes the view.
        const int32_t x = CentreX(sprite);
        const int32_t y = CentreY(sprite);
        harness.Press(x, y);
        harness.Release(x, y);
    }

    // A fleet of the player's with warships alone, given its id, strength and place before the
    // screen takes it in. The caller gets a plain pointer for the checks.
    CNavalUnit* AddFleet(int32_t province, float warships) {
        auto* fleet = new CNavalUnit(screen);
        fleet->AssignNewId();
        fleet->SetStrength(0, warships);
        fleet->SetLocation(province);
        screen->AddUnit(fleet);
        return fleet;
    }
    // The counterpart of AddArmy for any country. The tests use it to put a foreign army beside
    // the player's. The unit is entered with its country first and then placed on its location.
    CLandUnit* AddArmyOf(CCountry& country, int32_t province, float infantry) {
        auto* army = new CLandUnit(&country);
        army->AssignNewId();
        // Land strengths are indexed the other way round from the window's columns: index 2 is
        // infantry, 1 cavalry and 0 artillery, while column 0 is infantry and column 2 artillery.
        army->SetStrength(2, infantry);
        army->SetLocation(province);
        country.AddUnit(army);
        army->PlaceAtLocation();
        return army;
    }
    // A leader of the unit's own, first in its list.
    CLeader* GiveLeader(CUnit& unit, const char* name, int32_t rank, int32_t category) {
        auto leader = std::make_unique<CLeader>();
        leader->AssignNewId();
        leader->SetName(name);
        leader->rank = rank;
        leader->category = category;
        // The four skills all differ, so that two of them swapped on the panel can be told apart
        // in the pictures.
        leader->manoeuvre = 3;
        leader->fire = 2;
        leader->shock = 4;
        leader->siege = 1;
        // Taken before the move below, which leaves the local pointer empty. The unit owns the
        // leader from then on, so the returned pointer is for looking at it and must not be
        // deleted.
        CLeader* raw = leader.get();
        unit.AdoptLeader(std::move(leader));
        return raw;
    }
};

// ------------------------------------------------------------- the views

TEST_F(UnitWindowTest, OneArmyShowsThePanelAndTheOthersOfItsPlaceInTheStrip) {
    // Three armies in one province, told apart by their strength. The shown one is left out of the
    // strip; the others fill it in the order they were added, and the third place stays null.
    CLandUnit* shown = AddArmy(kOwnProvince, 3000);
    CLandUnit* second = AddArmy(kOwnProvince, 2000);
    CLandUnit* third = AddArmy(kOwnProvince, 1000);
    Select({shown});
    ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
    CArmyWindow& window = Army();
    EXPECT_EQ(window.GetViewMode(), CUnitWindow::VIEW_SINGLE);
    ASSERT_NE(window.GetTopPanel(), nullptr);
    EXPECT_EQ(window.GetTopPanel()->GetUnit(), shown);
    EXPECT_EQ(window.GetStripItem(0).GetUnit(), second);
    EXPECT_EQ(window.GetStripItem(1).GetUnit(), third);
    EXPECT_EQ(window.GetStripItem(2).GetUnit(), nullptr);
    // The strip's places are 64 pixels apart: 80, then 144, from the window's left edge.
    EXPECT_EQ(window.GetStripItem(0).anchorX, kWindowX + 80);
    EXPECT_EQ(window.GetStripItem(1).anchorX, kWindowX + 144);
    EXPECT_EQ(window.GetStripItem(0).anchorY, kWindowY + CUnitWindow::kStripY);

    // A click on a strip unit selects it alone and shows its window.
    const CUnitStripItem& item = window.GetStripItem(1);
    // The strip answers to the release alone, so no press is needed. The point lies 10 pixels
    // above the anchor, on the item itself.
    harness.Release(item.anchorX, item.anchorY - 10);
    ASSERT_EQ(screen->GetSelection().GetCount(), 1u);
    EXPECT_EQ(screen->GetSelection().GetFirst(), third);
    EXPECT_EQ(window.GetTopPanel()->GetUnit(), third);
}

// Checks what the strip's right arrow does when enough units follow and when too few do. Each case
// sets up its own armies and clears them away again.
TEST_F(UnitWindowTest, TheStripPagesByThreeAndFallsBackWhenTooFewFollow) {
    struct Case {
        int32_t others;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
    };
    // The numbers are indices into the other armies. The arrow moves the strip on by two places:
    // with six others, 0, 1, 2 becomes 2, 3, 4. With four others, starting at 2 would leave just 2
    // and 3 for three places, so the strip stands at 0, 1, 2 again.
    for (const Case& c : {Case{6, {0, 1, 2}, {2, 3, 4}}, Case{4, {0, 1, 2}, {0, 1, 2}}}) {
        SCOPED_TRACE(c.others);
        CLandUnit* top = AddArmy(kOwnProvince, 5000);
        std::vector<CUnit*> others;
        for (int32_t i = 0; i < c.others; ++i)
            others.push_back(AddArmy(kOwnProvince, 1000.0f + static_cast<float>(i)));
        // The top army first in its place.
        screen->m_units.Remove(top);
        // The army was taken out of the list just before, so it stands there once, now ahead of
        // the others.
        screen->m_units.AddHead(top);
        Select({top});
        CArmyWindow& window = Army();
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(window.GetStripItem(static_cast<int32_t>(k)).GetUnit(),
                      others[static_cast<size_t>(c.before[k])]);
        // A frame brings the arrow's state up to date. The click below would tell nothing if the
        // arrow were still disabled.
        harness.Frame();
        ASSERT_FALSE(window.stripRight->disabled);
        ClickOn(*window.stripRight);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(window.GetStripItem(static_cast<int32_t>(k)).GetUnit(),
                      others[static_cast<size_t>(c.after[k])]);
        for (CUnit* unit : others)
            screen->DeleteUnit(unit->GetId());
        // The armies must be gone before the next case, or they would stand in its strip as well.
        // They leave the selection and the unit list before they are deleted, so that neither is
        // left with a pointer to a freed unit.
        screen->GetSelection().DeselectAll();
        for (CUnit* unit : others)
            screen->m_units.Remove(unit), delete unit;
        screen->m_units.Remove(top);
        delete top;
    }
}

TEST_F(UnitWindowTest, TheStripFollowsTheShownArmyWhenItMarchesOn) {
    // The shown army stands beside a general of another country; an army of
    // the player's waits in the province the shown one falls back to.
    CCountry* foreign = g_provinces[kForeign].GetOwner();
    ASSERT_NE(foreign, nullptr);
    CLandUnit* shown = AddArmy(kOwnProvince, 3000);
    CLandUnit* enemy = AddArmyOf(*foreign, kOwnProvince, 9000);
    GiveLeader(*enemy, "Marshal Edda Vosk", 1, LEADER_GENERAL);
    CLandUnit* waiting = AddArmy(kForeign, 2000);
    Select({shown});
    CArmyWindow& window = Army();
    // Before the march the foreign army does show in the strip, which makes its absence afterwards
    // mean something.
    ASSERT_EQ(window.GetStripItem(0).GetUnit(), enemy);

    // The shown army marches on: the strip shows who stands with it now
    // (the player's army first), not the general it left behind; and when
    // the player's army marches off in turn, it leaves the strip.
    auto stripUnits = [&window] {
        // Collects the units of the three places and passes over the empty ones, so the checks do
        // not depend on which place a unit takes.
        std::vector<CUnit*> units;
        for (int32_t k = 0; k < 3; ++k)
            if (CUnit* unit = window.GetStripItem(k).GetUnit())
                units.push_back(unit);
        return units;
    };
    // The location changes under the open window, with no new selection and no new show. One frame
    // has to be enough for the strip to follow.
    shown->SetLocation(kForeign);
    harness.Frame();
    std::vector<CUnit*> units = stripUnits();
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(std::count(units.begin(), units.end(), enemy), 0);
    EXPECT_EQ(std::count(units.begin(), units.end(), waiting), 1);
    waiting->SetLocation(kOwnProvince);
    harness.Frame();
    units = stripUnits();
    EXPECT_EQ(std::count(units.begin(), units.end(), waiting), 0);
    // Other units may stand in that province too, so the strip need not be empty here. What counts
    // is that nobody in it stands elsewhere.
    for (const CUnit* unit : units)
        EXPECT_EQ(unit->GetLocation(), kForeign);
}

TEST_F(UnitWindowTest, ButtonsFollowTheViewAndTellWhyReorganisingIsRefused) {
    // The demo's army is on the march: no reorganisation.
    CUnit* marching = OwnUnits(false).back();
    // The refusal checked below rests on the army having a path left to walk, so this is made sure
    // of first.
    ASSERT_FALSE(marching->IsPathEmpty());
    Select({marching});
    harness.Frame();
    CInterfaceButton& split = Button(12);
    CInterfaceButton& reorganise = Button(15);
    CInterfaceButton& disband = Button(16);
    // The buttons are centred on fixed points of the row, so the left edge depends on the
    // picture's width: a button 40 wide centred on 38 starts at 18. Three buttons take the points
    // 38, 112 and 186; the group view's two take 66 and 158.
    EXPECT_EQ(split.GetPosition().x, kWindowX + 38 - split.GetWidth() / 2);
    EXPECT_EQ(split.GetPosition().y, kWindowY + CUnitWindow::kButtonRow);
    EXPECT_EQ(reorganise.GetPosition().x, kWindowX + 112 - reorganise.GetWidth() / 2);
    EXPECT_EQ(disband.GetPosition().x, kWindowX + 186 - disband.GetWidth() / 2);
    EXPECT_TRUE(reorganise.disabled);
    // The reason for a refusal is kept in the button's upper text. The same text must be empty
    // once the button is enabled, as the group view below checks.
    EXPECT_EQ(reorganise.upper, g_textDatabase.GetText("UIW_NOREORG"));
    // A button that the current view does not use is put left of the screen instead of being
    // removed, so a negative x means it is not shown.
    EXPECT_LT(Button(14).GetPosition().x, 0);
    EXPECT_LT(Button(20).GetPosition().x, 0);

    // Two resting armies: the group view with merge and reorganise.
    CLandUnit* a = AddArmy(kOwnProvince, 3000);
    CLandUnit* b = AddArmy(kOwnProvince, 2000);
    Select({a, b});
    harness.Frame();
    EXPECT_EQ(Army().GetViewMode(), CUnitWindow::VIEW_GROUP);
    EXPECT_EQ(Button(20).GetPosition().x, kWindowX + 66 - Button(20).GetWidth() / 2);
    EXPECT_EQ(reorganise.GetPosition().x, kWindowX + 158 - reorganise.GetWidth() / 2);
    EXPECT_FALSE(Button(20).disabled);
    EXPECT_FALSE(reorganise.disabled);
    EXPECT_TRUE(reorganise.upper.empty());
    EXPECT_LT(split.GetPosition().x, 0);

    // Reorganising: the second unit goes to the lower panel.
    screen->OnButtonCommand(15);
    // The window's own OnCommand is what changes the view; other tests call it alone to start
    // reorganising.
    Army().OnCommand(15);
    harness.Frame();
    EXPECT_EQ(Army().GetViewMode(), CUnitWindow::VIEW_REORGANISE);
    ASSERT_NE(Army().GetBottomPanel(), nullptr);
    EXPECT_EQ(Army().GetBottomPanel()->GetUnit(), b);
    // The merge button has moved from 66 to 38, because the new-unit button now stands beside it
    // at 112.
    EXPECT_EQ(Button(20).GetPosition().x, kWindowX + 38 - Button(20).GetWidth() / 2);
    EXPECT_EQ(Button(14).GetPosition().x, kWindowX + 112 - Button(14).GetWidth() / 2);
    EXPECT_FALSE(Button(14).disabled);
    EXPECT_GT(Army().backButton->GetPosition().x, 0);
}

// ------------------------------------------------------------- transfers

TEST_F(UnitWindowTest, TransferRequestsByRow) {
    struct Case {
        bool naval;
        int32_t column;
        uint32_t type;
        uint32_t amount;
    };
    // Infantry and cavalry move by the thousand, guns by ten and ships one at a time. A column
    // outside 0 to 2 is not refused: 7 on land gives infantry and -1 at sea gives warships, both
    // with an amount of 1.
    for (const Case& c : {Case{false, 0, EVT_REQUEST_TRANSFER_INFANTRY, 1000},
                          Case{false, 1, EVT_REQUEST_TRANSFER_CAVALRY, 1000},
                          Case{false, 2, EVT_REQUEST_TRANSFER_ARTILLERY, 10},
                          Case{false, 7, EVT_REQUEST_TRANSFER_INFANTRY, 1},
                          Case{true, 0, EVT_REQUEST_TRANSFER_WARSHIPS, 1},
                          Case{true, 1, EVT_REQUEST_TRANSFER_GALLEYS, 1},
                          Case{true, 2, EVT_REQUEST_TRANSFER_TRANSPORTS, 1},
                          Case{true, -1, EVT_REQUEST_TRANSFER_WARSHIPS, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.naval ? "navy " : "army ") << c.column);
        const TransferRequest request =
            c.naval ? NavalTransferRequest(c.column, 1) : LandTransferRequest(c.column, 1);
        EXPECT_EQ(request.type, c.type);
        EXPECT_EQ(request.amount, c.amount);
    }
}

TEST_F(UnitWindowTest, AnArrowClickSendsOneRequestFromTheUnitItPointsAway) {
    CLandUnit* top = AddArmy(kOwnProvince, 3000);
    CLandUnit* bottom = AddArmy(kOwnProvince, 2000);
    // Twenty guns for the lower army, so that it has the ten that one step of the artillery row
    // asks for.
    bottom->SetStrength(0, 20);
    Select({top, bottom});
    Army().OnCommand(15);
    harness.Frame();
    ASSERT_EQ(Army().GetViewMode(), CUnitWindow::VIEW_REORGANISE);

    // The up arrow of the artillery row moves from the lower unit.
    ClickOn(*Army().upArrows[2]);
    std::vector<uitest::RecordedMessage> sent = Messages(EVT_REQUEST_TRANSFER_ARTILLERY);
    // A press and a release make one request, not one each.
    ASSERT_EQ(sent.size(), 1u);
    COVEventData payload = Data(sent[0]);
    // The size of the whole message is pinned along with its fields, so a field added to or
    // dropped from the payload shows up here.
    EXPECT_EQ(payload.Size(), 40u);
    EXPECT_EQ(payload.GetReceiver(), g_unitRequestsId);
    EXPECT_EQ(payload.Get(UnitTransferRequestPayload::kFrom), bottom->GetId());
    EXPECT_EQ(payload.Get(UnitTransferRequestPayload::kTo), top->GetId());
    // The amount is the artillery step of ten guns, not the twenty the army has.
    EXPECT_EQ(payload.Get(UnitTransferRequestPayload::kAmount), 10u);
    // Two armies on land: no overload fix.
    EXPECT_TRUE(Messages(EVT_REQUEST_TRANSFER_OVERLOAD_FIX).empty());

    // The down arrow of the infantry row moves from the upper one; a held
    // arrow repeats at the button's pulses.
    CButton& down = *Army().downArrows[0];
    const int32_t x = CentreX(down);
    const int32_t y = CentreY(down);
    harness.Press(x, y);
    for (int32_t i = 0; i < 40; ++i) {
        // Each round moves the clock on, reports the mouse as still down and runs a frame, as play
        // does while a button is held.
        harness.Step(1);
        harness.Held(x, y);
        harness.Frame();
    }
    harness.Release(x, y);
    sent = Messages(EVT_REQUEST_TRANSFER_INFANTRY);
    // The two bounds frame the repeat rate over the 40 rounds: three or more requests show that
    // the held arrow repeats at all, and fewer than 20 that it keeps to its own pulse and does not
    // fire with each frame.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_LT(sent.size(), 20u);
    payload = Data(sent[0]);
    EXPECT_EQ(payload.Get(UnitTransferRequestPayload::kFrom), top->GetId());
    EXPECT_EQ(payload.Get(UnitTransferRequestPayload::kTo), bottom->GetId());
    EXPECT_EQ(payload.Get(UnitTransferRequestPayload::kAmount), 1000u);
}

TEST_F(UnitWindowTest, CarriedArmiesAndFleetsAddTheOverloadFix) {
    // Two fleets in the same sea zone, each to carry one army, so the carriers of the two sides
    // differ.
    CNavalUnit* one = AddFleet(kFleetSeaZone, 5);
    CNavalUnit* two = AddFleet(kFleetSeaZone, 6);
    CLandUnit* a = AddArmy(kFleetSeaZone, 1000);
    CLandUnit* b = AddArmy(kFleetSeaZone, 1000);
    a->BoardFleet(kFleetSeaZone, one);
    b->BoardFleet(kFleetSeaZone, two);
    ASSERT_EQ(UnitCarrier(*a), one);

    // The third argument is the number of steps and the last is the column, here 1 for cavalry.
    // The request builders take them the other way round, column first. The units are passed in,
    // so nothing has to be selected.
    Army().TransferStrength(*a, *b, 1, 1);
    std::vector<uitest::RecordedMessage> fix = Messages(EVT_REQUEST_TRANSFER_OVERLOAD_FIX);
    ASSERT_EQ(Messages(EVT_REQUEST_TRANSFER_CAVALRY).size(), 1u);
    ASSERT_EQ(fix.size(), 1u);
    // The fix names the two carrying fleets and not the armies, in the same direction as the
    // transfer. Its amount stays 0.
    EXPECT_EQ(Data(fix[0]).Get(UnitTransferRequestPayload::kFrom), one->GetId());
    EXPECT_EQ(Data(fix[0]).Get(UnitTransferRequestPayload::kTo), two->GetId());
    EXPECT_EQ(Data(fix[0]).Get(UnitTransferRequestPayload::kAmount), 0u);

    // Between fleets the same call names the fleets themselves in the fix. Column 2 is the
    // transports.
    Navy().TransferStrength(*two, *one, 1, 2);
    ASSERT_EQ(Messages(EVT_REQUEST_TRANSFER_TRANSPORTS).size(), 1u);
    fix = Messages(EVT_REQUEST_TRANSFER_OVERLOAD_FIX);
    // The record runs on through the test: one fix came from the armies and one from the fleets,
    // so the new one is at index 1.
    ASSERT_EQ(fix.size(), 2u);
    EXPECT_EQ(Data(fix[1]).Get(UnitTransferRequestPayload::kFrom), two->GetId());
    EXPECT_EQ(Data(fix[1]).Get(UnitTransferRequestPayload::kTo), one->GetId());
}

// ------------------------------------------------------------- commands

TEST_F(UnitWindowTest, SplitDetachAndNewUnitSendTheirMessages) {
    CLandUnit* army = AddArmy(kOwnProvince, 4000);
    Select({army});
    // The commands go by the buttons' ids: 12 splits, 13 detaches, 14 makes a new unit, 15
    // reorganises, 16 disbands and 20 merges.
    Army().OnCommand(12);
    ASSERT_EQ(Messages(EVT_REQUEST_SPLIT_ARMY).size(), 1u);

    harness.ClearSounds();
    Army().OnCommand(13);
    EXPECT_EQ(Messages(EVT_REQUEST_CREATE_DETACHMENT).size(), 1u);
    // The sounds were cleared just before, so the list holds what this one command played. An
    // army's detachment plays 7 and a fleet's, below, 8.
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{7});

    // A new unit beside the army becomes the lower panel.
    Select({army});
    Army().OnCommand(14);
    const std::vector<uitest::RecordedMessage> created = Messages(EVT_CREATE_ARMY);
    ASSERT_EQ(created.size(), 1u);
    const COVEventData payload = Data(created[0]);
    // The player's screen is itself the player's country, so a message to the country carries the
    // screen's id.
    EXPECT_EQ(payload.GetReceiver(), screen->GetId());
    EXPECT_EQ(payload.Get(NewUnitHead::kProvince), static_cast<uint32_t>(kOwnProvince));
    EXPECT_EQ(Army().GetViewMode(), CUnitWindow::VIEW_REORGANISE);
    ASSERT_NE(Army().GetBottomPanel(), nullptr);
    // The lower panel shows the new unit at once, with no frame run in between, and under the very
    // id that the message carries. Without the same id, transfers made in the panel would name
    // another unit than the one created.
    EXPECT_EQ(Army().GetBottomPanel()->GetUnit()->GetId(), payload.Get(NewUnitHead::kUnit));

    // A fleet: its detachment sound, a new fleet.
    CNavalUnit* fleet = AddFleet(kFleetSeaZone, 12);
    Select({fleet});
    ASSERT_EQ(screen->activeWindow, WINDOW_NAVY);
    harness.ClearSounds();
    Navy().OnCommand(13);
    EXPECT_EQ(Messages(EVT_REQUEST_CREATE_WARSHIPS_DETACHMENT).size(), 1u);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{8});
    Navy().OnCommand(14);
    EXPECT_EQ(Messages(EVT_CREATE_FLEET).size(), 1u);

    // An army aboard: a new army aboard the same fleet.
    CLandUnit* marines = AddArmy(kFleetSeaZone, 1000);
    marines->BoardFleet(kFleetSeaZone, fleet);
    Select({marines});
    Army().OnCommand(14);
    const std::vector<uitest::RecordedMessage> aboard = Messages(EVT_CREATE_ARMY_ON_FLEET);
    ASSERT_EQ(aboard.size(), 1u);
    // The fleet's id travels as two values of the event, a 16-bit part at index 2 and the rest at
    // index 3. They are put together again before comparing.
    const COVEventData values = Data(aboard[0]);
    EXPECT_EQ(ObjectId(static_cast<uint16_t>(values.Get(COVCreateArmyOnFleetEvent::kValues[2])),
                       values.Get(COVCreateArmyOnFleetEvent::kValues[3])),
              fleet->GetId());
}

TEST_F(UnitWindowTest, MergeReselectsTheLastAndDisbandAsksFirst) {
    CLandUnit* a = AddArmy(kOwnProvince, 3000);
    CLandUnit* b = AddArmy(kOwnProvince, 2000);
    Select({a, b});
    Army().OnCommand(20);
    const std::vector<uitest::RecordedMessage> merges = Messages(EVT_REQUEST_MERGE);
    ASSERT_GE(merges.size(), 1u);
    // The first unit selected is the one that takes the others in. The request names it as kUnit,
    // and the unit that gives itself up as kJoining.
    EXPECT_EQ(Data(merges[0]).Get(MergeRequestPayload::kUnit), a->GetId());
    // One unit remains selected right after the command, so the army window still has something to
    // show.
    ASSERT_EQ(screen->GetSelection().GetCount(), 1u);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);

    // Disbanding opens a question and stops there. No request may be out while the dialog is
    // unanswered.
    Army().OnCommand(16);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    EXPECT_EQ(screen->GetConfirmDialog()->m_kind, 3);
    EXPECT_TRUE(Messages(EVT_REQUEST_DISBAND_UNIT).empty());
}

TEST_F(UnitWindowTest, TheNativesButtonFollowsTheArmysProvince) {
    CLandUnit* army = AddArmy(kOwnProvince, 3000);
    Select({army});
    CProvince& here = g_provinces[kOwnProvince];
    // The provinces are global and outlive the test, so the count is kept here and put back at the
    // end.
    const int32_t natives = here.natives;
    here.natives = 0;
    harness.Frame();
    Army().Draw(0);
    EXPECT_LT(Button(CArmyWindow::kKillNatives).GetPosition().x, 0);
    here.natives = 2;
    // No frame runs between the change and the check, so it is Draw that puts the button in place,
    // by the province's count at that moment.
    Army().Draw(0);
    EXPECT_EQ(Button(CArmyWindow::kKillNatives).GetPosition().y, kWindowY + 299);
    // The button is the screen's, so it has to be told which window hears its clicks.
    EXPECT_EQ(Button(CArmyWindow::kKillNatives).listener, &Army());
    Army().OnCommand(CArmyWindow::kKillNatives);
    EXPECT_EQ(Messages(EVT_REQUEST_NATIVE_ATTACK).size(), 1u);
    here.natives = natives;
}

TEST_F(UnitWindowTest, UnloadingSelectsTheCargoAndShowsTheArmyWindow) {
    CUnit* fleet = OwnUnits(true).front();
    auto* squadron = dynamic_cast<CNavalUnit*>(fleet);
    ASSERT_NE(squadron, nullptr);
    // The test leans on the demo's first fleet having an army aboard; the first unit of its cargo
    // is the one that must end up selected.
    ASSERT_TRUE(squadron->HasCargo());
    CLinkedList<CLandUnit>::CListPosition node = nullptr;
    squadron->GetCargo().GetHeadPosition(node);
    ASSERT_NE(node, nullptr);
    CLandUnit* marines = node->item;
    CLandUnit* before = AddArmy(kOwnProvince, 1000);
    screen->GetSelection().DeselectAll();
    screen->SelectUnit(fleet);
    screen->ShowUnitWindow();
    ASSERT_EQ(screen->activeWindow, WINDOW_NAVY);
    harness.Frame();
    if (!squadron->CanUnload())
        GTEST_SKIP() << "the demo fleet has no landing place";
    EXPECT_GT(Button(CNavyWindow::kUnload).GetPosition().x, 0);
    // A unit selected before stays selected.
    screen->GetSelection().AddAndSelect(before);
    // Kept to show that unloading is a change of selection and not yet an order: the count must be
    // the same afterwards.
    const size_t sentBefore = harness.Sent().size();
    harness.ClearSounds();
    Navy().OnCommand(CNavyWindow::kUnload);
    const std::vector<CUnit*> selected = screen->GetSelection().Items();
    // The fleet leaves the selection, its cargo joins it and the army selected earlier stays. With
    // armies alone left, the army window takes over from the navy's.
    EXPECT_EQ(std::count(selected.begin(), selected.end(), fleet), 0);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), marines), 1);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), before), 1);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{7});
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
    EXPECT_EQ(harness.Sent().size(), sentBefore);
}

// ------------------------------------------------------- leaving the window

TEST_F(UnitWindowTest, LeavingTheWindowMergesAnEmptyUnitOnlyIntoThePlayersOwn) {
    CCountry* foreign = g_provinces[kForeign].GetOwner();
    ASSERT_NE(foreign, nullptr);
    // A large army of another country stands beside the empty one.
    AddArmyOf(*foreign, kOwnProvince, 9000);
    CLandUnit* empty = AddArmy(kOwnProvince, 0);
    CLandUnit* shown = AddArmy(kOwnProvince, 0);
    shown->SetStrength(2, 0.0f);
    Select({empty});
    // Leaving the window is what starts the clearing up of empty units. It reaches past the
    // selected one: the second empty army was not selected and is disbanded too, which makes two
    // requests. Neither is merged into the other, since both are empty.
    screen->ShowInfoWindow(WINDOW_NONE);
    // Nothing of the player's to take them in: both are disbanded, and
    // nothing asks the foreign army to take them.
    EXPECT_TRUE(Messages(EVT_REQUEST_MERGE).empty());
    EXPECT_EQ(Messages(EVT_REQUEST_DISBAND_UNIT).size(), 2u);
}

TEST_F(UnitWindowTest, LeavingTheWindowMergesAnEmptyUnitIntoTheLargestOwnUnit) {
    AddArmy(kOwnProvince, 2000);
    CLandUnit* largest = AddArmy(kOwnProvince, 6000);
    CLandUnit* empty = AddArmy(kOwnProvince, 0);
    // The id is copied while the unit is sure to be there, so the check after the window has
    // closed need not touch the unit.
    const ObjectId emptyId = empty->GetId();
    Select({empty});
    screen->ShowInfoWindow(WINDOW_NONE);
    const std::vector<uitest::RecordedMessage> merges = Messages(EVT_REQUEST_MERGE);
    ASSERT_EQ(merges.size(), 1u);
    // Of the two possible takers, 2000 and 6000 strong, the larger one is named.
    EXPECT_EQ(Data(merges[0]).Get(MergeRequestPayload::kUnit), largest->GetId());
    EXPECT_EQ(Data(merges[0]).Get(MergeRequestPayload::kJoining), emptyId);
    EXPECT_TRUE(Messages(EVT_REQUEST_DISBAND_UNIT).empty());
}

TEST_F(UnitWindowTest, AShownUnitThatDiesLeavesThePanelInertAndTheWindowHandsOver) {
    CLandUnit* army = AddArmy(kOwnProvince, 3000);
    CLandUnit* other = AddArmy(kOwnProvince, 2000);
    Select({army, other});
    // The panel is held on to across the deletion, to check that it copes with the loss by itself
    // before a frame runs.
    CUnitInfoPanel* panel = Army().GetTopPanel();
    ASSERT_NE(panel, nullptr);
    // The first selected unit goes.
    screen->GetSelection().RemoveAndDeselect(army);
    screen->m_units.Remove(army);
    delete army;
    // The panel has let go of the unit by itself. Its other methods must answer for no unit at
    // all: no amounts, no tooltip title.
    EXPECT_EQ(panel->GetUnit(), nullptr);
    EXPECT_FALSE(panel->HasAmount(0));
    EXPECT_EQ(panel->GetTooltipTitle(60, 170), nullptr);
    // The surface is blanked first, so a pixel still 0 after Draw means that the panel painted
    // nothing there.
    harness.Fill(0);
    panel->Draw(0);
    EXPECT_EQ(harness.PixelAt(100, 170), 0);
    // The next event shows the window for what remains.
    harness.Frame();
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
    ASSERT_NE(Army().GetTopPanel(), nullptr);
    EXPECT_EQ(Army().GetTopPanel()->GetUnit(), other);

    // Nothing left selected: the empty panel.
    screen->GetSelection().DeselectAll();
    harness.Frame();
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
}

TEST_F(UnitWindowTest, CommandsWithNothingSelectedDoNothing) {
    screen->GetSelection().DeselectAll();
    screen->SetSelectedObject(nullptr);
    // The whole counts are compared, not those of one message type, so a stray message of any kind
    // is noticed.
    const size_t sent = harness.Sent().size();
    const size_t posted = harness.Posted().size();
    for (int32_t id : {12, 13, 14, 15, 20, CArmyWindow::kKillNatives})
        Army().OnCommand(id);
    Navy().OnCommand(CNavyWindow::kUnload);
    Purchase(WINDOW_BUY_ARMY).OnCommand(CPurchaseWindow::kCommandOk);
    // The window has not been shown in this test, so no order was begun. A step must leave the
    // amount at 0, as checked below.
    Purchase(WINDOW_BUY_ARMY).Increase(1, 0);
    EXPECT_EQ(harness.Sent().size(), sent);
    EXPECT_EQ(harness.Posted().size(), posted);
    // No box opened (the date bar's frame is a popup of its own).
    EXPECT_EQ(std::count_if(Popups().begin(), Popups().end(),
                            [](CPopupWindow* window) {
                                return dynamic_cast<CMessageBox*>(window) != nullptr;
                            }),
              0);
    EXPECT_EQ(Purchase(WINDOW_BUY_ARMY).Ordered(0), 0);
    // The window is not shown for an empty selection.
    screen->ShowInfoWindow(WINDOW_ARMY);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
}

// ------------------------------------------------------------- the panel

TEST_F(UnitWindowTest, TheLeaderButtonCyclesThroughTwoLeaders) {
    CLandUnit* army = AddArmy(kOwnProvince, 3000);
    // The leaders get different ranks, 30 and 1, since the lower number decides who commands.
    GiveLeader(*army, "Captain Orrin", 30, 0);
    GiveLeader(*army, "Marshal Ide", 1, 0);
    Select({army});
    CUnitInfoPanel* panel = Army().GetTopPanel();
    ASSERT_NE(panel, nullptr);
    // The leader button's corner in the window is taken as 170, 58; the point is 12 and 8 pixels
    // inside it.
    const int32_t x = kWindowX + 170 + 12;
    const int32_t y = kWindowY + 58 + 8;
    std::vector<int32_t> shown = {panel->GetShownLeader()};
    for (int32_t i = 0; i < 2; ++i) {
        harness.Press(x, y);
        harness.Release(x, y);
        shown.push_back(panel->GetShownLeader());
    }
    // With two leaders the second press wraps round to the first: 0, 1, 0.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_STREQ(Army().GetRolloverInfo(x, y), g_textDatabase.GetText("ANWVIERWLEADER"));
    EXPECT_STREQ(Army().GetRolloverDescription(x, y), g_textDatabase.GetText("ANWVIERWLEADER2"));
    // The commander, of the lowest rank, went to the head of the list.
    CLinkedList<CLeader>::CListPosition head = nullptr;
    army->GetLeaders().GetHeadPosition(head);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->item->GetName(), "Marshal Ide");
}

TEST_F(UnitWindowTest, RolloversOfThePanelTheStripAndTheColumns) {
    CLandUnit* army = AddArmy(kOwnProvince, 3000);
    GiveLeader(*army, "Marshal Ide", 1, 0);
    CLandUnit* other = AddArmy(kOwnProvince, 2500);
    other->SetStrength(1, 500);
    other->SetName("Dune Guard");
    Select({army});
    CArmyWindow& window = Army();
    struct Case {
        int32_t x;
        int32_t y;
        const char* title;
    };
    // Rank picture, shock, fire, siege, manoeuvre, name plate, morale frame.
    for (const Case& c :
         {Case{18 + 4, 58 + 4, "RANKMARSHAL"}, Case{94 + 4, 86 + 4, "UNITLANDSHOCK1"},
          Case{56 + 4, 86 + 4, "UNITLANDFIRE1"}, Case{130 + 4, 86 + 4, "UNITSIEGE1"},
          Case{18 + 4, 86 + 4, "UNITMANUEVER1"}, Case{60, 58 + 4, "UNITLEADERNAME"},
          Case{152, 29 + 4, "ANW_MORALE_IRO"}}) {
        SCOPED_TRACE(c.title);
        harness.Fill(0);
        // The window is drawn before its rollovers are asked for, as it would be on the screen.
        window.Draw(0);
        const char* title = window.GetRolloverInfo(kWindowX + c.x, kWindowY + c.y);
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title, g_textDatabase.GetText(c.title));
    }
    // The morale line: the technology's base, the realm's bonus (a reformed
    // state religion's) and the country's land modifier.
    const uint32_t religion = screen->m_religion.stateReligion;
    const float maintenance = screen->m_landMaintenance;
    screen->m_religion.stateReligion = RELIGION_REFORMED;
    screen->m_landMaintenance = 0.5f;
    const char* morale = window.GetRolloverDescription(kWindowX + 152, kWindowY + 33);
    ASSERT_NE(morale, nullptr);
    // The expected line is built from the same text with known figures: the technology's base, 1.0
    // for the reformed religion and 0.5 from the country's modifier. Under the Catholic religion
    // the middle figure falls to 0.0 and the others stay.
    EXPECT_EQ(std::string(morale), FormatDataText(g_textDatabase.GetText("ANW_MORALE_DRO"),
                                                  {screen->GetLandMoraleBase(), 1.0, 0.5}));
    screen->m_religion.stateReligion = RELIGION_CATHOLIC;
    morale = window.GetRolloverDescription(kWindowX + 152, kWindowY + 33);
    ASSERT_NE(morale, nullptr);
    EXPECT_EQ(std::string(morale), FormatDataText(g_textDatabase.GetText("ANW_MORALE_DRO"),
                                                  {screen->GetLandMoraleBase(), 0.0, 0.5}));
    // A percent sign left in the line would mean a placeholder that was not filled in.
    EXPECT_EQ(std::string(morale).find('%'), std::string::npos);
    screen->m_religion.stateReligion = religion;
    screen->m_landMaintenance = maintenance;
    // The attrition indicator: the army's own lines of what makes its rate
    // (the regiments standing there among them), then what the province
    // adds.
    harness.Fill(0);
    window.Draw(0);
    const char* attrition = window.GetRolloverInfo(kWindowX + 170 + 3, kWindowY + 72 + 3);
    ASSERT_NE(attrition, nullptr);
    const std::string key = attrition;
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with that line.
    EXPECT_EQ(key.rfind(g_textDatabase.GetText("LU_ATTRITION_I0"), 0), 0u) << key;
    const std::string regiments = g_textDatabase.GetText("LU_ATTRITION_I2");
    // The text has a number filled in after its first placeholder, so just the part before the
    // percent sign is looked for. A text without a percent sign would be compared whole.
    EXPECT_NE(key.find(regiments.substr(0, regiments.find('%'))), std::string::npos) << key;
    const char* place = window.GetRolloverDescription(kWindowX + 170 + 3, kWindowY + 72 + 3);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(std::string(place), army->DescribeAttrition());
    // The army's description and its province's must be the same text, so the window adds nothing
    // of its own here.
    EXPECT_EQ(std::string(place), g_provinces[kOwnProvince].DescribeAttrition(*screen, false));

    // The strip unit: its name and whole strengths.
    const CUnitStripItem& item = window.GetStripItem(0);
    ASSERT_EQ(item.GetUnit(), other);
    // The strengths are given as infantry, cavalry and artillery, which are indices 2, 1 and 0:
    // 2500 from AddArmy, 500 set above and no guns.
    EXPECT_STREQ(window.GetRolloverInfo(item.anchorX, item.anchorY - 5), "Dune Guard (2500/500/0)");
    // The column pictures.
    EXPECT_STREQ(window.GetRolloverInfo(kWindowX + 20 + 5, kWindowY + 143 + 5),
                 g_textDatabase.GetText("ANWINFANTRY"));
    EXPECT_STREQ(window.GetRolloverInfo(kWindowX + 152 + 5, kWindowY + 143 + 5),
                 g_textDatabase.GetText("ANWARTILLERY"));
}

// ------------------------------------------------------------- recruitment

class RecruitmentTest : public UnitWindowTest {
protected:
    void SetUp() override {
        UnitWindowTest::SetUp();
        // The recruitment window takes the selected province as the place to recruit in, so it has
        // to be set before the window is shown.
        g_selectedProvince = kCapital;
        // Plenty of money, so that men and technology set the limits. The test about an
        // unaffordable order empties the treasury itself.
        screen->m_treasury = 100000.0f;
        LoadBuildingCosts();
    }
    void TearDown() override {
        // The building costs are loaded for each test by SetUp and cleared here, before the base
        // fixture takes the rest down.
        ClearBuildingCostClasses();
        UnitWindowTest::TearDown();
    }
};

// The month's refresh of the screen's window passes over a recruitment
// window: shown again it would drop the order being composed.
TEST_F(RecruitmentTest, TheMonthsRefreshKeepsTheOrderBeingComposed) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    harness.Frame();
    ASSERT_TRUE(window.MayIncrease(0));
    // In the recruitment windows the down arrow adds to the order and the up arrow takes from it.
    ClickOn(*window.downButtons[0]);
    ASSERT_EQ(window.Ordered(0), 1000);
    // The refresh is a function hooked into the country's tick. The test calls the hook itself
    // instead of letting a month pass, so it must be installed.
    ASSERT_NE(g_countryTick.refreshScreen, nullptr);
    g_countryTick.refreshScreen(*screen);
    EXPECT_EQ(screen->activeWindow, WINDOW_BUY_ARMY);
    EXPECT_EQ(window.Ordered(0), 1000);
}

TEST_F(RecruitmentTest, ArrowsStepTheOrderAndOkSendsItRounded) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    ASSERT_EQ(screen->activeWindow, WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    EXPECT_EQ(screen->commandProvince, kCapital);
    harness.Frame();
    // Nothing ordered: OK stays disabled even with a full treasury.
    EXPECT_TRUE(window.okButton->disabled);

    // One step in each column the province allows. The cavalry and artillery columns may stay at
    // 0, so the checks that need an order rest on the infantry.
    for (int32_t column = 0; column < 3; ++column)
        if (window.MayIncrease(column))
            ClickOn(*window.downButtons[static_cast<size_t>(column)]);
    ASSERT_TRUE(window.MayIncrease(0)) << "the capital raises no infantry";
    EXPECT_EQ(window.Ordered(0), 1000);
    ClickOn(*window.downButtons[0]);
    EXPECT_EQ(window.Ordered(0), 2000);
    ClickOn(*window.upButtons[0]);
    EXPECT_EQ(window.Ordered(0), 1000);
    // Never below 0.
    for (int32_t i = 0; i < 3; ++i)
        ClickOn(*window.upButtons[1]);
    // At most one step of cavalry was ordered above, so three clicks go past zero, and the amount
    // has to stop there.
    EXPECT_EQ(window.Ordered(1), 0);
    harness.Frame();
    EXPECT_FALSE(window.okButton->disabled);

    harness.ClearSounds();
    ClickOn(*window.okButton);
    const std::vector<uitest::RecordedMessage> built = Messages(EVT_BUILD_ARMY);
    ASSERT_EQ(built.size(), 1u);
    const COVEventData payload = Data(built[0]);
    // Two steps up and one down leave 1000 infantry, and the cavalry taken back is sent as 0.
    EXPECT_EQ(payload.Get(COVArmyEvent::kInfantry), 1000u);
    EXPECT_EQ(payload.Get(COVArmyEvent::kCavalry), 0u);
    EXPECT_EQ(payload.Get(NewUnitHead::kProvince), static_cast<uint32_t>(kCapital));
    EXPECT_TRUE(payload.Get(COVArmyEvent::kLeader).IsNull());
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{10});
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    // The order is given up once it is sent, and the window goes back to the province's.
    EXPECT_EQ(window.GetOrder(), nullptr);
}

// An arrow held down to its limit is disabled and lets go: a click on the
// other arrow then takes a step off the order, and the step stays off while
// the mouse is held and the frames go by.
TEST_F(RecruitmentTest, AnArrowHeldToItsLimitLetsGo) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    harness.Frame();
    ASSERT_TRUE(window.MayIncrease(0));
    CButton& more = *window.downButtons[0];
    CButton& fewer = *window.upButtons[0];
    harness.Press(CentreX(more), CentreY(more));
    // The held arrow repeats as the clock moves on. The bound of 500 frames ends the loop if it
    // does not repeat at all, and the check after it then fails instead of the test hanging.
    for (int32_t frame = 0; frame < 500 && window.MayIncrease(0); ++frame) {
        harness.Step(16);
        harness.Frame();
    }
    ASSERT_FALSE(window.MayIncrease(0)) << "the held arrow does not repeat";
    // One frame more, since the arrow learns that it has reached its limit when the window next
    // updates its buttons.
    harness.Step(16);
    harness.Frame();
    const int32_t limit = window.Ordered(0);
    // A limit of two steps or more shows that the arrow did repeat, and leaves something to take
    // off below.
    ASSERT_GE(limit, 2000);
    EXPECT_TRUE(more.disabled);
    EXPECT_TRUE(more.IsReleased()) << "held at its limit";
    harness.Release(CentreX(more), CentreY(more));

    // The clock stands still during these three frames, so the fewer arrow takes one step and does
    // not repeat. If the other arrow were still held inside, it would put the step back.
    harness.Press(CentreX(fewer), CentreY(fewer));
    for (int32_t frame = 0; frame < 3; ++frame)
        harness.Frame();
    harness.Release(CentreX(fewer), CentreY(fewer));
    harness.Frame();
    EXPECT_EQ(window.Ordered(0), limit - 1000);
    EXPECT_FALSE(more.disabled);
    EXPECT_TRUE(more.IsReleased());
}

// The men in training in the province and the order being composed limit
// the next step; the console's no-troop-limits word lifts both.
TEST_F(RecruitmentTest, MenInTrainingAndTheOrderComposedLimitTheNextStep) {
    EXPECT_EQ(screen->GetCommittedManpower(kCapital), 0);
    const int32_t before = screen->GetRecruitableInfantry(kCapital);
    ASSERT_GE(before, 2000) << "the capital raises two regiments";

    // A regiment and ten guns in training there: two thousand men.
    auto* training = new CLandUnit(screen);
    training->SetStrength(2, 1000.0f);
    training->SetStrength(0, 10.0f);
    training->SetLocation(kCapital);
    screen->m_unitsInDevelopment.AddTail(training);
    // A regiment's 1000 men and ten guns come to 2000, so ten guns count for 1000 men.
    EXPECT_EQ(screen->GetCommittedManpower(kCapital), 2000);
    EXPECT_EQ(screen->GetRecruitableInfantry(kCapital), std::max(0, before - 2000));
    // Numbers that are no province of the map give 0 and must not read past the tables. The
    // qualified call asks the country's own version directly.
    for (const int32_t outside : {0, -3, 1473})
        EXPECT_EQ(screen->CCountry::GetCommittedManpower(outside), 0) << outside;
    // The unit is the test's to delete, so it leaves the training list first. It must also be out
    // before the steps below are counted.
    screen->m_unitsInDevelopment.Remove(training);
    delete training;

    // Each step of the order composed is committed: the steps end where the
    // province's men do.
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    int32_t steps = 0;
    // Calls Increase directly until the province has no men left for a step; the bound of 1000
    // keeps a missing limit from looping for good.
    while (window.MayIncrease(0) && steps < 1000) {
        window.Increase(1, 0);
        ++steps;
        EXPECT_EQ(screen->GetCommittedManpower(kCapital), steps * 1000);
    }
    // Each step commits 1000 men: if the province could raise 3000 at first, three steps are
    // taken, 3000 are committed and none are left.
    EXPECT_EQ(steps, before / 1000);
    EXPECT_EQ(screen->GetRecruitableInfantry(kCapital), 0);

    // With the switch on, the men count as uncommitted although the order still stands, so a
    // further step is allowed. The switch is global and is put back for the tests that follow.
    g_noTroopLimits = true;
    EXPECT_EQ(screen->GetCommittedManpower(kCapital), 0);
    EXPECT_TRUE(window.MayIncrease(0));
    g_noTroopLimits = false;
}

TEST_F(RecruitmentTest, ArtilleryStepsByTenAndAloneEnablesOk) {
    // Guns come with the third land level.
    screen->GetLandTech().level = std::max(screen->GetLandTech().level, 3);
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    ASSERT_TRUE(window.MayIncrease(2));
    window.Increase(1, 2);
    EXPECT_EQ(window.Ordered(2), 10);
    harness.Frame();
    EXPECT_FALSE(window.okButton->disabled);
    window.Decrease(1, 2);
    EXPECT_EQ(window.Ordered(2), 0);
}

TEST_F(RecruitmentTest, CancelSendsNothingAndANewShowStartsEmpty) {
    screen->ShowInfoWindow(WINDOW_BUY_NAVY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_NAVY);
    ASSERT_TRUE(window.IsNaval());
    window.Increase(1, 0);
    const int32_t ordered = window.Ordered(0);
    // The capital may or may not be able to build a warship, so the step gives 1 or 0, and both
    // are accepted.
    EXPECT_LE(ordered, 1);
    const size_t sent = harness.Sent().size();
    ClickOn(*window.cancelButton);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    EXPECT_EQ(harness.Sent().size(), sent);
    EXPECT_TRUE(Messages(EVT_BUILD_FLEET).empty());
    screen->ShowInfoWindow(WINDOW_BUY_NAVY);
    // It is the same window object as before. Showing it again is what starts a new, empty order.
    EXPECT_EQ(window.Ordered(0), 0);
    EXPECT_TRUE(window.IsOrderEmpty());
}

TEST_F(RecruitmentTest, AnUnaffordableOrderCannotBeSent) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    window.Increase(1, 0);
    ASSERT_EQ(window.Ordered(0), 1000);
    // The money goes after the order was composed, so the window has to look at the treasury again
    // on the next frame and not rely on the check made when the step was taken.
    screen->m_treasury = 0.0f;
    harness.Frame();
    EXPECT_TRUE(window.okButton->disabled);
    // A click on the disabled button must do nothing, even with an order waiting.
    ClickOn(*window.okButton);
    EXPECT_TRUE(Messages(EVT_BUILD_ARMY).empty());
    // Nor can more be added.
    EXPECT_FALSE(window.MayIncrease(0));
}

TEST_F(RecruitmentTest, TheBuildButtonTellsTheFirstReasonInOrder) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    harness.Frame();
    window.Draw(0);
    const int32_t x = CentreX(*window.buildButton);
    const int32_t y = CentreY(*window.buildButton);
    const char* title = window.GetRolloverInfo(x, y);
    ASSERT_NE(title, nullptr);
    const bool allowed = screen->CanBuildImprovement(kCapital, 1);
    const std::string expected = allowed ? FormatDataText(g_textDatabase.GetText("PURCHASEBAR_I1"),
                                                          {screen->GetConscriptionCenterCost()})
                                         : std::string();
    // The title is compared when building is allowed. A refusal gives a reason in its place, and
    // the next test checks those.
    if (allowed) {
        EXPECT_EQ(title, expected);
    }
    EXPECT_STREQ(window.GetRolloverDescription(x, y), g_textDatabase.GetText("PURCHASEBAR_D"));
    EXPECT_STREQ(window.GetRolloverInfo(kWindowX + 26 + 5, kWindowY + 40 + 5),
                 g_textDatabase.GetText("PURCHASEINF"));
    EXPECT_EQ(window.buildButton->disabled, !allowed);
}

TEST_F(RecruitmentTest, TheBuildTooltipGivesTheFirstReasonOfItsOrder) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    window.Draw(0);
    const int32_t x = CentreX(*window.buildButton);
    const int32_t y = CentreY(*window.buildButton);
    // The technology allows no barracks: the second reason of the order.
    ASSERT_FALSE(screen->m_technology.AllowsConscriptionCenter());
    EXPECT_STREQ(window.GetRolloverInfo(x, y), g_textDatabase.GetText("PURCHASEBAR_IF2"));
    // With barracks standing, that is told first, whatever else fails.
    CCity* city = g_provinces[kCapital].GetCity();
    ASSERT_NE(city, nullptr);
    // The technology still forbids barracks, so two reasons hold at once, and the one about
    // standing barracks has to win. The title is made when it is asked for, so no new draw is
    // needed. The city is put back as it was below.
    city->improvements[CCity::IMPROVEMENT_BARRACK] = 1;
    EXPECT_STREQ(window.GetRolloverInfo(x, y), g_textDatabase.GetText("PURCHASEBAR_IF1"));
    city->improvements[CCity::IMPROVEMENT_BARRACK] = 0;
}

TEST_F(RecruitmentTest, TheBuildButtonAsksNothingWhereBarracksMayNotBeBuilt) {
    // The demo's technology allows no barracks yet.
    ASSERT_FALSE(screen->CanBuildImprovement(kCapital, 1));
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    harness.Frame();
    EXPECT_TRUE(window.buildButton->disabled);
    // The click has to fall flat: no question is opened and the recruitment window stays.
    ClickOn(*window.buildButton);
    EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
    EXPECT_EQ(screen->activeWindow, WINDOW_BUY_ARMY);
}

// ------------------------------------------------------------- pictures

TEST_F(UnitWindowTest, TheViewsLookRight) {
    CLandUnit* army = AddArmy(kOwnProvince, 12345);
    army->SetStrength(1, 2000);
    // All three arms have men or guns, so each row of the panel has a figure to show.
    army->SetStrength(0, 20);
    army->morale = 1.6f;
    army->SetName("Dune Lancers");
    GiveLeader(*army, "Ide Varro", 2, 0);
    GiveLeader(*army, "Orrin Hale", 26, 2);
    CLandUnit* second = AddArmy(kOwnProvince, 3000);
    second->SetName("Dunmere Foot");
    GiveLeader(*second, "Sela Brand", 4, 0);
    CLandUnit* third = AddArmy(kOwnProvince, 800);
    third->SetName("Avaris Levy");

    Select({army});
    harness.Frame();
    // The surface is blanked before each of the three views is drawn, so that no picture holds
    // remains of the one before.
    harness.Fill(0);
    Army().Draw(0);
    harness.CheckGolden("unit_window_single", 0, 90, 224, 447);

    // Three units are selected for the group view; the reorganise view that follows starts from
    // the same selection.
    Select({army, second, third});
    harness.Frame();
    harness.Fill(0);
    Army().Draw(0);
    harness.CheckGolden("unit_window_group", 0, 90, 224, 447);

    Army().OnCommand(15);
    harness.Frame();
    harness.Fill(0);
    Army().Draw(0);
    harness.CheckGolden("unit_window_reorganise", 0, 90, 224, 447);
}

// The leader's name is drawn inside its plate (found through the plate's
// tooltip): no white pixel of it on the plate's rim or below it.
TEST_F(UnitWindowTest, TheLeadersNameStaysInsideItsPlate) {
    CLandUnit* army = AddArmy(kOwnProvince, 4000);
    GiveLeader(*army, "Marshal Edda", 2, 0);
    Select({army});
    harness.Frame();
    harness.Fill(0);
    Army().Draw(0);
    CUnitInfoPanel* panel = Army().GetTopPanel();
    ASSERT_NE(panel, nullptr);
    const std::string plateTitle = g_textDatabase.GetText("UNITLEADERNAME");
    // The bounds start inside out, so that the first point found sets all four. If no plate is
    // found, right stays below left and the check after the loop fails.
    int32_t left = 800, top = 600, right = -1, bottom = -1;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 240; ++x) {
            const char* title = panel->GetTooltipTitle(x, y);
            // The title can be null where there is no tooltip, so this is tested before the
            // comparison, which goes by the text and not by the pointer.
            if (title && plateTitle == title) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, left);
    int32_t white = 0;
    // The search goes five rows past the plate, to catch a name that hangs out below it.
    for (int32_t y = top; y <= bottom + 5; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (harness.PixelAt(x, y) == 0xFFFF) {
                ++white;
                // Two rows at the top and two at the bottom are kept free: on a plate from row 150
                // to 163, white may stand on rows 152 to 161.
                EXPECT_TRUE(y > top + 1 && y < bottom - 1) << x << "," << y;
            }
    // Without a count of white pixels, an empty plate would pass the check above.
    EXPECT_GT(white, 20) << "the name is drawn";
}

TEST_F(UnitWindowTest, AClickOnTheArmyOnTheMapShowsItsWindowAndStatusLine) {
    CUnit* army = OwnUnits(false).back();
    const MapPoint at = UnitOnScreen(*army);
    // This goes by way of the map, with a real click on the unit's place, where the other tests
    // select the unit directly.
    harness.Click(at.x, at.y);
    ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
    ASSERT_NE(Army().GetTopPanel(), nullptr);
    EXPECT_EQ(Army().GetTopPanel()->GetUnit(), army);
    harness.Fill(0);
    screen->DrawScreen(0);
    screen->DrawScreen(2);
    // The status line names the army and its province.
    EXPECT_EQ(std::string(screen->caption1), army->GetName());
    EXPECT_EQ(std::string(screen->caption2), g_provinces[army->GetLocation()].name);
    harness.CheckGolden("army_window_clicked", 0, 60, 224, 447);
}

TEST_F(UnitWindowTest, TheFleetViewLooksRight) {
    CUnit* fleet = OwnUnits(true).front();
    Select({fleet});
    harness.Frame();
    harness.Fill(0);
    Navy().Draw(0);
    harness.CheckGolden("navy_window_single", 0, 90, 224, 447);
}

TEST_F(RecruitmentTest, TheRowsLookRight) {
    screen->ShowInfoWindow(WINDOW_BUY_ARMY);
    CPurchaseWindow& window = Purchase(WINDOW_BUY_ARMY);
    // The steps are taken by calls and not by clicks, so no arrow is drawn as pressed in the
    // picture.
    window.Increase(1, 0);
    window.Increase(1, 1);
    harness.Frame();
    harness.Fill(0);
    window.Draw(0);
    harness.CheckGolden("purchase_army_rows", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
