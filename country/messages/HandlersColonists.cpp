// The country's handlers of colonists, traders and merchants: the stock of
// colonists, merchants and diplomats, the journey of a colonist or trader,
// its arrival and the colony or trading post it founds or grows, the
// merchants placed in a centre of trade and the competition that drives
// other countries' merchants out, and the start of a manufactory.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/JourneyRolls.h"
#include "country/messages/PayloadChecks.h"
#include "country/seams/CountryAI.h"
#include "data/ScenarioHeader.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/Saturate.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/MapView.h"
#include "world/Mecenat.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"
#include "world/TradingPost.h"

using handlers::NotifyAI;

// Null until something is hooked in; RaiseDemarcation tests it and hands it a fresh random number.
void (*g_raiseDemarcationEvent)(int32_t randomNumber) = nullptr;

namespace {

// The two kinds of victory points given here: placed merchants score under the first, colonies,
// trading posts and manufactories under the second.
constexpr uint32_t kEconomyPoints = 0;       // BVPECO
constexpr uint32_t kEstablishmentPoints = 4; // BVPEST

// The kind booked with each payment. The first three travel in a money message from the host,
// while the manufactory is charged directly by its own handler.
constexpr uint32_t kLedgerColonist = 5;
constexpr uint32_t kLedgerTrader = 6;
constexpr uint32_t kLedgerMerchant = 7;
constexpr uint32_t kLedgerManufactory = 11;

constexpr uint32_t kConstructionTrader = 8;
constexpr uint32_t kConstructionColonist = 9;
constexpr uint32_t kConstructionManufactory = 10;

constexpr int32_t kNoticeMerchantPlaced = 21; // "MERCSUCC"
constexpr int32_t kNoticeMerchantLost = 23;   // "MERCLOSS"
constexpr int32_t kNoticeMerchantOusted = 24; // "MERCOLOSS"
constexpr int32_t kNoticeMonopoly = 35;       // "MONOPOLY"
constexpr int32_t kNoticeMonopolyOther = 36;  // "MONOPOLYOTHER"

// The ceiling for colonists and diplomats when one is used; merchants take theirs from
// GetMerchantCap.
constexpr float kStockCap = 6.0f;
// The top level of a merchant's share in a centre and of a trading post alike.
constexpr float kMaxShare = 6.0f;
constexpr float kColonyGrowth = 100.0f;
// A colony must grow past this, not just reach it, before the natives join its population.
constexpr float kSettledPopulation = 600.0f;

bool IsTutorialGame() {
    return g_scenarioInfo && g_scenarioInfo->tutorial;
}

// Gives -1 when the hook is not set, so callers test the result before they use it as a country
// number.
int32_t LocalPlayer() {
    return g_scenarioSteps.localPlayerCountry ? g_scenarioSteps.localPlayerCountry() : -1;
}

// The province a message names; null, with a log line, for an id outside
// 1..1472.
CProvince* NamedProvince(const COVEvent& event, uint32_t id) {
    // The range is tested before the id is cast and looked up. An id in range that has no province
    // falls through to the same log line.
    if (IsPayloadProvince(id))
        if (CProvince* province = GetProvince(static_cast<int32_t>(id)))
            return province;
    LogPeerLine("Country message " + std::to_string(event.GetType()) + " dropped: province " +
                std::to_string(id));
    return nullptr;
}

// The land province a colonist or trader message names; null, with a log
// line, for a sea zone or lake, which nobody settles or owns.
CProvince* NamedLandProvince(const COVEvent& event, uint32_t id) {
    CProvince* province = NamedProvince(event, id);
    // A null province was already logged by NamedProvince and passes straight through, so one bad
    // message leaves one line.
    if (province && province->IsSea()) {
        LogPeerLine("Country message " + std::to_string(event.GetType()) +
                    " dropped: no land in province " + std::to_string(id));
        return nullptr;
    }
    return province;
}

// A country number a message names; false, with a log line, outside 0..98.
bool IsCountryNumber(const COVEvent& event, uint32_t number) {
    if (IsPayloadCountry(number))
        return true;
    LogPeerLine("Country message " + std::to_string(event.GetType()) + " dropped: country " +
                std::to_string(number));
    return false;
}

// The merchant count a message carries: -1 counts as 1; a count beyond 98
// (or below -1) is no count.
bool MerchantCountOf(const COVEvent& event, int32_t& count) {
    // The payload holds the count unsigned, and the cast brings -1 back. Thus -1 gives 1, 0 stays
    // a valid count of nothing, and -2 or 99 is refused. The count is written even on refusal, so
    // callers must heed the result.
    const auto value = static_cast<int32_t>(event.Payload().Get(COVMerchantEvent::kValue));
    count = value == -1 ? 1 : value;
    if (count >= 0 && count <= static_cast<int32_t>(kMaxPayloadEntries))
        return true;
    LogPeerLine("Merchant message dropped: count " + std::to_string(value));
    return false;
}

// The floor of zero matters as much as the cap: using one from a stock of 0.4 leaves 0, not -0.6.
float Capped(float value, float cap) {
    return std::clamp(value, 0.0f, cap);
}

// The colonist and trader messages each carry one; the doubling flag counts
// it twice.
int32_t JourneyCount(const CCountry& country) {
    return country.m_alternativeBanner == 1 ? 2 : 1;
}

std::unique_ptr<COVColonistEvent> Journey(const CCountry& country, uint32_t type, uint32_t province,
                                          uint32_t success) {
    return std::make_unique<COVColonistEvent>(type, country.GetId(), country.GetNumber(), province,
                                              success, 0);
}

// The count goes in as unsigned, so -1 survives the trip and is read back as one merchant by
// MerchantCountOf.
std::unique_ptr<COVMerchantEvent> MerchantMessage(const CCountry& country, uint32_t type,
                                                  uint32_t province, int32_t count, uint8_t success,
                                                  const CDate& arrival) {
    auto event = std::make_unique<COVMerchantEvent>(type, country.GetId());
    COVEventData& payload = event->Payload();
    payload.Set(COVMerchantEvent::kCentre, province);
    payload.Set(COVMerchantEvent::kArrival, arrival);
    payload.Set(COVMerchantEvent::kCountry, country.GetId());
    payload.Set(COVMerchantEvent::kValue, static_cast<uint32_t>(count));
    payload.Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, province));
    payload.Set(COVMerchantEvent::kSuccess, success);
    return event;
}

