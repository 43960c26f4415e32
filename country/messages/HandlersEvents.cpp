// The country's handlers of game events and missions, lost battles and
// sieges, the change of religion, the improvements and the cancelling of
// constructions, white peace, merged wars and the creation of a peace
// offer. A message naming a country, a province, a war or a construction
// that does not exist changes nothing (a trace line tells).
#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Ledger.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/PayloadChecks.h"
#include "country/messages/SoundEffects.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryMissions.h"
#include "engine/CriticalError.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/GameNotices.h"
#include "world/Province.h"

using namespace handlers;

// Hooks into the missions' and events' own code. Handlers test a hook for being set before they
// call it. An unset findMission makes a mission message count as naming no mission, while an unset
// takeMission still lets OnMessage191 record the offer.
CountryMissionHooks g_countryMissions;

namespace {

constexpr int32_t kNoticeRandomEvent = 4;      // "RANEVENT"
constexpr int32_t kNoticeHistoricalEvent = 6;  // "HISTEVENT"
constexpr int32_t kNoticeWhitePeaceUs = 96;    // "WHITEPEACEUS"
constexpr int32_t kNoticeWhitePeaceOther = 97; // "WHITEPEACEOTHER"
constexpr int32_t kNoticeOtherReligion = 133;  // "OTHERRELIGION"
constexpr int32_t kNoticeOwnReligion = 134;    // "WERELIGION"

// Handed to AddBaseVictoryPoints as its first argument, beside the amount. They are not the points
// themselves: a lost battle passes 2 here and -3 or -0.5 as the amount.
constexpr uint32_t kBattleVictoryPoints = 2;
constexpr uint32_t kMissionVictoryPoints = 6;

// The computer player's notification kind of a change of religion.
constexpr uint32_t kAINoticeReligionChanged = 25;

// Upper end of a war score cell copied by OnMergeWar, where the lower end is 0: a 9 arrives as 7
// and a -2 as 0.
constexpr int32_t kMaxWarScore = 7;

constexpr int32_t kReligionChangeStability = 5;
constexpr int32_t kReligionChangeRevoltBonus = 5;
// Added to the game date of the change: a change in 1550 stores a date in 1560 in
// m_religionChangeDate.
constexpr int32_t kReligionChangeYears = 10;
constexpr float kFormerFaithRelation = -100.0f;
constexpr float kNewFaithRelation = 50.0f;
// A catholic country turning protestant takes this much for each province.
constexpr float kReformationGiftPerProvince = 25.0f;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The one of the listed countries that is played at this machine; -1 for
// none.
int64_t LocalHumanAmong(const std::vector<uint32_t>& list) {
    // The first match in list order wins, and numbers without a country are passed over. The
    // result is 64 bits wide and signed, so -1 cannot collide with a 32-bit country number;
    // callers test for >= 0.
    for (uint32_t n : list)
        if (const CCountry* country = CountryOfNumber(n); country && country->IsLocalHuman())
            return n;
    return -1;
}

// The country played at this machine; null for none.
const CCountry* LocalHumanCountry() {
    // Slots of g_countries can be empty, so each pointer is tested before use. A caller has to
    // expect null where nobody plays at this machine.
    for (CCountry* country : g_countries)
        if (country && country->IsLocalHuman())
            return country;
    return nullptr;
}

} // namespace

// --- game events ---

void CCountry::ArchiveGameEvent(const ObjectId& event, const CDate& date) {
    // Appended without looking for an earlier entry, so an event carried out twice is listed
    // twice, each with its own date.
    m_archivedEvents.AddTail(DatedId{date, event});
}

// Answers EVENT_NOT_HANDLED on every path, even after the event has been announced and archived. A
// caller therefore cannot tell from the result whether this country did anything with it.
int CCountry::OnExecuteEvent(COVEvent& event) {
    const ObjectId id = event.Payload().Get(ExecuteEventPayload::kEvent);
    GameEventFacts facts;
    if (!g_countryMissions.findGameEvent || !g_countryMissions.findGameEvent(id, facts))
        return EVENT_NOT_HANDLED;
    if (facts.kind != kGameEventRandom && facts.kind != kGameEventHistorical)
        return EVENT_NOT_HANDLED;
    // The notice is for the player at this machine alone. The archiving below stands outside the
    // test, so computer countries and remote players keep their record here too.
    if (IsLocalHuman())
        PostGameMessage2(facts.kind == kGameEventRandom ? kNoticeRandomEvent
                                                        : kNoticeHistoricalEvent,
                         m_number, facts.name, facts.text, facts.value);
    // The date kept is the one the message was due on, not the game date read while handling it.
    ArchiveGameEvent(id, event.GetDueDate());
    return EVENT_NOT_HANDLED;
}

// --- missions ---

