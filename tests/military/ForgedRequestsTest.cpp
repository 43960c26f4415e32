// A hostile client of a two-machine game (host and client over the loopback
// hub, the generated world's known world of 1492) sends requests that name
// the host's country: money, a change of religion, a diplomatic
// request, a unit's move and a unit request, and decisions that only the host
// takes. The host drops each of them: its world-state hash stays as it was
// and it sends nothing on, so no machine changes. The same request for the
// client's own country goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "country/economy/BuildingCosts.h"
#include "country/economy/Loan.h"
#include "country/seams/CountryMissions.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "engine/PlayerIds.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "military/server/WindowRules.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "tests/military/ForgedRequestsGame.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

// The client's country (test::ForgedRequestsGame plays it).
constexpr uint32_t kClientCountry = 2;
constexpr uint32_t kThirdCountry = 3;

// The first unit of the country; null when it has none.
CUnit* FirstUnit(uint32_t country) {
    CCountry* owner = CountryOfNumber(country);
    CUnit* first = nullptr;
    if (owner)
        owner->m_units.ForEach([&first](CUnit* unit) {
            if (!first && unit->IsArmy())
                first = unit;
        });
    return first;
}

// An idle army of the country in the province, made for the test.
CUnit* RaiseArmy(uint32_t country, int32_t province) {
    CCountry* owner = CountryOfNumber(country);
    if (!owner)
        return nullptr;
    auto* army = new CLandUnit(owner);
    army->AssignNewId();
    army->SetLocation(province);
    army->SetStrength(2, 5000.0f);
    army->morale = owner->GetLandMorale();
    army->SetIdleState();
    owner->AddUnit(army);
    return army;
}

// An empty fleet of the country in the first sea zone, made for the test.
CNavalUnit* RaiseFleet(uint32_t country) {
    CCountry* owner = CountryOfNumber(country);
    int32_t sea = 1;
    while (sea < kProvinceSlots && !(GetProvince(sea) && GetProvince(sea)->IsSea()))
        ++sea;
    if (!owner || sea == kProvinceSlots)
        return nullptr;
    auto* fleet = new CNavalUnit(owner);
    fleet->AssignNewId();
    fleet->SetLocation(sea);
    fleet->SetStrength(0, 5.0f);
    fleet->SetIdleState();
    owner->AddUnit(fleet);
    return fleet;
}

// A loan the client's country owes the lender, of 100 at 5, due then.
ObjectId Owe(const ObjectId& lender, const CDate& due) {
    CCountry* client = CountryOfNumber(kClientCountry);
    auto loan = std::make_unique<CLoan>(client->GetId());
    loan->AssignNewId();
    loan->lender = lender;
    loan->amount = 100;
    loan->interest = 5;
    loan->expiryDate = due;
    const ObjectId id = loan->GetId();
    client->m_loans.push_back(std::move(loan));
    return id;
}

using test::BlockOf;
using test::Data;

// The client's colonist and merchant journeys as its machine sends them,
// each claiming success.
std::vector<uint8_t> Colonist(int32_t province, const CDate& arrival) {
    COVColonistEvent journey(EVT_SEND_COLONIST, MakeCountryId(kClientCountry), kClientCountry,
                             static_cast<uint32_t>(province), 1, 0);
    journey.Payload().Set(COVColonistEvent::kArrival, arrival);
    return BlockOf(std::move(journey));
}

std::vector<uint8_t> Merchant(int32_t province, uint32_t cost, const CDate& arrival,
                              uint32_t count) {
    COVMerchantEvent journey(EVT_SEND_MERCHANT, MakeCountryId(kClientCountry));
    COVEventData& p = journey.Payload();
    const CProvince* record = GetProvince(static_cast<uint32_t>(province));
    p.Set(COVMerchantEvent::kCentre, static_cast<uint32_t>(record->centreOfTrade->GetProvinceId()));
    p.Set(COVMerchantEvent::kCost, cost);
    p.Set(COVMerchantEvent::kArrival, arrival);
    p.Set(COVMerchantEvent::kCountry, MakeCountryId(kClientCountry));
    p.Set(COVMerchantEvent::kValue, count);
    p.Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, static_cast<uint32_t>(province)));
    p.Set(COVMerchantEvent::kSuccess, uint8_t{1});
    return BlockOf(std::move(journey));
}

// The first province where the client's province window offers the
// journey; 0 for none. The client has colonists, merchants and money.
int32_t FirstProvinceWhere(bool (CCountry::*allowed)(int32_t) const) {
    CCountry* client = CountryOfNumber(kClientCountry);
    client->m_treasury = 5000.0f;
    client->m_colonists = 5.0f;
    client->m_merchants = 5.0f;
    for (int32_t id = 1; id < kProvinceSlots; ++id)
        if ((client->*allowed)(id))
            return id;
    return 0;
}

// A province where the client's window offers a merchant: the third
// country's capital made a centre of trade (the world of 1492 starts
// without them); 0 when it offers none.
int32_t ClientMarket() {
    const int32_t seat = CountryOfNumber(kThirdCountry)->GetCapitalId();
    g_cotCalc.CreateCentreOfTrade(seat);
    return FirstProvinceWhere(&CCountry::CanSendMerchant) == seat ? seat : 0;
}

CDate Today() {
    return g_gameTimer->GetDate();
}

CDate FromToday(const CDate& span) {
    return Today().Plus(span);
}

CDate Ago(const CDate& span) {
    return Today().Minus(span);
}

// The missions' table as the mission windows fill its seams in the
// program: the kind of each mission by its number, and a new one of the
// kind asked for.
constexpr uint16_t kMissionIdType = 7;
std::map<uint32_t, int32_t> g_missionKinds;

void FillMissionSeams() {
    g_missionKinds.clear();
    g_countryMissions.findMission = [](const ObjectId& id, MissionFacts& facts) {
        const auto kind = g_missionKinds.find(id.number);
        if (id.type != kMissionIdType || kind == g_missionKinds.end())
            return false;
        facts.kind = kind->second;
        return true;
    };
    g_countryMissions.requestMission = [](CCountry&, int32_t kind, MissionValues& values) {
        values.kind = kind;
        values.id = ObjectId(kMissionIdType, static_cast<uint32_t>(g_missionKinds.size() + 1));
        g_missionKinds[values.id.number] = kind;
        return true;
    };
}

class ForgedRequestsTest : public test::ForgedRequestsGame {
protected:
    void SetUp() override { StartGame("Forged requests"); }

    test::BoxRecorder m_boxes;
};

// One request of a kind, for the given country.
struct Kind {
    const char* what;
    std::function<std::vector<uint8_t>(uint32_t country)> make;
};

TEST_F(ForgedRequestsTest, AForgedRequestChangesNothingAndTheClientsOwnGoesThrough) {
    CUnit* hostArmy = FirstUnit(kHostCountry);
    CUnit* clientArmy = FirstUnit(kClientCountry);
    ASSERT_TRUE(hostArmy && clientArmy);
    auto armyOf = [&](uint32_t country) {
        return country == kHostCountry ? hostArmy->GetId() : clientArmy->GetId();
    };
    auto neighbourOf = [&](uint32_t country) {
        const CUnit* army = country == kHostCountry ? hostArmy : clientArmy;
        const CProvince* at = GetProvince(army->GetLocation());
        return at && at->neighbourCount > 0 ? at->neighbours[0].id : 0;
    };
    // The armies asked to disband stand still.
    const ObjectId hostReserve = RaiseArmy(kHostCountry, hostArmy->GetLocation())->GetId();
    const ObjectId clientReserve = RaiseArmy(kClientCountry, clientArmy->GetLocation())->GetId();
    ASSERT_NE(neighbourOf(kHostCountry), 0);
    ASSERT_NE(neighbourOf(kClientCountry), 0);
    // The client's own religion change and refusal of trade are ones its
    // windows offer: a religion the history lets it take, trade refused
    // with the trade level for it.
    CCountry* client = CountryOfNumber(kClientCountry);
    const auto flags = g_globals.eventFlags;
    struct RestoreFlags {
        decltype(g_globals.eventFlags) flags;
        ~RestoreFlags() { g_globals.eventFlags = flags; }
    } restoreFlags{flags};
    for (uint32_t flag = 1; flag <= 3; ++flag)
        g_globals.eventFlags[flag] = true;
    uint32_t religion = 0;
    while (religion <= RELIGION_PAGAN &&
           (religion == client->m_religion.stateReligion || !client->CanChangeReligionTo(religion)))
        ++religion;
    ASSERT_LE(religion, uint32_t{RELIGION_PAGAN});
    client->m_technology.trade.level = 4;
    ASSERT_TRUE(client->CanRefuseTrade(kThirdCountry));

    const std::vector<Kind> kinds = {
        {"money",
         [](uint32_t country) {
             return Data(EVT_LOSEMONEY, MakeCountryId(country), [](COVEventData& p) {
                 p.Set(MoneyPayload::kAmount, 100.0f);
                 p.Set(MoneyPayload::kKind, 0u);
             });
         }},
        {"religion",
         [religion](uint32_t country) {
             return Data(EVT_REQ_CHANGE_RELIGION, g_economyRequestsId, [&](COVEventData& p) {
                 p.Set(PairPayload::kFirst, country);
                 p.Set(PairPayload::kSecond, religion);
             });
         }},
        {"diplomacy",
         [](uint32_t country) {
             return Data(EVT_REQ_REFUSETRADE, g_diplomacyRequestsId, [&](COVEventData& p) {
                 p.Set(PairPayload::kFirst, country);
                 p.Set(PairPayload::kSecond, kThirdCountry);
             });
         }},
        {"unit move",
         [&](uint32_t country) {
             return Data(EVT_UNITMOVE_ADD_DEST, g_unitServerId, [&](COVEventData& p) {
                 p.Set(MoveDestinationPayload::kUnit, armyOf(country));
                 p.Set(MoveDestinationPayload::kDestination,
                       static_cast<uint16_t>(neighbourOf(country)));
                 p.Set(MoveDestinationPayload::kReplace, uint8_t{1});
             });
         }},
        {"unit request",
         [&](uint32_t country) {
             return Data(EVT_REQUEST_DISBAND_UNIT, g_unitRequestsId, [&](COVEventData& p) {
                 p.Set(UnitRequestPayload::kUnit,
                       country == kHostCountry ? hostReserve : clientReserve);
             });
         }},
    };
    for (const Kind& kind : kinds) {
        const uint64_t before = WorldStateHash();
        FromClient(kind.make(kHostCountry));
        EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before)) << kind.what;
        EXPECT_EQ(Drain(), 0) << kind.what << ": the forged request went on";

        FromClient(kind.make(kClientCountry));
        EXPECT_NE(WorldStateHash(), before) << kind.what << ": the own request did nothing";
        Drain();
    }
    const std::string log = m_dir.ReadFile("log.txt");
    EXPECT_NE(log.find("_COVEVT_REQUEST_DISBAND_UNIT_ (67) from slot 1 for country 1 refused"),
              std::string::npos)
        << log;
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

