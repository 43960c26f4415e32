/*
 * Logs the life cycle of province-bound plans and turns wanted numbers of three unit kinds into
 * build orders. AddPlace sizes an order for a province and asks the King for its price; AddMoney
 * drives Step, which places the order and books it off m_counts. When the unit is ready,
 * OnUnitBuilt frees the province and offers the unit to the parent, then to the King. Provinces
 * waiting for money sit in m_places, those building in m_secondPlaces, and the ordered units' ids
 * in m_ordered. The army and fleet plans supply price, permission, order and release.
 */
#include "ai/king/ProvincePlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/AITally.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "military/units/Unit.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

const char* CountryName(const CCountry* country) {
    return country ? country->GetName() : "";
}

} // namespace

void CAIProvincePlan::Kill() {
    // Logged before the base call, while the plan's id and name can surely still be read.
    DebugPrint("Post Kill for #%u (%s)!\n", GetId().number, GetName());
    CAIPlan::Kill();
}

void CAIProvincePlan::Start() {
    DebugPrint("%s has started Plan #%u (%s) for the province %s.\n", CountryName(country),
               GetId().number, GetName(), m_province ? m_province->name.c_str() : "");
    CAIPlan::Start();
}

void CAIProvincePlan::Finish() {
    DebugPrint("%s has finished Plan #%u (%s) for the province %s.\n", CountryName(country),
               GetId().number, GetName(), m_province ? m_province->name.c_str() : "");
    Succeed();
}

void CAIProvincePlan::Cancel() {
    DebugPrint("%s has canceled Plan #%u (%s) for the province %s.\n", CountryName(country),
               GetId().number, GetName(), m_province ? m_province->name.c_str() : "");
    CAIPlan::Cancel();
}

int32_t CAIProvincePlan::GetProvinceId() const {
    // 0 stands for having no province.
    return m_province ? m_province->GetNumber() : 0;
}

void CAIProvincePlan::SetProvince(CProvince* province) {
    CAIPlan::Evaluate();
    m_province = province;
}

// ---------------------------------------------------------------------------
// The unit-building plan

CAIBuildPlan::CAIBuildPlan(CAIKing* owner, int32_t limitA, int32_t limitB, int32_t limitC)
    : CAIProvincePlan(owner), m_limits{limitA, limitB, limitC} {}

// Provinces and units hold plain pointers back to the plan, which must not outlive it. Each is
// cleared only if it still names this plan, since another may have taken over. ReleasePlace cannot
// do this here: in a destructor, virtual calls no longer reach the derived plans.
CAIBuildPlan::~CAIBuildPlan() {
    DetachUnits(m_armies);
    DetachUnits(m_fleets);
    for (CTemplateList<CProvince>* list : {&m_places, &m_secondPlaces}) {
        list->ForEach([this](CProvince* province) {
            if (province->aiHolder == this)
                province->aiHolder = nullptr;
        });
        list->RemoveAll();
    }
    m_ordered.ForEach([this](ObjectId id) {
        // Units are kept by id and resolved on use, so one that is gone is simply skipped.
        if (auto* unit = dynamic_cast<CUnit*>(ResolveId(id)))
            if (unit->GetAIAgent() == this)
                unit->SetAIAgent(nullptr);
    });
}

namespace {

const char* NameOf(const CProvince* province) {
    return province ? province->name.c_str() : "";
}

const char* TagOf(const CCountry* country) {
    return country ? country->GetTag().c_str() : "";
}

// The unit the country has just put in development in the province: the
// last one there that the plan has not ordered yet.
CUnit* NewestInDevelopment(CCountry& country, int32_t province, CObjectIdList& known) {
    CUnit* found = nullptr;
    country.m_unitsInDevelopment.ForEach([&](CUnit* unit) {
        if (unit && unit->GetLocation() == province && !known.Contains(unit->GetId()))
            found = unit;
    });
    return found;
}

} // namespace

int32_t CAIBuildPlan::GetCapacity(const CProvince& province) const {
    // A province takes up to four regiments or squadrons at a time.
    return MayBuildIn(province.GetNumber()) ? 4 : 0;
}

// m_counts is what is still wanted, m_limits the size of one regiment or squadron of that kind. A
// rest smaller than that is not worth an order: at a limit of 1000, 999 left counts as done and
// 1000 does not.
bool CAIBuildPlan::NothingMoreWanted() const {
    for (size_t k = 0; k < 3; ++k)
        if (m_counts[k] >= m_limits[k])
            return false;
    return true;
}

