/*
 * Builds the words and country lists of the popups that frame a game, from the text database and
 * the running game's state. A body is joined from keyed lines with ";" between them, then
 * formatted with the value the game type needs; SplitGoalText later cuts it at each ";", so a
 * separator inside a data text shifts the pieces after it. The functions read globals such as
 * g_gameType, g_countries and g_provinces and keep nothing between calls, so a result shows the
 * game as it stood at that moment.
 */
#include "dialogs/missions/GoalTexts.h"

#include <algorithm>
#include <string_view>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/CountryNumbers.h"
#include "dialogs/messages/GameMessages.h"
#include "engine/Config.h"
#include "engine/DateText.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

// Text() compares the whole string with this one, line break included, so it must match the
// database's placeholder exactly.
constexpr std::string_view kMissingText = "UNKNOWN STRING WANTED\n";
// Only scores above this count for the end and resume lists.
constexpr int32_t kLowestListedScore = -500;
constexpr size_t kListedBest = 5;

// The cast drops the fraction: 12.9 and 12.1 both count as 12 and tie in the list.
int32_t WholeVictoryPoints(const CCountry& country) {
    return static_cast<int32_t>(country.m_vp);
}

// A missing key becomes an empty string, which JoinPieces relies on to see where the numbered
// lines end.
std::string Text(const std::string& key) {
    const std::string text = g_textDatabase.GetText(key);
    return text == kMissingText ? std::string() : text;
}

bool OptionOn(size_t offset) {
    return g_config && g_config->GetWord(offset) != 0;
}

std::string Formatted(const std::string& format, std::initializer_list<FormatArg> args) {
    std::string text =
        FormatDataText(format, std::span<const FormatArg>(args.begin(), args.size()));
    // The cut comes after formatting, so the bound covers the inserted values too, such as a long
    // list of countries.
    if (text.size() > kGoalTextLength)
        text.resize(kGoalTextLength);
    return text;
}

// The header, ";" and the first line, then ";" and each further line in
// turn up to the first empty one.
std::string JoinPieces(const std::string& key, int32_t lastLine) {
    std::string body = Text(key + "_HEADER") + ";" + Text(key + "_1");
    for (int32_t line = 2; line <= lastLine; ++line) {
        const std::string text = Text(FormatText("%s_%d", key.c_str(), line));
        if (text.empty())
            break;
        body += ";" + text;
    }
    return body;
}

// The body formatted as the game type asks: the last day of a standard
// game, the supremacy or the deathmatch value.
std::string FormatForGameType(const std::string& body) {
    // The mission game has no value to insert, so its body goes back without passing through the
    // formatter or its length limit.
    switch (g_gameType) {
    case 1:
        return Formatted(body, {g_supremacyValue});
    case 2:
        return Formatted(body, {g_deathmatchValue});
    case 3:
        return body;
    default:
        return Formatted(body, {FormatDate(GoalEndDate())});
    }
}

// Null stands for a number outside the slots as well as for an empty slot, so callers need one
// test.
CCountry* CountryAt(int32_t number) {
    if (number < 0 || number >= static_cast<int32_t>(kCountrySlots))
        return nullptr;
    return g_countries[static_cast<size_t>(number)];
}

// The countries that take part: numbers 1 to 98 that exist and are not
// rebels, pirates or natives.
std::vector<CCountry*> TakingPart() {
    std::vector<CCountry*> countries;
    for (int32_t number = 1; number < static_cast<int32_t>(kCountrySlots); ++number)
        if (CCountry* country = CountryAt(number); country && IsOrdinaryCountry(number))
            countries.push_back(country);
    return countries;
}

// With "once" set, an id that occurs twice in the mission area is named once; otherwise each
// occurrence is named.
std::string JoinedProvinceNames(CCountry& country, bool once) {
    std::vector<int32_t> seen;
    std::string names;
    country.m_missionArea.ForEach([&](int32_t id) {
        if (id <= 0 || !IsProvinceLocation(id))
            return;
        if (once && std::find(seen.begin(), seen.end(), id) != seen.end())
            return;
        seen.push_back(id);
        if (!names.empty())
            names += ", ";
        names += g_provinces[static_cast<size_t>(id)].name;
    });
    return names;
}

