// The sea zone window over the demo scenario with the real main screen: the
// weather picked from the zone's freezing flag, the season and the storm,
// the storm drawn also over ice, the weather word in the status lines, and
// the weather read again every month.
#include <string>

#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/province/SeaZoneWindow.h"

namespace screentest {
namespace {

class SeaZoneWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CSeaZoneWindow*>(screen->GetInfoWindow(WINDOW_SEA_ZONE));
        ASSERT_NE(window, nullptr);
        zone = GetProvince(kFleetSeaZone);
        ASSERT_TRUE(zone->IsSea());
    }

    void Set(bool freezes, bool winter, bool storm) {
        zone->iceZone = freezes ? 1 : 0;
        zone->winter = winter ? 1 : 0;
        zone->storm = storm ? 1 : 0;
    }

    void ShowZone() {
        g_selectedProvince = 0;
        SelectProvince(kFleetSeaZone);
        screen->ShowInfoWindow(WINDOW_SEA_ZONE);
        ASSERT_EQ(screen->activeWindow, WINDOW_SEA_ZONE);
    }

    CSeaZoneWindow* window = nullptr;
    CProvince* zone = nullptr;
};

TEST_F(SeaZoneWindowTest, TheWeatherFollowsIceSeasonAndStorm) {
    struct Case {
        bool freezes;
        bool winter;
        bool storm;
        const char* background;
        const char* word;
    };
    const Case cases[] = {
        // Ice only for a freezing zone in winter, whatever the storm.
        {true, true, false, "gfx\\interface\\iw_seaice.bmp", "SEA_ICEY"},
        {true, true, true, "gfx\\interface\\iw_seaice.bmp", "SEA_ICEY"},
        // Outside winter a freezing zone follows the storm.
        {true, false, true, "gfx\\interface\\sziw_bad.bmp", "SEA_STORMY"},
        {true, false, false, "gfx\\interface\\sziw_good.bmp", "SEA_CLEAR"},
        // A zone that never freezes is never icy.
        {false, true, false, "gfx\\interface\\sziw_good.bmp", "SEA_CLEAR"},
        {false, true, true, "gfx\\interface\\sziw_bad.bmp", "SEA_STORMY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freezes << c.winter << c.storm);
        Set(c.freezes, c.winter, c.storm);
        ShowZone();
        EXPECT_EQ(window->GetImageName(), c.background);
        screen->DrawScreen(0);
        EXPECT_EQ(std::string(screen->caption1), zone->displayName);
        EXPECT_EQ(std::string(screen->caption2), g_textDatabase.GetText(c.word));
        // No rollover lines.
        EXPECT_EQ(window->GetRolloverInfo(100, 200), nullptr);
    }
}

TEST_F(SeaZoneWindowTest, TheMonthReadsTheWeatherAgain) {
    Set(true, false, false);
    ShowZone();
    EXPECT_EQ(window->GetImageName(), "gfx\\interface\\sziw_good.bmp");
    Set(true, true, false);
    COVSimpleEvent month(EVT_TIMER_MONTH, ObjectId());
    window->HandleEvent(month);
    EXPECT_EQ(window->GetImageName(), "gfx\\interface\\iw_seaice.bmp");
}

TEST_F(SeaZoneWindowTest, ANoSelectionShowsAClearSeaAndSaysNothing) {
    g_selectedProvince = 0;
    screen->ShowInfoWindow(WINDOW_SEA_ZONE);
    screen->SetStatusText("", "");
    screen->DrawScreen(0);
    EXPECT_EQ(window->GetImageName(), "gfx\\interface\\sziw_good.bmp");
    EXPECT_STREQ(screen->caption1, "");
}

TEST_F(SeaZoneWindowTest, IceWithAStormLooksRight) {
    Set(true, true, true);
    harness.Fill(0);
    ShowZone();
    screen->DrawScreen(0);
    harness.CheckGolden("sea_zone_ice_storm", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
