// What a province's monthly work asks of the real countries.
#include <gtest/gtest.h>

#include "country/Country.h"
#include "net/EventTypes.h"
#include "tests/country/EconomyFixture.h"
#include "world/ProvinceWork.h"

namespace {

using ProvinceWorkCountriesTest = test::EconomyTest;

TEST_F(ProvinceWorkCountriesTest, TheGoldFlagIsTheCountrysGoldLostFlag) {
    ASSERT_TRUE(g_provinceWork.goldFlagOf);
    CCountry& country = Make(3);
    EXPECT_FALSE(g_provinceWork.goldFlagOf(3));
    // Each "gold lost" message toggles it.
    COVDataEvent lost(EVT_GOLD_LOST, country.GetId());
    country.HandleMessage(lost);
    EXPECT_TRUE(g_provinceWork.goldFlagOf(3));
    country.HandleMessage(lost);
    EXPECT_FALSE(g_provinceWork.goldFlagOf(3));
    // No country, no flag.
    EXPECT_FALSE(g_provinceWork.goldFlagOf(4));
    EXPECT_FALSE(g_provinceWork.goldFlagOf(-1));
    EXPECT_FALSE(g_provinceWork.goldFlagOf(99));
}

} // namespace
