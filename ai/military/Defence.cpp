/*
 * Turns the state of a territory and its neighbours into threat, defence power, garrisons and
 * landings. The defence plan weighs the armies of neighbouring owners, converts the sum into a
 * power capped by tax income, and splits that power over child garrison plans, again and again on
 * a timer while the country is at peace. Planning reads the power computed last, so the scan and
 * the power step run before it. A garrison asks its owner for armies and then takes or refuses
 * what it is offered. The invasion plan scores coastal targets and leaves the fighting to its base
 * class.
 */
#include "ai/military/Defence.h"

#include <algorithm>
#include <vector>

#include "ai/AITally.h"
#include "ai/king/King.h"
#include "ai/military/MilitaryQueries.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/core/CountryReligion.h"
#include "engine/CriticalError.h"
#include "world/Province.h"
#include "world/ProvinceDistance.h"
#include "world/Territory.h"

namespace {

const char* Tag(const CCountry* country) {
    return country ? country->GetTag().c_str() : "";
}

// Returns a copy of the pointers, empty for a null territory, so callers can use plain loops with
// continue and break.
std::vector<CProvince*> ProvincesOf(CTerritory* territory) {
    std::vector<CProvince*> provinces;
    if (territory)
        territory->GetProvinces().ForEach([&provinces](CProvince* p) { provinces.push_back(p); });
    return provinces;
}

bool AllHeld(const CTerritory& territory) {
    return HeldProvinceCount(territory) == ProvinceCount(territory);
}

} // namespace

// ---------------------------------------------------------------------------
// Defence

CAIDefendPlan::~CAIDefendPlan() {
    // Provinces keep a raw pointer to the plan that holds them. The whole table is walked, last id
    // included, so that none still points here once the plan is freed.
    for (int32_t id = 0; id <= kLastProvinceId; ++id)
        if (g_provinces[static_cast<size_t>(id)].aiHolder == this)
            g_provinces[static_cast<size_t>(id)].aiHolder = nullptr;
}

// Low morale raises the power needed, and a threat below 5000 counts as 5000. With threat 2000 and
// morale 0.5 the need is 5000 / 0.5 = 10000; a yearly tax of 12 at factor 0.05 allows 12 * 0.05 *
// 10000 = 6000, so 6000 is kept. Morale of zero skips the division.
void CAIDefendPlan::ComputeDefencePower() {
    if (!country) {
        defencePower = 0.0f;
        return;
    }
    const float morale = country->GetLandMorale();
    defencePower = morale > 0.0f ? std::max(threat, 5000.0f) / morale : std::max(threat, 5000.0f);
    const float budget = country->GetYearlyTaxIncome() * budgetFactor * 10000.0f;
    if (budget < defencePower)
        defencePower = budget;
}

void CAIDefendPlan::Evaluate(CProvince* province, CTerritory* defended) {
    // Set before the scan, which reads the territory and gives a threat of 0 without one.
    territory = defended;
    objective = province;
    ScanThreat();
    ComputeDefencePower();
    priority = 1.0f;
    // A territory with a province not held outranks a fully held one, 20 against 5. A null
    // territory also gets 20.
    priority = territory && AllHeld(*territory) ? 5.0f : 20.0f;
}

