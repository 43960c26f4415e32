// The notices on the screen, as golden crops from the generated world: a
// map-link panel, an event panel with its history button, the setup popup
// of an answer box, and the message log strip open and hidden.
#include <gtest/gtest.h>

#include "dialogs/messages/MessageSetupPopup.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/Button.h"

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
    ShowGameMessage(4, 2, "A comet;A comet is seen over the capital.;The astrologers are uneasy.;Omens of war", -1, -1);
    popups.Draw(0);
    auto* panel = Top<CEventPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(BlockText(*panel, 3), "OMENS OF WAR");
    Crop("notice_event_panel", *popups.At(0));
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
    PostGameMessage1(108, 2, "Dunmere", "Dunmere");
    g_screen->Fill(0);
    g_messageLogWindow->Draw(0);
    screen.CheckGolden("notice_log_open", 224, 480, 800, 600);
    g_messageLogWindow->open = 0;
    g_screen->Fill(0);
    g_messageLogWindow->Draw(0);
    screen.CheckGolden("notice_log_hidden", 224, 560, 800, 600);
}

} // namespace
