// The host's rule for each request a player's machine sends, filled in for
// the name its row in the request table gives (net/EventAuthority.cpp):
// before it carries a request out or passes it on, the host asks the same
// question the player's window or menu asked before it let the action be
// taken, for the country of the sender's slot. A request that fails is
// dropped with one line in the log naming the reason, and its sender's
// player is told the reason.
//
// Each rule reads the request as its handler does: every field the handler
// takes as the acting country must be the sender's, every offer answered
// must be one made to the sender, and the figures must lie where the
// window keeps them.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "country/diplomacy/WarChecks.h"
#include "country/economy/Loan.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/PayloadChecks.h"
#include "engine/GameTimer.h"
#include "engine/PlayerIds.h"
#include "military/server/DiplomacyRequests.h"
#include "military/server/WindowRules.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/Senders.h"
#include "world/Province.h"

namespace {

// Countries are addressed as {3, n}.
constexpr uint16_t kCountryIdType = 3;

const CCountry* SenderCountry(const SenderRights& sender) {
    return sender.country >= 0 ? CountryOfNumber(static_cast<uint32_t>(sender.country)) : nullptr;
}

bool IsSendersCountryId(const ObjectId& id, const SenderRights& sender) {
    return id.type == kCountryIdType && static_cast<int64_t>(id.number) == sender.country;
}

// An id the sender made for a new object: of its own player's type
// (engine/ObjectId.h, PlayerIdType) and naming nothing yet, so that it never
// takes an id that another machine hands out.
bool IsSendersNewId(const ObjectId& id, const SenderRights& sender) {
    return sender.slot >= 0 && id.type == PlayerIdType(static_cast<uint32_t>(sender.slot)) &&
           id.number != 0 && !ResolveId(id);
}

const char* kNotANewId = "the new object's id is not one the sender may make";

// --- peace ---

// The answer names an offer made to the sender by the country it names
// (the player's offer popup asks the same of the offer).
const char* PeaceAnswerRule(const COVEventData& payload, const SenderRights& sender) {
    const CPeaceOffer* offer = FindPeaceOffer(payload.Get(COVPeaceEvent::kOffer));
    if (!offer)
        return "no such peace offer";
    if (!offer->IsAddressedTo(static_cast<uint32_t>(sender.country)))
        return "the peace offer is not addressed to the sender";
    if (offer->from != payload.Get(COVPeaceEvent::kOther))
        return "the peace offer is not the named country's";
    const CCountry* own = SenderCountry(sender);
    if (!own || !own->m_diplomacy.IsAtWarWith(offer->from))
        return "not at war with the offering country";
    return nullptr;
}

// The terms of an offer as the peace window lets the sender's country make
// them in its war with the other party, the war as it stands today: a whole
// side is spoken for, or addressed, through its leader; each province
// listed once, owned by a party of the side that gives it, and going to a
// party of the side that takes it (or to none named: the winner);
// annexation and conversion only demanded, and only where the war's score
// allows them; never the ultimatum, which the window does not make. The war
// score the offer carries is not asked: the host weighs it itself as it
// carries the offer out (military/server/DiplomacyRequests.cpp).
const char* PeaceTermsFault(const CCountry& own, const CPeaceOffer& terms) {
    const CWar* war = own.m_diplomacy.FindWarWith(terms.to);
    if (!war || !war->HasBothSides())
        return "not at war with the country offered peace";
    if (!terms.separateFrom && war->SideOf(terms.from)->GetLeader() != int64_t{terms.from})
        return "the offer speaks for a side the sender does not lead";
    if (!terms.separateTo && war->SideOf(terms.to)->GetLeader() != int64_t{terms.to})
        return "the offer is made to a whole side through a country that does not lead it";
    if (terms.isBetter)
        return "an ultimatum the peace window does not make";
    const PeaceSides sides = SidesOfPeace(*war, terms);
    const auto first = terms.provinces.begin();
    for (uint32_t i = 0; i < terms.provinceCount; ++i) {
        if (std::find(first, first + i, terms.provinces[i]) != first + i)
            return "a province listed twice";
        if (!sides.GivesProvince(terms.provinces[i]))
            return "a province the giving side does not own";
        if (terms.newOwners[i] != 0 && !sides.taking.HasParty(terms.newOwners[i]))
            return "a new owner outside the side that takes the province";
    }
    if ((terms.annexation || terms.religion) && !terms.demanding)
        return "annexation and conversion are only demanded";
    if (terms.annexation && !own.CanDemandAnnexation(terms.to))
        return "the war does not allow annexation";
    if (terms.religion && !own.CanDemandConversion(terms.to))
        return "the war does not allow conversion";
    return nullptr;
}

// An offer to a country the sender is at war with, of at most the
// provinces an offer holds and money that is a number of nothing or more
// (the peace window's limits), on terms the war allows (PeaceTermsFault).
const char* PeaceOfferRule(const COVEventData& payload, const SenderRights& sender) {
    const auto term = [&](size_t index) { return payload.Get(COVPeaceOfferEvent::kTerms[index]); };
    if (!payload.Holds(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kReligion]))
        return "short peace offer";
    const ObjectId id = payload.Get(COVPeaceEvent::kOffer);
    if (!IsSendersNewId(id, sender) || FindPeaceOffer(id))
        return kNotANewId;
    const uint32_t to = term(PeaceOfferTerms::kTo);
    const CCountry* own = SenderCountry(sender);
    if (!own || !IsPayloadCountry(to) || !CountryOfNumber(to) ||
        to == static_cast<uint32_t>(sender.country))
        return "no country to make peace with";
    if (!own->m_diplomacy.IsAtWarWith(to))
        return "not at war with the country offered peace";
    const uint32_t count = term(PeaceOfferTerms::kProvinceCount);
    if (count > kMaxPeaceProvinces)
        return "more provinces than an offer holds";
    CPeaceOffer terms;
    terms.from = static_cast<uint32_t>(sender.country);
    terms.to = to;
    terms.demanding = term(PeaceOfferTerms::kDemanding) ? 1 : 0;
    terms.provinceCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        terms.provinces[i] = term(PeaceOfferTerms::kProvinces + i);
        terms.newOwners[i] = term(PeaceOfferTerms::kNewOwners + i);
        if (!IsPayloadProvince(terms.provinces[i]))
            return "no such province";
    }
    const float cash = std::bit_cast<float>(term(PeaceOfferTerms::kCash));
    if (!std::isfinite(cash) || cash < 0.0f || cash > CPeaceOffer::kCashLimit)
        return "money out of range";
    terms.SetFlags(term(PeaceOfferTerms::kFlags));
    terms.religion = term(PeaceOfferTerms::kReligion) ? 1 : 0;
    return PeaceTermsFault(*own, terms);
}

