/*
 * Holds the rules of an army: what space it needs aboard, what it loses and costs each month, how
 * hard it fights, where it may retreat and how it hands its men to others. Strengths sit in
 * m_strength as artillery, cavalry, infantry at 0, 1 and 2. Most rules read the owner's technology
 * or prices and answer zero or false without an owner. Changes that other machines must see, such
 * as troop transfers and looting, go through ExecuteAndSendEvent. The sum of regiments per
 * province is kept between calls and depends on two stamps, for places and for figures.
 */
#include "military/units/LandUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "country/core/Country.h"
#include "country/messages/PayloadChecks.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "military/server/Natives.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitPlacement.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/City.h"
#include "world/Province.h"

namespace {

// A troop total with the strength added, held within 0..INT32_MAX.
void AddToTotal(int32_t& total, int32_t amount) {
    // Adds in 64 bits so that an overflow is held at the limit instead of wrapping: 2147483600
    // plus 100 gives 2147483647. A sum below zero becomes 0.
    const int64_t sum = static_cast<int64_t>(total) + amount;
    total = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// Numbers as CCountry::GetNumber gives them. Armies of either country are refused a retreat in
// CanRetreatTo and FindRetreatProvince.
constexpr int32_t kNatives = 97;
constexpr int32_t kRebels = 98;
constexpr int32_t kExplorerSeaArea = 139;
// Codes compared with CProvince::terrain. TerrainOf answers -1 for no terrain, which matches none
// of them, so no penalty applies then.
constexpr int32_t kTerrainForest = 1;
constexpr int32_t kTerrainMountain = 2;
constexpr int32_t kTerrainMarsh = 4;

// Zero, negative values and NaN all fail the comparison and give 0.
int32_t Ceil(float value) {
    return value > 0.0f ? static_cast<int32_t>(std::ceil(value)) : 0;
}

// Whole regiments of a strength, a part counting whole.
int32_t Regiments(float strength, int32_t perRegiment) {
    // Rounds up twice, first to whole men and then to whole regiments: 1001 men at 1000 each give
    // 2000 / 1000 = 2, half a man gives 1, and no men give 999 / 1000 = 0.
    return (Ceil(strength) + perRegiment - 1) / perRegiment;
}

// The transport need of every army on land in the province, whoever owns
// it.
int32_t SumRegimentsIn(int32_t province) {
    int32_t total = 0;
    ForEachPlacedUnit(province, [&total](CCountry&, CUnit& unit) {
        if (unit.IsFleet())
            return;
        const auto& army = static_cast<const CLandUnit&>(unit);
        if (!army.GetCarrier())
            total += army.GetTransportNeed();
    });
    return total;
}

// The same, kept for each province: the sum reads only which units stand
// there, whether they are fleets or aboard, and their strengths, so it holds
// while the units' places (UnitPlacementStamp) and figures stand still. The
// month's attrition asks it of every army of a province in turn.
int32_t RegimentsIn(int32_t province) {
    struct Kept {
        uint64_t placement = UINT64_MAX;
        uint64_t figures = 0;
        int32_t total = 0;
    };
    // One slot per province, kept for the whole run. The starting stamp of UINT64_MAX keeps an
    // unused slot from passing for a finished sum.
    static std::vector<Kept> kept(kProvinceSlots);
    if (province < 0 || static_cast<size_t>(province) >= kept.size())
        return SumRegimentsIn(province);
    (void)UnitsPlacedIn(province); // brings the index, and so its stamp, up to date
    Kept& at = kept[static_cast<size_t>(province)];
    const uint64_t placement = UnitPlacementStamp();
    if (at.placement == placement && at.figures == CUnit::FiguresStamp()) {
#ifndef NDEBUG
        // A debug build checks each kept answer against a fresh sum.
        if (SumRegimentsIn(province) != at.total) {
            std::fprintf(stderr, "the kept regiments of province %d went stale\n", province);
            std::abort();
        }
#endif
        return at.total;
    }
    // Either stamp moving, for whatever province, makes the sum due again. Code that changes a
    // strength must therefore report it, as ReadOwnField does with NoteFiguresChanged, or this
    // goes on answering the old total.
    at = {placement, CUnit::FiguresStamp(), SumRegimentsIn(province)};
    return at.total;
}

// The natives fight with their province's ferocity.
float NativesFactor(const CLandUnit& army) {
    // The factor multiplies fire and shock alike. It is 1 for other owners, and also for natives
    // whose location names no province.
    const CCountry* owner = army.GetOwner();
    if (!owner || owner->GetNumber() != kNatives)
        return 1.0f;
    const CProvince* province = GetProvince(army.GetLocation());
    return province ? province->ferocity : 1.0f;
}

// The terrain the army fights on; none aboard.
int32_t TerrainOf(const CLandUnit& army) {
    if (army.GetCarrier() || army.GetLocation() == 0)
        return -1;
    const CProvince* province = GetProvince(army.GetLocation());
    return province ? province->terrain : -1;
}

// Morale moves by 30 % of the aim toward it, never past it.
bool MoveMoraleToward(float& morale, float aim) {
    // With an aim of 2.0 the step is 0.6: morale 1.0 goes to 1.6 and next time to 2.0, not 2.2.
    // From 2.5 it falls to 2.0, not 1.9. The answer tells whether anything moved, which is false
    // once the aim is reached.
    const float before = morale;
    const float step = 0.3f * aim;
    if (morale >= aim)
        morale = std::max(aim, morale - step);
    else
        morale = std::min(aim, morale + step);
    return morale != before;
}

} // namespace

void ForEachUnitIn(int32_t province, const std::function<void(CUnit&)>& f) {
    ForEachPlacedUnit(province, [&f](CCountry&, CUnit& unit) { f(unit); });
}

void SendTroopTransfer(const CUnit& from, const CUnit& to, uint32_t type, int32_t amount) {
    const CCountry* owner = from.GetOwner();
    if (!owner)
        return;
    auto event = std::make_unique<COVDataEvent>(type, owner->GetId());
    COVEventData& payload = event->Payload();
    payload.Set(UnitTransferPayload::kFrom, from.GetId());
    payload.Set(UnitTransferPayload::kTo, to.GetId());
    // The payload is unsigned, so a negative amount is sent as 0 instead of wrapping to a huge
    // count.
    payload.Set(UnitTransferPayload::kCount, static_cast<uint32_t>(std::max(amount, 0)));
    ExecuteAndSendEvent(std::move(event));
}

// Gathers the units first and answers them as a list, so SpreadTroops can run its transfers after
// the walk over the province has ended. The list is empty off the host, in location 0 and where a
// combat is going on.
std::vector<CUnit*> DistributionTakers(const CUnit& giver) {
    std::vector<CUnit*> takers;
    const CProvince* here = GetProvince(giver.GetLocation());
    if (!IsHost() || !here || giver.GetLocation() == 0 || here->HasCombat())
        return takers;
    ForEachUnitIn(giver.GetLocation(), [&](CUnit& unit) {
        // A taker has to be of the same sort and owner as the giver, stand still and be without an
        // explorer.
        if (&unit == &giver || unit.IsFleet() != giver.IsFleet() ||
            unit.GetOwner() != giver.GetOwner() || !unit.IsPathEmpty() || unit.HasExplorerLeader())
            return;
        if (!unit.IsFleet() && static_cast<const CLandUnit&>(unit).GetCarrier())
            return;
        takers.push_back(&unit);
    });
    return takers;
}

// A replaceable entry, by default the province's own answer. Its users here test it for null and
// then count no supply.
int32_t (*g_provinceSupplyValue)(const CProvince& province, CCountry& country, bool siege) =
    [](const CProvince& province, CCountry& country, bool siege) {
        return province.GetSupplyValue(country, siege);
    };

// Each arm is rounded up by itself: 2500 infantry, 300 cavalry and 25 artillery need 3 + 1 + 3 =
// 7, and two arms of 500 men need 2, not 1.
int32_t GetTransportNeed(float infantry, float cavalry, float artillery) {
    return Regiments(infantry, 1000) + Regiments(cavalry, 1000) + Regiments(artillery, 10);
}

float GetLandMorale(CCountry& country) {
    return country.GetLandTech().CurrentRow().morale;
}

float GetNavalMorale(CCountry& country) {
    return country.GetNavalTech().CurrentRow().morale;
}

// Values bare numbers of troops, with no army needed, at the full morale of the owner's land
// technology. Terrain and the natives' ferocity play no part, so it can differ from GetPower for
// the same strengths.
float EstimateArmyPower(CCountry& country, float infantry, float cavalry, float artillery) {
    return GetLandMorale(country) *
           (infantry * (country.GetLandInfantryFire() + country.GetLandInfantryShock()) +
            cavalry * (country.GetLandCavalryFire() + country.GetLandCavalryShock()) +
            artillery * (country.GetLandArtilleryFire() + country.GetLandArtilleryShock()));
}

// ---------------------------------------------------------------- CLandUnit

CLandUnit::~CLandUnit() {
    // The fleet has this army in its cargo, so it must let go of it before the object is gone.
    if (m_carrier)
        m_carrier->UnloadArmy(this);
}

void CLandUnit::SaveEntries(CSaveWriter& out) const {
    SaveCommonEntries(out);
    out.Field(KW_INFANTRY).Float(m_strength[2]);
    out.Field(KW_CAVALRY).Float(m_strength[1]);
    out.Field(KW_ARTILLERY).Float(m_strength[0]);
}

// Answers false for a key that is not an army strength, which leaves it to the caller. A strength
// key counts as handled even when its value is not a number; the strength then stays as it was.
bool CLandUnit::ReadOwnField(CFieldReader& in) {
    size_t index = 0;
    switch (in.key.code) {
    case KW_ARTILLERY:
        index = 0;
        break;
    case KW_CAVALRY:
        index = 1;
        break;
    case KW_INFANTRY:
        index = 2;
        break;
    default:
        return false;
    }
    if (in.value.code == TOKEN_NUMBER) {
        m_strength[index] = HoldFileFigure(TokenToFloat(in.value.text), kStrengthRange, in);
        NoteFiguresChanged();
    }
    return true;
}

// Boards only when a fleet is given and the army is not aboard one yet. In every other case the
// army ends up in the province: one already carried is unloaded first, even if a fleet was passed.
void CLandUnit::BoardFleet(int32_t province, CNavalUnit* fleet) {
    if (fleet && !m_carrier) {
        // Has to be read before SetLocation below replaces the location with the fleet's.
        previousProvince = GetLocation();
        // Aboard, the army is where its fleet is and retreats no more.
        SetLocation(fleet->GetLocation());
        RestoreFlag();
        fleet->LoadArmy(this);
        if (IsHost())
            NotifyAI(UNIT_NOTICE_MOVED);
        return;
    }
    if (m_carrier) {
        // The fleet's location is noted while the carrier is still at hand, before the unloading.
        previousProvince = m_carrier->GetLocation();
        m_carrier->UnloadArmy(this);
    }
    SetProvince(province);
}

// Adds to whatever the totals hold and resets nothing, so the caller must clear them before a
// recount; a second call counts the army twice.
void CLandUnit::AddToOwnerTotals() const {
    CCountry* owner = GetOwner();
    if (!owner)
        return;
    AddToTotal(owner->m_infantryTotal, GetRoundedInfantry());
    AddToTotal(owner->m_cavalryTotal, GetRoundedCavalry());
    AddToTotal(owner->m_artilleryTotal, GetRoundedArtillery());
}

// ------------------------------------------------------- the army's rules

int32_t CLandUnit::GetTransportNeed() const {
    return ::GetTransportNeed(GetInfantry(), GetCavalry(), GetArtillery());
}

// The first arm present decides: any artillery gives 1.5, otherwise infantry gives 2.0, and 3.0 is
// left for cavalry alone. Rounded counts are used, so a remnant that rounds to zero has no say.
float CLandUnit::GetMovementFactor() const {
    if (GetRoundedArtillery() > 0)
        return 1.5f;
    return GetRoundedInfantry() > 0 ? 2.0f : 3.0f;
}

// Works in whole percent and divides at the end. Regiments, winter and climate push the figure up;
// leader and supply bring it down; then it is capped, raised for small armies and held above the
// floor. For example, 30 regiments in a foreign winter give 55, manoeuvre 3 takes off 6 and supply
// 40 leaves 9, a rate of 0.09 if the cap allows it.
float CLandUnit::GetAttritionRateIn(const CProvince& province) const {
    CCountry* owner = GetOwner();
    const int32_t size = GetSize();
    // Also protects the division by size further down.
    if (size <= 0 || !owner)
        return 0.0f;
    // The least percentage lost on the march. It drops to 0 for a conquistador here, and for an
    // army without a path further down.
    int32_t floor = 1;
    int32_t v = RegimentsIn(province.GetNumber());
    if (province.IsWinter()) {
        v += 10;
        if (province.GetOwnerNumber() != static_cast<int32_t>(owner->GetNumber()))
            v += 15;
    }
    if (province.climate == 4 || province.climate == 6)
        v += 5;
    // Without a listed leader the built-in one commands.
    const CLeader& commander = GetCommanderInPlace();
    if (commander.category == LEADER_CONQUISTADOR) {
        v -= 4 * commander.manoeuvre;
        floor = 0;
    } else {
        v -= 2 * commander.manoeuvre;
    }
    // A garrison defending its besieged city lives on the city alone.
    const bool defendsSiege = !GetSiegeCombat().IsNull() && GetSiegeSide() == 0;
    if (g_provinceSupplyValue)
        v -= g_provinceSupplyValue(province, *owner, defendsSiege);
    v = std::min(v, province.GetAttrition(*owner, false));
    // Lifts a small army's loss to about ten men. With 200 men the least is 1000 / 200 = 5
    // percent, so a figure of 2 becomes 5; above 1000 men the integer division gives 0 and nothing
    // changes. A figure of 0 or less is not lifted.
    const int32_t least = 1000 / size;
    if (v > 0 && v < least)
        v = least;
    if (IsPathEmpty())
        floor = 0;
    // Supply and leader can bring the figure below zero, so this also keeps the rate from turning
    // negative.
    if (v < floor)
        v = floor;
    return static_cast<float>(v) * 0.01f;
}

std::string CLandUnit::GetAttritionKey() const {
    std::string text = g_textDatabase.GetText("LU_ATTRITION_I0");
    // Adds a line only for a value other than zero, so causes without effect do not show up.
    const auto line = [&text](const char* key, int32_t value) {
        if (value != 0)
            text += FormatDataText(g_textDatabase.GetText(key), {value});
    };
    // An army aboard suffers its fleet's rate, so the text gives that one percentage and none of
    // the causes on land.
    if (m_carrier) {
        const CProvince* at = GetProvince(m_carrier->GetLocation());
        const float rate = at ? m_carrier->GetAttritionRateIn(*at) : 0.0f;
        text += FormatDataText(g_textDatabase.GetText("LU_ATTRITION_I1"),
                               {static_cast<int32_t>(rate * 100.0f)});
        return text;
    }
    CCountry* owner = GetOwner();
    const CProvince* here = GetProvince(GetLocation());
    if (GetSize() <= 0 || !owner || !here || GetLocation() == 0)
        return text;
    const bool defendsSiege = !GetSiegeCombat().IsNull() && GetSiegeSide() == 0;
    const CLeader& commander = GetCommanderInPlace();
    line("LU_ATTRITION_I2", RegimentsIn(here->GetNumber()));
    line("LU_ATTRITION_I3",
         g_provinceSupplyValue ? g_provinceSupplyValue(*here, *owner, defendsSiege) : 0);
    line("LU_ATTRITION_I4",
         (commander.category == LEADER_CONQUISTADOR ? 4 : 2) * commander.manoeuvre);
    line("LU_ATTRITION_I5", std::max(0, here->GetAttrition(*owner, false)));
    return text;
}

std::string CLandUnit::DescribeAttrition() const {
    CCountry* owner = GetOwner();
    const CProvince* here = GetProvince(m_carrier ? m_carrier->GetLocation() : GetLocation());
    return owner && here ? here->DescribeAttrition(*owner, false) : std::string();
}

// Aboard, the fleet's rate applies instead of the army's own. A location of 0, or one without a
// province, gives no attrition.
float CLandUnit::GetAttritionRate() const {
    if (m_carrier) {
        const CProvince* at = GetProvince(m_carrier->GetLocation());
        return at ? m_carrier->GetAttritionRateIn(*at) : 0.0f;
    }
    const CProvince* here = GetProvince(GetLocation());
    return here && GetLocation() != 0 ? GetAttritionRateIn(*here) : 0.0f;
}

bool CLandUnit::MayLoot(const CProvince& province) const {
    const CCountry* owner = GetOwner();
    if (!owner || m_carrier || province.IsSea() || province.GetNumber() == 0 ||
        province.looted == 1)
        return false;
    // A colony, a few hundred settlers, has no stores an army could live off.
    const CCity* city = province.GetCity();
    if (!city || city->IsColony())
        return false;
    // Looting is open in the country's own provinces and in those of a hostile owner. A negative
    // number means no owner and must not reach IsHostileTo.
    const int32_t provinceOwner = province.GetOwnerNumber();
    return provinceOwner == static_cast<int32_t>(owner->GetNumber()) ||
           (provinceOwner >= 0 && owner->IsHostileTo(provinceOwner));
}

// Const, yet not without effect: on the host it may loot the province and roll a city event, so it
// should run once a month and not serve as a mere query. The rate is read first, so this month's
// loss is settled before the looting.
float CLandUnit::GetMonthlyAttrition() const {
    const float rate = GetAttritionRate();
    // An army that finds no supply where it stands lives off the land: it
    // loots the province (the looting raises next month's attrition there),
    // and may wreck the city's manufactory.
    if (IsHost() && !HasSupplyHere())
        if (const CProvince* here = GetProvince(GetLocation()); here && MayLoot(*here)) {
            // Read before the loot event, which is carried out at once and might change the city.
            const bool manufactory = here->GetCity()->manufactory != CCity::MANUFACTORY_NONE;
            ExecuteAndSendEvent(std::make_unique<COVSimpleEvent>(EVT_LOOT_PROVINCE, here->GetId()));
            if (manufactory)
                RollCityEvent(static_cast<uint32_t>(here->GetNumber()), 20);
        }
    // The loss in men: 10000 men at a rate of 0.05 lose 500.
    return rate > 0.0f ? static_cast<float>(GetSize()) * rate : 0.0f;
}

float CLandUnit::GetMaintenance() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    // Infantry and cavalry count per thousand men and artillery per hundred, while GetCost counts
    // artillery per ten. The last factor is 1/48: 10000 infantry at a price of 10 come to 100 /
    // 48, about 2.08, at a maintenance of 1.0, and half as much again in war.
    const float upkeep = owner->m_landMaintenance *
                         (static_cast<float>(owner->GetArtilleryPrice()) *
                              static_cast<float>(GetRoundedArtillery()) * 0.01f +
                          static_cast<float>(owner->GetCavalryPrice()) *
                              static_cast<float>(GetRoundedCavalry()) * 0.001f +
                          static_cast<float>(owner->GetInfantryPrice()) *
                              static_cast<float>(GetRoundedInfantry()) * 0.001f) *
                         0.020833334f;
    return owner->IsAtWar() ? upkeep * 1.5f : upkeep;
}

