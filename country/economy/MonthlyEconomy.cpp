// The country's monthly economy: the month's tax, the growth of its cities
// with the manpower they yield, the upkeep of its forces, the investment of
// the month's income by the budget shares, and the counts of troops and
// leaders the upkeep and the missions read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/MonthlyUpdate.h"
#include "engine/Saturate.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr float kMonthShare = 0.083333336f; // one twelfth as the rules round it
constexpr float kUpkeepShare = 0.004166667f;
constexpr float kMinorUpkeepFactor = 0.1f;
constexpr float kNonColonyPopulation = 700.0f;
constexpr float kSmallestPopulation = 10.0f;
constexpr float kNativesJoinPopulation = 600.0f;
constexpr float kNativesPerLevel = 100.0f;
constexpr float kMinManpowerLimit = 10.0f;
constexpr float kTutorialManpowerFactor = 12.0f;

// Truncated toward zero, held within the integer range (NaN: 0).
int32_t Truncate(float value) {
    // NaN is the one value that differs from itself.
    if (!(value == value))
        return 0;
    // As a float this bound is 2147483648, so each value that reaches the cast below fits the
    // integer.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Held within 0..1; NaN counts as 0.
float Share01(float value) {
    // Written as a negated test so that NaN, which fails every comparison, lands here along with
    // zero and the negatives.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, 1.0f);
}

std::array<int32_t, 6> UnitTotals(const CCountry& country) {
    // Stays all zero when no hook is set, and the counts then come from the kept units alone.
    std::array<int32_t, 6> totals{};
    if (g_countryMilitary.unitTotals)
        g_countryMilitary.unitTotals(country, totals);
    return totals;
}

// The kept count and the troops inside armies and fleets, held within the
// integer range.
int32_t CountOf(const CCountry& country, CCountry::EUnitClass unitClass) {
    // Summed in 64 bits, since two large 32-bit counts could overflow before SaturateToInt32 holds
    // the result.
    const int64_t sum =
        static_cast<int64_t>(country.m_keptUnits[unitClass]) + UnitTotals(country)[unitClass];
    return SaturateToInt32(sum);
}

float* LossCell(CCountry& country, int32_t cause, CCountry::EUnitClass unitClass) {
    // A cause without a record gives null, which RecordLoss takes as nothing to note.
    CLossesRecord* record = country.GetLossRecord(cause);
    if (!record)
        return nullptr;
    switch (unitClass) {
    case CCountry::UNIT_INFANTRY:
        return &record->infantry;
    case CCountry::UNIT_CAVALRY:
        return &record->cavalry;
    case CCountry::UNIT_ARTILLERY:
        return &record->artillery;
    case CCountry::UNIT_WARSHIPS:
        return &record->warships;
    case CCountry::UNIT_GALLEYS:
        return &record->galleys;
    default:
        return &record->transports;
    }
}

void RecordLoss(CCountry& country, CCountry::EUnitClass unitClass, float amount, int32_t cause) {
    int32_t& kept = country.m_keptUnits[unitClass];
    // The kept count loses whole units and stops at 0, while the record takes the full amount: a
    // loss of 500.5 from 300 kept leaves 0 and adds 500.5 to the cell. A cause without a record
    // still lowers the kept count.
    const int64_t left = static_cast<int64_t>(kept) - Truncate(amount);
    kept = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
    if (float* cell = LossCell(country, cause, unitClass))
        *cell += amount;
}

// The province's own centre of trade stands in it.
bool HostsOwnCentre(const CProvince& province) {
    // A province can point to a centre that stands elsewhere, so the centre's own province number
    // decides.
    return province.centreOfTrade &&
           province.centreOfTrade->GetProvinceId() == province.GetNumber();
}

} // namespace