void CCountry::RequestNewMission(int32_t kind) {
    // Addressed to this country itself and answered in OnRequestNewMission. The kind is not
    // checked here, because that handler refuses one outside 0 to kMissionKinds - 1.
    auto request = std::make_unique<COVDataEvent>(EVT_REQUEST_NEW_MISSION, GetId());
    request->Payload().Set(RequestMissionPayload::kKind, kind);
    PostRequestNow(std::move(request));
}

// Changes nothing in the country directly: the slot is filled and the deadline set in
// OnMissionActivated, when the message is carried out. An unknown mission ends here without a
// message.
void CCountry::ActivateMission(const ObjectId& id) {
    MissionFacts facts;
    if (!g_countryMissions.findMission || !g_countryMissions.findMission(id, facts))
        return;
    auto message = std::make_unique<COVDataEvent>(EVT_MISSION_ACTIVATED, GetId());
    message->Payload().Set(MissionPayload::kMission, id);
    message->Payload().Set(MissionPayload::kCountry, GetId());
    message->Payload().Set(MissionPayload::kTaken, GetGameDate());
    // Another machine's player takes the mission when the host carries the
    // message out and hands it back, at one moment of the game everywhere.
    if (IsHost())
        ExecuteAndSendEvent(std::move(message));
    else
        SendEventOnly(std::move(message));
}

// The message goes to the server's id and not to the country, so the country it concerns has to
// travel along as the subject.
void CCountry::SendExecuteEvent(const ObjectId& event, uint32_t random) {
    auto message = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, g_serverId);
    message->Payload().Set(ExecuteEventPayload::kEvent, event);
    message->Payload().Set(ExecuteEventPayload::kSubject, GetId());
    // Clearing the top bit keeps the number within 0 to 2147483647, so it stays non-negative even
    // when read as a signed value: 0x80000005 is sent as 5.
    message->Payload().Set(ExecuteEventPayload::kRandom, random & 0x7FFFFFFFu);
    PostAndSendEventNow(std::move(message));
}

// Checks first and writes afterwards: the mission must exist, be on offer and find a slot before
// its deadline is touched, so a refused activation leaves mission and country as they were.
int CCountry::OnMissionActivated(COVEvent& event) {
    const ObjectId id = event.Payload().Get(MissionPayload::kMission);
    MissionFacts facts;
    if (!g_countryMissions.findMission || !g_countryMissions.findMission(id, facts)) {
        DropMessage(event, "no mission");
        return EVENT_CONSUMED;
    }
    // Only a mission on offer to this country, and only into a free slot:
    // another country's mission, a current one or a fourth one changes
    // nothing.
    bool offered = false;
    // The archived list doubles as the list of offers: OnMessage191 enters a mission's id there.
    // ForEach visits each entry without stopping early, hence the flag that stays true once set.
    m_archivedMissions.ForEach([&](DatedId entry) { offered = offered || entry.id == id; });
    if (!offered) {
        DropMessage(event, "mission not offered");
        return EVENT_CONSUMED;
    }
    // With kMaxActiveMissions already running the message is dropped. The test must precede
    // AddActiveMission and also the deadline, which would otherwise change for a mission that
    // never starts.
    if (m_activeMissionCount >= kMaxActiveMissions) {
        DropMessage(event, "no free mission slot");
        return EVENT_CONSUMED;
    }
    // The deadline counts from today: every machine carries the activation
    // out on the day the host did (a player's activation reaches the others
    // only once the host has carried it out, among the host's own messages),
    // so the day the sender wrote into the message decides nothing.
    if (g_countryMissions.setDeadline)
        g_countryMissions.setDeadline(id, GetGameDate().Plus(facts.duration));
    AddActiveMission(id);
    return EVENT_CONSUMED;
}

namespace {

// A mission ended: its reward (or penalty) counts, it leaves the slots, the
// host asks for a new one of the kind, and it is deleted on every machine.
void EndMission(CCountry& country, const COVEvent& event, bool completed) {
    // Shared by the completed and the failed handler, which differ only in the flag. The facts are
    // fetched before anything else because reward, penalty and kind can no longer be looked up
    // once the mission is deleted.
    const ObjectId id = event.Payload().Get(MissionPayload::kMission);
    MissionFacts facts;
    if (!g_countryMissions.findMission || !g_countryMissions.findMission(id, facts)) {
        DropMessage(event, "no mission");
        return;
    }
    // The penalty is negated here, so it is expected as a positive figure: a penalty of 10 counts
    // as -10, a reward of 10 as +10.
    country.AddBaseVictoryPoints(kMissionVictoryPoints, completed ? facts.reward : -facts.penalty);
    country.RemoveActiveMission(id);
    // Were each machine to ask, one ended mission would bring several requests. A kind outside the
    // range asks for nothing, but the mission is still scored and deleted.
    if (IsHost() && facts.kind >= 0 && facts.kind < kMissionKinds)
        country.RequestNewMission(facts.kind);
    // Deletion comes last, when the slot has been cleared and no longer holds the id of a mission
    // that is gone.
    if (g_countryMissions.deleteMission)
        g_countryMissions.deleteMission(id);
}

} // namespace