int32_t CLandUnit::GetCost() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0;
    // Counts full regiments only, since the integer division drops the rest: 1999 infantry cost as
    // much as 1000. GetTransportNeed rounds the other way.
    return owner->GetInfantryPrice() * (GetRoundedInfantry() / 1000) +
           owner->GetCavalryPrice() * (GetRoundedCavalry() / 1000) +
           owner->GetArtilleryPrice() * (GetRoundedArtillery() / 10);
}

bool CLandUnit::RegainMorale() {
    CCountry* owner = GetOwner();
    if (!owner)
        return false;
    // A trespassing army aims at 1.0 instead of the technology's morale, so its morale can sink
    // here as well as rise.
    const float aim = trespassing ? 1.0f : GetLandMorale(*owner);
    const bool changed = MoveMoraleToward(morale, aim);
    RefreshFigure();
    return changed;
}

float CLandUnit::GetFirePower() const {
    CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    const int32_t terrain = TerrainOf(*this);
    // Marsh halves the artillery's fire; the other arms keep theirs.
    const float artilleryFire =
        owner->GetLandArtilleryFire() * (terrain == kTerrainMarsh ? 0.5f : 1.0f);
    return (static_cast<float>(GetRoundedInfantry()) * owner->GetLandInfantryFire() +
            static_cast<float>(GetRoundedArtillery()) * artilleryFire +
            static_cast<float>(GetRoundedCavalry()) * owner->GetLandCavalryFire()) *
           NativesFactor(*this);
}