float CCountry::ComputeMonthlyTaxIncome() const {
    float sum = 0.0f;
    const int32_t self = static_cast<int32_t>(m_number);
    // Only the records the country owns, in the order of the records (the
    // sum's order).
    const std::vector<int16_t>& owned = RecordsOwnedBy(self);
#ifndef NDEBUG
    // Debug builds walk all the records again and stop the program if the cached list differs in
    // content or order. Code that changes an owner has to keep that list current.
    std::vector<int16_t> walked;
    for (int32_t id = 0; id < kProvinceRecords; ++id)
        if (g_provinces[static_cast<size_t>(id)].GetOwnerNumber() == self)
            walked.push_back(static_cast<int16_t>(id));
    if (walked != owned) {
        std::fprintf(stderr, "the records of owner %d went stale\n", self);
        std::abort();
    }
#endif
    for (const int16_t id : owned) {
        // The list runs in rising order, so the first id past the last province ends the walk.
        if (id > kLastProvinceId)
            break;
        const CProvince& province = g_provinces[static_cast<size_t>(id)];
        // Owning a province is not enough: one held by another country, looted or without a city
        // pays nothing.
        if (province.GetControllerNumber() != self || province.looted || !province.GetCity())
            continue;
        sum += province.GetTaxIncome() * kMonthShare;
    }
    return sum;
}

void CCountry::BookYearlyTaxIncome() {
    // Twelve times what the provinces yield at the moment of the call, not a sum over past months.
    BookLedgerEntry(INCOME_DTAX, ComputeMonthlyTaxIncome() * 12.0f);
}

// Works through the cities once: each books its manufactory income, grows or shrinks, and may die
// as a colony or take in its natives. The manpower of all of them is gathered and paid into the
// reserve at the end.
void CCountry::UpdateCities() {
    int32_t colonies = 0;
    float manpower = 0.0f;
    // Abandoning a province takes its city off the list and deletes it: walk
    // a copy and pass over what left the list meanwhile.
    std::vector<CCity*> cities;
    m_cities.ForEach([&cities](CCity* city) { cities.push_back(city); });
    // Taken before the first city is handled, so the test in the loop measures changes against the
    // list as it was copied.
    const uint64_t taken = m_cities.GetChangeStamp();
    for (CCity* city : cities) {
        // This test must come before any use of the pointer, since the city may have been deleted
        // by an earlier turn of the loop.
        if (!city || !m_cities.StillContains(city, taken))
            continue;
        CProvince* province = GetProvince(city->GetLocation());
        if (!province || province->GetNumber() == 0)
            continue;
        // Manpower needs control of the province; the manufactory income below is booked without
        // that condition.
        if (province->GetControllerNumber() == static_cast<int32_t>(m_number))
            manpower += province->GetManpower() * kMonthShare;
        BookLedgerEntry(INCOME_PRODUCTION_FACTORY, province->GetManufactoryIncome() * kMonthShare);

        // The score's twelfth is growth in thousandths of the population. A score of 60 gives 5,
        // so 2000 people become about 2010.
        const float growth = province->GetScore() * kMonthShare;
        const float population = city->GetPopulation();
        float grown = (growth * 0.001f + 1.0f) * population;
        const float delta = grown - population;
        const float limit = static_cast<float>(province->tax) + 200.0f;
        // Growth in one month is capped at the province's tax plus 200. With tax 10, a rise of
        // 1000 is cut to 210.
        if (delta > limit)
            grown = population + limit;
        // In a small city the thousandths come to less than the growth figure itself, which is
        // then added as people: 500 people with growth 5 would gain 2.5 and gain 5 instead. The
        // same holds for shrinking.
        if (std::abs(Truncate(delta)) < std::abs(Truncate(growth)))
            grown = population + growth;
        if (city->IsColony())
            ++colonies;
        else if (grown < kNonColonyPopulation)
            grown = kNonColonyPopulation;
        city->SetPopulation(grown);

        if (grown < kSmallestPopulation) {
            // A colony that hosts its own centre of trade is held at the smallest population
            // instead of being abandoned.
            if (HostsOwnCentre(*province)) {
                city->SetPopulation(kSmallestPopulation);
            } else {
                // Name and number are taken before Abandon, so the notice does not depend on what
                // that call leaves behind.
                const std::string name = province->name;
                const int32_t id = province->GetNumber();
                province->Abandon(); // the city is gone now
                if (IsLocalHuman())
                    PostGameMessage1At(kNoticeColonyDied, m_number, name, name, id);
                // The natives' step below would use the deleted city.
                continue;
            }
        }
        // Reads the population stored above. With 610 people and natives at 3, the city goes to
        // 610 + 3 x 100 = 910.
        if (province->natives != 0 && city->GetPopulation() > kNativesJoinPopulation) {
            city->SetPopulation(city->GetPopulation() +
                                static_cast<float>(province->natives) * kNativesPerLevel);
            province->SetMapSymbolLevel(0);
        }
    }
    m_figures.colonies = colonies;
    // At least 1 is offered to the reserve, even when no province yields manpower.
    AddToCappedReserve(std::max(manpower, 1.0f));
}

