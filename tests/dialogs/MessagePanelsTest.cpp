// The message panels, scripted: Enter closes, Space follows the link, the
// History button opens one history panel at a time, the event pages with a
// window or a province link follow it and tell their history as the
// player's, a right click opens the setup popup, and a pausing type pauses a
// running single-player game only when it was running. And the setup popup
// of one type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "dialogs/messages/PauseControl.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextButton.h"
#include "world/ScenarioSteps.h"

namespace {

using noticetest::CentredOn;
using noticetest::NoticeWorld;
using noticetest::WindowsShown;

constexpr int32_t kEnter = 13;
constexpr int32_t kSpace = 32;
constexpr int32_t kDeclareWar = 39; // map link
constexpr int32_t kMissionNew = 7;  // window link
constexpr int32_t kRandomEvent = 4; // event page
constexpr int32_t kMercSend = 20;   // box and pause by default
constexpr int32_t kPeaceOffer = 40; // answer box

class MessagePanelsTest : public NoticeWorld {
protected:
    // The popup list as the game frame runs it: the topmost takes input,
    // one answering 1 is deleted.
    int Offer(COVEvent& event) { return popups.HandleEvent(event); }
    void Route() {
        screen.SetTarget([this](COVEvent& event) { return Offer(event); });
    }
    // The centre of a button on the screen.
    static std::pair<int32_t, int32_t> CentreOf(const CButton& button) {
        return {button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2};
    }
};

TEST_F(MessagePanelsTest, EnterClosesAndSpaceFollowsTheLink) {
    Route();
    // A map link of -1 centres on province 1.
    ShowGameMessage(kDeclareWar, 2, "Head;line", -1, -1);
    ASSERT_NE(Top<CMapLinkPanel>(), nullptr);
    screen.Key(kSpace);
    EXPECT_EQ(CentredOn(), std::vector<int32_t>{1});
    EXPECT_EQ(popups.GetCount(), 1u);
    screen.Key(kEnter);
    EXPECT_EQ(popups.GetCount(), 0u);

    ShowGameMessage(kMissionNew, 2, "Head;line", -1, 17);
    ASSERT_NE(Top<CWindowLinkPanel>(), nullptr);
    screen.Key(kSpace);
    EXPECT_EQ(WindowsShown(), std::vector<int32_t>{17});
    const auto [x, y] = CentreOf(*Top<CWindowLinkPanel>()->FirstButton());
    screen.Click(x, y);
    EXPECT_EQ(popups.GetCount(), 0u);
}

// A game read in place of the running one (a Load from the in-game menu)
// closes the notices the old game left open; other boxes stay.
TEST_F(MessagePanelsTest, AGameReadInPlaceOfAnotherClosesItsNotices) {
    ASSERT_NE(g_scenarioSteps.replaceMessageLog, nullptr);
    ShowGameMessage(kDeclareWar, 2, "Head;line", -1, -1);
    ShowGameMessage(kMissionNew, 2, "Head;line", -1, 17);
    ASSERT_EQ(popups.GetCount(), 2u);
    CPopupWindow* const first = popups.At(0);
    auto* box = new CMessageBox("Kept", 0);
    ASSERT_EQ(popups.GetCount(), 3u);
    // The step makes the next game's log and pause control in place of
    // these, which the fixture and the process get back afterwards.
    CPauseControl* const processControl = g_pauseControl;
    g_pauseControl = new CPauseControl;
    g_scenarioSteps.replaceMessageLog();
    delete g_pauseControl;
    g_pauseControl = processControl;
    EXPECT_FALSE(CMessagePanel::IsOpen(first));
    ASSERT_EQ(popups.GetCount(), 1u);
    EXPECT_EQ(popups.At(0), box);
}

TEST_F(MessagePanelsTest, InAMultiplayerGameWithTheChatOpenEnterAndSpaceDoNothing) {
    Route();
    g_gameState.isMultiplayerGame = [] { return true; };
    g_noticeLinks.chatLineOpen = [] { return true; };
    ShowGameMessage(kDeclareWar, 2, "Head;line", 5, -1);
    screen.Key(kSpace);
    screen.Key(kEnter);
    EXPECT_TRUE(CentredOn().empty());
    EXPECT_EQ(popups.GetCount(), 1u);
}

TEST_F(MessagePanelsTest, TheHistoryButtonOpensOneHistoryPanelAtATime) {
    Route();
    g_pendingHistoryName = "Oswin";
    g_pendingHistoryText = "A long reign.";
    ShowGameMessage(kRandomEvent, 2, "Head;line;two;three", -1, -1);
    auto* panel = Top<CEventPanel>();
    ASSERT_NE(panel, nullptr);
    // The pending texts are copies: a later post does not change them.
    g_pendingHistoryName = "other";
    EXPECT_EQ(panel->historyName, "Oswin");
    CTextButton& history = *panel->HistoryButton();
    const auto [hx, hy] = CentreOf(history);
    screen.Click(hx, hy);
    ASSERT_EQ(popups.GetCount(), 2u);
    CPopupWindow* historyPanel = popups.At(0);
    EXPECT_TRUE(CMessagePanel::IsOpen(panel->GetHistoryPopup()));
    EXPECT_TRUE(history.IsPressed());
    // Raise the event panel again and press History once more: nothing new.
    popups.Add(panel);
    screen.Click(hx, hy);
    EXPECT_EQ(popups.GetCount(), 2u);
    EXPECT_TRUE(history.IsPressed());
    // Once the history panel is closed, the button opens it again.
    popups.Remove(historyPanel);
    delete historyPanel;
    screen.Move(hx, hy);
    EXPECT_FALSE(history.IsPressed());
    screen.Click(hx, hy);
    EXPECT_EQ(popups.GetCount(), 2u);
}

// An event page with a window link is the monarch's panel, one with a
// province link the goto panel: the link is the right button, followed by
// Space or a click while the panel stays open; the history is the left
// button and tells the history as the player's country's, where an event
// page without a link tells it as the panel's country's.
TEST_F(MessagePanelsTest, LinkedEventPagesFollowTheirLinksAndTellTheHistoryAsThePlayers) {
    Route();
    constexpr uint32_t kPlayer = 3;
    constexpr uint32_t kOther = 2;
    auto player = std::make_unique<CCountry>(kPlayer);
    g_countries[kPlayer] = player.get();
    g_countryController[kPlayer] = 1;
    struct Restore {
        ~Restore() {
            g_countries[kPlayer] = nullptr;
            g_countryController[kPlayer] = 0;
        }
    } restore;
    g_pendingHistoryName = "The comet";
    g_pendingHistoryText = "It was seen for forty nights.";

    struct Case {
        const char* what;
        int32_t linkA, linkB;
        bool window;           // the link shows a window, else centres the map
        int32_t value;         // the window or the province
        uint32_t historyOwner; // the country the history is told for
    };
    const Case cases[] = {
        {"window link", -1, 22, true, 22, kPlayer},
        {"province link", 12, -1, false, 12, kPlayer},
        {"no link", -1, -1, false, 0, kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CentredOn().clear();
        WindowsShown().clear();
        ShowGameMessage(kRandomEvent, kOther, "Head;line;two;Omens", c.linkA, c.linkB);
        ASSERT_EQ(popups.GetCount(), 1u);
        auto* panel = Top<CMessagePanel>();
        ASSERT_NE(panel, nullptr);
        const bool linked = c.linkA > 0 || c.linkB != -1;
        EXPECT_EQ(Top<CMonarchPanel>() != nullptr, c.linkB != -1);
        EXPECT_EQ(Top<CGotoPanel>() != nullptr, c.linkB == -1 && c.linkA > 0);
        EXPECT_EQ(Top<CEventPanel>() != nullptr, !linked);
        popups.Draw(0);

        // History, close and link from left to right at the quarters of
        // the panel; without a link the close button stands at three.
        CTextButton* history = panel->HistoryButton();
        CTextButton* close = panel->FirstButton();
        ASSERT_NE(history, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(CentreOf(*history).first, panel->x + panel->width / 4);
        EXPECT_EQ(CentreOf(*close).first, panel->x + panel->width * (linked ? 2 : 3) / 4);
        ASSERT_EQ(panel->SecondButton() != nullptr, linked);

        if (linked) {
            screen.Key(kSpace);
            const auto [lx, ly] = CentreOf(*panel->SecondButton());
            EXPECT_EQ(lx, panel->x + panel->width * 3 / 4);
            screen.Click(lx, ly);
            const std::vector<int32_t> twice = {c.value, c.value};
            EXPECT_EQ(WindowsShown(), c.window ? twice : std::vector<int32_t>{});
            EXPECT_EQ(CentredOn(), c.window ? std::vector<int32_t>{} : twice);
            EXPECT_EQ(popups.GetCount(), 1u) << "following the link keeps the panel";
        }

        const auto [hx, hy] = CentreOf(*history);
        screen.Click(hx, hy);
        ASSERT_EQ(popups.GetCount(), 2u);
        const auto* told = dynamic_cast<const CPopupDialog*>(panel->GetHistoryPopup());
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->country, static_cast<int32_t>(c.historyOwner));
        std::string blocks;
        for (int32_t block = 0; block < static_cast<int32_t>(kDialogBlockCount); ++block)
            blocks += BlockText(*told, block) + "|";
        EXPECT_NE(blocks.find("It was seen for forty nights."), std::string::npos) << blocks;
        popups.DeleteAll();
    }
}

TEST_F(MessagePanelsTest, ARightClickOpensTheSetupPopupAtThePoint) {
    Route();
    ShowGameMessage(kDeclareWar, 2, "Head;line", 5, -1);
    CPopupWindow* panel = popups.At(0);
    const int32_t px = panel->x + 40;
    const int32_t py = panel->y + 30;
    screen.PointAt(px, py);
    CInputEvent right(EVT_MOUSERBUP, g_broadcastId, 0, 0, px, py);
    EXPECT_EQ(screen.Send(right), DRAWABLE_TAKEN);
    auto* setup = Top<CMessageSetupPopup>();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->x, px);
    EXPECT_EQ(setup->y, py);
}

TEST_F(MessagePanelsTest, APausingTypePausesOnlyARunningSinglePlayerGame) {
    CPauseControl* const processControl = g_pauseControl;
    CPauseControl control;
    g_pauseControl = &control;
    g_gameState.isGameStarted = [] { return true; };
    struct Case {
        bool multiplayer, pausedBefore, pauseSetting;
        bool pausedWhileOpen, pausedAfter;
    };
    const Case cases[] = {
        {false, false, true, true, false}, // pauses and resumes
        {false, true, true, true, true},   // already paused: left alone
        {false, false, false, false, false},
        {true, false, true, false, false}, // never in a network game
    };
    for (const Case& c : cases) {
        static bool multiplayer;
        multiplayer = c.multiplayer;
        g_gameState.isMultiplayerGame = [] { return multiplayer; };
        SetSetting(kMercSend, c.pauseSetting ? kSettingBoxAndPause : kSettingBox);
        if (c.pausedBefore)
            control.Pause();
        else
            control.Unpause();
        ShowGameMessage(kMercSend, 2, "Head;line", 3, -1);
        EXPECT_EQ(control.IsPaused(), c.pausedWhileOpen) << &c - cases;
        popups.DeleteAll();
        EXPECT_EQ(control.IsPaused(), c.pausedAfter) << &c - cases;
    }
    g_pauseControl = processControl;
}

TEST_F(MessagePanelsTest, SetupPopupEditsOneTypeAndCancelRestores) {
    Route();
    EXPECT_EQ(CMessageSetupPopup::Open(-1, {300, 200}), nullptr);
    EXPECT_EQ(CMessageSetupPopup::Open(151, {300, 200}), nullptr);
    EXPECT_EQ(popups.GetCount(), 0u);

    MessageTypeRecord& record = *FindMessageType(kMercSend);
    SetSetting(kMercSend, kSettingLog);
    auto* popup = CMessageSetupPopup::Open(kMercSend, {300, 200});
    ASSERT_NE(popup, nullptr);
    popup->Draw(0);
    EXPECT_EQ(popup->Radio().selectedId, static_cast<uint32_t>(kSettingLog));
    // DEFAULT takes the factory setting at once: box and pause.
    auto [dx, dy] = CentreOf(popup->DefaultButton());
    screen.Click(dx, dy);
    EXPECT_EQ(popup->Radio().selectedId, static_cast<uint32_t>(kSettingBoxAndPause));
    EXPECT_EQ(GetMessageSetting(record), kSettingBoxAndPause);
    // Button 1, then CANCEL: the setting the popup found.
    auto [rx, ry] = CentreOf(*popup->RadioButton(kSettingOff));
    screen.Click(rx, ry);
    EXPECT_EQ(record.display, 0);
    auto [cx, cy] = CentreOf(popup->CancelButton());
    screen.Click(cx, cy);
    EXPECT_EQ(popups.GetCount(), 0u);
    EXPECT_EQ(GetMessageSetting(record), kSettingLog);

    // OK keeps a change.
    popup = CMessageSetupPopup::Open(kMercSend, {300, 200});
    popup->Draw(0);
    std::tie(rx, ry) = CentreOf(*popup->RadioButton(kSettingBox));
    screen.Click(rx, ry);
    screen.Key(kEnter);
    EXPECT_EQ(popups.GetCount(), 0u);
    EXPECT_EQ(GetMessageSetting(record), kSettingBox);

    // An answer box has no "do not display".
    popup = CMessageSetupPopup::Open(kPeaceOffer, {300, 200});
    EXPECT_EQ(popup->RadioButton(kSettingOff), nullptr);
    EXPECT_NE(popup->RadioButton(kSettingLog), nullptr);
}

TEST_F(MessagePanelsTest, ChoosingOffThenBoxKeepsTheBoxByteUntilBoxSetsIt) {
    MessageTypeRecord& record = *FindMessageType(kDeclareWar);
    ApplyMessageSetting(record, kSettingLog);
    ApplyMessageSetting(record, kSettingOff);
    EXPECT_EQ(record.box, 0);
    EXPECT_EQ(GetMessageSetting(record), kSettingOff);
    ApplyMessageSetting(record, kSettingBox);
    EXPECT_EQ(record.box, 1);
    EXPECT_EQ(record.display, 1);
    ApplyMessageSetting(record, 9); // not a setting: nothing changes
    EXPECT_EQ(GetMessageSetting(record), kSettingBox);
}

} // namespace