void CAIBuildPlan::FinishIfDone() {
    // Units still under construction keep the plan alive although nothing more is wanted, so that
    // OnUnitBuilt can pass them on.
    if (active && m_ordered.IsEmpty() && NothingMoreWanted())
        Finish();
}

void CAIBuildPlan::Finish() {
    // Cleared before the base class ends the plan, so the old numbers are not taken for units
    // still to be ordered.
    m_counts = {};
    CAIProvincePlan::Finish();
}

void CAIBuildPlan::Cancel() {
    m_counts = {};
    CAIProvincePlan::Cancel();
}

void CAIBuildPlan::Start() {
    CAIProvincePlan::Start();
    // The numbers in m_counts must be set by now, as the choice of provinces and the orders work
    // from them.
    ChooseProvinces();
    const CAIPlan* asking = parent ? parent->AsPlan() : nullptr;
    DebugPrint("BuildPlan #%u of %s plans to build units (%d, %d, %d) for %s.\n", GetId().number,
               TagOf(country), m_counts[0], m_counts[1], m_counts[2],
               asking ? asking->GetName() : NameOf(m_province));
}

void CAIBuildPlan::Stop() {
    CAIProvincePlan::Stop();
    // Walks a copy, since releasing a province can hand it to the King while the list is being
    // read. ReleasePlace takes it out of m_places only, so m_secondPlaces is emptied separately.
    std::vector<CProvince*> building;
    m_secondPlaces.ForEach([&building](CProvince* p) { building.push_back(p); });
    for (CProvince* p : building)
        ReleasePlace(p);
    m_secondPlaces.RemoveAll();
    m_ordered.ForEach([this](ObjectId id) {
        if (auto* unit = dynamic_cast<CUnit*>(ResolveId(id)))
            if (unit->GetAIAgent() == this)
                unit->SetAIAgent(nullptr);
    });
}

void CAIBuildPlan::AddMoney(float amount) {
    m_money += amount;
    // An inactive plan still banks the money but places no order with it.
    if (active)
        Step();
}

// Called with a province to build in. It fixes the order in m_current and requests the price; the
// order itself is placed later by Step, once the money is there.
void CAIBuildPlan::AddPlace(CProvince* province) {
    if (!province)
        return;
    if (!m_places.Contains(province))
        m_places.AddTail(province);
    std::array<int32_t, 3> regiments{};
    // Rounds to the nearest whole regiment: with a limit of 1000, 2600 wanted gives 3 and 2400
    // gives 2. The test for a limit above 0 also guards the division.
    for (size_t k = 0; k < 3; ++k)
        regiments[k] =
            m_limits[k] > 0 ? std::max(0, (m_limits[k] / 2 + m_counts[k]) / m_limits[k]) : 0;
    int32_t cap = GetCapacity(*province);
    std::array<int32_t, 3> take{};
    for (size_t k = 0; k < 3; ++k) {
        // The kinds share one capacity in order, so the first is served first: wishes of 3, 2 and
        // 1 with room for 4 become 3, 1 and 0.
        take[k] = std::min(regiments[k], cap);
        cap -= take[k];
    }
    // An army order that takes anything fills the leftover room with infantry: 1, 1 and 0 with
    // room for 4 becomes 3, 1 and 0. Step allows for ordering more than was wanted.
    if (GetPlanType() == AIPLAN_BUILDARMY && take != std::array<int32_t, 3>{})
        take[0] += std::max(cap, 0);
    // Either the province has no capacity or each kind rounds to zero. In the first case, if units
    // are still wanted, another province is sought.
    if (take == std::array<int32_t, 3>{}) {
        DebugPrint("BuildPlan #%u of %s can't build anything  in %s, and gives it back to the "
                   "King.\n",
                   GetId().number, TagOf(country), NameOf(province));
        ReleasePlace(province);
        if (!NothingMoreWanted())
            ChooseProvinces();
        else
            FinishIfDone();
        return;
    }
    // Back from regiments to men, guns or ships: 3 regiments at a limit of 1000 are 3000.
    for (size_t k = 0; k < 3; ++k)
        m_current[k] = take[k] * m_limits[k];
    const float cost = GetPrice(m_current[0], m_current[1], m_current[2]);
    // Step waits until the money held reaches this sum.
    m_requested += cost;
    if (owner)
        owner->RequestMoney(this, cost);
    const CAIPlan* asking = parent ? parent->AsPlan() : nullptr;
    DebugPrint("BuildPlan #%u of %s wants to build a Unit (%d, %d, %d) in %s for Plan #%u (%s), "
               "and requests %0.2f ducats.\n",
               GetId().number, TagOf(country), m_current[0], m_current[1], m_current[2],
               NameOf(province), asking ? asking->GetId().number : 0,
               asking ? asking->GetName() : "", static_cast<double>(cost));
}

