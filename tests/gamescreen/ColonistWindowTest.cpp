// The colonist window over the demo scenario with the real main screen: the
// colonists' map mode saved and restored, the preview under the pointer, a
// province chosen only where a colonist or trader may go, the columns'
// colours and figures, the sending of a colonist or a trader, and the
// rollover lines of a chosen province.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "engine/Date.h"
#include "engine/Format.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/TextButton.h"
#include "windows/province/ColonistWindow.h"
#include "world/Goods.h"

namespace screentest {
namespace {

constexpr int32_t kColonistWindow = 14;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

class ColonistWindowTest : public MainScreenTest {
public:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CColonistWindow*>(screen->GetInfoWindow(kColonistWindow));
        ASSERT_NE(window, nullptr);
        screen->m_colonists = 2.0f;
        screen->m_treasury = 5000.0f;
        screen->m_technology.trade.level = 3;
    }

    void Open() {
        screen->ShowInfoWindow(kColonistWindow);
        ASSERT_EQ(screen->activeWindow, kColonistWindow);
    }

    // A province on the map where the test allows the kind, or 0.
    int32_t Target(bool (*allowed)(const CCountry&, int32_t)) const {
        for (int32_t id = 1; id <= 1472; ++id) {
            if (!allowed(*screen, id))
                continue;
            const MapPoint at = ProvinceOnScreen(id);
            if (at.x <= 240 || at.x >= 1000 || at.y <= 40 || at.y >= 700)
                continue;
            const MapPoint world = ScreenToWorld(at.x, at.y);
            if (ProvinceAtMapPoint(world.x, world.y) == id)
                return id;
        }
        return 0;
    }

    std::vector<uint32_t> SentTypes() const {
        std::vector<uint32_t> out;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                out.push_back(message.type);
        return out;
    }

