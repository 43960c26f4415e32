// The senders of a country: each builds its message with the country's id
// as sender field or receiver and hands it to its posting function.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "country/messages/JourneyRolls.h"
#include "country/seams/CountryMilitary.h"
#include "data/ScenarioHeader.h"
#include "engine/Random.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/Discovery.h"
#include "world/Province.h"

namespace {

// The running scenario is the tutorial.
bool IsTutorialGame() {
    // Without scenario information the game does not count as the tutorial. In the tutorial both
    // RollJourney and RollMerchant succeed without drawing a random number.
    return g_scenarioInfo && g_scenarioInfo->tutorial;
}

// The payload of a 20-byte-head message of the type's table size.
std::unique_ptr<COVDataEvent> Data(uint32_t type, const ObjectId& receiver) {
    return std::make_unique<COVDataEvent>(type, receiver);
}

// The colonist's and the trader's journey. Its outcome is the host's roll:
// a guest's machine sends the journey unrolled, and the host rolls it (and
// its arrival) as it carries it out (country/messages/JourneyRolls.h).
void SendJourney(const CCountry& country, uint32_t type, uint32_t province, const CDate& travelTime,
                 int chance, int colonisationCost) {
    // The arrival is worked out once and used twice, in the roll and in the payload, so that an
    // attack by the natives is dated from the same day that the message names.
    const CDate arrival = GetGameDate().Plus(travelTime);
    // The order of the two operands matters. On a guest's machine the roll must not run at all,
    // because it draws random numbers and may post a native attack; the guest's message then
    // carries 0 as its success value.
    const bool success = IsHost() && RollJourney(province, arrival, chance, colonisationCost);
    auto event = std::make_unique<COVColonistEvent>(type, country.GetId(), country.GetNumber(),
                                                    province, success ? 1 : 0, 0);
    event->Payload().Set(COVColonistEvent::kArrival, arrival);
    ExecuteAndSendEvent(std::move(event));
}

// The investment boost, of its fixed amount.
void SendBoost(const CCountry& country, uint32_t kind) {
    auto event = Data(EVT_REQ_BOOST_INVESTMENT, g_economyRequestsId);
    event->Payload().Set(BoostInvestmentPayload::kAmount, CCountry::kBoostAmount);
    // The kind is one of the numbers 0 to 4 that the five SendBoost methods pass. The amount is
    // the same for each of them.
    event->Payload().Set(BoostInvestmentPayload::kKind, kind);
    event->Payload().Set(BoostInvestmentPayload::kCountry, country.GetNumber());
    ExecuteRequest(std::move(event));
}

// A loan between the lender and the borrower.
std::unique_ptr<CLoanEvent> Loan(uint32_t type, const ObjectId& receiver, const ObjectId& lender,
                                 uint32_t amount, uint32_t interest, const CDate& date,
                                 uint32_t borrower) {
    return std::make_unique<CLoanEvent>(type, receiver, lender, amount, interest, date, borrower);
}

// The request of a loan of the bank (the null lender), due in five years.
std::unique_ptr<CLoanEvent> BankLoan(const CCountry& borrower, uint32_t amount, uint32_t interest) {
    // The message carries a due date and not a term: the span, whose third figure counts years, is
    // added to today's date here.
    return Loan(EVT_REQ_GETLOAN, g_economyRequestsId, g_nullId, amount, interest,
                GetGameDate().Plus(CDate(0, 0, kBankLoanYears)), borrower.GetNumber());
}

// A change of the treasury by the amount.
std::unique_ptr<COVDataEvent> Money(uint32_t type, const ObjectId& receiver, float amount,
                                    uint32_t kind) {
    // The amount goes in as given, without a change of sign. Whether money comes or goes is told
    // by the type, so a loss is a positive amount under EVT_LOSEMONEY.
    auto event = Data(type, receiver);
    event->Payload().Set(MoneyPayload::kAmount, amount);
    event->Payload().Set(MoneyPayload::kKind, kind);
    return event;
}

// The alliance request: the country's number, a, b, the number again.
std::unique_ptr<COVEvent> AllianceRequest(const CCountry& country, uint32_t type, uint32_t a,
                                          uint32_t b) {
    // Building is kept apart from sending, so that SendAllianceRequest can execute the request
    // while PostLeaveAlliance posts the same one.
    auto event = std::make_unique<COVAllianceEvent>(type, g_diplomacyRequestsId);
    COVEventData& payload = event->Payload();
    payload.Set(COVAllianceEvent::kCountry, country.GetNumber());
    payload.Set(COVAllianceEvent::kFirst, a);
    payload.Set(COVAllianceEvent::kSecond, b);
    payload.Set(COVAllianceEvent::kExtraCountry, country.GetNumber());
    return event;
}

void SendAllianceRequest(const CCountry& country, uint32_t type, uint32_t a, uint32_t b) {
    ExecuteRequest(AllianceRequest(country, type, a, b));
}

// Two numbers.
std::unique_ptr<COVDataEvent> Pair(uint32_t type, const ObjectId& receiver, uint32_t first,
                                   uint32_t second) {
    auto event = Data(type, receiver);
    event->Payload().Set(PairPayload::kFirst, first);
    event->Payload().Set(PairPayload::kSecond, second);
    return event;
}

// The alliance's honour: the country's number and the eight values.
std::unique_ptr<COVDataEvent> Honor(const CCountry& country, uint32_t type,
                                    const ObjectId& receiver,
                                    const std::array<uint32_t, 8>& values) {
    auto event = Data(type, receiver);
    event->Payload().Set(HonorAlliancePayload::kCountry, country.GetNumber());
    // The eight values keep the caller's order, each written to the payload place of the same
    // index.
    for (size_t i = 0; i < values.size(); ++i)
        event->Payload().Set(HonorAlliancePayload::kValues[i], values[i]);
    return event;
}

// An answer to a peace offer.
void SendPeaceAnswer(const CCountry& country, uint32_t type, uint32_t other,
                     const ObjectId& offer) {
    ExecuteRequest(std::make_unique<COVPeaceEvent>(type, g_diplomacyRequestsId, other, offer,
                                                   country.GetNumber()));
}

// The head of a new army or fleet, ordered today, with a new id.
void FillNewUnitHead(COVEventData& payload, const CCountry& country, uint32_t province,
                     const CDate& ready) {
    payload.Set(NewUnitHead::kProvince, province);
    payload.Set(NewUnitHead::kDate, GetGameDate());
    // The id is drawn by the sender and travels in the message, so the order names its unit from
    // the start. Each call draws a fresh one, and sending an order twice would therefore name two
    // units.
    payload.Set(NewUnitHead::kUnit, NewObjectId());
    payload.Set(NewUnitHead::kReady, ready);
    payload.Set(NewUnitHead::kCountry, country.GetId());
}

void SendArmy(const CCountry& country, uint32_t type, uint32_t province, uint32_t infantry,
              uint32_t cavalry, uint32_t artillery, const CDate& ready) {
    // Build and create orders differ in the type alone. The three counts are neighbouring
    // arguments of the same type, so the compiler does not notice a swap: the order is infantry,
    // cavalry, artillery.
    auto event = std::make_unique<COVArmyEvent>(type, country.GetId());
    COVEventData& payload = event->Payload();
    FillNewUnitHead(payload, country, province, ready);
    payload.Set(COVArmyEvent::kInfantry, infantry);
    payload.Set(COVArmyEvent::kCavalry, cavalry);
    payload.Set(COVArmyEvent::kArtillery, artillery);
    ExecuteAndSendEvent(std::move(event));
}

void SendFleet(const CCountry& country, uint32_t type, uint32_t province, uint32_t warships,
               uint32_t galleys, uint32_t transports, const CDate& ready) {
    // This mirrors SendArmy with the shared head and its own three counts. Their order is
    // warships, galleys, transports, and here too a swap would compile.
    auto event = std::make_unique<COVFleetEvent>(type, country.GetId());
    COVEventData& payload = event->Payload();
    FillNewUnitHead(payload, country, province, ready);
    payload.Set(COVFleetEvent::kWarships, warships);
    payload.Set(COVFleetEvent::kGalleys, galleys);
    payload.Set(COVFleetEvent::kTransports, transports);
    ExecuteAndSendEvent(std::move(event));
}

// Exploration shared with the other country, the receiver.
void SendExploration(const CCountry& country, uint32_t type, uint32_t other) {
    // The other country is named as the receiver, so the payload has to tell it who is asking or
    // answering. The flag is 1 for the question and for both answers.
    auto event = Data(type, MakeCountryId(other));
    event->Payload().Set(ExplorationPayload::kCountry, country.GetNumber());
    event->Payload().Set(ExplorationPayload::kFlag, 1);
    PostAndSendEventNow(std::move(event));
}

void SendHeadOnly(const CCountry& country, uint32_t type, uint32_t count) {
    // One message goes out per unit of the count, because the message has no payload to hold a
    // number. A count of 0 sends nothing.
    for (uint32_t i = 0; i < count; ++i)
        ExecuteAndSendEvent(std::make_unique<COVSimpleEvent>(type, country.GetId()));
}

} // namespace

