#pragma once
// A country of the running world whose every province the rebels have
// taken, with a nation ready to rise on its first province: what a month's
// revolt check breaks up. For the tests of that check.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/CountryDefinition.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace test {

struct RebelHeldCountry {
    CCountry* country = nullptr;
    uint32_t nation = 0;            // a number with a tag and no country
    std::vector<int32_t> provinces; // the country's, in its list order
    int32_t rising = 0;             // the nation's least lands
};

// The country: the last ordinary one with at least three provinces; the
// nation: the highest number from 95 down to 76 with a tag and no country.
// The rebels (98) take every province, as revolts do. Leaves `country`
// null (with a test failure) when the world offers none.
inline RebelHeldCountry TakeACountryForTheRebels() {
    RebelHeldCountry held;
    for (CCountry* candidate : g_countries)
        if (candidate && candidate->GetNumber() < 96 && candidate->m_ownedProvinces.GetCount() >= 3)
            held.country = candidate;
    for (uint32_t n = 95; n >= 76 && held.nation == 0; --n) {
        const char* tag = FindCountryTagOfNumber(n);
        if (!CountryOfNumber(n) && tag && *tag)
            held.nation = n;
    }
    if (!held.country || held.nation == 0) {
        ADD_FAILURE() << "no country for the rebels to take, or no nation to rise";
        held.country = nullptr;
        return held;
    }
    held.country->m_ownedProvinces.ForEach([&held](int32_t id) { held.provinces.push_back(id); });
    held.rising = held.provinces.front();
    CCountryDefinition& definition = (*g_globals.revoltDefs)[held.nation];
    definition.minimum.RemoveAll();
    definition.extra.RemoveAll();
    definition.date = CDate(0, 0, 1400);
    definition.expiryDate = CDate();
    definition.minimum.AddTail(held.rising);
    GetProvince(held.rising)->revoltCountry = static_cast<int32_t>(held.nation);
    for (int32_t id : held.provinces)
        ExecuteEvent(std::make_unique<COVProvinceEvent>(EVT_PROVCHANGECONTROL, MakeCountryId(98),
                                                        static_cast<uint32_t>(id)));
    return held;
}

} // namespace test
