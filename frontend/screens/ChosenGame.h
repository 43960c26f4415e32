#pragma once
// How a chosen scenario or saved game is taken: the nation the file names
// for this machine's player, the victory condition it starts with and the
// marks and settings the new game starts from. The single-player set-up's
// START takes its file so, and so does a saved game loaded while a game
// runs (the in-game menu's Load, the console's load), through the
// scenario's reload steps this file fills.
#include <cstdint>
#include <string>

#include "frontend/screens/VictoryConditionPanel.h"

class ScenarioInfo;

// The country (1..98) of a player-name entry ("<country> : <player>") that
// names this machine's player; 0 when it is another player's or names no
// country.
int32_t OwnCountryOfEntry(const std::string& entry);

// The nation a file names for this machine's player: of the selectable
// nations whose player-name entry names him, the country of the last in the
// header's order that the file offers; 0 when none.
int32_t OwnNationOfFile(const ScenarioInfo& header);

// The victory condition a file starts with unless the player changes it:
// the header's game type (a type outside 0..3 the standard game), its end
// year, supremacy at 500 and deathmatch at 50 points. Without a header the
// standard game and zeros.
struct FileVictory {
    int32_t type = 0;
    CVictoryConditionPanel::Values values{};
};
FileVictory VictoryOfFile(const ScenarioInfo* header);

// The header's option file read into the settings; the player's name stays
// the one typed here.
void LoadOptionFileOf(const ScenarioInfo& header);

// The new game's marks and settings: the nation (when above 0) is the one
// played at this machine and every other country the computer's, the game
// type and the three victory values are the given ones, a scenario that
// fixes its options starts with them, and the session's slot of this
// machine holds the nation.
void TakeChosenGame(const ScenarioInfo* header, int32_t nation, const FileVictory& victory);