// Runs on each payment to an active plan and handles one waiting province: it waits for the full
// price, checks that the price still holds, enlarges the order if money is left, then orders or
// gives up the place and looks for the next.
void CAIBuildPlan::Step() {
    if (NothingMoreWanted()) {
        if (active)
            Finish();
        return;
    }
    CProvince* p = nullptr;
    // Takes the first waiting province.
    m_places.ForEach([&p](CProvince* candidate) {
        if (!p)
            p = candidate;
    });
    // The small margin keeps rounding in the summed payments from holding up an order that is in
    // effect paid.
    if (!p || m_money + 0.01f < m_requested)
        return;
    float cost = GetPrice(m_current[0], m_current[1], m_current[2]);
    // The price may have risen since the request. With 90 requested and a cost of 100, the missing
    // 10 is asked for and the order waits for a later payment.
    if (m_requested + 0.01f < cost) {
        const float more = cost - m_requested;
        m_requested += more;
        if (owner)
            owner->RequestMoney(this, more);
        return;
    }
    // Room left after the planned regiments: capacity 4 with two infantry and one cavalry regiment
    // leaves 1. It is 0 or less if building is no longer allowed.
    int32_t spare = GetCapacity(*p);
    for (size_t k = 0; k < 3; ++k)
        if (m_limits[k] > 0)
            spare -= m_current[k] / m_limits[k];
    const float regiment = GetPrice(m_limits[0], 0, 0);
    // Surplus money buys more regiments of the first kind. With 130 held, a cost of 100 and 10 a
    // regiment, 3 are affordable, but room for 1 limits it to 1 and the cost becomes 110. The test
    // of the regiment price avoids dividing by zero.
    if (m_money - cost > 1.0f && spare > 0 && regiment > 0.0f) {
        const int32_t k = std::min(static_cast<int32_t>((m_money - cost) / regiment), spare);
        cost += static_cast<float>(k) * regiment;
        m_current[0] += k * m_limits[0];
    }
    // The request is settled whichever way the order goes, so the province leaves the waiting list
    // and the requested sum starts again from zero.
    m_places.Remove(p);
    m_requested = 0.0f;
    bool small = true;
    for (size_t k = 0; k < 3; ++k)
        small = small && m_current[k] < m_limits[k];
    CAIKing* king = owner && CAIKing::IsLive(owner) ? owner : nullptr;
    // Permission is asked again because it may have been lost while the money was coming in. Then
    // the province and the money go back to the King.
    if (small || !MayBuildIn(p->GetNumber())) {
        DebugPrint("BuildPlan #%u of %s avoids building a Unit (%d, %d, %d) in %s.\n",
                   GetId().number, TagOf(country), m_current[0], m_current[1], m_current[2],
                   NameOf(p));
        ReleasePlace(p);
        if (king && m_money > 0.0f)
            GiveMoney(king, m_money);
    } else {
        if (king && m_money - cost > 0.0f)
            GiveMoney(king, m_money - cost);
        // The order spends the rest from the treasury.
        m_money = 0.0f;
        // The order must come before the search for the new unit, and the search before the id
        // joins m_ordered, since ids already listed there are passed over.
        OrderUnits(p->GetNumber(), m_current[0], m_current[1], m_current[2]);
        CUnit* unit = country ? NewestInDevelopment(*country, p->GetNumber(), m_ordered) : nullptr;
        const ObjectId id = unit ? unit->GetId() : NewObjectId();
        if (unit)
            unit->SetAIAgent(this);
        DebugPrint("BuildPlan #%u of %s starts building Unit #%u (%d, %d, %d) in %s.\n",
                   GetId().number, TagOf(country), id.number, m_current[0], m_current[1],
                   m_current[2], NameOf(p));
        // The province stays held while the unit is built, until OnUnitBuilt or
        // OnConstructionCancelled frees it.
        if (!m_secondPlaces.Contains(p))
            m_secondPlaces.AddTail(p);
        m_ordered.AddTail(id);
        // Over-production of one arm counts toward the next by power.
        auto carry = [this](size_t from, size_t to) {
            // With 1600 cavalry wanted and 2000 ordered, -400 is left. If a horseman has twice the
            // power of a foot soldier, that counts as 800 more infantry ordered. m_current can be
            // changed freely here, because the order has already gone out.
            m_counts[from] -= m_current[from];
            if (m_counts[from] < 0) {
                if (m_powerPerMan[to] > 0.0f)
                    m_current[to] -= static_cast<int32_t>(static_cast<float>(m_counts[from]) *
                                                          m_powerPerMan[from] / m_powerPerMan[to]);
                m_counts[from] = 0;
            }
        };
        // The third kind goes first, so that its surplus can pass through the second to the first.
        // The first has no kind to pass to and is cut off at 0.
        carry(2, 1);
        carry(1, 0);
        m_counts[0] = std::max(0, m_counts[0] - m_current[0]);
    }
    m_current = {};
    if (NothingMoreWanted())
        FinishIfDone();
    else
        ChooseProvinces();
}

