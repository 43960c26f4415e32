// The natives: their culture groups and growth, the attack that raises a
// native army, the chance of an attack, the conquistador's first visit, the
// army's disbanding, the destruction of a trading post and the requests
// that name no province.
#include "military/server/Natives.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Random.h"
#include "military/units/LandUnit.h"
#include "military/units/LeaderRegistry.h"
#include "tests/military/RequestServersFixture.h"
#include "world/CentreOfTrade.h"
#include "world/ProvinceWork.h"
#include "world/TradingPost.h"

namespace {

// Regions that the tests name; the tables also use bare numbers such as 4 and 15. Region 13 gives
// culture group 9, and region 22 gives group 4 under Sunni and group 3 under pagan faith.
constexpr int32_t kRegionSiberia = 13;
constexpr int32_t kRegionWestAfrica = 22;
constexpr int32_t kRegionCarribean = 3;

// The tests work on global state: the province records, the countries, the leader registry and the
// sleep switch. Each test sets up its settlements and armies, hands a request straight to the
// natives' handler, then reads the province and the messages that TakeSent collects.
class NativesTest : public test::RequestServersTest {
protected:
    void SetUp() override {
        RequestServersTest::SetUp();
        g_leaderRegistry = std::make_unique<CLeaderRegistry>();
        g_nativesAsleep = false;
    }
    // Province records outlive a test, so every field the tests change is put back by hand for the
    // provinces in m_touched. The countries are deleted before the leader registry is reset, so
    // the registry still stands while they go.
    void TearDown() override {
        g_nativesAsleep = false;
        for (CProvince* province : m_touched) {
            province->natives = province->maxNatives = province->tolerance = 0;
            province->ferocity = 0.0f;
            province->region = province->continent = 0;
            province->conquistadorTested = 0;
            province->SetTradingPost(nullptr);
        }
        DeleteAllCountries();
        g_leaderRegistry.reset();
        RequestServersTest::TearDown();
    }

    // Always starts from a pagan province on continent 0, so a test that needs another faith must
    // set it on the returned reference afterwards. Calling it again for the same id refills a
    // settlement that an attack has emptied. Tolerance and ferocity are left as they were.
    CProvince& Settlement(int32_t id, int32_t region, int32_t natives, int32_t maximum) {
        CProvince& province = Touch(id);
        province.region = region;
        province.continent = 0;
        province.religion = RELIGION_PAGAN;
        province.maxNatives = maximum;
        province.natives = natives;
        return province;
    }

    // An army of the country in the province, commanded by a leader of the
    // category.
    static CLandUnit& Army(uint32_t country, int32_t province, float infantry, int32_t category,
                           int32_t rank, int32_t manoeuvre = 0) {
        // The army is handed to the country as a raw pointer by AddUnit. A test that wants it gone
        // before TearDown must call RemoveUnit first and then delete it.
        auto* army = new CLandUnit(CountryOfNumber(country));
        army->AssignNewId();
        army->SetLocation(province);
        army->SetStrength(2, infantry);
        auto leader = std::make_unique<CRandomLeader>();
        leader->SetCountry(CountryOfNumber(country));
        leader->category = category;
        leader->rank = rank;
        leader->manoeuvre = manoeuvre;
        leader->shock = 2;
        leader->fire = 1;
        army->AdoptLeader(std::move(leader));
        CountryOfNumber(country)->AddUnit(army);
        return *army;
    }

