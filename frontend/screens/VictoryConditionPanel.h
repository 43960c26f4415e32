#pragma once
// CVictoryConditionPanel: the choice of how a game is won (standard to a
// year, supremacy, deathmatch or mission), each with its description and,
// for the first three, a number typed into an edit field. The set-up
// screens show it; a guest of a lobby sees it read-only. The panel keeps the
// chosen type in the world's game type; the owner publishes the three
// values when the player accepts a change.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Drawable.h"
#include "ui/widgets/TextArea.h"

class CButton;
class CEditField;
class CFont;
class CRadioGroup;
class CSprite;

// The description of one choice: a text area of 322 x 40.
class CVictoryDescArea : public CTextArea {
public:
    CVictoryDescArea() : CTextArea(322, 40, 2) {}
};

class CVictoryConditionPanel : public Drawable {
public:
    static constexpr int32_t kTypeCount = 4;
    static constexpr int32_t kValueCount = 3;
    // Indices of the value array and of the edit-field slots.
    static constexpr int32_t kYear = 0;
    static constexpr int32_t kSupremacy = 1;
    static constexpr int32_t kDeathmatch = 2;
    static constexpr int32_t kMissionType = 3;
    static constexpr int32_t kDeathmatchLowest = 10;
    static constexpr int32_t kDeathmatchHighest = 750;
    // The owner's button array (the set-up screen's ten); the panel uses
    // ACCEPT and CANCEL.
    static constexpr size_t kAcceptButton = 4;
    static constexpr size_t kCancelButton = 9;

    using FieldSlots = std::array<std::unique_ptr<CEditField>, kValueCount>;
    using Values = std::array<int32_t, kValueCount>;
    using Buttons = std::array<std::unique_ptr<CButton>, 10>;

    // The panel fills the owner's field slots; the owner keeps them, the
    // values and the buttons alive as long as the panel.
    CVictoryConditionPanel(FieldSlots& fields, Values& values, Buttons& buttons, bool readOnly);
    ~CVictoryConditionPanel() override;
    CVictoryConditionPanel(const CVictoryConditionPanel&) = delete;
    CVictoryConditionPanel& operator=(const CVictoryConditionPanel&) = delete;

    // Keeps the years, writes the values into the fields, selects the type
    // (one outside 0..3 counts as standard) and, when the loaded header fixes
    // its game type ("optionmode" set and "gametype" given), leaves only that
    // choice enabled. The world's game type takes the type.
    void SetUp(int32_t startYear, int32_t endYear, int32_t year, int32_t supremacy,
               int32_t deathmatch, int32_t type);
    // ACCEPT and CANCEL (not read-only) to their places on the panel.
    void PlaceButtons();
    int32_t GetType() const;

    // 1: the panel is to close (accepted tells how); 3 handled; else 0.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    // The year held to start + 1 .. end.
    int32_t ClampYear(int32_t year) const;
    static int32_t ClampDeathmatch(int32_t value);

    bool readOnly = false;
    bool accepted = false;
    int32_t startYear = 0;
    int32_t endYear = 0;

private:
    // Reads one field into its value with its rule and writes a clamped
    // value back; an empty field keeps the value and shows it again.
    void ReadField(int32_t index);
    // The field of the type active (mission: none), the others inactive.
    void ActivateFieldOf(int32_t type);
    void ApplyLock();

    std::unique_ptr<CRadioGroup> m_choices;
    FieldSlots& m_fields;
    Values& m_values;
    CFont* m_boldFont = nullptr;
    CFont* m_font = nullptr;
    std::array<std::unique_ptr<CVictoryDescArea>, kTypeCount> m_descriptions;
    std::array<std::unique_ptr<CSprite>, kValueCount> m_editBoxes;
    Buttons& m_buttons;
    std::unique_ptr<CButton> m_back;
};
