// A province's economy: tax, production, manufactory, trade, the centre of
// trade, the yearly total, the ratings, piracy and the blockade, computed
// from the province, its settlement and its owner.
#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "tests/world/SaveBlockFixture.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"
#include "world/TradingPost.h"

namespace {

// SetUp turns these two province numbers into a pair: 20 gets terrain 0 and a port on 21, and 21
// gets terrain 5. Tests that need a further province reset 247 and 380 along with them.
constexpr int32_t kLand = 20;
constexpr int32_t kSea = 21;
constexpr int32_t kOwner = 1;
// This number is on the default hostile list below, so its units blockade and lower the score
// without further setup. Country 3 is not on the list and serves as the friendly one.
constexpr int32_t kEnemy = 2;

// What the hooks answer in a test.
struct World {
    // The tax test treats this as a switch: 0 months leaves the tax alone, while 3 months doubles
    // a tax of 5 to 10.
    int32_t warTaxMonths = 0;
    float tradeEfficiency = 1.0f;
    float productionEfficiency = 1.0f;
    int32_t stability = 0;
    float stabilityTaxFactor = 1.0f;
    int32_t navalLevel = 20;
    int32_t centreSeat = 0;
    int32_t centreTotal = 0;
    float merchantLevel = -1.0f; // below 0: no entry
    float distanceSquared = 0.0f;
    std::vector<EconomyUnit> units; // standing in every province asked about
    // The isHostileTo hook searches this list for the first country it is given and ignores the
    // second, so hostility here does not depend on who owns the province.
    std::vector<int32_t> hostile{kEnemy, 96};
    // One entry of goods id and amount is added per addTradeVolume call, so a test can check how
    // often the code reported a volume as well as how much.
    std::vector<std::pair<uint32_t, float>> volume;
    // Holds the province and the new blockade state of each notifyBlockade call. Its size tells
    // whether the owner was told, which must happen on a change and not on a repeat.
    std::vector<std::pair<int32_t, bool>> notices;
};
// The hook lambdas capture nothing and read this object at the moment they are called. A test
// therefore changes an answer by assigning a field at any time, without installing the hook again.
World g_world;

// Replaces the economy hooks with ones that answer from g_world, so the province's formulas run on
// numbers the test picks. The provinces, countries and hooks are globals that outlive a test,
// which is why SetUp saves or resets them and TearDown puts them back.
class ProvinceEconomyTest : public test::SaveBlockTest {
protected:
    void SetUp() override {
        SaveBlockTest::SetUp();
        // The hooks must be saved before the assignments below overwrite them, because TearDown
        // restores the whole set from this copy.
        m_hooks = g_provinceEconomy;
        g_world = World();
        g_fantasyMode = 0;
        ProvinceEconomyHooks& h = g_provinceEconomy;
        h.warTaxMonthsOf = [](int32_t) { return g_world.warTaxMonths; };
        h.tradeEfficiencyOf = [](int32_t) { return g_world.tradeEfficiency; };
        h.productionEfficiencyOf = [](int32_t) { return g_world.productionEfficiency; };
        h.stabilityOf = [](int32_t) { return g_world.stability; };
        // Plain multiplication leaves the fraction in place, so the rounding seen in the tax
        // results comes from the province's own code: 5 x 0.5 arrives there as 2.5 and is expected
        // as 2.
        h.applyStabilityToTax = [](int32_t, float tax) { return tax * g_world.stabilityTaxFactor; };
        h.isHostileTo = [](int32_t country, int32_t) {
            for (int32_t n : g_world.hostile)
                if (n == country)
                    return true;
            return false;
        };
        h.navalLevelOf = [](int32_t) { return g_world.navalLevel; };
        h.addTradeVolume = [](int32_t, uint32_t goodsId, float amount) {
            g_world.volume.push_back({goodsId, amount});
        };
        h.centreSeatOf = [](int32_t) { return g_world.centreSeat; };
        h.centreTotalOf = [](int32_t) { return g_world.centreTotal; };
        // The return value says whether the country has a merchant entry, and the level is written
        // in either case. A level of -1 therefore gives false, while a level of 0 would still
        // count as an entry.
        h.merchantLevelOf = [](int32_t, int32_t, float& level) {
            level = g_world.merchantLevel;
            return g_world.merchantLevel >= 0.0f;
        };
        h.centreDistanceSquaredTo = [](int32_t) { return g_world.distanceSquared; };
        // The province asked about is ignored and the output list is replaced, not extended. Units
        // put in g_world thus appear both in the sea zone for blockades and on the land for the
        // score.
        h.unitsIn = [](int32_t, std::vector<EconomyUnit>& out) { out = g_world.units; };
        h.notifyBlockade = [](int32_t province, bool state) {
            g_world.notices.push_back({province, state});
        };
        for (int32_t id : {kLand, kSea, 247, 380})
            GetProvince(id)->ResetForGame();
        // This runs after ResetForGame so that the reset cannot undo it. Continent 1 matters to
        // the trade rating, where land off continent 2 gains 20.
        Land().terrain = 0;
        Land().continent = 1;
        Land().portSeaZone = kSea;
        Sea().terrain = 5;
    }
    void TearDown() override {
        for (int32_t id : {kLand, kSea, 247, 380}) {
            CProvince& p = *GetProvince(id);
            p.ResetForGame();
            // The goods a province points to are often members of the fixture or locals of a test,
            // while the province itself lives on. The pointer is cleared so that the next test
            // does not follow it to a destroyed object.
            p.goods = nullptr;
            // The plain fields are zeroed by hand next to ResetForGame, so a value written by a
            // test cannot reach the next one through a field that the reset leaves as it is.
            p.tax = p.goldValue = p.piracy = p.wilderness = p.climate = p.continent = 0;
            p.portSeaZone = p.column17 = 0;
            p.blockaded = p.coastal = p.looted = 0;
            p.terrain = 0;
            p.ClearNeighbours();
        }
        // The countries go after the provinces have been reset, since the provinces were given
        // them as owners and controllers.
        DeleteAllCountries();
        g_provinceEconomy = m_hooks;
        g_fantasyMode = 0;
        SaveBlockTest::TearDown();
    }

