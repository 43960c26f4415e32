/*
 * Judges the requests that a player's window sends, and builds one of those messages itself. The
 * Rule functions take the sender's rights and look up the acting country from the slot; the Fault
 * functions are handed the country, or need none, and judge the figures in the payload. Both
 * answer null to let the request pass, or a fixed text with the reason. Tests run from cheap range
 * checks to questions about the world, and the first that fails decides the text. NewUnitMessage
 * writes the payload whose layout NewUnitFault reads back, so the two have to change together.
 */
#include "military/server/WindowRules.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/seams/CountryMissions.h"
#include "military/server/UnitServer.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "world/Province.h"

namespace {

// A sender without a country has a negative number and gets null here. The rules test for that
// null before they use the country, so such a sender is refused rather than dereferenced.
CCountry* OwnCountry(const SenderRights& sender) {
    return sender.country >= 0 ? CountryOfNumber(sender.country) : nullptr;
}

// The diplomacy window's relation actions: state gift, personal gift, ...,
// insult.
constexpr uint32_t kFirstRelationAction = 25;
constexpr uint32_t kLastRelationAction = 30;

// How far a journey's arrival may lie from the one the host works out: the
// sender's calendar may be a few days behind the host's, and its figures
// (the travel time) those of that day.
constexpr int32_t kArrivalSlackDays = static_cast<int32_t>(kDaysPerMonth);

// The arrival lies where the travel time from today brings it.
bool ArrivesInTime(const CDate& arrival, const CDate& travel) {
    // The expected day is worked out afresh from the game's date here; the message supplies only
    // the arrival it claims. The difference counts in both directions and the limit itself still
    // passes, so an arrival too early is refused just like one too late.
    const int32_t expected = GetGameDate().Plus(travel).GetDayCount();
    return std::abs(arrival.GetDayCount() - expected) <= kArrivalSlackDays;
}

// A new offer of the kind that the host granted the country and that waits
// to be taken (the mission-taken message, carried out after the requests
// already waiting): a request of a burst that comes after the granted one
// finds the offer new today.
bool NewOfferOnItsWay(const CCountry& country, int32_t kind) {
    bool found = false;
    // The walk has no early end, so the answer is latched: once found is true the later events are
    // not examined. Holds is asked before Get, so an event whose payload lacks the kind is passed
    // over instead of being read.
    g_scheduler.ForEachEvent([&](COVEvent* event) {
        found = found || (event && event->GetType() == EVT_UNNAMED_191 &&
                          event->GetReceiver() == country.GetId() &&
                          event->Payload().Holds(MissionTakenPayload::kKind) &&
                          event->Payload().Get(MissionTakenPayload::kKind) == kind);
    });
    return found;
}

} // namespace

const char* RelationRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    const uint32_t kind = payload.Get(RelationRequestPayload::kKind);
    // The range is tested on the unsigned value, before the cast to a signed kind, so only 25 to
    // 30 reach the country's own check.
    if (kind < kFirstRelationAction || kind > kLastRelationAction)
        return "no such diplomatic action";
    if (!own || !own->CanTakeDiplomaticAction(static_cast<int32_t>(kind),
                                              payload.Get(RelationRequestPayload::kOther)))
        return "the country may not take that diplomatic action now";
    return nullptr;
}

// The payload stays unread: whether a war tax may be levied depends on the sender's country alone.
const char* WarTaxRule(const COVEventData&, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    if (!own || !own->CanLevyWarTax())
        return "the country may not levy a war tax now";
    return nullptr;
}

const char* ReligionRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    const uint32_t religion = payload.Get(PairPayload::kSecond);
    // The order matters: the null test guards the two reads after it. The present state religion
    // is refused here on its own account, whatever CanChangeReligionTo would answer for it.
    if (!own || religion == own->m_religion.stateReligion || !own->CanChangeReligionTo(religion))
        return "the country may not turn to that religion";
    return nullptr;
}

// Only the second value of the pair is read, as the other country. The country that acts comes
// from the sender's slot, so the payload cannot name a different one.
const char* RefuseTradeRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    if (!own || !own->CanRefuseTrade(payload.Get(PairPayload::kSecond)))
        return "the country may not refuse trade with the other now";
    return nullptr;
}

const char* AllowTradeRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    if (!own || !own->CanAllowTrade(payload.Get(PairPayload::kSecond)))
        return "the country may not allow trade with the other now";
    return nullptr;
}

