/*
 * Chooses buildings for a computer country and carries each one through to the order. The agent
 * chooses only while it has no child: it draws random numbers to decide which kinds to try,
 * evaluates a plan for each, and keeps the first that finds a site. That plan asks the King for
 * its price, and the grants arriving in AddMoney lead to Begin, which sends the order. The plan's
 * end brings the agent to its next choice; a war of the country ends the plans, and peace or a
 * timer starts the choice again.
 */
#include "ai/BuildingAgent.h"

#include <vector>

#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/king/King.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

// These must equal the type numbers of OnPeace and OnWar in ai/AINotify.h, as the listener lists
// are picked by them.
constexpr uint32_t kNoticePeace = 18;
constexpr uint32_t kNoticeWar = 19;
// A grant this close to the price pays for it.
constexpr float kPriceTolerance = 0.001f;

const char* CountryName(const CCountry* country) {
    return country ? country->GetName() : "";
}

const char* ProvinceName(const CProvince* province) {
    return province ? province->name.c_str() : "";
}

// Copies the non-null entries to a vector, so that a caller can leave its loop early. The
// const_cast serves only to call ForEach; the list is not changed.
std::vector<CProvince*> ProvincesOf(const CTemplateList<CProvince>& list) {
    std::vector<CProvince*> provinces;
    const_cast<CTemplateList<CProvince>&>(list).ForEach([&provinces](CProvince* province) {
        if (province)
            provinces.push_back(province);
    });
    return provinces;
}

// Ministers without a territory are dropped here, which is why FindBestProvince can follow
// GetTerritory() without a test.
std::vector<CAIMilitaryMinister*> MinistersOf(const CLinkedList<CAIMilitaryMinister>& list) {
    std::vector<CAIMilitaryMinister*> ministers;
    const_cast<CLinkedList<CAIMilitaryMinister>&>(list).ForEach(
        [&ministers](CAIMilitaryMinister* minister) {
            if (minister && minister->GetTerritory())
                ministers.push_back(minister);
        });
    return ministers;
}

// The two lists of a territory, counted: its provinces and its links.
int32_t TerritoryEntries(const CTerritory& territory) {
    return static_cast<int32_t>(territory.GetProvinces().GetCount() +
                                territory.GetLinks().GetCount());
}

} // namespace

// A province without a city counts as size level 0, the level that earns the most in
// BuildingSiteScore.
BuildingSiteFigures FiguresOfSite(const CProvince& province) {
    BuildingSiteFigures site;
    site.income = province.GetTotalIncome();
    site.tradesWithCentre = province.IsAssignedToCentreOfTrade();
    site.border = province.IsBorderProvince();
    site.barrackOrShipyard = province.HasBarrack() || province.HasShipyard();
    site.revoltRisk = province.GetRevoltRisk();
    site.citySize = province.GetCity() ? province.GetCity()->GetSizeLevel() : 0;
    return site;
}

// Example: income 4, trading with a centre, on the border, revolt risk 2, city level 3, no barrack
// or shipyard. A fortress scores 4 + 5 + 5 + 6 = 20, a courthouse 4 + 5 - 5 + 6 + 6 = 16 and a
// bailiff 4 + 5 - 5 - 6 + 6 = 4.
float BuildingSiteScore(const BuildingSiteFigures& site, int32_t kind) {
    float score = site.income;
    if (site.tradesWithCentre)
        score += 5.0f;
    // A fortress is wanted on the border, the civil buildings away from it.
    if (site.border)
        score += kind == AIBUILD_FORTRESS ? 5.0f : -5.0f;
    if (site.barrackOrShipyard)
        score += 10.0f;
    // Revolt risk draws a courthouse, puts off the other civil buildings and leaves a fortress's
    // score alone.
    if (kind == AIBUILD_COURTHOUSE)
        score += 3.0f * static_cast<float>(site.revoltRisk);
    else if (kind != AIBUILD_FORTRESS)
        score -= 3.0f * static_cast<float>(site.revoltRisk);
    // Small cities are preferred: level 0 adds 12, level 6 adds nothing, and a higher level would
    // take points away.
    score += 2.0f * static_cast<float>(6 - site.citySize);
    return score;
}

