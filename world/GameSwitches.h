#pragma once
// Switches of the whole game that the console's words and the in-game
// options turn on and off; the parts of the game that honour them read
// them here. All off when the program starts, and turned off again as
// each game starts (TurnCheatSwitchesOff, dialogs/console/Console.h).

// The map shows no fog of war (the in-game options' fog of war set off and
// the console's fog word set the same switch).
extern bool g_noFogOfWar;
// The player may give orders to every country's provinces and units.
extern bool g_totalControl;
// Recruiting ignores the troop limits.
extern bool g_noTroopLimits;
// Rebels are defeated wherever they rise.
extern bool g_rebelsDefeated;

// The whole map view is drawn again on the next pass (after the fog
// switch changed).
void RedrawWholeMap();
