// What a province's control, ownership, discovery and supply ask of the
// countries: their standing toward each other, their technology levels, their
// known-province and settlement lists and their capital.
#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "world/ProvinceControl.h"

namespace {

// The flag exists for its initialiser: the lambda runs once during static initialisation and fills
// the hook table, so nothing has to call it by name.
const bool g_registered = [] {
    ProvinceControlHooks& hooks = g_provinceControl;
    hooks.isHostileTo = [](int32_t country, int32_t other) {
        return CountryIsHostileTo(country, other);
    };
    hooks.hasAccessTo = [](int32_t country, int32_t other) {
        return CountryHasAccessTo(country, other);
    };
    // A number without a country answers false here and in the next two hooks, so the result alone
    // does not tell whether the country exists.
    hooks.isAlliedWith = [](int32_t country, int32_t other) {
        const CCountry* self = CountryOfNumber(country);
        return self && self->IsAlliedWith(other);
    };
    hooks.isCobelligerentWith = [](int32_t country, int32_t other) {
        const CCountry* self = CountryOfNumber(country);
        return self && self->IsCobelligerentWith(other);
    };
    hooks.isBarredByDemarcation = [](int32_t country, int32_t province) {
        const CCountry* self = CountryOfNumber(country);
        return self && self->IsBarredByDemarcationTreaty(province);
    };
    // A number without a country counts as level 0.
    hooks.landLevelOf = [](int32_t number) -> int32_t {
        const CCountry* country = CountryOfNumber(number);
        return country ? country->m_technology.land.level : 0;
    };
    hooks.navalLevelOf = [](int32_t number) -> int32_t {
        const CCountry* country = CountryOfNumber(number);
        return country ? country->m_technology.naval.level : 0;
    };
    // Hands out the address of the country's own list, so a change made through it changes the
    // country.
    hooks.knownProvinces = [](CCountry& country) { return &country.m_knownProvinces; };
    // A city already listed is not added again, so repeated joins leave one entry; a null city is
    // ignored.
    hooks.joinCity = [](CCountry& country, CCity* city) {
        if (city && !country.m_cities.Contains(city))
            country.m_cities.AddTail(city);
    };
    hooks.joinTradingPost = [](CCountry& country, CTradingPost* post) {
        if (post && !country.m_tradingPosts.Contains(post))
            country.m_tradingPosts.AddTail(post);
    };
    hooks.recomputeCapital = [](CCountry& country) { country.RecomputeCapital(); };
    // The delta may be negative: 12 owned and -1 leave 11. Only the count changes here.
    hooks.addOwnedCount = [](CCountry& country, int32_t delta) {
        country.m_ownedProvinceCount += delta;
    };
    return true;
}();

} // namespace
