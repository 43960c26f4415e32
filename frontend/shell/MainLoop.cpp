// The main loop and the two kinds of frame.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "data/WorldStateHash.h"
#include "dialogs/console/Console.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameWindows.h"
#include "dialogs/frame/PlayerLagDialog.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/Font.h"
#include "engine/GameTimer.h"
#include "engine/MoviePlayer.h"
#include "engine/TextDatabase.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/VictoryScreen.h"
#include "frontend/shell/GameStart.h"
#include "frontend/shell/Shell.h"
#include "gamescreen/MainScreen.h"
#include "gamescreen/ScreenShellHooks.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/EventPump.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"
#include "platform/VirtualClock.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PopupHost.h"
#include "windows/popups/DiploPopup.h"
#include "world/Scenario.h"
#include "world/map/MapSprite.h"
#include "world/map/SpriteDefinitionFiles.h"

namespace {

// The longest rest between two passes: one tick of the game timer.
constexpr uint32_t kRestLimitMilliseconds = 15;

// "_COVEVT_PING_": the head and the local player's number, for the host's
// game server.
class CPingEvent : public COVEvent {
public:
    explicit CPingEvent(uint32_t player)
        : COVEvent(COVTimerDateEvent::kSize, EVT_PING, g_timerDateId) {
        Payload().Set(COVTimerDateEvent::kCount, player);
    }
};

uint32_t TimerTicks() {
    return g_gameTimer ? g_gameTimer->gameTicks.load() : 0;
}

bool IsNetworkGame() {
    return g_netSession && g_netSession->IsActive();
}

// A ping to the other machines after more than 100 ticks since the last
// one; a tick count that went back (a new timer) restarts from 0.
void PingWhenDue() {
    const uint32_t now = TimerTicks();
    if (now < g_shell.lastPingTicks)
        g_shell.lastPingTicks = 0;
    if (now - g_shell.lastPingTicks <= 100)
        return;
    SendEventOnly(std::make_unique<CPingEvent>(static_cast<uint32_t>(g_netSession->m_localSlot)));
    g_shell.lastPingTicks = now;
}

// While the lag dialog stands, letting a lagging player go is the choice
// of the player here (drop, save and quit, keep waiting): the network's own
// time-out for a silent player lets none of them go meanwhile. Every pass of
// the main loop holds them, a frame or not (a window without the focus runs
// no frames).
void HoldLaggingPlayers() {
    if (!IsNetworkGame() || !g_playerLagDialog || !g_playerLagDialog->visible)
        return;
    const int32_t slots = std::min<int32_t>(g_netSession->m_slotCount, kNetMaxSlots);
    for (int32_t i = 0; i < slots; ++i) {
        const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(i));
        if (i != g_netSession->m_localSlot && slot.ready && slot.present &&
            slot.wait >= kNetLagTicks)
            g_netSession->KeepWaitingFor(slot.playerId);
    }
}

// While no game has started in a network game outside the front end, the
// waiting picture is drawn and kept; otherwise it goes.
void KeepOrDropWaitingPicture() {
    if (g_waitingPicture && CScenario::IsMultiplayerGame() && !IsInFrontEnd()) {
        g_waitingPicture->DrawWhole(0, 0, g_screen.get());
        return;
    }
    delete g_waitingPicture;
    g_waitingPicture = nullptr;
}

// How long the box that tells a guest its host is gone stays, in units of
// the box's countdown (kCountdownUnit timer interrupts, about a second
// each): some eleven minutes, as the lobby's notice of a removal.
constexpr int32_t kHostGoneBoxCountdownUnits = 666;

// The game that waits for its first day goes: its windows, the scenario and
// the waiting picture.
void DropWaitingGame() {
    CloseGameWindows();
    g_scenario.reset();
    delete g_waitingPicture;
    g_waitingPicture = nullptr;
}

// A guest's game before its first day that the host will not start: the
// host dropped this machine (it was not ready in time, or it started before
// the host, whose start then failed) or left.
bool HostGoneBeforeFirstDay() {
    if (!g_netSession || g_netSession->IsHost() || !g_netSession->IsActive())
        return false;
    const platform::net::Network* network = g_netSession->GetNetwork();
    return !network || !network->IsActive();
}

