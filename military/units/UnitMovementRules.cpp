// The unit side of movement: which provinces a unit may enter, what a path
// costs, supply where the unit stands, discovery, and the step into the
// next province that every machine runs on "_COVEVT_UNITMOVE_".
#include <cmath>
#include <memory>

#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/GameTimer.h"
#include "military/units/CityMen.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/PathSearch.h"
#include "world/Province.h"

// One counter serves the fleets of every country: a failed roll adds one, a sighting by an
// explorer sets it back to 0, and a discovery made through the naval level leaves it alone.
int32_t CUnit::s_coastalDiscoveryFailures = 0;

namespace {

constexpr int32_t kPirates = 96;
constexpr int32_t kPortugal = 5;
constexpr int32_t kExplorerSeaArea = 139;
constexpr int32_t kDiscoveryCategory = 5;
// More failed coastal discovery chances in a row than this: the next
// succeeds.
constexpr int32_t kCoastalDiscoveryFailuresAllowed = 8;

// Calls f with each item of the list that is not marked removed, head first.
template <class Item, class F> void WalkList(const TListBase<Item>& list, F&& f) {
    // Removed nodes can still be linked in the list, so the mark is tested before f sees the item.
    // The walk has no early exit: a caller that wants the first match keeps that in its own state,
    // as FirstExplorerLeader does.
    typename TListBase<Item>::CListPosition node = nullptr;
    for (list.GetHeadPosition(node); node; TListBase<Item>::MoveNext(node))
        if (!node->removed)
            f(node->item);
}

int32_t NumberOf(const CCountry* country) {
    return country ? static_cast<int32_t>(country->GetNumber()) : -1;
}

// A number outside the table, such as the -1 that NumberOf gives for no country, counts as not
// discovered and is never used as an index.
bool HasDiscovered(const CProvince& province, int32_t country) {
    return country >= 0 && country < static_cast<int32_t>(province.discoveredBy.size()) &&
           province.discoveredBy[static_cast<size_t>(country)] != 0;
}

// The fortress fleets lie in.
bool HasFortress(const CProvince& province) {
    return province.HasHarbourFortress();
}

bool IsExploringCategory(int32_t category) {
    return category == LEADER_CONQUISTADOR || category == LEADER_EXPLORER;
}

bool LandLevelAtLeast11(const CCountry& country) {
    return country.GetLandTechLevel() >= 11 || g_fantasyMode != 0;
}

bool NavalLevelAtLeast21(const CCountry& country) {
    return country.GetNavalTechLevel() >= 21 || country.GetNumber() == kPortugal ||
           g_fantasyMode != 0;
}

// The first listed leader that may explore, null when none.
const CLeader* FirstExplorerLeader(const CLinkedList<CLeader>& leaders) {
    const CLeader* found = nullptr;
    WalkList(leaders, [&found](CLeader* leader) {
        if (!found && IsExploringCategory(leader->category))
            found = leader;
    });
    return found;
}

} // namespace

// The lowest rank number commands, and the strict comparison keeps the earlier leader on a tie:
// ranks 3, 1, 1 give the second in the list. The result is null without a listed leader.
const CLeader* CUnit::GetMovementCommander() const {
    const CLeader* best = nullptr;
    WalkList(m_leaders, [&best](CLeader* leader) {
        if (!best || leader->rank < best->rank)
            best = leader;
    });
    return best;
}

// The pirates pass before any level is asked. For others either the level of the unit's own kind
// or an explorer among its leaders is enough.
bool CUnit::CanExplore() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return false;
    if (owner->GetNumber() == kPirates)
        return true;
    const bool level = IsFleet() ? NavalLevelAtLeast21(*owner) : LandLevelAtLeast11(*owner);
    return level || HasExplorerLeader();
}