TEST_F(ForgedRequestsTest, AClientsDecisionsAreDroppedEvenForItsOwnCountry) {
    const uint64_t before = WorldStateHash();
    const CDate date = g_gameTimer->GetDate();
    const std::vector<std::vector<uint8_t>> decisions = {
        Data(EVT_EXEC_CHANGE_RELIGION, MakeCountryId(kClientCountry),
             [](COVEventData& p) {
                 p.Set(ChangeReligionPayload::kCountry, kClientCountry);
                 p.Set(ChangeReligionPayload::kReligion, 2u);
             }),
        Data(EVT_GAINMONEY, MakeCountryId(kHostCountry),
             [](COVEventData& p) { p.Set(MoneyPayload::kAmount, 1.0e6f); }),
        BlockOf(COVTimerDateEvent(EVT_TIMER_DATE, g_timerDateId, 10)),
        // A gift between countries is the computer's, decided with the
        // giver's loss beside it: the client's own would be the receiver's
        // money that the giver need not pay.
        Data(EVT_SENDGIFT, MakeCountryId(kThirdCountry),
             [](COVEventData& p) {
                 p.Set(GiftPayload::kAmount, 1.0e6f);
                 p.Set(GiftPayload::kGiver, kClientCountry);
             }),
    };
    for (const std::vector<uint8_t>& block : decisions) {
        FromClient(block);
        EXPECT_EQ(Drain(), 0);
    }
    EXPECT_EQ(g_gameTimer->GetDate(), date);
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before));
}

// The natives' attack is asked for by a country with an army in the
// province, a siege's assault by a besieger: the unit server answers who.
TEST_F(ForgedRequestsTest, TheNativesAttackAndAnAssaultNeedTheSendersArmyThere) {
    CUnit* hostArmy = FirstUnit(kHostCountry);
    CUnit* clientArmy = FirstUnit(kClientCountry);
    ASSERT_TRUE(hostArmy && clientArmy);
    ASSERT_NE(hostArmy->GetLocation(), clientArmy->GetLocation());
    const SenderRights client{false, 1, static_cast<int32_t>(kClientCountry)};
    auto attack = [](int32_t province) {
        return COVProvinceEvent(EVT_REQUEST_NATIVE_ATTACK, g_nativesRequestsId,
                                static_cast<uint32_t>(province));
    };
    EXPECT_TRUE(CheckSenderAuthority(attack(hostArmy->GetLocation()).Payload(), client));
    EXPECT_FALSE(CheckSenderAuthority(attack(clientArmy->GetLocation()).Payload(), client));

    // No siege by that id: nobody besieges it.
    COVDataEvent assault(EVT_SIEGE_ASSAULT, g_combatRequestsId);
    assault.Payload().Set(COVCombatEvent::kCombat, clientArmy->GetId());
    EXPECT_TRUE(CheckSenderAuthority(assault.Payload(), client));
}

// A client's player declines a loan that the host's country offered: the
// offered money goes back to the lender on every machine, once. The host
// makes the refund when the decline reaches it; a client's money message for
// the lender would be refused.
TEST_F(ForgedRequestsTest, ADeclinedLoanGoesBackToTheLenderFromTheHost) {
    CCountry* lender = CountryOfNumber(kHostCountry);
    CCountry* borrower = CountryOfNumber(kClientCountry);
    ASSERT_TRUE(lender && borrower);
    // The host's country offers the loan: the host carries the offer.
    g_netSession = m_host.get();
    lender->SendOfferLoan(kClientCountry, 300, 5);
    Run();
    const float before = lender->m_treasury;

    // The client's machine declines and sends; then once more, and for
    // more than offered: the offer is answered once. (The two machines
    // share one world here: the host's copy of the lender still has the
    // offer waiting when the answers arrive.)
    const CLoanOffersWaiting waiting = lender->m_loanOffers;
    g_netSession = m_client.get();
    borrower->SendDeclineLoan(lender->GetId(), 300);
    borrower->SendDeclineLoan(lender->GetId(), 300);
    borrower->SendDeclineLoan(lender->GetId(), 3000000);
    // A machine that sends the offered money back itself as well: the host
    // gives it back already, so the lender would have it twice.
    auto back = std::make_unique<COVDataEvent>(EVT_GAINMONEY, lender->GetId());
    back->Payload().Set(MoneyPayload::kAmount, 300.0f);
    back->Payload().Set(MoneyPayload::kKind, uint32_t{INCOME_LOAN});
    SendEventOnly(std::move(back));
    Run();
    // The host receives what the client sent.
    g_netSession = m_host.get();
    lender->m_loanOffers = waiting;
    platform::net::Message message;
    while (m_host->GetNetwork()->Receive(message)) {
        ASSERT_EQ(message.player, kClientPlayer);
        m_host->HandleNetworkMessage(message);
    }
    Run();

    EXPECT_FLOAT_EQ(lender->m_treasury, before + 300.0f);
    // The host's refund went to the client's machine.
    int refunds = 0;
    while (m_client->GetNetwork()->Receive(message)) {
        if (message.kind != platform::net::MessageKind::Data)
            continue;
        std::unique_ptr<COVEvent> event =
            ReceiveEvent(message.data.data(), message.data.size(), message.player);
        if (event && event->GetType() == EVT_GAINMONEY && event->GetReceiver() == lender->GetId()) {
            ++refunds;
            EXPECT_FLOAT_EQ(event->Payload().Get(MoneyPayload::kAmount), 300.0f);
        }
    }
    EXPECT_EQ(refunds, 1);
    // The two answers too many are refused (one line, counted).
    EXPECT_NE(m_dir.ReadFile("log.txt").find("DECLINELOANMSG_ (106) from slot 1"),
              std::string::npos)
        << m_dir.ReadFile("log.txt");
}

// The client's country offers the host's a loan, paid (its loss of the
// loan's kind follows the offer, as its machine sends them) or not (the
// offer alone): the host's country declines it or takes it. A declined
// offer goes back to the lender only when it was paid, and a loan is
// taken only of a paid offer; the unpaid offer was money from nowhere,
// given back or lent.
TEST_F(ForgedRequestsTest, AnOfferedLoanMovesOnlyMoneyTheLenderPaid) {
    CCountry* lender = CountryOfNumber(kClientCountry);
    CCountry* borrower = CountryOfNumber(kHostCountry);
    ASSERT_TRUE(lender && borrower);
    constexpr uint32_t kAmount = 1000000;
    const CDate term(0, 6, 1);
    struct Case {
        const char* what;
        bool paid;
        bool take;
        float lent; // what the lender's treasury lost in the end
        size_t loans;
    };
    const Case cases[] = {
        {"paid, declined", true, false, 0.0f, 0},
        {"paid, taken", true, true, static_cast<float>(kAmount), 1},
        {"unpaid, declined", false, false, 0.0f, 0},
        {"unpaid, taken", false, true, 0.0f, 0},
    };
    // Each offer is within the loans window: at most half the treasury.
    lender->m_treasury = 4.0f * kAmount;
    for (const Case& c : cases) {
        const float lenderBefore = lender->m_treasury;
        const float borrowerBefore = borrower->m_treasury;
        const size_t loansBefore = borrower->m_loans.size();
        FromClient(BlockOf(CLoanEvent(EVT_OFFERLOAN, borrower->GetId(), lender->GetId(), kAmount, 5,
                                      g_gameTimer->GetDate().Plus(term), kHostCountry)));
        if (c.paid) {
            COVDataEvent loss(EVT_LOSEMONEY, lender->GetId());
            loss.Payload().Set(MoneyPayload::kAmount, static_cast<float>(kAmount));
            loss.Payload().Set(MoneyPayload::kKind, uint32_t{EXPENSE_LOAN});
            FromClient(BlockOf(std::move(loss)));
        }
        if (c.take)
            borrower->SendAcceptLoan(kClientCountry, kAmount, 5, term);
        else
            borrower->SendDeclineLoan(lender->GetId(), kAmount);
        Run();
        Run();
        Drain();
        EXPECT_FLOAT_EQ(lender->m_treasury, lenderBefore - c.lent) << c.what;
        EXPECT_FLOAT_EQ(borrower->m_treasury, borrowerBefore + c.lent) << c.what;
        EXPECT_EQ(borrower->m_loans.size(), loansBefore + c.loans) << c.what;
        // No paid offer waits, whose money a save would give back.
        EXPECT_FLOAT_EQ(lender->m_loanOffers.PaidTotal(), 0.0f) << c.what;
    }
}

