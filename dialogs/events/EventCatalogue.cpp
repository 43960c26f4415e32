// The event numbers and their three steps: prepare (can the event happen
// to the country now, and what does it act on), describe (the arguments of
// the effect and description texts) and execute (the game messages that
// carry the effect out, sent to every machine). Every pick comes from R.
//
// The numbers 1 to 59 are the random events, 101, 102, 204, 302, 401 and
// 1101 the history events. A number without a prepare step is never valid.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Technology.h"
#include "country/rebels/CountryRebels.h"
#include "data/CountryNumbers.h"
#include "dialogs/events/EventDecisionWindow.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/server/GameServer.h"
#include "military/server/UnitServer.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/Monarch.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace events {

namespace {

// The country number that stands for the rebels. PrepareRevolt compares province controllers with
// it, and RebelArmyProvinces looks up the rebels' units under it.
constexpr uint32_t kRebels = 98;
constexpr uint32_t kMoneyKindEvent = 6;

using Event = CEventDecisionWindow;

// Clears the top bit, so the result fits a signed 32-bit number and a remainder cast to int32_t is
// never negative. Two calls for one event give the same number, so a step that draws several
// values takes different remainders of one R, and those values are linked.
uint32_t R(const Event& e) {
    return static_cast<uint32_t>(e.random) & 0x7FFFFFFFu;
}

int32_t Year() {
    return CScenario::GetGameDate().year;
}

std::string Number(int64_t value) {
    return FormatText("%lld", static_cast<long long>(value));
}

// The plus sign is part of the format, so the callers hand over gains: 400 becomes "+400$".
std::string Money(int64_t value) {
    return FormatText("+%lld$", static_cast<long long>(value));
}

std::string ProvinceName(int64_t id) {
    const CProvince* province = GetProvince(id);
    return province ? province->name : std::string();
}

// Numbers of 0 and below give an empty name without a lookup, so a value slot that was left at 0
// prints nothing.
std::string CountryName(int64_t number) {
    const CCountry* country = number > 0 ? CountryOfNumber(number) : nullptr;
    return country ? country->GetName() : std::string();
}

// Empty without a monarch. Event 11 can get here that way, since its prepare step only refuses a
// monarch who is also the minister.
std::string RulerName(const CCountry& country) {
    return country.m_monarch ? country.m_monarch->GetLeader().GetName().Shown() : std::string();
}

// The provinces of one of the country's lists that pass the test, in the
// list's order.
template <class Test> std::vector<int32_t> Gather(CIntList& list, Test test) {
    // Ids without a province are dropped before the test, so the test gets an existing province
    // and callers may use GetProvince on a gathered id without checking for null. The list's order
    // matters, because PickInto turns R into an index: another order would make the same R choose
    // another province.
    std::vector<int32_t> found;
    list.ForEach([&](int32_t id) {
        if (const CProvince* province = GetProvince(id); province && test(*province))
            found.push_back(id);
    });
    return found;
}

// Picks by R among the candidates: false (the event stays invalid) for
// none.
bool PickInto(Event& e, const std::vector<int32_t>& candidates) {
    // With five candidates an R of 17 gives index 2. The subject is written only on success; on an
    // empty list it keeps the 0 that RunPrepare gave it.
    if (candidates.empty())
        return false;
    e.subject = static_cast<uint32_t>(candidates[R(e) % candidates.size()]);
    return true;
}

// The province's own record decides here, not the country's list. Several prepare steps ask this
// of provinces taken from m_ownedProvinces, so both must agree before a province becomes a
// candidate.
bool Owns(const CProvince& province, const CCountry& country) {
    return province.GetOwnerNumber() == static_cast<int32_t>(country.GetNumber());
}

// Leaves out provinces that belong to the country but are held by someone else, such as an enemy
// or the rebels. The events that raise ships or enlarge a fortress ask for this stronger test.
bool OwnsAndControls(const CProvince& province, const CCountry& country) {
    return Owns(province, country) &&
           province.GetControllerNumber() == static_cast<int32_t>(country.GetNumber());
}

// The kinds 1 to 5 are the same numbers that EVT_CREATE_PRODUCTION_FACILITY carries and that
// events 27, 39 and 52 work with, so this table and those events have to change together. Another
// kind, 0 included, has no key.
const char* FacilityKey(int32_t kind) {
    switch (kind) {
    case 1:
        return "FACILITY_LUXURYGOODS";
    case 2:
        return "FACILITY_WEAPONS";
    case 3:
        return "FACILITY_NAVALEQUIPMENTS";
    case 4:
        return "FACILITY_REFINERY";
    case 5:
        return "FACILITY_MANUFACTUREDGOODS";
    default:
        return "";
    }
}

// A kind without a key gives an empty text and the database is not asked.
std::string FacilityText(int32_t kind) {
    const char* key = FacilityKey(kind);
    return *key ? g_textDatabase.GetText(key) : std::string();
}

// A length of time, made by adding months to a default date and used as the duration for
// AddModifier. InMonths is the counterpart for a point in time, counted from the current game date
// and used for delayed messages and expiry dates. The two share a type, so the compiler will not
// notice a mix-up.
CDate Months(int32_t months) {
    CDate date;
    date.AddMonths(months);
    return date;
}

CDate InMonths(int32_t months) {
    CDate date = CScenario::GetGameDate();
    date.AddMonths(months);
    return date;
}

// --- the messages ---

// Type 209: the city's new population, fortress level and manufactory.
void CityState(uint32_t province, uint32_t value, float population) {
    // A province that does not exist or has no city sends nothing, so callers need not test for a
    // city first.
    const CProvince* p = GetProvince(province);
    const CCity* city = p ? p->GetCity() : nullptr;
    if (!city)
        return;
    auto message =
        std::make_unique<COVDataEvent>(EVT_UNNAMED_209, ObjectId(kProvinceIdType, province));
    message->Payload().Set(CityStatePayload::kValue, value);
    message->Payload().Set(CityStatePayload::kPopulation, population);
    // The level and the manufactory are read from the city as it stands and sent along, because
    // the message carries the city's state together with the new population. The inner cast drops
    // a fraction before the level goes out as a float.
    message->Payload().Set(CityStatePayload::kFortressLevel,
                           static_cast<float>(static_cast<int32_t>(city->GetFortress().level)));
    message->Payload().Set(CityStatePayload::kManufactory, city->manufactory);
    PostAndSendEventNow(std::move(message));
}

// Answers 0 without a province or city. That value does no harm in CityState, which sends nothing
// in the same case.
float PopulationOf(uint32_t province) {
    const CProvince* p = GetProvince(province);
    return p && p->GetCity() ? p->GetCity()->GetPopulation() : 0.0f;
}

// A new army (fleet) of the country in the province, ready today, under a
// new id, created at once on every machine; answers the id.
ObjectId NewUnit(const CCountry& c, uint32_t province, bool fleet, uint32_t first,
                 uint32_t second) {
    std::unique_ptr<COVEvent> message;
    if (fleet)
        message = std::make_unique<COVFleetEvent>(EVT_CREATE_FLEET, c.GetId());
    else
        message = std::make_unique<COVArmyEvent>(EVT_CREATE_ARMY, c.GetId());
    // The id is drawn before the message is filled, since it has to travel inside it; a later
    // message can then name the same unit.
    const ObjectId unit = NewObjectId();
    const CDate today = CScenario::GetGameDate();
    COVEventData& payload = message->Payload();
    payload.Set(NewUnitHead::kProvince, province);
    payload.Set(NewUnitHead::kDate, today);
    payload.Set(NewUnitHead::kUnit, unit);
    payload.Set(NewUnitHead::kReady, today);
    payload.Set(NewUnitHead::kCountry, c.GetId());
    // The two counts change their meaning with the kind of unit: warships and galleys for a fleet,
    // infantry and cavalry for an army. Event 26 passes 3 and 0 for three warships, event 59
    // passes 1000 and 0 for an army of foot only.
    if (fleet) {
        payload.Set(COVFleetEvent::kWarships, first);
        payload.Set(COVFleetEvent::kGalleys, second);
    } else {
        payload.Set(COVArmyEvent::kInfantry, first);
        payload.Set(COVArmyEvent::kCavalry, second);
    }
    // Executed before the function returns, not merely posted, because the callers use the id
    // straight away: events 58 and 59 give the unit a leader next, and event 26 puts an army on
    // the fleet.
    ExecuteAndSendEvent(std::move(message));
    return unit;
}

// A new random leader of the country takes command of the new unit.
void LeadNewUnit(const CCountry& c, const ObjectId& unit, int32_t category) {
    // The unit must have been created before this call, as the message names it by id. The
    // category has to suit the unit: the callers pass an admiral for a fleet and a general for an
    // army.
    SendActivateLeader(c, CreateRandomLeader(c.GetNumber(), unit, category), unit);
}

void Now(std::unique_ptr<COVEvent> message) {
    PostAndSendEventNow(std::move(message));
}

// For messages that the type and the country's id describe completely; no payload is set.
void SimpleTo(uint32_t type, const CCountry& country) {
    Now(std::make_unique<COVSimpleEvent>(type, country.GetId()));
}

// A rise or fall of the country's stability by one level: a message of the
// size of its type, whose payload past the head nobody reads; another
// machine refuses one of another size.
void StabilityTo(uint32_t type, const CCountry& country) {
    Now(std::make_unique<COVDataEvent>(type, country.GetId()));
}

void GainMoney(const CCountry& country, float amount) {
    auto message = std::make_unique<COVDataEvent>(EVT_GAINMONEY, country.GetId());
    message->Payload().Set(MoneyPayload::kAmount, amount);
    message->Payload().Set(MoneyPayload::kKind, kMoneyKindEvent);
    Now(std::move(message));
}

// A negative amount takes investment away; events 41, 43 and 45 use it that way.
void TrackChange(uint32_t type, const CCountry& country, float amount) {
    auto message = std::make_unique<COVDataEvent>(type, country.GetId());
    message->Payload().Set(TrackInvestmentPayload::kAmount, amount);
    Now(std::move(message));
}

// Builds the message without sending it, because events 11 and 47 send one at once and post a
// second for later. The arguments run adm, dip, mil, whereas event 10 keeps its minister's values
// in the order adm, mil, dip, so take care when copying between the two.
std::unique_ptr<COVEvent> MonarchValues(const CCountry& country, int32_t adm, int32_t dip,
                                        int32_t mil) {
    auto message = std::make_unique<COVDataEvent>(EVT_SET_MONARCH_VALUES, country.GetId());
    message->Payload().Set(MonarchValuesPayload::kAdm, adm);
    message->Payload().Set(MonarchValuesPayload::kDip, dip);
    message->Payload().Set(MonarchValuesPayload::kMil, mil);
    return message;
}

// The meaning of the value hangs on the type: a religion for EVT_CHANGE_RELIGION_PROVINCE, a
// facility kind for EVT_CREATE_PRODUCTION_FACILITY.
void ProvinceValue(uint32_t type, uint32_t province, int32_t value) {
    auto message = std::make_unique<COVDataEvent>(type, ObjectId(kProvinceIdType, province));
    message->Payload().Set(ProvinceValuePayload::kValue, value);
    Now(std::move(message));
}

void ProvinceIncome(uint32_t province, float amount) {
    auto message = std::make_unique<COVDataEvent>(EVT_CHANGE_INCOME_PROVINCE,
                                                  ObjectId(kProvinceIdType, province));
    message->Payload().Set(ProvinceAmountPayload::kAmount, amount);
    Now(std::move(message));
}

// Events 24, 25 and 50 share this message and differ only in the change and the other country; the
// amount and the kind are fixed here, so altering them touches all three.
void ExecRelation(const CCountry& country, float change, uint32_t other) {
    auto message = std::make_unique<COVDataEvent>(EVT_EXEC_RELATION, country.GetId());
    message->Payload().Set(ExecRelationPayload::kChange, change);
    message->Payload().Set(ExecRelationPayload::kAmount, -10.0f);
    message->Payload().Set(ExecRelationPayload::kKind, 26u);
    message->Payload().Set(ExecRelationPayload::kCountry, country.GetNumber());
    message->Payload().Set(ExecRelationPayload::kOther, other);
    ExecuteAndSendEvent(std::move(message));
}

// --- prepare steps ---

// Track investments of a quarter of the next level's cost, 100..1000.
int32_t QuarterCost(const Technology& track) {
    // A next level costing 3000 gives 750. One costing 200 would give 50 and is raised to 100, one
    // costing 6000 would give 1500 and is held to 1000.
    return std::clamp(track.GetNextLevelCost() / 4, 100, 1000);
}

// The provinces where the rebels have an army.
std::vector<int32_t> RebelArmyProvinces() {
    // Two armies in one province put its number in twice, which is harmless to PrepareRevolt since
    // it only searches the list. The result is empty when the rebels' country does not exist.
    std::vector<int32_t> found;
    if (CCountry* rebels = CountryOfNumber(kRebels))
        rebels->m_units.ForEach([&found](CUnit* unit) {
            if (unit && unit->IsArmy())
                found.push_back(unit->GetLocation());
        });
    return found;
}

bool PrepareRevolt(Event& e, CCountry& c) {
    const std::vector<int32_t> armies = RebelArmyProvinces();
    int32_t held = 0;
    // The test does two jobs in one walk: it chooses provinces free of rebels and counts those
    // with a rebel army. A province with several armies adds one to the count, not one for each
    // army. A province the rebels control without an army there is no candidate but is not counted
    // either.
    const auto candidates = Gather(c.m_ownedProvinces, [&](const CProvince& p) {
        const bool rebels = p.GetControllerNumber() == static_cast<int32_t>(kRebels);
        const bool army = std::find(armies.begin(), armies.end(), p.GetNumber()) != armies.end();
        if (army)
            ++held;
        return !rebels && !army;
    });
    // From four provinces with rebel armies upward no further revolt is allowed. The count comes
    // first, so the subject stays 0 in that case. It is complete here because Gather has already
    // walked the whole list.
    return held < 4 && PickInto(e, candidates);
}

// Events 3 and 7 share this choice and part only in Execute, where 3 raises a revolt in the
// province and 7 converts it to the state religion.
bool PrepareOtherReligion(Event& e, CCountry& c) {
    const auto state = static_cast<int32_t>(c.m_religion.stateReligion);
    return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                        return Owns(p, c) && p.GetReligion() != state;
                    }));
}

