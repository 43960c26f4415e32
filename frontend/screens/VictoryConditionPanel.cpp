/*
 * Runs the choice among four victory types and the three numbers that go with the first three. The
 * fields, values and two of the buttons live in storage the owner passes in, so the numbers read
 * here outlast the panel. SetUp fills the field texts and the type, HandleEvent routes input, and
 * ReadField is the one path from a field's text into the values. HandleEvent answers 1 when the
 * panel is done, and accepted then tells which way it ended. A read-only panel shows the same rows
 * but reacts only to its own BACK button.
 */
#include "frontend/screens/VictoryConditionPanel.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextItem.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kNameKeys[CVictoryConditionPanel::kTypeCount] = {
    "FEVIC_STANDARD", "FEVIC_SUPREMACY", "FEVIC_DEATHMATCH", "FEVIC_MISSION"};
constexpr const char* kDescriptionKeys[CVictoryConditionPanel::kTypeCount] = {
    "FEVIC_STANDARD_DESC", "FEVIC_SUPREMACY_DESC", "FEVIC_DEATHMATCH_DESC", "FEVIC_MISSION_DESC"};

constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kFieldFont = "gfx\\fonts\\garamond18bold.bmp";
constexpr const char* kEditBox = "gfx\\interface\\frontend\\editbox.bmp";
constexpr const char* kRadioButton = "gfx\\settings\\btn_radio.bmp";
constexpr const char* kFrontEndButton = "GFX\\interface\\frontend\\btn_frontend.bmp";

constexpr int32_t kChoiceX = 246;
constexpr int32_t kChoiceTop = 159;
constexpr int32_t kNameX = 262;
constexpr int32_t kNameTop = 161;
constexpr int32_t kDescriptionX = 378;
constexpr int32_t kRowStep = 40;
constexpr int32_t kDescriptionWidth = 322;
constexpr int32_t kFieldWidth = 64;
constexpr int32_t kButtonRow = 305;
constexpr int32_t kParked = -1000;
// The hotkeys of ACCEPT ('a') and CANCEL (the Escape key's code).
constexpr int32_t kAcceptHotkey = 97;
constexpr int32_t kCancelHotkey = 14;

// Types outside the list, such as -1 or 4, become 0, so neither the radio group nor g_gameType is
// handed a type without a row.
int32_t HeldType(int32_t type) {
    return type >= 0 && type < CVictoryConditionPanel::kTypeCount ? type : 0;
}

// The number a field shows; false for a text without digits.
bool ParseNumber(const std::string& text, int32_t& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not skip leading blanks, so they are passed over here.
    while (first < last && *first == ' ')
        ++first;
    int32_t value = 0;
    // Parsing stops at the first character that is no digit, so "42x" gives 42. A number too large
    // for int32_t is an error and leaves out untouched.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first)
        return false;
    out = value;
    return true;
}

} // namespace

// Keeps references, so the three arrays must outlive the panel; the destructor still reaches the
// buttons. CSinglePlayerScreen declares its buttons before its panel, which makes the panel go
// first. Any fields already in the slots are replaced.
CVictoryConditionPanel::CVictoryConditionPanel(FieldSlots& fields, Values& values, Buttons& buttons,
                                               bool readOnlyFlag)
    : readOnly(readOnlyFlag), m_fields(fields), m_values(values), m_buttons(buttons) {
    m_boldFont = g_fonts.Find(kBoldFont);
    m_font = g_fonts.Find(kPlainFont);

    // 1. The buttons.
    if (!readOnly) {
        PlaceButtons();
    } else {
        m_back = std::make_unique<CButton>(kFrontEndButton, 0, static_cast<char>(-1));
        m_back->MakeImagePrivate();
        RenderButtonLabel("FEBTN_BACK", *m_back, kBoldFont);
        // Centred on x = 510: a button 100 wide starts at 460.
        m_back->SetPosition(510 - m_back->GetWidth() / 2, kButtonRow);
    }

    // 2. The four choices.
    m_choices = std::make_unique<CRadioGroup>();
    m_choices->SetDestination(g_screen.get());
    for (int32_t type = 0; type < kTypeCount; ++type) {
        CRadioButton* button = m_choices->AddButton(kRadioButton, type);
        button->homeX = kChoiceX;
        // Rows lie 40 apart, so the four choices stand at y 159, 199, 239 and 279, above the
        // button row at 305.
        button->homeY = kChoiceTop + kRowStep * type;
        button->SetPosition(button->homeX, button->homeY);
        if (readOnly) {
            button->ShowDisabled();
            button->disabled = 1;
        }
    }

    // 3. The descriptions.
    for (int32_t type = 0; type < kTypeCount; ++type) {
        auto area = std::make_unique<CVictoryDescArea>();
        area->SetPosition(kDescriptionX, kNameTop + kRowStep * type);
        area->SetTextColoured(g_textDatabase.GetText(kDescriptionKeys[type]), colours::Grey());
        m_descriptions[static_cast<size_t>(type)] = std::move(area);
    }

    // 4. The current type.
    m_choices->Select(static_cast<uint32_t>(HeldType(g_gameType)));

    // 5. The three fields beside their descriptions, each over its box.
    CFont* fieldFont = g_fonts.Find(kFieldFont);
    const int32_t maxLengths[kValueCount] = {4, 3, 3};
    // These texts stand only until SetUp writes the real numbers; the constructor leaves the
    // owner's values alone.
    const char* initial[kValueCount] = {"1792", "500", "500"};
    for (int32_t i = 0; i < kValueCount; ++i) {
        // The field follows the end of its description, whose width is capped at 322. A text 200
        // wide puts the field at x 594 and its box at 588 for the year or 586 for the others.
        // Without a font the full 322 is assumed.
        int32_t textWidth = m_font
                                ? m_font->GetTextWidth(g_textDatabase.GetText(kDescriptionKeys[i]))
                                : kDescriptionWidth;
        textWidth = std::min(textWidth, kDescriptionWidth);
        const int32_t rowTop = kChoiceTop + kRowStep * i;
        auto field =
            std::make_unique<CEditField>(textWidth + 394, rowTop - 2, kFieldWidth, maxLengths[i],
                                         fieldFont, g_screen.get(), initial[i]);
        field->digitsOnly = 1;
        field->SetColourCode("%777");
        // The year field starts active whatever type is selected; HandleEvent moves the focus once
        // an event reaches its last step.
        field->focus = i == kYear ? 1 : 0;
        field->caretShown = field->focus;
        m_fields[static_cast<size_t>(i)] = std::move(field);

        auto box = std::make_unique<CSprite>(kEditBox);
        box->SetFrameCount(2);
        box->BuildImageFrames();
        box->SetDestination(g_screen.get());
        box->SetPosition(textWidth + (i == kYear ? 388 : 386), rowTop - 4);
        // Frame 0 is the box of the active field, frame 1 that of an inactive one.
        box->SetFrame(i == kYear ? 0 : 1);
        m_editBoxes[static_cast<size_t>(i)] = std::move(box);
    }
}

