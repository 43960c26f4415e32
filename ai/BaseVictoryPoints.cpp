// The base victory points' monthly step, which the country's month runs
// through its seam (g_countryMonth.victoryPointsMonth). Every addition goes
// through the country's own, which adds only while the base-victory-points
// option is on and adds the same to the rank score.
#include "ai/BaseVictoryPoints.h"

#include <algorithm>
#include <array>
#include <vector>

#include "country/core/Country.h"
#include "country/seams/MonthlyUpdate.h"
#include "world/Province.h"

namespace {

constexpr uint32_t kEconomyPoints = 0;
constexpr uint32_t kDiplomacyPoints = 3;

// The seven figures compared between the countries. Without `forces` the
// two figures of the land and sea forces are left at 0 (not counted).
std::array<float, 7> FiguresOf(const CCountry& country, bool forces = true) {
    const std::array<int32_t, CCountry::UNIT_CLASSES> counts =
        forces ? country.GetUnitCounts() : std::array<int32_t, CCountry::UNIT_CLASSES>{};
    return {static_cast<float>(country.m_figures.totalIncome),
            100.0f * static_cast<float>(counts[CCountry::UNIT_ARTILLERY]) +
                static_cast<float>(counts[CCountry::UNIT_CAVALRY]) +
                static_cast<float>(counts[CCountry::UNIT_INFANTRY]),
            static_cast<float>(counts[CCountry::UNIT_WARSHIPS]) +
                static_cast<float>(counts[CCountry::UNIT_GALLEYS]) +
                static_cast<float>(counts[CCountry::UNIT_TRANSPORTS]),
            static_cast<float>(country.m_technology.land.level),
            static_cast<float>(country.m_technology.naval.level),
            static_cast<float>(country.m_technology.infra.level),
            static_cast<float>(country.m_technology.trade.level)};
}

} // namespace

void BaseVictoryPointsMonth(CCountry& country) {
    country.AddBaseVictoryPoints(kEconomyPoints,
                                 0.013888f * static_cast<float>(country.GetStability()));
    std::vector<int32_t> owned;
    country.m_ownedProvinces.ForEach([&owned](int32_t id) { owned.push_back(id); });
    for (int32_t id : owned) {
        const CProvince* province =
            id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
        if (province && province->GetControllerNumber() == 98)
            country.AddBaseVictoryPoints(kEconomyPoints, -0.1f);
    }
    if (!country.IsAtWar())
        country.AddBaseVictoryPoints(kDiplomacyPoints, 0.09166667f);
    std::array<float, 7> mine = FiguresOf(country);
    // A figure not above 0 earns nothing whatever the others have: once
    // none is left above 0 (`earning` counts them) the others need not be
    // asked, and their forces only while one of those two figures is.
    const auto earns = [](float figure) { return figure > 0.0f; };
    auto earning = std::count_if(mine.begin(), mine.end(), earns);
    for (CCountry* other : g_countries) {
        if (earning == 0)
            break;
        if (!other || other == &country)
            continue;
        const std::array<float, 7> theirs = FiguresOf(*other, earns(mine[1]) || earns(mine[2]));
        for (size_t i = 0; i < mine.size(); ++i)
            if (theirs[i] > mine[i]) {
                earning -= earns(mine[i]) ? 1 : 0;
                mine[i] = 0.0f;
            }
    }
    for (float figure : mine)
        if (earns(figure))
            country.AddBaseVictoryPoints(kEconomyPoints, 0.041666f);
}

namespace {

const bool g_registered = [] {
    g_countryMonth.victoryPointsMonth = &BaseVictoryPointsMonth;
    return true;
}();

} // namespace
