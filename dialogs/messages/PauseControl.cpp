/*
 * Keeps the pause state of the running game and turns the pause messages into a stopped or running
 * clock and a line of text. The game frame and the event code reach the control through hooks set
 * at program start. HandleMessage lifts a pause and starts one; while m_paused is set, the other
 * messages go to HandlePausedMessage, which moves the countdowns on. m_countdownMode separates the
 * countdown before a limited pause takes hold from the pause itself, and GetShownText picks its
 * line from the same fields.
 */
#include "dialogs/messages/PauseControl.h"

#include "country/core/Country.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TimedDrawable.h"

CPauseControl* g_pauseControl = nullptr;
// Constant initialisation is done before any dynamic initialiser runs, so entries that another
// file's start-up registration fills in cannot be reset to null afterwards, whatever the order of
// the files.
constinit PauseButtonHooks g_pauseButton;

namespace {

constexpr int32_t kSidebarWidth = 224;
constexpr int32_t kBoxWidth = 300;
constexpr int32_t kBoxHeight = 48;
constexpr size_t kPauseTextLength = 255;

// The hooks look at g_pauseControl on each call instead of capturing it, because the object is
// deleted and made anew for each game read. Without a control the game counts as not paused and
// events pass on untaken.
const bool g_pauseRegistered = [] {
    g_gameState.isPaused = [] { return g_pauseControl && g_pauseControl->IsPaused(); };
    g_eventPauseHooks.pause = [] {
        if (g_pauseControl)
            g_pauseControl->Pause();
    };
    g_eventPauseHooks.unpause = [] {
        if (g_pauseControl)
            g_pauseControl->Unpause();
    };
    g_gameFrameHooks.pauseControl = [](COVEvent& event) {
        return g_pauseControl ? g_pauseControl->HandleMessage(event) : DRAWABLE_NOT_TAKEN;
    };
    g_gameFrameHooks.drawPause = [] {
        if (g_pauseControl)
            g_pauseControl->Draw(0);
    };
    return true;
}();

bool IsPauseMessage(uint32_t type) {
    return type == EVT_PAUSE || type == EVT_UNPAUSE || type == EVT_PAUSEADD;
}

// The player a pause message names; the other messages name none.
bool MessagePlayer(const COVEvent& event, uint32_t& player) {
    // The type is checked before the event is read as a COVPauseEvent. On false, player keeps its
    // old value, so callers set it to 0 first.
    if (!IsPauseMessage(event.GetType()))
        return false;
    player = COVPauseEvent(event).GetValue();
    return true;
}

bool InNetworkGame() {
    return g_netSession && g_netSession->m_active;
}

// The flag counts only in an active network game; elsewhere a pause takes hold at once.
bool LimitedPause() {
    return InNetworkGame() && g_netSession->m_limitedPause;
}

// The pausing player plays this machine's country.
bool PlayerIsLocal(uint32_t player) {
    if (!g_netSession)
        return false;
    // Goes from player to slot, from slot to country number and from there to the country object.
    // A step that finds nothing gives false, and the caller then treats the pause as somebody
    // else's.
    const int32_t slot = g_netSession->SlotOfPlayer(player);
    if (slot < 0)
        return false;
    const int32_t country = g_netSession->GetSlot(static_cast<uint32_t>(slot)).country;
    return country >= 0 && static_cast<size_t>(country) < g_countries.size() &&
           g_countries[static_cast<size_t>(country)] &&
           g_countries[static_cast<size_t>(country)]->IsLocalHuman();
}

// The player has no place in the session any more (it left or was
// dropped); its name, or empty when no slot ever held it, in name.
bool PlayerHasLeft(uint32_t player, std::string& name) {
    if (!InNetworkGame() || g_netSession->SlotOfPlayer(player) >= 0)
        return false;
    // The slots are read directly because SlotOfPlayer no longer finds this player, while a slot
    // may still hold the id and name. Without a match, name stays as the caller passed it.
    for (uint32_t i = 0; i < kNetMaxSlots; ++i) {
        const NetSlot& slot = g_netSession->GetSlot(i);
        if (slot.playerId == player && slot.name)
            name = *slot.name;
    }
    return true;
}

std::string CountText(const char* key, int32_t remaining) {
    return FormatDataText(g_textDatabase.GetText(key), {remaining},
                          DataTextOptions{.keepUnfilled = true, .maxLength = kPauseTextLength});
}

void SetButtonTooltip(const char* titleKey) {
    if (g_pauseButton.setTooltip)
        g_pauseButton.setTooltip(g_textDatabase.GetText(titleKey),
                                 g_textDatabase.GetText("SHORTCUT_PAUSE_BREAK"));
}

} // namespace

