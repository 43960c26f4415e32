// A hostile client of a two-machine game (host and client over the loopback
// hub, the generated world's known world of 1492) sends requests for its own
// country that its windows would let it send but for one term: an alliance
// of a kind the window never names, a diplomat it does not have, a leader
// that could not have invited it, a call to arms naming a war or side not
// its own, a second military alliance, money past its treasury, a date
// past the one the window gives. The host refuses each with its reason, in
// its log and to the client's player, its world unchanged and nothing passed
// on; the honest request beside each goes through. An answer to a call to
// arms joins the war the call was made for, whatever war it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/diplomacy/WarChecks.h"
#include "country/economy/BuildingCosts.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "engine/PlayerIds.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "tests/military/ForgedRequestsGame.h"
#include "world/CentreOfTrade.h"
#include "world/Discovery.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

using test::BlockOf;
using test::Data;

constexpr uint32_t kHost = 1;
constexpr uint32_t kClient = 2;
constexpr uint32_t kThird = 3;
// Two more countries of the world, found as the game starts.
uint32_t g_fourth = 0;
uint32_t g_fifth = 0;

// An alliance request of the client's as its senders build it.
std::vector<uint8_t> AllianceRequest(uint32_t type, const CAlliance& alliance, uint32_t other) {
    COVAllianceEvent request(type, g_diplomacyRequestsId);
    COVEventData& p = request.Payload();
    p.Set(COVAllianceEvent::kCountry, kClient);
    p.Set(COVAllianceEvent::kFirst, alliance.id.number);
    p.Set(COVAllianceEvent::kSecond, other);
    p.Set(COVAllianceEvent::kExtraCountry, kClient);
    return BlockOf(std::move(request));
}

// An alliance of the kind, the first member leading, made on the host.
CAlliance& MakeAlliance(uint32_t kind, std::vector<uint32_t> members) {
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    alliance->id = NewObjectId();
    alliance->type = kind;
    alliance->participants = std::move(members);
    alliance->startDate = g_gameTimer->GetDate();
    CAlliance& made = *alliance;
    g_alliances.push_back(std::move(alliance));
    RebuildDiplomaticStatus();
    return made;
}

// The two countries know each other's capitals.
void MeetCountries(uint32_t a, uint32_t b) {
    DiscoverProvince(a, CountryOfNumber(b)->GetCapitalId());
    DiscoverProvince(b, CountryOfNumber(a)->GetCapitalId());
}

// The country in no military alliance (the world of 1492 has some).
void LeaveMilitaryAlliance(uint32_t n) {
    CCountry* country = CountryOfNumber(n);
    while (const CAlliance* alliance = FindAlliance(country->m_diplomacy.GetMilitaryAllianceId()))
        country->RemoveAllianceMember(alliance->id, n);
}

// A casus belli of a's against b, for a year.
void GiveCasusBelli(uint32_t a, uint32_t b) {
    CCasusBelli cb;
    cb.expiry = g_gameTimer->GetDate().Plus(CDate(0, 0, 1));
    CountryOfNumber(a)->m_diplomacy.GetRelation(b)->casusBelli.push_back(cb);
    RebuildDiplomaticStatus();
}

class ForgedRowTermsTest : public test::ForgedRequestsGame {
protected:
    void SetUp() override {
        StartGame("Forged row terms");
        ASSERT_FALSE(HasFatalFailure());
        g_fourth = g_fifth = 0;
        for (uint32_t n = kThird + 1; n < kCountrySlots && g_fifth == 0; ++n)
            if (CountryOfNumber(n) && CountryOfNumber(n)->GetCapital())
                (g_fourth == 0 ? g_fourth : g_fifth) = n;
        for (uint32_t n : {kHost, kClient, kThird, g_fourth, g_fifth}) {
            ASSERT_NE(CountryOfNumber(n), nullptr) << n;
            CountryOfNumber(n)->m_diplomats = 5.0f;
        }
        MeetCountries(kClient, kThird);
        MeetCountries(kClient, g_fourth);
        MeetCountries(kClient, g_fifth);
        MeetCountries(kHost, kClient);
        MeetCountries(kHost, kThird);
        MeetCountries(kHost, g_fourth);
        for (uint32_t n : {kHost, kClient, kThird, g_fourth, g_fifth})
            LeaveMilitaryAlliance(n);
    }

