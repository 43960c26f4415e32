/*
 * Works out questions over a list of units and carries out commands on it. The small measures of
 * one unit (transport need, offered space, cargo load, combat size) are the base, and the list
 * totals add them up through Sum, while the yes or no questions go through Any; both rest on Walk,
 * which passes over removed and empty items. Combat state, agents, landing rules and attrition
 * come from g_unitStateHooks, whose entries other parts fill in and which are tested for null
 * before a call. Commands change the units directly or, for moves, build an event per unit that is
 * run here and sent on.
 */
#include "military/units/UnitList.h"
#include "engine/Saturate.h"

#include <array>
#include <cmath>

#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitPlacement.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/PathSearch.h"
#include "world/Province.h"

UnitStateHooks g_unitStateHooks;

namespace {

// Each strength rounded up, then the places it fills.
int32_t Places(float strength, int32_t perPlace) {
    // The 0 floor keeps a negative strength from lowering the need of the other kinds. Adding
    // perPlace - 1 makes the division round up: 1001 men at 1000 a place give 2000 / 1000 = 2,
    // exactly 1000 give 1, and 0 give 0.
    const int64_t whole = std::max<int64_t>(0, WholeStrength(strength));
    return static_cast<int32_t>((whole + perPlace - 1) / perPlace);
}

// A strength counted whole (military/units/Unit.h), nothing below 0.
int64_t Up(float strength) {
    return std::max<int64_t>(0, WholeStrength(strength));
}

// Walks the live items of a list.
template <class Function> void Walk(const CUnitList& list, Function function) {
    CUnitList::CListPosition position = nullptr;
    for (list.GetHeadPosition(position); position; CUnitList::MoveNext(position))
        if (!position->removed && position->item)
            function(*position->item);
}

// The walk runs to the end of the list, but once one unit has matched, the short circuit stops
// further calls of the predicate. An empty list gives false, which AllInOneProvince has to rule
// out itself.
template <class Predicate> bool Any(const CUnitList& list, Predicate predicate) {
    bool found = false;
    Walk(list, [&](const CUnit& unit) { found = found || predicate(unit); });
    return found;
}

// Adds in 64 bits and clamps once at the end, so a large sum stops at the int32_t limit instead of
// wrapping to a negative number.
template <class Value> int32_t Sum(const CUnitList& list, Value value) {
    int64_t sum = 0;
    Walk(list, [&](const CUnit& unit) { sum += value(unit); });
    return SaturateToInt32(sum);
}

} // namespace

int32_t UnitCombatType(const CUnit& unit) {
    return g_unitStateHooks.combatType ? g_unitStateHooks.combatType(unit) : 0;
}

// The cast to CLandUnit holds just because IsArmy is tested first; keep that order.
CNavalUnit* UnitCarrier(const CUnit& unit) {
    return unit.IsArmy() ? static_cast<const CLandUnit&>(unit).GetCarrier() : nullptr;
}

// For an army strength 2 is infantry, 1 cavalry and 0 artillery. The kinds are rounded up
// separately, so they do not share a place: 2500 infantry, 1 cavalry and 11 guns need 3 + 1 + 2 =
// 6.
int32_t ArmyTransportNeed(const CUnit& army) {
    if (army.IsFleet())
        return 0;
    return Places(army.GetStrength(2), 1000) + Places(army.GetStrength(1), 1000) +
           Places(army.GetStrength(0), 10);
}

// For a fleet strength 0 is warships, 1 galleys and 2 transports. With 3 transports, 2 galleys and
// 1 warship it offers 6 + 2 + 1 = 9 places.
int32_t FleetTransportSpace(const CUnit& fleet) {
    if (!fleet.IsFleet())
        return 0;
    return SaturateToInt32(2 * Up(fleet.GetStrength(2)) + Up(fleet.GetStrength(1)) +
                           Up(fleet.GetStrength(0)));
}

// The load is worked out anew from the cargo list at each call, so there is no stored figure to
// keep in step when armies board, land or take losses.
int32_t FleetCargoLoad(const CUnit& fleet) {
    if (!fleet.IsFleet())
        return 0;
    int32_t load = 0;
    CLinkedList<CLandUnit>::CListPosition position = nullptr;
    const auto& cargo = static_cast<const CNavalUnit&>(fleet).GetCargo();
    for (cargo.GetHeadPosition(position); position; CLinkedList<CLandUnit>::MoveNext(position))
        if (!position->removed && position->item)
            load += ArmyTransportNeed(*position->item);
    return load;
}

