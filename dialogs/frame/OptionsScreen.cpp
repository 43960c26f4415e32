/*
 * Lets the player edit copies of the settings and commits them only on OK. Each row holds a
 * pointer to one of the screen's int fields and writes its value there as events arrive, so the
 * screen must outlive its rows and stay at the same address. A row that takes an event gets the
 * focus, and only the focused row shows and works its choices, since all rows share the area below
 * the list. OK stores the fields in the settings and then applies them; Cancel drops them and puts
 * back the effect volume, the one setting tried out while the screen is open.
 */
#include "dialogs/frame/OptionsScreen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "country/core/Country.h"
#include "dialogs/messages/MessageSettingsPage.h"
#include "engine/CDAudio.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/DirectSound.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/GameState.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/GameSwitches.h"

namespace {

constexpr const char* kRowFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kHeaderFont = "gfx\\fonts\\garamond20bold.bmp";
constexpr const char* kSliderLabelFont = "gfx\\fonts\\garamond18bold.bmp";
constexpr const char* kButtonFont = "gfx\\fonts\\garamond14bold.bmp";

// The rows' places on the background, and where a focused row's choices
// and the slider go (below the lower rule).
constexpr int32_t kRowX = 24;
constexpr int32_t kFirstRowY = 76;
constexpr int32_t kRowStep = 29;
constexpr int32_t kChoicesX = 40;
constexpr int32_t kChoiceColumn = 150;
constexpr int32_t kChoicesY = 242;
constexpr int32_t kChoiceStep = 20;
constexpr int32_t kSliderY = 282;
constexpr int32_t kMessagesButtonY = 336;
constexpr int32_t kOkCancelY = 384;
constexpr int32_t kOkCancelWidth = 80;
constexpr int32_t kMessagesWidth = 174;

constexpr int32_t kMaxVolume = 255;

// Both ends are included: Keys("FEOPT_AUTOSAVE", 1, 5) gives five keys, FEOPT_AUTOSAVE1 to
// FEOPT_AUTOSAVE5. The count must match the valueCount given to the row.
std::vector<std::string> Keys(const char* stem, int32_t first, int32_t last) {
    std::vector<std::string> keys;
    for (int32_t i = first; i <= last; ++i)
        keys.push_back(stem + std::to_string(i));
    return keys;
}

int32_t ConfigWord(size_t offset) {
    return g_config ? static_cast<int32_t>(g_config->GetWord(offset)) : 0;
}

bool MusicPlaying() {
    return g_cdAudio && g_cdAudio->currentTrack != 0 && !g_cdAudio->paused;
}

void SetEffectVolume(int32_t volume) {
    // The settings may hold a number out of range, so it is held to 0 to 255 here; a negative one
    // would become huge in the unsigned cast.
    if (g_sound)
        g_sound->SetMasterVolume(static_cast<uint32_t>(std::clamp(volume, 0, kMaxVolume)));
}

// It is the release of the left button that counts, and only over the row itself, not over its
// choices further down.
bool IsPressInside(const CLabelledControl& row, COVEvent& event) {
    return widget::Kind(event) == widget::kLeftUp &&
           row.HitTest(widget::PointerX(event), widget::PointerY(event));
}

} // namespace

// --- the radio row ---

CInGameOptionRow::CInGameOptionRow(CFont* fontValue, std::string_view label, int32_t* value,
                                   int32_t valueCount, std::vector<std::string> valueKeys,
                                   int32_t rowId)
    : COptionRadioGroup(fontValue, label, value ? *value : 0, valueCount, std::move(valueKeys),
                        rowId),
      m_value(value) {
    // Writes back the value the radio group settled on, so the field and the marked button agree
    // from the start.
    if (m_value)
        *m_value = GetValue();
}

void CInGameOptionRow::PlaceChoices(int32_t left, int32_t top) {
    const std::vector<CRadioButton*>& buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        CRadioButton* button = buttons[i];
        button->homeX = left + static_cast<int32_t>(i / 4) * kChoiceColumn;
        button->homeY = top + static_cast<int32_t>(i % 4) * kChoiceStep;
        button->SetPosition(button->homeX, button->homeY);
    }
}