bool RollJourney(uint32_t province, const CDate& arrival, int chance, int colonisationCost) {
    // The comparison includes the chance itself: a chance of 40 is met by a roll of 40 but not by
    // one of 41. The tutorial is tested first, so no random number is drawn there.
    if (IsTutorialGame() || GameRand() % 100 <= chance)
        return true;
    // A failed journey makes a second, separate roll for the natives. This comparison is strict,
    // so with a cost of 0, the figure used when there is no province, a roll of 0 does not bring
    // an attack.
    if (GameRand() % 100 < colonisationCost) {
        CDate attack = arrival;
        // The attack falls 2 to 5 days after the arrival: the fixed 2 and a remainder of 0 to 3.
        // An arrival on the 10th gives an attack from the 12th to the 15th.
        attack.AddDays(2 + GameRand() % 4);
        PostRequestAt(std::make_unique<COVProvinceEvent>(EVT_REQUEST_NATIVE_ATTACK,
                                                         g_nativesRequestsId, province),
                      attack);
    }
    // The journey has failed whether or not an attack was posted; the caller learns nothing of the
    // attack from the result.
    return false;
}

bool RollMerchant(int chance) {
    // RollPercent answers with a number and not with yes or no. A result of 2 or more is a
    // success, and 0 or 1 is a failure.
    return IsTutorialGame() || RollPercent(chance) >= 2;
}