    // A request with one term forged: the host's world as it was before,
    // once `prepare` has set the stage, and undone after by `undo`.
    struct Forged {
        const char* what;
        std::function<std::vector<uint8_t>()> block;
        const char* reason;
        std::function<void()> prepare = {};
        std::function<void()> undo = {};
    };

    // Each is refused with its reason, in the log and to the client's
    // player; the host's world is unchanged and nothing is passed on.
    void ExpectRefused(const std::vector<Forged>& rows) {
        for (const Forged& f : rows) {
            SCOPED_TRACE(f.what);
            if (f.prepare)
                f.prepare();
            // What the stage set posted goes first.
            test::RunAndSend();
            Drain();
            const uint64_t before = WorldStateHash();
            ResetRefusedEventLog();
            m_lines.clear();
            const size_t since = m_dir.ReadFile("log.txt").size();
            FromClient(f.block());
            EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before));
            EXPECT_EQ(Drain(), 0) << "the forged request went on";
            const std::string log = m_dir.ReadFile("log.txt");
            EXPECT_NE(log.find(f.reason, since), std::string::npos) << log.substr(since);
            EXPECT_EQ(m_lines.size(), 1u) << "the client's player is told once";
            if (f.undo)
                f.undo();
        }
    }

    // The honest request is carried out: the host's world changes.
    void ExpectCarriedOut(const char* what, const std::vector<uint8_t>& block) {
        test::RunAndSend();
        Drain();
        const uint64_t before = WorldStateHash();
        const size_t since = m_dir.ReadFile("log.txt").size();
        FromClient(block);
        EXPECT_NE(WorldStateHash(), before) << what << ": the honest request did nothing";
        EXPECT_EQ(m_dir.ReadFile("log.txt").find("refused", since), std::string::npos)
            << what << "\n"
            << m_dir.ReadFile("log.txt").substr(since);
        Drain();
    }
};

