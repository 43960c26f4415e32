// The right-click menu of the map as a player meets it in a new game: its
// entries act on what was right-clicked, whatever was selected before, and
// the entries whose commands the windows answer work before any of those
// windows was ever shown. Input goes as the game frame hands it: to the open
// menu first, then to the screen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "military/server/UnitServer.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/diplomacy/DiplomacyWindow.h"
#include "windows/map/MapMenu.h"
#include "world/GameNotices.h"
#include "world/MapView.h"

namespace screentest {
namespace {

class MapMenuTargetTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        RouteInputThroughTheMenu();
    }

    void LeftClick(MapPoint at) { harness.Click(at.x, at.y); }

    // The window of the id if the screen has built it.
    CInfoWindow* BuiltWindow(int32_t id) const {
        return screen->infoWindows[static_cast<size_t>(id)].get();
    }

    CNavalUnit* AddFleet(int32_t province, float warships) {
        auto* fleet = new CNavalUnit(screen);
        fleet->AssignNewId();
        fleet->SetStrength(0, warships);
        fleet->SetLocation(province);
        screen->AddUnit(fleet);
        return fleet;
    }

    // The player's units of the kind standing in the province (not aboard).
    std::vector<CUnit*> OwnUnitsIn(int32_t province, bool fleets) const {
        std::vector<CUnit*> out;
        for (CUnit* unit : OwnUnits(fleets))
            if (unit->GetLocation() == province && !UnitCarrier(*unit) && !unit->dying)
                out.push_back(unit);
        return out;
    }

    static void March(CUnit& unit, int32_t to) {
        CIntList path;
        path.AddTail(to);
        unit.SetPath(1, path);
    }
};

TEST_F(MapMenuTargetTest, AWindowsCommandActsOnTheProvinceRightClicked) {
    // A new game has built none of the windows that answer these commands.
    for (int32_t id : {WINDOW_PROVINCE, WINDOW_DIPLOMACY, WINDOW_BUY_ARMY})
        ASSERT_EQ(BuiltWindow(id), nullptr) << id;

    // Another province was left-clicked and is selected; one of the
    // player's own where regiments may be raised is right-clicked and its
    // regiments are raised: the window raises them there.
    // (No province of the fixture's player may raise regiments now: the
    // manufactory, another of the province window's commands, stands for
    // them.)
    LeftClick(ProvinceOnScreen(kForeign));
    ASSERT_EQ(g_selectedProvince, kForeign);
    RightClick(ProvinceOnScreen(kOwnProvince));
    ASSERT_TRUE(ChooseEntry(24));
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    EXPECT_EQ(g_selectedProvince, kOwnProvince);
    harness.Move(700, 500);
    ASSERT_EQ(screen->GetMapMenu(), nullptr);

    // The own province selected, a foreign one right-clicked: war is
    // declared on its owner, whom the confirmation names.
    CCountry* owner = g_provinces[kForeign].GetOwner();
    ASSERT_NE(owner, nullptr);
    LeftClick(ProvinceOnScreen(kOwnProvince));
    ASSERT_EQ(g_selectedProvince, kOwnProvince);
    RightClick(ProvinceOnScreen(kForeign));
    ASSERT_TRUE(ChooseEntry(32)) << "no enabled entry to declare war";
    // The menu goes with the next event, the window starts the order at the
    // one after.
    harness.Move(700, 500);
    harness.Move(690, 500);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
    EXPECT_EQ(screen->GetDiplomacyCountry(), static_cast<int32_t>(owner->GetNumber()));
    const auto* diplomacy = dynamic_cast<CDiplomacyWindow*>(BuiltWindow(WINDOW_DIPLOMACY));
    ASSERT_NE(diplomacy, nullptr);
    EXPECT_EQ(diplomacy->mode, 1) << "no confirmation";
    EXPECT_EQ(diplomacy->counterpart, owner);
    EXPECT_EQ(diplomacy->action, CDiplomacyWindow::DECLARE_WAR);

    // With the diplomacy window open on that country, the menu of another
    // country's province acts on that other country.
    screen->SetDiplomacyCountry(static_cast<int32_t>(screen->GetNumber()));
    RightClick(ProvinceOnScreen(kForeign));
    ASSERT_TRUE(ChooseEntry(32));
    harness.Move(700, 500);
    EXPECT_EQ(screen->GetDiplomacyCountry(), static_cast<int32_t>(owner->GetNumber()));
}

