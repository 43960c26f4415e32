/*
 * Asks a question in a popup and reports the answer. The constructor does all layout: it measures
 * the wrapped question, derives the dialog's height and place from it, and paints the texts once
 * into the frame's image, so drawing later just copies that image and adds the buttons.
 * HandleEvent offers each event to OK and then to CANCEL, and a click on either ends the dialog;
 * OK first calls the main screen's hook with the stored kind.
 */
#include "windows/base/AreYouSureDialog.h"

#include <algorithm>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "ui/widgets/TextArea.h"
#include "windows/base/InfoWindow.h"

namespace {

constexpr char kTitleFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr char kFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr int32_t kTile = 16;
constexpr int32_t kEnterKey = 13;
constexpr int32_t kEscKey = 14;

// The fixed width of 0 sizes the button to its text, so its width is known only after this call.
std::unique_ptr<CTextButton> MakeButton(const char* key, int32_t hotkey) {
    auto button = std::make_unique<CTextButton>(g_textDatabase.GetText(key), g_fonts.Get(kFont), 0);
    button->hotkey = hotkey;
    return button;
}

} // namespace

CAreYouSureDialog::CAreYouSureDialog(const std::string& question, int32_t kind, CMainScreen* screen)
    : m_kind(kind), m_question(question), m_mainScreen(screen) {
    const int32_t screenWidth = CGraphicsBase::GetScreenWidth();
    const int32_t screenHeight = CGraphicsBase::GetScreenHeight();
    // The question may fill the screen less the room of the title, the two
    // closing lines and the buttons.
    const int32_t textRoom = std::max(0, screenHeight - kRoom);
    CTextArea text(kTextWidth, std::min(600, textRoom), 0);
    text.font = g_fonts.Get(kBodyFont);
    text.SetTextColoured(question, colours::kWhitePixel);
    // On a screen 768 high, a question of 60 gives a height of 180 and a top of 384 - 90 = 294. On
    // one 600 high, a question of 700 is cut to 480, and the dialog fills the screen from 0.
    const int32_t textHeight = std::min(text.GetContentHeight(), textRoom);
    m_height = textHeight + kRoom;
    m_x = screenWidth / 2 - kWidth / 2;
    m_y = screenHeight / 2 - m_height / 2;

    // The frame's sides are whole tiles: round up, so that it holds all.
    const int32_t frameHeight = (m_height + kTile - 1) / kTile * kTile;
    const PopupPosition at{m_x, m_y};
    // The frame may be taller than m_height: 180 becomes 192, or 12 tiles. The texts and buttons
    // are still placed by m_height.
    m_frame = std::make_unique<CPopupWindow>(&at, kWidth, frameHeight, kTile);
    if (CImage* image = m_frame->GetImage()) {
        text.SetDestination(image);
        // The question starts 50 down and the first closing line stands 50 above the bottom, which
        // leaves 20 of the 120 in kRoom between them.
        text.SetPosition(16, 50);
        text.Draw(0);
        if (CFont* title = g_fonts.Get(kTitleFont))
            title->DrawTextCentredShadowed(g_textDatabase.GetText("DWMLORD"), kWidth / 2, 18, image,
                                           colours::kWhitePixel);
        if (CFont* font = g_fonts.Get(kFont)) {
            font->DrawTextCentredShadowed(g_textDatabase.GetText("DWAREYOUSURE1"), kWidth / 2,
                                          m_height - 50, image, colours::kWhitePixel);
            font->DrawTextCentredShadowed(g_textDatabase.GetText("DWAREYOUSURE2"), kWidth / 2,
                                          m_height - 36, image, colours::kWhitePixel);
        }
    }

    m_okButton = MakeButton("OK", kEnterKey);
    m_cancelButton = MakeButton("CANCEL", kEscKey);
    const int32_t top = m_y + m_height - 30;
    // The buttons are centred at three quarters and one quarter of the 320 width. Unlike the
    // texts, which are placed within the image, they take screen coordinates, so m_x and m_y are
    // added.
    m_okButton->SetPosition(m_x + 240 - m_okButton->GetWidth() / 2, top);
    m_cancelButton->SetPosition(m_x + 80 - m_cancelButton->GetWidth() / 2, top);
}

CAreYouSureDialog::~CAreYouSureDialog() = default;

int CAreYouSureDialog::HandleEvent(COVEvent& event) {
    const int ok = m_okButton->HandleEvent(event);
    // The clicked flag, not the button's answer, decides whether the dialog ends. Without a screen
    // or a hook, OK closes it and carries out nothing.
    if (m_okButton->clicked) {
        if (m_mainScreen && g_infoWindowScreen.carryOutConfirmed)
            g_infoWindowScreen.carryOutConfirmed(*m_mainScreen, m_kind);
        return DRAWABLE_DELETE_ME;
    }
    // An event that OK took is not offered to CANCEL.
    if (ok != DRAWABLE_NOT_TAKEN)
        return ok;
    const int cancel = m_cancelButton->HandleEvent(event);
    if (m_cancelButton->clicked)
        return DRAWABLE_DELETE_ME;
    return cancel;
}

int CAreYouSureDialog::Draw(int32_t) {
    if (CImage* image = m_frame->GetImage())
        image->DrawWhole(m_x, m_y, g_screen.get());
    m_okButton->Draw(0);
    m_cancelButton->Draw(0);
    return 0;
}
