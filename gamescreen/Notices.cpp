// The player's notices: the screen's overrides of the country's message
// handlers tell the player what befell the country (a sound, a notice with
// its values and link), then the country's own handler runs with the same
// message, so that the world changes as for any country. And the monthly
// notice of a rise or fall in rank.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "country/seams/CountryMissions.h"
#include "engine/GameState.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "ui/widgets/WidgetEvents.h"
#include "windows/yearbook/YearBookPages.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/MapRender.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

// Notice types.
constexpr int32_t kNoticeManufactoryBuilt = 14;
constexpr int32_t kNoticeManufactoryFailed = 15;
constexpr int32_t kNoticeLeaderDies = 104;
constexpr int32_t kNoticeLeaderNew = 105;
constexpr int32_t kNoticeTradePostBurnt = 118;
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
constexpr int32_t kNoticeMapsStolen = 149;
constexpr int32_t kNoticeNewCountry = 150;
// Sounds.
constexpr int32_t kSoundSettled = 57;
constexpr int32_t kSoundRefused = 58;
constexpr int32_t kSoundLeaderDies = 49;
constexpr int32_t kSoundMonarch = 44;
constexpr int32_t kSoundLeaderNew = 48;
constexpr int32_t kSoundManufactory = 59;
// A new leader is not told in the game's first days (the scenario's own
// leaders take their armies then).
constexpr int32_t kQuietDaysAtStart = 10;
// The monarchs' page of the year book (chapter 0, its fourth page).
constexpr int32_t kMonarchsPage = 3;

CProvince* ProvinceOf(uint32_t id) {
    if (id < static_cast<uint32_t>(kFirstProvinceId) || id > static_cast<uint32_t>(kLastProvinceId))
        return nullptr;
    return &g_provinces[id];
}

// The province the message's field names; null when the message is too
// short to hold it or the number names no province.
template <class Field> CProvince* ProvinceIn(const COVEvent& event, const Field& field) {
    const COVEventData& payload = event.Payload();
    return payload.Holds(field) ? ProvinceOf(payload.Get(field)) : nullptr;
}

// The leader the message's field names; null when none holds the id.
template <class Field> const CLeader* LeaderIn(const COVEvent& event, const Field& field) {
    const COVEventData& payload = event.Payload();
    return payload.Holds(field) ? FindLeaderById(payload.Get(field)) : nullptr;
}

CProvince* ColonistProvince(const COVEvent& event) {
    return ProvinceIn(event, COVColonistEvent::kProvince);
}

std::string CountryName(uint32_t number) {
    const CCountry* country = number < g_countries.size() ? g_countries[number] : nullptr;
    return country ? country->GetName() : std::string();
}

// The rank words of a whole number of victory points.
const char* RankKey(int32_t points) {
    static constexpr const char* kKeys[] = {"MESS_RANK1", "MESS_RANK2", "MESS_RANK3",
                                            "MESS_RANK4", "MESS_RANK5", "MESS_RANK6"};
    if (points < 0)
        return "MESS_RANK0";
    return kKeys[std::min(points / 100, 5)];
}

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The manufactory of the province's city, finished or being built: its kind
// (1 to 5), or 0 when there is none.
int32_t ManufactoryKind(const CProvince* province) {
    const CCity* city = province ? province->GetCity() : nullptr;
    if (!city)
        return CCity::MANUFACTORY_NONE;
    for (const int32_t kind : {city->manufactoryBuilding, city->manufactory})
        if (kind >= CCity::MANUFACTORY_LUXURY && kind <= CCity::MANUFACTORY_GOODS)
            return kind;
    return CCity::MANUFACTORY_NONE;
}

// The name of a manufactory kind (1 to 5): its first key's text, followed by
// the second's when that is not empty.
std::string ManufactoryName(int32_t kind) {
    static constexpr const char* kFirst[] = {"MANARTS1", "MANWEAP1", "MANNAV1", "MANREF1",
                                             "MANGOOD1"};
    static constexpr const char* kSecond[] = {"MANARTS2", "MANWEAP2", "MANNAV2", "MANREF2",
                                              "MANGOOD2"};
    const size_t index = static_cast<size_t>(kind - CCity::MANUFACTORY_LUXURY);
    const std::string first = Text(kFirst[index]);
    const std::string second = Text(kSecond[index]);
    return second.empty() ? first : first + " " + second;
}

// The manufactory notice of the province (none without a manufactory).
void TellManufactory(int32_t type, uint32_t country, const CProvince* province) {
    const int32_t kind = ManufactoryKind(province);
    if (kind != CCity::MANUFACTORY_NONE)
        PostGameMessage1At(type, country, ManufactoryName(kind), province->name,
                           province->GetNumber());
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
    if (!payload.Holds(MissionPayload::kMission) || !g_countryMissions.findMission ||
        !g_countryMissions.findMission(payload.Get(MissionPayload::kMission), facts))
        return;
    const float value = completed ? facts.reward : facts.penalty;
    PostGameMessage2With(completed ? kNoticeMissionDone : kNoticeMissionFailed, country,
                         facts.title, std::to_string(static_cast<int32_t>(value)), facts.title,
                         kMissionListWindow);
}

} // namespace

int CMainScreen::OnMissionCompleted(COVEvent& event) {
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
        UpdateProvinceShading();                                                                   \
        SetMapRedraw(Rect{});                                                                      \
    } while (false)

int CMainScreen::OnColonise(COVEvent& event) {
    const CProvince* province = ColonistProvince(event);
    const bool settled = province && province->GetCity();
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
    ORV_SETTLING_NOTICE(kSoundRefused, tradePost ? kNoticeTradePostBusy : kNoticeColonyBusy);
    return CCountry::OnColonisationBounced(event);
}