// Here the mission area is read as country numbers, not province ids, so the caller must know the
// mission type. Number 0 is accepted, unlike in JoinedProvinceNames.
std::string JoinedCountryNames(CCountry& country) {
    std::string names;
    country.m_missionArea.ForEach([&](int32_t number) {
        if (number < 0 || number >= static_cast<int32_t>(kCountrySlots))
            return;
        if (!names.empty())
            names += ", ";
        names += GetCountryDisplayName(static_cast<uint32_t>(number));
    });
    return names;
}

} // namespace

std::array<std::string, kGoalPieceCount> SplitGoalText(const std::string& text) {
    std::array<std::string, kGoalPieceCount> pieces;
    size_t piece = 0;
    for (char c : text) {
        // The eighth ";" ends the loop before piece 8 could be written past the array. "a;b;;d"
        // gives "a", "b", an empty third piece and "D"; the other four stay empty.
        if (c == ';') {
            if (++piece == kGoalPieceCount)
                break;
            continue;
        }
        pieces[piece] += c;
    }
    // Plain a to z are raised; other bytes, accented letters among them, stay as they are.
    for (char& c : pieces[3])
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return pieces;
}

CDate GoalEndDate() {
    CDate end = GetScenarioEndDate();
    // Game types 1 to 3 keep the scenario's own end. The year must be set before the day is taken
    // off: an end on the first day of the chosen year then falls in the year before.
    if (g_gameType != 1 && g_gameType != 2 && g_gameType != 3 && g_scenarioSteps.standardEndYear)
        end.year = static_cast<int16_t>(g_scenarioSteps.standardEndYear());
    end.AddDays(-1);
    return end;
}

std::string BuildBriefingText(const std::string& key) {
    std::string body = JoinPieces(key, 4);
    switch (g_gameType) {
    case 2:
        // JoinPieces gives up to five pieces here (header and four lines), so this text is at most
        // the sixth of the eight.
        body += ';';
        body += Text("SCENARIO_F1INFO") + "\n \n" + Text("SCENARIO_DEATHMATCH_INFO1") + "\n \n" +
                Text("SCENARIO_DEATHMATCH_INFO2");
        return Formatted(body, {g_deathmatchValue});
    case 3: {
        body += "\n;" + Text("SCENARIO_F1INFO") + "\n" + Text("SCENARIOMISS_5");
        // The list is handed over as a value, so its place is decided by the placeholder in the
        // data text and not by the order of joining.
        std::string lines;
        for (CCountry* country : TakingPart()) {
            const uint32_t number = country->GetNumber();
            lines +=
                GetCountryTag(number) + std::string(" : ") + GetCountryDisplayName(number) + "\n";
        }
        return Formatted(body, {lines});
    }
    default:
        body += ';';
        body += Text("SCENARIO_STANDSUP_INFO1") + "\n\n";
        if (OptionOn(ConfigOffset::kMissions))
            body += Text("SCENARIO_STANDSUP_MISSION") + "\n\n";
        if (OptionOn(ConfigOffset::kBaseVictoryPoints))
            body += Text("SCENARIO_STANDSUP_BASEVP");
        // The option texts are joined before this single formatting pass, so they share one
        // argument list with the goal lines. Supremacy games come through here too.
        return FormatForGameType(body);
    }
}

const char* ResumeKey(int32_t gameType) {
    switch (gameType) {
    case 1:
        return "VICTORYGAME_INFO";
    case 2:
        return "DEATHMATCH_INFO";
    case 3:
        return "SCENARIOMISS_INFO";
    default:
        return "STANDARDGAME_INFO";
    }
}

std::string BuildResumeText(const std::string& key) {
    return FormatForGameType(JoinPieces(key, 5));
}

std::string BuildGameEndText(int32_t localCountry, int32_t winner) {
    const std::string key = winner == localCountry ? "END_GOOD" : "END_BAD";
    std::string body;
    for (const char* suffix : {"_HEADER", "_1", "_2"}) {
        std::string text = Text(key + suffix);
        ExpandMasterCall(text);
        // An empty header leaves no leading ";", so the next line then becomes the first piece.
        if (!body.empty())
            body += ";";
        body += text;
    }
    return body;
}

