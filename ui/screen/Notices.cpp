// The player's notices: the screen's overrides of the country's message
// handlers tell the player what befell the country (a sound, a notice with
// its values and link), then the country's own handler runs with the same
// message, so that the world changes as for any country. And the monthly
// notice of a rise or fall in rank.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "country/CountryMissions.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "net/EventTypes.h"
#include "ui/screen/MainScreen.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/GameNotices.h"
#include "world/MapRender.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

// Notice types.
constexpr int32_t kNoticeLeaderDies = 104;
constexpr int32_t kNoticeColonyNew = 135;
constexpr int32_t kNoticeColonyExpanded = 136;
constexpr int32_t kNoticeColonyFailed = 137;
constexpr int32_t kNoticeColonyBusy = 138;
constexpr int32_t kNoticeTradePostNew = 139;
constexpr int32_t kNoticeTradePostExpanded = 140;
constexpr int32_t kNoticeTradePostFailed = 141;
constexpr int32_t kNoticeTradePostFailedEstablished = 142;
constexpr int32_t kNoticeTradePostBusy = 143;
constexpr int32_t kNoticeExplore = 144;
constexpr int32_t kNoticePromoted = 146;
constexpr int32_t kNoticeDemoted = 147;
constexpr int32_t kNoticeShareDeclined = 93;
constexpr int32_t kNoticeShareAccepted = 94;
constexpr int32_t kNoticeNewCountry = 150;
// Sounds.
constexpr int32_t kSoundSettled = 57;
constexpr int32_t kSoundRefused = 58;
constexpr int32_t kSoundLeaderDies = 49;

CProvince* ProvinceOf(uint32_t id) {
    // The id is unsigned, so a negative number in a message arrives as a huge one and fails the
    // upper bound. A refused id gives null, and the handlers then leave out their notice.
    if (id < static_cast<uint32_t>(kFirstProvinceId) || id > static_cast<uint32_t>(kLastProvinceId))
        return nullptr;
    return &g_provinces[id];
}

// Null both for a message that carries no province and for an id out of range, so the callers need
// a single test.
CProvince* ColonistProvince(const COVEvent& event) {
    const COVEventData& payload = event.Payload();
    return payload.Holds(COVColonistEvent::kProvince)
               ? ProvinceOf(payload.Get(COVColonistEvent::kProvince))
               : nullptr;
}

std::string CountryName(uint32_t number) {
    // A number past the table or an empty slot gives an empty name. The callers do not test for
    // it: their notice is still posted, with a blank where the name would stand.
    const CCountry* country = number < g_countries.size() ? g_countries[number] : nullptr;
    return country ? country->GetName() : std::string();
}

// The rank words of a whole number of victory points.
const char* RankKey(int32_t points) {
    static constexpr const char* kKeys[] = {"MESS_RANK1", "MESS_RANK2", "MESS_RANK3",
                                            "MESS_RANK4", "MESS_RANK5", "MESS_RANK6"};
    if (points < 0)
        return "MESS_RANK0";
    // Each rank spans 100 points and the last one is open-ended: 99 gives index 0 (MESS_RANK1),
    // 250 gives index 2 (MESS_RANK3), and 500 or 1200 both give index 5 (MESS_RANK6). Negative
    // points must be caught above, as they would index before the table or fall into the first
    // rank.
    return kKeys[std::min(points / 100, 5)];
}

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

} // namespace

namespace {

constexpr int32_t kNoticeMissionDone = 2;
constexpr int32_t kNoticeMissionFailed = 3;
constexpr int32_t kMissionListWindow = 18;

// The notice of an ended mission; none when the mission is gone.
void TellMissionEnd(const COVEvent& event, uint32_t country, bool completed) {
    const COVEventData& payload = event.Payload();
    MissionFacts facts;
    // The lookup is a hook that may be unset, so it is tested before it is called. The tests run
    // from left to right, and facts is read further down only when findMission has answered true.
    if (!payload.Holds(MissionPayload::kMission) || !g_countryMissions.findMission ||
        !g_countryMissions.findMission(payload.Get(MissionPayload::kMission), facts))
        return;
    // Only one of the two amounts is told, and its fraction is cut off, not rounded: 12.9 is shown
    // as 12.
    const float value = completed ? facts.reward : facts.penalty;
    PostGameMessage2With(completed ? kNoticeMissionDone : kNoticeMissionFailed, country,
                         facts.title, std::to_string(static_cast<int32_t>(value)), facts.title,
                         kMissionListWindow);
}

} // namespace