TEST_F(MapMenuTargetTest, EveryMenuCommandIsAnsweredFromTheFirstFrame) {
    EXPECT_EQ(screen->UnansweredMenuCommands(), std::vector<int32_t>{});
    // The commands the windows answer reach them unbuilt.
    for (int32_t id : {12, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 32, 33, 89, 90, 91})
        EXPECT_NE(screen->Button(id).listener, nullptr) << id;

    // The menu of the player's army in a new game: "Disband" asks first.
    CUnit* army = AddArmy(kOwnProvince, 1000);
    ASSERT_EQ(BuiltWindow(WINDOW_ARMY), nullptr);
    ASSERT_EQ(BuiltWindow(WINDOW_NAVY), nullptr);
    OpenUnitMenu(army);
    ASSERT_TRUE(ChooseEntry(16));
    EXPECT_NE(screen->GetConfirmDialog(), nullptr) << "no confirmation";
}

// Another army selected, one right-clicked and disbanded: the confirmation
// names the army right-clicked, disbands it and leaves the other alone.
TEST_F(MapMenuTargetTest, DisbandingFromTheMenuDisbandsTheArmyRightClicked) {
    std::vector<CUnit*> armies = OwnUnits(false);
    ASSERT_FALSE(armies.empty());
    CUnit* selectedBefore = armies.front();
    CUnit* rightClicked = AddArmy(kOwnProvince, 1000);
    rightClicked->SetName("Army of the Marches");
    ASSERT_NE(selectedBefore->GetLocation(), rightClicked->GetLocation());
    ASSERT_FALSE(selectedBefore->GetName().Empty());
    screen->SelectUnit(selectedBefore);
    screen->ShowUnitWindow();
    ASSERT_TRUE(selectedBefore->selected);

    OpenUnitMenu(rightClicked);
    ASSERT_TRUE(ChooseEntry(16));
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    const std::string& question = screen->GetConfirmDialog()->m_question;
    EXPECT_NE(question.find("Army of the Marches"), std::string::npos) << question;
    EXPECT_EQ(question.find(selectedBefore->GetName().Bytes()), std::string::npos) << question;
    harness.Move(700, 500);
    EXPECT_EQ(screen->GetSelection().Items(), std::vector<CUnit*>{rightClicked});
    EXPECT_FALSE(selectedBefore->selected);
    screen->CarryOutConfirmed(3);
    // The request runs here at once (a game without a session) or goes out.
    std::vector<ObjectId> disbanded;
    for (const auto& messages : {harness.Posted(), harness.Sent()}) {
        for (const uitest::RecordedMessage& message : messages)
            if (message.type == EVT_REQUEST_DISBAND_UNIT)
                disbanded.push_back(COVEventData(message.bytes.data(), message.bytes.size())
                                        .Get(UnitRequestPayload::kUnit));
        if (!disbanded.empty())
            break;
    }
    EXPECT_EQ(disbanded, std::vector<ObjectId>{rightClicked->GetId()});
}

// Another army selected, a stack of two right-clicked and merged: the two
// of the stack become one, the army selected before is left alone, and the
// army that remains is the one selected and shown.
TEST_F(MapMenuTargetTest, MergingFromTheMenuMergesTheStackRightClicked) {
    CUnit* selectedBefore = OwnUnits(false).front();
    CUnit* rightClicked = AddArmy(kOwnProvince, 3000);
    CUnit* beside = AddArmy(kOwnProvince, 2000);
    ASSERT_NE(selectedBefore->GetLocation(), kOwnProvince);
    const ObjectId besideId = beside->GetId();
    const float strengthBefore = selectedBefore->GetTotalStrength();
    screen->SelectUnit(selectedBefore);
    screen->ShowUnitWindow();

    OpenUnitMenu(rightClicked);
    ASSERT_TRUE(ChooseEntry(20));
    harness.Move(700, 500);
    g_scheduler.RunDue();
    EXPECT_EQ(FindUnitById(besideId), nullptr) << "the stack was not merged";
    EXPECT_FLOAT_EQ(rightClicked->GetTotalStrength(), 5000.0f);
    EXPECT_FLOAT_EQ(selectedBefore->GetTotalStrength(), strengthBefore);
    EXPECT_EQ(screen->GetSelection().Items(), std::vector<CUnit*>{rightClicked});
    EXPECT_FALSE(selectedBefore->selected);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
}

