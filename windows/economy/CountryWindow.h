#pragma once
// The country window: one country's name, shield, religion and standing,
// its ruler with his three abilities and six ratings as 1 to 5 dots. The
// arrows step through the other countries the player knows; a click on the
// religion picture opens the religion window.
#include <cstdint>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CButton;
class CTextButton;

class CCountryWindow : public CInfoWindow {
public:
    explicit CCountryWindow(CMainScreen* screen);
    ~CCountryWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Shows the player's country and places the buttons and icons.
    void Show() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // Fills the window for the country (it does not make it the active one).
    void ShowCountry(CCountry* country);
    // The next (direction 1) or previous (-1) country after the shown one
    // that the player knows, over 1..98 in a circle; the shown one after a
    // full circle, null when none qualifies.
    CCountry* StepFrom(int32_t direction) const;
    // The rank of the country by the game type's measure (1 = first).
    static int32_t RankOf(const CCountry& country);
    // The text key of a rating's word (5 dots "COWEXCELLENT" ... 1
    // "COWVERYWEAK").
    static const char* RatingWordKey(int32_t dots);

    std::unique_ptr<CSprite> religionPicture;
    std::unique_ptr<CTextButton> backButton;
    std::unique_ptr<CButton> nextButton;
    std::unique_ptr<CButton> previousButton;
    CCountry* shownCountry = nullptr;
    std::unique_ptr<CSprite> diplomaticIcon;
    std::unique_ptr<CSprite> administrativeIcon;
    std::unique_ptr<CSprite> militaryIcon;
    std::unique_ptr<CSprite> victoryIcon;
    std::unique_ptr<CSprite> shield;
    // The rank's text and whether it took the small font.
    std::string rankText;
    bool rankSmall = false;

private:
    CCountry* Player() const;
    const char* Keep(std::string text);
    void Step(int32_t direction);

    std::string m_rollover;
};
