// The country's handlers of alliances, wars, battles, province control,
// peace and collapse, driven by messages as the host (or a client) runs
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/rebels/CountryRebels.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "tests/country/EconomyFixture.h"
#include "world/City.h"
#include "world/Discovery.h"
#include "world/GameNotices.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

std::vector<GameNotice> g_notices;

constexpr uint32_t kDiplomacy = 3;
constexpr uint32_t kBattle = 2;
constexpr uint32_t kPeace = 1;

class WarHandlersTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
        g_alliances.clear();
        g_wars.clear();
        g_peaceOffers.clear();
        g_netSession = nullptr;
        g_notices.clear();
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
    }
    void TearDown() override {
        FreeTerritories();
        for (int32_t id : m_used)
            GetProvince(id)->ResetForGame();
        g_gameNotices.post = nullptr;
        g_netSession = nullptr;
        g_peaceOffers.clear();
        g_wars.clear();
        g_alliances.clear();
        EconomyTest::TearDown();
    }

    CProvince& Province(int32_t id) {
        m_used.push_back(id);
        return *GetProvince(id);
    }

    CAlliance& Alliance(uint32_t type, std::vector<uint32_t> members, uint32_t number) {
        auto alliance = std::make_unique<CAlliance>();
        alliance->Init();
        alliance->id = ObjectId(4712, number);
        alliance->type = type;
        alliance->participants = std::move(members);
        g_alliances.push_back(std::move(alliance));
        RebuildDiplomaticStatus();
        return *g_alliances.back();
    }

    // A war of the attackers against the defenders, everyone at war with
    // everyone of the other side.
    CWar& War(std::vector<uint32_t> attackers, std::vector<uint32_t> defenders,
              uint32_t number = 900) {
        auto war = std::make_unique<CWar>();
        war->id = ObjectId(4712, number);
        war->attackers = std::make_unique<CAlliance>();
        war->attackers->Init();
        war->attackers->type = ALLIANCE_WAR_SIDE;
        war->attackers->id = ObjectId(4712, number + 1);
        war->attackers->participants = attackers;
        war->defenders = std::make_unique<CAlliance>();
        war->defenders->Init();
        war->defenders->type = ALLIANCE_WAR_SIDE;
        war->defenders->id = ObjectId(4712, number + 2);
        war->defenders->participants = defenders;
        for (uint32_t a : attackers)
            for (uint32_t d : defenders) {
                CountryOfNumber(a)->SetAtWarWith(d);
                CountryOfNumber(d)->SetAtWarWith(a);
            }
        g_wars.push_back(std::move(war));
        RebuildDiplomaticStatus();
        return *g_wars.back();
    }

    static int Send(CCountry& country, COVEvent& event) { return country.HandleMessage(event); }

    // The message that splits the war at a peace between the first and the
    // second country into new wars 930 and 940 (their sides 931, 932, 941
    // and 942), sent to the receiver.
    static int SendSplit(CCountry& receiver, const ObjectId& war, uint32_t first, uint32_t second) {
        COVDataEvent split(EVT_UNNAMED_218, receiver.GetId());
        COVEventData& payload = split.Payload();
        payload.Set(SplitWarPayload::kWar, war);
        payload.Set(SplitWarPayload::kFirstWar, ObjectId(4712, 930));
        payload.Set(SplitWarPayload::kFirstAttackers, ObjectId(4712, 931));
        payload.Set(SplitWarPayload::kFirstDefenders, ObjectId(4712, 932));
        payload.Set(SplitWarPayload::kSecondWar, ObjectId(4712, 940));
        payload.Set(SplitWarPayload::kSecondAttackers, ObjectId(4712, 941));
        payload.Set(SplitWarPayload::kSecondDefenders, ObjectId(4712, 942));
        payload.Set(SplitWarPayload::kFirstCountry, first);
        payload.Set(SplitWarPayload::kSecondCountry, second);
        return Send(receiver, split);
    }

    static COVAllianceEvent AllianceMessage(uint32_t type, uint32_t alliance, uint32_t other) {
        COVAllianceEvent event(type, ObjectId());
        event.Payload().Set(COVAllianceEvent::kFirst, alliance);
        event.Payload().Set(COVAllianceEvent::kSecond, other);
        return event;
    }

    static float Relation(uint32_t a, uint32_t b) {
        return CountryOfNumber(a)->m_diplomacy.GetRelation(b)->GetValue();
    }
    static float Points(uint32_t n, uint32_t category) {
        return CountryOfNumber(n)->m_baseVp.values[category];
    }

    std::vector<int32_t> m_used;
};

// A new alliance lasts by its type, holds its maker and counts while its
// first offer is out, even with a single member.
TEST_F(WarHandlersTest, NewAllianceExpiresByItsType) {
    struct Case {
        uint32_t type;
        int32_t years;
    };
    const Case cases[] = {
        {ALLIANCE_DYNASTIC, 25}, {ALLIANCE_VASSALIZATION, 350}, {ALLIANCE_MILITARY, 10}};
    CCountry& maker = Make(5);
    uint32_t number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        COVCreateAllianceEvent event(EVT_CREATE_ALLIANCE, maker.GetId(), 4712, ++number, 5,
                                     GetGameDate(), c.type);
        EXPECT_EQ(Send(maker, event), EVENT_CONSUMED);
        const CAlliance& made = *g_alliances.back();
        CDate expected = GetGameDate();
        expected.AddYears(c.years);
        EXPECT_EQ(made.expiryDate, expected);
        EXPECT_EQ(made.id, ObjectId(4712, number));
        EXPECT_EQ(made.participants, std::vector<uint32_t>{5});
        EXPECT_EQ(made.pendingOffers, 1);
        EXPECT_TRUE(made.HasMember(5));

        COVAllianceEvent sub = AllianceMessage(EVT_ALLIANCE_SUB_OFFER, number, 6);
        Send(maker, sub);
        EXPECT_FALSE(made.HasMember(5)) << "an alliance of one without offers counts no more";
    }
}

// A vassalization between two countries of one royal marriage ends the
// marriage; the overlord gains its points and the relation rises.
TEST_F(WarHandlersTest, VassalizationDissolvesTheRoyalMarriage) {
    CCountry& overlord = Make(5);
    Make(6);
    Alliance(ALLIANCE_DYNASTIC, {5, 6}, 300);
    CAlliance& vassalization = Alliance(ALLIANCE_VASSALIZATION, {5}, 301);
    vassalization.pendingOffers = 1;
    const float before = Relation(5, 6);

    COVAllianceEvent join = AllianceMessage(EVT_EXEC_JOIN_ALLIANCE, 301, 6);
    EXPECT_EQ(Send(overlord, join), EVENT_CONSUMED);

    EXPECT_TRUE(vassalization.HasMember(6));
    EXPECT_TRUE(overlord.m_diplomacy.GetDynasticAllianceWith(6).IsNull());
    EXPECT_FLOAT_EQ(Relation(5, 6), before + 50.0f);
    EXPECT_FLOAT_EQ(Relation(6, 5), Relation(5, 6));
    EXPECT_FLOAT_EQ(Points(5, kDiplomacy), 20.0f);
}