// --- new armies and fleets ---

// The recruitment window's own checks: the order is for the sender's
// country, in a province it owns and holds, within the men and ships it
// may raise there and the money it has, where no unit of the country is
// being raised (one order at a time in a province: a unit ordered today
// stands there until its finishing message, which comes after the requests
// already waiting); the unit's id is a new one and the unit is ready no
// earlier than today.
const char* NewUnitRule(const COVEventData& payload, const SenderRights& sender, bool fleet) {
    if (!IsSendersCountryId(payload.GetReceiver(), sender) ||
        !IsSendersCountryId(payload.Get(NewUnitHead::kCountry), sender))
        return "the new unit is for another country";
    const CCountry* own = SenderCountry(sender);
    if (!own)
        return "no country";
    if (!IsSendersNewId(payload.Get(NewUnitHead::kUnit), sender))
        return kNotANewId;
    const CDate ready = payload.Get(NewUnitHead::kReady);
    if (g_gameTimer && g_gameTimer->GetDate().IsAfter(ready))
        return "the unit is ready before it is ordered";
    const auto province = static_cast<int32_t>(payload.Get(NewUnitHead::kProvince));
    const auto count = [&](const PayloadField<uint32_t>& field) -> int64_t {
        return payload.Get(field);
    };
    std::array<int64_t, 3> counts{};
    if (fleet)
        counts = {count(COVFleetEvent::kWarships), count(COVFleetEvent::kGalleys),
                  count(COVFleetEvent::kTransports)};
    else
        counts = {count(COVArmyEvent::kInfantry), count(COVArmyEvent::kCavalry),
                  count(COVArmyEvent::kArtillery)};
    if (!fleet && !payload.Get(COVArmyEvent::kLeader).IsNull())
        return "a new army comes without a leader";
    for (int64_t n : counts)
        if (n > INT32_MAX)
            return "more men than the rules raise";
    if (counts[0] + counts[1] + counts[2] == 0)
        return "an empty order";
    const auto a = static_cast<int32_t>(counts[0]);
    const auto b = static_cast<int32_t>(counts[1]);
    const auto c = static_cast<int32_t>(counts[2]);
    if (const char* refusal =
            fleet ? own->ShipsRefusal(province, a, b, c) : own->LandUnitsRefusal(province, a, b, c))
        return refusal;
    if (own->GetCommittedManpower(province) > 0)
        return "a unit of the country is being raised there already";
    return nullptr;
}