    // Calls the handler directly instead of going through the scheduler, so its effects can be
    // checked at once. The handler must answer 0 for refused requests too, since the tests for bad
    // provinces also come through here.
    static void Request(uint32_t type, uint32_t province) {
        COVProvinceEvent event(type, g_nativesRequestsId, province);
        EXPECT_EQ(HandleNativesRequest(event), 0);
    }
};

// Only the African regions 21 and 22 look at the faith here: Sunni gives group 4, while pagan and
// Shiite give group 3. Group 4 is also what regions such as 0, 5, 20, 40 and 59 get, so it does
// not by itself mean a Sunni province.
TEST_F(NativesTest, TheCultureGroupFollowsTheRegionAndInAfricaTheFaith) {
    struct Case {
        int32_t region;
        int32_t religion;
        int32_t group;
    };
    const Case cases[] = {
        {1, RELIGION_PAGAN, 2},  {2, RELIGION_PAGAN, 1},  {3, RELIGION_PAGAN, 1},
        {4, RELIGION_PAGAN, 0},  {13, RELIGION_PAGAN, 9}, {14, RELIGION_PAGAN, 5},
        {15, RELIGION_PAGAN, 6}, {16, RELIGION_PAGAN, 8}, {19, RELIGION_PAGAN, 8},
        {23, RELIGION_PAGAN, 8}, {18, RELIGION_PAGAN, 7}, {21, RELIGION_SUNNI, 4},
        {22, RELIGION_SUNNI, 4}, {22, RELIGION_PAGAN, 3}, {21, RELIGION_SHIITE, 3},
        {0, RELIGION_PAGAN, 4},  {5, RELIGION_PAGAN, 4},  {20, RELIGION_PAGAN, 4},
        {40, RELIGION_PAGAN, 4}, {59, RELIGION_PAGAN, 4},
    };
    for (const Case& c : cases) {
        CProvince& province = Settlement(30, c.region, 5, 10);
        province.religion = c.religion;
        EXPECT_EQ(GetProvinceCultureGroup(30), c.group) << c.region << " " << c.religion;
    }
}

TEST_F(NativesTest, NativesGrowByTheirGroupUpToTheirMaximumOnTheHost) {
    struct Case {
        int32_t id;
        int32_t region;
        int32_t natives;
        int32_t maximum;
        int32_t after;
    };
    // Growth is a fixed number for each group, cut off at the maximum: 38 + 5 would be 43, so
    // province 33 stops at 40. The cut must not pull a larger number down, which is why 70 over a
    // maximum of 40 stays 70.
    const Case cases[] = {
        {30, 4, 10, 40, 11},              // group 0: 1 a month
        {31, kRegionSiberia, 10, 40, 13}, // group 9: 3
        {32, 15, 10, 40, 15},             // group 6: 5
        {33, 15, 38, 40, 40},             // held to the maximum
        {34, 4, 40, 40, 40},              // at the maximum: no growth
        {35, 4, 0, 40, 0},                // none to grow
        {36, 4, 70, 40, 70},              // above the maximum: left alone
    };
    // All the settlements are in place before the single month event, because one event makes
    // every province grow.
    for (const Case& c : cases)
        Settlement(c.id, c.region, c.natives, c.maximum);
    COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, kToday);
    HandleNativesRequest(month);
    for (const Case& c : cases)
        EXPECT_EQ(GetProvince(c.id)->natives, c.after) << c.id;
    bool told = false;
    for (const auto& sent : TakeSent())
        told |= sent->GetType() == EVT_SET_NATIVES && sent->GetReceiver() == ObjectId(4, 30);
    EXPECT_TRUE(told);

    // A client must not grow natives on its own: province 30 stays at 11, where a second month on
    // the host would make it 12.
    BecomeClient();
    HandleNativesRequest(month);
    EXPECT_EQ(GetProvince(30)->natives, 11);
}

