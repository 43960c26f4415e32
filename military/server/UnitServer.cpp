/*
 * Turns move orders into timed steps on the host and tells the other machines of each result. An
 * order goes through AddDestination, which finds a path, sends it as a message and lets
 * ScheduleMoveStep post one dated step; OnMoveStep receives that step, posts the next one and then
 * moves, boards or lands the unit. The state that links them is the unit's pendingStep: only the
 * event it points to may move the unit. CancelMove ends a move or reroutes a retreat, and the
 * month pass handles attrition, morale and stranded retreats. Optional hooks are tested before
 * each call.
 */
#include "military/server/UnitServer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "engine/CastCache.h"
#include "engine/CriticalError.h"
#include "engine/GameTimer.h"
#include "engine/ListWalk.h"
#include "engine/Random.h"
#include "military/combat/Siege.h"
#include "military/server/HostDispatcher.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/Posting.h"
#include "world/Construction.h"
#include "world/PathSearch.h"
#include "world/Province.h"

UnitServerHooks g_unitServerHooks;
// Not owned here. The dispatcher entry below reads it at each call, so the registration can run
// before a server exists; events that arrive while it is null answer 0.
UnitServer* g_unitServer = nullptr;

namespace {

// The message that stops the unit's move on every machine.
std::unique_ptr<COVEvent> MakeMoveCancelEvent(const CUnit& unit) {
    auto cancel = std::make_unique<COVDataEvent>(EVT_UNITMOVECANCEL, unit.GetId());
    cancel->Payload().Set(UnitMoveCancelPayload::kUnit, unit.GetId());
    return cancel;
}

// The sea regions where galleys sail safely.
constexpr int32_t kSafeGalleyRegions[] = {40, 43, 44};
// A galley is lost when a roll modulo 100 falls below this.
constexpr int kGalleyLossChance = 20;
// Bounds the split-and-board loop of BoardAtSea, where every split yields another army that still
// needs a fleet.
constexpr int kMaxBoardingAttempts = 10;

// The dispatcher hands the unit server its requests and the month.
const bool g_unitServerRegistered = [] {
    g_hostServers[HOST_UNIT_SERVER] = [](COVEvent& event) {
        return g_unitServer ? g_unitServer->HandleEvent(event) : 0;
    };
    return true;
}();

CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

const char* OwnerName(const CUnit& unit) {
    const CCountry* owner = unit.GetOwner();
    return owner ? owner->GetTag().c_str() : "";
}

bool IsProvinceId(int64_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId;
}

// Without the hook every province counts as open, so a refused step in OnMoveStep depends on the
// hook being set.
bool CanEnter(const CUnit& unit, const CProvince& province) {
    return !g_pathSearchHooks.unitCanEnter || g_pathSearchHooks.unitCanEnter(unit, province);
}

bool CanUnload(const CNavalUnit& fleet, int32_t province) {
    return !g_unitStateHooks.canUnloadTo || g_unitStateHooks.canUnloadTo(fleet, province);
}

// Without the hook the answer is null for every unit, so the agent comparison in BestFleetFor then
// passes and the owner alone decides. The pointer is only compared, never followed.
const void* AgentOf(const CUnit& unit) {
    return g_unitStateHooks.agent ? g_unitStateHooks.agent(unit) : nullptr;
}

// The battle types: a combat that is neither a cover nor a siege.
bool InBattle(const CUnit& unit) {
    const int32_t type = UnitCombatType(unit);
    return type != 0 && type != 3 && type != 4;
}

// The province of the second path entry, 0 when the path is shorter.
int32_t SecondPathProvince(const CUnit& unit) {
    // Removed entries stay linked while the list is walked, so the index counts live entries only.
    // With 12 (removed), 15 and 18 in the list, 15 has index 0 and 18 has index 1, and 18 is the
    // answer.
    CIntList::CListPosition position = nullptr;
    int index = 0;
    for (unit.GetPath().GetHeadPosition(position); position; CIntList::MoveNext(position)) {
        if (position->removed)
            continue;
        if (index++ == 1)
            return position->item;
    }
    return 0;
}

int32_t PathCount(const CUnit& unit) {
    int32_t count = 0;
    CIntList::CListPosition position = nullptr;
    for (unit.GetPath().GetHeadPosition(position); position; CIntList::MoveNext(position))
        count += position->removed ? 0 : 1;
    return count;
}

// "_COVEVT_UNITMOVE_" for the unit, run here and sent.
void SendUnitMove(const CUnit& unit, int32_t province, const ObjectId& carrier) {
    // The carrier is the fleet boarded or left by an army; a move without a fleet passes g_nullId.
    auto move = std::make_unique<COVDataEvent>(EVT_UNITMOVE, unit.GetId());
    move->Payload().Set(UnitMovePayload::kProvince, static_cast<uint16_t>(province));
    move->Payload().Set(UnitMovePayload::kCarrier, carrier);
    ExecuteAndSendEvent(std::move(move));
}

// The message goes to the owning country with the unit in its payload, so a unit without an owner
// is left alone. It runs at once: after this call a caller must not use the unit unless it has
// checked that the unit is still listed.
void SendUnitDelete(const CUnit& unit) {
    const CCountry* owner = unit.GetOwner();
    if (!owner)
        return;
    auto deletion = std::make_unique<COVDataEvent>(EVT_UNITDELETE, owner->GetId());
    deletion->Payload().Set(UnitRequestPayload::kUnit, unit.GetId());
    ExecuteAndSendEvent(std::move(deletion));
}

// The fleet of the list with the army's owner and agent that has the most
// free space, the first on ties; null when none.
CNavalUnit* BestFleetFor(const CUnitList& units, const CUnit& army, int32_t& freeSpace) {
    CNavalUnit* best = nullptr;
    const void* agent = AgentOf(army);
    CUnitList::CListPosition position = nullptr;
    for (units.GetHeadPosition(position); position; CUnitList::MoveNext(position)) {
        CUnit* unit = position->item;
        if (position->removed || !unit || !unit->IsFleet() || unit->GetOwner() != army.GetOwner() ||
            AgentOf(*unit) != agent)
            continue;
        const int32_t space = FleetFreeSpace(*unit);
        // The first matching fleet is taken whatever its space, even none, so the caller must
        // still test freeSpace. The strict comparison keeps the earlier fleet on a tie: spaces 3,
        // 5, 5 give the second fleet. When no fleet matches, freeSpace is left as it was.
        if (!best || space > freeSpace) {
            best = static_cast<CNavalUnit*>(unit);
            freeSpace = space;
        }
    }
    return best;
}

// Rounds a strength up to whole units, with negative values taken as 0: 2.3 gives 3 and -0.5 gives
// 0.
int32_t Up(float value) {
    return static_cast<int32_t>(std::ceil(std::max(value, 0.0f)));
}

} // namespace

