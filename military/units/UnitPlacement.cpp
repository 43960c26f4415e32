#include "military/units/UnitPlacement.h"

#include <algorithm>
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

// A unit's place in the walk of the lists: the bucket it stands in at present
// and the next place of the same unit (a unit in two lists has two).
struct Spot {
    CUnit* unit;
    uint32_t bucket;
    uint32_t nextOfUnit;
};
constexpr uint32_t kNoSpot = UINT32_MAX;

// The units of one bucket in walk order, with their places in the walk.
struct Bucket {
    std::vector<PlacedUnit> units;
    std::vector<uint32_t> spots;
};

struct Index {
    std::vector<Bucket> buckets = std::vector<Bucket>(kBuckets);
    // Each bucket's number of units, kept small so that a question about a
    // province where nobody stands touches no bucket.
    std::vector<uint32_t> counts = std::vector<uint32_t>(kBuckets, 0);
    std::vector<Spot> spots; // by place in the walk
    std::array<CCountry*, kCountrySlots> countries{};
    std::array<uint64_t, kCountrySlots> stamps{};
    // The stamp of the watched lists (the countries' unit lists among them)
    // when the lists were last found as the index has them.
    uint64_t watchedStamp = 0;
    bool made = false;
};

Index g_index;
// The first places of the units placed elsewhere since the index was made;
// moves are cheap to follow one by one, a changed list has the index made
// again. Past the cap the index is made again too.
std::vector<uint32_t> g_moved;
bool g_tooManyMoved = false;
constexpr size_t kMovedCap = 4096;
// The units that changed their location, ever.
uint64_t g_unitMoves = 0;
// The list nodes and units the last making met, in its order, and the room
// for the next one's.
std::vector<const void*> g_lastWalk;
std::vector<const void*> g_walkScratch;

// The place is the unit's in the index as it stands (as it is being made).
bool PlacedAt(const CUnit& unit, uint32_t spot) {
    return spot < g_index.spots.size() && g_index.spots[spot].unit == &unit;
}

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

// The countries and their lists are those the index was made from. The
// index watches the lists it was made from and the list of countries: a
// country comes into its slot only as it joins that list, and leaves it
// only as it is deleted, with its unit list. So while no watched list
// changed, neither the slots nor the lists did.
bool ListsUnchanged() {
    if (!g_index.made)
        return false;
    if (g_index.watchedStamp == g_watchedListsStamp)
        return true;
    for (size_t slot = 0; slot < kCountrySlots; ++slot) {
        const CCountry* country = g_countries[slot];
        if (g_index.countries[slot] != country ||
            (country && g_index.stamps[slot] != country->m_units.GetChangeStamp()))
            return false;
    }
    g_index.watchedStamp = g_watchedListsStamp;
    return true;
}

