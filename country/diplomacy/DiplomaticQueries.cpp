/*
 * Answers hostility, access and map colour questions by handing them to the asking country's own
 * methods and relation records, with fallback answers for numbers that have no country. A static
 * initialiser plugs these answers into the path search and map mode hooks, so those two reach them
 * through function pointers.
 */
#include "country/diplomacy/DiplomaticQueries.h"

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "world/MapModes.h"
#include "world/PathSearch.h"
#include "world/Province.h"

namespace {

constexpr int64_t kFirstOutlaw = 96;
constexpr int64_t kLastOutlaw = 98;

// Null when the number has no country, so callers must test the result before reading it.
const CRelation* RelationOf(int64_t country, int64_t n) {
    const CCountry* self = CountryOfNumber(country);
    return self ? self->m_diplomacy.GetRelation(n) : nullptr;
}

// A casus belli of the relation: the claim on a held province (permanent)
// or an entry of the list.
bool HoldsCasusBelli(const CRelation* relation) {
    return relation && (relation->claimHeld || !relation->casusBelli.empty());
}

// The value is unused; initialising it runs the lambda, which fills the hooks during static
// initialisation.
const bool g_registered = [] {
    g_pathSearchHooks.countryIsHostileTo = [](int32_t country, int32_t other) {
        return CountryIsHostileTo(country, other);
    };
    g_pathSearchHooks.countryGrantsAccess = [](int32_t country, int32_t other) {
        return CountryHasAccessTo(country, other);
    };
    g_pathSearchHooks.countryMayEnter = [](int32_t country, const CProvince& province) {
        const CCountry* self = CountryOfNumber(country);
        return self && self->MayEnterProvince(province.GetNumber());
    };
    g_mapModeHooks.diplomacy = [](int32_t viewer, int32_t owner, int32_t& colour, int32_t& shade) {
        DiplomacyColourOf(viewer, owner, colour, shade);
    };
    g_mapModeHooks.relation = [](int32_t viewer, int32_t owner) -> int32_t {
        const CRelation* relation = RelationOf(viewer, owner);
        // The cast drops the fraction toward zero, so -12.7 becomes -12; a missing relation also
        // reads as 0.
        return relation ? static_cast<int32_t>(relation->GetValue()) : 0;
    };
    return true;
}();

} // namespace

bool IsOutlawCountry(int64_t n) {
    return n >= kFirstOutlaw && n <= kLastOutlaw;
}

bool OnlyOutlawsHostileTo(int64_t country) {
    if (IsOutlawCountry(country))
        return false;
    // Outlaw numbers are skipped because their hostility is expected; one other hostile country
    // settles the answer.
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (!IsOutlawCountry(number) && CountryOfNumber(number) &&
            CountryIsHostileTo(number, country))
            return false;
    return true;
}

bool CountryIsHostileTo(int64_t country, int64_t n) {
    if (const CCountry* self = CountryOfNumber(country))
        return self->IsHostileTo(n);
    // Without a country object only the numbers decide: 97 against 12 is hostile, 97 against
    // itself is not.
    return country != n && (IsOutlawCountry(country) || IsOutlawCountry(n));
}

bool CountryHasAccessTo(int64_t country, int64_t n) {
    if (const CCountry* self = CountryOfNumber(country))
        return self->HasAccessTo(n);
    return country == n && country >= 0 && country < kCountrySlots;
}

void DiplomacyColourOf(int64_t viewer, int64_t owner, int32_t& colour, int32_t& shade) {
    // Set first so that every early return, and a pass with no matching rule, leaves valid output.
    colour = kColourLand;
    shade = 0;
    const CCountry* self = CountryOfNumber(viewer);
    if (!self || owner < 0)
        return;
    if (viewer == owner) {
        colour = kColourFriend;
        return;
    }
    const CCountryDiplomacy& diplomacy = self->m_diplomacy;
    const CRelation* toward = diplomacy.GetRelation(owner);
    // The owner's record of the viewer, the reverse of the one above; null if the owner has no
    // country.
    const CRelation* from = RelationOf(owner, viewer);
    const CCountry* other = CountryOfNumber(owner);
    struct Rule {
        bool holds;
        int32_t colour;
        int32_t shade;
    };
    // Order is priority. Every condition is evaluated while the array is built, so each needs its
    // own null guard. An owner holding a casus belli against a viewer who has the military flag
    // toward it gives foe 12, not friend 18.
    const Rule rules[] = {
        {diplomacy.IsAtWarWith(owner), kColourFoe, 0},
        {toward && toward->sameSide, kColourFriend, 6},
        {diplomacy.IsOverlordOf(owner) || (other && other->m_diplomacy.IsOverlordOf(viewer)),
         kColourFriend, 12},
        {HoldsCasusBelli(from), kColourFoe, 12},
        {toward && toward->military, kColourFriend, 18},
        {HoldsCasusBelli(toward), kColourFoe, 18},
        {toward && toward->dynastic, kColourFriend, 24},
    };
    for (const Rule& rule : rules)
        if (rule.holds) {
            colour = rule.colour;
            shade = rule.shade;
            return;
        }
}
