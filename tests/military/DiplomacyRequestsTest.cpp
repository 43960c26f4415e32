// The host's diplomacy requests: the execution messages each request makes
// and where they go, the relation formula, the peace offer's money and
// provinces, the checks that drop a request, and malformed requests.
#include "military/server/DiplomacyRequests.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "country/diplomacy/Relations.h"
#include "engine/Random.h"
#include "net/PeerLog.h"
#include "tests/TestSupport.h"
#include "tests/military/RequestServersFixture.h"

namespace {

// The tests here drive HandleDiplomacyRequest directly: a request event is built by a helper or by
// hand, handed over, and the messages it caused are read back with TakeSent and compared by type,
// order, receiver and payload. TakeSent also empties what it returns, so a step that ignores the
// result is clearing the way for the next check. The handler changes global state as well
// (relations, g_alliances, g_wars, g_peaceOffers), and later steps of a test build on what earlier
// ones left there. A refused request shows as silence, since the return value is 0 either way.
constexpr uint32_t kAllianceNumber = 4711;

// Adds builders for alliances, alliance requests and peace offers to the shared request fixture.
// The builders use fixed ids, so a test can name a treaty or an offer without looking it up, but
// must not keep two of a kind alive at once.
class DiplomacyRequestsTest : public test::RequestServersTest {
protected:
    void SetUp() override {
        RequestServersTest::SetUp();
        for (uint32_t n : {1u, 2u, 3u})
            Able(n);
    }

    // An alliance of the kind and members, the first leading.
    static CAlliance& Alliance(uint32_t type, std::vector<uint32_t> members) {
        auto alliance = std::make_unique<CAlliance>();
        // Init comes before the assignments, so whatever it writes cannot replace the id, type and
        // members given here.
        alliance->Init();
        // The number is the default one of AllianceRequest. A test that makes a second alliance
        // must first see the earlier one gone from g_alliances, or the id would name two.
        alliance->id = ObjectId(4712, kAllianceNumber);
        alliance->type = type;
        alliance->participants = std::move(members);
        // Taken before the move, which leaves the local pointer empty. The object itself stays
        // where it is on the heap, so the reference holds until the alliance is erased from
        // g_alliances.
        CAlliance& made = *alliance;
        g_alliances.push_back(std::move(alliance));
        // Takes no argument, so it can account for the new alliance only once that is in
        // g_alliances. The alliance is inserted by hand here, without a request that would update
        // the status.
        RebuildDiplomaticStatus();
        return made;
    }

    // An alliance request as the countries' senders build it.
    static std::unique_ptr<COVEvent> AllianceRequest(uint32_t type, uint32_t sender, uint32_t other,
                                                     uint32_t alliance = kAllianceNumber) {
        auto event = std::make_unique<COVAllianceEvent>(type, g_diplomacyRequestsId);
        COVEventData& payload = event->Payload();
        payload.Set(COVAllianceEvent::kCountry, sender);
        payload.Set(COVAllianceEvent::kFirst, alliance);
        payload.Set(COVAllianceEvent::kSecond, other);
        // The sender goes in twice, here and as kCountry; the other party goes in kSecond.
        payload.Set(COVAllianceEvent::kExtraCountry, sender);
        return event;
    }

