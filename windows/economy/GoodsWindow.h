#pragma once
// The goods window: the world market of the selected province's trade goods
// (basic price, supply, demand, current price), the player's production of
// it and trade in it, and the country that produces most of it. It opens
// with the goods map mode; while it is open a click on a province's goods
// icon shows that province's goods and a click elsewhere on a province
// opens that province's window.
#include <cstdint>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CTextButton;
class CTradeGoods;

// Whether the screen point lies on the picture of the province's trade
// goods, placed centred on the province's centre on the map: the map modes
// of goods and resources take a click or the pointer there for the goods.
// False for a province without goods. The pictures are the caller's sprite,
// which keeps the goods' pictures loaded from its first question on (the
// screen asks in every frame while the pointer is over the map).
bool IsOnGoodsPicture(CSprite& pictures, int32_t province, int32_t x, int32_t y);

class CGoodsWindow : public CInfoWindow {
public:
    static constexpr uint32_t kGoldId = 2;

    explicit CGoodsWindow(CMainScreen* screen);
    ~CGoodsWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Fills the window, saves the map mode and shows the goods map.
    void Show() override;
    // Restores the map mode saved at Show.
    void Hide() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // Rebuilds the window's image for the selected province's goods.
    void Fill();

    // The goods of the selected province, null without one.
    static CTradeGoods* ShownGoods();
    // The country that produces most of the goods (the earlier one on a
    // tie), null when no country produces it.
    static CCountry* LeadingProducer(uint32_t goodsId);
    // The text key of the price level of a basic price.
    static const char* PriceLevelKey(int32_t basicPrice);

    std::unique_ptr<CTextButton> m_backButton;
    std::unique_ptr<CSprite> m_goodsPicture;
    // The goods' pictures placed on the map, for clicks on them there.
    CSprite m_mapGoodsPictures;

private:
    CCountry* Player() const;
    const char* Keep(std::string text);

    std::string m_rollover;
    // Set while the map mode saved at Show waits on the screen's stack.
    bool m_mapModeSaved = false;
};