float CLandUnit::GetShockPower() const {
    CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    const int32_t terrain = TerrainOf(*this);
    // Rough ground halves the shock of cavalry alone. Aboard, or in location 0, the terrain is -1
    // and nothing is halved.
    const bool rough =
        terrain == kTerrainMarsh || terrain == kTerrainForest || terrain == kTerrainMountain;
    const float cavalryShock = owner->GetLandCavalryShock() * (rough ? 0.5f : 1.0f);
    return (static_cast<float>(GetRoundedInfantry()) * owner->GetLandInfantryShock() +
            static_cast<float>(GetRoundedArtillery()) * owner->GetLandArtilleryShock() +
            static_cast<float>(GetRoundedCavalry()) * cavalryShock) *
           NativesFactor(*this);
}

// Fire and shock together at the army's present morale. Terrain is left out, so the figure is not
// simply the sum of GetFirePower and GetShockPower times morale in marsh, forest or mountain.
float CLandUnit::GetPower() const {
    CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    return (static_cast<float>(GetRoundedInfantry()) *
                (owner->GetLandInfantryFire() + owner->GetLandInfantryShock()) +
            static_cast<float>(GetRoundedCavalry()) *
                (owner->GetLandCavalryFire() + owner->GetLandCavalryShock()) +
            static_cast<float>(GetRoundedArtillery()) *
                (owner->GetLandArtilleryFire() + owner->GetLandArtilleryShock())) *
           NativesFactor(*this) * morale;
}