    // The peace offer of the offering country to the other, with the terms.
    static std::unique_ptr<COVPeaceOfferEvent> Offer(uint32_t offering, uint32_t other, float cash,
                                                     bool demanding,
                                                     std::vector<uint32_t> provinces = {}) {
        auto offer =
            std::make_unique<COVPeaceOfferEvent>(EVT_REQ_CREATE_PEACE_OFFER, g_diplomacyRequestsId);
        COVEventData& payload = offer->Payload();
        payload.Set(COVPeaceOfferEvent::kOffering, offering);
        // Offers built here share one id, which the messages carry on unchanged. Tests therefore
        // clear g_peaceOffers before they make the next offer that should be accepted.
        payload.Set(COVPeaceEvent::kOffer, ObjectId(4712, 900));
        const auto term = [&payload](size_t index, uint32_t value) {
            payload.Set(COVPeaceOfferEvent::kTerms[index], value);
        };
        term(PeaceOfferTerms::kTo, other);
        term(PeaceOfferTerms::kDemanding, demanding ? 1 : 0);
        // The count is taken from the list, and the list is copied without a limit, so callers
        // pass six provinces at most, as many as the handler walks.
        term(PeaceOfferTerms::kProvinceCount, static_cast<uint32_t>(provinces.size()));
        for (size_t i = 0; i < provinces.size(); ++i)
            term(PeaceOfferTerms::kProvinces + i, provinces[i]);
        // The terms are 32-bit words, so the float travels as its bit pattern: 500.0f becomes
        // 0x43FA0000. A plain conversion would store the integer 500 and could not hold a negative
        // sum.
        term(PeaceOfferTerms::kCash, std::bit_cast<uint32_t>(cash));
        return offer;
    }