// This overload takes its figures as given and does not ask CanSendColonist. The one with the
// province alone makes that check and fills in the country's own figures.
void CCountry::SendColonist(uint32_t province, const CDate& travelTime, int chance,
                            int colonisationCost) {
    SendJourney(*this, EVT_SEND_COLONIST, province, travelTime, chance, colonisationCost);
}

// The trader runs through the same journey as the colonist, including the natives' roll on
// failure. The type is what tells the two apart.
void CCountry::SendTrader(uint32_t province, const CDate& travelTime, int chance,
                          int colonisationCost) {
    SendJourney(*this, EVT_SEND_TRADER, province, travelTime, chance, colonisationCost);
}

// The value is 1.
void CCountry::SendMerchant(uint32_t province, uint32_t centre, uint32_t cost,
                            const CDate& travelTime, int chance) {
    // The merchant has its own event and roll and does not use SendJourney, so a failed merchant
    // brings no attack by the natives.
    auto event = std::make_unique<COVMerchantEvent>(EVT_SEND_MERCHANT, GetId());
    COVEventData& payload = event->Payload();
    payload.Set(COVMerchantEvent::kCentre, centre);
    payload.Set(COVMerchantEvent::kCost, cost);
    payload.Set(COVMerchantEvent::kArrival, GetGameDate().Plus(travelTime));
    payload.Set(COVMerchantEvent::kCountry, GetId());
    payload.Set(COVMerchantEvent::kValue, 1);
    // The target province goes in as a full object id, while the centre is a plain number. A
    // reader of the payload has to fetch the two in different forms.
    payload.Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, province));
    // The host's roll, as for a colonist: a guest's machine sends it unrolled.
    const bool success = IsHost() && RollMerchant(chance);
    // A 0 from a guest's machine means that no roll was made there, not that the merchant failed.
    payload.Set(COVMerchantEvent::kSuccess, success ? 1 : 0);
    ExecuteAndSendEvent(std::move(event));
}

// The facility ends two years on and has a new id.
void CCountry::SendBuildFacility(uint32_t province, uint32_t kind, uint32_t cost) {
    // The receiver is the economy's request object and not the country, so the country's number
    // has to travel in the event.
    auto event = std::make_unique<COVFacilityEvent>(EVT_REQ_BUILD_FACILITY, g_economyRequestsId,
                                                    province, kind, cost, GetNumber());
    // The end is an absolute date: a facility ordered on 1 March 1500 carries 1 March 1502.
    CDate end = GetGameDate();
    end.AddYears(2);
    event->Payload().Set(COVFacilityEvent::kEndDate, end);
    event->Payload().Set(COVFacilityEvent::kFacility, NewObjectId());
    ExecuteRequest(std::move(event));
}

// The five boosts differ only in the kind: 0 trade, 1 infrastructure, 2 stability, 3 land, 4
// naval. The number travels in the request, so it cannot be changed here alone.
void CCountry::SendBoostTrade() {
    SendBoost(*this, 0);
}
void CCountry::SendBoostInfrastructure() {
    SendBoost(*this, 1);
}
void CCountry::SendBoostStability() {
    SendBoost(*this, 2);
}
void CCountry::SendBoostLand() {
    SendBoost(*this, 3);
}
void CCountry::SendBoostNaval() {
    SendBoost(*this, 4);
}

void CCountry::SendExceptionalTaxes() {
    PostAndSendEventNow(std::make_unique<COVSimpleEvent>(EVT_EXCEPTIONAL_TAXES, GetId()));
}

// The request for the loan, due when the term offered has run from today,
// then the lender's notice (the borrower, the amount).
void CCountry::SendAcceptLoan(uint32_t lender, uint32_t amount, uint32_t interest,
                              const CDate& term) {
    // The term is a span and becomes a date here. No money message is sent for the lender, because
    // SendOfferLoan took the amount from its treasury when the offer was made.
    PostRequestNow(Loan(EVT_REQ_GETLOAN, g_economyRequestsId, MakeCountryId(lender), amount,
                        interest, GetGameDate().Plus(term), GetNumber()));
    PostAndSendEventNow(Pair(EVT_ACCEPTLOANMSG, MakeCountryId(lender), GetNumber(), amount));
}

// The lender's notice. The offered money goes back to the lender from the
// host when the notice reaches it (CCountry::OnDeclineLoanMsg): the lender's
// money is the host's to give, and a client's gain for another country is
// refused on receipt.
void CCountry::SendDeclineLoan(const ObjectId& lender, uint32_t amount) {
    // The lender is given as a full object id, which serves directly as the receiver, whereas
    // SendAcceptLoan gets a country number and has to turn it into an id.
    PostAndSendEventNow(Pair(EVT_DECLINELOANMSG, lender, GetNumber(), amount));
}

