// What the country's colonists, traders, merchants and manufactories take
// to travel, cost and succeed, and the settlements an agent founds.
//
// The province figures these rules read: natives count = "natives", natives
// present = "natives" above 0, natives level = "negotiation", natives
// ferocity = "ferocity", the exploration flag = "whiteman" (Europeans have
// reached the province), the two geographic figures = continent and region.
#include "country/economy/ExpansionCosts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/ProvinceDistance.h"
#include "world/ScenarioSteps.h"
#include "world/TradingPost.h"

namespace {

// Works out time, cost and percentage chance for a country's expansion into a province, and places
// new trading posts and colonies on the map. The travel methods turn a technology row, bonuses and
// settlement into a speed, then divide the distance from the capital by it; the colonist cost
// feeds on that travel time in turn. Cost methods build a base from province figures, adjust it by
// country number, apply a minimum, and scale by the cost modifier last. The founding methods hand
// the new object to its province first, then set the controller, recount the countries and update
// the trade assignment.
constexpr int32_t kMonthDays = 30;
constexpr int32_t kYearMonths = 12;
// A colonist's and a trader's cost before the cost modifier is at least
// this.
constexpr float kColonistCostFloor = 20.0f;
constexpr float kTraderCostFloor = 5.0f;

// The floor of a cost scaled by the modifier: a cost above the floor costs
// no less (a float product grows with a factor while the other is not
// negative).
float LeastScaledCost(float floor, float scale) {
    // With a negative scale, a higher unscaled cost gives a lower result, so no finite minimum
    // exists and minus infinity is returned. Floor 20 with scale 1.25 gives 25.
    return scale >= 0.0f ? floor * scale : -std::numeric_limits<float>::infinity();
}

// A span of days as years, months and days of 30-day months.
CDate SpanOfDays(int32_t days) {
    // Negative spans become zero. 100 days give 3 months and 10 days, passed to CDate in the order
    // day, month, year.
    days = std::max(days, 0);
    const int32_t months = days / kMonthDays;
    return CDate(static_cast<int8_t>(days % kMonthDays), static_cast<int8_t>(months % kYearMonths),
                 static_cast<int16_t>(months / kYearMonths));
}

int32_t StateReligion(const CCountry& country) {
    // Without the hook the result is -1, which IsDifferentReligion treats as different from every
    // other number.
    return g_scenarioSteps.stateReligionOf
               ? g_scenarioSteps.stateReligionOf(static_cast<int32_t>(country.GetNumber()))
               : -1;
}

bool IsDifferentReligion(int32_t a, int32_t b) {
    // Counter-reform counts as Catholic on both sides, so a trader pays no religion surcharge
    // between the two.
    auto merged = [](int32_t religion) {
        return religion == RELIGION_COUNTERREFORM ? RELIGION_CATHOLIC : religion;
    };
    return merged(a) != merged(b);
}

float TradingPostLevel(const CProvince& province) {
    const CTradingPost* post = province.GetTradingPost();
    if (!post)
        return 0.0f;
    return post->level;
}

bool IsRoughTerrain(const CProvince& province) {
    return province.terrain == 4 || province.terrain == 6;
}

bool HasNatives(const CProvince& province) {
    return province.natives > 0;
}

// Travel speed in map units a day's worth (at least 1).
int32_t TravelSpeed(const CCountry& country, float rowValue, int32_t bonus, float religionBonus,
                    float base, float settlementTerm) {
    // The bonus is in hundredths: row 0.5, bonus 25, no religion bonus, base 2 and settlement 1
    // give 0.75 * 10 + 2 + 1 = 10.5, cut to 10 when the difficulty offset is 0.
    float speed = (rowValue + static_cast<float>(bonus) * 0.01f + religionBonus) * 10.0f + base;
    speed += settlementTerm;
    speed -= static_cast<float>(country.GetDifficultyOffset());
    // TravelSpan divides by this value, so it must stay above zero even when the difficulty offset
    // outweighs the other terms.
    return std::max(1, static_cast<int32_t>(speed));
}

CDate TravelSpan(const CCountry& country, int32_t province, int32_t speed) {
    // Speed is map units per 30 days: distance 100 at speed 10 takes 300 days, or 10 months.
    // Distance 15 at the same speed takes 45 days and is raised to the two-month minimum.
    const auto days =
        static_cast<int32_t>(ProvinceDistance(country.m_capital, province) *
                             static_cast<float>(kMonthDays) / static_cast<float>(speed));
    if (days < 2 * kMonthDays)
        return CDate(0, 2, 0);
    return SpanOfDays(days);
}

} // namespace

