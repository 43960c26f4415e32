// The country's economic operations: the cost modifier, the reigning
// figure's values, stability and its costs, unit prices and build times, the
// technology tracks' budget base, and the price of a loan.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "country/core/Country.h"
#include "country/economy/BuildingCosts.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Saturate.h"
#include "engine/TextDatabase.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"

namespace {

CDate Today() {
    // Without a running timer the date is a default one, so callers need no test of their own.
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

// The state religion as the country's religion record reports it through
// the scenario's hook; pagan (the religion of a new country) until it does.
int32_t StateReligionOf(const CCountry& country) {
    // A hook that is not set gives -1, which the range test below turns into pagan along with any
    // other number outside the enumeration. Callers can therefore compare the result by order.
    const int32_t religion =
        g_scenarioSteps.stateReligionOf
            ? g_scenarioSteps.stateReligionOf(static_cast<int32_t>(country.GetNumber()))
            : -1;
    return religion >= RELIGION_PROTESTANT && religion <= RELIGION_PAGAN ? religion
                                                                         : RELIGION_PAGAN;
}

bool IsMuslim(int32_t religion) {
    return religion == RELIGION_SUNNI || religion == RELIGION_SHIITE;
}

// ADM, DIP or MIL of the reigning figure, by its index 0, 1 or 2.
int32_t ReigningValue(const CCountry& country, int index) {
    // A country without a reigning figure works with 3 for each value, and so does one whose hooks
    // are not set.
    if (!country.m_monarch)
        return 3;
    const CountryMilitaryHooks& military = g_countryMilitary;
    int32_t values[3] = {3, 3, 3};
    // When the minister's id matches the reigning figure's, the minister's own values count in
    // place of the monarch's.
    if (military.monarchId &&
        country.m_minister.MatchesId(military.monarchId(*country.m_monarch))) {
        values[0] = country.m_minister.adm;
        values[1] = country.m_minister.dip;
        values[2] = country.m_minister.mil;
    } else if (military.monarchValues) {
        military.monarchValues(*country.m_monarch, values[0], values[1], values[2]);
    }
    // Values above 9 count as 9; there is no lower bound here.
    return std::min(values[index], 9);
}

// The class prices of each unit kind, index 0 (may not be built) 0.
constexpr int32_t kClassPrices[BUILD_KINDS][5] = {{0, 12, 8, 4, 2},    {0, 32, 24, 12, 8},
                                                  {0, 60, 40, 20, 14}, {0, 40, 30, 20, 15},
                                                  {0, 10, 8, 6, 4},    {0, 20, 16, 14, 11}};

// The base price of a unit kind: class 1 infantry costs 12 and class 4 infantry 2. Class 0 gives
// 0, but the price getters still add their own terms, so a price alone does not tell that a kind
// may not be built.
int32_t ClassPrice(const CCountry& country, uint32_t kind) {
    uint32_t unitClass = 3; // "C" for everyone in the fantasy setting
    if (!g_fantasyMode)
        unitClass = country.GetNumber() < kCountrySlots
                        ? g_buildingCostClasses[country.GetNumber()][kind]
                        : 0;
    // The class is checked before it indexes the table, and one above 4 is priced as 0.
    return unitClass <= 4 ? kClassPrices[kind][unitClass] : 0;
}

// The whole part of base x (1 + cost modifier), at least 1.
int32_t UnitPrice(const CCountry& country, int32_t base) {
    // A base of 10 with a modifier of 0.25 gives 12.5, which is cut to 12. The lower bound of 1
    // also holds when the modifier is negative enough to bring the price to 0 or below.
    const float price = static_cast<float>(base) * (1.0f + country.GetCostModifier());
    return std::max(TruncateToInt32(price), 1);
}

// A length of time held in a CDate, with only its months set.
CDate Months(int32_t months) {
    return CDate(0, months, 0);
}

} // namespace

float CCountry::GetCostModifier() const {
    // Both parts are fractions of the price: 0.10 and 0.05 of inflation together make things 15
    // percent dearer. Unit prices and the stability cost both go through this sum.
    return m_modifiers.GetValue(2) + m_inflation;
}

int32_t CCountry::CountNonColonyCities() const {
    int32_t count = 0;
    const_cast<CLinkedList<CCity>&>(m_cities).ForEach([&count](CCity* city) {
        if (city && !city->IsColony())
            ++count;
    });
    return count;
}

int32_t CCountry::GetMonarchAdm() const {
    return ReigningValue(*this, 0);
}

int32_t CCountry::GetMonarchDip() const {
    return ReigningValue(*this, 1);
}

int32_t CCountry::GetMonarchMil() const {
    return ReigningValue(*this, 2);
}

int32_t CCountry::GetBudgetBoostBase() const {
    int32_t religionTerm = 0;
    switch (StateReligionOf(*this)) {
    case RELIGION_PROTESTANT:
        religionTerm = -3;
        break;
    case RELIGION_REFORMED:
    case RELIGION_SHIITE:
        religionTerm = 5;
        break;
    case RELIGION_COUNTERREFORM:
        religionTerm = 3;
        break;
    default:
        break;
    }
    // A modifier of 2, a Reformed state and an ADM of 5 give 6 + 5 + 10 = 21. Religions without a
    // case above add nothing, and a Protestant state can bring the sum below 0.
    return 3 * m_researchModifiers[kStabilityResearch] + religionTerm + 2 * GetMonarchAdm();
}

// ---------------------------------------------------------------------------
// Research

namespace {

// Any number without a case reads as trade. The reference leads into the given technology and
// lives only as long as it does.
const Technology& TrackOf(const TechBase& tech, uint32_t track) {
    switch (track) {
    case TECH_LAND:
        return tech.land;
    case TECH_NAVAL:
        return tech.naval;
    case TECH_INFRA:
        return tech.infra;
    default:
        return tech.trade;
    }
}

// The best level of each track (by TECH_ number) among the ordinary
// countries of the country's group, -1 for none: one walk serves all four.
std::array<int32_t, 4> GroupBestLevels(const CCountry& country) {
    // The country itself is among those compared when it is an ordinary one, so a leader finds its
    // own level as the best.
    const uint32_t group = country.m_technology.group;
    std::array<int32_t, 4> best{-1, -1, -1, -1};
    for (const CCountry* other : g_countries)
        if (other && IsOrdinaryCountry(other->GetNumber()) && other->m_technology.group == group)
            for (uint32_t track = 0; track < best.size(); ++track)
                best[track] = std::max(best[track], TrackOf(other->m_technology, track).level);
    return best;
}

int32_t CatchUpBonus(const CCountry& country, uint32_t track, int32_t best) {
    const uint32_t group = country.m_technology.group;
    const int32_t own = TrackOf(country.m_technology, track).level;
    // A group outside the counts table counts as having no members, which leaves only the gap in
    // levels to add anything.
    const int32_t count = group < g_techGroupCounts.size() ? g_techGroupCounts[group] : 0;
    // A country at or ahead of the best gets only the share for the size of its group: a count of
    // 40 gives 40 / 8 / 4 = 1, and a count below 32 gives 0.
    if (best <= own)
        return count / 8 / 4;
    // With a count of 40, an own level of 3 and a best of 6 this is (5 + 24) / 4 = 7. Each level
    // behind is worth two points.
    return (count / 8 + (best - own) * 8) / 4;
}

// Walks all countries for a single track. A caller that needs several tracks should take
// GroupBestLevels once and pass the levels on.
int32_t CatchUpBonus(const CCountry& country, uint32_t track) {
    return CatchUpBonus(country, track, GroupBestLevels(country)[track]);
}

// The catch-up as the group weighs it: latin 1.0, orthodox 0.7, muslim 0.6,
// exotic 0.1.
int32_t WeightedCatchUp(const CCountry& country, uint32_t track, int32_t best) {
    static constexpr float kGroupFactors[] = {1.0f, 0.7f, 0.6f, 0.1f};
    const uint32_t group = country.m_technology.group;
    // A group without a factor gets no catch-up. A raw 7 becomes 4 for the third group, since 4.2
    // is cut.
    const float factor = group < 4 ? kGroupFactors[group] : 0.0f;
    return static_cast<int32_t>(static_cast<float>(CatchUpBonus(country, track, best)) * factor);
}

int32_t WeightedCatchUp(const CCountry& country, uint32_t track) {
    return WeightedCatchUp(country, track, GroupBestLevels(country)[track]);
}

// 5 x the modifier + the weighted catch-up + the reigning figure's MIL
// (land, naval) or ADM (infrastructure, trade); trade less the refusals
// while trade is not closed to all.
int32_t ResearchBonus(const CCountry& country, uint32_t track, int32_t best) {
    const int32_t figure = track == TECH_LAND || track == TECH_NAVAL ? country.GetMonarchMil()
                                                                     : country.GetMonarchAdm();
    // A modifier of 2, a weighted catch-up of 4 and a figure of 6 make 10 + 4 + 6 = 20. The
    // modifier and the figure are not weighted by group.
    const int32_t bonus =
        5 * country.m_researchModifiers[track] + WeightedCatchUp(country, track, best) + figure;
    if (track != TECH_TRADE || country.m_closedTrade)
        return bonus;
    // One point for each refusal, without a lower bound, so a country that refuses many can end
    // below 0.
    return bonus - country.CountTradeRefusals();
}

int32_t ResearchBonus(const CCountry& country, uint32_t track) {
    return ResearchBonus(country, track, GroupBestLevels(country)[track]);
}

// The window's line: the figure's text, the modifier's and the delay's.
const char* DescribeTrack(const CCountry& country, uint32_t track, int32_t figure,
                          const char* figureKey, const char* modifierKey) {
    // All four technology descriptions share this buffer. The returned text lasts until the next
    // of them is asked for, so a caller that needs two must copy the first.
    static std::string text;
    text = FormatDataText(g_textDatabase.GetText(figureKey), {figure});
    const int32_t modifier = country.m_researchModifiers[track];
    // A modifier of 0 or below gets no line, though it still counts in the bonus.
    if (modifier > 0)
        text += FormatDataText(g_textDatabase.GetText(modifierKey), {5 * modifier});
    if (track == TECH_TRADE && country.CountTradeRefusals() > 0)
        text += FormatDataText(g_textDatabase.GetText("TWTRADE_REFUSE"),
                               {country.CountTradeRefusals()});
    // The catch-up is shown as the group weighs it, the same figure that enters the research
    // bonus, and only when something is left of it.
    if (const int32_t delay = WeightedCatchUp(country, track); delay > 0) {
        // Only the naval track has a text of its own; the other three share the land one.
        const char* delayKey = track == TECH_NAVAL ? "TWNAVAL_DELAY" : "TWLAND_DELAY";
        text += FormatDataText(g_textDatabase.GetText(delayKey), {delay});
    }
    return text.c_str();
}

} // namespace

int32_t CCountry::GetLandCatchUpBonus() const {
    // This getter and the three after it give the raw catch-up, before the group's factor. The
    // research bonuses below use the weighted one, so the two differ for every group with a factor
    // under 1.
    return CatchUpBonus(*this, TECH_LAND);
}

int32_t CCountry::GetNavalCatchUpBonus() const {
    return CatchUpBonus(*this, TECH_NAVAL);
}

int32_t CCountry::GetInfraCatchUpBonus() const {
    return CatchUpBonus(*this, TECH_INFRA);
}

int32_t CCountry::GetTradeCatchUpBonus() const {
    return CatchUpBonus(*this, TECH_TRADE);
}

int32_t CCountry::GetLandResearchBonus() const {
    return ResearchBonus(*this, TECH_LAND);
}

int32_t CCountry::GetNavalResearchBonus() const {
    return ResearchBonus(*this, TECH_NAVAL);
}

int32_t CCountry::GetInfraResearchBonus() const {
    return ResearchBonus(*this, TECH_INFRA);
}

int32_t CCountry::GetTradeResearchBonus() const {
    return ResearchBonus(*this, TECH_TRADE);
}

// Gives the same numbers as the four getters above, but the countries are walked once instead of
// four times.
std::array<int32_t, 4> CCountry::GetResearchBonuses() const {
    const std::array<int32_t, 4> best = GroupBestLevels(*this);
    std::array<int32_t, 4> bonuses{};
    for (uint32_t track = 0; track < bonuses.size(); ++track)
        bonuses[track] = ResearchBonus(*this, track, best[track]);
    return bonuses;
}

int32_t CCountry::CountTradeRefusals() const {
    // Refusals recorded toward single countries; a trade closed to all is
    // not counted.
    int32_t count = 0;
    // A country without a relation record counts as not refused, and the own number is left out
    // whatever its record says.
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (const CRelation* relation = m_diplomacy.GetRelation(number);
            relation && relation->refuseTrade && number != m_number)
            ++count;
    return count;
}

const char* CCountry::DescribeLandTech() const {
    // The figure handed over is the one ResearchBonus adds for the track: MIL for land and naval,
    // ADM for infrastructure and trade. The text key has to name the same value.
    return DescribeTrack(*this, TECH_LAND, GetMonarchMil(), "TWLAND_MIL", "TWLAND_MAN");
}

const char* CCountry::DescribeNavalTech() const {
    return DescribeTrack(*this, TECH_NAVAL, GetMonarchMil(), "TWNAVAL_MIL", "TWNAVAL_MAN");
}

const char* CCountry::DescribeInfraTech() const {
    return DescribeTrack(*this, TECH_INFRA, GetMonarchAdm(), "TWINFRA_ADM", "TWINFRA_MAN");
}

const char* CCountry::DescribeTradeTech() const {
    return DescribeTrack(*this, TECH_TRADE, GetMonarchAdm(), "TWTRADE_ADM", "TWTRADE_MAN");
}

// ---------------------------------------------------------------------------
// Levels gained

namespace {

// The notice of a level gained: its kind and the technology window it links
// to (-1: none).
struct LevelNotice {
    int32_t kind;
    int32_t window;
};

constexpr LevelNotice kLandNotice{25, 23};
constexpr LevelNotice kNavalNotice{26, 24};
constexpr LevelNotice kInfraNotice{27, -1};
constexpr LevelNotice kTradeNotice{28, -1};

// The naval level from which fleets blockade.
constexpr int32_t kBlockadeNavalLevel = 19;

void TellPlayer(const CCountry& country, const Technology& track, LevelNotice notice) {
    // Other countries gain their levels silently on this machine.
    if (!country.IsLocalHuman())
        return;
    // The log line takes the level's name and its improvement; the box
    // heads with the name.
    const std::string name = track.GetCurrentLevelName();
    PostGameMessage2With(notice.kind, country.GetNumber(), name, name, track.GetImprovementText(),
                         notice.window);
}

void RecomputeUnitStrengths(CCountry& country) {
    if (!g_countryMilitary.recomputeStrength)
        return;
    // Units still being built are recomputed as well, so that they do not keep a strength from the
    // level before.
    for (CLinkedList<CUnit>* list : {&country.m_units, &country.m_unitsInDevelopment})
        list->ForEach([](CUnit* unit) { g_countryMilitary.recomputeStrength(*unit); });
}

} // namespace

bool CCountry::AdvanceLandTech(int32_t amount) {
    // False means that no level was gained, and then there is nothing to announce or recompute.
    // The strengths come after the investment because they have to see the new level.
    if (!m_technology.land.Invest(amount))
        return false;
    TellPlayer(*this, m_technology.land, kLandNotice);
    RecomputeUnitStrengths(*this);
    return true;
}

bool CCountry::AdvanceNavalTech(int32_t amount) {
    // Taken before Invest, which may change the level; without it the crossing below could not be
    // told from a level already passed.
    const int32_t before = m_technology.naval.GetLevel();
    if (!m_technology.naval.Invest(amount))
        return false;
    TellPlayer(*this, m_technology.naval, kNavalNotice);
    RecomputeUnitStrengths(*this);
    // Runs once, when the threshold is crossed: going from 18 to 19 or straight to 20 counts,
    // while 19 to 20 does not. Units still being built are left out here.
    if (before < kBlockadeNavalLevel && m_technology.naval.GetLevel() >= kBlockadeNavalLevel &&
        g_countryMilitary.reevaluateBlockades)
        m_units.ForEach([](CUnit* unit) { g_countryMilitary.reevaluateBlockades(*unit); });
    return true;
}

bool CCountry::AdvanceInfraTech(int32_t amount) {
    // Infrastructure, like trade below, has no effect on unit strengths, so a level gained is only
    // announced.
    if (!m_technology.infra.Invest(amount))
        return false;
    TellPlayer(*this, m_technology.infra, kInfraNotice);
    return true;
}

bool CCountry::AdvanceTradeTech(int32_t amount) {
    if (!m_technology.trade.Invest(amount))
        return false;
    TellPlayer(*this, m_technology.trade, kTradeNotice);
    return true;
}

// ---------------------------------------------------------------------------
// Stability

float CCountry::ApplyStabilityToTax(float amount) const {
    return amount * GetStabilityTaxFactor(m_technology.stability);
}

void CCountry::IncreaseStability(int32_t n) {
    // The change goes through SetLevel, as in the decrease below, and not straight into the field.
    m_technology.stability.SetLevel(m_technology.stability.level + n);
}

void CCountry::DecreaseStability(int32_t n) {
    m_technology.stability.SetLevel(m_technology.stability.level - n);
}

const char* CCountry::DescribeStability() const {
    // A buffer apart from the one of the technology texts, but also overwritten by the next call,
    // for whichever country that is.
    static std::string text;
    text = FormatDataText(g_textDatabase.GetText("TWSTAB_ADM"), {2 * GetMonarchAdm()});
    const int32_t bonus = m_researchModifiers[kStabilityResearch];
    if (bonus > 0)
        text += FormatDataText(g_textDatabase.GetText("TWSTAB_MAN"), {5 * bonus});
    // The religions with a text here are the ones that GetBudgetBoostBase gives a term; a new case
    // there needs its line here.
    switch (StateReligionOf(*this)) {
    case RELIGION_PROTESTANT:
        text += g_textDatabase.GetText("TWSTAB_PROT");
        break;
    case RELIGION_REFORMED:
        text += g_textDatabase.GetText("TWSTAB_REF");
        break;
    case RELIGION_COUNTERREFORM:
        text += g_textDatabase.GetText("TWSTAB_CRC");
        break;
    case RELIGION_SHIITE:
        text += g_textDatabase.GetText("TWSTAB_SHIT");
        break;
    default:
        break;
    }
    return text.c_str();
}

int32_t StabilityCost(const CCountry& country) {
    const int32_t state = StateReligionOf(country);
    // Relies on the order of the religion numbers, with the Christian ones standing up to
    // RELIGION_ORTHODOX. A religion added to the enumeration has to keep to that order.
    const bool christianState = state <= RELIGION_ORTHODOX;
    int32_t sum = 0;
    const_cast<CLinkedList<CCity>&>(country.m_cities).ForEach([&](CCity* city) {
        if (!city)
            return;
        // A colony costs 5 whatever its religion, so it must be sorted out before the religions
        // are compared.
        if (city->IsColony()) {
            sum += 5;
            return;
        }
        const CProvince* province = GetProvince(static_cast<int32_t>(city->GetLocation()));
        // A city whose location is no known province counts as pagan: 20 for a pagan state, 100
        // for a Christian one.
        const int32_t religion = province ? province->religion : RELIGION_PAGAN;
        // The state's own faith is cheapest. A Christian state pays 50 for another Christian faith
        // and 100 beyond those, while other states pay 60 for every foreign faith.
        if (religion == state)
            sum += 20;
        else if (christianState)
            sum += religion <= RELIGION_ORTHODOX ? 50 : 100;
        else
            sum += 60;
    });
    sum += 2 * static_cast<int32_t>(country.m_tradingPosts.GetCount());
    // For a Christian state, two cities of its faith, one of another Christian faith, one colony
    // and three trading posts make 40 + 50 + 5 + 6 = 101. With a cost modifier of 0.1 that becomes
    // 111.
    return TruncateToInt32(static_cast<float>(sum) * (1.0f + country.GetCostModifier()));
}

// ---------------------------------------------------------------------------
// Unit prices and build times

int32_t CCountry::GetInfantryPrice() const {
    // Class price, difficulty and technology column are added first and the cost modifier scales
    // their sum. The getters below work alike, each with its own weights for the two added terms.
    return UnitPrice(*this, ClassPrice(*this, BUILD_INFANTRY) + GetDifficultyOffset() +
                                GetLandTechCostColumn());
}

int32_t CCountry::GetCavalryPrice() const {
    return UnitPrice(*this, ClassPrice(*this, BUILD_CAVALRY) + 2 * GetDifficultyOffset() +
                                2 * GetLandTechCostColumn());
}

int32_t CCountry::GetArtilleryPrice() const {
    return UnitPrice(*this, ClassPrice(*this, BUILD_ARTILLERY) + 5 * GetDifficultyOffset() +
                                3 * GetLandTechCostColumn());
}

int32_t CCountry::GetWarshipPrice() const {
    // Ships take the naval technology column where the land units take the land one.
    return UnitPrice(*this, ClassPrice(*this, BUILD_WARSHIPS) + 5 * GetDifficultyOffset() +
                                2 * GetNavalTechCostColumn());
}

int32_t CCountry::GetGalleyPrice() const {
    return UnitPrice(*this, ClassPrice(*this, BUILD_GALLEYS) + 2 * GetDifficultyOffset() +
                                2 * GetNavalTechCostColumn());
}

int32_t CCountry::GetTransportPrice() const {
    return UnitPrice(*this, ClassPrice(*this, BUILD_TRANSPORTS) + 4 * GetDifficultyOffset() +
                                GetNavalTechCostColumn());
}

float CCountry::GetLandRecruitCost(float infantry, float cavalry, float artillery) const {
    // Infantry and cavalry are priced by the thousand and artillery by ten: 5000 infantry at a
    // price of 8 cost 40, and 20 artillery at a price of 40 cost 80.
    return infantry * static_cast<float>(GetInfantryPrice()) * 0.001f +
           cavalry * static_cast<float>(GetCavalryPrice()) * 0.001f +
           artillery * static_cast<float>(GetArtilleryPrice()) * 0.1f;
}

float CCountry::GetNavalRecruitCost(float warships, float galleys, float transports) const {
    // Ships are priced singly, so no scaling is needed here.
    return warships * static_cast<float>(GetWarshipPrice()) +
           galleys * static_cast<float>(GetGalleyPrice()) +
           transports * static_cast<float>(GetTransportPrice());
}

CDate CCountry::GetInfantryBuildTime() const {
    return Months(2);
}

CDate CCountry::GetCavalryBuildTime() const {
    // Country 10 and the Muslim states save a month. The religion is asked anew at each call, so a
    // change of it shows at once.
    return Months(m_number == 10 || IsMuslim(StateReligionOf(*this)) ? 2 : 3);
}

CDate CCountry::GetArtilleryBuildTime() const {
    return Months(4);
}

CDate CCountry::GetWarshipBuildTime() const {
    // Each step of the naval cost column adds a month: column 2 makes 11.
    return Months(9 + GetNavalTechCostColumn());
}

CDate CCountry::GetGalleyBuildTime() const {
    const bool quick = m_number == 10 || m_number == 11 || IsMuslim(StateReligionOf(*this));
    return Months(quick ? 4 : 5);
}

CDate CCountry::GetTransportBuildTime() const {
    return Months(6);
}

// ---------------------------------------------------------------------------
// Loans

int32_t CCountry::CountLoans() const {
    // Loans of any other kind are left out, so they do not raise the interest below.
    return static_cast<int32_t>(std::count_if(m_loans.begin(), m_loans.end(),
                                              [](const auto& loan) { return loan->IsBankLoan(); }));
}

int32_t CCountry::GetLoanInterest() const {
    // Whole units only; each full thousand in the treasury takes one point off the rate, and a
    // debt adds to it.
    const float treasury = std::trunc(m_treasury);
    // A treasury beyond any real one (or no number) must not carry the rate
    // out of the int range: the figure is held to a million either way.
    constexpr float kMostRate = 1.0e6f;
    // Stability 1, a treasury of 2500, one extended loan and two bank loans give 9 - 2.5 + 7 =
    // 13.5, cut to 13.
    float figure =
        std::trunc(static_cast<float>(10 - m_technology.stability.level + 3 * m_cancelledLoans) -
                   treasury * 0.001f + static_cast<float>(3 * m_extendedLoans + 2 * CountLoans()));
    // Has to come before the clamp, which would let a value that is no number through to the cast.
    // The 0 is raised to the minimum further down.
    if (std::isnan(figure))
        figure = 0.0f;
    int32_t rate = static_cast<int32_t>(std::clamp(figure, -kMostRate, kMostRate));
    // Taken off before the minimum is applied, so these two countries cannot go below it this way.
    if (m_number == 1 || m_number == 4)
        rate -= 3;
    // For five years after the last bankruptcy the rate is 25 points higher. The date is copied
    // because AddYears changes it in place.
    CDate graceEnd = m_lastBankruptcy;
    graceEnd.AddYears(5);
    if (Today().GetDayCount() < graceEnd.GetDayCount())
        rate += 25;
    // The minimum comes before the halving, so a country with m_stock set can pay as little as 5 /
    // 2 = 2.
    rate = std::max(rate, 5);
    if (m_stock)
        rate /= 2;
    return rate;
}

// ---------------------------------------------------------------------------
// What the globals ask of the countries' technology

namespace {

// The value itself carries nothing; it exists so that its initializer runs at program start and
// fills in the hooks through which the globals reach the countries.
const bool g_technologyHooksRegistered = [] {
    g_globalsCountries.countTechGroups = &CountTechGroups;
    g_globalsCountries.loadTechnologyTables = [] { LoadLandNavalTables(); };
    g_globalsCountries.clearGoodsCounters = [] {
        // Every slot of the counters is zeroed, not just the one that addGoodsCount raises. Empty
        // places in the country list are passed over.
        for (CCountry* country : g_countries)
            if (country)
                country->m_goodsCounters.fill(0.0f);
    };
    g_globalsCountries.addGoodsCount = [](uint32_t number, float amount) {
        // A number without a country is ignored, and its amount is dropped.
        if (CCountry* country = CountryOfNumber(number))
            country->m_goodsCounters[1] += amount;
    };
    return true;
}();

} // namespace