// Adds up the land armies of foreign owners, one linked territory at a time, so an owner of two
// linked territories is counted for each. Overlords and subjects of the country are passed over.
void CAIDefendPlan::ScanThreat() {
    threat = 0.0f;
    if (!territory || !country)
        return;
    std::vector<CTerritory*> neighbours;
    territory->GetLinks().ForEach([&neighbours](CTerritoryLink* link) {
        if (link && link->territory)
            neighbours.push_back(link->territory);
    });
    const uint32_t self = country->GetNumber();
    for (CTerritory* next : neighbours) {
        CCountry* other = next->GetOwner();
        if (!other || other == country)
            continue;
        const uint32_t o = other->GetNumber();
        if (other->m_diplomacy.IsOverlordOf(self) || country->m_diplomacy.IsOverlordOf(o))
            continue;
        float p = 0.0f;
        other->m_units.ForEach([&p](CUnit* unit) {
            if (unit && !unit->IsFleet())
                p += UnitPower(*unit);
        });
        float w = 0.0f;
        if (const CRelation* toward = country->m_diplomacy.GetRelation(o)) {
            if (toward->military) {
                // An ally's army lowers the threat. With 10000 of power, p drops to 1000 while w
                // stays 10000, so the sum changes by 1000 - 5000 = -4000, or -4250 when the shared
                // religion cuts p to 750. A negative total is caught by the 5000 floor in
                // ComputeDefencePower.
                w = p;
                p *= 0.1f;
            } else if (toward->dynastic) {
                p *= 0.5f;
            }
        }
        if (!IsDifferentReligion(country->m_religion.stateReligion,
                                 other->m_religion.stateReligion))
            p *= 0.75f;
        // Looks at the relation from the other side. Bad relations take precedence over a casus
        // belli, so the two factors are not multiplied together.
        if (CRelation* back = other->m_diplomacy.GetRelation(self)) {
            if (back->GetValue() < 0.0f)
                p *= 1.5f;
            else if (back->hasCasusBelli || !back->casusBelli.empty())
                p *= 1.25f;
        }
        threat += p - 0.5f * w;
    }
    threat *= 0.1f;
    // Second cut for a fully held territory: a raw sum of 200000 becomes 20000, and then 2000.
    if (AllHeld(*territory))
        threat *= 0.1f;
}

void CAIDefendPlan::Start() {
    CAIPlan::Start();
    PostTimer(AIRandomDelay(1, 2), 1);
}

void CAIDefendPlan::OnTimer(uint32_t) {
    if (country && !country->IsAtWar()) {
        ScanThreat();
        ComputeDefencePower();
        PlanGarrisons();
    }
    // Posted in wartime too, so that scanning resumes by itself after the war.
    PostTimer(AIRandomDelay(120, 120), 1);
}

void CAIDefendPlan::CancelGarrisons() {
    // Cancelling can change the list of children, so the active ones are copied first, and each is
    // looked up again before its turn in case an earlier cancel removed it.
    std::vector<CAIAgent*> running;
    children.ForEach([&running](CAIAgent* child) {
        if (child && child->IsActive())
            running.push_back(child);
    });
    for (CAIAgent* child : running)
        if (children.Contains(child))
            child->Cancel();
}

void CAIDefendPlan::PlanGarrisons() {
    // Planning starts from nothing each time; without this, new garrisons would be added on top of
    // the running ones.
    CancelGarrisons();
    if (!active || !territory)
        return;
    // One local plan scores the provinces in turn. It is never started or added as a child.
    CAIGarrisonPlan scratch(owner);
    struct Choice {
        CProvince* province;
        float priority;
    };
    std::vector<Choice> chosen;
    float total = 0.0f;
    CProvince* best = nullptr;
    float bestPriority = 0.0f;
    for (CProvince* p : ProvincesOf(territory)) {
        if (p->GetNumber() == 0)
            continue;
        scratch.Evaluate(p, territory);
        const float value = scratch.GetPriority();
        if (value > 5.0f) {
            chosen.push_back({p, value});
            total += value;
        }
        // Tracks the fallback. A capital replaces a better scored province, and once a capital is
        // chosen nothing replaces it.
        if (!best || value > bestPriority || p->IsCapital()) {
            if (!best || !best->IsCapital()) {
                best = p;
                bestPriority = value;
            }
        }
    }
    if (chosen.empty() && best) {
        chosen.push_back({best, bestPriority});
        total = bestPriority;
    }
    // Reached when the territory yields no usable province. The added 1 keeps the total above zero
    // for a priority of 0; a priority of 4 receives 4/5 of the power.
    if (chosen.empty() && objective) {
        scratch.Evaluate(objective, territory);
        chosen.push_back({objective, scratch.GetPriority()});
        total = scratch.GetPriority() + 1.0f;
    }
    for (const Choice& choice : chosen) {
        auto* garrison = new CAIGarrisonPlan(owner);
        garrison->Init(this);
        // Evaluated again because this plan needs its own objective before StartGarrison requests
        // armies for it.
        garrison->Evaluate(choice.province, territory);
        AddChild(garrison);
        // Shares follow priority: with 8000 of power, priorities 30 and 10 get 6000 and 2000. Each
        // share is then capped by the worth of its province, and what the cap cuts off is not
        // given to the others.
        float power = total != 0.0f ? choice.priority * defencePower / total : 0.0f;
        if (country)
            power = std::min(power, static_cast<float>(ProvinceWorth(*choice.province, *country)));
        garrison->StartGarrison(power);
    }
}