int CMainScreen::OnMissionCompleted(COVEvent& event) {
    // The mission is looked up by its id, so this comes before CCountry::OnMissionCompleted: the
    // notice shows the mission as it stood when the message came.
    TellMissionEnd(event, GetNumber(), true);
    return CCountry::OnMissionCompleted(event);
}

int CMainScreen::OnMissionFailed(COVEvent& event) {
    TellMissionEnd(event, GetNumber(), false);
    return CCountry::OnMissionFailed(event);
}

// A settling notice about the province of the message; the shading follows.
#define ORV_SETTLING_NOTICE(sound, type)                                                           \
    do {                                                                                           \
        widget::PlaySound(sound);                                                                  \
        if (CProvince* province = ColonistProvince(event))                                         \
            PostGameMessage1At(type, GetNumber(), province->name, province->name,                  \
                               province->GetNumber());                                             \
        shadingNeeded = 1;                                                                         \
        SetMapRedraw(Rect{});                                                                      \
    } while (false)

int CMainScreen::OnColonise(COVEvent& event) {
    const CProvince* province = ColonistProvince(event);
    // Read before CCountry::OnColonise gets the message, so it tells whether a city stood there
    // beforehand. Read afterwards, it could no longer tell a new colony from an expanded one if
    // the handler founds the city.
    const bool settled = province && province->GetCity();
    // The macro takes the message from the local name event and looks the province up again
    // itself. Without a province just the notice is dropped; the sound, the shading flag and the
    // map redraw still happen.
    ORV_SETTLING_NOTICE(kSoundSettled, settled ? kNoticeColonyExpanded : kNoticeColonyNew);
    return CCountry::OnColonise(event);
}

int CMainScreen::OnColonisationFailed(COVEvent& event) {
    ORV_SETTLING_NOTICE(kSoundRefused, kNoticeColonyFailed);
    return CCountry::OnColonisationFailed(event);
}

int CMainScreen::OnColonisationBounced(COVEvent& event) {
    // The trading post's bounce comes through the same handler.
    const bool tradePost = event.GetType() == EVT_ESTABLISH_TRADEPOST_BOUNCED;
    // Any type other than the trading post's bounce is told as a busy colony.
    ORV_SETTLING_NOTICE(kSoundRefused, tradePost ? kNoticeTradePostBusy : kNoticeColonyBusy);
    return CCountry::OnColonisationBounced(event);
}

int CMainScreen::OnEstablishTradepost(COVEvent& event) {
    const CProvince* province = ColonistProvince(event);
    // Taken before the country's handler for the same reason as the city in OnColonise. A missing
    // province gives false, which makes no difference because the macro then posts no notice.
    const bool hasPost = province && province->GetTradingPost();
    ORV_SETTLING_NOTICE(kSoundSettled, hasPost ? kNoticeTradePostExpanded : kNoticeTradePostNew);
    return CCountry::OnEstablishTradepost(event);
}

int CMainScreen::OnEstablishTradepostFailed(COVEvent& event) {
    const CProvince* province = ColonistProvince(event);
    const bool hasPost = province && province->GetTradingPost();
    ORV_SETTLING_NOTICE(kSoundRefused,
                        hasPost ? kNoticeTradePostFailed : kNoticeTradePostFailedEstablished);
    return CCountry::OnEstablishTradepostFailed(event);
}

#undef ORV_SETTLING_NOTICE