    static CProvince& Land() { return *GetProvince(kLand); }
    static CProvince& Sea() { return *GetProvince(kSea); }

    // The country of the number with its state religion.
    CCountry* Country(int32_t number, uint32_t religion) {
        // An existing country is reused and just gets the new religion. Calling this again with
        // another religion therefore converts the owner in place, as the trade rating test does
        // when it makes kOwner pagan.
        CCountry* country = CountryOfNumber(number);
        if (!country) {
            country = new CCountry(static_cast<uint32_t>(number));
            // Ownership passes to the global country list here. The raw pointer stays usable until
            // DeleteAllCountries runs in TearDown.
            EXPECT_TRUE(AddCountry(std::unique_ptr<CCountry>(country)));
        }
        country->m_religion.stateReligion = religion;
        return country;
    }
    // Owned and controlled by country kOwner.
    void Own(CProvince& province, uint32_t religion = RELIGION_CATHOLIC) {
        CCountry* owner = Country(kOwner, religion);
        // Owner and controller are set separately, because several incomes depend on both being
        // the same country. Tests that need an occupied province change the controller alone
        // afterwards.
        province.SetOwner(owner);
        province.SetControllerField(owner);
    }
    static CCity& Settle(CProvince& province, float population) {
        auto city = std::make_unique<CCity>();
        city->SetPopulation(population);
        // Moving the unique_ptr hands over the pointer and leaves the city where it is in memory,
        // so this reference stays valid until the province's city is replaced or removed.
        CCity& made = *city;
        province.SetCity(std::move(city));
        return made;
    }
    static CTradingPost& Post(CProvince& province, float level) {
        auto post = std::make_unique<CTradingPost>();
        post->level = level;
        CTradingPost& made = *post;
        province.SetTradingPost(std::move(post));
        return made;
    }