// The player is told why ("The host is gone", "Dropped by the host") and is
// back at the main menu; the game that waited goes, and so does the
// session (the host learns of the departure).
void LeaveGameWithoutHost() {
    const bool dropped = g_netSession->DroppedByHost();
    const char* stem = dropped ? "DROPPEDBYHOST" : "HOST_DROP_MSG_CLIENT";
    platform::Trace(dropped ? "dropped by the host before the first day"
                            : "host gone before the first day");
    g_netSession->Close();
    if (g_frontEnd) {
        g_frontEnd->SetState(kStateMainMenu);
        g_frontEnd->Update(0);
    }
    DropWaitingGame();
    if (HasPopupLayer())
        new CMessageBox(g_textDatabase.GetText(std::string(stem) + "_HEADER"),
                        g_textDatabase.GetText(std::string(stem) + (dropped ? "_1" : "_2")),
                        kHostGoneBoxCountdownUnits); // the popup layer owns it
    PresentScreen();
    ReachCheckpoint("host_gone");
}

// The most queued messages the game that waits takes as it is left for the
// lobby.
constexpr int kMessagesBeforeLobby = 10000;

// A guest's game started from its own lobby that the host's settings or
// slots changed since, before its first day: it would not be the host's
// world: the way into the game, its START undone, says it goes for the
// lobby.
bool StartUndoneBeforeFirstDay() {
    return g_netSession && !g_netSession->IsHost() && g_netSession->IsActive() &&
           g_netSession->GuestStart().LeavesForLobby();
}

// The game that waited goes and the player is back in the lobby, the
// session kept: the lobby takes the host's settings as they are now, says
// why, and its START may be pressed again (or the host's start, if it came
// meanwhile, starts the game from there).
void ReturnToLobby() {
    platform::Trace("start undone: the host changed the settings before the first day");
    // What the host sent and this machine read already goes to the game that
    // waits (its session keeps the host's slots and settings, and notes a
    // start of the host's) before the scenario's end empties the queue.
    for (int i = 0; i < kMessagesBeforeLobby && g_scheduler.RunOne(); ++i) {
    }
    DropWaitingGame();
    // The way into the game learns that the game is left; the lobby that
    // opens asks it what to take again.
    g_netSession->LeaveWaitingGame();
    if (g_frontEnd) {
        g_frontEnd->gameStarted = 0;
        g_frontEnd->SetState(kStateClientLobby);
        g_frontEnd->Update(0);
    }
    PresentScreen();
    ReachCheckpoint("start_undone");
}

// The game is over: the messages waiting to be sent go out, every window of
// the game closes, its movie on the intro's display mode, the game's display
// mode again, the victory or defeat screen, the session closed, the running
// game deleted and the waiting picture kept or dropped.
void EndTheGame() {
    // What this machine's game said last (a host's end of the game for
    // every player) goes out before the session closes; a host's network
    // stays a few seconds at most, handed on by the passes that draw the end
    // screen, until its guests have received it.
    g_scheduler.FlushSend();
    // Nothing of the game stays open over its end (a command menu, a letter,
    // the console), and nothing left open points into the game that goes.
    CloseGameWindows();
    const std::string movie = GameEndMovie();
    platform::Trace("game end " + movie);
    if (SetDisplayMode(640, 480, 16, false) && g_screen) {
        for (int i = 0; i < 2; ++i) {
            g_screen->Fill(0);
            PresentScreen();
        }
    }
    if (g_moviePlayer)
        g_moviePlayer->PlayMovie(movie, true);
    SetDisplayMode(800, 600, 16, false);
    InitDisplayMode();
    // The shadows drew onto the screen the mode changes replaced.
    ReloadFrontEndShadows();
    // The player's screen words the result; without one the shell does.
    if (g_mainScreen)
        g_mainScreen->ShowGameEnd();
    else
        ShowGameEndScreen();
    // The end screen's table has named the session's players: the session
    // closes here, where the game ends.
    if (g_netSession)
        g_netSession->CloseAfterLastWords();
    g_scenario.reset();
    KeepOrDropWaitingPicture();
}