// The first test that decides ends the call, so the order matters: passage rights, harbour,
// discovery, city, treaty. A province let in through the ally or same-owner exception is not
// tested for discovery or for its city.
bool CUnit::CanEnterProvince(const CProvince& province) const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return false;
    const int32_t n = NumberOf(owner);
    const int32_t id = province.GetNumber();
    if (!owner->MayEnterProvince(id)) {
        // A trespasser may go on into the land of a military ally; anyone
        // may move within the land of the owner it stands in.
        const int32_t provinceOwner = province.GetOwnerNumber();
        if (trespassing && provinceOwner >= 0 &&
            owner->m_diplomacy.FindMilitaryAllianceWith(provinceOwner) != nullptr)
            return true;
        const CProvince* here = GetProvince(GetLocation());
        return here && here->GetOwnerNumber() == provinceOwner;
    }
    if (IsFleet() && HasFortress(province)) {
        const int32_t provinceOwner = province.GetOwnerNumber();
        const int32_t controller = province.GetControllerNumber();
        // Owner and controller are tested apart, and each must be absent, this country or a
        // co-belligerent. A co-belligerent's harbour held by a country that is not one stays shut.
        if (provinceOwner >= 0 && provinceOwner != n && !owner->IsCobelligerentWith(provinceOwner))
            return false;
        if (controller >= 0 && controller != n && !owner->IsCobelligerentWith(controller))
            return false;
    }
    // For an unknown province CanExplore has the last word; the city and treaty tests below see
    // only known ones.
    if (!HasDiscovered(province, n))
        return CanExplore();
    // A hostile city is one with a fortress of level 1 or more: without one
    // there is none to ask about.
    const int32_t cityMen = CityMen(province.GetFortressLevel());
    // All five conditions must hold for a refusal, so a siege or an enemy unit already there lets
    // a small army in. With cityMen at 5000, a size of 4999 is refused and 5000 goes on to the
    // next test.
    if (cityMen > 0 && province.HasHostileCity(n) && !province.IsUnderSiege() &&
        !province.HasEnemyUnit(n) && GetSize() < cityMen) {
        // An enemy unit coming would let the army in: a refusal for the
        // units standing there.
        ++g_stepsRefusedForUnits;
        return false;
    }
    const int32_t controller = province.GetControllerNumber();
    if (controller < 0 || controller == n)
        return true;
    if (!owner->IsBarredByDemarcationTreaty(id))
        return true;
    // Reached only where another country controls the province and the treaty bars this one; then
    // size alone decides.
    return GetSize() >= cityMen;
}

bool CUnit::IsSafeProvince(const CProvince& province) const {
    const CCountry* owner = GetOwner();
    const int32_t n = NumberOf(owner);
    if (!owner || province.IsSea() || !HasDiscovered(province, n) || province.HasEnemyUnit(n))
        return false;
    // Own control or the lack of an owner is enough. Otherwise the owner is asked, not the
    // controller, so a co-belligerent's province counts even while another country holds it.
    const int32_t provinceOwner = province.GetOwnerNumber();
    if (province.GetControllerNumber() == n || provinceOwner < 0)
        return true;
    return owner->IsCobelligerentWith(provinceOwner);
}

// Judges the province as a goal only; whether a way leads there is left to CanReach.
bool CUnit::MayEnter(int32_t provinceId) const {
    const CProvince* province = GetProvince(provinceId);
    if (!province || provinceId == 0)
        return false;
    if (!IsFleet()) {
        // The cast relies on every unit that is not a fleet being a land unit. For an army aboard,
        // the carrier's answer replaces all the land rules below.
        if (const CNavalUnit* carrier = static_cast<const CLandUnit*>(this)->GetCarrier())
            return carrier->CanUnloadTo(provinceId);
        if (province->IsSea())
            return false;
        const int32_t controller = province->GetControllerNumber();
        // Besides safe ground, an army may head for land controlled by a country its owner is
        // hostile to. A unit without an owner fails both halves.
        return IsSafeProvince(*province) ||
               (controller >= 0 && GetOwner() && GetOwner()->IsHostileTo(controller));
    }
    if (province->IsSea())
        return true;
    // This is narrower than the harbour test in CanEnterProvince, which also lets co-belligerents
    // pass: as a goal on land, only a fleet's own fortified harbour will do.
    return province->coastal == 1 && province->GetOwnerNumber() == NumberOf(GetOwner()) &&
           HasFortress(*province);
}

// The cheap question comes first, so a forbidden goal costs no path search.
bool CUnit::CanReach(int32_t provinceId) const {
    if (!MayEnter(provinceId))
        return false;
    // An army aboard a fleet has no way of its own: the fleet carries it
    // and unloads it.
    if (!IsFleet() && static_cast<const CLandUnit*>(this)->GetCarrier())
        return false;
    CProvince* start = GetProvince(GetLocation());
    CProvince* goal = GetProvince(provinceId);
    if (!start || !goal)
        return false;
    if (IsFleet()) {
        CFleetPath strategy;
        return FindPath(strategy, this, *start, *goal);
    }
    CArmyPath strategy;
    return FindPath(strategy, this, *start, *goal);
}