const char* ArmyRule(const COVEventData& payload, const SenderRights& sender) {
    return NewUnitRule(payload, sender, false);
}

const char* FleetRule(const COVEventData& payload, const SenderRights& sender) {
    return NewUnitRule(payload, sender, true);
}

// The unit window's New unit: an empty unit of the sender's country where
// its units stand (NewUnitFault), under an id the sender made.
const char* EmptyUnitRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    if (!own)
        return "the sender plays no country";
    if (const char* fault = NewUnitFault(payload, *own))
        return fault;
    const ObjectId id =
        payload.GetTypeId() == EVT_CREATE_ARMY_ON_FLEET
            ? ObjectId(static_cast<uint16_t>(payload.Get(COVCreateArmyOnFleetEvent::kValues[0])),
                       payload.Get(COVCreateArmyOnFleetEvent::kValues[1]))
            : payload.Get(NewUnitHead::kUnit);
    return IsSendersNewId(id, sender) ? nullptr : kNotANewId;
}

// --- alliances ---

// The alliance requests name the sender twice (+20, which the authority
// checks, and +32, which the host's handler acts for): both are the sender.
const char* AllianceRule(const COVEventData& payload, const SenderRights& sender) {
    if (static_cast<int64_t>(payload.Get(COVAllianceEvent::kExtraCountry)) != sender.country)
        return "the request acts for another country";
    return nullptr;
}

// An invitation or a leave of an alliance that exists, as the diplomacy
// window lets the sender take it: an invitation only into an alliance the
// sender leads, of a country outside it that the sender's diplomat may reach
// (and, into a military alliance, one in no military alliance yet); a leave
// of an alliance the sender may leave, naming no partner but the sender (the
// window names the leaver there; the handler takes that field as the
// country the leaving hurts). (An ask to be let in, a ban and a dissolution
// have rules of their own below.)
const char* AllianceActRule(const COVEventData& payload, const SenderRights& sender) {
    if (const char* reason = AllianceRule(payload, sender))
        return reason;
    const CCountry* own = SenderCountry(sender);
    const CAlliance* alliance =
        handlers::FindAllianceByNumber(payload.Get(COVAllianceEvent::kFirst));
    // As the request arrives, the alliance may be the sender's new one that
    // the request before it makes (the diplomacy window sends a new
    // alliance and its invitation together): it is asked for again when
    // the host carries the request out.
    if (!alliance && !sender.carrying)
        return nullptr;
    if (!own || !alliance)
        return "no such alliance";
    const uint32_t other = payload.Get(COVAllianceEvent::kSecond);
    const bool leads = alliance->GetLeader() == sender.country;
    switch (payload.GetTypeId()) {
    case EVT_REQ_INVITE_ALLIANCE:
        if (!leads)
            return "an alliance the sender does not lead";
        if (!IsPayloadCountry(other) || !CountryOfNumber(other) ||
            alliance->participants.Holds(other))
            return "no country to invite";
        if (alliance->type == ALLIANCE_MILITARY &&
            CountryOfNumber(other)->m_diplomacy.IsInMilitaryAlliance())
            return "the invited country is in a military alliance";
        return own->CanSendDiplomat(other) ? nullptr : "no diplomat may go to the invited country";
    case EVT_REQ_LEAVE_ALLIANCE:
        if (static_cast<int64_t>(other) != sender.country)
            return "the leave names another country as its partner";
        return own->CanLeaveAlliance(*alliance) ? nullptr
                                                : "the country may not leave the alliance";
    default:
        return leads ? nullptr : "an alliance the sender does not lead";
    }
}

