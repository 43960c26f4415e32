// The goods window over the demo scenario with the real main screen: the
// market, production and trade rows (GOLD's market and trade rows not
// applicable), the rollover bands with the price level, the leading
// producer kept whole, the map mode saved once and restored once, and the
// map clicks that switch goods or open the province's window.
#include <string>
#include <vector>

#include "country/core/CountryTags.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/TextButton.h"
#include "windows/economy/GoodsWindow.h"
#include "world/Goods.h"

namespace screentest {
namespace {

// The window's number, used to fetch it from the screen and expected in screen->activeWindow while
// it is open.
constexpr int32_t kGoodsWindow = 17;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

class GoodsWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // The cast gives null if the screen has no such window or one of another class. A failed
        // assertion in SetUp keeps the test body from running, so the tests can use the pointer
        // unchecked.
        window = dynamic_cast<CGoodsWindow*>(screen->GetInfoWindow(kGoodsWindow));
        ASSERT_NE(window, nullptr);
    }

    // Shows the window for the province with the goods of the id.
    CTradeGoods* ShowGoods(int32_t province, uint32_t goodsId) {
        CTradeGoods* goods = g_goods.Get(goodsId);
        EXPECT_NE(goods, nullptr);
        // This changes the province itself, and the goods stay there until something sets them
        // again.
        GetProvince(province)->goods = goods;
        // Starts from no selection, so that choosing a province that is already selected is still
        // a change.
        g_selectedProvince = 0;
        SelectProvince(province);
        screen->ShowInfoWindow(kGoodsWindow);
        EXPECT_EQ(screen->activeWindow, kGoodsWindow);
        return goods;
    }

    // dy counts from the window's top edge, 100 pixels in from its left. A null answer becomes
    // "(null)", which keeps it apart from an empty text and avoids building a string from a null
    // pointer.
    std::string Info(int32_t dy) {
        const char* text = window->GetRolloverInfo(window->x + 100, window->y + dy);
        return text ? text : "(null)";
    }
    std::string Description(int32_t dy) {
        const char* text = window->GetRolloverDescription(window->x + 100, window->y + dy);
        return text ? text : "(null)";
    }

    CGoodsWindow* window = nullptr;
};

TEST_F(GoodsWindowTest, GoldGivesItsOwnTextsOnEveryBand) {
    ShowGoods(kCapital, CGoodsWindow::kGoldId);
    // Includes heights such as 260 and 300 that belong to the trade rows for other goods: for gold
    // the row makes no difference. The first height that answers is 90, as 89 gives nothing, and
    // 320 is already outside.
    for (int32_t dy : {90, 104, 118, 140, 170, 200, 215, 230, 260, 290, 300, 318}) {
        EXPECT_EQ(Info(dy), Text("RW_I_GOLD")) << dy;
        EXPECT_EQ(Description(dy), Text("RW_D_GOLD")) << dy;
    }
    // Above the table and from the button row on: nothing.
    EXPECT_EQ(Info(89), "(null)");
    EXPECT_EQ(Info(320), "(null)");
    EXPECT_EQ(std::string(screen->caption1), Text("HEAD_RES"));
}

