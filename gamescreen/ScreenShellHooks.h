#pragma once
// What the game screen's end of game, shortcut keys and chat ask of the
// layers above it (the game frame and the game dialogs, the front end).
// Each owner fills its entries once, by a static registration. A null entry
// answers as a game without that part: nothing is shown, no mission counts.
#include <cstdint>
#include <string>

class CPopupWindow;

struct ScreenShellHooks {
    // frontend: the front end goes to the victory (7) or defeat (8) screen,
    // given the text and the country whose table it shows.
    void (*showEndScreen)(int32_t state, const std::string& text, int32_t country) = nullptr;
    // dialogs: the game-information popup for the country, unless the one
    // given is still in the game frame's popup list (then it is answered).
    CPopupWindow* (*showGameInfo)(CPopupWindow* shown, int32_t country) = nullptr;
    // dialogs: the message log hidden, its visibility kept; and restored.
    void (*hideMessageLog)() = nullptr;
    void (*restoreMessageLog)() = nullptr;
    // dialogs: how many of the country's missions are completed.
    int32_t (*completedMissions)(int32_t country) = nullptr;
    // dialogs: on the host, the religious history events that are due start.
    void (*checkReligiousEvents)() = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern constinit ScreenShellHooks g_screenShellHooks;
