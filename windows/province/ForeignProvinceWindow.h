#pragma once
// The window of a province another country owns (also the detail window of
// the player's own): owner, population, revolt risk, manpower, fortress,
// supply, attrition, religion, centre of trade, income and trade painted
// into a private copy of the window's picture when it is shown; the
// shields, the goods and the name drawn live. Back closes it, the goods
// open the goods window, the religion icon the religion window, the centre
// of trade centres the map; the player's own trading post there may be
// given up (interface button 94).
#include <cstdint>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CButton;
class CCountry;
class CProvince;
class CTextButton;

class CForeignProvinceWindow : public CInfoWindow {
public:
    explicit CForeignProvinceWindow(CMainScreen* screen);
    ~CForeignProvinceWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;

    // The income level (0 to 5) and its word for a yearly income.
    static int32_t IncomeLevel(float income);
    static const char* IncomeWord(int32_t level);
    // The trade word for the trading post value x 12, truncated.
    static const char* TradeWord(int32_t trade);
    // The fortress word of a level (a city's; 0 for a trading post).
    static const char* FortressWord(int32_t level);

    // The province shown (the selected one), null when there is none.
    CProvince* GetShownProvince() const;

    std::unique_ptr<CSprite> religionIcon;
    std::unique_ptr<CSprite> valueAnimation;
    std::unique_ptr<CSprite> centreIcon;
    std::unique_ptr<CButton> goodsButton;
    std::unique_ptr<CTextButton> backButton;
    std::unique_ptr<CSprite> controllerShield;
    std::unique_ptr<CSprite> ownerShield;
    // The supply colour of the last painting, for the tests' sake.
    uint16_t supplyColour = 0;

private:
    CCountry* Player() const;
    CInterfaceButton* DestroyButton() const;
    const char* Keep(std::string text);
    const char* KeepDescription(std::string text);

    std::string m_text;
    std::string m_description;
};
