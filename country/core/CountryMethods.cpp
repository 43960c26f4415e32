// The country's standing toward the other countries: war, hostility,
// access, alliances, stability and the dates of the last peace; then its
// small methods: capital distances, sprite culture and colours, rulers,
// efficiencies, limits, modifiers, discoveries and dated records.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Technology.h"
#include "country/seams/CountryMilitary.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/Discovery.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/ProvinceDistance.h"
#include "world/ProvinceEconomy.h"
#include "world/ScenarioSteps.h"

// Reads one stored flag instead of walking the relations. SetAtWarWith and EndWarWith therefore
// call UpdateAtWarFlag after they change a relation.
bool CCountry::IsAtWar() const {
    return m_diplomacy.atWarWithAny != 0;
}

bool CCountry::IsHostileTo(int64_t n) const {
    // This test must come before the outlaw test, or an outlaw country would count as hostile to
    // itself.
    if (n == GetNumber())
        return false;
    // An outlaw on either side is enough for hostility, with no war recorded in the relations.
    if (IsOutlawCountry(n) || IsOutlawCountry(GetNumber()))
        return true;
    return m_diplomacy.IsAtWarWith(n);
}

// Any one of three grounds is enough: the own country, a shared side in war, or the overlord test,
// which is asked in one direction only.
bool CCountry::HasAccessTo(int64_t n) const {
    return n == GetNumber() || IsCobelligerentWith(n) || m_diplomacy.IsOverlordOf(n);
}

bool CCountry::IsAlliedWith(int64_t n) const {
    return m_diplomacy.IsAlliedWith(n);
}

// A country without a relation entry counts as not on the same side.
bool CCountry::IsCobelligerentWith(int64_t n) const {
    const CRelation* relation = m_diplomacy.GetRelation(n);
    return relation && relation->sameSide != 0;
}

double CCountry::GetStability() const {
    return m_technology.stability.GetLevel();
}

void CCountry::SetStability(int32_t level) {
    m_technology.stability.SetLevel(level);
}

// Ends the war in this country's own relation only; the other country's record is not touched
// here. Without a relation nothing happens, and no peace date is written.
void CCountry::EndWarWith(int64_t n) {
    CRelation* relation = m_diplomacy.GetRelation(n);
    if (!relation)
        return;
    // The date is written even if the two were not at war, so a repeated call moves the last peace
    // forward. The index has no range check of its own and rests on GetRelation having found an
    // entry for n.
    m_warDates[static_cast<size_t>(n)] = GetGameDate();
    // The old flag must be read before it is cleared below, since only a real change from war to
    // peace is reported.
    if (relation->atWar)
        NoteRelationsChanged(m_number, n);
    relation->atWar = 0;
    // Comes last, because the country-wide flag has to reflect the relation just changed.
    m_diplomacy.UpdateAtWarFlag();
}

// The counterpart of EndWarWith: it changes this country's side only, reports only a real change,
// and leaves the last peace date as it was.
void CCountry::SetAtWarWith(int64_t n) {
    CRelation* relation = m_diplomacy.GetRelation(n);
    if (!relation)
        return;
    if (!relation->atWar)
        NoteRelationsChanged(m_number, n);
    relation->atWar = 1;
    m_diplomacy.UpdateAtWarFlag();
}

// Returns a reference into m_warDates, so a later EndWarWith with the same country changes what
// the caller sees. A number outside the slots gets a shared default date instead.
const CDate& CCountry::GetLastPeaceWith(int64_t n) const {
    static const CDate kNone;
    return n >= 0 && n < kCountrySlots ? m_warDates[static_cast<size_t>(n)] : kNone;
}

// ---------------------------------------------------------------------------
// Distances, sprites, rulers, efficiencies, limits and dated records

namespace {

constexpr float kReligionEfficiencyBonus = 0.05f;
// The year the manufactory limit starts to grow from.
constexpr int32_t kLimitBaseYear = 1520;

// Asks the installed scenario step for the religion; -1 when no step is installed.
int32_t StateReligionOf(const CCountry& country) {
    return g_scenarioSteps.stateReligionOf
               ? g_scenarioSteps.stateReligionOf(static_cast<int32_t>(country.GetNumber()))
               : -1;
}

} // namespace

