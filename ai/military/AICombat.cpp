/*
 * Drives AI combat plans with one objective each: Evaluate rates a province or sea zone and stores
 * it, Start subscribes to notices and posts the first timer, and timers and notices then move the
 * plan on until it engages, succeeds or fails. Two shared fields carry the power figures:
 * ComputeNeededPower writes neededPower, GetOwnPower writes ownPower, and RequestReinforcements
 * asks for the difference, so both must be fresh before it runs. Land plans add the rules for
 * storming a besieged city; naval plans add a home port to gather in and the splitting of offered
 * fleets.
 */
#include "ai/military/AICombat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/AINotify.h"
#include "ai/AITally.h"
#include "ai/CountryVariants.h"
#include "ai/king/King.h"
#include "ai/king/ResourceBroker.h"
#include "ai/military/MilitaryMinister.h"
#include "ai/military/MilitaryQueries.h"
#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "military/combat/Battle.h"
#include "military/combat/Siege.h"
#include "military/server/UnitRequests.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

// Start subscribes to these notices and Stop cancels them; a new one has to be added in both
// places.
constexpr uint32_t kNoticeArmyMoved = 0;
constexpr uint32_t kNoticeFleetMoved = 1;
constexpr uint32_t kNoticeCombat = 14;
constexpr uint32_t kNoticePeace = 18;
constexpr uint32_t kNoticeControl = 21;

// An empty text replaces a missing country, so the %s of a debug line never receives null.
const char* Tag(const CCountry* country) {
    return country ? country->GetTag().c_str() : "";
}

// Copies the list into a vector, so a caller can take units out of the list while it walks them,
// as Engage does through ReturnToMinister.
std::vector<CUnit*> Snapshot(CUnitList& list) {
    std::vector<CUnit*> units;
    list.ForEach([&units](CUnit* unit) { units.push_back(unit); });
    return units;
}

// The units of the country in the province whose combat is of one of the
// types.
std::vector<CUnit*> OwnUnitsInCombat(const CProvince& province, const CCountry& country,
                                     std::initializer_list<int32_t> types) {
    std::vector<CUnit*> found;
    CUnitList units;
    CollectProvinceUnits(province.GetNumber(), units);
    units.ForEach([&](CUnit* unit) {
        if (unit->GetOwner() != &country)
            return;
        const int32_t combat = UnitCombatType(*unit);
        if (std::find(types.begin(), types.end(), combat) != types.end())
            found.push_back(unit);
    });
    units.RemoveAll();
    return found;
}

// The siege of the province's city, null when none.
const CSiegeCombat* SiegeIn(const CProvince& province) {
    // Each missing link ends in null: no city, no siege id, or an id for which no combat is found.
    const CCity* city = province.GetCity();
    CCombat* combat =
        city && !city->GetSiegeId().IsNull() ? FindCombatById(city->GetSiegeId()) : nullptr;
    return combat ? combat->GetSiege() : nullptr;
}

} // namespace

int32_t SiegeProgress(const CSiegeCombat& siege) {
    return siege.shortage;
}

float GarrisonRatio(const CSiegeCombat& siege) {
    const CCombatSide& garrison = siege.Garrison();
    // Guards the division below. A garrison that joined with 2000 and now counts 500 gives 0.25,
    // which is not above kReliefGarrisonRatio, so ShouldAssault then skips its look at the
    // neighbours.
    if (garrison.joinedSize <= 0)
        return 0.0f;
    return static_cast<float>(garrison.GetUnits().TotalCombatSize()) /
           static_cast<float>(garrison.joinedSize);
}

// ---------------------------------------------------------------------------
// The combat plan base

AICombat::~AICombat() {
    // Undoes the narrower hearing that Start set.
    SetHearing(Hearing::Every);
}

// Climbs from the direct parent, since other plans may stand in between, and stops at the first
// standing agent or King. The result is null when the chain ends without either.
CAIAgent* AICombat::Minister() const {
    CAIAgent* agent = parent;
    while (agent && !agent->IsStandingAgent() && !agent->IsKing())
        agent = agent->GetParent();
    return agent;
}

void AICombat::ReturnToMinister(CUnit* unit) {
    if (!unit)
        return;
    // A unit of this plan leaves the list and loses its agent before the handover. Taking it
    // straight from the list bypasses RemoveArmy and RemoveFleet and their UnitLeft step, so a
    // caller that wants new power figures recomputes them itself, as OnUnitCombatStarted does.
    if (unit->GetAIAgent() == this) {
        GetUnitList().Remove(unit);
        unit->SetAIAgent(nullptr);
    }
    // With no minister above the plan the unit goes to the King instead.
    CAIAgent* minister = Minister();
    if (!minister)
        minister = GetKing();
    HandOverUnit(minister, unit);
}

void AICombat::Start() {
    SetHearing(Hearing::CombatPlan);
    CAIPlan::Start();
    Subscribe(kNoticePeace, true);
    Subscribe(kNoticeCombat, true);
    // Land plans follow army moves and changes of control; naval plans follow fleet moves only.
    if (IsLandPlan()) {
        Subscribe(kNoticeArmyMoved, true);
        Subscribe(kNoticeControl, true);
    } else {
        Subscribe(kNoticeFleetMoved, true);
    }
    // The order matters: the request is the difference between the two figures computed just
    // before it.
    ComputeNeededPower();
    GetOwnPower();
    RequestReinforcements();
    PostTimer(AIRandomDelay(5, 5), 1);
}