int CInGameOptionRow::HandleEvent(COVEvent& event) {
    // Taking the release is enough to get the focus: COptionsScreen::HandleEvent focuses the row
    // that answers. The value does not change.
    if (IsPressInside(*this, event))
        return DRAWABLE_TAKEN;
    // The choices of the other rows lie in the same place, so a row without the focus must ignore
    // the event or one click would reach several settings.
    if (!selected)
        return DRAWABLE_NOT_TAKEN;
    // The values of a multiplayer game are the host's: the choices show
    // them but do not move.
    if (IsMultiplayerGame())
        DisableButtons();
    int answer = Group().HandleEvent(event);
    // A click that misses the round buttons may still have hit the text beside one of them.
    if (answer == DRAWABLE_NOT_TAKEN)
        answer = TakeClickOnChoiceText(event);
    if (m_value)
        *m_value = GetValue();
    return answer;
}

void CInGameOptionRow::Draw(int32_t /*param*/) {
    DrawLabel();
    CFont* valueFont = g_fonts.Get(kPlainFont);
    if (!valueFont || !destination)
        return;
    const uint16_t white = colours::White();
    // The current value stands in the row whether or not it has the focus; the choices below are
    // drawn only with it.
    valueFont->DrawTextLeft(g_textDatabase.GetText(GetValueKey(GetValue())), x + kValueOffset, y,
                            destination, white);
    if (!selected)
        return;
    Group().Draw(0);
    const uint16_t grey = colours::Grey();
    for (CRadioButton* button : Buttons()) {
        const int32_t value = button->commandId;
        valueFont->DrawTextLeft(g_textDatabase.GetText(GetValueKey(value)),
                                button->x + kChoiceTextOffset, button->y + 1, destination,
                                value == GetValue() ? white : grey);
    }
}

// --- the slider row ---

CSliderRow::CSliderRow(CFont* fontValue, std::string_view label, int32_t* value, int32_t maximum,
                       int32_t rowId)
    : CLabelledControl(fontValue, label, " ", rowId), m_value(value) {
    const int32_t start = value ? std::clamp(*value, 0, maximum) : 0;
    // The field takes the clamped start as well: a stored volume of 300 becomes 255 in both the
    // slider and the field.
    if (m_value)
        *m_value = start;
    m_slider = std::make_unique<CSlider>(
        0.0f, static_cast<float>(maximum), static_cast<float>(start), 1.0f,
        "gfx\\interface\\button area\\btn_minus.bmp", "gfx\\interface\\button area\\btn_plus.bmp",
        "gfx\\interface\\button area\\btn_slider.bmp", "gfx\\interface\\sprite_slider.bmp");
}

CSliderRow::~CSliderRow() = default;

void CSliderRow::PlaceSlider(int32_t left, int32_t top) {
    m_slider->SetPosition(left, top);
}

int CSliderRow::HandleEvent(COVEvent& event) {
    if (IsPressInside(*this, event))
        return DRAWABLE_TAKEN;
    if (!selected)
        return DRAWABLE_NOT_TAKEN;
    const int answer = m_slider->HandleEvent(event);
    // The cast drops the fraction, so 127.9 is kept as 127. The screen passes the field to the
    // sound at the start of its next event, which is how the volume follows the slider.
    if (m_value)
        *m_value = static_cast<int32_t>(m_slider->value);
    return answer;
}

void CSliderRow::Draw(int32_t /*param*/) {
    DrawLabel();
    CFont* valueFont = g_fonts.Get(kPlainFont);
    if (!valueFont || !destination)
        return;
    const uint16_t white = colours::White();
    const std::string value = std::to_string(static_cast<int32_t>(m_slider->value));
    valueFont->DrawTextLeft(value, x + kValueOffset, y, destination, white);
    if (!selected)
        return;
    m_slider->Draw(0);
    const int32_t centre = m_slider->x + m_slider->GetWidth() / 2;
    if (CFont* labelFont = g_fonts.Get(kSliderLabelFont))
        labelFont->DrawTextCentred(GetLabel(), centre, m_slider->y - 23, destination, white);
    if (CFont* numberFont = g_fonts.Get(kHeaderFont))
        numberFont->DrawTextCentred(value, centre, m_slider->y + 19, destination, white);
}

// --- the screen ---

