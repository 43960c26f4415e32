#include "military/units/UnitPlacement.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "world/Province.h"

namespace {

// One bucket per province record, and the last for every other location.
constexpr size_t kOutside = kProvinceSlots;
constexpr size_t kBuckets = kProvinceSlots + 1;

// A unit's place in the walk of the lists: the bucket it stands in at
// present, its order in the walk (the country's slot above, the place in
// its list below) and the next place of the same unit (a unit in two lists
// has two, both marked chained). A place given up holds no unit.
struct Spot {
    CUnit* unit;
    uint64_t order;
    uint32_t bucket;
    uint32_t nextOfUnit;
    bool chained;
};
constexpr uint32_t kNoSpot = UINT32_MAX;

uint64_t WalkOrder(size_t slot, size_t place) {
    return (static_cast<uint64_t>(slot) << 32) | place;
}

// The units of one bucket in walk order, with their orders in the walk.
struct Bucket {
    std::vector<PlacedUnit> units;
    std::vector<uint64_t> orders;
};

struct Index {
    std::vector<Bucket> buckets = std::vector<Bucket>(kBuckets);
    // Each bucket's number of units, kept small so that a question about a
    // province where nobody stands touches no bucket.
    std::vector<uint32_t> counts = std::vector<uint32_t>(kBuckets, 0);
    std::vector<Spot> spots;      // the places, given up ones among them
    std::vector<uint32_t> unused; // the places given up, for the next units
    // Each country slot's places, in its list's order.
    std::array<std::vector<uint32_t>, kCountrySlots> ofCountry;
    std::array<CCountry*, kCountrySlots> countries{};
    std::array<uint64_t, kCountrySlots> stamps{};
    // The stamp of the watched lists (the countries' unit lists among them)
    // when the lists were last found as the index has them.
    uint64_t watchedStamp = 0;
    bool made = false;
    // The standing clock (StandingClock) when each bucket's units last
    // changed, and its outlaws' units (see IsOutlawCountry), and when the
    // index was last made whole.
    std::vector<uint64_t> changedAt = std::vector<uint64_t>(kBuckets, 0);
    std::vector<uint64_t> outlawsChangedAt = std::vector<uint64_t>(kBuckets, 0);
    uint64_t madeAt = 0;
};

Index g_index;
uint64_t g_standingClock = 0;
// The clock when the outlaws' units (or a retreat) last changed anywhere,
// or the index was last made whole.
uint64_t g_outlawsStandingAt = 0;

// The bucket's units changed: a unit of the country slot came or went.
void NoteBucketChanged(size_t bucket, size_t slot) {
    ++g_standingClock;
    g_index.changedAt[bucket] = g_standingClock;
    if (IsOutlawCountry(static_cast<int64_t>(slot))) {
        g_index.outlawsChangedAt[bucket] = g_standingClock;
        g_outlawsStandingAt = g_standingClock;
    }
}

// The first places of the units placed elsewhere since the index was last
// brought up to date; moves are cheap to follow one by one, and so is a
// changed list, read again alone. Past the cap the index is made again.
std::vector<uint32_t> g_moved;
bool g_tooManyMoved = false;
constexpr size_t kMovedCap = 4096;
// The units that changed their location, ever.
uint64_t g_unitMoves = 0;
// The list nodes and units the last making met, in its order, and the room
// for the next one's.
std::vector<const void*> g_lastWalk;
std::vector<const void*> g_walkScratch;
// The country slots whose lists are read again, kept for their room.
std::vector<size_t> g_changedSlots;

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

// The slot's country and list are those the index holds for it.
bool SlotUnchanged(size_t slot) {
    const CCountry* country = g_countries[slot];
    return g_index.countries[slot] == country &&
           (!country || g_index.stamps[slot] == country->m_units.GetChangeStamp());
}

// Notes the slot's country and list as those the index holds, and watches
// the list.
void TakeSlot(size_t slot) {
    CCountry* country = g_countries[slot];
    g_index.countries[slot] = country;
    g_index.stamps[slot] = country ? country->m_units.GetChangeStamp() : 0;
    if (country)
        country->m_units.Watch();
}

// The countries and their lists are those the index was made from. The
// index watches the lists it was made from and the list of countries: a
// country comes into its slot only as it joins that list, and leaves it
// only as it is deleted, with its unit list. So while no watched list
// changed, neither the slots nor the lists did. The slots that changed are
// noted in g_changedSlots.
bool ListsUnchanged() {
    g_changedSlots.clear();
    if (g_index.watchedStamp == g_watchedListsStamp)
        return true;
    for (size_t slot = 0; slot < kCountrySlots; ++slot)
        if (!SlotUnchanged(slot))
            g_changedSlots.push_back(slot);
    if (!g_changedSlots.empty())
        return false;
    g_index.watchedStamp = g_watchedListsStamp;
    return true;
}

// Files the unit at a new place of the slot's country, at the end of its
// places so far (its place in the walk: above every place the country has):
// false when the unit has a place already (a unit in two lists, or twice in
// one), which only a making of the whole index chains.
bool PlaceUnit(size_t slot, CCountry& country, CUnit& unit, bool chain, size_t place) {
    Index& index = g_index;
    std::vector<uint32_t>& places = index.ofCountry[slot];
    const uint64_t order = WalkOrder(slot, place);
    const auto bucket = static_cast<uint32_t>(BucketOf(unit.GetLocation()));
    uint32_t spot;
    if (!index.unused.empty()) {
        spot = index.unused.back();
        index.unused.pop_back();
    } else {
        spot = static_cast<uint32_t>(index.spots.size());
        index.spots.push_back({});
    }
    bool chained = false;
    if (PlacedAt(unit, unit.placedAt)) {
        if (!chain) {
            index.unused.push_back(spot);
            return false;
        }
        // A unit met again is chained behind its earlier places.
        uint32_t last = unit.placedAt;
        index.spots[last].chained = true;
        while (index.spots[last].nextOfUnit != kNoSpot)
            last = index.spots[last].nextOfUnit;
        index.spots[last].nextOfUnit = spot;
        chained = true;
    } else {
        unit.placedAt = spot;
    }
    index.spots[spot] = {&unit, order, bucket, kNoSpot, chained};
    places.push_back(spot);
    Bucket& to = index.buckets[bucket];
    // A whole making meets the places in order, each at its bucket's end.
    if (to.orders.empty() || to.orders.back() < order) {
        to.orders.push_back(order);
        to.units.push_back({&country, &unit});
    } else {
        const auto in = std::lower_bound(to.orders.begin(), to.orders.end(), order);
        to.units.insert(to.units.begin() + (in - to.orders.begin()), PlacedUnit{&country, &unit});
        to.orders.insert(in, order);
    }
    ++index.counts[bucket];
    NoteBucketChanged(bucket, slot);
    return true;
}

void Make() {
    Index& index = g_index;
    index.madeAt = ++g_standingClock;
    g_outlawsStandingAt = index.madeAt;
    // Only the buckets of the places in the walk hold units.
    for (const Spot& spot : index.spots) {
        Bucket& bucket = index.buckets[spot.bucket];
        bucket.units.clear();
        bucket.orders.clear();
        index.counts[spot.bucket] = 0;
    }
    index.spots.clear();
    index.unused.clear();
    for (std::vector<uint32_t>& places : index.ofCountry)
        places.clear();
    // The walk of the lists, as WalkUnits. The lists change little between
    // two walks: what the last walk met a little further on is fetched
    // ahead of its turn (a fetch of memory gone since does no harm).
    std::vector<const void*>& met = g_walkScratch;
    const std::vector<const void*>& ahead = g_lastWalk;
    constexpr size_t kAhead = 16;
    met.clear();
    for (size_t slot = 0; slot < kCountrySlots; ++slot) {
        CCountry* country = g_countries[slot];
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
            PlaceUnit(slot, *country, *node->item, true, index.ofCountry[slot].size());
        }
    }
    g_lastWalk.swap(met);
    for (size_t slot = 0; slot < kCountrySlots; ++slot)
        TakeSlot(slot);
    g_countryList.Watch();
    index.watchedStamp = g_watchedListsStamp;
    index.made = true;
    g_moved.clear();
    g_tooManyMoved = false;
}