void AICombat::Stop() {
    // Cancels all five kinds without asking whether the plan is a land or a naval one.
    Unsubscribe(kNoticeCombat);
    Unsubscribe(kNoticePeace);
    Unsubscribe(kNoticeControl);
    Unsubscribe(kNoticeArmyMoved);
    Unsubscribe(kNoticeFleetMoved);
    CAIPlan::Stop();
}

void AICombat::OnTimer(uint32_t value) {
    PeriodicStep(value);
}

void AICombat::PeriodicStep(uint32_t value) {
    if (!active)
        return;
    // A caller that has posted its own timer passes kRearmed; posting here as well would leave the
    // plan with two timers running.
    if (value != kRearmed)
        PostTimer(AIRandomDelay(10, 20), 1);
    // An engaged plan that is not done needs nothing here: its power is refreshed by combat
    // results and by units that leave.
    if (!IsDone()) {
        if (!engaged) {
            ComputeNeededPower();
            GetOwnPower();
            RequestReinforcements();
            if (IsReadyToEngage())
                Engage();
        }
    } else if (!KeepsGoing()) {
        Succeed();
    }
}

void AICombat::ComputeNeededPower() {
    if (!objective || !country) {
        neededPower = 0.0f;
        return;
    }
    const PowerSum in = GetHostilePowerIn(*objective, *country);
    const PowerSum around = GetHostilePowerAround(*objective, *country);
    float estimate = (around.fire + around.shock) * 0.75f + (in.fire + in.shock);
    // Morale counts only when a leader was found, and the one on the objective takes precedence
    // over one beside it.
    CCountry* enemy = in.leader ? in.leaderCountry : around.leaderCountry;
    if ((in.leader || around.leader) && enemy)
        estimate *= MoraleRatio(GetMorale(*enemy), GetMorale(*country));
    neededPower = 1.5f * estimate;
}

// Counts only what stands on the objective now, and only if it has a leader: without one the
// estimate is 0, however many units are there.
float AICombat::EstimateEnemyPower() {
    if (!objective || !country)
        return 0.0f;
    const PowerSum in = GetHostilePowerIn(*objective, *country);
    if (!in.leader || !in.leaderCountry)
        return 0.0f;
    return (in.fire + in.shock) * MoraleRatio(GetMorale(*in.leaderCountry), GetMorale(*country));
}

// Refreshes ownPower, which RequestReinforcements reads. Call it after each change of the unit
// list.
float AICombat::GetOwnPower() {
    ownPower = TotalPower(GetUnitList());
    return ownPower;
}

// Measures the units without touching ownPower. Readiness is judged by this figure, so an override
// of GetOwnPower that lowers ownPower does not hold the attack back.
float AICombat::GetUnitsPower() {
    return TotalPower(GetUnitList());
}

bool AICombat::IsReadyToEngage() {
    // The comparison is with the enemy on the objective, not with neededPower. With 100 there, 40
    // around it and equal morale the plan requests up to 195 but already engages above 100; at
    // equal power it waits.
    return !engaged && EstimateEnemyPower() < GetUnitsPower();
}

// Done means that no enemy unit is left on the objective, but also that the country may no longer
// enter it.
bool AICombat::IsDone() {
    if (!objective || !country)
        return true;
    return !(objective->HasEnemyUnit(CountryNumber(*country)) &&
             country->MayEnterProvince(objective->GetNumber()));
}

bool AICombat::MayMoveObjective(CProvince&) {
    return false;
}

void AICombat::Engage() {
    // Set before the moves are ordered, so any handler reached during them already sees an engaged
    // plan. Nothing here sets it back to false.
    engaged = true;
    DebugPrint("%s #%u (%s) engages in battle!\n", GetName(), GetId().number, Tag(country));
    // Walks a copy because ReturnToMinister takes units out of the list.
    for (CUnit* unit : Snapshot(GetUnitList())) {
        const int32_t result = MoveUnitToProvince(unit, objective, 0);
        // Only units without a path or not free to move are given back; after other results the
        // unit stays with the plan.
        if (result == MOVE_NO_PATH || result == MOVE_NOT_FREE)
            ReturnToMinister(unit);
    }
}

void AICombat::RequestReinforcements() {
    // The land and naval plans ask for their own kind.
}

void AICombat::UnitLeft() {
    // A plan that has ended or is stopped must not ask for new units while its old ones are being
    // taken away.
    if (active && !failed && !succeeded) {
        GetOwnPower();
        RequestReinforcements();
    }
}

void AICombat::RemoveArmy(CUnit* army) {
    // The base call takes the unit out first, so that the power counted in UnitLeft no longer
    // includes it.
    CAIPlan::RemoveArmy(army);
    UnitLeft();
}

void AICombat::RemoveFleet(CUnit* fleet) {
    CAIPlan::RemoveFleet(fleet);
    UnitLeft();
}