// An army on its way right-clicked: the menu offers to split it in two, and
// the host splits it (half its men make a new army where it stands) rather
// than dropping the order.
TEST_F(MapMenuTargetTest, SplittingAMarchingArmyFromTheMenuSplitsIt) {
    CLandUnit* army = AddArmy(kOwnProvince, 6000);
    CIntList path;
    path.AddTail(kCapital);
    army->SetPath(1, path);
    ASSERT_FALSE(army->IsPathEmpty());
    const size_t armies = OwnUnits(false).size();

    OpenUnitMenu(army);
    ASSERT_TRUE(ChooseEntry(12));
    harness.Move(700, 500);
    g_scheduler.RunDue();
    EXPECT_EQ(OwnUnits(false).size(), armies + 1) << "the order was dropped";
    EXPECT_FLOAT_EQ(army->GetTotalStrength(), 3000.0f);
    EXPECT_FALSE(army->IsPathEmpty()) << "the army marches on";
}

// The stack of the menu is the picked unit's own list: the armies of a
// province leave out the fleet lying in its port, and the fleets in a port
// the armies beside it. Merged from the menu, the armies become one and the
// fleet stays as it was.
TEST_F(MapMenuTargetTest, AFleetInPortIsNotPartOfTheArmiesStack) {
    CNavalUnit* fleet = AddFleet(kFleetSeaZone, 4.0f);
    InCapitalPort inPort(*fleet);
    ASSERT_TRUE(LiesInPort(*fleet));
    CNavalUnit* second = AddFleet(kFleetSeaZone, 2.0f);
    InCapitalPort alsoInPort(*second);
    CLandUnit* army = AddArmy(kCapital, 3000);
    AddArmy(kCapital, 2000);
    AddArmy(kCapital, 1000);
    const std::vector<CUnit*> armies = OwnUnitsIn(kCapital, false);
    ASSERT_GE(armies.size(), 3u);
    float men = 0.0f;
    for (const CUnit* unit : armies)
        men += unit->GetTotalStrength();

    OpenUnitMenu(fleet);
    EXPECT_EQ(screen->menuUnits.Items(), (std::vector<CUnit*>{fleet, second}));
    screen->SetMapMenu(nullptr);

    OpenUnitMenu(army);
    EXPECT_EQ(screen->menuUnits.Items(), armies);
    ASSERT_TRUE(ChooseEntry(20));
    harness.Move(700, 500);
    g_scheduler.RunDue();
    const std::vector<CUnit*> left = OwnUnitsIn(kCapital, false);
    ASSERT_EQ(left.size(), 1u) << "the armies were not merged";
    EXPECT_FLOAT_EQ(left.front()->GetTotalStrength(), men);
    EXPECT_EQ(OwnUnitsIn(kCapital, true), (std::vector<CUnit*>{fleet, second}));
    EXPECT_FLOAT_EQ(fleet->GetStrength(0), 4.0f);
}

// Armies on the march merge as armies at rest do, from the menu as from the
// window: the army that remains marches on.
TEST_F(MapMenuTargetTest, MarchingArmiesMergeAndMarchOn) {
    CLandUnit* first = AddArmy(kOwnProvince, 4000);
    CLandUnit* second = AddArmy(kOwnProvince, 2000);
    March(*first, kCapital);
    March(*second, kCapital);
    const ObjectId secondId = second->GetId();

    OpenUnitMenu(first);
    ASSERT_TRUE(ChooseEntry(20));
    harness.Move(700, 500);
    g_scheduler.RunDue();
    EXPECT_EQ(FindUnitById(secondId), nullptr) << "the marching armies were not merged";
    EXPECT_FLOAT_EQ(first->GetTotalStrength(), 6000.0f);
    EXPECT_FALSE(first->IsPathEmpty()) << "the army marches on";
}