// Candidates with a city and without manufactory.
std::vector<int32_t> WithoutManufactory(CCountry& c) {
    return Gather(c.m_ownedProvinces, [&](const CProvince& p) {
        return Owns(p, c) && p.GetCity() && p.GetManufactoryType() == 0;
    });
}

bool HasFortress(const CProvince& province) {
    return province.GetFortressLevel() >= 1;
}

// New ships need walls that open on the sea: a fortress in a province with
// a port. A walled town inland would hold a fleet that can never sail.
bool HasHarbour(const CProvince& province) {
    return province.HasHarbourFortress();
}

// The other country of the number, when it exists and is not this one.
CCountry* Other(const CCountry& c, uint32_t n) {
    // One null stands for both "this country itself" and "no such country", so loops over the
    // numbers need a single test.
    return n != c.GetNumber() ? CountryOfNumber(n) : nullptr;
}

bool HoldsFortress(CCountry& country) {
    return !Gather(country.m_ownedProvinces, [&](const CProvince& p) {
                return Owns(p, country) && HasFortress(p);
            }).empty();
}

// Picks by R among country numbers into V1 (the event has no subject).
bool PickCountryInto(Event& e, const std::vector<int32_t>& candidates) {
    if (candidates.empty())
        return false;
    // The values array counts from 0, so the V1 of the comments is values[0]. The subject is left
    // alone; event 50 sets it itself afterwards.
    e.values[0] = candidates[R(e) % candidates.size()];
    return true;
}