    // In a request kSecond is the other party, but in the messages checked with this it is the
    // country that acted. An invitation from 1 to 3 reaches 3 with 1 in this field.
    static uint32_t SentCountry(const COVEvent& event) {
        return event.Payload().Get(COVAllianceEvent::kSecond);
    }
};

// Predicts the random outcome by seeding the generator, drawing the two rolls itself and seeding
// it again with the same value before the handler runs. This works only while the handler draws
// the diplomat roll first and the percentage second, with no other draw before them.
TEST_F(DiplomacyRequestsTest, ARelationRequestChangesTheRelationByTheRolledFormula) {
    struct Case {
        uint32_t kind;
        float base;
    };
    // Kinds 31 and 3 have base 0: the change is zero, yet the diplomat is still spent and the
    // three messages still go out.
    const Case cases[] = {{25, 100.0f}, {26, 50.0f},   {27, 10.0f}, {28, -10.0f},
                          {29, -50.0f}, {30, -100.0f}, {31, 0.0f},  {3, 0.0f}};
    // Without a monarch the DIP is 3.
    const int32_t dip = CountryOfNumber(1)->GetMonarchDip();
    for (const Case& c : cases) {
        GameSrand(77 + c.kind);
        // The skill shifted by -1, 0 or +1: with a DIP of 3, remainders 0, 1 and 2 give 2, 3 and
        // 4.
        const int32_t d = dip - 1 + GameRand() % 3;
        // Runs from 0 to 99; a roll of 0 gives no change whatever the kind.
        const int32_t r = GameRand() % 100;
        // Winds the generator back, so the handler gets the same two numbers as the lines above.
        GameSrand(77 + c.kind);
        COVDataEvent request(EVT_REQ_RELATION, g_diplomacyRequestsId);
        // The amount goes in as zero while the message must carry the rolled change, which shows
        // the host works it out itself.
        request.Payload().Set(RelationRequestPayload::kAmount, 0.0f);
        request.Payload().Set(RelationRequestPayload::kKind, c.kind);
        request.Payload().Set(RelationRequestPayload::kCountry, 1);
        request.Payload().Set(RelationRequestPayload::kOther, 2);
        // Read afresh for each case, because the handler applies the change at once and the
        // relation is not reset between cases.
        const float before = CountryOfNumber(1)->m_diplomacy.GetRelation(2)->GetValue();
        EXPECT_EQ(HandleDiplomacyRequest(request), 0);
        const auto sent = TakeSent();
        ASSERT_EQ(Types(sent),
                  (std::vector<uint32_t>{EVT_USE_DIPLOMAT, EVT_SET_SEND_DATE, EVT_EXEC_RELATION}))
            << c.kind;
        // For example, r = 50 and d = 3 with base 100 give 150 * 100 * 0.0033 = 49.5. With a DIP
        // of 3 the largest change is 99 * 4 * 100 * 0.0033, about 130.7.
        const float change = static_cast<float>(r * d) * c.base * 0.0033f;
        const COVEventData& made = sent[2]->Payload();
        // Receivers of the form (3, n) stand for country n; here it is the requesting country.
        EXPECT_EQ(sent[2]->GetReceiver(), ObjectId(3, 1));
        EXPECT_FLOAT_EQ(made.Get(ExecRelationPayload::kChange), change) << c.kind;
        EXPECT_EQ(made.Get(ExecRelationPayload::kKind), c.kind);
        EXPECT_EQ(made.Get(ExecRelationPayload::kCountry), 1u);
        EXPECT_EQ(made.Get(ExecRelationPayload::kOther), 2u);
        // The send date is noted against the country the diplomat went to, not the one that sent
        // him.
        EXPECT_EQ(sent[1]->Payload().Get(COVSendDateEvent::kValue), 2u);
        // Looser than the check on the message, since adding the change to the earlier value
        // brings rounding of its own.
        EXPECT_NEAR(CountryOfNumber(1)->m_diplomacy.GetRelation(2)->GetValue(), before + change,
                    0.01f)
            << c.kind;
    }
}

// The payer is the other country when the offer demands and the offering one when it does not. The
// sum carried is the smaller of the cash named and the payer's treasury, with a treasury below
// zero counted as zero.
TEST_F(DiplomacyRequestsTest, APeaceOfferIsCarriedOutWithTheMoneyThePayerHolds) {
    struct Case {
        bool demanding; // the other country pays
        float cash;
        float offeringHolds;
        float otherHolds;
        float carried;
    };
    // In order: 500 is cut to the 120 held, by either payer; 100 is covered by 120 and stays; a
    // treasury of -40 yields 0; and -30 passes unchanged, being already below the limit of 0.
    const Case cases[] = {
        {false, 500.0f, 120.0f, 9999.0f, 120.0f}, {true, 500.0f, 9999.0f, 120.0f, 120.0f},
        {false, 100.0f, 120.0f, 0.0f, 100.0f},    {false, 500.0f, -40.0f, 0.0f, 0.0f},
        {false, -30.0f, 0.0f, 0.0f, -30.0f},
    };
    for (const Case& c : cases) {
        // In the first two cases the side that does not pay holds 9999, so a handler that looked
        // at the wrong treasury would carry the full 500 and fail.
        CountryOfNumber(1)->m_treasury = c.offeringHolds;
        CountryOfNumber(2)->m_treasury = c.otherHolds;
        HandleDiplomacyRequest(*Offer(1, 2, c.cash, c.demanding));
        const auto sent = TakeSent();
        ASSERT_EQ(Types(sent), (std::vector<uint32_t>{EVT_EXEC_CREATE_PEACE_OFFER, EVT_USE_DIPLOMAT,
                                                      EVT_OFFER_PEACE, EVT_SET_SEND_DATE}))
            << c.cash;
        const uint32_t cash =
            sent[0]->Payload().Get(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kCash]);
        EXPECT_FLOAT_EQ(std::bit_cast<float>(cash), c.carried) << c.cash << " " << c.demanding;
        EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(3, 1));
        EXPECT_EQ(sent[2]->GetReceiver(), ObjectId(3, 2));
        EXPECT_EQ(sent[2]->Payload().Get(COVPeaceEvent::kCountry), 1u);
        EXPECT_EQ(sent[2]->Payload().Get(COVPeaceEvent::kOffer), ObjectId(4712, 900));
        // The next case uses the same offer id and should start with no offer kept.
        g_peaceOffers.clear();
    }
}

