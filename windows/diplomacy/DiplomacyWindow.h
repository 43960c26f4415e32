#pragma once
// The diplomacy window (sidebar window 2): the alliances or the relations of
// the viewed country, a counterpart chosen on the map or by an interface
// button, the action panel beside the window with the actions toward it,
// and the confirmation over the window whose OK sends the chosen action.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ObjectId.h"
#include "windows/base/InfoWindow.h"

class CAlliance;
class CAllianceStripPanel;
class CDiploActionList;
class CRadioGroup;
class CTextArea;
class CTextButton;

// What the diplomacy window asks of the main game screen beyond
// g_infoWindowScreen (which answers its map mode, the map menu's flag, the
// interface test and the active window). A null entry does nothing (answers 0 / false / -1).
struct DiplomacyWindowHooks {
    // The screen's diplomacy counterpart (the loans window's addressee too):
    // a country number, -1 when none.
    int32_t (*getDiplomacyCountry)(CMainScreen& screen) = nullptr;
    void (*setDiplomacyCountry)(CMainScreen& screen, int32_t country) = nullptr;
    // The province shading recomputed at the screen's next update.
    void (*requestShading)(CMainScreen& screen) = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern constinit DiplomacyWindowHooks g_diplomacyWindowScreen;

class CDiplomacyWindow : public CInfoWindow {
public:
    // The interface buttons bound to the window and the action each starts
    // (button 38 is not bound).
    struct ButtonAction {
        int32_t button;
        int32_t action;
    };
    static constexpr std::array<ButtonAction, 10> kButtonActions = {{{29, 5},
                                                                     {30, 5},
                                                                     {31, 5},
                                                                     {32, 5},
                                                                     {33, 6},
                                                                     {34, 10},
                                                                     {35, 0},
                                                                     {36, 2},
                                                                     {37, 8},
                                                                     {39, 3}}};
    // The actions (the rows' command ids).
    enum Action : int32_t {
        OFFER_DYNASTIC = 0,
        BREAK_DYNASTIC = 1,
        OFFER_VASSALIZATION = 2,
        BREAK_VASSALIZATION = 3,
        ANNEX = 4,
        DECLARE_WAR = 5,
        PEACE = 6,
        INVITE = 7,
        CREATE_ALLIANCE = 8,
        JOIN_ALLIANCE = 9,
        BAN = 10,
        LEAVE_ALLIANCE = 11,
        EXCHANGE_DISCOVERIES = 12,
        ALLOW_TRADE = 22,
        REFUSE_TRADE = 23,
        OFFER_LOAN = 24,
        STATE_GIFT = 25,
        EXCOMMUNICATION = 30,
    };
    static constexpr int32_t kSeparator = -1;

    explicit CDiplomacyWindow(CMainScreen* screen);
    ~CDiplomacyWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override;
    // A command of the map's menu not yet taken up, or an action awaiting
    // its confirmation.
    bool HoldsPlayersChoice() const override { return pendingCommand || mode == 1; }
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;

    // The current view: 0 alliances, 1 relations.
    int32_t GetView() const;
    void SelectCounterpart(CCountry* country);
    void CloseActionMenu();
    void RecolourForView();
    bool IsKnownCountry(const CCountry* country) const;
    void RebuildCountryList();
    // The player's relation toward the counterpart through "DW_OURREL": its
    // sign ('-' below 0, else '+') and the truncated absolute value.
    std::string OurRelationText() const;
    // The order of the relations list: the numbers given, majors first.
    void SortRelations(std::vector<uint32_t>& numbers, bool byName, bool direction) const;

    // --- the actions ---
    void ShowActionMenu(CCountry* country);
    void OnActionChosen(CCountry* country, int32_t action);
    // The window to open after the first step, or 0.
    int32_t StartAction(CCountry* country, int32_t action);
    int32_t CarryOutAction(CCountry* country, int32_t action);
    void SetConfirmMode(int32_t newMode);
    // The confirmation's body text for the current action.
    std::string ConfirmBody();
    void BuildConfirmText();
    // The stability a declaration of war on the counterpart costs and the
    // reason keys, in order.
    int32_t WarStabilityCost(std::vector<const char*>* reasons) const;
    // The row's enabled rule toward the country.
    bool IsActionEnabled(int32_t action, const CCountry* other) const;
    // The rows of the view, kSeparator between the groups.
    std::vector<int32_t> ActionRows() const;
    static const char* ActionKey(int32_t action);
    // The second rollover line of a row (nothing for an unknown id).
    const char* GetActionDescription(int32_t action);
    // The action panel (beside the window) or the confirmation holds the
    // point.
    bool IsOnPanel(int32_t px, int32_t py) const;
    // The open confirmation meets the rectangle.
    bool QuestionMeets(int32_t x, int32_t y, int32_t width, int32_t height) const override;
    // --- end of the actions ---

    std::unique_ptr<CRadioGroup> viewSelector;
    std::unique_ptr<CDiploActionList> actionList;
    std::unique_ptr<CTextArea> countryPanel;
    std::unique_ptr<CTextButton> sortByRelation;
    std::unique_ptr<CTextButton> sortByName;
    bool sortDirection = true;
    bool sortedByName = false;
    std::unique_ptr<CTextButton> okButton;
    std::unique_ptr<CTextButton> cancelButton;
    std::unique_ptr<CTextButton> backButton;
    std::unique_ptr<CTextButton> gotoButton;
    std::unique_ptr<CSprite> confirmImage;
    std::unique_ptr<CSprite> actionPanel;
    bool noAlliances = false;
    CCountry* counterpart = nullptr;
    int32_t action = 0;
    int32_t mode = 0;
    ObjectId chosenAlliance;
    bool pendingCommand = false;

private:
    CCountry* Player() const;
    CMainScreen* Screen() const { return mainScreen; }
    void ShowWindow(int32_t id);
    CAlliance* FirstLedAlliance(int64_t leader, bool last) const;
    void DrawCountryHeader(int32_t country, int32_t centreX, int32_t top, CImageBase* destination,
                           const char* upper, const char* lower);
    const char* Keep(std::string text);
    const char* KeepDescription(std::string text);
    void OpenPanelFor(CCountry* country);

    std::string m_text;
    std::string m_description;
    std::unique_ptr<CSprite> m_shield;
};
