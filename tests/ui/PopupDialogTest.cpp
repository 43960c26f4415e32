// Popup dialogs over the screen harness: the text pieces in their blocks,
// the height from blocks 2 to 7, the shields and the picture; event popups
// pause only a running single-player game that was not paused, and resume
// only the pause they made.
#include "ui/widgets/PopupDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/GameState.h"
#include "engine/Sprite.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

namespace {

// Checks how a dialog spreads a text separated by semicolons over its numbered blocks and derives
// its height from them. SetText fills the blocks, Layout then sizes and places them, and the tests
// read the results through GetBlock. Dialogs enter the popup list on construction and leave it on
// deletion. The event popup tests further down replace the game state and pause hooks with a
// shared record and compare the calls made over a popup's life.
class PopupDialogTest : public ::testing::Test {
protected:
    // Joins the lines of a block with "|", so a block wrapped into "a" and "b" reads "a|b" and a
    // wrap shows up in the comparison. Lines that are not labels are skipped, and an empty block
    // gives an empty string.
    static std::string BlockText(const CPopupDialog& dialog, int32_t block) {
        std::string text;
        const CTextArea* area = dialog.GetBlock(block);
        for (size_t i = 0; i < area->GetLineCount(); ++i)
            if (auto* label = dynamic_cast<CTextLabel*>(area->GetLine(i)))
                text += (i ? "|" : "") + label->GetFullText();
        return text;
    }