// The result refers to a listed leader or to the unit's own member, so it must not outlive either.
const CLeader& CUnit::GetCommanderInPlace() const {
    const CLeader* best = GetMovementCommander();
    return best ? *best : m_defaultLeader;
}

// The commander as GetCommander gives him: without a listed leader the
// built-in one commands.
double CUnit::GetPathCostFactor() const {
    const CLeader& commander = GetCommanderInPlace();
    const int32_t category = commander.category;
    const double manoeuvre = commander.manoeuvre;
    // A general with manoeuvre 4 gives 5.0 + (1.5 - 0.6) = 5.9, an admiral 4.9 and any other
    // category 3.1. Above manoeuvre 10 the bracket turns negative and lowers the base.
    const double base = category == LEADER_GENERAL ? 5.0 : category == LEADER_ADMIRAL ? 4.0 : 2.2;
    return base + (1.5 - manoeuvre * 0.15);
}

uint32_t CUnit::GetPathCost() const {
    double total = 0.0;
    WalkList(m_path, [&](int32_t id) {
        // The sum is cut to a whole number after each province, so fractions never add up: rates
        // of 1.6 and 1.6 give 1, then 2, not 3. Ids without a province cost nothing.
        if (const CProvince* province = GetProvince(id))
            total = std::trunc(static_cast<double>(GetAttritionRateIn(*province)) + total);
    });
    // A negative double must not be cast to an unsigned type, so such a total becomes 0.
    return total > 0.0 ? static_cast<uint32_t>(total) : 0u;
}

bool CUnit::HasSupplyHere() const {
    CCountry* owner = GetOwner();
    const CProvince* province = GetProvince(GetLocation());
    if (!owner || !province || GetLocation() == 0)
        return false;
    // A trespasser needs an ally as the owner of the land, and even then the province must still
    // supply the country.
    if (trespassing) {
        const int32_t provinceOwner = province->GetOwnerNumber();
        if (provinceOwner < 0 || !owner->IsAlliedWith(provinceOwner))
            return false;
    }
    return province->SuppliesCountry(*owner);
}

// The last step still in the path, or the present location when the path is empty.
int32_t CUnit::GetFinalDestination() const {
    int32_t last = GetLocation();
    WalkList(m_path, [&last](int32_t id) { last = id; });
    return last;
}

void CUnit::DiscoverProvince(int32_t provinceId) {
    CCountry* owner = GetOwner();
    const CProvince* province = GetProvince(provinceId);
    if (!owner || !province || provinceId == 0 || HasDiscovered(*province, NumberOf(owner)))
        return;
    // Land brings 2.0 points while its discovered flag is unset and 0.3 afterwards; a sea zone
    // brings 0.3 and then nothing. The flag is read before the event is executed.
    float points = 0.0f;
    if (!province->IsSea())
        points = province->discovered ? 0.3f : 2.0f;
    else if (!province->discovered)
        points = 0.3f;
    owner->AddBaseVictoryPoints(kDiscoveryCategory, points);
    ExecuteEvent(std::make_unique<COVProvinceEvent>(EVT_DISCOVERPROVINCE, owner->GetId(),
                                                    static_cast<uint32_t>(provinceId)));
}