// ------------------------------------------------------------------ helpers

void ClearPendingMoveStep(CUnit& unit) {
    // The event belongs to the queue, which took it in PostEventAt, so it is not deleted here. It
    // loses its receiver and the unit forgets it; should it reach OnMoveStep all the same, the
    // pointer comparison there drops it.
    if (!unit.pendingStep)
        return;
    unit.pendingStep->SetReceiver(g_nullId);
    unit.pendingStep = nullptr;
}

// The attrition check comes after the losses are sent. OnMonth looks at the unit's list node again
// after this call before it goes on with the unit.
void ApplyUnitLosses(CUnit& unit, float amount) {
    unit.SendLosses(amount, 0);
    if (g_unitServerHooks.checkAttrition)
        g_unitServerHooks.checkAttrition(unit);
}

namespace {

// The units among the registered entities, told apart by a kept cast.
TCastCache<CUnit, CIdEntity> g_unitsById;

} // namespace

CUnit* FindUnitById(const ObjectId& id) {
    if (id.IsNull())
        return nullptr;
    return g_unitsById.Cast(ResolveId(id));
}

namespace {

// The receiving check asks who owns a unit that a player orders.
const bool g_unitOwnersRegistered = [] {
    // The answer -1 covers both an unknown unit and one without an owner, so it must not be used
    // as a country number.
    g_unitOwners.ownerOf = [](const ObjectId& id) -> int32_t {
        const CUnit* unit = FindUnitById(id);
        const CCountry* owner = unit ? unit->GetOwner() : nullptr;
        return owner ? static_cast<int32_t>(owner->GetNumber()) : -1;
    };
    // The id names a combat here, not a unit. One besieging army of the country is enough; its
    // fleets do not count.
    g_unitOwners.besieges = [](const ObjectId& id, int32_t country) {
        CCombat* combat = FindCombatById(id);
        CSiegeCombat* siege = combat ? combat->GetSiege() : nullptr;
        if (!siege)
            return false;
        for (const CUnit* unit : siege->Besiegers().UnitsInOrder())
            if (unit->IsArmy() && unit->GetOwner() &&
                static_cast<int32_t>(unit->GetOwner()->GetNumber()) == country)
                return true;
        return false;
    };
    g_unitOwners.hasArmyIn = [](uint32_t province, int32_t country) {
        // The sign is tested before the cast because -1, the "no country" answer of the other
        // hooks, would turn into a huge unsigned number. ForEach runs through the whole list, so
        // found has to keep an earlier hit.
        CCountry* owner = country >= 0 ? CountryOfNumber(static_cast<uint32_t>(country)) : nullptr;
        bool found = false;
        if (owner)
            owner->m_units.ForEach([&](CUnit* unit) {
                found = found ||
                        (unit->IsArmy() && unit->GetLocation() == static_cast<int32_t>(province));
            });
        return found;
    };
    g_unitOwners.builderOf = [](const ObjectId& id) -> int32_t {
        // An id of nothing or of another kind of object makes the cast null and gives -1. The
        // range test keeps a country number outside the slots from reaching a caller that might
        // use it as an index.
        const auto* order = dynamic_cast<const CConstructionOrder*>(FindObjectById(id));
        return order && order->country >= 0 && order->country < static_cast<int32_t>(kCountrySlots)
                   ? order->country
                   : -1;
    };
    g_unitOwners.controllerOf = [](uint32_t province) -> int32_t {
        const CProvince* held = IsPayloadProvince(province) ? GetProvince(province) : nullptr;
        return held ? held->GetControllerNumber() : -1;
    };
    return true;
}();

} // namespace

