#pragma once
// CMessageSetupPopup: the small popup in which the player chooses the
// setting of one message type (do not display, in the log, as a box, as a
// box and pause), opened by a right click on a message panel or a line of
// the message log. The radio buttons and DEFAULT take effect at once; OK
// keeps the setting, CANCEL restores the one the popup found.
#include <array>
#include <cstdint>
#include <memory>

#include "ui/widgets/PopupWindow.h"

class CRadioGroup;
class CRadioButton;
class CTextArea;
class CTextButton;
struct MessageTypeRecord;

class CMessageSetupPopup : public CPopupWindow {
public:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 155;

    // Opens the popup of the type at the point, entered into the game
    // frame's popups; null (nothing opened) for a type outside 0..150.
    static CMessageSetupPopup* Open(int32_t type, PopupPosition point);

    CMessageSetupPopup(int32_t type, PopupPosition point);
    ~CMessageSetupPopup() override;

    // The radio buttons, DEFAULT (3), OK and CANCEL (1: close), else as a
    // popup window. A popup without a type closes at once.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    CRadioGroup& Radio() const { return *m_radio; }
    CTextButton& OkButton() const { return *m_ok; }
    CTextButton& CancelButton() const { return *m_cancel; }
    CTextButton& DefaultButton() const { return *m_default; }
    // Null for button 1 of an answer box.
    CRadioButton* RadioButton(int32_t setting) const;

private:
    void PlaceButtons(int32_t originX, int32_t originY);

    std::unique_ptr<CRadioGroup> m_radio;
    std::unique_ptr<CTextButton> m_ok;
    std::unique_ptr<CTextButton> m_cancel;
    std::unique_ptr<CTextButton> m_default;
    std::unique_ptr<CTextArea> m_caption;
    std::array<CRadioButton*, 4> m_buttons{};
    MessageTypeRecord* m_record = nullptr;
};
