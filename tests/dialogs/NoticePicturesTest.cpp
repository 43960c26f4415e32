// The notices on the screen, as golden crops from the generated world: a
// map-link panel, an event panel with its history button, the setup popup
// of an answer box, the pause texts (plain, counting down to a timed pause,
// and the timed pause seen by the other players, with its box), and the
// message log strip open and hidden.
#include <gtest/gtest.h>

#include "dialogs/messages/MessageSettingsPage.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "dialogs/messages/PauseControl.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TimedDrawable.h"

namespace {

using noticetest::NoticeWorld;

class NoticePicturesTest : public NoticeWorld {
protected:
    void Crop(const char* name, const CPopupWindow& window) {
        screen.CheckGolden(name, window.x, window.y, window.x + window.width,
                           window.y + window.height);
    }
};

TEST_F(NoticePicturesTest, Panels) {
    PostGameMessage1At(39, 2, "Brenmark", "Brenmark", 12);
    popups.Draw(0);
    Crop("notice_map_link_panel", *popups.At(0));
    popups.DeleteAll();

    g_pendingHistoryName = "The comet";
    g_pendingHistoryText = "It was seen for forty nights.";
    ShowGameMessage(
        4, 2, "A comet;A comet is seen over the capital.;The astrologers are uneasy.;Omens of war",
        -1, -1);
    popups.Draw(0);
    auto* panel = Top<CEventPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(BlockText(*panel, 3), "OMENS OF WAR");
    Crop("notice_event_panel", *popups.At(0));
}

TEST_F(NoticePicturesTest, TheOtherPanels) {
    struct Case {
        const char* golden;
        int32_t type;
        int32_t linkA;
        int32_t linkB;
    };
    const Case cases[] = {
        {"notice_plain_panel", 11, -1, -1},      // one button
        {"notice_window_link_panel", 7, -1, 30}, // close and open the window
        {"notice_monarch_panel", 4, -1, 22},     // event page with a window link
        {"notice_goto_panel", 4, 12, -1},        // event page with a province link
    };
    g_pendingHistoryName = "The comet";
    g_pendingHistoryText = "It was seen for forty nights.";
    for (const Case& c : cases) {
        ShowGameMessage(
            c.type, 2,
            "A notice;My lord, a comet is seen.;The astrologers are uneasy.;Omens of war", c.linkA,
            c.linkB);
        ASSERT_EQ(popups.GetCount(), 1u) << c.golden;
        g_screen->Fill(0);
        popups.Draw(0);
        Crop(c.golden, *popups.At(0));
        popups.DeleteAll();
    }
}

TEST_F(NoticePicturesTest, TheSettingsPage) {
    CMessageSettingsPage page;
    page.Open(Rect{220, 40, 580, 496});
    screen.SetTarget(page);
    g_screen->Fill(0);
    page.Draw(0);
    // Choose the fourth row (type 2) and draw again.
    CTextArea& list = *page.TypeList();
    CTextItem* row = list.GetLine(3);
    screen.Click(row->x + 30, row->y + 2);
    g_screen->Fill(0);
    page.Draw(0);
    EXPECT_EQ(page.GetSelectedType(), 3);
    screen.CheckGolden("notice_settings_page", 220, 40, 580, 496);
    page.Close();
}

TEST_F(NoticePicturesTest, ThePauseTexts) {
    // The popups (the timed pause's box), then the text over the map.
    const auto check = [&](CPauseControl& control, const char* golden, int32_t bottom) {
        g_screen->Fill(0);
        popups.Draw(0);
        control.Draw(0);
        screen.CheckGolden(golden, 224, 30, 800, bottom);
    };
    CPauseControl control;
    COVPauseEvent pause(EVT_PAUSE, g_broadcastId, 5);
    control.HandleMessage(pause);
    check(control, "notice_pause", 60);

    // A session whose pauses are timed: another player's pause counts down
    // to its start, then the box shows how long it may last.
    CNetSession session;
    session.m_active = 1;
    session.m_limitedPause = 1;
    session.m_localPlayerId = 501;
    g_netSession = &session;
    CPauseControl timed;
    COVPauseEvent other(EVT_PAUSE, g_broadcastId, 777);
    timed.HandleMessage(other);
    check(timed, "notice_pause_countdown", 60);
    COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, g_broadcastId);
    g_gameTimer->interrupts += 5 * kCountdownUnit;
    timed.HandleMessage(tick);
    g_gameTimer->interrupts += 10 * kCountdownUnit;
    timed.HandleMessage(tick);
    ASSERT_NE(timed.GetBox(), nullptr);
    EXPECT_EQ(timed.GetShownText(), "The pause ends in 20");
    check(timed, "notice_pause_others", 90);
    g_netSession = nullptr;
}

TEST_F(NoticePicturesTest, SetupPopupOfAnAnswerBox) {
    CMessageSetupPopup* popup = CMessageSetupPopup::Open(40, {300, 200});
    ASSERT_NE(popup, nullptr);
    popups.Draw(0);
    Crop("notice_setup_answer_box", *popup);
}

TEST_F(NoticePicturesTest, TheLogStripOpenAndHidden) {
    SetSetting(39, kSettingLog);
    for (int i = 0; i < 6; ++i)
        PostGameMessage1At(39, 2, "Brenmark", "Brenmark", 12);
    PostGameMessage1(108, 2, "Avaris", "Avaris");
    g_screen->Fill(0);
    g_messageLogWindow->Draw(0);
    screen.CheckGolden("notice_log_open", 224, 480, 800, 600);
    g_messageLogWindow->open = 0;
    g_screen->Fill(0);
    g_messageLogWindow->Draw(0);
    screen.CheckGolden("notice_log_hidden", 224, 560, 800, 600);
}

} // namespace
