/*
 * Builds the player's religion panel, lets the player choose a new religion and set tolerances,
 * and sends the tolerances to the game when the panel closes. Show reads the country, paints the
 * labels into the background image and decides which radio buttons and sliders get a row.
 * HandleEvent offers each event to the radio group, the buttons and the sliders until one takes
 * it, then rebalances the sliders. Hide sends the slider values and records them beside the
 * country's own, so that a Show coming before the country has changed can restore them.
 */
#include "windows/economy/ReligionWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/server/GameServer.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextButton.h"
#include "world/MapView.h"

constinit ReligionEventHooks g_religionEvents;

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_religion.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kRadioPicture[] = "gfx\\settings\\btn_radio.bmp";
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kReligionMapMode = 7;
constexpr float kTolerance = kMostTolerance;

// These numbers double as indexes into the tolerance sliders. kPagan is the highest, so Show uses
// it as the upper bound for the state religion.
constexpr uint32_t kReformed = 1;
constexpr uint32_t kCounterReformed = 2;
constexpr uint32_t kProtestant = 0;
constexpr uint32_t kSunni = 5;
constexpr uint32_t kShiite = 6;
constexpr uint32_t kPagan = 7;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

bool IsMuslim(uint32_t religion) {
    return religion == kSunni || religion == kShiite;
}

// Without a game server each flag reads as unset, so the event line in Show says NO.
bool HistoryFlag(uint32_t index) {
    return g_gameServer ? g_gameServer->GetEventFlag(index) != 0 : false;
}

} // namespace

CReligionWindow::CReligionWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    for (auto& slider : m_toleranceSliders)
        slider = std::make_unique<CSlider>(
            -kTolerance, kTolerance, 0.0f, 0.1f, "gfx\\empty.bmp", "gfx\\empty.bmp",
            "gfx\\interface\\button area\\btn_slider.bmp", "gfx\\interface\\sprite_slider.bmp");
    m_convertButton = std::make_unique<CTextButton>(Text("RELWCONVERT"), g_fonts.Get(kBoldFont), 0);
    m_closeButton = std::make_unique<CTextButton>(Text("RELWCLOSE"), g_fonts.Get(kBoldFont), 0);
    m_closeButton->hotkey = 14;
    // The sum the grouped sliders are held to. The sliders start at 0.0, so the two agree from the
    // outset.
    m_sliderGroup.total = 0.0f;
}

// Defined here because the header only declares the radio group and text button classes, and
// unique_ptr needs the full types to delete them.
CReligionWindow::~CReligionWindow() = default;

// Null without a main screen or while the screen hook is unset, so callers test the result before
// use.
CCountry* CReligionWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

