// A country's figures about its own provinces and the yearly allowances of
// colonists, merchants and diplomats derived from them.
#include "country/economy/ProvinceFigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "country/core/Country.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"

CountryEconomyInputs g_countryEconomyInputs;

namespace {

// The single-precision twelfth a month accrues.
constexpr float kMonthShare = 0.083333336f;
// Below this the coastal share counts as no coast at all.
constexpr float kNoCoast = 0.001f;
constexpr int32_t kEasternCountry = 7;

bool IsEasternProvince(int32_t id) {
    // Both ends of each range belong to it: 626 is in, 627 is not. The ids are tied to the map's
    // province numbering.
    return (id >= 614 && id <= 626) || (id >= 638 && id <= 642) || (id >= 646 && id <= 647);
}

// Counter-reformed counts as catholic.
bool IsDifferentReligion(int32_t a, int32_t b) {
    auto merged = [](int32_t religion) {
        return religion == RELIGION_COUNTERREFORM ? RELIGION_CATHOLIC : religion;
    };
    return merged(a) != merged(b);
}

// Land beside the open sea: coastal, and its port's sea zone in the sea
// area.
bool HasOpenSeaPort(const CProvince& province) {
    if (!province.coastal)
        return false;
    const CProvince* sea = GetProvince(province.portSeaZone);
    // A sea zone of 0 counts as no port, even if GetProvince finds a record under that number.
    return sea && province.portSeaZone != 0 && sea->area == kSeaArea;
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
    return std::clamp(value, low, high);
}

// The text of the key with one integer.
void AppendLine(std::string& text, const char* key, int32_t value) {
    text += FormatDataText(g_textDatabase.GetText(key), {value});
}

void AppendText(std::string& text, const char* key) {
    text += g_textDatabase.GetText(key);
}

} // namespace

// ---------------------------------------------------------------------------
// Inputs

