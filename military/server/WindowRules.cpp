#include "military/server/WindowRules.h"

#include <cstdlib>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/seams/CountryMissions.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "world/Province.h"

namespace {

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
    const int32_t expected = GetGameDate().Plus(travel).GetDayCount();
    return std::abs(arrival.GetDayCount() - expected) <= kArrivalSlackDays;
}

// A new offer of the kind that the host granted the country and that waits
// to be taken (the mission-taken message, carried out after the requests
// already waiting): a request of a burst that comes after the granted one
// finds the offer new today.
bool NewOfferOnItsWay(const CCountry& country, int32_t kind) {
    bool found = false;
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
    if (kind < kFirstRelationAction || kind > kLastRelationAction)
        return "no such diplomatic action";
    if (!own || !own->CanTakeDiplomaticAction(static_cast<int32_t>(kind),
                                              payload.Get(RelationRequestPayload::kOther)))
        return "the country may not take that diplomatic action now";
    return nullptr;
}

const char* WarTaxRule(const COVEventData&, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    if (!own || !own->CanLevyWarTax())
        return "the country may not levy a war tax now";
    return nullptr;
}

const char* ReligionRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = OwnCountry(sender);
    const uint32_t religion = payload.Get(PairPayload::kSecond);
    if (!own || religion == own->m_religion.stateReligion || !own->CanChangeReligionTo(religion))
        return "the country may not turn to that religion";
    return nullptr;
}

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
    if (!own || !g_countryMissions.findMission)
        return "no mission of that kind on offer";
    const int32_t today = GetGameDate().GetDayCount();
    bool offered = false;
    bool replaced = false;
    own->m_archivedMissions.ForEach([&](DatedId entry) {
        MissionFacts facts;
        if (!g_countryMissions.findMission(entry.id, facts) || facts.kind != kind)
            return;
        offered = true;
        replaced = replaced || entry.date.GetDayCount() >= today;
    });
    if (!offered)
        return "no mission of that kind on offer";
    if (replaced || NewOfferOnItsWay(*own, kind))
        return "the offer of that kind is new today";
    return nullptr;
}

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
    if (static_cast<int64_t>(payload.Get(COVMerchantEvent::kCost)) < own.GetMerchantCost(province))
        return "pays less than the merchant's price";
    if (!ArrivesInTime(payload.Get(COVMerchantEvent::kArrival),
                       own.GetCapitalDistanceSpan(province)))
        return "the merchant does not arrive when its travel time brings it";
    return nullptr;
}
