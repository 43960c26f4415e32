// The right-click menu of the map as a player meets it in a new game: its
// entries act on what was right-clicked, whatever was selected before, and
// the entries whose commands the windows answer work before any of those
// windows was ever shown. Input goes as the game frame hands it: to the open
// menu first, then to the screen.
#include <memory>
#include <string>
#include <vector>

#include "military/server/UnitServer.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/diplomacy/DiplomacyWindow.h"
#include "windows/map/MapMenu.h"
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
    ASSERT_FALSE(selectedBefore->GetName().empty());
    screen->SelectUnit(selectedBefore);
    screen->ShowUnitWindow();
    ASSERT_TRUE(selectedBefore->selected);

    OpenUnitMenu(rightClicked);
    ASSERT_TRUE(ChooseEntry(16));
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    const std::string& question = screen->GetConfirmDialog()->m_question;
    EXPECT_NE(question.find("Army of the Marches"), std::string::npos) << question;
    EXPECT_EQ(question.find(selectedBefore->GetName()), std::string::npos) << question;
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

} // namespace
} // namespace screentest