TEST_F(NativesTest, AnAttackEmptiesTheSettlementIntoANativeArmyOfItsGroup) {
    struct Case {
        int32_t region;
        int32_t religion;
        uint32_t infantry;
        uint32_t cavalry;
    };
    // Each native becomes 100 men, so 20 natives make 2000 in every case. The group decides the
    // split: three quarters infantry for group 9, half for group 4, all for group 3 and four
    // fifths for group 6.
    const Case cases[] = {
        {kRegionSiberia, RELIGION_PAGAN, 1500, 500},
        {kRegionWestAfrica, RELIGION_SUNNI, 1000, 1000},
        {kRegionWestAfrica, RELIGION_PAGAN, 2000, 0},
        {15, RELIGION_PAGAN, 1600, 400},
    };
    // The natives' own country must exist, as it is the receiver of the message that creates the
    // army.
    Make(kNativesCountry);
    for (const Case& c : cases) {
        Settlement(30, c.region, 20, 40).religion = c.religion;
        Request(EVT_REQUEST_NATIVE_ATTACK, 30);
        // The army's pacification waits in the queue, five days ahead.
        bool pacify = false;
        g_scheduler.ForEachEvent([&pacify](COVEvent* event) {
            CDate due = kToday;
            due.AddDays(5);
            pacify |= event->GetType() == EVT_PACIFY_NATIVE && event->GetDueDate() == due;
        });
        EXPECT_TRUE(pacify);
        const auto sent = TakeSent();
        // The country's making of the army may send more of its own.
        ASSERT_GE(sent.size(), 2u);
        // The order matters to this check: the settlement is emptied first, then the army is
        // created.
        EXPECT_EQ(sent[0]->GetType(), EVT_SET_NATIVES);
        EXPECT_EQ(sent[1]->GetType(), EVT_CREATE_ARMY);
        EXPECT_EQ(sent[0]->Payload().Get(ProvinceValuePayload::kValue), 0);
        const COVEventData& army = sent[1]->Payload();
        EXPECT_EQ(sent[1]->GetReceiver(), ObjectId(3, kNativesCountry));
        EXPECT_EQ(army.Get(COVArmyEvent::kInfantry), c.infantry) << c.region;
        EXPECT_EQ(army.Get(COVArmyEvent::kCavalry), c.cavalry) << c.region;
        EXPECT_EQ(army.Get(NewUnitHead::kProvince), 30u);
        EXPECT_EQ(GetProvince(30)->natives, 0);
    }
    // An empty settlement raises nobody.
    Request(EVT_REQUEST_NATIVE_ATTACK, 30);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(NativesTest, ThePerhapsAttackRollsAgainstHostilityMenAndTheCommander) {
    Make(kNativesCountry);
    Make(8);
    // Hostility 3, a factor of 1.5, 20 natives and a Spanish conquistador
    // of manoeuvre 2 with 5000 men: (5 - 2 + 30 - 20 + 20 - 30 + 25) x 1.5.
    const int32_t chance = 42;
    // Several seeds are tried so that the handler is compared with many different rolls.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        CProvince& province = Settlement(30, 4, 20, 40);
        province.tolerance = 3;
        province.ferocity = 1.5f;
        CLandUnit& army = Army(8, 30, 5000.0f, LEADER_CONQUISTADOR, 10, 2);
        // The seed is set twice so that the test and the handler draw the same number. This works
        // only while the attack roll is the handler's first draw; another draw before it would
        // break the prediction. The army is made before seeding, so nothing drawn there can shift
        // the sequence.
        GameSrand(seed);
        // The comparison is strict: with a chance of 42, a roll of 41 attacks and a roll of 42
        // does not.
        const bool attacks = GameRand() % 100 < chance;
        GameSrand(seed);
        Request(EVT_REQUEST_PERHAPS_NATIVE_ATTACK, 30);
        EXPECT_EQ(GetProvince(30)->natives == 0, attacks) << seed;
        TakeSent();
        // Without this the next round would find a second army in the province and the worked
        // chance would no longer be sure to hold.
        CountryOfNumber(8)->RemoveUnit(&army);
        delete &army;
    }
    // Asleep, they never attack; asked outright, they do.
    Settlement(30, 4, 20, 40).tolerance = 50;
    GetProvince(30)->ferocity = 2.0f;
    g_nativesAsleep = true;
    Request(EVT_REQUEST_PERHAPS_NATIVE_ATTACK, 30);
    EXPECT_EQ(GetProvince(30)->natives, 20);
    Request(EVT_REQUEST_NATIVE_ATTACK, 30);
    EXPECT_EQ(GetProvince(30)->natives, 0);
}

TEST_F(NativesTest, TheMonthsRaidOfAProvinceIsAnAttackOnTheHostOnly) {
    Make(kNativesCountry);
    // The raid is a hook that has to be installed before it can be called, so the test stops here
    // if it is empty.
    ASSERT_TRUE(g_provinceWork.nativesRaid);
    Settlement(30, 4, 20, 40);
    g_provinceWork.nativesRaid(30);
    const auto sent = TakeSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1]->GetType(), EVT_CREATE_ARMY);
    EXPECT_EQ(sent[1]->Payload().Get(COVArmyEvent::kInfantry), 2000u);
    EXPECT_EQ(GetProvince(30)->natives, 0);
    // Province ids run from 1 to 1472, so these lie just outside both ends, with a negative one
    // besides.
    for (int32_t province : {0, -1, 1473}) {
        g_provinceWork.nativesRaid(province);
        EXPECT_TRUE(TakeSent().empty()) << province;
    }
    // The first raid left no natives, so the settlement is refilled; otherwise the silence on the
    // client would prove nothing.
    Settlement(30, 4, 20, 40);
    BecomeClient();
    g_provinceWork.nativesRaid(30);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(GetProvince(30)->natives, 20);
}