void Make() {
    Index& index = g_index;
    // Only the buckets of the places in the walk hold units.
    for (const Spot& spot : index.spots) {
        Bucket& bucket = index.buckets[spot.bucket];
        bucket.units.clear();
        bucket.spots.clear();
        index.counts[spot.bucket] = 0;
    }
    index.spots.clear();
    const auto place = [&](CCountry& country, CUnit& unit) {
        const auto spot = static_cast<uint32_t>(index.spots.size());
        if (PlacedAt(unit, unit.placedAt)) {
            // A unit met again is chained behind its earlier places.
            uint32_t last = unit.placedAt;
            while (index.spots[last].nextOfUnit != kNoSpot)
                last = index.spots[last].nextOfUnit;
            index.spots[last].nextOfUnit = spot;
        } else {
            unit.placedAt = spot;
        }
        const auto bucket = static_cast<uint32_t>(BucketOf(unit.GetLocation()));
        index.spots.push_back({&unit, bucket, kNoSpot});
        index.buckets[bucket].units.push_back({&country, &unit});
        index.buckets[bucket].spots.push_back(spot);
        ++index.counts[bucket];
    };
    // The walk of the lists, as WalkUnits. The lists change little between
    // two walks: what the last walk met a little further on is fetched
    // ahead of its turn (a fetch of memory gone since does no harm).
    std::vector<const void*>& met = g_walkScratch;
    const std::vector<const void*>& ahead = g_lastWalk;
    constexpr size_t kAhead = 16;
    met.clear();
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        CLinkedList<CUnit>::CListPosition node = nullptr;
        for (country->m_units.GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node)) {
            if (met.size() + kAhead < ahead.size())
                __builtin_prefetch(ahead[met.size() + kAhead]);
            met.push_back(node);
            if (node->removed || !node->item)
                continue;
            if (met.size() + kAhead < ahead.size())
                __builtin_prefetch(ahead[met.size() + kAhead]);
            met.push_back(&node->item->placedAt);
            place(*country, *node->item);
        }
    }
    g_lastWalk.swap(met);
    for (size_t slot = 0; slot < kCountrySlots; ++slot) {
        CCountry* country = g_countries[slot];
        index.countries[slot] = country;
        index.stamps[slot] = country ? country->m_units.GetChangeStamp() : 0;
        if (country)
            country->m_units.Watch();
    }
    g_countryList.Watch();
    index.watchedStamp = g_watchedListsStamp;
    index.made = true;
    g_moved.clear();
    g_tooManyMoved = false;
}

// Takes the unit at the place out of its bucket and puts it into the bucket
// of its location, where the walk would meet it.
void Replace(uint32_t spot) {
    Spot& at = g_index.spots[spot];
    const auto bucket = static_cast<uint32_t>(BucketOf(at.unit->GetLocation()));
    if (bucket == at.bucket)
        return;
    Bucket& from = g_index.buckets[at.bucket];
    const auto out = std::lower_bound(from.spots.begin(), from.spots.end(), spot);
    const auto outAt = out - from.spots.begin();
    const PlacedUnit placed = from.units[static_cast<size_t>(outAt)];
    from.spots.erase(out);
    from.units.erase(from.units.begin() + outAt);
    --g_index.counts[at.bucket];
    Bucket& to = g_index.buckets[bucket];
    const auto in = std::lower_bound(to.spots.begin(), to.spots.end(), spot);
    const auto inAt = in - to.spots.begin();
    to.spots.insert(in, spot);
    to.units.insert(to.units.begin() + inAt, placed);
    ++g_index.counts[bucket];
    at.bucket = bucket;
}

// Brings the index up to the units' locations and lists.
void Update() {
    if (!ListsUnchanged() || g_tooManyMoved) {
        Make();
        return;
    }
    // With the lists unchanged every place noted is still its unit's, and
    // the unit still in a list, so alive.
    for (const uint32_t first : g_moved)
        for (uint32_t spot = first; spot != kNoSpot; spot = g_index.spots[spot].nextOfUnit)
            Replace(spot);
    g_moved.clear();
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

uint64_t UnitPlacementStamp() {
    return g_watchedListsStamp + g_unitMoves;
}

void NoteUnitPlaced(const CUnit& unit) {
    ++g_unitMoves;
    // A unit the index does not hold stands in no list (or a list changed,
    // and the index is made again anyway).
    if (g_tooManyMoved || !PlacedAt(unit, unit.placedAt))
        return;
    if (g_moved.size() >= kMovedCap) {
        g_moved.clear();
        g_tooManyMoved = true;
        return;
    }
    g_moved.push_back(unit.placedAt);
}

PlacedUnitRange UnitsPlacedIn(int32_t province) {
    Update();
    PlacedUnitRange range;
    const size_t at = BucketOf(province);
    range.sift = at == kOutside;
    if (g_index.counts[at] != 0) {
        const Bucket& bucket = g_index.buckets[at];
        range.first = bucket.units.data();
        range.last = bucket.units.data() + bucket.units.size();
    }
#ifndef NDEBUG
    CheckAgainstWalk(province, range);
#endif
    return range;
}
