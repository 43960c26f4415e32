/*
 * Runs the popup that stands while other players of a network game lag. Build takes a snapshot of
 * the session: the player count, plus a copy and the index of each slot found lagging. HandleEvent
 * works from that snapshot, and answers DRAWABLE_DELETE_ME once the dialog is hidden, the session
 * or its player count has changed, or a choice is carried out. The global pointer and the visible
 * flag together hold the game clock through a hook registered at start-up, and the destructor lets
 * the clock go on.
 */
#include "dialogs/frame/PlayerLagDialog.h"

#include <algorithm>
#include <string>

#include "dialogs/messages/GameMessages.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "world/Scenario.h"

CPlayerLagDialog* g_playerLagDialog = nullptr;

namespace {

const char* const kHeaderFont = "gfx\\fonts\\garamond18bold.bmp";
const char* const kButtonFont = "gfx\\fonts\\garamond14bold.bmp";
const char* const kLineFont = "gfx\\fonts\\garamond14.bmp";
constexpr int32_t kListLeft = 20;
constexpr int32_t kListTop = 34;
constexpr int32_t kButtonMargin = 10;
constexpr int32_t kLineHeight = 32;
constexpr uint32_t kNobody = 0xFFFFFFFF;

// A lagging player's line: the mark in red, the name in orange below it.
class CLagLine : public CTextItem {
public:
    explicit CLagLine(std::string name) : m_name(std::move(name)) {}
    int32_t GetHeight() const override { return kLineHeight; }
    // 300 - 2 * 20 = 260 pixels, the same width Build gives the list.
    int32_t GetWidth() const override { return CPlayerLagDialog::kWidth - 2 * kListLeft; }
    void Draw(int32_t) override {
        CFont* font = g_fonts.Get(kLineFont);
        if (!font || !destination)
            return;
        font->DrawTextLeft("!!!!!!", x + 140, y, destination, colours::Red());
        font->DrawTextLeftShadowed(m_name, x + 56, y + font->cellHeight, destination,
                                   colours::Orange());
    }

private:
    std::string m_name;
};

// While the dialog stands the game clock stands on this machine: the host
// makes no days for a player who cannot take them, and a resume of the
// clock (the window's activation, the end of a pause) waits for the dialog.
const bool g_lagHoldRegistered = [] {
    // Both conditions count: a dialog that is built but hidden does not hold the clock.
    g_gameState.isWaitingForPlayers = [] {
        return g_playerLagDialog != nullptr && g_playerLagDialog->visible != 0;
    };
    return true;
}();

int32_t SessionPlayers() {
    return g_netSession ? g_netSession->m_slotCount : 0;
}

} // namespace

CPlayerLagDialog::CPlayerLagDialog() = default;

// The global pointer must be cleared before Resume, because the hold registered above reads it and
// would still report a visible dialog as waiting.
CPlayerLagDialog::~CPlayerLagDialog() {
    RemovePopupFromFrame(this);
    if (g_playerLagDialog == this)
        g_playerLagDialog = nullptr;
    // The clock goes on (unless the game is paused, waits for its start or
    // for another lagging player's dialog).
    if (g_gameTimer)
        g_gameTimer->Resume();
}

