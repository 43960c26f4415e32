// The ban notice: its header and text from the text database, closed by OK,
// and as a picture.
#include "frontend/screens/BanPopup.h"

#include <gtest/gtest.h>

#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextButton.h"

namespace {

TEST(BanPopup, ShowsTheBanTextsAndClosesOnOk) {
    popuptest::PopupScreen world;
    auto* box = new CBanPopup;
    world.popups.Draw(0);
    world.screen.CheckGolden("ban_box", box->x, box->y, box->x + box->width, box->y + box->height);
    world.screen.SetTarget(world.popups);
    CTextButton& ok = *box->GetOkButton();
    world.screen.Click(ok.x + ok.GetWidth() / 2, ok.y + ok.GetHeight() / 2);
    EXPECT_EQ(world.popups.GetCount(), 0u);
}

} // namespace