int CCountry::OnMissionCompleted(COVEvent& event) {
    EndMission(*this, event, true);
    return EVENT_CONSUMED;
}

int CCountry::OnMissionFailed(COVEvent& event) {
    EndMission(*this, event, false);
    return EVENT_CONSUMED;
}

int CCountry::OnRequestNewMission(COVEvent& event) {
    // The host picks the offer (from the game's shared sequence) and sends
    // it to every machine as the mission-taken message; a player's request
    // comes back from the host carried out, and the player's machine picks
    // nothing of its own.
    if (!IsHost())
        return EVENT_CONSUMED;
    const int32_t kind = event.Payload().Get(RequestMissionPayload::kKind);
    if (kind < 0 || kind >= kMissionKinds) {
        DropMessage(event, "no mission kind");
        return EVENT_CONSUMED;
    }
    // Filled by the hook. If the hook is unset or finds no mission to offer, the request ends here
    // and no machine hears of it.
    MissionValues values;
    if (!g_countryMissions.requestMission || !g_countryMissions.requestMission(*this, kind, values))
        return EVENT_CONSUMED;
    // The payload is the counterpart of what OnMessage191 reads: kind, goals, date and mission id.
    // A field added to MissionValues has to be written here and read there, or the machines that
    // receive it lose the value.
    auto taken = std::make_unique<COVDataEvent>(EVT_UNNAMED_191, GetId());
    COVEventData& payload = taken->Payload();
    payload.Set(MissionTakenPayload::kKind, values.kind);
    for (size_t i = 0; i < values.goals.size(); ++i)
        payload.Set(MissionTakenPayload::kGoals[i], values.goals[i]);
    payload.Set(MissionTakenPayload::kDate, values.date);
    payload.Set(MissionTakenPayload::kMission, values.id);
    payload.Set(MissionTakenPayload::kCountry, m_number);
    // Posted as well as sent: the host stores the offer through OnMessage191 like the other
    // machines, instead of entering it here, which would list it twice.
    PostAndSendEventNow(std::move(taken));
    return EVENT_CONSUMED;
}

// Rebuilds the values the host packed in OnRequestNewMission. Every machine works from the message
// and chooses nothing itself, so all of them get the same mission under the same id.
int CCountry::OnMessage191(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    MissionValues values;
    values.kind = payload.Get(MissionTakenPayload::kKind);
    for (size_t i = 0; i < values.goals.size(); ++i)
        values.goals[i] = payload.Get(MissionTakenPayload::kGoals[i]);
    values.date = payload.Get(MissionTakenPayload::kDate);
    values.id = payload.Get(MissionTakenPayload::kMission);
    // Tested before the hook sees the values: a kind out of range or a null id would otherwise
    // become a mission that cannot be found again.
    if (values.kind < 0 || values.kind >= kMissionKinds || values.id.IsNull()) {
        DropMessage(event, "no mission");
        return EVENT_CONSUMED;
    }
    // Only a hook that is set and refuses counts as a failure. In that case the id must not reach
    // the list below.
    if (g_countryMissions.takeMission && !g_countryMissions.takeMission(*this, values)) {
        DropMessage(event, "no mission");
        return EVENT_CONSUMED;
    }
    // This entry puts the mission on offer: OnMissionActivated accepts an id only if it finds it
    // in this list.
    AddDatedEntry(m_archivedMissions, values.id);
    return EVENT_CONSUMED;
}

// --- lost battles and sieges ---

namespace {

// The province of a battle message; null, with a trace line, for an id
// outside the map.
CProvince* BattleProvince(const COVEvent& event) {
    // The first value of the counted message is the province id. It is checked before GetProvince
    // is called, and an id within the range whose province is missing also ends as null.
    const uint32_t id = event.Payload().Get(COVCountedEvent::kFirstValue);
    CProvince* province = IsProvinceId(id) ? GetProvince(id) : nullptr;
    if (!province)
        DropMessage(event, "no province");
    return province;
}

} // namespace

int CCountry::OnProvBattleLost(COVEvent& event) {
    const CProvince* province = BattleProvince(event);
    if (!province)
        return EVENT_CONSUMED;
    // Just the low 16 bits of the second value decide: 0x00010000 reads as false, 0x00010001 as
    // true. True costs 3 points, false half a point.
    const bool scores = (event.Payload().Get(COVCountedEvent::kSecondValue) & 0xFFFF) != 0;
    AddBaseVictoryPoints(kBattleVictoryPoints, scores ? -3.0f : -0.5f);
    PlayCountrySound(*this, province->IsSea() ? SOUND_NAVAL_BATTLE_LOST : SOUND_LAND_BATTLE_LOST);
    return EVENT_CONSUMED;
}

