// The keyed popup: its texts from one stem, its two answers with the
// parameter to the player's country, and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "country/core/Country.h"
#include "dialogs/frame/KeyedPopup.h"
#include "net/Scheduler.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr uint32_t kPlayer = 4;

class KeyedPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_countryController.fill(0);
        g_countryController[kPlayer] = 1;
    }
    void TearDown() override { g_countryController.fill(0); }

    static size_t FilledBlocks(const CKeyedPopup& popup) {
        size_t filled = 0;
        for (int32_t block = 0; block < 8; ++block)
            if (popup.GetBlock(block)->GetLineCount() > 0)
                ++filled;
        return filled;
    }

    popuptest::PopupScreen world;
};

TEST_F(KeyedPopupTest, TextsComeFromTheStemAndTheStemIsKept) {
    std::string key = "QUIT";
    auto* popup = new CKeyedPopup(key, 7);
    key = "SOMETHING ELSE ENTIRELY";
    EXPECT_EQ(popup->GetKey(), "QUIT");
    // A header, a headline and the question: three text blocks.
    EXPECT_EQ(FilledBlocks(*popup), 3u);
    EXPECT_EQ(popup->FirstButton().GetLabel(), "Leave");
    ASSERT_NE(popup->SecondButton(), nullptr);
    EXPECT_EQ(popup->SecondButton()->GetLabel(), "Stay");

    // A stem without texts makes an empty dialog, not a crash.
    auto* empty = new CKeyedPopup("NO_SUCH_STEM", 0);
    EXPECT_EQ(FilledBlocks(*empty), 0u);
    world.popups.Draw(0);
}

// A click on a button, or its key as the player types it (Enter a typed
// character, Escape a key of the game's own codes), answers.
TEST_F(KeyedPopupTest, EachButtonAnswersWithItsTypeAndTheParameter) {
    constexpr uint32_t kEnter = 13;
    constexpr uint32_t kEscape = 14;
    struct Answer {
        bool first;
        bool byKey;
        uint32_t type;
    };
    for (const Answer answer : {Answer{true, false, 305u}, Answer{false, false, 306u},
                                Answer{true, true, 305u}, Answer{false, true, 306u}}) {
        const uint32_t type = answer.type;
        SCOPED_TRACE(testing::Message() << type << (answer.byKey ? " by key" : " by click"));
        g_scheduler.Clear();
        auto* popup = new CKeyedPopup("QUITHOST", 0xA1B2C3D4u);
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        CTextButton& button = answer.first ? popup->FirstButton() : *popup->SecondButton();
        const SpritePoint at = button.GetPosition();
        if (!answer.byKey)
            world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
        else if (answer.first)
            world.screen.Type(kEnter);
        else
            world.screen.Key(kEscape);
        EXPECT_EQ(world.popups.GetCount(), 0u) << "the popup closes";

        const auto posted = world.screen.Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].type, type);
        ASSERT_EQ(posted[0].bytes.size(), COVKeyedPopupAnswer::kSize);
        const COVEventData payload(posted[0].bytes.data(), posted[0].bytes.size());
        // Due at once, to the player's country, with the parameter.
        EXPECT_EQ(payload.GetTypeId(), type);
        EXPECT_EQ(payload.GetDueDate().GetDayCount(), 0);
        EXPECT_EQ(payload.GetReceiver(), ObjectId(3, kPlayer));
        EXPECT_EQ(payload.Get(COVKeyedPopupAnswer::kParameter), 0xA1B2C3D4u);
    }
    g_scheduler.Clear();
}

TEST_F(KeyedPopupTest, Picture) {
    new CKeyedPopup("QUIT", 0);
    world.popups.Draw(0);
    world.screen.CheckGolden("keyed_popup", 190, 90, 530, 330);
}

} // namespace