// The country's units of one kind that stand in no combat (fleets also
// carry no army); the pick goes into V2 (number) and V4 (id type), its
// province becomes the subject, V3 the share lost and V1 the loss.
bool PrepareUnitLoss(Event& e, CCountry& c, bool fleets) {
    std::vector<CUnit*> candidates;
    c.m_units.ForEach([&](CUnit* unit) {
        if (!unit || unit->IsFleet() != fleets || UnitInCombat(*unit))
            return;
        if (fleets) {
            // A unit that calls itself a fleet but is no CNavalUnit is skipped, as its cargo could
            // not be asked for.
            const auto* fleet = dynamic_cast<const CNavalUnit*>(unit);
            if (!fleet || fleet->HasCargo())
                return;
        }
        candidates.push_back(unit);
    });
    if (candidates.empty())
        return false;
    // One R gives both the unit and the share. With four candidates and an R of 257, index 1 is
    // chosen and the share is 57 + 10 = 67 percent, so an army of 12000 loses 8040. The share runs
    // from 10 to 109 before it is held to 100.
    const uint32_t r = R(e);
    CUnit& unit = *candidates[r % candidates.size()];
    auto& v = e.values;
    v[1] = static_cast<int32_t>(unit.GetId().number);
    v[3] = unit.GetId().type;
    v[2] = std::min(static_cast<int32_t>(r % 100 + 10), 100);
    v[0] = static_cast<int32_t>(static_cast<double>(unit.GetSize()) * v[2] * 0.01);
    // A small unit can round down to no loss at all: a fleet of 3 at 20 percent gives 0.6, cut to
    // 0, and the event is refused. The values written so far do not matter then, because the later
    // steps look at the valid flag first.
    if (v[0] < 1)
        return false;
    // Caps the loss at 10 ships or 25000 men. An army of 60000 at 67 percent would lose 40200 and
    // is held to 25000, while V3 keeps the share before the cap.
    v[0] = std::min(v[0], fleets ? 10 : 25000);
    // The subject is unsigned, so a negative location becomes 0 instead of a huge province number.
    e.subject = static_cast<uint32_t>(std::max(0, unit.GetLocation()));
    return true;
}

// Finds the unit again by the id that PrepareUnitLoss stored, type in V4 and number in V2. No
// pointer is kept between the steps, so a unit that has left the country in the meantime gives
// null and Execute leaves the losses out.
CUnit* PickedUnit(const Event& e, CCountry& c) {
    const ObjectId id(static_cast<uint16_t>(e.values[3]), static_cast<uint32_t>(e.values[1]));
    CUnit* found = nullptr;
    c.m_units.ForEach([&](CUnit* unit) {
        if (unit && unit->GetId() == id)
            found = unit;
    });
    return found;
}

// The smaller countries of the same faith this one may take in peacefully.
std::vector<int32_t> AnnexationCandidates(CCountry& c) {
    std::vector<int32_t> found;
    for (uint32_t n = 1; n < kCountrySlots; ++n) {
        CCountry* other = IsOrdinaryCountry(n) ? Other(c, n) : nullptr;
        const CRelation* relation = c.m_diplomacy.GetRelation(n);
        // A country without a relation record drops out just like one whose relation is below 150,
        // and major countries are never candidates.
        if (!other || other->m_major || !relation || relation->GetValue() < 150.0f)
            continue;
        if (other->IsAtWar() || c.m_diplomacy.IsAtWarWith(n))
            continue;
        // Strictly fewer provinces are needed: a country with five can take in one with four, not
        // another with five.
        if (other->m_ownedProvinces.GetCount() >= c.m_ownedProvinces.GetCount())
            continue;
        if (other->m_religion.stateReligion != c.m_religion.stateReligion)
            continue;
        found.push_back(static_cast<int32_t>(n));
    }
    return found;
}