int CCountry::OnProvSiegeLost(COVEvent& event) {
    const CProvince* province = BattleProvince(event);
    if (!province)
        return EVENT_CONSUMED;
    // The loss grows with the city: size level 3 costs 4 points, level 0 costs 1. A province
    // without a city counts as level 0 and still costs 1.
    const CCity* city = province->GetCity();
    AddBaseVictoryPoints(kBattleVictoryPoints,
                         -(static_cast<float>(city ? city->GetSizeLevel() : 0) + 1.0f));
    return EVENT_CONSUMED;
}

// --- religion ---

int CCountry::OnExecChangeReligion(COVEvent& event) {
    // Runs in two halves around one assignment. Relations, alliances, gift and notices compare
    // against the old faith, so they must come before m_religion is replaced; the computer
    // player's notice, the revolts and the diplomatic status follow it.
    const uint32_t religion = event.Payload().Get(ChangeReligionPayload::kReligion);
    if (religion >= kReligionCount) {
        DropMessage(event, "no religion");
        return EVENT_CONSUMED;
    }
    // Kept as a copy because the notices and comparisons below need the faith being left, and
    // m_religion is overwritten near the end.
    const uint32_t current = m_religion.stateReligion;
    m_changedReligion = 1;
    m_religionChangeDate = GetGameDate();
    m_religionChangeDate.AddYears(kReligionChangeYears);

    // A change to or from the counter-reformation skips the whole block below: no stability is
    // lost, no relations move, no alliance is left and m_religiousChanges does not grow.
    const bool counterReformation =
        religion == RELIGION_COUNTERREFORM || current == RELIGION_COUNTERREFORM;
    if (!counterReformation) {
        DecreaseStability(kReligionChangeStability);
        ++m_religiousChanges;
        for (CCountry* other : g_countries) {
            if (!other || other == this)
                continue;
            const uint32_t faith = other->m_religion.stateReligion;
            // The test for the old faith comes first and wins: a country that IsDifferentReligion
            // does not tell apart from it loses 100 even if it holds the new faith. The gain of 50
            // needs exactly the new faith; other countries are left alone.
            if (!IsDifferentReligion(faith, current))
                ChangeRelationMutual(m_number, other->GetNumber(), kFormerFaithRelation);
            else if (faith == religion)
                ChangeRelationMutual(m_number, other->GetNumber(), kNewFaithRelation);
        }
        // Numbers of the alliances to leave, gathered on every machine but used on the host. They
        // are collected first so that no request is made while g_alliances is being walked.
        std::vector<uint32_t> leave;
        for (const auto& alliance : g_alliances) {
            if (!alliance || !alliance->HasMember(m_number))
                continue;
            for (uint32_t member : alliance->participants) {
                const CCountry* other = CountryOfNumber(member);
                if (other && other != this &&
                    !IsDifferentReligion(other->m_religion.stateReligion, current)) {
                    // One other member of the old faith is enough. Breaking off here keeps an
                    // alliance with several such members from being listed, and left, more than
                    // once.
                    leave.push_back(alliance->id.number);
                    break;
                }
            }
        }
        // Every machine carries the change out; the host alone asks to leave,
        // and its requests run once the change is done, where the other
        // machines receive them: the leaving reads the new faith (a vassal
        // leaving angers the countries of its own faith).
        if (IsHost())
            for (uint32_t alliance : leave)
                PostLeaveAlliance(alliance, m_number);
    }

    // Paid for exactly this pair of faiths; a catholic country turning to any other one gets
    // nothing. With 12 owned provinces the entry is 12 * 25 = 300.
    if (current == RELIGION_CATHOLIC && religion == RELIGION_PROTESTANT)
        BookLedgerEntry(INCOME_GIFT, kReformationGiftPerProvince *
                                         static_cast<float>(m_ownedProvinces.GetCount()));

    const std::string newName = GetReligionDisplayName(religion);
    if (IsLocalHuman()) {
        PostGameMessage2(kNoticeOwnReligion, m_number, GetReligionDisplayName(current), newName,
                         Text(religion == RELIGION_PROTESTANT ? "DECREASE" : "INCREASE"));
    } else {
        // Without a player at this machine the faith becomes kReligionCount, which matches no
        // valid religion, so the neutral text is used. If the player's faith equals both the new
        // and the old one, the friendly text wins.
        const CCountry* player = LocalHumanCountry();
        const uint32_t playerFaith = player ? player->m_religion.stateReligion : kReligionCount;
        const char* stance = playerFaith == religion  ? "OTHERFRIEND"
                             : playerFaith == current ? "OTHERHERETIC"
                                                      : "OTHERNEUTRAL";
        PostGameMessage2(kNoticeOtherReligion, m_number, GetName(), newName, Text(stance));
    }

    // The whole record is replaced, so tolerances set earlier go back to the defaults of the new
    // faith. The relations are noted as changed at once because they depend on what was just
    // written.
    m_religion = GetDefaultTolerances(religion);
    NoteRelationsChangedForAll();

    NotifyAI(kAINoticeReligionChanged, m_number, religion);
    // Revolts are left to the host, so that the machines do not each run a pass of their own.
    // Turning to the counter-reformation skips them, but turning away from it does not.
    if (IsHost() && religion != RELIGION_COUNTERREFORM)
        RevoltPass(kReligionChangeRevoltBonus);
    RebuildDiplomaticStatus();
    return EVENT_CONSUMED;
}