void CReligionWindow::Show() {
    CCountry* country = Player();
    // The choices depend on the country, so the radio group is built anew. Both lists are emptied
    // before the null test: without a country there is nothing to choose and nothing to balance.
    m_religionRadio = std::make_unique<CRadioGroup>();
    m_sliderGroup.sliders.clear();
    if (!country)
        return;
    // The clamped copy is for indexing: a value of 9 becomes 7. The raw value goes into
    // m_religionAtShow, because Hide compares that with the country's raw state religion.
    const uint32_t current = std::min<uint32_t>(country->m_religion.stateReligion, kPagan);
    const uint32_t religionBefore = m_religionAtShow;
    m_religionAtShow = country->m_religion.stateReligion;
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen,
                                         GetCountryDisplayName(country->GetNumber()).c_str(),
                                         Text("HEAD_REL").c_str());

    // The knobs take the pressed states the saved game kept.
    if (g_interfaceState)
        for (size_t r = 0; r < kReligions; ++r) {
            CButton& saved = g_interfaceState->religionWindow.controls[r].button;
            CSliderKnob& knob = m_toleranceSliders[r]->Knob();
            if (saved.IsPressed() && !knob.IsPressed())
                knob.Press();
            else if (!saved.IsPressed() && knob.IsPressed())
                knob.Release();
        }

    // The labels are painted into the image itself, so the window asks for a private copy. If no
    // image results, the text lambda draws nothing, while the widgets are still placed and usable.
    LoadImage(kBackground);
    const bool drawable = image && MakeImagePrivate() && image;
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    // A negative align means left, 0 centred and a positive one right. Positions are relative to
    // the image, unlike those of the widgets, which need the window's x and y added.
    auto text = [&](CFont* font, const std::string& line, int32_t tx, int32_t ty, uint16_t colour,
                    int align) {
        if (!drawable || !font)
            return;
        if (align < 0)
            font->DrawTextLeft(line, tx, ty, image, colour);
        else if (align == 0)
            font->DrawTextCentred(line, tx, ty, image, colour);
        else
            font->DrawTextRight(line, tx, ty, image, colour);
    };
    const int32_t half = GetWidth() / 2;

    // Both buttons are centred on a fixed column: a convert button 80 wide starts at x + 128.
    m_convertButton->SetPosition(x + 168 - m_convertButton->GetWidth() / 2, y + 319);
    m_closeButton->SetPosition(x + 60 - m_closeButton->GetWidth() / 2, y + 319);

    // The religion number serves as the button's id, so Select and selectedId work with religion
    // numbers directly.
    auto addRadio = [&](uint32_t religion, int32_t ry) {
        if (CRadioButton* button =
                m_religionRadio->AddButton(kRadioPicture, static_cast<int32_t>(religion))) {
            button->homeX = x + 22;
            button->homeY = y + ry;
            button->SetPosition(button->homeX, button->homeY);
        }
    };
    addRadio(current, 34);
    text(body, GetReligionDisplayName(current), 42, 35, colours::Orange(), -1);
    m_religionRadio->Select(current);

    text(bold, Text("RELIGION_EVENT"), half, 276, colours::Orange(), 0);
    text(body, Text("EVENTNAME1101"), 22, 290, colours::Orange(), -1);
    // YES needs flag 0 set and flag 4 unset; the other three combinations give NO.
    text(body, Text(HistoryFlag(0) && !HistoryFlag(4) ? "YES" : "NO"), GetWidth() - 22, 290,
         colours::White(), 1);

    text(body, GetReligionDisplayName(current), half, 106, colours::Orange(), 0);
    // The state religion's slider joins the group here and has a fixed place above the rows. The
    // loop below gives it a value but must not add it a second time.
    m_sliderGroup.Add(m_toleranceSliders[current].get());
    m_toleranceSliders[current]->SetPosition(x + 46, y + 120);

    int32_t radioY = 51;
    int32_t rowY = 133;
    // Shown again before the game took the tolerances sent at the last
    // Hide (a refresh on a client): the player's values stay, or the next
    // Hide would send the old ones back.
    std::array<float, kReligions> countryValues{};
    for (uint32_t r = 0; r < kReligions; ++r)
        countryValues[r] = country->m_religion.GetTolerance(r);
    // Exact float comparison works because both arrays are copies of the country's own values. If
    // the country held 0.0 and 0.5 was sent, 0.5 stays on the slider while the country still reads
    // 0.0. Once the country changes, its own values win.
    const bool keepSent = m_sent && countryValues == m_countryWhenSent &&
                          country->m_religion.stateReligion == religionBefore;
    m_sent = false;
    for (uint32_t r = 0; r < kReligions; ++r) {
        CSlider& slider = *m_toleranceSliders[r];
        const float tolerance = keepSent ? m_sentValues[r] : countryValues[r];
        // The finite test has to come first, because std::clamp would let a NaN through.
        slider.SetValue(std::isfinite(tolerance) ? std::clamp(tolerance, -kTolerance, kTolerance)
                                                 : 0.0f);
        slider.changed = 1;
        if (r == current) {
            slider.SetPosition(x + 46, y + 120);
            continue;
        }
        // The choices and the tolerance rows are separate lists, so a religion can appear in one
        // without the other. Choices start at height 51 and step by 17: 51, 68, 85.
        if (country->CanChangeReligionTo(r)) {
            addRadio(r, radioY);
            text(body, GetReligionDisplayName(r), 42, radioY + 1, colours::Orange(), -1);
            radioY += 17;
        }
        // Draw and HandleEvent go through all the sliders, so one without a row is parked far off
        // the window, where it can be neither seen nor grabbed.
        slider.SetPosition(-1000, -1000);
        // For a Muslim country the Protestant row also covers Reformed; for others the Sunni row
        // also covers Shiite. With religion 5 as the state religion and all of them available,
        // rows go to 0, 3, 4 and 6 at heights 133, 160, 187 and 214. Sliders skipped here stay out
        // of the balance.
        if (!IsReligionAvailable(r) || r == kCounterReformed || r == kPagan ||
            (IsMuslim(current) && r == kReformed) || (!IsMuslim(current) && r == kShiite))
            continue;
        text(body, r == kSunni && !IsMuslim(current) ? Text("MOSLEM") : GetReligionDisplayName(r),
             half, rowY, colours::Orange(), 0);
        m_sliderGroup.Add(&slider);
        slider.SetPosition(x + 46, y + rowY + 14);
        rowY += 27;
    }
    text(bold, Text("RELWSTATE"), half, 16, colours::Orange(), 0);
    text(bold, Text("RELWTOLERANCE"), half, 91, colours::Orange(), 0);

    // Show can run again without a Hide in between, and a second push would not be matched by
    // Hide's single pop.
    if (!m_mapModeSaved && mainScreen && g_infoWindowScreen.pushMapMode) {
        g_infoWindowScreen.pushMapMode(*mainScreen);
        m_mapModeSaved = true;
    }
    g_mapMode = kReligionMapMode;
    RecolourMap(static_cast<int32_t>(country->GetNumber()), kReligionMapMode);
    if (mainScreen && g_infoWindowScreen.updateShading)
        g_infoWindowScreen.updateShading(*mainScreen);
}