namespace {

// The space left on the country's fleets in the province.
int32_t FreeTransportSpace(int32_t province, const CCountry* owner) {
    // Adds up the fleets, so the space found may be spread over several of them and no single one
    // need hold the whole army.
    int32_t space = 0;
    ForEachUnitIn(province, [&](CUnit& unit) {
        if (unit.IsFleet() && unit.GetOwner() == owner) {
            const auto& fleet = static_cast<const CNavalUnit&>(unit);
            space += fleet.GetTransportCapacity() - fleet.GetCargoLoad();
        }
    });
    return space;
}

// The need of the country's armies ashore (but one) whose next step is
// into the sea zone.
int32_t EmbarkingNeed(int32_t seaZone, const CCountry* owner, const CLandUnit* except) {
    // Reads the owner's list without a test, so owner must not be null. Nodes marked removed are
    // still linked in the list and have to be passed over.
    int32_t need = 0;
    CLinkedList<CUnit>::CListPosition node = nullptr;
    for (owner->m_units.GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node)) {
        const CUnit* unit = node->item;
        if (node->removed || !unit || unit == except || unit->IsFleet())
            continue;
        const auto* army = static_cast<const CLandUnit*>(unit);
        if (!army->GetCarrier() && army->GetNextPathProvince() == seaZone)
            need += army->GetTransportNeed();
    }
    return need;
}