// The offering country stands at +20, where the sender puts it; an offer
// whose parties are one country is refused.
TEST_F(DiplomacyRequestsTest, APeaceOfferIsReadFromTheOfferingCountrysPlace) {
    auto offer = Offer(2, 1, 0.0f, false);
    // With the offering country 2 in its own field, a handler that read this one instead would
    // address country 0 and fail the receiver checks below.
    offer->Payload().Set(COVPeaceEvent::kCountry, 0u); // not read
    HandleDiplomacyRequest(*offer);
    auto sent = TakeSent();
    // Stops the test here, as indexing an empty vector below would be undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]->GetType(), EVT_EXEC_CREATE_PEACE_OFFER);
    EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(3, 2));
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[2]->GetReceiver(), ObjectId(3, 1));
    EXPECT_EQ(sent[2]->Payload().Get(COVPeaceEvent::kCountry), 2u);
    g_peaceOffers.clear();

    test::ScopedGameDir folder; // the log is written here
    ResetPeerLog();
    HandleDiplomacyRequest(*Offer(2, 2, 0.0f, false));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(g_peaceOffers.empty());
    const std::string log = folder.ReadFile("log.txt");
    EXPECT_NE(log.find("refused: peace offer to itself"), std::string::npos) << log;
    // The first line break must be the last character, so the refusal wrote exactly one line. An
    // empty log would pass this too, as both sides wrap to the largest size_t; the check above
    // catches that case.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
}

// Besides the country the offer is made to, a third country that owns a province asked for also
// gets the offer and a send date. Of 13, 12 and 40 only 13 adds a pair of messages: 12 belongs to
// the country already told and 40 has no owner to tell.
TEST_F(DiplomacyRequestsTest, ADemandingOfferTellsTheOwnersOfTheProvincesAskedFor) {
    // Province 13 is country 3's capital, 12 country 2's, 40 nobody's.
    HandleDiplomacyRequest(*Offer(1, 2, 0.0f, true, {13, 12, 40}));
    auto sent = TakeSent();
    ASSERT_EQ(Types(sent),
              (std::vector<uint32_t>{EVT_EXEC_CREATE_PEACE_OFFER, EVT_USE_DIPLOMAT, EVT_OFFER_PEACE,
                                     EVT_SET_SEND_DATE, EVT_OFFER_PEACE, EVT_SET_SEND_DATE}));
    EXPECT_EQ(sent[4]->GetReceiver(), ObjectId(3, 3));
    EXPECT_EQ(sent[5]->Payload().Get(COVSendDateEvent::kValue), 3u);
    g_peaceOffers.clear();

    // Six slots at most are walked, and ids out of range are passed over;
    // a count above six is refused.
    auto wide = Offer(1, 2, 0.0f, true, {0, 5000, 12, 40, 1473, 13});
    // Province 13 stands in the sixth slot, behind ids that add nothing. Four messages for the
    // offer itself and two for country 3 make six, so the walk does reach the last slot.
    HandleDiplomacyRequest(*wide);
    sent = TakeSent();
    EXPECT_EQ(sent.size(), 6u);
    auto tooMany = Offer(1, 2, 0.0f, true, {13, 13, 13});
    // Overwrites the true count of 3. The offer is dropped whole instead of being cut to six
    // provinces, so not even the execution message goes out.
    tooMany->Payload().Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kProvinceCount], 7000);
    HandleDiplomacyRequest(*tooMany);
    EXPECT_TRUE(TakeSent().empty());
}

