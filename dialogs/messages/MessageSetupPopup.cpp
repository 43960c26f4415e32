/*
 * Edits one record of the message type table in place: the constructor saves the record's setting
 * and builds the widgets, and HandleEvent writes each choice straight into the record. OK
 * therefore has nothing left to store, while CANCEL copies the saved bytes back. Widgets draw into
 * the popup's own image but take events at the popup's position, so Draw and HandleEvent both
 * refresh origins from x and y.
 */
#include "dialogs/messages/MessageSetupPopup.h"

#include <algorithm>

#include "dialogs/messages/MessageTypes.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr const char* kFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kRadioImage = "gfx\\settings\\btn_radio.bmp";
constexpr int32_t kRadioX = 16;
constexpr int32_t kRadioY = 56;
constexpr int32_t kRadioStep = 17;
constexpr int32_t kLabelX = 38;
constexpr int32_t kButtonTop = 127;
constexpr int32_t kOkHotkey = 13;
constexpr int32_t kCancelHotkey = 14;

} // namespace

// Also gives null when there is no popup layer. The constructor enters the popup into the frame,
// and it ends by returning DRAWABLE_DELETE_ME from HandleEvent.
CMessageSetupPopup* CMessageSetupPopup::Open(int32_t type, PopupPosition point) {
    if (!FindMessageType(type) || !HasPopupLayer())
        return nullptr;
    return new CMessageSetupPopup(type, point);
}

CMessageSetupPopup::CMessageSetupPopup(int32_t type, PopupPosition point)
    : CPopupWindow(&point, kWidth, kHeight, 8), m_radio(std::make_unique<CRadioGroup>()),
      m_record(FindMessageType(type)) {
    // Entered before the record check, so a popup without a record still gets an event, on which
    // it closes; the destructor's removal matches this call in both cases.
    AddPopupToFrame(this);
    if (!m_record)
        return;
    SaveMessageSetting(*m_record);
    const bool answerBox = m_record->displayKind == kAnswerBox;
    // An answer box starts at setting 2, leaving m_buttons[0] null and the top row empty. Setting
    // 4 sits at 56 + 3 * 17 = 107, three pixels above its label at 110.
    for (int32_t setting = answerBox ? 2 : 1; setting <= 4; ++setting) {
        CRadioButton* button = m_radio->AddButton(kRadioImage, setting);
        button->homeX = kRadioX;
        button->homeY = kRadioY + (setting - 1) * kRadioStep;
        m_buttons[static_cast<size_t>(setting - 1)] = button;
    }
    m_radio->SetDestination(GetImage());

    CFont* font = g_fonts.Get(kFont);
    const std::string defaultText = g_textDatabase.GetText("DEFAULT");
    const std::string cancelText = g_textDatabase.GetText("CANCEL");
    const int32_t textWidth =
        font ? std::max(font->GetTextWidth(defaultText), font->GetTextWidth(cancelText)) : 0;
    // All three buttons share one width: a widest text of 40 gives 72, one of 60 is capped at 80,
    // and a missing font leaves 32.
    const int32_t buttonWidth = std::min(textWidth + 32, 80);
    m_ok = std::make_unique<CTextButton>(g_textDatabase.GetText("OK"), font, buttonWidth);
    m_cancel = std::make_unique<CTextButton>(cancelText, font, buttonWidth);
    m_default = std::make_unique<CTextButton>(defaultText, font, buttonWidth);
    m_ok->hotkey = kOkHotkey;
    m_cancel->hotkey = kCancelHotkey;
    for (CTextButton* button : {m_ok.get(), m_cancel.get(), m_default.get()})
        button->SetDestination(GetImage());
    m_radio->Select(static_cast<uint32_t>(GetMessageSetting(*m_record)));

    m_caption = std::make_unique<CTextArea>(224, 56, 1);
    m_caption->font = font;
    m_caption->colour = colours::Orange();
    const std::string caption = g_textDatabase.GetText(std::string(m_record->key) + "_SETUP");
    m_caption->SetTextColoured(caption, colours::Orange());
    m_caption->SetDestination(GetImage());
    // A caption of two or more lines starts 7 pixels higher to keep clear of the radio rows, which
    // begin at 56.
    m_caption->SetPosition(kLabelX, m_caption->GetLineCount() <= 1 ? 34 : 27);
    PlaceButtons(x, y);
}