// The host's spending reaches every machine.
void ExecuteLoseMoney(const CCountry& country, float amount, uint32_t kind) {
    auto event = std::make_unique<COVDataEvent>(EVT_LOSEMONEY, country.GetId());
    event->Payload().Set(MoneyPayload::kAmount, amount);
    event->Payload().Set(MoneyPayload::kKind, kind);
    ExecuteAndSendEvent(std::move(event));
}

// The stock change of a step every machine runs stays on this machine; the
// host's own steps send theirs.
void ExecuteSimple(const CCountry& country, uint32_t type) {
    ExecuteEvent(std::make_unique<COVSimpleEvent>(type, country.GetId()));
}
void ExecuteAndSendSimple(const CCountry& country, uint32_t type) {
    ExecuteAndSendEvent(std::make_unique<COVSimpleEvent>(type, country.GetId()));
}

// Every neighbour of the province owned by another country likes the new
// settler one point less.
void OffendNeighbours(const CCountry& country, const CProvince& province) {
    // The loop goes by province, not by country: an owner of three neighbouring provinces is
    // offended three times, for -3 in all. Unowned neighbours and the settler's own are passed
    // over.
    for (const ProvinceNeighbour& link : province.neighbours) {
        const CProvince* neighbour = GetProvince(link.id);
        if (!neighbour)
            continue;
        const int32_t owner = neighbour->GetOwnerNumber();
        if (neighbour->GetOwner() && owner != static_cast<int32_t>(country.GetNumber()))
            ChangeRelationMutual(country.GetNumber(), static_cast<uint32_t>(owner), -1.0f);
    }
}

// A country with no entry in the centre counts as share 0, so callers need no null test.
float ShareOf(const CCentreOfTrade& centre, uint32_t country) {
    const CCotMerchant* entry = centre.GetMerchant(country);
    return entry ? entry->level : 0.0f;
}

// The month, day and year of the arrival as one word (day in the lowest
// byte, month in the next, year in the upper half).
uint32_t DateWord(const CDate& date) {
    // Day 14, month 3, year 1492 gives 14 + 3 * 256 + 1492 * 65536 = 97780494. The casts to narrow
    // unsigned types keep a negative field from spilling its sign bits into the others.
    return static_cast<uint32_t>(static_cast<uint8_t>(date.day)) |
           static_cast<uint32_t>(static_cast<uint8_t>(date.month)) << 8 |
           static_cast<uint32_t>(static_cast<uint16_t>(date.year)) << 16;
}

// The settled province's map, screens and computer player follow.
void AfterSettling(CCountry& country, const CProvince& province) {
    // Called once ownership and population are settled, so the recount and the redrawn map show
    // the final state.
    country.RecountProvinces();
    RecolourMap(g_viewingCountry, g_mapMode);
    SendRefreshWindows();
    NotifyAI(22, country.GetNumber(), static_cast<uint32_t>(province.GetNumber()));
    NotifyAI(23, country.GetNumber(), static_cast<uint32_t>(province.GetNumber()));
}

// The settler itself does not count, and neither does a country that is missing. Counter-reformed
// passes as catholic.
bool IsCatholicPower(uint32_t number, uint32_t settler) {
    const CCountry* country = CountryOfNumber(number);
    return country && number != settler &&
           (country->m_religion.stateReligion == RELIGION_CATHOLIC ||
            country->m_religion.stateReligion == RELIGION_COUNTERREFORM);
}