// A gun weighs as much as 100 men: 1000 infantry, 500 cavalry and 3 guns make 1800. Transports are
// left out, so a fleet of transports alone has size 0 and has no weight in the average morale.
int32_t UnitCombatSize(const CUnit& unit) {
    if (unit.IsFleet())
        return SaturateToInt32(Up(unit.GetStrength(0)) + Up(unit.GetStrength(1)));
    return SaturateToInt32(Up(unit.GetStrength(2)) + Up(unit.GetStrength(1)) +
                           100 * Up(unit.GetStrength(0)));
}

// ---------------------------------------------------------------- queries

bool CUnitList::AnyHasPath() const {
    return Any(*this, [](const CUnit& unit) { return !unit.IsPathEmpty(); });
}

bool CUnitList::AnyInCombat() const {
    return Any(*this, [](const CUnit& unit) { return UnitInCombat(unit); });
}

bool CUnitList::ContainsArmy() const {
    return Any(*this, [](const CUnit& unit) { return unit.IsArmy(); });
}

bool CUnitList::AnyCanExplore() const {
    // Tested once here because the predicate below calls the hook without a check of its own.
    if (!g_pathSearchHooks.unitCanExplore)
        return false;
    return Any(*this, [](const CUnit& unit) { return g_pathSearchHooks.unitCanExplore(unit); });
}

bool CUnitList::HasUnitOf(const CCountry* country) const {
    return Any(*this, [country](const CUnit& unit) { return unit.GetOwner() == country; });
}

namespace {

// The first live unit of the list, null when none.
const CUnit* FirstUnit(const CUnitList& list) {
    CUnitList::CListPosition position = nullptr;
    for (list.GetHeadPosition(position); position; CUnitList::MoveNext(position))
        if (!position->removed && position->item)
            return position->item;
    return nullptr;
}

} // namespace

// AllInOneProvince is false for an empty list, so FirstUnit cannot return null past this test.
// Units may share a location that is no province id, and the range check turns that case into
// null.
CProvince* CUnitList::GetCommonProvince() const {
    if (!AllInOneProvince())
        return nullptr;
    const int32_t province = FirstUnit(*this)->GetLocation();
    if (province < kFirstProvinceId || province > kLastProvinceId)
        return nullptr;
    return GetProvince(province);
}

// Compares the units with the first live one, so a single unit gives true. The shared location is
// not checked to be a real province here; GetCommonProvince does that.
bool CUnitList::AllInOneProvince() const {
    const CUnit* first = FirstUnit(*this);
    if (!first)
        return false;
    const int32_t province = first->GetLocation();
    return !Any(*this, [province](const CUnit& unit) { return unit.GetLocation() != province; });
}

bool CUnitList::AllIdleTogether() const {
    return AllInOneProvince() && !AnyInCombat() && !AnyHasPath();
}

int32_t CUnitList::TotalCombatSize() const {
    return Sum(*this, UnitCombatSize);
}

int32_t CUnitList::TotalSizeOf(const CCountry* country) const {
    return Sum(*this, [country](const CUnit& unit) {
        return unit.GetOwner() == country ? UnitCombatSize(unit) : 0;
    });
}

// Adds the plain strengths without rounding, and a gun counts as 1 here, not as 100 men; the
// result is not comparable with TotalCombatSize.
float CUnitList::TotalStrengthSum() const {
    float sum = 0.0f;
    Walk(*this, [&sum](const CUnit& unit) {
        sum += unit.GetStrength(0) + unit.GetStrength(1) + unit.GetStrength(2);
    });
    return sum;
}

int32_t CUnitList::TotalInfantry() const {
    return Sum(*this, [](const CUnit& u) { return u.IsArmy() ? Up(u.GetStrength(2)) : 0; });
}

int32_t CUnitList::TotalCavalry() const {
    return Sum(*this, [](const CUnit& u) { return u.IsArmy() ? Up(u.GetStrength(1)) : 0; });
}

int32_t CUnitList::TotalArtillery() const {
    return Sum(*this, [](const CUnit& u) { return u.IsArmy() ? Up(u.GetStrength(0)) : 0; });
}

int32_t CUnitList::TotalWarships() const {
    return Sum(*this, [](const CUnit& u) { return u.IsFleet() ? Up(u.GetStrength(0)) : 0; });
}

int32_t CUnitList::TotalGalleys() const {
    return Sum(*this, [](const CUnit& u) { return u.IsFleet() ? Up(u.GetStrength(1)) : 0; });
}