float CCountry::GetWarFactor() const {
    return IsAtWar() ? 1.5f : 1.0f;
}

namespace {
float MinorFactor(const CCountry& country) {
    return country.m_major ? 1.0f : kMinorUpkeepFactor;
}
} // namespace

float CCountry::GetInfantryUpkeep() const {
    // The price is for 1000 men. For a major country at war with maintenance at 1, 20000 men at
    // price 12 cost 20000 x 12 x 0.001 x 1.5 / 240 = 1.5 a month; a minor one pays a tenth of
    // that.
    return static_cast<float>(GetInfantryCount()) * static_cast<float>(GetInfantryPrice()) *
           0.001f * GetWarFactor() * m_landMaintenance * kUpkeepShare * MinorFactor(*this);
}

float CCountry::GetCavalryUpkeep() const {
    return static_cast<float>(GetCavalryCount()) * static_cast<float>(GetCavalryPrice()) * 0.001f *
           GetWarFactor() * m_landMaintenance * kUpkeepShare * MinorFactor(*this);
}

float CCountry::GetArtilleryUpkeep() const {
    // Here the price covers 100 pieces, hence 0.01 where infantry and cavalry have 0.001.
    return static_cast<float>(GetArtilleryCount()) * static_cast<float>(GetArtilleryPrice()) *
           0.01f * GetWarFactor() * m_landMaintenance * kUpkeepShare * MinorFactor(*this);
}

float CCountry::GetWarshipUpkeep() const {
    // Ships are priced singly, so there is no scale factor, and the naval maintenance replaces the
    // land one. In peace 24 warships at price 10 cost a major country 1 a month at maintenance 1.
    return static_cast<float>(GetWarshipCount()) * static_cast<float>(GetWarshipPrice()) *
           GetWarFactor() * m_navalMaintenance * kUpkeepShare * MinorFactor(*this);
}

float CCountry::GetGalleyUpkeep() const {
    return static_cast<float>(GetGalleyCount()) * static_cast<float>(GetGalleyPrice()) *
           GetWarFactor() * m_navalMaintenance * kUpkeepShare * MinorFactor(*this);
}

float CCountry::GetTransportUpkeep() const {
    return static_cast<float>(GetTransportCount()) * static_cast<float>(GetTransportPrice()) *
           GetWarFactor() * m_navalMaintenance * kUpkeepShare * MinorFactor(*this);
}

std::array<int32_t, CCountry::UNIT_CLASSES> CCountry::GetUnitCounts() const {
    // Asks the hook once for all classes, where the six single getters below would each ask it
    // again.
    const std::array<int32_t, 6> totals = UnitTotals(*this);
    std::array<int32_t, UNIT_CLASSES> counts{};
    for (uint32_t unitClass = 0; unitClass < UNIT_CLASSES; ++unitClass)
        counts[unitClass] =
            SaturateToInt32(static_cast<int64_t>(m_keptUnits[unitClass]) + totals[unitClass]);
    return counts;
}