CPauseControl::CPauseControl() = default;

CPauseControl::~CPauseControl() {
    DropBox();
    // Only the current control clears the global, so destroying another instance leaves the
    // running game's control reachable.
    if (g_pauseControl == this)
        g_pauseControl = nullptr;
}

void CPauseControl::Pause() {
    m_paused = 1;
    StopClock();
}

// Touches the flag and the clock only. A countdown or box stays as it is, unlike on the unpause
// message in HandleMessage, which drops both.
void CPauseControl::Unpause() {
    m_paused = 0;
    if (g_gameTimer)
        g_gameTimer->Resume();
}

void CPauseControl::StopClock() {
    if (g_gameTimer)
        g_gameTimer->running = 0;
}

// The frame's list holds a plain pointer to the box, so the box must leave the list before it is
// freed. Calling this without a box does nothing.
void CPauseControl::DropBox() {
    if (m_box) {
        RemovePopupFromFrame(m_box.get());
        m_box.reset();
    }
}

int CPauseControl::HandleMessage(COVEvent& event) {
    const uint32_t type = event.GetType();
    if (type == EVT_UNPAUSE) {
        // In a network game a pause is its player's own: another player's
        // unpause leaves it standing.
        uint32_t player = 0;
        if (m_paused && InNetworkGame() && MessagePlayer(event, player) &&
            player != m_pausingPlayer)
            return DRAWABLE_TAKEN;
        if (m_paused) {
            // The host lifts the pause of a player who has gone; every
            // machine says so in its message log.
            std::string name;
            if (PlayerHasLeft(m_pausingPlayer, name) && g_gameFrameHooks.addLogEntry)
                g_gameFrameHooks.addLogEntry(FormatDataText(
                    g_textDatabase.GetText("PAUSE_PLAYER_LEFT"), {ShownName(name)},
                    DataTextOptions{.keepUnfilled = true, .maxLength = kPauseTextLength}));
            m_countdownMode = 1;
            m_paused = 0;
            m_settled = 0;
            if (g_gameTimer)
                g_gameTimer->Resume();
            DropBox();
            m_countdown.reset();
        }
        // An unpause is used up even when nothing was paused.
        return DRAWABLE_TAKEN;
    }
    // The unpause case must stand above this line, or a paused game would hand it to
    // HandlePausedMessage, which does not lift the pause. Below it the game is known to be
    // running.
    if (m_paused)
        return HandlePausedMessage(event);
    uint32_t player = 0;
    if (type == EVT_PAUSEADD) {
        // Only the player whose waiting time has run out gets the button back; for the others the
        // message passes on.
        if (!MessagePlayer(event, player) || player != LocalNetPlayerId())
            return DRAWABLE_NOT_TAKEN;
        m_available = 1;
        if (g_pauseButton.enable)
            g_pauseButton.enable();
        SetButtonTooltip("PAUSE_AVAILABLE");
        return DRAWABLE_TAKEN;
    }
    if (type == EVT_PAUSE) {
        MessagePlayer(event, player);
        m_pausingPlayer = player;
        // Without the limit there is no countdown: the clock stops with the message itself, and
        // m_countdownMode 0 makes GetShownText return the plain text.
        if (!LimitedPause()) {
            m_text = g_textDatabase.GetText("PAUSE");
            m_countdownMode = 0;
            m_paused = 1;
            m_countdown.reset();
            StopClock();
        } else {
            SetButtonTooltip("NOPAUSE");
            m_countdown = std::make_unique<CCountdown>(kStartCountdown, nullptr);
            m_settled = 0;
            // m_paused is set although the clock still runs: it routes the coming events to
            // HandlePausedMessage, which feeds the countdown, and lets GetShownText show the time
            // left. The clock stops only when this countdown ends.
            m_paused = 1;
            m_countdownMode = 1;
            DropBox();
        }
        return DRAWABLE_TAKEN;
    }
    return DRAWABLE_NOT_TAKEN;
}