// Refills the distance to every country slot. A capital of 0 means there is none, on either side,
// and leaves kNoDistance in the slot.
void CCountry::UpdateCapitalDistances() {
    MapPoint from;
    GetProvinceCentre(from, m_capital);
    for (uint32_t n = 0; n < kCountrySlots; ++n) {
        float& distance = m_capitalDistances[n];
        // Reset first, so a slot whose country has vanished does not keep its old distance.
        distance = kNoDistance;
        const CCountry* other = CountryOfNumber(n);
        if (!other || m_capital == 0 || other->m_capital == 0)
            continue;
        // Two countries may share a capital province, and this country meets itself here too; both
        // cases give 0 without measuring.
        if (other->m_capital == m_capital) {
            distance = 0.0f;
            continue;
        }
        // Between two provinces the distance is that of their centres.
        MapPoint to;
        GetProvinceCentre(to, other->m_capital);
        MeasuredCapitals& measured = m_measuredCapitals[n];
        // ProvinceDistance runs only for a pair not yet measured or when either centre has moved.
        // The stored coordinates are the key, so a capital moved to another centre is measured
        // afresh.
        if (!measured.measured || measured.fromX != from.x || measured.fromY != from.y ||
            measured.toX != to.x || measured.toY != to.y)
            measured = {from.x, from.y, to.x, to.y, ProvinceDistance(m_capital, other->m_capital),
                        true};
        distance = measured.distance;
    }
}

// Numbers 1 to 11 map straight to 0 to 10, so country 7 gets 6. The others go through the table
// below, and any number not named there gets 11.
int32_t CCountry::GetSpriteCulture() const {
    const uint32_t n = m_number;
    if (n >= 1 && n <= 11)
        return static_cast<int32_t>(n - 1);
    switch (n) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 23:
    case 24:
    case 34:
    case 35:
    case 39:
    case 40:
    case 45:
    case 48:
    case 53:
    case 54:
    case 58:
    case 59:
    case 94:
        return 17;
    case 33:
    case 43:
    case 64:
    case 77:
        return 13;
    case 44:
        return 15;
    case 55:
    case 76:
    case 97:
        return 16;
    case 62:
    case 63:
        return 14;
    case 65:
    case 66:
        return 12;
    case 96:
    case 98:
        return 18;
    default:
        return 11;
    }
}

// Returns the colour with red in the lowest byte, then green, then blue. Code 4 is 255, 160, 0,
// which packs to 0x00A0FF.
uint32_t GetIndexedColour(int32_t code) {
    struct Colour {
        int32_t code;
        uint8_t red, green, blue;
        bool fantasyOnly;
    };
    static constexpr Colour kColours[] = {
        {1, 255, 0, 0, false},     {2, 0, 0, 255, false},     {3, 255, 255, 255, false},
        {4, 255, 160, 0, false},   {5, 0, 140, 0, false},     {6, 160, 160, 160, false},
        {7, 160, 128, 64, false},  {8, 255, 255, 0, false},   {9, 96, 192, 255, false},
        {10, 64, 255, 64, false},  {11, 128, 255, 96, false}, {13, 255, 128, 128, false},
        {39, 160, 160, 160, true}, {44, 0, 140, 0, true},     {62, 0, 0, 255, true},
        {64, 160, 128, 64, true},  {66, 255, 255, 255, true}, {68, 128, 255, 96, true},
        {70, 255, 0, 0, true},     {72, 255, 255, 0, true},
    };
    auto pack = [](uint32_t red, uint32_t green, uint32_t blue) {
        return red | green << 8 | blue << 16;
    };
    // A code marked fantasyOnly is passed over outside fantasy mode, so 39 then gets the same
    // fallback colour as an unknown code such as 12.
    for (const Colour& colour : kColours)
        if (colour.code == code && (!colour.fantasyOnly || g_fantasyMode))
            return pack(colour.red, colour.green, colour.blue);
    return pack(255, 192, 96);
}

// Membership is a fixed set of country numbers, so nothing that happens in play changes it.
bool CCountry::IsHREMember() const {
    static constexpr uint32_t kMembers[] = {3,  6,  18, 19, 20, 21, 27, 30, 31,
                                            36, 38, 49, 50, 56, 61, 83, 84};
    for (uint32_t member : kMembers)
        if (member == m_number)
            return true;
    return false;
}

bool CCountry::IsEmperor() const {
    return m_number == g_globals.emperor;
}

// The monarch's name is no text of the game's own: it comes as the fonts
// draw it (TypedText::Shown), for the notices and windows that show it.
std::string CCountry::GetRulerName() const {
    // Without a monarch, without the name hook, or when the hook returns null, the country's own
    // name is shown.
    if (m_monarch && g_countryMilitary.monarchName)
        if (const TypedText* name = g_countryMilitary.monarchName(*m_monarch))
            return name->Shown();
    return GetName();
}

int32_t CCountry::GetMonarchId() const {
    if (!m_monarch || !g_countryMilitary.monarchId)
        return -1;
    return static_cast<int32_t>(g_countryMilitary.monarchId(*m_monarch).number);
}

// Adds the technology row's efficiency, the bonus as a percentage, and 0.05 for the matching state
// religion. A row of 0.20 with a bonus of 10 and that religion gives 0.35.
float CCountry::GetProductionEfficiency() const {
    const float religion =
        StateReligionOf(*this) == RELIGION_PROTESTANT ? kReligionEfficiencyBonus : 0.0f;
    return m_technology.infra.CurrentRow().efficiency +
           static_cast<float>(m_colonisationBonus) * 0.01f + religion;
}

