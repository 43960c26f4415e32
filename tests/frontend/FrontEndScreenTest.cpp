// The front-end screen base: the swallowed first messages, the background,
// the shared shadows loaded once and again after being freed, and a missing
// picture that leaves the screen without it.
#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "frontend/screens/FrontEndScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "tests/ui/ScreenHarness.h"

namespace {

// Runs a bare front-end screen against the test harness to check what every derived screen
// inherits from its base. CountingScreen lets the base answer first and counts only what the base
// passes on, so the swallowed messages show up as a gap in the count. The shadows are global and
// outlive the screens that load them, so their test frees them before it starts.
constexpr const char* kBackground = "GFX\\interface\\frontend\\bg_start.bmp";

// Counts the messages that reach its own handling.
class CountingScreen : public CFrontEndScreen {
public:
    using CFrontEndScreen::CFrontEndScreen;
    int HandleMessage(COVEvent& event) override {
        // The base must see each message first: its countdown runs there, and an answer other than
        // kScreenNotHandled means the message is spent and must not be counted.
        const int answer = CFrontEndScreen::HandleMessage(event);
        if (answer != kScreenNotHandled)
            return answer;
        ++seen;
        return kScreenHandled;
    }
    bool HasBackground() const { return background != nullptr; }
    int seen = 0;
};

TEST(FrontEndScreenTest, FirstFiveMessagesAreSwallowed) {
    uitest::ScreenHarness screen;
    CountingScreen counting(nullptr);
    screen.SetTarget([&counting](COVEvent& event) { return counting.HandleMessage(event); });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen.Click(400, 300), kScreenHandled) << i; // press and release: two each
    // Five clicks make ten messages. The first two clicks and the press of the third are
    // swallowed; the release of the third and the last two clicks are counted.
    EXPECT_EQ(counting.seen, 5);
    EXPECT_EQ(counting.messageCountdown, 0u);
    EXPECT_EQ(counting.forward, 1);
    EXPECT_EQ(counting.GetState(), -1);
    EXPECT_EQ(counting.GetNextState(), -1);
    EXPECT_EQ(counting.GetChosenFile(), "scenarios\\Deri Zov Oru Daru");
}

TEST(FrontEndScreenTest, BackgroundCoversTheScreen) {
    uitest::ScreenHarness screen;
    screen.Fill(0x1234);
    CountingScreen withBackground(kBackground);
    ASSERT_TRUE(withBackground.HasBackground());
    withBackground.Update(0);
    // The grid takes 17 rows by 20 columns, 340 points. More than 200 must differ from the fill,
    // which leaves room for picture points that happen to have its colour.
    int changed = 0;
    for (int32_t y = 0; y < 600; y += 37)
        for (int32_t x = 0; x < 800; x += 41)
            changed += screen.PixelAt(x, y) != 0x1234;
    EXPECT_GT(changed, 200);

    // Without a background nothing is drawn.
    screen.Fill(0x1234);
    CountingScreen bare(nullptr);
    bare.Update(0);
    EXPECT_EQ(screen.PixelAt(0, 0), 0x1234);
    EXPECT_EQ(screen.PixelAt(799, 599), 0x1234);
}

TEST(FrontEndScreenTest, MissingBackgroundIsLeftOut) {
    uitest::ScreenHarness screen;
    screen.Fill(0x4321);
    CountingScreen missing("GFX\\interface\\frontend\\no such background.bmp");
    EXPECT_FALSE(missing.HasBackground());
    missing.Update(0);
    EXPECT_EQ(screen.PixelAt(400, 300), 0x4321);
}

TEST(FrontEndScreenTest, ShadowsLoadOnceAndAgainAfterBeingFreed) {
    uitest::ScreenHarness screen;
    // Shadows left by an earlier test would let the checks below pass without any loading by the
    // first screen.
    FreeFrontEndShadows();
    {
        CountingScreen first(nullptr);
        for (CSprite* shadow : g_frontEndShadows) {
            ASSERT_NE(shadow, nullptr);
            ASSERT_NE(shadow->image, nullptr);
            EXPECT_EQ(shadow->image->kind, kImageDarkMap);
            EXPECT_NE(shadow->image->frames, nullptr);
        }
    }
    // The first screen is already destroyed here, so the same pointer after the second one is
    // built shows both that the shadows survived and that they were not loaded again.
    CSprite* const loaded = g_frontEndShadows[kShadowBigButton];
    CountingScreen second(nullptr);
    EXPECT_EQ(g_frontEndShadows[kShadowBigButton], loaded); // the shadows stay
    FreeFrontEndShadows();
    for (CSprite* shadow : g_frontEndShadows)
        EXPECT_EQ(shadow, nullptr);
    CountingScreen third(nullptr);
    EXPECT_NE(g_frontEndShadows[kShadowBoxTriple], nullptr);
    ReloadFrontEndShadows();
    EXPECT_NE(g_frontEndShadows[kShadowButton], nullptr);
    FreeFrontEndShadows();
}

} // namespace