COptionsScreen::COptionsScreen(CSprite* background) : m_background(background) {
    // Without a settings block ConfigWord gives 0, so the fields start at 0. The values are read
    // before the rows are made, because the row constructors read and may correct them through
    // their pointers.
    speed = std::clamp(ConfigWord(ConfigOffset::kGameSpeed), 0,
                       static_cast<int32_t>(kHighestGameSpeed));
    fogOfWar = ConfigWord(ConfigOffset::kFogOfWar);
    volume = ConfigWord(ConfigOffset::kSoundVolume);
    // A music switch above 1 is on, and is kept as 1.
    music = std::min(ConfigWord(ConfigOffset::kMusic), 1);
    // This goes into the settings block at once, so Cancel does not undo it; the file is written
    // only by Store.
    if (g_config)
        g_config->SetWord(ConfigOffset::kMusic, static_cast<uint32_t>(music));
    autosave = ConfigWord(ConfigOffset::kAutosave);

    CFont* buttonFont = g_fonts.Get(kButtonFont);
    m_ok = std::make_unique<CTextButton>(g_textDatabase.GetText("OK"), buttonFont, kOkCancelWidth);
    m_cancel =
        std::make_unique<CTextButton>(g_textDatabase.GetText("CANCEL"), buttonFont, kOkCancelWidth);
    m_messages = std::make_unique<CTextButton>(g_textDatabase.GetText("INGAME_MESSAGES"),
                                               buttonFont, kMessagesWidth);

    CFont* rowFont = g_fonts.Get(kRowFont);
    const std::vector<std::string> onOff = {"FEOPT_OFF", "FEOPT_ON"};
    m_rows[kRowSpeed] =
        std::make_unique<CInGameOptionRow>(rowFont, g_textDatabase.GetText("FEOPT_GAMESPEED"),
                                           &speed, 8, Keys("FEOPT_GAMESPEED", 0, 7), 0);
    m_rows[kRowFog] = std::make_unique<CInGameOptionRow>(
        rowFont, g_textDatabase.GetText("FEOPT_FOGOFWAR"), &fogOfWar, 2, onOff, 1);
    m_rows[kRowAutosave] =
        std::make_unique<CInGameOptionRow>(rowFont, g_textDatabase.GetText("FEOPT_AUTOSAVE"),
                                           &autosave, 5, Keys("FEOPT_AUTOSAVE", 1, 5), 3);
    m_rows[kRowVolume] = std::make_unique<CSliderRow>(
        rowFont, g_textDatabase.GetText("OPTION_SFXVOLUME"), &volume, kMaxVolume, -1);
    m_rows[kRowMusic] = std::make_unique<CInGameOptionRow>(
        rowFont, g_textDatabase.GetText("OPTION_MUSICVOLUME"), &music, 2, onOff, 0);

    const int32_t left = Left();
    const int32_t top = Top();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CLabelledControl& row = *m_rows[i];
        // Rows are 29 apart, in the order of their indexes: the row with index 2 lies at top + 76
        // + 58 = top + 134.
        row.SetPosition(left + kRowX, top + kFirstRowY + kRowStep * static_cast<int32_t>(i));
        row.destination = g_screen.get();
        // The casts are unchecked and rely on kRowVolume being the only slider row. Another slider
        // row needs its own case here.
        if (i == kRowVolume)
            static_cast<CSliderRow&>(row).PlaceSlider(
                left + (m_background ? m_background->GetWidth() : 0) / 2 - 50, top + kSliderY);
        else
            static_cast<CInGameOptionRow&>(row).PlaceChoices(left + kChoicesX, top + kChoicesY);
    }
    // Cancel is centred at a quarter of the background's width and OK at three quarters: 100 and
    // 300 on one 400 wide. Without a background the width, left and top all count as 0.
    const int32_t width = m_background ? m_background->GetWidth() : 0;
    m_messages->SetPosition(left + width / 2 - m_messages->GetWidth() / 2, top + kMessagesButtonY);
    m_cancel->SetPosition(left + width / 4 - m_cancel->GetWidth() / 2, top + kOkCancelY);
    m_ok->SetPosition(left + 3 * width / 4 - m_ok->GetWidth() / 2, top + kOkCancelY);
}

COptionsScreen::~COptionsScreen() {
    // The message settings page is a global object that would otherwise stay open after the screen
    // that opened it is gone.
    if (m_messageSettingsOpen)
        g_messageSettingsPage.Close();
}

int32_t COptionsScreen::Left() const {
    return m_background ? m_background->x : 0;
}

int32_t COptionsScreen::Top() const {
    return m_background ? m_background->y : 0;
}

void COptionsScreen::Focus(CLabelledControl* row) {
    // Clearing every row first keeps at most one selected. A null row just takes the focus away.
    for (auto& each : m_rows)
        each->selected = 0;
    m_focused = row;
    if (row)
        row->selected = 1;
}