float CCountry::GetTradeEfficiency() const {
    const float religion =
        StateReligionOf(*this) == RELIGION_REFORMED ? kReligionEfficiencyBonus : 0.0f;
    return m_technology.trade.CurrentRow().efficiency + static_cast<float>(m_tradeBonus) * 0.01f +
           religion;
}

void CCountry::RemoveLoansFrom(int64_t n) {
    // The range is checked before the narrowing cast; otherwise 4294967301 would wrap to 5 and
    // clear the loans of country 5.
    if (n < 0 || n > UINT32_MAX)
        return;
    const ObjectId lender(kCountryObjectType, static_cast<uint32_t>(n));
    // Removes every loan of this lender, not just the first, and destroys it, since the list owns
    // its loans. Empty entries stay.
    std::erase_if(m_loans, [&lender](const std::unique_ptr<CLoan>& loan) {
        return loan && loan->lender == lender;
    });
}

// Adds one for every 20 full years since the base year, then a country-specific part of years *
// factor / 60, cut toward zero. In 1650, 130 years give 6 plus 2 for country 1, 6 plus 1 for an
// ordinary country, and 6 minus 1 for country 8.
int32_t CCountry::GetYearScaledLimit() const {
    const int32_t years = std::max(GetGameDate().year - kLimitBaseYear, 0);
    float factor = 0.5f;
    switch (m_number) {
    case 1:
        factor = 1.0f;
        break;
    case 8:
    case 10:
        factor = -0.5f;
        break;
    case 7:
        // The reduction for country 7 holds through 1699 and drops out from 1700: the limit is 8 -
        // 1 = 7 in 1699 and 9 in 1700.
        factor = years < 180 ? -0.5f : 0.0f;
        break;
    default:
        break;
    }
    const auto scaled = static_cast<int32_t>(static_cast<float>(years) * factor * 0.016666668f);
    // The limit never falls below 2, which also covers dates before the base year.
    return std::max(years / 20 + scaled, 2);
}

// Does nothing on a machine that is not the host, for a missing duration, or for a kind outside
// the table.
void CCountry::AddModifier(int32_t kind, float value, const CDate* duration) {
    if (!duration || !IsHost() || kind < 0 || kind >= CModifierTable::kKinds)
        return;
    // The sums are read by every machine's monthly tax and prices, so the
    // modifier travels to all of them.
    const int32_t months = duration->year * 12 + duration->month;
    auto message = std::make_unique<COVDataEvent>(EVT_CHANGE_MODIFIER, GetId());
    COVEventData& payload = message->Payload();
    payload.Set(ChangeModifierPayload::kKind, static_cast<uint16_t>(kind));
    payload.Set(ChangeModifierPayload::kMonths,
                static_cast<uint16_t>(std::clamp(months, 0, 0xFFFF)));
    payload.Set(ChangeModifierPayload::kValue, value);
    ExecuteAndSendEvent(std::move(message));
}

// The combat check runs on the host only, and before the rest; blockades, supply and trespass
// flags are refreshed on every machine that calls this. Hooks that are not installed are skipped.
void CCountry::RefreshMilitaryState() {
    if (IsHost() && g_countryMilitary.checkCombats)
        g_countryMilitary.checkCombats(*this);
    UpdateCountryBlockades(*this);
    if (g_countryMilitary.updateSupply)
        g_countryMilitary.updateSupply(*this);
    if (g_countryMilitary.updateTrespassFlags)
        g_countryMilitary.updateTrespassFlags(*this);
}

// Works in both directions: each country learns the provinces that only the other knew. An invalid
// number or the country itself is ignored.
void CCountry::ShareDiscoveriesWith(int64_t n) {
    if (n < 0 || n >= kCountrySlots || n == m_number)
        return;
    const auto other = static_cast<uint32_t>(n);
    for (int32_t province = 1; province <= kLastProvinceId; ++province) {
        const bool mine = IsProvinceDiscovered(m_number, province);
        const bool theirs = IsProvinceDiscovered(other, province);
        // When exactly one side knows the province, the side that does not is the one that
        // discovers it; if both or neither know it, nothing changes.
        if (mine != theirs)
            GetProvince(province)->Discover(static_cast<int32_t>(mine ? other : m_number));
    }
}