// ---------------------------------------------------------------------------
// The building agent

void CAIBuildingAgent::Start() {
    // Set before the choice below, which returns at once for an agent that is not active.
    active = true;
    Subscribe(kNoticePeace, false);
    Subscribe(kNoticeWar, false);
    ChooseBuildingPlan();
}

void CAIBuildingAgent::Stop() {
    Unsubscribe(kNoticeWar);
    Unsubscribe(kNoticePeace);
    CAIStandingAgent::Stop();
}

void CAIBuildingAgent::OnTimer(uint32_t value) {
    (void)value;
    // Cleared before choosing, because a choice that starts nothing arms a new timer and sets the
    // flag again.
    m_timerArmed = false;
    ChooseBuildingPlan();
}

void CAIBuildingAgent::OnPlanSucceeded(CAIAgent* child) {
    // The release must come first: ChooseBuildingPlan refuses while a child is still listed.
    ReleaseChild(child);
    ChooseBuildingPlan();
}

// Works as for success, except that while OnWar is giving plans up the choice made here returns at
// once on m_givingUp.
void CAIBuildingAgent::OnPlanFailed(CAIAgent* child) {
    ReleaseChild(child);
    ChooseBuildingPlan();
}

void CAIBuildingAgent::OnPeace(int32_t a, int32_t b) {
    if (!country)
        return;
    const auto self = static_cast<int32_t>(country->GetNumber());
    // Peace with one enemy is not enough while the country is still at war with another, and a
    // peace between two other countries is ignored.
    if ((a == self || b == self) && !country->IsAtWar())
        ChooseBuildingPlan();
}

void CAIBuildingAgent::OnWar(int32_t a, int32_t b) {
    if (!country)
        return;
    const auto self = static_cast<int32_t>(country->GetNumber());
    if (a != self && b != self)
        return;
    // The plans given up here start no new choice: the next waits for peace.
    m_givingUp = true;
    // The head is fetched anew on each round, since failing a child can take it out of the list
    // and leave an old position useless.
    while (!children.IsEmpty()) {
        CLinkedList<CAIAgent>::CListPosition position = nullptr;
        children.GetHeadPosition(position);
        CAIAgent* child = position ? position->item : nullptr;
        const uint32_t before = children.GetCount();
        if (child)
            child->Fail();
        // A child that stayed listed is let go here, so that the loop ends.
        if (children.GetCount() == before)
            ReleaseChild(child);
    }
    m_givingUp = false;
}

// Returns true once a plan of the kind has been listed and started. Evaluate gives either 10 or
// -1, so the threshold of -0.1 simply parts a plan with a site from one without; the latter is
// deleted here, before it becomes a child.
bool CAIBuildingAgent::TryKind(int32_t kind) {
    if (!owner)
        return false;
    auto* plan = new CAIBuildingPlan(owner, kind);
    plan->Init(this);
    plan->Evaluate();
    if (plan->GetPriority() < kAIPlanDropPriority) {
        delete plan;
        return false;
    }
    // Listed before Start, so that a plan ending during its own start is already a child that can
    // be released.
    AddChild(plan);
    plan->Start();
    return true;
}