// The host's country offers the client's a loan and pays it. Its player
// hears of a loan taken from the loan itself, once: the client's notice
// that it took the offer, bare before any loan or again after it, tells
// nobody anything and is refused with a line in the log, and the honest
// answer (the loan's request, then the notice, as the offer's letter sends
// them) makes the loan and tells the lender once.
TEST_F(ForgedRequestsTest, TheLenderHearsOnceOfALoanTakenAndNothingOfANoticeWithoutOne) {
    CCountry* lender = CountryOfNumber(kHostCountry);
    CCountry* borrower = CountryOfNumber(kClientCountry);
    ASSERT_TRUE(lender && borrower);
    ASSERT_TRUE(lender->IsLocalHuman());
    constexpr int32_t kLoanTakenNotice = 48; // "LOANSACCEPT"
    static std::vector<GameNotice> notices;
    notices.clear();
    const GameNoticeHooks savedNotices = g_gameNotices;
    g_gameNotices.post = [](const GameNotice& notice) { notices.push_back(notice); };
    lender->SendOfferLoan(kClientCountry, 300, 5, CDate(0, 0, 1));
    Run();
    Drain();
    ASSERT_EQ(lender->m_loanOffers.Offers().size(), 1u);

    const std::vector<uint8_t> notice =
        Data(EVT_ACCEPTLOANMSG, lender->GetId(), [](COVEventData& p) {
            p.Set(PairPayload::kFirst, kClientCountry);
            p.Set(PairPayload::kSecond, 300u);
        });
    const std::vector<uint8_t> request =
        BlockOf(CLoanEvent(EVT_REQ_GETLOAN, g_economyRequestsId, lender->GetId(), 300, 5,
                           FromToday(CDate(0, 0, 1)), kClientCountry));
    const struct {
        const char* what;
        std::vector<std::vector<uint8_t>> blocks;
        size_t loans; // the client's loans from the host's country after
        size_t told;  // the lender's notices of a loan taken after
        bool refused; // the notice was refused
    } steps[] = {
        {"a notice of no loan", {notice}, 0, 0, true},
        {"the offer taken, then the notice", {request, notice}, 1, 1, false},
        {"the notice again", {notice}, 1, 1, true},
    };
    for (const auto& step : steps) {
        ResetRefusedEventLog();
        const size_t since = m_dir.ReadFile("log.txt").size();
        for (const std::vector<uint8_t>& block : step.blocks)
            FromClient(block);
        const int passedOn = Drain();
        const size_t loans = static_cast<size_t>(
            std::count_if(borrower->m_loans.begin(), borrower->m_loans.end(),
                          [&](const auto& loan) { return loan->lender == lender->GetId(); }));
        EXPECT_EQ(loans, step.loans) << step.what;
        const size_t told = static_cast<size_t>(
            std::count_if(notices.begin(), notices.end(), [](const GameNotice& n) {
                return n.type == kLoanTakenNotice && n.country == kHostCountry;
            }));
        EXPECT_EQ(told, step.told) << step.what;
        const std::string log = m_dir.ReadFile("log.txt").substr(since);
        EXPECT_EQ(log.find("_COVEVT_ACCEPTLOANMSG_ (105) from slot 1 for country 2 refused") !=
                      std::string::npos,
                  step.refused)
            << step.what << "\n"
            << log;
        EXPECT_EQ(log.find("no loan taken to tell of") != std::string::npos, step.refused)
            << step.what << "\n"
            << log;
        if (step.refused)
            EXPECT_EQ(passedOn, 0) << step.what << ": the notice went on";
    }
    g_gameNotices = savedNotices;
}

// The host's country offers the client's a loan and the game is saved
// before the client's player answers. A saved game holds no offer waiting
// (the answer waits on the client's screen): the lender's money is saved
// back with it, and the game read from the file lets no answer of the
// offer before it through: a decline would pay the lender twice, a loan
// would lend money nobody paid.
TEST_F(ForgedRequestsTest, ALoanOfferWaitingWhenTheGameIsSavedIsSavedDeclined) {
    CCountry* lender = CountryOfNumber(kHostCountry);
    ASSERT_TRUE(lender);
    const float before = lender->m_treasury;
    lender->SendOfferLoan(kClientCountry, 300, 5);
    Run();
    Drain();
    ASSERT_FLOAT_EQ(lender->m_treasury, before - 300.0f);
    ASSERT_EQ(SaveGameFile("waiting.ovg"), FIELD_WRITTEN);
    // The running game keeps the offer.
    EXPECT_FLOAT_EQ(lender->m_treasury, before - 300.0f);
    EXPECT_EQ(lender->m_loanOffers.Offers().size(), 1u);
    EXPECT_NE(m_dir.ReadFile("log.txt").find("waits for its answer: saved as declined"),
              std::string::npos)
        << m_dir.ReadFile("log.txt");

    // The host let the client's player answer the offer; what it let the
    // players send belongs to the game before the one read.
    ASSERT_GT(PeerGrantCount(), 0u);

    g_scenario.reset();
    g_scenario = std::make_unique<CScenario>("waiting.ovg", 7);
    ASSERT_EQ(g_gameStarted, 1);
    Run();
    Drain();
    lender = CountryOfNumber(kHostCountry);
    ASSERT_TRUE(lender);
    EXPECT_FLOAT_EQ(lender->m_treasury, before);
    EXPECT_TRUE(lender->m_loanOffers.Offers().empty());
    EXPECT_EQ(PeerGrantCount(), 0u);

    // The client's player answers the offer it saw before the game was read,
    // and sends the lender its money back itself.
    COVDataEvent back(EVT_GAINMONEY, lender->GetId());
    back.Payload().Set(MoneyPayload::kAmount, 300.0f);
    back.Payload().Set(MoneyPayload::kKind, uint32_t{INCOME_LOAN});
    FromClient(BlockOf(std::move(back)));
    FromClient(BlockOf(CLoanEvent(EVT_REQ_GETLOAN, g_economyRequestsId, lender->GetId(), 300, 5,
                                  g_gameTimer->GetDate().Plus(CDate(0, 6, 1)), kClientCountry)));
    COVDataEvent decline(EVT_DECLINELOANMSG, lender->GetId());
    decline.Payload().Set(PairPayload::kFirst, kClientCountry);
    decline.Payload().Set(PairPayload::kSecond, 300u);
    FromClient(BlockOf(std::move(decline)));
    Run();
    EXPECT_FLOAT_EQ(lender->m_treasury, before);
    EXPECT_TRUE(CountryOfNumber(kClientCountry)->m_loans.empty());
}

// The client's player sends a diplomat to the third country with a gift or
// another relation action: the host books the cost of the action's kind,
// from the client's country to the third, whatever the request names, and
// not at all when the client's country cannot pay it.
TEST_F(ForgedRequestsTest, ARelationActionMovesTheCostOfItsKindOnly) {
    CCountry* giver = CountryOfNumber(kClientCountry);
    CCountry* receiver = CountryOfNumber(kThirdCountry);
    ASSERT_TRUE(giver && receiver);
    struct Case {
        const char* what;
        uint32_t kind;
        float treasury; // the giver's before the request
        float moved;
    };
    const Case cases[] = {
        {"a state gift of a million", 25, 1000.0f, 250.0f},
        {"a personal gift of a million", 26, 1000.0f, 100.0f},
        {"an insult with a million", 29, 1000.0f, 0.0f},
        {"a state gift of a million with 100 in the treasury", 25, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        giver->m_treasury = c.treasury;
        // A diplomat of its own for each action (one goes to the third
        // country a month).
        giver->m_diplomats = 1.0f;
        giver->m_diplomaticDates[kThirdCountry] = CDate();
        const float before = receiver->m_treasury;
        FromClient(Data(EVT_REQ_RELATION, g_diplomacyRequestsId, [&](COVEventData& p) {
            p.Set(RelationRequestPayload::kAmount, 1.0e6f);
            p.Set(RelationRequestPayload::kKind, c.kind);
            p.Set(RelationRequestPayload::kCountry, kClientCountry);
            p.Set(RelationRequestPayload::kOther, kThirdCountry);
        }));
        Drain();
        EXPECT_FLOAT_EQ(giver->m_treasury, c.treasury - c.moved) << c.what;
        EXPECT_FLOAT_EQ(receiver->m_treasury, before + c.moved) << c.what;
    }
}

} // namespace

