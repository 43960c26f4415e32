// The event page window: ten lines a page behind a scroll that opens first,
// page buttons that stop at the ends, a jump button only with a province
// link, and its picture.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/events/EventPageWindow.h"
#include "tests/dialogs/NoticeWorld.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"

namespace {

using noticetest::CentredOn;
using noticetest::NoticeWorld;

class EventPageWindowTest : public NoticeWorld {
protected:
    // n short lines, one per line of the text.
    static std::string Lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += "Line " + std::to_string(i) + "\n";
        return text;
    }
    void ClickButton(CButton& button) {
        window->Draw(0);
        screen.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }
    CEventPageWindow* Open(int lines, int32_t link) {
        window = new CEventPageWindow("A Comet", "Seen over the capital.", Lines(lines), link);
        screen.SetTarget([this](COVEvent& event) { return popups.HandleEvent(event); });
        return window;
    }

    CEventPageWindow* window = nullptr;
};

TEST_F(EventPageWindowTest, PagesOfTenLinesStopAtTheEnds) {
    struct Case {
        int lines;
        int32_t lastPage;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{10, 0}, Case{11, 1}, Case{25, 2}}) {
        Open(c.lines, 0);
        EXPECT_EQ(window->GetLastPage(), c.lastPage) << c.lines;
        popups.DeleteAll();
    }

    Open(25, 0);
    EXPECT_TRUE(window->IsScrollClosed());
    // The page buttons do nothing while the scroll is closed.
    ClickButton(window->RightButton());
    EXPECT_EQ(window->GetPage(), 0);
    ClickButton(window->ScrollButton());
    EXPECT_FALSE(window->IsScrollClosed());
    EXPECT_EQ(window->PageLines().front(), "Line 1");
    EXPECT_EQ(window->PageLines().size(), 10u);
    ClickButton(window->LeftButton());
    EXPECT_EQ(window->GetPage(), 0);
    ClickButton(window->RightButton());
    ClickButton(window->RightButton());
    EXPECT_EQ(window->GetPage(), 2);
    EXPECT_EQ(window->PageLines().size(), 5u);
    EXPECT_EQ(window->PageLines().front(), "Line 21");
    ClickButton(window->RightButton());
    EXPECT_EQ(window->GetPage(), 2);
    ClickButton(window->LeftButton());
    EXPECT_EQ(window->GetPage(), 1);
}

TEST_F(EventPageWindowTest, TheJumpButtonOnlyWithALink) {
    Open(3, 0);
    EXPECT_EQ(window->JumpButton(), nullptr);
    // Without a link the close button is centred.
    window->Draw(0);
    EXPECT_EQ(window->CloseButton().x + window->CloseButton().GetWidth() / 2 - window->x, 180);
    popups.DeleteAll();
    Open(3, -1);
    EXPECT_EQ(window->JumpButton(), nullptr);
    popups.DeleteAll();

    Open(3, 12);
    ASSERT_NE(window->JumpButton(), nullptr);
    ClickButton(*window->JumpButton());
    EXPECT_EQ(CentredOn(), std::vector<int32_t>{12});
    EXPECT_EQ(popups.GetCount(), 1u);
    ClickButton(window->CloseButton());
    EXPECT_EQ(popups.GetCount(), 0u);
}

TEST_F(EventPageWindowTest, Picture) {
    Open(14, 12);
    ClickButton(window->ScrollButton());
    ClickButton(window->RightButton());
    popups.Draw(0);
    screen.CheckGolden("event_page", window->x, window->y, window->x + window->width,
                       window->y + window->height);
}

} // namespace