// --------------------------------------------------------------- UnitServer

UnitServer::UnitServer() {
    SetId(g_unitServerId);
}

int UnitServer::HandleEvent(COVEvent& event) {
    COVEventData& payload = event.Payload();
    switch (event.GetType()) {
    case EVT_TIMER_MONTH:
        OnMonth();
        break;
    case EVT_UNITMOVE_ADD_DEST: {
        // A payload without the replace field is dropped before any field is read from it.
        if (!payload.Holds(MoveDestinationPayload::kReplace))
            break;
        const ObjectId id = payload.Get(MoveDestinationPayload::kUnit);
        const int32_t destination = payload.Get(MoveDestinationPayload::kDestination);
        if (!IsProvinceId(destination)) {
            DebugPrint("UnitServer: Move order for Unit #%d to Prov %d dropped.\n",
                       static_cast<int>(id.number), destination);
            break;
        }
        AddDestination(FindUnitById(id), destination,
                       payload.Get(MoveDestinationPayload::kReplace));
        break;
    }
    case EVT_GOTO_FRIENDLY_PROVINCE:
        if (!payload.Holds(GotoFriendlyPayload::kUnit))
            break;
        if (CUnit* unit = FindUnitById(payload.Get(GotoFriendlyPayload::kUnit)))
            OnGotoFriendlyProvince(*unit);
        break;
    // The dated step posted by ScheduleMoveStep comes back here when its day arrives.
    case EVT_UNNAMED_57:
        OnMoveStep(event);
        break;
    default:
        break;
    }
    return 0;
}