int32_t CCountry::GetInfantryCount() const {
    return CountOf(*this, UNIT_INFANTRY);
}
int32_t CCountry::GetCavalryCount() const {
    return CountOf(*this, UNIT_CAVALRY);
}
int32_t CCountry::GetArtilleryCount() const {
    return CountOf(*this, UNIT_ARTILLERY);
}
int32_t CCountry::GetWarshipCount() const {
    return CountOf(*this, UNIT_WARSHIPS);
}
int32_t CCountry::GetGalleyCount() const {
    return CountOf(*this, UNIT_GALLEYS);
}
int32_t CCountry::GetTransportCount() const {
    return CountOf(*this, UNIT_TRANSPORTS);
}

CLossesRecord* CCountry::GetLossRecord(int32_t cause) {
    // The pointer leads to the country's own record, so a caller writes straight into it; an
    // unknown cause gives null.
    switch (cause) {
    case LOSS_COMBAT:
        return &m_combatLosses;
    case LOSS_ATTRITION:
        return &m_attritionLosses;
    case LOSS_DISBAND:
        return &m_disbandLosses;
    default:
        return nullptr;
    }
}

void CCountry::RecordInfantryLoss(float amount, int32_t cause) {
    RecordLoss(*this, UNIT_INFANTRY, amount, cause);
}
void CCountry::RecordCavalryLoss(float amount, int32_t cause) {
    RecordLoss(*this, UNIT_CAVALRY, amount, cause);
}
void CCountry::RecordArtilleryLoss(float amount, int32_t cause) {
    RecordLoss(*this, UNIT_ARTILLERY, amount, cause);
}
void CCountry::RecordWarshipLoss(float amount, int32_t cause) {
    RecordLoss(*this, UNIT_WARSHIPS, amount, cause);
}
void CCountry::RecordGalleyLoss(float amount, int32_t cause) {
    RecordLoss(*this, UNIT_GALLEYS, amount, cause);
}
void CCountry::RecordTransportLoss(float amount, int32_t cause) {
    RecordLoss(*this, UNIT_TRANSPORTS, amount, cause);
}

// Has to run before DistributeMonthlyIncome, which sets m_income to 0 and would leave nothing to
// cover a shortfall.
void CCountry::PayMonthlyUpkeep() {
    // SpendMoney takes what the treasury lacks from this month's income for
    // the two maintenance kinds.
    SpendMoney(EXPENSE_ARMY_MAINTENANCE, GetInfantryUpkeep());
    SpendMoney(EXPENSE_ARMY_MAINTENANCE, GetCavalryUpkeep());
    SpendMoney(EXPENSE_ARMY_MAINTENANCE, GetArtilleryUpkeep());
    SpendMoney(EXPENSE_FLEET_MAINTENANCE, GetWarshipUpkeep());
    SpendMoney(EXPENSE_FLEET_MAINTENANCE, GetGalleyUpkeep());
    SpendMoney(EXPENSE_FLEET_MAINTENANCE, GetTransportUpkeep());
}