// Takes the place out of its bucket.
void Unfile(const Spot& spot) {
    Bucket& from = g_index.buckets[spot.bucket];
    const auto out = std::lower_bound(from.orders.begin(), from.orders.end(), spot.order);
    from.units.erase(from.units.begin() + (out - from.orders.begin()));
    from.orders.erase(out);
    --g_index.counts[spot.bucket];
    NoteBucketChanged(spot.bucket, static_cast<size_t>(spot.order >> 32));
}

// Takes the unit at the place out of its bucket and puts it into the bucket
// of its location, where the walk would meet it.
void Replace(uint32_t spot) {
    Spot& at = g_index.spots[spot];
    const auto bucket = static_cast<uint32_t>(BucketOf(at.unit->GetLocation()));
    if (bucket == at.bucket)
        return;
    Bucket& from = g_index.buckets[at.bucket];
    const auto out = std::lower_bound(from.orders.begin(), from.orders.end(), at.order);
    const PlacedUnit placed = from.units[static_cast<size_t>(out - from.orders.begin())];
    Unfile(at);
    Bucket& to = g_index.buckets[bucket];
    const auto in = std::lower_bound(to.orders.begin(), to.orders.end(), at.order);
    to.units.insert(to.units.begin() + (in - to.orders.begin()), placed);
    to.orders.insert(in, at.order);
    ++g_index.counts[bucket];
    NoteBucketChanged(bucket, static_cast<size_t>(at.order >> 32));
    at.bucket = bucket;
}

// Gives up the place and takes its unit out of its bucket.
void GiveUp(uint32_t spot) {
    Unfile(g_index.spots[spot]);
    g_index.spots[spot].unit = nullptr;
    g_index.unused.push_back(spot);
}

// A unit new to a changed list, placed once every changed list is walked.
struct Newcomer {
    size_t slot;
    CUnit* unit;
};
std::vector<Newcomer> g_newcomers;
std::vector<uint32_t> g_keptPlaces;

