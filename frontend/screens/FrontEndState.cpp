// The screens of the front end's states, and the game seed taken from the
// clock.
#include <memory>
#include <new>

#include "frontend/FrontEnd.h"
#include "frontend/GameSeed.h"
#include "frontend/lobby/ClientLobbyScreen.h"
#include "frontend/lobby/HostLobbyScreen.h"
#include "frontend/lobby/TcpIpScreen.h"
#include "frontend/screens/ConnectionScreen.h"
#include "frontend/screens/CreditsScreen.h"
#include "frontend/screens/FrontEndScreen.h"
#include "frontend/screens/HostJoinScreen.h"
#include "frontend/screens/IntroScreen.h"
#include "frontend/screens/MainMenuScreen.h"
#include "frontend/screens/SinglePlayerScreen.h"
#include "frontend/screens/VictoryScreen.h"
#include "frontend/shell/Shell.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"

// This value holds until SetState opens the single-player or host lobby screen.
uint32_t g_gameSeed = 4711;

namespace {

const char* const kBgStart = "GFX\\interface\\frontend\\bg_start.bmp";
const char* const kBgFrontEnd = "GFX\\interface\\frontend\\bg_frontend.bmp";
const char* const kBgWinner = "GFX\\interface\\frontend\\bg_winner.bmp";
const char* const kBgLoser = "GFX\\interface\\frontend\\bg_loser.bmp";

template <class Screen, class... Args> std::unique_ptr<CFrontEndScreen> Make(Args... args) {
    // When memory runs out the result is null, which SetState passes on to its caller.
    return std::unique_ptr<CFrontEndScreen>(new (std::nothrow) Screen(args...));
}

// The screen of a state; null for states without one.
std::unique_ptr<CFrontEndScreen> MakeScreen(int32_t state) {
    switch (state) {
    case kStateMainMenu:
        return Make<CMainMenuScreen>(kBgStart);
    case kStateSinglePlayer:
        return Make<CSinglePlayerScreen>(kBgFrontEnd);
    case kStateConnection:
        return Make<CConnectionScreen>(kBgStart);
    case kStateHostJoin:
        return Make<CHostJoinScreen>(kBgStart);
    case kStateTcpIp:
        return Make<CTcpIpScreen>(kBgStart);
    case kStateCredits:
        return Make<CCreditsScreen>();
    case kStateClientLobby:
        return Make<CClientLobbyScreen>(kBgFrontEnd);
    case kStateHostLobby:
        return Make<CHostLobbyScreen>(kBgFrontEnd);
    case kStateVictory:
        return Make<CVictoryScreen>(kBgWinner);
    case kStateDefeat:
        return Make<CDefeatScreen>(kBgLoser);
    case kStateIntro:
        return Make<CIntroScreen>();
    default:
        return nullptr;
    }
}

} // namespace

uint32_t SeedFromClock() {
    return SeedOfTime(platform::CurrentUtcTime(), platform::ClockEntropy());
}

CFrontEndScreen* CFrontEnd::SetState(int32_t state) {
    if (state == kStateMainMenu) {
        // Reset before the screen is made, so it happens even if making the main menu fails.
        stackDepth = 0;
        gameStarted = 0;
    }
    // Other states, the client lobby among them, leave the seed as it is.
    if (state == kStateSinglePlayer || state == kStateHostLobby)
        g_gameSeed = SeedFromClock();
    // The new screen is built before a screen still held here is destroyed. Leaving the credits,
    // the destructor therefore restores the display mode and replaces the shadows after the next
    // screen's constructor has run, so a constructor must not keep shadow pointers.
    screen = MakeScreen(state);
    // For a state without a screen the previous one is gone all the same, and g_inFrontEnd keeps
    // its value.
    if (!screen)
        return nullptr;
    g_inFrontEnd = 1;
    platform::Trace("front end state " + std::to_string(state));
    if (state == kStateVictory || state == kStateDefeat)
        ReachCheckpoint("end_screen");
    // The front end keeps ownership; the pointer is good until the screen is next replaced.
    return screen.get();
}
