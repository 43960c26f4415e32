// The countries' mission handlers reach the missions through these entries:
// the offers, activations and ends, the tick's judging on the host, the
// monthly choice of the player's mission and the mission blocks of the
// country files; the end of a mission game counts the completed ones.
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/seams/CountryMissions.h"
#include "country/seams/CountryTick.h"
#include "country/seams/MonthlyUpdate.h"
#include "data/DataTree.h"
#include "dialogs/missions/Mission.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "gamescreen/ScreenShellHooks.h"
#include "net/Session.h"
#include "world/GameNotices.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr int32_t kNoticeMissionNew = 7; // "MISSNEW"
constexpr int32_t kMissionListWindow = 18;
constexpr int32_t kUnwantedScore = -10;

// The player's own choice among the offers draws from a sequence of this
// machine: the shared sequence must stay as the other machines have it.
constexpr uint32_t kChoiceStart = 0x2545F491u;
uint32_t g_choiceState = kChoiceStart;

int ChoiceRand() {
    return NextRand15(g_choiceState);
}

bool FindFacts(const ObjectId& id, MissionFacts& facts) {
    const CMission* mission = FindMission(id);
    if (!mission)
        return false;
    facts.kind = static_cast<int32_t>(mission->type);
    facts.duration = mission->IsActive() ? MissionDuration() : mission->date;
    facts.reward = static_cast<float>(mission->reward);
    facts.penalty = static_cast<float>(mission->penalty);
    facts.title = mission->title;
    facts.description = mission->description;
    return true;
}

bool RequestMission(CCountry& country, int32_t kind, MissionValues& values) {
    if (kind < 0 || kind >= static_cast<int32_t>(kMissionTypes))
        return false;
    const std::unique_ptr<CMission> mission =
        ChooseNewMission(country, static_cast<uint32_t>(kind));
    if (!mission->found)
        return false;
    values.kind = static_cast<int32_t>(mission->type);
    values.goals = {mission->objective, mission->GetRegion(), mission->reward};
    values.date = mission->date;
    values.id = mission->GetId();
    return true;
}

// The offered missions of the country (ids of its offered list that name a
// mission).
std::vector<DatedId> OfferedEntries(CCountry& country) {
    std::vector<DatedId> entries;
    country.m_archivedMissions.ForEach([&entries](DatedId entry) { entries.push_back(entry); });
    return entries;
}

bool TakeMission(CCountry& country, const MissionValues& values) {
    if (values.kind < 0 || values.kind >= static_cast<int32_t>(kMissionTypes))
        return false;
    const auto type = static_cast<uint32_t>(values.kind);
    std::unique_ptr<CMission> mission =
        CreateMission(&country, values.id, type, values.date, MissionReward(type),
                      MissionPenalty(type), values.goals[0], values.goals[1]);
    std::string why;
    if (!IsValidMission(*mission, why)) {
        AppendToLog("Mission offer dropped: " + why);
        return false;
    }
    mission->found = 1;
    mission->BuildTexts();
    // The new offer replaces the offers of its type.
    for (const DatedId& entry : OfferedEntries(country)) {
        const CMission* offered = FindMission(entry.id);
        if (offered && offered->type == type && entry.id != values.id) {
            country.m_archivedMissions.Remove(entry);
            DeleteMission(entry.id);
        }
    }
    KeepMission(std::move(mission));
    return true;
}

// Activation: the deadline replaces the duration and the mission leaves
// its country's offers.
void SetDeadline(const ObjectId& id, const CDate& deadline) {
    CMission* mission = FindMission(id);
    if (!mission)
        return;
    mission->date = deadline;
    if (mission->owner)
        for (const DatedId& entry : OfferedEntries(*mission->owner))
            if (entry.id == id)
                mission->owner->m_archivedMissions.Remove(entry);
}

bool HasMission(const CCountry& country, int32_t kind) {
    for (const ObjectId& id : country.m_activeMissionIds)
        if (const CMission* mission = FindMission(id);
            mission && static_cast<int32_t>(mission->type) == kind)
            return true;
    bool offered = false;
    const_cast<CDatedIdList&>(country.m_archivedMissions).ForEach([&](DatedId entry) {
        if (const CMission* mission = FindMission(entry.id);
            mission && static_cast<int32_t>(mission->type) == kind)
            offered = true;
    });
    return offered;
}

