// Every notice the generated world can open as a panel, and every keyed
// question, fits its dialog: with long names in its values and the highest
// form of address, no line of text runs into the buttons and no line is
// wider than its block. The dialog grows with the blocks below the title and
// the headline only, so a text of more than one line in either of those two
// would be drawn over the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/frame/KeyedPopup.h"
#include "dialogs/messages/MessageTypes.h"
#include "engine/Font.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/TextButton.h"

namespace {

using noticetest::NoticeWorld;

// Longer than the names of the generated worlds' countries, provinces,
// missions and leaders.
constexpr const char* kLongName = "Grand Duchy of Lithuania";

std::string WithLongValues(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
            out += text[i + 1] == 's' ? kLongName : "100000";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// What of the dialog does not fit above its buttons or in its blocks'
// width, or "" when all of it does.
std::string Misfits(const CPopupDialog& dialog, std::initializer_list<const CTextButton*> buttons) {
    int32_t buttonsTop = dialog.height;
    for (const CTextButton* button : buttons)
        if (button)
            buttonsTop = std::min(buttonsTop, button->y - dialog.y);
    std::string misfits;
    int32_t top = 17;
    for (int32_t block = 0; block < static_cast<int32_t>(kDialogBlockCount); ++block) {
        const CTextArea* area = dialog.GetBlock(block);
        const CFont* font = area->font;
        const int32_t lines = static_cast<int32_t>(area->GetLineCount());
        for (int32_t i = 0; i < lines; ++i) {
            const auto* label = dynamic_cast<const CTextLabel*>(area->GetLine(i));
            const int32_t bottom = top + (i + 1) * font->cellHeight;
            if (label && bottom > buttonsTop)
                misfits += "block " + std::to_string(block) + " \"" + label->GetFullText() +
                           "\" reaches " + std::to_string(bottom) + ", the buttons stand at " +
                           std::to_string(buttonsTop) + "\n";
            if (label && font->GetTextWidth(label->GetFullText()) > area->width)
                misfits += "block " + std::to_string(block) + " \"" + label->GetFullText() +
                           "\" is wider than " + std::to_string(area->width) + "\n";
        }
        // The dialog's fixed part holds one line of each of the first two
        // blocks, whatever the rounding of its height takes.
        if (block < 2 && lines > 1)
            misfits +=
                "block " + std::to_string(block) + " takes " + std::to_string(lines) + " lines\n";
        top += lines * font->cellHeight + 5;
    }
    return misfits;
}

class NoticeFitTest : public NoticeWorld {};

TEST_F(NoticeFitTest, EveryGeneratedBoxNoticeFitsAboveItsButtons) {
    // The longest form of address stands for every rank.
    SetText("MESS_MASTERCALL1", g_textDatabase.GetText("MESS_MASTERCALL6"));
    g_pendingHistoryName = kLongName;
    g_pendingHistoryText = kLongName;
    struct Links {
        int32_t a, b;
    };
    size_t panels = 0;
    for (int32_t type = 0; type < static_cast<int32_t>(g_messageTypes.size()); ++type) {
        const MessageTypeRecord& record = g_messageTypes[static_cast<size_t>(type)];
        if (record.displayKind > kEventPage)
            continue; // the offers show themselves
        SetSetting(type, kSettingBox);
        std::string text;
        ASSERT_TRUE(FetchMessageText(type, text)) << record.key;
        text = WithLongValues(text);
        // An event page is a different panel with a window link, a
        // province link or neither.
        std::vector<Links> links{{12, 18}};
        if (record.displayKind == kEventPage)
            links = {{-1, 18}, {12, -1}, {-1, -1}};
        for (const Links& link : links) {
            ShowGameMessage(type, 2, text, link.a, link.b);
            const auto* panel = Top<CMessagePanel>();
            ASSERT_NE(panel, nullptr) << record.key;
            EXPECT_EQ(Misfits(*panel, {panel->FirstButton(), panel->SecondButton(),
                                       panel->HistoryButton()}),
                      "")
                << record.key << " (kind " << record.displayKind << ", links " << link.a << ", "
                << link.b << ")";
            popups.DeleteAll();
            ++panels;
        }
    }
    EXPECT_GT(panels, 140u);
}

// The questions before leaving a game and the host-lost popup are laid out
// the same way.
TEST_F(NoticeFitTest, EveryGeneratedKeyedPopupFitsAboveItsButtons) {
    for (const char* key : {"QUIT", "QUITHOST", "QUITCLIENT", "HOST_DROP_MSG_CLIENT",
                            "DROPPEDBYHOST", "GAMEPARTED"}) {
        auto* popup = new CKeyedPopup(key, 0);
        EXPECT_EQ(Misfits(*popup, {&popup->FirstButton(), popup->SecondButton()}), "") << key;
        popups.DeleteAll();
    }
}

} // namespace