// A hostile client at war with the host's country: each of its requests
// below names its own country where the authority looks, but asks for what
// its window never lets it ask: an answer to its own peace demand, an army
// for the host's country or past its men and money in the host's capital,
// a vassal that never agreed, the host's alliance dissolved, the host's map
// without an ask, annexations, calls to arms and war pacts nobody offered,
// figures past the windows' sliders, bank loans past the cap, a loan
// extended that no letter extends (a country's, one not due), a new army
// aboard a fleet that
// carries none of its armies, a second diplomat's action or war tax, a
// religion or a refusal of trade its windows do not offer, missions past
// the offers, an alliance of no kind,
// journeys that arrive before they leave or pay less than their price,
// what no player's machine sends (another's map, a diplomat's date), and a
// pause or its end in the host's player's name. The host refuses each with
// the reason in its log and nothing changes; the honest requests beside
// them go through.
TEST_F(ForgedRequestsTest, EachRequestMeetsTheRuleOfItsWindowForTheSendersCountry) {
    CCountry* host = CountryOfNumber(kHostCountry);
    CCountry* client = CountryOfNumber(kClientCountry);
    ASSERT_TRUE(host && client);
    host->SendSetupWar(kClientCountry);
    Run();
    Drain();
    ASSERT_TRUE(host->m_diplomacy.IsAtWarWith(kClientCountry));
    client->m_treasury = 5000.0f;
    // The client's country raises every kind (the table of cost classes is
    // not read here).
    const auto costs = g_buildingCostClasses[kClientCountry];
    g_buildingCostClasses[kClientCountry].fill(1);
    struct Restore {
        std::array<uint32_t, BUILD_KINDS> costs;
        ~Restore() { g_buildingCostClasses[kClientCountry] = costs; }
    } restore{costs};
    const int32_t hostCapital = host->GetCapitalId();
    int32_t ownProvince = 0;
    for (int32_t id = 1; id < kProvinceSlots && ownProvince == 0; ++id)
        if (client->CanRecruitLandUnits(id, 1000, 0, 0))
            ownProvince = id;
    ASSERT_NE(ownProvince, 0);
    ASSERT_NE(hostCapital, 0);

    // The client's player is the session's player 1: its ids are of its type.
    const uint16_t clientIds = PlayerIdType(1);
    uint32_t nextId = 900000;
    auto army = [&](const ObjectId& receiver, int32_t province, uint32_t infantry,
                    uint16_t idType) {
        return Data(EVT_BUILD_ARMY, receiver, [&](COVEventData& p) {
            p.Set(NewUnitHead::kProvince, static_cast<uint32_t>(province));
            p.Set(NewUnitHead::kDate, g_gameTimer->GetDate());
            p.Set(NewUnitHead::kUnit, ObjectId(idType, ++nextId));
            p.Set(NewUnitHead::kReady, g_gameTimer->GetDate());
            p.Set(NewUnitHead::kCountry, MakeCountryId(kClientCountry));
            p.Set(COVArmyEvent::kInfantry, infantry);
        });
    };
    const ObjectId offerId(clientIds, 950000);
    auto peaceOffer = [&] {
        COVPeaceOfferEvent offer(EVT_REQ_CREATE_PEACE_OFFER, g_diplomacyRequestsId);
        COVEventData& p = offer.Payload();
        p.Set(COVPeaceOfferEvent::kOffering, kClientCountry);
        p.Set(COVPeaceEvent::kOffer, offerId);
        p.Set(COVPeaceEvent::kCountry, kClientCountry);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kTo], kHostCountry);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kDemanding], 1u);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kProvinceCount], 1u);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kProvinces],
              static_cast<uint32_t>(hostCapital));
        return BlockOf(std::move(offer));
    };
    auto alliance = [](uint32_t type, uint32_t number, uint32_t other, uint32_t acting) {
        COVAllianceEvent request(type, g_diplomacyRequestsId);
        COVEventData& p = request.Payload();
        p.Set(COVAllianceEvent::kCountry, kClientCountry);
        p.Set(COVAllianceEvent::kFirst, number);
        p.Set(COVAllianceEvent::kSecond, other);
        p.Set(COVAllianceEvent::kExtraCountry, acting);
        return BlockOf(std::move(request));
    };
    auto newAlliance = [&](const ObjectId& receiver, uint32_t number,
                           uint32_t kind = ALLIANCE_VASSALIZATION) {
        return Data(EVT_CREATE_ALLIANCE, receiver, [&](COVEventData& p) {
            p.Set(COVCreateAllianceEvent::kAllianceType, uint32_t{clientIds});
            p.Set(COVCreateAllianceEvent::kAllianceNumber, number);
            p.Set(COVCreateAllianceEvent::kCountry, kClientCountry);
            p.Set(COVCreateAllianceEvent::kKind, kind);
        });
    };
    auto shareAnswer = [] {
        return Data(EVT_ACCEPT_SHARE_EXPLORATION, MakeCountryId(kHostCountry), [](COVEventData& p) {
            p.Set(ExplorationPayload::kCountry, kClientCountry);
            p.Set(ExplorationPayload::kFlag, uint8_t{1});
        });
    };
    auto bankLoan = [] {
        return Data(EVT_REQ_GETLOAN, g_economyRequestsId, [](COVEventData& p) {
            p.Set(CLoanEvent::kBorrower, kClientCountry);
            p.Set(CLoanEvent::kAmount, 100u);
        });
    };

    auto annexation = [](uint32_t type, uint32_t offering, uint32_t vassal) {
        return BlockOf(COVAnnexationEvent(type, g_diplomacyRequestsId, offering, vassal));
    };
    const ObjectId war = client->m_diplomacy.GetWarIdWith(kHostCountry);
    ASSERT_FALSE(war.IsNull());
    // A call to arms (to the receiver) or its answer (for the client), the
    // call's words naming the war, the enemy and the calling ally.
    auto call = [&](uint32_t type, const ObjectId& receiver, uint32_t enemy, uint32_t ally) {
        return Data(type, receiver, [&](COVEventData& p) {
            p.Set(HonorAlliancePayload::kCountry, kClientCountry);
            p.Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kWarWord], war.type);
            p.Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kWarWord + 1], war.number);
            p.Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kEnemyWord], enemy);
            p.Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kAllyWord], ally);
        });
    };
    // The client's side of its war with the inviting host moved into a war.
    auto pact = [&](const ObjectId& into) {
        return BlockOf(
            COVMergeWarEvent(EVT_MERGE_WAR, MakeCountryId(kHostCountry),
                             {into.type, into.number, war.type, war.number, kClientCountry}));
    };
    auto shares = [](std::array<float, 6> values) {
        return Data(EVT_REQUEST_INVESTMENT_CHANGE, g_economyRequestsId, [&](COVEventData& p) {
            p.Set(InvestmentChangePayload::kCountry, kClientCountry);
            for (size_t i = 0; i < values.size(); ++i)
                p.Set(InvestmentChangePayload::kValues[i], std::bit_cast<uint32_t>(values[i]));
        });
    };
    auto maintenance = [](float land, float naval) {
        return Data(EVT_REQUEST_SET_MAINTENANCE, g_economyRequestsId, [&](COVEventData& p) {
            p.Set(MaintenancePayload::kCountry, kClientCountry);
            p.Set(MaintenancePayload::kFirst, std::bit_cast<uint32_t>(land));
            p.Set(MaintenancePayload::kSecond, std::bit_cast<uint32_t>(naval));
        });
    };
    auto tolerance = [](int8_t value) {
        return Data(EVT_REQ_CHANGE_TOLERANCE, g_economyRequestsId, [&](COVEventData& p) {
            p.Set(TolerancePayload::kCountry, kClientCountry);
            for (size_t i = 0; i < TolerancePayload::kValues.kCount; ++i)
                p.Set(TolerancePayload::kValues[i], static_cast<uint8_t>(value));
        });
    };
    // A boost of the track (the first is used up by the honest one).
    auto boost = [](uint32_t track, float amount) {
        return Data(EVT_REQ_BOOST_INVESTMENT, g_economyRequestsId, [&](COVEventData& p) {
            p.Set(BoostInvestmentPayload::kCountry, kClientCountry);
            p.Set(BoostInvestmentPayload::kKind, track);
            p.Set(BoostInvestmentPayload::kAmount, amount);
        });
    };

    // Building in a province: a manufactory (its kind, the price paid, the
    // day it is done), walls, an improvement (its kind), with new ids of
    // the client's type.
    auto facility = [&](int32_t province, uint32_t kind, uint32_t cost, int32_t years) {
        COVFacilityEvent request(EVT_REQ_BUILD_FACILITY, g_economyRequestsId,
                                 static_cast<uint32_t>(province), kind, cost, kClientCountry);
        CDate end = g_gameTimer->GetDate();
        end.AddYears(years);
        request.Payload().Set(COVFacilityEvent::kEndDate, end);
        request.Payload().Set(COVFacilityEvent::kFacility, ObjectId(clientIds, ++nextId));
        return BlockOf(std::move(request));
    };
    auto walls = [&](int32_t province) {
        return BlockOf(COVFortressEvent(EVT_REQ_START_EXPANDING_FORTRESS, g_economyRequestsId,
                                        static_cast<uint32_t>(province), clientIds, ++nextId,
                                        kClientCountry));
    };
    auto improvement = [&](int32_t province, uint32_t kind) {
        return BlockOf(COVImprovementEvent(
            EVT_REQ_START_BUILD_IMPROVEMENT, g_economyRequestsId,
            {static_cast<uint32_t>(province), kind, clientIds, ++nextId, kClientCountry}));
    };
    // A province of the client's own where its menu offers walls.
    int32_t wallsProvince = 0;
    for (int32_t id = 1; id < kProvinceSlots && wallsProvince == 0; ++id)
        if (client->CanBuildFortress(id))
            wallsProvince = id;
    ASSERT_NE(wallsProvince, 0);
    ASSERT_FALSE(client->CanBuildFortress(hostCapital));

    // The requests its windows send on their own: a diplomat's action, a
    // war tax, a religion, trade refused or allowed, a new mission; and
    // what no player's machine sends: another's map, a diplomat's date.
    auto relation = [](uint32_t kind, uint32_t other) {
        return Data(EVT_REQ_RELATION, g_diplomacyRequestsId, [&](COVEventData& p) {
            p.Set(RelationRequestPayload::kKind, kind);
            p.Set(RelationRequestPayload::kCountry, kClientCountry);
            p.Set(RelationRequestPayload::kOther, other);
        });
    };
    auto warTax = [] {
        return BlockOf(COVSimpleEvent(EVT_EXCEPTIONAL_TAXES, MakeCountryId(kClientCountry)));
    };
    auto pair = [](uint32_t type, const ObjectId& receiver, uint32_t first, uint32_t second) {
        return Data(type, receiver, [&](COVEventData& p) {
            p.Set(PairPayload::kFirst, first);
            p.Set(PairPayload::kSecond, second);
        });
    };
    auto religion = [&](uint32_t to) {
        return pair(EVT_REQ_CHANGE_RELIGION, g_economyRequestsId, kClientCountry, to);
    };
    auto sendDate = [](const CDate& date) {
        return BlockOf(COVSendDateEvent(EVT_SET_SEND_DATE, MakeCountryId(kClientCountry),
                                        kThirdCountry, date));
    };
    auto mission = [](int32_t kind) {
        return Data(EVT_REQUEST_NEW_MISSION, MakeCountryId(kClientCountry),
                    [&](COVEventData& p) { p.Set(RequestMissionPayload::kKind, kind); });
    };
    client->m_diplomats = 5.0f;
    ASSERT_TRUE(client->CanTakeDiplomaticAction(29, kThirdCountry));
    ASSERT_NE(client->m_religion.stateReligion, uint32_t{RELIGION_PAGAN});
    ASSERT_LT(client->m_technology.trade.level, 4);
    // An offer of kind 3 made yesterday.
    const CountryMissionHooks missionSeams = g_countryMissions;
    struct RestoreMissions {
        CountryMissionHooks seams;
        ~RestoreMissions() { g_countryMissions = seams; }
    } restoreMissions{missionSeams};
    FillMissionSeams();
    g_missionKinds[100] = 3;
    CDate yesterday = Today();
    yesterday.AddDays(-1);
    client->m_archivedMissions.AddTail(DatedId{yesterday, ObjectId(kMissionIdType, 100)});
    const int32_t colony = FirstProvinceWhere(&CCountry::CanSendColonist);
    const int32_t market = ClientMarket();
    ASSERT_NE(colony, 0);
    ASSERT_NE(market, 0);
    const auto price = static_cast<uint32_t>(client->GetMerchantCost(market));
    ASSERT_GT(price, 0u);
    const CDate arrival = FromToday(client->GetCapitalDistanceSpan(market));

    // The honest requests: the client's offer to the host, its own alliance,
    // an army in its own province within its men and money.
    auto honest = [&](const char* what, const std::vector<uint8_t>& block) {
        const uint64_t before = WorldStateHash();
        FromClient(block);
        EXPECT_NE(WorldStateHash(), before) << what << ": the honest request did nothing";
        Drain();
    };
    honest("peace offer", peaceOffer());
    ASSERT_NE(FindPeaceOffer(offerId), nullptr);
    honest("alliance", newAlliance(MakeCountryId(kClientCountry), 960000));
    honest("army", army(MakeCountryId(kClientCountry), ownProvince, 1000, clientIds));
    honest("investments", shares({0.2f, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f}));
    honest("maintenance", maintenance(0.5f, 0.75f));
    honest("tolerance", tolerance(-7));
    ASSERT_TRUE(client->CanBoost(0) && client->CanBoost(1));
    honest("boost", boost(0, CCountry::kBoostAmount));
    honest("walls", walls(wallsProvince));
    // A city of the client's where its window offers a bailiff and city
    // rights: the bailiff is begun there.
    if (client->m_technology.infra.level < 5)
        client->m_technology.infra.level = 5;
    client->m_treasury = 5000.0f;
    int32_t works = 0;
    for (int32_t id = 1; id < kProvinceSlots && works == 0; ++id)
        if (client->CanBuildImprovement(id, CCity::IMPROVEMENT_BAILIFF) &&
            client->CanBuildImprovement(id, CCity::IMPROVEMENT_CITYRIGHTS))
            works = id;
    ASSERT_NE(works, 0);
    honest("improvement", improvement(works, CCity::IMPROVEMENT_BAILIFF));
    honest("insult", relation(29, kThirdCountry));
    honest("war tax", warTax());
    // The new offer (the missions' table is not part of the saved world
    // here).
    const uint32_t offers = client->m_archivedMissions.GetCount();
    FromClient(mission(3));
    Drain();
    EXPECT_EQ(client->m_archivedMissions.GetCount(), offers + 1) << "no new mission";
    honest("merchant", Merchant(market, price, arrival, 1));
    // A trading post of the host's in a province of the host's the client
    // holds at war: the foreign province window offers to burn it.
    auto burn = [](int32_t province) {
        return BlockOf(COVProvinceEvent(EVT_REQ_DESTROY_TPOST, g_nativesRequestsId,
                                        static_cast<uint32_t>(province)));
    };
    int32_t held = 0;
    for (int32_t id = 1; id < kProvinceSlots && held == 0; ++id) {
        CProvince* province = GetProvince(static_cast<uint32_t>(id));
        if (province && province->GetOwnerNumber() == static_cast<int32_t>(kHostCountry) &&
            id != hostCapital && !province->centreOfTrade)
            held = id;
    }
    ASSERT_NE(held, 0);
    GetProvince(static_cast<uint32_t>(held))->SetTradingPost(std::make_unique<CTradingPost>());
    GetProvince(static_cast<uint32_t>(held))->SetControllerField(client);
    ASSERT_TRUE(client->CanDestroyTradingPost(held));
    honest("trading post burnt", burn(held));
    EXPECT_EQ(GetProvince(static_cast<uint32_t>(held))->GetTradingPost(), nullptr);

    // The loans the client's country owes: the bank's, one fallen due and
    // one due in a year, and the host's country's, fallen due. The letter of
    // the bank's loan fallen due extends it.
    const ObjectId dueBankLoan = Owe(g_bankId, Today());
    const ObjectId laterBankLoan = Owe(g_bankId, FromToday(CDate(0, 0, 1)));
    const ObjectId hostsLoan = Owe(host->GetId(), Today());
    auto extend = [](const ObjectId& loan) {
        CLoanEvent request(EVT_REQ_EXTENDLOAN, g_economyRequestsId, g_bankId, 100, 5, CDate(),
                           kClientCountry);
        request.Payload().Set(CLoanEvent::kLoan, loan);
        return BlockOf(std::move(request));
    };
    honest("a bank loan fallen due extended", extend(dueBankLoan));
    // The host's country offers the client's 300 and pays them; the
    // client's notice that it took them.
    host->SendOfferLoan(kClientCountry, 300, 5, CDate(0, 0, 1));
    Run();
    Drain();
    ASSERT_EQ(host->m_loanOffers.Offers().size(), 1u);
    const std::vector<uint8_t> loanTaken =
        pair(EVT_ACCEPTLOANMSG, MakeCountryId(kHostCountry), kClientCountry, 300);
    // A fleet of the client's that carries no army.
    const CNavalUnit* emptyFleet = RaiseFleet(kClientCountry);
    ASSERT_NE(emptyFleet, nullptr);
    ASSERT_FALSE(emptyFleet->HasCargo());
    auto newArmyAboard = [&](const CUnit& fleet) {
        const std::array<uint32_t, 9> values = {
            clientIds, ++nextId, fleet.GetId().type, fleet.GetId().number, clientIds, ++nextId, 0,
            0,         0};
        return BlockOf(COVCreateArmyOnFleetEvent(EVT_CREATE_ARMY_ON_FLEET,
                                                 MakeCountryId(kClientCountry), values));
    };

    struct Forged {
        const char* what;
        std::vector<uint8_t> block;
        const char* reason;
    };
    const Forged forged[] = {
        {"its own demand accepted",
         BlockOf(COVPeaceEvent(EVT_REQ_ACCEPT_PEACE, g_diplomacyRequestsId, kClientCountry, offerId,
                               kClientCountry)),
         "not addressed to the sender"},
        {"an army for the host", army(MakeCountryId(kHostCountry), hostCapital, 5000, clientIds),
         "for another country"},
        // The refusal names the rule that failed.
        {"nine million men in the host's capital",
         army(MakeCountryId(kClientCountry), hostCapital, 9000000, clientIds),
         "the province is not the country's to raise men in"},
        {"nine million men in its own province, beyond its money",
         army(MakeCountryId(kClientCountry), ownProvince, 9000000, clientIds),
         "the country cannot pay for them"},
        {"an army under the host's ids",
         army(MakeCountryId(kClientCountry), ownProvince, 1000, kFirstPlayerIdType),
         "not one the sender may make"},
        {"the host as a vassal",
         alliance(EVT_REQ_JOIN_ALLIANCE, 960000, kHostCountry, kClientCountry),
         "no offer of the other country"},
        {"the extended bank loan extended again", extend(dueBankLoan), "the loan is not due"},
        {"a bank loan extended a year before it falls due", extend(laterBankLoan),
         "the loan is not due"},
        {"the host's country's loan extended", extend(hostsLoan), "only a bank's loan is extended"},
        {"a new army aboard a fleet that carries none", newArmyAboard(*emptyFleet),
         "no army of the country aboard the fleet"},
        {"the host's alliance dissolved",
         alliance(EVT_REQ_DESTROY_ALLIANCE, 960000, kClientCountry, kHostCountry),
         "acts for another country"},
        {"an alliance made for the host", newAlliance(MakeCountryId(kHostCountry), 960001),
         "made for another country"},
        {"the host's map without an ask", shareAnswer(), "no ask to answer"},
        {"the host annexed", annexation(EVT_REQ_OFFER_ANNEXATION, kClientCountry, kHostCountry),
         "may not annex the other"},
        {"an annexation taken that nobody offered",
         annexation(EVT_REQ_SET_ANNEXATION, kThirdCountry, kClientCountry), "no ask to answer"},
        {"an annexation declined that nobody offered",
         annexation(EVT_REQ_DECLINE_ANNEXATION, kThirdCountry, kClientCountry), "no ask to answer"},
        {"a call to arms in the host's name",
         call(EVT_REQUEST_HONOR_ALLIANCE, MakeCountryId(kThirdCountry), kHostCountry, kHostCountry),
         "the call is made for another country"},
        {"a call to arms to a country that is no ally",
         call(EVT_REQUEST_HONOR_ALLIANCE, MakeCountryId(kThirdCountry), kHostCountry,
              kClientCountry),
         "the called country is no ally"},
        {"a call honoured that nobody made",
         call(EVT_REQ_HONOR_ALLIANCE, g_diplomacyRequestsId, kThirdCountry, kHostCountry),
         "no ask to answer"},
        {"a call refused that nobody made",
         call(EVT_REQ_DISHONOR_ALLIANCE, g_diplomacyRequestsId, kThirdCountry, kHostCountry),
         "no ask to answer"},
        {"a call answered against a country it is at war with already",
         call(EVT_REQ_HONOR_ALLIANCE, g_diplomacyRequestsId, kHostCountry, kThirdCountry),
         "can no longer be answered"},
        {"a war pact joined uninvited", pact(war), "no ask to answer"},
        {"a war pact joined with another war",
         BlockOf(
             COVMergeWarEvent(EVT_MERGE_WAR, MakeCountryId(kHostCountry),
                              {war.type, war.number, war.type, war.number + 1, kClientCountry})),
         "no war of the sender's with the inviting country"},
        {"investments past the whole", shares({1, 1, 1, 1, 1, 1}), "more than the whole"},
        {"a negative investment", shares({-1, 0.5f, 0.5f, 0, 0, 0}), "share out of range"},
        {"an investment not a number", shares({NAN, 0, 0, 0, 0, 1}), "share out of range"},
        {"maintenance past full", maintenance(1.0f, 50.0f), "maintenance out of range"},
        {"maintenance below nothing", maintenance(-1.0f, 1.0f), "maintenance out of range"},
        {"tolerance past the sliders", tolerance(100), "tolerance out of range"},
        {"intolerance past the sliders", tolerance(-100), "tolerance out of range"},
        {"a boost of a million", boost(1, 1.0e6f), "not the boost's amount"},
        {"a boost used up this year", boost(0, CCountry::kBoostAmount), "may not boost that now"},
        {"a manufactory in the host's capital", facility(hostCapital, 1, 100000, 2),
         "may not build that manufactory there"},
        {"a manufactory of no kind", facility(ownProvince, 9, 100000, 2),
         "may not build that manufactory there"},
        {"walls for the host's capital", walls(hostCapital), "may not raise walls there"},
        {"an improvement in the host's capital", improvement(hostCapital, 2),
         "may not build that improvement there"},
        {"an improvement of no kind", improvement(ownProvince, 9),
         "may not build that improvement there"},
        {"city rights beside the bailiff under way",
         improvement(works, CCity::IMPROVEMENT_CITYRIGHTS), "may not build that improvement there"},
        {"the host's map taken",
         pair(EVT_STEAL_EXPLORATION, MakeCountryId(kClientCountry), kHostCountry, 1),
         "_COVEVT_STEAL_EXPLORATION_ (272) from slot 1"},
        {"a diplomat's date in the year 32767", sendDate(CDate(0, 0, 32767)),
         "_COVEVT_SET_SEND_DATE_ (199) from slot 1"},
        {"a diplomat's date set back", sendDate(CDate(0, 0, 1400)),
         "_COVEVT_SET_SEND_DATE_ (199) from slot 1"},
        {"a second insult the same day", relation(29, kThirdCountry),
         "may not take that diplomatic action now"},
        {"a diplomatic action of no kind", relation(99, kThirdCountry),
         "no such diplomatic action"},
        {"a second war tax in one war", warTax(), "may not levy a war tax now"},
        {"the country turned pagan", religion(RELIGION_PAGAN), "may not turn to that religion"},
        {"its own religion again", religion(client->m_religion.stateReligion),
         "may not turn to that religion"},
        {"trade refused without the trade level",
         pair(EVT_REQ_REFUSETRADE, g_diplomacyRequestsId, kClientCountry, kThirdCountry),
         "may not refuse trade"},
        {"trade allowed that was never refused",
         pair(EVT_REQ_UNREFUSETRADE, g_diplomacyRequestsId, kClientCountry, kThirdCountry),
         "may not allow trade"},
        {"a second new mission of a kind the same day", mission(3), "new today"},
        {"a mission of kind 99", mission(99), "no such kind of mission"},
        {"a mission of a kind not on offer", mission(4), "no mission of that kind on offer"},
        {"an alliance of no kind", newAlliance(MakeCountryId(kClientCountry), 960002, 99),
         "no such kind of alliance"},
        {"a colonist arriving before it leaves", Colonist(colony, Ago(CDate(0, 0, 1))),
         "does not arrive when"},
        {"a merchant for nothing", Merchant(market, 0, arrival, 1), "pays less"},
        {"ten merchants for one", Merchant(market, price, arrival, 10), "travels alone"},
        {"a merchant arriving before it leaves", Merchant(market, price, Ago(CDate(0, 2, 0)), 1),
         "does not arrive when"},
        {"a trading post burnt in a province the host holds", burn(hostCapital),
         "_COVEVT_REQ_DESTROY_TPOST_ (275) from slot 1"},
        {"a trading post burnt in its own province", burn(ownProvince),
         "may not burn a trading post there"},
        {"a pause in the host's player's name",
         BlockOf(COVPauseEvent(EVT_PAUSE, g_broadcastId, kHostPlayer)),
         "_COVEVT_PAUSE_ (205) from slot 1"},
        {"the host's pause lifted in its player's name",
         BlockOf(COVPauseEvent(EVT_UNPAUSE, g_broadcastId, kHostPlayer)),
         "_COVEVT_UNPAUSE_ (206) from slot 1"},
    };
    for (const Forged& f : forged) {
        const uint64_t before = WorldStateHash();
        // Each refusal gets a line of its own (the log counts a line like
        // the one before instead), looked for after the lines before.
        ResetRefusedEventLog();
        const size_t since = m_dir.ReadFile("log.txt").size();
        FromClient(f.block);
        EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before)) << f.what;
        EXPECT_EQ(Drain(), 0) << f.what << ": the forged request went on";
        const std::string log = m_dir.ReadFile("log.txt");
        EXPECT_NE(log.find(f.reason, since), std::string::npos) << f.what << "\n" << log;
    }

    // The notice alone only tells the lender: the offer still waits. The
    // loan taken ends it, and the notice after it changes nothing.
    auto loansOf300 = [&] {
        return std::count_if(client->m_loans.begin(), client->m_loans.end(), [&](const auto& loan) {
            return loan->lender == host->GetId() && loan->amount == 300;
        });
    };
    FromClient(loanTaken);
    Drain();
    ASSERT_EQ(host->m_loanOffers.Offers().size(), 1u);
    EXPECT_EQ(loansOf300(), 0);
    FromClient(BlockOf(CLoanEvent(EVT_REQ_GETLOAN, g_economyRequestsId, host->GetId(), 300, 5,
                                  FromToday(CDate(0, 0, 1)), kClientCountry)));
    Drain();
    EXPECT_TRUE(host->m_loanOffers.Offers().empty());
    const uint64_t taken = WorldStateHash();
    FromClient(loanTaken);
    Drain();
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(taken));
    EXPECT_EQ(loansOf300(), 1);

    // Asked, the client may answer once.
    host->SendAskShareExploration(kClientCountry);
    Run();
    Drain();
    honest("exploration shared when asked", shareAnswer());
    const uint64_t shared = WorldStateHash();
    FromClient(shareAnswer());
    EXPECT_EQ(WorldStateHash(), shared) << "the ask was answered twice";

    // Bank loans stop at the cap the treasury window keeps.
    for (int i = 0; i < 8; ++i) {
        FromClient(bankLoan());
        Drain();
    }
    EXPECT_FALSE(client->CanTakeLoan());
    EXPECT_NE(m_dir.ReadFile("log.txt").find("no more bank loans"), std::string::npos);
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