// The first pass after the front end handed over: the waiting picture, then
// the chosen game.
void StartChosenGame() {
    delete g_waitingPicture;
    g_waitingPicture = new CImage("gfx\\town.bmp", kPlaceMemory, false);
    if (g_screen) {
        g_waitingPicture->DrawWhole(0, 0, g_screen.get());
        PresentScreen();
        PresentScreen();
    }
    g_waitingPicture->TintRect({100, 100, 700, 500}, 0.5f, 0.5f, 0.5f);
    if (CFont* font = g_fonts.Get("gfx\\fonts\\garamond24bold.bmp"))
        font->DrawTextCentredShadowed(g_textDatabase.GetText("WAITING_FOR_PLAYERS"), 400, 300,
                                      g_waitingPicture, colours::kWhitePixel);
    g_shell.lastWaitTicks = 0;
    StartGame((g_frontEnd ? g_frontEnd->chosenFile : std::string()) + ".ovg", g_gameSeed);
}

void TakeScriptScreenshots(uint32_t pass) {
    WriteShownPictures(platform::ScriptFrame(pass));
}

} // namespace

int32_t LocalPlayerCountry() {
    for (size_t number = 0; number < g_countryController.size(); ++number)
        if (g_countryController[number] == 1)
            return static_cast<int32_t>(number);
    return -1;
}

bool LocalPlayerWon() {
    return g_scenario && g_scenario->winner != 0 &&
           static_cast<int32_t>(g_scenario->winner) == LocalPlayerCountry();
}

void ShowGameEndScreen() {
    if (!g_frontEnd || g_frontEnd->HasScreen())
        return;
    const int32_t local = LocalPlayerCountry();
    CFrontEndScreen* screen = g_frontEnd->SetState(LocalPlayerWon() ? kStateVictory : kStateDefeat);
    if (auto* end = dynamic_cast<CEndScreen*>(screen))
        end->CreatePointsTable(local);
    g_frontEnd->Update(0);
    PresentScreen();
    PresentScreen();
}

void ShowEndScreen(int32_t state, const std::string& text, int32_t country) {
    if (!g_frontEnd || g_frontEnd->HasScreen())
        return;
    CFrontEndScreen* screen =
        g_frontEnd->SetState(state == kStateVictory ? kStateVictory : kStateDefeat);
    if (auto* victory = dynamic_cast<CVictoryScreen*>(screen))
        victory->SetTitle(text);
    if (auto* end = dynamic_cast<CEndScreen*>(screen))
        end->CreatePointsTable(country);
    g_frontEnd->Update(0);
    PresentScreen();
    PresentScreen();
}

std::string GameEndMovie() {
    return LocalPlayerWon() ? "avi\\good.avi" : "avi\\bad.avi";
}

namespace {
const bool g_endScreenRegistered = [] {
    g_screenShellHooks.showEndScreen = &ShowEndScreen;
    return true;
}();
} // namespace

namespace {
// The first game's start reads the map sprites' definitions ahead, once.
bool g_readingAhead = false;
} // namespace