// The same request is sent before and after its missing condition is met, so the difference in the
// answer comes from that condition alone: a war for declining peace, a leading member for
// declining a request to join.
TEST_F(DiplomacyRequestsTest, PeaceAnswersAndDeclinesNeedAWarOrALeader) {
    COVPeaceEvent decline(EVT_REQ_DECLINE_PEACE, g_diplomacyRequestsId, 1, ObjectId(4712, 900), 2);
    HandleDiplomacyRequest(*Offer(1, 2, 0.0f, false)); // makes offer {4712, 900}
    // Drops the messages of the offer itself, so the next check sees the answer to the decline
    // alone.
    TakeSent();
    HandleDiplomacyRequest(decline);
    EXPECT_TRUE(TakeSent().empty());
    // The offer has existed since the step above; the war was all the decline lacked.
    CountryOfNumber(1)->SetAtWarWith(2);
    // An offer that no longer exists is refused.
    COVPeaceEvent stale(EVT_REQ_DECLINE_PEACE, g_diplomacyRequestsId, 1, ObjectId(4712, 901), 2);
    HandleDiplomacyRequest(stale);
    EXPECT_TRUE(TakeSent().empty());
    HandleDiplomacyRequest(decline);
    EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_EXEC_DECLINE_PEACE});

    // A request to join declined by an alliance without members.
    Alliance(ALLIANCE_MILITARY, {});
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_DECLINE_ALLIANCE_JOIN, 1, 3));
    EXPECT_TRUE(TakeSent().empty());
    // The same alliance now has a first member, who counts as its leader and in whose name the
    // refusal goes to country 3.
    g_alliances.front()->participants = {1};
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_DECLINE_ALLIANCE_JOIN, 1, 3));
    const auto sent = TakeSent();
    ASSERT_EQ(Types(sent),
              (std::vector<uint32_t>{EVT_EXEC_DECLINE_ALLIANCE_JOIN, EVT_ALLIANCE_SUB_OFFER}));
    EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(3, 3));
    EXPECT_EQ(SentCountry(*sent[0]), 1u); // the leader
}

