// The country's handlers that make provinces known: a province discovered,
// exploration shared with or stolen from another country, a country's
// capital learnt; and the one-time discovery feats a discovered province
// may win.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/Discovery.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

// The first argument of AddBaseVictoryPoints, the same for every feat; the figure that differs
// from feat to feat is Feat::points.
constexpr uint32_t kDiscoveryVictoryPoints = 5;
constexpr int32_t kNoticeExploreOther = 145; // "EXPLOREOTHER"
constexpr int32_t kNoticeExploreFeat = 148;  // "EXPLORESPEC"

// The feats, in the order they are tested, each with the index of its flag
// among the game-wide discoveries ("northam", index 11, is never won).
enum FeatCondition : uint8_t {
    kLandContinent,
    kLandArea,
    // Unlike kLandArea this matches land and sea provinces alike, so finding a sea province of the
    // area is enough.
    kArea,
    kProvince,
    kInlandChina,
    kLandRegion,
    kSeaRegion,
    kProvinceRange
};

// One row of the table below. What first is compared with depends on condition; last is read for
// kProvinceRange only and stays 0 elsewhere.
struct Feat {
    const char* key;
    int32_t points;
    // An index into g_globals.discoveries.flags, not the row's position: SPEC_INDIA stands
    // twelfth, at position 11, but uses flag 12. A new row needs a flag of its own, or winning one
    // feat would close the other.
    uint32_t flag;
    FeatCondition condition;
    int32_t first; // the continent, area, region or province
    int32_t last;  // the last province of a range
};

// The order of the rows decides who wins what, since one discovery takes the first feat that is
// both open and fulfilled. A land province of continent 3 and region 14 takes SPEC_ASIA while that
// is open, and only a later find can take SPEC_INDIA.
constexpr std::array<Feat, 16> kFeats = {{
    {"SPEC_AMERICA", 50, 0, kLandContinent, 1, 0},
    {"SPEC_ASIA", 25, 1, kLandContinent, 3, 0},
    {"SPEC_QUEBEC", 5, 2, kLandArea, 20, 0},
    {"SPEC_GREATLAKE", 10, 3, kArea, 17, 0},
    {"SPEC_CAPEHORN", 10, 4, kProvince, 1240, 0},
    {"SPEC_GOODHOPE", 10, 5, kProvince, 1252, 0},
    {"SPEC_HUDSONBAY", 10, 6, kProvince, 829, 0},
    {"SPEC_ALASKA", 5, 7, kArea, 1, 0},
    {"SPEC_PANAMA", 5, 8, kProvince, 39, 0},
    {"SPEC_INLANDCHINA", 20, 9, kInlandChina, 90, 0},
    {"SPEC_AMAZONEZ", 10, 10, kLandArea, 33, 0},
    {"SPEC_INDIA", 25, 12, kLandRegion, 14, 0},
    {"SPEC_KAMTCHATSKA", 10, 13, kLandArea, 89, 0},
    {"SPEC_CALIFORNIA", 10, 14, kLandArea, 3, 0},
    {"SPEC_PACIFIC", 10, 15, kSeaRegion, 23, 0},
    {"SPEC_AUSTRALIA", 5, 16, kProvinceRange, 720, 726},
}};

// Tests the place alone; whether the feat is still open is checked by the caller through its flag.
bool FeatHolds(const Feat& feat, const CProvince& province, uint32_t country) {
    const bool land = !province.IsSea();
    switch (feat.condition) {
    case kLandContinent:
        return land && province.continent == feat.first;
    case kLandArea:
        return land && province.area == feat.first;
    case kArea:
        return province.area == feat.first;
    case kProvince:
        return province.GetNumber() == feat.first;
    case kInlandChina:
        // The province just found must lie in the area itself, and then every listed province must
        // be known to the country. This works because OnDiscoverProvince marks the new province as
        // discovered before it tests the feats; otherwise the last one found would still count as
        // unknown.
        if (province.area != feat.first)
            return false;
        for (int32_t id : g_globals.discoveries.inlandChinaProvinces)
            if (!IsProvinceDiscovered(country, id))
                return false;
        return true;
    case kLandRegion:
        return land && province.region == feat.first;
    case kSeaRegion:
        return !land && province.region == feat.first;
    case kProvinceRange:
        return province.GetNumber() >= feat.first && province.GetNumber() <= feat.last;
    }
    return false;
}

bool BaseVictoryPointsOn() {
    return g_config && g_config->GetWord(ConfigOffset::kBaseVictoryPoints) != 0;
}

// Builds and executes "_COVEVT_DISCOVERPROVINCE_" for the country.
void ExecuteDiscoverProvince(const CCountry& country, int32_t province) {
    // Executing the event, rather than calling Discover directly, gives the province the whole
    // treatment of OnDiscoverProvince: notice, feats and the owner's capital.
    ExecuteEvent(std::make_unique<COVProvinceEvent>(EVT_DISCOVERPROVINCE, country.GetId(),
                                                    static_cast<uint32_t>(province)));
}

// The other country a message names; null (with a log line) for a number
// outside 0..98 or without a country.
CCountry* NamedCountry(const COVEvent& event, uint32_t number) {
    // The range is tested before the lookup, and a number inside it may still yield null from
    // CountryOfNumber, so callers test the result.
    if (!IsPayloadCountry(number)) {
        LogPeerLine("Country message " + std::to_string(event.GetType()) + " dropped: country " +
                    std::to_string(number));
        return nullptr;
    }
    return CountryOfNumber(number);
}

} // namespace

