/*
 * Joins a clickable label to a radio group whose chosen id is the row's value. The same number
 * serves as button id, value and index into the text keys, so these must stay in step. An event
 * first reaches the label, which may select the row; only a selected row passes it on to the
 * buttons and then to the texts beside them.
 */
#include "ui/widgets/OptionRadioGroup.h"

#include <algorithm>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/TextDatabase.h"
#include "net/Session.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/WidgetEvents.h"

COptionRadioGroup::COptionRadioGroup(CFont* fontValue, std::string_view label, int32_t currentValue,
                                     int32_t valueCount, std::vector<std::string> valueKeys,
                                     int32_t rowId)
    : CLabelledControl(fontValue, label, " ", rowId), m_group(std::make_unique<CRadioGroup>()),
      m_valueKeys(std::move(valueKeys)) {
    // At least one value remains even for a count of 0, which keeps the range 0 to count - 1 valid
    // for the clamp of the current value below.
    m_valueCount = std::clamp(valueCount, 1, kMaxValues);
    m_valueKeys.resize(static_cast<size_t>(m_valueCount));
    m_group->SetDestination(g_screen.get());
    for (int32_t i = 0; i < m_valueCount; ++i) {
        CRadioButton* button = m_group->AddButton(kButtonPicture, i);
        button->homeX = kButtonX;
        // Value 3 stands at 156 + 3 * 24 = 228.
        button->homeY = kFirstButtonY + kButtonStep * i;
        button->SetPosition(button->homeX, button->homeY);
        // These pointers are borrowed: the group owns the buttons.
        m_buttons.push_back(button);
    }
    m_group->Select(static_cast<uint32_t>(std::clamp(currentValue, 0, m_valueCount - 1)));
}

COptionRadioGroup::~COptionRadioGroup() = default;

int32_t COptionRadioGroup::GetValue() const {
    return static_cast<int32_t>(m_group->selectedId);
}

const std::string& COptionRadioGroup::GetValueKey(int32_t index) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    return index >= 0 && index < m_valueCount ? m_valueKeys[static_cast<size_t>(index)] : kNone;
}

void COptionRadioGroup::DisableButtons() {
    for (CRadioButton* button : m_buttons) {
        // A button pressed but not chosen is let go before it is disabled; the chosen one stays
        // pressed to show the value.
        if (button->IsPressed() && static_cast<uint32_t>(button->commandId) != m_group->selectedId)
            button->Release();
        button->disabled = 1;
        button->ShowDisabled();
    }
}

int COptionRadioGroup::TakeClickOnChoiceText(COVEvent& event) {
    CFont* valueFont = g_fonts.Get(kValueFont);
    if (widget::Kind(event) != widget::kLeftUp || !valueFont)
        return DRAWABLE_NOT_TAKEN;
    const int32_t px = widget::PointerX(event);
    const int32_t py = widget::PointerY(event);
    for (CRadioButton* button : m_buttons) {
        if (button->disabled)
            continue;
        // The box matches the text that Draw puts there, so font, key and offset must agree in
        // both: a button at 534 with a text 50 wide takes 556 to 606.
        const int32_t left = button->x + kChoiceTextOffset;
        const int32_t right =
            left + valueFont->GetTextWidth(g_textDatabase.GetText(GetValueKey(button->commandId)));
        if (px >= left && px <= right && py >= button->y && py < button->y + button->GetHeight()) {
            m_group->Select(static_cast<uint32_t>(button->commandId));
            return DRAWABLE_TAKEN;
        }
    }
    return DRAWABLE_NOT_TAKEN;
}

int COptionRadioGroup::HandleEvent(COVEvent& event) {
    CLabelledControl::HandleEvent(event);
    if (!selected)
        return DRAWABLE_NOT_TAKEN;
    // Disabling comes before the group sees the event, so neither a button nor its text can change
    // a locked row.
    if (!IsHost() || !enabled)
        DisableButtons();
    const int answer = m_group->HandleEvent(event);
    return answer != DRAWABLE_NOT_TAKEN ? answer : TakeClickOnChoiceText(event);
}

void COptionRadioGroup::Draw(int32_t /*param*/) {
    DrawLabel();
    CFont* valueFont = g_fonts.Get(kValueFont);
    if (!valueFont || !destination)
        return;
    const uint16_t white = colours::White();
    valueFont->DrawTextLeft(g_textDatabase.GetText(GetValueKey(GetValue())), x + kValueOffset, y,
                            destination, white);
    // The current value is shown on each row, but the choices only on the selected one, as the
    // rows' buttons share the same place.
    if (!selected)
        return;
    m_group->Draw(0);
    const uint16_t grey = colours::Grey();
    for (CRadioButton* button : m_buttons) {
        const int32_t value = button->commandId;
        valueFont->DrawTextLeft(g_textDatabase.GetText(GetValueKey(value)),
                                button->x + kChoiceTextOffset, button->y + 2, destination,
                                value == GetValue() ? white : grey);
    }
}