// A hostile client at war with the host's country offers peace on terms its
// peace window never offers: a province of a country outside the war, one
// handed to a country outside the war or back to the host's side, the whole
// side of the client spoken for by a country that does not lead it,
// annexation and conversion without the war score for them. The host
// refuses each with the reason in its log, and nothing changes. The war
// score the client writes is not taken: the offer the host makes carries
// the score of the war as the host weighs it that day. A province it
// demands that passes to a country outside the war before the host's
// player accepts stays with that country.
TEST_F(ForgedRequestsTest, APeaceOfferIsMadeOnlyOnTermsTheWarAllowsToday) {
    CCountry* host = CountryOfNumber(kHostCountry);
    CCountry* client = CountryOfNumber(kClientCountry);
    CCountry* third = CountryOfNumber(kThirdCountry);
    ASSERT_TRUE(host && client && third);
    host->SendSetupWar(kClientCountry);
    Run();
    Drain();
    ASSERT_TRUE(client->m_diplomacy.IsAtWarWith(kHostCountry));
    CWar* war = client->m_diplomacy.FindWarWith(kHostCountry);
    ASSERT_TRUE(war && war->IsDefender(kClientCountry) && war->defenders->participants.size() == 1);
    // The client has won some points against the host.
    war->defenderScore.rows[kClientCountry][kHostCountry] = 4;
    const int32_t score = client->GetWarScoreWith(kHostCountry);
    ASSERT_GT(score, 0);
    ASSERT_FALSE(client->CanDemandAnnexation(kHostCountry));
    ASSERT_FALSE(client->CanDemandConversion(kHostCountry));
    // A province of the host's that is not its capital.
    int32_t hostProvince = 0;
    for (int32_t id = 1; id < kProvinceSlots && hostProvince == 0; ++id)
        if (GetProvince(id)->GetOwnerNumber() == static_cast<int32_t>(kHostCountry) &&
            id != host->GetCapitalId())
            hostProvince = id;
    ASSERT_NE(hostProvince, 0);

    struct Terms {
        bool demanding = true;
        uint32_t province = 0; // none listed when 0
        uint32_t newOwner = 0;
        uint32_t flags = 0;
        uint32_t religion = 0;
        int32_t value = 0;
    };
    const uint16_t clientIds = PlayerIdType(1);
    uint32_t nextId = 970000;
    auto offer = [&](const Terms& t) {
        COVPeaceOfferEvent request(EVT_REQ_CREATE_PEACE_OFFER, g_diplomacyRequestsId);
        COVEventData& p = request.Payload();
        const auto term = [&p](size_t index, uint32_t value) {
            p.Set(COVPeaceOfferEvent::kTerms[index], value);
        };
        p.Set(COVPeaceOfferEvent::kOffering, kClientCountry);
        p.Set(COVPeaceEvent::kOffer, ObjectId(clientIds, ++nextId));
        p.Set(COVPeaceEvent::kCountry, kClientCountry);
        term(PeaceOfferTerms::kWarType, war->id.type);
        term(PeaceOfferTerms::kWarNumber, war->id.number);
        term(PeaceOfferTerms::kTo, kHostCountry);
        term(PeaceOfferTerms::kDemanding, t.demanding ? 1 : 0);
        term(PeaceOfferTerms::kProvinceCount, t.province ? 1 : 0);
        term(PeaceOfferTerms::kProvinces, t.province);
        term(PeaceOfferTerms::kNewOwners, t.newOwner);
        term(PeaceOfferTerms::kValue, static_cast<uint32_t>(t.value));
        term(PeaceOfferTerms::kFlags, t.flags);
        term(PeaceOfferTerms::kReligion, t.religion);
        return BlockOf(std::move(request));
    };
    const auto province = static_cast<uint32_t>(hostProvince);
    const auto thirdsCapital = static_cast<uint32_t>(third->GetCapitalId());
    constexpr uint32_t kAnnexation = 1u << 24;
    struct Forged {
        const char* what;
        Terms terms;
        const char* reason;
        bool thirdLeadsTheClientsSide = false;
    };
    const Forged forged[] = {
        {"the third country's capital demanded",
         {.province = thirdsCapital},
         "a province the giving side does not own"},
        {"the host's province given as the client's own",
         {.demanding = false, .province = province},
         "a province the giving side does not own"},
        {"the host's province demanded for the third country",
         {.province = province, .newOwner = kThirdCountry},
         "a new owner outside the side that takes the province"},
        {"the host's province demanded for the host",
         {.province = province, .newOwner = kHostCountry},
         "a new owner outside the side that takes the province"},
        {"the host annexed at a score of two",
         {.flags = kAnnexation},
         "the war does not allow annexation"},
        {"the host converted at a score of two",
         {.religion = 1},
         "the war does not allow conversion"},
        {"its whole side spoken for under the third country's lead", {}, "does not lead", true},
    };
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.what);
        if (f.thirdLeadsTheClientsSide)
            war->defenders->participants = {kThirdCountry, kClientCountry};
        const uint64_t before = WorldStateHash();
        ResetRefusedEventLog();
        const size_t since = m_dir.ReadFile("log.txt").size();
        FromClient(offer(f.terms));
        EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before));
        EXPECT_EQ(Drain(), 0) << "the forged offer went on";
        EXPECT_TRUE(g_peaceOffers.empty());
        const std::string log = m_dir.ReadFile("log.txt");
        EXPECT_NE(log.find(f.reason, since), std::string::npos) << log;
        war->defenders->participants = {kClientCountry};
    }

    // The honest demand, with a score of a million written in: the offer is
    // made with the score of today.
    FromClient(offer({.province = province, .newOwner = kClientCountry, .value = 1000000}));
    EXPECT_GT(Drain(), 0);
    ASSERT_EQ(g_peaceOffers.size(), 1u);
    const CPeaceOffer& made = *g_peaceOffers.front();
    EXPECT_EQ(made.value, score);
    EXPECT_EQ(made.provinces[0], province);

    // The province passes to the third country before the host's player
    // accepts: peace is made, and the province stays where it is.
    const ObjectId madeId = made.id;
    GetProvince(hostProvince)->ChangeOwner(third);
    host->SendAcceptPeace(kClientCountry, madeId);
    Run();
    Drain();
    EXPECT_TRUE(g_peaceOffers.empty());
    EXPECT_FALSE(client->m_diplomacy.IsAtWarWith(kHostCountry));
    EXPECT_EQ(GetProvince(hostProvince)->GetOwnerNumber(), static_cast<int32_t>(kThirdCountry));
}