// The computer player hears of a country that joins a military alliance
// (the alliance changed, then joined) and of one that leaves it (changed,
// then left), each naming the other country of the message.
TEST_F(WarHandlersTest, TheComputerPlayerHearsOfCountriesJoiningAndLeavingAlliances) {
    static std::vector<std::array<uint32_t, 3>> heard;
    heard.clear();
    const CountryAIHooks before = g_countryAI;
    g_countryAI.notifyListeners = [](uint32_t kind, uint32_t a, uint32_t b) {
        if (kind >= 29 && kind <= 32)
            heard.push_back({kind, a, b});
    };
    CCountry& leader = Make(5);
    CCountry& member = Make(6);
    Alliance(ALLIANCE_MILITARY, {5}, 300).pendingOffers = 1;
    COVAllianceEvent join = AllianceMessage(EVT_EXEC_JOIN_ALLIANCE, 300, 6);
    Send(leader, join);
    COVAllianceEvent leave = AllianceMessage(EVT_EXEC_LEAVE_ALLIANCE, 300, 5);
    Send(member, leave);
    g_countryAI = before;
    EXPECT_EQ(heard, (std::vector<std::array<uint32_t, 3>>{
                         {29, 5, 6}, {31, 5, 6}, {30, 6, 5}, {32, 6, 5}}));
}

// A new vassal leaves the marriages with members its overlord has no
// marriage with. The host alone asks for it, once the joining is done: its
// answer reaches a client after the joining's message, and both machines
// must lower the relation after the joining raised it to the most it holds
// (200), or they part (145 + 50 on one, 200 - 45 on the other).
TEST_F(WarHandlersTest, ANewVassalsDeparturesAreAskedByTheHostAfterTheJoining) {
    struct Asked {
        uint32_t type;
        uint32_t alliance;
        uint32_t other;
        float relation; // overlord and vassal as it was asked
    };
    static std::vector<Asked> asked;
    // The host's request dispatcher, which lets the vassal leave.
    struct Dispatcher : CEventHandler {
        int HandleEvent(COVEvent& event) override {
            const COVEventData& p = event.Payload();
            asked.push_back({event.GetType(), p.Get(COVAllianceEvent::kFirst),
                             p.Get(COVAllianceEvent::kSecond), Relation(5, 6)});
            COVAllianceEvent leave =
                AllianceMessage(EVT_EXEC_LEAVE_ALLIANCE, p.Get(COVAllianceEvent::kFirst),
                                p.Get(COVAllianceEvent::kSecond));
            return Send(*CountryOfNumber(p.Get(COVAllianceEvent::kCountry)), leave);
        }
    };
    static Dispatcher dispatcher;
    const DirectReceivers saved = g_directReceivers;
    g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &dispatcher; };
    CNetSession client;
    client.m_active = 1;
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        DeleteAllCountries();
        g_alliances.clear();
        g_scheduler.Clear();
        asked.clear();
        g_netSession = host ? nullptr : &client;
        CCountry& overlord = Make(5);
        CCountry& vassal = Make(6);
        Make(7);
        Alliance(ALLIANCE_DYNASTIC, {6, 7}, 300);
        Alliance(ALLIANCE_VASSALIZATION, {5}, 301).pendingOffers = 1;
        overlord.m_diplomacy.GetRelation(6)->SetValue(190.0f);
        vassal.m_diplomacy.GetRelation(5)->SetValue(190.0f);

        COVAllianceEvent join = AllianceMessage(EVT_EXEC_JOIN_ALLIANCE, 301, 6);
        EXPECT_EQ(Send(overlord, join), EVENT_CONSUMED);

        uint32_t sent = 0;
        g_scheduler.ForEachSend([&sent](const COVEvent& event) {
            sent += event.GetType() == EVT_REQ_LEAVE_ALLIANCE ? 1 : 0;
        });
        EXPECT_EQ(sent, 0u) << "a client asks nothing of the host as it follows its messages";
        if (host) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].type, static_cast<uint32_t>(EVT_REQ_LEAVE_ALLIANCE));
            EXPECT_EQ(asked[0].alliance, 300u);
            EXPECT_EQ(asked[0].other, 5u);
            EXPECT_FLOAT_EQ(asked[0].relation, 200.0f);
        } else {
            EXPECT_TRUE(asked.empty());
            // The host's answer, after the joining.
            COVAllianceEvent leave = AllianceMessage(EVT_EXEC_LEAVE_ALLIANCE, 300, 5);
            Send(vassal, leave);
        }
        EXPECT_FALSE(g_alliances.front()->HasMember(6));
        EXPECT_FLOAT_EQ(Relation(5, 6), 155.0f);
        EXPECT_FLOAT_EQ(Relation(6, 5), 155.0f);
    }
    g_scheduler.Clear();
    g_netSession = nullptr;
    g_directReceivers = saved;
}

// Leaving a military alliance costs the leaver its standing with the one
// it leaves and hands the leadership on.
TEST_F(WarHandlersTest, LeavingAMilitaryAllianceElectsANewLeader) {
    CCountry& leaver = Make(5);
    Make(6);
    Make(7);
    leaver.SetStability(2);
    CAlliance& alliance = Alliance(ALLIANCE_MILITARY, {5, 6, 7}, 310);
    const float before = Relation(5, 6);

    COVAllianceEvent leave = AllianceMessage(EVT_EXEC_LEAVE_ALLIANCE, 310, 6);
    Send(leaver, leave);

    EXPECT_FALSE(alliance.HasMember(5));
    EXPECT_EQ(alliance.participants.size(), 2u);
    EXPECT_NE(alliance.GetLeader(), 5);
    EXPECT_FLOAT_EQ(Relation(5, 6), before - 100.0f);
    EXPECT_DOUBLE_EQ(leaver.GetStability(), 1.0);
    EXPECT_FLOAT_EQ(Points(5, kDiplomacy), -5.0f);
    EXPECT_FALSE(leaver.m_diplomacy.IsAlliedWith(6));
}

