#pragma once
// What the game frame (dialogs/frame/GameFrame.h) routes to and does not own:
// the console, the in-game menu, the game screen's map command menu, chat
// entry and interface button 93, the year book, the message log window, the
// minimap, the map view and, above dialogs/, the front-end controller. Each
// owner fills its entries once, by a static registration in the file that
// defines its object. A null entry answers as a game without that object:
// 0 (not taken), not open, nothing drawn or logged. The minimap and the map
// view are filled by the game frame itself (tests replace them).
#include <string>

class COVEvent;
class CInputEvent;
class Drawable;

struct GameFrameHooks {
    // dialogs: the console; offered every input event first.
    int (*console)(CInputEvent& event) = nullptr;
    // dialogs: the in-game menu is open; while it is, it alone gets input.
    bool (*gameMenuOpen)() = nullptr;
    int (*gameMenu)(CInputEvent& event) = nullptr;
    // The game screen's open map command menu (0 when none is open).
    bool (*mapMenuOpen)() = nullptr;
    int (*mapMenu)(COVEvent& event) = nullptr;
    // The year book is open.
    bool (*yearBookOpen)() = nullptr;
    // The game screen's interface button 93 (the pause button): offered
    // input before the popups, and passed over in the frame's walk of the
    // interface buttons (null: none).
    Drawable* (*interfaceButton93)() = nullptr;
    // dialogs: the message log window: its message handler, its drawing and
    // a line appended as an entry.
    int (*messageLog)(COVEvent& event) = nullptr;
    void (*drawMessageLog)() = nullptr;
    void (*addLogEntry)(const std::string& text) = nullptr;
    // dialogs: the pause control: offered every message of the running game
    // first (the pause messages must reach it on every machine), and its
    // text drawn over the map.
    int (*pauseControl)(COVEvent& event) = nullptr;
    void (*drawPause)() = nullptr;
    // The game screen's chat entry (0 when none is open).
    int (*chatEntry)(CInputEvent& event) = nullptr;
    // world: the minimap and the map view.
    int (*minimap)(CInputEvent& event) = nullptr;
    int (*mapView)(CInputEvent& event) = nullptr;
    // frontend: CFrontEnd::HandleMessage.
    int (*frontEnd)(COVEvent& event) = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern constinit GameFrameHooks g_gameFrameHooks;
