#include "military/units/UnitPlacement.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "country/core/Country.h"
#include "world/Province.h"

namespace {

// One bucket per province record, and the last for every other location.
constexpr size_t kOutside = kProvinceSlots;
constexpr size_t kBuckets = kProvinceSlots + 1;

struct Index {
    std::vector<PlacedUnit> units;              // by bucket, in walk order within each
    std::array<uint32_t, kBuckets + 1> begin{}; // bucket b: units[begin[b] .. begin[b + 1])
    std::array<const CCountry*, kCountrySlots> countries{};
    std::array<uint64_t, kCountrySlots> stamps{};
    uint64_t placements = 0;
    bool made = false;
};

Index g_index;
uint64_t g_placements = 0; // moves on with every unit placed elsewhere

size_t BucketOf(int32_t location) {
    return location >= 0 && static_cast<size_t>(location) < kOutside ? static_cast<size_t>(location)
                                                                     : kOutside;
}

// Each unit of the countries' lists, in walk order.
template <class Visit> void WalkUnits(Visit&& visit) {
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        CLinkedList<CUnit>::CListPosition node = nullptr;
        for (country->m_units.GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node))
            if (!node->removed && node->item)
                visit(*country, *node->item);
    }
}

bool Current() {
    if (!g_index.made || g_index.placements != g_placements)
        return false;
    for (size_t slot = 0; slot < kCountrySlots; ++slot) {
        const CCountry* country = g_countries[slot];
        if (g_index.countries[slot] != country ||
            (country && g_index.stamps[slot] != country->m_units.GetChangeStamp()))
            return false;
    }
    return true;
}

void Make() {
    Index& index = g_index;
    index.begin.fill(0);
    size_t total = 0;
    WalkUnits([&](CCountry&, CUnit& unit) {
        ++index.begin[BucketOf(unit.GetLocation()) + 1];
        ++total;
    });
    for (size_t b = 1; b <= kBuckets; ++b)
        index.begin[b] += index.begin[b - 1];
    index.units.resize(total);
    std::array<uint32_t, kBuckets> next{};
    std::copy(index.begin.begin(), index.begin.end() - 1, next.begin());
    WalkUnits([&](CCountry& country, CUnit& unit) {
        index.units[next[BucketOf(unit.GetLocation())]++] = {&country, &unit};
    });
    for (size_t slot = 0; slot < kCountrySlots; ++slot) {
        const CCountry* country = g_countries[slot];
        index.countries[slot] = country;
        index.stamps[slot] = country ? country->m_units.GetChangeStamp() : 0;
    }
    index.placements = g_placements;
    index.made = true;
}

#ifndef NDEBUG
// A debug build checks each answer against a walk of every unit.
void CheckAgainstWalk(int32_t province, const PlacedUnitRange& range) {
    std::vector<PlacedUnit> walked;
    WalkUnits([&](CCountry& country, CUnit& unit) {
        if (unit.GetLocation() == province)
            walked.push_back({&country, &unit});
    });
    size_t i = 0;
    bool same = true;
    for (const PlacedUnit* placed = range.first; placed != range.last && same; ++placed) {
        if (range.sift && placed->unit->GetLocation() != province)
            continue;
        same = i < walked.size() && walked[i].country == placed->country &&
               walked[i].unit == placed->unit;
        ++i;
    }
    if (!same || i != walked.size()) {
        std::fprintf(stderr, "the unit placement index went stale (province %d)\n", province);
        std::abort();
    }
}
#endif

} // namespace

void NoteUnitPlaced() {
    ++g_placements;
}

PlacedUnitRange UnitsPlacedIn(int32_t province) {
    if (!Current())
        Make();
    const size_t bucket = BucketOf(province);
    PlacedUnitRange range;
    range.first = g_index.units.data() + g_index.begin[bucket];
    range.last = g_index.units.data() + g_index.begin[bucket + 1];
    range.sift = bucket == kOutside;
#ifndef NDEBUG
    CheckAgainstWalk(province, range);
#endif
    return range;
}