// Passes on a finished unit that this plan ordered. A unit not in m_ordered is left untouched, yet
// the answer is still true.
bool CAIBuildPlan::OnUnitBuilt(CUnit& unit) {
    if (!m_ordered.Contains(unit.GetId()))
        return true;
    CProvince* at = ::GetProvince(unit.GetLocation());
    DebugPrint("BuildPlan #%u of %s builds %s #%u in %s.\n", GetId().number, TagOf(country),
               unit.IsFleet() ? "Fleet" : "Army", unit.GetId().number, NameOf(at));
    // Taken off the list before the unit is offered and before FinishIfDone, which needs an empty
    // list to end the plan.
    m_ordered.Remove(unit.GetId());
    if (unit.IsFleet())
        ++g_aiTally.fleetsBuilt;
    if (at && m_secondPlaces.Contains(at)) {
        m_secondPlaces.Remove(at);
        ReleasePlace(at);
    }
    // The plan lets go of the unit before offering it, so a new holder set by the parent or the
    // King is not overwritten.
    if (unit.GetAIAgent() == this)
        unit.SetAIAgent(nullptr);
    bool taken = false;
    if (parent && parent != this)
        taken = unit.IsFleet() ? parent->OfferFleet(&unit) : parent->OfferArmy(&unit);
    // The King gets what the parent refused, unless the King is the parent and has thus already
    // been asked.
    if (!taken && owner && CAIKing::IsLive(owner) && parent != owner)
        HandOverUnit(owner, &unit);
    // Comes last, since it can end the plan.
    FinishIfDone();
    return true;
}

void CAIBuildPlan::Replan() {
    if (NothingMoreWanted())
        FinishIfDone();
    else if (m_places.IsEmpty())
        ChooseProvinces();
}

// Like OnUnitBuilt, drops the id, the unit's link and the province, but there is no unit to offer,
// so the plan goes straight on to Replan. Units it did not order are ignored.
void CAIBuildPlan::OnConstructionCancelled(CUnit& unit) {
    if (!m_ordered.Contains(unit.GetId()))
        return;
    CProvince* at = ::GetProvince(unit.GetLocation());
    DebugPrint("BuildPlan #%u of %s cancelled construction of Unit #%u in %s.\n", GetId().number,
               TagOf(country), unit.GetId().number, NameOf(at));
    m_ordered.Remove(unit.GetId());
    if (unit.GetAIAgent() == this)
        unit.SetAIAgent(nullptr);
    if (at && m_secondPlaces.Contains(at)) {
        m_secondPlaces.Remove(at);
        ReleasePlace(at);
    }
    Replan();
}

void CAIBuildPlan::UnitReceived(CUnit& unit) {
    if (unit.IsFleet()) {
        for (int i = 0; i < 3; ++i)
            m_counts[static_cast<size_t>(i)] +=
                static_cast<int32_t>(std::ceil(unit.GetStrength(i)));
    } else {
        m_counts[0] += unit.GetRoundedInfantry();
        m_counts[1] += unit.GetRoundedCavalry();
        m_counts[2] += unit.GetRoundedArtillery();
    }
    Replan();
}

float CAIBuildArmyPlan::GetPrice(int32_t a, int32_t b, int32_t c) const {
    return country ? country->GetLandRecruitCost(static_cast<float>(a), static_cast<float>(b),
                                                 static_cast<float>(c))
                   : 0.0f;
}

bool CAIBuildArmyPlan::MayBuildIn(int32_t province) const {
    // Asked with zero men of each kind, so the answer does not depend on the size of the planned
    // order.
    return country && country->CanRecruitLandUnits(province, 0, 0, 0);
}