TEST_F(GoodsWindowTest, TheRolloverBandsAndThePriceLevel) {
    CTradeGoods* goods = ShowGoods(kCapital, 1);
    // Gold answers with the same text on each band, so the rows below can be told apart only with
    // other goods.
    ASSERT_NE(goods->id, CGoodsWindow::kGoldId);
    const std::string name = std::string(screen->caption2);
    ASSERT_FALSE(name.empty());
    struct Price {
        int32_t basic;
        const char* level;
    };
    // Both edges of the levels are tried: 16 is VH, 15 down to 11 is H, 10 down to 6 is M, and 5
    // or less is L.
    const Price prices[] = {{16, "RW_I_PRICE_VH"}, {15, "RW_I_PRICE_H"}, {11, "RW_I_PRICE_H"},
                            {10, "RW_I_PRICE_M"},  {6, "RW_I_PRICE_M"},  {5, "RW_I_PRICE_L"},
                            {0, "RW_I_PRICE_L"}};
    const int32_t kept = goods->basePrice;
    for (const Price& p : prices) {
        goods->basePrice = p.basic;
        EXPECT_EQ(Info(95), FormatDataText(Text("RW_I_BASICPRICE"), {name, Text(p.level)}))
            << p.basic;
    }
    // The goods object is shared through g_goods, so its own price is put back before the other
    // bands are read.
    goods->basePrice = kept;
    struct Band {
        int32_t dy;
        std::string info;
        std::string description;
    };
    // One height per row. At 162, 245 and 311 the pointer is between or below the rows, and
    // neither text may appear.
    const Band bands[] = {
        {110, FormatDataText(Text("RW_I_SUPPLY"), {name}),
         FormatDataText(Text("RW_D_SUPPLY"), {static_cast<int32_t>(goods->producers), name})},
        {125, goods->demandText, "(null)"},
        {150, Text("RW_I_MAIN"), "(null)"},
        {162, "(null)", "(null)"},
        {180, FormatDataText(Text("RW_I_PROD"), {name}), Text("RW_D_PROD")},
        {215, FormatDataText(Text("RW_I_OURPI"), {name}), Text("RW_D_OURPI")},
        {230, FormatDataText(Text("RW_I_LEADER"), {name}),
         FormatDataText(Text("RW_D_LEADER"), {0})},
        {245, "(null)", "(null)"},
        {270, Text("RW_I_OTRADE"), Text("RW_D_OTRADE")},
        {305, FormatDataText(Text("RW_I_OURTI"), {name}), Text("RW_D_OURTI")},
        {311, "(null)", "(null)"},
    };
    for (const Band& band : bands) {
        EXPECT_EQ(Info(band.dy), band.info.empty() ? "" : band.info) << band.dy;
        EXPECT_EQ(Description(band.dy), band.description) << band.dy;
    }
}

TEST_F(GoodsWindowTest, TheLeaderIsTheLargestProducerKeptWhole) {
    const uint32_t id = 1;
    std::vector<CCountry*> countries;
    for (CCountry* country : g_countries)
        if (country) {
            // All production is cleared, so that beyond the three countries set in the cases
            // nobody can lead.
            country->m_goodsProduction.fill(0.0f);
            countries.push_back(country);
        }
    ASSERT_GE(countries.size(), 3u);
    EXPECT_EQ(CGoodsWindow::LeadingProducer(id), nullptr) << "nobody produces";
    struct Case {
        float first, second, third;
        int leader; // index into the three; -1: none
    };
    // Amounts are compared with their fractions: 10.9 beats 10.5 in either order although both are
    // 10 in whole numbers, and 0.5 alone is enough to lead. With no production at all there is no
    // leader.
    const Case cases[] = {
        {10.9f, 10.5f, 0.0f, 0},                        // a smaller later producer does not lead
        {10.5f, 10.9f, 0.0f, 1}, {4.0f, 4.0f, 0.0f, 0}, // a tie keeps the earlier
        {0.0f, 0.0f, 0.5f, 2},   {0.0f, 0.0f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        countries[0]->m_goodsProduction[id] = c.first;
        countries[1]->m_goodsProduction[id] = c.second;
        countries[2]->m_goodsProduction[id] = c.third;
        EXPECT_EQ(CGoodsWindow::LeadingProducer(id), c.leader < 0 ? nullptr : countries[c.leader])
            << c.first << " " << c.second << " " << c.third;
    }
}

TEST_F(GoodsWindowTest, TheMapModeIsSavedOnceAndRestoredOnClosing) {
    g_mapMode = 1;
    // The depth is compared with its value before opening, so the test does not assume that no
    // mode was saved yet.
    const size_t depth = screen->GetMapModeDepth();
    ShowGoods(kCapital, 1);
    EXPECT_EQ(g_mapMode, 2);
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    // Shown again while open: still one saved mode.
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    // Four pixels inside the button's corner. Closing must take back the one saved mode, which
    // returns the map to mode 1.
    harness.Click(window->m_backButton->x + 4, window->m_backButton->y + 4);
    EXPECT_EQ(screen->activeWindow, 0);
    EXPECT_EQ(g_mapMode, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), depth);
}

