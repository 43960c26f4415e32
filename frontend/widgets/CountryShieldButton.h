#pragma once
// CCountryShieldButton: the button of a selectable country in the set-up
// screens: its shield picture (four frames), the country's name under it,
// and in a network game the lag of the player who took the country: one to
// five dots (fewer the longer the session waits for that player) or, past
// a wait of 100, the text "FESTR_LAGGING" in red.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/Button.h"

class CSprite;

class CCountryShieldButton : public CButton {
public:
    static constexpr const char* kDotsPicture = "gfx\\interface\\prickar.bmp";
    static constexpr int32_t kDotFrames = 5;
    static constexpr const char* kNameFont = "gfx\\fonts\\garamond14bold.bmp";

    CCountryShieldButton(const std::string& imagePath, int32_t countryNumber);
    ~CCountryShieldButton() override;

    void Draw(int32_t param) override;

    // The dots a wait shows: 5 up to 20, 4 up to 40 ... 1 up to 100; 0 above
    // 100 (the lag text instead).
    static int32_t DotsForWait(int32_t wait);

    uint8_t taken = 0;
    int32_t countryNumber = 0;

private:
    // The frame of the button's state; the lag of another machine's player
    // who chose the country, when there is one, shows the disabled frame.
    bool DrawLag();

    std::unique_ptr<CSprite> m_dots;
};
