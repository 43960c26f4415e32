// The message settings page: the grouped list of every type, the radio
// buttons of the selected type, DEFAULT, CANCEL restoring every type as the
// page found it, and OK storing the settings into "config.ov".
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "dialogs/events/TextItems.h"
#include "dialogs/messages/MessageSettingsPage.h"
#include "engine/Config.h"
#include "tests/TestSupport.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextButton.h"

namespace {

using noticetest::NoticeWorld;

// By default type 20 is a box that pauses, so a test that wants DEFAULT to change anything must
// first set it to something else.
constexpr int32_t kMercSend = 20;
constexpr int32_t kPeaceOffer = 40;

// The page is opened and drawn in the constructor, before a test body runs. A test that edits the
// type table directly must call Open again, as the DEFAULT test does, so that the page starts from
// the edited table.
class MessageSettingsPageTest : public NoticeWorld {
protected:
    MessageSettingsPageTest() {
        page.Open(Rect{200, 60, 560, 540});
        screen.SetTarget(page);
        page.Draw(0);
    }
    ~MessageSettingsPageTest() override { page.Close(); }

    // The list's row of the type (the n-th when it stands twice).
    CSelectableTextItem* Row(int32_t type, int n = 0) const {
        CTextArea& list = *page.TypeList();
        // Lines that are not selectable items fail the cast and are passed over. n drops only on a
        // matching row, since && evaluates it last: with n = 1 the first row of type 133 leaves 0
        // and the second is returned.
        for (size_t i = 0; i < list.GetLineCount(); ++i)
            if (auto* item = dynamic_cast<CSelectableTextItem*>(list.GetLine(i)))
                if (item->messageType == type && n-- == 0)
                    return item;
        return nullptr;
    }
    // Scrolls the row into view, draws, and clicks it.
    void Choose(int32_t type, int n = 0) {
        CTextArea& list = *page.TypeList();
        // The loop below can only scroll down, so it has to start from the top.
        list.ScrollToTop();
        CSelectableTextItem* row = Row(type, n);
        // A fatal assertion leaves this helper alone; the calling test goes on.
        ASSERT_NE(row, nullptr);
        // The bound ends the loop if the row never comes fully into view.
        for (int guard = 0; guard < 200; ++guard) {
            page.Draw(0);
            // The whole row must fit: in a list from y 100 with height 300, a row 14 high passes
            // at y 386 and fails at 387.
            if (row->y >= list.y && row->y + row->GetHeight() <= list.y + list.height)
                break;
            list.ScrollDown();
        }
        page.Draw(0);
        screen.Click(row->x + 30, row->y + 2);
    }
    void ClickRadio(int32_t setting) {
        CRadioButton& button = *page.RadioButton(setting);
        screen.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }
    static void ClickButton(uitest::ScreenHarness& h, CButton& button) {
        h.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }

    CMessageSettingsPage page;
};

TEST_F(MessageSettingsPageTest, TheRowTableHoldsEveryTypeButTheTutorial) {
    const auto& rows = kMessageSettingsRows;
    EXPECT_EQ(rows.back().kind, MessageSettingsRow::kEnd);
    // A multiset, because two types stand in the table twice and a set would hide that.
    std::multiset<int32_t> types;
    int headings = 0;
    for (const MessageSettingsRow& row : rows) {
        if (row.kind == MessageSettingsRow::kType)
            types.insert(row.type);
        headings += row.kind == MessageSettingsRow::kHeading;
    }
    EXPECT_EQ(headings, 5);
    EXPECT_EQ(types.count(1), 0u);
    EXPECT_EQ(types.count(133), 2u);
    EXPECT_EQ(types.count(134), 2u);
    // With the counts above, types 0 to 150 take 148 + 2 + 2 = 152 rows.
    for (int32_t type = 0; type < 151; ++type)
        if (type != 1 && type != 133 && type != 134) {
            EXPECT_EQ(types.count(type), 1u) << type;
        }
    EXPECT_EQ(Row(15)->GetLines().empty(), false);
}

TEST_F(MessageSettingsPageTest, CancelRestoresEveryType) {
    const auto before = g_messageTypes;
    Choose(kMercSend);
    EXPECT_EQ(page.GetSelectedType(), kMercSend);
    EXPECT_EQ(page.Radio()->selectedId, static_cast<uint32_t>(kSettingBoxAndPause));
    ClickRadio(kSettingOff);
    // The click writes the table at once, without waiting for OK, which is what gives CANCEL
    // something to undo.
    EXPECT_EQ(FindMessageType(kMercSend)->display, 0);
    Choose(39);
    ClickRadio(kSettingLog);
    Choose(150);
    ClickRadio(kSettingBoxAndPause);
    // Type 150 starts as a box without pause, so this is a real change.
    EXPECT_EQ(GetMessageSetting(*FindMessageType(150)), kSettingBoxAndPause);
    ClickButton(screen, *page.CancelButton());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(g_messageTypes[i].display, before[i].display) << i;
        EXPECT_EQ(g_messageTypes[i].box, before[i].box) << i;
        EXPECT_EQ(g_messageTypes[i].pause, before[i].pause) << i;
    }
}

TEST_F(MessageSettingsPageTest, DefaultTakesTheFactorySettingAndTheRowsShareOneRecord) {
    SetSetting(kMercSend, kSettingLog);
    page.Open(Rect{200, 60, 560, 540});
    Choose(kMercSend);
    ClickButton(screen, *page.DefaultButton());
    EXPECT_EQ(page.Radio()->selectedId, static_cast<uint32_t>(kSettingBoxAndPause));
    EXPECT_EQ(GetMessageSetting(*FindMessageType(kMercSend)), kSettingBoxAndPause);

    // Type 133 stands in two groups; either row edits the one type.
    Choose(133, 1);
    EXPECT_EQ(page.GetSelectedType(), 133);
    ClickRadio(kSettingLog);
    Choose(133, 0);
    EXPECT_EQ(page.Radio()->selectedId, static_cast<uint32_t>(kSettingLog));
}

TEST_F(MessageSettingsPageTest, AnAnswerBoxCannotBeSwitchedOff) {
    Choose(kPeaceOffer);
    ASSERT_EQ(page.GetSelectedType(), kPeaceOffer);
    EXPECT_TRUE(page.RadioButton(kSettingOff)->disabled);
    // The click is sent although the button is disabled, to show that it has no effect on the
    // table.
    ClickRadio(kSettingOff);
    EXPECT_EQ(FindMessageType(kPeaceOffer)->display, 1);
    Choose(kMercSend);
    // The button's state follows the selected type and does not stay disabled.
    EXPECT_FALSE(page.RadioButton(kSettingOff)->disabled);
}

TEST_F(MessageSettingsPageTest, OkStoresTheSettingsIntoTheSettingsFile) {
    Choose(39);
    ClickRadio(kSettingOff);
    test::ScopedGameDir dir;
    g_config = std::make_unique<CConfig>();
    ClickButton(screen, *page.OkButton());
    const std::string file = dir.ReadFile("config.ov");
    ASSERT_EQ(file.size(), 620u);
    // The display bytes start at 12, so type 39 is byte 51; its neighbour at 52 must keep its 1.
    EXPECT_EQ(file[12 + 39], 0);
    EXPECT_EQ(file[12 + 40], 1);
    // g_config is global and would otherwise outlive the directory of this test.
    g_config.reset();
}

} // namespace