    popuptest::PopupScreen world;
    uitest::ScreenHarness& screen = world.screen;
};

TEST_F(PopupDialogTest, EmptyBlocksGiveTheSmallestHeight) {
    auto* dialog = new CPopupDialog(1);
    EXPECT_EQ(world.popups.At(0), dialog);
    dialog->Layout();
    EXPECT_EQ(dialog->width, 320);
    EXPECT_EQ(dialog->height, 144); // 116 + 6 x 5, rounded down to tiles
    ASSERT_NE(dialog->shield, nullptr);
    ASSERT_NE(dialog->overlay, nullptr);
    EXPECT_NE(dialog->overlay->GetWidth(), 0);
    // Deleted directly and not through the list: the dialog has to take itself out, or the world's
    // cleanup would delete it a second time.
    delete dialog;
    EXPECT_EQ(world.popups.GetCount(), 0u) << "a deleted dialog leaves the list";
}

TEST_F(PopupDialogTest, PiecesFillTheBlocksAndTheHeightFollowsThem) {
    auto* dialog = new CPopupDialog(1);
    dialog->SetText("Peace;The Amber Coast;They offer peace;terms;A white peace;signed;x;dropped");
    EXPECT_EQ(BlockText(*dialog, 0), "Peace");
    EXPECT_EQ(BlockText(*dialog, 1), "The Amber Coast");
    // Given as "terms": blocks 3 and 5 come out in upper case from SetText alone, while block 6
    // keeps its "x" as written.
    EXPECT_EQ(BlockText(*dialog, 3), "TERMS");
    EXPECT_EQ(BlockText(*dialog, 5), "SIGNED");
    EXPECT_EQ(BlockText(*dialog, 6), "x");
    EXPECT_EQ(BlockText(*dialog, 7), "") << "the text after the seventh ';' is dropped";
    dialog->Layout();
    int32_t expected = 116;
    // Blocks 0 and 1 add nothing to the height. Each of the others adds its lines plus a gap of 5,
    // even when empty: one line with a cell height of 18 adds 23.
    for (int32_t block = 2; block < 8; ++block)
        expected += static_cast<int32_t>(dialog->GetBlock(block)->GetLineCount()) *
                        dialog->GetBlock(block)->font->cellHeight +
                    5;
    EXPECT_EQ(dialog->height, expected / 16 * 16);
    world.popups.Draw(0);
    screen.CheckGolden("popup_dialog", dialog->x - 4, dialog->y - 4, dialog->x + dialog->width + 4,
                       dialog->y + dialog->height + 4);
}

TEST_F(PopupDialogTest, LongPiecesAndBlockChanges) {
    auto* dialog = new CPopupDialog(1);
    std::string words;
    while (words.size() < 600)
        words += "abc ";
    dialog->SetText(words + ";b");
    // The 600 characters arrive cut to 511 with "..." and wrapped.
    const CTextArea* area = dialog->GetBlock(0);
    ASSERT_GT(area->GetLineCount(), 1u);
    const std::string last =
        dynamic_cast<CTextLabel*>(area->GetLine(area->GetLineCount() - 1))->GetFullText();
    EXPECT_EQ(last.substr(last.size() - 3), "...");
    EXPECT_EQ(BlockText(*dialog, 1), "b");

    // A second text replaces the first.
    dialog->SetText("again;b");
    EXPECT_EQ(BlockText(*dialog, 0), "again");

    CFont* bold = uitest::ScreenHarness::Font("gfx\\fonts\\garamond14bold.bmp");
    dialog->SetTextArea(2, bold, 0xFFFF, 240);
    EXPECT_EQ(dialog->GetBlock(2)->width, 240);
    dialog->SetText("a;b;lower text");
    // Block 2 is not raised to upper case by SetText, so it takes this separate call after the
    // text is in.
    dialog->UpperCaseBlock(2);
    EXPECT_EQ(BlockText(*dialog, 2), "LOWER TEXT");
    // The block still shows its lines from the first.
    EXPECT_EQ(dialog->GetBlock(2)->GetFirstVisibleIndex(), 0);
    dialog->SetTextArea(9, bold, 0, 10); // no such block: nothing
    dialog->SetStyleName("military");
    EXPECT_EQ(dialog->styleName, "mil");
    dialog->Layout();
    // A block narrower than the dialog is centred in its width of 320, here at x = 40.
    EXPECT_EQ(dialog->GetBlock(2)->x, (320 - 240) / 2);
}

struct PauseRecord {
    bool started = true;
    bool paused = false;
    bool multiplayer = false;
    std::vector<std::string> calls;
};

// Global because the hooks are lambdas without captures and cannot reach the fixture's members.
PauseRecord g_pause;

class EventPopupTest : public ::testing::Test {
protected:
    EventPopupTest() {
        // The hooks are shared by the whole program, so they are saved before the first one is
        // replaced.
        m_savedState = g_gameState;
        m_savedHooks = g_eventPauseHooks;
        g_pause = {};
        g_gameState.isGameStarted = [] { return g_pause.started; };
        g_gameState.isPaused = [] { return g_pause.paused; };
        g_gameState.isMultiplayerGame = [] { return g_pause.multiplayer; };
        // Type 5 stands for a popup that pauses; every other number does not.
        g_eventPauseHooks.typePauses = [](int32_t type) { return type == 5; };
        // Only records the call and leaves paused as it was. The "unpause" expected later
        // therefore has to come from what the popup remembers, not from asking the game again.
        g_eventPauseHooks.pause = [] { g_pause.calls.push_back("pause"); };
        g_eventPauseHooks.unpause = [] { g_pause.calls.push_back("unpause"); };
    }
    ~EventPopupTest() override {
        g_gameState = m_savedState;
        g_eventPauseHooks = m_savedHooks;
    }

    popuptest::PopupScreen world;

private:
    GameStateHooks m_savedState;
    EventPauseHooks m_savedHooks;
};

TEST_F(EventPopupTest, PausesOnlyWhatItMayAndResumesOnlyItsOwnPause) {
    struct Case {
        const char* name;
        int32_t type;
        bool started, paused, multiplayer;
        // The calls expected over the popup's whole life, in order, its deletion included.
        std::vector<std::string> calls;
    } cases[] = {
        {"running single-player game", 5, true, false, false, {"pause", "unpause"}},
        {"paused by the player before", 5, true, true, false, {}},
        {"network game", 5, true, false, true, {}},
        {"type without pause", 6, true, false, false, {}},
        {"game not started", 5, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the popup is built, since the constructor already asks for the state
        // and may pause.
        g_pause = {c.started, c.paused, c.multiplayer, {}};
        auto* popup = new CEventPopup(c.type, 1);
        // Only the second case gives 1; a game not started or a network game gives 0.
        EXPECT_EQ(popup->pausedBefore, c.started && !c.multiplayer && c.paused ? 1 : 0);
        delete popup;
        EXPECT_EQ(g_pause.calls, c.calls);
    }
}

} // namespace