// The client's country asks into alliances, bans, dissolves, asks for
// maps and pays for a manufactory and a merchant, each with one term beyond
// what its windows allow today.
TEST_F(ForgedRowTermsTest, AllianceAskMapAndMoneyTermsBeyondTheWindowAreRefused) {
    CCountry* client = CountryOfNumber(kClient);
    CCountry* fourth = CountryOfNumber(g_fourth);
    ASSERT_FALSE(client->m_diplomacy.IsInMilitaryAlliance());
    ASSERT_FALSE(client->m_diplomacy.IsAtWarWith(g_fourth) ||
                 client->m_diplomacy.IsAtWarWith(g_fifth));
    // The fourth country leads a military alliance the client could ask
    // into, and a dynastic one; the client leads a royal marriage with the
    // third and holds a casus belli against it.
    CAlliance& military = MakeAlliance(ALLIANCE_MILITARY, {g_fourth, g_fifth});
    CAlliance& dynastic = MakeAlliance(ALLIANCE_DYNASTIC, {g_fourth, g_fifth});
    CAlliance& marriage = MakeAlliance(ALLIANCE_DYNASTIC, {kClient, kThird});
    GiveCasusBelli(kClient, kThird);
    ASSERT_TRUE(fourth->CanInviteIntoAlliance(military, kClient));
    ASSERT_TRUE(client->CanJoinAlliance(military));
    ASSERT_TRUE(client->CanJoinAlliance(dynastic));
    ASSERT_TRUE(client->CanBanFromAlliance(marriage, kThird));

    // A manufactory where the client's menu offers one, and a merchant for
    // the third country's capital made a centre of trade (the world of 1492
    // starts without them).
    const auto costs = g_buildingCostClasses[kClient];
    g_buildingCostClasses[kClient].fill(1);
    struct Restore {
        std::array<uint32_t, BUILD_KINDS> costs;
        ~Restore() { g_buildingCostClasses[kClient] = costs; }
    } restore{costs};
    client->m_treasury = 100000.0f;
    client->m_merchants = 5.0f;
    if (client->m_technology.infra.level < 4)
        client->m_technology.infra.level = 4;
    // Two cities for it: each forged order in one would leave the other's
    // city busy, were it carried out.
    std::vector<int32_t> works;
    for (int32_t id = 1; id < kProvinceSlots && works.size() < 2; ++id)
        if (client->CanBuildFacility(id, 1))
            works.push_back(id);
    ASSERT_EQ(works.size(), 2u);
    const int32_t market = CountryOfNumber(kThird)->GetCapitalId();
    g_cotCalc.CreateCentreOfTrade(market);
    ASSERT_TRUE(client->CanSendMerchant(market));
    const auto price = static_cast<uint32_t>(
        std::max(client->GetFacilityCost(works[0], 1), client->GetFacilityCost(works[1], 1)));
    const auto merchantPrice = static_cast<uint32_t>(client->GetMerchantCost(market));
    const uint16_t clientIds = PlayerIdType(1);
    uint32_t nextId = 910000;
    auto facility = [&](int32_t city, uint32_t cost, int32_t years) {
        COVFacilityEvent request(EVT_REQ_BUILD_FACILITY, g_economyRequestsId,
                                 static_cast<uint32_t>(city), 1, cost, kClient);
        CDate end = g_gameTimer->GetDate();
        end.AddYears(years);
        request.Payload().Set(COVFacilityEvent::kEndDate, end);
        request.Payload().Set(COVFacilityEvent::kFacility, ObjectId(clientIds, ++nextId));
        return BlockOf(std::move(request));
    };
    auto merchant = [&](uint32_t cost) {
        COVMerchantEvent journey(EVT_SEND_MERCHANT, MakeCountryId(kClient));
        COVEventData& p = journey.Payload();
        p.Set(COVMerchantEvent::kCentre, static_cast<uint32_t>(market));
        p.Set(COVMerchantEvent::kCost, cost);
        p.Set(COVMerchantEvent::kArrival,
              g_gameTimer->GetDate().Plus(client->GetCapitalDistanceSpan(market)));
        p.Set(COVMerchantEvent::kCountry, MakeCountryId(kClient));
        p.Set(COVMerchantEvent::kValue, 1u);
        p.Set(COVMerchantEvent::kProvince,
              ObjectId(kProvinceIdType, static_cast<uint32_t>(market)));
        return BlockOf(std::move(journey));
    };
    auto askForMaps = [] {
        return Data(EVT_ASK_SHARE_EXPLORATION, MakeCountryId(kThird), [](COVEventData& p) {
            p.Set(ExplorationPayload::kCountry, kClient);
            p.Set(ExplorationPayload::kFlag, uint8_t{1});
        });
    };
    // Its treasury a little above the price.
    auto treasuryAbove = [client](uint32_t cost) {
        return [client, cost] { client->m_treasury = static_cast<float>(cost) + 10.0f; };
    };
    auto fullTreasury = [client] { client->m_treasury = 100000.0f; };
    auto noDiplomat = [client] { client->m_diplomats = 0.5f; };
    auto diplomats = [client] { client->m_diplomats = 5.0f; };

    ExpectRefused({
        {"an ask into a dynastic alliance",
         [&] { return AllianceRequest(EVT_REQ_ASKJOIN_ALLIANCE, dynastic, kClient); },
         "no military alliance to ask into"},
        {"an ask without a diplomat",
         [&] { return AllianceRequest(EVT_REQ_ASKJOIN_ALLIANCE, military, kClient); },
         "no diplomat is at hand", noDiplomat, diplomats},
        {"an ask of a leader that could not invite it",
         [&] { return AllianceRequest(EVT_REQ_ASKJOIN_ALLIANCE, military, kClient); },
         "the alliance's leader could not invite the country",
         [fourth] { fourth->m_diplomats = 0.0f; }, [fourth] { fourth->m_diplomats = 5.0f; }},
        {"a ban from a royal marriage",
         [&] { return AllianceRequest(EVT_REQ_BANNED_FROM_ALLIANCE, marriage, kThird); },
         "may not ban that country from a military alliance"},
        {"its own royal marriage dissolved",
         [&] { return AllianceRequest(EVT_REQ_DESTROY_ALLIANCE, marriage, kClient); },
         "no window of a player's dissolves an alliance"},
        {"the third country's maps asked for without a diplomat", askForMaps,
         "no diplomat is at hand", noDiplomat, diplomats},
        {"a manufactory paid past the treasury",
         [&] { return facility(works[0], price + 1000, 2); }, "pays more than the treasury holds",
         treasuryAbove(price), fullTreasury},
        {"a manufactory done in fifty years", [&] { return facility(works[1], price, 50); },
         "the manufactory would be done too late"},
        {"a merchant paid past the treasury", [&] { return merchant(merchantPrice + 1000); },
         "pays more than the treasury holds", treasuryAbove(merchantPrice), fullTreasury},
    });

    // The honest requests beside them.
    ExpectCarriedOut("a manufactory at its price", facility(works[0], price, 2));
    ExpectCarriedOut("a merchant at its price", merchant(merchantPrice));
    const size_t since = m_dir.ReadFile("log.txt").size();
    FromClient(askForMaps());
    EXPECT_EQ(m_dir.ReadFile("log.txt").find("refused", since), std::string::npos)
        << m_dir.ReadFile("log.txt").substr(since);
    Drain();
    ExpectCarriedOut("an ask into the military alliance",
                     AllianceRequest(EVT_REQ_ASKJOIN_ALLIANCE, military, kClient));
}