void AICombat::OnArrival(CUnit& unit) {
    if (!active)
        return;
    if (unit.GetAIAgent() == this)
        MergeInto(&unit);
    // From here on the unit may belong to anyone: whatever arrives on the objective makes the plan
    // check whether it is done.
    if (!objective || unit.GetLocation() != objective->GetNumber() || !IsDone())
        return;
    CProvince* at = GetProvince(unit.GetLocation());
    // True for a unit in a known province that no other unit carries; a fleet at sea passes this
    // test too.
    const bool onLand = at && !UnitCarrier(unit);
    // A yes keeps the plan running instead of ending it in success, and engages if that has not
    // happened yet.
    if (onLand && MayMoveObjective(*at)) {
        objective = at;
        if (!engaged)
            Engage();
        return;
    }
    if (onLand && KeepsGoing())
        return;
    Succeed();
}

// Has to stay in step with OnArrival, which merges own units and checks arrivals on the objective.
// If OnArrival learns to react to another case, this condition must let it through.
bool AICombat::MayHearMoveOf(const CUnit& unit) const {
    return active && (unit.GetAIAgent() == this ||
                      (objective && unit.GetLocation() == objective->GetNumber()));
}

void AICombat::OnArmyMoved(CUnit& army) {
    if (IsLandPlan())
        OnArrival(army);
}

void AICombat::OnFleetMoved(CUnit& fleet) {
    if (!IsLandPlan())
        OnArrival(fleet);
}

void AICombat::OnUnitCombatStarted(CUnit& unit) {
    if (!active || unit.GetAIAgent() != this)
        return;
    if (!IsDone()) {
        const int32_t combat = UnitCombatType(unit);
        // Types 3 and 4 are treated as besieging and 5 as assaulting throughout this code. They
        // belong to taking a city, so they neither send the unit away nor trigger Engage.
        if (combat == 3 || combat == 4 || combat == 5)
            return;
        // A unit caught in a fight away from the objective goes back to the minister, and the plan
        // asks for its power anew. A fight on the objective instead pulls the whole plan in.
        if (!objective || unit.GetLocation() != objective->GetNumber()) {
            ReturnToMinister(&unit);
            GetOwnPower();
            RequestReinforcements();
        } else if (!engaged) {
            Engage();
        }
    } else if (!KeepsGoing()) {
        Succeed();
    }
}

void AICombat::OnCombatResult(int32_t combatProvince, CCombat*, int32_t countryNumber) {
    // Reacts only to the own country's result, at the objective, after the plan has engaged.
    // Losses change both power figures, so all three steps are repeated.
    if (!active || !country || !objective || countryNumber != CountryNumber(*country) ||
        combatProvince != objective->GetNumber() || !engaged)
        return;
    if (!IsDone()) {
        ComputeNeededPower();
        GetOwnPower();
        RequestReinforcements();
    } else if (!KeepsGoing()) {
        Succeed();
    }
}

void AICombat::OnPeace(int32_t a, int32_t b) {
    if (!active || !country)
        return;
    const int32_t self = CountryNumber(*country);
    // Peace with either side being this country can leave the objective without enemies.
    // KeepsGoing is not asked here, unlike in the other handlers.
    if ((a == self || b == self) && IsDone())
        Succeed();
}

void AICombat::OnProvinceControlChanged(int32_t, int32_t province) {
    if (!active || !IsLandPlan() || !objective || !country || province != objective->GetNumber())
        return;
    // A land plan that can no longer enter its objective has failed, even if no enemy stands
    // there.
    if (!country->MayEnterProvince(province))
        Fail();
}

// ---------------------------------------------------------------------------
// Land plans

CAILandCombat::~CAILandCombat() {
    // Must happen here: m_armies belongs to this class and is already destroyed when the base
    // destructor runs.
    DetachUnits(m_armies);
}

float CAILandCombat::GetMorale(CCountry& of) const {
    return of.GetLandMorale();
}

bool CAILandCombat::MayMoveObjective(CProvince& province) {
    // The random draw comes last, so a number is used up only for a province that qualifies; then
    // about 40 in 100 say yes.
    return !province.IsSea() && country && country->MayEnterProvince(province.GetNumber()) &&
           GameRand() % 100 < 40;
}

bool CAILandCombat::OfferArmy(CUnit* army) {
    if (!army || failed || succeeded || !objective)
        return false;
    bool taken = false;
    bool noRoute = false;
    // Once the battle is on, or if the army already stands there, it is sent straight to the
    // objective.
    if (engaged || army->GetLocation() == objective->GetNumber()) {
        taken = TakeAndSendUnit(army, objective, 0);
        // A refused army that neither retreats nor is busy is taken to have found no route.
        noRoute = !taken && !army->IsRetreating() && IsUnitFree(*army);
    } else if (!army->IsRetreating() && IsUnitFree(*army)) {
        // Before the battle the army gathers beside the objective.
        std::vector<int32_t> route = AIRouteOf(*army, *objective);
        noRoute = route.empty();
        if (!route.empty()) {
            // Drops the last step, the objective itself. A route of 12, 15, 20 to objective 20
            // becomes 12, 15, and a route of one step becomes empty because the army is already
            // next door.
            route.pop_back();
            AcceptUnit(army);
            SendMoveSteps(*army, route);
            // Read back from the army's agent rather than assumed after AcceptUnit.
            taken = army->GetAIAgent() == this;
        }
    }
    if (taken)
        return true;
    if (noRoute)
        NoteRefusedForRoute(0);
    // Refusal ends in a renewed request, so the gap this army would have filled stays open with
    // the King.
    RejectUnit(army);
    RequestReinforcements();
    return false;
}

int32_t CAILandCombat::RouteGoal() const {
    return objective ? objective->GetNumber() : -1;
}