// A loan of the bank (the null lender), due in five years.
void CCountry::SendRequestLoan(uint32_t amount, uint32_t interest) {
    ExecuteRequest(BankLoan(*this, amount, interest));
}

// Without a duration a default CDate is added to today's date as the span.
void CCountry::SendOfferLoan(uint32_t borrower, uint32_t amount, uint32_t interest) {
    SendOfferLoan(borrower, amount, interest, CDate());
}

void CCountry::SendOfferLoan(uint32_t borrower, uint32_t amount, uint32_t interest,
                             const CDate& duration) {
    // The borrower stands in the message twice, as the receiver's id and as a plain number, while
    // the lender is this country's id.
    PostAndSendEventNow(Loan(EVT_OFFERLOAN, MakeCountryId(borrower), GetId(), amount, interest,
                             GetGameDate().Plus(duration), borrower));
    // The offering country pays at the moment of the offer and not at its acceptance, so the same
    // money cannot be offered twice while an answer is awaited. The amount becomes a float, which
    // holds whole numbers exactly up to 16,777,216.
    PostAndSendEventNow(Money(EVT_LOSEMONEY, GetId(), static_cast<float>(amount), EXPENSE_LOAN));
}

void CCountry::SendGift(uint32_t country, float amount) {
    // A gift is two messages: one tells the receiver the amount and the giver, the other takes the
    // same amount from this country. Both must go out with one figure, or money would appear or
    // vanish between the two treasuries.
    auto gift = Data(EVT_SENDGIFT, MakeCountryId(country));
    gift->Payload().Set(GiftPayload::kAmount, amount);
    gift->Payload().Set(GiftPayload::kGiver, GetNumber());
    PostAndSendEventNow(std::move(gift));
    ExecuteAndSendEvent(Money(EVT_LOSEMONEY, GetId(), amount, 0));
}

namespace {

// An answer to a loan that fell due, naming the loan.
std::unique_ptr<CLoanEvent> LoanAnswer(uint32_t type, const ObjectId& loan, const ObjectId& lender,
                                       uint32_t amount, uint32_t interest, const CDate& dueDate,
                                       uint32_t borrower) {
    // The general builder has no argument for the loan's id, so the answer starts as an ordinary
    // loan message and the id is filled in afterwards.
    auto answer = Loan(type, g_economyRequestsId, lender, amount, interest, dueDate, borrower);
    answer->Payload().Set(CLoanEvent::kLoan, loan);
    return answer;
}

} // namespace

// Paying, extending and cancelling send the same fields and differ in the type. This country is
// put in as the borrower, so these are meant for the side that owes. The due date is an absolute
// date here and not a span as in SendAcceptLoan.
void CCountry::SendPayLoan(const ObjectId& loan, const ObjectId& lender, uint32_t amount,
                           uint32_t interest, const CDate& dueDate) {
    PostRequestNow(
        LoanAnswer(EVT_REQ_PAYLOAN, loan, lender, amount, interest, dueDate, GetNumber()));
}

// The due date goes out as the caller gave it; no new date is worked out here for the extension.
void CCountry::SendExtendLoan(const ObjectId& loan, const ObjectId& lender, uint32_t amount,
                              uint32_t interest, const CDate& dueDate) {
    PostRequestNow(
        LoanAnswer(EVT_REQ_EXTENDLOAN, loan, lender, amount, interest, dueDate, GetNumber()));
}

void CCountry::SendCancelLoan(const ObjectId& loan, const ObjectId& lender, uint32_t amount,
                              uint32_t interest, const CDate& dueDate) {
    PostRequestNow(
        LoanAnswer(EVT_REQ_CANCELLOAN, loan, lender, amount, interest, dueDate, GetNumber()));
}

// The diplomat leaves; the next one may go a month from today.
void CCountry::SendUseDiplomat(uint32_t, uint32_t value) {
    ExecuteAndSendEvent(std::make_unique<COVSimpleEvent>(EVT_USE_DIPLOMAT, GetId()));
    // The date is copied before the month is added, and the second figure of the span counts
    // months: a diplomat sent on 10 May sets the next date to 10 June. The value passed in travels
    // with that date in a second message.
    CDate next = GetGameDate();
    next += CDate(0, 1, 0);
    ExecuteAndSendEvent(
        std::make_unique<COVSendDateEvent>(EVT_SET_SEND_DATE, GetId(), value, next));
}

// In the offer the country field names this country (the offering one); in
// the answers it names the offering country and the other field this one.
void CCountry::SendOfferAnnexation(uint32_t other) {
    ExecuteRequest(std::make_unique<COVAnnexationEvent>(EVT_REQ_OFFER_ANNEXATION,
                                                        g_diplomacyRequestsId, GetNumber(), other));
}

