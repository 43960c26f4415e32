/*
 * Keeps a list of found network games up to date while it waits for the player to host, join or go
 * back. Each message that the base screen leaves unhandled first polls the session for games, then
 * goes to the list and last to the buttons. A game is remembered by its instance, because its
 * index in the session's own list can differ from one poll to the next. The constructor opens the
 * session that the polling relies on, and a failed attempt replaces it.
 */
#include "frontend/screens/HostJoinScreen.h"

#include <algorithm>

#include "engine/Config.h"
#include "engine/Sprite.h"
#include "engine/TextUtil.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/NetScreenParts.h"
#include "net/SessionHolder.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Dropdown.h"

namespace {

const char* const kCaptionFont = "gfx\\fonts\\garamond14bold.bmp";

std::string PlayerName() {
    return g_config ? g_config->GetPlayerName() : std::string();
}

} // namespace

CHostJoinScreen::CHostJoinScreen(const char* backgroundFile) : CFrontEndScreen(backgroundFile) {
    m_buttons[kHost] = MakeCentredButton(kFrontEndBigButton, "FETCPIPXBTN_HOST", 'h', 340);
    m_buttons[kJoin] = MakeCentredButton(kFrontEndButton, "FETCPIPXBTN_JOIN", 'j', 444);
    m_buttons[kBack] = MakeCentredButton(kFrontEndBigButton, "FEBTN_BACK", kEscapeShortcut, 500);
    // Nothing is chosen yet; HandleMessage enables the button once the list has a selection.
    m_buttons[kJoin]->Disable();
    m_box = MakeCaptionBox(kFrontEndTripleBox, "FETCPIPX_CHOOSEGAME", kCaptionFont, 380, 10);
    m_list = std::make_unique<CDropdown>();
    const SpritePoint box = m_box->GetPosition();
    m_list->SetPosition(box.x + 14, box.y + 26);
    // A fresh session with the local network opened for listing games.
    RenewNetSession(true, nullptr);
}

// Defined here, where the widget types held by unique_ptr are complete.
CHostJoinScreen::~CHostJoinScreen() = default;

void CHostJoinScreen::AddSession(const std::string& name, int32_t id) {
    m_list->AddItemWithId(name, id);
}

void CHostJoinScreen::AddSessionName(const std::string& name) {
    m_list->AddItem(name);
}

void CHostJoinScreen::TakeFoundSessions() {
    if (!g_netSession)
        return;
    // Each pass lists what has answered afresh.
    SetNetSessionValue(0);
    EnumNetSessions();
    const uint32_t found = GetNetSessionValue();
    // Only games with a new instance are added, and none is taken out, so the ids handed out
    // earlier stay valid.
    for (uint32_t i = 0; i < found; ++i) {
        const NetSessionEntry& entry = g_netSession->GetSessionEntry(i);
        if (std::find(m_listed.begin(), m_listed.end(), entry.desc.instance) != m_listed.end())
            continue;
        m_listed.push_back(entry.desc.instance);
        // The instance was pushed just before, so size() - 1 is its own index: the first game gets
        // id 0, the second id 1.
        AddSession(ShownName(entry.desc.name), static_cast<int32_t>(m_listed.size() - 1));
    }
}

// Goes from the list id to the instance and from there to the session's present index. A game
// listed third has id 2 but may now stand at index 0, and joining by the id would then pick
// another game.
int32_t CHostJoinScreen::ChosenSessionIndex() const {
    const int32_t id = m_list->GetSelectedId();
    if (id < 0 || static_cast<size_t>(id) >= m_listed.size() || !g_netSession)
        return -1;
    const uint32_t found = GetNetSessionValue();
    for (uint32_t i = 0; i < found; ++i)
        if (g_netSession->GetSessionEntry(i).desc.instance == m_listed[static_cast<size_t>(id)])
            return static_cast<int32_t>(i);
    return -1;
}

int CHostJoinScreen::HandleMessage(COVEvent& event) {
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    TakeFoundSessions();
    const bool listTook = m_list->HandleEvent(event) != DRAWABLE_NOT_TAKEN;
    // Checked after the list has had the event, so that a choice made by this very event already
    // counts for JOIN.
    if (m_list->GetSelectedId() < 0)
        m_buttons[kJoin]->Disable();
    else if (m_buttons[kJoin]->disabled)
        m_buttons[kJoin]->Enable();
    // While the list is open the buttons get no events, so a click on an entry lying over a button
    // cannot press it.
    if (listTook || m_list->IsOpen())
        return listTook ? kScreenHandled : kScreenNotHandled;

    for (size_t i = 0; i < kButtonCount; ++i) {
        CButton& button = *m_buttons[i];
        if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        // The button took the event without being clicked, so no other button may have it.
        if (!button.clicked)
            return kScreenHandled;
        const std::string name = PlayerName();
        switch (i) {
        case kHost:
            if (CreateNetSession(name.c_str())) {
                ResetNetSlots();
                m_nextState = kStateHostLobby;
                return kScreenFinished;
            }
            break;
        case kJoin: {
            const int32_t index = ChosenSessionIndex();
            // JoinNetSession answers 0 for success. An index of -1, for a game that is gone, skips
            // the call and is treated as a failed join.
            if (index >= 0 && JoinNetSession(name.c_str(), static_cast<uint32_t>(index)) == 0) {
                m_nextState = kStateClientLobby;
                return kScreenFinished;
            }
            break;
        }
        default:
            // BACK finishes the screen backward and leaves the next state at -1.
            forward = 0;
            return kScreenFinished;
        }
        // The failed session is gone; a fresh one lists games again.
        platform::Trace(i == kHost ? "host failed" : "join failed");
        // The screen stays, so the button is let go before the player can try again.
        button.Release();
        RenewNetSession(true, nullptr);
        return kScreenHandled;
    }
    return kScreenNotHandled;
}

void CHostJoinScreen::Update(int32_t param) {
    CFrontEndScreen::Update(param);
    DrawOverShadow(*m_box, kShadowBoxTriple);
    for (size_t i = 0; i < kButtonCount; ++i) {
        // JOIN is the one button drawn without a shadow.
        if (i == kJoin)
            m_buttons[i]->Draw(0);
        else
            DrawOverShadow(*m_buttons[i], kShadowBigButton);
    }
    // Drawn last, so that the opened list covers the buttons.
    m_list->Draw(0);
}