// Joining, or declining, answers an invitation or a request to be let in
// that the other country made to the sender.
const char* AllianceAnswerRule(const COVEventData& payload, const SenderRights& sender) {
    if (const char* reason = AllianceRule(payload, sender))
        return reason;
    if (!IsAllianceOfferStanding(payload.Get(COVAllianceEvent::kFirst),
                                 payload.Get(COVAllianceEvent::kSecond),
                                 static_cast<uint32_t>(sender.country)))
        return "no offer of the other country to answer";
    return nullptr;
}

// A new alliance is the sender's own, made with it as the first member.
const char* CreateAllianceRule(const COVEventData& payload, const SenderRights& sender) {
    if (!IsSendersCountryId(payload.GetReceiver(), sender))
        return "the alliance is made for another country";
    const ObjectId id(static_cast<uint16_t>(payload.Get(COVCreateAllianceEvent::kAllianceType)),
                      payload.Get(COVCreateAllianceEvent::kAllianceNumber));
    if (payload.Get(COVCreateAllianceEvent::kAllianceType) > UINT16_MAX ||
        !IsSendersNewId(id, sender) || handlers::FindAllianceByNumber(id.number))
        return kNotANewId;
    if (const char* fault = AllianceKindFault(payload))
        return fault;
    // The window offers a new military alliance only to a country in none.
    const CCountry* own = SenderCountry(sender);
    if (!own)
        return "the sender plays no country";
    if (payload.Get(COVCreateAllianceEvent::kKind) == ALLIANCE_MILITARY &&
        own->m_diplomacy.IsInMilitaryAlliance())
        return "the country is in a military alliance already";
    return nullptr;
}

// No window of a player's dissolves an alliance: a dynastic alliance or a
// vassalization is left (the leaving request), a military alliance left or
// its members banned.
const char* DestroyAllianceRule(const COVEventData& payload, const SenderRights& sender) {
    if (const char* fault = AllianceRule(payload, sender))
        return fault;
    return "no window of a player's dissolves an alliance";
}

// The diplomacy window's Ask to join: into a military alliance that another
// country leads and could invite the sender into, which the sender could
// join, with a diplomat the sender may send to the leader.
const char* AskJoinAllianceRule(const COVEventData& payload, const SenderRights& sender) {
    if (const char* fault = AllianceRule(payload, sender))
        return fault;
    const CCountry* own = SenderCountry(sender);
    const CAlliance* alliance =
        handlers::FindAllianceByNumber(payload.Get(COVAllianceEvent::kFirst));
    if (!own || !alliance || alliance->type != ALLIANCE_MILITARY)
        return "no military alliance to ask into";
    const int32_t leader = alliance->GetLeader();
    const CCountry* leading =
        leader >= 0 ? CountryOfNumber(static_cast<uint32_t>(leader)) : nullptr;
    if (!leading || leading == own || !leading->CanInviteIntoAlliance(*alliance, sender.country))
        return "the alliance's leader could not invite the country";
    if (!own->CanJoinAlliance(*alliance))
        return "the country may not join that alliance";
    return WhyNoDiplomat(*own, leader);
}

// The diplomacy window's Ban: a member of a military alliance the sender
// leads, as the country's own check allows.
const char* BanFromAllianceRule(const COVEventData& payload, const SenderRights& sender) {
    if (const char* fault = AllianceRule(payload, sender))
        return fault;
    const CCountry* own = SenderCountry(sender);
    const CAlliance* alliance =
        handlers::FindAllianceByNumber(payload.Get(COVAllianceEvent::kFirst));
    if (!own || !alliance || alliance->type != ALLIANCE_MILITARY ||
        !own->CanBanFromAlliance(*alliance, payload.Get(COVAllianceEvent::kSecond)))
        return "the country may not ban that country from a military alliance";
    return nullptr;
}

// --- exploration ---

// The diplomacy window asks another country to share its maps where the
// sender could send it a diplomat (the ask uses none).
const char* ExplorationAskRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    const ObjectId asked = payload.GetReceiver();
    if (!own || asked.type != kCountryIdType)
        return "no country to ask";
    return WhyNoDiplomat(*own, asked.number);
}

