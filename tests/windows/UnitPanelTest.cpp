// The unit panel's and unit pictures' rules that need no game: the rank
// frame, the figures as shown, the regiments, the morale bar, the picture
// and backdrop frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "windows/units/UnitInfoPanel.h"
#include "world/Province.h"

namespace {

// Rank 0 is the one rank tested with both categories: a monarch gets frame 0, a general frame 1.
// Ranks 1 to 3 then step through frames 2 to 4, ranks 4 to 24 share frame 5, and from 25 on the
// frame is 6 for a monarch too.
TEST(UnitPanelTest, RankFramesByRankAndCategory) {
    struct Case {
        int32_t rank;
        int32_t category;
        int32_t frame;
    };
    constexpr int32_t kGeneral = 0;
    for (const Case& c :
         {Case{0, CUnitInfoPanel::kMonarch, 0}, Case{0, kGeneral, 1}, Case{1, kGeneral, 2},
          Case{2, kGeneral, 3}, Case{3, kGeneral, 4}, Case{4, kGeneral, 5}, Case{24, kGeneral, 5},
          Case{25, kGeneral, 6}, Case{100, CUnitInfoPanel::kMonarch, 6}}) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(CUnitInfoPanel::RankFrame(c.rank, c.category), c.frame);
    }
}

// The dot groups thousands and is no decimal point, so the zeros after it must stay: 2000 men read
// "2.000", while 999 has no dot.
TEST(UnitPanelTest, MenShowInThousandsFromAThousand) {
    EXPECT_EQ(CUnitInfoPanel::FormatMen(0), "0");
    EXPECT_EQ(CUnitInfoPanel::FormatMen(999), "999");
    EXPECT_EQ(CUnitInfoPanel::FormatMen(1000), "1.000");
    EXPECT_EQ(CUnitInfoPanel::FormatMen(2000), "2.000");
    EXPECT_EQ(CUnitInfoPanel::FormatMen(12345), "12.345");
}

// Each arm is rounded up by itself before the sum, so one man of each gives 3 regiments. Infantry
// and cavalry count by the thousand, artillery by the ten: 1000, 2000 and 10 give 1 + 2 + 1 = 4,
// and 0.5, 0 and 10.5 give 1 + 0 + 2 = 3.
TEST(UnitPanelTest, EveryStartedRegimentCounts) {
    EXPECT_EQ(CUnitInfoPanel::RegimentCount(1, 1, 1), 3);
    EXPECT_EQ(CUnitInfoPanel::RegimentCount(1001, 0, 0), 2);
    EXPECT_EQ(CUnitInfoPanel::RegimentCount(1000, 2000, 10), 4);
    EXPECT_EQ(CUnitInfoPanel::RegimentCount(0, 0, 0), 0);
    EXPECT_EQ(CUnitInfoPanel::RegimentCount(0.5f, 0, 10.5f), 3);
}

// The length is the share of full morale times the frame's 58: 1 of 2 gives 29, and 5 of 2 stops
// at 58. A full morale of zero or less, or a NaN on either side, must give 0, since converting a
// NaN to an integer is undefined.
TEST(UnitPanelTest, MoraleBarIsHeldToItsFrame) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float morale;
        float full;
        int32_t length;
    };
    for (const Case& c :
         {Case{1.0f, 2.0f, 29}, Case{2.0f, 2.0f, 58}, Case{5.0f, 2.0f, 58}, Case{-1.0f, 2.0f, 0},
          Case{1.0f, 0.0f, 0}, Case{1.0f, -3.0f, 0}, Case{kNaN, 2.0f, 0}, Case{1.0f, kNaN, 0}}) {
        SCOPED_TRACE(testing::Message() << c.morale << " of " << c.full);
        EXPECT_EQ(CUnitInfoPanel::MoraleBarLength(c.morale, c.full, 58), c.length);
    }
}

// Army frames are clamped to 0 to 18. A fleet's value less one, cut to a whole number, is its
// frame within 0 to 2: 2.5 gives 1 and 4.0 gives 2. Infinity falls back to 0 instead of the last
// frame.
TEST(UnitPanelTest, PictureFramesAreHeldToTheStrips) {
    EXPECT_EQ(CUnitStripSprite::ArmyFrame(0), 0);
    EXPECT_EQ(CUnitStripSprite::ArmyFrame(18), 18);
    EXPECT_EQ(CUnitStripSprite::ArmyFrame(19), 18);
    EXPECT_EQ(CUnitStripSprite::ArmyFrame(-1), 0);
    EXPECT_EQ(CUnitStripSprite::FleetFrame(1.0f), 0);
    EXPECT_EQ(CUnitStripSprite::FleetFrame(2.5f), 1);
    EXPECT_EQ(CUnitStripSprite::FleetFrame(3.0f), 2);
    EXPECT_EQ(CUnitStripSprite::FleetFrame(0.0f), 0);
    EXPECT_EQ(CUnitStripSprite::FleetFrame(4.0f), 2);
    EXPECT_EQ(CUnitStripSprite::FleetFrame(std::numeric_limits<float>::infinity()), 0);
}

// Winter moves terrains 1 and 2 on to the next frame. Fleets show 12 on terrains 0 and 4, but
// terrain 5 gives 11 for armies and fleets alike.
TEST(UnitPanelTest, BackdropFramesByTerrainSeasonAndKind) {
    struct Case {
        int32_t terrain;
        bool winter;
        bool fleet;
        int32_t frame;
    };
    for (const Case& c :
         {Case{0, false, false, 8}, Case{1, false, false, 1}, Case{1, true, false, 2},
          Case{2, false, false, 6}, Case{2, true, false, 7}, Case{3, false, false, 0},
          Case{4, true, false, 5}, Case{5, false, false, 11}, Case{8, false, false, 11},
          Case{0, false, true, 12}, Case{4, false, true, 12}, Case{5, false, true, 11}}) {
        SCOPED_TRACE(testing::Message()
                     << c.terrain << (c.winter ? " winter" : "") << (c.fleet ? " fleet" : " army"));
        CProvince province;
        province.terrain = c.terrain;
        province.winter = c.winter ? 1 : 0;
        EXPECT_EQ(CUnitStripSprite::TerrainFrame(&province, c.fleet), c.frame);
    }
    // Without a province there is no backdrop, and -1 cannot be mistaken for a frame.
    EXPECT_EQ(CUnitStripSprite::TerrainFrame(nullptr, false), -1);
}

} // namespace