void CPlayerLagDialog::Build() {
    if (built)
        return;
    built = 1;
    // Kept for HandleEvent, which ends the dialog as soon as the session's count differs from this
    // one.
    m_players = static_cast<uint32_t>(std::max(SessionPlayers(), 0));
    // The window keeps to the screen: the list scrolls past kMaxRows.
    const int32_t rows = std::clamp(static_cast<int32_t>(m_players), 2, kMaxRows);
    // Centres the window on an 800 x 600 screen. Two players give a height of 82 * 2 + 40 = 204
    // and a top of 198; six or more give 532 and 34.
    const PopupPosition at{(800 - kWidth) / 2, (600 - (kRowHeight * rows + 40)) / 2};
    Create(&at, kWidth, kRowHeight * rows + 40, 16);

    CFont* buttonFont = g_fonts.Get(kButtonFont);
    const char* const kLagButtonKeys[kButtonCount] = {"BTN_DROPCONT", "BTN_SAVEQUIT",
                                                      "HOST_DROP_MSG_CLIENT_BTN2"};
    for (size_t i = 0; i < kButtonCount; ++i)
        m_buttons[i] =
            std::make_unique<CTextButton>(g_textDatabase.GetText(kLagButtonKeys[i]), buttonFont, 0);
    // Dropping starts out disabled; HandleEvent enables it for the host once enough lag time has
    // been added up.
    m_buttons[kDrop]->Disable();

    // One row fewer than the window counts, since the local player is never listed.
    m_list = std::make_unique<CTextArea>(kWidth - 2 * kListLeft, kRowHeight * (rows - 1), 1);
    m_laggingCount = 0;
    if (g_netSession)
        for (int32_t i = 0; i < std::min<int32_t>(SessionPlayers(), kNetMaxSlots); ++i) {
            const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(i));
            // IsPlayerLagging raises m_laggingCount itself, so the count from before the call is
            // the index of the new entry in both arrays. The copy keeps the player id as it was
            // now; the index leads back to the live slot.
            const uint32_t before = m_laggingCount;
            if (IsPlayerLagging(slot, i) && m_laggingCount > before) {
                m_lagging[before] = slot;
                m_laggingSlots[before] = i;
                m_list->AddItem(std::make_unique<CLagLine>(ShownName(slot.name.value_or(""))));
            }
        }
    m_list->ScrollToTop();
    AddPopupToFrame(this);
}

// Has a side effect: each true answer raises m_laggingCount, so a slot should be asked about once
// per listing. The test against kNetMaxSlots keeps the index Build derives from the count inside
// its arrays.
bool CPlayerLagDialog::IsPlayerLagging(const NetSlot& slot, int32_t index) {
    if (!g_netSession || index == g_netSession->m_localSlot || !slot.present ||
        slot.wait < kLagTicks || m_laggingCount >= kNetMaxSlots)
        return false;
    ++m_laggingCount;
    return true;
}

// Places the parts in screen coordinates for events, or relative to the window's own corner for
// drawing into its image. The space left over is shared evenly: in a window 300 wide, three
// buttons of 80 leave 60, so the gap is 60 / 4 = 15 and they start at 15, 110 and 205. Buttons too
// wide for the window get a gap of 0.
void CPlayerLagDialog::PlaceButtons(bool onScreen) {
    const int32_t dx = onScreen ? x : 0;
    const int32_t dy = onScreen ? y : 0;
    int32_t total = 0;
    for (const auto& button : m_buttons)
        total += button->GetWidth();
    const int32_t gap =
        std::max<int32_t>((width - total) / static_cast<int32_t>(kButtonCount + 1), 0);
    int32_t left = gap;
    for (const auto& button : m_buttons) {
        button->SetPosition(dx + left, dy + height - kButtonMargin - button->GetHeight());
        left += button->GetWidth() + gap;
    }
    m_list->SetPosition(dx + kListLeft, dy + kListTop);
}

