#pragma once
// The one road by which a game's windows leave the screen. Whatever the
// running game shows over its map (the map command menu, the in-game menu,
// the console, and every popup of the game frame: letters, hints, notices,
// event pages, the end popup, boxes) closes here, before anything it points
// at (the countries, the main game screen) is freed. The end of a game,
// hosted, joined or alone, a game loaded in place of the running one and a
// guest's game that goes before its first day take it.
//
// Each thing closed has one owner, and goes through it: the screen closes
// its command menu, the in-game menu deletes itself, the console hides, and
// the game frame's popup list deletes the popups it owns and lets go of
// those whose owner keeps them (CPopupWindow::keptByOwner: the top bar's
// frame, the pause box).
#include <string>

// With the trace on, the road names what it closes (OpenGameWindowsText).
void CloseGameWindows();

// What stands open over the game: "popups <n>, command menu <0|1>, in-game
// menu <0|1>, console <0|1>", the popups those the game frame's list owns.
std::string OpenGameWindowsText();
