// The hint popup in the generated world (five hints): the steps forward and
// back with their wrap, the settings it keeps, its buttons and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/frame/HintPopup.h"
#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "tests/TestSupport.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"

namespace {

class HintPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_kept = std::move(g_config);
        g_config = std::make_unique<CConfig>();
        g_config->SetWord(ConfigOffset::kShowHints, 1);
        g_config->SetWord(ConfigOffset::kHintCursor, 1);
    }
    void TearDown() override { g_config = std::move(m_kept); }

    uint32_t Cursor() const { return g_config->GetWord(ConfigOffset::kHintCursor); }

    // Clicks the centre of a button of the popup.
    void Click(CButton& button) {
        world.screen.SetTarget(*popup);
        const SpritePoint at = button.GetPosition();
        world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
    }

    // Closing a hint popup writes "config.ov" into the current folder: the
    // tests close theirs in a folder of their own, never in the shared
    // demo world.
    void CloseAllAway() {
        test::InFolder away(saves.Path());
        world.popups.DeleteAll();
    }

    test::TempDir saves;
    popuptest::PopupScreen world;
    CHintPopup* popup = nullptr;

private:
    std::unique_ptr<CConfig> m_kept;
};

TEST_F(HintPopupTest, StepsForwardAndBackWithTheirWrap) {
    struct Case {
        const char* what;
        uint32_t cursor;
        std::string moves; // N next, P previous
        std::vector<int32_t> shown;
        uint32_t cursorAfter;
    };
    const Case cases[] = {
        // A first move "backward" would skip to hint 3.
        {"the first hint is the cursor's", 1, "", {1}, 2},
        {"forward in turn", 1, "NN", {1, 2, 3}, 4},
        {"past the last hint the first", 4, "NN", {4, 5, 1}, 2},
        {"a cursor far beyond the hints starts again", 40, "", {1}, 2},
        {"next then previous: the hint before", 2, "NP", {2, 3, 2}, 1},
        {"back from the first: the highest hint", 1, "P", {1, 5}, 4},
        {"back twice, then forward", 4, "PPN", {4, 3, 2, 3}, 4},
        {"a cursor of 0 shows the first", 0, "N", {1, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_config->SetWord(ConfigOffset::kHintCursor, c.cursor);
        std::optional<test::InFolder> away;
        CHintPopup hints;
        std::vector<int32_t> shown{hints.GetCurrentHint()};
        for (char move : c.moves) {
            if (move == 'N')
                hints.ShowNext();
            else
                hints.ShowPrevious();
            shown.push_back(hints.GetCurrentHint());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Cursor(), c.cursorAfter);
        EXPECT_EQ(hints.GetText(), HintText(shown.back()));
        away.emplace(saves.Path());
    }
}

TEST_F(HintPopupTest, WithoutAnyHintNothingBreaksAndPreviousKeepsTheHint) {
    test::TempDir texts;
    texts.WriteFile("config/text.csv", "KEY;T;T;T;T;T;T;T;T;T;T\nHINT_HEADER;Hints;;;;;;;;;;\n"
                                       "HINT_7;;;;;;;;;;;\n#EOF\n");
    {
        test::InFolder in(texts.Path());
        ASSERT_TRUE(g_textDatabase.Load(0));
    }
    {
        g_config->SetWord(ConfigOffset::kHintCursor, 7);
        std::optional<test::InFolder> away;
        CHintPopup hints;
        EXPECT_EQ(hints.GetCurrentHint(), 1);
        EXPECT_EQ(hints.GetText(), "");
        hints.ShowPrevious();
        EXPECT_EQ(hints.GetCurrentHint(), 1);
        EXPECT_EQ(Cursor(), 2u);
        hints.ShowNext();
        EXPECT_EQ(hints.GetCurrentHint(), 1);
        away.emplace(saves.Path());
    }
    g_textDatabase.Load(0);
}

TEST_F(HintPopupTest, ButtonsStepCloseAndTheBoxIsStoredOnClosing) {
    popup = new CHintPopup; // enters the popup list
    world.popups.Draw(0);
    EXPECT_TRUE(popup->IsChecked());
    EXPECT_EQ(popup->GetCurrentHint(), 1);

    Click(popup->NextButton());
    EXPECT_EQ(popup->GetCurrentHint(), 2);
    Click(popup->PreviousButton());
    EXPECT_EQ(popup->GetCurrentHint(), 1);
    Click(popup->CheckBox());
    EXPECT_FALSE(popup->IsChecked());
    Click(popup->CheckBox());
    Click(popup->CheckBox());
    EXPECT_FALSE(popup->IsChecked());

    // Close answers "delete me"; the popup list deletes the popup, which
    // writes the settings file (here into a folder of the test's own).
    test::InFolder in(saves.Path());
    world.screen.SetTarget(world.popups);
    CTextButton& close = popup->CloseButton();
    const SpritePoint at = close.GetPosition();
    world.screen.Press(at.x + 4, at.y + 4);
    world.screen.Release(at.x + 4, at.y + 4);
    EXPECT_EQ(world.popups.GetCount(), 0u);
    CConfig stored;
    stored.Load();
    EXPECT_EQ(stored.GetWord(ConfigOffset::kShowHints), 0u);
    // Back from hint 2 to hint 1: the cursor stands before hint 1.
    EXPECT_EQ(stored.GetWord(ConfigOffset::kHintCursor), 0u);
}

TEST_F(HintPopupTest, Picture) {
    g_config->SetWord(ConfigOffset::kHintCursor, 3);
    new CHintPopup; // enters the popup list, which deletes it
    world.popups.Draw(0);
    world.screen.CheckGolden("hint_popup", 240, 190, 560, 410);
    CloseAllAway();
}

} // namespace
