// A hostile client of a two-machine game (host and client over the loopback
// hub, the generated world's known world of 1492) sends requests for its own
// country with one term forged past what its window or letter lets it send:
// a loan offered beyond the loans window, its money lost below nothing, a
// loan paid without the money or answered before it falls due, an alliance
// act on an alliance the client does not lead or that does not exist, a
// leave that names a partner, and a peace offer with the ultimatum, with
// annexation or conversion offered rather than demanded, with a province
// listed twice or addressed to a whole side through a country that does not
// lead it. The host refuses each with its reason in its log and a line to
// the client, its world unchanged, nothing passed on; the honest requests
// beside them are carried out as before.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "country/messages/HandlerSupport.h"
#include "data/WorldStateHash.h"
#include "engine/Config.h"
#include "engine/GameTimer.h"
#include "engine/PlayerIds.h"
#include "military/server/DiplomacyRequests.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TwoMachineGame.h"
#include "world/Province.h"

namespace {

constexpr uint32_t kClientPlayer = 2;
constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;
constexpr uint32_t kThirdCountry = 3;

std::vector<uint8_t> BlockOf(COVEvent&& event) {
    return COVNetEvent(event).GetBlock();
}

CDate Today() {
    return g_gameTimer->GetDate();
}

CDate MonthsAhead(int32_t months) {
    CDate date = Today();
    date.AddMonths(months);
    return date;
}

// A forged request, the reason the host gives, and what the world is set
// to before it is sent.
struct Forged {
    const char* what;
    std::function<std::vector<uint8_t>()> block;
    const char* reason;
    std::function<void()> prepare = {};
};

class ForgedTermsTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Forged terms", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
        ResetRefusedEventLog();
        ASSERT_TRUE(test::StartMachineGame(m_host.get(), kHostCountry, kClientCountry));
        Drain();
        m_clientsOwn = CountryOfNumber(kClientCountry);
        ASSERT_NE(m_clientsOwn, nullptr);
    }

    void TearDown() override {
        test::StopMachineGame();
        LeaveMachines();
        ResetRefusedEventLog();
    }

    // The data messages that reached the client since the last call; the
    // session's lines to the client's player, which tell it of a refusal,
    // are counted apart.
    int Drain() {
        int passed = 0;
        test::EachDataMessage(*m_client, [&](const platform::net::Message& message) {
            if (BlockTypeId(message.data.data(), message.data.size()) == EVT_APPMSG_CHATSTRING)
                ++m_lines;
            else
                ++passed;
        });
        return passed;
    }

    void FromClient(const std::vector<uint8_t>& block) { HostReceives(kClientPlayer, block); }

    // Each forged request is refused with its reason: one line in the log
    // and one to the client, the host's world as it was, nothing passed on.
    void ExpectEachRefused(const std::vector<Forged>& table) {
        for (const Forged& f : table) {
            SCOPED_TRACE(f.what);
            if (f.prepare)
                f.prepare();
            const uint64_t before = WorldStateHash();
            ResetRefusedEventLog();
            const size_t since = m_dir.ReadFile("log.txt").size();
            m_lines = 0;
            FromClient(f.block());
            EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(before));
            EXPECT_EQ(Drain(), 0) << "the forged request went on";
            EXPECT_EQ(m_lines, 1) << "lines told to the client";
            const std::string log = m_dir.ReadFile("log.txt").substr(since);
            EXPECT_NE(log.find(f.reason), std::string::npos) << log;
        }
    }

    // An honest request goes on to the client and changes the host's world
    // (a loan offer only notes itself beside the saved world).
    void ExpectCarriedOut(const char* what, const std::vector<uint8_t>& block,
                          bool changesSavedWorld = true) {
        const uint64_t before = WorldStateHash();
        m_lines = 0;
        FromClient(block);
        if (changesSavedWorld)
            EXPECT_NE(WorldStateHash(), before) << what << ": the honest request did nothing";
        EXPECT_GT(Drain(), 0) << what << ": the honest request did not go on";
        EXPECT_EQ(m_lines, 0) << what << ": refused";
    }

    CCountry* m_clientsOwn = nullptr;
    int m_lines = 0;
};

// --- loans ---