void CCountry::DistributeMonthlyIncome() {
    // One figure is taken for all the shares, so nothing booked during the advances below changes
    // what a later share receives.
    const float income = m_income;
    // Each level bought goes through the track's own advance: its notice,
    // the units' strengths and the blockades at the naval level that
    // allows them.
    struct Track {
        // A pointer, so that the loop can set the country's own share to 0 when its track is
        // finished.
        float* share;
        const Technology* technology;
        int32_t bonus;
        bool (CCountry::*advance)(int32_t amount);
    };
    const std::array<int32_t, 4> bonuses = GetResearchBonuses();
    const Track tracks[] = {
        {&m_navalShare, &m_technology.naval, bonuses[TECH_NAVAL], &CCountry::AdvanceNavalTech},
        {&m_landShare, &m_technology.land, bonuses[TECH_LAND], &CCountry::AdvanceLandTech},
        {&m_teShare, &m_technology.trade, bonuses[TECH_TRADE], &CCountry::AdvanceTradeTech},
        {&m_peShare, &m_technology.infra, bonuses[TECH_INFRA], &CCountry::AdvanceInfraTech},
    };
    for (const Track& track : tracks) {
        // An open track gets bonus and money together, cut to a whole number: a quarter of 101
        // plus a bonus of 3 is 28.25, so 28 is invested. A finished track sends its money to the
        // treasury without the bonus.
        const float amount = *track.share * income;
        if (track.technology->CanAdvance()) {
            (this->*track.advance)(Truncate(static_cast<float>(track.bonus) + amount));
        } else {
            AddToTreasury(amount);
            *track.share = 0.0f;
        }
    }
    // Stability buys with the infrastructure's bonus.
    const float stabilityAmount = m_stabilityShare * income;
    if (m_technology.stability.CanAdvance()) {
        m_technology.stability.Invest(
            Truncate(static_cast<float>(GetInfraResearchBonus()) + stabilityAmount));
    } else {
        // As with a finished track, the money is kept and the share drops to 0; the local player's
        // slider is told as well.
        AddToTreasury(stabilityAmount);
        m_stabilityShare = 0.0f;
        if (IsLocalHuman() && g_countryMonth.stabilitySliderToTreasury)
            g_countryMonth.stabilitySliderToTreasury();
    }
    AddToTreasury(m_treasuryShare * income);
    // Cleared only after the last share is paid. A second call in the same month would find no
    // income but would still invest the bonuses.
    m_income = 0.0f;
    // A stability of exactly -2 does not trigger this.
    if (GetStability() < -2.0)
        YearlyAndBankruptcyHook();
    // Runs last so that shares set to 0 above pass to the treasury share for the next month.
    NormaliseBudgetShares();
}

// Serves the shares in a fixed order: naval, land, stability, trade, infrastructure. Each takes at
// most what is left, so naval 0.5, land 0.4 and stability 0.3 become 0.5, 0.4 and 0.1, and the
// later ones get 0. The treasury share is always the remainder, whatever it held before.
void CCountry::NormaliseBudgetShares() {
    m_navalShare = Share01(m_navalShare);
    float rest = 1.0f - m_navalShare;
    for (float* share : {&m_landShare, &m_stabilityShare, &m_teShare, &m_peShare}) {
        *share = Share01(*share);
        if (*share > rest)
            *share = std::clamp(rest, 0.0f, 1.0f);
        rest -= *share;
    }
    m_treasuryShare = rest < 0.0f ? 0.0f : std::min(rest, 1.0f);
}

// Sums the full manpower of the controlled provinces, of which UpdateCities adds a twelfth each
// month.
void CCountry::ComputeManpowerLimit() {
    float limit = 0.0f;
    const int32_t self = static_cast<int32_t>(m_number);
    m_cities.ForEach([&limit, self](CCity* city) {
        const CProvince* province = city ? GetProvince(city->GetLocation()) : nullptr;
        if (province && province->GetControllerNumber() == self)
            limit += province->GetManpower();
    });
    // The floor comes before the tutorial factor, so a tutorial player's limit is at least 10 x 12
    // = 120.
    limit = std::max(limit, kMinManpowerLimit);
    if (CScenario::IsTutorial() && IsLocalHuman())
        limit *= kTutorialManpowerFactor;
    m_manpowerReference = limit;
}

void CCountry::CountLeaderKinds() {
    const auto count = g_countryMilitary.countLeaders;
    // Both counts are 0 when no hook is set.
    m_conquistadorCount = count ? count(*this, 2) : 0;
    m_explorerCount = count ? count(*this, 3) : 0;
}
