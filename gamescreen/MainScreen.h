#pragma once
// The main game screen: the country of the human player at this machine and,
// in the same object, the game screen around the map (the sidebar with its
// info windows and captions, the date bar, the interface buttons, the unit
// selection, picking on the map, map clicks, the drag box and move orders).
// The country factory makes it for the country the local player controls
// (g_countryVariants.mainScreen); g_mainScreen points to it while it lives.
//
// Its message handler (HandleMessage) takes the place of the country's: it
// sees every message addressed to the player's country and every input event
// the game frame routes to its panels, and hands them on in a fixed order
// (the year book, the country's own dispatcher, an open confirmation dialog,
// the active info window, then the map's mouse handling).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "engine/Drawable.h"
#include "military/units/UnitList.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/InputReceiver.h"
#include "ui/widgets/InterfaceButton.h"
#include "windows/yearbook/YearBook.h"

class CAreYouSureDialog;
class CChatDisplay;
class CChatWindow;
class CConstructionOrder;
class CFont;
class CInfoWindow;
class CPopupWindow;
class CProvince;
class CSprite;
class CTextArea;
class SpriteWorld;
class CMapMarkers;
class CMapMenu;
class COfferPopupColumn;
class CUnit;

// Hit codes of CMainScreen::PickAt.
enum PickCode : int32_t {
    PICK_NOTHING = 0,
    PICK_OWN_UNIT = 1,
    PICK_FOREIGN_UNIT = 2,
    PICK_OWN_UNIT_BY_LIST = 3,
    PICK_FOREIGN_UNIT_BY_LIST = 4,
    PICK_OWN_TRADING_POST = 5,
    PICK_OWN_LARGE_CITY = 6,
    PICK_OWN_CITY = 7,
    PICK_UNOWNED = 8,
    PICK_FOREIGN_PROVINCE = 9,
    PICK_PORT = 10,
    PICK_SEA_ZONE = 11,
    PICK_CENTRE_OF_TRADE = 12,
    PICK_CENTRE_OWNER_MARKER = 13,
    PICK_CAPITAL_MARKER = 14,
    PICK_CONSTRUCTION = 15,
    PICK_CARRIED_UNIT = 16,
    PICK_UNDISCOVERED = 17,
};

// The info windows of the sidebar by id.
enum InfoWindowId : int32_t {
    WINDOW_NONE = 0,
    WINDOW_SEA_ZONE = 1,
    WINDOW_DIPLOMACY = 2,
    WINDOW_ARMY = 3,
    WINDOW_TRADE_CENTRE = 4,
    WINDOW_LAND_BATTLE = 5,
    WINDOW_SIEGE = 6,
    WINDOW_NAVAL_BATTLE = 7,
    WINDOW_NAVY = 8,
    WINDOW_PROVINCE = 9,
    WINDOW_FOREIGN_PROVINCE = 10,
    WINDOW_BUY_ARMY = 11,
    WINDOW_BUY_NAVY = 12,
    WINDOW_SEND_COLONIST = 14,
    WINDOW_SEND_MERCHANT = 15,
    WINDOW_PEACE = 16,
    WINDOW_GOODS = 17,
    WINDOW_LOANS = 19,
    WINDOW_COUNTRY = 22,
};
constexpr int32_t kInfoWindowCount = 26;

// The parameter of the keyed popup that tells a client the host is lost.
constexpr uint32_t kHostLostAnswer = 1;

// Cursor kinds of the game frame's cursor table.
enum CursorKind : int32_t {
    CURSOR_ATTACK_ARMY = 0,
    CURSOR_ATTACK_NAVY = 1,
    CURSOR_CLICK = 2,
    CURSOR_ENTER_PORT = 3,
    CURSOR_EXPLORE_ARMY = 4,
    CURSOR_EXPLORE_NAVY = 5,
    CURSOR_ILLEGAL = 6,
    CURSOR_LOAD = 7,
    CURSOR_MOVE_ARMY = 8,
    CURSOR_MOVE_NAVY = 9,
    CURSOR_SELECT = 10,
    CURSOR_SEND_COLONIST = 11,
    CURSOR_SEND_MERCHANT = 12,
    CURSOR_UNLOAD = 13,
    CURSOR_SMALL = 14,
};

