#pragma once
// Where the countries' units stand. The questions about the units in one
// province (who stands there, what they carry, how many regiments) used to
// walk every unit of every country; they ask this index instead. It holds,
// for each province, the units of the countries' unit lists standing there,
// in the order a walk of the lists meets them (the countries by number, each
// list from head to tail, nodes marked removed passed over), so every answer
// comes in the same order as before. On the first question after a country's
// unit list changed only that list is read again (its units' places given up
// and taken anew); a unit that changed its location is only taken from its
// old province's units into its new one's, at the place the walk would meet
// it.
#include <cstdint>
#include <span>
#include <vector>

#include "military/units/Unit.h"

class CCountry;

struct PlacedUnit {
    CCountry* country; // whose unit list holds the unit
    CUnit* unit;
};

// The units a question about one province goes through: for a province id
// every unit of the range stands there; for any other value the range holds
// the units standing outside the provinces, and only those whose location is
// the value count.
struct PlacedUnitRange {
    const PlacedUnit* first = nullptr;
    const PlacedUnit* last = nullptr;
    bool sift = false;
};
PlacedUnitRange UnitsPlacedIn(int32_t province);

// Told by a unit whose location changed.
void NoteUnitPlaced(const CUnit& unit);

// Moves on with every unit that changed its location and every change of a
// list the index watches: while it stands still (and the index has been
// asked since it last moved) every province holds the same units.
uint64_t UnitPlacementStamp();

// The standing clock moves on with each change of the units standing in a
// province (one come, one gone, the index made whole again) and of whether
// one of them retreats. StandingClock brings the index up to the units'
// locations and lists and gives the clock's value;
// UnitsStandingChangedSince(provinces, value, outlawsOnly) brings it up to
// date too and tells whether the units standing in any of the provinces (or
// their retreats) changed since the clock had that value: all units, or
// only the outlaws' (IsOutlawCountry) and the retreats.
uint64_t StandingClock();
// The standing clock's value when the outlaws' units standing anywhere (or
// a retreat) last changed: while it stands still, so do they.
uint64_t OutlawsStandingClock();
bool UnitsStandingChangedSince(std::span<const int32_t> provinces, uint64_t clock,
                               bool outlawsOnly = false);
// The same asked of each province on its own: those whose units standing
// changed are added to `changed`, in their order.
void UnitsStandingChangedIn(std::span<const int32_t> provinces, uint64_t clock, bool outlawsOnly,
                            std::vector<int32_t>& changed);

// Told by a unit that begins or ends a retreat where it stands.
void NoteUnitRetreat(const CUnit& unit);

// Calls visit(country, unit) for each unit standing in the province, in the
// order of the countries' unit lists. The visitor only reads: it must not
// move units or change unit lists (the range would go stale under it).
template <class Visit> void ForEachPlacedUnit(int32_t province, Visit&& visit) {
    const PlacedUnitRange range = UnitsPlacedIn(province);
    for (const PlacedUnit* placed = range.first; placed != range.last; ++placed)
        if (!range.sift || placed->unit->GetLocation() == province)
            visit(*placed->country, *placed->unit);
}

// Whether test(country, unit) holds for a unit standing in the province,
// asked in the same order; the walk ends at the first that passes. The
// test only reads, as a visitor above.
template <class Test> bool AnyPlacedUnit(int32_t province, Test&& test) {
    const PlacedUnitRange range = UnitsPlacedIn(province);
    for (const PlacedUnit* placed = range.first; placed != range.last; ++placed)
        if ((!range.sift || placed->unit->GetLocation() == province) &&
            test(*placed->country, *placed->unit))
            return true;
    return false;
}