// Decides whether the event is possible and stores what it acts on. RunPrepare has cleared the
// subject and the values, so a step writes only the slots it needs. Describe and Execute read the
// same slots by position, so moving a value here means changing it in all three.
bool Prepare(Event& e, CCountry& c) {
    const uint32_t r = R(e);
    auto& v = e.values;
    switch (e.GetNumber()) {
    case 1:
        return PrepareRevolt(e, c);
    case 3:
    case 7:
        return PrepareOtherReligion(e, c);
    case 8: {
        // This event waits for game server flag 1, the one that history event 101 sets.
        if (!g_gameServer || !g_gameServer->GetEventFlag(1))
            return false;
        const auto state = static_cast<int32_t>(c.m_religion.stateReligion);
        if (!PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                          return Owns(p, c) && p.GetReligion() == state;
                      })))
            return false;
        // GetProvince needs no null test, since the pick came from Gather.
        const int32_t old = GetProvince(e.subject)->GetReligion();
        // Chooses the new religion from the old one: 0 turns to 1, 1 and 3 turn to 0, 5 and 6
        // swap, and other numbers turn to 3. If the result is not available yet, 3 takes its
        // place; an old 5, for instance, gives 6 only once 6 is available.
        v[0] = old == 0 ? 1 : old == 1 || old == 3 ? 0 : old == 5 ? 6 : old == 6 ? 5 : 3;
        if (!IsReligionAvailable(static_cast<uint32_t>(v[0])))
            v[0] = 3;
        return true;
    }
    case 9:
        if (!c.m_monarch)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    case 10: {
        if (!c.m_monarch)
            return false;
        const int32_t adm = c.GetMonarchAdm();
        const int32_t dip = c.GetMonarchDip();
        const int32_t mil = c.GetMonarchMil();
        // A ruler whose values already add up to 24 gets no minister from this event.
        if (adm + dip + mil >= 24)
            return false;
        // V1 is the term in years, 5 to 14. The minister has at least 8 in each field and takes
        // over the ruler's value from 9 upward: a ruler with adm 3, dip 9 and mil 5 gives 8, 9 and
        // 8. The slots hold adm, mil, dip in that order, and Execute unpacks them the same way.
        v[0] = static_cast<int32_t>(r % 10 + 5);
        v[1] = adm < 9 ? 8 : adm;
        v[2] = mil < 9 ? 8 : mil;
        v[3] = dip < 9 ? 8 : dip;
        return true;
    }
    case 11:
        if (c.m_monarch && c.m_minister.MatchesId(c.m_monarch->GetId()))
            return false;
        v[0] = static_cast<int32_t>(r % 8 + 4);
        return true;
    case 12:
        // Both draws come from R, so every machine writes the same texts.
        v[0] = static_cast<int32_t>(r % 12 + 12);
        // Dividing by 12 first takes the part of R that the line above did not use, so the text's
        // type does not follow from the duration. An R of 100 gives 16 months and type 3.
        v[1] = static_cast<int32_t>(r / 12 % 5);
        return true;
    case 13: {
        bool lost = false;
        // One national province in other hands is enough to double the sum from 200 to 400. Ids
        // without a province are passed over.
        c.m_nationalProvinces.ForEach([&](int32_t id) {
            if (const CProvince* p = GetProvince(id); p && !Owns(*p, c))
                lost = true;
        });
        v[0] = lost ? 400 : 200;
        return true;
    }
    case 15: {
        const uint32_t n = c.GetNumber();
        return Year() >= 1700 && n != 1 && n != 2 && n != 4 && n != 6;
    }
    case 16:
    case 17:
    case 25:
    case 28:
    case 41:
    case 43:
    case 44:
    case 45:
    case 49:
        // The events of this group ask for nothing beyond an existing country. Only 25 needs a
        // value, the relation change it applies to the other countries.
        if (e.GetNumber() == 25)
            v[0] = 10;
        return true;
    case 21:
        if (c.m_stock || Year() < 1600)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    case 22:
        if (Year() < 1560)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    case 24: {
        v[0] = 25;
        v[1] = 0;
        // Starts at a random number below 80 and goes on in steps of 3, wrapping round: 70, 73,
        // 76, 79, 2 and so on. As 3 and 80 have no common factor, 80 steps reach each number below
        // 80 once, so the 98 steps are enough to find a match if there is one. Another step or
        // modulus must keep that property.
        uint32_t n = r % 80;
        for (int step = 0; step < 98; ++step, n = (n + 3) % 80) {
            const CCountry* other =
                IsOrdinaryCountry(n) && n != c.GetNumber() ? CountryOfNumber(n) : nullptr;
            const CProvince* capital = other ? other->GetCapital() : nullptr;
            if (capital && capital->continent == 2) {
                v[1] = static_cast<int32_t>(n);
                break;
            }
        }
        // No country gathered: the relation change would name country 0.
        return v[1] != 0;
    }
    case 27: {
        // V1 is a choice from 0 to 2, not yet a facility kind. Describe and Execute both translate
        // it, 0 to 5, 1 to 2 and 2 to 3, and the two translations must stay alike or the text
        // names a different manufactory from the one built.
        v[0] = static_cast<int32_t>(r % 3);
        const TechBase& tech = c.m_technology;
        const bool allowed = v[0] == 0   ? tech.AllowsGoodsManufactory()
                             : v[0] == 1 ? tech.AllowsWeaponsManufactory()
                                         : tech.AllowsNavalManufactory();
        return allowed && PickInto(e, WithoutManufactory(c));
    }
    case 39:
        return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                            return Owns(p, c) && p.GetCity() && p.GetManufactoryType() != 0;
                        }));
    case 52: {
        if (!PickInto(e, WithoutManufactory(c)))
            return false;
        const CProvince* p = GetProvince(e.subject);
        // The province's goods decide the facility kind, numbered as in FacilityKey. A province
        // without goods counts as 0 and takes the random branch, where an R of 13 gives kind 4.
        const uint32_t goods = p->GetGoods() ? p->GetGoods()->id : 0;
        switch (goods) {
        case 1:
        case 3:
        case 16:
            v[0] = 5;
            break;
        case 4:
        case 11:
            v[0] = 3;
            break;
        case 8:
        case 9:
            v[0] = 2;
            break;
        case 15:
        case 17:
            v[0] = 4;
            break;
        default:
            v[0] = static_cast<int32_t>(r % 5 + 1);
            break;
        }
        // The capital gets kind 1 whatever its goods are. This has to come before the technology
        // test below, which must see the kind that will really be built.
        if (static_cast<int32_t>(e.subject) == c.GetCapitalId())
            v[0] = 1;
        return c.m_technology.AllowsFacility(v[0]);
    }
    case 33:
    case 34: {
        Technology& track = e.GetNumber() == 33 ? c.GetLandTech() : c.GetNavalTech();
        if (!track.CanAdvance())
            return false;
        // The amount is worked out once and kept, so the text shows the same figure that is handed
        // to the track. These two events act on the track here; Execute has no branch for them.
        v[0] = QuarterCost(track);
        if (e.GetNumber() == 33)
            c.AdvanceLandTech(v[0]);
        else
            c.AdvanceNavalTech(v[0]);
        return true;
    }
    case 35: {
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        const auto s = static_cast<int32_t>(c.GetStability());
        // The size of the army grows as stability falls. With an R of 4 and stability 2 the base
        // is 80 - 2 = 78, which makes 3900 infantry and 780 cavalry.
        const int32_t base = static_cast<int32_t>(r % 3 + 7) * 10 - s;
        v[0] = base * 50;
        v[1] = base * 10;
        return true;
    }
    case 40:
        v[1] = QuarterCost(c.GetInfraTech());
        v[2] = QuarterCost(c.GetTradeTech());
        return true;
    case 42:
        // Execute lowers stability by one level, so a country already at -3 is spared.
        return c.GetStability() > -3;
    case 46:
        v[0] = static_cast<int32_t>((r % 5 + 1) * 100);
        return true;
    case 47:
        // Four to six months, and 16 to 18 for country 13 after 1650. Execute restores the ruler's
        // values when they have passed.
        v[0] = static_cast<int32_t>(r % 3 + 4) + (c.GetNumber() == 13 && Year() > 1650 ? 12 : 0);
        return true;
    case 48: {
        v[0] = 12;
        // Country 10 ends up with 12 to 35 months, country 4 (and country 1 from 1700) with 7 to
        // 12, the others with 12.
        if (c.GetNumber() == 10)
            v[0] += static_cast<int32_t>(r % 24);
        if (c.GetNumber() == 4 || (c.GetNumber() == 1 && Year() >= 1700))
            v[0] -= static_cast<int32_t>(r % 6);
        return true;
    }
    case 54:
        if (c.m_closedTrade)
            return false;
        v[0] = static_cast<int32_t>(r % 30 + 30);
        return true;
    case 57:
        return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                            return OwnsAndControls(p, c) && p.GetCity() && p.GetFortressLevel() < 6;
                        }));
    case 2: {
        // A great city starves: the large cities of the country's provinces.
        if (!PickInto(e, Gather(c.m_ownedProvinces, [](const CProvince& p) {
                          return p.GetCity() && p.GetCity()->IsLargeCity();
                      })))
            return false;
        // The percentage of the population that remains, 10 to 49, not the part that dies. With an
        // R of 25 it is 35, so a city of 200000 is left with about 70000.
        v[0] = static_cast<int32_t>(r % 40 + 10);
        return true;
    }
    case 14: {
        if (c.m_goldLost)
            return false;
        // Only asks whether at least one such province exists; none is picked, since the message
        // of this event goes to the country as a whole.
        return !Gather(c.m_ownedProvinces, [](const CProvince& p) {
                    return p.continent != 2 && p.terrain != 13 && p.GetGoods() &&
                           p.GetGoods()->id == 2;
                }).empty();
    }
    case 18: {
        // Goods run from 1 to 18, and 2 is replaced by 3, which makes 3 twice as likely as the
        // rest. An R of 19 gives 2 at first and so ends as 3.
        uint32_t goods = r % 18 + 1;
        if (goods == 2)
            goods = 3;
        const auto candidates = Gather(c.m_ownedProvinces, [goods](const CProvince& p) {
            return p.GetGoods() && p.GetGoods()->id == goods;
        });
        if (candidates.empty())
            return false;
        v[1] = candidates[r % candidates.size()];
        // The income is cut to a whole number here and kept, so the sum in the text and the money
        // paid are the same.
        v[0] = static_cast<int32_t>(GetProvince(v[1])->GetTotalIncome());
        return true;
    }
    case 20: {
        const int32_t year = Year();
        const uint32_t n = c.GetNumber();
        if (c.m_bank || year < 1540)
            return false;
        // The event is possible while this sum stays below 1. Country 1 with a trade efficiency of
        // 0.5 and a production efficiency of 0.4 reaches 0.5 + 0.2 + 0.25 = 0.95. Countries 7 and
        // 10 skip the limit from 1640 on, which is why that branch stands before the one that
        // lowers their sum.
        float x = c.GetTradeEfficiency() + 0.5f * c.GetProductionEfficiency();
        bool atOnce = false;
        if (n == 1 || n == 4)
            x += 0.25f;
        else if ((n == 7 || n == 10) && year >= 1640)
            atOnce = true;
        else if (n == 7 || n == 10)
            x -= 0.2f;
        else if (year < 1640)
            x -= 0.5f;
        if (!atOnce && x >= 1.0f)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    }
    case 26:
        return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                            return OwnsAndControls(p, c) && HasHarbour(p);
                        }));
    case 29: {
        std::vector<int32_t> candidates;
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            CCountry* other = Other(c, n);
            if (!other || !other->m_major)
                continue;
            // The tie is looked for in the other country's relation towards this one: a dynastic
            // or military bond, or either of the two being the other's overlord. The major country
            // must also hold a fortress to become a candidate.
            const CRelation* toward = other->m_diplomacy.GetRelation(c.GetNumber());
            const bool tie = (toward && (toward->dynastic || toward->military)) ||
                             other->m_diplomacy.IsOverlordOf(c.GetNumber()) ||
                             c.m_diplomacy.IsOverlordOf(n);
            if (tie && HoldsFortress(*other))
                candidates.push_back(static_cast<int32_t>(n));
        }
        return PickCountryInto(e, candidates);
    }
    case 30: {
        const auto candidates = WithoutManufactory(c);
        // Three neighbouring candidates are taken with wrap-around, and they differ only because
        // there are at least three. Five candidates and an R of 9 give the indices 4, 0 and 1.
        if (candidates.size() < 3)
            return false;
        for (uint32_t i = 0; i < 3; ++i)
            v[i] = candidates[(r + i) % candidates.size()];
        e.subject = static_cast<uint32_t>(v[0]);
        return true;
    }
    case 31:
    case 32:
        // Event 31 strikes a fleet, 32 an army.
        return PrepareUnitLoss(e, c, e.GetNumber() == 31);
    case 36: {
        const uint32_t n = c.GetNumber();
        if (!PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                          return OwnsAndControls(p, c) && HasHarbour(p) &&
                                 p.discoveredBy[n % kCountrySlots] != 0;
                      })))
            return false;
        // Four to six ships, changed by stability and with two more for countries 1, 2 and 4. At
        // stability -3 the lowest draw leaves one ship. Anything below 1 is refused, which matters
        // because Execute casts the number to unsigned.
        v[0] = static_cast<int32_t>(r % 3 + 4) + static_cast<int32_t>(c.GetStability()) +
               (n == 1 || n == 2 || n == 4 ? 2 : 0);
        return v[0] >= 1;
    }
    case 37:
        return PickCountryInto(e, AnnexationCandidates(c));
    case 38:
        return true;
    case 50: {
        // The claim needs a country to press it against: at peace with
        // this one, not yet claimed and its capital known.
        v[2] = 12;
        std::vector<int32_t> candidates;
        for (uint32_t n = 0; n < kCountrySlots; ++n) {
            CCountry* other = Other(c, n);
            if (!other || !other->m_major)
                continue;
            const CRelation* toward = other->m_diplomacy.GetRelation(c.GetNumber());
            const CRelation* claim = c.m_diplomacy.GetRelation(n);
            const CProvince* capital = other->GetCapital();
            if (toward && !toward->atWar && claim && claim->casusBelli.empty() && capital &&
                capital->discoveredBy[c.GetNumber() % kCountrySlots] != 0)
                candidates.push_back(static_cast<int32_t>(n));
        }
        if (!PickCountryInto(e, candidates))
            return false;
        // The change of the relation, 0 to 29, applied in Execute together with the claim. V3
        // above is the claim's life in months.
        v[1] = static_cast<int32_t>(r % 30);
        e.subject = static_cast<uint32_t>(CountryOfNumber(v[0])->GetCapitalId());
        return true;
    }
    case 58:
        return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                            return OwnsAndControls(p, c) && p.GetCity() && HasHarbour(p);
                        }));
    case 59:
        return PickInto(e, Gather(c.m_ownedProvinces,
                                  [&](const CProvince& p) { return Owns(p, c) && p.GetCity(); }));
    default:
        return false;
    }
}