    CColonistWindow* window = nullptr;
};

TEST_F(ColonistWindowTest, TheColonistsMapModeComesAndGoesWithTheWindow) {
    const size_t depth = screen->GetMapModeDepth();
    screen->shadingPending = 0;
    Open();
    EXPECT_EQ(g_mapMode, 10);
    // The next message shades the provinces for the colonists' map.
    EXPECT_EQ(screen->shadingPending, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    harness.Key(14);
    EXPECT_EQ(screen->activeWindow, 0);
    EXPECT_EQ(g_mapMode, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), depth);
}

TEST_F(ColonistWindowTest, ThePointerPreviewsAndOnlyAllowedProvincesAreChosen) {
    const int32_t target = Target([](const CCountry& c, int32_t id) {
        return c.MayPlaceColonist(id) || c.MayPlaceTradingPost(id);
    });
    ASSERT_NE(target, 0) << "the demo has a province to settle on screen";
    Open();
    const MapPoint at = ProvinceOnScreen(target);
    harness.Move(at.x, at.y);
    EXPECT_EQ(window->ShownProvince(), target);
    screen->DrawScreen(0);
    EXPECT_EQ(std::string(screen->caption2), GetProvince(target)->displayName);
    // Over the window itself nothing is previewed.
    harness.Move(100, 300);
    EXPECT_EQ(window->ShownProvince(), 0);

    // The sea takes neither: nothing chosen.
    const MapPoint sea = ProvinceOnScreen(kFleetSeaZone);
    harness.Click(sea.x, sea.y);
    EXPECT_EQ(window->chosenProvince, 0);
    harness.Click(at.x, at.y);
    EXPECT_EQ(window->chosenProvince, target);
    // Shown again it starts afresh.
    screen->ShowInfoWindow(0);
    Open();
    EXPECT_EQ(window->chosenProvince, 0);
}

TEST_F(ColonistWindowTest, ColumnsColourTheirChancesAndCountMonths) {
    const uint16_t red = CGraphicsBase::RgbToPixel(224, 0, 0);
    const uint16_t green = CGraphicsBase::RgbToPixel(0, 224, 0);
    const uint16_t gold = CGraphicsBase::RgbToPixel(255, 192, 0);
    const uint16_t grey = CGraphicsBase::RgbToPixel(128, 128, 128);
    struct Case {
        int32_t chance;
        bool available;
        uint16_t colour;
    };
    const Case cases[] = {{0, true, red},    {20, true, red},   {21, true, gold},
                          {60, true, gold},  {61, true, green}, {100, true, green},
                          {10, false, grey}, {90, false, grey}};
    for (const Case& c : cases)
        EXPECT_EQ(CColonistWindow::ChanceColour(c.chance, c.available), c.colour)
            << c.chance << " " << c.available;

    EXPECT_EQ(CColonistWindow::Months(CDate(29, 3, 1)), 15);
    EXPECT_EQ(CColonistWindow::Months(CDate(0, 0, 0)), 0);

    const std::pair<float, const char*> prices[] = {
        {0.0f, "CWVLOW"},   {2.9f, "CWVLOW"},    {3.0f, "CWLOW"},   {6.9f, "CWLOW"},
        {7.0f, "CWMEDIUM"}, {14.9f, "CWMEDIUM"}, {15.0f, "CWHIGH"}, {19.9f, "CWHIGH"},
        {20.0f, "CWVHIGH"}, {NAN, "CWVLOW"}};
    for (const auto& [price, key] : prices)
        EXPECT_STREQ(CColonistWindow::PriceWord(5, price), key) << price;
    // The second goods always fetch the highest price.
    EXPECT_STREQ(CColonistWindow::PriceWord(2, 0.0f), "CWVHIGH");
    // The window asks by the goods' id, whatever their picture's frame.
    CTradeGoods cheap{"cheap", 5};
    cheap.id = 5;
    cheap.frame = 2;
    cheap.price = 4.0f;
    EXPECT_STREQ(CColonistWindow::PriceWordOf(cheap), "CWLOW");
    CTradeGoods second{"second", 5};
    second.id = 2;
    second.frame = 7;
    second.price = 4.0f;
    EXPECT_STREQ(CColonistWindow::PriceWordOf(second), "CWVHIGH");
}

TEST_F(ColonistWindowTest, SendingAColonistOrATraderClosesTheWindow) {
    struct Case {
        const char* what;
        bool colonist;
        uint32_t type;
    };
    const Case cases[] = {{"colonist", true, EVT_SEND_COLONIST},
                          {"trader", false, EVT_SEND_TRADER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t target =
            c.colonist ? Target([](const CCountry& p, int32_t id) { return p.CanSendColonist(id); })
                       : Target([](const CCountry& p, int32_t id) { return p.CanSendTrader(id); });
        if (target == 0) {
            ADD_FAILURE() << "no province on screen for a " << c.what;
            continue;
        }
        Open();
        screen->colonisationDestination = 0;
        const MapPoint at = ProvinceOnScreen(target);
        harness.Click(at.x, at.y);
        ASSERT_EQ(window->chosenProvince, target);
        harness.Frame();
        screen->DrawScreen(0);
        CTextButton& button = c.colonist ? *window->sendColonistButton : *window->sendTraderButton;
        ASSERT_EQ(button.disabled, 0);
        const size_t before = SentTypes().size();
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
        const std::vector<uint32_t> types = SentTypes();
        ASSERT_GT(types.size(), before);
        EXPECT_NE(std::find(types.begin() + static_cast<ptrdiff_t>(before), types.end(), c.type),
                  types.end());
        EXPECT_EQ(screen->activeWindow, 0);
        // The screen remembers where the last one went.
        EXPECT_EQ(screen->colonisationDestination, target);
    }
}

TEST_F(ColonistWindowTest, TheWindowLooksRight) {
    const int32_t target = Target([](const CCountry& c, int32_t id) {
        return c.MayPlaceColonist(id) || c.MayPlaceTradingPost(id);
    });
    ASSERT_NE(target, 0);
    // With the map's pictures loaded, as in the game: the settlement, the
    // natives' village or the empty picture beside the settlement line.
    LoadSpriteDefinitions();
    harness.Fill(0);
    Open();
    const MapPoint at = ProvinceOnScreen(target);
    harness.Click(at.x, at.y);
    harness.Frame();
    screen->DrawScreen(0);
    harness.CheckGolden("colonist_window", 0, 103, 224, 447);
}

// The rollover lines of a chosen province: what an enabled button does,
// the first reason a disabled one gives, the natives; nothing without a
// chosen province. The coast is the reason only where no neighbour is the
// player's either.
TEST_F(ColonistWindowTest, RolloversSayWhatTheButtonsDoOrTheFirstReasonWhyNot) {
    const int32_t player = static_cast<int32_t>(screen->GetNumber());
    static int32_t s_player = 0;
    s_player = player;
    // An empty province beside the player's land where both may go.
    const int32_t target = Target([](const CCountry& c, int32_t id) {
        const CProvince* p = GetProvince(id);
        if (!p || p->GetCity() || p->GetTradingPost() || !c.CanSendColonist(id) ||
            !c.CanSendTrader(id))
            return false;
        for (int32_t i = 0; i < p->neighbourCount && i < static_cast<int32_t>(p->neighbours.size());
             ++i) {
            const CProvince* next = GetProvince(p->neighbours[static_cast<size_t>(i)].id);
            if (next && !next->IsSea() && next->GetOwnerNumber() == s_player)
                return true;
        }
        return false;
    });
    ASSERT_NE(target, 0) << "the demo has an empty province beside the player's land";
    CProvince& province = *GetProvince(target);
    const std::string name = province.displayName;
    Open();
    EXPECT_EQ(window->GetRolloverInfo(10, 10), nullptr) << "nothing chosen";
    window->chosenProvince = target;
    // Lays the buttons out and sets their states as a frame does.
    const auto refresh = [&] {
        harness.Move(100, 590);
        screen->DrawScreen(0);
    };
    const auto over = [](const CSprite& sprite) {
        const SpritePoint at = sprite.GetPosition();
        return std::pair{at.x + sprite.GetWidth() / 2, at.y + sprite.GetHeight() / 2};
    };
    const auto info = [&](const CSprite& sprite) {
        const auto [px, py] = over(sprite);
        const char* text = window->GetRolloverInfo(px, py);
        return text ? std::string(text) : std::string("(none)");
    };
    const auto description = [&](const CSprite& sprite) {
        const auto [px, py] = over(sprite);
        const char* text = window->GetRolloverDescription(px, py);
        return text ? std::string(text) : std::string("(none)");
    };
    refresh();
    CTextButton& colonist = *window->sendColonistButton;
    CTextButton& trader = *window->sendTraderButton;
    ASSERT_EQ(colonist.disabled, 0);
    ASSERT_EQ(trader.disabled, 0);
    EXPECT_EQ(info(colonist), FormatDataText(Text("CCWEMPTY"), {name}));
    EXPECT_EQ(description(colonist), Text("CCWEMPTY2"));
    EXPECT_EQ(info(trader), FormatDataText(Text("CCWEMPTYTP"), {name}));
    EXPECT_EQ(description(trader), Text("CCWEMPTYTP2"));
    EXPECT_EQ(info(*window->nativesPicture), Text("CCWNATIVEROLLER"));
    // The goods: the base price, supply and demand in whole per cent (a
    // float fraction truncated as the player reads it) and the price now.
    CTradeGoods* goods = province.GetGoods();
    ASSERT_NE(goods, nullptr);
    goods->basePrice = 12;
    goods->supplyFactor = 0.29f;
    goods->demandFactor = 1.5f;
    goods->price = 17.25f;
    const std::string goodsLine = info(*window->goodsIcon);
    EXPECT_EQ(goodsLine, FormatDataText(Text("CCWROLLGOOD"), {12, 29, '%', 150, '%', 17.25}));
    // The signs escaped, so that the font draws them.
    for (const char* part : {"12", "29\\%", "150\\%", "17."})
        EXPECT_NE(goodsLine.find(part), std::string::npos) << goodsLine << " lacks " << part;
    EXPECT_EQ(goodsLine.find("UNKNOWN STRING WANTED"), std::string::npos);

    // Disabled: the first reason in the Part's order.
    const uint8_t coastal = province.coastal;
    const std::vector<ProvinceNeighbour> neighbours = province.neighbours;
    struct Case {
        const char* what;
        float colonists, treasury;
        int32_t tradeLevel;
        bool coast, ownNeighbour;
        const char* colonistKey; // null: no line
        const char* traderKey;
    };
    const Case cases[] = {
        {"no colonists", -1.0f, 5000.0f, 3, true, true, "CCWCOLONISTS", "CCWCOLONISTS"},
        {"no money", 0.5f, 0.0f, 3, true, true, "CCWCOLONISTSMONEY", "CCWTPMONEY"},
        {"no trading posts yet", 0.5f, 0.0f, 0, true, true, "CCWCOLONISTSMONEY", "CCWTPLEVEL"},
        {"inland, nobody's beside", 0.5f, 5000.0f, 3, false, false, "CCWCOASTAL", nullptr},
        {"inland beside our land", 0.5f, 5000.0f, 3, false, true, nullptr, nullptr},
        {"on the coast", 0.5f, 5000.0f, 3, true, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->m_colonists = c.colonists;
        screen->m_treasury = c.treasury;
        screen->m_technology.trade.level = c.tradeLevel;
        province.coastal = c.coast ? 1 : 0;
        if (c.ownNeighbour)
            province.neighbours = neighbours;
        else
            province.neighbours.clear();
        refresh();
        ASSERT_NE(colonist.disabled, 0);
        ASSERT_NE(trader.disabled, 0);
        EXPECT_EQ(info(colonist), c.colonistKey ? Text(c.colonistKey) : "(none)");
        EXPECT_EQ(info(trader), c.traderKey ? Text(c.traderKey) : "(none)");
        EXPECT_EQ(description(colonist), "(none)");
    }
    province.coastal = coastal;
    province.neighbours = neighbours;
}

} // namespace
} // namespace screentest