// With country 5 offering to country 9, the offer carries 5, 9 and the answer sent by 9 carries 5,
// 9 again. The pair reads the same in all three requests, and their type tells who is speaking.
void CCountry::SendAcceptAnnexation(uint32_t offering) {
    ExecuteRequest(std::make_unique<COVAnnexationEvent>(
        EVT_REQ_SET_ANNEXATION, g_diplomacyRequestsId, offering, GetNumber()));
}

void CCountry::SendDeclineAnnexation(uint32_t offering) {
    ExecuteRequest(std::make_unique<COVAnnexationEvent>(
        EVT_REQ_DECLINE_ANNEXATION, g_diplomacyRequestsId, offering, GetNumber()));
}

// The new alliance, made today; then the invited country is invited to it
// (the alliance named by the number of its id).
void CCountry::SendCreateAlliance(uint32_t kind, uint32_t invited) {
    // The id is drawn before either message is built, because both need it. The creation has to go
    // out first: the invitation refers to the alliance by this number.
    const ObjectId alliance = NewObjectId();
    ExecuteAndSendEvent(std::make_unique<COVCreateAllianceEvent>(EVT_CREATE_ALLIANCE, GetId(),
                                                                 alliance.type, alliance.number,
                                                                 GetNumber(), GetGameDate(), kind));
    SendInviteAlliance(alliance.number, invited);
}

void CCountry::SendAskJoinAlliance(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_ASKJOIN_ALLIANCE, a, b);
}
// SendCreateAlliance passes the alliance's number as the first value and the invited country as
// the second.
void CCountry::SendInviteAlliance(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_INVITE_ALLIANCE, a, b);
}
// The two Leave methods at the end of the file pass the alliance's number first and this country's
// own number second.
void CCountry::SendLeaveAlliance(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_LEAVE_ALLIANCE, a, b);
}
// The request is the same as in SendLeaveAlliance; it is posted here instead of being executed.
void CCountry::PostLeaveAlliance(uint32_t a, uint32_t b) {
    PostRequestNow(AllianceRequest(*this, EVT_REQ_LEAVE_ALLIANCE, a, b));
}
void CCountry::SendBannedFromAlliance(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_BANNED_FROM_ALLIANCE, a, b);
}
void CCountry::SendAcceptAllianceOffer(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_JOIN_ALLIANCE, a, b);
}
// Accepting an offer and accepting a request to join end in the same join request, while the two
// refusals below have types of their own.
void CCountry::SendAcceptAllianceJoin(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_JOIN_ALLIANCE, a, b);
}
void CCountry::SendDeclineAllianceOffer(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_DECLINE_ALLIANCE_OFFER, a, b);
}
void CCountry::SendDeclineAllianceJoin(uint32_t a, uint32_t b) {
    SendAllianceRequest(*this, EVT_REQ_DECLINE_ALLIANCE_JOIN, a, b);
}

// The amount follows from the kind.
void CCountry::SendRelationRequest(uint32_t kind, uint32_t other) {
    // The caller names the action but not its price, so the amount in the request cannot disagree
    // with the cost that RelationActionCost gives for the kind.
    const float amount = RelationActionCost(kind);
    auto event = Data(EVT_REQ_RELATION, g_diplomacyRequestsId);
    COVEventData& payload = event->Payload();
    payload.Set(RelationRequestPayload::kValue, 0);
    payload.Set(RelationRequestPayload::kAmount, amount);
    payload.Set(RelationRequestPayload::kKind, kind);
    payload.Set(RelationRequestPayload::kCountry, GetNumber());
    payload.Set(RelationRequestPayload::kOther, other);
    ExecuteRequest(std::move(event));
}

// Three null alliance ids, the country's number, the other country.
void CCountry::SendSetupWar(uint32_t other) {
    // An id takes two of the eight places, its type and its number, so places 0 to 5 hold the
    // three null ids. Place 6 is this country and place 7 the other one.
    ExecuteRequest(std::make_unique<COVWarEvent>(
        EVT_REQ_SETUP_WAR, g_diplomacyRequestsId,
        std::array<uint32_t, 8>{0, 0, 0, 0, 0, 0, GetNumber(), other}));
}

void CCountry::SendHonorAlliance(const std::array<uint32_t, 8>& values) {
    ExecuteRequest(Honor(*this, EVT_REQ_HONOR_ALLIANCE, g_diplomacyRequestsId, values));
}

void CCountry::SendDishonorAlliance(const std::array<uint32_t, 8>& values) {
    ExecuteRequest(Honor(*this, EVT_REQ_DISHONOR_ALLIANCE, g_diplomacyRequestsId, values));
}

// Unlike the two answers above, which go to the diplomacy's request object, this question is
// addressed to the ally itself.
void CCountry::SendRequestHonorAlliance(uint32_t ally, const std::array<uint32_t, 8>& values) {
    PostAndSendEventNow(Honor(*this, EVT_REQUEST_HONOR_ALLIANCE, MakeCountryId(ally), values));
}