int32_t CUnitList::TotalTransports() const {
    return Sum(*this, [](const CUnit& u) { return u.IsFleet() ? Up(u.GetStrength(2)) : 0; });
}

int32_t CUnitList::TotalArmyStrength() const {
    return Sum(*this, ArmyTransportNeed);
}

// Keeps a running sum per owner and the best sum so far in one walk. Sizes are not negative, so
// sums do not fall and a leader need not be looked at again. With A 3000, B 2000, B 1500, A leads
// until B's sum reaches 3500. The strict comparison leaves a tie with the country that got there
// first.
CCountry* CUnitList::GetStrongestCountry() const {
    std::array<int64_t, kCountrySlots> sums{};
    CCountry* best = nullptr;
    int64_t bestSum = 0;
    Walk(*this, [&](const CUnit& unit) {
        CCountry* owner = unit.GetOwner();
        // The number indexes sums, so an owner outside the slots has to be skipped along with
        // units that have no owner.
        if (!owner || owner->GetNumber() >= kCountrySlots)
            return;
        int64_t& sum = sums[owner->GetNumber()];
        sum += UnitCombatSize(unit);
        if (!best || sum > bestSum) {
            best = owner;
            bestSum = sum;
        } else if (best == owner) {
            bestSum = sum;
        }
    });
    return best;
}

// Morale 2 at size 3000 and morale 4 at size 1000 give 10000 / 4000 = 2.5. The test for a zero sum
// avoids a division by 0, for an empty list as well as for units that all have size 0.
float CUnitList::GetAverageMorale() const {
    double weighted = 0.0;
    int64_t sizes = 0;
    Walk(*this, [&](const CUnit& unit) {
        const int32_t size = UnitCombatSize(unit);
        weighted += static_cast<double>(unit.morale) * size;
        sizes += size;
    });
    return sizes == 0 ? 0.0f : static_cast<float>(weighted / static_cast<double>(sizes));
}

int32_t CUnitList::TotalTransportSpace() const {
    return Sum(*this, FleetTransportSpace);
}

int32_t CUnitList::TotalCargoLoad() const {
    return Sum(*this, FleetCargoLoad);
}

// A fleet loaded beyond its space adds a negative number, so it reduces what the country's other
// fleets offer, and the result can be below 0.
int32_t CUnitList::FreeTransportSpaceOf(const CCountry* country) const {
    return Sum(*this, [country](const CUnit& unit) {
        return unit.IsFleet() && unit.GetOwner() == country ? FleetFreeSpace(unit) : 0;
    });
}

// Starts from the army's need and takes off the free space of the fleets that qualify: a need of 6
// against fleets with 4 and 3 free ends at -1, which is room enough. Without an agent hook both
// agents are null and so match. A fleet passed as the army needs 0 places.
bool CUnitList::HasRoomFor(const CUnit& army) const {
    const void* agent = g_unitStateHooks.agent ? g_unitStateHooks.agent(army) : nullptr;
    int64_t need = ArmyTransportNeed(army);
    Walk(*this, [&](const CUnit& unit) {
        if (!unit.IsFleet() || unit.GetOwner() != army.GetOwner() || UnitInCombat(unit))
            return;
        const void* fleetAgent = g_unitStateHooks.agent ? g_unitStateHooks.agent(unit) : nullptr;
        if (fleetAgent == agent)
            need -= FleetFreeSpace(unit);
    });
    return need <= 0;
}

// Armies first add their need to their owner's tally, then fleets pay it off, so one country's
// ships do not carry another's troops. Unlike HasRoomFor it pays no heed to agents.
bool CUnitList::CanCarryArmies(const CUnitList& armies) const {
    std::array<int64_t, kCountrySlots> tally{};
    Walk(armies, [&tally](const CUnit& army) {
        const CCountry* owner = army.GetOwner();
        if (owner && owner->GetNumber() < kCountrySlots)
            tally[owner->GetNumber()] += ArmyTransportNeed(army);
    });
    Walk(*this, [&tally](const CUnit& fleet) {
        const CCountry* owner = fleet.GetOwner();
        // An owner with no armies to carry has a tally of 0. Skipping him keeps an overloaded
        // fleet of his from pushing the tally above 0 and failing the whole question.
        if (!fleet.IsFleet() || UnitInCombat(fleet) || !owner ||
            owner->GetNumber() >= kCountrySlots || tally[owner->GetNumber()] == 0)
            return;
        tally[owner->GetNumber()] -= FleetFreeSpace(fleet);
    });
    for (int64_t left : tally)
        if (left > 0)
            return false;
    return true;
}