TEST_F(GoodsWindowTest, MapClicksSwitchGoodsOrOpenTheProvince) {
    ShowGoods(kCapital, 1);
    // A province the player has not discovered: nothing happens.
    CProvince* foreign = GetProvince(kForeign);
    // Kept because the last click of this test needs the province discovered again.
    const uint8_t known = foreign->discoveredBy[m_player];
    foreign->discoveredBy[m_player] = 0;
    MapPoint at = ProvinceOnScreen(kForeign);
    harness.Click(at.x, at.y);
    EXPECT_EQ(g_selectedProvince, kCapital);
    EXPECT_EQ(screen->activeWindow, kGoodsWindow);
    foreign->discoveredBy[m_player] = known;

    // On the province's goods icon: that province's goods.
    GetProvince(kOwnProvince)->goods = g_goods.Get(3);
    // Worked out afresh after the earlier click, since a screen position is good only while the
    // view stays where it is.
    at = ProvinceOnScreen(kOwnProvince);
    harness.Click(at.x, at.y);
    EXPECT_EQ(g_selectedProvince, kOwnProvince);
    EXPECT_EQ(screen->activeWindow, kGoodsWindow);
    EXPECT_EQ(g_mapMode, 2);
    EXPECT_EQ(CGoodsWindow::ShownGoods(), g_goods.Get(3));

    // Elsewhere on a province: its window in the political map.
    const int32_t w = window->m_goodsPicture->GetWidth();
    const int32_t h = window->m_goodsPicture->GetHeight();
    const MapPoint centre = ProvinceOnScreen(kForeign);
    // A negative x means that no point has been found yet; it ends both loops once set and is what
    // the assertion after them looks at.
    MapPoint off{-1, -1};
    // Tries every second pixel up to 60 away from the province's centre and takes the first one
    // that maps back to the province.
    for (int32_t dy = -60; dy <= 60 && off.x < 0; dy += 2)
        for (int32_t dx = -60; dx <= 60 && off.x < 0; dx += 2) {
            // Skips the icon, which is centred on the province, with a margin of 2 pixels. Both
            // distances must be small for a skip: for an icon 20 wide and 20 high, dx = 14 with dy
            // = 0 is already clear of it.
            if (std::abs(dx) <= w / 2 + 2 && std::abs(dy) <= h / 2 + 2)
                continue;
            const MapPoint world = ScreenToWorld(centre.x + dx, centre.y + dy);
            if (ProvinceAtMapPoint(world.x, world.y) == kForeign)
                off = {centre.x + dx, centre.y + dy};
        }
    ASSERT_GE(off.x, 0) << "no point of the province off its icon";
    harness.Click(off.x, off.y);
    EXPECT_EQ(g_selectedProvince, kForeign);
    EXPECT_EQ(screen->activeWindow, 10);
}

TEST_F(GoodsWindowTest, ItLooksRight) {
    // Clears the production of all countries, so that the picture depends on the two values set
    // below and not on the scenario's amounts.
    for (CCountry* country : g_countries)
        if (country)
            country->m_goodsProduction.fill(0.0f);
    screen->m_goodsProduction[1] = 2.5f;
    screen->m_tradeVolume[1] = 0.75f;
    harness.Fill(0);
    ShowGoods(kCapital, 1);
    screen->DrawScreen(0);
    harness.CheckGolden("goods_window", 0, 103, 224, 447);
    // Wiped again, so that nothing of the first picture can show through in the gold one.
    harness.Fill(0);
    ShowGoods(kCapital, CGoodsWindow::kGoldId);
    screen->DrawScreen(0);
    harness.CheckGolden("goods_window_gold", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
