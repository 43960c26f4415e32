// The goods table: ids and picture frames of the keywords, loading, and the
// market update over the provinces.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/Event.h"
#include "net/EventTypes.h"
#include "tests/data/TextFormatFixture.h"
#include "tests/world/ProvinceTableFixture.h"
#include "world/City.h"
#include "world/TradingPost.h"

namespace {

using test::ProvinceTableTest;

// Id and frame are looked up separately: WEAP and ARTS have id 0 like an unknown word but still
// have a frame of their own. The match depends on case, so clo finds nothing.
TEST(GoodsIdTest, KeywordsGiveTheirIdAndFrame) {
    struct Row {
        const char* keyword;
        uint32_t id, frame;
    };
    const Row rows[] = {{"NOTHING", 0, 0}, {"CLO", 1, 1},    {"GOLD", 2, 4},  {"COT", 3, 2},
                        {"WOOL", 18, 22},  {"SLAV", 13, 15}, {"WEAP", 0, 20}, {"ARTS", 0, 3},
                        {"clo", 0, 0},     {"", 0, 0},       {"TEA", 0, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(GetGoodsId(row.keyword), row.id) << row.keyword;
        EXPECT_EQ(GetGoodsFrame(row.keyword), row.frame) << row.keyword;
    }
}

class GoodsTest : public ProvinceTableTest {};

TEST_F(GoodsTest, TheTableKeepsTheLastRowOfEachIdAndSkipsEmptyKeywords) {
    // The columns are keyword, base price, flag A, flag B and value, and the header line is
    // skipped. Two ids occur twice, so the later row has to win: WEAP over NOTHING in slot 0, and
    // the second WINE over the first.
    dir.WriteFile("db/goods.csv", "header;row\r\n"
                                  "NOTHING;0;0;0;0\r\n"
                                  "WEAP;9;1;1;3\r\n"  // id 0: takes slot 0
                                  "WINE;5;1;2;50\r\n" // flag B holds 2: not set
                                  ";7;1;1;1\r\n"
                                  "WINE;6;0;1;60;extra\r\n"
                                  "GOLD;12\r\n"); // a short row reads the rest as 0
    CGoodsTable table;
    ASSERT_TRUE(LoadGoods(table));
    ASSERT_NE(table.Get(0), nullptr);
    EXPECT_EQ(table.Get(0)->name, "WEAP");
    // The frame comes from the keyword, not from the file, which has no such column.
    EXPECT_EQ(table.Get(0)->frame, 20u);
    const CTradeGoods* wine = table.Get(GOODS_WINE);
    ASSERT_NE(wine, nullptr);
    EXPECT_EQ(wine->basePrice, 6);
    // The current price starts at the base price until the market has run.
    EXPECT_FLOAT_EQ(wine->price, 6.0f);
    // The first WINE row had flag A set; 0 here shows that the whole record was replaced, not
    // merged.
    EXPECT_EQ(wine->flagA, 0);
    EXPECT_EQ(wine->flagB, 1);
    EXPECT_EQ(wine->value, 60);
    const CTradeGoods* gold = table.Get(GOODS_GOLD);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->basePrice, 12);
    EXPECT_EQ(gold->value, 0);
    // An id without a row gives null, and so does kGoodsSlots, the first number past the slots.
    // Callers have to check before they use the record.
    EXPECT_EQ(table.Get(GOODS_CLO), nullptr);
    EXPECT_EQ(table.Get(kGoodsSlots), nullptr);
    // The records go with the table, so the wine and gold pointers must not be used after this.
    table.Clear();
    EXPECT_EQ(table.Get(GOODS_WINE), nullptr);
}

TEST_F(GoodsTest, DemandFactorsFollowTheirCountsAndCeilings) {
    // All counts start at 0, so this one gives the base factor of each good.
    MarketCounts none;
    MarketCounts many;
    many.barracks = 40;
    many.shipyards = 50;
    many.courthouses = 30;
    many.cityRights = 30;
    many.manufactories = 60;
    many.weapons = 20;
    many.navalEquipment = 3;
    many.refineries = 10;
    many.goodsManufactories = 5;
    many.clothProducers = 2;
    many.plantationProducers = 30;
    struct Row {
        uint32_t id;
        float none, many;
    };
    // Most goods add 0.01 per counted item to a base: METAL is 0.5 + 0.01 * (20 weapons + 40
    // barracks) = 1.1. SPIC would reach 0.75 + 2.1 = 2.85 and is held at 2.0. SLAV has no such
    // base and gives 0.01 rather than 0 when nothing is counted.
    const Row rows[] = {
        {GOODS_CLO, 0.5f, 0.95f},    {GOODS_GOLD, 1.0f, 1.0f},   {GOODS_COT, 0.5f, 0.57f},
        {GOODS_FISH, 0.25f, 1.0f},   {GOODS_SPIC, 0.75f, 2.0f},  {GOODS_METAL, 0.5f, 1.1f},
        {GOODS_MINERAL, 0.5f, 1.2f}, {GOODS_NAVS, 0.5f, 1.03f},  {GOODS_SLAV, 0.01f, 0.6f},
        {GOODS_SUG, 1.0f, 1.1f},     {GOODS_NOTHING, 0.3f, 0.3f}};
    for (const Row& row : rows) {
        EXPECT_NEAR(CGoodsTable::DemandFactor(row.id, none, 0.3f), row.none, 1e-5) << row.id;
        EXPECT_NEAR(CGoodsTable::DemandFactor(row.id, many, 0.3f), row.many, 1e-5) << row.id;
    }
    many.plantationProducers = 500;
    // Thirty plantation producers gave 0.6, so 500 would go far beyond the ceiling of 2.0.
    EXPECT_FLOAT_EQ(CGoodsTable::DemandFactor(GOODS_SLAV, many, 0.0f), 2.0f);
    // For a good without a rule the third argument is the factor itself, 0.3 in the rows above,
    // held at 1.5 when it is larger.
    EXPECT_FLOAT_EQ(CGoodsTable::DemandFactor(GOODS_NOTHING, many, 9.0f), 1.5f);
}

TEST_F(GoodsTest, TheMarketCountsSettlementsAndCitiesAndSetsThePrices) {
    // Column 15 of a province row holds its goods keyword. The rows must be changed before the
    // table is written and loaded.
    Row(5)[15] = "WINE";
    Row(6)[15] = "WINE";
    Row(7)[15] = "CLO";
    WriteTable(Table());
    ASSERT_TRUE(LoadProvinces());
    auto city = [](float population) {
        auto made = std::make_unique<CCity>();
        test::TempDir scratch;
        // The text starts inside the block, with a closing brace but no opening one, because Read
        // expects the reader to be past the opening brace already.
        scratch.WriteFile("c.txt", "population = " + std::to_string(population) + " }");
        CFieldReader in;
        in.Open((scratch.Path() / "c.txt").string(), "r");
        made->Read(in);
        return made;
    };
    BuildKeywordIndex();
    g_provinces[5].SetCity(city(800.0f));
    g_provinces[6].SetTradingPost(std::make_unique<CTradingPost>());
    g_provinces[7].SetCity(city(300.0f));

    COVSimpleEvent started(EVT_GAME_STARTED, g_broadcastId);
    EXPECT_EQ(HandleGoodsMessage(started), 0);
    // References into g_goods, so the later month can be checked through them. They must not be
    // used once the table is cleared.
    const CTradeGoods& wine = *g_goods.Get(GOODS_WINE);
    const CTradeGoods& cloth = *g_goods.Get(GOODS_CLO);
    const CTradeGoods& grain = *g_goods.Get(GOODS_GRAI);
    // Supply starts at 0.5 and gains 0.01 for each settlement on the good: a city and a trading
    // post make 0.52, the single cloth city 0.51, and grain without any stays at 0.5.
    EXPECT_NEAR(wine.supplyFactor, 0.52f, 1e-5);
    EXPECT_EQ(wine.producers, 1u); // the trading post supplies but does not produce
    EXPECT_NEAR(cloth.supplyFactor, 0.51f, 1e-5);
    EXPECT_EQ(cloth.producers, 1u);
    EXPECT_FLOAT_EQ(grain.supplyFactor, 0.5f);
    EXPECT_EQ(grain.producers, 0u);
    // COT's demand counts the provinces producing cloth; none here.
    EXPECT_NEAR(wine.demandFactor, 0.25f, 1e-5);
    // Price is base * (2 - supply) * demand, here 5 * 1.48 * 0.25 = 1.85. More supply therefore
    // lowers the price, and grain at 2 * 1.5 * 0.25 gives 0.75.
    EXPECT_NEAR(wine.price, 5.0f * (2.0f - 0.52f) * 0.25f, 1e-4);
    EXPECT_NEAR(grain.price, 2.0f * 1.5f * 0.25f, 1e-4);

    // Another month: the figures start again, they do not pile up.
    COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, CDate(1, 1, 1600));
    HandleGoodsMessage(month);
    // Adding to the old figure would give 0.54 and two producers here.
    EXPECT_NEAR(wine.supplyFactor, 0.52f, 1e-5);
    EXPECT_EQ(wine.producers, 1u);

