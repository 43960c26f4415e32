// The message log: the frame tick keeps the newest hundred entries, the
// strip's hit test and toggle, and a line's clicks following its links or
// opening the setup popup of its type.
#include <gtest/gtest.h>

#include "dialogs/events/TextItems.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "engine/Font.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/Button.h"

namespace {

using noticetest::CentredOn;
using noticetest::NoticeWorld;
using noticetest::WindowsShown;

class MessageLogTest : public NoticeWorld {
protected:
    CMessageLogWindow& log = *g_messageLogWindow;

    void Fill(size_t n) {
        for (size_t i = 0; i < n; ++i)
            log.AddEntry(MessageLogEntry("line " + std::to_string(i)), 39);
    }
    int FrameTick() {
        COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, g_broadcastId);
        return g_gameFrameHooks.messageLog(tick);
    }
};

TEST_F(MessageLogTest, TheFrameTickKeepsTheNewestHundred) {
    log.RemoveOldest(); // empty: nothing
    EXPECT_EQ(log.GetEntryCount(), 0u);
    Fill(100);
    FrameTick();
    EXPECT_EQ(log.GetEntryCount(), 100u);
    Fill(1);
    FrameTick();
    ASSERT_EQ(log.GetEntryCount(), 100u);
    EXPECT_EQ(log.GetEntry(0).text, "line 1");
    EXPECT_EQ(log.TextList().GetLineCount(), 100u);
    // Each tick removes one.
    Fill(3);
    FrameTick();
    FrameTick();
    EXPECT_EQ(log.GetEntryCount(), 101u);
    FrameTick();
    FrameTick();
    EXPECT_EQ(log.GetEntryCount(), 100u);
    while (log.GetEntryCount() > 0)
        log.RemoveOldest();
    EXPECT_EQ(log.TextList().GetLineCount(), 0u);
    log.RemoveOldest();
}

TEST_F(MessageLogTest, HitTestEdgeRowAndTheToggle) {
    const int32_t edge = 600 - log.GetStripHeight() - 16;
    EXPECT_EQ(log.GetTopEdge(), edge);
    EXPECT_TRUE(log.HitTest(400, edge));
    EXPECT_FALSE(log.HitTest(400, edge - 1));
    EXPECT_TRUE(log.HitTest(400, 599));

    screen.SetTarget(log);
    log.Draw(0);
    CButton& toggle = log.ToggleButton();
    const int32_t tx = toggle.x + toggle.GetWidth() / 2;
    const int32_t ty = toggle.y + toggle.GetHeight() / 2;
    screen.Click(tx, ty);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.HitTest(400, 599));
    // A line added while hidden keeps the strip hidden; it is there once
    // the strip opens.
    log.AddEntry(MessageLogEntry("while hidden"), 39);
    EXPECT_FALSE(log.IsOpen());
    log.Draw(0);
    screen.Click(toggle.x + toggle.GetWidth() / 2, toggle.y + toggle.GetHeight() / 2);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.GetLines().back(), "while hidden");
}

TEST_F(MessageLogTest, ALineFollowsItsLinksAndOpensTheSetupOfItsType) {
    log.AddEntry(MessageLogEntry("no links"), 39);
    log.AddEntry(MessageLogEntry("to province 12", 12, -1), 39);
    log.AddEntry(MessageLogEntry("to window 22", -1, 22), -1);
    screen.SetTarget(log);
    log.Draw(0);
    CTextArea& list = log.TextList();
    const auto lineY = [&](size_t index) { return list.GetLine(index)->y + 2; };
    const int32_t x = list.x + 40;
    for (size_t i = 0; i < 3; ++i) {
        screen.PointAt(x, lineY(i));
        CInputEvent twice(EVT_MOUSELBDOUBLECLICK, g_broadcastId, 0, 0, x, lineY(i));
        screen.Send(twice);
    }
    EXPECT_EQ(CentredOn(), std::vector<int32_t>{12});
    EXPECT_EQ(WindowsShown(), std::vector<int32_t>{22});

    // A right click opens the setup popup of the line's type; a line
    // without a type opens none.
    CInputEvent rightNone(EVT_MOUSERBUP, g_broadcastId, 0, 0, x, lineY(2));
    screen.Send(rightNone);
    EXPECT_EQ(popups.GetCount(), 0u);
    CInputEvent right(EVT_MOUSERBUP, g_broadcastId, 0, 0, x, lineY(1));
    screen.Send(right);
    ASSERT_NE(Top<CMessageSetupPopup>(), nullptr);
}

TEST_F(MessageLogTest, WordWrapOfTheTextItems) {
    CFont* font = uitest::ScreenHarness::Font("gfx\\fonts\\garamond14.bmp");
    ASSERT_NE(font, nullptr);
    const int32_t wrap = 120;
    const std::string word(40, 'w');
    struct Case {
        std::string text;
        size_t lines;
    };
    const Case cases[] = {
        {"", 0},
        {"short", 1},
        {"one\ntwo\rthree", 3},
        {"a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g", 0},
        {word + " " + word, 0},
    };
    for (const Case& c : cases) {
        const auto lines = WrapTextLines(c.text, font, wrap);
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << c.text;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            // Continued lines begin with four spaces; no line reaches the
            // wrap width (a too-wide word breaks at it).
            if (i > 0 && c.text.find('\n') == std::string::npos) {
                EXPECT_EQ(lines[i].substr(0, 4), "    ") << c.text;
            }
            EXPECT_LT(font->GetTextWidth(lines[i]), wrap + font->GetTextWidth(" ")) << lines[i];
        }
    }
    // A word wider than the wrap width fills its line and breaks at the
    // width, every character kept; a word that fits a line of its own is
    // not broken.
    const std::string text = "x " + word + " y " + std::string(6, 'v');
    const auto lines = WrapTextLines(text, font, 60);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 3), "x w");
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += i > 0 ? lines[i].substr(4) : lines[i];
        const std::string shown = lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
        EXPECT_LT(font->GetTextWidth(shown), 60) << lines[i];
    }
    EXPECT_EQ(joined, text);
    EXPECT_NE(lines.back().find("vvvvvv"), std::string::npos) << lines.back();
    // A room narrower than a character still takes one on each line.
    EXPECT_EQ(WrapTextLines("www", font, 1), (std::vector<std::string>{"w", "    w", "    w"}));
}

} // namespace