// A colony outside Europe while Spain, Portugal and the Papacy are all
// catholic raises the demarcation treaty once it is not yet recorded.
void RaiseDemarcation(const CCountry& country, const CProvince& province) {
    if (!IsHost() || !g_raiseDemarcationEvent || province.continent == 2 ||
        g_globals.EventFlag(0) || g_gameType == 2)
        return;
    // All three must pass, and the first that fails ends it. As IsCatholicPower refuses the
    // settler, a colony founded by one of these three countries does not raise the treaty.
    for (uint32_t power : {8u, 5u, 46u})
        if (!IsCatholicPower(power, country.GetNumber()))
            return;
    g_raiseDemarcationEvent(GameRand());
}

} // namespace

// --- the stock of colonists, merchants and diplomats ---

int CCountry::OnUseColonist(COVEvent&) {
    // The stock is fractional: using one takes a whole point off, and Capped holds the rest
    // between 0 and 6.
    m_colonists = Capped(m_colonists - 1.0f, kStockCap);
    return EVENT_CONSUMED;
}

int CCountry::OnUseDiplomat(COVEvent&) {
    m_diplomats = Capped(m_diplomats - 1.0f, kStockCap);
    return EVENT_CONSUMED;
}

int CCountry::OnUseMerchant(COVEvent&) {
    // The merchant cap belongs to the country and is asked for anew each time, unlike the fixed
    // cap of the other two stocks.
    m_merchants = Capped(m_merchants - 1.0f, GetMerchantCap());
    return EVENT_CONSUMED;
}

int CCountry::OnGetColonist(COVEvent&) {
    AddColonists(1.0f);
    return EVENT_CONSUMED;
}

int CCountry::OnGetMerchant(COVEvent&) {
    AddMerchants(1.0f);
    return EVENT_CONSUMED;
}

int CCountry::OnGetDiplomat(COVEvent&) {
    AddDiplomats(1.0f);
    return EVENT_CONSUMED;
}

// --- colonists and traders ---

namespace {

// The journey of a colonist or trader leaving for the province.
void SendOff(CCountry& country, COVEvent& event, bool trader) {
    // This is a reference into the event, so the arrival and success the host writes below are the
    // ones read back from it further down.
    const COVEventData& payload = event.Payload();
    const uint32_t id = payload.Get(COVColonistEvent::kProvince);
    // Refused before a colonist is used, money is spent or a traveller is listed.
    if (!NamedLandProvince(event, id))
        return;
    // A journey made on the host itself keeps the date and result it came with; only those from
    // other machines are rolled again.
    if (IsHost() && event.GetNetSender() != COVEvent::kMadeHere) {
        // Another machine's journey is rolled here, and arrives when the
        // host's calendar brings it: its own flag and date decide nothing.
        // Both go into the journey, which the host passes on to every
        // machine, the sender's too, once it has carried it out.
        const auto province = static_cast<int32_t>(id);
        const CDate hostArrival =
            GetGameDate().Plus(trader ? country.GetTraderTravelTime(province)
                                      : country.GetColonistTravelTime(province));
        // The roll takes the host's arrival date, the chance for this kind of traveller and the
        // province's colonisation cost. GetProvince cannot give null here, since NamedLandProvince
        // has already found the province.
        const bool rolled = RollJourney(id, hostArrival,
                                        trader ? country.GetTraderChance(province)
                                               : country.GetColonisationChance(province),
                                        GetProvince(id)->GetColonisationCost());
        event.Payload().Set(COVColonistEvent::kArrival, hostArrival);
        event.Payload().Set(COVColonistEvent::kSuccess, rolled ? 1u : 0u);
    }
    const CDate arrival = payload.Get(COVColonistEvent::kArrival);
    // Reduced to 0 or 1, because the traveller below keeps it in one byte, where a value such as
    // 256 would turn into 0.
    const uint32_t success = payload.Get(COVColonistEvent::kSuccess) != 0 ? 1 : 0;
    // The host alone takes the stock and money and posts the outcome, otherwise each machine would
    // charge the country again. A trader also uses up one of the colonists.
    if (IsHost()) {
        const auto province = static_cast<int32_t>(id);
        ExecuteAndSendSimple(country, EVT_USE_COLONIST);
        // The message carries no price: the country's own rule gives it.
        const float price =
            trader ? country.GetTraderCost(province) : country.GetColonistCost(province);
        // Fractions of the price are dropped: 37.8 costs 37.
        ExecuteLoseMoney(country, static_cast<float>(TruncateToInt(price)),
                         trader ? kLedgerTrader : kLedgerColonist);
        // A success only leads to the arrival handler, which still looks at who owns the province
        // by then. A failure goes directly to the message that ends the journey.
        uint32_t type = 0;
        if (trader)
            type = success ? EVT_TRADER_ARRIVED : EVT_ESTABLISH_TRADEPOST_FAILED;
        else
            type = success ? EVT_COLONIST_ARRIVED : EVT_COLONISATION_FAILED;
        PostEventAtAndSend(Journey(country, type, id, success), arrival);
    }
    ScheduleExpireConstruction(country.GetNumber(),
                               trader ? kConstructionTrader : kConstructionColonist, id, arrival);
    // The traveller carries the same arrival date and result as the posted message and stays
    // listed until RemoveTraveller finds it by country and province. A country whose capital id is
    // negative starts from 0, as the field is unsigned.
    if (CMecenatList* list = GetTravellerList()) {
        const int32_t source = country.GetCapitalId();
        auto traveller = std::make_unique<CMecenat>();
        traveller->Create(static_cast<int32_t>(country.GetNumber()),
                          static_cast<uint32_t>(std::max(source, 0)), id, trader ? 1 : 0,
                          DateWord(arrival), static_cast<uint8_t>(success), trader ? 1 : 0);
        // release() gives the object up to the list, so the unique_ptr must not be used
        // afterwards.
        list->AddTail(traveller.release());
    }
    SendRefreshWindows();
}

// Undoes the listing made by SendOff. The arrival and failure handlers both call it, on the host
// and elsewhere.
void RemoveTraveller(const CCountry& country, uint32_t province) {
    if (CMecenatList* list = GetTravellerList())
        list->Remove(static_cast<int32_t>(country.GetNumber()), province);
}

} // namespace