// At war with the host's country and leading a military alliance with the
// third, the client calls its ally to arms and makes a new alliance: the
// call names its war with the host and its side in it, and a country in a
// military alliance makes no second one.
TEST_F(ForgedRowTermsTest, ACallNamesTheCallersWarAndSideAndNoSecondMilitaryAlliance) {
    CCountry* host = CountryOfNumber(kHost);
    CCountry* client = CountryOfNumber(kClient);
    host->SendSetupWar(kClient);
    test::RunAndSend();
    Drain();
    const CWar* war = client->m_diplomacy.FindWarWith(kHost);
    ASSERT_TRUE(war && war->HasBothSides());
    const ObjectId hostSide = war->SideOf(kHost)->id;
    const ObjectId clientSide = war->SideOf(kClient)->id;
    CAlliance& military = MakeAlliance(ALLIANCE_MILITARY, {kClient, kThird});
    ASSERT_TRUE(client->m_diplomacy.IsInMilitaryAlliance());
    GiveCasusBelli(kClient, kThird);

    auto call = [&](const ObjectId& warId, const ObjectId& side) {
        return Data(EVT_REQUEST_HONOR_ALLIANCE, MakeCountryId(kThird), [&](COVEventData& p) {
            const std::array<uint32_t, 8> words = CallToArmsWords(warId, side, kHost, kClient);
            p.Set(HonorAlliancePayload::kCountry, kClient);
            for (size_t i = 0; i < words.size(); ++i)
                p.Set(HonorAlliancePayload::kValues[i], words[i]);
        });
    };
    uint32_t nextId = 920000;
    auto newAlliance = [&](uint32_t kind) {
        return Data(EVT_CREATE_ALLIANCE, MakeCountryId(kClient), [&](COVEventData& p) {
            p.Set(COVCreateAllianceEvent::kAllianceType, uint32_t{PlayerIdType(1)});
            p.Set(COVCreateAllianceEvent::kAllianceNumber, ++nextId);
            p.Set(COVCreateAllianceEvent::kCountry, kClient);
            p.Set(COVCreateAllianceEvent::kKind, kind);
        });
    };
    const ObjectId noWar(war->id.type, war->id.number + 1000);

    ExpectRefused({
        {"a call naming the host's side", [&] { return call(war->id, hostSide); },
         "the call names another side than the caller's"},
        {"a call naming a war that is not its own", [&] { return call(noWar, clientSide); },
         "the call names another war than the caller's with the enemy"},
        {"a second military alliance", [&] { return newAlliance(ALLIANCE_MILITARY); },
         "the country is in a military alliance already"},
    });

    // The honest call adds the ally to the client's side's candidates; a
    // ban from the client's military alliance and a royal marriage made.
    FromClient(call(war->id, clientSide));
    Drain();
    const std::vector<uint32_t>& called = war->SideOf(kClient)->candidates;
    EXPECT_NE(std::find(called.begin(), called.end(), kThird), called.end());
    ExpectCarriedOut("a royal marriage made", newAlliance(ALLIANCE_DYNASTIC));
    ExpectCarriedOut("a ban from its military alliance",
                     AllianceRequest(EVT_REQ_BANNED_FROM_ALLIANCE, military, kThird));
}