// Ends like the refusal in OfferArmy, but searches no route and does not call NoteRefusedForRoute.
void CAILandCombat::RefuseLikeBefore(CUnit* army) {
#ifndef NDEBUG
    if (army && objective)
        ExpectNoRouteFor(*army, *objective, false);
#endif
    RejectUnit(army);
    RequestReinforcements();
}

void CAILandCombat::RequestReinforcements() {
    if (!active || !owner)
        return;
    const float deficit = neededPower - ownPower;
    // An open request is adjusted instead of adding a second one. With 195 needed and 150 held it
    // is set to 45; a gap of 1 or less counts as covered and clears it.
    if (CAIResourceRequest* request = RequestSlot(AIRES_ARMIES)) {
        if (deficit > 1.0f)
            request->SetAmount(deficit);
        else
            request->Clear();
        return;
    }
    if (deficit > 1.0f)
        owner->RequestArmies(this, deficit, 1, 1, objective, 0);
}

void CAILandCombat::RequestUnitsLike(CUnit* unit) {
    // The fleet test has to come before the cast below, which does not check the type itself.
    if (!unit || unit->IsFleet() || !owner)
        return;
    const float power =
        static_cast<const CLandUnit*>(unit)->EstimatePowerWeighted(shockWeight, fireWeight);
    owner->RequestArmies(this, power, 1, 1, objective, 0);
}

// Looks every 5 to 9 units of time once engaged, when an assault may fall due, and every 10 to 19
// before that. Both branches post the timer, hence kRearmed for the step that follows.
void CAILandCombat::OnTimer(uint32_t) {
    if (!active)
        return;
    if (engaged) {
        if (ShouldAssault() && active && engaged)
            OrderAssault();
        PostTimer(GameRand() % 5 + 5, 1);
    } else {
        PostTimer(GameRand() % 10 + 10, 1);
    }
    PeriodicStep(kRearmed);
}

bool CAILandCombat::OrderAssault() {
    if (!objective || !country || !objective->IsUnderSiege())
        return false;
    // Takes all besieging units of the country on the objective, not just those of this plan. One
    // unit already assaulting is enough to order nothing.
    const std::vector<CUnit*> besieging = OwnUnitsInCombat(*objective, *country, {3, 4});
    if (besieging.empty() || !OwnUnitsInCombat(*objective, *country, {5}).empty())
        return false;
    DebugPrint("AICombat #%u (%s) assaults the fortress!\n", GetId().number, Tag(country));
    CLinkedList<CUnit> units;
    for (CUnit* unit : besieging)
        units.AddTail(unit);
    country->SendSiegeAssault(units);
    units.RemoveAll();
    return true;
}

// The tests run from cheap to costly and any one can forbid the assault: siege state, besiegers'
// morale, infantry against walls, own leader, defenders, and last the relief armies next door.
bool CAILandCombat::ShouldAssault() {
    if (!active || !engaged || !objective || !country || !objective->IsUnderSiege())
        return false;
    if (OwnUnitsInCombat(*objective, *country, {3, 4}).empty() ||
        !OwnUnitsInCombat(*objective, *country, {5}).empty())
        return false;
    // Besiegers whose morale is broken deal no losses on the walls: they wait
    // for the siege rolls instead of storming again and again.
    if (!CanAssaultFortress(*country, OwnUnitsInCombat(*objective, *country, {3, 4})))
        return false;
    // Enough infantry for the walls, or a siege that has worn the city down.
    const CSiegeCombat* siege = SiegeIn(*objective);
    // The division drops the remainder: 29999 infantry count as 2 and are too few for a city of
    // size 3, while 30000 suffice. Below that only a siege at kAssaultProgress or beyond allows
    // the assault.
    if (m_armies.TotalInfantry() / 10000 < CitySize(*objective) &&
        !(siege && SiegeProgress(*siege) >= kAssaultProgress))
        return false;
    const PowerSum own = GetCountryPower(m_armies, *country);
    if (!own.leader)
        return false;
    // Weighs each kind of power by the leader's matching ability. Fire 3 with 100 and shock 4 with
    // 50 at morale 1 give (300 + 200) * 0.1 = 50.
    const float p = (static_cast<float>(own.leader->GetFire()) * own.fire +
                     static_cast<float>(own.leader->GetShock()) * own.shock) *
                    0.1f * country->GetLandMorale();
    const PowerSum defenders = GetHostilePowerIn(*objective, *country);
    // Defenders without a leader do not hold the assault back.
    if (defenders.leader && LeaderWeightedPower(defenders) > p)
        return false;
    // While the garrison still holds out, relief armies next door weigh
    // against a country that holds more.
    const CCountry* holder = objective->GetOwner();
    if (siege && GarrisonRatio(*siege) > kReliefGarrisonRatio && holder &&
        holder->m_controlledProvinces.GetCount() > 1) {
        for (const ProvinceNeighbour& link : objective->neighbours) {
            const CProvince* next = GetProvince(link.id);
            if (!next || next->IsSea())
                continue;
            // Each neighbour is weighed alone, not added up. With p at 50, a single land neighbour
            // above 5 is enough to call the assault off.
            if (LeaderWeightedPower(GetHostilePowerIn(*next, *country)) > 0.1f * p)
                return false;
        }
    }
    return true;
}

