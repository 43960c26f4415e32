// What the map modes ask of the viewing country: which provinces its
// mission covers, and where it may place a colonist or a trading post.
#include "country/core/Country.h"
#include "world/CentreOfTrade.h"
#include "world/MapModes.h"
#include "world/Province.h"

namespace {

// The mission types and what their area list holds.
constexpr int32_t kMissionAllianceCountries = 3;
constexpr int32_t kMissionCentresOfTrade = 4;
constexpr int32_t kMissionColonies = 5;
constexpr int32_t kMissionTradingPosts = 6;
constexpr int32_t kMissionFaith = 7;
constexpr int32_t kMissionOtherProvinces = 8;

// The -1 for an unknown country matches none of the religions that InMission compares with.
int32_t ReligionOf(int32_t number) {
    const CCountry* country = CountryOfNumber(number);
    return country ? static_cast<int32_t>(country->m_religion.stateReligion) : -1;
}

// The viewing country's scenario mission covers the province.
bool InMission(int32_t viewer, const CProvince& province) {
    const CCountry* country = CountryOfNumber(viewer);
    if (!country)
        return false;
    const int32_t id = province.GetNumber();
    const int32_t owner = province.GetOwnerNumber();
    switch (country->m_missionType) {
    // For these types the area list holds province numbers, while type 3 looks up the owner's
    // country number in the same list.
    case 0:
    case 1:
    case 2:
    case kMissionOtherProvinces:
        return country->m_missionArea.Contains(id);
    case kMissionAllianceCountries:
        // A negative owner means no owner and is ruled out before the search.
        return owner >= 0 && country->m_missionArea.Contains(owner);
    // Types 4 to 7 do not read the area list; they are answered from the present state of the
    // game, so their provinces can change while the mission runs.
    case kMissionCentresOfTrade:
        return g_cotCalc.FindSeatedIn(id) != nullptr;
    case kMissionColonies:
        return country->MayPlaceColonist(id);
    case kMissionTradingPosts:
        return country->MayPlaceTradingPost(id);
    case kMissionFaith: {
        const int32_t own = static_cast<int32_t>(country->m_religion.stateReligion);
        const int32_t theirs = owner >= 0 ? ReligionOf(owner) : -1;
        // A viewer of religion 0 to 4 covers provinces whose owner has religion 0 or 1; any other
        // viewer covers those of religion 6. With own 2, an owner of 1 matches and one of 6 does
        // not; an unowned province, at -1, never matches.
        return own >= 0 && own <= 4 ? (theirs == 0 || theirs == 1) : theirs == 6;
    }
    default:
        return false;
    }
}

// The two placement entries put the same questions to the country as mission types 5 and 6, so
// those map modes and missions agree on a province.
const bool g_registered = [] {
    g_mapModeHooks.inMission = &InMission;
    g_mapModeHooks.mayPlaceColonist = [](int32_t viewer, const CProvince& province) {
        const CCountry* country = CountryOfNumber(viewer);
        return country && country->MayPlaceColonist(province.GetNumber());
    };
    g_mapModeHooks.mayPlaceTradingPost = [](int32_t viewer, const CProvince& province) {
        const CCountry* country = CountryOfNumber(viewer);
        return country && country->MayPlaceTradingPost(province.GetNumber());
    };
    return true;
}();

} // namespace