void COptionsScreen::Store() {
    if (!g_config)
        return;
    g_config->SetWord(ConfigOffset::kGameSpeed, static_cast<uint32_t>(speed));
    g_config->SetWord(ConfigOffset::kFogOfWar, static_cast<uint32_t>(fogOfWar));
    g_config->SetWord(ConfigOffset::kAutosave, static_cast<uint32_t>(autosave));
    g_config->SetWord(ConfigOffset::kSoundVolume, static_cast<uint32_t>(volume));
    g_config->SetWord(ConfigOffset::kMusic, static_cast<uint32_t>(music));
    g_config->Save();
}

// Works from the fields, not from the settings block, so it takes effect even where Store found no
// settings to write. Speed and autosave are not handled here; Store alone passes them on.
void COptionsScreen::Apply() const {
    // The switch has the opposite sense to the option, and is set before the shading update and
    // the redraw are asked for.
    g_noFogOfWar = fogOfWar == 0;
    CCountry::RequestShadingUpdateForAll();
    RedrawWholeMap();
    SetEffectVolume(volume);
    // TogglePause works both ways, so it is called only while music plays; on a paused track it
    // would start the music again. MusicPlaying also ensures that g_cdAudio is not null.
    if (music == 0 && MusicPlaying())
        g_cdAudio->TogglePause();
    else if (music != 0 && !MusicPlaying())
        PlayNextMusicTrack(g_musicState.get());
}

int COptionsScreen::HandleEvent(COVEvent& event) {
    // While the message settings page is open it gets every event, and the rows and buttons
    // underneath get none.
    if (m_messageSettingsOpen) {
        const int answer = g_messageSettingsPage.HandleEvent(event);
        if (answer == DRAWABLE_DELETE_ME) {
            g_messageSettingsPage.Close();
            m_messageSettingsOpen = false;
        }
        return answer;
    }
    // The slider is heard while it moves.
    SetEffectVolume(volume);

    for (auto& row : m_rows) {
        if (const int answer = row->HandleEvent(event); answer != DRAWABLE_NOT_TAKEN) {
            // The row has already handled the event by now, so a newly focused row works its
            // choices from the next event on.
            if (m_focused != row.get())
                Focus(row.get());
            return answer;
        }
    }
    if (const int answer = m_ok->HandleEvent(event); answer != DRAWABLE_NOT_TAKEN) {
        if (m_ok->clicked) {
            // Store comes first, so the settings are saved before anything in the running game
            // changes.
            Store();
            finished = true;
            Apply();
        }
        return answer;
    }
    if (const int answer = m_cancel->HandleEvent(event); answer != DRAWABLE_NOT_TAKEN) {
        if (m_cancel->clicked) {
            // Only Store writes the volume to the settings, so they still hold the old level, and
            // reading it back ends the trial of the slider.
            SetEffectVolume(ConfigWord(ConfigOffset::kSoundVolume));
            finished = true;
        }
        return answer;
    }
    if (const int answer = m_messages->HandleEvent(event); answer != DRAWABLE_NOT_TAKEN) {
        // The page is opened over the background's rectangle, so without a background the click is
        // taken but nothing opens.
        if (m_messages->clicked && m_background) {
            const Rect owner{m_background->x, m_background->y,
                             m_background->x + m_background->GetWidth(),
                             m_background->y + m_background->GetHeight()};
            g_messageSettingsPage.Open(owner);
            m_messageSettingsOpen = true;
        }
        return answer;
    }
    return DRAWABLE_NOT_TAKEN;
}

void COptionsScreen::Draw(int32_t param) {
    // The page is drawn in place of the screen's own header, rows and buttons, not on top of them.
    if (m_messageSettingsOpen) {
        g_messageSettingsPage.Draw(param);
        return;
    }
    if (m_background && g_screen) {
        const uint16_t orange = colours::Orange();
        const int32_t left = Left();
        const int32_t width = m_background->GetWidth();
        if (CFont* header = g_fonts.Get(kHeaderFont))
            header->DrawTextCentred(g_textDatabase.GetText("OPTIONHEADER"), left + width / 2,
                                    Top() + kHeaderY, g_screen.get(), orange);
        g_screen->penColour = orange;
        // The rules keep the same margin at both ends: on a background 400 wide they run from 16
        // to 383.
        for (const int32_t rule : {kUpperRuleY, kLowerRuleY})
            g_screen->DrawLine(left + 16, Top() + rule, left + width - 17, Top() + rule);
    }
    for (auto& row : m_rows)
        row->Draw(param);
    m_ok->Draw(param);
    m_cancel->Draw(param);
    m_messages->Draw(param);
}