// --- describe steps ---

void Describe(Event& e, const CCountry& c) {
    // Fills only the slots that the event's texts use. It runs after a successful prepare step, so
    // the subject and the values are set.
    auto& E = e.effectArgs;
    auto& D = e.descriptionArgs;
    const auto& v = e.values;
    switch (e.GetNumber()) {
    case 1:
    case 2:
    case 3:
    case 26:
    case 57:
    case 58:
    case 59:
        E[0] = ProvinceName(e.subject);
        break;
    case 18:
        E[0] = Money(v[0]);
        if (const CProvince* p = GetProvince(v[1]); p && p->GetGoods())
            D[0] = g_textDatabase.GetText(p->GetGoods()->name);
        D[1] = ProvinceName(v[1]);
        break;
    case 29:
        E[0] = CountryName(v[0]);
        break;
    case 30:
        for (size_t i = 0; i < 3; ++i)
            E[i] = ProvinceName(v[i]);
        break;
    case 31:
    case 32:
        E[0] = Number(v[0]);
        E[1] = ProvinceName(e.subject);
        break;
    case 36:
        E[0] = Number(v[0]);
        break;
    case 37:
        E[0] = D[0] = CountryName(v[0]);
        break;
    case 50:
        D[0] = CountryName(v[0]);
        D[1] = Number(v[1]);
        break;
    case 7:
        E[0] = ProvinceName(e.subject);
        E[1] = GetReligionDisplayName(c.m_religion.stateReligion);
        break;
    case 8:
        E[0] = ProvinceName(e.subject);
        E[1] = GetReligionDisplayName(static_cast<uint32_t>(v[0]));
        break;
    case 9:
        D[0] = RulerName(c);
        break;
    case 10:
        D[0] = RulerName(c);
        // A seed of 0 would draw from the game's sequence.
        D[1] = GetRandomLeaderName(c.GetNumber(), static_cast<int32_t>(R(e) % 9973 + 1));
        E[0] = Number(v[0]);
        break;
    case 11:
        D[0] = RulerName(c);
        E[0] = Number(v[0]);
        break;
    case 12:
        D[0] = GetScandalTypeText(v[1]);
        E[0] = Number(v[0]);
        break;
    case 13:
    case 46:
        E[0] = Money(v[0]);
        break;
    case 24:
        E[0] = D[0] = CountryName(v[1]);
        E[1] = Number(v[0]);
        break;
    case 27:
        E[0] = FacilityText(v[0] == 0 ? 5 : v[0] == 1 ? 2 : 3);
        E[1] = ProvinceName(e.subject);
        break;
    case 39:
        // The pick came from Gather, so the province exists. The type has to be read before
        // Execute, which sets it to 0.
        E[0] = FacilityText(GetProvince(e.subject)->GetManufactoryType());
        break;
    case 52:
        E[0] = FacilityText(v[0]);
        E[1] = ProvinceName(e.subject);
        break;
    case 33:
    case 34:
    case 47:
    case 48:
    case 54:
        E[0] = Number(v[0]);
        break;
    case 35:
        E[0] = Number(v[0]);
        E[1] = Number(v[1]);
        break;
    case 40:
        E[0] = Number(v[1]);
        E[1] = Number(v[2]);
        break;
    // Events whose texts take no arguments end here, such as 15 or 44.
    default:
        break;
    }
}