void CAILandAttackPlan::Evaluate(CProvince* province, CTerritory* territory) {
    priority = 1.0f;
    // Stored before the tests because IsDone reads it. A territory mismatch rejects the province
    // only when both territories are known.
    objective = province;
    if (!province || !country || province->IsSea() ||
        (territory && province->territory && province->territory != territory) || IsDone()) {
        priority = -1.0f;
        return;
    }
    float v = RateProvinceForDefence(*province, *country);
    const int32_t self = CountryNumber(*country);
    // An own province that is lost or besieged comes far ahead of others: a rating of 10 becomes 2
    // * 10 + 50 = 70 and priority 90, instead of 30.
    if (province->GetOwnerNumber() == self &&
        (province->GetControllerNumber() != self || province->IsUnderSiege()))
        v = 2.0f * v + 50.0f;
    // Keeps each accepted province at priority 20 or more, clear of the negative value that means
    // rejected.
    v = std::max(v, 0.0f);
    priority = v + 20.0f;
}

// ---------------------------------------------------------------------------
// The conquest plan

void CAIConquerPlan::Evaluate(CProvince* province, CTerritory*) {
    priority = 1.0f;
    objective = province;
    if (!province || !country) {
        priority = -1.0f;
        return;
    }
    CCountry* controller = province->GetController();
    CCountry* holder = province->GetOwner();
    if (!holder || !controller || controller == country) {
        priority = -1.0f;
        return;
    }
    DebugPrint("%s considers conquering %s, owned by %s and controlled by %s\n", country->GetName(),
               province->name.c_str(), holder->GetName(), controller->GetName());
    const bool supplies = province->SuppliesCountry(*country);
    // The controller must be hostile. A province that would not supply the country is considered
    // only if the country owns it, which is why the unsupplied branch below deals with own
    // provinces alone.
    if (!controller->IsHostileTo(country->GetNumber()) || (holder != country && !supplies)) {
        priority = -1.0f;
        return;
    }
    const float b = RateProvinceForConquest(*province, *country);
    float v;
    if (supplies) {
        v = b + 30.0f;
        const CProvince* capital = holder->GetCapital();
        // A province in the same territory as the hostile owner's capital gains a bonus: 10 for
        // the capital itself, 9 for one closer than 10, and 9 divided by the distance beyond that,
        // so 0.3 at distance 30.
        if (province->territory && holder->IsHostileTo(country->GetNumber()) && capital &&
            capital->territory == province->territory) {
            if (capital == province) {
                v += 10.0f;
            } else {
                MapPoint a;
                MapPoint c;
                GetProvinceCentre(a, capital->GetNumber());
                GetProvinceCentre(c, province->GetNumber());
                const float dx = static_cast<float>(a.x - c.x);
                const float dy = static_cast<float>(a.y - c.y);
                const float e = std::sqrt(dx * dx + dy * dy);
                v += e >= 10.0f ? 9.0f / e : 9.0f;
            }
        } else if (holder == country) {
            v += 3.0f;
        }
    } else {
        v = b * 0.25f;
    }
    const PowerSum defenders = GetHostilePowerIn(*province, *country);
    // Defenders under a leader lower the rating. MoraleRatio receives products here: their power
    // times their morale against the own morale times 10000.
    if (defenders.leader && defenders.leaderCountry)
        v -= MoraleRatio(defenders.leaderCountry->GetLandMorale() *
                             (defenders.fire + defenders.shock),
                         country->GetLandMorale() * 10000.0f);
    // Lifts poor ratings, so a province that passed the tests above ends with a priority above 15
    // and is not taken for a rejected one.
    if (v <= 0.1f)
        v = 1.1f;
    priority = v + 15.0f;
    DebugPrint("%s considered conquering %s, owned by %s and controlled by %s. Priority %.3f.\n",
               country->GetName(), province->name.c_str(), holder->GetName(), controller->GetName(),
               static_cast<double>(priority));
}

// Goes by control instead of enemy units: the plan carries on with the siege after the field is
// clear and ends when the controller is no longer hostile or entry is barred.
bool CAIConquerPlan::IsDone() {
    if (!objective || !country)
        return true;
    const CCountry* controller = objective->GetController();
    return !(controller && controller->IsHostileTo(country->GetNumber()) &&
             country->MayEnterProvince(objective->GetNumber()));
}