// ---------------------------------------------------------------------------
// Garrisons

CAIGarrisonPlan::~CAIGarrisonPlan() {
    DetachUnits(m_armies);
}

void CAIGarrisonPlan::Evaluate(CProvince* province, CTerritory* territory) {
    objective = province;
    priority = -1.0f;
    if (!province || !country)
        return;
    const int32_t count = territory ? ProvinceCount(*territory) : 0;
    // City 4, strategic value 6 and 5 provinces give 10 * 0.5 + 2 = 7, as the province count is
    // halved in integers.
    float v = static_cast<float>(CitySize(*province) + StrategicValue(*province)) * 0.5f +
              static_cast<float>(count / 2);
    const int32_t worth = ProvinceWorth(*province, *country);
    // The cuts add up: a worth of 8 is under 10, 20 and 30, so 7 becomes about 4.3, which is below
    // the 5 that PlanGarrisons asks for.
    for (int32_t limit : {5, 10, 20, 30})
        if (worth < limit)
            v *= 0.85f;
    // The country a war is being prepared against, and its allies.
    const uint32_t goal = owner && CAIKing::IsLive(owner) ? owner->GetWarGoal() : 0;
    // The range test comes before the table is indexed; goal 0 stands for no war goal.
    const CCountry* enemy = goal < kCountrySlots ? g_countries[goal] : nullptr;
    if (goal != 0 && enemy) {
        if (province->BordersOwner(*enemy)) {
            v += 100.0f;
        } else if (enemy->m_diplomacy.IsInMilitaryAlliance()) {
            for (const CCountry* member : g_countries)
                if (member && member != enemy && member != country &&
                    enemy->m_diplomacy.FindMilitaryAllianceWith(member->GetNumber()) &&
                    province->BordersOwner(*member)) {
                    // Added once, however many allies of the enemy border the province, and not on
                    // top of the 100 for the enemy itself.
                    v += 50.0f;
                    break;
                }
        }
    }
    DebugPrint("%s considers a garrison in %s at %.2f power\n", Tag(country),
               province->name.c_str(), static_cast<double>(v));
    priority = v;
}

void CAIGarrisonPlan::StartGarrison(float wanted) {
    CAIPlan::Start();
    if (owner)
        owner->RequestArmies(this, wanted, 1, 1, objective, 0);
    power = wanted;
    DebugPrint("%s starts a garrison in %s with %.2f power\n", Tag(country),
               objective ? objective->name.c_str() : "", static_cast<double>(wanted));
    PostTimer(AIRandomDelay(10, 30), 1);
}

void CAIGarrisonPlan::OnTimer(uint32_t) {
    // War ends the garrison as a failure, and the return leaves the timer unposted.
    if (country && country->IsAtWar()) {
        Fail();
        return;
    }
    PostTimer(AIRandomDelay(60, 120), 1);
}

void CAIGarrisonPlan::Fail() {
    DebugPrint("%s has canceled Plan #%u (%s) for the province %s.\n",
               country ? country->GetName() : "", GetId().number, GetName(),
               objective ? objective->name.c_str() : "");
    CAIPlan::Fail();
}

void CAIGarrisonPlan::OnArmyMoved(CUnit& army) {
    if (army.GetAIAgent() == this)
        MergeInto(&army);
}