// Annexing a country that a third country likes costs the annexer by how
// much, and more where the annexed country bordered the third.
TEST_F(WarHandlersTest, AnnexationCostsTheFriendsOfTheAnnexed) {
    struct Case {
        float liking;
        bool bordered;
        float change;
    };
    const Case cases[] = {{160.0f, false, -100.0f}, {160.0f, true, -140.0f},
                          {120.0f, false, -50.0f},  {60.0f, false, -25.0f},
                          {40.0f, false, 0.0f},     {40.0f, true, -40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.liking);
        SCOPED_TRACE(c.bordered);
        DeleteAllCountries();
        CCountry& annexer = Make(5);
        CCountry& annexed = Make(6);
        Make(7);
        CountryOfNumber(7)->m_diplomacy.GetRelation(6)->SetValue(c.liking);
        annexed.m_figures.neighbour[7] = c.bordered ? 1 : 0;
        const float before = Relation(5, 7);

        COVAnnexationEvent event(EVT_EXEC_SET_ANNEXATION, annexer.GetId(), 5, 6);
        Send(annexer, event);

        EXPECT_FLOAT_EQ(Relation(5, 7), before + c.change);
        EXPECT_EQ(CountryOfNumber(6), nullptr) << "the annexed country is absorbed";
        EXPECT_FLOAT_EQ(Points(5, kDiplomacy), 20.0f);
    }
}

// However many battles and sieges are won, a war score stays within 0..7.
TEST_F(WarHandlersTest, BattlesAndSiegesKeepTheWarScoreWithinSeven) {
    CCountry& winner = Make(5);
    Make(6);
    CWar& war = War({5}, {6});
    CProvince& land = Province(12);
    for (int i = 0; i < 12; ++i) {
        COVProvinceBattleEvent battle(i % 2 ? EVT_PROVBATTLEWON : EVT_PROVSIEGEWON, winner.GetId(),
                                      {6});
        battle.Payload().Set(COVCountedEvent::kFirstValue, 12u);
        battle.Payload().Set(COVCountedEvent::kSecondValue, 1u);
        Send(winner, battle);
    }
    EXPECT_EQ(war.attackerScore.rows[5][6], 7);
    EXPECT_EQ(war.endDate, GetGameDate());
    EXPECT_GT(Points(5, kBattle), 0.0f);
    (void)land;
}

// A battle message naming a province outside the map, a country number
// outside 0..98 or more losers than it holds is dropped whole.
TEST_F(WarHandlersTest, BadBattleMessagesAreDropped) {
    CCountry& winner = Make(5);
    Make(6);
    CWar& war = War({5}, {6});
    struct Case {
        uint32_t province;
        std::vector<uint32_t> losers;
        uint16_t count;
    };
    const Case cases[] = {{0, {6}, 1}, {1473, {6}, 1}, {12, {6, 99}, 2}, {12, {6}, 40}};
    for (const Case& c : cases) {
        COVProvinceBattleEvent battle(EVT_PROVBATTLEWON, winner.GetId(), c.losers);
        battle.Payload().Set(COVCountedEvent::kFirstValue, c.province);
        battle.Payload().Set(COVCountedEvent::kSecondValue, 1u);
        battle.Payload().Set(COVCountedEvent::kCount, c.count);
        EXPECT_EQ(Send(winner, battle), EVENT_CONSUMED);
    }
    EXPECT_EQ(war.attackerScore.rows[5][6], 0);
    EXPECT_FLOAT_EQ(Points(5, kBattle), 0.0f);
}

// Who controls a province after it is taken: the taker, but its owner
// where an ally not at war with it took it, or where rebels took it from
// an occupier.
TEST_F(WarHandlersTest, ControlReturnsToTheOwnerFromAlliesAndRebels) {
    CCountry& owner = Make(5);
    CCountry& ally = Make(6);
    CCountry& enemy = Make(7);
    CCountry& rebels = Make(kRebelCountry);
    Alliance(ALLIANCE_MILITARY, {5, 6}, 320);
    War({7}, {5});
    CProvince& province = Province(12);
    province.SetOwner(&owner);
    province.SetControllerField(&owner);

    struct Case {
        CCountry* taker;
        CCountry* before;
        CCountry* after;
    };
    const Case cases[] = {
        {&enemy, &owner, &enemy},  // an enemy takes it
        {&rebels, &enemy, &owner}, // rebels take it from the occupier
        {&ally, &owner, &owner},   // an ally not at war hands it back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taker->GetNumber());
        province.SetControllerField(c.before);
        COVProvinceEvent event(EVT_PROVCHANGECONTROL, c.taker->GetId(), 12);
        EXPECT_EQ(Send(*c.taker, event), EVENT_CONSUMED);
        EXPECT_EQ(province.GetControllerNumber(), static_cast<int32_t>(c.after->GetNumber()));
    }
}