void CAIConquerPlan::ComputeNeededPower() {
    // Despite its name this is the controller, whose troops and morale count here, not the owner.
    CCountry* holder = objective ? objective->GetController() : nullptr;
    if (!holder || !country) {
        neededPower = 0.0f;
        return;
    }
    const PowerSum in = GetHostilePowerIn(*objective, *country);
    const PowerSum around = GetHostilePowerAround(*objective, *country);
    float fire = in.fire + 0.5f * around.fire;
    float shock = in.shock + 0.5f * around.shock;
    // Holds the abilities set for the defending country, used when no leader stands on the
    // objective. A leader from around it is considered only if there is one inside too, and then
    // the lower rank value wins.
    CLeader stand;
    stand.SetAbilities(holder->GetNumber());
    const CLeader* defender = in.leader;
    if (defender && around.leader && around.leader->rank < defender->rank)
        defender = around.leader;
    if (!defender)
        defender = &stand;
    const float z = static_cast<float>(CitySize(*objective));
    // For city size 2 the infantry factor is 7500 * 2 + 5000 = 20000 and the artillery factor 30 *
    // 2 = 60.
    const float wallsFire = holder->GetLandInfantryFire() * (7500.0f * z + 5000.0f) +
                            holder->GetLandArtilleryFire() * 30.0f * z;
    const float wallsShock = holder->GetLandInfantryShock() * (7500.0f * z + 5000.0f) +
                             holder->GetLandArtilleryShock() * 30.0f * z;
    // The walls are a minimum, not an addition: an empty but fortified province still calls for
    // this much, and a larger field army replaces it.
    fire = std::max(fire, wallsFire);
    shock = std::max(shock, wallsShock);
    CLeader attacker;
    attacker.SetAbilities(country->GetNumber());
    // Terrain 2 gives the defender one extra point in both fire and shock.
    const float t = objective->terrain == 2 ? 1.0f : 0.0f;
    const float lf = static_cast<float>(defender->GetFire());
    const float ls = static_cast<float>(defender->GetShock());
    const float of = static_cast<float>(attacker.GetFire());
    const float os = static_cast<float>(attacker.GetShock());
    // Each point of difference between the leaders shifts the need by a tenth. Defender 4 against
    // attacker 2 on terrain 2 gives (1 + 4 - 2 + 10) * 0.1 = 1.3 times the fire; equal leaders
    // elsewhere give 1.0.
    neededPower = ((t + lf - of + 10.0f) * fire * 0.1f + (t + ls - os + 10.0f) * shock * 0.1f) *
                  MoraleRatio(holder->GetLandMorale(), country->GetLandMorale());
}

int32_t CAIConquerPlan::ArmiesSize() {
    int32_t size = 0;
    m_armies.ForEach([&size](CUnit* unit) { size += unit->GetSize(); });
    return size;
}

bool CAIConquerPlan::IsReadyToEngage() {
    if (engaged || !objective)
        return false;
    // A city of size 3 calls for 15000 men before the powers are compared at all.
    if (ArmiesSize() < 5000 * CitySize(*objective))
        return false;
    return AICombat::IsReadyToEngage();
}

float CAIConquerPlan::GetOwnPower() {
    AICombat::GetOwnPower();
    // Makes the plan ask for the full need. With 14000 men before a city of size 3, holding 180 of
    // 200 power, it requests 200 and not 20.
    if (objective && ArmiesSize() < 5000 * CitySize(*objective))
        ownPower = 0.0f;
    return ownPower;
}

// Replaces the whole land timer step and does not go through PeriodicStep, so each path that
// leaves the plan running must post the next timer itself. Unlike the base step it renews the
// request after engaging too, so a long siege keeps drawing armies.
void CAIConquerPlan::OnTimer(uint32_t) {
    if (!active)
        return;
    if (IsDone()) {
        Succeed();
        return;
    }
    ComputeNeededPower();
    GetOwnPower();
    RequestReinforcements();
    if (!engaged) {
        if (IsReadyToEngage())
            Engage();
        PostTimer(AIRandomDelay(10, 15), 1);
    } else {
        if (ShouldAssault())
            OrderAssault();
        PostTimer(GameRand() % 5 + 5, 1);
    }
}

bool CAIConquerPlan::ShouldAssault() {
    // The conquest storms the walls as soon as its own siege stands, unless
    // its besiegers' morale is too low to storm: broken besiegers deal no
    // losses, and each new assault would put off the siege's monthly roll.
    return active && engaged && objective && country && objective->IsUnderSiege() &&
           CanAssaultFortress(*country, OwnUnitsInCombat(*objective, *country, {3, 4}));
}

// ---------------------------------------------------------------------------
// Naval plans

CAINavalCombat::~CAINavalCombat() {
    DetachUnits(m_fleets);
}

float CAINavalCombat::GetMorale(CCountry& of) const {
    return of.GetNavalMorale();
}

bool CAINavalCombat::MayMoveObjective(CProvince& province) {
    return province.area == 139 && GameRand() % 100 < 40;
}

void CAINavalCombat::ChooseHomePort() {
    homePort = nullptr;
    if (!owner)
        return;
    // The admiral of the objective's territory is preferred; otherwise the first one in the list
    // serves. The cast only allows the walk, which changes nothing in the list.
    CAIMilitaryMinister* admiral =
        objective && objective->territory ? owner->FindAdmiral(objective->territory) : nullptr;
    if (!admiral)
        const_cast<CLinkedList<CAIMilitaryMinister>&>(owner->GetAdmirals())
            .ForEach([&admiral](CAIMilitaryMinister* a) {
                if (!admiral)
                    admiral = a;
            });
    if (!admiral)
        return;
    CProvince* home = admiral->GetHomeProvince();
    // A home the country no longer controls makes the admiral choose again. The result may still
    // be null, and OfferFleet then sends fleets directly to the objective.
    if (home && country && home->GetController() != country) {
        admiral->ChooseHomeProvince();
        home = admiral->GetHomeProvince();
    }
    homePort = home;
}

void CAINavalCombat::Start() {
    // Comes before the base Start, which already asks for fleets, since OfferFleet reads homePort.
    ChooseHomePort();
    AICombat::Start();
}