// --- execute steps ---

void Execute(Event& e, CCountry& c) {
    // The same number as in the prepare step, as long as the event's random field has not changed.
    const uint32_t r = R(e);
    const auto& v = e.values;
    switch (e.GetNumber()) {
    case 1:
    case 3:
        c.RaiseRevolt(static_cast<int32_t>(e.subject));
        break;
    case 7:
        ProvinceValue(EVT_CHANGE_RELIGION_PROVINCE, e.subject,
                      static_cast<int32_t>(c.m_religion.stateReligion));
        break;
    case 8:
        ProvinceValue(EVT_CHANGE_RELIGION_PROVINCE, e.subject, v[0]);
        break;
    case 9: {
        // Each value lies between 3 and 8 and feeds into the next one: an R of 10 gives 7, then 8,
        // then 3.
        const int32_t a = static_cast<int32_t>(r % 6 + 3);
        const int32_t b = static_cast<int32_t>((r + static_cast<uint32_t>(a)) % 6 + 3);
        const int32_t d = static_cast<int32_t>((r + static_cast<uint32_t>(b)) % 6 + 3);
        SimpleTo(EVT_REMOVE_MINISTER, c);
        Now(MonarchValues(c, a, b, d));
        auto regency = std::make_unique<COVDataEvent>(EVT_UNNAMED_210, c.GetId());
        regency->Payload().Set(MonarchNamePayload::kName, g_textDatabase.GetText("REGENCY"));
        Now(std::move(regency));
        break;
    }
    case 10: {
        auto minister = std::make_unique<COVDataEvent>(EVT_SET_MINISTER, c.GetId());
        minister->Payload().Set(MinisterPayload::kAdm, v[1]);
        minister->Payload().Set(MinisterPayload::kMil, v[2]);
        minister->Payload().Set(MinisterPayload::kDip, v[3]);
        // The name is the one Describe put into the text, so RunDescribe must have run before
        // RunExecute or the minister gets no name from it.
        minister->Payload().Set(MinisterPayload::kName, e.descriptionArgs[1]);
        Now(std::move(minister));
        // The removal is posted in advance for the end of the term; V1 counts years, so 7 means 84
        // months from now.
        PostEventAtAndSend(std::make_unique<COVSimpleEvent>(EVT_REMOVE_MINISTER, c.GetId()),
                           InMonths(v[0] * 12));
        break;
    }
    case 11:
    case 47: {
        // The ruler's values are read before a message changes them, because the delayed message
        // below brings back exactly these numbers.
        const int32_t adm = c.GetMonarchAdm();
        const int32_t dip = c.GetMonarchDip();
        const int32_t mil = c.GetMonarchMil();
        if (e.GetNumber() == 11) {
            // The three values fall by the same amount, 0 to 4, but not below 1. An R of 13 takes
            // off 3, so 5, 2 and 8 become 2, 1 and 5.
            const auto lower = [r](int32_t value) {
                return std::max(1, value - static_cast<int32_t>(r % 5));
            };
            Now(MonarchValues(c, lower(adm), lower(dip), lower(mil)));
        } else {
            for (int i = 0; i < 3; ++i)
                StabilityTo(EVT_DECREASE_STABILITY, c);
            Now(MonarchValues(c, 2, 2, 2));
        }
        // Only the ruler's values come back after V1 months; the stability lost in event 47 does
        // not return with them.
        PostEventAtAndSend(MonarchValues(c, adm, dip, mil), InMonths(v[0]));
        break;
    }
    case 12:
        SimpleTo(EVT_REMOVE_MINISTER, c);
        c.PostScandal(1, -9, v[0]);
        break;
    case 13:
    case 46:
        GainMoney(c, static_cast<float>(v[0]));
        break;
    case 15: {
        const CDate year = Months(12);
        c.AddModifier(3, 3.0f, &year);
        break;
    }
    case 16: {
        const CDate year = Months(12);
        c.AddModifier(1, -1.0f, &year);
        break;
    }
    case 17:
        c.SendGetColonist(3);
        break;
    case 21:
        SimpleTo(EVT_CREATE_STOCK, c);
        break;
    case 22: {
        TrackChange(EVT_CHANGE_PE, c, 500.0f);
        GainMoney(c, 200.0f);
        const CDate span = Months(3600);
        c.AddModifier(0, 1.0f, &span);
        break;
    }
    case 24:
        ExecRelation(c, static_cast<float>(v[0]), static_cast<uint32_t>(v[1]));
        break;
    case 25:
        for (uint32_t n = 0; n < kCountrySlots; ++n)
            if (IsOrdinaryCountry(n) && CountryOfNumber(n))
                ExecRelation(c, static_cast<float>(v[0]), n);
        break;
    case 27:
        ProvinceValue(EVT_CREATE_PRODUCTION_FACILITY, e.subject, v[0] == 0 ? 5 : v[0] == 1 ? 2 : 3);
        break;
    case 39:
        // Kind 0 is what WithoutManufactory takes for "none", so the message that builds a
        // manufactory also removes one.
        ProvinceValue(EVT_CREATE_PRODUCTION_FACILITY, e.subject, 0);
        break;
    case 52:
        ProvinceValue(EVT_CREATE_PRODUCTION_FACILITY, e.subject, v[0]);
        break;
    case 28:
        c.SendGetMerchant(6);
        break;
    case 40:
        StabilityTo(EVT_INCREASE_STABILITY, c);
        TrackChange(EVT_CHANGE_PE, c, static_cast<float>(v[1]));
        TrackChange(EVT_CHANGE_TE, c, static_cast<float>(v[2]));
        break;
    case 41:
        StabilityTo(EVT_DECREASE_STABILITY, c);
        // Takes away half of what the track holds now, so 800 sends -400. The value is read here
        // and not in the prepare step, so the loss follows the current state.
        TrackChange(EVT_CHANGE_PE, c, -0.5f * static_cast<float>(c.GetInfraTech().value));
        TrackChange(EVT_CHANGE_TE, c, -0.5f * static_cast<float>(c.GetTradeTech().value));
        break;
    case 42:
        StabilityTo(EVT_DECREASE_STABILITY, c);
        break;
    case 43:
        TrackChange(EVT_CHANGE_PE, c, -0.5f * static_cast<float>(c.GetInfraTech().value));
        break;
    case 44: {
        const CDate year = Months(12);
        c.AddModifier(3, 5.0f, &year);
        break;
    }
    case 45:
        TrackChange(EVT_CHANGE_TE, c, -0.5f * static_cast<float>(c.GetTradeTech().value));
        break;
    case 48: {
        const CDate span = Months(v[0]);
        c.AddModifier(2, 0.25f, &span);
        break;
    }
    case 49: {
        auto message = std::make_unique<COVDataEvent>(EVT_INFLATION, c.GetId());
        message->Payload().Set(InflationPayload::kChange, -0.33f);
        Now(std::move(message));
        break;
    }
    case 54:
        // The same message goes out now and again after V1 months, 30 to 59. It carries no on or
        // off value, so the two cannot be told apart by their contents.
        SimpleTo(EVT_TRADE_RESTRICTIONS, c);
        PostEventAtAndSend(std::make_unique<COVSimpleEvent>(EVT_TRADE_RESTRICTIONS, c.GetId()),
                           InMonths(v[0]));
        break;
    case 57: {
        Now(std::make_unique<COVFortressEvent>(EVT_EXPAND_FORTRESS, c.GetId(), e.subject, 0u, 0u,
                                               c.GetNumber()));
        break;
    }
    case 2: {
        // The old population must be read before CityState sends the new one.
        const float population = static_cast<float>(v[0]) * 0.01f * PopulationOf(e.subject);
        CityState(e.subject, 0, population);
        const CProvince* p = GetProvince(e.subject);
        // With 100 natives or more the starving province suffers a native attack, otherwise a
        // revolt.
        if (p && p->natives > 99)
            c.SendRequestNativeAttack(e.subject);
        else
            c.RaiseRevolt(static_cast<int32_t>(e.subject));
        break;
    }
    case 14:
        SimpleTo(EVT_GOLD_LOST, c);
        PostEventAtAndSend(std::make_unique<COVSimpleEvent>(EVT_GOLD_LOST, c.GetId()),
                           InMonths(12));
        break;
    case 18:
        GainMoney(c, static_cast<float>(v[0]));
        break;
    case 20:
        SimpleTo(EVT_CREATE_BANK, c);
        break;
    case 26: {
        // The order is fixed: the fleet must exist before the army can be put aboard by its id,
        // and the army before the general can take command. The ids go into the message as pairs
        // of type and number.
        const ObjectId fleet = NewUnit(c, e.subject, true, 3, 0);
        const ObjectId army = NewObjectId();
        const ObjectId spare = NewObjectId();
        ExecuteAndSendEvent(std::make_unique<COVCreateArmyOnFleetEvent>(
            EVT_CREATE_ARMY_ON_FLEET, c.GetId(),
            std::array<uint32_t, 9>{army.type, army.number, fleet.type, fleet.number, spare.type,
                                    spare.number, 3000, 0, 0}));
        LeadNewUnit(c, army, LEADER_GENERAL);
        c.SendGetColonist(2);
        break;
    }
    case 29:
        c.SendStealExploration(static_cast<uint32_t>(v[0]));
        break;
    case 30:
        for (size_t i = 0; i < 3; ++i) {
            const auto province = static_cast<uint32_t>(v[i]);
            if (province == 0)
                continue;
            const CProvince* p = GetProvince(province);
            // The first province is passed over when it has no city or its fortress is already at
            // the country's maximum. The other two skip that test; their cities drop to half their
            // population.
            if (i == 0 && (!p || !p->GetCity() ||
                           static_cast<int32_t>(p->GetCity()->GetFortress().level) >=
                               c.GetMaxFortressLevel()))
                continue;
            CityState(province, province, 0.5f * PopulationOf(province));
        }
        break;
    case 31:
    case 32:
        if (CUnit* unit = PickedUnit(e, c))
            ApplyUnitLosses(*unit, static_cast<float>(v[0]));
        break;
    case 35:
        // Negative counts become 0 before the cast, which would otherwise turn them into huge
        // numbers of men.
        NewUnit(c, e.subject, false, static_cast<uint32_t>(std::max(0, v[0])),
                static_cast<uint32_t>(std::max(0, v[1])));
        break;
    case 36:
        NewUnit(c, e.subject, true, static_cast<uint32_t>(v[0]), 0);
        break;
    case 37:
        ExecuteAndSendEvent(std::make_unique<COVAnnexationEvent>(
            EVT_EXEC_SET_ANNEXATION, c.GetId(), c.GetNumber(), static_cast<uint32_t>(v[0])));
        break;
    case 38: {
        // Plains (and from 1700 forests) of the unmarked provinces gain; the
        // first countries gain everywhere.
        const uint32_t n = c.GetNumber();
        const bool late = Year() >= 1700;
        c.m_ownedProvinces.ForEach([&](int32_t id) {
            const CProvince* p = GetProvince(id);
            if (!p || !Owns(*p, c))
                return;
            // The first flag implies the second, so from 1700 country 7 gains 2 on an unmarked
            // province of terrain 0 and 1 on one of terrain 1. Before 1700 countries 1 and 4 gain
            // 1 in each owned province; later country 1 stays at 1 and country 4 rises to 2. A
            // gain of 0 sends no message.
            const bool a = p->column9Flag == 0 && p->terrain == 0;
            const bool b = p->column9Flag == 0 && (p->terrain == 0 || p->terrain == 1);
            float gain = 0.0f;
            if (!late)
                gain = n == 1 || n == 4 || a ? 1.0f : 0.0f;
            else if (n == 1)
                gain = 1.0f;
            else if (n == 4)
                gain = 2.0f;
            else if (n == 7)
                gain = (a ? 1.0f : 0.0f) + (b ? 1.0f : 0.0f);
            else
                gain = b ? 1.0f : 0.0f;
            if (gain > 0.0f)
                ProvinceIncome(static_cast<uint32_t>(id), gain);
        });
        break;
    }
    case 50: {
        auto claim = std::make_unique<COVDataEvent>(EVT_GIVECB, c.GetId());
        claim->Payload().Set(CasusBelliPayload::kExpiry, InMonths(v[2]));
        claim->Payload().Set(CasusBelliPayload::kAgainst,
                             MakeCountryId(static_cast<uint32_t>(v[0])));
        claim->Payload().Set(CasusBelliPayload::kFlags[0], 1);
        claim->Payload().Set(CasusBelliPayload::kFlags[1], 0);
        Now(std::move(claim));
        // The relation change goes to every machine as a message.
        ExecRelation(c, static_cast<float>(v[1]), static_cast<uint32_t>(v[0]));
        break;
    }
    case 58: {
        const ObjectId fleet = NewUnit(c, e.subject, true, 1, 0);
        LeadNewUnit(c, fleet, LEADER_ADMIRAL);
        break;
    }
    case 59: {
        const ObjectId army = NewUnit(c, e.subject, false, 1000, 0);
        LeadNewUnit(c, army, LEADER_GENERAL);
        break;
    }
    default:
        break;
    }
}