// The offer, with a new id, and its sixteen terms.
void CCountry::SendCreatePeaceOffer(uint32_t other, const std::array<uint32_t, 16>& terms) {
    auto event =
        std::make_unique<COVPeaceOfferEvent>(EVT_REQ_CREATE_PEACE_OFFER, g_diplomacyRequestsId);
    COVEventData& payload = event->Payload();
    payload.Set(COVPeaceOfferEvent::kOffering, GetNumber());
    // The new id is what SendAcceptPeace and SendDeclinePeace later take as their offer argument
    // to say which offer they answer.
    payload.Set(COVPeaceEvent::kOffer, NewObjectId());
    payload.Set(COVPeaceEvent::kCountry, GetNumber());
    for (size_t i = 0; i < terms.size(); ++i)
        payload.Set(COVPeaceOfferEvent::kTerms[i], terms[i]);
    // The other party stands in the terms.
    payload.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kTo], other);
    ExecuteRequest(std::move(event));
}

void CCountry::SendAcceptPeace(uint32_t other, const ObjectId& offer) {
    SendPeaceAnswer(*this, EVT_REQ_ACCEPT_PEACE, other, offer);
}

void CCountry::SendDeclinePeace(uint32_t other, const ObjectId& offer) {
    SendPeaceAnswer(*this, EVT_REQ_DECLINE_PEACE, other, offer);
}

// Each target's combat, today.
void CCountry::SendSiegeAssault(const std::vector<SiegeTarget>& targets) {
    // There is one request per target, so an empty list sends nothing.
    for (const SiegeTarget& target : targets)
        PostRequestNow(std::make_unique<COVCombatEvent>(EVT_SIEGE_ASSAULT, g_combatRequestsId,
                                                        target.combatType, target.combat,
                                                        GetGameDate()));
}

void CCountry::SendRequestNativeAttack(uint32_t province) {
    // The attack is asked for now, whereas RollJourney posts the same request for a day after the
    // arrival.
    PostRequestNow(std::make_unique<COVProvinceEvent>(EVT_REQUEST_NATIVE_ATTACK,
                                                      g_nativesRequestsId, province));
}

// The new works get a new id.
void CCountry::SendStartExpandingFortress(uint32_t province) {
    // The event takes plain numbers, so the id is kept in a variable and handed over as its type
    // and number.
    const ObjectId works = NewObjectId();
    ExecuteRequest(std::make_unique<COVFortressEvent>(EVT_REQ_START_EXPANDING_FORTRESS,
                                                      g_economyRequestsId, province, works.type,
                                                      works.number, GetNumber()));
}

void CCountry::SendBuildArmy(uint32_t province, uint32_t infantry, uint32_t cavalry,
                             uint32_t artillery, const CDate& ready) {
    SendArmy(*this, EVT_BUILD_ARMY, province, infantry, cavalry, artillery, ready);
}

void CCountry::SendCreateArmy(uint32_t province, uint32_t infantry, uint32_t cavalry,
                              uint32_t artillery, const CDate& ready) {
    SendArmy(*this, EVT_CREATE_ARMY, province, infantry, cavalry, artillery, ready);
}

void CCountry::SendBuildFleet(uint32_t province, uint32_t warships, uint32_t galleys,
                              uint32_t transports, const CDate& ready) {
    SendFleet(*this, EVT_BUILD_FLEET, province, warships, galleys, transports, ready);
}

void CCountry::SendCreateFleet(uint32_t province, uint32_t warships, uint32_t galleys,
                               uint32_t transports, const CDate& ready) {
    SendFleet(*this, EVT_CREATE_FLEET, province, warships, galleys, transports, ready);
}

void CCountry::SendRefuseTrade(uint32_t other) {
    // The order within the pair carries the meaning: the refusing country first, the refused one
    // second. SendUnrefuseTrade keeps the same order.
    ExecuteRequest(Pair(EVT_REQ_REFUSETRADE, g_diplomacyRequestsId, GetNumber(), other));
}

void CCountry::SendUnrefuseTrade(uint32_t other) {
    ExecuteRequest(Pair(EVT_REQ_UNREFUSETRADE, g_diplomacyRequestsId, GetNumber(), other));
}

// The values go in argument order, except that the first two change places.
void CCountry::SendInvestmentChange(const std::array<uint32_t, 6>& values) {
    auto event = Data(EVT_REQUEST_INVESTMENT_CHANGE, g_economyRequestsId);
    COVEventData& payload = event->Payload();
    payload.Set(InvestmentChangePayload::kCountry, GetNumber());
    // For the values 10, 20, 30, 40, 50, 60 the payload holds 20, 10, 30, 40, 50, 60. The loop
    // starts at 2 because the first two places are already filled, crosswise.
    payload.Set(InvestmentChangePayload::kValues[0], values[1]);
    payload.Set(InvestmentChangePayload::kValues[1], values[0]);
    for (size_t i = 2; i < values.size(); ++i)
        payload.Set(InvestmentChangePayload::kValues[i], values[i]);
    PostRequestNow(std::move(event));
}