// Fills m_strengthRatings in the fixed order economy, diplomacy, expansion, land, naval. Readers
// use the index, as the country list does with 3 for land and 1 for diplomacy, so reordering the
// values would silently change their sums.
void CCountry::ComputeStrengthRatings() {
    // Economy: a year of income in thousands; diplomacy: the reigning
    // figure's DIP and stability; expansion: owned provinces; land and
    // naval: what the forces would cost to raise, scaled by the technology
    // rows' fire, shock and morale and by the share of upkeep paid.
    const CTechRow& land = m_technology.land.CurrentRow();
    const CTechRow& naval = m_technology.naval.CurrentRow();
    float ships = 0.0f;
    if (g_countryMilitary.fleetShips) {
        // Every country every month: only the fleets' ships are read.
        CLinkedList<CUnit>::CListPosition position = nullptr;
        for (m_units.GetHeadPosition(position); position; CLinkedList<CUnit>::MoveNext(position)) {
            // This walk is written out by hand, so it has to pass over removed and empty nodes
            // itself.
            if (position->removed || !position->item)
                continue;
            float fleet = 0.0f;
            if (g_countryMilitary.fleetShips(*position->item, fleet))
                ships += fleet;
#ifndef NDEBUG
            // A debug build reads the unit's whole facts all the same.
            if (g_countryMilitary.describeUnit) {
                UnitFacts facts;
                g_countryMilitary.describeUnit(*position->item, facts);
                // The floats are compared bit by bit, so even a rounding difference between the
                // two hooks stops a debug build.
                if (facts.fleet != g_countryMilitary.fleetShips(*position->item, fleet) ||
                    (facts.fleet &&
                     std::bit_cast<uint32_t>(facts.strength) != std::bit_cast<uint32_t>(fleet))) {
                    std::fprintf(stderr, "ComputeStrengthRatings: a fleet's ships differ\n");
                    std::abort();
                }
            }
#endif
        }
    } else if (g_countryMilitary.describeUnit) {
        // One record for the walk: its name keeps its room from unit to unit.
        UnitFacts facts;
        // The slower way, used only when the fleetShips hook is missing. With neither hook ships
        // stays 0, and the naval rating ends at its floor of 1.
        m_units.ForEach([&ships, &facts](CUnit* unit) {
            g_countryMilitary.describeUnit(*unit, facts);
            if (facts.fleet)
                ships += facts.strength;
        });
    }
    // Value of one arm: 1000 men at price 10 with fire 0.2 and shock 0.3 give 1000 * 10 * 1.5 =
    // 15000.
    auto troops = [](int32_t count, int32_t price, float fire, float shock) {
        return static_cast<float>(count) * static_cast<float>(price) * (1.0f + fire + shock);
    };
    // Maintenance is held between 0.1 and 1, so unpaid troops still count for a tenth. An arms
    // total of 15000 with morale 1 and full upkeep gives 15000 * 2 * 0.001 = 30.
    const float landValue =
        (troops(m_infantryTotal, GetInfantryPrice(), land.infantryFire, land.infantryShock) +
         troops(m_cavalryTotal, GetCavalryPrice(), land.cavalryFire, land.cavalryShock) +
         troops(m_artilleryTotal, GetArtilleryPrice(), land.artilleryFire, land.artilleryShock)) *
        (1.0f + land.morale) * std::clamp(m_landMaintenance, 0.1f, 1.0f) * 0.001f;
    const float navalValue = ships * static_cast<float>(GetWarshipPrice()) *
                             (1.0f + naval.warshipFire + naval.warshipShock + naval.fleetStrength) *
                             (1.0f + naval.morale) * std::clamp(m_navalMaintenance, 0.1f, 1.0f) *
                             0.01f;
    const float economy = (m_income + GetYearlyTaxIncome()) * 0.001f;
    const float diplomacy =
        static_cast<float>(GetMonarchDip()) + static_cast<float>(GetStability());
    const float expansion = static_cast<float>(m_ownedProvinces.GetCount());
    const float values[kStrengthRatings] = {economy, diplomacy, expansion, landValue, navalValue};
    for (size_t i = 0; i < kStrengthRatings; ++i) {
        // The comparison of value with itself fails only for not-a-number. The cap of 1.0e9 also
        // turns an infinite value into a finite one, so sums over several countries stay finite.
        const float value = values[i];
        // Not a number or below 1 (a country without forces): 1.
        m_strengthRatings[i] = value == value && value > 1.0f ? std::min(value, 1.0e9f) : 1.0f;
    }
}

// Stamps the id with the game date at the moment of the call, so it must be called when the event
// happens.
DatedId MakeDatedId(const ObjectId& id) {
    return DatedId{GetGameDate(), id};
}

void CopyDatedId(DatedId& to, const DatedId& from) {
    to = from;
}

void AppendDatedIdEntry(CDatedIdList& list, const ObjectId& id) {
    list.AddTail(MakeDatedId(id));
}

// Works only on the list passed in; no field of the country is read or changed here.
void CCountry::AddDatedEntry(CDatedIdList& list, const ObjectId& id) {
    AppendDatedIdEntry(list, id);
}