// The pair is chosen by the religion at Show, since that decided which row was left out. The
// slider without a row still holds the value loaded then: if Sunni was moved to 0.4 and Shiite
// still holds 0.1, both are sent as 0.4.
std::array<float, CReligionWindow::kReligions> CReligionWindow::TolerancesToSend() const {
    std::array<float, kReligions> values{};
    for (size_t r = 0; r < kReligions; ++r)
        values[r] = m_toleranceSliders[r]->value;
    // One row stands for two religions.
    if (IsMuslim(m_religionAtShow))
        values[kReformed] = values[kProtestant];
    else
        values[kShiite] = values[kSunni];
    return values;
}

void CReligionWindow::Hide() {
    m_sliderGroup.sliders.clear();
    CCountry* country = Player();
    // A religion changed while the window was open resets the tolerances:
    // the old ones must not follow.
    if (country && country->m_religion.stateReligion == m_religionAtShow) {
        // Recorded before the send, so the country's old values are kept even if the call changes
        // them at once. The sliders are stored as they stand, without the copied pair, because
        // Show puts them back one by one.
        for (uint32_t r = 0; r < kReligions; ++r) {
            m_countryWhenSent[r] = country->m_religion.GetTolerance(r);
            m_sentValues[r] = m_toleranceSliders[r]->value;
        }
        m_sent = true;
        country->SendChangeTolerance(TolerancesToSend());
    }
    if (g_interfaceState)
        for (size_t r = 0; r < kReligions; ++r) {
            CButton& saved = g_interfaceState->religionWindow.controls[r].button;
            const bool pressed = m_toleranceSliders[r]->Knob().IsPressed();
            if (pressed && !saved.IsPressed())
                saved.Press();
            else if (!pressed && saved.IsPressed())
                saved.Release();
        }
    // The mode saved at Show comes back unless another was chosen while
    // the window was open (a click that opens a province in the political
    // map, the player's map mode button): that one stays.
    const int32_t chosen = g_mapMode;
    // The pop comes first and a mode chosen meanwhile is painted over it. If the religion map was
    // still on, the pop alone is enough.
    if (m_mapModeSaved && mainScreen && g_infoWindowScreen.popMapMode) {
        g_infoWindowScreen.popMapMode(*mainScreen);
        if (chosen != kReligionMapMode)
            if (const CCountry* player = Player())
                RecolourMap(static_cast<int32_t>(player->GetNumber()), chosen);
    }
    m_mapModeSaved = false;
}