std::vector<uint8_t> LoanOffer(uint32_t borrower, uint32_t amount, uint32_t interest,
                               const CDate& due) {
    return BlockOf(CLoanEvent(EVT_OFFERLOAN, MakeCountryId(borrower), MakeCountryId(kClientCountry),
                              amount, interest, due, borrower));
}

std::vector<uint8_t> Loss(float amount) {
    COVDataEvent loss(EVT_LOSEMONEY, MakeCountryId(kClientCountry));
    loss.Payload().Set(MoneyPayload::kAmount, amount);
    loss.Payload().Set(MoneyPayload::kKind, uint32_t{EXPENSE_LOAN});
    return BlockOf(std::move(loss));
}

// The letter's answer to a loan, naming it; the other terms as a forger
// would write them.
std::vector<uint8_t> LoanAnswer(uint32_t type, const ObjectId& loan) {
    CLoanEvent answer(type, g_economyRequestsId, MakeCountryId(kHostCountry), 1, 1, CDate(),
                      kClientCountry);
    answer.Payload().Set(CLoanEvent::kLoan, loan);
    return BlockOf(std::move(answer));
}

// A loan of 100 at 5 that the client's country owes the lender, due then.
ObjectId Owe(CCountry& borrower, const ObjectId& lender, const CDate& due) {
    auto loan = std::make_unique<CLoan>(borrower.GetId());
    loan->AssignNewId();
    loan->lender = lender;
    loan->amount = 100;
    loan->interest = 5;
    loan->expiryDate = due;
    const ObjectId id = loan->GetId();
    borrower.m_loans.push_back(std::move(loan));
    return id;
}

bool Owes(const CCountry& borrower, const ObjectId& id) {
    for (const auto& loan : borrower.m_loans)
        if (loan && loan->GetId() == id)
            return true;
    return false;
}

TEST_F(ForgedTermsTest, ALoanIsOfferedAndAnsweredOnlyAsTheLoansWindowAndItsLetterAllow) {
    CCountry& client = *m_clientsOwn;
    CCountry& host = *CountryOfNumber(kHostCountry);
    const auto treasury = [&client](float amount) {
        return [&client, amount] { client.m_treasury = amount; };
    };
    const ObjectId dueToHost = Owe(client, host.GetId(), Today());
    const ObjectId laterToHost = Owe(client, host.GetId(), MonthsAhead(12));
    const ObjectId dueToBank = Owe(client, g_bankId, Today());
    const CDate inThreeYears = MonthsAhead(36);
    ExpectEachRefused({
        {"interest of 1000", [&] { return LoanOffer(kHostCountry, 100, 1000, inThreeYears); },
         "an interest the loans window does not offer", treasury(1000.0f)},
        {"interest of 0", [&] { return LoanOffer(kHostCountry, 100, 0, inThreeYears); },
         "an interest the loans window does not offer"},
        {"due a year ago", [&] { return LoanOffer(kHostCountry, 100, 5, MonthsAhead(-12)); },
         "a term the loans window does not offer"},
        {"due the day it is taken", [&] { return LoanOffer(kHostCountry, 100, 5, Today()); },
         "a term the loans window does not offer"},
        {"due in 301 months", [&] { return LoanOffer(kHostCountry, 100, 5, MonthsAhead(301)); },
         "a term the loans window does not offer"},
        {"501 of a treasury of 1000", [&] { return LoanOffer(kHostCountry, 501, 5, inThreeYears); },
         "more than half the treasury"},
        {"1,000,000 of a treasury of 100",
         [&] { return LoanOffer(kHostCountry, 1000000, 5, inThreeYears); },
         "more than half the treasury", treasury(100.0f)},
        {"a loan to its own country",
         [&] { return LoanOffer(kClientCountry, 10, 5, inThreeYears); }, "no country to lend to"},
        {"1,000,000 lost from a treasury of 100", [] { return Loss(1.0e6f); },
         "a loss the treasury does not hold"},
        {"a loan fallen due paid from a treasury of 99",
         [&] { return LoanAnswer(EVT_REQ_PAYLOAN, dueToHost); },
         "the treasury does not hold the loan", treasury(99.0f)},
        {"a loan paid a year early", [&] { return LoanAnswer(EVT_REQ_PAYLOAN, laterToHost); },
         "the loan is not due", treasury(1000.0f)},
        {"a loan cancelled a year early",
         [&] { return LoanAnswer(EVT_REQ_CANCELLOAN, laterToHost); }, "the loan is not due"},
        {"a bank's loan cancelled", [&] { return LoanAnswer(EVT_REQ_CANCELLOAN, dueToBank); },
         "only a country's loan is cancelled"},
    });

    // An offer at the window's edges, and its money lost: the offer waits,
    // paid, for the host's country's answer.
    client.m_treasury = 1000.0f;
    ExpectCarriedOut("an offer of half the treasury at 10 for 300 months",
                     LoanOffer(kHostCountry, 500, 10, MonthsAhead(300)), false);
    ExpectCarriedOut("its money lost", Loss(500.0f));
    EXPECT_FLOAT_EQ(client.m_treasury, 500.0f);
    EXPECT_FLOAT_EQ(client.m_loanOffers.PaidTotal(), 500.0f);

    // The loan fallen due paid with the money: the lender has it back.
    client.m_treasury = 100.0f;
    const float lenderBefore = host.m_treasury;
    ExpectCarriedOut("a loan fallen due paid", LoanAnswer(EVT_REQ_PAYLOAN, dueToHost));
    EXPECT_FALSE(Owes(client, dueToHost));
    EXPECT_FLOAT_EQ(client.m_treasury, 0.0f);
    EXPECT_FLOAT_EQ(host.m_treasury, lenderBefore + 100.0f);
}