// What the screen asks of the layers above it (the game frame, the map
// command menu's builder and the commands, which come with later work). A
// null entry answers as a game without that part: nothing happens.
struct MainScreenHooks {
    // The game frame's cursor of the kind (CGameFrame::SetCursor).
    void (*setCursor)(int32_t kind) = nullptr;
    // The right click the active window did not take: the map command menu
    // is built and opened (CMainScreen::OpenMapMenu, filled by the screen);
    // EVENT_CONSUMED when it was.
    int (*openMapMenu)(COVEvent& event) = nullptr;
    // dialogs: the in-game menu opens (button 48).
    void (*openGameMenu)() = nullptr;
    // windows: the country window (22) shows the country of the number.
    void (*showCountry)(int32_t number) = nullptr;
    // dialogs: the in-game menu is open.
    bool (*gameMenuOpen)() = nullptr;
    // dialogs: the point lies on the open in-game menu or on the message
    // log's strip.
    bool (*onShellWindow)(int32_t x, int32_t y) = nullptr;
};
extern constinit MainScreenHooks g_mainScreenHooks;

class CMainScreen : public CCountry,
                    public CYearBook,
                    public CInterfaceState,
                    public CInputReceiver,
                    public CButtonCommandListener {
public:
    // The sidebar's width and the active window's place.
    static constexpr int32_t kSidebarWidth = 224;
    static constexpr int32_t kWindowX = 0;
    static constexpr int32_t kWindowY = 103;
    // The drag box starts beyond this distance (horizontal plus vertical).
    static constexpr int32_t kDragDistance = 16;
    // The display-list entries of the screen: layer and pass.
    static constexpr std::array<std::array<int32_t, 2>, 5> kDrawEntries = {
        {{1250, 0}, {400, 3}, {2202, 2}, {9000, 5}, {2400, 4}}};
    static constexpr int32_t kMoveAnimationLayer = 401;
    static constexpr int32_t kMapMarkersLayer = 2152;

    explicit CMainScreen(uint32_t number);
    ~CMainScreen() override;
    CMainScreen(const CMainScreen&) = delete;
    CMainScreen& operator=(const CMainScreen&) = delete;

    // --- the message handler ---
    int HandleMessage(COVEvent& event) override;
    // The panel, drawable and country entries all lead to HandleMessage.
    int HandleEvent(COVEvent& event) override { return HandleMessage(event); }

    // --- commands ---
    // An interface button's command (ids 0 to 93; the others do nothing
    // here).
    void OnButtonCommand(int32_t id) override;
    // The action a confirmation dialog's OK confirmed (kinds 0 to 9).
    void CarryOutConfirmed(int32_t kind);
    // Opens the confirmation dialog with the question (the screen owns it;
    // an open one is replaced).
    void Confirm(const std::string& question, int32_t kind);
    CAreYouSureDialog* GetConfirmDialog() const { return confirmDialog.get(); }

    // --- the sidebar ---
    void PlaceSidebarButtons();
    void HideAllButtons();
    // The button of the id; a missing one is reported by name and a hidden
    // placeholder answers in its place.
    CInterfaceButton& Button(int32_t id);
    void SetStatusText(const char* title, const char* text);
    // Switches the sidebar to window id (0 to 25; another id is reported and
    // shows window 0).
    void ShowInfoWindow(int32_t id);
    void RefreshInfoWindow();
    // The window of the id (0 to 25), built when first asked for; null for
    // another id.
    CInfoWindow* GetInfoWindow(int32_t id) const;
    // The command ids of the interface buttons that no one answers among
    // those the map's command menus carry (empty in a sound screen).
    std::vector<int32_t> UnansweredMenuCommands();
    // The screen's draw passes 0 to 5.
    // Virtual: the tutorial screen adds its arrows.
    virtual void DrawScreen(int32_t pass);
    // Whether the player has come through every lesson of a tutorial, so
    // that leaving it is no defeat; false for any other game.
    virtual bool LessonsComplete() const { return false; }
    // The open map command menu, null when none; the screen takes ownership.
    void SetMapMenu(std::unique_ptr<CMapMenu> menu);
    CMapMenu* GetMapMenu() const { return mapMenu.get(); }
    // Offers the event to the open map command menu: 0 with none, the
    // menu's answer, or EVENT_CONSUMED after it closed itself.
    int DispatchToMapMenu(COVEvent& event);
    // The open map command menu closes as a click beside it closes it: the
    // commands go back to the selection. Nothing without one.
    void CloseMapMenu();

    // The minimap's markers.
    CMapMarkers* GetMapMarkers() const { return mapMarkers.get(); }

    // --- picking and selection ---
    int32_t PickAt(int32_t x, int32_t y);
    int32_t PickAnew(int32_t x, int32_t y);
    int32_t PickProvinceAt(int32_t x, int32_t y);
    bool IsPointOnInterface(int32_t x, int32_t y) const;
    bool IsSelectable(const CUnit& unit) const;
    // The unit is the player's (a pick's own-unit codes).
    bool IsOwn(const CUnit& unit) const;
    virtual void SelectUnit(CUnit* unit);
    void DeselectUnit(CUnit* unit);
    // A unit of the country goes: it leaves the selection (the sidebar shows
    // what remains) before the country deletes it.
    void DeleteUnit(const ObjectId& id) override;
    // A unit command chosen in the map's command menu acts on the units of
    // the place right-clicked: they become the selection (as the selection
    // rules let them) and the sidebar shows them. Nothing without such a
    // menu.
    void SelectMenuUnits();
    void ShowUnitWindow();
    void UpdatePointer();
    // The pointer over the map by the active window, for the hit code of a
    // pick at the point just made (its fields are read).
    int32_t MapPointerFor(int32_t code, int32_t x, int32_t y) const;
    bool IsDragging() const;
    CIdEntity* GetSelectedObject() const;
    void SetSelectedObject(const CUnit* unit);
    CUnitList& GetSelection() { return selection; }

    // --- mouse on the map ---
    int HandleLeftRelease(COVEvent& event, int result);
    int HandleDoubleClick(COVEvent& event, int result);
    int IssueMoveOrder(COVEvent& event);

    // --- the game's course ---
    // The game has started: the year book's pages, the capital, and with
    // the empty panel shown the view on the capital and its window.
    void StartGame();
    // A new game year: on the host outside the tutorial, an autosave when
    // the countdown has run out.
    void Autosave();
    // The yearly ticks between autosaves of the setting 0 to 4 (-1 never).
    static int32_t AutosaveYears(uint32_t setting);

    // --- commands, the map command menu and confirmations
    // (MainScreenCommands.cpp, MapCommandMenu.cpp, MainScreenConfirm.cpp) ---
    // The right click no window took: the command menu of the place under
    // the pointer (the year book's pages, the locate commands, the known
    // countries, or the commands for the object picked on the map).
    int OpenMapMenu(COVEvent& event);
    std::unique_ptr<CMapMenu> MakeYearBookMenu();
    std::unique_ptr<CMapMenu> MakeLocateMenu();
    // One entry per ordinary country whose capital the player knows, by
    // name (ties by number), each running the command with its number.
    std::unique_ptr<CMapMenu> MakeCountryMenu(int32_t command);
    // The menu for a pick code with the picked fields as the pick left
    // them; null for a code that has none.
    std::unique_ptr<CMapMenu> MakePickMenu(int32_t code);
    // The question of a confirmation kind (0 to 9) with its figures; empty
    // for another kind.
    std::string ConfirmQuestion(int32_t kind);
    // Opens the dialog for the kind; null for a kind outside 0 to 9.
    CAreYouSureDialog* Confirm(int32_t kind);
    // The map mode, its options and the viewing country, saved and restored.
    void PushMapMode();
    void PopMapMode();
    size_t GetMapModeDepth() const { return mapModeStack.size(); }
    // Which provinces the player sees (the others drawn dimmed); a change
    // of any province's shading is noted in shadingChanged.
    void UpdateProvinceShading();
    // Asks the game frame and the next message to shade the map anew.
    void RequestShadingUpdate() override { shadingPending = 1; }
    // The men that limit new recruitment in the province: the country's
    // own for the province and its first linked one, and the order being
    // composed in an open recruitment window; none while the troop limits
    // are off.
    int32_t GetCommittedManpower(int32_t province) const override;

    // The construction order of the last pick and the one command 70
    // cancels (not owned).
    CConstructionOrder* pickedObject = nullptr;
    CConstructionOrder* commandObject = nullptr;
    // The figures of the confirmed actions.
    int32_t facilityKind = 0;
    int32_t newReligion = 0;
    int32_t fortProvince = 0;
    int32_t merchantProvince = 0;
    // The province a colonist or trader was last sent to (0: none yet).
    int32_t colonisationDestination = 0;
    uint8_t shadingPending = 0;
    // A province's shading changed since the map was last redrawn for it.
    uint8_t shadingChanged = 0;
    struct SavedMapMode {
        uint32_t mode = 0;
        uint32_t options = 0;
        uint32_t country = 0;
    };
    // Newest last.
    std::vector<SavedMapMode> mapModeStack;
    // --- end of commands, menu and confirmations ---

    // The countries' selection of units the screen shows.
    CUnitList selection;
    // 1 when the selection holds fleets, 0 armies.
    uint8_t isNaval = 0;
    CUnitList menuUnits;
    CUnitList* commandUnits = nullptr;
    int32_t commandProvince = 0;
    // The province the open map command menu was made for (0: a menu of
    // units, pages, countries or none).
    int32_t menuProvince = 0;
    ObjectId selectedObjectId;

    // The last pick.
    CUnit* pickedUnit = nullptr;
    int32_t pickedProvince = 0;
    int32_t pickedCentreProvince = 0;

    // A frame's tooltip and pointer ask what lies under the same point of a
    // world that does not change in between: the first answer serves them
    // all. Open only for that stretch of the frame message.
    struct PickCache {
        bool open = false;
        bool held = false;
        int32_t x = 0;
        int32_t y = 0;
        int32_t code = 0;
        CUnit* unit = nullptr;
        int32_t province = 0;
        int32_t centreProvince = 0;
        CConstructionOrder* object = nullptr;
    } pickCache;

    std::unique_ptr<CInterfaceButtonTable> buttons;
    int32_t shownCentreOfTrade = 0;
    uint8_t menuWasOpen = 0;
    // Built on first use (GetInfoWindow).
    mutable std::array<std::unique_ptr<CInfoWindow>, kInfoWindowCount> infoWindows;
    // Hold the interface buttons of the windows that answer commands of the
    // map's command menu from the first frame, and build the window at its
    // first command (BindWindowCommands).
    std::vector<std::unique_ptr<CButtonCommandListener>> windowCommandRelays;
    int32_t activeWindow = 0;
    int32_t previousWindow = 0;
    // The loans and diplomacy addressee: a country number, -1 for none.
    int32_t loansCountry = -1;
    // The country the player's last diplomat was sent to; 0 before any.
    uint32_t lastDiplomatCountry = 0;
    // The player's diplomat leaves: the screen remembers for whom, then the
    // country sends it as any country does.
    void SendUseDiplomat(uint32_t a, uint32_t value) override;
    // --- the diplomacy window (MainScreenDiplomacy.cpp) ---
    // The diplomacy counterpart, also the loans window's addressee: a
    // country number, -1 when none or once that country has left the game;
    // another number clears it.
    int32_t GetDiplomacyCountry() const;
    void SetDiplomacyCountry(int32_t country);
    // --- end of the diplomacy window ---
    // --- the loans and peace windows ---
    // The offers of other countries that wait for the player's answer
    // (OfferMessages.cpp): the column of their popups sees every message
    // first; the offer messages make their popups. EVENT_NOT_HANDLED for
    // what the rest of the screen handles.
    int HandleOffers(COVEvent& event);
    // The player answers an ally's call to arms against the enemy in a
    // popup (the war's id and the alliance's).
    void OnCallToArms(uint32_t enemy, const ObjectId& first, const ObjectId& second,
                      uint32_t unused) override;
    std::unique_ptr<COfferPopupColumn> offerPopups;
    // --- end of the loans and peace windows ---
    char caption1[256] = {};
    char caption2[256] = {};
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    uint8_t buttonDown = 0;
    int32_t lastGroup = -1;
    // Yearly ticks left until the next autosave; below 0 never.
    int32_t autosaveCountdown = -1;
    uint8_t autosaveNotice = 0;
    // The move-order animations playing (display-list layer 401); each
    // leaves the group once it has played, the rest go with the screen.
    CDrawableGroup moveAnimations;

    // --- game end, shortcut keys and chat (GameEnd.cpp, ShortcutKeys.cpp,
    // ChatWindow.cpp) ---
    // At the game-end message: on the host, when the end date has come and
    // no surrender ended the game, the leader by victory points wins (once);
    // otherwise this machine learns that nobody won (or, leaving a tutorial
    // whose lessons are complete, that the player did).
    void DecideWinnerAtEnd();
    // On the host, once: a victory game ends at 500 victory points, a
    // deathmatch at a score of 50.
    void CheckVictoryThreshold();
    // Messages 305 and 306: 305 with argument 0 ends the game by surrender;
    // 305 with kHostLostAnswer (the host-lost popup's leave button) ends it
    // here, nobody having won, and the player goes back to the front end.
    int OnSurrender(COVEvent& event);
    // The victory or defeat screen for this country.
    void ShowGameEnd();
    // The shortcut keys; EVENT_CONSUMED when the key was used.
    int HandleKey(COVEvent& event);
    // Message 303 to the game server with the winner (and flag 1), posted
    // and sent at once.
    static void SendGameWinner(int32_t country);
    // The country of slots 1 to 98 with the most victory points (cut to
    // whole points, from -2000; ties to the lower number); -1 when none.
    static int32_t LeaderByVictoryPoints();
    // The same by deathmatch score (from 0).
    static int32_t LeaderByScore();
    // A country's deathmatch score: the provinces it owns.
    static int32_t DeathmatchScoreOf(const CCountry& country);
    // The digit groups of units (ids).
    static constexpr size_t kUnitGroups = 10;
    std::array<std::vector<ObjectId>, kUnitGroups> unitGroups;
    // The game's end has been sent from this machine (once per game).
    uint8_t gameEndSent = 0;
    uint8_t showFlag = 0;
    // The game-information popup of F1 while the game frame lists it.
    CPopupWindow* gameInfoPopup = nullptr;
    // The chat entry while the player types; the chat lines over the map in
    // an active multiplayer session.
    std::unique_ptr<CChatWindow> chatWindow;
    std::unique_ptr<CChatDisplay> chatDisplay;
    // The player's notices (Notices.cpp): each override tells the player,
    // then the country's own handler runs with the same message.
    int OnMissionCompleted(COVEvent& event) override;
    int OnMissionFailed(COVEvent& event) override;
    int OnColonise(COVEvent& event) override;
    int OnColonisationFailed(COVEvent& event) override;
    int OnColonisationBounced(COVEvent& event) override;
    int OnEstablishTradepost(COVEvent& event) override;
    int OnEstablishTradepostFailed(COVEvent& event) override;
    int OnKillLeader(COVEvent& event) override;
    int OnDiscoverProvince(COVEvent& event) override;
    int OnAcceptShareExploration(COVEvent& event) override;
    int OnDiscoverCountry(COVEvent& event) override;
    int OnUnhandledMessage(COVEvent& event) override;
    int OnBuildFacility(COVEvent& event) override;
    int OnBuildFacilityFailed(COVEvent& event) override;
    int OnActivateLeader(COVEvent& event) override;
    int OnActivateMonarch(COVEvent& event) override;
    int OnStealExploration(COVEvent& event) override;
    int OnExecDestroyTPost(COVEvent& event) override;
    // At the rank check: a notice when the victory points crossed a
    // hundred since the last one.
    void ReportRankChange() override;
    // --- end of game end, shortcut keys and chat ---
    // --- the sidebar, the date bar, the selection markers, the tooltip box,
    // the centres' labels and the automatic merchants (MainScreenDraw.cpp,
    // Tooltips.cpp, MainScreenTrade.cpp) ---
    // The screen's pictures: the sidebar's mask and banner, the date bar's
    // counters and flags, the selection markers, the top bar's frame, the
    // tooltip's text area; called once by the constructor.
    void LoadScreenPictures();
    // At the game's start: the date bar's flag (and the war flag waving in
    // step with it) and the victory-points button's shield of the country.
    void LoadCountryFlags();
    // The victory-points button (64) shows the country's shield anew: the
    // shield picture of the country as it stands (the god-mode banner when
    // that is set), its palette, 4 frames. The console calls it after the
    // god-mode word.
    void RefreshCountryShield();
    // The corner picture at (screen width - 10 - its width, screen height -
    // 10 - its height).
    void PlaceCornerPicture();
    // The tooltip's frame of the size, each side rounded down to a multiple
    // of 8 plus 1; made anew only when the size changes.
    void SizeTooltipFrame(int32_t width, int32_t height);
    // Rebuilds the tooltip's title, body and shield for the mouse position.
    void UpdateTooltip();
    // The ties between two countries, a line each in a fixed order (war,
    // vassalage each way, royal marriage with its date, military alliance
    // with its name and date, trade refused each way, permanent claims each
    // way); a null a is the player's country; empty for one country twice
    // or two without ties.
    std::string GetRelationsText(const CCountry* a, const CCountry* b) const;
    // The own sequence of the screen's choices (the automatic merchants):
    // 0..32767, apart from the game's shared sequence.
    int32_t NextRand15();
    // The province tooltip of the map mode (hit codes 5 to 9).
    void DescribeProvince(const CProvince& province, int32_t x, int32_t y);
    // A month's automatic merchants, while the screen's flag is set.
    void SendAutomaticMerchants();
    // Every centre's label "%d (%d)": its value and this country's figure.
    void UpdateCentreLabels();
    // The labels under the centres the player has discovered (full zoom).
    void DrawCentreLabels();
    // The sidebar pass for the game type (captions, score, top bar, banner,
    // save notice), the date bar, the tooltip box and the selection markers.
    void DrawSidebar();
    void DrawDateBar();
    void DrawTooltipBox();
    // A popup drawn this frame, the confirmation dialog or the active
    // window's open question meets the rectangle.
    bool TooltipMeetsQuestion(int32_t x, int32_t y, int32_t width, int32_t height) const;
    void DrawSelectionMarkers();
    // The animation tick to the war flag, the flag, the selection markers
    // and the status-bar sprite.
    void AnimateScreenPictures(COVEvent& tick);
    // The sign and the stability figure of the date bar's flag tooltip.
    static int32_t StabilityFigure(double stability);

    std::string tooltipTitle;
    std::string tooltipText;
    int32_t tooltipShieldCountry = 0;
    std::unique_ptr<CSprite> tooltipShield;
    // The goods' pictures the goods and resources maps place on provinces,
    // made and loaded at the first question whether the pointer is on one.
    CSprite& MapGoodsPictures();
    std::unique_ptr<CSprite> mapGoodsPictures;
    std::unique_ptr<CPopupWindow> tooltipFrame;
    // The size the frame was asked for (the window itself keeps whole
    // tiles).
    std::array<int32_t, 2> tooltipFrameSize{};
    std::unique_ptr<CTextArea> tooltipArea;
    // The frame behind the date bar: the screen keeps it, the game frame's
    // popup list draws it while the year book is closed.
    std::unique_ptr<CPopupWindow> topBarFrame;
    std::unique_ptr<CSprite> sidebarMask;
    std::unique_ptr<CSprite> sidebarBanner;
    std::unique_ptr<CSprite> cornerPicture;
    std::unique_ptr<CSprite> flagPicture;
    std::unique_ptr<CSprite> warFlag;
    std::unique_ptr<CSprite> merchantIcon;
    std::unique_ptr<CSprite> colonistIcon;
    std::unique_ptr<CSprite> diplomatIcon;
    std::unique_ptr<CSprite> soldierIcon;
    std::unique_ptr<CSprite> treasuryIcon;
    std::unique_ptr<SpriteWorld> statusBarSelect;
    std::unique_ptr<SpriteWorld> navySelectMarker;
    std::unique_ptr<SpriteWorld> armySelectMarker;
    std::unique_ptr<SpriteWorld> armySelectMarker2;
    int32_t dateTextWidth = 0;
    uint8_t quickLoadNotice = 0;
    uint8_t quickSaveNotice = 0;
    uint32_t m_randSeed = 1;
    // --- end of the drawing, tooltips and trade block ---

private:
    std::unique_ptr<CInfoWindow> MakeInfoWindow(int32_t id);
    // The screen's entries in the display list: each draws its pass.
    class CScreenDrawable : public Drawable {
    public:
        CScreenDrawable(CMainScreen& screen) : m_screen(screen) {}
        void Draw(int32_t param) override { m_screen.DrawScreen(param); }
        // The animation ticks reach the display list alone: the offers
        // waiting in the column count their blinking in them, and an offer
        // whose blinking has run its course is declined.
        int HandleEvent(COVEvent& event) override;

    private:
        CMainScreen& m_screen;
    };

    void UpdateButtonStates();
    int HandleDragBox(int32_t x, int32_t y);
    // Selects the unit after a click: the selection sound, the Shift rules.
    int ClickUnit(CUnit& unit);
    void ClickProvince(int32_t code, int32_t x, int32_t y);
    void PlayInterfaceSound(uint32_t id) const;
    // The small animation at the map point of a move order: accepted or
    // refused.
    void PlayMoveAnimation(int32_t mapX, int32_t mapY, bool accepted);
    bool ShiftHeld() const;

    std::unique_ptr<CAreYouSureDialog> confirmDialog;
    std::unique_ptr<CMapMenu> mapMenu;
    std::unique_ptr<CMapMarkers> mapMarkers;
    std::unique_ptr<CScreenDrawable> m_drawable;
    std::unique_ptr<CInterfaceButton> m_placeholder;
};

// The screen while it lives; null before and after.
extern CMainScreen* g_mainScreen;