// A fleet carrying armies right-clicked and unloaded: its armies become the
// selection, not the units selected before, and the army window shows them.
TEST_F(MapMenuTargetTest, UnloadingFromTheMenuUnloadsTheFleetRightClicked) {
    CNavalUnit* fleet = nullptr;
    for (CUnit* unit : OwnUnits(true))
        if (auto* carrier = dynamic_cast<CNavalUnit*>(unit); carrier && carrier->HasCargo())
            fleet = carrier;
    ASSERT_NE(fleet, nullptr) << "the demo has no fleet carrying armies";
    ASSERT_TRUE(fleet->CanUnload()) << "the demo fleet has no landing place";
    std::vector<CUnit*> cargo;
    CLinkedList<CLandUnit>::CListPosition node = nullptr;
    for (fleet->GetCargo().GetHeadPosition(node); node; CLinkedList<CLandUnit>::MoveNext(node))
        if (!node->removed && node->item)
            cargo.push_back(node->item);
    CUnit* selectedBefore = AddArmy(kOwnProvince, 1000);
    screen->SelectUnit(selectedBefore);
    screen->ShowUnitWindow();

    harness.ClearSounds();
    OpenUnitMenu(fleet);
    ASSERT_TRUE(ChooseEntry(21));
    harness.Move(700, 500);
    EXPECT_EQ(screen->GetSelection().Items(), cargo);
    EXPECT_FALSE(fleet->selected);
    EXPECT_FALSE(selectedBefore->selected);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
    const std::vector<uint32_t> sounds = harness.Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 7u), sounds.end()) << "no unloading sound";
}

// A new unit made from the menu beside a marching army holds no men; after
// the army window's split, leaving the window merges the empty unit into the
// marching army: it is gone at once, told to the player as no army
// destroyed, and the split's two armies stand. (Kept back, the empty army
// stood on until it was lost somewhere with no men, and was announced.)
TEST_F(MapMenuTargetTest, AnEmptyNewUnitTakenAwayIsNotAnnouncedAsDestroyed) {
    static std::vector<int32_t> destroyed;
    destroyed.clear();
    const GameNoticeHooks saved = g_gameNotices;
    g_gameNotices.post = [](const GameNotice& notice) {
        if (notice.type == 123 || notice.type == 124)
            destroyed.push_back(notice.type);
    };
    CLandUnit* army = AddArmy(kOwnProvince, 6000);
    March(*army, kCapital);
    const size_t armies = OwnUnits(false).size();

    OpenUnitMenu(army);
    ASSERT_TRUE(ChooseEntry(14));
    harness.Move(700, 500);
    g_scheduler.RunDue();
    ASSERT_EQ(OwnUnits(false).size(), armies + 1) << "no new unit";
    for (int32_t day = 0; day < 3; ++day) {
        harness.Frame();
        g_scheduler.RunDue();
    }

    screen->GetSelection().DeselectAll();
    screen->SelectUnit(army);
    screen->ShowUnitWindow();
    ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
    ASSERT_NE(screen->Button(12).listener, nullptr);
    screen->Button(12).listener->OnButtonCommand(12);
    for (int32_t day = 0; day < 3; ++day) {
        harness.Frame();
        g_scheduler.RunDue();
    }
    screen->ShowInfoWindow(WINDOW_NONE);
    for (int32_t day = 0; day < 3; ++day) {
        harness.Frame();
        g_scheduler.RunDue();
    }
    g_gameNotices = saved;
    EXPECT_TRUE(destroyed.empty()) << destroyed.size() << " notices of a unit destroyed";
    EXPECT_EQ(OwnUnits(false).size(), armies + 1) << "the split's two armies stand alone";
    EXPECT_FLOAT_EQ(army->GetTotalStrength(), 3000.0f);
}

} // namespace
} // namespace screentest