// --- annexation ---

// The offer of annexation to a vassal the country may annex (the diplomacy
// window's own check); the answers are the vassal's to an offer made to it
// (net/EventAuthority.cpp keeps the offers carried).
const char* AnnexationOfferRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    if (!own || !own->CanAnnexVassal(payload.Get(COVAnnexationEvent::kOther)))
        return "the country may not annex the other";
    return nullptr;
}

// --- calls to arms and war pacts ---

// The words of a call name the caller's war with the enemy and the
// caller's side in it, as the war's letter to the caller names them.
const char* CallWordsFault(const COVEventData& payload, int64_t caller, uint32_t enemy) {
    const auto word = [&](size_t index) {
        return payload.Get(HonorAlliancePayload::kValues[index]);
    };
    const CWar* war = nullptr;
    const CAlliance* side = CallersSide(caller, enemy, war);
    if (!side || word(HonorAlliancePayload::kWarWord) != war->id.type ||
        word(HonorAlliancePayload::kWarWord + 1) != war->id.number)
        return "the call names another war than the caller's with the enemy";
    if (word(HonorAlliancePayload::kSideWord) != side->id.type ||
        word(HonorAlliancePayload::kSideWord + 1) != side->id.number)
        return "the call names another side than the caller's";
    return nullptr;
}

// A call to arms goes from the caller (+20, and the call's ally word) to a
// member of its military alliance, against a country it is at war with (the
// call-to-arms popup calls its allies against its enemy).
const char* CallToArmsRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    const auto word = [&](size_t index) {
        return payload.Get(HonorAlliancePayload::kValues[index]);
    };
    if (!own || static_cast<int64_t>(word(HonorAlliancePayload::kAllyWord)) != sender.country)
        return "the call is made for another country";
    const CAlliance* alliance = FindAlliance(own->m_diplomacy.GetMilitaryAllianceId());
    const int32_t called = static_cast<int32_t>(payload.GetReceiver().number);
    if (payload.GetReceiver().type != kCountryIdType || called == sender.country || !alliance ||
        !alliance->HasMember(static_cast<uint32_t>(called)))
        return "the called country is no ally";
    if (!own->m_diplomacy.IsAtWarWith(word(HonorAlliancePayload::kEnemyWord)))
        return "not at war with the enemy named";
    return CallWordsFault(payload, sender.country, word(HonorAlliancePayload::kEnemyWord));
}

// Honouring a call, or not, answers a call made to the sender (kept with
// the offers carried) that the popup still offers.
const char* CallAnswerRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    const auto word = [&](size_t index) {
        return payload.Get(HonorAlliancePayload::kValues[index]);
    };
    const uint32_t warType = word(HonorAlliancePayload::kWarWord);
    if (!own || warType > UINT16_MAX ||
        !MayAnswerCallToArms(
            *own,
            ObjectId(static_cast<uint16_t>(warType), word(HonorAlliancePayload::kWarWord + 1)),
            word(HonorAlliancePayload::kAllyWord), word(HonorAlliancePayload::kEnemyWord)))
        return "the call can no longer be answered";
    return nullptr;
}

// Taking a war pact's invitation moves the sender's side of its war with
// the inviting country (the receiver) into the pact's war (the pact's
// popup brings that war, and no other).
const char* WarPactRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    const ObjectId inviting = payload.GetReceiver();
    const CWar* war = own && inviting.type == kCountryIdType
                          ? WarBroughtToPact(*own, static_cast<int64_t>(inviting.number))
                          : nullptr;
    const auto word = [&](size_t index) { return payload.Get(COVMergeWarEvent::kValues[index]); };
    if (!war || word(COVMergeWarEvent::kFromType) != war->id.type ||
        word(COVMergeWarEvent::kFromNumber) != war->id.number)
        return "no war of the sender's with the inviting country";
    return nullptr;
}

// --- the economy's figures ---