const char* NewMissionRule(const COVEventData& payload, const SenderRights& sender) {
    const int32_t kind = payload.Get(RequestMissionPayload::kKind);
    if (kind < 0 || kind >= kMissionKinds)
        return "no such kind of mission";
    CCountry* own = OwnCountry(sender);
    // Without the findMission hook no archived entry can be identified, so the answer is the same
    // as for a country that has no offer of the kind.
    if (!own || !g_countryMissions.findMission)
        return "no mission of that kind on offer";
    const int32_t today = GetGameDate().GetDayCount();
    bool offered = false;
    bool replaced = false;
    // Goes through the whole list, since several entries may be of the kind. One of them dated
    // today is enough to refuse, even when an older one stands beside it. An entry whose id finds
    // no mission is left out.
    own->m_archivedMissions.ForEach([&](DatedId entry) {
        MissionFacts facts;
        if (!g_countryMissions.findMission(entry.id, facts) || facts.kind != kind)
            return;
        offered = true;
        // With today as day 500, an offer dated 499 may be replaced, while one dated 500 or later
        // counts as new.
        replaced = replaced || entry.date.GetDayCount() >= today;
    });
    if (!offered)
        return "no mission of that kind on offer";
    // The list shows only offers already carried out. The scheduler is searched as well, because a
    // granted offer still waiting there would otherwise let a second request of the same day
    // through.
    if (replaced || NewOfferOnItsWay(*own, kind))
        return "the offer of that kind is new today";
    return nullptr;
}

// Works as a list of what is allowed: a kind added to the enumeration is refused until it gets a
// case here.
const char* AllianceKindFault(const COVEventData& payload) {
    switch (payload.Get(COVCreateAllianceEvent::kKind)) {
    case ALLIANCE_DYNASTIC:
    case ALLIANCE_VASSALIZATION:
    case ALLIANCE_MILITARY:
        return nullptr;
    default:
        return "no such kind of alliance";
    }
}

// Colonists and traders share the payload layout of COVColonistEvent; the flag only chooses which
// travel time of the country the arrival is measured against.
const char* JourneyFault(const COVEventData& payload, const CCountry& own, bool trader) {
    const auto province = static_cast<int32_t>(payload.Get(COVColonistEvent::kProvince));
    const CDate travel =
        trader ? own.GetTraderTravelTime(province) : own.GetColonistTravelTime(province);
    if (!ArrivesInTime(payload.Get(COVColonistEvent::kArrival), travel))
        return "the journey does not arrive when its travel time brings it";
    return nullptr;
}

const char* MerchantFault(const COVEventData& payload, const CCountry& own) {
    const auto province = static_cast<int32_t>(payload.Get(COVMerchantEvent::kProvince).number);
    if (payload.Get(COVMerchantEvent::kValue) != 1)
        return "a merchant travels alone";
    // The price is a floor and the treasury a ceiling, and both bounds themselves pass. With a
    // price of 50 and 50.0 in the treasury, a cost of 49 fails here, 50 passes both tests and 51
    // fails the next one.
    if (static_cast<int64_t>(payload.Get(COVMerchantEvent::kCost)) < own.GetMerchantCost(province))
        return "pays less than the merchant's price";
    if (static_cast<float>(payload.Get(COVMerchantEvent::kCost)) > own.m_treasury)
        return "pays more than the treasury holds";
    if (!ArrivesInTime(payload.Get(COVMerchantEvent::kArrival),
                       own.GetCapitalDistanceSpan(province)))
        return "the merchant does not arrive when its travel time brings it";
    return nullptr;
}

namespace {

// A unit of the country, of the kind, stands in the province (not aboard).
bool OwnUnitStandsIn(const CCountry& own, int32_t province, bool fleet) {
    bool found = false;
    // found is overwritten for each unit, not latched, so the walk has to end at the first match.
    // The lambda answers false for that purpose.
    ForEachProvinceUnit(province, [&](const CUnit& unit) {
        found = unit.GetOwner() == &own && unit.IsFleet() == fleet && !unit.dying;
        return !found;
    });
    return found;
}

// An army of the country is aboard the fleet.
bool OwnArmyAboard(const CCountry& own, const CNavalUnit& fleet) {
    bool found = false;
    // The cast only gives access to the list's ForEach from a const fleet; the lambda reads the
    // armies and changes nothing.
    const_cast<CLinkedList<CLandUnit>&>(fleet.GetCargo()).ForEach([&](const CLandUnit* army) {
        found = found || (army && army->GetOwner() == &own && !army->dying);
    });
    return found;
}

} // namespace