// Without the hook the manoeuvre is 0, which leaves costs without their explorer reduction and the
// colonisation chance without its explorer bonus.
float CCountry::GetBestExplorerManeuver(int32_t province) const {
    return g_countryEconomyInputs.bestExplorerManeuver
               ? g_countryEconomyInputs.bestExplorerManeuver(*this, province)
               : 0.0f;
}

CDate CCountry::GetColonistTravelTime(int32_t province) const {
    const CProvince* target = GetProvince(province);
    if (!target)
        return CDate(0, 2, 0);
    // An existing settlement speeds up the journey: 1 for a trading post, 2 for a colony, 3 for
    // any other city, 0 for none.
    float settlement = 0.0f;
    if (target->GetTradingPost())
        settlement = 1.0f;
    else if (const CCity* city = target->GetCity())
        settlement = city->IsColony() ? 2.0f : 3.0f;
    const float row = m_technology.infra.CurrentRow().efficiency;
    const float religion = StateReligion(*this) == RELIGION_PROTESTANT ? 0.05f : 0.0f;
    return TravelSpan(*this, province,
                      TravelSpeed(*this, row, m_colonisationBonus, religion, 2.0f, settlement));
}

// Uses the trade row and a base of 4, where colonists use the infrastructure row and 2. Each
// trading post level adds half a point of speed; a city adds nothing.
CDate CCountry::GetTraderTravelTime(int32_t province) const {
    const CProvince* target = GetProvince(province);
    if (!target)
        return CDate(0, 2, 0);
    const float row = m_technology.trade.CurrentRow().efficiency;
    const float religion = StateReligion(*this) == RELIGION_REFORMED ? 0.05f : 0.0f;
    return TravelSpan(
        *this, province,
        TravelSpeed(*this, row, m_tradeBonus, religion, 4.0f, TradingPostLevel(*target) * 0.5f));
}

float CCountry::GetColonistCost(int32_t province) const {
    const CProvince* target = GetProvince(province);
    if (!target)
        return 0.0f;
    // Unlike the travel time, this term grows with the settlement's level, and a town level counts
    // double a colony level.
    float settlement = 0.0f;
    if (target->GetTradingPost())
        settlement = 1.0f;
    else if (const CCity* city = target->GetCity())
        settlement = city->IsColony() ? static_cast<float>(city->GetColonyLevel())
                                      : 2.0f * static_cast<float>(city->GetTownLevel());
    const CDate travel = GetColonistTravelTime(province);
    // Only whole months of travel count. Natives 2, manoeuvre 1, 100 days of travel and no
    // settlement give 8 - 1 + 3 = 10, so the next step starts from 200.
    float b = 4.0f * static_cast<float>(target->natives) - GetBestExplorerManeuver(province) +
              static_cast<float>(travel.year * kYearMonths + travel.month) - settlement;
    b = std::max(b, 1.0f);
    float c = b * 10.0f + 100.0f;
    if (IsRoughTerrain(*target))
        c += 10.0f;
    if (!target->whiteman)
        c += 10.0f;
    // Starts at 15 and drops to 5 beside an own city, or 0 beside an own large city. Divided by 6
    // below, that saves at most 2.5 before the country factor.
    int32_t nearest = 15;
    // The smaller of the two counts keeps the index within both.
    const int32_t leading = std::min<int32_t>(target->neighbourCount, target->GetNeighbourTotal());
    for (int32_t i = 0; i < leading; ++i) {
        const CProvince* other = GetProvince(target->neighbours[static_cast<size_t>(i)].id);
        if (!other || other->GetOwnerNumber() != static_cast<int32_t>(m_number) ||
            !other->GetCity())
            continue;
        nearest = std::min(nearest, other->GetCity()->IsLargeCity() ? 0 : 5);
    }
    // Continuing with 200, no surcharges, no own city nearby and difficulty 0: 215 / 6 is about
    // 35.8. Country 1 then pays about 26.9, country 2 the same 35.8, and country 3 about 44.8.
    c = (static_cast<float>(nearest) + c + 5.0f * static_cast<float>(GetDifficultyOffset())) / 6.0f;
    if (m_number == 1 || m_number == 8)
        c *= 0.75f;
    else if (m_number != 2 && m_number != 4 && m_number != 5)
        c *= 1.25f;
    // The floor must come before the modifier and use the same constant as GetLeastColonistCost,
    // or that method's bound no longer holds. The smallest sum, 110 / 6 * 0.75 = 13.75, is lifted
    // to 20 here.
    c = std::max(c, kColonistCostFloor);
    return c * (1.0f + GetCostModifier());
}