// --- improvements and constructions ---

namespace {

// What one kind of improvement needs: the time to build, how its price is found and which
// construction kind is shown for it. The row is picked by the kind in the message, so the order of
// the table matters.
struct ImprovementRow {
    int32_t months;
    // A member function instead of a fixed sum, so the price is worked out for the country that
    // builds, at the moment the order is carried out.
    int32_t (CCountry::*price)() const;
    int32_t construction;
};

// By improvement kind (CCity::EImprovement).
constexpr ImprovementRow kImprovements[] = {
    {36, &CCountry::GetShipyardCost, CONSTRUCTION_SHIPYARD},
    {12, &CCountry::GetConscriptionCenterCost, CONSTRUCTION_BARRACK},
    {12, &CCountry::GetBailiffCost, CONSTRUCTION_IMPROVEMENT},
    {1, &CCountry::GetBailiffCost, CONSTRUCTION_IMPROVEMENT},
    {24, &CCountry::GetCourthouseCost, CONSTRUCTION_IMPROVEMENT},
};
// Stops the build if a kind is added without a row. It compares counts alone: two rows in the
// wrong order would pass, so the order must be checked by hand against the enumeration.
static_assert(std::size(kImprovements) == static_cast<size_t>(CCity::kImprovementCount));

} // namespace

int CCountry::OnExecStartBuildImprovement(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t kind = payload.Get(COVImprovementEvent::kKind);
    const uint32_t id = payload.Get(COVImprovementEvent::kProvince);
    // The kind becomes an index into the table, so it is tested before use. It is unsigned, and a
    // negative number sent by mistake arrives as a huge one and is dropped as well.
    if (kind >= std::size(kImprovements)) {
        DropMessage(event, "no improvement kind");
        return EVENT_CONSUMED;
    }
    CProvince* province = IsProvinceId(id) ? GetProvince(id) : nullptr;
    CCity* city = province ? province->GetCity() : nullptr;
    // One test covers three cases: an id that is no province, a province that is missing and a
    // province without a city.
    if (!city) {
        DropMessage(event, "no city");
        return EVENT_CONSUMED;
    }
    const ImprovementRow& row = kImprovements[kind];
    // One end date serves the construction order, the city and the finishing message, so the three
    // agree. Twelve months from 1 March 1500 end on 1 March 1501.
    CDate end = GetGameDate();
    end.AddMonths(row.months);
    // Whatever the kind, the price is booked as a manufactory expense. The cost functions return
    // whole numbers, the ledger takes a float.
    SpendMoney(EXPENSE_MANUFACTORY, static_cast<float>((this->*row.price)()));
    ScheduleExpireConstruction(m_number, static_cast<uint32_t>(row.construction), id, end);
    city->improvementBuilding = static_cast<int32_t>(kind);
    city->dateCompleted = end;
    // The host posts the finishing message for itself and sends it to the others; if every machine
    // did so, the improvement would be finished several times. OnCancelConstruction finds the
    // waiting message by its type and province.
    if (IsHost())
        PostEventAtAndSend(std::make_unique<COVImprovementEvent>(
                               EVT_FINISH_BUILD_IMPROVEMENT, GetId(),
                               std::array<uint32_t, 5>{id, kind, 0u, 0u, m_number}),
                           end);
    return EVENT_CONSUMED;
}

