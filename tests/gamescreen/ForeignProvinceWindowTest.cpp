// The foreign province window over the demo scenario with the real main
// screen: income, trade and fortress words by their bands, the hand-over of
// an unowned province, the back, goods and religion controls, the monthly
// repaint, and the trading post's destruction only where the player may.
#include <string>

#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/TextButton.h"
#include "windows/province/ForeignProvinceWindow.h"

namespace screentest {
namespace {

constexpr char kMissingText[] = "UNKNOWN STRING WANTED";

struct Point {
    int32_t x = -1;
    int32_t y = -1;
};

class ForeignProvinceWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window =
            dynamic_cast<CForeignProvinceWindow*>(screen->GetInfoWindow(WINDOW_FOREIGN_PROVINCE));
        ASSERT_NE(window, nullptr);
    }

    void ShowProvince(int32_t id) {
        g_selectedProvince = 0;
        SelectProvince(id);
        screen->ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
    }

    static Point OnPicture(CSprite& sprite) {
        for (int32_t y = sprite.y; y < sprite.y + sprite.GetHeight(); ++y)
            for (int32_t x = sprite.x; x < sprite.x + sprite.GetWidth(); ++x)
                if (sprite.HitTest(x, y))
                    return {x, y};
        return {-1, -1};
    }

    CForeignProvinceWindow* window = nullptr;
};

TEST_F(ForeignProvinceWindowTest, IncomeTradeAndFortressWordsFollowTheirBands) {
    struct Income {
        float value;
        int32_t level;
        const char* word;
    };
    for (const Income c :
         {Income{0.9f, 0, "HPNONE"}, Income{1.0f, 1, "HPVLOW"}, Income{5.9f, 1, "HPVLOW"},
          Income{10.9f, 2, "HPLOW"}, Income{20.9f, 3, "HPMEDIUM"}, Income{50.9f, 4, "HPHIGH"},
          Income{51.0f, 5, "HPVHIGH"}, Income{-3.0f, 0, "HPNONE"}}) {
        EXPECT_EQ(CForeignProvinceWindow::IncomeLevel(c.value), c.level) << c.value;
        EXPECT_STREQ(CForeignProvinceWindow::IncomeWord(c.level), c.word) << c.value;
    }
    struct Trade {
        int32_t value;
        const char* word;
    };
    // 12 x a value of 0.25 a month is 3; 12 x 8.5 is 102.
    for (const Trade c :
         {Trade{-1, "HPNONE"}, Trade{0, "HPNONE"}, Trade{1, "HPVLOW"}, Trade{3, "HPLOW"},
          Trade{7, "HPMEDIUM"}, Trade{50, "HPHIGH"}, Trade{100, "HPVHIGH"}, Trade{102, "HPEHIGH"}})
        EXPECT_STREQ(CForeignProvinceWindow::TradeWord(c.value), c.word) << c.value;
    struct Fort {
        int32_t level;
        const char* word;
    };
    for (const Fort c : {Fort{0, "EYRFORT0"}, Fort{1, "EYRFORT1"}, Fort{6, "EYRFORT6"},
                         Fort{7, "EYRFORT0"}, Fort{-2, "EYRFORT0"}})
        EXPECT_STREQ(CForeignProvinceWindow::FortressWord(c.level), c.word) << c.level;
}

TEST_F(ForeignProvinceWindowTest, AForeignProvinceIsShownAnUnownedOneHandedOver) {
    ShowProvince(kForeign);
    ASSERT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    EXPECT_EQ(std::string(screen->caption1), UpperCaseText(GetProvince(kForeign)->displayName));
    EXPECT_EQ(std::string(screen->caption2), g_textDatabase.GetText("HEAD_CITY"));
    // A sea zone has no owner: its own window.
    ShowProvince(kFleetSeaZone);
    EXPECT_EQ(screen->activeWindow, WINDOW_SEA_ZONE);
    // So has unowned land.
    int32_t unowned = 0;
    for (int32_t id = 1; id <= kLastProvinceId && !unowned; ++id)
        if (const CProvince* p = GetProvince(id);
            p && !p->IsSea() && !p->GetOwner() && p->terrain < 5 && !p->name.empty())
            unowned = id;
    ASSERT_NE(unowned, 0);
    ShowProvince(unowned);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
}