bool Discovered(const CProvince& province, uint32_t country) {
    // The bound is tested before the index; a country beyond the table counts as not having
    // discovered the province.
    return country < province.discoveredBy.size() && province.discoveredBy[country] != 0;
}

} // namespace

// Draws a random number once the fixed conditions hold, so two calls for the same province may
// answer differently, and each such call moves the random sequence on.
bool CLandUnit::CanRetreatTo(int32_t provinceId) const {
    const CCountry* owner = GetOwner();
    if (provinceId == 0 || !owner || owner->GetNumber() == kNatives ||
        owner->GetNumber() == kRebels)
        return false;
    const int32_t n = static_cast<int32_t>(owner->GetNumber());
    const CProvince* here = GetProvince(GetLocation());
    const CProvince* target = GetProvince(provinceId);
    if (!here || !target || !here->IsNeighbour(provinceId))
        return false;
    if (target->area == kExplorerSeaArea &&
        FreeTransportSpace(provinceId, owner) < GetTransportNeed())
        return false;
    if (!Discovered(*target, owner->GetNumber()))
        return false;
    const CLeader* commander = GetMovementCommander();
    // A commander with manoeuvre 3 succeeds on draws 0, 1 and 2 out of ten. Success skips the
    // questions of access below, but the province must still be open to CanEnterProvince.
    if (GameRand() % 10 < (commander ? commander->manoeuvre : 0))
        return CanEnterProvince(*target);
    if (!CanEnterProvince(*target))
        return false;
    const CCountry* holder = CountryOfNumber(target->GetOwnerNumber());
    const CCountry* controller = CountryOfNumber(target->GetControllerNumber());
    // Where nobody owns or nobody controls the province, there is no one whose leave is needed.
    if (!holder || !controller)
        return true;
    // The owner must grant access or be an enemy; a neutral owner without access bars the way.
    // After that the controller, or failing that a besieger, must grant access too.
    if (!holder->HasAccessTo(n) && !holder->IsHostileTo(n))
        return false;
    if (controller->HasAccessTo(n))
        return true;
    // A city besieged by a country that lets the army pass takes it in.
    const CCountry* besieger =
        target->GetFortressLevel() > 0 ? target->GetBesiegingCountry() : nullptr;
    return besieger && besieger->HasAccessTo(n);
}