bool CAIBuildingAgent::ChooseBuildingPlan() {
    // All these tests come before the first GameRand call, so a refused choice uses up no random
    // number.
    if (!active || !country || !children.IsEmpty() || country->IsAtWar() || m_givingUp)
        return false;
    const int32_t r1 = GameRand() % 100;
    const float modifier = country->GetCostModifier();
    // With a modifier of 0.3, an r1 of 30 tries city rights and then a fortress, while an r1 of 70
    // goes straight to the second draw, as the test after this block needs more than 0.4.
    if (r1 < 50) {
        if (modifier > 0.2f && TryKind(AIBUILD_CITYRIGHTS))
            return true;
        if (TryKind(AIBUILD_FORTRESS))
            return true;
    }
    if (modifier > 0.4f && TryKind(AIBUILD_CITYRIGHTS))
        return true;
    const int32_t r2 = GameRand() % 100;
    // The bounds are nested, not separate bands: an r2 of 3 tries all five kinds in turn until one
    // starts, 40 tries the fortress and then the shipyard, and 80 tries none.
    if ((r2 < 5 && TryKind(AIBUILD_BAILIFF)) || (r2 < 10 && TryKind(AIBUILD_COURTHOUSE)) ||
        (r2 < 15 && TryKind(AIBUILD_CITYRIGHTS)) || (r2 < 60 && TryKind(AIBUILD_FORTRESS)) ||
        (r2 < 75 && TryKind(AIBUILD_SHIPYARD)))
        return true;
    // The fallback when no draw led to a plan. The conscription center is tried only here; the
    // shipyard is not in this list, so it depends on r2 being below 75.
    for (int32_t kind : {AIBUILD_BARRACK, AIBUILD_FORTRESS, AIBUILD_COURTHOUSE, AIBUILD_CITYRIGHTS,
                         AIBUILD_BAILIFF})
        if (TryKind(kind))
            return true;
    // Only a choice that started nothing needs the timer, with a delay of 100 to 199; otherwise
    // the end of the plan brings the next choice.
    PostTimer(GameRand() % 100 + 100, 0);
    m_timerArmed = true;
    return false;
}

// ---------------------------------------------------------------------------
// The building plans

int32_t CAIBuildingPlan::GetPlanType() const {
    switch (m_kind) {
    case AIBUILD_FORTRESS:
        return AIPLAN_BUILD_FORTRESS;
    case AIBUILD_SHIPYARD:
        return AIPLAN_BUILD_SHIPYARD;
    case AIBUILD_BARRACK:
        return AIPLAN_BUILD_BARRACK;
    case AIBUILD_COURTHOUSE:
        return AIPLAN_BUILD_COURTHOUSE;
    case AIBUILD_CITYRIGHTS:
        return AIPLAN_BUILD_CITYRIGHTS;
    // Covers the bailiff and any kind without a case above.
    default:
        return AIPLAN_BUILD_BAILIFF;
    }
}

const char* CAIBuildingPlan::Word() const {
    switch (m_kind) {
    case AIBUILD_FORTRESS:
        return "fortress";
    case AIBUILD_SHIPYARD:
        return "shipyard";
    case AIBUILD_BARRACK:
        return "conscription center";
    case AIBUILD_COURTHOUSE:
        return "Courthouse";
    case AIBUILD_CITYRIGHTS:
        return "CityRights";
    default:
        return "bailiff";
    }
}

// The copy takes over the King and the kind only, not the site, the cost or the money, so it has
// to be evaluated and started by itself.
CAIPlan* CAIBuildingPlan::Clone() {
    return new CAIBuildingPlan(owner, m_kind);
}

float CAIBuildingPlan::Price() const {
    if (!country)
        return 0.0f;
    switch (m_kind) {
    case AIBUILD_FORTRESS:
        // The cost depends on the province, so Evaluate must have set the site before the price is
        // asked.
        return static_cast<float>(country->GetFortressCost(GetProvinceId()));
    case AIBUILD_SHIPYARD:
        return static_cast<float>(country->GetShipyardCost());
    case AIBUILD_BARRACK:
        return static_cast<float>(country->GetConscriptionCenterCost());
    case AIBUILD_COURTHOUSE:
        return static_cast<float>(country->GetCourthouseCost());
    // City rights have no case of their own and are priced like the bailiff.
    default:
        return static_cast<float>(country->GetBailiffCost());
    }
}