// On the host the units standing in a province taken are sent on, and an
// occupied city with a manufactory rolls its city event at 10 percent; a
// province taken back by its owner rolls nothing.
TEST_F(WarHandlersTest, ATakenProvincesUnitsAreSentOnAndAnOccupiedManufactoryRolls) {
    static std::vector<std::string> calls;
    calls.clear();
    const CountryMilitaryHooks saved = g_countryMilitary;
    g_countryMilitary.sendUnitsOn = [](int32_t id) { calls.push_back("on " + std::to_string(id)); };
    g_countryMilitary.rollCityEvent = [](int32_t id, int32_t percent) {
        calls.push_back("roll " + std::to_string(id) + " " + std::to_string(percent));
    };
    CCountry& owner = Make(5);
    CCountry& enemy = Make(7);
    War({7}, {5});
    CProvince& province = Province(12);
    province.SetOwner(&owner);
    auto city = std::make_unique<CCity>();
    city->SetProvinceId(12);
    CCity* placed = city.get();
    province.SetCity(std::move(city));

    const struct {
        CCountry* taker;
        int32_t manufactory;
        std::vector<std::string> calls;
    } cases[] = {
        {&enemy, CCity::MANUFACTORY_NONE, {"on 12"}},
        {&enemy, 1, {"on 12", "roll 12 10"}},
        {&owner, 1, {"on 12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taker->GetNumber() << " " << c.manufactory);
        calls.clear();
        province.SetControllerField(c.taker == &owner ? &enemy : &owner);
        placed->manufactory = c.manufactory;
        COVProvinceEvent event(EVT_PROVCHANGECONTROL, c.taker->GetId(), 12);
        EXPECT_EQ(Send(*c.taker, event), EVENT_CONSUMED);
        EXPECT_EQ(calls, c.calls);
    }
    province.SetCity(nullptr);
    g_countryMilitary = saved;
}

// The player hears of every province taken from it, except by the pirates
// (96): the natives (97) taking one are announced.
TEST_F(WarHandlersTest, ThePlayerHearsOfEveryCaptureButThePirates) {
    CCountry& player = Make(5);
    CProvince& province = Province(12);
    province.SetOwner(&player);
    g_countryController[5] = 1;
    struct Case {
        uint32_t taker;
        size_t notices;
    };
    for (const Case c : {Case{96, 0}, Case{97, 1}}) {
        SCOPED_TRACE(c.taker);
        CCountry& taker = Make(c.taker);
        War({c.taker}, {5}, 900 + 10 * c.taker);
        province.SetControllerField(&player);
        g_notices.clear();
        COVProvinceEvent event(EVT_PROVCHANGECONTROL, taker.GetId(), 12);
        Send(taker, event);
        EXPECT_EQ(province.GetControllerNumber(), static_cast<int32_t>(c.taker));
        EXPECT_EQ(std::count_if(g_notices.begin(), g_notices.end(),
                                [](const GameNotice& n) { return n.type == 106; }),
                  static_cast<long>(c.notices));
        // The notice names the province, then the province and the
        // occupier, for the line and the panel to read both.
        for (const GameNotice& n : g_notices)
            if (n.type == 106) {
                ASSERT_EQ(n.values.size(), 3u);
                EXPECT_EQ(n.values[0].text, province.name);
                EXPECT_EQ(n.values[1].text, province.name);
                EXPECT_EQ(n.values[2].text, taker.GetName());
                EXPECT_EQ(n.linkProvince, 12);
            }
    }
    g_countryController[5] = 0;
}

// Declaring war soon after a peace with the same country costs at once.
// A casus belli softens the cost and the mark of aggression.
TEST_F(WarHandlersTest, DeclaringWarDuringThePauseCostsMore) {
    struct Case {
        bool pause;
        bool claim;
        float points;
        int32_t aggression;
    };
    // -5 without a casus belli (-3 with one); -25 more in the pause.
    const Case cases[] = {
        {false, false, -5.0f, 3},
        {true, false, -30.0f, 3},
        {false, true, -3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pause << c.claim);
        const bool pause = c.pause;
        DeleteAllCountries();
        g_wars.clear();
        CCountry& attacker = Make(5);
        Make(6);
        if (pause)
            attacker.EndWarWith(6); // a peace today
        if (c.claim)
            attacker.m_diplomacy.GetRelation(6)->claimHeld = 1;
        const float before = Relation(5, 6);
        COVWarEvent setup(EVT_EXEC_SETUP_WAR, attacker.GetId(),
                          {4712, 900, 4712, 901, 4712, 902, 5, 6});
        Send(attacker, setup);

        ASSERT_EQ(g_wars.size(), 1u);
        EXPECT_TRUE(g_wars[0]->IsAttacker(5));
        EXPECT_TRUE(g_wars[0]->IsDefender(6));
        EXPECT_TRUE(attacker.m_diplomacy.IsAtWarWith(6));
        EXPECT_TRUE(CountryOfNumber(6)->m_diplomacy.IsAtWarWith(5));
        EXPECT_FLOAT_EQ(Relation(5, 6), before - 100.0f);
        EXPECT_FLOAT_EQ(Points(5, kDiplomacy), c.points);
        EXPECT_EQ(attacker.m_aggression, c.aggression);
    }
}

// The defender's player hears the declaration; a player beside the war
// and the declaring player hear of it as news (84), the one in the words
// of a war abroad, the other in those of his own deed, under his own
// country.
TEST_F(WarHandlersTest, EachPlayerHearsOfADeclarationAsHisPartInItAsks) {
    dir.WriteFile("config/text.csv", "MESS_WARDECLARED;%s declared war on %s.;;;;;;;;;;\r\n"
                                     "MESS_WEDECLAREDWAR;we declared war on %s.;;;;;;;;;;\r\n"
                                     "#EOF;\r\n");
    ASSERT_TRUE(g_textDatabase.Load(0));
    struct Case {
        uint32_t player;
        std::vector<int32_t> notices;
        uint32_t newsCountry; // of the 84 notice
        const char* words;    // the 84 notice's words
    };
    const Case cases[] = {{6, {39}, 0, nullptr},
                          {7, {84}, 6, "Aa declared war on Bb."},
                          {5, {84}, 5, "we declared war on Bb."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        DeleteAllCountries();
        g_wars.clear();
        g_countryController.fill(0);
        CCountry& attacker = Make(5);
        attacker.SetName("Aa");
        Make(6).SetName("Bb");
        Make(7);
        g_countryController[c.player] = 1;
        g_notices.clear();
        COVWarEvent setup(EVT_EXEC_SETUP_WAR, attacker.GetId(),
                          {4712, 900, 4712, 901, 4712, 902, 5, 6});
        Send(attacker, setup);
        std::vector<int32_t> types;
        for (const GameNotice& notice : g_notices) {
            if (notice.type != 39 && notice.type != 84)
                continue;
            types.push_back(notice.type);
            if (notice.type != 84)
                continue;
            EXPECT_EQ(notice.country, c.newsCountry);
            ASSERT_EQ(notice.values.size(), 2u);
            EXPECT_EQ(notice.values[0].text, "Aa");
            EXPECT_EQ(notice.values[1].text, c.words);
        }
        EXPECT_EQ(types, c.notices);
    }
    g_countryController.fill(0);
}

// The declared-upon player's notice carries the words of the declaration,
// the text of the war's "MESS_BADWORDS" key with the attacker's name, as
// the name its box shows; the log line names the attacker.
TEST_F(WarHandlersTest, TheDeclarationIsWordedWithTheAttackersName) {
    dir.WriteFile("config/text.csv", "MESS_BADWORDS1;the court of %s;;;;;;;;;;\r\n"
                                     "MESS_BADWORDS2;the crown of %s;;;;;;;;;;\r\n"
                                     "MESS_BADWORDS3;the house of %s;;;;;;;;;;\r\n"
                                     "MESS_BADWORDS4;the throne of %s;;;;;;;;;;\r\n#EOF;\r\n");
    ASSERT_TRUE(g_textDatabase.Load(0));
    struct Case {
        uint32_t war;
        const char* words;
    };
    const Case cases[] = {
        {900, "the court of Aa"}, {902, "the house of Aa"}, {903, "the throne of Aa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.war);
        DeleteAllCountries();
        g_wars.clear();
        g_countryController.fill(0);
        CCountry& attacker = Make(5);
        attacker.SetName("Aa");
        Make(6);
        g_countryController[6] = 1;
        g_notices.clear();
        COVWarEvent setup(EVT_EXEC_SETUP_WAR, attacker.GetId(),
                          {4712, c.war, 4712, c.war + 10, 4712, c.war + 20, 5, 6});
        Send(attacker, setup);
        const auto notice = std::find_if(g_notices.begin(), g_notices.end(),
                                         [](const GameNotice& n) { return n.type == 39; });
        ASSERT_NE(notice, g_notices.end());
        ASSERT_EQ(notice->values.size(), 2u);
        EXPECT_EQ(notice->values[0].text, c.words);
        EXPECT_EQ(notice->values[1].text, "Aa");
    }
    g_countryController.fill(0);
}

// A war already fought is not set up twice.
TEST_F(WarHandlersTest, SetupAgainstAnEnemyAlreadyFoughtDoesNothing) {
    CCountry& attacker = Make(5);
    Make(6);
    War({5}, {6});
    COVWarEvent setup(EVT_EXEC_SETUP_WAR, attacker.GetId(),
                      {4712, 910, 4712, 911, 4712, 912, 5, 6});
    Send(attacker, setup);
    EXPECT_EQ(g_wars.size(), 1u);
}

// A war split at a peace between one attacker and one defender: the two
// make peace and each goes on in a war of its own against the rest of the
// other side, with the scores it held, kept within 0..7.
TEST_F(WarHandlersTest, SplitWarCarriesTheScoresIntoTwoNewWars) {
    CCountry& receiver = Make(5);
    Make(6);
    Make(7);
    Make(8);
    CWar& war = War({5, 6}, {7, 8});
    war.attackerScore.rows[5][8] = 9;
    war.defenderScore.rows[8][5] = 2;
    war.defenderScore.rows[7][6] = 4;
    const ObjectId warId = war.id;

    EXPECT_EQ(SendSplit(receiver, warId, 7, 5), EVENT_CONSUMED);

    EXPECT_FALSE(receiver.m_diplomacy.IsAtWarWith(7));
    EXPECT_FALSE(CountryOfNumber(7)->m_diplomacy.IsAtWarWith(5));
    ASSERT_EQ(g_wars.size(), 3u);
    const CWar& old = *FindWar(warId);
    EXPECT_EQ(old.attackers->participants, std::vector<uint32_t>{6});
    EXPECT_EQ(old.defenders->participants, std::vector<uint32_t>{8});
    const CWar& first = *FindWar(ObjectId(4712, 930));
    EXPECT_EQ(first.attackers->participants, std::vector<uint32_t>{5});
    EXPECT_EQ(first.defenders->participants, std::vector<uint32_t>{8});
    EXPECT_EQ(first.attackerScore.rows[5][8], 7);
    EXPECT_EQ(first.defenderScore.rows[8][5], 2);
    const CWar& second = *FindWar(ObjectId(4712, 940));
    EXPECT_EQ(second.attackers->participants, std::vector<uint32_t>{7});
    EXPECT_EQ(second.defenders->participants, std::vector<uint32_t>{6});
    EXPECT_EQ(second.attackerScore.rows[7][6], 4);
    EXPECT_EQ(second.defenders->id, ObjectId(4712, 942));
}

// A side's points as a whole are summed over the rows its table marks as
// holding points. Every road that writes points, by a message or by a file,
// must leave each row that holds any marked: the whole side's points then
// are what a sum over every row gives.
TEST_F(WarHandlersTest, EveryRoadThatWritesPointsKeepsTheWholeSidesSums) {
    // The points of a side over every row of its table, against the
    // opponent (0: the other side as a whole, its size dividing each row).
    auto everyRow = [](const CWarScoreTable& table, uint32_t opponent, uint32_t opponents) {
        int32_t sum = 0;
        for (uint32_t row = 0; row < kCountrySlots; ++row)
            sum += opponent ? table.rows[row][opponent]
                            : (opponents ? table.RowSum(row) / static_cast<int32_t>(opponents) : 0);
        return sum;
    };
    auto expectSidesSumEveryRow = [&](const CWar& war) {
        SCOPED_TRACE(war.id.number);
        for (const CWarScoreTable* table : {&war.attackerScore, &war.defenderScore})
            for (uint32_t row = 0; row < kCountrySlots; ++row)
                if (table->rows[row] != CWarScoreTable::Row{})
                    EXPECT_TRUE(table->rows.IsMarked(row)) << "row " << row;
        // A debug build stops at a row holding points unmarked: ask no more.
        if (HasFailure())
            return;
        const auto attackers = static_cast<uint32_t>(war.attackers->participants.size());
        const auto defenders = static_cast<uint32_t>(war.defenders->participants.size());
        for (uint32_t n = 0; n < kCountrySlots; ++n) {
            EXPECT_EQ(war.GetAttackerPoints(0, n), everyRow(war.attackerScore, n, defenders)) << n;
            EXPECT_EQ(war.GetDefenderPoints(n, 0), everyRow(war.defenderScore, n, attackers)) << n;
        }
    };
    auto battle = [](uint32_t type, uint32_t winner, uint32_t loser) {
        COVProvinceBattleEvent event(type, CountryOfNumber(winner)->GetId(), {loser});
        event.Payload().Set(COVCountedEvent::kFirstValue, 12u);
        event.Payload().Set(COVCountedEvent::kSecondValue, 1u);
        Send(*CountryOfNumber(winner), event);
    };
    auto tag = [](uint32_t n) { return std::string(FindCountryTagOfNumber(n)); };

    // Each road starts from the war of 5 and 6 against 7 and 8 (id 900);
    // 9 and 10 stand aside. The road leaves `points` in the row and column
    // of the named war's attackers' or defenders' table.
    struct Case {
        const char* road;
        std::function<void(CWar&)> take;
        uint32_t war;
        bool attackerTable;
        uint32_t row;
        uint32_t column;
        int32_t points;
    };
    const Case cases[] = {
        {"an attacker's won battle and siege",
         [&](CWar&) {
             battle(EVT_PROVBATTLEWON, 5, 7);
             battle(EVT_PROVSIEGEWON, 6, 8);
         },
         900, true, 6, 8, 1},
        {"a defender's won siege", [&](CWar&) { battle(EVT_PROVSIEGEWON, 8, 5); }, 900, false, 8, 5,
         1},
        {"a separate peace clearing the points against the leaver",
         [&](CWar& war) {
             war.defenderScore.rows[7][5] = 3;
             war.defenderScore.rows[7][6] = 2;
             CountryOfNumber(5)->MakeSeparatePeace(war);
         },
         900, false, 7, 5, 0},
        {"a country joining a side, its column cleared",
         [&](CWar& war) {
             war.attackerScore.rows[5][9] = 3;
             war.attackerScore.rows[6][7] = 2;
             COVWarEvent join(EVT_JOIN_WAR, CountryOfNumber(9)->GetId(),
                              {4712, 900, 4712, 901, 4712, 902, 9, 7});
             Send(*CountryOfNumber(9), join);
         },
         900, true, 5, 9, 0},
        {"a war split at a peace of two",
         [&](CWar& war) {
             war.attackerScore.rows[5][8] = 4;
             war.defenderScore.rows[7][6] = 3;
             SendSplit(*CountryOfNumber(5), war.id, 7, 5);
         },
         940, true, 7, 6, 3},
        {"a war merged into another",
         [&](CWar&) {
             CWar& from = War({9}, {10}, 700);
             from.attackerScore.rows[9][10] = 4;
             from.attackerScore.rows[9][7] = 2;
             COVMergeWarEvent merge(EVT_MERGE_WAR, CountryOfNumber(5)->GetId(),
                                    {4712, 900, 4712, 700, 9});
             Send(*CountryOfNumber(5), merge);
         },
         900, true, 9, 7, 2},
        {"a war loaded from a file",
         [&](CWar&) {
             auto loaded = std::make_unique<CWar>();
             reader.Close();
             OpenText("id = { type = 4712 id = 800 } attackerscore = { " + tag(9) + " = { " +
                      tag(10) + " = 5 } } defenderscore = { " + tag(10) + " = { " + tag(9) +
                      " = 2 } } attackers = { type = war participant = { " + tag(9) +
                      " } } defenders = { type = war participant = { " + tag(10) + " } } }");
             ASSERT_EQ(loaded->Read(reader), FIELD_BLOCK_END);
             g_wars.push_back(std::move(loaded));
         },
         800, false, 10, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        g_wars.clear();
        g_alliances.clear();
        DeleteAllCountries();
        for (uint32_t n = 5; n <= 10; ++n)
            Make(n);
        c.take(War({5, 6}, {7, 8}));
        const CWar* war = FindWar(ObjectId(4712, c.war));
        ASSERT_NE(war, nullptr);
        EXPECT_EQ((c.attackerTable ? war->attackerScore : war->defenderScore).rows[c.row][c.column],
                  c.points);
        for (const auto& each : g_wars)
            expectSidesSumEveryRow(*each);
    }
}

// Taking an enemy's capital shares what its owner had discovered.
TEST_F(WarHandlersTest, CapturingACapitalSharesTheDiscoveries) {
    CCountry& taker = Make(5);
    CCountry& owner = Make(7);
    War({5}, {7});
    CProvince& capital = Province(12);
    capital.SetOwner(&owner);
    capital.SetControllerField(&owner);
    owner.m_capital = 12;
    Province(30);
    Province(31);
    DiscoverProvince(7, 30);
    DiscoverProvince(7, 31);
    ASSERT_FALSE(IsProvinceDiscovered(5, 30));

    COVProvinceEvent event(EVT_PROVCHANGECONTROL, taker.GetId(), 12);
    Send(taker, event);

    EXPECT_EQ(capital.GetControllerNumber(), 5);
    EXPECT_TRUE(IsProvinceDiscovered(5, 30));
    EXPECT_TRUE(IsProvinceDiscovered(5, 31));
    EXPECT_FALSE(IsProvinceDiscovered(5, 32));
}

// A call to arms refused: the caller may make war on the refuser for six
// months, and the refuser leaves the alliance and loses stability.
// Country 5 declines the call of alliance 4712/330 to arms, which
// country 6 made.
int DishonourCall(CCountry& refuser) {
    COVDataEvent call(EVT_EXEC_DISHONOR_ALLIANCE, refuser.GetId());
    call.Payload().Set(HonorAlliancePayload::kCountry, 5u);
    call.Payload().Set(HonorAlliancePayload::kValues[4], 4712u);
    call.Payload().Set(HonorAlliancePayload::kValues[5], 330u);
    call.Payload().Set(HonorAlliancePayload::kValues[7], 6u);
    return refuser.HandleMessage(call);
}

TEST_F(WarHandlersTest, DishonouredCallLeavesTheAlliance) {
    CCountry& refuser = Make(5);
    Make(6);
    Make(7);
    refuser.SetStability(2);
    CAlliance& alliance = Alliance(ALLIANCE_MILITARY, {6, 5, 7}, 330);
    alliance.candidates.push_back(5);
    EXPECT_EQ(DishonourCall(refuser), EVENT_CONSUMED);

    EXPECT_FALSE(alliance.HasMember(5));
    EXPECT_TRUE(alliance.candidates.empty());
    EXPECT_DOUBLE_EQ(refuser.GetStability(), 1.0);
    EXPECT_EQ(refuser.m_aggression, 2);
}

// The local player hears of a broken call to arms as his part in the
// alliance asks: his own country's broken word names the allies it failed,
// an ally's names the ally that failed him, and a player outside the
// alliance hears the news of others.
TEST_F(WarHandlersTest, EachPlayerHearsOfABrokenCallAsHisPartInTheAllianceAsks) {
    struct Case {
        uint32_t player;
        int32_t notice;
        const char* words; // the notice's first value
    };
    const Case cases[] = {{5, 89, nullptr}, {6, 88, "Aa"}, {8, 82, "Aa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        DeleteAllCountries();
        g_countryController.fill(0);
        CCountry& refuser = Make(5);
        refuser.SetName("Aa");
        Make(6).SetName("Bb");
        Make(7).SetName("Cc");
        Make(8);
        CAlliance& alliance = Alliance(ALLIANCE_MILITARY, {6, 5, 7}, 330);
        alliance.candidates.push_back(5);
        g_countryController[c.player] = 1;
        g_notices.clear();
        EXPECT_EQ(DishonourCall(refuser), EVENT_CONSUMED);
        std::vector<int32_t> types;
        for (const GameNotice& notice : g_notices) {
            if (notice.type != 82 && notice.type != 88 && notice.type != 89)
                continue;
            types.push_back(notice.type);
            ASSERT_FALSE(notice.values.empty());
            if (c.words)
                EXPECT_EQ(notice.values[0].text, c.words);
            else // the allies it failed
                EXPECT_NE(notice.values[0].text.find("Bb"), std::string::npos)
                    << notice.values[0].text;
        }
        EXPECT_EQ(types, std::vector<int32_t>{c.notice});
    }
    g_countryController.fill(0);
}

CPeaceOffer& Offer(uint32_t from, uint32_t to, uint32_t number) {
    auto offer = std::make_unique<CPeaceOffer>();
    offer->id = ObjectId(4712, number);
    offer->war = ObjectId(4712, 900);
    offer->from = from;
    offer->to = to;
    offer->expectedAnswers = 1;
    g_peaceOffers.push_back(std::move(offer));
    return *g_peaceOffers.back();
}

// Cash paid to a winning side of several countries is shared evenly and
// each receiver warms to the side's leader; the whole war ends.
TEST_F(WarHandlersTest, PeaceCashIsSharedByTheWinningSide) {
    CCountry& leader = Make(5);
    CCountry& partner = Make(6);
    CCountry& loser = Make(7);
    War({5, 6}, {7});
    loser.m_treasury = 500.0f;
    CPeaceOffer& offer = Offer(5, 7, 950);
    offer.demanding = 1;
    offer.cash = 200.0f;
    offer.value = 3;
    const float warmth = Relation(6, 5);
    const float leaderTreasury = leader.m_treasury;
    const float partnerTreasury = partner.m_treasury;

    COVPeaceEvent accept(EVT_EXEC_ACCEPT_PEACE, leader.GetId(), 7, offer.id, 7);
    EXPECT_EQ(Send(leader, accept), EVENT_CONSUMED);

    EXPECT_FLOAT_EQ(leader.m_treasury - leaderTreasury, 100.0f);
    EXPECT_FLOAT_EQ(partner.m_treasury - partnerTreasury, 100.0f);
    EXPECT_FLOAT_EQ(loser.m_treasury, 300.0f);
    EXPECT_FLOAT_EQ(Relation(6, 5), warmth + 4.0f);
    EXPECT_TRUE(g_wars.empty());
    EXPECT_TRUE(g_peaceOffers.empty());
    EXPECT_FALSE(loser.m_diplomacy.IsAtWarWith(5));
    EXPECT_FALSE(loser.m_diplomacy.IsAtWarWith(6));
    EXPECT_FLOAT_EQ(Points(5, kPeace), 6.0f);
    EXPECT_FLOAT_EQ(Points(7, kPeace), -6.0f);
}

// The terms as the notice words them: provinces last first, joined by ", "
// and " & " and closed by "."; a peace without terms is the status quo.
TEST_F(WarHandlersTest, PeaceTermsAreWordedForTheNotice) {
    dir.WriteFile("config/text.csv", "PEACETERM_QUO;status quo;;;;;;;;;;\r\n"
                                     "PEACETERM_CASH;%s pays %d. ;;;;;;;;;;\r\n"
                                     "PEACETERM_PROV;%s to %s;;;;;;;;;;\r\n"
                                     "PEACETERM_ANNEX;%s joins %s;;;;;;;;;;\r\n#EOF;\r\n");
    ASSERT_TRUE(g_textDatabase.Load(0));
    struct Case {
        std::vector<uint32_t> provinces;
        float cash;
        uint8_t annex;
        const char* terms;
    };
    const Case cases[] = {
        {{}, 0.0f, 0, "status quo"},
        {{12, 13, 14}, 0.0f, 0, "Cc to Aa, Bb to Aa & Ab to Aa."},
        {{12}, 150.0f, 0, "Dd pays 150. Ab to Aa."},
        {{}, 0.0f, 1, "Dd joins Aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terms);
        DeleteAllCountries();
        g_wars.clear();
        g_notices.clear();
        CCountry& winner = Make(5);
        CCountry& loser = Make(7);
        winner.SetName("Aa");
        loser.SetName("Dd");
        War({5}, {7});
        const char* names[] = {"Ab", "Bb", "Cc"};
        for (int32_t i = 0; i < 3; ++i) {
            Province(12 + i).name = names[i];
            Province(12 + i).SetOwner(&loser);
            Province(12 + i).SetControllerField(&loser);
        }
        CPeaceOffer& offer = Offer(5, 7, 960);
        offer.demanding = 1;
        offer.cash = c.cash;
        offer.annexation = c.annex;
        offer.provinceCount = static_cast<uint32_t>(c.provinces.size());
        for (size_t i = 0; i < c.provinces.size(); ++i)
            offer.provinces[i] = c.provinces[i];

        COVPeaceEvent accept(EVT_EXEC_ACCEPT_PEACE, winner.GetId(), 7, offer.id, 7);
        Send(winner, accept);

        // The peace notice (85); the provinces changing hands may also tell
        // of capitals found.
        const auto peace = std::find_if(g_notices.begin(), g_notices.end(),
                                        [](const GameNotice& n) { return n.type == 85; });
        ASSERT_NE(peace, g_notices.end());
        const GameNotice& notice = *peace;
        ASSERT_EQ(notice.values.size(), 4u);
        EXPECT_EQ(notice.values[3].text, c.terms);
        for (uint32_t id : c.provinces)
            EXPECT_EQ(GetProvince(id)->GetOwnerNumber(), 5) << id;
        // Each province handed over marks the gainer as warlike and eases
        // the loser (who is gone once annexed).
        const auto handed = static_cast<int32_t>(c.provinces.size());
        EXPECT_EQ(winner.m_aggression, handed);
        if (!c.annex) {
            EXPECT_EQ(loser.m_aggression, -handed);
        }
    }
}

// A province the offer lists changes hands only while a party the treaty
// binds on the giving side still owns it: one that passed to a country
// outside the war, to the winner's ally or to an ally of the loser that
// makes a separate peace, between the offer and its answer, stays with its
// owner, and the notice names only what changes hands. The other province
// listed is handed on all the same.
TEST_F(WarHandlersTest, ATreatyHandsOnlyTheProvincesTheGivingPartiesStillOwn) {
    dir.WriteFile("config/text.csv", "PEACETERM_QUO;status quo;;;;;;;;;;\r\n"
                                     "PEACETERM_PROV;%s to %s;;;;;;;;;;\r\n#EOF;\r\n");
    ASSERT_TRUE(g_textDatabase.Load(0));
    struct Case {
        const char* what;
        uint32_t owner; // of province 12 when the answer comes
        uint8_t separateTo;
        bool handed;
        const char* terms;
    };
    const Case cases[] = {
        {"the loser's own", 7, 0, true, "Bb to Aa & Ab to Aa."},
        {"passed to a country outside the war", 9, 0, false, "Bb to Aa."},
        {"passed to the winner's ally", 6, 0, false, "Bb to Aa."},
        {"the loser's ally's, its whole side bound", 8, 0, true, "Bb to Aa & Ab to Aa."},
        {"the loser's ally's, the loser alone bound", 8, 1, false, "Bb to Aa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteAllCountries();
        g_wars.clear();
        g_notices.clear();
        CCountry& winner = Make(5);
        Make(6);
        CCountry& loser = Make(7);
        Make(8);
        Make(9);
        winner.SetName("Aa");
        War({5, 6}, {7, 8});
        Province(12).name = "Ab";
        Province(13).name = "Bb";
        for (const auto& [id, owner] : {std::pair{12, c.owner}, std::pair{13, 7u}}) {
            Province(id).SetOwner(CountryOfNumber(owner));
            Province(id).SetControllerField(CountryOfNumber(owner));
        }
        CPeaceOffer& offer = Offer(5, 7, 970);
        offer.demanding = 1;
        offer.separateTo = c.separateTo;
        offer.provinceCount = 2;
        offer.provinces = {12, 13, 0};

        COVPeaceEvent accept(EVT_EXEC_ACCEPT_PEACE, winner.GetId(), 7, offer.id, 7);
        Send(winner, accept);

        EXPECT_EQ(GetProvince(12)->GetOwnerNumber(), c.handed ? 5 : static_cast<int32_t>(c.owner));
        EXPECT_EQ(GetProvince(13)->GetOwnerNumber(), 5);
        EXPECT_FALSE(loser.m_diplomacy.IsAtWarWith(5));
        const auto peace = std::find_if(g_notices.begin(), g_notices.end(),
                                        [](const GameNotice& n) { return n.type == 85; });
        ASSERT_NE(peace, g_notices.end());
        ASSERT_EQ(peace->values.size(), 4u);
        EXPECT_EQ(peace->values[3].text, c.terms);
    }
}

// The player whose offer was accepted reads "peace accepted" (41, naming
// the other party); the player who accepted it, as every other player,
// reads the peace and its terms in the log (85, naming the receiving
// country first, then the offering one).
TEST_F(WarHandlersTest, PeaceAcceptedIsToldToTheOfferingPlayer) {
    struct Case {
        const char* what;
        uint32_t local; // the local player's country, 0 none
        int32_t type;
        const char* named;
    };
    const Case cases[] = {
        {"the player offered", 5, 41, "Dd"},
        {"the player accepted", 7, 85, "Dd"},
        {"others made peace", 0, 85, "Dd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteAllCountries();
        g_wars.clear();
        g_notices.clear();
        g_countryController.fill(0);
        CCountry& offering = Make(5);
        CCountry& receiving = Make(7);
        offering.SetName("Aa");
        receiving.SetName("Dd");
        if (c.local)
            g_countryController[c.local] = 1;
        War({5}, {7});
        CPeaceOffer& offer = Offer(5, 7, 961);

        COVPeaceEvent accept(EVT_EXEC_ACCEPT_PEACE, offering.GetId(), 7, offer.id, 7);
        Send(offering, accept);

        const auto peace =
            std::find_if(g_notices.begin(), g_notices.end(),
                         [](const GameNotice& n) { return n.type == 41 || n.type == 85; });
        ASSERT_NE(peace, g_notices.end());
        EXPECT_EQ(peace->type, c.type);
        ASSERT_FALSE(peace->values.empty());
        EXPECT_EQ(peace->values[0].text, c.named);
        EXPECT_EQ(std::count_if(g_notices.begin(), g_notices.end(),
                                [](const GameNotice& n) { return n.type == 41 || n.type == 85; }),
                  1);
    }
    g_countryController.fill(0);
}

// A peace binding single countries on both sides takes the two out of the
// war: each is at peace with the other side; the rest of the war goes on.
TEST_F(WarHandlersTest, SeparatePeaceOfTwoLeavesTheWarStanding) {
    CCountry& a = Make(5);
    Make(6);
    CCountry& d = Make(7);
    Make(8);
    War({5, 6}, {7, 8});
    CPeaceOffer& offer = Offer(5, 7, 951);
    offer.separateFrom = 1;
    offer.separateTo = 1;

    COVPeaceEvent accept(EVT_EXEC_ACCEPT_PEACE, a.GetId(), 7, offer.id, 7);
    Send(a, accept);

    EXPECT_FALSE(a.m_diplomacy.IsAtWarWith(7));
    EXPECT_FALSE(d.m_diplomacy.IsAtWarWith(5));
    EXPECT_FALSE(a.m_diplomacy.IsAtWarWith(8));
    EXPECT_FALSE(d.m_diplomacy.IsAtWarWith(6));
    EXPECT_TRUE(CountryOfNumber(6)->m_diplomacy.IsAtWarWith(8));
    EXPECT_FALSE(a.IsAtWar());
    EXPECT_FALSE(d.IsAtWar());
    EXPECT_EQ(g_wars.size(), 1u);
}

// An offer is carried out only once every expected answer is an
// acceptance; a refusal among the answers drops it without effect.
TEST_F(WarHandlersTest, PeaceWaitsForEveryAnswer) {
    CCountry& a = Make(5);
    Make(7);
    War({5}, {7});
    CPeaceOffer& offer = Offer(5, 7, 952);
    const ObjectId id = offer.id;
    COVPeaceEvent offered(EVT_OFFER_PEACE, a.GetId(), 7, id, 7);
    Send(a, offered); // two answers expected now

    COVPeaceEvent accept(EVT_EXEC_ACCEPT_PEACE, a.GetId(), 7, id, 7);
    Send(a, accept);
    EXPECT_EQ(g_peaceOffers.size(), 1u);
    EXPECT_TRUE(a.m_diplomacy.IsAtWarWith(7));

    COVPeaceEvent decline(EVT_EXEC_DECLINE_PEACE, a.GetId(), 7, id, 7);
    Send(a, decline);
    EXPECT_TRUE(g_peaceOffers.empty());
    EXPECT_TRUE(a.m_diplomacy.IsAtWarWith(7));
    EXPECT_EQ(g_wars.size(), 1u);
}

// A refused ultimatum costs the offering country; its revolts are rolled
// on the host only: a client draws nothing.
TEST_F(WarHandlersTest, RefusedUltimatumRollsRevoltsOnTheHostOnly) {
    CNetSession client;
    client.m_active = 1;
    for (bool host : {true, false}) {
        SCOPED_TRACE(host);
        DeleteAllCountries();
        g_peaceOffers.clear();
        g_netSession = host ? nullptr : &client;
        CCountry& offering = Make(5);
        CCountry& other = Make(7);
        offering.SetStability(2);
        for (int32_t id : {12, 13, 14}) {
            Province(id).SetOwner(&offering);
            Province(id).SetControllerField(&offering);
            offering.m_controlledProvinces.AddTail(id);
        }
        CPeaceOffer& offer = Offer(5, 7, 953);
        offer.isBetter = 1;
        GameSrand(77);
        const uint32_t state = GameRandState();

        COVPeaceEvent decline(EVT_EXEC_DECLINE_PEACE, other.GetId(), 5, offer.id, 7);
        Send(other, decline);

        EXPECT_DOUBLE_EQ(offering.GetStability(), 1.0);
        EXPECT_FLOAT_EQ(Points(5, kPeace), -25.0f);
        EXPECT_EQ(GameRandState() != state, host);
        EXPECT_TRUE(g_peaceOffers.empty());
    }
    g_netSession = nullptr;
}

// A broken country ends all its wars; a war left without attackers is
// over; its provinces held by rebels come back, those held by an ordinary
// country go over to it.
TEST_F(WarHandlersTest, BrokenCountryEndsItsWarsAndSettlesItsProvinces) {
    CCountry& broken = Make(5);
    Make(6);
    Make(7);
    CCountry& occupier = Make(8);
    CCountry& rebels = Make(kRebelCountry);
    War({5}, {6}, 900);
    War({7}, {5}, 910);
    War({5, 6}, {8}, 920);
    CProvince& held = Province(12);
    held.SetOwner(&broken);
    held.SetControllerField(&rebels);
    broken.m_ownedProvinces.AddTail(12);
    CProvince& taken = Province(13);
    taken.SetOwner(&broken);
    taken.SetControllerField(&occupier);
    broken.m_ownedProvinces.AddTail(13);

    COVSimpleEvent event(EVT_COUNTRY_BROKEN, broken.GetId());
    EXPECT_EQ(Send(broken, event), EVENT_CONSUMED);

    for (uint32_t n : {6u, 7u, 8u})
        EXPECT_FALSE(broken.m_diplomacy.IsAtWarWith(n)) << n;
    ASSERT_EQ(g_wars.size(), 1u) << "only the war with a side left stands";
    EXPECT_EQ(g_wars[0]->id, ObjectId(4712, 920));
    EXPECT_EQ(held.GetControllerNumber(), 5);
    EXPECT_EQ(taken.GetOwnerNumber(), 8);
    EXPECT_DOUBLE_EQ(broken.GetStability(), 3.0);
}

} // namespace