// Scores each neighbour and answers the best, or 0 when none qualifies. Empty land starts at 100,
// a sea with room for the army gets 50 and defended land at most 1, each land province with 2 to
// 16 added for who holds it. So empty land comes before the sea, and the sea before defended land.
int32_t CLandUnit::FindRetreatProvince() const {
    CCountry* owner = GetOwner();
    const CProvince* here = GetProvince(GetLocation());
    if (!owner || !here || owner->GetNumber() == kNatives || owner->GetNumber() == kRebels)
        return 0;
    const int32_t n = static_cast<int32_t>(owner->GetNumber());
    int32_t best = 0;
    float bestScore = 0.1f;
    for (int32_t i = 0; i < here->neighbourCount && i < here->GetNeighbourTotal(); ++i) {
        const int32_t id = here->neighbours[static_cast<size_t>(i)].id;
        const CProvince* p = GetProvince(id);
        if (!p || id == 0)
            continue;
        float score = 0.0f;
        if (!p->IsSea()) {
            if (!Discovered(*p, owner->GetNumber()) || !CanEnterProvince(*p))
                continue;
            const int32_t level = p->natives > 0 ? p->natives : 0;
            bool hostile = false;
            float fire = 0.0f;
            float shock = 0.0f;
            ForEachUnitIn(id, [&](CUnit& unit) {
                const CCountry* other = unit.GetOwner();
                if (!other || !owner->IsHostileTo(other->GetNumber()))
                    return;
                hostile = true;
                if (unit.IsFleet()) {
                    fire += static_cast<CNavalUnit&>(unit).GetFirePower();
                    shock += static_cast<CNavalUnit&>(unit).GetShockPower();
                } else {
                    fire += static_cast<CLandUnit&>(unit).GetFirePower();
                    shock += static_cast<CLandUnit&>(unit).GetShockPower();
                }
            });
            // Natives alone decide the figure where there are any: level 2 gives 1 / 2 = 0.5.
            // Otherwise hostile units with fire and shock of 500 in all give 0.002. Both stay far
            // below the bonus for the holder, which thus decides between defended provinces.
            if (level < 1 && !hostile) {
                score = 100.0f;
            } else {
                const float sums = level >= 1 ? 0.0f : fire + shock;
                const float denominator = static_cast<float>(level) + sums;
                score = denominator > 0.0f ? 1.0f / denominator : 0.0f;
            }
            const int32_t holder = p->GetOwnerNumber();
            const int32_t controller = p->GetControllerNumber();
            const auto onSide = [&](int32_t c) {
                return c == n || (c >= 0 && owner->IsCobelligerentWith(c));
            };
            // The first case that fits wins, so the order runs from special to general. Control
            // weighs more than ownership: 12 for a foreign province under own control, against 8
            // for an own one in other hands.
            if (holder < 0)
                score += 4.0f;
            else if (holder == n && controller == n)
                score += 16.0f;
            else if (onSide(holder) && onSide(controller))
                score += 14.0f;
            else if (controller == n)
                score += 12.0f;
            else if (onSide(controller))
                score += 10.0f;
            else if (holder == n)
                score += 8.0f;
            else if (onSide(holder))
                score += 6.0f;
            else
                score += 2.0f;
        } else if (here->IsNeighbour(id)) {
            // The room must also serve the country's armies already about to board there. With
            // space 10, a need of 4 and 7 on the way, 11 exceeds 10 and the sea is not offered.
            const int32_t space = FreeTransportSpace(id, owner);
            const int32_t need = GetTransportNeed();
            if (need <= space && need + EmbarkingNeed(id, owner, this) <= space)
                score = 50.0f;
        }
        // Strictly greater, so between equal scores the earlier neighbour stays. The starting 0.1
        // keeps out a sea that scored 0.
        if (score > bestScore) {
            bestScore = score;
            best = id;
        }
    }
    return best;
}