namespace {

int32_t StateReligion(const CCountry& country) {
    // The -1 stands for an unknown religion; the colonists' text tests for it before it uses the
    // religion as an index.
    return g_scenarioSteps.stateReligionOf
               ? g_scenarioSteps.stateReligionOf(static_cast<int32_t>(country.GetNumber()))
               : -1;
}

int32_t MonarchDip(const CCountry& country) {
    return country.GetMonarchDip();
}

int32_t StabilityTerm(const CCountry& country) {
    // One is added before the clamp, so level 0 already gives 1, level -2 gives -1, and level 3
    // gives 3 rather than 4.
    return ClampInt(country.m_technology.stability.level + 1, -3, 3);
}

// The terms of the yearly merchants, in the order the reasons show them.
struct MerchantTerms {
    int32_t religion = 0;
    int32_t trade = 0;
    int32_t centres = 0;
    int32_t coastal = 0;
    int32_t monopoly = 0;
    int32_t stability = 0;
    int32_t Sum() const { return religion + trade + centres + coastal + monopoly + stability; }
};

// Reads m_figures, so the terms are only as fresh as the last RecountProvinces. The yearly figure
// and its explanation both come from here, which keeps the two in agreement.
MerchantTerms MerchantTermsOf(const CCountry& country) {
    const CProvinceFigures& figures = country.m_figures;
    MerchantTerms terms;
    // The two counts are added before halving, so one reformed and one protestant province
    // together give 1, though either alone gives 0. Nine provinces would give 4 and are held at 3.
    terms.religion =
        std::min((figures.reformedCoastalNational + figures.protestantCoastalNational) / 2, 3);
    const int32_t level = country.m_technology.trade.level;
    terms.trade = level / 5;
    // Any open-sea coast gives 1, and each full 25 coastal national provinces one more: 24 give 1,
    // 25 give 2.
    terms.coastal = figures.coastalShare < kNoCoast ? 0 : figures.coastalNational / 25 + 1;
    terms.centres = figures.ownCentresOfTrade;
    terms.stability = StabilityTerm(country);
    const auto number = static_cast<int32_t>(country.GetNumber());
    // Slots may be empty, and a centre may have no merchant of this country. A value of exactly 5
    // does not count as a monopoly.
    for (int32_t slot = 0; slot < g_cotCalc.GetCount(); ++slot) {
        const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
        const CCotMerchant* merchant = centre ? centre->GetMerchant(number) : nullptr;
        if (merchant && merchant->value > 5.0f)
            ++terms.monopoly;
    }
    return terms;
}

// The religion bonus of the yearly colonists.
int32_t ColonistReligionBonus(int32_t religion) {
    switch (religion) {
    case RELIGION_PROTESTANT:
    case RELIGION_COUNTERREFORM:
    case RELIGION_ORTHODOX:
        return 1;
    case RELIGION_REFORMED:
        return 2;
    default:
        return 0;
    }
}

int32_t DiplomatKingTerm(const CCountry& country) {
    // The ruler's skill counts above 5 and never gives less than 1: a skill of 8 gives 3, while 6
    // and anything lower give 1.
    return std::max(MonarchDip(country) - 5, 1);
}

int32_t DiplomatReligionTerm(int32_t religion) {
    if (religion == RELIGION_PROTESTANT || religion == RELIGION_REFORMED)
        return 1;
    if (religion == RELIGION_COUNTERREFORM || religion == RELIGION_CATHOLIC)
        return 2;
    return 0;
}

// Adds to a pool held within 0..cap.
void AddToPool(float& pool, float amount, float cap) {
    // The amount may be negative. A cap that has fallen also cuts what the pool already holds at
    // the next addition, even one of 0.
    pool += amount;
    if (cap < pool)
        pool = cap;
    if (pool < 0.0f)
        pool = 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------
// Goods production

namespace {

// The province's settlement adds its production: the good's base price x the
// settlement's trade factor / 12 x the production efficiency.
void AddProduction(decltype(CCountry::m_goodsProduction)& production, const CProvince& province,
                   float efficiency) {
    const CSettlement* settlement = province.GetSettlement();
    const CTradeGoods* goods = province.goods;
    // The good's id is checked against the table's size because it is used as the index below.
    if (!settlement || !goods || goods->id >= production.size())
        return;
    // A base price of 12 with a trade factor of 1.5 and an efficiency of 0.5 adds 12 x 1.5 / 12 x
    // 0.5 = 0.75.
    production[goods->id] +=
        static_cast<float>(goods->basePrice) * settlement->GetTradeFactor() / 12.0f * efficiency;
}

} // namespace

void CCountry::SumGoodsProduction() {
    // Cleared first, so calling this again replaces the sums instead of doubling them.
    m_goodsProduction.fill(0.0f);
    const float efficiency = GetProductionEfficiency();
    for (int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        // Ownership alone counts; a province controlled by another country still adds to its
        // owner.
        if (province && province->GetOwnerNumber() == static_cast<int32_t>(m_number))
            AddProduction(m_goodsProduction, *province, efficiency);
    }
}

namespace {

// What SumGoodsProduction sums, for every country of g_countries in one walk
// of the provinces.
void SumEveryGoodsProduction() {
    // The countries by number; a number outside the slots or held twice has
    // each country walk the provinces on its own.
    std::array<CCountry*, kCountrySlots> byNumber{};
    // Filled once per country before the walk, so that the efficiency is not worked out again for
    // each province.
    std::array<float, kCountrySlots> efficiency{};
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        const uint32_t n = country->GetNumber();
        // The range test stands first because the number is then used as an index. Countries
        // already cleared here need no undoing, since SumGoodsProduction starts each of them
        // afresh.
        if (n >= kCountrySlots || byNumber[n]) {
            for (CCountry* each : g_countries)
                if (each)
                    each->SumGoodsProduction();
            return;
        }
        byNumber[n] = country;
        country->m_goodsProduction.fill(0.0f);
        efficiency[n] = country->GetProductionEfficiency();
    }
    // One walk of the provinces serves every country; each owner's sums still
    // grow in province order, as its own walk would add them.
    for (int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province)
            continue;
        const int32_t owner = province->GetOwnerNumber();
        // An owner outside the slots, such as a negative one for no owner, gets no country and the
        // province is passed over.
        CCountry* country = owner >= 0 && owner < static_cast<int32_t>(kCountrySlots)
                                ? byNumber[static_cast<size_t>(owner)]
                                : nullptr;
        if (country)
            AddProduction(country->m_goodsProduction, *province,
                          efficiency[static_cast<size_t>(owner)]);
    }
}

// The goods table's monthly awards ask the countries.
const bool g_goodsCountriesRegistered = [] {
    // The lambda runs while this unit's globals are initialised, and the bool exists only to make
    // that happen. The goods table reaches the countries through these three callbacks.
    g_goodsCountries.production = [](const CCountry& country, uint32_t goodsId) {
        return country.GetGoodsProduction(goodsId);
    };
    g_goodsCountries.addEconomyPoints = [](CCountry& country, float points) {
        country.AddBaseVictoryPoints(0, points);
    };
    g_goodsCountries.sumProduction = &SumEveryGoodsProduction;
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------
// The recount

void CCountry::RecountProvinces() {
    CProvinceFigures& figures = m_figures;
    // Every figure starts from zero, including the colony count that UpdateCities also writes, so
    // the later of the two calls decides that one.
    figures = CProvinceFigures();
    const auto number = static_cast<int32_t>(m_number);
    const int32_t religion = StateReligion(*this);
    int32_t borders = 0;
    int32_t owned = 0;
    m_ownedProvinces.ForEach([&](int32_t id) {
        const CProvince* province = GetProvince(id);
        if (!province || id == 0)
            return;
        // Counts provinces without a city too; this is the divisor of the coastal share.
        ++owned;
        // The sum is cut to a whole number after each province: incomes of 2.6 and 2.6 give 2 and
        // then 4, not 5.
        figures.totalIncome = static_cast<int32_t>(GetProvinceTotalIncome(*province) +
                                                   static_cast<float>(figures.totalIncome));
        if (HasOpenSeaPort(*province)) {
            // Holds a plain count during the walk and becomes a share only after it.
            figures.coastalShare += 1.0f;
            if (IsDifferentReligion(province->religion, religion) &&
                province->religion != RELIGION_PAGAN)
                ++figures.coastalOtherReligion;
        }
        // The smaller of the two counts bounds the walk over the neighbour list.
        const int32_t leading =
            std::min<int32_t>(province->neighbourCount, province->GetNeighbourTotal());
        for (int32_t i = 0; i < leading; ++i) {
            const CProvince* other = GetProvince(province->neighbours[static_cast<size_t>(i)].id);
            const int32_t owner = other ? other->GetOwnerNumber() : -1;
            // Leaves out unowned land, the country's own provinces and owners that would not fit
            // the arrays indexed below.
            if (owner < 0 || owner == number || owner >= static_cast<int32_t>(kCountrySlots))
                continue;
            figures.neighbour[static_cast<size_t>(owner)] = 1;
            // Counts each touching pair of provinces, not each province. Three contacts with one
            // country and one with another end as shares of 0.75 and 0.25.
            figures.borderShare[static_cast<size_t>(owner)] += 1.0f;
            ++borders;
        }
        if (province->centreOfTrade && province->centreOfTrade->GetProvinceId() == id)
            ++figures.ownCentresOfTrade;
        if (const CCity* city = province->GetCity()) {
            if (city->HasImprovement(CCity::IMPROVEMENT_SHIPYARD))
                ++figures.shipyards;
            // A city with a finished manufactory is not counted among those building one.
            if (city->manufactory != CCity::MANUFACTORY_NONE)
                ++figures.manufactories;
            else if (city->manufactoryBuilding != CCity::MANUFACTORY_NONE)
                ++figures.manufactoriesBuilding;
            // The type is an index, so a value outside the table is left out here although it
            // counted as a manufactory above.
            if (city->manufactory >= 0 && city->manufactory < CProvinceFigures::kManufactoryTypes)
                ++figures.manufactoriesByType[static_cast<size_t>(city->manufactory)];
            if (city->IsColony())
                ++figures.colonies;
            else
                ++figures.cities;
            if (number == kEasternCountry && IsEasternProvince(id))
                figures.easternHoldings = 1;
        }
    });
    // A country without provinces skips the division and keeps a share of 0.
    if (owned > 0)
        figures.coastalShare /= static_cast<float>(owned);
    m_nationalProvinces.ForEach([&](int32_t id) {
        const CProvince* province = GetProvince(id);
        // National provinces count only while the country owns them. The coastal flag is enough
        // here, whereas the coastal share also asks for a port on the open sea.
        if (!province || province->GetOwnerNumber() != number || !province->coastal)
            return;
        ++figures.coastalNational;
        if (province->religion == RELIGION_REFORMED)
            ++figures.reformedCoastalNational;
        else if (province->religion == RELIGION_PROTESTANT)
            ++figures.protestantCoastalNational;
    });
    // Without foreign borders the shares stay 0, and no division by zero takes place.
    if (borders > 0)
        for (float& share : figures.borderShare)
            share /= static_cast<float>(borders);
}

// ---------------------------------------------------------------------------
// The allowances

float CCountry::GetYearlyColonists() const {
    if (g_fantasyMode)
        return ConstantSix();
    // Tested before anything else is added, so neither the period base nor the bonuses help a
    // country without an open-sea coast.
    if (m_figures.coastalShare < kNoCoast)
        return 0.0f;
    // A minor country without a positive period base gets this small fixed amount, with no bonus
    // for religion or shipyards.
    if (m_periodBase <= 0 && !m_major)
        return 0.01f;
    // Shipyards add 1 however many there are: a protestant country with three of them and a period
    // base of 2 gets 1 + 1 + 2 = 4. A negative total is possible for a major country, and
    // AddToPool then stops the pool at 0.
    return static_cast<float>(ColonistReligionBonus(StateReligion(*this)) +
                              std::min(m_figures.shipyards, 1) + m_periodBase);
}

float CCountry::GetYearlyMerchants() const {
    if (g_fantasyMode)
        return ConstantSix();
    const int32_t sum = MerchantTermsOf(*this).Sum();
    if (sum < 0)
        return 0.0f;
    // The same sum of 9 gives a trading nation 9 merchants a year and any other country 1.
    return static_cast<float>(std::min(sum, IsTradingNation() ? 12 : 1));
}

float CCountry::GetYearlyDiplomats() const {
    const int32_t war = m_diplomacy.atWarWithAny ? 1 : 0;
    // The ruler's term is at least 1, so the result is too. A skill of 8 at war with a catholic
    // state religion gives 3 + 1 + 2 = 6.
    return static_cast<float>(DiplomatKingTerm(*this) + war +
                              DiplomatReligionTerm(StateReligion(*this)));
}

std::string CCountry::GetYearlyColonistsText() const {
    std::string text;
    if (g_fantasyMode) {
        AppendText(text, "YEARLYCOL_FANTASY");
        return text;
    }
    if (m_figures.coastalShare < kNoCoast) {
        AppendText(text, "YEARLYCOL_NOCOAST");
        return text;
    }
    if (m_periodBase > 0)
        AppendLine(text, "YEARLYCOL_DYN", m_periodBase);
    const int32_t religion = StateReligion(*this);
    // The bounds protect the key table below, which has seven entries; RELIGION_PAGAN must not lie
    // beyond its end.
    if (IsColonialNation() && religion >= 0 && religion < RELIGION_PAGAN) {
        // Indexed by the religion's number, so the order of the keys has to follow the religion
        // constants.
        static constexpr const char* kKeys[] = {"YEARLYCOL_PROT", "YEARLYCOL_REF", "YEARLYCOL_CAT",
                                                "YEARLYCOL_CAT",  "YEARLYCOL_ORT", "YEARLYCOL_MUS",
                                                "YEARLYCOL_MUS"};
        AppendLine(text, kKeys[religion], ColonistReligionBonus(religion));
    }
    // Shows 1 for any number of shipyards, as GetYearlyColonists counts them.
    if (m_figures.shipyards > 0)
        AppendLine(text, "YEARLYCOL_SHIPYARD", 1);
    AppendText(text, "YEARLYCOL_MAX");
    return text;
}

std::string CCountry::GetYearlyMerchantsText() const {
    std::string text;
    if (g_fantasyMode) {
        AppendText(text, "YEARLYMER_FANTASY");
        return text;
    }
    const MerchantTerms terms = MerchantTermsOf(*this);
    const std::pair<const char*, int32_t> lines[] = {{"YEARLYMER_REL", terms.religion},
                                                     {"YEARLYMER_TRADE", terms.trade},
                                                     {"YEARLYMER_COT", terms.centres},
                                                     {"YEARLYMER_COASTAL", terms.coastal},
                                                     {"YEARLYMER_MONOPOLY", terms.monopoly}};
    // Terms that add nothing get no line.
    for (const auto& [key, value] : lines)
        if (value > 0)
            AppendLine(text, key, value);
    // Unlike the others, stability is shown even at 0 or below, where a second text takes over.
    AppendLine(text, terms.stability > 0 ? "YEARLYMER_STAB" : "YEARLYMER_STAB2", terms.stability);
    // From a sum of 12 on, the text names the limit that GetYearlyMerchants applies.
    if (terms.Sum() > 11)
        AppendText(text, "YEARLYMER_12");
    AppendText(text, "YEARLYMER_MAX");
    return text;
}

std::string CCountry::GetYearlyDiplomatsText() const {
    std::string text;
    AppendLine(text, "YEARLYDIP_KING", DiplomatKingTerm(*this));
    if (m_diplomacy.atWarWithAny)
        AppendLine(text, "YEARLYDIP_WAR", 1);
    const int32_t religion = DiplomatReligionTerm(StateReligion(*this));
    // Relies on DiplomatReligionTerm giving 1 for the protestant and reformed religions and 2 for
    // the catholic ones; the lines repeat those numbers.
    if (religion == 1)
        AppendLine(text, "YEARLYDIP_PROT", 1);
    else if (religion == 2)
        AppendLine(text, "YEARLYDIP_CATH", 2);
    AppendText(text, "YEARLYDIP_MAX");
    return text;
}

void CCountry::AccrueMonthlyColonists() {
    // Twelve of these additions make up the year's allowance, so 3 a year come as 0.25 a month.
    // The allowance is worked out anew each time and follows the figures as they change.
    AddColonists(GetYearlyColonists() * kMonthShare);
}

void CCountry::AccrueMonthlyMerchants() {
    AddMerchants(GetYearlyMerchants() * kMonthShare);
}

void CCountry::AccrueMonthlyDiplomats() {
    AddDiplomats(GetYearlyDiplomats() * kMonthShare);
}

void CCountry::AddMerchants(float amount) {
    AddToPool(m_merchants, amount, GetMerchantCap());
}

void CCountry::AddColonists(float amount) {
    AddToPool(m_colonists, amount, ConstantSix());
}

void CCountry::AddDiplomats(float amount) {
    AddToPool(m_diplomats, amount, ConstantSix());
}

float CCountry::GetMerchantCap() const {
    // The condition covers both tests before the question mark, so fantasy mode alone is enough
    // for the higher cap.
    return g_fantasyMode || IsTradingNation() ? ConstantSix() : 1.0f;
}

bool CCountry::IsTradingNation() const {
    static constexpr uint32_t kTradingNations[] = {1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                   10, 11, 13, 25, 26, 28, 45, 67};
    if (g_fantasyMode || m_major)
        return true;
    // These numbers qualify whatever the country's figures are; the last test lets others in while
    // they own a centre of trade.
    if (std::find(std::begin(kTradingNations), std::end(kTradingNations), m_number) !=
        std::end(kTradingNations))
        return true;
    const int32_t religion = StateReligion(*this);
    // Compares religions as a range, so it depends on the order of the constants from protestant
    // to orthodox. The status can come and go as centres or the state religion change.
    return m_figures.ownCentresOfTrade > 0 && religion >= RELIGION_PROTESTANT &&
           religion <= RELIGION_ORTHODOX;
}

bool CCountry::IsColonialNation() const {
    return g_fantasyMode || m_colonialNation != 0;
}

// The period base is the country's dynamism: the saved "dynamism" is
// recomputed with it, at the game's start, each month and each year, so a
// save always holds the tables' own value.
void CCountry::SetPeriodBase() {
    const float sum =
        g_globals.colonistTable.GetValue(m_number) + g_globals.traderTable.GetValue(m_number);
    // The table values are added before the fraction is dropped: 1.6 and 1.7 give 3, where cutting
    // each first would give 2.
    m_periodBase = static_cast<int32_t>(sum);
    m_dynamism = m_periodBase;
}