// True means that a new path was sent. False covers refused orders, but also an order turned into
// a stop or handed on as a retreat request, so callers can't read it as "nothing happened".
bool UnitServer::AddDestination(CUnit* unit, int32_t destination, uint8_t replace) {
    if (!unit)
        return false;
    if (!IsProvinceId(destination)) {
        DebugPrint("UnitServer: Move order for Unit #%d to Prov %d dropped.\n",
                   static_cast<int>(unit->GetId().number), destination);
        return false;
    }
    if (replace) {
        DebugPrint("UnitServer: New Destination (prov %d) for Unit #%d (%s).\n", destination,
                   static_cast<int>(unit->GetId().number), OwnerName(*unit));
        // Sending a moving unit to the province it stands in is the order to stop.
        if (destination == unit->GetLocation() && !unit->IsPathEmpty()) {
            CancelMove(*unit);
            return false;
        }
    } else {
        DebugPrint("UnitServer: Add Destination (prov %d) for Unit #%d (%s).\n", destination,
                   static_cast<int>(unit->GetId().number), OwnerName(*unit));
    }

    // A unit in battle gets no path; the order becomes a retreat request to that province.
    // Covering and besieging units pass this test and leave their combat at the end of the method.
    if (InBattle(*unit)) {
        if (g_unitServerHooks.requestRetreat)
            g_unitServerHooks.requestRetreat(*unit, destination);
        return false;
    }

    CProvince* goal = GetProvince(destination);
    CNavalUnit* carrier = UnitCarrier(*unit);
    if (unit->IsArmy()) {
        // An army may head for sea only when the zone is coastal and a fleet there has room now.
        // Fleets can sail before it arrives, so OnMoveStep tests the room again.
        if (goal->IsSea()) {
            CUnitList fleets;
            CollectProvinceUnits(destination, fleets);
            if (!goal->coastalSeaZone || !fleets.HasRoomFor(*unit))
                return false;
        }
        if (carrier && !CanUnload(*carrier, destination))
            return false;
    }
    // The armies aboard a fleet stop their own moves. Once the fleet's new way
    // is set: one that retreats is routed again from the end of the fleet's
    // way, and routed before it, it would start beside a sea zone the fleet
    // then leaves.
    auto stopCargo = [this, unit] {
        if (unit->IsFleet())
            StopCargoMoves(static_cast<const CNavalUnit&>(*unit));
    };

    // An added destination continues from the end of the present path, a replacing one from where
    // the unit stands. For a unit in 10 with path 11, 12, an added 15 is routed from 12 and a
    // replacing 15 from 10.
    int32_t start =
        replace || unit->IsPathEmpty() ? unit->GetLocation() : unit->GetFinalDestination();
    // An army aboard is routed from the place where its fleet will end its voyage, since that is
    // where it can land. Only an added order to an army that already has a path continues from
    // that path's end.
    if (carrier && (start <= 0 || replace || unit->IsPathEmpty()))
        start = carrier->GetFinalDestination();
    CProvince* from = IsProvinceId(start) ? GetProvince(start) : nullptr;

    std::vector<int32_t> path;
    if (from) {
        if (unit->IsFleet()) {
            CFleetPath strategy;
            if (FindPath(strategy, unit, *from, *goal))
                path = strategy.GetIds();
        } else {
            CArmyPath strategy;
            if (FindPath(strategy, unit, *from, *goal))
                path = strategy.GetIds();
        }
    }
    // The unit keeps the path it had, but the armies aboard a fleet are stopped all the same.
    if (path.empty()) {
        DebugPrint("UnitServer: No path in pathfind!\n");
        stopCargo();
        return false;
    }
    DebugPrint("UnitServer: Found a path of length %d.\n", static_cast<int>(path.size()));

    // A step already under way is kept when the next province stays the same, so the days already
    // marched still count. With 11 as the next province, a new path 11, 14 keeps the step, while
    // 13, 14 clears it and starts a fresh one. Added destinations leave the first step unchanged,
    // so they never reschedule a unit on the move.
    bool schedule = true;
    if (!unit->IsPathEmpty()) {
        if (!replace)
            schedule = false;
        else if (path.front() == unit->GetNextPathProvince())
            schedule = false;
        else
            ClearPendingMoveStep(*unit);
    }

    std::vector<uint16_t> steps(path.begin(), path.end());
    // This has to run before the scheduling below, which reads the next province from the unit's
    // path; until the message has run, that is still the old path.
    ExecuteAndSendEvent(
        std::make_unique<COVUnitMovePathEvent>(unit->GetId(), replace ? 1 : 0, steps));
    stopCargo();

    if (schedule)
        ScheduleMoveStep(*unit, unit->GetLocation(), unit->GetNextPathProvince());

    // Battles returned earlier, so what is left here is a cover or a siege, which the unit
    // abandons by marching off.
    if (UnitInCombat(*unit) && g_unitServerHooks.removeFromCombats)
        g_unitServerHooks.removeFromCombats(*unit);
    return true;
}