// A lower bound for existing provinces only: GetColonistCost returns 0 for an unknown one.
float CCountry::GetLeastColonistCost() const {
    return LeastScaledCost(kColonistCostFloor, 1.0f + GetCostModifier());
}

int32_t CCountry::GetColonisationChance(int32_t province) const {
    const CProvince* target = GetProvince(province);
    if (!target)
        return 1;
    int32_t c = 90 - 4 * target->natives;
    // Ferocity counts when natives are present or there is combat. Natives 3 and ferocity 2 give
    // 90 - 12 - 8 = 70.
    if (HasNatives(*target) || target->HasCombat())
        c -= static_cast<int32_t>(4.0f * target->ferocity);
    if (IsRoughTerrain(*target))
        c -= 10;
    // The manoeuvre is cut to a whole number before it is tripled, so 2.9 adds 6.
    c += 3 * static_cast<int32_t>(GetBestExplorerManeuver(province));
    if (const CCity* city = target->GetCity())
        c += 5 * city->GetColonyLevel();
    if (target->GetTradingPost())
        c += 5;
    switch (m_number) {
    case 1:
        c += 10;
        break;
    case 2:
    case 4:
    case 5:
        break;
    case 8:
        c += 12;
        break;
    default:
        c -= 10;
        break;
    }
    // The result is a percentage that never reaches certainty either way; an unknown province gets
    // the same minimum of 1.
    return std::clamp(c, 1, 95);
}

// Takes a snapshot of the country, so an object must be built anew after its religion, difficulty
// or cost modifier changes.
CTraderCostFigures::CTraderCostFigures(const CCountry& country)
    : m_number(country.GetNumber()), m_religion(StateReligion(country)),
      m_difficulty(5.0f * static_cast<float>(country.GetDifficultyOffset())),
      m_scale(1.0f + country.GetCostModifier()) {}

float CTraderCostFigures::Cost(const CProvince& target, float maneuver) const {
    float c = 3.0f * static_cast<float>(target.negotiation) - maneuver;
    if (IsDifferentReligion(target.religion, m_religion))
        c += 5.0f;
    c = (c + 20.0f + m_difficulty) * 0.2f;
    // Taken off after the multiplication by 0.2, so a post level is worth a full 2 while a
    // manoeuvre point is worth 0.2. Negotiation 5, manoeuvre 1, another religion and difficulty 0
    // give 39 * 0.2 = 7.8, and a level 1 post makes it 5.8.
    c -= 2.0f * TradingPostLevel(target);
    if (m_number == 4 || m_number == 5)
        c *= 0.75f;
    else if (m_number != 1 && m_number != 2)
        c *= 1.25f;
    // Country 4 would pay 5.8 * 0.75 = 4.35 and is raised to 5. GetLeastTraderCost relies on this
    // floor being applied before the scale.
    c = std::max(c, kTraderCostFloor);
    return c * m_scale;
}

float CCountry::GetTraderCost(int32_t province) const {
    const CProvince* target = GetProvince(province);
    if (!target)
        return 0.0f;
    return CTraderCostFigures(*this).Cost(*target, GetBestExplorerManeuver(province));
}

