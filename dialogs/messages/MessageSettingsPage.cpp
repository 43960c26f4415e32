/*
 * Lets the player choose, for each listed message type, how its notices are shown. Open builds the
 * widgets and saves every type's setting; choices then change the live settings at once. OK writes
 * them to the configuration, while Cancel brings back the saved ones. The selected row, its type
 * number and the radio group must agree, so each change of row updates all three and then calls
 * LockFirstButton.
 */
#include "dialogs/messages/MessageSettingsPage.h"

#include "dialogs/events/TextItems.h"
#include "dialogs/messages/MessageTypes.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"

CMessageSettingsPage g_messageSettingsPage;

namespace {

constexpr const char* kFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr int32_t kOkHotkey = 13;
constexpr int32_t kCancelHotkey = 14;
constexpr int32_t kDefaultHotkey = 100;
// Heights below the owner's top edge, 17 pixels apart, shared by the radio buttons and their
// captions so that the two stay level.
constexpr std::array<int32_t, 4> kRadioRows = {337, 354, 371, 388};

// A heading has no type of its own and carries the type count in that place; readers must go by
// the row's kind.
constexpr MessageSettingsRow Heading(const char* key) {
    return {kMessageTypeCount, MessageSettingsRow::kHeading, key, kBoldFont};
}
constexpr MessageSettingsRow Type(int32_t type) {
    return {type, MessageSettingsRow::kType, nullptr, kFont};
}

// The size must match the rows exactly: 5 headings, 13 + 29 + 65 + 31 + 14 = 152 type rows and the
// end row make 158. Types 133 and 134 stand under two headings, and type 1 has no row. A change to
// the lists needs a new size wherever 158 is written.
constexpr std::array<MessageSettingsRow, 158> BuildRows() {
    std::array<MessageSettingsRow, 158> rows{};
    size_t n = 0;
    rows[n++] = Heading("HEADER_MISSIONS_AND_MONARCHS");
    for (int32_t type : {0, 2, 3, 4, 5, 6, 7, 8, 9, 146, 147, 133, 134})
        rows[n++] = Type(type);
    rows[n++] = Heading("HEADER_ECONOMICAL");
    for (int32_t type = 10; type <= 38; ++type)
        rows[n++] = Type(type);
    rows[n++] = Heading("HEADER_DIPLOMATIC");
    for (int32_t type = 39; type <= 103; ++type)
        rows[n++] = Type(type);
    rows[n++] = Heading("HEADER_BATTLES_AND_MILITARY");
    for (int32_t type = 104; type <= 134; ++type)
        rows[n++] = Type(type);
    rows[n++] = Heading("HEADER_COLONIZATION_AND_EXPLORATION");
    for (int32_t type : {135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 148, 149, 150})
        rows[n++] = Type(type);
    rows[n++] = {kMessageTypeCount, MessageSettingsRow::kEnd, nullptr, nullptr};
    return rows;
}

} // namespace

const std::array<MessageSettingsRow, 158> kMessageSettingsRows = BuildRows();

// Null stands for no icon, which is what a type that is switched off gets.
const char* MessageSettingIcon(int32_t setting) {
    switch (setting) {
    case kSettingLog:
        return "gfx\\settings\\msg_setting_log.bmp";
    case kSettingBox:
        return "gfx\\settings\\msg_setting_box.bmp";
    case kSettingBoxAndPause:
        return "gfx\\settings\\msg_setting_pause.bmp";
    default:
        return nullptr;
    }
}

CMessageSettingsPage::CMessageSettingsPage() = default;
CMessageSettingsPage::~CMessageSettingsPage() = default;

// Settings run from 1 to 4 and the array from 0, so setting 3 is found at index 2. Before Open and
// after Close the answer is null.
CRadioButton* CMessageSettingsPage::RadioButton(int32_t setting) const {
    if (setting < 1 || setting > 4)
        return nullptr;
    return m_buttons[static_cast<size_t>(setting - 1)];
}

