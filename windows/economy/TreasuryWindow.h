#pragma once
// The treasury window (id 13): six sliders that split the monthly tax
// income between land and naval technology, stability, trade, production
// and the treasury, always adding up to 100; a progress bar and a forecast
// for each of the five tracks; the boosts, the loan and the war tax through
// the screen's interface buttons. The split goes to the host as one
// investment change when the window is hidden.
//
// The sliders' knobs are the screen's saved control slots of the window
// (CInterfaceState::treasuryWindow): a saved game keeps their pressed
// states.
#include <array>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CSlider;
class CTextButton;
class Technology;

class CTreasuryWindow : public CInfoWindow {
public:
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kTracks = 5;
    static constexpr int32_t kTreasuryRow = 5;
    // The boost buttons of rows 0 to 4, the loan and the war-tax button.
    static constexpr std::array<int32_t, kTracks> kBoostButtons = {27, 28, 50, 51, 52};
    static constexpr int32_t kLoanButton = 54;
    static constexpr int32_t kWarTaxButton = 55;

    explicit CTreasuryWindow(CMainScreen* screen);
    ~CTreasuryWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;

    // The row's investment a month at the present slider: the country's
    // bonus + slider x monthly tax income / 100; 0 for another row.
    float GetMonthlyInvestment(int32_t row) const;
    // How far the row's track has come towards its next level, 0..1 (a
    // next level that costs nothing is reached: 1); 0 for another row.
    float GetProgressFraction(int32_t row) const;
    // The first rollover line of a track: when its next level comes.
    std::string FormatForecast(const Technology& track, int32_t row, const char* withoutFunds,
                               const char* withDate) const;
    // The slider of a row 0..5.
    CSlider& Slider(int32_t row) const { return *m_sliders[static_cast<size_t>(row)]; }
    // Moves the sliders the player has not moved so that they add up to
    // 100 again.
    void BalanceSliders();
    // The fill of a bar: (width - 8) x the fraction held to 0..1.
    static int32_t FillLength(int32_t imageWidth, float fraction);

    std::array<std::unique_ptr<CSprite>, kRows> helpDots;
    std::unique_ptr<CSprite> progressImage;
    std::unique_ptr<CTextButton> closeButton;

private:
    CCountry* Country() const;
    Technology* TrackOf(int32_t row) const;
    void RefreshButtons();
    void DrawProgressBar(int32_t barY, float fraction, float investment);
    // Copies the knobs' pressed states into the screen's saved slots, or
    // back.
    void StoreKnobs() const;
    void LoadKnobs();

    std::array<std::unique_ptr<CSlider>, kRows> m_sliders;
    // Set from Show to Hide: a Show while shown keeps the working values.
    bool m_shown = false;
    std::string m_rollover;
};