void CAIBuildArmyPlan::OrderUnits(int32_t province, int32_t a, int32_t b, int32_t c) {
    // The numbers are cast to unsigned and so must not be negative.
    if (country)
        country->SendBuildArmy(static_cast<uint32_t>(province), static_cast<uint32_t>(a),
                               static_cast<uint32_t>(b), static_cast<uint32_t>(c),
                               CScenario::GetGameDate());
}

void CAIBuildArmyPlan::AskForPlace() {
    if (owner)
        owner->RequestRecruitProvince(this, m_province);
}

// Gives the province back to a live King, or just clears the holder if there is none, so no link
// to this plan is left. A province already held by another is not touched, though it still leaves
// m_places.
void CAIBuildArmyPlan::ReleasePlace(CProvince* province) {
    m_places.Remove(province);
    CAIKing* king = owner && CAIKing::IsLive(owner) ? owner : nullptr;
    if (province && province->aiHolder == this) {
        if (king)
            GiveProvince(king, province);
        else
            province->aiHolder = nullptr;
    }
}

void CAIBuildArmyPlan::Start() {
    // A plan given only a wanted power and no numbers is sized here, with neutral weights and no
    // cavalry or artillery counted as present. Numbers set earlier are kept.
    if (m_counts == std::array<int32_t, 3>{} && m_wanted > 0.0f)
        Evaluate(m_wanted, 0.0f, 0, 0, 1.0f, 1.0f, m_province);
    CAIBuildPlan::Start();
}

// Splits a wanted power into men and guns. Cavalry and artillery are set first as shares of the
// power, less what is already present; infantry then makes up the remainder. The power per man of
// each kind is returned too, for Step to convert surpluses.
CAIBuildArmyPlan::Sizing CAIBuildArmyPlan::SizeFor(const CCountry& country, float power,
                                                   int32_t cavalryPresent, int32_t artilleryPresent,
                                                   float fireWeight, float shockWeight,
                                                   const CProvince* province) {
    const float infantryPower =
        country.GetLandInfantryShock() + country.GetLandInfantryFire() * fireWeight;
    const float cavalryPower =
        country.GetLandCavalryFire() * fireWeight + country.GetLandCavalryShock() * shockWeight;
    const float artilleryPower =
        country.GetLandArtilleryShock() + country.GetLandArtilleryFire() * fireWeight * shockWeight;
    // Rounds to the nearest step and turns zero or negative input into 0: with a step of 1000,
    // 2600 gives 3000 and 400 gives 0.
    auto nearest = [](int32_t x, int32_t step) { return x > 0 ? (x + step / 2) / step * step : 0; };
    int32_t cavalry = 0;
    if (country.MayRaiseCavalry())
        cavalry = nearest(static_cast<int32_t>(power * (shockWeight > 1.1f ? 0.6f : 0.25f)) -
                              cavalryPresent,
                          1000);
    int32_t artillery = 0;
    if (country.MayRaiseArtillery()) {
        // A tenth of the power goes to guns: 10000 at 20 a gun gives 50. A hostile city with a
        // level 3 fortress adds 30, and 20 guns already present bring the 80 down to 60.
        int32_t x = artilleryPower > 0.0f ? static_cast<int32_t>(power * 0.1f / artilleryPower) : 0;
        if (province && province->HasHostileCity(static_cast<int32_t>(country.GetNumber())))
            x += 10 * province->GetFortressLevel();
        artillery = nearest(x - artilleryPresent, 10);
    }
    // Caps on the country's whole forces: with 20000 infantry, more than 5000 cavalry or more than
    // 20 guns stops further ones. This must come before the infantry is worked out, so that the
    // dropped power is made up by infantry.
    if (country.GetCavalryCount() > country.GetInfantryCount() / 4)
        cavalry = 0;
    if (country.GetArtilleryCount() > country.GetInfantryCount() / 1000)
        artillery = 0;
    int32_t infantry = 0;
    if (infantryPower > 0.0f)
        infantry =
            nearest(static_cast<int32_t>((power - static_cast<float>(cavalry) * cavalryPower -
                                          static_cast<float>(artillery) * artilleryPower) /
                                         infantryPower),
                    1000);
    return {{infantry, cavalry, artillery}, {infantryPower, cavalryPower, artilleryPower}};
}