// The treasury window's shares: each a part of the whole, together no more
// than the whole (its sliders share a hundred).
const char* InvestmentRule(const COVEventData& payload, const SenderRights&) {
    double sum = 0.0;
    for (size_t i = 0; i < InvestmentChangePayload::kValues.kCount; ++i) {
        const float share = std::bit_cast<float>(payload.Get(InvestmentChangePayload::kValues[i]));
        if (!std::isfinite(share) || share < 0.0f || share > 1.0f)
            return "an investment share out of range";
        sum += share;
    }
    if (sum > 1.01)
        return "the investment shares add up to more than the whole";
    return nullptr;
}

// The tech window's maintenance, full at the most.
const char* MaintenanceRule(const COVEventData& payload, const SenderRights& sender) {
    for (const auto& field : {MaintenancePayload::kFirst, MaintenancePayload::kSecond})
        if (!IsFigureWithin(std::bit_cast<float>(payload.Get(field)), kMaintenanceRange,
                            "maintenance request", static_cast<uint32_t>(sender.country)))
            return "maintenance out of range";
    return nullptr;
}

// The religion window's tolerances, within its sliders' range.
const char* ToleranceRule(const COVEventData& payload, const SenderRights&) {
    for (size_t i = 0; i < TolerancePayload::kValues.kCount; ++i) {
        const auto value = static_cast<int8_t>(payload.Get(TolerancePayload::kValues[i]));
        if (value < -kMostTolerance || value > kMostTolerance)
            return "a tolerance out of range";
    }
    return nullptr;
}

// The treasury window's boost of a track the country may boost now, of the
// boost's own amount.
const char* BoostRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    if (!own || !own->CanBoost(payload.Get(BoostInvestmentPayload::kKind)))
        return "the country may not boost that now";
    if (payload.Get(BoostInvestmentPayload::kAmount) != CCountry::kBoostAmount)
        return "not the boost's amount";
    return nullptr;
}

// --- loans ---

// A bank loan within the cap the treasury window keeps.
const char* LoanRule(const COVEventData& payload, const SenderRights& sender) {
    if (!payload.Get(CLoanEvent::kLender).IsNull())
        return nullptr; // another country's offer: the authority matches it
    const CCountry* own = SenderCountry(sender);
    if (!own || !own->CanTakeLoan())
        return "no more bank loans";
    return nullptr;
}

// Cancelling, paying or extending a loan the sender owes, fallen due: only
// the letter of a loan fallen due answers it. Its Pay is there while the
// treasury holds the loan; its other answer extends a bank's loan and
// cancels a country's. What the answer moves is the loan's own amount and
// lender (military/server/EconomyRequests.cpp), whatever the request names.
const char* OwnLoanRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    if (!own)
        return "no such loan of the country";
    const ObjectId id = payload.Get(CLoanEvent::kLoan);
    const auto held = std::find_if(own->m_loans.begin(), own->m_loans.end(),
                                   [&id](const auto& loan) { return loan && loan->GetId() == id; });
    if (held == own->m_loans.end())
        return "no such loan of the country";
    const CLoan& loan = **held;
    if (!loan.IsDue(GetGameDate()))
        return "the loan is not due";
    switch (payload.GetTypeId()) {
    case EVT_REQ_EXTENDLOAN:
        return loan.IsBankLoan() ? nullptr : "only a bank's loan is extended";
    case EVT_REQ_CANCELLOAN:
        return loan.IsBankLoan() ? "only a country's loan is cancelled" : nullptr;
    default:
        return static_cast<float>(loan.amount) > own->m_treasury
                   ? "the treasury does not hold the loan"
                   : nullptr;
    }
}

// A loan the loans window offers another country: at an interest of 1 to
// 10, falling due 1 to 300 months ahead (from the day after today: the
// sender's calendar may be a few days behind the host's), of 1 up to half
// the treasury.
const char* LoanOfferRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    const ObjectId borrower = payload.GetReceiver();
    if (!own || borrower.type != kCountryIdType || IsSendersCountryId(borrower, sender) ||
        !FindCountryById(borrower))
        return "no country to lend to";
    const uint32_t interest = payload.Get(CLoanEvent::kInterest);
    if (interest < 1 || interest > static_cast<uint32_t>(kMostOfferedInterest))
        return "an interest the loans window does not offer";
    const CDate today = GetGameDate();
    CDate latest = today;
    latest.AddMonths(kLongestOfferedMonths);
    const int32_t due = payload.Get(CLoanEvent::kDate).GetDayCount();
    if (due <= today.GetDayCount() || due > latest.GetDayCount())
        return "a term the loans window does not offer";
    const uint32_t amount = payload.Get(CLoanEvent::kAmount);
    if (amount < 1 || static_cast<int64_t>(amount) > MostToLend(own->m_treasury))
        return "more than half the treasury";
    return nullptr;
}