bool CUnitList::CanUnloadTo(int32_t province) const {
    if (!g_unitStateHooks.canUnloadTo)
        return true;
    CListPosition position = nullptr;
    for (GetHeadPosition(position); position; MoveNext(position)) {
        const CUnit* unit = position->item;
        if (position->removed || !unit)
            continue;
        // IsFleet has to come first, since the cast is valid for fleets alone; one army in the
        // list makes the answer false.
        if (!unit->IsFleet() ||
            !g_unitStateHooks.canUnloadTo(static_cast<const CNavalUnit&>(*unit), province))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- commands

void CUnitList::SetMoraleAll(float value) {
    ForEach([value](CUnit* unit) {
        unit->morale = value;
        unit->Refresh();
    });
}

// The other list must be a different one, because the closing RemoveAll empties this list.
void CUnitList::MoveAllTo(CUnitList& other) {
    ForEach([&other](CUnit* unit) { other.AddTail(unit); });
    RemoveAll();
}

void CUnitList::ApplyMonthlyAttrition() {
    // Machines other than the host return here, so attrition is worked out in one place and not
    // once per player.
    if (!IsHost() || !g_unitStateHooks.monthlyAttrition)
        return;
    ForEach([](CUnit* unit) {
        const float losses = g_unitStateHooks.monthlyAttrition(*unit);
        if (losses > 0.0f)
            unit->SendLosses(losses, 0);
    });
}

void CUnitList::MoveTo(int32_t destination) {
    SendMoveAddDest(destination, 1);
}

void CUnitList::SendMoveAddDest(int32_t destination, uint8_t flag) {
    ForEach([destination, flag](CUnit* unit) {
        const ObjectId id = unit->GetId();
        DebugPrint("moveadddest in unitq for uid %d %d to target %d\n", id.type,
                   static_cast<int>(id.number), destination);
        // A retreating unit is skipped singly, and the rest of the list still gets its orders.
        if (unit->IsRetreating())
            return;
        auto order = std::make_unique<COVDataEvent>(EVT_UNITMOVE_ADD_DEST, g_unitServerId);
        order->Payload().Set(MoveDestinationPayload::kUnit, id);
        order->Payload().Set(MoveDestinationPayload::kDestination,
                             static_cast<uint16_t>(destination));
        order->Payload().Set(MoveDestinationPayload::kReplace, flag);
        ExecuteAndSendEvent(std::move(order));
    });
}

// Appends to what the list already holds, so a caller that wants this province alone must pass an
// empty list.
void CollectProvinceUnits(int32_t province, CUnitList& out) {
    ForEachProvinceUnit(province, [&out](CUnit& unit) {
        out.AddTail(&unit);
        return true;
    });
}

// The location is checked against the province range before the lookup. A fleet in a sea province,
// or in a land province without a port, does not count.
bool LiesInPort(const CUnit& unit) {
    if (!unit.IsFleet())
        return false;
    const int32_t id = unit.GetLocation();
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return false;
    const CProvince* province = GetProvince(id);
    return province && !province->IsSea() && province->GetPort() != nullptr;
}

void CollectMapStack(int32_t province, CUnitList& out) {
    ForEachProvinceUnit(province, [&out](CUnit& unit) {
        if (!LiesInPort(unit))
            out.AddTail(&unit);
        return true;
    });
}

// Looks at the armies one step away: an army counts when the next province on its path is this
// one, not when it is merely bound for it further on. Two such armies needing 2 and 3 places give
// 5.
int32_t GetEmbarkingNeed(const CCountry* country, int32_t province) {
    const CProvince* target = GetProvince(province);
    if (!target || !country)
        return 0;
    int32_t need = 0;
    // Bounded by both counts, so the index stays below the smaller of the two.
    for (int32_t i = 0; i < target->neighbourCount && i < target->GetNeighbourTotal(); ++i) {
        const CProvince* neighbour = GetProvince(target->neighbours[static_cast<size_t>(i)].id);
        if (!neighbour || neighbour->terrain >= kFirstSeaProvinceType)
            continue;
        CUnitList units;
        CollectProvinceUnits(neighbour->GetNumber(), units);
        need += Sum(units, [country, province](const CUnit& unit) {
            return unit.IsArmy() && unit.GetOwner() == country &&
                           unit.GetNextPathProvince() == province
                       ? ArmyTransportNeed(unit)
                       : 0;
        });
    }
    return need;
}