    // The scenario's end clears the table: no province keeps a dangling
    // record, and a market step then finds no goods.
    g_goods.Clear();
    // Clear also resets the provinces' pointers into the table, including province 8, which has no
    // settlement.
    EXPECT_EQ(g_provinces[5].goods, nullptr);
    EXPECT_EQ(g_provinces[8].goods, nullptr);
    // Nothing is left to compare; the step has to come through with an empty table and null goods.
    HandleGoodsMessage(month);
}

// The cities' improvements and manufactories raise the demand: the city
// counts its own for the market.
TEST_F(GoodsTest, TheCitiesImprovementsAndManufactoriesRaiseTheDemand) {
    // Replaces the goods file before the provinces are loaded. It lists just the goods whose
    // demand is checked below.
    dir.WriteFile("db/goods.csv", "goods;price;a;b;value\nWINE;5;0;0;0\nSPIC;5;0;0;0\n"
                                  "METAL;5;0;0;0\nMINERAL;5;0;0;0\nCLO;5;0;0;0\nCOT;5;0;0;0\n"
                                  "NAVS;5;0;0;0\n");
    Row(5)[15] = "WINE";
    Row(7)[15] = "CLO";
    WriteTable(Table());
    ASSERT_TRUE(LoadProvinces());
    BuildKeywordIndex();
    auto city = [](const std::string& fields) {
        auto made = std::make_unique<CCity>();
        test::TempDir scratch;
        scratch.WriteFile("c.txt", "population = 800 " + fields + " }");
        CFieldReader in;
        in.Open((scratch.Path() / "c.txt").string(), "r");
        made->Read(in);
        return made;
    };
    // The improvements are split over two cities, so the sums come out right only if the market
    // adds up all provinces. Each manufactory counts twice, once in the total m and once for its
    // own kind, which makes m 2 but w and g 1.
    g_provinces[5].SetCity(city("shipyard = yes barrack = yes manufactory = weapons"));
    g_provinces[7].SetCity(city("courthouse = yes cityrights = yes manufactory = goods"));
    // A trading post counts nothing.
    g_provinces[6].SetTradingPost(std::make_unique<CTradingPost>());

    COVSimpleEvent started(EVT_GAME_STARTED, g_broadcastId);
    HandleGoodsMessage(started);
    struct Case {
        uint32_t goods;
        float demand;
    };
    // s 1, b 1, c 1, r 1, m 2, w 1, g 1.
    const Case cases[] = {
        {GOODS_WINE, 0.25f + 0.01f * (1 + 1 + 2)},         // s + b + m
        {GOODS_SPIC, 0.75f + 0.01f * (1 + 1 + 1 + 1 + 2)}, // c + r + s + b + m
        {GOODS_METAL, 0.5f + 0.01f * (1 + 1)},             // w + b
        {GOODS_MINERAL, 0.5f + 0.01f * (1 + 1)},           // w + s
        {GOODS_CLO, 0.5f + 0.01f * (1 + 1)},               // g + b
        {GOODS_COT, 0.5f + 0.01f * (1 + 1)},               // cloth provinces + g
        {GOODS_NAVS, 0.5f + 0.01f * (0 + 1)},              // n + s
    };
    // Worked through, WINE gives 0.25 + 0.04 = 0.29 and SPIC 0.75 + 0.06 = 0.81. COT counts
    // province 7 as a cloth producer and its goods manufactory, which makes 0.52.
    for (const Case& c : cases)
        EXPECT_NEAR(g_goods.Get(c.goods)->demandFactor, c.demand, 1e-5) << c.goods;
}

} // namespace
