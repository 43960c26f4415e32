#pragma once
// The colonist window (id 14): the player points at a province on the map
// and sees, for a colonist and for a trader side by side, the travel time,
// the chance of success and the cost, with the province's settlement,
// natives, religion and goods; a click chooses the province and the two
// buttons send the one or the other. The map shows the colonists' map mode
// while the window is open.
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CDate;
class CTextButton;

class CTradeGoods;

class CColonistWindow : public CInfoWindow {
public:
    explicit CColonistWindow(CMainScreen* screen);
    ~CColonistWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // The colour of a chance in a column: red to 20, green from 61, else
    // the column's (grey for a column that is not available).
    static uint16_t ChanceColour(int32_t chance, bool available);
    // Whole months of a span: years x 12 + months.
    static int32_t Months(const CDate& span);
    // The price word's key of a goods' price (goods 2 counts as 21).
    static const char* PriceWord(int32_t goodsIndex, float price);
    // The price word of the goods: by the goods' id (not their picture).
    static const char* PriceWordOf(const CTradeGoods& goods);
    // The province shown: the chosen one, else the one under the pointer
    // right of the window (0 for none).
    int32_t ShownProvince() const;

    int32_t chosenProvince = 0;
    std::unique_ptr<CTextButton> backButton;
    std::unique_ptr<CSprite> religionIcon;
    std::unique_ptr<CSprite> goodsIcon;
    std::unique_ptr<CSprite> nativesPicture;
    std::unique_ptr<CTextButton> sendColonistButton;
    std::unique_ptr<CTextButton> sendTraderButton;

private:
    CCountry* Country() const;
    void DrawColumn(int32_t columnX, const CDate& travelTime, int32_t cost, int32_t chance,
                    bool available);
    void UpdateButtons();

    bool m_mapPushed = false;
    std::string m_rollover;
};
