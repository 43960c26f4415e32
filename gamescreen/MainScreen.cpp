// The main game screen: construction and teardown, the sidebar's buttons,
// the info-window switch and the drawing of the screen.
#include "gamescreen/MainScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "country/seams/CountryTick.h"
#include "country/seams/CountryVariants.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/MainScreenUnitWindows.h"
#include "net/InputEvent.h"
#include "net/Session.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/base/InfoWindow.h"
#include "windows/diplomacy/DiplomacyWindow.h"
#include "windows/diplomacy/LoansWindow.h"
#include "windows/diplomacy/PeaceWindow.h"
#include "windows/economy/CountryWindow.h"
#include "windows/economy/EconomyWindows.h"
#include "windows/economy/TradeWindows.h"
#include "windows/map/MapMarkers.h"
#include "windows/map/MapMenu.h"
#include "windows/military/BattleWindow.h"
#include "windows/military/NavalBattleWindow.h"
#include "windows/military/SiegeWindow.h"
#include "windows/popups/DiploPopup.h"
#include "windows/province/ForeignProvinceWindow.h"
#include "windows/province/ProvinceWindow.h"
#include "windows/province/SeaZoneWindow.h"
#include "windows/units/ArmyWindow.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"

CMainScreen* g_mainScreen = nullptr;
constinit MainScreenHooks g_mainScreenHooks;