void CMessageSettingsPage::Open(const Rect& owner) {
    // Opening an open page starts afresh: the old widgets and the pointers into them go first.
    Close();
    m_owner = owner;
    const int32_t width = owner.right - owner.left;
    CFont* bold = g_fonts.Get(kBoldFont);
    CFont* font = g_fonts.Get(kFont);
    m_cancel = std::make_unique<CTextButton>(g_textDatabase.GetText("CANCEL"), bold, 0);
    m_ok = std::make_unique<CTextButton>(g_textDatabase.GetText("OK"), bold, 0);
    m_default = std::make_unique<CTextButton>(g_textDatabase.GetText("DEFAULT"), bold, 0);
    m_ok->hotkey = kOkHotkey;
    m_cancel->hotkey = kCancelHotkey;
    m_default->hotkey = kDefaultHotkey;
    const int32_t top = owner.bottom - 48;
    // The three buttons are centred at a quarter, half and three quarters of the width: at 100,
    // 200 and 300 in an owner 400 wide.
    m_cancel->SetPosition(owner.left + width / 4 - m_cancel->GetWidth() / 2, top);
    m_default->SetPosition(owner.left + width / 2 - m_default->GetWidth() / 2, top);
    m_ok->SetPosition(owner.left + width * 3 / 4 - m_ok->GetWidth() / 2, top);
    for (CTextButton* button : {m_cancel.get(), m_ok.get(), m_default.get()})
        button->SetDestination(g_screen.get());

    m_radio = std::make_unique<CRadioGroup>();
    for (int32_t setting = 1; setting <= 4; ++setting) {
        // The setting doubles as the button's id, so the group's selectedId can be used directly
        // as a setting.
        CRadioButton* button = m_radio->AddButton("gfx\\settings\\btn_radio.bmp", setting);
        button->homeX = owner.left + 30;
        button->homeY = owner.top + kRadioRows[static_cast<size_t>(setting - 1)];
        button->SetPosition(button->homeX, button->homeY);
        m_buttons[static_cast<size_t>(setting - 1)] = button;
    }
    m_radio->SetDestination(g_screen.get());

    m_typeList = std::make_unique<CTextArea>(254, 254, 1);
    m_typeList->font = font;
    m_typeList->SetDestination(g_screen.get());
    m_typeList->SetPosition(owner.left + 48, owner.top + 60);
    // The copy that Cancel returns to. It must be taken before the first event, because choices
    // write straight into the records.
    for (MessageTypeRecord& record : g_messageTypes)
        SaveMessageSetting(record);
    m_background = std::make_unique<CSprite>("gfx\\settings\\bg_settings_listbox.bmp");
    m_background->SetDestination(g_screen.get());
    // The list's frame: the list and its scrollbar, the arrows above and
    // below it too, clear of the title above and the radio rows below.
    m_background->SetPosition(owner.left + 40, owner.top + 48);

    for (const MessageSettingsRow& row : kMessageSettingsRows) {
        if (row.kind == MessageSettingsRow::kEnd)
            break;
        if (row.kind == MessageSettingsRow::kHeading) {
            m_typeList->AddItem(std::make_unique<CTextLabel>(g_fonts.Get(row.font),
                                                             g_textDatabase.GetText(row.heading),
                                                             250, colours::White(), 0));
            continue;
        }
        // The result is used without a test, so a type row may only name a type that
        // FindMessageType knows.
        const MessageTypeRecord& record = *FindMessageType(row.type);
        auto item = std::make_unique<CSelectableTextItem>(
            0, g_textDatabase.GetText(std::string(record.key) + "_SETUP"),
            record.display ? MessageSettingIcon(GetMessageSetting(record)) : nullptr, 242,
            g_fonts.Get(row.font));
        item->messageType = row.type;
        item->colour = colours::Yellow();
        m_typeList->AddItem(std::move(item));
    }
    m_typeList->ScrollToTop();
    m_active = 1;
    // No row is chosen at first, so the title, radio buttons and captions stay undrawn until the
    // player picks one.
    m_selectedType = -1;
    m_selectedItem = nullptr;
}

void CMessageSettingsPage::Close() {
    m_radio.reset();
    m_typeList.reset();
    m_ok.reset();
    m_cancel.reset();
    m_default.reset();
    m_background.reset();
    // These pointers lead into the radio group and the list deleted above, so they are cleared
    // with them. The settings themselves are not touched here.
    m_buttons = {};
    m_selectedItem = nullptr;
    m_active = 0;
}

void CMessageSettingsPage::ShowIcon(int32_t setting) {
    if (m_selectedItem)
        m_selectedItem->SetBackground(MessageSettingIcon(setting));
}

// Call it after the radio group has its new selection, which decides how the first button looks.
// With no type chosen it does nothing.
void CMessageSettingsPage::LockFirstButton() {
    const MessageTypeRecord* record = FindMessageType(m_selectedType);
    CRadioButton* first = m_buttons[0];
    if (!record || !first)
        return;
    if (record->displayKind == kAnswerBox) {
        // Shown pressed, but never a choice the group could take.
        first->Release();
        first->Disable();
        first->ShowDown();
    } else {
        first->Enable();
        // Enabling alone does not bring back the pressed look, so it is set again when the group's
        // choice is "off".
        if (m_radio->selectedId == static_cast<uint32_t>(kSettingOff))
            first->Press();
    }
}