// Follows alliances through destroying, inviting and joining. The steps depend on one another: the
// first alliance must be gone before the second takes its id, and the join relies on the war
// between 1 and 3 having been lifted.
TEST_F(DiplomacyRequestsTest, AllianceRequestsGoWhereTheirChecksAllow) {
    Alliance(ALLIANCE_MILITARY, {1, 2});
    // A member that does not lead may not destroy it; the leader does,
    // through its diplomat.
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_DESTROY_ALLIANCE, 2, 2));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(g_alliances.size(), 1u);
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_DESTROY_ALLIANCE, 1, 1));
    EXPECT_EQ(Types(TakeSent()), (std::vector<uint32_t>{EVT_USE_DIPLOMAT, EVT_SET_SEND_DATE,
                                                        EVT_EXEC_DESTROY_ALLIANCE}));
    // The handler has already erased the alliance on the host, so a reference to it would dangle
    // from here on.
    EXPECT_TRUE(g_alliances.empty());

    // An invitation into an alliance of one that the invited country may
    // not join (it is at war with the leader) still takes back the offer.
    CAlliance& small = Alliance(ALLIANCE_MILITARY, {1});
    CountryOfNumber(3)->SetAtWarWith(1);
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_INVITE_ALLIANCE, 1, 3));
    auto sent = TakeSent();
    // No diplomat is used and no invitation is sent.
    ASSERT_EQ(Types(sent), std::vector<uint32_t>{EVT_ALLIANCE_SUB_OFFER});
    EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(3, 3));

    // One it may join: the invitation goes through the inviting country's
    // diplomat, then the offer is counted.
    CountryOfNumber(3)->m_diplomacy.GetRelation(1)->atWar = 0;
    // Each country keeps its own relation to the other, so the war is cleared on both sides.
    CountryOfNumber(1)->m_diplomacy.GetRelation(3)->atWar = 0;
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_INVITE_ALLIANCE, 1, 3));
    sent = TakeSent();
    ASSERT_EQ(Types(sent),
              (std::vector<uint32_t>{EVT_USE_DIPLOMAT, EVT_SET_SEND_DATE, EVT_EXEC_INVITE_ALLIANCE,
                                     EVT_ALLIANCE_ADD_OFFER, EVT_ALLIANCE_SUB_OFFER}));
    EXPECT_EQ(sent[1]->Payload().Get(COVSendDateEvent::kValue), 3u);
    EXPECT_EQ(sent[2]->GetReceiver(), ObjectId(3, 3));
    EXPECT_EQ(SentCountry(*sent[2]), 1u);

    // The invited country accepts: it joins, and the inviting one hears.
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_JOIN_ALLIANCE, 3, 1));
    sent = TakeSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0]->GetType(), EVT_EXEC_JOIN_ALLIANCE);
    EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(3, 1));
    EXPECT_EQ(SentCountry(*sent[0]), 3u);
    // The joining country goes to the end, which leaves country 1 first and so still the leader.
    // The reference is still valid because nothing since has destroyed this alliance.
    EXPECT_EQ(small.participants, (std::vector<uint32_t>{1, 3}));
    // Joining twice is refused.
    HandleDiplomacyRequest(*AllianceRequest(EVT_REQ_JOIN_ALLIANCE, 3, 1));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(DiplomacyRequestsTest, WarSetUpAndCallsToArms) {
    // The first six words are the places of the three ids and go in as zero for the host to fill;
    // the last two are the attacker, 1, and the defender, 2.
    COVWarEvent war(EVT_REQ_SETUP_WAR, g_diplomacyRequestsId,
                    std::array<uint32_t, 8>{0, 0, 0, 0, 0, 0, 1, 2});
    HandleDiplomacyRequest(war);
    auto sent = TakeSent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[2]->GetType(), EVT_EXEC_SETUP_WAR);
    EXPECT_EQ(sent[2]->GetReceiver(), ObjectId(3, 1));
    // Three new ids: the war, its attackers and its defenders.
    const COVEventData& made = sent[2]->Payload();
    // An id takes two words, with its number in the second, so the numbers stand at 1, 3 and 5.
    std::vector<uint32_t> words;
    for (size_t i = 0; i < 6; ++i)
        words.push_back(made.Get(COVWarEvent::kAlliances[i]));
    EXPECT_NE(words[1], words[3]);
    EXPECT_NE(words[3], words[5]);
    EXPECT_NE(words[1], 0u);
    ASSERT_EQ(g_wars.size(), 1u);
    EXPECT_TRUE(CountryOfNumber(1)->m_diplomacy.IsAtWarWith(2));

    // Honouring a call against a country one is at war with is dropped;
    // against another the answer is carried out and war is held back.
    COVDataEvent honor(EVT_REQ_HONOR_ALLIANCE, g_diplomacyRequestsId);
    honor.Payload().Set(HonorAlliancePayload::kCountry, 1);
    // This slot names the country the call is directed against. Country 1 is already at war with 2
    // from the step above, so the answer is dropped.
    honor.Payload().Set(HonorAlliancePayload::kValues[6], 2);
    HandleDiplomacyRequest(honor);
    EXPECT_TRUE(TakeSent().empty());
    // Only the target changes, so the different outcome is due to it alone.
    honor.Payload().Set(HonorAlliancePayload::kValues[6], 3);
    HandleDiplomacyRequest(honor);
    sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]->GetType(), EVT_EXEC_HONOR_ALLIANCE);
    EXPECT_TRUE(CountryOfNumber(1)->m_diplomacy.GetRelation(3)->warBlocked);
}