void UnitServer::ScheduleMoveStep(CUnit& unit, int32_t from, int32_t to) {
    const CProvince* start = nullptr;
    // An army aboard sets out from the fleet's present location, whatever the caller passes. If
    // either end can't be resolved, nothing is posted and an earlier pending step stays in place.
    if (from <= 0 || UnitCarrier(unit)) {
        const CNavalUnit* carrier = UnitCarrier(unit);
        start = carrier ? GetProvince(carrier->GetLocation()) : nullptr;
    } else {
        start = IsProvinceId(from) ? GetProvince(from) : nullptr;
    }
    const CProvince* next = IsProvinceId(to) ? GetProvince(to) : nullptr;
    if (!start || !next)
        return;
    int32_t days = UnitStepDays(unit, *start, *next);
    DebugPrint("UnitServer: movetime %d\n", days);
    // A step takes at least one day, so a computed 0 is dated tomorrow and not today.
    days = std::max(days, 1);

    unit.moveStartDate = Today();
    unit.nextStepDate = unit.moveStartDate;
    unit.nextStepDate.AddDays(days);
    DebugPrint("UnitServer: Scheduling move for #%d to %d (date %d-%d-%d)\n",
               static_cast<int>(unit.GetId().number), to, unit.nextStepDate.year,
               unit.nextStepDate.month, unit.nextStepDate.day);

    ClearPendingMoveStep(unit);
    auto step = MakeMoveStepEvent(unit.GetId(), static_cast<uint16_t>(to));
    // The pointer is taken before the event is moved into the queue. From then on it serves to
    // recognise the step in OnMoveStep and to withdraw it in ClearPendingMoveStep; the unit does
    // not own it.
    unit.pendingStep = step.get();
    PostEventAt(std::move(step), unit.nextStepDate);
}

// A normal move is simply cancelled on every machine, and a unit without a path needs nothing. A
// retreating unit may not just stop: it is sent to another retreat province, or deleted when there
// is none. Callers must therefore expect the unit to be gone afterwards.
void UnitServer::CancelMove(CUnit& unit) {
    if (unit.IsRetreating()) {
        DebugPrint("UnitServer: CancelMove for Retreating Unit #%d (%s) on server.\n",
                   static_cast<int>(unit.GetId().number), OwnerName(unit));
        // Without the hook the province is 0, which is no valid id, so a retreating unit ashore is
        // deleted and one aboard stays with its fleet.
        const int32_t retreat =
            g_unitStateHooks.findRetreatProvince ? g_unitStateHooks.findRetreatProvince(unit) : 0;
        const bool routed = IsProvinceId(retreat) && AddDestination(&unit, retreat, 1);
        // An army aboard whose retreat finds no way from the end of its
        // fleet's new voyage keeps the fleet's company: the way it had would
        // land it from a sea zone the fleet no longer goes to.
        if (!routed && UnitCarrier(unit)) {
            if (!unit.IsPathEmpty())
                ExecuteAndSendEvent(MakeMoveCancelEvent(unit));
            return;
        }
        // A retreat whose way out is refused (a sea zone without room, no
        // path) would keep a path with no step to walk it: the unit has
        // nowhere to go.
        if (!IsProvinceId(retreat) || (!unit.pendingStep && !unit.IsPathEmpty()))
            SendUnitDelete(unit);
        return;
    }
    if (unit.IsPathEmpty())
        return;
    DebugPrint("UnitServer: CancelMove for Unit #%d (%s) on server.\n",
               static_cast<int>(unit.GetId().number), OwnerName(unit));
    ExecuteAndSendEvent(MakeMoveCancelEvent(unit));
}