int CCountry::OnSendColonist(COVEvent& event) {
    SendOff(*this, event, false);
    return EVENT_CONSUMED;
}

int CCountry::OnSendTrader(COVEvent& event) {
    SendOff(*this, event, true);
    return EVENT_CONSUMED;
}

// The province may have changed hands during the journey, so the host judges the owner now.
// Unowned land or the country's own leads to OnColonise; another's land sends the colonist back
// through OnColonisationBounced.
int CCountry::OnColonistArrived(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVColonistEvent::kProvince);
    const CProvince* province = NamedLandProvince(event, id);
    if (!province)
        return EVENT_CONSUMED;
    RemoveTraveller(*this, id);
    if (IsHost()) {
        const CCountry* owner = province->GetOwner();
        const uint32_t type = !owner || owner == this ? EVT_COLONISE : EVT_COLONISATION_BOUNCED;
        ExecuteAndSendEvent(Journey(*this, type, id, 1));
    }
    return EVENT_CONSUMED;
}

// Stricter than the colonist's arrival: a city in the province turns the trader away even when the
// country owns the land itself.
int CCountry::OnTraderArrived(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVColonistEvent::kProvince);
    const CProvince* province = NamedLandProvince(event, id);
    if (!province)
        return EVENT_CONSUMED;
    RemoveTraveller(*this, id);
    if (IsHost()) {
        const CCountry* owner = province->GetOwner();
        const bool free = !province->GetCity() && (!owner || owner == this);
        ExecuteAndSendEvent(Journey(
            *this, free ? EVT_ESTABLISH_TRADEPOST : EVT_ESTABLISH_TRADEPOST_BOUNCED, id, 1));
    }
    return EVENT_CONSUMED;
}

// Takes the province, then founds a colony or adds people to the one there. With the doubling flag
// the loop runs twice, so on empty land the first pass founds the colony and the second adds 100
// to it.
int CCountry::OnColonise(COVEvent& event) {
    CProvince* province =
        NamedLandProvince(event, event.Payload().Get(COVColonistEvent::kProvince));
    if (!province)
        return EVENT_CONSUMED;
    const int32_t id = province->GetNumber();
    // A success puts the counter at 9999, while OnColonisationFailed adds one for each failure.
    m_colonialAttempts = 9999;
    province->ChangeOwner(this);

    for (int32_t i = 0; i < JourneyCount(*this); ++i) {
        // Looked up in every pass, since the first may just have founded the city.
        CCity* city = province->GetCity();
        if (!city) {
            FoundColony(id);
            province->religion = static_cast<int32_t>(m_religion.stateReligion);
            AddBaseVictoryPoints(kEstablishmentPoints, 0.8f);
            // Slots 1 to 4 belong to colonies and 5 to 7 to trading posts. A colony that gets one
            // of its slots earns 0.8 + 5.0 = 5.8 points, any other 0.8.
            const uint32_t slot = g_globals.establishments.Claim(*province);
            if (slot >= 1 && slot <= 4)
                AddBaseVictoryPoints(kEstablishmentPoints, 5.0f);
        } else {
            // The 100 settlers are added before the test. A city of 550 becomes 650, which is past
            // 600, so natives of level 3 add 300 more for 950. A city of 500 reaches exactly 600
            // and must wait for the next colonist.
            city->SetPopulation(city->GetPopulation() + kColonyGrowth);
            const int32_t level = province->natives;
            if (level > 0 && city->GetPopulation() > kSettledPopulation) {
                city->SetPopulation(city->GetPopulation() + static_cast<float>(level) * 100.0f);
                province->SetMapSymbolLevel(0);
            } else {
                // While natives remain apart, or where there are none, each new group sets the
                // province to the country's faith. The branch that absorbs natives leaves the
                // religion as it was.
                province->religion = static_cast<int32_t>(m_religion.stateReligion);
            }
        }
        // Inside the loop, so a doubled colonist offends the neighbours twice.
        OffendNeighbours(*this, *province);
    }

    AfterSettling(*this, *province);
    UpdateMissionProgress(2);
    UpdateMissionProgress(5);
    RaiseDemarcation(*this, *province);
    return EVENT_CONSUMED;
}

