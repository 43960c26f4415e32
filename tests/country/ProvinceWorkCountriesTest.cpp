// What a province's monthly work, its economy and the centres of trade ask
// of the real countries.
#include <gtest/gtest.h>

#include "country/core/Country.h"
#include "net/EventTypes.h"
#include "tests/country/EconomyFixture.h"
#include "world/CentreOfTrade.h"
#include "world/Goods.h"
#include "world/ProvinceEconomy.h"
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

TEST_F(ProvinceWorkCountriesTest, TradeSharesGrowTheVolumeAndCentresKnowTheReligion) {
    ASSERT_TRUE(g_provinceEconomy.addTradeVolume);
    ASSERT_TRUE(g_cotCountries.religionOf);
    CCountry& country = Make(3);
    country.m_religion.stateReligion = RELIGION_ORTHODOX;
    g_provinceEconomy.addTradeVolume(3, GOODS_WINE, 0.25f);
    g_provinceEconomy.addTradeVolume(3, GOODS_WINE, 0.5f);
    EXPECT_FLOAT_EQ(country.m_tradeVolume[GOODS_WINE], 0.75f);
    // Out of range or no country: nothing, no crash.
    g_provinceEconomy.addTradeVolume(3, kGoodsSlots, 1.0f);
    g_provinceEconomy.addTradeVolume(4, GOODS_WINE, 1.0f);
    g_provinceEconomy.addTradeVolume(-1, GOODS_WINE, 1.0f);
    EXPECT_EQ(g_cotCountries.religionOf(3), static_cast<int32_t>(RELIGION_ORTHODOX));
    EXPECT_EQ(g_cotCountries.religionOf(4), -1);
}

} // namespace
