/*
 * Turns a chosen kind into a list of province markers and draws a dot on the minimap for each.
 * SetKind takes a snapshot of the owner's units, cities, posts or permitted targets, and Draw
 * repeats that list until SetKind runs again, so later moves do not shift the dots. Kind 0 stores
 * nothing: Draw then works out the contested provinces afresh at every call. ScheduleClear changes
 * no marker itself; it posts a dated message to the owner's id.
 */
#include "windows/map/MapMarkers.h"

#include "country/core/Country.h"
#include "engine/GameTimer.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/City.h"
#include "world/MapView.h"
#include "world/Minimap.h"
#include "world/Province.h"
#include "world/TradingPost.h"

namespace {

constexpr char kRedDot[] = "gfx\\interface\\dot_red.bmp";
constexpr char kPinkDot[] = "gfx\\interface\\dot_pink.bmp";
constexpr int32_t kClearAfterDays = 10;

enum MarkerKind : int32_t {
    MARKERS_WAR = 0,
    MARKERS_ARMIES = 1,
    MARKERS_FLEETS = 2,
    MARKERS_CONQUISTADORS = 3,
    MARKERS_EXPLORERS = 4,
    MARKERS_COLONIES = 5,
    MARKERS_TRADING_POSTS = 6,
    MARKERS_COLONIST_TARGETS = 7,
    MARKERS_TRADER_TARGETS = 8,
};

// A unit without a commander answers false, so it gets no conquistador or explorer dot.
bool LedBy(CUnit& unit, int32_t category) {
    const CLeader* commander = unit.GetCommander();
    return commander && commander->category == category;
}

} // namespace

CMapMarkers::CMapMarkers(CCountry* owner)
    : m_owner(owner), m_redDot(std::make_unique<CSprite>(kRedDot)),
      m_pinkDot(std::make_unique<CSprite>(kPinkDot)) {
    SetKind(MARKERS_WAR);
}

CMapMarkers::~CMapMarkers() = default;

void CMapMarkers::SetKind(int32_t kind) {
    m_kind = kind;
    // The old markers go before the range test. A kind outside 1 to 8 or a missing owner therefore
    // leaves the list empty, while m_kind still keeps the value asked for.
    m_markers.clear();
    if (!m_owner || kind <= MARKERS_WAR || kind >= kKindCount)
        return;
    // Ids outside 0 to kLastProvinceId are dropped, because DrawDot looks up the centre without a
    // test of its own. Two units in one province give two equal markers, drawn on the same spot.
    auto add = [this](int32_t province) {
        if (province >= 0 && province <= kLastProvinceId)
            m_markers.push_back(static_cast<uint32_t>(province));
    };
    switch (kind) {
    case MARKERS_ARMIES:
    case MARKERS_FLEETS:
    case MARKERS_CONQUISTADORS:
    case MARKERS_EXPLORERS:
        m_owner->m_units.ForEach([&](CUnit* unit) {
            if (!unit)
                return;
            bool marked = false;
            // The order of the tests matters: the cast to CNavalUnit is reached only for a unit
            // that is not an army. A fleet with cargo counts here as well as under the fleets.
            if (kind == MARKERS_ARMIES)
                marked = unit->IsArmy() || static_cast<const CNavalUnit*>(unit)->HasCargo();
            else if (kind == MARKERS_FLEETS)
                marked = unit->IsFleet();
            else
                marked = LedBy(*unit, kind == MARKERS_CONQUISTADORS ? LEADER_CONQUISTADOR
                                                                    : LEADER_EXPLORER);
            if (marked)
                add(unit->GetLocation());
        });
        break;
    case MARKERS_COLONIES:
        m_owner->m_cities.ForEach([&](CCity* city) {
            if (city && !city->IsLargeCity())
                add(city->GetLocation());
        });
        break;
    case MARKERS_TRADING_POSTS:
        m_owner->m_tradingPosts.ForEach([&](CTradingPost* post) {
            if (post)
                add(post->GetLocation());
        });
        break;
    default:
        // Kinds 7 and 8 share this scan of the whole map and differ only in the question put to
        // the country.
        for (int32_t province = 0; province <= kLastProvinceId; ++province) {
            const CProvince& record = g_provinces[static_cast<size_t>(province)];
            const bool allowed = kind == MARKERS_COLONIST_TARGETS
                                     ? m_owner->CanSendColonist(province)
                                     : m_owner->CanSendTrader(province);
            if (allowed && record.discoveredBy[m_owner->GetNumber()])
                add(province);
        }
        break;
    }
}

void CMapMarkers::ScheduleClear() {
    if (!m_owner || !g_gameTimer)
        return;
    CDate due = g_gameTimer->GetDate();
    due.AddDays(kClearAfterDays);
    PostEventAt(std::make_unique<COVSimpleEvent>(EVT_UNNAMED_287, m_owner->GetId()), due);
}

std::vector<int32_t> CMapMarkers::ContestedProvinces() const {
    std::vector<int32_t> out;
    if (!m_owner || !m_owner->IsAtWar())
        return out;
    const uint32_t me = m_owner->GetNumber();
    for (int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince& province = g_provinces[static_cast<size_t>(id)];
        const CCountry* owner = province.GetOwner();
        const CCountry* controller = province.GetController();
        // Contested means that owner and controller differ and one of them is the player's
        // country: a home province held by an enemy and an enemy province held by the player both
        // pass, a quarrel between two other countries does not.
        if ((owner != m_owner && controller != m_owner) || owner == controller)
            continue;
        // A province out of sight still counts while it is under siege.
        if (!province.seenBy[me] && !province.IsUnderSiege())
            continue;
        if (province.discoveredBy[me] == 1)
            out.push_back(id);
    }
    return out;
}

void CMapMarkers::DrawDot(uint32_t marker) {
    MapPoint centre;
    GetProvinceCentre(centre, static_cast<int64_t>(marker & kProvinceMask));
    const MapPoint at = WorldToMinimap(centre.x, centre.y);
    // The high half picks the dot: marker 0x10005 is province 5 with the pink dot, marker 5 the
    // same province with the red one.
    CSprite& dot = (marker >> 16) == 1 ? *m_pinkDot : *m_redDot;
    dot.SetPosition(at.x, at.y);
    dot.Draw(0);
}

void CMapMarkers::Draw(int32_t) {
    if (m_kind != MARKERS_WAR) {
        for (uint32_t marker : m_markers)
            if (marker != 0)
                DrawDot(marker);
        return;
    }
    for (int32_t province : ContestedProvinces())
        DrawDot(static_cast<uint32_t>(province));
}