int32_t DeathmatchScore(const CCountry& country) {
    return static_cast<int32_t>(country.m_ownedProvinces.GetCount());
}

std::vector<GoalCountry> ListGoalCountries(int32_t localCountry) {
    std::vector<GoalCountry> listed;
    const std::vector<CCountry*> countries = TakingPart();
    if (g_gameType == 2) {
        for (CCountry* country : countries)
            listed.push_back(
                {static_cast<int32_t>(country->GetNumber()), DeathmatchScore(*country)});
        return listed;
    }
    if (g_gameType == 3) {
        std::vector<CCountry*> sorted = countries;
        // The stable sort keeps countries with equal percentages in number order.
        std::stable_sort(sorted.begin(), sorted.end(), [](CCountry* a, CCountry* b) {
            return a->m_missionPercentage > b->m_missionPercentage;
        });
        for (CCountry* country : sorted)
            listed.push_back({static_cast<int32_t>(country->GetNumber()),
                              static_cast<int32_t>(country->m_missionPercentage)});
        return listed;
    }
    // The best five, best first: each country goes in before the first
    // listed one it strictly beats. The whole victory points rank, as they
    // decide the winner, so the winner heads the list.
    std::vector<std::pair<CCountry*, int32_t>> best;
    for (CCountry* country : countries) {
        const int32_t score = WholeVictoryPoints(*country);
        if (score <= kLowestListedScore)
            continue;
        // Scores 10, 30 and 30 for countries 1, 2 and 3 give the order 2, 3, 1: country 3 does not
        // beat country 2 but goes in before country 1. On a tie the lower number stays ahead.
        auto at = std::find_if(best.begin(), best.end(),
                               [score](const auto& entry) { return score > entry.second; });
        best.insert(at, {country, score});
        if (best.size() > kListedBest)
            best.pop_back();
    }
    const bool localListed = std::any_of(best.begin(), best.end(), [&](const auto& entry) {
        return static_cast<int32_t>(entry.first->GetNumber()) == localCountry;
    });
    // The local country is added even when its score is under the limit; in a full list it takes
    // the place of the fifth. It is not sorted in, so it stands last whatever its score.
    if (!localListed) {
        if (CCountry* local = CountryAt(localCountry)) {
            if (best.size() == kListedBest)
                best.pop_back();
            best.push_back({local, WholeVictoryPoints(*local)});
        }
    }
    for (const auto& [country, score] : best)
        listed.push_back({static_cast<int32_t>(country->GetNumber()), score});
    return listed;
}

std::string BuildMissionInformation(int32_t number, int32_t localCountry) {
    CCountry* country = CountryAt(number);
    if (!country)
        return {};
    static const char* const kKeys[] = {"CONQUER%s",     "HOLD%s",     "COLONIZE%s",
                                        "DEFEAT%s",      "MONOPOLY%s", "COLOEMPIRE%s",
                                        "TRADEEMPIRE%s", "CATHOLIC%s", "CONTROLL%s"};
    const int32_t type = country->m_missionType;
    // The type indexes kKeys, so a country without a known mission type must leave here.
    if (type < 0 || type >= static_cast<int32_t>(std::size(kKeys)))
        return {};
    const std::string key = FormatText(kKeys[type], number == localCountry ? "_YOUR" : "_OTHER");
    const std::string text = Text(key);
    // The type decides how the mission area is read: as provinces for 0, 1, 2 and 8, as countries
    // for 3. The remaining types use the text without inserting anything.
    switch (type) {
    case 0:
    case 1:
    case 8:
        return Formatted(text, {JoinedProvinceNames(*country, false)});
    case 2:
        return Formatted(text, {JoinedProvinceNames(*country, true),
                                GetCountryDisplayName(static_cast<uint32_t>(number))});
    case 3:
        return Formatted(text, {JoinedCountryNames(*country)});
    default:
        return text;
    }
}
