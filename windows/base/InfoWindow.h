#pragma once
// The base of the sidebar's information windows: a picture of the window's
// background with the link to the main game screen that owns it, the rating
// dots several windows draw and the colonists' placement strip. The screen
// makes one window of each id when it is first asked for and shows one at a
// time at (0, 103).
//
// The windows lie below the main game screen (gamescreen/); what they ask of
// it goes through g_infoWindowScreen, which the screen fills at start-up.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "ui/widgets/InterfaceButton.h"

class CCountry;
class CMainScreen;
class COVEvent;

// What the windows ask of the main game screen. A null entry does nothing
// (answers 0): a window without a screen.
struct InfoWindowScreenHooks {
    // The screen's command handler (CMainScreen::OnButtonCommand).
    void (*handleCommand)(CMainScreen& screen, int32_t id) = nullptr;
    // The action a confirmation dialog's OK confirms
    // (CMainScreen::CarryOutConfirmed).
    void (*carryOutConfirmed)(CMainScreen& screen, int32_t kind) = nullptr;
    // The move order of the selection (CMainScreen::IssueMoveOrder):
    // EVENT_CONSUMED when the event was taken.
    int (*issueMoveOrder)(CMainScreen& screen, COVEvent& event) = nullptr;
    // --- the province and battle windows ---
    // The player's country (the screen itself); null answers no country.
    CCountry* (*playerCountry)(CMainScreen& screen) = nullptr;
    // Switches the sidebar to the window (CMainScreen::ShowInfoWindow).
    void (*showInfoWindow)(CMainScreen& screen, int32_t id) = nullptr;
    // The screen's two status lines (CMainScreen::SetStatusText).
    void (*setStatusText)(CMainScreen& screen, const char* title, const char* text) = nullptr;
    // Asks for the order of the confirmation kind in the province (with
    // the manufactory kind for kind 0) through the confirmation dialog.
    void (*confirm)(CMainScreen& screen, int32_t kind, int32_t province,
                    int32_t facilityKind) = nullptr;
    // The screen's interface button of the id, null when it has none.
    CInterfaceButton* (*button)(CMainScreen& screen, int32_t id) = nullptr;
    // Empties the unit selection.
    void (*deselectUnits)(CMainScreen& screen) = nullptr;
    // The province the open map command menu was opened on; 0 while no
    // menu is open or the menu's entries act on no province. A window's
    // command chosen in that menu acts on it, not on the selected province.
    int32_t (*menuProvince)(CMainScreen& screen) = nullptr;
    // --- end of the province and battle windows ---
    // --- the diplomacy, loans and peace windows ---
    // The number of the country the diplomacy window shows
    // (CMainScreen::GetDiplomacyCountry); 0 answers none.
    uint32_t (*diplomacyCountry)(CMainScreen& screen) = nullptr;
    // The active window was opened while a map command menu was open: it is
    // left to the empty panel instead of the diplomacy window.
    bool (*openedFromMapMenu)(CMainScreen& screen) = nullptr;
    // --- end of the diplomacy, loans and peace windows ---
    // --- the treasury, centre-of-trade, merchant, colonist and diplomacy
    // windows ---
    // The window shown now and the one shown before it (ids).
    int32_t (*activeWindow)(CMainScreen& screen) = nullptr;
    int32_t (*previousWindow)(CMainScreen& screen) = nullptr;
    // Save the map mode on the screen's stack and bring the last one back.
    void (*pushMapMode)(CMainScreen& screen) = nullptr;
    void (*popMapMode)(CMainScreen& screen) = nullptr;
    // Shades the provinces for the map mode now shown
    // (CMainScreen::UpdateProvinceShading).
    void (*updateShading)(CMainScreen& screen) = nullptr;
    // Asks the screen's next message to shade the provinces anew
    // (CMainScreen::RequestShadingUpdate).
    void (*requestShadingUpdate)(CMainScreen& screen) = nullptr;
    // Remembers the province a colonist or trader was last sent to.
    void (*setColonisationDestination)(CMainScreen& screen, int32_t province) = nullptr;
    // The province of the centre of trade the player clicked on the map
    // (0: none; the centre-of-trade window then shows the selected
    // province's).
    int32_t (*shownCentreOfTrade)(CMainScreen& screen) = nullptr;
    // The screen point lies on the interface rather than on the map.
    bool (*isPointOnInterface)(CMainScreen& screen, int32_t x, int32_t y) = nullptr;
    // --- end of the treasury, centre-of-trade, merchant and colonist windows ---
    // --- the religion window ---
    // Remembers the religion to convert to and asks "CONFIRMRELIGION"
    // (CMainScreen::Confirm (4)).
    void (*confirmReligion)(CMainScreen& screen, int32_t religion) = nullptr;
    // --- end of the religion window ---
    // --- the mission list window ---
    // The next number of the screen's own random sequence (0 to 32767), so
    // that a roll on this machine leaves the shared sequence alone.
    int32_t (*nextRand15)(CMainScreen& screen) = nullptr;
    // --- end of the mission list window ---
};

// Constant-initialised (all null) before any registration runs.
extern constinit InfoWindowScreenHooks g_infoWindowScreen;

class CInfoWindow : public CSprite, public CButtonCommandListener {
public:
    static constexpr int32_t kRatingSlots = 6;
    static constexpr int32_t kRatingFrames = 5;

    // The background picture, the link to the screen (not owned), a second
    // copy of the background, the placement strip with the text of
    // "MECENATPLACE" drawn into it, and the five-frame rating dots.
    CInfoWindow(CMainScreen* screen, const std::string& background);
    ~CInfoWindow() override;

    // The screen placed the window and makes it the active one (again).
    virtual void Show() {}
    // Another window takes the sidebar.
    virtual void Hide() {}
    // True while the window holds what the player is composing or a choice
    // awaiting its answer: the month's refresh leaves it as it is, since
    // showing it again would drop them.
    virtual bool HoldsPlayersChoice() const { return false; }
    // The short and the long rollover line at the screen point; null where
    // nothing has one.
    virtual const char* GetRolloverInfo(int32_t x, int32_t y);
    virtual const char* GetRolloverDescription(int32_t x, int32_t y);
    // True when a question the window has open over the map meets the
    // rectangle: the tooltips keep off it.
    virtual bool QuestionMeets(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/,
                               int32_t /*height*/) const {
        return false;
    }

    // Ids 95 to 100 are swallowed, every other id goes to the screen's
    // command handler.
    virtual void OnCommand(int32_t id);
    void OnButtonCommand(int32_t id) override { OnCommand(id); }
    // The province a command acts on: the one the open map command menu was
    // opened on, else the selected province.
    int32_t CommandProvince() const;

    // The number of dots (1 to 5) a value shows against the limit (a limit
    // below 1 counts as 1).
    static int32_t RatingDots(float value, float limit);
    // Draws the rating's dots 2 pixels apart from (x, y), or centred on x;
    // the dot count is kept in lastRatings[index] for an index 0 to 5.
    void DrawRating(int32_t x, int32_t y, float value, float limit, int32_t index, bool centred);

    CMainScreen* mainScreen = nullptr;
    std::unique_ptr<CSprite> backgroundCopy;
    std::unique_ptr<CSprite> placementStrip;
    std::unique_ptr<CSprite> ratingDots;
    std::array<int32_t, kRatingSlots> lastRatings{};
};

// The army, navy, battle and siege windows hand their input to the screen's
// move order; until they are built this plain window does so in their place.
class CSelectionWindow : public CInfoWindow {
public:
    using CInfoWindow::CInfoWindow;
    int HandleEvent(COVEvent& event) override;
};
