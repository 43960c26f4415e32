/*
 * Moves countries between the game file and g_countries, and sums up a running country for the
 * scenario header. Both readers take the opening "tag", turn it into a country number, put that
 * country in in.currentCountry and let it read the rest of its own block. A tag without a country
 * costs only its own block, so the objects after it can still be read.
 */
#include "country/records/CountryGameFile.h"

#include <cmath>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "net/SessionHolder.h"
#include "world/City.h"
#include "world/Province.h"

int32_t ReadCountryObject(CFieldReader& in) {
    // A "tag" whose value is not a string is dropped and the next field is tried, which must again
    // be "tag".
    for (;;) {
        int32_t answer = FIELD_BLOCK_END;
        if (!ReadOpeningField(in, KW_TAG, "tag HAS to be first in country", FIELD_ERROR, answer))
            return answer;
        if (in.value.code == TOKEN_STRING)
            break;
    }
    const int32_t number = FindCountryByTag(in.value.text);
    if (number <= 0 || number >= static_cast<int32_t>(kCountrySlots)) {
        // No country 0: the whole block is passed over and the file goes on.
        in.ReportError("unknown tag");
        SkipRestOfBlock(in);
        return FIELD_BLOCK_END;
    }
    CCountry* country = g_countries[static_cast<size_t>(number)];
    if (!country)
        country = CCountry::Create(static_cast<uint32_t>(number));
    if (!country) {
        SkipRestOfBlock(in);
        return FIELD_ERROR;
    }
    // Set before the block is read, because CMonarchTable::ReadEntries takes the country it makes
    // monarchs for from here.
    in.currentCountry = country;
    country->Read(in);
    // Comes after Read, so a nation present in the scenario information ends up major whatever the
    // block said.
    if (g_scenarioInfo && g_scenarioInfo->nations[static_cast<size_t>(number)])
        country->m_major = 1;
    // Again now that the block has said whether the country is major.
    country->LoadShields();
    country->AfterLoad();
    return FIELD_BLOCK_END;
}

int32_t ReadMissionObject(CFieldReader& in) {
    int32_t answer = FIELD_BLOCK_END;
    if (!ReadOpeningField(in, KW_TAG, "tag must be first in mission field", FIELD_BLOCK_END,
                          answer))
        return answer;
    int32_t number = FindCountryByTag(in.value.text);
    CCountry* country = CountryOfNumber(number);
    // A mission never makes a country, so its country has to exist before this object is read.
    if (!country) {
        in.ReportError("mission referring to non existant country ");
        SkipRestOfBlock(in);
        return FIELD_BLOCK_END;
    }
    in.currentCountry = country;
    country->ReadMission(in);
    return FIELD_BLOCK_END;
}

void WriteCountryObjects(CGameFileOutput& out) {
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (const CCountry* country = g_countries[number])
            if (!out.Write(country->Write()))
                return;
}

void DescribeRunningCountry(uint32_t number, RunningCountry& out) {
    const CCountry* running = CountryOfNumber(number);
    if (!running)
        return;
    const char* player = GetSessionPlayerName(static_cast<int32_t>(number));
    if (player && *player) {
        out.playerName = running->GetName();
        out.playerName += " : ";
        out.playerName += player;
    }
    // The cast is there only to walk the list; the callback changes nothing in it. The counts are
    // added to what out already holds, so the caller has to start them at zero. One province can
    // count both as a city and as a trading post.
    const_cast<CIntList&>(running->m_ownedProvinces).ForEach([&](int32_t id) {
        const CProvince* province = id >= kFirstProvinceId ? GetProvince(id) : nullptr;
        if (!province || !province->GetOwner())
            return;
        if (const CCity* city = province->GetCity()) {
            ++out.cities;
            if (city->IsColony() || city->IsTown())
                ++out.colonies;
        }
        if (province->GetTradingPost())
            ++out.tradingPosts;
    });
    // Truncated toward zero, held within the integer range.
    const double treasury = std::trunc(static_cast<double>(running->m_treasury));
    // The limits are tested before the cast because converting a double outside the range of
    // int32_t is undefined. 1234.9 gives 1234, -0.5 gives 0 and 3000000000 gives 2147483647.
    out.gold = treasury >= 2147483647.0    ? 2147483647
               : treasury <= -2147483648.0 ? INT32_MIN
                                           : static_cast<int32_t>(treasury);
}
