#pragma once
// The front end: a small state machine of full-screen screens (main menu,
// single-player set-up, the multiplayer screens, the end screens, the intro
// replay, the credits). The controller owns the current screen, hands it
// every message while no game runs, follows its verdict forward or back
// (remembering the way taken) and, when a screen starts the game, keeps the
// chosen file and the game seed for the main loop.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/GameState.h"
#include "net/Event.h"

class CFrontEndScreen;

// The states of the front end's screens; the verdict 12 (start the game,
// kStateStartGame in frontend/screens/FrontEndScreen.h) is never a state.
enum : int32_t {
    kStateMainMenu = 0,
    kStateSinglePlayer = 1,
    kStateConnection = 2,
    kStateHostJoin = 3,
    kStateTcpIp = 4,
    kStateClientLobby = 5,
    kStateHostLobby = 6,
    kStateVictory = 7,
    kStateDefeat = 8,
    kStateIntro = 10,
    kStateCredits = 11,
};

class CFrontEnd : public CMessageReceiver {
public:
    static constexpr size_t kStackSize = 10;
    static constexpr size_t kChosenFileSize = 320;

    CFrontEnd();
    ~CFrontEnd() override;
    CFrontEnd(const CFrontEnd&) = delete;
    CFrontEnd& operator=(const CFrontEnd&) = delete;

    // 0 with no current screen; 3 for F4 (a screenshot to the next free
    // "ScreenSave%d.bmp", unseen by the screen) and for a finished screen
    // (followed forward, back, or to the game); else the screen's answer.
    int HandleMessage(COVEvent& event) override;

    // Builds the screen of the state and makes it current (the main menu
    // also empties the way back and clears the game chosen); states 1 and 6
    // first take the game seed from the clock. States 9 and above 11 build
    // nothing. A current screen must have been deleted by the caller.
    // Answers the new screen, null when none was built.
    CFrontEndScreen* SetState(int32_t state);
    // The hand-over to a game: keeps the file (cut to kChosenFileSize - 1
    // characters), empties the way back, drops the current screen, notes the
    // front end inactive and the game chosen (the main loop then starts it
    // with g_gameSeed), and traces "game chosen <file> seed <seed>".
    void ChooseGame(const std::string& file);
    // Draws the current screen; nothing without one. Answers 0.
    int32_t Update(int32_t param);

    // The current screen's state; -1 when there is none.
    int32_t GetScreenState() const;
    bool HasScreen() const { return screen != nullptr; }
    CFrontEndScreen* GetScreen() const { return screen.get(); }
    // The states left forward, oldest first.
    size_t StackDepth() const { return stackDepth; }
    int32_t StackEntry(size_t index) const { return index < stackDepth ? stack[index] : -1; }

    // 1 from the hand-over to a game until the main menu shows again.
    uint8_t gameStarted = 0;
    // The scenario or saved game chosen to play, without ".ovg" (at most
    // kChosenFileSize - 1 characters); the lobbies write it too.
    std::string chosenFile;

private:
    // Drops the current screen and notes the front end inactive.
    void LeaveScreen();

    std::unique_ptr<CFrontEndScreen> screen;
    std::array<int32_t, kStackSize> stack{};
    size_t stackDepth = 0;
};

// The seed handed to the scenario that the main loop starts: 4711 until a
// set-up screen or lobby sets it.
extern uint32_t g_gameSeed;

// The front end; null while none exists.
extern CFrontEnd* g_frontEnd;

// 1 while the front end is active.
extern uint8_t g_inFrontEnd;
