#pragma once
// COptionRadioGroup: one row of an options list: its label, the text of the
// current value 158 pixels right of it, and while the row is selected a
// column of radio buttons at x 534, one per value with the value's text
// beside it. The row's value is the index of the chosen button. On a
// machine that is not the host, and on a locked row, the buttons stay
// disabled: the row shows its values but its value cannot change.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/LabelledControl.h"

class CRadioButton;
class CRadioGroup;

class COptionRadioGroup : public CLabelledControl {
public:
    static constexpr int32_t kMaxValues = 10;
    static constexpr int32_t kButtonX = 534;
    static constexpr int32_t kFirstButtonY = 156;
    static constexpr int32_t kButtonStep = 24;
    static constexpr int32_t kValueOffset = 158;
    // The text of a choice stands this far right of its button.
    static constexpr int32_t kChoiceTextOffset = 22;
    static constexpr const char* kButtonPicture = "gfx\\settings\\btn_radio.bmp";
    static constexpr const char* kValueFont = "gfx\\fonts\\garamond14.bmp";

    // The value count is held to 1..10 and to the keys given (a missing key
    // shows as the empty key); the current value to 0..count-1.
    COptionRadioGroup(CFont* font, std::string_view label, int32_t currentValue, int32_t valueCount,
                      std::vector<std::string> valueKeys, int32_t rowId);
    ~COptionRadioGroup() override;

    int32_t GetValue() const;
    int32_t GetValueCount() const { return m_valueCount; }
    const std::string& GetValueKey(int32_t index) const;
    const std::vector<CRadioButton*>& Buttons() const { return m_buttons; }

    // A left-button release in the row's box selects it; a row not selected
    // answers 0; else the radio group's answer.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    uint8_t enabled = 1; // 0: locked

protected:
    // For rows laid out elsewhere (the in-game options).
    CRadioGroup& Group() const { return *m_group; }
    void DisableButtons();
    // A left-button release on the text beside an enabled choice chooses
    // it, as a click on its button does: DRAWABLE_TAKEN; else not taken.
    int TakeClickOnChoiceText(COVEvent& event);

private:
    std::unique_ptr<CRadioGroup> m_group;
    int32_t m_valueCount = 0;
    std::vector<std::string> m_valueKeys;
    std::vector<CRadioButton*> m_buttons;
};