float CCountry::GetLeastTraderCost() const {
    return LeastScaledCost(kTraderCostFloor, 1.0f + GetCostModifier());
}

int32_t CCountry::GetTraderChance(int32_t province) const {
    const CProvince* target = GetProvince(province);
    if (!target)
        return 1;
    // Negotiation lowers the chance only where there are natives or combat: level 6 gives 50,
    // level 0 the same 80 as an empty province.
    int32_t c = HasNatives(*target) || target->HasCombat() ? 5 * (16 - target->negotiation) : 80;
    if (IsRoughTerrain(*target))
        c -= 10;
    const float row = m_technology.trade.CurrentRow().efficiency;
    const float religion = StateReligion(*this) == RELIGION_REFORMED ? 0.05f : 0.0f;
    const int32_t t =
        static_cast<int32_t>(static_cast<float>(m_tradeBonus) * 0.01f + row + religion) * 25;
    c += 2 * t;
    if (target->GetTradingPost())
        c += 5 * static_cast<int32_t>(TradingPostLevel(*target));
    // Country 2 gains only where natives live, countries 4 and 5 gain everywhere, country 1 is
    // unchanged and the rest lose 10.
    if (m_number == 2) {
        if (HasNatives(*target))
            c += 10;
    } else if (m_number == 4 || m_number == 5) {
        c += 20;
    } else if (m_number != 1) {
        c -= 10;
    }
    return std::clamp(c, 1, 95);
}

int32_t CCountry::GetMerchantCost(int32_t province) const {
    const CProvince* target = GetProvince(province);
    const CProvince* capital = GetProvince(m_capital);
    if (!target || !capital)
        return 0;
    int32_t t = IsRoughTerrain(*target) ? 25 : 0;
    t += target->continent == capital->continent ? 5 : 30;
    t += target->region == capital->region ? 2 : 5;
    int32_t v = t;
    if (target->GetOwnerNumber() != static_cast<int32_t>(m_number)) {
        // Compares the province with the location of the centre of trade that the capital belongs
        // to; a capital without one gets the dearer foreign rate.
        const bool capitalTradesHere =
            capital->centreOfTrade && capital->centreOfTrade->GetProvinceId() == province;
        // With a base of 10, the capital's own centre costs 10 / 3 + 1 = 4 and another foreign
        // province 20. An own province keeps the plain 10.
        v = capitalTradesHere ? t / 3 + 1 : t + 10;
    }
    v += 10 - GetMonarchDip();
    // With 20 from above, diplomacy 6 and difficulty 0, (20 + 4) / 3 = 8. The minimum of 2 applies
    // before the modifier, so a negative modifier can still bring the final cost below it.
    v = std::max((v + GetDifficultyOffset()) / 3, 2);
    return static_cast<int32_t>(static_cast<float>(v) * (1.0f + GetCostModifier()));
}

