// The Yarrow Fair started in the process with the player's main game
// screen: what the scenario is for holds in the game as it reads it, so the
// windows have something to show. Six countries keep their merchants at one
// level of the player's centre (the shields squeeze into one row), the
// player runs three missions and keeps four events in the chronicle, and
// natives live on land beside him where a colonist and a trader may go.
#include <memory>
#include <set>
#include <vector>

#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/economy/TradeCentreWindow.h"
#include "world/CentreOfTrade.h"

namespace screentest {
namespace {

constexpr int32_t kTradeWindow = 4;

class YarrowFairTest : public MainScreenTest {
public:
    const char* ScenarioFile() const override { return "scenarios\\yarrow_fair.ovg"; }
};

TEST_F(YarrowFairTest, SixRealmsTradeAtOneLevelAndNativesWaitBesideThePlayer) {
    const CProvince* capital = GetProvince(screen->GetCapitalId());
    ASSERT_NE(capital, nullptr);
    const CCentreOfTrade* centre = capital->centreOfTrade;
    ASSERT_NE(centre, nullptr) << "the capital trades at the fair";
    std::set<int32_t> levels;
    int32_t traders = 0;
    for (int32_t n = 0; n < 99; ++n)
        if (const CCotMerchant* merchant = centre->GetMerchant(n);
            merchant && merchant->level > 0) {
            ++traders;
            levels.insert(static_cast<int32_t>(merchant->level));
        }
    EXPECT_EQ(traders, 6);
    EXPECT_EQ(levels, (std::set<int32_t>{2}));

    SelectProvince(capital->GetNumber());
    screen->ShowInfoWindow(kTradeWindow);
    ASSERT_EQ(screen->activeWindow, kTradeWindow);
    auto* window = dynamic_cast<CTradeCentreWindow*>(screen->GetInfoWindow(kTradeWindow));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->hits.size(), 6u);
    for (const auto& hit : window->hits)
        EXPECT_EQ(hit.top, window->hits.front().top) << "one row of shields";

    EXPECT_EQ(screen->m_activeMissionCount, 3u);
    for (const ObjectId& id : screen->m_activeMissionIds)
        EXPECT_FALSE(id.IsNull()) << "a mission read from the scenario";
    EXPECT_EQ(screen->m_archivedEvents.GetCount(), 4u);

    std::vector<int32_t> colonies, posts;
    for (int32_t id = 1; id <= 1472; ++id) {
        const CProvince* p = GetProvince(id);
        if (!p || p->natives <= 0 || p->GetOwnerNumber() >= 0)
            continue;
        if (screen->CanSendColonist(id))
            colonies.push_back(id);
        if (screen->CanSendTrader(id))
            posts.push_back(id);
    }
    EXPECT_FALSE(colonies.empty()) << "natives' land a colonist may settle";
    EXPECT_FALSE(posts.empty()) << "natives' land a trader may go to";
}

// A merchant sent from the fair's menu goes to the fair the question names,
// though the sidebar shows another of the player's provinces, whose
// province the commands turn to once the menu has closed.
TEST_F(YarrowFairTest, AMerchantSentFromTheMenuGoesWhereTheQuestionSays) {
    constexpr uint32_t kEnter = 13;
    const CProvince* capital = GetProvince(screen->GetCapitalId());
    ASSERT_NE(capital, nullptr);
    ASSERT_NE(capital->centreOfTrade, nullptr);
    const int32_t fair = capital->centreOfTrade->GetProvinceId();
    int32_t elsewhere = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId && !elsewhere; ++id)
        if (id != fair && GetProvince(id)->GetOwner() == screen)
            elsewhere = id;
    ASSERT_NE(elsewhere, 0);
    SelectProvince(elsewhere);
    screen->m_treasury = 100000.0f;
    screen->m_merchants = 5.0f;
    RouteInputThroughTheMenu();

    harness.PointAt(500, 300);
    screen->pickedCentreProvince = fair;
    std::unique_ptr<CMapMenu> menu = screen->MakePickMenu(PICK_CENTRE_OF_TRADE);
    ASSERT_NE(menu, nullptr);
    menu->Open();
    screen->SetMapMenu(std::move(menu));
    ASSERT_TRUE(ChooseEntry(84));
    harness.Move(700, 500);
    ASSERT_EQ(screen->GetMapMenu(), nullptr);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    EXPECT_EQ(screen->GetConfirmDialog()->m_kind, 2);
    harness.Key(kEnter);

    std::vector<int32_t> sentTo;
    for (const auto& messages : {harness.Sent(), harness.Posted()}) {
        for (const uitest::RecordedMessage& message : messages)
            if (message.type == EVT_SEND_MERCHANT)
                sentTo.push_back(
                    static_cast<int32_t>(COVEventData(message.bytes.data(), message.bytes.size())
                                             .Get(COVMerchantEvent::kProvince)
                                             .number));
        if (!sentTo.empty())
            break;
    }
    EXPECT_EQ(sentTo, std::vector<int32_t>{fair});
}

} // namespace
} // namespace screentest