TEST_F(NativesTest, AConquistadorsFirstVisitKillsPartOfTheNatives) {
    Make(8);
    CProvince& province = Settlement(30, kRegionCarribean, 50, 60);
    // This general's manoeuvre of 9 would change the sum below if he were taken for the
    // conquistador.
    Army(8, 30, 1000.0f, LEADER_GENERAL, 1, 9);      // commands, but no conquistador
    Army(8, 30, 1000.0f, LEADER_CONQUISTADOR, 5, 3); // manoeuvre 3, shock 2, fire 1
    GameSrand(5);
    // The percentage is the share that survives, not the share killed. A draw of 6 gives 40 - 6 +
    // 13 = 47 percent, and 47 percent of 50 natives is 23.5, cut to 23.
    const int32_t percent = 40 - GameRand() % 20 + 3 + 2 + 1 + 2 + 5;
    GameSrand(5);
    Request(EVT_REQUEST_CONQUISTADOR_TEST, 30);
    EXPECT_EQ(province.natives, static_cast<int32_t>(static_cast<float>(percent) * 0.01f * 50.0f));
    EXPECT_TRUE(province.conquistadorTested);
    // Once only.
    const int32_t left = province.natives;
    TakeSent();
    Request(EVT_REQUEST_CONQUISTADOR_TEST, 30);
    EXPECT_EQ(province.natives, left);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(NativesTest, ANativeArmyIsDisbandedUnlessItFights) {
    Make(kNativesCountry);
    CLandUnit& calm = Army(kNativesCountry, 30, 1000.0f, LEADER_GENERAL, 50);
    CLandUnit& fighting = Army(kNativesCountry, 30, 1000.0f, LEADER_GENERAL, 50);
    // Puts the second army in combat, the only difference between the two that the handler should
    // act on.
    fighting.CombatStarted(ObjectId(4712, 77), 1, 1);
    for (const CUnit* unit :
         {static_cast<const CUnit*>(&calm), static_cast<const CUnit*>(&fighting)}) {
        COVDataEvent pacify(EVT_PACIFY_NATIVE, g_nativesRequestsId);
        pacify.Payload().Set(PacifyNativePayload::kArmy, unit->GetId());
        HandleNativesRequest(pacify);
    }
    const auto sent = TakeSent();
    // Both requests together may send just one message, the disbanding of the calm army.
    ASSERT_EQ(Types(sent), std::vector<uint32_t>{EVT_REQUEST_DISBAND_UNIT});
    EXPECT_EQ(sent[0]->Payload().Get(UnitRequestPayload::kUnit), calm.GetId());
}

TEST_F(NativesTest, ATradingPostIsDestroyedUnlessItIsTheSeatOfItsCentre) {
    CCountry& owner = Able(1);
    CProvince& province = Touch(30);
    province.SetOwner(&owner);
    Request(EVT_REQ_DESTROY_TPOST, 30); // no trading post
    EXPECT_TRUE(TakeSent().empty());
    province.SetTradingPost(std::make_unique<CTradingPost>());
    Request(EVT_REQ_DESTROY_TPOST, 30);
    const auto sent = TakeSent();
    // The order to destroy goes to the owner's country, with the province named in the payload.
    ASSERT_EQ(Types(sent), std::vector<uint32_t>{EVT_EXEC_DESTROY_TPOST});
    EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(3, 1));
    EXPECT_EQ(sent[0]->Payload().Get(COVProvinceEvent::kProvince), 30u);
}

TEST_F(NativesTest, RequestsNamingNoProvinceAreRefusedAndClientsDoNothing) {
    Make(kNativesCountry);
    // Zero, one past the last province and the largest unsigned value must all be refused without
    // a message.
    for (uint32_t type : {EVT_REQUEST_CONQUISTADOR_TEST, EVT_REQUEST_NATIVE_ATTACK,
                          EVT_REQUEST_PERHAPS_NATIVE_ATTACK, EVT_REQ_DESTROY_TPOST})
        for (uint32_t province : {0u, 1473u, 0xFFFFFFFFu}) {
            Request(type, province);
            EXPECT_TRUE(TakeSent().empty()) << type << " " << province;
        }
    // The sender itself also refuses province 0, not just the request handler.
    SendSetNatives(0, 5);
    EXPECT_TRUE(TakeSent().empty());

    // The province is valid and has natives, so only being a client can explain why nothing
    // happens.
    Settlement(30, 4, 20, 40);
    BecomeClient();
    Request(EVT_REQUEST_NATIVE_ATTACK, 30);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(GetProvince(30)->natives, 20);
}

} // namespace