namespace {

constexpr char kButtonFile[] = "config\\buttons.txt";
// The column of waiting offers, right of the sidebar under the top bar.
constexpr int32_t kOfferColumnX = CMainScreen::kSidebarWidth + 8;
constexpr int32_t kOfferColumnY = 60;
constexpr char kEmptyPanel[] = "gfx\\interface\\iw_none.bmp";
constexpr char kLabelFont[] = "gfx\\fonts\\garamond14bold.bmp";

// The ids that have a window besides the empty panel (window 0).
constexpr std::array<int32_t, 25> kWindowIds = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// The buttons the screen listens to.
constexpr std::array<int32_t, 42> kListenedButtons = {
    70, 60, 61, 62, 48, 59, 6,  7,  64, 92, 66, 68, 69, 67, 65, 41, 42, 43, 73, 74, 75,
    76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 88, 87, 93, 0,  1,  2,  3,  4,  5,  72};

struct SidebarPlace {
    int32_t id;
    int32_t x;
    int32_t y;
};
// Buttons 71 and 72 (quick save and load) are parked off the screen.
constexpr std::array<SidebarPlace, 19> kSidebarPlaces = {{
    {60, 136, 481}, {61, 96, 481},      {62, 60, 481},      {48, 88, 571}, {59, 192, 496},
    {6, 20, 579},   {7, 168, 579},      {64, 84, 3},        {66, 156, 10}, {67, 192, 28},
    {68, 38, 10},   {69, 6, 28},        {41, 32, 450},      {42, 92, 447}, {43, 148, 449},
    {65, 0, 496},   {71, 10000, 10000}, {72, 10000, 10000}, {93, 768, 8},
}};

// The windows that show the selection hand their input to the move order.
bool ShowsSelection(int32_t id) {
    return id == WINDOW_ARMY || id == WINDOW_LAND_BATTLE || id == WINDOW_SIEGE ||
           id == WINDOW_NAVAL_BATTLE || id == WINDOW_NAVY;
}

// The empty panel's text, "PLEASESELECT", centred in a column from x = 32.
void LabelEmptyPanel(CInfoWindow& panel) {
    if (!panel.image || !panel.MakeImagePrivate() || !panel.image)
        return;
    CTextArea text(160, 200, 0);
    text.font = g_fonts.Get(kLabelFont);
    text.SetTextColoured(g_textDatabase.GetText("PLEASESELECT"), colours::kWhitePixel);
    text.SetDestination(panel.image);
    text.SetPosition(32, panel.GetHeight() / 2 - text.GetContentHeight() / 2);
    text.Draw(0);
}

std::unique_ptr<CCountry> MakeMainScreen(uint32_t number) {
    return std::make_unique<CMainScreen>(number);
}

const bool g_registered = [] {
    g_countryVariants.mainScreen = &MakeMainScreen;
    g_infoWindowScreen.handleCommand = [](CMainScreen& screen, int32_t id) {
        screen.OnButtonCommand(id);
    };
    g_infoWindowScreen.carryOutConfirmed = [](CMainScreen& screen, int32_t kind) {
        screen.CarryOutConfirmed(kind);
    };
    g_infoWindowScreen.issueMoveOrder = [](CMainScreen& screen, COVEvent& event) {
        return screen.IssueMoveOrder(event);
    };
    g_mainScreenHooks.openMapMenu = [](COVEvent& event) {
        return g_mainScreen ? g_mainScreen->OpenMapMenu(event) : EVENT_NOT_HANDLED;
    };
    // The province and battle windows.
    g_infoWindowScreen.playerCountry = [](CMainScreen& screen) -> CCountry* { return &screen; };
    g_infoWindowScreen.showInfoWindow = [](CMainScreen& screen, int32_t id) {
        screen.ShowInfoWindow(id);
    };
    g_infoWindowScreen.setStatusText = [](CMainScreen& screen, const char* title,
                                          const char* text) { screen.SetStatusText(title, text); };
    g_infoWindowScreen.confirm = [](CMainScreen& screen, int32_t kind, int32_t province,
                                    int32_t facility) {
        screen.commandProvince = province;
        screen.facilityKind = facility;
        screen.Confirm(kind);
    };
    g_infoWindowScreen.button = [](CMainScreen& screen, int32_t id) -> CInterfaceButton* {
        return screen.buttons ? screen.buttons->Get(id) : nullptr;
    };
    g_infoWindowScreen.menuProvince = [](CMainScreen& screen) {
        return screen.GetMapMenu() ? screen.menuProvince : 0;
    };
    g_infoWindowScreen.deselectUnits = [](CMainScreen& screen) {
        if (!screen.selection.IsEmpty())
            screen.selection.DeselectAll();
    };
    // The loans and peace windows.
    g_infoWindowScreen.diplomacyCountry = [](CMainScreen& screen) {
        const int32_t country = screen.GetDiplomacyCountry();
        return country > 0 ? static_cast<uint32_t>(country) : 0u;
    };
    g_infoWindowScreen.openedFromMapMenu = [](CMainScreen& screen) {
        return screen.menuWasOpen != 0;
    };
    // The treasury, centre-of-trade, merchant and colonist windows.
    g_infoWindowScreen.activeWindow = [](CMainScreen& screen) { return screen.activeWindow; };
    g_infoWindowScreen.previousWindow = [](CMainScreen& screen) { return screen.previousWindow; };
    // The country window shows the country of the number.
    g_mainScreenHooks.showCountry = [](int32_t number) {
        if (!g_mainScreen || number < 0 || number >= static_cast<int32_t>(kCountrySlots))
            return;
        if (auto* window =
                dynamic_cast<CCountryWindow*>(g_mainScreen->GetInfoWindow(WINDOW_COUNTRY)))
            if (CCountry* country = g_countries[static_cast<size_t>(number)])
                window->ShowCountry(country);
    };
    // The player's own country was started, or its month turned: its
    // screen shows the window it shows again, with the new figures.
    g_countryTick.refreshScreen = [](CCountry& country) {
        if (g_mainScreen && static_cast<CCountry*>(g_mainScreen) == &country)
            g_mainScreen->RefreshInfoWindow();
    };
    g_infoWindowScreen.shownCentreOfTrade = [](CMainScreen& screen) {
        return screen.shownCentreOfTrade;
    };
    g_infoWindowScreen.pushMapMode = [](CMainScreen& screen) { screen.PushMapMode(); };
    g_infoWindowScreen.updateShading = [](CMainScreen& screen) { screen.UpdateProvinceShading(); };
    g_infoWindowScreen.popMapMode = [](CMainScreen& screen) { screen.PopMapMode(); };
    g_infoWindowScreen.requestShadingUpdate = [](CMainScreen& screen) {
        screen.RequestShadingUpdate();
    };
    g_infoWindowScreen.setColonisationDestination = [](CMainScreen& screen, int32_t province) {
        screen.colonisationDestination = province;
    };
    g_infoWindowScreen.isPointOnInterface = [](CMainScreen& screen, int32_t x, int32_t y) {
        return screen.IsPointOnInterface(x, y);
    };
    g_infoWindowScreen.confirmReligion = [](CMainScreen& screen, int32_t religion) {
        screen.newReligion = religion;
        screen.Confirm(4);
    };
    g_infoWindowScreen.nextRand15 = [](CMainScreen& screen) { return screen.NextRand15(); };
    return true;
}();

// Answers a window's interface buttons for it until it is built: the first
// command builds the window (which then holds the buttons it binds itself)
// and hands the command on.
class CWindowCommandRelay final : public CButtonCommandListener {
public:
    CWindowCommandRelay(CMainScreen& screen, int32_t window) : m_screen(screen), m_window(window) {}
    void OnButtonCommand(int32_t id) override {
        if (CInfoWindow* window = m_screen.GetInfoWindow(m_window))
            window->OnButtonCommand(id);
    }

private:
    CMainScreen& m_screen;
    int32_t m_window;
};

// The windows whose commands the map's command menu carries and the buttons
// each answers, in the order the screen binds them: of two windows that
// answer one button the later holds it (the navy window holds the unit
// commands it shares with the army window).
std::vector<std::pair<int32_t, std::vector<int32_t>>> MenuWindowButtons() {
    std::vector<int32_t> diplomacy;
    for (const CDiplomacyWindow::ButtonAction& entry : CDiplomacyWindow::kButtonActions)
        diplomacy.push_back(entry.button);
    const std::vector<int32_t> units(CUnitWindow::kCommandButtons.begin(),
                                     CUnitWindow::kCommandButtons.end());
    std::vector<int32_t> navy = units;
    navy.push_back(CNavyWindow::kUnload);
    return {
        {WINDOW_DIPLOMACY, diplomacy},
        {WINDOW_ARMY, units},
        {WINDOW_SIEGE,
         {CSiegeWindow::kCommandButtons.begin(), CSiegeWindow::kCommandButtons.end()}},
        {WINDOW_NAVY, navy},
        {WINDOW_PROVINCE,
         {CProvinceWindow::kBuildingButtons.begin(), CProvinceWindow::kBuildingButtons.end()}},
    };
}

} // namespace

