#pragma once
// The peace window (sidebar window 16): the player composes one peace
// proposal in the war with the country the diplomacy window shows (the
// enemy) and sends it to the host. A white peace, an offer or a demand of
// provinces and ducats, or a demand of annexation or conversion; the war
// score stands as a row of stars or tombs that the terms use up. The shields
// say whether a whole side or only its one country is party to the offer.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "windows/base/InfoWindow.h"

class CAlliance;
class CButton;
class CPeaceOffer;
class CTextButton;

// One province of the list that may be traded: its name, the country that
// occupies it, and a button that centres the map on it.
class CPeaceProvinceItem : public CTextLink {
public:
    CPeaceProvinceItem(CFont* font, int32_t width, int32_t province, std::string occupier);
    ~CPeaceProvinceItem() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void SetPosition(int32_t newX, int32_t newY) override;

    int32_t province = 0;
    std::string occupierName;
    std::unique_ptr<CButton> gotoButton;
};

// The list of provinces: a click on an entry is kept for the window.
class CPeaceProvinceList : public CTextArea {
public:
    CPeaceProvinceList();
    void OnLineClicked(CTextItem* line) override;
    // The province of the entry clicked in the last event, 0 for none.
    int32_t clickedProvince = 0;
};

class CPeaceWindow : public CInfoWindow {
public:
    enum Page : int32_t { CHOICE = 0, TERMS = 1, ANNEXATION = 2, CONVERSION = 3 };
    static constexpr int32_t kProvinceIds = 1473;
    // Ducats per step of the plus and minus buttons and the bounds of an
    // offer and a demand.
    static constexpr float kCashStep = 250.0f;

    explicit CPeaceWindow(CMainScreen* screen);
    ~CPeaceWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    // The working offer is dropped: the next Show starts a new one.
    void Hide() override;
    // The terms being composed.
    bool HoldsPlayersChoice() const override { return true; }
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // The parties: 0 while the side's shield is pressed (the whole side),
    // else the country itself.
    uint32_t GetOfferingCountry() const;
    uint32_t GetReceivingCountry() const;
    // What the terms cost of the war score: two a province, one a 250
    // ducats.
    int32_t Cost() const;
    // The frame of each star or tomb of the war-score row, in order.
    static std::vector<int32_t> ScoreRow(int32_t warScore, int32_t cost);
    // The war between the player and the enemy: the sides and a new working
    // offer; false (and the diplomacy window shown) when there is none.
    bool SetUpWar();
    // Rebuilds the list of provinces that may be traded.
    void RebuildProvinceList();
    // Sends the working offer and leaves the window.
    void SendOffer();
    // The rule of a new proposal between the parties as the shields stand.
    bool MayPropose() const;

    uint32_t enemyCountry = 0;
    int32_t warScore = 0;
    ObjectId warId;
    CAlliance* ownSide = nullptr;
    CAlliance* enemySide = nullptr;
    std::unique_ptr<CPeaceOffer> offer;
    std::array<uint32_t, kProvinceIds> occupierOf{};
    std::unique_ptr<CPeaceProvinceList> provinceList;
    std::unique_ptr<CButton> plusButton;
    std::unique_ptr<CButton> minusButton;
    std::unique_ptr<CTextButton> actionButton;
    std::unique_ptr<CTextButton> cancelButton;
    std::unique_ptr<CTextButton> sendButton;
    std::unique_ptr<CTextArea> messageArea;
    std::unique_ptr<CButton> ownShield;
    std::unique_ptr<CButton> enemyShield;
    std::unique_ptr<CSprite> tombSprite;
    std::unique_ptr<CSprite> starSprite;
    std::unique_ptr<CSprite> chestSprite;
    std::unique_ptr<CSprite> heavensSprite;
    int32_t page = CHOICE;
    uint8_t demanding = 0;
    std::unique_ptr<CButton> offerButton;
    std::unique_ptr<CButton> whitePeaceButton;
    std::unique_ptr<CButton> demandButton;

private:
    CCountry* Player() const;
    CCountry* Enemy() const;
    // Back to the diplomacy window, or the empty panel after a map menu.
    void Leave();
    void ShowWindow(int32_t id);
    // The page's action button and message: annexation or conversion.
    void SetActionPage(bool annexation);
    void PlaceControls();
    void ResetTerms();
    void AddEntries(uint32_t owner, uint32_t occupier);
    void ClearTerms();
    bool HoldsProvince(uint32_t province) const;
    int HandleChoicePage(COVEvent& event);
    int HandleTermsPage(COVEvent& event);
    int HandleActionPage(COVEvent& event);
    int HandleShields(COVEvent& event);
    void DrawScoreRow(int32_t top);
    const char* Keep(std::string text);

    std::string m_rollover;
};
