#include "dialogs/frame/GameFrame.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/frame/KeyedPopup.h"
#include "dialogs/frame/PlayerLagDialog.h"
#include "dialogs/missions/BriefingPopup.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/Font.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "gamescreen/MainScreen.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"
#include "net/Session.h"
#include "platform/ScriptedInput.h"
#include "ui/DirtySpans.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/InputReceiver.h"
#include "world/Map.h"
#include "world/Minimap.h"
#include "world/Scenario.h"

CGameFrame* g_gameFrame = nullptr;
constinit GameFrameHooks g_gameFrameHooks;

namespace {

constexpr const char* kCursorFiles[CGameFrame::kCursorCount] = {
    "gfx\\interface\\cursor_attack_army.bmp",   "gfx\\interface\\cursor_attack_navy.bmp",
    "gfx\\interface\\cursor_click.bmp",         "gfx\\interface\\cursor_enterport.bmp",
    "gfx\\interface\\cursor_explore_army.bmp",  "gfx\\interface\\cursor_explore_navy.bmp",
    "gfx\\interface\\cursor_illegal.bmp",       "gfx\\interface\\cursor_load.bmp",
    "gfx\\interface\\cursor_move_army.bmp",     "gfx\\interface\\cursor_move_navy.bmp",
    "gfx\\interface\\cursor_select.bmp",        "gfx\\interface\\cursor_send_colonist.bmp",
    "gfx\\interface\\cursor_send_merchant.bmp", "gfx\\interface\\cursor_unload.bmp",
    "gfx\\interface\\cursor_small.bmp",
};

constexpr const char* kSidebarHeader = "gfx\\interface\\sidebar_header.bmp";
constexpr const char* kSidebarBottom = "gfx\\interface\\sidebar_bottom.bmp";
constexpr const char* kSidebarBottomFill = "gfx\\interface\\sidebar_bottom_fill.bmp";
constexpr const char* kWaitingFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr int32_t kSidebarWidth = 224;
constexpr int32_t kSidebarBottomY = 447;
constexpr int32_t kWaitingY = 50;
constexpr uint32_t kPlusCharacter = 43;
constexpr uint32_t kMinusCharacter = 45;

// The game frame takes the broadcast messages once the game has started,
// before the countries, and every input event (net/InputEvent.h hands those
// to the same slot).
int OfferToGameFrame(COVEvent& event) {
    if (!g_gameFrame)
        return EVENT_NOT_HANDLED;
    if (auto* input = dynamic_cast<CInputEvent*>(&event))
        return g_gameFrame->HandleInput(*input);
    return g_gameFrame->HandleMessage(event);
}

const bool g_gameFrameRegistered = RegisterBroadcastReceiver(kSlotGameFrame, &OfferToGameFrame);

const bool g_popupHostRegistered = [] {
    g_popupHost.hasPopupLayer = [] { return g_gameFrame != nullptr; };
    g_popupHost.addPopup = [](CPopupWindow* window) {
        if (g_gameFrame)
            g_gameFrame->AddPopup(window);
    };
    g_popupHost.removePopup = [](CPopupWindow* window) {
        if (g_gameFrame)
            g_gameFrame->RemovePopup(window);
    };
    g_popupHost.addWindow = [](CLayerWindow* window) {
        if (g_gameFrame)
            g_gameFrame->AddWindow(window);
    };
    g_popupHost.removeWindow = [](CLayerWindow* window) {
        if (g_gameFrame)
            g_gameFrame->RemoveWindow(window);
    };
    g_popupHost.addPanel = [](CInputReceiver* panel) {
        if (g_gameFrame)
            g_gameFrame->AddPanel(panel);
    };
    g_popupHost.removePanel = [](CInputReceiver* panel) {
        if (g_gameFrame)
            g_gameFrame->RemovePanel(panel);
    };
    g_popupHost.addInterfaceButton = [](Drawable* button) {
        if (g_gameFrame)
            g_gameFrame->AddInterfaceButton(button);
    };
    g_popupHost.removeInterfaceButton = [](Drawable* button) {
        if (g_gameFrame)
            g_gameFrame->RemoveInterfaceButton(button);
    };
    return true;
}();

// The minimap and the map view lie below the frame: it fills their entries.
const bool g_worldHooksRegistered = [] {
    g_gameFrameHooks.minimap = [](CInputEvent& event) {
        return g_minimap ? g_minimap->HandleInput(event) : EVENT_NOT_HANDLED;
    };
    g_gameFrameHooks.mapView = [](CInputEvent& event) {
        return g_map ? g_map->HandleInput(event) : EVENT_NOT_HANDLED;
    };
    return true;
}();

// A mode change empties the cursor table and replaces the screen: the frame
// loads its own cursors again and remakes its sprites.
const bool g_displayModeRegistered = [] {
    g_displayModeReset = [] {
        if (g_gameFrame)
            g_gameFrame->ScreenReplaced();
    };
    return true;
}();

bool YearBookOpen() {
    return g_gameFrameHooks.yearBookOpen && g_gameFrameHooks.yearBookOpen();
}

bool MapMenuOpen() {
    return g_gameFrameHooks.mapMenuOpen && g_gameFrameHooks.mapMenuOpen();
}

template <class Event> int Offer(int (*hook)(Event&), Event& event) {
    return hook ? hook(event) : EVENT_NOT_HANDLED;
}

Drawable* PauseButton() {
    return g_gameFrameHooks.interfaceButton93 ? g_gameFrameHooks.interfaceButton93() : nullptr;
}

// An interface button takes what it answers anything but "not taken" to.
int OfferToButton(Drawable* button, COVEvent& event) {
    return button && button->HandleEvent(event) != DRAWABLE_NOT_TAKEN ? EVENT_CONSUMED
                                                                      : EVENT_NOT_HANDLED;
}

std::unique_ptr<CSprite> MakeSprite(const char* file) {
    return std::make_unique<CSprite>(file);
}

} // namespace