int CMainScreen::OnEstablishTradepost(COVEvent& event) {
    const CProvince* province = ColonistProvince(event);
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
    // A leader that is gone, or commands no unit, goes without a notice.
    const CLeader* leader = LeaderIn(event, LeaderArrivalPayload::kLeader);
    if (leader && leader->GetUnit()) {
        widget::PlaySound(kSoundLeaderDies);
        PostGameMessage1(kNoticeLeaderDies, GetNumber(), leader->GetName().Shown(),
                         leader->GetName().Shown());
    }
    return CCountry::OnKillLeader(event);
}

int CMainScreen::OnDiscoverProvince(COVEvent& event) {
    if (const CProvince* province = ProvinceIn(event, COVProvinceEvent::kProvince)) {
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
    if (event.GetType() == EVT_DECLINE_SHARE_EXPLORATION &&
        payload.Holds(ExplorationPayload::kCountry)) {
        const std::string other = CountryName(payload.Get(ExplorationPayload::kCountry));
        PostGameMessage1(kNoticeShareDeclined, GetNumber(), other, other);
    }
    return CCountry::OnUnhandledMessage(event);
}

int CMainScreen::OnBuildFacility(COVEvent& event) {
    widget::PlaySound(kSoundManufactory);
    // Manufactories a starting scenario finishes are not news.
    if (!IsWaitingForStart())
        TellManufactory(kNoticeManufactoryBuilt, GetNumber(),
                        ProvinceIn(event, COVProvinceEvent::kProvince));
    return CCountry::OnBuildFacility(event);
}

int CMainScreen::OnBuildFacilityFailed(COVEvent& event) {
    // The refusal answers the request with its layout.
    TellManufactory(kNoticeManufactoryFailed, GetNumber(),
                    ProvinceIn(event, COVFacilityEvent::kProvince));
    return CCountry::OnBuildFacilityFailed(event);
}

int CMainScreen::OnActivateLeader(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const CLeader* leader = LeaderIn(event, ActivateLeaderPayload::kLeader);
    // A leader is new while he commands no unit yet; one that is gone, or
    // only changes his unit, goes without a word.
    if (leader && !leader->GetUnit()) {
        widget::PlaySound(kSoundLeaderNew);
        CDate quietUntil = GetScenarioStartDate();
        quietUntil.AddDays(kQuietDaysAtStart);
        const auto* unit =
            dynamic_cast<const CUnit*>(ResolveId(payload.Get(ActivateLeaderPayload::kUnit)));
        const CProvince* province =
            unit ? ProvinceOf(static_cast<uint32_t>(unit->GetLocation())) : nullptr;
        if (province && CScenario::GetGameDate().IsNotBefore(quietUntil))
            PostGameMessage1At(kNoticeLeaderNew, GetNumber(), leader->GetName().Shown(),
                               province->name, province->GetNumber());
    }
    return CCountry::OnActivateLeader(event);
}

int CMainScreen::OnActivateMonarch(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const ObjectId named = payload.Holds(MonarchActivationPayload::kLeader)
                               ? payload.Get(MonarchActivationPayload::kLeader)
                               : ObjectId();
    if (LeaderIn(event, MonarchActivationPayload::kLeader)) {
        widget::PlaySound(kSoundMonarch);
        // The year book keeps the reign that ends, before the new one starts.
        if (pagesCreated && m_monarch && m_monarch->GetId() != named)
            if (auto* page = dynamic_cast<CYearBookMonarchsPage*>(GetPage(kMonarchsPage)))
                page->RecordMonarch(m_monarch.get());
    }
    return CCountry::OnActivateMonarch(event);
}

int CMainScreen::OnStealExploration(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    // The country whose maps are taken; the second word flags the notice.
    if (payload.Holds(PairPayload::kSecond) && (payload.Get(PairPayload::kSecond) & 0xFF) != 0 &&
        payload.Get(PairPayload::kFirst) != GetNumber()) {
        const std::string other = CountryName(payload.Get(PairPayload::kFirst));
        if (!other.empty())
            PostGameMessage1(kNoticeMapsStolen, GetNumber(), other, other);
    }
    return CCountry::OnStealExploration(event);
}

int CMainScreen::OnExecDestroyTPost(COVEvent& event) {
    const CProvince* province = ProvinceIn(event, COVProvinceEvent::kProvince);
    // Told to the province's controller, before the post is gone.
    if (province) {
        const int32_t controller = province->GetControllerNumber();
        const uint32_t addressee =
            controller >= 0 ? static_cast<uint32_t>(controller) : GetNumber();
        PostGameMessage1At(kNoticeTradePostBurnt, addressee, GetName(),
                           CountryName(static_cast<uint32_t>(controller)), province->GetNumber());
    }
    return CCountry::OnExecDestroyTPost(event);
}

void CMainScreen::ReportRankChange() {
    int32_t before = static_cast<int32_t>(m_vpAtRankCheck);
    int32_t now = static_cast<int32_t>(m_vp);
    if (now > before) {
        before = std::abs(before);
        if (now >= 0 && now < 600 && now % 100 < before % 100)
            PostGameMessage1(kNoticePromoted, GetNumber(), Text(RankKey(now)), Text(RankKey(now)));
    } else if (now < before && before >= 0) {
        const int32_t shown = now;
        now = std::abs(now);
        if (now % 100 > before % 100 && now < 500)
            PostGameMessage1(kNoticeDemoted, GetNumber(), Text(RankKey(shown)),
                             Text(RankKey(shown)));
    }
    CCountry::ReportRankChange();
}
