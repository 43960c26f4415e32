#pragma once
// The centre-of-trade window (id 4): one centre of trade with its province,
// owner and value, the player's income there, every country's merchants by
// level as shields (the sixth level the monopoly) and the player's own
// merchants; the player sends a merchant, clicks another centre's province
// on the map, or lets the screen send merchants by itself. The map shows
// the trade map mode while the window is open.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "windows/base/InfoWindow.h"

class CButton;
class CCentreOfTrade;
class CTextButton;

class CTradeCentreWindow : public CInfoWindow {
public:
    static constexpr int32_t kLevels = 6;
    static constexpr int32_t kMaxMerchantIcons = 6;
    static constexpr int32_t kMaxTradeLines = 20;

    // A country's shield on the window, in screen pixels.
    struct ShieldHit {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        int32_t country = 0;
    };

    explicit CTradeCentreWindow(CMainScreen* screen);
    ~CTradeCentreWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // Fills the window for the centre the province trades with; false (the
    // window unchanged) when it trades with none.
    bool ShowCentreOfTrade(int32_t province);
    // The room between the shields of one level: 20 pixels, squeezed to
    // 92 / count from six shields on.
    static int32_t ShieldSpacing(int32_t count);
    // The provinces trading with the centre, by their trading value, the
    // largest first: at most 20 lines "value$ name (goods)".
    std::string TradeLines() const;
    // The centre shown, null when none.
    CCentreOfTrade* Centre() const;

    int32_t centreProvince = 0;
    float centreValue = 0.0f;
    float playerShare = 0.0f;
    int32_t playerIncome = 0;
    // The player's merchant icons drawn at the last filling.
    int32_t merchantIcons = 0;
    std::vector<ShieldHit> hits;
    std::array<std::unique_ptr<CSprite>, kLevels> levelImages;
    std::unique_ptr<CTextButton> backButton;
    std::unique_ptr<CTextButton> sendButton;
    std::unique_ptr<CSprite> merchantImage;
    std::unique_ptr<CButton> automaticButton;

protected:
    CCountry* Country() const;
    bool IsActive(int32_t id) const;
    // Saves the map mode and shows the trade map, once until PopTradeMap.
    void PushTradeMap();
    void PopTradeMap();
    // Enables or greys the send button by the player's rule.
    void UpdateSendButton();
    // The first reason the player may not send a merchant, as the
    // rollover's first line; empty when none applies.
    std::string SendRefusal() const;

    std::string m_rollover;

private:
    bool m_mapPushed = false;
};