bool CAIBuildingPlan::TechnologyAllows() const {
    if (!country)
        return false;
    const TechBase& tech = country->m_technology;
    switch (m_kind) {
    case AIBUILD_FORTRESS:
        // No technology is asked for here; a fortress is limited only by MayBuildIn, province by
        // province.
        return true;
    case AIBUILD_SHIPYARD:
        return tech.AllowsShipyard();
    case AIBUILD_BARRACK:
        return tech.AllowsConscriptionCenter();
    case AIBUILD_COURTHOUSE:
        return tech.AllowsCourthouse();
    case AIBUILD_CITYRIGHTS:
        return tech.AllowsCityRights();
    default:
        return tech.AllowsBailiff();
    }
}

bool CAIBuildingPlan::MayBuildIn(int32_t province) const {
    if (!country)
        return false;
    // The kind is handed on as the improvement number, here and in Begin, so the AIBUILD values
    // must agree with the country's numbering.
    return m_kind == AIBUILD_FORTRESS ? country->CanBuildFortress(province)
                                      : country->CanBuildImprovement(province, m_kind);
}

CProvince* CAIBuildingPlan::FindBestProvince() const {
    if (!country || !owner)
        return nullptr;
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    auto consider = [&best, &bestScore](CProvince* province, float score) {
        // The first candidate is taken whatever its score, even a negative one, and a tie keeps
        // the earlier one: scores of -3, -3 and 2 choose the first, keep it, then move to the
        // third.
        if (!best || score > bestScore) {
            best = province;
            bestScore = score;
        }
    };
    switch (m_kind) {
    case AIBUILD_BAILIFF:
    case AIBUILD_COURTHOUSE:
    case AIBUILD_CITYRIGHTS:
        for (int32_t id : IdsOf(country->m_ownedProvinces))
            if (CProvince* province = ::GetProvince(id); province && MayBuildIn(id))
                consider(province, BuildingSiteScore(FiguresOfSite(*province), m_kind));
        break;
    case AIBUILD_FORTRESS:
        // Only provinces in a General's territory are considered, so without a General holding one
        // no fortress site is found.
        for (CAIMilitaryMinister* general : MinistersOf(owner->GetGenerals()))
            for (CProvince* province : ProvincesOf(general->GetTerritory()->GetProvinces()))
                if (MayBuildIn(province->GetNumber()))
                    consider(province, BuildingSiteScore(FiguresOfSite(*province), m_kind));
        break;
    case AIBUILD_BARRACK:
        // A General's home province: the first of its territory where the
        // conscription center may be built.
        for (CAIMilitaryMinister* general : MinistersOf(owner->GetGenerals())) {
            CTerritory& territory = *general->GetTerritory();
            for (CProvince* home : ProvincesOf(territory.GetProvinces())) {
                if (!MayBuildIn(home->GetNumber()))
                    continue;
                // The territory is scored rather than the province: 8 provinces and 3 links give
                // 11, the capital adds 10, and a home with 6 manpower loses 5, which makes 16.
                float score = static_cast<float>(TerritoryEntries(territory));
                if (territory.HoldsCapital())
                    score += 10.0f;
                if (country->GetProvinceManpower(home->GetNumber()) < 10)
                    score -= 5.0f;
                consider(home, score);
                // One candidate for each General: the first allowed province stands for the
                // territory even if a later one has more manpower.
                break;
            }
        }
        break;
    case AIBUILD_SHIPYARD: {
        // An Admiral's home port: the first own province whose port opens
        // on its sea where the shipyard may be built.
        const CProvince* capital = country->GetCapital();
        // Stays null without a capital, and then no sea earns the bonus for a link to the
        // capital's territory.
        const CTerritory* capitalTerritory = capital ? capital->territory : nullptr;
        const std::vector<int32_t> owned = IdsOf(country->m_ownedProvinces);
        for (CAIMilitaryMinister* admiral : MinistersOf(owner->GetAdmirals())) {
            CTerritory& sea = *admiral->GetTerritory();
            const std::vector<CProvince*> zones = ProvincesOf(sea.GetProvinces());
            for (int32_t id : owned) {
                CProvince* home = ::GetProvince(id);
                // A portSeaZone of 0 is passed over as having no port to match with a sea zone.
                if (!home || home->portSeaZone == 0 || !MayBuildIn(id))
                    continue;
                bool opensOnSea = false;
                for (const CProvince* zone : zones)
                    opensOnSea = opensOnSea || zone->GetNumber() == home->portSeaZone;
                if (!opensOnSea)
                    continue;
                // A sea of 5 zones and 4 links gives 9, or 19 when it is linked to the capital's
                // territory, before the deduction for manpower below 10.
                float score = static_cast<float>(TerritoryEntries(sea));
                if (capitalTerritory && sea.FindLink(capitalTerritory))
                    score += 10.0f;
                if (country->GetProvinceManpower(id) < 10)
                    score -= 5.0f;
                consider(home, score);
                // The order of the owned provinces decides which port stands for this Admiral; the
                // others on the same sea are not compared.
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    return best;
}

void CAIBuildingPlan::Evaluate() {
    CProvince* province = TechnologyAllows() ? FindBestProvince() : nullptr;
    if (!province) {
        // Below kAIPlanDropPriority, so TryKind deletes the plan without starting it.
        priority = -1.0f;
        return;
    }
    SetProvince(province);
    priority = 10.0f;
    // Looks at the chosen province alone: if its religion is not the state's, the plan is dropped
    // and no second-best site is sought. The country is not null here, since TechnologyAllows
    // returned true.
    if (m_kind == AIBUILD_BAILIFF &&
        province->GetReligion() != static_cast<int32_t>(country->m_religion.stateReligion))
        priority = -1.0f;
}

void CAIBuildingPlan::Start() {
    const float price = Price();
    if (m_kind == AIBUILD_BAILIFF)
        DebugPrint("%s wants to build bailiff in %s.(%.2f$)\n", CountryName(country),
                   ProvinceName(m_province), static_cast<double>(price));
    else
        DebugPrint("%s wants to build %s in %s.\n", CountryName(country), Word(),
                   ProvinceName(m_province));
    CAIProvincePlan::Start();
    // The cost is in place before the request goes out, so that a grant arriving during the call
    // is measured against it in Begin.
    m_cost += price;
    if (CAIKing::IsLive(owner))
        owner->RequestMoney(this, price);
}

// Grants may come in parts: at a cost of 200, a first 120 leaves the plan waiting and a further 80
// lets Begin go on.
void CAIBuildingPlan::AddMoney(float amount) {
    m_money += amount;
    Begin();
}

void CAIBuildingPlan::TakeMoney(float amount) {
    m_money -= amount;
    // Money taken back does not end an active plan; the same amount is asked for again and the
    // plan goes on waiting.
    if (active && amount > 0.0f && CAIKing::IsLive(owner))
        owner->RequestMoney(this, amount);
}

void CAIBuildingPlan::Begin() {
    // The tolerance absorbs float rounding when grants are summed: a cost of 100 is met at about
    // 99.999.
    if (!active || m_money < m_cost - kPriceTolerance)
        return;
    // The province may have become unfit between the choice and the grant, so it is tested again
    // and replaced by the best one available now.
    if (!m_province || !MayBuildIn(m_province->GetNumber()))
        m_province = FindBestProvince();
    if (!m_province) {
        // With no site left nothing is ordered, and m_money is left as it stands.
        Fail();
        return;
    }
    const auto id = static_cast<uint32_t>(m_province->GetNumber());
    if (m_kind == AIBUILD_BAILIFF)
        DebugPrint("%s starts building bailiff in %s. (%.2f$)\n", CountryName(country),
                   ProvinceName(m_province), static_cast<double>(m_cost));
    else
        DebugPrint("%s starts building %s in %s.\n", CountryName(country), Word(),
                   ProvinceName(m_province));
    if (m_kind == AIBUILD_FORTRESS)
        country->SendStartExpandingFortress(id);
    else
        country->SendStartBuildImprovement(id, static_cast<uint32_t>(m_kind));
    // The request pays from the treasury: what was granted is spent.
    m_money = 0.0f;
    // Kept last because the agent releases the plan in OnPlanSucceeded; no member should be used
    // after this call.
    Succeed();
}