namespace {

// The message type whose waiting messages a cancelled construction of the
// kind takes back; 0 for a kind that has none.
uint32_t CancelledTypeOf(int32_t kind) {
    switch (kind) {
    case CONSTRUCTION_FORTRESS:
        return EVT_EXPAND_FORTRESS;
    case CONSTRUCTION_ARMY:
    case CONSTRUCTION_NAVY:
    case CONSTRUCTION_NAVY_IN_SHIPYARD:
    case CONSTRUCTION_TRADING_POST:
        return EVT_SEND_TRADER;
    case CONSTRUCTION_COLONY:
        return EVT_SEND_COLONIST;
    case CONSTRUCTION_MANUFACTORY:
        return EVT_BUILD_FACILITY;
    // The three construction kinds used in kImprovements. They share one finishing message, so
    // cancelling any of them takes back the same type.
    case CONSTRUCTION_SHIPYARD:
    case CONSTRUCTION_BARRACK:
    case CONSTRUCTION_IMPROVEMENT:
        return EVT_FINISH_BUILD_IMPROVEMENT;
    default:
        return 0;
    }
}

// The province a waiting message of the type names.
uint32_t ProvinceOfMessage(const COVEvent& event) {
    // Each type keeps its province under a different key, so the type decides how the payload is
    // read. A type newly returned by CancelledTypeOf needs a case here too, or its messages read
    // as province 0 and stay in the queue.
    const COVEventData& payload = event.Payload();
    switch (event.GetType()) {
    case EVT_EXPAND_FORTRESS:
        return payload.Get(COVFortressEvent::kProvince);
    case EVT_SEND_TRADER:
    case EVT_SEND_COLONIST:
        return payload.Get(COVColonistEvent::kProvince);
    case EVT_BUILD_FACILITY:
        return payload.Get(COVProvinceEvent::kProvince);
    case EVT_FINISH_BUILD_IMPROVEMENT:
        return payload.Get(COVImprovementEvent::kProvince);
    default:
        return 0;
    }
}

// The units of the country's second list that stand in the province are
// marked removed, taken off the list and deleted; on the host the computer
// player hears of each first: its construction cancelled, then the unit
// deleted.
void RemoveUnitsBeingBuilt(CCountry& country, int32_t province) {
    // Without describeUnit there is no telling where a unit stands, so nothing is removed. The
    // other hooks are optional and are skipped one by one when unset.
    const auto& military = g_countryMilitary;
    if (!military.describeUnit)
        return;
    // The units are gathered first, because removing them inside ForEach would change the list
    // while it is being walked. Entry i of the second list tells whether unit i is a fleet.
    std::vector<CUnit*> gone;
    std::vector<bool> fleets;
    country.m_unitsInDevelopment.ForEach([&](CUnit* unit) {
        if (!unit)
            return;
        UnitFacts facts;
        military.describeUnit(*unit, facts);
        if (facts.province == province) {
            gone.push_back(unit);
            fleets.push_back(facts.fleet);
        }
    });
    for (size_t i = 0; i < gone.size(); ++i) {
        CUnit& unit = *gone[i];
        // The computer player is told while the unit is still intact and listed; both calls
        // receive the unit itself, so they cannot come after the deletion.
        if (IsHost()) {
            if (auto cancelled = fleets[i] ? g_countryAI.fleetConstructionCancelled
                                           : g_countryAI.armyConstructionCancelled)
                cancelled(unit);
            if (fleets[i] && g_countryAI.fleetDeleted)
                g_countryAI.fleetDeleted(unit);
            else if (!fleets[i] && g_countryAI.armyDeleted)
                g_countryAI.armyDeleted(unit);
        }
        if (military.retireUnit)
            military.retireUnit(unit);
        country.m_unitsInDevelopment.Remove(&unit);
    }
    // Deleted together once the loop is over, since each unit is still used for its notices and
    // for taking it off the list.
    if (!gone.empty() && military.deleteUnits)
        military.deleteUnits(gone);
}

} // namespace

int CCountry::OnCancelConstruction(COVEvent& event) {
    const ObjectId id = event.Payload().Get(CancelConstructionPayload::kOrder);
    // The cast gives null both when no object has the id and when the object is something other
    // than a construction order, so one test below covers both.
    const auto* order = dynamic_cast<const CConstructionOrder*>(FindObjectById(id));
    if (!order || !IsProvinceId(order->provinceId)) {
        DropMessage(event, "no construction");
        return EVENT_CONSUMED;
    }
    // Kind and province are copied out here and the order is not read again afterwards. The expiry
    // at the end can therefore dispose of it.
    const int32_t kind = order->GetKind();
    const uint32_t province = static_cast<uint32_t>(order->provinceId);
    // Takes back the message that would have finished the work. Matching on the province as well
    // leaves other work of the kind alone: cancelling a colony in province 120 keeps the colonist
    // bound for 121. Type 0 means there is nothing to take back.
    if (const uint32_t type = CancelledTypeOf(kind))
        g_scheduler.RemoveEvents(type, GetId(), [type, province](COVEvent* waiting) {
            return waiting && waiting->GetType() == type && ProvinceOfMessage(*waiting) == province;
        });
    CCity* city = GetProvince(province) ? GetProvince(province)->GetCity() : nullptr;
    // Undoes what some constructions leave behind while under way: the fortress increase, the
    // units in development, the manufactory. A missing city is passed over and the order still
    // expires below.
    switch (kind) {
    case CONSTRUCTION_FORTRESS:
        if (city)
            city->GetFortress().increase = 0;
        break;
    case CONSTRUCTION_ARMY:
    case CONSTRUCTION_NAVY:
    case CONSTRUCTION_NAVY_IN_SHIPYARD:
        RemoveUnitsBeingBuilt(*this, static_cast<int32_t>(province));
        break;
    case CONSTRUCTION_MANUFACTORY:
        if (city)
            city->RemoveManufactory();
        break;
    default:
        break;
    }
    // The expiry is carried out at once instead of on its own date, and it comes last so the
    // clean-up above has already been done.
    ExecuteEvent(std::make_unique<COVConstructionEvent>(
        EVT_EXPIRE_CONSTRUCTION, ObjectId(kProvinceIdType, province), id, province));
    return EVENT_CONSUMED;
}