// Default, the radio group, the list, OK and Cancel are asked in that order. Default and the radio
// group come before the list, so they act on the type chosen by earlier events.
int CMessageSettingsPage::HandleEvent(COVEvent& event) {
    if (!m_active)
        return DRAWABLE_NOT_TAKEN;
    // The row the list marks as selected.
    CSelectableTextItem* current = nullptr;
    // Looks for a marked row other than the remembered one. Headings are plain labels and drop out
    // at the cast.
    for (size_t i = 0; i < m_typeList->GetLineCount(); ++i)
        if (auto* item = dynamic_cast<CSelectableTextItem*>(m_typeList->GetLine(i)))
            if (item->selected && item != m_selectedItem)
                current = item;
    if (current) {
        if (m_selectedItem)
            m_selectedItem->selected = 0;
        m_selectedItem = current;
    }
    MessageTypeRecord* record = FindMessageType(m_selectedType);

    const int defaultAnswer = m_default->HandleEvent(event);
    if (defaultAnswer != DRAWABLE_NOT_TAKEN) {
        // Without a chosen type the button still takes the click but changes nothing.
        if (m_default->clicked && record) {
            DefaultMessageSetting(*record);
            const int32_t setting = GetMessageSetting(*record);
            // The record changes first; the radio group, the icon and the lock then follow what it
            // now says.
            m_radio->Select(static_cast<uint32_t>(setting));
            ShowIcon(record->display ? setting : kSettingOff);
            LockFirstButton();
        }
        return defaultAnswer;
    }
    if (m_radio->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        if (m_selectedItem && record) {
            const int32_t setting = static_cast<int32_t>(m_radio->selectedId);
            ShowIcon(setting);
            // Takes effect at once in the live record, but reaches the configuration only with OK.
            ApplyMessageSetting(*record, setting);
            LockFirstButton();
        }
        return DRAWABLE_TAKEN;
    }
    // Brings the type number and the radio group into step when the row found above is not yet the
    // chosen type.
    if (m_selectedItem && (m_selectedType == -1 || m_selectedItem->messageType != m_selectedType)) {
        m_selectedType = m_selectedItem->messageType;
        record = FindMessageType(m_selectedType);
        if (record)
            m_radio->Select(static_cast<uint32_t>(GetMessageSetting(*record)));
        LockFirstButton();
    }
    const int listAnswer = m_typeList->HandleEvent(event);
    if (listAnswer != DRAWABLE_NOT_TAKEN) {
        // A click on a row is seen at once, not only with the next event.
        for (size_t i = 0; i < m_typeList->GetLineCount(); ++i)
            if (auto* item = dynamic_cast<CSelectableTextItem*>(m_typeList->GetLine(i)))
                if (item->selected && item != m_selectedItem) {
                    // The old row's mark is cleared before the new row is remembered; otherwise
                    // the next search would find the old one and switch back.
                    if (m_selectedItem)
                        m_selectedItem->selected = 0;
                    m_selectedItem = item;
                    m_selectedType = item->messageType;
                    if (const MessageTypeRecord* chosen = FindMessageType(m_selectedType))
                        m_radio->Select(static_cast<uint32_t>(GetMessageSetting(*chosen)));
                    LockFirstButton();
                }
        return listAnswer;
    }
    // An event that OK takes without a full click goes on to Cancel below.
    if (m_ok->HandleEvent(event) != DRAWABLE_NOT_TAKEN && m_ok->clicked) {
        if (record)
            m_radio->Select(static_cast<uint32_t>(GetMessageSetting(*record)));
        // Without a configuration the choices still hold in the running game, but nothing is
        // saved.
        if (g_config) {
            StoreMessageSettings(g_config->Block());
            g_config->Save();
        }
        return DRAWABLE_DELETE_ME;
    }
    const int cancelAnswer = m_cancel->HandleEvent(event);
    if (cancelAnswer != DRAWABLE_NOT_TAKEN && m_cancel->clicked) {
        // Undoes every choice since Open, defaults included, for all types and not just the
        // selected one.
        for (MessageTypeRecord& each : g_messageTypes)
            RestoreMessageSetting(each);
        return DRAWABLE_DELETE_ME;
    }
    // Cancel is the last to be asked, so its answer stands for the whole page.
    return cancelAnswer;
}

void CMessageSettingsPage::Draw(int32_t param) {
    if (m_active) {
        m_background->Draw(param);
        m_typeList->Draw(param);
        const int32_t width = m_owner.right - m_owner.left;
        // Looked up at each draw, so the title and the captions follow the selected row.
        if (const MessageTypeRecord* record = FindMessageType(m_selectedType)) {
            if (CFont* title = g_fonts.Get("gfx\\fonts\\garamond24bold.bmp"))
                title->DrawTextCentred(g_textDatabase.GetText("MESSAGE_HEADER"),
                                       m_owner.left + width / 2, m_owner.top + 24, g_screen.get(),
                                       colours::White());
            m_radio->Draw(param);
            if (CFont* font = g_fonts.Get(kFont)) {
                // In the order of settings 1 to 4, as the captions share their heights with those
                // buttons. An answer box has its own second caption.
                const char* keys[] = {"DO_NOT_DISPLAY",
                                      record->displayKind == kAnswerBox ? "DISPLAY_TAB"
                                                                        : "DISPLAY_IN_LOG",
                                      "DISPLAY_IN_BOX", "DISPLAY_PAUSE"};
                for (size_t i = 0; i < 4; ++i)
                    font->DrawTextLeft(g_textDatabase.GetText(keys[i]), m_owner.left + 48,
                                       m_owner.top + kRadioRows[i], g_screen.get(),
                                       colours::White());
            }
        }
    }
    // One test is enough for three buttons, because Open makes them and Close drops them together.
    if (m_ok) {
        m_ok->Draw(param);
        m_cancel->Draw(param);
        m_default->Draw(param);
    }
}