void CCountry::SendSetMaintenance(uint32_t a, uint32_t b) {
    auto event = Data(EVT_REQUEST_SET_MAINTENANCE, g_economyRequestsId);
    event->Payload().Set(MaintenancePayload::kCountry, GetNumber());
    event->Payload().Set(MaintenancePayload::kFirst, a);
    event->Payload().Set(MaintenancePayload::kSecond, b);
    PostRequestNow(std::move(event));
}

void CCountry::SendAskShareExploration(uint32_t other) {
    SendExploration(*this, EVT_ASK_SHARE_EXPLORATION, other);
}
void CCountry::SendAcceptShareExploration(uint32_t other) {
    SendExploration(*this, EVT_ACCEPT_SHARE_EXPLORATION, other);
}
void CCountry::SendDeclineShareExploration(uint32_t other) {
    SendExploration(*this, EVT_DECLINE_SHARE_EXPLORATION, other);
}

// To itself: the country whose maps are stolen; the flag asks the player's
// screen to tell of it.
void CCountry::SendStealExploration(uint32_t other) {
    PostAndSendEventNow(Pair(EVT_STEAL_EXPLORATION, GetId(), other, 1));
}

// The country field names the inviting country.
void CCountry::SendInviteToWarPact(uint32_t a, uint32_t b, uint32_t invited) {
    // The invited country appears as the receiver and nowhere in the payload.
    auto event = std::make_unique<COVWarPactEvent>(EVT_INVITE_TO_WARPACT, MakeCountryId(invited));
    event->Payload().Set(COVWarPactEvent::kFirst, a);
    event->Payload().Set(COVWarPactEvent::kSecond, b);
    event->Payload().Set(COVWarPactEvent::kCountry, GetNumber());
    PostAndSendEventNow(std::move(event));
}

void CCountry::SendMergeWar(uint32_t receiver, const std::array<uint32_t, 5>& values) {
    // The five values go out exactly as given and this country's number is not added, so the
    // caller has to include whatever the receiver must know about the sender.
    PostAndSendEventNow(
        std::make_unique<COVMergeWarEvent>(EVT_MERGE_WAR, MakeCountryId(receiver), values));
}

void CCountry::SendGodMode(int enable) {
    // Any nonzero value sends the enabling type. The message is addressed to this country, whose
    // HandleMessage turns the type back into 1 or 0 for OnSetGodMode.
    SendHeadOnly(*this, enable ? EVT_ENABLE_GODMODE : EVT_DISABLE_GODMODE, 1);
}

// The count becomes that many separate messages, so three colonists are three messages, each
// without a payload.
void CCountry::SendGetColonist(uint32_t count) {
    SendHeadOnly(*this, EVT_GET_COLONIST, count);
}
void CCountry::SendGetDiplomat(uint32_t count) {
    SendHeadOnly(*this, EVT_GET_DIPLOMAT, count);
}
void CCountry::SendGetMerchant(uint32_t count) {
    SendHeadOnly(*this, EVT_GET_MERCHANT, count);
}

// One byte per value, truncated toward zero.
void CCountry::SendChangeTolerance(const std::array<float, 8>& values) {
    auto event = Data(EVT_REQ_CHANGE_TOLERANCE, g_economyRequestsId);
    event->Payload().Set(TolerancePayload::kCountry, GetNumber());
    // Values are expected from 0 to 255, the range of a byte: 2.9 goes out as 2, while 256.0 would
    // wrap to 0.
    for (size_t i = 0; i < values.size(); ++i)
        event->Payload().Set(TolerancePayload::kValues[i],
                             static_cast<uint8_t>(TruncateToInt(values[i])));
    ExecuteRequest(std::move(event));
}

void CCountry::SendChangeReligion(uint32_t religion) {
    ExecuteRequest(Pair(EVT_REQ_CHANGE_RELIGION, g_economyRequestsId, GetNumber(), religion));
}

void CCountry::PostChangeReligion(uint32_t religion) {
    // The same request as SendChangeReligion, this country first and the religion second, but
    // posted instead of executed.
    PostRequestNow(Pair(EVT_REQ_CHANGE_RELIGION, g_economyRequestsId, GetNumber(), religion));
}

void CCountry::SendCancelConstruction(uint32_t a, uint32_t b) {
    ExecuteAndSendEvent(Pair(EVT_REQUEST_CANCEL_CONSTRUCTION, g_unitRequestsId, a, b));
}

// The new improvement gets a new id.
void CCountry::SendStartBuildImprovement(uint32_t province, uint32_t kind) {
    const ObjectId improvement = NewObjectId();
    // The places in the array are the layout of the event: province, kind, the id's type, the id's
    // number, country. They are all plain numbers, so a wrong order would compile.
    PostRequestNow(std::make_unique<COVImprovementEvent>(
        EVT_REQ_START_BUILD_IMPROVEMENT, g_economyRequestsId,
        std::array<uint32_t, 5>{province, kind, improvement.type, improvement.number,
                                GetNumber()}));
}

// ---------------------------------------------------------------------------
// Senders with the country's own figures

namespace {

// The province's colonisation cost (the natives' roll), 0 for no province.
int ColonisationCostOf(uint32_t province) {
    // Province 0 is not looked up at all. A missing record gives a cost of 0 as well, which leaves
    // the natives' roll in RollJourney without effect.
    const CProvince* record = province >= 1 ? GetProvince(province) : nullptr;
    return record ? record->GetColonisationCost() : 0;
}

} // namespace