bool CAINavalCombat::OfferFleet(CUnit* fleet) {
    if (!fleet || failed || succeeded || !objective)
        return false;
    // Until the plan engages, fleets gather in the home port rather than at the objective.
    if (homePort && !engaged && country) {
        // A port that was lost or has no city any more is replaced, and fleets already held are
        // sent on to the new one so the plan stays together.
        if (homePort->GetOwner() != country || homePort->GetController() != country ||
            CitySize(*homePort) < 1) {
            ChooseHomePort();
            if (homePort)
                for (CUnit* held : Snapshot(m_fleets))
                    MoveUnitToProvince(held, homePort, 0);
        }
        if (homePort && TakeAndSendUnit(fleet, homePort, 0))
            return true;
    }
    // Also reached when the fleet could not be sent to the port: it is then tried on the objective
    // itself.
    if (TakeAndSendUnit(fleet, objective, 0))
        return true;
    RejectUnit(fleet);
    RequestReinforcements();
    return false;
}

void CAINavalCombat::RequestReinforcements() {
    if (!active || !owner)
        return;
    const float deficit = neededPower - ownPower;
    if (CAIResourceRequest* request = RequestSlot(AIRES_FLEETS)) {
        if (deficit > 1.0f)
            request->SetAmount(deficit);
        else
            request->Clear();
        return;
    }
    if (deficit > 1.0f)
        owner->RequestFleets(this, deficit, 0, objective, 0);
}

void CAINavalCombat::RequestUnitsLike(CUnit* unit) {
    if (!unit || !unit->IsFleet() || !owner)
        return;
    owner->RequestFleets(this, UnitPower(*unit), 0, objective, 0);
}

void CAINavalAttackPlan::Evaluate(CProvince* province, CTerritory*) {
    priority = 1.0f;
    objective = province;
    if (!province || !country || !province->IsSea() ||
        !province->HasEnemyUnit(CountryNumber(*country))) {
        priority = -1.0f;
        return;
    }
    CUnitList units;
    CollectProvinceUnits(province->GetNumber(), units);
    const std::array<int32_t, 3> ships = GetHostileFleetShips(units, *country);
    units.RemoveAll();
    // The fewer hostile ships of the first kind and the more of the third, the better the target.
    // With 10 and 4 the priority is (30 - 10) / 2 + 4 + 15 = 29; from 30 of the first kind on,
    // that part adds nothing.
    const int32_t w = ships[0];
    const int32_t fewer = w >= 30 ? 0 : (30 - w) / 2;
    priority = static_cast<float>(fewer + ships[2]) + 15.0f;
}

namespace {

// The fortified land neighbours of a coastal sea zone.
template <class F> void ForFortifiedNeighbours(const CProvince& zone, F f) {
    for (const ProvinceNeighbour& link : zone.neighbours) {
        CProvince* next = GetProvince(link.id);
        if (next && !next->IsSea() && CitySize(*next) >= 1)
            f(*next);
    }
}

int32_t SizeOfHostileUnits(const CProvince& province, const CCountry& country) {
    int32_t size = 0;
    CUnitList units;
    CollectProvinceUnits(province.GetNumber(), units);
    units.ForEach([&](CUnit* unit) {
        if (unit->GetOwner() && unit->GetOwner()->IsHostileTo(country.GetNumber()))
            size += UnitCombatSize(*unit);
    });
    units.RemoveAll();
    return size;
}

} // namespace

void CAIBreakBlockadePlan::Evaluate(CProvince* province, CTerritory*) {
    priority = 1.0f;
    objective = province;
    if (!province || !country || !province->IsSea() || !province->coastalSeaZone) {
        priority = -1.0f;
        return;
    }
    float v = 0.0f;
    ForFortifiedNeighbours(*province, [&](CProvince& next) {
        // Only provinces under the country's own control count, each with its income and the size
        // of the country's units there. Income 8 and size 4 give 12 + 25 = 37.
        if (next.GetController() != country)
            return;
        CUnitList units;
        CollectProvinceUnits(next.GetNumber(), units);
        v += next.GetTotalIncome() + static_cast<float>(units.TotalSizeOf(country));
        units.RemoveAll();
    });
    priority = v >= 0.1f ? v + 25.0f : -1.0f;
}

float CAIBlockadePlan::BlockadeValue(const CProvince& zone, CCountry& country) {
    float v = 0.0f;
    // Below this level only hostile units give a zone worth, so fortified ports without troops are
    // worth 0 and Evaluate rejects the zone.
    const bool counts = country.GetNavalTech().GetLevel() >= 19;
    ForFortifiedNeighbours(zone, [&](CProvince& next) {
        const CCountry* controller = next.GetController();
        if (!controller || !controller->IsHostileTo(country.GetNumber()))
            return;
        if (counts)
            v += next.GetTotalIncome();
        v += static_cast<float>(SizeOfHostileUnits(next, country));
    });
    return v;
}

void CAIBlockadePlan::Evaluate(CProvince* province, CTerritory*) {
    priority = 1.0f;
    objective = province;
    if (!province || !country || !province->IsSea() || !province->coastalSeaZone) {
        priority = -1.0f;
        return;
    }
    const float v = BlockadeValue(*province, *country);
    priority = v >= 0.1f ? v + 15.0f : -1.0f;
}

void CAIBlockadePlan::ComputeNeededPower() {
    // A fixed strength that ignores the enemy: warship shock 2 and fire 3 ask for 35.
    neededPower =
        country ? (country->GetNavalWarshipShock() + country->GetNavalWarshipFire()) * 7.0f : 0.0f;
}