void SpreadTroops(const CUnit& giver, int32_t shares, std::array<SpreadKind, 3> kinds) {
    for (CUnit* taker : DistributionTakers(giver)) {
        // Stops before the division below could meet zero. Takers beyond the number of shares get
        // nothing.
        if (shares <= 0)
            break;
        for (SpreadKind& kind : kinds) {
            // Dividing what is left by the shares left puts the remainder in the last ones: 10 men
            // in 3 shares go as 3, 3 and 4. With more shares than takers the rest stays with the
            // giver: 4 shares and 3 takers send 2, 2 and 3 and keep 3.
            const int32_t share = kind.count / shares;
            SendTroopTransfer(giver, *taker, kind.type, share);
            kind.count -= share;
        }
        --shares;
    }
}

void CLandUnit::DistributeTroops(int32_t count) {
    if (m_carrier || !GetOwner())
        return;
    // The counts are taken once, before the first transfer, and SpreadTroops counts down its own
    // copy. Reading the army anew between transfers would divide strengths that have already
    // shrunk.
    SpreadTroops(*this, count,
                 {SpreadKind{EVT_TRANSFER_INFANTRY, GetRoundedInfantry()},
                  SpreadKind{EVT_TRANSFER_CAVALRY, GetRoundedCavalry()},
                  SpreadKind{EVT_TRANSFER_ARTILLERY, GetRoundedArtillery()}});
}

