// What the game frame and the countries ask of the player's screen: whether
// the year book is open, and the country's warning box.
#include <gtest/gtest.h>

#include <string>

#include "country/seams/CountryTick.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/MessageBox.h"
#include "windows/yearbook/YearBook.h"

namespace {

TEST(ScreenHooksTest, TheFrameSeesTheYearBookOpenAndShut) {
    ASSERT_NE(g_gameFrameHooks.yearBookOpen, nullptr);
    g_yearBookOpen = 1;
    EXPECT_TRUE(g_gameFrameHooks.yearBookOpen());
    g_yearBookOpen = 0;
    EXPECT_FALSE(g_gameFrameHooks.yearBookOpen());
}

TEST(ScreenHooksTest, TheCountrysWarningBoxGoesOnThePopupLayerOnly) {
    ASSERT_NE(g_countryTick.showMessageBox, nullptr);
    {
        popuptest::PopupScreen world;
        g_countryTick.showMessageBox("Brenmark has a potential money mismatch\n");
        ASSERT_EQ(world.popups.GetCount(), 1u);
        EXPECT_NE(dynamic_cast<CMessageBox*>(world.popups.At(0)), nullptr);
        world.popups.DeleteAll();
    }
    // Without a popup layer nothing is made (and nothing leaks).
    g_countryTick.showMessageBox("Brenmark has a potential money mismatch\n");
}

} // namespace