// The score of an open offer for the player's country.
int32_t OfferScore(const CCountry& country, const CMission& mission) {
    int32_t score = ChoiceRand() % 5;
    switch (mission.type) {
    case 0:
        score += ChoiceRand() % 5;
        break;
    case 1:
        score += ChoiceRand() % 2;
        break;
    case 4:
        if (!country.m_technology.AllowsShipyard())
            score = kUnwantedScore;
        break;
    case 5:
        score -= ChoiceRand() % 2;
        break;
    case 6: {
        const CProvince* province = GetProvince(mission.objective);
        if (province && province->terrain < kFirstSeaProvinceType) {
            if (country.m_conquistadorCount < 1 || !country.m_technology.LandLevelAtLeast11())
                score = kUnwantedScore;
        } else if (country.m_explorerCount < 1 || !country.m_technology.NavalLevelAtLeast21()) {
            score = kUnwantedScore;
        }
        break;
    }
    case 7:
    case 8: {
        const float colonists = country.GetYearlyColonists();
        if (colonists < 0.5f)
            score -= 10;
        else if (colonists > 1.0f)
            score += ChoiceRand() % (static_cast<int32_t>(colonists) + 1);
        break;
    }
    default:
        break;
    }
    return score;
}

// Offers already decided are replaced by a new request of their type.
void ReplaceDecidedOffers(CCountry& country) {
    for (const DatedId& entry : OfferedEntries(country)) {
        const CMission* mission = FindMission(entry.id);
        if (mission && mission->Evaluate() != MISSION_OPEN)
            country.RequestNewMission(static_cast<int32_t>(mission->type));
    }
}

void ChooseMission(CCountry& country) {
    bool anyActive = false;
    for (const ObjectId& id : country.m_activeMissionIds)
        anyActive = anyActive || FindMission(id) != nullptr;
    if (!anyActive) {
        const CMission* winner = nullptr;
        int32_t best = -1;
        for (const DatedId& entry : OfferedEntries(country)) {
            const CMission* mission = FindMission(entry.id);
            if (!mission)
                continue;
            if (mission->Evaluate() != MISSION_OPEN) {
                // In a network game the offer stays until the host's new
                // offer of its kind replaces it on every machine (this
                // machine alone would take it away); the new one is asked
                // for below, with the other decided offers.
                if (!IsSessionActive()) {
                    country.m_archivedMissions.Remove(entry);
                    country.RequestNewMission(static_cast<int32_t>(mission->type));
                }
                continue;
            }
            if (const int32_t score = OfferScore(country, *mission); score > best) {
                best = score;
                winner = mission;
            }
        }
        if (winner) {
            PostGameMessage1With(kNoticeMissionNew, country.GetNumber(), winner->title,
                                 winner->title, kMissionListWindow);
            country.ActivateMission(winner->GetId());
        }
    }
    ReplaceDecidedOffers(country);
}

ObjectId ReadCountryMission(CCountry& country, CFieldReader& in) {
    std::unique_ptr<CMission> mission = ReadMission(&country, in);
    if (!mission)
        return ObjectId();
    return KeepMission(std::move(mission))->GetId();
}

CDataBlock* WriteMission(const ObjectId& id) {
    const CMission* mission = FindMission(id);
    return mission ? mission->Write() : nullptr;
}

// The country's current missions that stand completed: what the end of a
// mission game shows a country that did not win.
int32_t CompletedMissions(int32_t number) {
    const CCountry* country = CountryOfNumber(number);
    if (!country)
        return 0;
    int32_t count = 0;
    for (const ObjectId& id : country->m_activeMissionIds)
        if (const CMission* mission = FindMission(id);
            mission && mission->Evaluate() == MISSION_COMPLETED)
            ++count;
    return count;
}

const bool g_registered = [] {
    g_screenShellHooks.completedMissions = CompletedMissions;
    CountryMissionHooks& missions = g_countryMissions;
    missions.findMission = FindFacts;
    missions.setDeadline = SetDeadline;
    missions.requestMission = RequestMission;
    missions.takeMission = TakeMission;
    missions.deleteMission = DeleteMission;
    missions.readMission = ReadCountryMission;
    missions.writeMission = WriteMission;
    g_countryTick.updateMission = [](CCountry&, const ObjectId& id) {
        ForgetRetiredMissions();
        if (CMission* mission = FindMission(id))
            mission->Update();
    };
    // At game start the active missions' texts are built again.
    g_countryTick.activateMission = [](CCountry&, const ObjectId& id) {
        if (CMission* mission = FindMission(id))
            mission->BuildTexts();
    };
    g_scenarioSteps.releaseMissions = DeleteAllMissions;
    g_countryMonth.chooseMission = ChooseMission;
    g_countryMonth.hasMission = HasMission;
    g_countryMonth.requestNewMission = [](CCountry& country, int32_t kind) {
        country.RequestNewMission(kind);
    };
    return true;
}();

} // namespace

void RestartMissionChoices() {
    g_choiceState = kChoiceStart;
}
