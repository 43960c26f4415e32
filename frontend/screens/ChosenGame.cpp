#include "frontend/screens/ChosenGame.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryMarks.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "frontend/GameSeed.h"
#include "frontend/screens/GameOptionRows.h"
#include "frontend/screens/GameOptionsBox.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/screens/SinglePlayerScreen.h"
#include "net/Session.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr int32_t kSupremacyPoints = 500;
constexpr int32_t kDeathmatchPoints = 50;
constexpr int32_t kLastGameType = 3;

// A saved game loaded while a game runs starts as the set-up starts the
// same file chosen and started at once.
const bool g_chosenGameRegistered = [] {
    g_scenarioSteps.nationOfChosenGame = [](const ScenarioInfo& header) -> int32_t {
        if (const int32_t own = OwnNationOfFile(header))
            return own;
        // A file that names no nation for this player (a scenario, a game
        // another player saved) keeps him at the head of the nation he
        // leads, where the file offers it.
        const int32_t running =
            g_scenarioSteps.localPlayerCountry ? g_scenarioSteps.localPlayerCountry() : -1;
        return running > 0 && running < static_cast<int32_t>(kCountrySlots) &&
                       header.nations[static_cast<size_t>(running)]
                   ? running
                   : 0;
    };
    g_scenarioSteps.takeChosenGame = [](const ScenarioInfo& header, int32_t nation) {
        if (header.saved)
            ApplySavedGameOptions(header);
        LoadOptionFileOf(header);
        TakeChosenGame(&header, nation, VictoryOfFile(&header));
    };
    g_scenarioSteps.seedOfChosenGame = SeedFromClock;
    return true;
}();

} // namespace

int32_t OwnCountryOfEntry(const std::string& entry) {
    std::string country;
    std::string player;
    if (!g_config || !SplitPlayerNameEntry(entry, country, player) ||
        player != g_config->GetPlayerName())
        return 0;
    return CountryNumberOfDisplayName(country);
}

int32_t OwnNationOfFile(const ScenarioInfo& header) {
    int32_t own = 0;
    for (uint32_t i = 0; i < header.nationCount && i < kCountrySlots; ++i) {
        const CSelectableNation* nation = header.nations[header.nationOrder[i]].get();
        if (!nation || nation->playerName.empty())
            continue;
        const int32_t number = OwnCountryOfEntry(nation->playerName);
        if (number > 0 && header.nations[static_cast<size_t>(number)])
            own = number;
    }
    return own;
}

FileVictory VictoryOfFile(const ScenarioInfo* header) {
    FileVictory victory;
    if (header && header->gameType >= 0 && header->gameType <= kLastGameType)
        victory.type = header->gameType;
    victory.values = {header ? header->endYear : 0, kSupremacyPoints, kDeathmatchPoints};
    return victory;
}

void LoadOptionFileOf(const ScenarioInfo& header) {
    if (header.optionFile.empty() || !g_config)
        return;
    const std::string playerName = g_config->GetPlayerName();
    g_config->LoadFrom(header.optionFile);
    if (g_config->GetPlayerName() != playerName) {
        g_config->SetPlayerName(playerName);
        g_config->Save();
    }
}

void TakeChosenGame(const ScenarioInfo* header, int32_t nation, const FileVictory& victory) {
    // A scenario that fixes options starts with them, also when the options
    // box was never opened: the tutorial keeps its own pace whatever speed
    // the last game ran at.
    if (header && header->optionMode == 1 && !header->saved)
        ApplyScenarioOptions(*header);
    ResetCountryMarks();
    if (nation > 0 && nation < static_cast<int32_t>(kCountrySlots))
        g_countryController[static_cast<size_t>(nation)] = 1;
    g_gameType = victory.type;
    g_victoryEndYear = victory.values[CVictoryConditionPanel::kYear];
    g_supremacyValue = victory.values[CVictoryConditionPanel::kSupremacy];
    g_deathmatchValue = victory.values[CVictoryConditionPanel::kDeathmatch];
    if (g_netSession) {
        NetSlot& slot =
            g_netSession->GetSlot(static_cast<uint32_t>(std::max(g_netSession->m_localSlot, 0)));
        if (slot.country != nation) {
            slot.country = nation;
            g_netSession->SendLocalSlot();
        }
    }
}