int CPauseControl::HandlePausedMessage(COVEvent& event) {
    uint32_t player = 0;
    const bool hasPlayer = MessagePlayer(event, player);
    if (event.GetType() == EVT_PAUSE && hasPlayer && player == m_pausingPlayer) {
        // Every machine ends the pause on the player's second pause; only
        // the player's own machine sends the unpause, which names it (the
        // host takes a player's pause messages in its own name only).
        auto unpause = std::make_unique<COVPauseEvent>(EVT_UNPAUSE, g_broadcastId, player);
        if (InNetworkGame() && player != LocalNetPlayerId())
            PostEventNow(std::move(unpause));
        else
            PostAndSendEventNow(std::move(unpause));
        return DRAWABLE_TAKEN;
    }
    // First phase: the countdown before the pause takes hold. It moves on only when an event
    // arrives here, and DRAWABLE_DELETE_ME is its sign that it has run out.
    if (m_countdownMode) {
        if (m_countdown && m_countdown->HandleEvent(event) == DRAWABLE_DELETE_ME) {
            m_countdown.reset();
            m_countdownMode = 0;
            StopClock();
            if (PlayerIsLocal(m_pausingPlayer)) {
                DropBox();
                m_settled = 1;
                m_available = 0;
                // PAUSEADD is posted on this machine only and falls due by game date: a pause that
                // takes hold in March 1940 brings it in March 1945. It names the local player,
                // which HandleMessage checks before enabling the button.
                CDate due = GetGameDate();
                due.AddYears(5);
                PostEventAt(std::make_unique<COVPauseEvent>(EVT_PAUSEADD, g_broadcastId,
                                                            LocalNetPlayerId()),
                            due);
                // On the pausing player's machine m_countdown is now empty and m_countdownMode 0,
                // so neither phase runs again and this text stays until the unpause.
                m_text = g_textDatabase.GetText("PAUSE");
            } else {
                m_countdown = std::make_unique<CCountdown>(kLimitCountdown, nullptr);
                // The box is centred on the same x as the text in Draw. On a screen 1024 wide it
                // starts at 800 / 2 + 74 = 474 and is 300 wide, so its middle is 624, and the text
                // centre is 400 + 224 = 624.
                PopupPosition at{(CGraphicsBase::GetScreenWidth() - kSidebarWidth) / 2 + 74, 32};
                m_box = std::make_unique<CPopupWindow>(&at, kBoxWidth, kBoxHeight, 16);
                // m_box owns the window, and DropBox takes it out of the frame and frees it, so it
                // is marked before the frame gets it.
                m_box->keptByOwner = 1;
                AddPopupToFrame(m_box.get());
            }
        }
    } else if (m_countdown) {
        // Second phase, on the other players' machines: the time the pause may still last. Its end
        // removes the box and leaves the plain pause text, but the game stays paused until an
        // unpause arrives.
        if (m_countdown->HandleEvent(event) == DRAWABLE_DELETE_ME) {
            if (hasPlayer && player == m_pausingPlayer)
                m_available = 0;
            m_text.clear();
            m_countdown.reset();
            m_settled = 1;
            DropBox();
            m_text = g_textDatabase.GetText("PAUSE");
        } else {
            m_text = CountText("PAUSEREMOVAL", m_countdown->GetRemaining());
        }
    }
    // The countdowns only watch the events go by, so these are reported as not taken and can still
    // reach other receivers.
    return DRAWABLE_NOT_TAKEN;
}

std::string CPauseControl::GetShownText() const {
    if (!m_paused)
        return {};
    // Both tests are needed: m_countdownMode starts at 1 and Pause leaves it alone, so the mode
    // can be on with no countdown to read.
    if (m_countdownMode && m_countdown)
        return CountText("PAUSETIMEOUT", m_countdown->GetRemaining());
    return m_text;
}

void CPauseControl::Draw(int32_t /*param*/) {
    const std::string line = GetShownText();
    CFont* font = g_fonts.Get("gfx\\fonts\\garamond14bold.bmp");
    if (line.empty() || !font || !g_screen)
        return;
    const bool yearBook = g_gameFrameHooks.yearBookOpen && g_gameFrameHooks.yearBookOpen();
    // With the year book open the text has a fixed place; otherwise it is centred on the map to
    // the right of the sidebar.
    const int32_t centreX =
        yearBook ? 400 : (CGraphicsBase::GetScreenWidth() - kSidebarWidth) / 2 + kSidebarWidth;
    font->DrawTextCentredShadowed(line, centreX, yearBook ? 14 : 40, g_screen.get(),
                                  colours::White());
}