CMainScreen::CMainScreen(uint32_t number) : CCountry(number) {
    g_mainScreen = this;
    g_interfaceState = this;
    loansCountry = static_cast<int32_t>(number);

    buttons = std::make_unique<CInterfaceButtonTable>(kButtonFile);
    m_placeholder = std::make_unique<CInterfaceButton>(InterfaceButtonKind::Press, nullptr);
    mapMarkers = std::make_unique<CMapMarkers>(this);
    offerPopups = std::make_unique<COfferPopupColumn>(kOfferColumnX, kOfferColumnY);

    // The windows are built when first shown; their buttons answer from the
    // first frame all the same.
    for (const auto& [window, ids] : MenuWindowButtons()) {
        auto relay = std::make_unique<CWindowCommandRelay>(*this, window);
        for (int32_t id : ids)
            if (CInterfaceButton* button = buttons->Get(id))
                button->listener = relay.get();
        windowCommandRelays.push_back(std::move(relay));
    }
    for (int32_t id : kListenedButtons)
        Button(id).listener = this;
    Button(71).listener = this;
    Button(93).hotkey = 19;
#ifndef NDEBUG
    // A command of the map's menu that no one answers does nothing when
    // chosen: a hole the program must not start with.
    if (const std::vector<int32_t> unanswered = UnansweredMenuCommands(); !unanswered.empty()) {
        for (int32_t id : unanswered)
            std::fprintf(stderr, "map menu command %d has no listener\n", id);
        std::abort();
    }
#endif

    LoadScreenPictures();
    // Every game opens on the normal map, whatever mode the last one left.
    RecolourMap(static_cast<int32_t>(number), 1);
    m_drawable = std::make_unique<CScreenDrawable>(*this);
    if (g_displayList)
        for (const auto& [layer, pass] : kDrawEntries)
            g_displayList->Add(m_drawable.get(), layer, pass);
    if (g_displayList) {
        g_displayList->Add(&moveAnimations, kMoveAnimationLayer, 0);
        g_displayList->Add(mapMarkers.get(), kMapMarkersLayer, 0);
    }
    AddPanelToFrame(this);
    autosaveCountdown = AutosaveYears(g_config ? g_config->GetWord(ConfigOffset::kAutosave) : 0);
    activeWindow = 0;
    previousWindow = 0;
    if (IsSessionActive())
        chatDisplay = std::make_unique<CChatDisplay>();
    EnterScreenCountry(*this);
}