// Sets what the plan is to build. The second argument is ignored. A priority of -1 marks a plan
// with nothing to build, either for want of a country or because each number rounded to zero.
void CAIBuildArmyPlan::Evaluate(float power, float, int32_t cavalryPresent,
                                int32_t artilleryPresent, float fireWeight, float shockWeight,
                                CProvince* province) {
    CAIPlan::Evaluate();
    m_province = province;
    m_counts = {};
    if (!country) {
        priority = -1.0f;
        return;
    }
    const Sizing sizing = SizeFor(*country, power, cavalryPresent, artilleryPresent, fireWeight,
                                  shockWeight, province);
    // Kept for Step, which uses it to count a surplus of one arm toward the next.
    m_powerPerMan = sizing.powerPerMan;
    // Infantry, cavalry, artillery.
    m_counts = sizing.counts;
    if (m_counts == std::array<int32_t, 3>{})
        priority = -1.0f;
}

bool CAIBuildArmyPlan::OfferArmy(CUnit* army) {
    // A plan that has ended refuses, so the caller has to find the army another taker.
    if (!army || failed || succeeded)
        return false;
    // An army from the plan's own order is not kept here but goes on to the parent or the King.
    if (m_ordered.Contains(army->GetId()))
        return OnUnitBuilt(*army);
    AcceptUnit(army);
    UnitReceived(*army);
    return true;
}

float CAIBuildFleetPlan::GetPrice(int32_t a, int32_t b, int32_t c) const {
    return country ? country->GetNavalRecruitCost(static_cast<float>(a), static_cast<float>(b),
                                                  static_cast<float>(c))
                   : 0.0f;
}

bool CAIBuildFleetPlan::MayBuildIn(int32_t province) const {
    // As for armies, zero ships make this a question about the province alone.
    return country && country->CanBuildShips(province, 0, 0, 0);
}

void CAIBuildFleetPlan::OrderUnits(int32_t province, int32_t a, int32_t b, int32_t c) {
    if (country)
        country->SendBuildFleet(static_cast<uint32_t>(province), static_cast<uint32_t>(a),
                                static_cast<uint32_t>(b), static_cast<uint32_t>(c),
                                CScenario::GetGameDate());
}

void CAIBuildFleetPlan::AskForPlace() {
    if (owner)
        owner->RequestShipyardPort(this, m_province);
}

// Same as for armies, except that a live King gets the province back through GiveSeaZone.
void CAIBuildFleetPlan::ReleasePlace(CProvince* province) {
    m_places.Remove(province);
    CAIKing* king = owner && CAIKing::IsLive(owner) ? owner : nullptr;
    if (province && province->aiHolder == this) {
        if (king)
            GiveSeaZone(king, province);
        else
            province->aiHolder = nullptr;
    }
}

bool CAIBuildFleetPlan::OfferFleet(CUnit* fleet) {
    if (!fleet || failed || succeeded)
        return false;
    // As with armies, the plan's own finished fleet is passed on, while a foreign one is taken
    // over.
    if (m_ordered.Contains(fleet->GetId()))
        return OnUnitBuilt(*fleet);
    AcceptUnit(fleet);
    UnitReceived(*fleet);
    return true;
}

// Sets the ships still to be ordered: the given totals less those in fleets this plan already has
// under construction. With 10 warships wanted and 3.2 in an ordered fleet, 4 are taken off and 6
// remain.
void CAIBuildFleetPlan::Update(int32_t warships, int32_t galleys, int32_t transports) {
    m_counts = {warships, galleys, transports};
    if (country) {
        m_warshipFactor = country->GetNavalWarshipFire() + country->GetNavalWarshipShock();
        m_galleyFactor = country->GetNavalGalleyFire() + country->GetNavalGalleyShock();
    }
    m_thirdFactor = 0.0f;
    m_ordered.ForEach([this](ObjectId id) {
        const auto* unit = dynamic_cast<const CUnit*>(ResolveId(id));
        // Ids that no longer lead to a fleet take nothing off.
        if (!unit || !unit->IsFleet())
            return;
        for (int i = 0; i < 3; ++i)
            m_counts[static_cast<size_t>(i)] -=
                static_cast<int32_t>(std::ceil(unit->GetStrength(i)));
    });
    // More ships on order than wanted must not leave a negative number, which would upset the
    // sizing of later orders.
    for (int32_t& count : m_counts)
        count = std::max(count, 0);
    // Nothing is left to order: the priority marks the plan as not worth starting, and one already
    // running ends.
    if (m_counts[0] == 0 && m_counts[1] == 0 && m_counts[2] == 0) {
        priority = -1.0f;
        if (active)
            Finish();
    }
}