TEST_F(ForeignProvinceWindowTest, BackGoodsAndReligionOpenTheirWindows) {
    ShowProvince(kForeign);
    harness.Move(5, 590);
    CTextButton& back = *window->backButton;
    // Without a post to give up, back stands in the middle and button 94
    // is parked.
    EXPECT_EQ(back.x, window->x + 112 - back.GetWidth() / 2);
    EXPECT_EQ(screen->buttons->Get(94)->x, -1000);
    harness.Click(back.x + 4, back.y + 4);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);

    ShowProvince(kForeign);
    screen->DrawScreen(0);
    const Point goods = OnPicture(*window->goodsButton);
    ASSERT_GE(goods.x, 0);
    harness.Click(goods.x, goods.y);
    EXPECT_EQ(screen->activeWindow, WINDOW_GOODS);

    ShowProvince(kForeign);
    const Point religion = OnPicture(*window->religionIcon);
    ASSERT_GE(religion.x, 0);
    harness.Click(religion.x, religion.y);
    EXPECT_EQ(screen->activeWindow, 25);
}

TEST_F(ForeignProvinceWindowTest, TheMonthRepaintsAndAPostNotThePlayersIsKept) {
    ShowProvince(kForeign);
    COVSimpleEvent month(EVT_TIMER_MONTH, ObjectId());
    window->HandleEvent(month);
    EXPECT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    // Command 94 where the player may not destroy a post: nothing goes
    // out, the window closes.
    window->OnCommand(94);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
    for (const auto& list : {harness.Posted(), harness.Sent()})
        for (const uitest::RecordedMessage& message : list)
            EXPECT_NE(message.type, static_cast<uint32_t>(EVT_REQ_DESTROY_TPOST));
}

// The figure lines' rollover bands; where the fort's band meets the
// supply's (116 and 117) both lines speak of the fort.
TEST_F(ForeignProvinceWindowTest, EachFigureLineHasItsRolloverBand) {
    ShowProvince(kForeign);
    ASSERT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    const CProvince& province = *GetProvince(kForeign);
    const std::string supply = province.DescribeSupply(*screen);
    // The city's people follow the population line's explanation directly.
    const std::string population = province.DescribePopulation();
    ASSERT_FALSE(population.empty());
    struct Case {
        int32_t dy;
        std::string info, description;
    };
    auto text = [](const char* key) { return std::string(g_textDatabase.GetText(key)); };
    const Case cases[] = {
        {65, text("HPPOPI1"), text("HPPOPI2") + population},
        {95, text("HPWMANPW_I"), ""},
        {103, text("HPFORTI1"), text("HPFORTI2")},
        {116, text("HPFORTI1"), text("HPFORTI2")},
        {117, text("HPFORTI1"), text("HPFORTI2")},
        {118, text("HPSUPPLY_IRO"), supply},
        {130, text("HPSUPPLY_IRO"), supply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        const char* info = window->GetRolloverInfo(window->x + 100, window->y + c.dy);
        const char* description = window->GetRolloverDescription(window->x + 100, window->y + c.dy);
        EXPECT_EQ(info ? std::string(info) : "", c.info);
        EXPECT_EQ(description ? std::string(description) : "", c.description);
        EXPECT_EQ(c.description.find(kMissingText), std::string::npos);
    }
}

TEST_F(ForeignProvinceWindowTest, NoRolloverIsTheMissingTextAndItLooksRight) {
    ShowProvince(kForeign);
    harness.Move(5, 590);
    for (int32_t y = window->y; y < window->y + window->GetHeight(); y += 3)
        for (int32_t x = window->x; x < window->x + window->GetWidth(); x += 3) {
            const char* info = window->GetRolloverInfo(x, y);
            const std::string first = info ? info : "";
            const char* description = window->GetRolloverDescription(x, y);
            const std::string second = description ? description : "";
            ASSERT_EQ(first.find(kMissingText), std::string::npos) << x << "," << y;
            ASSERT_EQ(second.find(kMissingText), std::string::npos) << x << "," << y;
        }
    // The bands are open at both ends.
    EXPECT_EQ(window->GetRolloverInfo(window->x + 66, window->y + 65), nullptr);
    EXPECT_EQ(window->GetRolloverInfo(window->x + 100, window->y + 74), nullptr);
    EXPECT_NE(window->GetRolloverInfo(window->x + 100, window->y + 65), nullptr);

    // With the map's pictures loaded, as in the game, the city's own map
    // picture stands at the top left.
    LoadSpriteDefinitions();
    harness.Fill(0);
    ShowProvince(kForeign);
    screen->DrawScreen(0);
    harness.CheckGolden("foreign_province", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