// --- wars and peace ---

int CCountry::OnWhitePeace(COVEvent& event) {
    CWar* war = FindWar(event.Payload().Get(WhitePeacePayload::kWar));
    if (!war || !war->HasBothSides()) {
        DropMessage(event, "no war");
        return EVENT_CONSUMED;
    }
    // Copies, not references: the war is destroyed further down, and both lists are still needed
    // after that for the military refresh and the sounds.
    const std::vector<uint32_t> attackers = war->attackers->participants;
    const std::vector<uint32_t> defenders = war->defenders->participants;
    const bool playerDefends = LocalHumanAmong(defenders) >= 0;
    const bool playerFights = playerDefends || LocalHumanAmong(attackers) >= 0;
    // The local player's side is named first. If the player fights on neither side, the attackers
    // come first.
    const std::string first = FormatCountryList(playerDefends ? defenders : attackers);
    const std::string second = FormatCountryList(playerDefends ? attackers : defenders);
    PostGameMessage2(playerFights ? kNoticeWhitePeaceUs : kNoticeWhitePeaceOther, m_number, first,
                     first, second);

    // Peace is made pair by pair: 2 attackers and 3 defenders give 6 pairs. Each pair is settled
    // in both directions, so that neither country keeps the war or the other's occupied provinces.
    for (uint32_t a : attackers) {
        for (uint32_t d : defenders) {
            CCountry* attacker = CountryOfNumber(a);
            CCountry* defender = CountryOfNumber(d);
            if (!attacker || !defender || attacker == defender)
                continue;
            attacker->EndWarWith(d);
            defender->EndWarWith(a);
            ReturnOccupiedProvinces(*attacker, *defender);
            ReturnOccupiedProvinces(*defender, *attacker);
            NotifyAI(kAINoticeSeparatePeace, a, d);
        }
    }
    // Destroys the war, so the pointer must not be used from here on. The diplomatic status is
    // rebuilt afterwards, when g_wars no longer contains it.
    std::erase_if(g_wars, [war](const std::unique_ptr<CWar>& held) { return held.get() == war; });
    RebuildDiplomaticStatus();
    // Both sides' combats, blockades and supply follow the peace.
    for (const std::vector<uint32_t>* side : {&attackers, &defenders})
        for (uint32_t n : *side)
            if (CCountry* country = CountryOfNumber(n)) {
                country->RefreshMilitaryState();
                PlayCountrySound(*country, SOUND_PEACE);
            }
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

namespace {

// The merge message's five values (COVMergeWarEvent): the war joined, the
// war whose side joins it, and a country of that side.
constexpr size_t kMergeIntoType = COVMergeWarEvent::kIntoType;
constexpr size_t kMergeIntoNumber = COVMergeWarEvent::kIntoNumber;
constexpr size_t kMergeFromType = COVMergeWarEvent::kFromType;
constexpr size_t kMergeFromNumber = COVMergeWarEvent::kFromNumber;
constexpr size_t kMergeCountry = COVMergeWarEvent::kMovingCountry;

// The arguments type and number are positions in kValues, not values themselves.
CWar* WarOfValues(const COVEventData& payload, size_t type, size_t number) {
    const uint32_t idType = payload.Get(COVMergeWarEvent::kValues[type]);
    // Refused before the cast to 16 bits, which would drop the upper half: 0x00010005 would turn
    // into type 5 and could find a different war.
    if (idType > 0xFFFF)
        return nullptr;
    return FindWar(
        ObjectId(static_cast<uint16_t>(idType), payload.Get(COVMergeWarEvent::kValues[number])));
}

} // namespace

// Brings the whole side of the named country, not that country alone, into the other war. The war
// it comes from is left in g_wars with its members unchanged.
int CCountry::OnMergeWar(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    CWar* into = WarOfValues(payload, kMergeIntoType, kMergeIntoNumber);
    CWar* from = WarOfValues(payload, kMergeFromType, kMergeFromNumber);
    const uint32_t named = payload.Get(COVMergeWarEvent::kValues[kMergeCountry]);
    if (!into || !from || into == from || !into->HasBothSides() || !from->HasBothSides() ||
        !IsCountryNumber(named)) {
        DropMessage(event, "no wars to merge");
        return EVENT_CONSUMED;
    }
    // The side held in the old war decides the side in the new one: attackers join attackers,
    // defenders join defenders. A country on neither side drops the message.
    const bool attacking = from->attackers->HasMember(named);
    if (!attacking && !from->defenders->HasMember(named)) {
        DropMessage(event, "country not in the war");
        return EVENT_CONSUMED;
    }
    const CAlliance& joining = attacking ? *from->attackers : *from->defenders;
    CAlliance& side = attacking ? *into->attackers : *into->defenders;
    const CAlliance& opposing = attacking ? *into->defenders : *into->attackers;
    const CWarScoreTable& oldScores = attacking ? from->attackerScore : from->defenderScore;
    CWarScoreTable& scores = attacking ? into->attackerScore : into->defenderScore;
    const ObjectId sideId = side.id;
    // A copy, so that the walk does not depend on a participant list while AddAllianceMember is
    // changing alliances.
    const std::vector<uint32_t> members = joining.participants;
    for (uint32_t n : members) {
        // The number is used as a row index, so it is held below kCountrySlots first. Countries
        // already on either side are skipped: they keep their scores and cannot end up fighting
        // themselves.
        if (n >= kCountrySlots || !CountryOfNumber(n) || side.HasMember(n) || opposing.HasMember(n))
            continue;
        for (uint32_t column = 0; column < kCountrySlots; ++column)
            scores.rows[n][column] = std::clamp(oldScores.rows[n][column], 0, kMaxWarScore);
        AddAllianceMember(sideId, n);
    }
    return EVENT_CONSUMED;
}

int CCountry::OnExecCreatePeaceOffer(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    if (!payload.Holds(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kReligion])) {
        DropMessage(event, "short peace offer");
        return EVENT_CONSUMED;
    }
    const auto term = [&payload](size_t index) {
        return payload.Get(COVPeaceOfferEvent::kTerms[index]);
    };
    // Built up apart from g_peaceOffers and added at the very end, so every early return discards
    // the half-made offer and leaves the list untouched.
    auto offer = std::make_unique<CPeaceOffer>();
    offer->id = payload.Get(COVPeaceEvent::kOffer);
    offer->from = payload.Get(COVPeaceOfferEvent::kOffering);
    offer->to = term(PeaceOfferTerms::kTo);
    offer->provinceCount = term(PeaceOfferTerms::kProvinceCount);
    const uint32_t warType = term(PeaceOfferTerms::kWarType);
    // An offer whose id is already held is refused, so a repeated message does not create a second
    // offer that answers to the same id.
    const bool known = std::any_of(g_peaceOffers.begin(), g_peaceOffers.end(),
                                   [&offer](const auto& held) { return held->id == offer->id; });
    // The province count must be bounded before the loop below, which uses it to index the offer's
    // arrays. The war type is bounded because it is cut to 16 bits next.
    if (offer->id.IsNull() || known || warType > 0xFFFF || !IsCountryNumber(offer->from) ||
        !IsCountryNumber(offer->to) || offer->provinceCount > kMaxPeaceProvinces) {
        DropMessage(event, "bad peace offer");
        return EVENT_CONSUMED;
    }
    offer->war = ObjectId(static_cast<uint16_t>(warType), term(PeaceOfferTerms::kWarNumber));
    for (uint32_t i = 0; i < offer->provinceCount; ++i) {
        offer->provinces[i] = term(PeaceOfferTerms::kProvinces + i);
        offer->newOwners[i] = term(PeaceOfferTerms::kNewOwners + i);
        if (!IsProvinceId(offer->provinces[i]) || !IsCountryNumber(offer->newOwners[i])) {
            DropMessage(event, "bad peace offer province");
            return EVENT_CONSUMED;
        }
    }
    // The float travels as its raw 32 bits: 0x3F800000 is 1.0. Any pattern can arrive, including
    // NaN, which std::clamp would let through, so finiteness is tested before the limits are
    // applied.
    offer->cash = std::bit_cast<float>(term(PeaceOfferTerms::kCash));
    if (!IsFigureWithin(offer->cash, kAnyFiniteFigure, "peace offer", m_number))
        return EVENT_CONSUMED;
    offer->demanding = term(PeaceOfferTerms::kDemanding) ? 1 : 0;
    offer->colonies = static_cast<int32_t>(term(PeaceOfferTerms::kColonies));
    // A peer's value and cash are held as a file's are (std::abs and the
    // acceptance test would overflow at the ends of the range).
    offer->cash = std::clamp(offer->cash, -CPeaceOffer::kCashLimit, CPeaceOffer::kCashLimit);
    // The term is unsigned in the message and becomes signed before the limits apply: 0xFFFFFFFF
    // is read as -1, not as a huge value cut to the upper limit.
    offer->value = std::clamp(static_cast<int32_t>(term(PeaceOfferTerms::kValue)),
                              -CPeaceOffer::kValueLimit, CPeaceOffer::kValueLimit);
    offer->SetFlags(term(PeaceOfferTerms::kFlags));
    offer->religion = term(PeaceOfferTerms::kReligion) ? 1 : 0;
    g_peaceOffers.push_back(std::move(offer));
    RebuildDiplomaticStatus();
    return EVENT_CONSUMED;
}