int CPlayerLagDialog::HandleEvent(COVEvent& event) {
    if (!built)
        return DRAWABLE_NOT_TAKEN;
    PlaceButtons(true);
    // A tick only updates the lag time and the drop button, then runs on through the checks below
    // like any other event.
    if (event.GetType() == EVT_TICK_ANIMATIONS) {
        if (event.Payload().Holds(COVTickAnimationsEvent::kElapsed))
            m_lagTime += event.Payload().Get(COVTickAnimationsEvent::kElapsed);
        if (m_lagTime >= kDropAfterTicks) {
            CTextButton& drop = *m_buttons[kDrop];
            // The host role is asked again at each tick past the limit. On any other machine a
            // button held down is released before it is disabled.
            if (IsSessionHost()) {
                if (drop.disabled)
                    drop.Enable();
            } else {
                if (drop.IsPressed())
                    drop.Release();
                drop.Disable();
            }
        }
    }
    if (!visible || !IsSessionActive() ||
        static_cast<uint32_t>(std::max(SessionPlayers(), 0)) != m_players)
        return DRAWABLE_DELETE_ME;
    // The save button only sets flags; the game is ended here, at the next event that gets past
    // the check above. The winner is kNobody, which is -1 as an int32_t.
    if (m_saveRequested) {
        auto winner = std::make_unique<COVDataEvent>(EVT_GAME_WINNER, g_broadcastId);
        winner->Payload().Set(GameWinnerPayload::kWinner, static_cast<int32_t>(kNobody));
        PostAndSendEventNow(std::move(winner));
        return DRAWABLE_DELETE_ME;
    }
    for (size_t i = 0; i < kButtonCount; ++i) {
        CTextButton& button = *m_buttons[i];
        // The first button to take the event ends the search. Taking it without a completed click,
        // such as a mere press, changes nothing else.
        if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        if (!button.clicked)
            return DRAWABLE_TAKEN;
        switch (i) {
        case kSaveQuit: {
            // The year goes into the file name: 1492 gives playerdrop1492.ovg, so two such saves
            // in one year share a name. Without a timer the year is 0.
            const int32_t year = g_gameTimer ? g_gameTimer->GetDate().year : 0;
            if (g_scenario) {
                g_scenario->SetFileName("scenarios\\save games\\playerdrop" + std::to_string(year) +
                                        ".ovg");
                g_scenario->saveRequested = 1;
            }
            m_saveRequested = 1;
            return DRAWABLE_TAKEN;
        }
        case kDrop:
            // The player is destroyed by the id copied in Build, while the live slot is marked
            // absent so that IsPlayerLagging no longer counts it. The local slot is skipped.
            for (uint32_t k = 0; k < m_laggingCount; ++k) {
                const int32_t index = m_laggingSlots[k];
                if (!g_netSession || index == g_netSession->m_localSlot)
                    continue;
                DestroyNetPlayer(m_lagging[k].playerId);
                NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(index));
                slot.present = 0;
                // The host's own record of whom it let go.
                AddDatedLogLine(FormatDataText(g_textDatabase.GetText("PLAYERDROPPED"),
                                               {ShownName(slot.name.value_or(""))}));
            }
            return DRAWABLE_DELETE_ME;
        default:
            // Waiting on holds the lagging players past the network's own
            // time-out for their silence, as long as the player keeps
            // choosing it when the dialog comes back.
            platform::Trace("lag: keep waiting for " + std::to_string(m_laggingCount) + " players");
            for (uint32_t k = 0; k < m_laggingCount; ++k)
                if (g_netSession) {
                    // With the counter back at 0 the slot must reach kLagTicks again before it
                    // counts as lagging. A new dialog also starts its own lag time at 0.
                    g_netSession->GetSlot(static_cast<uint32_t>(m_laggingSlots[k])).wait = 0;
                    g_netSession->KeepWaitingFor(m_lagging[k].playerId);
                }
            return DRAWABLE_DELETE_ME;
        }
    }
    if (m_list->HandleEvent(event) != DRAWABLE_NOT_TAKEN)
        return DRAWABLE_TAKEN;
    return CPopupWindow::HandleEvent(event);
}

void CPlayerLagDialog::Draw(int32_t param) {
    if (!built || !visible)
        return;
    if (CImage* target = GetImage()) {
        if (CFont* font = g_fonts.Get(kHeaderFont))
            font->DrawTextCentredShadowed(g_textDatabase.GetText("PLAYERLAG_HEADER"), width / 2, 8,
                                          target, colours::White());
        // The image has its own origin, so the parts move to window coordinates for drawing and
        // back to screen coordinates afterwards; left where they were drawn, they would miss the
        // mouse.
        PlaceButtons(false);
        for (const auto& button : m_buttons) {
            button->SetDestination(target);
            button->Draw(param);
        }
        m_list->SetDestination(target);
        m_list->Draw(param);
        PlaceButtons(true);
    }
    CPopupWindow::Draw(param);
}