    // The price of 20 differs on purpose from the goldValue of 12 used in the production test: a
    // gold province is expected to yield 12 / 12 per factor unit, so a formula that took the price
    // would fail there.
    CTradeGoods m_gold{"GOLD", 20};
    CTradeGoods m_wine{"WINE", 12};
    CTradeGoods m_metal{"METAL", 10};

private:
    ProvinceEconomyHooks m_hooks;
};

TEST_F(ProvinceEconomyTest, TaxFollowsSettlementOwnerReligionAndBlockade) {
    enum Settlement { NONE, POST, COLONY, TOWN };
    struct Case {
        const char* name;
        Settlement settlement;
        bool owned;
        uint32_t religion;
        bool bailiff, courthouse, warTax, blockaded;
        float stabilityFactor;
        float tax;
    };
    // With a base tax of 5, bailiff and courthouse add 1 each in a town, giving 7. Halves are cut
    // off, not rounded: the blockaded town gets 7 / 2 = 3 and the unowned blockaded land 5 / 2 =
    // 2. Trading posts and colonies pay nothing, and the colony's improvements do not change that.
    const Case cases[] = {
        {"no settlement", NONE, true, RELIGION_CATHOLIC, false, false, false, false, 1, 5},
        {"protestant", NONE, true, RELIGION_PROTESTANT, false, false, false, false, 1, 6},
        {"reformed", NONE, true, RELIGION_REFORMED, false, false, false, false, 1, 3},
        {"shiite", NONE, true, RELIGION_SHIITE, false, false, false, false, 1, 3},
        {"counter-reformed", NONE, true, RELIGION_COUNTERREFORM, false, false, false, false, 1, 4},
        {"war taxes", NONE, true, RELIGION_CATHOLIC, false, false, true, false, 1, 10},
        {"stability", NONE, true, RELIGION_CATHOLIC, false, false, false, false, 0.5f, 2},
        {"trading post", POST, true, RELIGION_CATHOLIC, false, false, false, false, 1, 0},
        {"colony with bailiff", COLONY, true, RELIGION_CATHOLIC, true, true, false, false, 1, 0},
        {"town", TOWN, true, RELIGION_CATHOLIC, true, true, false, false, 1, 7},
        {"blockaded town", TOWN, true, RELIGION_CATHOLIC, true, true, false, true, 1, 3},
        {"no owner, blockaded", NONE, false, 0, false, false, true, true, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a reset so that the owner and settlement of the previous one are
        // gone. The tax has to be set after it, and the last case relies on it to have no owner.
        Land().ResetForGame();
        Land().tax = 5;
        if (c.owned)
            Own(Land(), c.religion);
        if (c.settlement == POST)
            Post(Land(), 2);
        if (c.settlement == COLONY || c.settlement == TOWN) {
            // The settlement kind follows from the population alone: 699 people still make a
            // colony, 1000 a town.
            CCity& city = Settle(Land(), c.settlement == COLONY ? 699.0f : 1000.0f);
            city.improvements[CCity::IMPROVEMENT_BAILIFF] = c.bailiff;
            city.improvements[CCity::IMPROVEMENT_COURTHOUSE] = c.courthouse;
        }
        g_world.warTaxMonths = c.warTax ? 3 : 0;
        g_world.stabilityTaxFactor = c.stabilityFactor;
        Land().blockaded = c.blockaded;
        EXPECT_FLOAT_EQ(Land().GetTaxIncome(), c.tax);
    }
}

TEST_F(ProvinceEconomyTest, ProductionComesFromGoldOrTheGoodsPrice) {
    struct Case {
        const char* name;
        CTradeGoods* goods;
        bool bailiff, cityRights, blockaded;
        float efficiency;
        float perFactor; // the production per trade-factor unit
        float twelfths;  // the improvements' twelfths
        float blockade;  // 0.5 when halved
    };
    // Gold ignores the production efficiency, so its first row expects a full 1 per factor unit at
    // efficiency 0.5, while wine at the same efficiency gets half. The blockade halves the sum,
    // improvements included: metal gives (10 / 12 x factor + 1 / 12) x 0.5.
    const Case cases[] = {
        {"gold", &m_gold, false, false, false, 0.5f, 12.0f / 12.0f, 0, 1},
        {"gold with improvements", &m_gold, true, true, false, 1, 1, 2, 1},
        {"wine", &m_wine, false, false, false, 0.5f, 12.0f / 12.0f * 0.5f, 0, 1},
        {"metal blockaded", &m_metal, true, false, true, 1, 10.0f / 12.0f, 1, 0.5f},
        {"no goods", nullptr, false, false, false, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land().ResetForGame();
        // This has to be asked before the city is settled further down, because it checks that
        // land without one produces 0.
        EXPECT_FLOAT_EQ(Land().GetMonthlyProduction(), 0.0f); // no city
        Own(Land());
        Land().goods = c.goods;
        Land().goldValue = 12;
        CCity& city = Settle(Land(), 6000.0f);
        city.improvements[CCity::IMPROVEMENT_BAILIFF] = c.bailiff;
        city.improvements[CCity::IMPROVEMENT_CITYRIGHTS] = c.cityRights;
        Land().blockaded = c.blockaded;
        g_world.productionEfficiency = c.efficiency;
        // The trade factor is taken from the city itself, so the test pins the shape of the
        // formula and does not break if the factor for 6000 people changes.
        const float expected =
            (c.perFactor * city.GetTradeFactor() + c.twelfths / 12.0f) * c.blockade;
        EXPECT_NEAR(Land().GetMonthlyProduction(), expected, 1e-5);
    }
}

TEST_F(ProvinceEconomyTest, ManufactoriesYieldTwelveWhereTheirGoodsAre) {
    CTradeGoods fish{"FISH", 5}, tob{"TOB", 5}, grain{"GRAI", 5};
    struct Case {
        int32_t type;
        CTradeGoods* goods;
        bool capital;
        float yield;
    };
    // A manufactory yields 12 where the goods suit its type and 6 elsewhere. The luxury type looks
    // at the capital instead, since the same grain gives 12 in a capital and 6 outside. A province
    // without goods counts as unsuited, and a type number outside the known ones, here 9, yields
    // 0.
    const Case cases[] = {
        {CCity::MANUFACTORY_NONE, &m_metal, false, 0},
        {CCity::MANUFACTORY_LUXURY, &grain, true, 12},
        {CCity::MANUFACTORY_LUXURY, &grain, false, 6},
        {CCity::MANUFACTORY_WEAPONS, &m_metal, false, 12},
        {CCity::MANUFACTORY_WEAPONS, &grain, false, 6},
        {CCity::MANUFACTORY_NAVAL_EQUIPMENT, &fish, false, 12},
        {CCity::MANUFACTORY_REFINERY, &m_wine, false, 12},
        {CCity::MANUFACTORY_REFINERY, &fish, false, 6},
        {CCity::MANUFACTORY_GOODS, &tob, false, 12},
        {CCity::MANUFACTORY_GOODS, nullptr, false, 6},
        {9, &m_metal, false, 0},
    };
    for (const Case& c : cases) {
        Land().ResetForGame();
        Land().goods = c.goods;
        CCity& city = Settle(Land(), 6000.0f);
        city.manufactory = c.type;
        // The flag belongs to the city, so it disappears with the reset at the start of the next
        // round and the non-capital luxury case starts clean.
        if (c.capital)
            city.MakeCapital();
        EXPECT_FLOAT_EQ(Land().GetManufactoryIncome(), c.yield) << c.type;
    }
}

TEST_F(ProvinceEconomyTest, TotalAddsTradeCentreAndManufactoryLessPiracy) {
    g_world.tradeEfficiency = 0.5f;
    g_world.centreSeat = kLand;
    g_world.centreTotal = 4;
    Land().tax = 4;
    Own(Land());
    Post(Land(), 3);
    // A trading post trades by its level times the trade efficiency: 3 x 0.5 = 1.5.
    EXPECT_FLOAT_EQ(Land().GetTradeValueFor(), 1.5f);
    // The centre's total of 4 is worth 12, three times as much, and the trade efficiency of 0.5
    // does not reduce it. The income lines test gets 6 from a total of 2 in the same way.
    EXPECT_FLOAT_EQ(Land().GetCotValueFor(kOwner), 12.0f);
    EXPECT_FLOAT_EQ(Land().GetCotValueFor(kEnemy), 0.0f); // not its controller
    // A trading post pays no tax; piracy takes half its count.
    Land().piracy = 3;
    EXPECT_FLOAT_EQ(Land().GetTotalIncome(), 12.0f + 1.5f - 1.5f);

    // A city with a fortress keeps its total whatever the pirates do.
    Land().SetTradingPost(nullptr);
    CCity& city = Settle(Land(), 6000.0f);
    // A fortress level of 2 shuts out the pirates, and the income lines test shows that 1 is
    // enough. The level of 0.5 set further down is too low, so the loss of 3 / 2 = 1.5 returns.
    city.GetFortress().level = 2.0f;
    const float trade = static_cast<float>(city.GetSizeLevel() + 6) * 0.5f;
    EXPECT_FLOAT_EQ(Land().GetTradeValueFor(), trade);
    // Production is a monthly figure and enters the yearly total twelve times, while tax, centre
    // and trade are yearly already.
    EXPECT_FLOAT_EQ(Land().GetTotalIncome(),
                    Land().GetTaxIncome() + 12.0f * Land().GetMonthlyProduction() + 12.0f + trade);
    city.GetFortress().level = 0.5f;
    EXPECT_FLOAT_EQ(Land().GetTotalIncome(), Land().GetTaxIncome() +
                                                 12.0f * Land().GetMonthlyProduction() + 12.0f +
                                                 trade - 1.5f);

    // A colony trades by its colony level; a province its owner does not
    // control trades nothing for the owner.
    Land().SetCity(nullptr);
    CCity& colony = Settle(Land(), 300.0f);
    // The formula differs from that of a larger city: the colony level is used as it is, without
    // the 6 that a city adds to its size level.
    EXPECT_FLOAT_EQ(Land().GetTradeValueFor(), static_cast<float>(colony.GetColonyLevel()) * 0.5f);
    Land().SetControllerField(Country(kEnemy, RELIGION_SUNNI));
    EXPECT_FLOAT_EQ(Land().GetTradeValueFor(), 0.0f);
    EXPECT_FLOAT_EQ(Land().GetCotValueFor(kOwner), 0.0f);
    // Never below 0.
    Land().piracy = 100;
    // Piracy of 100 would take 50, far more than the province earns, so the total is cut off at 0
    // instead of turning into a debt.
    EXPECT_FLOAT_EQ(Land().GetTotalIncome(), 0.0f);
}

TEST_F(ProvinceEconomyTest, TradeShareCountsMerchantsAndGrowsTheVolume) {
    Land().goods = &m_wine; // price 12: a month's share is 1 per factor unit
    Own(Land());
    Post(Land(), 2); // factor 0.6
    g_world.centreTotal = 10;
    g_world.tradeEfficiency = 0.5f;
    struct Case {
        float level;
        int32_t piracy;
        float share;
        float volume;
    };
    // A merchant counts for 0.05, and the fraction of the level is dropped: 3.7 gives 3 x 0.05 =
    // 0.15. With six the count is 26 - 10 = 16, hence 0.8. The volume is factor times merchants,
    // before efficiency and piracy, so 0.6 x 0.1 = 0.06 is reported even where pirates leave a
    // share of 0.
    const Case cases[] = {
        {-1, 0, 0, -1},                        // no merchant entry
        {3.7f, 0, 0.6f * 0.15f * 0.5f, 0.09f}, // three merchants
        {6, 0, 0.6f * 0.8f * 0.5f, 0.48f},     // six: 26 - total = 16
        {2, 1, 0.1f * 0.1f * 0.5f, 0.06f},     // piracy takes 0.5
        {2, 4, 0, 0.06f},                      // never below 0
    };
    for (const Case& c : cases) {
        g_world.merchantLevel = c.level;
        // Cleared in each round because the check below expects exactly one entry from the single
        // GetTradeShare call.
        g_world.volume.clear();
        Land().piracy = c.piracy;
        EXPECT_NEAR(Land().GetTradeShare(kOwner), c.share, 1e-5) << c.level;
        if (c.volume < 0) {
            EXPECT_TRUE(g_world.volume.empty());
        } else {
            // The fatal form of the check stops the test here if nothing was recorded, so the
            // element access below cannot read an empty list.
            ASSERT_EQ(g_world.volume.size(), 1u);
            EXPECT_EQ(g_world.volume[0].first, static_cast<uint32_t>(GOODS_WINE));
            EXPECT_NEAR(g_world.volume[0].second, c.volume, 1e-5);
        }
    }
}

TEST_F(ProvinceEconomyTest, TradeRatingOfSettledLand) {
    EXPECT_FLOAT_EQ(Land().GetTradeValue(), -1.0f); // no settlement
    EXPECT_FLOAT_EQ(Sea().GetTradeValue(), -1.0f);
    Land().goods = &m_wine;
    g_world.tradeEfficiency = 0.5f;
    g_world.navalLevel = 7;
    Own(Land(), RELIGION_CATHOLIC);
    Post(Land(), 0); // factor 0.4: trade value 0.4
    Land().coastal = 1;
    // 1 + 1 coastal + 15 + 3 + 0.2 x 0.4 + 40 catholic + 20 off continent 2.
    EXPECT_NEAR(Land().GetTradeValue(), 80.08f, 1e-4);

    // Moving to continent 2 takes away the 20 and lets column17 add its 8 for the value 2. A
    // squared distance of 10000, which is a distance of 100, adds 1.
    Land().continent = 2;
    Land().column17 = 2;
    g_world.centreSeat = 5;
    g_world.distanceSquared = 10000.0f; // + 1
    EXPECT_NEAR(Land().GetTradeValue(), 80.08f - 20.0f + 8.0f + 1.0f, 1e-4);

    // A pagan owner zeroes the rating before the continent's term.
    Land().continent = 1;
    Country(kOwner, RELIGION_PAGAN);
    // Coast, naval level, distance and the rest are wiped out, and the 20 for lying off continent
    // 2 comes on top afterwards, so the result is exactly 20.
    EXPECT_FLOAT_EQ(Land().GetTradeValue(), 20.0f);
    g_fantasyMode = 1;
    // In fantasy mode the pagan owner no longer zeroes the rating. Back on continent 1 the land
    // has its 20 again, and the 8 from column17 is gone although the field still holds 2.
    EXPECT_NEAR(Land().GetTradeValue(), 80.08f - 40.0f + 1.0f, 1e-4); // no faith bonus
}

TEST_F(ProvinceEconomyTest, FixedProvincesOfTheTradeRating) {
    CProvince& late = *GetProvince(247);
    late.goods = &m_wine;
    Own(late, RELIGION_SUNNI);
    Post(late, 0);
    // The Sunni owner brings no faith bonus, and continent 0 after the reset counts as off
    // continent 2, which gives the 20.
    const float base = 1.0f + 30.0f + 10.0f + 0.2f * 0.4f + 20.0f; // naval level 20
    struct Case {
        int16_t year;
        float bonus;
    };
    // Province 247 gains with the years: nothing in 1600, 10 in 1660 and 40 in 1750. The loop
    // leaves the date at 1750, so province 380 below is rated in that year.
    for (const Case& c : {Case{1600, 0}, Case{1660, 10}, Case{1750, 40}}) {
        g_gameTimer->currentDate = CDate(0, 0, c.year);
        EXPECT_NEAR(late.GetTradeValue(), base + c.bonus, 1e-4) << c.year;
    }

    CProvince& other = *GetProvince(380);
    other.goods = &m_wine;
    Own(other, RELIGION_SUNNI);
    Post(other, 0);
    EXPECT_NEAR(other.GetTradeValue(), base + 40.0f, 1e-4); // no Dutch
    Country(4, RELIGION_REFORMED);
    g_world.centreSeat = 338; // the centre stands in 338
    // Country 4 and the centre in 338 arrive together, and the 40 disappears. The check covers the
    // two as a pair and does not tell which of them would be enough.
    EXPECT_NEAR(other.GetTradeValue(), base + 0.0f, 1e-4);
}

TEST_F(ProvinceEconomyTest, ScorePenaltyIsHeldAtFourteenAndSkippedForLargeCities) {
    EXPECT_FLOAT_EQ(Land().GetScore(), 0.0f); // no owner
    Own(Land());
    CCity& city = Settle(Land(), 800.0f);
    g_world.stability = 1;
    Land().continent = 5;
    Land().climate = 4;
    Land().wilderness = 10;
    Land().AddNeighbour({kLand + 2, 0, 0}); // a land neighbour
    // 1 + 4 + 5 (not large); penalty -8 - 12 - 5 held at -14.
    EXPECT_FLOAT_EQ(Land().GetScore(), 10.0f - 14.0f);
    city.SetPopulation(1500.0f); // two thirds of -25
    // The penalty is scaled by the city's size first and held at -14 afterwards: two thirds of -25
    // is about -16.7, which is still cut to -14. Holding it first would give about -9.3.
    EXPECT_NEAR(Land().GetScore(), 10.0f - 14.0f, 1e-5);
    city.SetPopulation(3000.0f); // a third of -25
    EXPECT_NEAR(Land().GetScore(), 10.0f - 25.0f / 3.0f, 1e-4);
    city.SetPopulation(5000.0f); // large: no penalty, no bonus
    // At 5000 people both the 5 for a city that is not large and the penalty drop out, which
    // leaves 1 + 4.
    EXPECT_FLOAT_EQ(Land().GetScore(), 5.0f);

    // A hostile unit, the looting and a controller who is not the owner.
    g_world.units = {EconomyUnit{kEnemy}};
    Land().looted = 1;
    Land().SetControllerField(Country(kEnemy, RELIGION_SUNNI));
    g_world.centreSeat = kLand + 2; // the neighbour: + 2
    // The result is -6: unlike the total income, the score is not stopped at 0.
    EXPECT_FLOAT_EQ(Land().GetScore(), 5.0f - 5.0f - 5.0f - 3.0f + 2.0f);
}

TEST_F(ProvinceEconomyTest, BlockadeNeedsFiveShipsOfHostileAdvancedNavies) {
    Own(Land());
    struct Case {
        const char* name;
        std::vector<EconomyUnit> units;
        int32_t navalLevel;
        uint8_t blockaded;
    };
    // Two galleys count as one warship, so 4 + 2 / 2 reaches five and 4 with a single galley does
    // not. Part ships count as whole ones: 3.2 warships become 4, and 0.5 of a galley with another
    // fleet's galley makes the fifth. A naval level of 19 is enough, 18 is not.
    const Case cases[] = {
        {"four warships, two galleys", {{kEnemy, false, false, 4, 2}}, 19, 1},
        {"four warships, one galley", {{kEnemy, false, false, 4, 1}}, 19, 0},
        {"ships rounded up",
         {{kEnemy, false, false, 3.2f, 0.5f}, {kEnemy, false, false, 0, 1}},
         20,
         1},
        {"low naval level", {{kEnemy, false, false, 10, 0}}, 18, 0},
        {"friendly", {{3, false, false, 10, 0}}, 20, 0},
        {"in combat or retreating",
         {{kEnemy, true, false, 10, 0}, {kEnemy, false, true, 10, 0}},
         20,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts unblockaded, because UpdateBlockade returns whether the state changed.
        // With the flag left over from an earlier case, the first call could report no change.
        Land().blockaded = 0;
        g_world.notices.clear();
        g_world.units = c.units;
        g_world.navalLevel = c.navalLevel;
        EXPECT_EQ(Land().UpdateBlockade(), c.blockaded != 0);
        EXPECT_EQ(Land().blockaded, c.blockaded);
        EXPECT_EQ(g_world.notices.size(), c.blockaded ? 1u : 0u);
        EXPECT_FALSE(Land().UpdateBlockade()); // no change the second time
    }
    // Without a port nothing blockades, and nobody is told.
    Land().blockaded = 1;
    Land().portSeaZone = 0;
    g_world.notices.clear();
    // Here the flag does go from 1 to 0, yet the call returns false. A caller cannot take the
    // result as a sign that the flag stayed the same when the province has no port.
    EXPECT_FALSE(Land().UpdateBlockade());
    EXPECT_EQ(Land().blockaded, 0);
    EXPECT_TRUE(g_world.notices.empty());
}

TEST_F(ProvinceEconomyTest, PiracyCountsPirateShipsRoundedUp) {
    g_world.units = {
        {96, false, false, 2.5f, 0}, {96, false, true, 4, 0}, {kEnemy, false, false, 9, 0}};
    // The pirates are already present, so the 0 comes from the missing controller and not from an
    // empty list.
    Land().UpdatePiracy();
    EXPECT_EQ(Land().piracy, 0); // no controller
    Own(Land());
    Land().UpdatePiracy();
    // Country 96 holds the pirate fleets: 2.5 ships round up to 3. Its retreating fleet of 4 is
    // left out, and the 9 ships of kEnemy are hostile but no pirates.
    EXPECT_EQ(Land().piracy, 3);

    // The sea zone passes the update to its coastal neighbours.
    Land().piracy = 0;
    Sea().AddNeighbour({kLand, 0, 0});
    Sea().coastalSeaZone = 1;
    // The call is made on the sea zone while the result is read on the land. The land's count was
    // set to 0 first, so the 3 must come from this pass.
    Sea().UpdateNeighbourPiracy();
    EXPECT_EQ(Land().piracy, 3);
}

TEST_F(ProvinceEconomyTest, IncomeLinesNameEachIncome) {
    // The brackets make the separate lines visible once they are joined, and the formats show how
    // a value is printed: %d entries appear as whole numbers, %.1f entries with one decimal.
    dir.WriteFile("config/text.csv", "PIWINC_NONE;none;;;;;;;;;;\r\n"
                                     "PIWINC_TPBASEETAX;[base %d];;;;;;;;;;\r\n"
                                     "PIWINC_TAX;[tax %.1f];;;;;;;;;;\r\n"
                                     "PIWINC_PROD;[prod %.1f];;;;;;;;;;\r\n"
                                     "PIWINC_EXP;[exp %.1f];;;;;;;;;;\r\n"
                                     "PIWINC_HARB;[harb %d];;;;;;;;;;\r\n"
                                     "PIWINC_MANU;[manu %d];;;;;;;;;;\r\n"
                                     "PIWINC_PIRATES;[pirates %d];;;;;;;;;;\r\n"
                                     "PIWINC_DELAYED1;1;;;;;;;;;;\r\n"
                                     "PIWINC_DELAYED2;2;;;;;;;;;;\r\n"
                                     "PIWINC_DELAYED3;3;;;;;;;;;;\r\n"
                                     "PIWINC_DELAYED4;4;;;;;;;;;;\r\n"
                                     "PIWINC_DELAYED5;5;;;;;;;;;;\r\n"
                                     "PIWTRADESHARE;share;;;;;;;;;;\r\n#EOF;\r\n");
    // Loading has to follow the writing of the file, and a failure stops the test, since the texts
    // compared below would not be there.
    ASSERT_TRUE(g_textDatabase.Load(0));
    EXPECT_EQ(Land().GetIncomeLineKey(), "none");

    Land().tax = 3;
    Land().piracy = 5;
    Own(Land());
    Post(Land(), 2);
    // A trading post shows the base tax of 3 although it pays none, then its trade of 2 x 1.0.
    // Piracy of 5 costs 2.5 but is printed as a whole number, 2.
    EXPECT_EQ(Land().GetIncomeLineKey(), "[base 3][exp 2.0][pirates 2]");
    EXPECT_EQ(Land().GetTradeShareKey(), "share[pirates 2]");

    Land().SetTradingPost(nullptr);
    Land().goods = &m_metal;
    CCity& city = Settle(Land(), 6000.0f);
    city.manufactory = CCity::MANUFACTORY_WEAPONS;
    // Piracy is still 5 from above, so the missing pirates line below is the work of this fortress
    // level.
    city.GetFortress().level = 1.0f;
    g_world.centreSeat = kLand;
    g_world.centreTotal = 2;
    Land().blockaded = 1;
    const std::string lines = Land().GetIncomeLineKey();
    EXPECT_EQ(lines.find("[base"), std::string::npos);
    EXPECT_NE(lines.find("[tax 1.0]"), std::string::npos) << lines; // 3, halved
    EXPECT_NE(lines.find("[harb 6][manu 12]"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("[pirates"), std::string::npos) << lines; // the fortress keeps them off
    EXPECT_EQ(Land().GetDelayedIncomeKey(), "12345");
}

// Each month the market sums every country's goods production again and the
// leading producer of each good earns its economic points.
TEST_F(ProvinceEconomyTest, TheLeadingProducerOfAGoodEarnsItsMonthlyPoints) {
    dir.WriteFile("db/goods.csv", "goods;price;a;b;value\nWINE;12;0;0;0\nCLO;7;0;0;0\n");
    ASSERT_TRUE(LoadGoods(g_goods));
    g_config = std::make_unique<CConfig>();
    // With a base of 1 a leading producer earns one twelfth of a point a month, the 0.083333
    // expected below.
    g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
    Own(Land());
    Land().goods = g_goods.Get(GOODS_WINE);
    Settle(Land(), 20000.0f);
    CCountry* owner = CountryOfNumber(kOwner);
    CCountry* other = Country(kEnemy, RELIGION_CATHOLIC);
    // No technology tables here: the efficiency comes from the bonus.
    owner->m_colonisationBonus = other->m_colonisationBonus = 50;

    // The same event object is handled twice in this test, which stands for two months passing
    // with a change of owner between them.
    COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, kToday);
    HandleGoodsMessage(month);

    EXPECT_GT(owner->GetGoodsProduction(GOODS_WINE), 0.0f);
    EXPECT_EQ(owner->GetGoodsProduction(GOODS_CLO), 0.0f);
    EXPECT_EQ(other->GetGoodsProduction(GOODS_WINE), 0.0f);
    // Wine's leader earns; cloth, which nobody produces, gives nothing.
    EXPECT_NEAR(owner->m_baseVp.values[0], 0.083333f, 1e-6);
    EXPECT_EQ(other->m_baseVp.values[0], 0.0f);

    // The province changes hands: next month the other country leads.
    Land().SetOwner(other);
    HandleGoodsMessage(month);
    // The sum is made anew each month, so the former owner drops to 0 at once and keeps nothing
    // from the month before. The new owner's points are its first twelfth.
    EXPECT_EQ(owner->GetGoodsProduction(GOODS_WINE), 0.0f);
    EXPECT_NEAR(other->m_baseVp.values[0], 0.083333f, 1e-6);
    // The goods table and the configuration are globals that this fixture's TearDown does not
    // touch, so the test empties them itself.
    g_goods.Clear();
    g_config.reset();
}

// The market sums every country's production in one walk of the provinces:
// each country's sums come out as its own walk makes them, to the last bit.
TEST_F(ProvinceEconomyTest, TheMarketsSumsMatchEachCountrysOwnWalk) {
    dir.WriteFile("db/goods.csv", "goods;price;a;b;value\nWINE;12;0;0;0\nCLO;7;0;0;0\n");
    ASSERT_TRUE(LoadGoods(g_goods));
    CCountry* owner = Country(kOwner, RELIGION_CATHOLIC);
    CCountry* other = Country(kEnemy, RELIGION_CATHOLIC);
    CCountry* idle = Country(3, RELIGION_CATHOLIC);
    // The two bonuses differ so that the producers work at different efficiencies, and a sum made
    // with the other country's efficiency would not match.
    owner->m_colonisationBonus = 37;
    other->m_colonisationBonus = 11;
    idle->m_goodsProduction.fill(5.0f); // stale: owns nothing now
    struct Holding {
        int32_t province;
        CCountry* country;
        uint32_t goods;
        float population; // 0: a trading post instead of a city
    };
    // The owners alternate and both hold wine, as a city in one place and a trading post in
    // another. A single walk over the provinces must keep the running sums of the countries apart.
    const Holding holdings[] = {{kLand, owner, GOODS_WINE, 7300.0f},
                                {247, other, GOODS_WINE, 0.0f},
                                {380, owner, GOODS_WINE, 0.0f},
                                {kSea, other, GOODS_CLO, 12100.0f}};
    for (const Holding& h : holdings) {
        CProvince& province = *GetProvince(h.province);
        province.SetOwner(h.country);
        province.goods = g_goods.Get(h.goods);
        if (h.population > 0.0f)
            Settle(province, h.population);
        else
            Post(province, 3.0f);
    }
    COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, kToday);
    HandleGoodsMessage(month);
    std::vector<std::array<float, 19>> summed;
    // The arrays are copied before the second loop, because SumGoodsProduction writes its result
    // into the same member.
    for (const CCountry* country : {owner, other, idle})
        summed.push_back(country->m_goodsProduction);
    EXPECT_GT(summed[0][GOODS_WINE], 0.0f);
    EXPECT_GT(summed[1][GOODS_CLO], 0.0f);
    size_t i = 0;
    for (CCountry* country : {owner, other, idle}) {
        country->SumGoodsProduction();
        for (uint32_t goods = 0; goods < summed[i].size(); ++goods)
            EXPECT_EQ(summed[i][goods], country->m_goodsProduction[goods])
                << "country " << country->GetNumber() << ", goods " << goods;
        ++i;
    }
    g_goods.Clear();
}

// The globals' monthly work counts each owner's goods: a slave province
// counts 1 and sets the slave trade going, any other its good's value.
TEST_F(ProvinceEconomyTest, TheGlobalsCountTheOwnersGoodsAndTheSlaveTrade) {
    dir.WriteFile("db/goods.csv", "goods;price;a;b;value\nWINE;12;0;0;50\nSLAV;7;0;0;80\n");
    ASSERT_TRUE(LoadGoods(g_goods));
    struct Case {
        const char* what;
        uint32_t goods;
        float count;
        bool slaveTrade;
    };
    // The last column of the file above is the value that is counted: 50 for wine. Slaves have 80
    // there but count as 1, which shows that their value is not used.
    const Case cases[] = {{"wine", GOODS_WINE, 50.0f, false}, {"slaves", GOODS_SLAV, 1.0f, true}};
    for (const Case& c : cases) {
        Own(Land());
        Land().goods = g_goods.Get(c.goods);
        CCountry* owner = CountryOfNumber(kOwner);
        owner->m_goodsCounters = {3.0f, 4.0f}; // last month's, cleared first
        // The flag starts out opposite to the expected result, so CommonWork has to write it in
        // both cases, clearing it for wine as well as setting it for slaves.
        g_globals.slaveTrade = !c.slaveTrade;
        g_globals.CommonWork();
        EXPECT_EQ(owner->m_goodsCounters[0], 0.0f) << c.what;
        EXPECT_EQ(owner->m_goodsCounters[1], c.count) << c.what;
        EXPECT_EQ(g_globals.slaveTrade, c.slaveTrade) << c.what;
    }
    g_goods.Clear();
}

} // namespace