// ACCEPT and CANCEL belong to the owner and live on, so they are moved off the screen and lose
// their hotkeys. Otherwise 'a' and Escape would still trigger them with the panel closed.
CVictoryConditionPanel::~CVictoryConditionPanel() {
    for (size_t index : {kAcceptButton, kCancelButton})
        if (CButton* button = m_buttons[index].get()) {
            button->SetPosition(kParked, kParked);
            button->hotkey = -1;
        }
}

void CVictoryConditionPanel::PlaceButtons() {
    if (readOnly)
        return;
    if (CButton* accept = m_buttons[kAcceptButton].get()) {
        accept->SetPosition(374, kButtonRow);
        accept->hotkey = kAcceptHotkey;
    }
    if (CButton* cancel = m_buttons[kCancelButton].get()) {
        cancel->SetPosition(520, kButtonRow);
        cancel->hotkey = kCancelHotkey;
    }
}

int32_t CVictoryConditionPanel::GetType() const {
    return static_cast<int32_t>(m_choices->selectedId);
}

// The year must lie after startYear and no later than endYear: with 1792 and 1800, 1792 becomes
// 1793 and 1805 becomes 1800. The upper limit is applied last, so it wins when the two leave no
// room between them.
int32_t CVictoryConditionPanel::ClampYear(int32_t year) const {
    if (year <= startYear)
        year = startYear + 1;
    if (year > endYear)
        year = endYear;
    return year;
}

int32_t CVictoryConditionPanel::ClampDeathmatch(int32_t value) {
    return std::clamp(value, kDeathmatchLowest, kDeathmatchHighest);
}

// Opens all choices first to clear an earlier lock, then closes the others if the scenario has a
// non-zero optionMode and names a game type. Call it after Select, because the lock is built
// around the current selection.
void CVictoryConditionPanel::ApplyLock() {
    m_choices->EnableAll();
    const ScenarioInfo* header = g_scenarioInfo.get();
    if (header && header->optionMode != 0 && header->gameType != -1)
        m_choices->DisableOthers();
}

// Writes the numbers to the field texts only; m_values follows when ReadField runs. The year is
// not clamped here, but the limits stored first apply at that later reading.
void CVictoryConditionPanel::SetUp(int32_t start, int32_t end, int32_t year, int32_t supremacy,
                                   int32_t deathmatch, int32_t type) {
    startYear = start;
    endYear = end;
    const int32_t values[kValueCount] = {year, supremacy, deathmatch};
    for (int32_t i = 0; i < kValueCount; ++i)
        if (CEditField* field = m_fields[static_cast<size_t>(i)].get())
            field->SetText(std::to_string(values[i]));
    type = HeldType(type);
    m_choices->Select(static_cast<uint32_t>(type));
    ApplyLock();
    // ApplyLock has just enabled every choice, so a read-only panel has to close them again.
    if (readOnly)
        m_choices->DisableOthers();
    g_gameType = type;
}