CMainScreen::~CMainScreen() {
    LeaveScreenCountry(*this);
    RemovePanelFromFrame(this);
    confirmDialog.reset();
    mapMenu.reset();
    offerPopups.reset();
    if (topBarFrame)
        RemovePopupFromFrame(topBarFrame.get());
    // The units go with the country; nothing of theirs is touched here.
    selection.RemoveAll();
    menuUnits.RemoveAll();
    m_drawable.reset();
    mapMarkers.reset();
    if (g_displayList)
        g_displayList->RemoveObject(&moveAnimations);
    for (auto& window : infoWindows)
        window.reset();
    buttons.reset();
    if (g_interfaceState == this)
        g_interfaceState = nullptr;
    if (g_mainScreen == this)
        g_mainScreen = nullptr;
}

CInterfaceButton& CMainScreen::Button(int32_t id) {
    if (buttons)
        if (CInterfaceButton* button = buttons->Get(id))
            return *button;
    const char* name = GetInterfaceButtonName(id);
    DebugPrint("missing interface button %s (%d)\n", name ? name : "?", id);
    // Hidden, disabled and heard by no one, whatever the caller did to it
    // before.
    m_placeholder->SetPosition(-1000, -1000);
    m_placeholder->listener = nullptr;
    m_placeholder->hotkey = -1;
    m_placeholder->disabled = 1;
    return *m_placeholder;
}

void CMainScreen::PlaceSidebarButtons() {
    for (const SidebarPlace& place : kSidebarPlaces)
        if (CInterfaceButton& button = Button(place.id); &button != m_placeholder.get())
            button.SetPosition(place.x, place.y);
}

void CMainScreen::HideAllButtons() {
    if (buttons)
        buttons->HideAll();
}

void CMainScreen::SetStatusText(const char* title, const char* text) {
    std::snprintf(caption1, sizeof caption1, "%s", title ? title : "");
    std::snprintf(caption2, sizeof caption2, "%s", text ? text : "");
}

std::unique_ptr<CInfoWindow> CMainScreen::MakeInfoWindow(int32_t id) {
    if (id == WINDOW_NONE) {
        auto panel = std::make_unique<CInfoWindow>(this, kEmptyPanel);
        LabelEmptyPanel(*panel);
        return panel;
    }
    if (std::find(kWindowIds.begin(), kWindowIds.end(), id) == kWindowIds.end())
        return nullptr;
    // The army, navy and recruitment windows.
    if (auto window = MakeUnitWindow(this, id))
        return window;
    // The goods, budget, country, technology and religion windows.
    if (auto economy = MakeEconomyWindow(this, id))
        return economy;
    switch (id) {
    case WINDOW_PROVINCE:
        return std::make_unique<CProvinceWindow>(this);
    case WINDOW_FOREIGN_PROVINCE:
        return std::make_unique<CForeignProvinceWindow>(this);
    case WINDOW_DIPLOMACY:
        return std::make_unique<CDiplomacyWindow>(this);
    case WINDOW_SEA_ZONE:
        return std::make_unique<CSeaZoneWindow>(this);
    // The battle and siege windows.
    case WINDOW_LAND_BATTLE:
        return std::make_unique<CLandBattleWindow>(this);
    case WINDOW_NAVAL_BATTLE:
        return std::make_unique<CNavalBattleWindow>(this);
    case WINDOW_SIEGE:
        return std::make_unique<CSiegeWindow>(this);
    case WINDOW_LOANS:
        return std::make_unique<CLoansWindow>(this);
    case WINDOW_PEACE:
        return std::make_unique<CPeaceWindow>(this);
    default:
        break;
    }
    // The treasury, centre-of-trade, merchant and colonist windows.
    if (auto trade = MakeTradeWindow(this, id))
        return trade;
    if (ShowsSelection(id))
        return std::make_unique<CSelectionWindow>(this, kEmptyPanel);
    return std::make_unique<CInfoWindow>(this, kEmptyPanel);
}