// Follows the same path as OnColonise, with a post in place of a city: the first trader founds it
// and later ones raise its level.
int CCountry::OnEstablishTradepost(COVEvent& event) {
    CProvince* province =
        NamedLandProvince(event, event.Payload().Get(COVColonistEvent::kProvince));
    if (!province)
        return EVENT_CONSUMED;
    const int32_t id = province->GetNumber();
    province->ChangeOwner(this);

    for (int32_t i = 0; i < JourneyCount(*this); ++i) {
        CTradingPost* post = province->GetTradingPost();
        if (!post) {
            // The pointer above is still null after founding, so the post is fetched again to lift
            // it to level 1.
            FoundTradingPost(id);
            // A new post starts at level 1.
            if (CTradingPost* founded = province->GetTradingPost();
                founded && founded->level < 1.0f)
                founded->level = 1.0f;
            AddBaseVictoryPoints(kEstablishmentPoints, 0.4f);
            const uint32_t slot = g_globals.establishments.Claim(*province);
            if (slot >= 5 && slot <= 7)
                AddBaseVictoryPoints(kEstablishmentPoints, 5.0f);
        } else {
            // Growth stops at 6: a post at 5.5 goes to 6, and further traders change nothing but
            // the neighbours' opinion.
            post->level = std::min(post->level + 1.0f, kMaxShare);
        }
        OffendNeighbours(*this, *province);
    }

    AfterSettling(*this, *province);
    UpdateMissionProgress(6);
    return EVENT_CONSUMED;
}

// The attempt counts even when the province id is refused; only the removal of the traveller needs
// a valid one.
int CCountry::OnColonisationFailed(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVColonistEvent::kProvince);
    if (NamedProvince(event, id))
        RemoveTraveller(*this, id);
    ++m_colonialAttempts;
    return EVENT_CONSUMED;
}

// Unlike a failed colonist, a failed trader leaves m_colonialAttempts alone.
int CCountry::OnEstablishTradepostFailed(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVColonistEvent::kProvince);
    if (NamedProvince(event, id))
        RemoveTraveller(*this, id);
    return EVENT_CONSUMED;
}

// Sent when the province was found in another country's hands. It gives back the colonist that
// SendOff used, but not the money spent on the journey.
int CCountry::OnColonisationBounced(COVEvent&) {
    // The colonist comes home.
    AddColonists(1.0f);
    return EVENT_CONSUMED;
}

// --- merchants ---