int CMainScreen::OnKillLeader(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    // A leader that is gone, or commands no unit, goes without a notice.
    const CLeader* leader = payload.Holds(LeaderArrivalPayload::kLeader)
                                ? FindLeaderById(payload.Get(LeaderArrivalPayload::kLeader))
                                : nullptr;
    // The leader's name and unit are read while the country's handler has yet to run. Sound and
    // notice share this condition, unlike the settling messages, whose sound plays even when no
    // notice can be posted.
    if (leader && leader->GetUnit()) {
        widget::PlaySound(kSoundLeaderDies);
        PostGameMessage1(kNoticeLeaderDies, GetNumber(), leader->GetName(), leader->GetName());
    }
    return CCountry::OnKillLeader(event);
}

int CMainScreen::OnDiscoverProvince(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    // Without a valid province neither the notice nor the reveal takes place, but the country's
    // handler below still gets the message.
    if (payload.Holds(COVProvinceEvent::kProvince))
        if (const CProvince* province = ProvinceOf(payload.Get(COVProvinceEvent::kProvince))) {
            PostGameMessage1At(kNoticeExplore, GetNumber(), province->name, province->name,
                               province->GetNumber());
            RevealProvince(GetNumber(), province->GetNumber());
        }
    return CCountry::OnDiscoverProvince(event);
}

int CMainScreen::OnAcceptShareExploration(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    if (payload.Holds(ExplorationPayload::kCountry)) {
        const std::string other = CountryName(payload.Get(ExplorationPayload::kCountry));
        PostGameMessage1(kNoticeShareAccepted, GetNumber(), other, other);
    }
    return CCountry::OnAcceptShareExploration(event);
}

int CMainScreen::OnDiscoverCountry(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    if (payload.Holds(ExplorationPayload::kCountry)) {
        const std::string other = CountryName(payload.Get(ExplorationPayload::kCountry));
        PostGameMessage1(kNoticeNewCountry, GetNumber(), other, other);
    }
    return CCountry::OnDiscoverCountry(event);
}

int CMainScreen::OnUnhandledMessage(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    // A declined share has no override of its own here and is picked out of the fallback handler
    // by its type. Other types pass through untouched, and the declined one goes on to CCountry as
    // well.
    if (event.GetType() == EVT_DECLINE_SHARE_EXPLORATION &&
        payload.Holds(ExplorationPayload::kCountry)) {
        const std::string other = CountryName(payload.Get(ExplorationPayload::kCountry));
        PostGameMessage1(kNoticeShareDeclined, GetNumber(), other, other);
    }
    return CCountry::OnUnhandledMessage(event);
}

void CMainScreen::ReportRankChange() {
    // Both scores lose their fraction first, so a change within the same whole point, such as
    // 120.2 to 120.9, counts as neither rise nor fall.
    int32_t before = static_cast<int32_t>(m_vpAtRankCheck);
    int32_t now = static_cast<int32_t>(m_vp);
    if (now > before) {
        before = std::abs(before);
        // A rise is told when the remainder of 100 has become smaller: 180 to 210 compares 10 with
        // 80 and posts MESS_RANK3, while 110 to 150 compares 50 with 10 and posts nothing. From
        // 600 on the remainder still starts over, but the rank stays MESS_RANK6, hence the upper
        // limit.
        if (now >= 0 && now < 600 && now % 100 < before % 100)
            PostGameMessage1(kNoticePromoted, GetNumber(), Text(RankKey(now)), Text(RankKey(now)));
    } else if (now < before && before >= 0) {
        // The signed score is kept for the rank text, because now loses its sign for the remainder
        // test. A fall from 10 to -20 compares 20 with 10 and must show MESS_RANK0; the absolute
        // value would give MESS_RANK1.
        const int32_t shown = now;
        now = std::abs(now);
        // The mirror of the rise: 210 to 190 compares 90 with 10 and posts MESS_RANK2. The limit
        // is 500 here, since a fall from 610 to 590 stays within the top rank.
        if (now % 100 > before % 100 && now < 500)
            PostGameMessage1(kNoticeDemoted, GetNumber(), Text(RankKey(shown)),
                             Text(RankKey(shown)));
    }
    // Runs whether or not a notice was posted, and after both scores have been read.
    CCountry::ReportRankChange();
}