// Sends the host requests that name a country, alliance, war or province holder it cannot find,
// and expects silence for each. The events are of different classes, so they are held through the
// common base.
TEST_F(DiplomacyRequestsTest, MalformedRequestsAreRefusedAndClientsIgnoreAll) {
    std::vector<std::unique_ptr<COVEvent>> requests;
    auto relation = std::make_unique<COVDataEvent>(EVT_REQ_RELATION, g_diplomacyRequestsId);
    relation->Payload().Set(RelationRequestPayload::kCountry, 1);
    relation->Payload().Set(RelationRequestPayload::kOther, 120);
    requests.push_back(std::move(relation));
    auto trade = std::make_unique<COVDataEvent>(EVT_REQ_REFUSETRADE, g_diplomacyRequestsId);
    trade->Payload().Set(PairPayload::kFirst, 99);
    requests.push_back(std::move(trade));
    // An alliance that no longer exists, a war that never did, an empty
    // country slot.
    requests.push_back(AllianceRequest(EVT_REQ_LEAVE_ALLIANCE, 1, 2, 555));
    auto separate = std::make_unique<COVDataEvent>(EVT_UNNAMED_217, g_diplomacyRequestsId);
    separate->Payload().Set(SeparatePeaceRequestPayload::kWar, ObjectId(4712, 31));
    requests.push_back(std::move(separate));
    requests.push_back(std::make_unique<COVAnnexationEvent>(EVT_REQ_DECLINE_ANNEXATION,
                                                            g_diplomacyRequestsId, 1, 50));
    requests.push_back(Offer(1, 140, 0.0f, false));
    for (const auto& request : requests) {
        EXPECT_EQ(HandleDiplomacyRequest(*request), 0) << request->GetType();
        EXPECT_TRUE(TakeSent().empty()) << request->GetType();
    }

    // Has to follow the loop: on a client the requests would be ignored for that reason, and the
    // host's own refusals would go untested.
    BecomeClient();
    HandleDiplomacyRequest(*std::make_unique<COVAnnexationEvent>(EVT_REQ_DECLINE_ANNEXATION,
                                                                 g_diplomacyRequestsId, 1, 2));
    EXPECT_TRUE(TakeSent().empty());
}

// Sets up a war between 1 and 2 by request, then splits it. The sides must be given as they stand
// in the war; swapped, the request is dropped and the war stays for the second attempt.
TEST_F(DiplomacyRequestsTest, ASeparatePeaceSplitsTheWarWithSixNewIds) {
    COVWarEvent war(EVT_REQ_SETUP_WAR, g_diplomacyRequestsId,
                    std::array<uint32_t, 8>{0, 0, 0, 0, 0, 0, 1, 2});
    HandleDiplomacyRequest(war);
    TakeSent();
    ASSERT_EQ(g_wars.size(), 1u);
    COVDataEvent separate(EVT_UNNAMED_217, g_diplomacyRequestsId);
    separate.Payload().Set(SeparatePeaceRequestPayload::kWar, g_wars.front()->id);
    separate.Payload().Set(SeparatePeaceRequestPayload::kAttacker, 2);
    separate.Payload().Set(SeparatePeaceRequestPayload::kDefender, 1);
    HandleDiplomacyRequest(separate); // the sides the wrong way round
    EXPECT_TRUE(TakeSent().empty());
    separate.Payload().Set(SeparatePeaceRequestPayload::kAttacker, 1);
    separate.Payload().Set(SeparatePeaceRequestPayload::kDefender, 2);
    // Copied before the call, since the split may leave another war, or none, at the front of the
    // list.
    const ObjectId warId = g_wars.front()->id;
    HandleDiplomacyRequest(separate);
    const auto sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]->GetType(), EVT_UNNAMED_218);
    const COVEventData& made = sent[0]->Payload();
    EXPECT_EQ(made.Get(SplitWarPayload::kWar), warId);
    // The ids in the order taken: first war, first defenders, second
    // attackers, first attackers, second war, second defenders.
    const uint32_t first = made.Get(SplitWarPayload::kFirstWar).number;
    // The numbers must follow one another: if the first war got 10, the rest run from 11 to 15.
    // Changing the order in which the handler takes the ids, or taking another in between, breaks
    // these checks.
    EXPECT_EQ(made.Get(SplitWarPayload::kFirstDefenders).number, first + 1);
    EXPECT_EQ(made.Get(SplitWarPayload::kSecondAttackers).number, first + 2);
    EXPECT_EQ(made.Get(SplitWarPayload::kFirstAttackers).number, first + 3);
    EXPECT_EQ(made.Get(SplitWarPayload::kSecondWar).number, first + 4);
    EXPECT_EQ(made.Get(SplitWarPayload::kSecondDefenders).number, first + 5);
    EXPECT_EQ(made.Get(SplitWarPayload::kFirstCountry), 1u);
    EXPECT_EQ(made.Get(SplitWarPayload::kSecondCountry), 2u);
}

} // namespace
