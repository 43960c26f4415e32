#pragma once
// The religion window: the player's state religion with the religions he may
// convert to (the conversion asks for confirmation), the country's tolerance
// toward each religion on sliders that always sum to zero, and the next
// religious event. While it is open the map shows the religions. The eight
// sliders' knobs keep their pressed states in the screen's saved "religion"
// control slots (CInterfaceState::religionWindow).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/Slider.h"
#include "windows/base/InfoWindow.h"

class CRadioGroup;
class CTextButton;

// What the window asks of the events above it (dialogs fill it): the next
// religious history event's name (null: none left) and its progress (0 to
// 1). Null entries: no next event.
struct ReligionEventHooks {
    const char* (*nextEventName)() = nullptr;
    float (*nextEventProgress)() = nullptr;
};
extern constinit ReligionEventHooks g_religionEvents;

class CReligionWindow : public CInfoWindow {
public:
    static constexpr size_t kReligions = 8;

    explicit CReligionWindow(CMainScreen* screen);
    ~CReligionWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    // Sends the tolerances (unless the religion changed meanwhile) and
    // restores the map mode.
    void Hide() override;

    // The eight tolerances as sent: the slider values with the row that
    // stands for two religions copied to the other.
    std::array<float, kReligions> TolerancesToSend() const;

    std::array<std::unique_ptr<CSlider>, kReligions> m_toleranceSliders;
    std::unique_ptr<CTextButton> m_convertButton;
    std::unique_ptr<CTextButton> m_closeButton;
    CSliderGroup m_sliderGroup;
    std::unique_ptr<CRadioGroup> m_religionRadio;
    uint32_t m_religionAtShow = 0;

private:
    CCountry* Player() const;
    bool m_mapModeSaved = false;
    // The slider values last sent and the country's tolerances then: while
    // the country still shows those, the request is under way.
    bool m_sent = false;
    std::array<float, kReligions> m_sentValues{};
    std::array<float, kReligions> m_countryWhenSent{};
};
