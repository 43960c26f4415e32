#include "frontend/lobby/TcpIpScreen.h"

#include <string>

#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "engine/TypedText.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/NetScreenParts.h"
#include "frontend/shell/Shell.h"
#include "net/Locator.h"
#include "net/SessionHolder.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

const char* const kCaptionFont = "gfx\\fonts\\garamond20bold.bmp";
const char* const kFieldFont = "gfx\\fonts\\garamond18bold.bmp";
constexpr int32_t kFailBoxCountdown = 666;

struct Entry {
    const char* key;
    char shortcut;
    int32_t y;
};

const Entry kEntries[CTcpIpScreen::kButtonCount] = {
    {"FETCPIPXBTN_HOST", 'h', 340},
    {"FETCPIPXBTN_JOIN", 'j', 380},
    {"FEBTN_BACK", kEscapeShortcut, 420},
};

const char* ResolveThroughLocator(const char* playerAddress) {
    std::string server;
    SetDefaultLocatorServer(server);
    return ResolveLocatorAddress(playerAddress, server.c_str());
}

std::string PlayerName() {
    return g_config ? g_config->GetPlayerName() : std::string();
}

} // namespace

PlayerAddressResolver g_playerAddressResolver = &ResolveThroughLocator;

CTcpIpScreen::CTcpIpScreen(const char* backgroundFile) : CFrontEndScreen(backgroundFile) {
    for (size_t i = 0; i < kButtonCount; ++i)
        m_buttons[i] = MakeCentredButton(kFrontEndBigButton, kEntries[i].key, kEntries[i].shortcut,
                                         kEntries[i].y);
    m_box = MakeCaptionBox(kFrontEndDoubleBox, "FETCPIPX_IPADDRESS", kCaptionFont, 460, 11);
    const SpritePoint box = m_box->GetPosition();
    const std::string address = g_config ? g_config->GetIpAddress() : std::string();
    m_field =
        std::make_unique<CEditField>(box.x + 30, box.y + 38, 115, kAddressLength,
                                     g_fonts.Get(kFieldFont), g_screen.get(), address.c_str());
    m_field->SetColourCode("%777");
    m_field->enterLeaves = 1;
    if (address.empty())
        m_buttons[kJoin]->Disable();
    // A fresh session, its TCP/IP connection opened for hosting.
    RenewNetSession(true, nullptr);
}

CTcpIpScreen::~CTcpIpScreen() = default;

void CTcpIpScreen::StoreAddress() {
    if (g_config)
        g_config->SetIpAddress(m_field->GetText());
}

int CTcpIpScreen::Join() {
    const std::string typed = m_field->GetText();
    std::string address = typed;
    if (typed.find('@') != std::string::npos) {
        const char* found =
            g_playerAddressResolver ? g_playerAddressResolver(typed.c_str()) : nullptr;
        if (!found) {
            platform::Trace("player address not found " + typed);
            return kScreenHandled;
        }
        address = found;
    }
    // The typed text is what the player will want next time, whatever the
    // outcome.
    StoreAddress();
    if (g_config)
        g_config->Save();
    if (!RenewNetSession(true, address.c_str())) {
        platform::Trace("cannot open " + address);
        return kScreenHandled;
    }
    // Ask the address until a game answers, about ten seconds at most; a
    // game that answers but takes no new player has begun.
    bool found = false;
    bool begun = false;
    for (int32_t left = kSearchPasses;; --left) {
        SetNetSessionValue(0);
        EnumNetSessions();
        platform::SleepMilliseconds(kSearchPauseMs);
        if (GetNetSessionValue() != 0) {
            found = true;
            break;
        }
        begun = g_netSession && g_netSession->m_begunGameAnswered;
        if (begun || left == 0)
            break;
    }
    if (!found) {
        // A fresh session is ready to host or join again.
        RenewNetSession(true, nullptr);
        const std::string stored = g_config ? g_config->GetIpAddress() : typed;
        const std::string key = begun ? "FETCP_BEGUN" : "FETCP_FAIL";
        m_failBox = std::make_unique<CMessageBox>(
            g_textDatabase.GetText(key),
            FormatDataText(g_textDatabase.GetText(key + "TEXT"), {TypedText(stored).Shown()}),
            kFailBoxCountdown);
        // The screen answers, draws and deletes its box: out of the game
        // frame's popup list, where it would outlive the screen and lie
        // over the lobby and the game that a later join leads to.
        RemovePopupFromFrame(m_failBox.get());
        ++m_failBoxesShown;
        ReachCheckpoint("join_failed");
        return kScreenHandled;
    }
    const std::string name = PlayerName();
    if (JoinNetSession(name.c_str(), 0) == 0) {
        m_nextState = kStateClientLobby;
        return kScreenFinished;
    }
    // The failed session is gone; a fresh one is ready to host or join.
    platform::Trace("join failed " + address);
    RenewNetSession(true, nullptr);
    ReachCheckpoint("join_failed");
    return kScreenHandled;
}

int CTcpIpScreen::HandleMessage(COVEvent& event) {
    // The failure box takes everything while it is shown.
    if (m_failBox) {
        if (m_failBox->HandleEvent(event) == DRAWABLE_DELETE_ME)
            m_failBox.reset();
        return kScreenHandled;
    }
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    // A typed character is the field's while it has the focus (an address
    // may hold the buttons' shortcut letters); Enter keeps the address and
    // lets the keys go to the buttons, a click into the field takes them
    // back.
    const bool typing = widget::IsTypedCharacter(event) && m_field->focus;
    for (size_t i = 0; i < kButtonCount && !typing; ++i) {
        CButton& button = *m_buttons[i];
        if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        if (!button.clicked)
            return kScreenHandled;
        button.Release();
        switch (i) {
        case kHost: {
            const std::string name = PlayerName();
            if (CreateNetSession(name.c_str())) {
                ResetNetSlots();
                StoreAddress();
                m_nextState = kStateHostLobby;
                return kScreenFinished;
            }
            platform::Trace("host failed");
            RenewNetSession(true, nullptr);
            return kScreenHandled;
        }
        case kJoin:
            return Join();
        default:
            StoreAddress();
            forward = 0;
            return kScreenFinished;
        }
    }
    const int taken = m_field->HandleEvent(event);
    if (m_field->submitted) {
        m_field->submitted = 0;
        StoreAddress();
    }
    if (m_field->GetText().empty())
        m_buttons[kJoin]->Disable();
    else if (m_buttons[kJoin]->disabled)
        m_buttons[kJoin]->Enable();
    return taken != DRAWABLE_NOT_TAKEN ? kScreenHandled : kScreenNotHandled;
}

void CTcpIpScreen::Update(int32_t param) {
    CFrontEndScreen::Update(param);
    DrawOverShadow(*m_box, kShadowBoxDouble);
    m_field->Draw(0);
    for (const std::unique_ptr<CButton>& button : m_buttons)
        DrawOverShadow(*button, kShadowBigButton);
    if (m_failBox)
        m_failBox->Draw(param);
}