// --- alliances ---

constexpr uint32_t kHostsAlliance = 880001;
constexpr uint32_t kClientsAlliance = 880002;
constexpr uint32_t kClientsMarriage = 880003;

CAlliance& MakeAlliance(uint32_t number, uint32_t type, std::vector<uint32_t> members) {
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    alliance->id = ObjectId(4712, number);
    alliance->type = type;
    alliance->alwaysValid = 1;
    alliance->participants = std::move(members);
    CAlliance& made = *alliance;
    g_alliances.push_back(std::move(alliance));
    RebuildDiplomaticStatus();
    return made;
}

std::vector<uint8_t> AllianceAct(uint32_t type, uint32_t alliance, uint32_t other) {
    COVAllianceEvent request(type, g_diplomacyRequestsId);
    COVEventData& p = request.Payload();
    p.Set(COVAllianceEvent::kCountry, kClientCountry);
    p.Set(COVAllianceEvent::kFirst, alliance);
    p.Set(COVAllianceEvent::kSecond, other);
    p.Set(COVAllianceEvent::kExtraCountry, kClientCountry);
    return BlockOf(std::move(request));
}

// A country past the first three that the client's diplomat reaches once
// its capital is known, in no military alliance; 0 for none.
uint32_t InvitableCountry(CCountry& client) {
    for (uint32_t n = kThirdCountry + 1; n < kCountrySlots; ++n) {
        CCountry* other = CountryOfNumber(n);
        if (!other || !other->GetCapital() || other->m_diplomacy.IsInMilitaryAlliance())
            continue;
        other->GetCapital()->discoveredBy[kClientCountry] = 1;
        if (client.CanSendDiplomat(n))
            return n;
    }
    return 0;
}