void UnitServer::StopCargoMoves(const CNavalUnit& fleet, bool onlyStranded) {
    const CProvince* end = IsProvinceId(fleet.GetFinalDestination())
                               ? GetProvince(fleet.GetFinalDestination())
                               : nullptr;
    // An army is stranded when its next province does not border the province where the fleet will
    // end. If that province is not valid, every army with a path counts as stranded; one without a
    // path never does.
    const auto stranded = [end](const CLandUnit& army) {
        return !army.IsPathEmpty() && !(end && end->IsNeighbour(army.GetNextPathProvince()));
    };
    // Most fleets that are sent on carry nothing.
    if (fleet.GetCargo().IsEmpty())
        return;
    // The armies are collected first because CancelMove runs messages at once, and these can
    // change the cargo list while it is being walked.
    std::vector<CLandUnit*> cargo;
    ForEachInPlace(fleet.GetCargo(), [&](CLandUnit* army) {
        if (army && (!onlyStranded || stranded(*army)))
            cargo.push_back(army);
    });
    for (CLandUnit* army : cargo)
        CancelMove(*army);
}

// A unit that may stay where it is does not move. Otherwise it is put straight into its owner's
// capital, without path or travel time; with no owner or no valid capital it stays.
void UnitServer::OnGotoFriendlyProvince(CUnit& unit) {
    const CProvince* here = GetProvince(unit.GetLocation());
    if (here && IsProvinceId(unit.GetLocation()) && CanEnter(unit, *here))
        return;
    const CCountry* owner = unit.GetOwner();
    const int32_t capital = owner ? owner->GetCapitalId() : 0;
    if (!IsProvinceId(capital))
        return;
    // Every machine puts the unit there: the move goes out with the send
    // flag.
    ExecuteAndSendEvent(std::make_unique<COVProvinceEvent>(EVT_SET_IN_PROVINCE, unit.GetId(),
                                                           static_cast<uint32_t>(capital)));
}

