/*
 * Keeps a set of image buttons in step with one selected id. The buttons live in a drawable list;
 * the group's operations collect them from it, compare their command ids with the selection and
 * then press, release, disable or enable them. An event goes to the buttons first, and the
 * selection is worked out afterwards from their pressed states. Drawing moves the buttons between
 * two sets of coordinates, so hit tests on the screen depend on an earlier draw.
 */
#include "ui/widgets/RadioGroup.h"

CRadioButton::CRadioButton(const std::string& imagePath, int32_t id)
    : CButton(imagePath, id, static_cast<char>(-1)) {}

CRadioButton::CRadioButton(int32_t width, int32_t height, int32_t id) : CButton(width, height, 16) {
    commandId = id;
    hotkey = -1;
}

std::vector<CRadioButton*> CRadioGroup::Buttons() const {
    std::vector<CRadioButton*> buttons;
    // The cast lets a const method call ForEach; the callback only collects pointers and leaves
    // the list as it is.
    const_cast<CDrawableGroup&>(m_list).ForEach([&buttons](Drawable* item) {
        if (auto* button = dynamic_cast<CRadioButton*>(item))
            buttons.push_back(button);
    });
    return buttons;
}

CRadioButton* CRadioGroup::AddButton(const std::string& imagePath, int32_t id) {
    auto* button = new CRadioButton(imagePath, id);
    if (destination)
        button->SetDestination(destination);
    m_list.AddTail(button);
    return button;
}

CRadioButton* CRadioGroup::AddButton(std::unique_ptr<CRadioButton> button) {
    // Ownership leaves the unique_ptr here and goes to the list. The argument must not be null
    // once a destination is set, as it is dereferenced below.
    CRadioButton* added = button.release();
    if (destination)
        added->SetDestination(destination);
    m_list.AddTail(added);
    return added;
}

void CRadioGroup::SetDestination(CImageBase* image) {
    destination = image;
    for (CRadioButton* button : Buttons())
        button->SetDestination(image);
}

void CRadioGroup::Select(uint32_t id) {
    selectedId = id;
    for (CRadioButton* button : Buttons()) {
        if (static_cast<uint32_t>(button->commandId) == id)
            button->Press();
        else
            button->Release();
    }
}

void CRadioGroup::ReleaseAll() {
    for (CRadioButton* button : Buttons())
        if (static_cast<uint32_t>(button->commandId) != selectedId)
            button->Release();
}

void CRadioGroup::DisableOthers() {
    for (CRadioButton* button : Buttons()) {
        if (static_cast<uint32_t>(button->commandId) == selectedId)
            continue;
        if (button->releaseWhenLetGo)
            button->Release();
        button->ShowDisabled();
        button->disabled = 1;
    }
}

void CRadioGroup::EnableAll() {
    for (CRadioButton* button : Buttons())
        if (button->disabled) {
            button->ShowPlain();
            button->disabled = 0;
        }
}

int CRadioGroup::HandleEvent(COVEvent& event) {
    const int answer = m_list.HandleEvent(event);
    const std::vector<CRadioButton*> buttons = Buttons();
    // With 1 selected, a click that presses 2 makes 2 the selection and releases 1. A click that
    // pops up the selected button itself only gets it pressed again, so the selection cannot be
    // clicked away.
    for (CRadioButton* button : buttons) {
        const uint32_t id = static_cast<uint32_t>(button->commandId);
        if (button->IsPressed() && id != selectedId) {
            selectedId = id;
            for (CRadioButton* other : buttons)
                if (other != button)
                    other->Release();
        } else if (button->IsReleased() && id == selectedId) {
            button->Press();
        }
    }
    return answer;
}

int CRadioGroup::Draw(int32_t param) {
    // Home places are relative to the destination image, so they hold only while the buttons paint
    // into it.
    for (CRadioButton* button : Buttons())
        button->SetPosition(button->homeX, button->homeY);
    for (CRadioButton* button : Buttons())
        button->Draw(param);
    for (CRadioButton* button : Buttons())
        button->SetPosition(button->homeX + originX, button->homeY + originY);
    return 0;
}