// The host's country, allied with the client's, calls it to arms against
// the third country while it is also at war with the fourth: the client's
// honour joins the war with the third, even where its answer names the war
// with the fourth.
TEST_F(ForgedRowTermsTest, AnHonouredCallJoinsTheWarTheCallWasMadeFor) {
    CCountry* host = CountryOfNumber(kHost);
    CCountry* client = CountryOfNumber(kClient);
    MakeAlliance(ALLIANCE_MILITARY, {kHost, kClient});
    for (uint32_t enemy : {kThird, g_fourth}) {
        ASSERT_TRUE(host->CanDeclareWarOn(enemy)) << WhyNoWarOn(*host, enemy);
        host->SendSetupWar(enemy);
        test::RunAndSend();
        host->m_diplomats = 5.0f;
    }
    Drain();
    const CWar* called = host->m_diplomacy.FindWarWith(kThird);
    const CWar* other = host->m_diplomacy.FindWarWith(g_fourth);
    ASSERT_TRUE(called && other && called != other);
    ASSERT_FALSE(client->m_diplomacy.IsAtWarWith(kThird) ||
                 client->m_diplomacy.IsAtWarWith(g_fourth));

    // The host carried its call against the third country to the client;
    // the client's honour names the war with the fourth.
    const std::array<uint32_t, 8> words =
        CallToArmsWords(other->id, other->SideOf(kHost)->id, kThird, kHost);
    COVDataEvent ask(EVT_REQUEST_HONOR_ALLIANCE, MakeCountryId(kClient));
    ask.Payload().Set(HonorAlliancePayload::kCountry, kHost);
    for (size_t i = 0; i < words.size(); ++i)
        ask.Payload().Set(HonorAlliancePayload::kValues[i], words[i]);
    NoteCarriedMessage(ask.Payload());
    FromClient(Data(EVT_REQ_HONOR_ALLIANCE, g_diplomacyRequestsId, [&](COVEventData& p) {
        p.Set(HonorAlliancePayload::kCountry, kClient);
        for (size_t i = 0; i < words.size(); ++i)
            p.Set(HonorAlliancePayload::kValues[i], words[i]);
    }));
    Drain();
    EXPECT_TRUE(client->m_diplomacy.IsAtWarWith(kThird));
    EXPECT_FALSE(client->m_diplomacy.IsAtWarWith(g_fourth));
    EXPECT_TRUE(called->IsAttacker(kClient) || called->IsDefender(kClient));
}

} // namespace