bool RunMainLoopPass() {
    bool ending = false;
    const uint32_t pass = g_shell.pass++;
    if (pass > 0)
        platform::AdvanceVirtualClock(platform::VirtualFrameMilliseconds());
    TakeScriptScreenshots(pass);

    // 1. The waiting messages; a close kept by the pump comes first.
    if (g_shell.closePending) {
        g_shell.closePending = 0;
        MainWindowProc({platform::MessageType::Quit, 0, 0, 0, 0, 0});
    }
    if (g_shell.activatePending >= 0 && !g_shell.quitPosted) {
        const auto code = static_cast<uint32_t>(g_shell.activatePending);
        g_shell.activatePending = -1;
        MainWindowProc({platform::MessageType::ActivateApp, code, 0, 0, 0, 0});
    }
    platform::WindowMessage message;
    while (!g_shell.quitPosted && platform::PollWindowMessage(message))
        MainWindowProc(message);
    if (g_shell.quitPosted)
        ending = true;

    // 2. The network, without waiting; the players the lag dialog waits for
    // are held whether a frame runs or not.
    if (g_netSessionHolder && g_netSession)
        g_netSession->Poll();
    HoldLaggingPlayers();

    // 3. One frame.
    if (!g_appActive || g_shell.quitting) {
        // Nothing to draw: wait a little rather than spin (the virtual
        // clock moves by passes and needs no wait).
        if (!ending && !platform::VirtualClockOn())
            platform::SleepMilliseconds(10);
        return ending;
    }
    if (g_moviePlayer && g_moviePlayer->IsOpen())
        g_moviePlayer->open = g_moviePlayer->UpdateFrame() ? 1 : 0;
    if (IsInFrontEnd()) {
        if (!g_waitingPicture)
            RunFrontEndFrame();
        g_shell.gameStarted = 0;
    } else if (g_frontEnd && !g_frontEnd->gameStarted && !g_shell.gameStarted) {
        // The front end left without a game chosen (a state with no
        // screen): back to the main menu.
        g_frontEnd->SetState(kStateMainMenu);
    } else if (!g_shell.gameStarted) {
        // The two lines bracket the start of a game up to its first
        // frame (the game_start benchmark times them).
        platform::Trace("game start");
        StartChosenGame();
        RunGameFrame();
        platform::Trace("first game frame");
        g_shell.gameStarted = 1;
    } else {
        RunGameFrame();
    }
    // The first game's start reads the map sprites' definitions: once
    // the first frame is drawn, a helper reads their files while the
    // player is in the menus (none for a program closed at once).
    if (!g_readingAhead && !ending) {
        ReadSpriteDefinitionsAhead();
        g_readingAhead = true;
    }

    // 4. Rest until there is something to do: the next tick of the
    // timer, a window message, or at the latest one tick's time (the
    // network is read at the next pass). Passes that found work while
    // they ran go on at once; the virtual clock never rests.
    if (!ending)
        platform::WaitForWork(kRestLimitMilliseconds);
    return ending;
}

void RunMainLoop() {
    g_shell.inMainLoop = 1;
    while (!RunMainLoopPass()) {
    }
    g_shell.inMainLoop = 0;
}

namespace {

// The popups open in the game frame's layer (the frame behind the date bar,
// which the screen keeps there, not counted) and the letters waiting in the
// column beside the sidebar: what stands between the player and the game.
std::string WaitingText() {
    size_t popups = 0;
    if (g_gameFrame)
        for (size_t i = 0; i < g_gameFrame->popups.GetCount(); ++i)
            if (!g_mainScreen || g_gameFrame->popups.At(i) != g_mainScreen->topBarFrame.get())
                ++popups;
    const size_t letters =
        g_mainScreen && g_mainScreen->offerPopups ? g_mainScreen->offerPopups->Size() : 0;
    return "waiting " + std::to_string(popups) + " popups " + std::to_string(letters) + " letters";
}

// As the first day of a month ends, at the same moment of the game on every
// machine (what the host did as the month began has been carried out
// everywhere):
// with the trace on, the date and the world-state hash, so that the machines
// of one game can be compared, and what waits for the player; and the
// checkpoint "month-<year>-<month>", at
// which a script may act on a game date.
void NoteMonthStart(const CDate& date) {
    const std::string text = std::to_string(date.year) + "-" + std::to_string(date.month);
    if (platform::TraceOn()) {
        platform::Trace("month " + text + " hash " + WorldStateHashText(MonthTurnHash()));
        platform::Trace(WaitingText());
    }
    if (platform::WorldDumpOn()) {
        std::string world;
        WriteGameToMemory(world);
        std::ofstream("world-" + text + ".txt", std::ios::binary) << world;
    }
    ReachCheckpoint("month-" + text);
}

const bool g_monthNoteRegistered = [] {
    g_clockHooks.monthBegun = &NoteMonthStart;
    return true;
}();

} // namespace