CMessageSetupPopup::~CMessageSetupPopup() {
    RemovePopupFromFrame(this);
}

CRadioButton* CMessageSetupPopup::RadioButton(int32_t setting) const {
    if (setting < 1 || setting > 4)
        return nullptr;
    return m_buttons[static_cast<size_t>(setting - 1)];
}

// Centres each button on a fixed column: with width 72, DEFAULT starts at originX + 66 - 36 =
// originX + 30.
void CMessageSetupPopup::PlaceButtons(int32_t originX, int32_t originY) {
    const auto place = [&](CTextButton& button, int32_t centre) {
        button.SetPosition(originX + centre - button.GetWidth() / 2, originY + kButtonTop);
    };
    place(*m_default, 66);
    place(*m_cancel, 150);
    place(*m_ok, 222);
}

int CMessageSetupPopup::HandleEvent(COVEvent& event) {
    if (!m_record)
        return DRAWABLE_DELETE_ME;
    m_radio->originX = x;
    m_radio->originY = y;
    if (m_radio->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        // Runs for every event the group takes, even if the selection stayed the same.
        ApplyMessageSetting(*m_record, static_cast<int32_t>(m_radio->selectedId));
        return DRAWABLE_TAKEN;
    }
    if (m_default->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        if (m_default->clicked) {
            DefaultMessageSetting(*m_record);
            // The record changed behind the radio group's back, so the selection must be read
            // again from it.
            m_radio->Select(static_cast<uint32_t>(GetMessageSetting(*m_record)));
        }
        return DRAWABLE_TAKEN;
    }
    if (m_ok->HandleEvent(event) != DRAWABLE_NOT_TAKEN && m_ok->clicked)
        return DRAWABLE_DELETE_ME;
    if (m_cancel->HandleEvent(event) != DRAWABLE_NOT_TAKEN && m_cancel->clicked) {
        RestoreMessageSetting(*m_record);
        return DRAWABLE_DELETE_ME;
    }
    return CPopupWindow::HandleEvent(event);
}

void CMessageSetupPopup::Draw(int32_t param) {
    if (m_record) {
        DrawFrame();
        CImage* image = GetImage();
        if (CFont* bold = g_fonts.Get(kBoldFont))
            bold->DrawTextCentred(g_textDatabase.GetText("MESSAGE_HEADER_PROPERTIES"), 140, 12,
                                  image, colours::Orange());
        if (CFont* font = g_fonts.Get(kFont)) {
            const bool answerBox = m_record->displayKind == kAnswerBox;
            // Without setting 1 its label is left out too, and setting 2 gets a different text;
            // the rows keep their places.
            if (!answerBox)
                font->DrawTextLeft(g_textDatabase.GetText("DO_NOT_DISPLAY"), kLabelX, 59, image,
                                   colours::Orange());
            font->DrawTextLeft(g_textDatabase.GetText(answerBox ? "DISPLAY_TAB" : "DISPLAY_IN_LOG"),
                               kLabelX, 76, image, colours::Orange());
            font->DrawTextLeft(g_textDatabase.GetText("DISPLAY_IN_BOX"), kLabelX, 93, image,
                               colours::Orange());
            font->DrawTextLeft(g_textDatabase.GetText("DISPLAY_PAUSE"), kLabelX, 110, image,
                               colours::Orange());
        }
        m_caption->Draw(0);
        m_radio->originX = x;
        m_radio->originY = y;
        m_radio->Draw(param);
        // The buttons' destination is the popup's image, so they are drawn relative to its corner,
        // then moved back so that HandleEvent finds them at the popup's position.
        PlaceButtons(0, 0);
        for (CTextButton* button : {m_default.get(), m_cancel.get(), m_ok.get()})
            button->Draw(param);
        PlaceButtons(x, y);
    }
    CPopupWindow::Draw(param);
}