// Stores a field's number after its rule: the year and the deathmatch value are clamped, the
// supremacy value is taken as typed. If the text holds no number, the old value stays.
void CVictoryConditionPanel::ReadField(int32_t index) {
    CEditField* field = m_fields[static_cast<size_t>(index)].get();
    if (!field)
        return;
    int32_t& value = m_values[static_cast<size_t>(index)];
    int32_t typed = 0;
    if (ParseNumber(field->GetText(), typed)) {
        if (index == kYear)
            typed = ClampYear(typed);
        else if (index == kDeathmatch)
            typed = ClampDeathmatch(typed);
        value = typed;
    }
    // The text is brought back in line with the stored value: "0500" becomes "500", and an emptied
    // field shows its previous number again.
    const std::string shown = std::to_string(value);
    if (field->GetText() != shown)
        field->SetText(shown);
}

// Gives focus to the field whose index equals the type and reads the others, so a number typed
// before switching types is kept. Type 3 has no field, so all three go inactive and are read.
void CVictoryConditionPanel::ActivateFieldOf(int32_t type) {
    for (int32_t i = 0; i < kValueCount; ++i) {
        const bool active = i == type;
        if (CEditField* field = m_fields[static_cast<size_t>(i)].get()) {
            field->focus = active ? 1 : 0;
            field->caretShown = field->focus;
        }
        if (CSprite* box = m_editBoxes[static_cast<size_t>(i)].get())
            box->SetFrame(active ? 0 : 1);
        if (!active)
            ReadField(i);
    }
}

// Answers 1 when the panel is finished, 3 when a field took the event, 0 when nothing did, or
// whatever non-zero answer the radio group gave. The steps run in order and the first taker ends
// the call.
int CVictoryConditionPanel::HandleEvent(COVEvent& event) {
    if (readOnly) {
        if (m_back && m_back->HandleEvent(event) != DRAWABLE_NOT_TAKEN && m_back->clicked &&
            m_back->IsPressed()) {
            accepted = false;
            return 1;
        }
        // The constructor gave the year field focus; it is taken away here because nothing may be
        // typed in a read-only panel.
        for (auto& field : m_fields)
            if (field) {
                field->focus = 0;
                field->caretShown = 0;
            }
        return 0;
    }

    // 1. The choices.
    if (const int answer = m_choices->HandleEvent(event))
        return answer;

    // 2. ACCEPT: every value read with its rule.
    CButton* accept = m_buttons[kAcceptButton].get();
    if (accept && accept->HandleEvent(event) != DRAWABLE_NOT_TAKEN && accept->clicked) {
        // The active field may hold a number that was never submitted, so all three are read
        // before the panel reports acceptance.
        for (int32_t i = 0; i < kValueCount; ++i)
            ReadField(i);
        accepted = true;
        return 1;
    }
    // 3. CANCEL.
    CButton* cancel = m_buttons[kCancelButton].get();
    if (cancel && cancel->HandleEvent(event) != DRAWABLE_NOT_TAKEN && cancel->clicked) {
        // Numbers that ReadField stored earlier stay in the owner's values; this flag is what
        // tells the owner that they were not accepted.
        accepted = false;
        return 1;
    }

    // 4. The field of the chosen type.
    const int32_t type = GetType();
    if (type < kValueCount) {
        CEditField* field = m_fields[static_cast<size_t>(type)].get();
        if (field && field->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
            if (field->submitted) {
                // Cleared at once so that one submission is read once.
                field->submitted = 0;
                ReadField(type);
            }
            return 3;
        }
        // The right field is already active, so there is nothing to switch.
        if (field && field->focus)
            return 0;
    }
    // 5. The fields follow the chosen type.
    ActivateFieldOf(type);
    return 0;
}

void CVictoryConditionPanel::Draw(int32_t param) {
    if (readOnly)
        m_choices->DisableOthers();
    m_choices->Draw(param);
    CImageBase* screen = g_screen.get();
    if (m_boldFont && screen) {
        m_boldFont->DrawTextLeftShadowed(g_textDatabase.GetText("FEVIC_HEADER"), 262, 128, screen,
                                         colours::White());
        const int32_t selected = GetType();
        for (int32_t type = 0; type < kTypeCount; ++type) {
            const uint16_t colour = type == selected ? colours::White() : colours::Grey();
            m_boldFont->DrawTextLeft(g_textDatabase.GetText(kNameKeys[type]), kNameX,
                                     kNameTop + kRowStep * type, screen, colour);
            CVictoryDescArea& area = *m_descriptions[static_cast<size_t>(type)];
            area.colour = colour;
            // Lines already laid out carry their own colour, so setting the area's colour alone
            // would not recolour them.
            for (size_t line = 0; line < area.GetLineCount(); ++line)
                area.GetLine(line)->colour = colour;
        }
    }
    for (auto& area : m_descriptions)
        area->Draw(param);
    if (readOnly) {
        if (m_back)
            m_back->Draw(param);
    } else {
        for (size_t index : {kAcceptButton, kCancelButton})
            if (CButton* button = m_buttons[index].get())
                button->Draw(param);
    }
    for (int32_t i = 0; i < kValueCount; ++i) {
        // The box is drawn before its field, so the digits appear on top.
        m_editBoxes[static_cast<size_t>(i)]->Draw(param);
        if (CEditField* field = m_fields[static_cast<size_t>(i)].get())
            field->Draw(param);
    }
}
