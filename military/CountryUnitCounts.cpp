// What a country's month asks of its units: the troops inside its armies
// and fleets, and how many of its leaders are conquistadors or explorers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "country/core/Country.h"
#include "country/economy/ProvinceFigures.h"
#include "country/seams/CountryMilitary.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"

namespace {

// Taken up to the next whole number, held within 0..INT32_MAX (NaN: 0).
int32_t Ceil(float value) {
    const float up = std::ceil(value);
    if (!(up > 0.0f))
        return 0;
    if (up >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(up);
}

template <class T, class F> void Walk(const CLinkedList<T>& list, F&& function) {
    typename CLinkedList<T>::CListPosition position = nullptr;
    list.GetHeadPosition(position);
    for (; position; CLinkedList<T>::MoveNext(position))
        if (!position->removed && position->item)
            function(*position->item);
}

// A total with the amount added, held within 0..INT32_MAX.
void Add(int32_t& total, int32_t amount) {
    const int64_t sum = static_cast<int64_t>(total) + amount;
    total = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

void AddArmy(const CLandUnit& army, std::array<int32_t, 6>& totals) {
    Add(totals[0], army.GetRoundedInfantry());
    Add(totals[1], army.GetRoundedCavalry());
    Add(totals[2], army.GetRoundedArtillery());
}

// A fleet's strengths are its warships, galleys and transports; the armies
// it carries count here and not on their own. Answers whether every unit of
// the list names the country and every army a fleet carries names that
// fleet: then the country's own figures stamp tells when the sum changes.
bool SumUnitTotals(const CCountry& country, std::array<int32_t, 6>& totals) {
    totals.fill(0);
    bool own = true;
    Walk(country.m_units, [&totals, &own, &country](const CUnit& unit) {
        own = own && unit.GetOwner() == &country;
        if (unit.IsFleet()) {
            const auto& fleet = static_cast<const CNavalUnit&>(unit);
            Add(totals[3], Ceil(fleet.GetStrength(0)));
            Add(totals[4], Ceil(fleet.GetStrength(1)));
            Add(totals[5], Ceil(fleet.GetStrength(2)));
            Walk(fleet.GetCargo(), [&totals, &own, &fleet](const CLandUnit& army) {
                own = own && army.GetCarrier() == &fleet;
                AddArmy(army, totals);
            });
            return;
        }
        const auto& army = static_cast<const CLandUnit&>(unit);
        if (!army.GetCarrier())
            AddArmy(army, totals);
    });
    return own;
}

// The totals last summed for a country slot. They read only the country's
// unit list, the units' strengths and the fleets' cargo, so they hold while
// the list's stamp and the units' figures stamp stand still; a list whose
// units are all the country's own, with their cargo, is followed by the
// country's own figures stamp, which other countries' losses leave alone.
struct KeptTotals {
    const CCountry* country = nullptr;
    uint64_t listStamp = 0;
    bool own = false;
    uint64_t figuresStamp = 0; // the country's own stamp where own, else the units' stamp
    std::array<int32_t, 6> totals{};
};
std::array<KeptTotals, kCountrySlots> g_keptTotals;

uint64_t FiguresStampFor(const CCountry& country, bool own) {
    return own ? CUnit::FiguresStampOf(country) : CUnit::FiguresStamp();
}

void CountryUnitTotals(const CCountry& country, std::array<int32_t, 6>& totals) {
    KeptTotals& kept = g_keptTotals[country.GetNumber() % kCountrySlots];
    if (kept.country == &country && kept.listStamp == country.m_units.GetChangeStamp() &&
        kept.figuresStamp == FiguresStampFor(country, kept.own)) {
        totals = kept.totals;
#ifndef NDEBUG
        // A debug build checks each kept answer against a fresh sum.
        std::array<int32_t, 6> summed{};
        SumUnitTotals(country, summed);
        if (summed != totals) {
            std::fprintf(stderr, "the kept unit totals of country %u went stale\n",
                         country.GetNumber());
            std::abort();
        }
#endif
        return;
    }
    const bool own = SumUnitTotals(country, totals);
    kept = {&country, country.m_units.GetChangeStamp(), own, FiguresStampFor(country, own), totals};
}

int32_t CountCountryLeaders(const CCountry& country, int32_t category) {
    int32_t count = 0;
    Walk(country.m_units, [&count, category](const CUnit& unit) {
        Walk(unit.GetLeaders(), [&count, category](const CLeader& leader) {
            if (leader.category == category)
                ++count;
        });
    });
    return count;
}

// The best manoeuvre of the conquistadors and explorers leading the
// country's units in the province; 0 when none.
float BestExplorerManeuver(const CCountry& country, int32_t province) {
    float best = 0.0f;
    Walk(country.m_units, [&best, province](const CUnit& unit) {
        if (unit.GetLocation() != province)
            return;
        Walk(unit.GetLeaders(), [&best](const CLeader& leader) {
            if (leader.category == LEADER_CONQUISTADOR || leader.category == LEADER_EXPLORER)
                best = std::max(best, static_cast<float>(leader.manoeuvre));
        });
    });
    return best;
}

const bool g_countryUnitCountsRegistered = [] {
    g_countryMilitary.unitTotals = CountryUnitTotals;
    g_countryMilitary.countLeaders = CountCountryLeaders;
    g_countryEconomyInputs.bestExplorerManeuver = BestExplorerManeuver;
    return true;
}();

} // namespace