// The history events set their flag of the game server.
int32_t HistoryFlag(uint32_t number) {
    // Flag 0 is a real one, belonging to event 1101, so -1 means "no history event" and callers
    // must compare with 0 instead of testing for non-zero.
    switch (number) {
    case 101:
        return 1;
    case 102:
        return 3;
    case 204:
        return 2;
    case 302:
        return 4;
    case 401:
        return 5;
    case 1101:
        return 0;
    default:
        return -1;
    }
}

// Has to list the same numbers as the cases of Prepare: a number missing here is denied by
// HasSteps although its steps exist, and one without a case would be announced but could never
// become valid.
constexpr uint32_t kCatalogue[] = {1,  2,  3,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31,
                                   32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                   45, 46, 47, 48, 49, 50, 52, 54, 57, 58, 59};

} // namespace

// Tells whether the number is known, not whether the event can happen now; that is for RunPrepare
// to find out.
bool HasSteps(uint32_t number) {
    return HistoryFlag(number) >= 0 ||
           std::find(std::begin(kCatalogue), std::end(kCatalogue), number) != std::end(kCatalogue);
}

void RunPrepare(CEventDecisionWindow& e) {
    // Results of an earlier run are cleared first, so a refused event stays at valid 0 and steps
    // may rely on slots being 0 until they write them.
    e.valid = 0;
    e.subject = 0;
    e.values = {};
    const uint32_t number = e.GetNumber();
    if (HistoryFlag(number) >= 0) {
        // The world's history: no country needed; 401 only while slot 63
        // holds a country.
        e.valid = number != 401 || CountryOfNumber(63) ? 1 : 0;
        return;
    }
    if (!e.target)
        return;
    e.valid = Prepare(e, *e.target) ? 1 : 0;
}

void RunDescribe(CEventDecisionWindow& e) {
    // History events are left out because they have no arguments and may come without a country.
    if (e.valid && e.target && HistoryFlag(e.GetNumber()) < 0)
        Describe(e, *e.target);
}

void RunExecute(CEventDecisionWindow& e) {
    // Nothing here resets the valid flag, so a second call would carry out the effect again; the
    // caller must see to it that the step runs once.
    if (!e.valid)
        return;
    if (const int32_t flag = HistoryFlag(e.GetNumber()); flag >= 0) {
        SendSetEventFlag(static_cast<uint32_t>(flag), 1);
        return;
    }
    if (e.target)
        Execute(e, *e.target);
}

} // namespace events