TEST_F(ForgedTermsTest, AnAllianceActNeedsAnAllianceTheWindowLetsTheSenderActOn) {
    CCountry& client = *m_clientsOwn;
    client.m_diplomats = 5.0f;
    const uint32_t invited = InvitableCountry(client);
    ASSERT_NE(invited, 0u);
    // The host's military alliance with the third country; the client's own
    // military alliance, and its marriage with the third country.
    MakeAlliance(kHostsAlliance, ALLIANCE_MILITARY, {kHostCountry, kThirdCountry});
    MakeAlliance(kClientsAlliance, ALLIANCE_MILITARY, {kClientCountry});
    MakeAlliance(kClientsMarriage, ALLIANCE_DYNASTIC, {kThirdCountry, kClientCountry});
    ASSERT_FALSE(client.IsAtWar());
    ExpectEachRefused({
        {"an invitation into the host's alliance",
         [&] { return AllianceAct(EVT_REQ_INVITE_ALLIANCE, kHostsAlliance, invited); },
         "an alliance the sender does not lead"},
        {"an invitation into an alliance that does not exist",
         [&] { return AllianceAct(EVT_REQ_INVITE_ALLIANCE, 880099, invited); }, "no such alliance"},
        {"an invitation of a country in a military alliance",
         [&] { return AllianceAct(EVT_REQ_INVITE_ALLIANCE, kClientsAlliance, kHostCountry); },
         "the invited country is in a military alliance"},
        {"an invitation of its own country",
         [&] { return AllianceAct(EVT_REQ_INVITE_ALLIANCE, kClientsAlliance, kClientCountry); },
         "no country to invite"},
        {"an invitation without a diplomat",
         [&] { return AllianceAct(EVT_REQ_INVITE_ALLIANCE, kClientsAlliance, invited); },
         "no diplomat may go to the invited country", [&] { client.m_diplomats = 0.0f; }},
        {"a leave naming the host as the partner",
         [&] { return AllianceAct(EVT_REQ_LEAVE_ALLIANCE, kClientsMarriage, kHostCountry); },
         "the leave names another country as its partner", [&] { client.m_diplomats = 5.0f; }},
        {"a leave of the host's alliance",
         [&] { return AllianceAct(EVT_REQ_LEAVE_ALLIANCE, kHostsAlliance, kClientCountry); },
         "the country may not leave the alliance"},
        {"the host's alliance dissolved",
         [&] { return AllianceAct(EVT_REQ_DESTROY_ALLIANCE, kHostsAlliance, kHostCountry); },
         "no window of a player's dissolves an alliance"},
        {"the third country banned from the host's alliance",
         [&] { return AllianceAct(EVT_REQ_BANNED_FROM_ALLIANCE, kHostsAlliance, kThirdCountry); },
         "the country may not ban that country from a military alliance"},
        {"a request to join its own alliance",
         [&] { return AllianceAct(EVT_REQ_ASKJOIN_ALLIANCE, kClientsAlliance, kClientCountry); },
         "the alliance's leader could not invite the country"},
    });

    // The invitation into its own alliance: the offer stands, and no
    // country is marked as having an offer pending on the host alone.
    ExpectCarriedOut("an invitation into its own alliance",
                     AllianceAct(EVT_REQ_INVITE_ALLIANCE, kClientsAlliance, invited));
    EXPECT_TRUE(IsAllianceOfferStanding(kClientsAlliance, kClientCountry, invited));
    EXPECT_FALSE(client.m_diplomacy.HasPendingOffer(invited));
    // The leave of its marriage, naming itself as the window does.
    ExpectCarriedOut("a leave",
                     AllianceAct(EVT_REQ_LEAVE_ALLIANCE, kClientsMarriage, kClientCountry));
    const CAlliance* marriage = handlers::FindAllianceByNumber(kClientsMarriage);
    EXPECT_FALSE(marriage && marriage->participants.Holds(kClientCountry));
}

// --- peace ---

struct PeaceTerms {
    uint32_t to = kHostCountry;
    bool demanding = true;
    std::vector<uint32_t> provinces = {};
    uint32_t flags = 0;
    uint32_t religion = 0;
    uint32_t warNumber = 0; // the war's own when 0
};

constexpr uint32_t kUltimatum = 1u << 16;
constexpr uint32_t kAnnexation = 1u << 24;