bool CAIBlockadePlan::IsDone() {
    // Enemy ships play no part here, unlike in the base rule. The worth is computed afresh on each
    // call, so the plan ends once the ports change hands or empty out.
    if (!objective || !country || BlockadeValue(*objective, *country) < 0.1f)
        return true;
    // A fleet that loses most of a ship a month to the sea ends the blockade.
    bool worn = false;
    // One worn fleet is enough to end the blockade for all.
    m_fleets.ForEach([&worn](CUnit* fleet) {
        if (fleet->GetMonthlyAttrition() >= kBlockadeWornAttrition)
            worn = true;
    });
    return worn;
}

// ---------------------------------------------------------------------------
// Splitting fleets

FleetSurplus ComputeFleetSurplus(CCountry& country, int32_t warships, int32_t galleys,
                                 int32_t transports, int32_t places, float power) {
    FleetSurplus surplus;
    // Transports fill two places each, other ships one, counted in the order transports, galleys,
    // warships. Only the first kind that overshoots is reported: 10 places and 7 transports give a
    // = -4, so 2 transports are surplus. An odd excess rounds down, so what goes still covers the
    // places.
    if (places >= 1) {
        const int32_t a = places - 2 * transports;
        if (a < 0)
            return {2, -a / 2};
        const int32_t b = a - galleys;
        if (b < 0)
            return {1, -b};
        const int32_t c = b - warships;
        if (c < 0)
            return {0, -c};
        return surplus;
    }
    // Without places, power decides, warships before galleys, and transports are not looked at. A
    // need of 45 with 8 warships of power 10 gives d = -35 and 3 surplus, leaving 50. A power of 0
    // or less ends the count without a surplus, which also keeps the divisions valid.
    const float w = EstimateFleetPower(country, 1.0f, 0.0f);
    if (w <= 0.0f)
        return surplus;
    const float d = power - static_cast<float>(warships) * w;
    if (d < 0.0f)
        return {0, static_cast<int32_t>(-d / w)};
    const float g = EstimateFleetPower(country, 0.0f, 1.0f);
    if (g <= 0.0f)
        return surplus;
    const float e = d - static_cast<float>(galleys) * g;
    if (e < 0.0f)
        return {1, static_cast<int32_t>(-e / g)};
    return surplus;
}

CUnit* CAINavalCombat::SelectUnitPart(CUnit* unit) {
    return unit && unit->IsFleet() ? SplitFleetForPlan(*this, unit) : unit;
}

CUnit* SplitFleetForPlan(CAIAgent& plan, CUnit* fleet) {
    if (!fleet || !fleet->IsFleet() || !plan.GetCountry())
        return fleet;
    // The request says how much is needed; without an open one the fleet is passed on whole.
    CAIResourceRequest* request = plan.RequestSlot(AIRES_FLEETS);
    if (!request)
        return fleet;
    // Rounded up so that a damaged ship counts as a whole one: a strength of 4.2 makes 5 ships.
    const int32_t w = static_cast<int32_t>(std::ceil(fleet->GetStrength(0)));
    const int32_t g = static_cast<int32_t>(std::ceil(fleet->GetStrength(1)));
    const int32_t t = static_cast<int32_t>(std::ceil(fleet->GetStrength(2)));
    const FleetSurplus surplus =
        ComputeFleetSurplus(*plan.GetCountry(), w, g, t, request->ships, request->amount);
    // Most fleets offered have no ships to spare: who holds one and who
    // leads it is asked only of a fleet that has.
    if (surplus.count <= 0)
        return fleet;
    // An explorer's fleet goes whole from a holder that keeps its ships, and
    // so does one whose explorer is its own built-in leader, who cannot
    // change fleets.
    const bool exploring = request->kind == 2 || request->kind == 3;
    CAIAgent* holder = fleet->GetAIAgent();
    if (exploring && holder && holder->AsPlan() && holder->AsPlan()->KeepsItsShips())
        return fleet;
    if (exploring && fleet->HasExplorerLeader() && !fleet->FindExplorerLeader())
        return fleet;
    // Holds what stays behind, so it is filled only for the surplus kind and is 0 for the other
    // two.
    std::array<int32_t, 3> left{};
    left[static_cast<size_t>(surplus.kind)] = surplus.count;
    DebugPrint("Agent #%u (%s) of %s splits Fleet #%u (%d,%d,%d) and leaves (%d,%d,%d).\n",
               plan.GetId().number, plan.GetName(), plan.GetCountry()->GetTag().c_str(),
               fleet->GetId().number, w, g, t, left[0], left[1], left[2]);
    // The surplus stays behind in the fleet, with its agent; a new fleet
    // beside it takes the rest and goes to the plan.
    CAIAgent* previous = fleet->GetAIAgent();
    // The fleet belongs to no agent while it is split. Its agent is put back whether or not a part
    // came out, so no return may be placed in between.
    fleet->SetAIAgent(nullptr);
    CUnit* part = SplitFleetKeeping(*fleet, left[0], left[1], left[2]);
    // The ships that go exploring take the explorer (or conquistador) along.
    if (part && exploring)
        if (const CLeader* explorer = fleet->FindExplorerLeader())
            SendTransferOneLeader(*fleet, part->GetId(), explorer->GetId());
    fleet->SetAIAgent(previous);
    if (part)
        ++g_aiTally.fleetsSplit;
    // If the split yields nothing, the plan takes the whole fleet.
    return part ? part : fleet;
}
