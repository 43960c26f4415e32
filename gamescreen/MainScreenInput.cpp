// The main game screen's message handler, the map clicks, the drag box and
// the move orders.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/economy/Technology.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/DisplayList.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/MainScreen.h"
#include "gamescreen/ScreenShellHooks.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/WidgetEvents.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/base/InfoWindow.h"
#include "windows/economy/GoodsWindow.h"
#include "windows/map/MapMarkers.h"
#include "windows/map/MapMenu.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Minimap.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/map/MapSprite.h"

namespace {

// The mouse wheel is type 12, without a name.
// The map-mode flag bits the mouse handling reads.
constexpr uint32_t kPickUnits = 1;
// Without this bit a double click on a port is not looked at.
constexpr uint32_t kPickConstructions = 16;

// Interface sounds.
constexpr int32_t kSoundProvince = 0;
constexpr int32_t kSoundRefused = 2;
constexpr int32_t kSoundArmy = 5;
constexpr int32_t kSoundFleet = 6;

// Every autosave is written under this one name.
constexpr char kAutosaveFile[] = "scenarios\\save games\\autosave.ovg";

// How long the move-order warnings stay.
constexpr int32_t kWarningTime = 666;

// The payload is read by its typed key, so this is meant for mouse events, which carry a position.
int32_t EventX(const COVEvent& event) {
    return event.Payload().Get(CInputEvent::kX);
}

int32_t EventY(const COVEvent& event) {
    return event.Payload().Get(CInputEvent::kY);
}

// Tells input from the game's own messages by ranges of event numbers, so it depends on the order
// in which the types are numbered. Animation ticks count as input here. HandleMessage uses the
// answer twice: to choose when the offers see a message, and to keep input away from the country's
// handler.
bool IsInputType(uint32_t type) {
    return (type >= EVT_UNNAMED_12 && type <= EVT_MOUSERBUP) ||
           (type >= EVT_MOUSELBDOWN && type <= EVT_KEYUP) || type == EVT_TICK_ANIMATIONS;
}

// Turns a province number into its record, or null when it is outside the valid range. Callers can
// pass a capital or a picked province as it is and test the result.
CProvince* ProvinceRecord(int32_t id) {
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

// One matching leader anywhere in the list is enough; units without a commander are passed over.
bool HasCommanderOf(const CUnitList& list, int32_t category) {
    for (CUnit* unit : list.Items())
        if (const CLeader* leader = unit->GetCommander(); leader && leader->category == category)
            return true;
    return false;
}

bool IsMinimapPoint(int32_t x, int32_t y) {
    return g_minimap && g_minimap->HitTest(x, y);
}

void ShowWarning(const char* key) {
    // The game frame's popup list owns the box from here on.
    new CMessageBox(g_textDatabase.GetText(key), kWarningTime);
}

} // namespace

bool CMainScreen::ShiftHeld() const {
    return g_inputState.shiftHeld != 0;
}

void CMainScreen::PlayInterfaceSound(uint32_t id) const {
    widget::PlaySound(static_cast<int32_t>(id));
}

// The sprite is made when it is first asked for and then kept, so the hit test for goods pictures
// can always be given one.
CSprite& CMainScreen::MapGoodsPictures() {
    if (!mapGoodsPictures)
        mapGoodsPictures = std::make_unique<CSprite>();
    return *mapGoodsPictures;
}

// Passes a message down a chain in which the order is the rule: travellers, offers, year book,
// game end, country, confirm dialog, open window and last the map clicks. Whoever takes the
// message returns at once and hides it from the rest, so a new handler must be put in with care
// for what stands before it.
int CMainScreen::HandleMessage(COVEvent& event) {
    const uint32_t type = event.GetType();
    // The travellers on the map see every message.
    travellers.HandleEvent(event);

    // The offers that arrive make their popups; the popups see every
    // message. Input reaches them after the year book (below).
    if (!IsInputType(type))
        if (const int answer = HandleOffers(event); answer != EVENT_NOT_HANDLED)
            return answer;

    // The chat lines over the map see every message; they take none.
    if (chatDisplay)
        chatDisplay->HandleEvent(event);

    // The year book: while open it takes the mouse; once a year it samples.
    // The menu of its pages, opened over the book, goes when the book
    // closes (its exit button, Escape).
    const bool bookWasOpen = g_yearBookOpen != 0;
    // The book may close while it handles the message, so its state was read beforehand; comparing
    // the two finds the very message that closed it.
    const int bookAnswer = CYearBook::HandleCommand(event);
    if (bookWasOpen && !g_yearBookOpen)
        mapMenu.reset();
    if (bookAnswer != EVENT_NOT_HANDLED)
        return bookAnswer;

    // The end of the game.
    switch (type) {
    case EVT_GAME_END:
        DecideWinnerAtEnd();
        return EVENT_CONSUMED;
    case EVT_GAME_WINNER:
        // The winner is stored only when the message carries one; the message counts as consumed
        // either way.
        if (g_scenario && event.Payload().Holds(GameWinnerPayload::kWinner))
            g_scenario->winner =
                static_cast<uint32_t>(event.Payload().Get(GameWinnerPayload::kWinner));
        return EVENT_CONSUMED;
    case EVT_UNNAMED_305:
    case EVT_UNNAMED_306:
        return OnSurrender(event);
    case EVT_TIMER_TICK_LOOP:
        // The religious events come up on the day their progress is due.
        if (g_screenShellHooks.checkReligiousEvents)
            g_screenShellHooks.checkReligiousEvents();
        break;
    default:
        break;
    }
    // A mission game ends once the goal is reached.
    if (g_gameType == 3 && !gameEndSent && m_rankProgress >= 100.0f) {
        // The flag is set together with the sending, so the winner is announced once, although
        // this test runs again for later messages.
        SendGameWinner(static_cast<int32_t>(GetNumber()));
        gameEndSent = 1;
    }
    CheckVictoryThreshold();

    // Input goes to the offers waiting for an answer, under the open year
    // book and the command menu: with the pointer on the open command menu
    // it is the menu's alone (the game frame offers it to the menu first),
    // so an offer's icon beneath the menu does not take a click on its
    // entry.
    if (IsInputType(type)) {
        const MousePosition* mouse = GetMousePosition();
        const bool onMenu = mapMenu && mapMenu->IsOnMenu(mouse->x, mouse->y);
        if (!onMenu)
            if (const int answer = HandleOffers(event); answer != EVENT_NOT_HANDLED) {
                // An offer that takes the input also ends a drag that was starting, so the map
                // does not go on with a box.
                buttonDown = 0;
                return answer;
            }
    }

    int result = EVENT_NOT_HANDLED;
    // The country sees the game's messages but no input. If it consumes one, the matter ends here;
    // any other answer is kept as the starting result for the window and the map below.
    if (!IsInputType(type)) {
        const int answer = CCountry::HandleMessage(event);
        if (answer == EVENT_CONSUMED)
            return answer;
        result = answer;
    }

    // While a question is open it gets the message and nothing below runs, whatever it answers.
    // The dialog asks for its own removal through its answer and is destroyed here, after its
    // handler has returned.
    if (confirmDialog) {
        const int answer = confirmDialog->HandleEvent(event);
        if (answer == DRAWABLE_DELETE_ME)
            confirmDialog.reset();
        return answer;
    }

    UpdateButtonStates();

    // What the player sees changed since the last message: the map is
    // drawn anew when a province's shading changed (here or in the game
    // frame's update before).
    if (shadingPending) {
        shadingPending = 0;
        UpdateProvinceShading();
        if (shadingChanged) {
            shadingChanged = 0;
            SetMapRedraw(Rect{});
        }
    }

    switch (type) {
    case EVT_MOUSEMOVE:
        // Moving onto the interface gives up a drag that began on the map.
        if (IsPointOnInterface(EventX(event), EventY(event)))
            buttonDown = 0;
        break;
    case EVT_MOUSELBDOWN:
        // A drag can start only off the interface and while units can be picked. The start is kept
        // in screen pixels, as DrawScreen and HandleDragBox expect.
        if (!IsPointOnInterface(EventX(event), EventY(event)) && (g_mapModeFlags & kPickUnits)) {
            const MousePosition* mouse = GetMousePosition();
            dragStartX = mouse->x;
            dragStartY = mouse->y;
            buttonDown = 1;
        }
        break;
    case EVT_KEYUP:
        if (const int answer = HandleKey(event); answer != EVENT_NOT_HANDLED)
            return answer;
        break;
    case EVT_TIMER_TICK_LOOP:
        if (CInfoWindow* window = GetInfoWindow(activeWindow))
            window->HandleEvent(event);
        // The tooltip and the pointer both ask what lies under the mouse, so the cache is open for
        // these two calls and lets them share the answer. It is emptied before and after, so that
        // no later click works with an old pick.
        pickCache = {};
        pickCache.open = true;
        UpdateTooltip();
        UpdatePointer();
        pickCache = {};
        break;
    case EVT_TICK_ANIMATIONS:
        AnimateScreenPictures(event);
        if (CInfoWindow* window = GetInfoWindow(activeWindow))
            window->HandleEvent(event);
        // Returning here keeps the tick from reaching the open window a second time further down.
        return EVENT_NOT_HANDLED;
    case EVT_TIMER_MONTH:
        SendAutomaticMerchants();
        UpdateCentreLabels();
        break;
    case EVT_REFRESHWINDOWS:
        UpdateCentreLabels();
        break;
    case EVT_TIMER_YEAR:
        Autosave();
        break;
    case EVT_GAME_STARTED:
        StartGame();
        break;
    default:
        break;
    }

    // The open window comes before the map: a message it handles does not become a map click. One
    // already consumed is not offered to it.
    if (result != EVENT_CONSUMED)
        if (CInfoWindow* window = GetInfoWindow(activeWindow))
            result = window->HandleEvent(event);

    if (result == EVENT_NOT_HANDLED) {
        switch (type) {
        case EVT_MOUSERBUP:
            if (g_mainScreenHooks.openMapMenu)
                result = g_mainScreenHooks.openMapMenu(event);
            break;
        case EVT_MOUSELBUP:
            result = HandleLeftRelease(event, result);
            break;
        case EVT_MOUSELBDOUBLECLICK:
            result = HandleDoubleClick(event, result);
            break;
        case EVT_UNNAMED_287:
            if (mapMarkers)
                mapMarkers->SetKind(0);
            break;
        default:
            break;
        }
    }

    // A release ends the drag even when a window took it. It is cleared only now because
    // HandleLeftRelease still has to ask whether a drag was going on.
    if (type == EVT_MOUSELBUP)
        buttonDown = 0;
    return result;
}

// Sets up the screen for the player's country. The pages are created once, even if a game is
// started again. The capital is worked out before the view is centred on it. When a window is
// already open, the view, the selection and the window are left as they are.
void CMainScreen::StartGame() {
    LoadCountryFlags();
    if (!pagesCreated) {
        CreatePages();
        RefreshChapters();
    }
    RecomputeCapital();
    // The provinces the player does not see are dimmed from the first frame.
    UpdateProvinceShading();
    SetMapRedraw(Rect{});
    if (activeWindow != WINDOW_NONE)
        return;
    MapPoint centre;
    if (const CProvince* capital = ProvinceRecord(m_capital))
        GetProvinceCentre(centre, capital->GetNumber());
    SetViewCentre(centre.x, centre.y);
    SelectProvince(m_capital);
    ShowInfoWindow(WINDOW_PROVINCE);
}

// Turns the setting into years between autosaves: 0 means none and gives -1, 1 gives 1, 2 gives 3,
// 3 gives 5 and 4 gives 10. A value past the table also gives -1.
int32_t CMainScreen::AutosaveYears(uint32_t setting) {
    constexpr int32_t kYears[] = {-1, 1, 3, 5, 10};
    return setting < std::size(kYears) ? kYears[setting] : -1;
}

// Runs once a year and counts the years down. With a setting of 3 years a save leaves the
// countdown at 2; the next two years bring it to 1 and 0, and the third one saves again. With 1
// year it stays at 0 and each year saves. Only the host saves, and not in the tutorial.
void CMainScreen::Autosave() {
    if (!IsHost() || CScenario::IsTutorial() || !g_scenario)
        return;
    // Below 0: the setting asks for no autosave.
    if (autosaveCountdown < 0)
        return;
    if (autosaveCountdown > 0) {
        --autosaveCountdown;
        return;
    }
    autosaveNotice = 1;
    // The name is set before the save is asked for. This function only raises the request; the
    // writing is done elsewhere.
    g_scenario->SetFileName(kAutosaveFile);
    g_scenario->saveRequested = 1;
    // The setting is read again after each save, so a change made in between counts from the next
    // save on. Without a configuration it is taken as 0, which turns autosaves off.
    const int32_t years = AutosaveYears(g_config ? g_config->GetWord(ConfigOffset::kAutosave) : 0);
    autosaveCountdown = years < 0 ? -1 : years - 1;
}

// Works out the buttons' states from scratch: each is enabled first and then disabled where a
// condition asks for it. The order matters, because an Enable placed after the conditions would
// undo them.
void CMainScreen::UpdateButtonStates() {
    if (!buttons)
        return;
    CInterfaceButtonTable& table = *buttons;
    table.Enable(64);
    table.Enable(65);
    // The shown centre of trade follows the selected province, except while the trade window is
    // open, which keeps the centre it was opened for.
    if (activeWindow != WINDOW_TRADE_CENTRE)
        shownCentreOfTrade = g_selectedProvince;
    table.Enable(43);
    if (m_colonists < 1.0f)
        table.Disable(43);
    table.Enable(42);
    table.Enable(41);
    table.Enable(6);
    // Buttons 6 and 7 are switched off at the two ends of the zoom range, shifts 0 and 4.
    if (g_zoomShift == 0)
        table.Disable(6);
    table.Enable(7);
    if (g_zoomShift == 4)
        table.Disable(7);
    for (int32_t id : {67, 68, 69, 66, 79})
        table.Enable(id);
    // The open window switches off a button of its own here, on top of what the lines above
    // decided: button 43 can be off for want of a colonist or because window 14 is open.
    switch (activeWindow) {
    case 13:
        table.Disable(66);
        break;
    case 21:
        table.Disable(67);
        break;
    case 23:
        table.Disable(68);
        break;
    case 24:
        table.Disable(69);
        break;
    case 4:
    case 15:
        table.Disable(42);
        break;
    case 2:
        table.Disable(41);
        break;
    case 14:
        table.Disable(43);
        break;
    default:
        break;
    }
    if (activeWindow == 2 || activeWindow == 4 || activeWindow == 14 || activeWindow == 15) {
        for (int32_t id : {61, 60, 62})
            table.Disable(id);
    } else if (activeWindow == 16) {
        for (int32_t id : {43, 42, 41, 64, 65, 66, 67, 68, 69, 79, 61, 60, 62})
            table.Disable(id);
    } else {
        for (int32_t id : {61, 60, 62})
            table.Enable(id);
    }
}

// Selects or deselects a clicked unit. A plain click replaces the selection; with shift the unit
// is added, or taken out if it was in it. A selection holds armies or fleets and never both, so a
// shift click on a unit of the other kind changes nothing, though the click is still used up.
// While the diplomacy window is open units cannot be picked.
int CMainScreen::ClickUnit(CUnit& unit) {
    if (activeWindow == WINDOW_DIPLOMACY)
        return EVENT_NOT_HANDLED;
    const bool shift = ShiftHeld();
    if (shift && selection.Contains(&unit)) {
        DeselectUnit(&unit);
        ShowUnitWindow();
    } else {
        if (!shift) {
            selection.DeselectAll();
            if (!UnitInCombat(unit))
                PlayInterfaceSound(unit.IsFleet() ? kSoundFleet : kSoundArmy);
        }
        // The first unit of an empty selection decides its kind, so this must come before the
        // comparison below.
        if (selection.IsEmpty())
            isNaval = unit.IsFleet() ? 1 : 0;
        const bool kindMatches = unit.IsFleet() == (isNaval != 0);
        if (kindMatches) {
            SelectUnit(&unit);
            ShowUnitWindow();
        } else if (!shift) {
            ShowUnitWindow();
        }
    }
    buttonDown = 0;
    return EVENT_CONSUMED;
}

// Selects the player's units whose figures touch the drag box. Without shift the old selection
// goes first.
int CMainScreen::HandleDragBox(int32_t x, int32_t y) {
    if (!ShiftHeld())
        selection.DeselectAll();
    // The box may be dragged in any direction, so the corners are sorted: a start at 300 and an
    // end at 100 become 100 and 300. This changes the stored start point, which is done with once
    // the box is used.
    if (x < dragStartX)
        std::swap(x, dragStartX);
    if (y < dragStartY)
        std::swap(y, dragStartY);
    std::vector<CUnit*> units;
    m_units.ForEach([&](CUnit* unit) {
        if (unit)
            units.push_back(unit);
    });
    // Armies first, so that they win a box that holds both kinds.
    for (bool fleets : {false, true})
        for (CUnit* unit : units) {
            // Units of the other kind for this round, units already selected and units without a
            // figure on the map are left out.
            if (unit->IsFleet() != fleets || selection.Contains(unit) || !unit->HasFigure())
                continue;
            if (!unit->GetFigure()->GetSprite().IntersectsRect(dragStartX, dragStartY, x, y))
                continue;
            // The first hit fixes the kind and the others must match it: a box over one army and
            // two fleets takes the army alone. With shift the kind of the units already selected
            // holds, so fleets can then be added to fleets.
            if (selection.IsEmpty())
                isNaval = fleets ? 1 : 0;
            else if ((isNaval != 0) != fleets)
                continue;
            SelectUnit(unit);
        }
    buttonDown = 0;
    ShowUnitWindow();
    return EVENT_CONSUMED;
}

// Selects the clicked province and opens the window that suits the map mode. While the diplomacy
// window is open the province is selected but that window stays, so countries can be looked at
// from the map.
void CMainScreen::ClickProvince(int32_t code, int32_t x, int32_t y) {
    if (code == PICK_FOREIGN_PROVINCE) {
        PlayInterfaceSound(kSoundProvince);
        SelectProvinceAtScreenPoint(x, y);
        if (activeWindow != WINDOW_DIPLOMACY && g_mapMode != 7)
            ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
        return;
    }
    // A click on the province whose army is being bought would replace the buying window with the
    // province's, so it is ignored.
    if (activeWindow == WINDOW_BUY_ARMY && pickedProvince == g_selectedProvince)
        return;
    PlayInterfaceSound(kSoundProvince);
    SelectProvinceAtScreenPoint(x, y);
    if (activeWindow == WINDOW_DIPLOMACY)
        return;
    switch (g_mapMode) {
    case 2:
        ShowInfoWindow(WINDOW_GOODS);
        return;
    case 3:
        ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
        return;
    case 4:
        ShowInfoWindow(WINDOW_TRADE_CENTRE);
        return;
    case 7:
        return;
    default:
        break;
    }
    // Read after the selection above, so this is the province just clicked.
    const CProvince* province = ProvinceRecord(g_selectedProvince);
    // A besieged city shows its siege.
    if (const CCity* city = province ? province->GetCity() : nullptr;
        city && city->IsUnderSiege()) {
        if (!selection.IsEmpty())
            selection.DeselectAll();
        ShowInfoWindow(WINDOW_SIEGE);
        return;
    }
    // The controller decides here, not the owner: a province the player holds opens the full
    // window.
    if (province && province->GetController() == this)
        ShowInfoWindow(WINDOW_PROVINCE);
    else
        ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
}

// Handles a released left button that no window took. The special map modes come first, then the
// drag box, and last the single pick, whose code chooses the action. A release over the interface
// is used up, so it cannot reach the map behind.
int CMainScreen::HandleLeftRelease(COVEvent& event, int result) {
    const int32_t x = EventX(event);
    const int32_t y = EventY(event);
    if (IsPointOnInterface(x, y))
        return EVENT_CONSUMED;
    if (g_mapMode == 3) {
        const MapPoint at = ScreenToWorld(x, y);
        const int32_t id = ProvinceAtMapPoint(at.x, at.y);
        const CProvince* province = ProvinceRecord(id);
        // Sea zones and provinces the player has not discovered cannot be chosen in this mode.
        if (province && !province->IsSea() && province->discoveredBy[GetNumber()]) {
            SelectProvince(id);
            // On the province's goods picture the goods map and window
            // open; elsewhere the province's own window.
            if (IsOnGoodsPicture(MapGoodsPictures(), id, x, y)) {
                RecolourMap(static_cast<int32_t>(GetNumber()), 2);
                ShowInfoWindow(WINDOW_GOODS);
            } else {
                RecolourMap(static_cast<int32_t>(GetNumber()), 3);
                ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
            }
        }
        result = EVENT_CONSUMED;
    }
    if (activeWindow == WINDOW_GOODS)
        return result;
    // In this mode a click chooses the country for the loans through a province it owns. Provinces
    // without an owner are passed over.
    if (g_mapMode == 5) {
        const MapPoint at = ScreenToWorld(x, y);
        const CProvince* province = ProvinceRecord(ProvinceAtMapPoint(at.x, at.y));
        if (province && province->GetOwner()) {
            PlayInterfaceSound(kSoundProvince);
            SelectProvinceAtScreenPoint(x, y);
            loansCountry = static_cast<int32_t>(province->GetOwner()->GetNumber());
        }
        return result;
    }
    // The trade map: a click on a centre's owner marker sends a merchant
    // there; nothing else is picked.
    if (g_mapMode == 4) {
        if (PickAt(x, y) == PICK_CENTRE_OWNER_MARKER) {
            shownCentreOfTrade = pickedCentreProvince;
            SelectProvince(pickedCentreProvince);
            // CarryOutConfirmed is given just the number of the command, so the target must stand
            // in these members before the call.
            commandProvince = merchantProvince = pickedCentreProvince;
            CarryOutConfirmed(2);
        }
        return result;
    }
    if (IsDragging())
        return HandleDragBox(x, y);

    int32_t code = PickAt(x, y);
    // A foreign unit cannot be selected, so a click on it counts as one on the province beneath
    // it.
    if (code == PICK_FOREIGN_UNIT)
        code = PickProvinceAt(x, y);
    switch (code) {
    case PICK_OWN_UNIT:
    case PICK_OWN_UNIT_BY_LIST:
        return pickedUnit ? ClickUnit(*pickedUnit) : result;
    case PICK_OWN_TRADING_POST:
    case PICK_OWN_LARGE_CITY:
    case PICK_OWN_CITY:
    case PICK_UNOWNED:
    case PICK_FOREIGN_PROVINCE:
        ClickProvince(code, x, y);
        break;
    case PICK_PORT: {
        // The player's port: its first fleet, when it is ours, takes the
        // selection.
        const CProvince* land = ProvinceRecord(pickedProvince);
        // The land must belong to the player and so must the fleet. An empty port, or one whose
        // first fleet is another country's, leaves the selection as it was.
        const CPort* port = land && land->GetOwner() == this ? land->GetPort() : nullptr;
        auto* fleet = port ? dynamic_cast<CUnit*>(port->GetFirstFleet()) : nullptr;
        if (fleet && fleet->GetOwner() == this) {
            selection.DeselectAll();
            SelectUnit(fleet);
            isNaval = 1;
            ShowUnitWindow();
        }
        break;
    }
    case PICK_SEA_ZONE:
        PlayInterfaceSound(kSoundProvince);
        SelectProvince(pickedProvince);
        if (activeWindow != WINDOW_DIPLOMACY)
            ShowInfoWindow(WINDOW_SEA_ZONE);
        break;
    case PICK_CENTRE_OF_TRADE:
        shownCentreOfTrade = pickedCentreProvince;
        if (activeWindow != WINDOW_DIPLOMACY)
            ShowInfoWindow(WINDOW_TRADE_CENTRE);
        break;
    case PICK_CAPITAL_MARKER:
        // The country shown is the owner of the province under the marker; without an owner no
        // window opens, but the click is used up all the same.
        if (const CProvince* province = ProvinceRecord(pickedProvince);
            province && province->GetOwner()) {
            ShowInfoWindow(WINDOW_COUNTRY);
            if (g_mainScreenHooks.showCountry)
                g_mainScreenHooks.showCountry(
                    static_cast<int32_t>(province->GetOwner()->GetNumber()));
        }
        buttonDown = 0;
        return EVENT_CONSUMED;
    case PICK_CARRIED_UNIT: {
        // The carrier of the picked army takes the selection; an army that
        // no fleet carries counts as a plain click on it.
        CNavalUnit* carrier = pickedUnit ? UnitCarrier(*pickedUnit) : nullptr;
        if (!carrier)
            return pickedUnit ? ClickUnit(*pickedUnit) : result;
        // The carrier must be the selected unit before the unload button is pressed, because the
        // click itself names no unit.
        selection.DeselectAll();
        isNaval = 1;
        SelectUnit(carrier);
        ShowUnitWindow();
        Button(BUTTON_UNLOAD_ARMY).Click();
        buttonDown = 0;
        return EVENT_CONSUMED;
    }
    default:
        break;
    }
    return result;
}

// Opens the window for buying ships when the player double clicks a port of his own where ships
// can be built. In all other cases off the interface the earlier result is handed back unchanged.
int CMainScreen::HandleDoubleClick(COVEvent& event, int result) {
    const int32_t x = EventX(event);
    const int32_t y = EventY(event);
    if (IsPointOnInterface(x, y))
        return EVENT_CONSUMED;
    if ((g_mapModeFlags & kPickConstructions) && PickAt(x, y) == PICK_PORT) {
        const CProvince* port = ProvinceRecord(pickedProvince);
        if (port && port->GetOwner() == this && CanBuildShips(pickedProvince, 0, 0, 0)) {
            SelectProvince(pickedProvince);
            ShowInfoWindow(WINDOW_BUY_NAVY);
            return EVENT_CONSUMED;
        }
    }
    return result;
}

// Plays the small picture at the target of an order, 21 frames for an accepted one and 10 for a
// refused one. The position is in map coordinates, so it stays with the spot on the map when the
// view moves.
void CMainScreen::PlayMoveAnimation(int32_t mapX, int32_t mapY, bool accepted) {
    auto animation = std::make_unique<SpriteWorld>(
        accepted ? "gfx\\interface\\moveorderanim.bmp" : "gfx\\interface\\illegalmoveorder.bmp");
    if (CPalette* palette = ::GetPalette("armypalette 3.bmp"))
        animation->SetPalette(palette);
    animation->SetFrameCount(accepted ? 21 : 10);
    animation->SetFrame(0);
    animation->tickCounter = 0;
    // The animation runs at the sprite's own speed (a map sprite's speed
    // field is its definition's).
    animation->CSprite::speed = 4;
    animation->finished = 0;
    animation->removeWhenDone = 1;
    animation->SetPosition(mapX, mapY);
    // The group deletes it once it has played.
    moveAnimations.AddTail(animation.release());
}

// Turns a right click into a move order for the selection. It is left unhandled while the year
// book is open, with nothing selected, or for any other event, so the caller can use the click for
// something else. Boarding is looked at first, then the target is found on the map or the minimap.
int CMainScreen::IssueMoveOrder(COVEvent& event) {
    if (g_yearBookOpen || selection.IsEmpty() || event.GetType() != EVT_MOUSERBUP)
        return EVENT_NOT_HANDLED;
    const bool shift = ShiftHeld();
    // The flag carries whether shift was held: 0 with it, 1 without. Both sending calls below pass
    // it on.
    const uint8_t flag = shift ? 0 : 1;

    // Boarding: armies ordered onto a fleet at sea go to its sea zone; onto
    // a fleet in port (its figure or the port's picture) nowhere.
    if (!isNaval) {
        const MousePosition* mouse = GetMousePosition();
        if (!IsPointOnInterface(mouse->x, mouse->y)) {
            const int32_t code = PickAt(mouse->x, mouse->y);
            // A pick on the port's picture is turned into its first fleet, so that the test below
            // covers the picture and the figure alike.
            if (code == PICK_PORT) {
                const CProvince* land = ProvinceRecord(pickedProvince);
                const CPort* port = land ? land->GetPort() : nullptr;
                pickedUnit = port ? dynamic_cast<CUnit*>(port->GetFirstFleet()) : nullptr;
            }
            if ((code == PICK_OWN_UNIT || code == PICK_PORT) && pickedUnit &&
                pickedUnit->IsFleet()) {
                const int32_t seaZone = pickedUnit->GetLocation();
                const CProvince* sea = ProvinceRecord(seaZone);
                CUnitList fleets;
                CollectProvinceUnits(seaZone, fleets);
                // To board, the armies must share one province, the fleet must lie in a sea zone,
                // and the fleets there must together have room for the whole selection. The click
                // is used up even when one of these fails, so a refused boarding does not become
                // an ordinary move.
                if (selection.GetCommonProvince() && sea && sea->IsSea() &&
                    fleets.CanCarryArmies(selection))
                    selection.SendMoveAddDest(seaZone, flag);
                return EVENT_CONSUMED;
            }
        }
    }

    const int32_t x = EventX(event);
    const int32_t y = EventY(event);
    // The minimap lies on the interface but takes orders, so it is excepted from the rule that
    // clicks on the interface are not ours. Its points have their own conversion to map
    // coordinates.
    const bool onMinimap = IsMinimapPoint(x, y);
    if (IsPointOnInterface(x, y) && !onMinimap)
        return EVENT_NOT_HANDLED;
    const MapPoint at = onMinimap ? MinimapToWorld(x, y) : ScreenToWorld(x, y);

    int32_t code = onMinimap ? PICK_NOTHING : PickAt(x, y);
    // No pick is made on the minimap, so the target province is looked up from the map point
    // instead.
    if (onMinimap)
        pickedProvince = ProvinceAtMapPoint(at.x, at.y);
    // A fleet's figure lying in a land province stands for the port there, so both are handled as
    // a port from here on.
    if (code == PICK_OWN_UNIT && pickedUnit && pickedUnit->IsFleet()) {
        const CProvince* port = ProvinceRecord(pickedUnit->GetLocation());
        if (port && !port->IsSea()) {
            code = PICK_PORT;
            pickedProvince = pickedUnit->GetLocation();
        }
    }
    CUnit* first = selection.GetFirst();
    // The first unit answers for the whole selection.
    bool reachable = first && first->CanReach(pickedProvince);

    bool accepted = reachable;
    const CProvince* picked = ProvinceRecord(pickedProvince);
    // Undiscovered provinces have rules of their own. Armies need land technology 11 or a
    // conquistador, fleets naval technology 21 or an explorer; one such leader in the selection is
    // enough. If neither is there, a warning says so.
    if (picked && !picked->discoveredBy[GetNumber()]) {
        if (selection.ContainsArmy()) {
            if (!m_technology.LandLevelAtLeast11() &&
                !HasCommanderOf(selection, LEADER_CONQUISTADOR)) {
                ShowWarning("LANDMORON");
                accepted = false;
            } else {
                // With the right to explore, armies may be pointed at unknown land even if
                // CanReach said no, but at an unknown sea only if it said yes.
                accepted = !picked->IsSea() || reachable;
            }
        } else {
            if (!m_technology.NavalLevelAtLeast21() &&
                !HasCommanderOf(selection, LEADER_EXPLORER)) {
                ShowWarning("NAVALMORON");
                accepted = false;
            } else {
                // For fleets a land province with a sea zone at its port counts as reachable;
                // unknown sea zones are accepted in any case.
                if (picked->portSeaZone != 0)
                    reachable = true;
                accepted = picked->area == kSeaArea || reachable;
            }
        }
    }
    if (!accepted)
        PlayInterfaceSound(kSoundRefused);
    PlayMoveAnimation(at.x, at.y, accepted);

    // For fleets a click on a port is moved to the port symbol's own position, so every spot on
    // the picture leads to the same province.
    MapPoint destination = at;
    if (isNaval && code == PICK_PORT)
        if (const CProvince* port = ProvinceRecord(pickedProvince))
            destination = port->symbolPosition;
    const int32_t province = ProvinceAtMapPoint(destination.x, destination.y);
    // A map point that belongs to no province gives 0; the player is warned and no order is sent.
    if (province == 0) {
        ShowWarning("RIKTIGTERRA");
        return EVENT_CONSUMED;
    }
    selection.SendMoveAddDest(province, flag);
    return EVENT_CONSUMED;
}
