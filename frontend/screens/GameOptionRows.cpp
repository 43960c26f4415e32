/*
 * Ties stored option values to text keys and finds the shield of this machine's player. The tables
 * are indexed by the setting's value, and the country functions use 0 for "none", which passes
 * through them without changing a selector.
 */
#include "frontend/screens/GameOptionRows.h"

#include <algorithm>

#include "country/core/CountryTags.h"
#include "engine/Config.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "frontend/screens/ChosenGame.h"
#include "frontend/screens/ShieldSelector.h"

namespace {

constexpr const char* kAiLevels[] = {"FEOPT_AI_LEVEL1", "FEOPT_AI_LEVEL2", "FEOPT_AI_LEVEL3",
                                     "FEOPT_AI_LEVEL4", "FEOPT_AI_LEVEL5"};
// Runs backwards: value 0 shows FE_DIFFI5 and value 4 FE_DIFFI1.
constexpr const char* kDifficulties[] = {"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3", "FE_DIFFI2",
                                         "FE_DIFFI1"};
// Speeds 0 to 7: the rows name 2 to 7; a speed below 2 shows the row of 2.
constexpr const char* kSpeeds[] = {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED2", "FEOPT_GAMESPEED2",
                                   "FEOPT_GAMESPEED3", "FEOPT_GAMESPEED4", "FEOPT_GAMESPEED5",
                                   "FEOPT_GAMESPEED6", "FEOPT_GAMESPEED7"};
constexpr const char* kSwitch[] = {"FEOPT_OFF", "FEOPT_ON"};

// The highest country number a set-up screen offers.
constexpr uint32_t kLastCountry = 98;

} // namespace

// The last number of a row must equal the length of its key table, since values are limited by it
// before indexing.
const std::array<GameOptionRow, 9> kGameOptionRows = {{
    {ConfigOffset::kAggressiveness, "FEOPT_AIAGGRE", kAiLevels, 5},
    {ConfigOffset::kDifficulty, "FEOPT_DIFFICULTY", kDifficulties, 5},
    {ConfigOffset::kGameSpeed, "FEOPT_GAMESPEED", kSpeeds, 8},
    {ConfigOffset::kFogOfWar, "FEOPT_FOGOFWAR", kSwitch, 2},
    {ConfigOffset::kRandomEvents, "FEOPT_RANDOM", kSwitch, 2},
    {ConfigOffset::kHistoricalEvents, "FEOPT_MONARCH", kSwitch, 2},
    {ConfigOffset::kConquerCapitals, "FEOPT_CONQCAP", kSwitch, 2},
    {ConfigOffset::kMissions, "FEOPT_MISSIONS", kSwitch, 2},
    {ConfigOffset::kBaseVictoryPoints, "FEOPT_BASEVP", kSwitch, 2},
}};

std::string OptionChangeLine(const char* optionKey, const char* const* valueKeys, size_t valueCount,
                             uint32_t value) {
    // With no values, valueCount - 1 below would wrap round to a huge index.
    if (valueCount == 0)
        return std::string();
    // A value too high shows the last row: 9 among the 8 speeds gives index 7.
    const size_t index = std::min<size_t>(value, valueCount - 1);
    const std::string format = std::string(g_textDatabase.GetText("FECLI_HOSTSET1")) +
                               g_textDatabase.GetText("FECLI_HOSTSET2");
    return FormatDataText(format, {std::string(g_textDatabase.GetText(optionKey)),
                                   std::string(g_textDatabase.GetText(valueKeys[index]))});
}

// The match is exact and the lowest number wins if two countries share a name.
int32_t CountryNumberOfDisplayName(const std::string& name) {
    for (uint32_t n = 1; n <= kLastCountry; ++n)
        if (GetCountryDisplayName(n) == name)
            return static_cast<int32_t>(n);
    return 0;
}

int32_t SelectOwnShield(CShieldSelector& selector, int32_t number) {
    int32_t index = -1;
    for (int32_t i = 0; i < selector.shieldCount && index < 0; ++i)
        if (number > 0 && selector.CountryAt(i) == number)
            index = i;
    // Leaves before any shield is marked, so a country not on offer keeps the selector as it was.
    if (index < 0)
        return 0;
    // With four shields and the player's at index 2, shields 0, 1 and 3 become taken and 2 is
    // free.
    for (int32_t i = 0; i < selector.shieldCount; ++i)
        selector.SetTaken(i, i != index);
    selector.SelectCountry(number);
    return number;
}

int32_t ChooseOwnSavedCountry(CShieldSelector& selector, const std::string& entry) {
    // Another player's entry yields 0, which matches no shield.
    return SelectOwnShield(selector, OwnCountryOfEntry(entry));
}