void UnitServer::OnMoveStep(COVEvent& step) {
    const COVEventData& payload = step.Payload();
    if (!payload.Holds(MoveStepPayload::kProvince))
        return;
    CUnit* unit = FindUnitById(payload.Get(MoveStepPayload::kUnit));
    // Only the step this server posted for the unit moves it.
    if (!unit || unit->pendingStep != &step)
        return;
    // Cleared before anything else so that scheduling the next step does not take the receiver
    // from the event now being handled, and so that CancelMove can tell that no step is left.
    unit->pendingStep = nullptr;
    const int32_t id = payload.Get(MoveStepPayload::kProvince);
    DebugPrint("UnitServer: Move update for Unit #%d (%s) to Prov %d.\n",
               static_cast<int>(unit->GetId().number), OwnerName(*unit), id);
    if (!IsProvinceId(id))
        return;
    CProvince& province = *GetProvince(id);

    // The province may have closed since the path was found. If it has an owner and the unit's
    // country had not discovered it, the attempt still reveals it before the move is cancelled.
    // The slot test guards the index into discoveredBy.
    if (!CanEnter(*unit, province)) {
        CCountry* owner = unit->GetOwner();
        if (owner && province.GetOwnerNumber() >= 0 && owner->GetNumber() < kCountrySlots &&
            !province.discoveredBy[owner->GetNumber()])
            PostAndSendEventNow(std::make_unique<COVProvinceEvent>(
                EVT_DISCOVERPROVINCE, owner->GetId(), static_cast<uint32_t>(id)));
        CancelMove(*unit);
        return;
    }

    // The next step is scheduled before the move is sent, while the province being entered still
    // heads the path. Arriving in 11 with path 11, 12, 13 gives a count of 3 and schedules 11 to
    // 12. The new province is passed as the start because the unit's own location is still the old
    // one.
    const int32_t count = PathCount(*unit);
    if (count > 1) {
        DebugPrint("UnitServer: %d more provinces to go...\n", count - 1);
        ScheduleMoveStep(*unit, id, SecondPathProvince(*unit));
    } else {
        DebugPrint("UnitServer: Unit #%d arrived at its destination (Prov %d)!\n",
                   static_cast<int>(unit->GetId().number), id);
    }

    CNavalUnit* carrier = UnitCarrier(*unit);
    if (unit->IsArmy() && province.IsSea()) {
        CUnitList units;
        CollectProvinceUnits(id, units);
        // An army can't stand at sea by itself: it boards or its move is cancelled. Either way it
        // returns before the native requests below, which concern land.
        if (units.HasRoomFor(*unit))
            BoardAtSea(units, static_cast<CLandUnit&>(*unit));
        else
            CancelMove(*unit);
        return;
    }
    if (unit->IsArmy() && carrier) {
        if (CanUnload(*carrier, id))
            SendUnitMove(*unit, id, carrier->GetId());
        else
            CancelMove(*unit);
    } else {
        // Galleys (strength 1) are at risk only away from coast and fortress and outside the
        // listed regions. Their count is rounded up, so 2.3 galleys make three rolls.
        if (unit->IsFleet() && Up(unit->GetStrength(1)) > 0 &&
            !(g_pathSearchHooks.provinceHasFortress &&
              g_pathSearchHooks.provinceHasFortress(province)) &&
            !(province.IsSea() ? province.coastalSeaZone : province.coastal) &&
            std::find(std::begin(kSafeGalleyRegions), std::end(kSafeGalleyRegions),
                      province.region) == std::end(kSafeGalleyRegions)) {
            // One roll per galley, the count read again before each.
            int32_t lost = 0;
            // A roll of 119 leaves 19 and loses the galley, 120 leaves 20 and keeps it. The losses
            // are added up and sent once, before the fleet's move.
            for (int32_t galley = 0; galley < Up(unit->GetStrength(1)); ++galley)
                if (GameRand() % 100 < kGalleyLossChance)
                    ++lost;
            if (lost > 0 && g_unitServerHooks.sendSizeLosses)
                g_unitServerHooks.sendSizeLosses(*unit, 0.0f, static_cast<float>(lost), 0.0f, 0);
        }
        SendUnitMove(*unit, id, g_nullId);
    }

    if (unit->IsArmy()) {
        // Both requests run on this machine only and are not sent; the conquistador test comes
        // first.
        ExecuteEvent(std::make_unique<COVProvinceEvent>(
            EVT_REQUEST_CONQUISTADOR_TEST, g_nativesRequestsId, static_cast<uint32_t>(id)));
        ExecuteEvent(std::make_unique<COVProvinceEvent>(
            EVT_REQUEST_PERHAPS_NATIVE_ATTACK, g_nativesRequestsId, static_cast<uint32_t>(id)));
    }
}