int CReligionWindow::HandleEvent(COVEvent& event) {
    CCountry* country = Player();
    int answer = m_religionRadio ? m_religionRadio->HandleEvent(event) : 0;
    const uint32_t selected = m_religionRadio ? m_religionRadio->selectedId : 0;
    // The radio group has already seen the event, so a new choice takes effect on the button at
    // once. It is enabled first and disabled again when there is no country or the choice is the
    // present religion.
    m_convertButton->Enable();
    if (!country || selected == country->m_religion.stateReligion) {
        if (m_convertButton->IsPressed())
            m_convertButton->Release();
        m_convertButton->Disable();
    }
    if (!answer) {
        answer = m_convertButton->HandleEvent(event);
        // The mark is cleared by hand, or the next event would ask for confirmation again. The
        // religion itself is not changed here.
        if (m_convertButton->clicked) {
            m_convertButton->clicked = 0;
            if (mainScreen && g_infoWindowScreen.confirmReligion)
                g_infoWindowScreen.confirmReligion(*mainScreen, static_cast<int32_t>(selected));
        }
    }
    if (!answer) {
        answer = m_closeButton->HandleEvent(event);
        if (m_closeButton->clicked) {
            m_closeButton->clicked = 0;
            // Handling ends here, before the sliders or the base class see the event. A click the
            // button did not claim is still reported as taken.
            if (mainScreen && g_infoWindowScreen.showInfoWindow)
                g_infoWindowScreen.showInfoWindow(*mainScreen, kEmptyPanel);
            return answer ? answer : DRAWABLE_TAKEN;
        }
    }
    // A slider's changed flag means moved by the player in this event: the
    // ones the event does not reach must not keep an older mark, or the
    // balance would leave them out and the sum would drift from 0.
    if (!answer)
        for (auto& slider : m_toleranceSliders)
            slider->changed = 0;
    for (size_t r = 0; r < kReligions && !answer; ++r)
        answer = m_toleranceSliders[r]->HandleEvent(event);
    // Runs before either return below, so a move taken by a slider is evened out within the same
    // event.
    m_sliderGroup.Balance();
    if (answer)
        return answer;
    return CInfoWindow::HandleEvent(event);
}

void CReligionWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    m_convertButton->Draw(0);
    if (m_religionRadio)
        m_religionRadio->Draw(0);
    m_closeButton->Draw(0);
    for (auto& slider : m_toleranceSliders)
        slider->Draw(0);
    // Drawn to the screen on each call instead of into the image, so the progress stays current
    // while the window is open. Without a name the line is left out.
    const char* name = g_religionEvents.nextEventName ? g_religionEvents.nextEventName() : nullptr;
    CFont* body = g_fonts.Get(kBodyFont);
    if (!name || !body)
        return;
    body->DrawTextLeft(Text("EVENT_NEXT") + " : " + name, x + 22, y + 304, g_screen.get(),
                       colours::Orange());
    const float progress =
        g_religionEvents.nextEventProgress ? g_religionEvents.nextEventProgress() : 0.0f;
    // A progress of 0.456 becomes "45.6", and its last two characters make way for the percent
    // sign, giving 45. The decimal is cut and not rounded: 0.999 shows as 99.
    std::string figure = FormatText("%.1f", static_cast<double>(progress * 100.0f));
    // The decimal place gives way to the percent sign.
    if (figure.size() >= 2)
        figure.replace(figure.size() - 2, 2, "\\%");
    body->DrawTextRight(figure, x + GetWidth() - 22, y + 304, g_screen.get(), colours::White());
}