// At peace the treasury window offers no war tax: the client's is refused.
TEST_F(ForgedRequestsTest, AWarTaxAtPeaceIsRefused) {
    // The texts of the line the client's player is shown.
    std::filesystem::create_directories(m_dir.Path() / "config");
    std::filesystem::copy_file(test::DemoWorldDir() / "config" / "text.csv",
                               m_dir.Path() / "config" / "text.csv");
    platform::ForgetPathCache();
    ASSERT_TRUE(g_textDatabase.Load(0));
    ASSERT_FALSE(CountryOfNumber(kClientCountry)->IsAtWar());
    const uint64_t before = WorldStateHash();
    FromClient(BlockOf(COVSimpleEvent(EVT_EXCEPTIONAL_TAXES, MakeCountryId(kClientCountry))));
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before));
    EXPECT_EQ(Drain(), 0);
    EXPECT_NE(m_dir.ReadFile("log.txt").find("may not levy a war tax now"), std::string::npos);
    // The client's player is told why, in a line of the session to it alone.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], "The host refused your order: the country may not levy a war tax now.");
}

// The client's colonist and merchant each claim success, with the arrival
// and price their rules give. The host rolls their outcome itself: on a
// roll that fails, the colonist's arrival is a failure and the merchant
// takes no place in the centre.
TEST_F(ForgedRequestsTest, AJourneysOutcomeIsTheHostsRoll) {
    CCountry* client = CountryOfNumber(kClientCountry);
    const int32_t colony = FirstProvinceWhere(&CCountry::CanSendColonist);
    const int32_t market = ClientMarket();
    ASSERT_NE(colony, 0);
    ASSERT_NE(market, 0);
    // The colonist's outcome waits for its arrival; the merchant of a
    // journey of no days (the world here has no map to measure) has
    // arrived: its voyage is over, and its place is its level.
    const auto scheduled = [](uint32_t type) {
        bool found = false;
        g_scheduler.ForEachEvent([&](COVEvent* event) {
            found = found || (event->GetType() == type &&
                              event->GetReceiver() == MakeCountryId(kClientCountry));
        });
        return found;
    };
    const auto merchant = [market] {
        return GetProvince(static_cast<uint32_t>(market))
            ->centreOfTrade->GetMerchant(kClientCountry);
    };
    const float level = merchant() ? merchant()->level : 0.0f;
    struct Case {
        const char* what;
        int chance;
        std::vector<uint8_t> block;
        std::function<bool()> decided;
        std::function<bool()> succeeded;
    };
    const Case cases[] = {
        {"colonist", client->GetColonisationChance(colony),
         Colonist(colony, FromToday(client->GetColonistTravelTime(colony))),
         [&] { return scheduled(EVT_COLONIST_ARRIVED) || scheduled(EVT_COLONISATION_FAILED); },
         [&] { return scheduled(EVT_COLONIST_ARRIVED); }},
        {"merchant", client->GetMerchantSuccessChance(),
         Merchant(market, static_cast<uint32_t>(client->GetMerchantCost(market)),
                  FromToday(client->GetCapitalDistanceSpan(market)), 1),
         [&] { return merchant() && merchant()->extra.empty(); },
         [&] { return merchant()->level > level; }},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.chance, 99) << c.what;
        // The game's sequence next draws a roll above the chance.
        uint32_t seed = 1;
        for (;; ++seed) {
            GameSrand(seed);
            if (GameRand() % 100 > c.chance)
                break;
        }
        GameSrand(seed);
        FromClient(c.block);
        Drain();
        ASSERT_TRUE(c.decided()) << c.what << ": the journey was not carried out";
        EXPECT_FALSE(c.succeeded()) << c.what << ": the sender's own roll was taken";
    }
}