void UnitServer::BoardAtSea(const CUnitList& units, CLandUnit& army) {
    CLandUnit* boarding = &army;
    // Each pass picks the roomiest fleet anew, boards what fits and carries on with the remainder.
    // When no fleet has a free place, the remainder stays where it is.
    for (int attempt = 0; boarding && attempt < kMaxBoardingAttempts; ++attempt) {
        int32_t freeSpace = 0;
        CNavalUnit* fleet = BestFleetFor(units, *boarding, freeSpace);
        if (!fleet || freeSpace < 1)
            return;
        if (ArmyTransportNeed(*boarding) <= freeSpace) {
            SendUnitMove(*boarding, fleet->GetLocation(), fleet->GetId());
            return;
        }
        // The part that fits stays in this army; the rest goes on in a new
        // one.
        const auto free = static_cast<float>(freeSpace);
        // Places go to infantry first, then cavalry, then artillery; 1000 men or 10 guns fill one,
        // and a begun one counts whole. With 5 free places, 2500 infantry take 3, 4000 cavalry are
        // cut to 2000 for the other 2, and of 30 guns none board. The remaining 2000 cavalry and
        // 30 guns form the new army. The outer maximum keeps a strength from going below 0.
        const float infantry = std::min(boarding->GetStrength(2), free * 1000.0f);
        const float infantryPlaces = std::ceil(infantry / 1000.0f);
        const float cavalry =
            std::max(0.0f, std::min(boarding->GetStrength(1), (free - infantryPlaces) * 1000.0f));
        const float cavalryPlaces = std::ceil(cavalry / 1000.0f);
        const float artillery =
            std::max(0.0f, std::min(boarding->GetStrength(0),
                                    (free - infantryPlaces - cavalryPlaces) * 10.0f));
        // The split comes before boarding, as the whole army would not fit. If no new army
        // results, nothing boards.
        CLandUnit* rest = g_unitServerHooks.splitArmy
                              ? g_unitServerHooks.splitArmy(*boarding, infantry, cavalry, artillery)
                              : nullptr;
        if (!rest)
            return;
        SendUnitMove(*boarding, fleet->GetLocation(), fleet->GetId());
        boarding = rest;
    }
}

void UnitServer::OnMonth() {
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        CLinkedList<CUnit>& list = country->m_units;
        // Deletions and losses can take units out during the walk, so nodes are only marked
        // removed until the walk ends. If a walk was already open, its opener ends it; ending it
        // here would pull nodes from under that outer loop.
        const bool walking = list.IsWalking();
        list.BeginWalk();
        CLinkedList<CUnit>::CListPosition node = nullptr;
        for (list.GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node)) {
            CUnit* unit = node->item;
            if (node->removed || !unit)
                continue;
            // A retreating unit that has stopped with nowhere to go is
            // deleted on every machine.
            if (unit->IsRetreating() && unit->IsPathEmpty() && !UnitInCombat(*unit))
                SendUnitDelete(*unit);
            // The deletion above has already run, so the unit may be used again only if its node
            // is still listed. The same test follows the losses.
            if (node->removed)
                continue;
            // A player's country suffers attrition on all its units, a computer's country only on
            // armies ashore: its fleets and the armies aboard are spared.
            if (!country->IsComputerControlled() || (unit->IsArmy() && !UnitCarrier(*unit))) {
                const float losses = g_unitStateHooks.monthlyAttrition
                                         ? g_unitStateHooks.monthlyAttrition(*unit)
                                         : 0.0f;
                if (losses > 0.0f)
                    ApplyUnitLosses(*unit, losses);
            }
            if (node->removed)
                continue;
            const int32_t combat = UnitCombatType(*unit);
            const bool dying = g_unitStateHooks.dying && g_unitStateHooks.dying(*unit);
            // Covering and besieging units recover morale like idle ones; battle prevents it.
            if (!dying && (combat == 0 || combat == 3 || combat == 4) &&
                g_unitStateHooks.regainMorale && g_unitStateHooks.regainMorale(*unit)) {
                // The hook has already set the morale on the host, so the message is only sent and
                // not run here again.
                auto morale = std::make_unique<COVDataEvent>(EVT_SET_RETREAT_MORALE, unit->GetId());
                morale->Payload().Set(UnitMoralePayload::kMorale, unit->morale);
                SendEventOnly(std::move(morale));
            }
        }
        if (!walking)
            list.EndWalk();
        // Runs after the unit loop, so the sieges are refreshed once the month's deletions and
        // losses are in.
        if (g_unitServerHooks.refreshSieges)
            g_unitServerHooks.refreshSieges(*country);
    }
}