// CWindowLayer ----------------------------------------------------------------

void CWindowLayer::Add(CLayerWindow* window) {
    if (window && !Contains(window))
        m_windows.push_back(window);
}

void CWindowLayer::Remove(CLayerWindow* window) {
    auto at = std::find(m_windows.begin(), m_windows.end(), window);
    if (at != m_windows.end())
        m_windows.erase(at);
}

bool CWindowLayer::Contains(const CLayerWindow* window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

CLayerWindow* CWindowLayer::At(size_t index) const {
    return index < m_windows.size() ? m_windows[index] : nullptr;
}

int CWindowLayer::HandleEvent(COVEvent& event) {
    // A window's handler may open or close windows: walk a copy and offer
    // only to windows still listed.
    const std::vector<CLayerWindow*> order(m_windows.rbegin(), m_windows.rend());
    for (CLayerWindow* window : order) {
        if (!Contains(window))
            continue;
        const int taken = window->HandleEvent(event);
        if (taken == DRAWABLE_NOT_TAKEN)
            continue;
        if (taken == DRAWABLE_DELETE_ME) {
            Remove(window);
            delete window;
        } else if (taken == DRAWABLE_TO_FRONT) {
            Remove(window);
            m_windows.push_back(window);
        }
        return EVENT_CONSUMED;
    }
    return EVENT_NOT_HANDLED;
}

void CWindowLayer::Draw(int32_t phase) {
    const std::vector<CLayerWindow*> order = m_windows;
    for (CLayerWindow* window : order)
        if (Contains(window))
            window->Draw(phase);
}

CLayerWindow* CWindowLayer::FindAt(int32_t x, int32_t y) const {
    for (CLayerWindow* window : m_windows)
        if (window->HitTest(x, y))
            return window;
    return nullptr;
}

// CGameFrame ------------------------------------------------------------------

CGameFrame::CGameFrame() {
    topBlobPalette = GetPalette("topblob.act");
    BuildSidebar();
    sidebarBottomFill = MakeSprite(kSidebarBottomFill);
    if (g_displayList) {
        g_displayList->Add(this, kOwnLayer, kOwnPhase);
        g_displayList->Add(this, kWindowLayer, kWindowPhase);
        g_displayList->Add(this, kPopupLayer, kPopupPhase);
    }
    MarkScreenDirty();
    LoadCursors();
}

CGameFrame::~CGameFrame() {
    if (g_displayList)
        g_displayList->RemoveObject(this);
    popups.DeleteAll();
}

void CGameFrame::LoadCursors() {
    for (int32_t kind = 0; kind < kCursorCount; ++kind)
        m_cursors[static_cast<size_t>(kind)] = LoadCursorImage(kCursorFiles[kind]);
}

void CGameFrame::SetCursor(int32_t kind) {
    if (kind >= 0 && kind < kCursorCount)
        SetCurrentCursor(m_cursors[static_cast<size_t>(kind)]);
}

int32_t CGameFrame::GetCursorIndex(int32_t kind) const {
    return kind >= 0 && kind < kCursorCount ? m_cursors[static_cast<size_t>(kind)] : 0;
}

void CGameFrame::BuildSidebar() {
    sidebarHeader = MakeSprite(kSidebarHeader);
    sidebarHeader->SetPosition(0, 0);
    sidebarBottom = MakeSprite(kSidebarBottom);
}

void CGameFrame::ScreenReplaced() {
    LoadCursors();
    BuildSidebar();
    sidebarBottomFill = MakeSprite(kSidebarBottomFill);
}

void CGameFrame::AddPanel(CInputReceiver* panel) {
    if (panel && std::find(panels.begin(), panels.end(), panel) == panels.end())
        panels.push_back(panel);
}

void CGameFrame::RemovePanel(CInputReceiver* panel) {
    panels.erase(std::remove(panels.begin(), panels.end(), panel), panels.end());
}

void CGameFrame::AddInterfaceButton(Drawable* button) {
    if (button && std::find(interfaceButtons.begin(), interfaceButtons.end(), button) ==
                      interfaceButtons.end())
        interfaceButtons.push_back(button);
}

void CGameFrame::RemoveInterfaceButton(Drawable* button) {
    interfaceButtons.erase(std::remove(interfaceButtons.begin(), interfaceButtons.end(), button),
                           interfaceButtons.end());
}

int32_t CGameFrame::FindWindowAt(int32_t x, int32_t y) const {
    const CLayerWindow* window = windows.FindAt(x, y);
    return window ? window->GetWindowId() : -1;
}

int CGameFrame::HandleMessage(COVEvent& event) {
    const GameFrameHooks& hooks = g_gameFrameHooks;
    if (IsGameRunning() && !IsInFrontEnd()) {
        if (event.GetType() == EVT_SESSION_REMOVED)
            return OnSessionLost();
        if (event.GetType() == EVT_TICK_ANIMATIONS)
            AskAgainWhileHostLost(event);
        int answer = Offer(hooks.pauseControl, event);
        if (answer != EVENT_NOT_HANDLED)
            return answer;
        answer = Offer(hooks.mapMenu, event);
        if (answer != EVENT_NOT_HANDLED)
            return answer;
        if (YearBookOpen())
            return EVENT_NOT_HANDLED;
        answer = OfferToButton(PauseButton(), event);
        if (answer == EVENT_NOT_HANDLED)
            answer = popups.HandleEvent(event);
        if (answer == EVENT_NOT_HANDLED)
            answer = Offer(hooks.messageLog, event);
        if (answer == EVENT_NOT_HANDLED)
            answer = windows.HandleEvent(event);
        return answer;
    }
    // No game runs: the question of a lost host ended with its game.
    hostLostClosedTicks = 0;
    Offer(hooks.frontEnd, event);
    return popups.HandleEvent(event);
}

namespace {

// This machine is a guest of the network game that runs: its session is
// open (the end of a network game closes it) and another machine hosts it.
bool IsGuestOfRunningGame() {
    return g_netSession && g_netSession->IsActive() && !g_netSession->IsHost();
}

// The game has ended here before its end date (its host ended it for
// every player, or the player left it), or its host's word of the winner
// has come (the end popup stands) or the winner is known: a host that
// leaves it then is not asked about. (At the end date a guest waits for
// its host's word of the winner: a host lost before it came is asked
// about.)
bool GameOver(const CPopupList& popups) {
    if (!g_scenario)
        return false;
    const bool endedEarly =
        g_scenario->gameEnded && !CScenario::GetGameDate().IsNotBefore(GetGameEndDate());
    if (endedEarly || g_scenario->winner != 0)
        return true;
    for (size_t i = 0; i < popups.GetCount(); ++i)
        if (dynamic_cast<const CGameEndPopup*>(popups.At(i)))
            return true;
    return false;
}

} // namespace

// The question's texts: the host is gone, or it dropped this machine, for
// its world had parted from the host's or for another cause.
const char* CGameFrame::HostLostKey() {
    if (!g_netSession)
        return "HOST_DROP_MSG_CLIENT";
    if (g_netSession->PartedMonth())
        return "GAMEPARTED";
    return g_netSession->DroppedByHost() ? "DROPPEDBYHOST" : "HOST_DROP_MSG_CLIENT";
}

// A client whose host is gone is told so once (the departure and the lost
// connection may both report it); leaving takes it to the front end. The
// session keeps whether it was told: a later session (which may stand at
// the same address once the old one is deleted) starts untold. Once its
// game has ended (its session closed) the question is never asked again.
int CGameFrame::OnSessionLost() {
    if (!IsGuestOfRunningGame() || g_netSession->HostLostTold() || GameOver(popups))
        return EVENT_CONSUMED;
    g_netSession->NoteHostLostTold();
    hostLostClosedTicks = 0;
    new CKeyedPopup(HostLostKey(), kHostLostAnswer); // the popup layer owns it
    platform::ScriptCheckpoint("host_lost");
    return EVENT_CONSUMED;
}

bool CGameFrame::HostLostQuestionOpen() const {
    for (size_t i = 0; i < popups.GetCount(); ++i) {
        const auto* question = dynamic_cast<const CKeyedPopup*>(popups.At(i));
        if (question && question->GetParameter() == kHostLostAnswer)
            return true;
    }
    return false;
}

// Without its host the game stands still; a player who chose to wait is
// not left in it without a way out: the question comes back.
void CGameFrame::AskAgainWhileHostLost(const COVEvent& tick) {
    if (!IsGuestOfRunningGame() || !g_netSession->HostLostTold() || HostLostQuestionOpen()) {
        hostLostClosedTicks = 0;
        return;
    }
    if (tick.Payload().Holds(COVTickAnimationsEvent::kElapsed))
        hostLostClosedTicks += tick.Payload().Get(COVTickAnimationsEvent::kElapsed);
    if (hostLostClosedTicks < kHostLostAskAgainTicks)
        return;
    hostLostClosedTicks = 0;
    new CKeyedPopup(HostLostKey(), kHostLostAnswer); // the popup layer owns it
    platform::ScriptCheckpoint("host_lost_again");
}

void CGameFrame::AddPopup(CPopupWindow* window) {
    popups.Add(window);
    // While another player keeps the game waiting, its dialog is the one to
    // answer: a notice that comes meanwhile opens under it.
    if (g_playerLagDialog && window != g_playerLagDialog && popups.Contains(g_playerLagDialog))
        popups.Add(g_playerLagDialog);
}

int CGameFrame::HandleEvent(COVEvent& event) {
    const int answer = HandleMessage(event);
    return answer == DRAWABLE_DELETE_ME ? DRAWABLE_TAKEN : answer;
}

int CGameFrame::OfferToInterfaceButtons(COVEvent& event) {
    // A command may make or delete buttons: walk a copy. The pause button
    // had its turn before the popups.
    const std::vector<Drawable*> order = interfaceButtons;
    Drawable* const pause = PauseButton();
    for (Drawable* button : order) {
        if (button == pause || std::find(interfaceButtons.begin(), interfaceButtons.end(),
                                         button) == interfaceButtons.end())
            continue;
        if (OfferToButton(button, event) == EVENT_CONSUMED)
            return EVENT_CONSUMED;
    }
    return EVENT_NOT_HANDLED;
}

int CGameFrame::OfferToPanels(COVEvent& event) {
    // A panel's handler may add or remove panels: walk a copy.
    const std::vector<CInputReceiver*> order = panels;
    for (CInputReceiver* panel : order) {
        if (std::find(panels.begin(), panels.end(), panel) == panels.end())
            continue;
        if (panel->HandleEvent(event) == EVENT_CONSUMED)
            return EVENT_CONSUMED;
    }
    return EVENT_NOT_HANDLED;
}

bool CGameFrame::IsSpeedKey(const CInputEvent& event) {
    return event.GetType() == EVT_KEYUP && g_inputState.ctrlHeld &&
           (event.GetCode() == kPlusCharacter || event.GetCode() == kMinusCharacter);
}

void CGameFrame::ChangeGameSpeed(const CInputEvent& event) {
    if (!g_config)
        return;
    // A network game keeps the speed its lobby set on every machine; the
    // player learns why the key changed nothing.
    if (IsMultiplayerGame()) {
        if (g_gameFrameHooks.addLogEntry)
            g_gameFrameHooks.addLogEntry(g_textDatabase.GetText("GAMESPEED_NETWORK"));
        return;
    }
    // A stored speed beyond the table counts as the fastest.
    const uint32_t speed = std::min(g_config->GetWord(ConfigOffset::kGameSpeed), kMaxGameSpeed);
    uint32_t next = speed;
    if (event.GetCode() == kPlusCharacter && speed < kMaxGameSpeed)
        next = speed + 1;
    else if (event.GetCode() == kMinusCharacter && speed > 0)
        next = speed - 1;
    if (next == speed)
        return;
    g_config->SetWord(ConfigOffset::kGameSpeed, next);
    if (g_gameTimer)
        g_gameTimer->ticksPerDay = g_gameSpeedTicksPerDay[next];
    char key[24]; // room for any number, though the speed is at most kMaxGameSpeed
    std::snprintf(key, sizeof key, "GAMESPEED%u", next);
    if (g_gameFrameHooks.addLogEntry)
        g_gameFrameHooks.addLogEntry(g_textDatabase.GetText(key));
}

int CGameFrame::HandleInput(CInputEvent& event) {
    const GameFrameHooks& hooks = g_gameFrameHooks;
    const bool yearBook = YearBookOpen();

    const int console = yearBook ? EVENT_NOT_HANDLED : Offer(hooks.console, event);
    if (console == EVENT_NOT_HANDLED && hooks.gameMenuOpen && hooks.gameMenuOpen())
        return Offer(hooks.gameMenu, event);

    if (!IsGameRunning() || (IsInFrontEnd() && console == EVENT_NOT_HANDLED)) {
        if (OfferToPanels(event) == EVENT_CONSUMED)
            return EVENT_CONSUMED;
        if (const int answer = Offer(hooks.frontEnd, static_cast<COVEvent&>(event));
            answer != EVENT_NOT_HANDLED)
            return answer;
        return popups.HandleEvent(event);
    }
    if (console != EVENT_NOT_HANDLED)
        return console;

    if (IsSpeedKey(event)) {
        ChangeGameSpeed(event);
        return EVENT_CONSUMED;
    }

    const bool mapMenu = MapMenuOpen();
    int answer = Offer(hooks.mapMenu, static_cast<COVEvent&>(event));
    if (answer == EVENT_NOT_HANDLED && !yearBook)
        answer = OfferToButton(PauseButton(), event);
    if (answer == EVENT_NOT_HANDLED)
        answer = popups.HandleEvent(event);
    if (answer == EVENT_NOT_HANDLED && !yearBook && !mapMenu)
        answer = Offer(hooks.messageLog, static_cast<COVEvent&>(event));
    if (answer == EVENT_NOT_HANDLED)
        answer = Offer(hooks.chatEntry, event);
    if (answer == EVENT_NOT_HANDLED && !yearBook)
        answer = OfferToInterfaceButtons(event);
    if (answer == EVENT_NOT_HANDLED)
        answer = windows.HandleEvent(event);
    // The open year book lies over the minimap: its chapter buttons there
    // are the book's.
    if (answer == EVENT_NOT_HANDLED && g_interfaceState && !mapMenu && !yearBook)
        answer = Offer(hooks.minimap, event);
    if (answer == EVENT_NOT_HANDLED)
        answer = OfferToPanels(event);
    if (answer == EVENT_NOT_HANDLED)
        answer = Offer(hooks.mapView, event);
    return answer;
}

void CGameFrame::Draw(int32_t phase) {
    if (IsInFrontEnd()) {
        // Popups of the front end stay visible.
        MarkScreenDirty();
        popups.Draw(phase);
        return;
    }
    if (!IsGameRunning())
        return;
    if (phase == kWindowPhase) {
        windows.Draw(phase);
        // The interface buttons lie in the window layer, over the sidebar.
        for (Drawable* button : interfaceButtons)
            button->Draw(0);
    } else if (phase == kOwnPhase) {
        DrawOwnPieces();
    } else {
        MarkScreenDirty();
        popups.Draw(phase);
    }
}

void CGameFrame::DrawOwnPieces() {
    if (IsMultiplayerGame() && g_scenario && g_scenario->waitingForStart && g_screen) {
        if (CFont* font = g_fonts.Get(kWaitingFont)) {
            const int32_t centre =
                kSidebarWidth + (CGraphicsBase::GetScreenWidth() - kSidebarWidth) / 2;
            font->DrawTextCentredShadowed(
                UpperCaseText(g_textDatabase.GetText("WAITING_FOR_PLAYERS")), centre, kWaitingY,
                g_screen.get(), colours::White());
        }
    }
    if (g_gameFrameHooks.drawMessageLog)
        g_gameFrameHooks.drawMessageLog();
    if (g_gameFrameHooks.drawPause)
        g_gameFrameHooks.drawPause();
    if (sidebarHeader)
        sidebarHeader->Draw(0);
    if (sidebarBottom) {
        sidebarBottom->SetPosition(0, kSidebarBottomY);
        sidebarBottom->Draw(0);
    }
}

bool IsScreenPointFree(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= CGraphicsBase::GetScreenWidth() ||
        y >= CGraphicsBase::GetScreenHeight())
        return false;
    return !IsPointUnderPopup(x, y);
}