// The sender's own loss (the money of a loan it offers), from what its
// treasury holds: never below nothing.
const char* OwnLossRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    if (!own || payload.Get(MoneyPayload::kAmount) > own->m_treasury)
        return "a loss the treasury does not hold";
    return nullptr;
}

// --- colonists, traders and merchants ---

// The sender's own colonist or trader (the message runs for the country it
// is addressed to), sent where the province window lets it send one.
const char* JourneyRule(const COVEventData& payload, const SenderRights& sender) {
    if (!IsSendersCountryId(payload.GetReceiver(), sender))
        return "sent for another country";
    const CCountry* own = SenderCountry(sender);
    const auto province = static_cast<int32_t>(payload.Get(COVColonistEvent::kProvince));
    const bool trader = payload.GetTypeId() == EVT_SEND_TRADER;
    if (!own || !(trader ? own->CanSendTrader(province) : own->CanSendColonist(province)))
        return "the country may not send one there";
    return JourneyFault(payload, *own, trader);
}

const char* MerchantRule(const COVEventData& payload, const SenderRights& sender) {
    if (!IsSendersCountryId(payload.GetReceiver(), sender))
        return "sent for another country";
    const CCountry* own = SenderCountry(sender);
    const ObjectId province = payload.Get(COVMerchantEvent::kProvince);
    if (!own || province.type != kProvinceIdType ||
        !own->CanSendMerchant(static_cast<int32_t>(province.number)))
        return "the country may not send one there";
    return MerchantFault(payload, *own);
}

// --- works ---

// A manufactory, an improvement or a fortress's works under a new id of the
// sender's.
// The province a building request names, as the country's checks take it.
int32_t NamedProvince(uint32_t province) {
    return province <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(province) : 0;
}

// A manufactory where the province menu offers one to the sender (its own
// city, of a kind its technology allows), at no less than its price and no
// more than the treasury holds, done in the two years the sender's machine
// gives it (a month either way at most: that machine may be a few days
// behind the host's).
const char* FacilityRule(const COVEventData& payload, const SenderRights& sender) {
    if (!IsSendersNewId(payload.Get(COVFacilityEvent::kFacility), sender))
        return kNotANewId;
    const CCountry* own = SenderCountry(sender);
    const int32_t province = NamedProvince(payload.Get(COVFacilityEvent::kProvince));
    const uint32_t kind = payload.Get(COVFacilityEvent::kKind);
    if (!own || kind < 1 || kind > 5 || !own->CanBuildInProvince(province) ||
        !own->CanBuildFacility(province, static_cast<int32_t>(kind)))
        return "may not build that manufactory there";
    const int32_t price = own->GetFacilityCost(province, static_cast<int32_t>(kind));
    if (static_cast<int64_t>(payload.Get(COVFacilityEvent::kCost)) < price)
        return "pays less than the manufactory's price";
    if (static_cast<float>(payload.Get(COVFacilityEvent::kCost)) > own->m_treasury)
        return "pays more than the treasury holds";
    CDate earliest = GetGameDate();
    earliest.AddYears(2);
    CDate latest = earliest;
    earliest.AddMonths(-1);
    latest.AddMonths(1);
    const int32_t end = payload.Get(COVFacilityEvent::kEndDate).GetDayCount();
    if (end < earliest.GetDayCount())
        return "the manufactory would be done too soon";
    if (end > latest.GetDayCount())
        return "the manufactory would be done too late";
    return nullptr;
}