float CLandUnit::EstimatePowerWeighted(float cavalryShockWeight, float fireWeight) const {
    CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    // With both weights at 1 this equals GetPower. The fire weight applies to every arm, the shock
    // weight to cavalry alone, so a caller can allow for ground or circumstances without naming a
    // terrain.
    return (static_cast<float>(GetRoundedInfantry()) *
                (owner->GetLandInfantryShock() + owner->GetLandInfantryFire() * fireWeight) +
            static_cast<float>(GetRoundedCavalry()) *
                (owner->GetLandCavalryFire() * fireWeight +
                 owner->GetLandCavalryShock() * cavalryShockWeight) +
            static_cast<float>(GetRoundedArtillery()) *
                (owner->GetLandArtilleryShock() + owner->GetLandArtilleryFire() * fireWeight)) *
           NativesFactor(*this) * morale;
}

// GetFirePower without the cavalry, with the same halving of artillery in marsh, so the two must
// change together.
float CLandUnit::GetInfantryArtilleryFire() const {
    CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    const float artilleryFire =
        owner->GetLandArtilleryFire() * (TerrainOf(*this) == kTerrainMarsh ? 0.5f : 1.0f);
    return (static_cast<float>(GetRoundedInfantry()) * owner->GetLandInfantryFire() +
            static_cast<float>(GetRoundedArtillery()) * artilleryFire) *
           NativesFactor(*this);
}

// Needs no look at the terrain, because in GetShockPower only the cavalry's shock suffers from it.
float CLandUnit::GetInfantryArtilleryShock() const {
    CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    return (static_cast<float>(GetRoundedInfantry()) * owner->GetLandInfantryShock() +
            static_cast<float>(GetRoundedArtillery()) * owner->GetLandArtilleryShock()) *
           NativesFactor(*this);
}
