#include "frontend/screens/ConnectionScreen.h"

#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/NetScreenParts.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "net/Posting.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

const char* const kCaptionFont = "gfx\\fonts\\garamond14bold.bmp";
const char* const kFieldFont = "gfx\\fonts\\garamond18bold.bmp";

struct Entry {
    const char* key;
    char shortcut;
    int32_t y;
};

const Entry kEntries[CConnectionScreen::kButtonCount] = {
    {"FECONNBTN_IPX", 'l', 340},
    {"FECONNBTN_TCPIP", 'i', 380},
    {"FEBTN_BACK", kEscapeShortcut, 420},
};

} // namespace

CConnectionScreen::CConnectionScreen(const char* backgroundFile) : CFrontEndScreen(backgroundFile) {
    if (g_config)
        m_name = g_config->GetPlayerName();
    for (size_t i = 0; i < kButtonCount; ++i)
        m_buttons[i] = MakeCentredButton(kFrontEndBigButton, kEntries[i].key, kEntries[i].shortcut,
                                         kEntries[i].y);
    m_box = MakeCaptionBox(kFrontEndDoubleBox, "FECONN_ENTERNAME", kCaptionFont, 460, 11);
    const SpritePoint box = m_box->GetPosition();
    m_field = std::make_unique<CEditField>(box.x + 30, box.y + 38, 115, kNameLength,
                                           g_fonts.Get(kFieldFont), g_screen.get(), m_name.c_str());
    m_field->SetColourCode("%777");
    m_field->enterLeaves = 1;
    PostEventNow(std::make_unique<CInputEvent>(EVT_MOUSEMOVE, g_broadcastId, 0, 0, g_mousePos.x,
                                               g_mousePos.y));
}

CConnectionScreen::~CConnectionScreen() = default;

void CConnectionScreen::TakeName() {
    m_name = m_field->GetText();
    if (g_config)
        g_config->SetPlayerName(m_name);
}

int CConnectionScreen::HandleMessage(COVEvent& event) {
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    // The field sees every message first; a character typed into it is
    // its own (a name may hold the buttons' shortcut letters), while clicks
    // and the mapped keys go on to the buttons. Enter keeps the name and
    // lets the keys go to the buttons; a click into the field takes them
    // back.
    const int taken = m_field->HandleEvent(event);
    if (m_field->submitted) {
        m_field->submitted = 0;
        TakeName();
    }
    if (taken != DRAWABLE_NOT_TAKEN && widget::IsTypedCharacter(event))
        return kScreenHandled;
    for (size_t i = 0; i < kButtonCount; ++i) {
        CButton& button = *m_buttons[i];
        if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        if (!button.clicked)
            return kScreenHandled;
        // The name is kept whichever way the player leaves.
        TakeName();
        if (i == kBack) {
            forward = 0;
            return kScreenFinished;
        }
        m_kind = i == kIpx ? 0 : 1;
        m_nextState = i == kIpx ? kStateHostJoin : kStateTcpIp;
        return kScreenFinished;
    }
    return kScreenNotHandled;
}

void CConnectionScreen::Update(int32_t param) {
    CFrontEndScreen::Update(param);
    DrawOverShadow(*m_box, kShadowBoxDouble);
    m_field->Draw(0);
    for (const std::unique_ptr<CButton>& button : m_buttons)
        DrawOverShadow(*button, kShadowBigButton);
}