// An improvement the province menu offers the sender in its own city.
const char* ImprovementRule(const COVEventData& payload, const SenderRights& sender) {
    const uint32_t type = payload.Get(COVImprovementEvent::kImprovementType);
    const ObjectId id(static_cast<uint16_t>(type),
                      payload.Get(COVImprovementEvent::kImprovementNumber));
    if (type > UINT16_MAX || !IsSendersNewId(id, sender))
        return kNotANewId;
    const CCountry* own = SenderCountry(sender);
    const uint32_t kind = payload.Get(COVImprovementEvent::kKind);
    if (!own || kind > 4 ||
        !own->CanBuildImprovement(NamedProvince(payload.Get(COVImprovementEvent::kProvince)),
                                  static_cast<int32_t>(kind)))
        return "may not build that improvement there";
    return nullptr;
}

// Walls raised where the province menu offers it to the sender.
const char* FortressRule(const COVEventData& payload, const SenderRights& sender) {
    const uint32_t type = payload.Get(COVFortressEvent::kWorksType);
    const ObjectId id(static_cast<uint16_t>(type), payload.Get(COVFortressEvent::kWorksNumber));
    if (type > UINT16_MAX || !IsSendersNewId(id, sender))
        return kNotANewId;
    const CCountry* own = SenderCountry(sender);
    if (!own || !own->CanBuildFortress(NamedProvince(payload.Get(COVFortressEvent::kProvince))))
        return "may not raise walls there";
    return nullptr;
}

// A trading post the foreign province window offers the sender to burn:
// in a province it holds, of a country it is hostile to.
const char* BurnTradingPostRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    if (!own ||
        !own->CanDestroyTradingPost(NamedProvince(payload.Get(COVProvinceEvent::kProvince))))
        return "may not burn a trading post there";
    return nullptr;
}

// --- war ---

// A war the diplomacy window offers the sender against the other country
// (its server asks the same as it carries it out, for the host's own).
const char* WarRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = SenderCountry(sender);
    const uint32_t other = payload.Get(COVWarEvent::kOther);
    if (!own || !IsPayloadCountry(other))
        return "no war may be declared on that country";
    if (!own->CanDeclareWarOn(other)) {
        const char* why = WhyNoWarOn(*own, other);
        return why ? why : "the country may not declare war on that country now";
    }
    return nullptr;
}

// --- the rules by name ---

// The check of each rule the request table names (net/EventAuthority.cpp):
// the table says which types have which rule, this fills the names.
using R = RequestRuleId;
constexpr NamedRequestRule kRules[] = {
    {R::PeaceAnswer, PeaceAnswerRule},
    {R::PeaceOffer, PeaceOfferRule},
    {R::Army, ArmyRule},
    {R::Fleet, FleetRule},
    {R::CreateAlliance, CreateAllianceRule},
    {R::Alliance, AllianceActRule},
    {R::AllianceAnswer, AllianceAnswerRule},
    {R::Journey, JourneyRule},
    {R::Merchant, MerchantRule},
    {R::Facility, FacilityRule},
    {R::Improvement, ImprovementRule},
    {R::Fortress, FortressRule},
    {R::AnnexationOffer, AnnexationOfferRule},
    {R::CallToArms, CallToArmsRule},
    {R::CallAnswer, CallAnswerRule},
    {R::WarPact, WarPactRule},
    {R::Investment, InvestmentRule},
    {R::Maintenance, MaintenanceRule},
    {R::Tolerance, ToleranceRule},
    {R::Boost, BoostRule},
    {R::Loan, LoanRule},
    {R::OwnLoan, OwnLoanRule},
    {R::LoanOffer, LoanOfferRule},
    {R::OwnLoss, OwnLossRule},
    {R::Relation, RelationRule},
    {R::WarTax, WarTaxRule},
    {R::Religion, ReligionRule},
    {R::RefuseTrade, RefuseTradeRule},
    {R::AllowTrade, AllowTradeRule},
    {R::NewMission, NewMissionRule},
    {R::War, WarRule},
    {R::EmptyUnit, EmptyUnitRule},
    {R::BurnTradingPost, BurnTradingPostRule},
    {R::DestroyAlliance, DestroyAllianceRule},
    {R::AskJoinAlliance, AskJoinAllianceRule},
    {R::BanFromAlliance, BanFromAllianceRule},
    {R::ExplorationAsk, ExplorationAskRule},
};

const bool g_rulesRegistered = [] {
    SetRequestRules(kRules);
    return true;
}();

} // namespace
