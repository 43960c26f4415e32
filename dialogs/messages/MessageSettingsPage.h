#pragma once
// The message settings page of the in-game options: every notice type in
// its group with the icon of its setting, four radio buttons for the
// selected type, and DEFAULT, CANCEL and OK. CANCEL restores every type as
// the page found it; OK stores the settings into the settings file.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Drawable.h"
#include "engine/Pixel.h"

class CRadioGroup;
class CRadioButton;
class CSelectableTextItem;
class CSprite;
class CTextArea;
class CTextButton;

// A row of the page's list.
struct MessageSettingsRow {
    enum Kind : int32_t { kType = 0, kHeading = 1, kEnd = 2 };
    int32_t type; // the notice type; 151 in heading rows
    int32_t kind;
    const char* heading; // the heading's text key; null in type rows
    const char* font;
};

// 158 rows: five headings with their types (133 and 134 in two groups;
// type 1 in none), then the end row.
extern const std::array<MessageSettingsRow, 158> kMessageSettingsRows;

class CMessageSettingsPage : public Drawable {
public:
    CMessageSettingsPage();
    ~CMessageSettingsPage() override;

    // Builds the page inside the owner window's rectangle and keeps every
    // type's setting for CANCEL.
    void Open(const Rect& owner);
    // 0 not taken (or not open), 1 OK or CANCEL (the owner closes the
    // page), 3 taken.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Close();

    bool IsOpen() const { return m_active != 0; }
    int32_t GetSelectedType() const { return m_selectedType; }
    CTextArea* TypeList() const { return m_typeList.get(); }
    CRadioGroup* Radio() const { return m_radio.get(); }
    CRadioButton* RadioButton(int32_t setting) const;
    CTextButton* OkButton() const { return m_ok.get(); }
    CTextButton* CancelButton() const { return m_cancel.get(); }
    CTextButton* DefaultButton() const { return m_default.get(); }
    const CSprite* Background() const { return m_background.get(); }

private:
    // The icon of the setting on the selected row.
    void ShowIcon(int32_t setting);
    // Radio button 1 cannot be chosen for an answer box.
    void LockFirstButton();

    CSelectableTextItem* m_selectedItem = nullptr;
    Rect m_owner;
    std::unique_ptr<CTextArea> m_typeList;
    std::unique_ptr<CRadioGroup> m_radio;
    uint8_t m_active = 0;
    int32_t m_selectedType = -1;
    std::unique_ptr<CTextButton> m_ok;
    std::unique_ptr<CTextButton> m_cancel;
    std::unique_ptr<CTextButton> m_default;
    std::unique_ptr<CSprite> m_background;
    std::array<CRadioButton*, 4> m_buttons{};
};

extern CMessageSettingsPage g_messageSettingsPage;

// The icon file of a setting (null for "do not display").
const char* MessageSettingIcon(int32_t setting);