CInfoWindow* CMainScreen::GetInfoWindow(int32_t id) const {
    if (id < 0 || id >= kInfoWindowCount)
        return nullptr;
    // A window is built when it is first asked for: a game that never opens
    // one never decodes its pictures.
    auto& window = infoWindows[static_cast<size_t>(id)];
    if (!window)
        window = const_cast<CMainScreen*>(this)->MakeInfoWindow(id);
    return window.get();
}

void CMainScreen::ShowInfoWindow(int32_t id) {
    if (id < 0 || id >= kInfoWindowCount) {
        DebugPrint("Array bounds violation.\n");
        id = WINDOW_NONE;
    }
    menuWasOpen = mapMenu ? 1 : 0;
    if (CInfoWindow* active = GetInfoWindow(activeWindow))
        active->Hide();
    previousWindow = activeWindow;
    // The captions are the window's: one that sets none (the technology
    // windows) shows none rather than the last window's.
    SetStatusText("", "");

    if (id == WINDOW_NONE) {
        switch (g_mapMode) {
        case 2:
            ShowInfoWindow(WINDOW_GOODS);
            return;
        case 3:
            ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
            return;
        case 5:
            ShowInfoWindow(WINDOW_DIPLOMACY);
            return;
        case 10:
            RecolourMap(static_cast<int32_t>(GetNumber()), 1);
            break;
        default:
            break;
        }
    }

    PlaceCornerPicture();
    g_viewingCountry = static_cast<int32_t>(GetNumber());
    if (mapMarkers)
        mapMarkers->SetKind(0);
    activeWindow = id;
    HideAllButtons();
    PlaceSidebarButtons();

    if (id == WINDOW_ARMY || id == WINDOW_LAND_BATTLE || id == WINDOW_NAVAL_BATTLE ||
        id == WINDOW_NAVY) {
        if (selection.IsEmpty())
            activeWindow = WINDOW_NONE;
    } else if (id != WINDOW_SIEGE && !selection.IsEmpty()) {
        selection.DeselectAll();
    }

    if (CInfoWindow* window = GetInfoWindow(activeWindow)) {
        window->SetPosition(kWindowX, kWindowY);
        window->Show();
    }
    // The trace names the window a run ends up showing (a window's Show may
    // pass the sidebar on to another).
    platform::Trace("sidebar window " + std::to_string(activeWindow));
}

void CMainScreen::RefreshInfoWindow() {
    // A window holding what the player composes (an order, a loan, terms
    // of peace) or a choice awaiting its answer would drop it if shown
    // again; the recruitment windows read their figures as they draw.
    if (const CInfoWindow* shown = GetInfoWindow(activeWindow);
        shown && shown->HoldsPlayersChoice())
        return;
    if (activeWindow == WINDOW_SIEGE)
        if (const auto* siege = dynamic_cast<const CSiegeWindow*>(GetInfoWindow(WINDOW_SIEGE)))
            g_selectedProvince = siege->siegeProvince;
    ShowInfoWindow(activeWindow);
}

void CMainScreen::SetMapMenu(std::unique_ptr<CMapMenu> menu) {
    mapMenu = std::move(menu);
}

int CMainScreen::DispatchToMapMenu(COVEvent& event) {
    if (!mapMenu)
        return EVENT_NOT_HANDLED;
    const int answer = mapMenu->HandleEvent(event);
    if (answer != DRAWABLE_DELETE_ME)
        return answer;
    CloseMapMenu();
    return EVENT_CONSUMED;
}

void CMainScreen::CloseMapMenu() {
    if (!mapMenu)
        return;
    mapMenu.reset();
    menuUnits.RemoveAll();
    commandUnits = &selection;
    commandProvince = g_selectedProvince;
    SetSelectedObject(nullptr);
    if (!selection.IsEmpty())
        SetSelectedObject(selection.GetFirst());
}

void CMainScreen::Confirm(const std::string& question, int32_t kind) {
    confirmDialog = std::make_unique<CAreYouSureDialog>(question, kind, this);
}

bool CMainScreen::IsDragging() const {
    if (!buttonDown)
        return false;
    const MousePosition* mouse = GetMousePosition();
    return std::abs(mouse->x - dragStartX) + std::abs(mouse->y - dragStartY) > kDragDistance;
}