TEST_F(ForgedTermsTest, APeaceOfferCarriesOnlyTheTermsThePeaceWindowSets) {
    CCountry& client = *m_clientsOwn;
    CCountry& host = *CountryOfNumber(kHostCountry);
    CCountry& third = *CountryOfNumber(kThirdCountry);
    host.SendSetupWar(kClientCountry);
    test::RunAndSend();
    Drain();
    CWar* war = client.m_diplomacy.FindWarWith(kHostCountry);
    ASSERT_TRUE(war && war->IsDefender(kClientCountry));
    // The third country fights beside the host, which leads their side.
    war->attackers->participants = {kHostCountry, kThirdCountry};
    RebuildDiplomaticStatus();
    ASSERT_TRUE(client.m_diplomacy.IsAtWarWith(kThirdCountry));
    // The client has won enough to demand annexation and conversion: it
    // holds the host's capital, and the host holds no city.
    if (!g_config)
        g_config = std::make_unique<CConfig>();
    const uint32_t conquest = g_config->GetWord(ConfigOffset::kConquerCapitals);
    struct Restore {
        uint32_t conquest;
        ~Restore() { g_config->SetWord(ConfigOffset::kConquerCapitals, conquest); }
    } restore{conquest};
    g_config->SetWord(ConfigOffset::kConquerCapitals, 1);
    host.m_major = false;
    client.m_religion.stateReligion = RELIGION_COUNTERREFORM;
    host.m_religion.stateReligion = RELIGION_PROTESTANT;
    war->defenderScore.rows[kClientCountry][kHostCountry] = 40;
    GetProvince(host.GetCapitalId())->SetControllerField(&client);
    host.m_controlledProvinces.RemoveAll();
    ASSERT_TRUE(client.CanDemandAnnexation(kHostCountry));
    ASSERT_TRUE(client.CanDemandConversion(kHostCountry));
    uint32_t hostProvince = 0;
    for (uint32_t id = 1; id < kProvinceSlots && hostProvince == 0; ++id)
        if (GetProvince(id) && GetProvince(id)->GetOwnerNumber() == int32_t{kHostCountry} &&
            static_cast<int32_t>(id) != host.GetCapitalId())
            hostProvince = id;
    ASSERT_NE(hostProvince, 0u);
    ASSERT_NE(third.GetCapitalId(), 0);

    uint32_t nextId = 990000;
    const auto offer = [&](const PeaceTerms& t) {
        COVPeaceOfferEvent request(EVT_REQ_CREATE_PEACE_OFFER, g_diplomacyRequestsId);
        COVEventData& p = request.Payload();
        const auto term = [&p](size_t index, uint32_t value) {
            p.Set(COVPeaceOfferEvent::kTerms[index], value);
        };
        p.Set(COVPeaceOfferEvent::kOffering, kClientCountry);
        p.Set(COVPeaceEvent::kOffer, ObjectId(PlayerIdType(1), ++nextId));
        p.Set(COVPeaceEvent::kCountry, kClientCountry);
        term(PeaceOfferTerms::kWarType, war->id.type);
        term(PeaceOfferTerms::kWarNumber, t.warNumber ? t.warNumber : war->id.number);
        term(PeaceOfferTerms::kTo, t.to);
        term(PeaceOfferTerms::kDemanding, t.demanding ? 1 : 0);
        term(PeaceOfferTerms::kProvinceCount, static_cast<uint32_t>(t.provinces.size()));
        for (size_t i = 0; i < t.provinces.size(); ++i)
            term(PeaceOfferTerms::kProvinces + i, t.provinces[i]);
        term(PeaceOfferTerms::kFlags, t.flags);
        term(PeaceOfferTerms::kReligion, t.religion);
        return BlockOf(std::move(request));
    };
    const auto refused = [&](const char* what, PeaceTerms t, const char* reason) {
        return Forged{what, [offer, t] { return offer(t); }, reason};
    };
    ExpectEachRefused({
        refused("an ultimatum", {.provinces = {hostProvince}, .flags = kUltimatum},
                "an ultimatum the peace window does not make"),
        refused("annexation offered", {.demanding = false, .flags = kAnnexation},
                "annexation and conversion are only demanded"),
        refused("conversion offered", {.demanding = false, .religion = 1},
                "annexation and conversion are only demanded"),
        refused("a province listed twice", {.provinces = {hostProvince, hostProvince}},
                "a province listed twice"),
        refused("the host's side addressed through the third country",
                {.to = kThirdCountry, .provinces = {static_cast<uint32_t>(third.GetCapitalId())}},
                "the offer is made to a whole side through a country that does not lead it"),
    });
    EXPECT_TRUE(g_peaceOffers.empty());

    // Demanded, annexation is offered; the province once, to the host's
    // whole side. The offer ends the war of the two countries, whatever war
    // the request names.
    ExpectCarriedOut("annexation demanded", offer({.flags = kAnnexation}));
    ExpectCarriedOut("a province demanded in another war",
                     offer({.provinces = {hostProvince}, .warNumber = war->id.number + 7}));
    ASSERT_EQ(g_peaceOffers.size(), 2u);
    EXPECT_TRUE(g_peaceOffers[0]->annexation);
    EXPECT_FALSE(g_peaceOffers[0]->isBetter);
    EXPECT_EQ(g_peaceOffers[1]->provinceCount, 1u);
    EXPECT_EQ(g_peaceOffers[1]->war, war->id);
}

} // namespace