int CCountry::OnDiscoverProvince(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVProvinceEvent::kProvince);
    // The number is range-checked while still unsigned, before the cast, so a huge value cannot
    // turn into a negative province number.
    CProvince* province = IsPayloadProvince(id) ? GetProvince(static_cast<int32_t>(id)) : nullptr;
    if (!province) {
        LogPeerLine("Discovery dropped: province " + std::to_string(id));
        return EVENT_CONSUMED;
    }
    const auto p = static_cast<int32_t>(id);
    if (!IsLocalHuman())
        PostGameMessage2At(kNoticeExploreOther, m_number, GetName(), GetName(), province->name, p);
    // Kept in the known provinces that saved games hold, and told to the
    // computer player.
    province->Discover(static_cast<int32_t>(m_number));

    if (BaseVictoryPointsOn()) {
        auto& flags = g_globals.discoveries.flags;
        for (const Feat& feat : kFeats) {
            // The flags belong to the whole game, so a feat won by one country is closed to all
            // the others.
            if (flags[feat.flag] != 0 || !FeatHolds(feat, *province, m_number))
                continue;
            flags[feat.flag] = 1;
            AddBaseVictoryPoints(kDiscoveryVictoryPoints, static_cast<float>(feat.points));
            if (IsLocalHuman())
                PostGameMessage2At(kNoticeExploreFeat, m_number, GetName(),
                                   g_textDatabase.GetText(feat.key), FormatText("%d", feat.points),
                                   p);
            // One discovery wins at most one feat; another feat the same province fulfils stays
            // open.
            break;
        }
    }

    // Finding a country's province reveals its capital.
    const CCountry* owner = province->GetOwner();
    // An unowned province, or one of the country's own, has no foreign capital to reveal.
    if (owner && owner != this) {
        const int32_t capital = owner->GetCapitalId();
        // The test for an undiscovered capital also ends the recursion. Executing the capital's
        // discovery comes back to this handler, and if a third country holds that capital, its own
        // capital may follow; each further step needs one that is still unknown.
        if (GetProvince(capital) && capital >= kFirstProvinceId &&
            !IsProvinceDiscovered(m_number, capital)) {
            auto country = std::make_unique<COVDataEvent>(EVT_DISCOVERCOUNTRY, GetId());
            country->Payload().Set(ExplorationPayload::kCountry, owner->GetNumber());
            country->Payload().Set(ExplorationPayload::kFlag, uint8_t{1});
            ExecuteEvent(std::move(country));
            ExecuteDiscoverProvince(*this, capital);
        }
    }
    return EVENT_CONSUMED;
}

int CCountry::OnAcceptShareExploration(COVEvent& event) {
    const uint32_t n = event.Payload().Get(ExplorationPayload::kCountry);
    CCountry* other = NamedCountry(event, n);
    if (!other || other == this)
        return EVENT_CONSUMED;
    // The exploration is shared whatever the countries' standing; only the gain in relations below
    // is kept for two major countries.
    ShareDiscoveriesWith(n);
    if (m_major != 0 && other->m_major != 0) {
        CRelation* mine = m_diplomacy.GetRelation(n);
        CRelation* theirs = other->m_diplomacy.GetRelation(m_number);
        if (mine) {
            mine->SetValue(mine->GetValue() + 5.0f);
            // The other side takes over this side's new value instead of adding 5 to its own, so
            // both end equal: 40 and 30 become 45 and 45. The value is read back after SetValue,
            // so a limit applied there carries over too.
            if (theirs)
                theirs->SetValue(mine->GetValue());
        }
    }
    return EVENT_CONSUMED;
}

int CCountry::OnStealExploration(COVEvent& event) {
    const uint32_t n = event.Payload().Get(PairPayload::kFirst);
    const CCountry* other = NamedCountry(event, n);
    if (!other || other == this)
        return EVENT_CONSUMED;
    // The provinces to learn are gathered before any is discovered, since each discovery changes
    // what this country knows.
    std::vector<int32_t> unknown;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (IsProvinceDiscovered(n, id) && !IsProvinceDiscovered(m_number, id))
            unknown.push_back(id);
    // Tested again because an earlier discovery may have revealed a capital that is also in the
    // list. If province 50 is the capital of the owner of province 10, discovering 10 reveals 50,
    // and its turn is skipped so that it is not announced twice.
    for (int32_t id : unknown)
        if (!IsProvinceDiscovered(m_number, id))
            ExecuteDiscoverProvince(*this, id);
    return EVENT_CONSUMED;
}

int CCountry::OnDiscoverCountry(COVEvent& event) {
    const uint32_t n = event.Payload().Get(ExplorationPayload::kCountry);
    const CCountry* other = NamedCountry(event, n);
    const int32_t capital = other ? other->GetCapitalId() : 0;
    // The capital is marked directly, without notice or feats, and the range test guards the
    // unchecked use of GetProvince's result.
    if (capital >= kFirstProvinceId && capital <= kLastProvinceId)
        GetProvince(capital)->Discover(static_cast<int32_t>(m_number));
    return EVENT_CONSUMED;
}