int CCountry::OnSendMerchant(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t id = payload.Get(COVMerchantEvent::kProvince).number;
    CProvince* province = NamedProvince(event, id);
    int32_t count = 0;
    // Count and cost come from the message and are checked before anything changes. Unlike a
    // colonist's price, the cost is later charged as sent, so its range matters.
    if (!province || !MerchantCountOf(event, count) ||
        !IsFigureWithin(payload.Get(COVMerchantEvent::kCost), kPaymentRange, "send merchant",
                        m_number))
        return EVENT_CONSUMED;
    if (IsHost() && event.GetNetSender() != COVEvent::kMadeHere) {
        // Another machine's merchant is rolled here, and arrives when the
        // host's calendar brings it: its own flag and date decide nothing.
        // Both go into the voyage, which every machine then carries out.
        event.Payload().Set(COVMerchantEvent::kArrival,
                            GetGameDate().Plus(GetCapitalDistanceSpan(static_cast<int32_t>(id))));
        event.Payload().Set(COVMerchantEvent::kSuccess,
                            static_cast<uint8_t>(RollMerchant(GetMerchantSuccessChance()) ? 1 : 0));
    }
    CCentreOfTrade* centre = province->centreOfTrade;
    const CDate arrival = payload.Get(COVMerchantEvent::kArrival);
    const uint8_t success = payload.Get(COVMerchantEvent::kSuccess) != 0 ? 1 : 0;
    if (centre) {
        CCotMerchant* entry = centre->GetMerchant(m_number);
        // The entry may be made before the country has a merchant in the centre, just to hold the
        // voyage. The level is then raised on success by OnExecMerchantSuccess.
        if (!entry) {
            auto made = std::make_unique<CCotMerchant>();
            made->country = static_cast<int32_t>(m_number);
            entry = made.get();
            centre->SetMerchant(std::move(made));
        }
        // One voyage is listed per message, whatever its count, and OnExecMerchantSuccess takes
        // one off again.
        CMerchantVoyage voyage;
        voyage.location = centre->GetProvinceId();
        voyage.country = static_cast<int32_t>(m_number);
        voyage.success = success;
        voyage.arrival = arrival;
        entry->extra.push_back(voyage);
    }
    if (IsHost()) {
        ExecuteAndSendSimple(*this, EVT_USE_MERCHANT);
        ExecuteLoseMoney(*this, static_cast<float>(payload.Get(COVMerchantEvent::kCost)),
                         kLedgerMerchant);
        // Posted without being sent, because OnReqMerchantSuccess does its work on the host alone
        // and sends the result on from there.
        PostEventAt(MerchantMessage(*this, EVT_REQ_MERCHANT_SUCCESS, id, count, success, arrival),
                    arrival);
    }
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// The last decision at the date of arrival. It may turn a success into a failure, and then sends
// the final word to all machines so that they apply the same result.
int CCountry::OnReqMerchantSuccess(COVEvent& event) {
    if (!IsHost())
        return EVENT_CONSUMED;
    const COVEventData& payload = event.Payload();
    const uint32_t id = payload.Get(COVMerchantEvent::kProvince).number;
    const CProvince* province = NamedProvince(event, id);
    int32_t count = 0;
    if (!province || !MerchantCountOf(event, count))
        return EVENT_CONSUMED;
    uint8_t success = payload.Get(COVMerchantEvent::kSuccess) != 0 ? 1 : 0;
    // Above a share of 4 the country needs trade level 3. At share 5 with trade level 2 the
    // merchant fails, while at exactly 4 it still gets through.
    if (province->centreOfTrade && ShareOf(*province->centreOfTrade, m_number) > 4.0f &&
        m_technology.trade.GetLevel() < 3)
        success = 0;
    // The count goes on as it came, so -1 is still -1 and the receiver turns it into 1 itself.
    ExecuteAndSendEvent(MerchantMessage(*this, EVT_EXEC_MERCHANT_SUCCESS, id,
                                        static_cast<int32_t>(payload.Get(COVMerchantEvent::kValue)),
                                        success, payload.Get(COVMerchantEvent::kArrival)));
    return EVENT_CONSUMED;
}

namespace {

// The rival whose merchant a refused or failed merchant tries to drive
// out; -1 when none.
int32_t ChooseRival(const CCountry& country, const CCentreOfTrade& centre) {
    // A country whose share truncates to 6 is chosen outright, without a roll. Should more than
    // one qualify, the highest number wins, as later ones overwrite earlier ones.
    int32_t rival = -1;
    for (uint32_t n = 0; n < kCountrySlots; ++n)
        if (n != country.GetNumber() && CountryOfNumber(n) &&
            static_cast<int32_t>(ShareOf(centre, n)) == 6)
            rival = static_cast<int32_t>(n);
    if (rival >= 0)
        return rival;
    // Lower than any score below, which is at least 1, so the first eligible country is always
    // taken and a rival is found whenever one has a share.
    int32_t best = -100;
    for (uint32_t n = 0; n < kCountrySlots; ++n) {
        const CCountry* other = CountryOfNumber(n);
        const float share = ShareOf(centre, n);
        if (n == country.GetNumber() || !other || share <= 0.0f)
            continue;
        // The highest score is ousted. A roll of 15, war +20, share 2 for +6, no alliance +5 and
        // ADM 6 for +4 give 50. Three merchants at home take off 9, leaving 41, and a trade
        // efficiency of 0.5 takes off 10 more, for 31.
        int32_t v = GameRand() % 10 + 10;
        if (country.m_diplomacy.IsAtWarWith(n))
            v += 20;
        if (other->m_major != 0)
            v -= 10;
        if (other->IsTradingNation())
            v -= 10;
        v += 3 * static_cast<int32_t>(share);
        if (country.m_diplomacy.IsTradeRefusedBy(n))
            v += 4;
        if (!country.IsAlliedWith(n))
            v += 5;
        if (country.m_religion.stateReligion != other->m_religion.stateReligion)
            v += 3;
        v += 10 - other->GetMonarchAdm();
        const float merchants = other->m_merchants;
        // The stock weighs roughly as its square: 2.5 merchants take off 2 * 2.5 = 5. The
        // subtraction is done in 64 bits and saturated, so a huge stock cannot wrap round.
        v = SaturateToInt32(int64_t{v} - TruncateToInt32(std::trunc(merchants) * merchants));
        const int32_t r = std::max(
            1, TruncateToInt32(static_cast<float>(v) - 20.0f * other->GetTradeEfficiency()));
        // Strictly greater, so on a tie the lower country number stays the rival.
        if (r > best) {
            best = r;
            rival = static_cast<int32_t>(n);
        }
    }
    return rival;
}

} // namespace

// Each merchant either takes a place in the centre, which every machine works out alike, or tries
// to drive out a rival, which the host alone decides and sends on as EVT_LOSE_TRADELEVEL.
int CCountry::OnExecMerchantSuccess(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t id = payload.Get(COVMerchantEvent::kProvince).number;
    CProvince* province = NamedProvince(event, id);
    int32_t count = 0;
    if (!province || !MerchantCountOf(event, count))
        return EVENT_CONSUMED;
    CCentreOfTrade* centre = province->centreOfTrade;
    if (!centre)
        return EVENT_CONSUMED;
    const bool success = payload.Get(COVMerchantEvent::kSuccess) != 0;
    // The doubling flag applies to the whole count: 2 merchants become 4. With a count of 0
    // nothing is placed and the voyage stays listed.
    const int32_t n = count * (m_alternativeBanner == 1 ? 2 : 1);
    if (CCotMerchant* entry = centre->GetMerchant(m_number); entry && n > 0)
        entry->RemoveFirstVoyage();

    const int32_t player = LocalPlayer();
    bool placed = false;
    for (int32_t i = 0; i < n; ++i) {
        // A success is placed at once unless MayCompeteInCentre says yes; then it must fight for
        // its place just as a failed merchant does. The question is put again for each merchant.
        if (success && !MayCompeteInCentre(province->GetNumber())) {
            if (IsLocalHuman())
                PostGameMessage1At(kNoticeMerchantPlaced, m_number, province->name, province->name,
                                   province->GetNumber());
            // Fetched anew each time, because the pass before may have created the entry.
            CCotMerchant* entry = centre->GetMerchant(m_number);
            if (!entry) {
                auto made = std::make_unique<CCotMerchant>();
                made->country = static_cast<int32_t>(m_number);
                made->level = 1.0f;
                centre->SetMerchant(std::move(made));
            } else if (entry->level >= kMaxShare) {
                // With the share already full the merchant goes back to the stock. The message
                // stays on this machine, since the others reach this same line themselves.
                ExecuteSimple(*this, EVT_GET_MERCHANT);
            } else {
                entry->level = std::min(entry->level + 1.0f, kMaxShare);
                // Rising above 5 counts as the monopoly, so a step from 5 to 6 is announced, to
                // the country itself or else to the local player.
                if (entry->level > 5.0f) {
                    if (IsLocalHuman())
                        PostGameMessage1At(kNoticeMonopoly, m_number, province->name,
                                           province->name, province->GetNumber());
                    else if (player >= 0 && player < static_cast<int32_t>(kCountrySlots))
                        PostGameMessage2At(kNoticeMonopolyOther, static_cast<uint32_t>(player),
                                           GetName(), GetName(), province->name,
                                           province->GetNumber());
                }
            }
            centre->RecountTotal();
            AddBaseVictoryPoints(kEconomyPoints, 0.05f);
            placed = true;
            continue;
        }
        // The choice of a rival and the contest use random numbers, so other machines stop here
        // and wait for the message that tells them the result.
        if (!IsHost())
            continue;
        const int32_t rival = ChooseRival(*this, *centre);
        // A merchant that was to succeed but has nobody to oust is sent round again as one
        // failure. That message carries success 0, so it cannot post another and the chain ends.
        if (rival < 0) {
            if (success)
                PostAndSendEventNow(MerchantMessage(*this, EVT_EXEC_MERCHANT_SUCCESS, id, -1, 0,
                                                    payload.Get(COVMerchantEvent::kArrival)));
            continue;
        }
        const CCountry* other = CountryOfNumber(rival);
        // Efficiency 0.6 against 0.4 differs by 0.2, which is cut to 0, giving 10 * 1. Stability 2
        // against 1 makes that 11, times 5 is 55, and ADM 6 against 4 adds 6, for a chance of 61.
        const int chance =
            5 * (10 * (static_cast<int32_t>(GetTradeEfficiency() - other->GetTradeEfficiency()) +
                       1) +
                 static_cast<int32_t>(GetStability() - other->GetStability())) +
            3 * (GetMonarchAdm() - other->GetMonarchAdm());
        // In the tutorial the rival loses without a roll.
        if (IsTutorialGame() || RollPercent(chance) >= 2) {
            // Addressed to the rival, with this country named as the cause. The rival drops a
            // level, but the winner's own share does not rise from it.
            auto lose = std::make_unique<COVDataEvent>(EVT_LOSE_TRADELEVEL, other->GetId());
            lose->Payload().Set(LoseTradeLevelPayload::kProvince, id);
            lose->Payload().Set(LoseTradeLevelPayload::kCountry, other->GetNumber());
            lose->Payload().Set(LoseTradeLevelPayload::kOther, m_number);
            ExecuteAndSendEvent(std::move(lose));
        }
    }
    // The seat's owner learns where the merchants' capital lies: the host
    // tells every machine, after this message, which every machine carries
    // out (run at once it would reach the rest of the message on the host
    // alone).
    const CProvince* seat = GetProvince(centre->GetProvinceId());
    // A seat without an owner leaves nobody to tell. The message also needs at least one merchant
    // placed and a capital the owner has not yet discovered.
    const CCountry* owner = seat ? seat->GetOwner() : nullptr;
    const int32_t capital = GetCapitalId();
    if (placed && IsHost() && owner && GetProvince(capital) && capital >= kFirstProvinceId &&
        !IsProvinceDiscovered(owner->GetNumber(), capital))
        PostAndSendEventNow(std::make_unique<COVProvinceEvent>(EVT_DISCOVERPROVINCE, owner->GetId(),
                                                               static_cast<uint32_t>(capital)));
    UpdateMissionProgress(4);
    NotifyAI(24, m_number, id);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// This country is the loser, and the other named in the message drove its merchant out. The
// loser's share falls by one, and relations between the two fall by 5.
int CCountry::OnLoseTradeLevel(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t id = payload.Get(LoseTradeLevelPayload::kProvince);
    const uint32_t other = payload.Get(LoseTradeLevelPayload::kOther);
    CProvince* province = NamedProvince(event, id);
    // The other's number is checked before anything changes, as it goes into a notice and into the
    // relations below.
    if (!province || !IsCountryNumber(event, other))
        return EVENT_CONSUMED;
    CCentreOfTrade* centre = province->centreOfTrade;
    if (!centre)
        return EVENT_CONSUMED;
    if (CCotMerchant* entry = centre->GetMerchant(m_number)) {
        entry->level = std::min(entry->level - 1.0f, kMaxShare);
        const int32_t player = LocalPlayer();
        // The notices come before the removal, because they read the remaining level from the
        // entry, which must not be touched once RemoveMerchant has run.
        if (IsLocalHuman())
            PostGameMessage2At(kNoticeMerchantLost, m_number, province->name, province->name,
                               FormatText("%d", static_cast<int32_t>(entry->level)),
                               province->GetNumber());
        else if (player >= 0 && static_cast<uint32_t>(player) == other)
            PostGameMessage2At(kNoticeMerchantOusted, other, province->name, province->name,
                               GetName(), province->GetNumber());
        // A remainder below a full level is dropped too: 1.5 falls to 0.5 and the entry goes, just
        // as 1.0 falling to 0 does.
        if (entry->level < 1.0f)
            centre->RemoveMerchant(m_number);
        ChangeRelationMutual(m_number, other, -5.0f);
    }
    // Comes after the removal, so the total no longer counts the lost share.
    centre->RecountTotal();
    return EVENT_CONSUMED;
}

// --- manufactories ---

int CCountry::OnExecBuildFacility(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t id = payload.Get(COVFacilityEvent::kProvince);
    CProvince* province = NamedProvince(event, id);
    // The cost must be present before it is read; a message without one is dropped with nothing
    // spent.
    if (!province || !payload.Holds(COVFacilityEvent::kCost)) {
        LogPeerLine("Facility message dropped: short payload");
        return EVENT_CONSUMED;
    }
    if (!IsFigureWithin(payload.Get(COVFacilityEvent::kCost), kPaymentRange, "build facility",
                        m_number))
        return EVENT_CONSUMED;
    const CDate end = payload.Get(COVFacilityEvent::kEndDate);
    // Booked directly on this machine. ExecuteLoseMoney would send the charge on to the other
    // machines as well.
    SpendMoney(kLedgerManufactory, static_cast<float>(payload.Get(COVFacilityEvent::kCost)));
    if (CCity* city = province->GetCity())
        city->StartManufactory(static_cast<int32_t>(payload.Get(COVFacilityEvent::kKind)));
    ScheduleExpireConstruction(m_number, kConstructionManufactory, id, end);
    // The point is earned when work starts, not when it is finished.
    AddBaseVictoryPoints(kEstablishmentPoints, 1.0f);
    // The host alone posts the completion for the end date; posted by each machine it would arrive
    // several times over.
    if (IsHost())
        PostEventAtAndSend(std::make_unique<COVProvinceEvent>(EVT_BUILD_FACILITY, GetId(), id),
                           end);
    RecountProvinces();
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// Only the screens are refreshed: no money or points are given back here.
int CCountry::OnBuildFacilityFailed(COVEvent&) {
    SendRefreshWindows();
    return EVENT_CONSUMED;
}