// Both refusals come before any change, so a dropped step leaves the unit as it was. After that
// come discovery, the path and the trespassing mark, and the location changes last: until then
// GetLocation gives the province being left.
void CUnit::OnUnitMove(const COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const int32_t destination = payload.Get(UnitMovePayload::kProvince);
    CProvince* target = GetProvince(destination);
    CCountry* owner = GetOwner();
    const int32_t n = NumberOf(owner);
    if (!target || destination == 0) {
        DebugPrint("Unit #%u: no province %d to move to\n", GetId().number, destination);
        return;
    }
    // An army steps into a sea zone only onto a fleet.
    CNavalUnit* fleet = nullptr;
    if (!IsFleet() && target->IsSea()) {
        // An id that resolves to nothing and one that resolves to something other than a fleet
        // both give null, and the step is refused.
        fleet = dynamic_cast<CNavalUnit*>(ResolveId(payload.Get(UnitMovePayload::kCarrier)));
        if (!fleet) {
            DebugPrint("Unit #%u: no fleet to board in Prov%d\n", GetId().number, destination);
            return;
        }
    }
    DebugPrint("Unit #%u moved to Prov%d\n", GetId().number, destination);
    // Must be saved before BoardFleet or SetProvince changes the location.
    previousProvince = GetLocation();
    if (!HasDiscovered(*target, n))
        DiscoverProvince(destination);

    // A fleet off unknown coasts may sight the land beside it.
    if (IsFleet() && owner && target->area == kExplorerSeaArea) {
        const int32_t day = g_gameTimer ? g_gameTimer->GetDate().day : 0;
        const CLeader* explorer = FirstExplorerLeader(m_leaders);
        for (int32_t i = 0; i < target->neighbourCount && i < target->GetNeighbourTotal(); ++i) {
            const int32_t neighbourId = target->neighbours[static_cast<size_t>(i)].id;
            const CProvince* neighbour = GetProvince(neighbourId);
            if (!neighbour || neighbour->IsSea() || HasDiscovered(*neighbour, n))
                continue;
            // From naval level 13 the land is found without a leader or a roll.
            if (owner->GetNavalTechLevel() >= 13) {
                DiscoverProvince(neighbourId);
                continue;
            }
            if (!explorer)
                continue;
            // The roll is made from shared values, not a random generator, so machines with equal
            // state get equal results. Day 10, destination 1200, unit 7 and neighbour 300 add up
            // to 1517 and give 17. The sum is 64 bits wide so that it cannot overflow.
            const int64_t roll =
                (int64_t{day} + destination + int64_t{GetId().number} + neighbourId) % 100;
            // A roll of 17 fails for manoeuvre 4. The second half holds once nine failures have
            // piled up, so the tenth chance succeeds.
            if (roll < explorer->manoeuvre ||
                s_coastalDiscoveryFailures > kCoastalDiscoveryFailuresAllowed) {
                s_coastalDiscoveryFailures = 0;
                DiscoverProvince(neighbourId);
            } else {
                ++s_coastalDiscoveryFailures;
            }
        }
    }

    // The head is dropped only when it is the province entered. Any other step is still carried
    // out and leaves the path whole.
    if (GetNextPathProvince() == destination) {
        CIntList::CListPosition head = nullptr;
        m_path.GetHeadPosition(head);
        m_path.RemoveNode(head);
    } else
        DebugPrint("Unit #%u moved, but didn't have a path!?", GetId().number);
    if (g_unitRoutes.dropFirst)
        g_unitRoutes.dropFirst(*this);
    if (m_path.IsEmpty()) {
        SetIdleState();
        if (IsRetreating())
            RestoreFlag();
    }
    // Back where its country has the right to be, the unit stops being a trespasser.
    if (trespassing && owner && owner->MayEnterProvince(destination)) {
        trespassing = 0;
        RestoreFlag();
    }
    if (!IsFleet()) {
        auto* army = static_cast<CLandUnit*>(this);
        // The present carrier is asked before the fleet named in the message, so an army already
        // aboard stays with its own. In both cases BoardFleet takes the place of SetProvince.
        if (CNavalUnit* carrier = army->GetCarrier()) {
            army->BoardFleet(destination, carrier);
            FaceNextStep();
            return;
        }
        if (fleet) {
            army->BoardFleet(destination, fleet);
            FaceNextStep();
            return;
        }
    }
    SetProvince(destination);
    FaceNextStep();
}

bool CUnit::OnMovePath(const COVEvent& event) {
    const COVEventData& payload = event.Payload();
    if (!payload.Holds(COVUnitMovePathEvent::kCount)) {
        DebugPrint("Unit #%u: a move path without its count\n", GetId().number);
        return false;
    }
    // The count is read only once it is known to be there, and the size test must pass before any
    // step is read.
    const uint16_t count = payload.Get(COVUnitMovePathEvent::kCount);
    if (COVUnitMovePathEvent::SizeFor(count) > payload.Size()) {
        DebugPrint("Unit #%u: a move path of %u provinces in %zu bytes\n", GetId().number,
                   unsigned{count}, payload.Size());
        return false;
    }
    // The steps gather in a local list and SetPath runs only after the last has passed, so one bad
    // id leaves the old path untouched.
    CIntList provinces;
    for (size_t i = 0; i < count; ++i) {
        const int32_t id = payload.Get(COVUnitMovePathEvent::kSteps[i]);
        if (id < kFirstProvinceId || id > kLastProvinceId) {
            DebugPrint("Unit #%u: a move path through no province (%d)\n", GetId().number, id);
            return false;
        }
        provinces.AddTail(id);
    }
    // Any value other than zero is passed on as 1.
    SetPath(payload.Get(COVUnitMovePathEvent::kValue) != 0 ? 1 : 0, provinces);
    return true;
}