bool CAIGarrisonPlan::OfferArmy(CUnit* army) {
    if (!army || failed || succeeded || !objective)
        return false;
    CAIAgent* holder = army->GetAIAgent();
    CAIPlan* holdingPlan = holder ? holder->AsPlan() : nullptr;
    // An army held by a transport plan is accepted as it is, with no new movement order.
    if (holdingPlan && holdingPlan->GetPlanType() == AIPLAN_TRANSPORT) {
        AcceptUnit(army);
        return true;
    }
    // Transport is tried only if the direct order fails.
    if (TakeAndSendUnit(army, objective, 0) || TransportUnitTo(army, objective))
        return true;
    RejectUnit(army);
    return false;
}

// ---------------------------------------------------------------------------
// Invasions

void CAIInvasionPlan::Evaluate(CProvince* province, CTerritory*) {
    objective = province;
    if (!province || !country || !province->coastal || province->GetController() == country) {
        priority = -1.0f;
        return;
    }
    priority = 1.0f;
    const int32_t self = CountryNumber(*country);
    // Small cities are favoured: size 2 adds 20, size 8 takes away 10.
    float v =
        province->GetTotalIncome() / 12.0f + static_cast<float>(6 - CitySize(*province)) * 5.0f;
    if (province->IsCapital())
        v += 5.0f;
    if (province->IsInOwnProvinceSet(self))
        v += 10.0f;
    // The doubling covers what was gathered so far, so 20 becomes 90. Later bonuses are not
    // doubled.
    if (province->BordersCountry(*country))
        v = (v + 25.0f) * 2.0f;
    for (const ProvinceNeighbour& link : province->neighbours) {
        const CProvince* next = GetProvince(link.id);
        if (next && next != province && next->BordersCountry(*country)) {
            v += 100.0f;
            break;
        }
    }
    const int32_t supply = ProvinceWorth(*province, *country);
    for (int32_t limit : {5, 10, 20, 30})
        if (supply < limit)
            v *= 0.95f;
    v += static_cast<float>(StrategicValue(*province)) * 2.5f;
    v -= 5.0f * ProvinceDistance(country->GetCapitalId(), province->GetNumber());
    // With the floor of -30 and the 35 added below, a valid target ends at 5 or more, so it never
    // looks like the -1 that marks an unusable province.
    v = std::max(v, -30.0f);
    priority = v + 35.0f;
}

void CAIInvasionPlan::Engage() {
    // Counted when it lands on an enemy: a plan whose war has ended goes on
    // to its objective as the land attack does, but invades nobody.
    const CCountry* controller = objective ? objective->GetController() : nullptr;
    if (country && controller && controller->IsHostileTo(country->GetNumber()))
        ++g_aiTally.invasionsLaunched;
    CAILandCombat::Engage();
}

bool CAIInvasionPlan::IsDone() {
    if (!objective || !country)
        return true;
    const CCountry* controller = objective->GetController();
    if (!controller || !country->MayEnterProvince(objective->GetNumber()))
        return true;
    // Tested before ownership, so a besieged objective keeps the plan going even when the country
    // already owns and controls it.
    if (objective->IsUnderSiege())
        return false;
    return (objective->GetOwner() == country && controller == country) ||
           !controller->IsHostileTo(country->GetNumber());
}

bool CAIInvasionPlan::OfferArmy(CUnit* army) {
    if (!army || failed || succeeded || !objective)
        return false;
    // Already there, so no transport is needed.
    if (army->GetLocation() == objective->GetNumber()) {
        AcceptUnit(army);
        return true;
    }
    if (TransportUnitTo(army, objective)) {
        DebugPrint("%s sends an invasion to %s(%d)\n", Tag(country), objective->name.c_str(),
                   objective->GetNumber());
        return true;
    }
    DebugPrint("%s cancelled an invasion to %s(%d)\n", Tag(country), objective->name.c_str(),
               objective->GetNumber());
    RejectUnit(army);
    // The refused army leaves a gap, so others are asked for.
    RequestReinforcements();
    return false;
}
