#pragma once
// The texts that frame a game: the goal of the chosen victory type in the
// briefing and the resume popup, the end popup's words, the countries the
// end and resume popups list, and a country's "Mission Information". Every
// text from data goes through the checked formatter (engine/Format.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCountry;
class CDate;

// The pieces of a popup's text, cut at each ";": at most eight (the rest
// is dropped), the fourth in upper case.
constexpr size_t kGoalPieceCount = 8;
std::array<std::string, kGoalPieceCount> SplitGoalText(const std::string& text);

// The longest text a popup formats, in bytes.
constexpr size_t kGoalTextLength = 4095;

// The last day of the game: the scenario's end date (for a standard game
// in the chosen end year) minus one day.
CDate GoalEndDate();

// The briefing's body for the key of the game type ("STANDARDGAME" ...).
std::string BuildBriefingText(const std::string& key);
// The resume popup's body for its key ("STANDARDGAME_INFO" ...).
std::string BuildResumeText(const std::string& key);
// The key of the resume popup by the game type.
const char* ResumeKey(int32_t gameType);
// The end popup's body: "END_GOOD" when the winner is the local country,
// else "END_BAD"; each "%t" the form of address to the player.
std::string BuildGameEndText(int32_t localCountry, int32_t winner);

// A country listed by the end and resume popups, with the number it shows.
struct GoalCountry {
    int32_t number = 0;
    int32_t value = 0;
};
// Standard and supremacy: the five best by whole victory points, which
// decide the winner (only above -500;
// a later country replaces a listed one only with a strictly higher score)
// and the local country fifth when it is not among them; deathmatch: every
// major country by number; mission: every major country by its mission
// percentage, highest first.
std::vector<GoalCountry> ListGoalCountries(int32_t localCountry);

// The deathmatch score of a country: the provinces it owns.
int32_t DeathmatchScore(const CCountry& country);

// The text of the country's scenario mission, by its type, "_YOUR" for the
// country played here, else "_OTHER"; empty for an unknown type.
std::string BuildMissionInformation(int32_t country, int32_t localCountry);