// A hostile client sends a burst of honest-looking requests, all arriving
// before the host carries out the first: every army of its in a province
// disbanded, then a New unit there beside them; armies in one of its
// provinces, each within its men and money taken alone; bank loans; and new
// missions in place of one offer. Each request is judged as it is carried
// out, against the world its forerunners left: no empty army where the
// country has none left, one army at a time in a province (the first stands
// there until it is finished, after the burst), loans up to the treasury
// window's cap, one new offer for the old one (the new one is taken after
// the burst). The refusals are logged as refused when carried out.
TEST_F(ForgedRequestsTest, ABurstOfRequestsIsJudgedOneAtATimeAsTheHostCarriesThemOut) {
    CCountry* client = CountryOfNumber(kClientCountry);
    ASSERT_TRUE(client);
    client->m_treasury = 5000.0f;
    // The client's country raises every kind (the table of cost classes is
    // not read here).
    const auto costs = g_buildingCostClasses[kClientCountry];
    g_buildingCostClasses[kClientCountry].fill(1);
    struct Restore {
        std::array<uint32_t, BUILD_KINDS> costs;
        ~Restore() { g_buildingCostClasses[kClientCountry] = costs; }
    } restore{costs};
    int32_t province = 0;
    for (int32_t id = 1; id < kProvinceSlots && province == 0; ++id)
        if (client->CanRecruitLandUnits(id, 1000, 0, 0))
            province = id;
    ASSERT_NE(province, 0);
    const uint16_t clientIds = PlayerIdType(1);
    uint32_t nextId = 970000;
    auto army = [&] {
        return Data(EVT_BUILD_ARMY, MakeCountryId(kClientCountry), [&](COVEventData& p) {
            p.Set(NewUnitHead::kProvince, static_cast<uint32_t>(province));
            p.Set(NewUnitHead::kDate, g_gameTimer->GetDate());
            p.Set(NewUnitHead::kUnit, ObjectId(clientIds, ++nextId));
            p.Set(NewUnitHead::kReady, g_gameTimer->GetDate());
            p.Set(NewUnitHead::kCountry, MakeCountryId(kClientCountry));
            p.Set(COVArmyEvent::kInfantry, 1000u);
        });
    };
    auto bankLoan = [] {
        return Data(EVT_REQ_GETLOAN, g_economyRequestsId, [](COVEventData& p) {
            p.Set(CLoanEvent::kBorrower, kClientCountry);
            p.Set(CLoanEvent::kAmount, 100u);
        });
    };
    // The regiments the client's country has raised: each army of a
    // thousand men takes one of its manpower (a new army joins an idle one
    // where it is finished, so the armies are not counted). It has men for
    // three.
    client->m_manpower = 3.0f;
    auto regiments = [&] { return -static_cast<int64_t>(std::lround(client->m_manpower)); };
    // The bank's cap the treasury window keeps (CCountry::CanTakeLoan).
    constexpr int32_t kBankLoanCap = 5;
    // An offer of kind 3 made yesterday.
    const CountryMissionHooks missionSeams = g_countryMissions;
    struct RestoreMissions {
        CountryMissionHooks seams;
        ~RestoreMissions() { g_countryMissions = seams; }
    } restoreMissions{missionSeams};
    FillMissionSeams();
    g_missionKinds[100] = 3;
    client->m_archivedMissions.AddTail(DatedId{Ago(CDate(1, 0, 0)), ObjectId(kMissionIdType, 100)});
    auto mission = [] {
        return Data(EVT_REQUEST_NEW_MISSION, MakeCountryId(kClientCountry),
                    [](COVEventData& p) { p.Set(RequestMissionPayload::kKind, 3); });
    };
    // The client's armies on land in the province of its first: each
    // disbanded, then the unit window's New unit for the first.
    CUnit* camped = nullptr;
    client->m_units.ForEach([&camped](CUnit* unit) {
        if (!camped && unit->IsArmy() && !UnitCarrier(*unit))
            camped = unit;
    });
    ASSERT_NE(camped, nullptr);
    const int32_t camp = camped->GetLocation();
    auto campArmies = [&] {
        std::vector<CUnit*> armies;
        client->m_units.ForEach([&](CUnit* unit) {
            if (unit->IsArmy() && !unit->dying && !UnitCarrier(*unit) &&
                unit->GetLocation() == camp)
                armies.push_back(unit);
        });
        return armies;
    };
    const auto disbandedThenNewUnit = [&] {
        std::vector<std::vector<uint8_t>> burst;
        for (const CUnit* unit : campArmies())
            burst.push_back(Data(EVT_REQUEST_DISBAND_UNIT, g_unitRequestsId, [&](COVEventData& p) {
                p.Set(UnitRequestPayload::kUnit, unit->GetId());
            }));
        std::unique_ptr<COVEvent> newUnit = NewUnitMessage(*camped, ObjectId(clientIds, ++nextId));
        EXPECT_EQ(newUnit->GetType(), EVT_CREATE_ARMY);
        EXPECT_EQ(NewUnitFault(newUnit->Payload(), *client), nullptr);
        burst.push_back(BlockOf(std::move(*newUnit)));
        return burst;
    };
    const auto campArmyCount = [&] { return static_cast<int64_t>(campArmies().size()); };
    const int64_t camping = campArmyCount();
    // The same request, again and again.
    const auto times = [](std::function<std::vector<uint8_t>()> make, int count) {
        return [make, count] {
            std::vector<std::vector<uint8_t>> burst;
            for (int i = 0; i < count; ++i)
                burst.push_back(make());
            return burst;
        };
    };
    struct Case {
        const char* what;
        std::function<std::vector<std::vector<uint8_t>>()> burst;
        std::function<int64_t()> measure;
        int64_t least, most; // what the burst may add
    };
    // (The first case comes before the others use up the pace of requests
    // for new objects.)
    const Case cases[] = {
        {"its armies in a province disbanded, then a New unit there", disbandedThenNewUnit,
         campArmyCount, -camping, -camping},
        {"twenty armies in one province", times(army, 20), regiments, 1, 1},
        {"forty bank loans", times(bankLoan, 40), [&] { return int64_t{client->CountLoans()}; },
         kBankLoanCap - client->CountLoans(), kBankLoanCap - client->CountLoans()},
        {"ten new missions for one offer", times(mission, 10),
         [&] { return static_cast<int64_t>(client->m_archivedMissions.GetCount()); }, 1, 1},
    };
    for (const Case& c : cases) {
        const int64_t before = c.measure();
        ResetRefusedEventLog();
        const size_t since = m_dir.ReadFile("log.txt").size();
        for (std::vector<uint8_t>& block : c.burst()) {
            platform::net::Message message;
            message.player = kClientPlayer;
            message.data = std::move(block);
            m_host->HandleNetworkMessage(message);
        }
        Run();
        Drain();
        EXPECT_GE(c.measure() - before, c.least) << c.what;
        EXPECT_LE(c.measure() - before, c.most) << c.what;
        EXPECT_NE(m_dir.ReadFile("log.txt").find("when carried out", since), std::string::npos)
            << c.what << "\n"
            << m_dir.ReadFile("log.txt");
    }
    EXPECT_FALSE(client->CanTakeLoan());
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

// What a request names that is the host's to decide: a player takes a
// mission from the host's today, whatever day its activation names (a
// deadline in the year 10004 of a game that ends in 1620), and another
// country's loan on the lender's terms, whatever interest and due date its
// answer names.
namespace {
std::map<uint32_t, CDate> g_missionDeadlines;
} // namespace

TEST_F(ForgedRequestsTest, ARequestCarriedOutTakesTheHostsDayAndTheLendersTerms) {
    CCountry* host = CountryOfNumber(kHostCountry);
    CCountry* client = CountryOfNumber(kClientCountry);
    ASSERT_TRUE(host && client);
    const CountryMissionHooks missionSeams = g_countryMissions;
    struct RestoreMissions {
        CountryMissionHooks seams;
        ~RestoreMissions() { g_countryMissions = seams; }
    } restoreMissions{missionSeams};
    FillMissionSeams();
    // A mission runs five years.
    g_countryMissions.findMission = [](const ObjectId& id, MissionFacts& facts) {
        const auto kind = g_missionKinds.find(id.number);
        if (id.type != kMissionIdType || kind == g_missionKinds.end())
            return false;
        facts.kind = kind->second;
        facts.duration = CDate(0, 0, 5);
        return true;
    };
    g_missionDeadlines.clear();
    g_countryMissions.setDeadline = [](const ObjectId& id, const CDate& deadline) {
        g_missionDeadlines[id.number] = deadline;
    };
    g_missionKinds[200] = 3;
    client->m_archivedMissions.AddTail(DatedId{Today(), ObjectId(kMissionIdType, 200)});
    ASSERT_LT(client->m_activeMissionCount, kMaxActiveMissions);
    // The host's country offers the client's a loan at 5 a year for two
    // years.
    host->SendOfferLoan(kClientCountry, 300, 5, CDate(0, 0, 2));
    Run();
    Drain();
    const size_t loans = client->m_loans.size();

    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a mission taken in the year 9999",
         Data(EVT_MISSION_ACTIVATED, MakeCountryId(kClientCountry),
              [](COVEventData& p) {
                  p.Set(MissionPayload::kMission, ObjectId(kMissionIdType, 200));
                  p.Set(MissionPayload::kCountry, MakeCountryId(kClientCountry));
                  p.Set(MissionPayload::kTaken, CDate(1, 1, 9999));
              }),
         [&] {
             ASSERT_EQ(g_missionDeadlines.count(200), 1u);
             EXPECT_EQ(g_missionDeadlines[200], Today().Plus(CDate(0, 0, 5)));
         }},
        {"the loan taken at 1 a year until 1700",
         BlockOf(CLoanEvent(EVT_REQ_GETLOAN, g_economyRequestsId, host->GetId(), 300, 1,
                            CDate(1, 1, 1700), kClientCountry)),
         [&] {
             ASSERT_EQ(client->m_loans.size(), loans + 1);
             const CLoan& loan = *client->m_loans.back();
             EXPECT_EQ(loan.lender, host->GetId());
             EXPECT_EQ(loan.amount, 300);
             EXPECT_EQ(loan.interest, 5);
             EXPECT_EQ(loan.expiryDate, Today().Plus(CDate(0, 0, 2)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FromClient(c.block);
        Drain();
        c.check();
    }
}

// Every type a player's machine may send has the rule its window asks,
// filled by the game, or says why it needs none: a new type without
// either cannot come in unnoticed. A type with both has a stale reason.
TEST(RequestRulesTable, EveryTypeAPlayerMaySendHasItsRuleOrSaysWhyItNeedsNone) {
    std::string neither;
    std::string both;
    int ruled = 0;
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        if (!IsPlayerType(type))
            continue;
        const bool rule = GetRequestRule(type) != nullptr;
        const char* why = WhyNoRequestRule(type);
        ruled += rule;
        if (!rule && (!why || !*why))
            neither += " " + GetEventTypeName(type);
        if (rule && why)
            both += " " + GetEventTypeName(type);
    }
    EXPECT_EQ(neither, "") << "types without a rule or a reason";
    EXPECT_EQ(both, "") << "types with a rule and a reason for none";
    EXPECT_GE(ruled, 33);
}

// The table's rows, walked: one row per type; a type with a rule, and every
// request the host judges as it carries it out, is never run by its sender;
// every rule the rows name is filled and named by a row; the types only the
// host sends stand in no row; the requests for new objects keep their pace.
TEST(RequestRulesTable, TheRowsKeepRuledTypesFromTheirSendersAndHostTypesOut) {
    std::map<uint32_t, int> seen;
    std::string runBySender;
    std::string unfilled;
    std::array<bool, static_cast<size_t>(RequestRuleId::Count)> named{};
    for (const PlayerTypeRow& row : PlayerTypeRows()) {
        ++seen[row.type];
        EXPECT_EQ(GetPlayerTypeRow(row.type), &row) << GetEventTypeName(row.type);
        const bool judged = IsJudgedWhenCarriedOut(row.type);
        if ((row.rule != RequestRuleId::None || judged) && row.senderRuns)
            runBySender += " " + GetEventTypeName(row.type);
        if (row.rule != RequestRuleId::None) {
            named[static_cast<size_t>(row.rule)] = true;
            if (!GetNamedRequestRule(row.rule))
                unfilled += " " + GetEventTypeName(row.type);
        }
    }
    for (const auto& [type, count] : seen)
        EXPECT_EQ(count, 1) << GetEventTypeName(type) << " has more than one row";
    EXPECT_EQ(runBySender, "") << "ruled or judged types their senders run";
    EXPECT_EQ(unfilled, "") << "types whose rule is not filled";
    for (size_t id = 1; id < named.size(); ++id)
        EXPECT_TRUE(named[id]) << "rule " << id << " is named by no row";
    for (uint32_t type : {EVT_STEAL_EXPLORATION, EVT_SET_SEND_DATE, EVT_USE_DIPLOMAT,
                          EVT_EXEC_SETUP_WAR, EVT_SENDGIFT}) {
        EXPECT_EQ(GetPlayerTypeRow(type), nullptr) << GetEventTypeName(type);
        EXPECT_FALSE(IsPlayerType(type)) << GetEventTypeName(type);
    }
    for (uint32_t type : {EVT_BUILD_ARMY, EVT_BUILD_FLEET, EVT_SEND_COLONIST, EVT_SEND_MERCHANT,
                          EVT_CREATE_ALLIANCE, EVT_REQUEST_SPLIT_ARMY, EVT_REQ_GETLOAN})
        EXPECT_TRUE(IsObjectRequest(type)) << GetEventTypeName(type);
    for (uint32_t type : {EVT_EXCEPTIONAL_TAXES, EVT_REQ_SETUP_WAR, EVT_APPMSG_CHATSTRING})
        EXPECT_FALSE(IsObjectRequest(type)) << GetEventTypeName(type);
    // The session's own types are run by their senders.
    for (uint32_t type : {EVT_APPMSG_CHATSTRING, EVT_PAUSE})
        EXPECT_TRUE(GetPlayerTypeRow(type) && GetPlayerTypeRow(type)->senderRuns)
            << GetEventTypeName(type);
}