const char* NewUnitFault(const COVEventData& payload, const CCountry& own) {
    constexpr const char* kNotEmpty = "a new unit starts without men or ships";
    if (payload.GetReceiver() != own.GetId())
        return "the new unit is not the country's";
    if (payload.GetTypeId() == EVT_CREATE_ARMY_ON_FLEET) {
        // The values start with three ids of two numbers each: the new army, its carrier and the
        // spare id. The strengths begin at index 6 and each must be zero.
        for (size_t i = 6; i < COVCreateArmyOnFleetEvent::kValues.kCount; ++i)
            if (payload.Get(COVCreateArmyOnFleetEvent::kValues[i]) != 0)
                return kNotEmpty;
        const ObjectId fleetId(
            static_cast<uint16_t>(payload.Get(COVCreateArmyOnFleetEvent::kValues[2])),
            payload.Get(COVCreateArmyOnFleetEvent::kValues[3]));
        const CUnit* fleet = FindUnitById(fleetId);
        // IsFleet has to be confirmed before the static_cast below, which would otherwise treat an
        // army as a CNavalUnit.
        if (!fleet || !fleet->IsFleet() || fleet->GetOwner() != &own || fleet->dying)
            return "no fleet of the country to carry the new army";
        // The window offers it for an army of the country aboard, which the
        // new army splits from.
        if (!OwnArmyAboard(own, static_cast<const CNavalUnit&>(*fleet)))
            return "no army of the country aboard the fleet";
        return nullptr;
    }
    const bool fleet = payload.GetTypeId() == EVT_CREATE_FLEET;
    if (!fleet && payload.GetTypeId() != EVT_CREATE_ARMY)
        return "no new unit";
    // The country stands in the message twice, as receiver and in the payload's head, and both
    // must name the same one.
    if (payload.Get(NewUnitHead::kCountry) != own.GetId())
        return "the new unit is not the country's";
    // Armies and fleets keep their strengths under different payload keys, so this may run only
    // after the type has been narrowed to the two above.
    const bool men = fleet ? payload.Get(COVFleetEvent::kWarships) != 0 ||
                                 payload.Get(COVFleetEvent::kGalleys) != 0 ||
                                 payload.Get(COVFleetEvent::kTransports) != 0
                           : payload.Get(COVArmyEvent::kInfantry) != 0 ||
                                 payload.Get(COVArmyEvent::kCavalry) != 0 ||
                                 payload.Get(COVArmyEvent::kArtillery) != 0;
    if (men)
        return kNotEmpty;
    if (!(fleet ? payload.Get(COVFleetEvent::kLeader) : payload.Get(COVArmyEvent::kLeader))
             .IsNull())
        return "a new unit starts without a leader";
    const auto province = static_cast<int32_t>(payload.Get(NewUnitHead::kProvince));
    if (!OwnUnitStandsIn(own, province, fleet))
        return fleet ? "no fleet of the country where the new fleet would be"
                     : "no army of the country where the new army would be";
    return nullptr;
}

// Picks one of three messages from where the selected unit is: aboard a fleet, a fleet itself, or
// an army on land. It makes no check of its own; NewUnitFault is what judges the result.
std::unique_ptr<COVEvent> NewUnitMessage(const CUnit& selected, const ObjectId& id) {
    if (!selected.GetOwner())
        return nullptr;
    const ObjectId owner = selected.GetOwner()->GetId();
    if (const CNavalUnit* carrier = selected.IsArmy() ? UnitCarrier(selected) : nullptr) {
        // The message needs a second id besides the one passed in, so this path draws a fresh one
        // on each call.
        const ObjectId spare = NewObjectId();
        const std::array<uint32_t, 9> values = {id.type,
                                                id.number,
                                                carrier->GetId().type,
                                                carrier->GetId().number,
                                                spare.type,
                                                spare.number,
                                                0,
                                                0,
                                                0};
        return std::make_unique<COVCreateArmyOnFleetEvent>(EVT_CREATE_ARMY_ON_FLEET, owner, values);
    }
    std::unique_ptr<COVEvent> event;
    if (selected.IsFleet())
        event = std::make_unique<COVFleetEvent>(EVT_CREATE_FLEET, owner);
    else
        event = std::make_unique<COVArmyEvent>(EVT_CREATE_ARMY, owner);
    COVEventData& payload = event->Payload();
    // The payload holds the province unsigned. A negative location is sent as 0, since the cast
    // would turn it into a huge province number.
    payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(std::max(0, selected.GetLocation())));
    // A new fleet takes over the selected fleet's date, on every machine.
    const auto* fleet = dynamic_cast<const CNavalUnit*>(&selected);
    payload.Set(NewUnitHead::kDate, fleet ? fleet->portDate : GetGameDate());
    payload.Set(NewUnitHead::kUnit, id);
    payload.Set(NewUnitHead::kReady, GetGameDate());
    payload.Set(NewUnitHead::kCountry, owner);
    return event;
}