// The province plays no part: the cost depends on the kind, the year, the ruler's administration
// and how many manufactories the country has.
int32_t CCountry::GetFacilityCost(int32_t /*province*/, int32_t kind) const {
    int32_t base = 15;
    int32_t extra = 0;
    switch (kind) {
    case 1:
        base = 25;
        break;
    case 2:
    case 3:
        extra = 10;
        break;
    case 5:
        base = 10;
        break;
    default:
        break;
    }
    const int32_t year = GetGameDate().year;
    int32_t count = m_manufactoryCount;
    // Shifts the count by country and year, which affects both the era term and the plain count
    // added later. In 1710 country 1 counts two more than it has.
    switch (m_number) {
    case 1:
        count += year > 1700 ? 2 : year > 1614 ? 1 : 0;
        break;
    case 7:
        count += year < 1760 ? 1 : 0;
        break;
    case 8:
        count -= year < 1560 ? 1 : 0;
        break;
    case 10:
        count += year > 1614 ? 1 : 0;
        break;
    default:
        break;
    }
    // The era term: from 1700 on, manufactories beyond the allowance cost
    // more.
    const int32_t y = std::max(0, year - 1520);
    float f = 0.5f;
    if (m_number == 1)
        f = 1.0f;
    else if (m_number == 8 || m_number == 10)
        f = -0.5f;
    else if (m_number == 7)
        f = y < 180 ? -0.5f : 0.0f;
    // For most countries the year 1700 gives y = 180 and 180 / 20 + 1 = 10, the fraction of 1.5
    // being dropped. Country 1 gets 9 + 3 = 12 and country 8 gets 9 - 1 = 8.
    const int32_t allowance =
        std::max(2, y / 20 + static_cast<int32_t>(static_cast<float>(y) * f / 60.0f));
    // Two manufactories over the allowance give 200, which adds 4 to the sum below and so 200 to
    // the cost at modifier 0.
    const int32_t era = year >= 1700 && count > allowance ? 100 * (count - allowance) : 0;
    const int32_t adm = GetMonarchAdm();
    const auto a =
        static_cast<int32_t>(static_cast<float>((22 - adm) * base + 2 * extra + era + 400) * 0.02f);
    // The year shift can make the count negative, and it then adds nothing. Kind 1, administration
    // 5 and no era term give 825 * 0.02, cut to 16; with count 3 and difficulty 0 that is 19, or
    // 950 at modifier 0.
    int32_t n = a + (count >= 1 ? count : 0) + GetDifficultyOffset();
    n = std::max(n, 4);
    return static_cast<int32_t>(static_cast<float>(n) * 50.0f * (1.0f + GetCostModifier()));
}

CDate CCountry::GetTwoYearSpan() {
    return SpanOfDays(720);
}

// One day per map unit, with neither the speed nor the two-month minimum of the travel methods:
// distance 100 gives 3 months and 10 days.
CDate CCountry::GetCapitalDistanceSpan(int32_t province) const {
    return SpanOfDays(static_cast<int32_t>(ProvinceDistance(m_capital, province)));
}

// Does nothing for province 0, an unknown province, or one that already has a city or a trading
// post.
void CCountry::FoundTradingPost(int32_t province) {
    CProvince* target = GetProvince(province);
    if (!target || province == 0 || target->GetCity() || target->GetTradingPost())
        return;
    auto post = std::make_unique<CTradingPost>();
    post->SetProvinceId(province);
    // The raw pointer is taken before the move empties the unique_ptr. The province receives
    // ownership; the country's list gets only the pointer.
    CTradingPost* founded = post.get();
    target->SetTradingPost(std::move(post));
    target->SetControllerField(this);
    m_tradingPosts.AddTail(founded);
    // Every country is recounted, not just the founder, and only after the post and controller are
    // in place. Empty slots are skipped.
    for (CCountry* country : g_countries)
        if (country)
            country->RecountProvinces();
    g_cotCalc.AssignProvince(province);
    // Naming is left to the host, and skipped when no hook is installed.
    if (IsHost() && g_countryMilitary.nameNewColony)
        g_countryMilitary.nameNewColony(province);
}

void CCountry::FoundColony(int32_t province) {
    CProvince* target = GetProvince(province);
    // Only a city blocks a colony; a trading post does not, since it is replaced below.
    if (!target || province == 0 || target->GetCity())
        return;
    auto city = std::make_unique<CCity>();
    city->SetPopulation(100.0f);
    city->SetName(target->name.c_str());
    CCity* founded = city.get();
    // A province holds a city or a trading post, never both.
    target->SetTradingPost(nullptr);
    // Ownership passes to the province here, so the later steps go through the pointer saved
    // above.
    target->SetCity(std::move(city));
    m_cities.AddTail(founded);
    target->SetControllerField(this);
    // Placed as a city read from a saved game is, once it is the province's
    // and under its flag: its symbols on the map and, where the province
    // has a port sea zone, its port (without one no fleet could put in or
    // be built there, and the game would change when it is saved and
    // loaded).
    founded->SetLocation(province);
    for (CCountry* country : g_countries)
        if (country)
            country->RecountProvinces();
    g_cotCalc.AssignProvince(province);
    if (IsHost() && g_countryMilitary.nameNewColony)
        g_countryMilitary.nameNewColony(province);
}
