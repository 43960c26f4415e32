#pragma once
// The budget window: last month's income by source, the fixed expenses, what
// the budget shares put into the investment tracks this month, the monthly
// balance and the inflation. It only shows; every figure is read anew from
// the player's country at each frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CTextButton;

class CBudgetWindow : public CInfoWindow {
public:
    // One line of the table: the label key, bold or not, its colour, the
    // middle text (empty for none) and the value text with its colour
    // (empty for a heading).
    struct Row {
        int32_t y = 0;
        const char* label = "";
        bool bold = false;
        uint16_t labelColour = 0;
        std::string middle;
        std::string value;
        uint16_t valueColour = 0;
    };
    static constexpr int32_t kRowCount = 19;

    explicit CBudgetWindow(CMainScreen* screen);
    ~CBudgetWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;

    // The table's rows for the country, top to bottom (y relative to the
    // window).
    static std::array<Row, kRowCount> Rows(const CCountry& country);
    // The amount before its factor, truncated; 0 where the factor is 0 or
    // no number (or the quotient does not fit).
    static int32_t AmountBeforeFactor(float amount, float factor);

    std::unique_ptr<CTextButton> closeButton;
};