void RunGameFrame() {
    if (g_shell.inGameFrame)
        return;
    g_shell.inGameFrame = 1;

    if (g_gameTimer)
        g_gameTimer->Update();
    if (g_netSessionHolder)
        UpdateNetStartup();
    PollMouse();
    g_scheduler.RunInput();

    // Due messages for at most three ticks of the clock.
    const uint32_t frameTicks = TimerTicks();
    while (g_scheduler.RunOne() && TimerTicks() - frameTicks < 3) {
    }
    if (g_netSessionHolder)
        UpdateNetStartup();

    // The byte stays set for the screen's next message, which clears it.
    if (g_mainScreen && g_mainScreen->shadingPending)
        g_mainScreen->UpdateProvinceShading();
    if (!IsInFrontEnd() && g_scenario && g_scenario->gameStarted) {
        if (g_displayList)
            g_displayList->DrawAll();
        if (g_console)
            g_console->Draw(0);
    }
    if (g_scenario && g_scenario->winner != 0) {
        EndTheGame();
    } else if (g_scenario && g_scenario->gameStarted) {
        delete g_waitingPicture;
        g_waitingPicture = nullptr;
    } else if (HostGoneBeforeFirstDay()) {
        LeaveGameWithoutHost();
    } else if (StartUndoneBeforeFirstDay()) {
        ReturnToLobby();
    } else {
        KeepOrDropWaitingPicture();
    }
    PresentScreen();

    if (IsNetworkGame() && !(g_frontEnd && g_frontEnd->HasScreen())) {
        PingWhenDue();
        // From the tick count that this frame's clock update noted, or from
        // the last frame's count when that came earlier: the loop rests
        // between frames, and a player who stays silent keeps this machine
        // waiting through the rests too.
        const uint32_t noted = g_gameTimer ? g_gameTimer->ticksNoted : frameTicks;
        const uint32_t now = TimerTicks();
        const uint32_t last = g_shell.lastWaitTicks;
        const uint32_t from = last != 0 && last <= noted ? last : noted;
        g_shell.lastWaitTicks = now;
        if (g_netSession->AddWaitTime(from, now)) {
            if (!g_playerLagDialog) {
                g_playerLagDialog = new CPlayerLagDialog;
                g_playerLagDialog->Build();
                ReachCheckpoint("player_lag");
            }
            g_playerLagDialog->SetVisible(true);
            // The clock stands while the dialog stands (its end resumes it).
            if (g_gameTimer)
                g_gameTimer->running = 0;
            HoldLaggingPlayers();
        } else if (g_playerLagDialog) {
            // The lag is over: the popup layer deletes the hidden dialog at
            // its next message; here only the pointer goes, and the clock
            // goes on at once (the dialog may wait for its message).
            g_playerLagDialog->SetVisible(false);
            g_playerLagDialog = nullptr;
            if (g_gameTimer)
                g_gameTimer->Resume();
            ReachCheckpoint("player_lag_over");
        }
    }
    g_scheduler.FlushSend();
    RunTickLoop();
    if (g_scenario)
        g_scenario->ProcessRequests();

    g_shell.inGameFrame = 0;
}

void RunFrontEndFrame() {
    PollMouse();
    g_scheduler.RunInput();
    RunTickLoop();
    if (g_gameTimer)
        g_gameTimer->Update();
    g_scheduler.RunDue();
    if (g_frontEnd)
        g_frontEnd->Update(0);
    if (g_displayList)
        g_displayList->DrawAll();
    PresentScreen();
    if (IsNetworkGame() && g_frontEnd && g_frontEnd->HasScreen() &&
        (g_frontEnd->GetScreenState() == 5 || g_frontEnd->GetScreenState() == 6)) {
        const uint32_t before = g_shell.lastPingTicks;
        PingWhenDue();
        if (g_shell.lastPingTicks != before)
            g_netSession->AddWaitTime(before, g_shell.lastPingTicks);
    }
    g_scheduler.FlushSend();
}