void CCountry::SendColonist(uint32_t province) {
    const auto id = static_cast<int32_t>(province);
    // A journey that is not allowed ends silently: no message goes out and the caller gets no sign
    // of it.
    if (!CanSendColonist(id))
        return;
    SendColonist(province, GetColonistTravelTime(id), GetColonisationChance(id),
                 ColonisationCostOf(province));
}

void CCountry::SendTrader(uint32_t province) {
    const auto id = static_cast<int32_t>(province);
    if (!CanSendTrader(id))
        return;
    // The travel time and the chance are the trader's own, but the natives' roll uses the
    // province's colonisation cost, as it does for a colonist.
    SendTrader(province, GetTraderTravelTime(id), GetTraderChance(id),
               ColonisationCostOf(province));
}

int32_t CCountry::GetMerchantSuccessChance() const {
    // The chance is worked out afresh from the trade efficiency, the stability and the monarch's
    // figure at each call, so it reflects the country at the moment of sending.
    return GetMerchantChance(GetTradeEfficiency(), static_cast<float>(GetStability()),
                             GetMonarchAdm());
}

void CCountry::SendMerchant(uint32_t province) {
    const auto id = static_cast<int32_t>(province);
    if (!CanSendMerchant(id))
        return;
    const CProvince* record = GetProvince(province);
    // A province without a centre of trade gives the merchant no destination, so nothing is sent
    // even though CanSendMerchant agreed.
    if (!record || !record->centreOfTrade)
        return;
    // This is the number of the province in which the centre lies, and it may differ from the
    // province the merchant was asked for. The message carries both.
    const uint32_t centre = static_cast<uint32_t>(record->centreOfTrade->GetProvinceId());
    // The cost is raised to at least 0 before it becomes unsigned; otherwise a cost of -5 would
    // turn into 4,294,967,291.
    const uint32_t cost = static_cast<uint32_t>(std::max(GetMerchantCost(id), 0));
    SendMerchant(province, centre, cost, GetCapitalDistanceSpan(id), GetMerchantSuccessChance());
}

void CCountry::SendRequestLoan() {
    // Both figures are held at 0 or above, because a negative float has no defined conversion to
    // an unsigned number. The fraction of the amount is dropped: 499.9 asks for 499.
    SendRequestLoan(static_cast<uint32_t>(std::max(GetLoanAmount(), 0.0f)),
                    static_cast<uint32_t>(std::max(GetLoanInterest(), 0)));
}

void CCountry::PostRequestLoan() {
    // The same bank loan as SendRequestLoan asks for, with the same limits, but posted instead of
    // executed. A change to one should be made to the other.
    PostRequestNow(BankLoan(*this, static_cast<uint32_t>(std::max(GetLoanAmount(), 0.0f)),
                            static_cast<uint32_t>(std::max(GetLoanInterest(), 0))));
}

void CCountry::SendSiegeAssault(const CLinkedList<CUnit>& units) {
    // Without the military's operation there is no way to learn a unit's siege, so no assault is
    // sent.
    if (!g_countryMilitary.unitSiegeCombat)
        return;
    std::vector<SiegeTarget> targets;
    CLinkedList<CUnit>::CListPosition node = nullptr;
    units.GetHeadPosition(node);
    for (; node; CLinkedList<CUnit>::MoveNext(node)) {
        SiegeTarget target{};
        // Nodes marked as removed can still be linked into the list and are passed over, as are
        // nodes without an item. The operation fills in the target's combat, and a target is kept
        // only when it answers true. The target is made anew for each node, so nothing is carried
        // over from the unit before.
        if (!node->removed && node->item &&
            g_countryMilitary.unitSiegeCombat(*node->item, target.combatType, target.combat))
            targets.push_back(target);
    }
    SendSiegeAssault(targets);
}

void CCountry::LeaveVassalization(int64_t n) {
    // The diplomacy gives a null id when there is no such alliance with the country, and then no
    // request goes out. Otherwise this country is named as the one that leaves, whichever side of
    // the vassalization it is on.
    const ObjectId alliance = m_diplomacy.GetVassalizationWith(n);
    if (!alliance.IsNull())
        SendLeaveAlliance(alliance.number, GetNumber());
}

void CCountry::LeaveDynasticAlliance(int64_t n) {
    // The same steps as for a vassalization, with the dynastic alliance looked up instead.
    const ObjectId alliance = m_diplomacy.GetDynasticAllianceWith(n);
    if (!alliance.IsNull())
        SendLeaveAlliance(alliance.number, GetNumber());
}

void CCountry::DiscoverProvinceFor(int32_t province) {
    DiscoverProvince(GetNumber(), province);
}

bool IsHostForCountry(int64_t /*country*/) {
    // The country makes no difference to the answer: the host's machine answers yes for each
    // country and a guest's machine answers no, even for the country its own player holds.
    return IsHost();
}