// Walks the changed slot's list beside the places it had. A unit met at a
// place of its own keeps it (its order in the walk stands), and the places
// before it that no unit met give theirs up: their units left the list. A
// unit without a place of the slot is new to the list and is noted, to be
// placed after the others; a unit kept after a new one asks for a whole
// making (false), as does a unit of two places. The units of the places
// given up may be gone: neither they nor the units they point to are read.
bool WalkChangedList(size_t slot) {
    Index& index = g_index;
    std::vector<uint32_t>& places = index.ofCountry[slot];
    CCountry* country = g_countries[slot];
    if (index.countries[slot] != country) {
        for (const uint32_t spot : places)
            GiveUp(spot);
        places.clear();
    }
    if (!country)
        return true;
    std::vector<uint32_t>& kept = g_keptPlaces;
    kept.clear();
    size_t next = 0; // the first of the old places not met nor given up
    bool newcomers = false;
    CLinkedList<CUnit>::CListPosition node = nullptr;
    for (country->m_units.GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node)) {
        if (node->removed || !node->item)
            continue;
        CUnit& unit = *node->item;
        const uint32_t at = unit.placedAt;
        // A place of this slot still held lies ahead of next: the places
        // met or given up are behind it, and those given up hold no unit.
        if (PlacedAt(unit, at) && (index.spots[at].order >> 32) == slot) {
            if (newcomers || index.spots[at].chained)
                return false;
            while (next < places.size() && places[next] != at)
                GiveUp(places[next++]);
            if (next == places.size())
                return false; // not among the slot's places: never so
            kept.push_back(places[next++]);
            continue;
        }
        newcomers = true;
        g_newcomers.push_back({slot, &unit});
    }
    for (; next < places.size(); ++next)
        GiveUp(places[next]);
    places.swap(kept);
    return true;
}

// Walks the changed slots' lists beside the places they had and places the
// units new to them, and follows the moves of the units of every list:
// false when only a whole making can follow (a unit met in two lists, or
// twice in one, or a unit kept after one new to its list).
bool Refresh() {
    Index& index = g_index;
    for (const size_t slot : g_changedSlots)
        for (const uint32_t spot : index.ofCountry[slot])
            if (index.spots[spot].chained)
                return false;
    g_newcomers.clear();
    for (const size_t slot : g_changedSlots)
        if (!WalkChangedList(slot))
            return false;
    // Every place still held is of a unit met in its list, so alive.
    for (const uint32_t first : g_moved)
        if (index.spots[first].unit)
            for (uint32_t spot = first; spot != kNoSpot; spot = index.spots[spot].nextOfUnit)
                Replace(spot);
    g_moved.clear();
    for (const Newcomer& newcomer : g_newcomers) {
        const std::vector<uint32_t>& places = index.ofCountry[newcomer.slot];
        const uint64_t last =
            places.empty() ? 0 : (index.spots[places.back()].order & 0xFFFFFFFFu) + 1;
        if (last > UINT32_MAX ||
            !PlaceUnit(newcomer.slot, *g_countries[newcomer.slot], *newcomer.unit, false, last))
            return false;
    }
    for (const size_t slot : g_changedSlots)
        TakeSlot(slot);
    g_countryList.Watch();
    index.watchedStamp = g_watchedListsStamp;
    return true;
}

// Brings the index up to the units' locations and lists.
void Update() {
    if (!g_index.made || g_tooManyMoved) {
        Make();
        return;
    }
    if (!ListsUnchanged()) {
        if (!Refresh())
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

uint64_t StandingClock() {
    Update();
    return g_standingClock;
}

uint64_t OutlawsStandingClock() {
    Update();
    return g_outlawsStandingAt;
}

bool UnitsStandingChangedSince(std::span<const int32_t> provinces, uint64_t clock,
                               bool outlawsOnly) {
    Update();
    if (g_index.madeAt > clock)
        return true;
    const std::vector<uint64_t>& changedAt =
        outlawsOnly ? g_index.outlawsChangedAt : g_index.changedAt;
    for (const int32_t province : provinces)
        if (changedAt[BucketOf(province)] > clock)
            return true;
    return false;
}

void UnitsStandingChangedIn(std::span<const int32_t> provinces, uint64_t clock, bool outlawsOnly,
                            std::vector<int32_t>& changed) {
    Update();
    const std::vector<uint64_t>& changedAt =
        outlawsOnly ? g_index.outlawsChangedAt : g_index.changedAt;
    for (const int32_t province : provinces)
        if (g_index.madeAt > clock || changedAt[BucketOf(province)] > clock)
            changed.push_back(province);
}

void NoteUnitRetreat(const CUnit& unit) {
    // Whoever holds it: the outlaws' units count too.
    const size_t bucket = BucketOf(unit.GetLocation());
    ++g_standingClock;
    g_index.changedAt[bucket] = g_standingClock;
    g_index.outlawsChangedAt[bucket] = g_standingClock;
    g_outlawsStandingAt = g_standingClock;
}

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
