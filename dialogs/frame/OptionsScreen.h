#pragma once
// COptionsScreen: the options of a running game, shown by the in-game menu
// over the menu's background: game speed, fog of war, autosave, the effect
// volume and the music switch of "config.ov", a button that opens the
// message settings page, OK and CANCEL. The rows edit working copies; OK
// stores them, writes the settings file and applies them at once; CANCEL
// drops them (and gives the live effect volume back).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Drawable.h"
#include "ui/widgets/LabelledControl.h"
#include "ui/widgets/OptionRadioGroup.h"

class CSlider;
class CSprite;
class CTextButton;

// A radio row of the in-game options: a click in the row focuses it; while
// focused its choices take the events and the chosen value goes into the
// working copy. In a multiplayer game the choices stay disabled. The value
// is shown 228 pixels right of the row; the choices only while focused.
class CInGameOptionRow : public COptionRadioGroup {
public:
    static constexpr int32_t kValueOffset = 228;

    // value: the working copy (not owned), held to the choices.
    CInGameOptionRow(CFont* font, std::string_view label, int32_t* value, int32_t valueCount,
                     std::vector<std::string> valueKeys, int32_t rowId);
    // The choices' answer while focused; a click in the row that focuses it
    // is taken; anything else is not.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // The choices' places while the row is focused (screen coordinates of
    // the first; they run in columns of four).
    void PlaceChoices(int32_t left, int32_t top);

private:
    int32_t* m_value;
};

// The slider row: its value as a number beside the label; while focused the
// slider itself with the label above and the value below it.
class CSliderRow : public CLabelledControl {
public:
    static constexpr int32_t kValueOffset = 228;

    // value: the int the slider edits (not owned), from 0 to maximum.
    CSliderRow(CFont* font, std::string_view label, int32_t* value, int32_t maximum, int32_t id);
    ~CSliderRow() override;
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // The slider's track while focused.
    void PlaceSlider(int32_t left, int32_t top);
    CSlider& Slider() const { return *m_slider; }

private:
    std::unique_ptr<CSlider> m_slider;
    int32_t* m_value;
};

class COptionsScreen : public Drawable {
public:
    enum Row : size_t { kRowSpeed, kRowFog, kRowAutosave, kRowVolume, kRowMusic, kRowCount };
    static constexpr int32_t kHeaderY = 31;
    static constexpr int32_t kUpperRuleY = 62;
    static constexpr int32_t kLowerRuleY = 229;

    // background: the menu's (not owned); the screen lies on it.
    explicit COptionsScreen(CSprite* background);
    ~COptionsScreen() override;
    COptionsScreen(const COptionsScreen&) = delete;
    COptionsScreen& operator=(const COptionsScreen&) = delete;

    // The answer of the part that took the event, or 0.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    CLabelledControl& RowAt(size_t row) const { return *m_rows[row]; }
    CLabelledControl* FocusedRow() const { return m_focused; }
    CTextButton& OkButton() const { return *m_ok; }
    CTextButton& CancelButton() const { return *m_cancel; }
    CTextButton& MessagesButton() const { return *m_messages; }
    bool MessageSettingsOpen() const { return m_messageSettingsOpen; }

    // The working copies, in the settings' units.
    int32_t speed = 0;
    int32_t fogOfWar = 0;
    int32_t volume = 0;
    int32_t music = 0;
    int32_t autosave = 0;
    // Set by OK and CANCEL; the menu then closes the screen.
    bool finished = false;

private:
    void Store();
    void Apply() const;
    void Focus(CLabelledControl* row);
    int32_t Left() const;
    int32_t Top() const;

    bool m_messageSettingsOpen = false;
    CSprite* m_background;
    std::unique_ptr<CTextButton> m_ok;
    std::unique_ptr<CTextButton> m_cancel;
    std::unique_ptr<CTextButton> m_messages;
    std::array<std::unique_ptr<CLabelledControl>, kRowCount> m_rows;
    CLabelledControl* m_focused = nullptr;
};
