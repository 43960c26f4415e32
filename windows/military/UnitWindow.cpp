/*
 * Runs the sidebar for the selected units in three views: one unit with a strip of its neighbours,
 * a group, and two units exchanging strength. Show picks the view from the selection, and
 * HandleEvent checks on each event that the selection and the shown unit still exist before it
 * passes the event to the view. Presses of the interface buttons arrive in OnCommand, which mostly
 * sends requests instead of changing units itself. Since a request may delete units at once, units
 * remembered between events are held by id and looked up again. The main screen is reached through
 * hooks that may be unset, in which case the action does nothing.
 */
#include "windows/military/UnitWindow.h"

#include <algorithm>

#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "military/server/WindowRules.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/MapView.h"
#include "world/Province.h"

constinit UnitWindowScreenHooks g_unitWindowScreen;
// Set while Hide sends its requests, so that a Hide reached from inside that work returns at once.
// It is static, so the guard holds across all windows of this class.
bool CUnitWindow::s_removingEmptyUnits = false;

namespace {

constexpr char kColumnPicture[] = "gfx\\interface\\reorganisation\\btn_pil_ner.bmp";
constexpr char kUpArrow[] = "gfx\\interface\\reorganisation\\btn_pil_upp.bmp";
constexpr char kDownArrow[] = "gfx\\interface\\reorganisation\\btn_pil_ner.bmp";
constexpr char kLeftArrow[] = "gfx\\interface\\reorganisation\\btn_pil_left.bmp";
constexpr char kRightArrow[] = "gfx\\interface\\reorganisation\\btn_pil_right.bmp";
constexpr char kBackFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kTitleFont[] = "gfx\\fonts\\garamond24bold.bmp";
// A position off the screen for the Back button, which keeps it away from the pointer in the views
// that do not use it.
constexpr int32_t kParked = -1000;
constexpr int32_t kWindowArmy = 3;
constexpr int32_t kWindowNavy = 8;
constexpr uint32_t kSoundArmy = 7;
constexpr uint32_t kSoundFleet = 8;
constexpr int32_t kConfirmDisband = 3;

// Offsets of the three strength columns from the window's left edge. The arrows are placed by
// kArrowX, and the panels later take their column centres from those arrows.
constexpr std::array<int32_t, 3> kArrowX = {36, 102, 169};
constexpr std::array<int32_t, 3> kColumnX = {20, 86, 152};

std::unique_ptr<CButton> MakeButton(const char* image) {
    return std::make_unique<CButton>(image, 0, static_cast<char>(-1));
}

bool Inside(const CSprite& sprite, int32_t x, int32_t y) {
    const SpritePoint at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

// The rule checks for merging and disbanding take a vector of const pointers, so the list is
// copied into one. The units themselves are not copied.
std::vector<const CUnit*> Constant(const CUnitList& list) {
    std::vector<const CUnit*> out;
    for (CUnit* unit : list.Items())
        out.push_back(unit);
    return out;
}

// The group may be reorganised: all in the first one's province, none in a
// combat, none on its way.
bool CanReorganiseGroup(const CUnitList& list) {
    const std::vector<CUnit*> units = list.Items();
    // An empty list has no front element to read, and all_of over nothing would answer true, so it
    // is refused here.
    if (units.empty())
        return false;
    const int32_t province = units.front()->GetLocation();
    return std::all_of(units.begin(), units.end(), [province](const CUnit* unit) {
        return unit->GetLocation() == province && !unit->IsInCombat() && unit->IsPathEmpty();
    });
}

// Null for the null id, for an id that names nothing any more and for one that names something
// other than a unit. Callers use it to find out whether a remembered unit is still there.
CUnit* UnitOf(const ObjectId& id) {
    return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(ResolveId(id));
}

} // namespace

void SelectMenuUnits(CMainScreen* screen) {
    if (screen && g_unitWindowScreen.selectMenuUnits)
        g_unitWindowScreen.selectMenuUnits(*screen);
}

// The units standing where this one stands. For a unit aboard a carrier the place is the carrier's
// cargo and not the province around it; otherwise it is the province, held to units of the same
// kind, fleets or armies. The given unit is normally among the results, and no owner test is made,
// so callers that need the player's own units must check for that.
std::vector<CUnit*> UnitsSharingPlace(const CUnit& unit) {
    std::vector<CUnit*> out;
    if (const CNavalUnit* carrier = UnitCarrier(unit)) {
        CLinkedList<CLandUnit>::CListPosition node = nullptr;
        for (carrier->GetCargo().GetHeadPosition(node); node;
             CLinkedList<CLandUnit>::MoveNext(node))
            if (!node->removed && node->item)
                out.push_back(node->item);
        return out;
    }
    CUnitList here;
    CollectProvinceUnits(unit.GetLocation(), here);
    for (CUnit* other : here.Items())
        if (other->IsFleet() == unit.IsFleet())
            out.push_back(other);
    here.RemoveAll();
    return out;
}

// Creates the widgets without placing them: their positions hang on the window's own and are set
// in Show. Listening starts here and is repeated in Show, because another window may have taken
// the buttons in the meantime.
CUnitWindow::CUnitWindow(CMainScreen* screen, const std::string& background)
    : CInfoWindow(screen, background) {
    for (size_t i = 0; i < 3; ++i) {
        columnSprites[i] = std::make_unique<CSprite>(kColumnPicture);
        upArrows[i] = MakeButton(kUpArrow);
        downArrows[i] = MakeButton(kDownArrow);
    }
    backButton =
        std::make_unique<CTextButton>(g_textDatabase.GetText("BACK"), g_fonts.Get(kBackFont), 0);
    stripLeft = MakeButton(kLeftArrow);
    stripRight = MakeButton(kRightArrow);
    topLeft = MakeButton(kLeftArrow);
    topRight = MakeButton(kRightArrow);
    bottomLeft = MakeButton(kLeftArrow);
    bottomRight = MakeButton(kRightArrow);
    for (int32_t id : kCommandButtons)
        Listen(id);
}

CUnitWindow::~CUnitWindow() {
    // The interface buttons outlive the window in no case that matters, but
    // none of them may call a window that has gone.
    if (CInterfaceButtonTable* table = Buttons())
        for (CInterfaceButton* button : table->slots)
            if (button && button->listener == this)
                button->listener = nullptr;
}

// ------------------------------------------------------- the screen's parts

CCountry* CUnitWindow::Player() const {
    return mainScreen && g_unitWindowScreen.country ? g_unitWindowScreen.country(*mainScreen)
                                                    : nullptr;
}

CUnitList* CUnitWindow::Selection() const {
    return mainScreen && g_unitWindowScreen.selection ? g_unitWindowScreen.selection(*mainScreen)
                                                      : nullptr;
}

CInterfaceButtonTable* CUnitWindow::Buttons() const {
    return mainScreen && g_unitWindowScreen.buttons ? g_unitWindowScreen.buttons(*mainScreen)
                                                    : nullptr;
}

// Gives 0 without a screen or a hook, which HandleEvent reads as no unit window being open.
int32_t CUnitWindow::ActiveWindow() const {
    return mainScreen && g_unitWindowScreen.activeWindow
               ? g_unitWindowScreen.activeWindow(*mainScreen)
               : 0;
}

void CUnitWindow::ShowWindow(int32_t id) const {
    if (mainScreen && g_unitWindowScreen.showInfoWindow)
        g_unitWindowScreen.showInfoWindow(*mainScreen, id);
}

void CUnitWindow::ShowUnitWindow() const {
    if (mainScreen && g_unitWindowScreen.showUnitWindow)
        g_unitWindowScreen.showUnitWindow(*mainScreen);
}

void CUnitWindow::SetStatus(const std::string& title, const std::string& text) const {
    if (mainScreen && g_unitWindowScreen.setStatusText)
        g_unitWindowScreen.setStatusText(*mainScreen, title.c_str(), text.c_str());
}

CUnit* CUnitWindow::SelectedUnit() const {
    return mainScreen && g_unitWindowScreen.selectedUnit
               ? g_unitWindowScreen.selectedUnit(*mainScreen)
               : nullptr;
}

CUnit* CUnitWindow::FirstSelected() const {
    CUnitList* selection = Selection();
    return selection ? selection->GetFirst() : nullptr;
}

void CUnitWindow::Listen(int32_t id) {
    if (CInterfaceButtonTable* table = Buttons())
        if (CInterfaceButton* button = table->Get(id))
            button->listener = this;
}

// The offset names the button's centre, not its left edge: with offset 112 and a button 40 wide,
// the left edge lands at x + 92. A button missing from the table is passed over.
void CUnitWindow::PlaceButton(int32_t id, int32_t offset, int32_t row, bool enabled) {
    CInterfaceButtonTable* table = Buttons();
    CInterfaceButton* button = table ? table->Get(id) : nullptr;
    if (!button)
        return;
    button->SetPosition(x + offset - button->GetWidth() / 2, y + row);
    EnableButton(id, enabled);
}

void CUnitWindow::EnableButton(int32_t id, bool enabled) {
    if (CInterfaceButtonTable* table = Buttons()) {
        if (enabled)
            table->Enable(id);
        else
            table->Disable(id);
    }
}

void CUnitWindow::HideButton(int32_t id) {
    if (CInterfaceButtonTable* table = Buttons())
        table->Hide(id);
}

// A missing table or button counts as not enabled.
bool CUnitWindow::ButtonEnabled(int32_t id) const {
    CInterfaceButtonTable* table = Buttons();
    const CInterfaceButton* button = table ? table->Get(id) : nullptr;
    return button && !button->disabled;
}

// Ownership is compared by pointer, and without a player no unit counts as the player's, not even
// one without an owner.
bool CUnitWindow::IsPlayers(const CUnit& unit) const {
    const CCountry* player = Player();
    return player && unit.GetOwner() == player;
}

// Asks the panel each time instead of keeping a pointer, so null can mean either that there is no
// panel or that its unit has gone.
CUnit* CUnitWindow::TopUnit() const {
    return topPanel ? topPanel->GetUnit() : nullptr;
}

CUnit* CUnitWindow::BottomUnit() const {
    return bottomPanel ? bottomPanel->GetUnit() : nullptr;
}

// ------------------------------------------------------------ the panels

void CUnitWindow::SetTopUnit(CUnit* unit) {
    // The old panel is dropped before the test, so passing null leaves the window without a top
    // panel.
    topPanel.reset();
    if (!unit)
        return;
    topPanel = std::make_unique<CUnitInfoPanel>(unit, false);
    topPanel->SetPosition(x, y);
    // The columns are centred on the arrows, so the arrows must have their positions first. Show
    // places them before it calls this method.
    for (size_t i = 0; i < 3; ++i)
        topPanel->columnCentres[i] = upArrows[i]->GetPosition().x + upArrows[i]->GetWidth() / 2;
}

// Opening a second panel is what turns the window to the reorganise view. Passing null only
// removes the panel and leaves viewMode as it was, so the caller has to choose the next view.
void CUnitWindow::SetBottomUnit(CUnit* unit) {
    bottomPanel.reset();
    if (!unit)
        return;
    bottomPanel = std::make_unique<CUnitInfoPanel>(unit, true);
    bottomPanel->SetPosition(x, y + 200);
    for (size_t i = 0; i < 3; ++i)
        bottomPanel->columnCentres[i] = upArrows[i]->GetPosition().x + upArrows[i]->GetWidth() / 2;
    viewMode = VIEW_REORGANISE;
    // The top panel may still be showing a whole group. Clearing its list brings it back to its
    // single unit, the one that strength is exchanged with.
    if (topPanel)
        topPanel->SetUnitList(nullptr);
}

// Finds the nearest unit before or after the given one that may be put in a panel: the player's
// own and in neither panel already. It does not wrap round. With A, B, C, D in one place, A on top
// and C below, forward from A gives B, forward from C gives D, back from C gives B, and back from
// A gives null.
CUnit* CUnitWindow::StepFrom(const CUnit* unit, bool forward) const {
    if (!unit)
        return nullptr;
    const std::vector<CUnit*> place = UnitsSharingPlace(*unit);
    const auto at = std::find(place.begin(), place.end(), unit);
    if (at == place.end())
        return nullptr;
    const CUnit* top = TopUnit();
    const CUnit* bottom = BottomUnit();
    auto fits = [&](const CUnit* other) {
        return other != top && other != bottom && IsPlayers(*other);
    };
    if (forward) {
        for (auto it = at + 1; it != place.end(); ++it)
            if (fits(*it))
                return *it;
    } else {
        // The iterator is moved back inside the test, so the return hands out the very unit that
        // was tested. Starting at the first element, the loop does not run.
        for (auto it = at; it != place.begin();)
            if (fits(*--it))
                return *it;
    }
    return nullptr;
}

// Null goes in and null comes out, so calls can be chained without a check between them, as
// HandleStrip does.
CUnit* CUnitWindow::NextStripUnit(const CUnit* unit) const {
    return StepFrom(unit, true);
}

CUnit* CUnitWindow::PrevStripUnit(const CUnit* unit) const {
    return StepFrom(unit, false);
}

void CUnitWindow::FillUnitStrip() {
    // The row is chosen by how many items are filled, which keeps them centred on 112: one stands
    // at 112, two at 80 and 144, three at 48, 112 and 176. Neighbours are always 64 apart.
    static constexpr std::array<std::array<int32_t, 3>, 3> kOffsets = {
        {{112, 0, 0}, {80, 144, 0}, {48, 112, 176}}};
    // A second pass is needed only when the remembered start lies too near the end. With A, B, C,
    // D in place, A on top and the start at D, the first pass fills one item; the start is then
    // forgotten and the second pass shows B, C and D.
    for (int32_t pass = 0; pass < 2; ++pass) {
        // All items are emptied before any return below, so a lone unit or a missing top unit
        // leaves no old pictures behind.
        for (CUnitStripItem& item : strip)
            item.SetUnit(ObjectId());
        const CUnit* top = TopUnit();
        if (!top)
            return;
        const std::vector<CUnit*> place = UnitsSharingPlace(*top);
        if (place.size() < 2)
            return;
        auto from = place.begin();
        if (CUnit* first = UnitOf(stripFirst)) {
            const auto at = std::find(place.begin(), place.end(), first);
            // A start that has left this place is ignored, and filling begins at the front.
            if (at != place.end())
                from = at;
        }
        size_t filled = 0;
        for (auto it = from; it != place.end() && filled < strip.size(); ++it)
            if (*it != top)
                strip[filled++].SetUnit((*it)->GetId());
        // When nothing was filled the loop does not run, so filled - 1 is never worked out from
        // zero.
        for (size_t k = 0; k < filled; ++k)
            strip[k].SetAnchor(x + kOffsets[filled - 1][k], y + kStripY);
        // Clearing stripFirst is also what ends the loop: the next pass finds it null and returns
        // even if items are still free.
        if (filled < strip.size() && place.size() >= 3 && !stripFirst.IsNull()) {
            stripFirst = ObjectId();
            continue;
        }
        return;
    }
}

// ------------------------------------------------------------- showing

void CUnitWindow::Show() {
    DeselectProvince();
    SetMapRedraw(Rect{});
    // Takes the buttons for this window again each time it is shown, so that their presses reach
    // its OnCommand.
    for (int32_t id : kCommandButtons)
        Listen(id);
    CUnitList* selection = Selection();
    CUnit* first = selection ? selection->GetFirst() : nullptr;
    if (mainScreen) {
        // The hook is called even when first is null, so that an empty selection also clears the
        // screen's selected unit.
        if (g_unitWindowScreen.setSelectedUnit)
            g_unitWindowScreen.setSelectedUnit(*mainScreen, first);
        if (g_unitWindowScreen.setCommandUnits)
            g_unitWindowScreen.setCommandUnits(*mainScreen, selection);
    }
    stripFirst = ObjectId();
    OnShow();

    // The arrows come before SetTopUnit further down, which reads their positions. Release clears
    // any press left from the last time the window was shown.
    for (size_t i = 0; i < 3; ++i) {
        upArrows[i]->SetPosition(x + kArrowX[i], y + 119);
        downArrows[i]->SetPosition(x + kArrowX[i], y + 179);
        columnSprites[i]->SetPosition(x + kColumnX[i], y + 143);
        upArrows[i]->Release();
        downArrows[i]->Release();
    }
    stripLeft->SetPosition(x + 6, y + 243);
    stripRight->SetPosition(x + 204, y + 243);
    topLeft->SetPosition(x + 32, y + 22);
    topRight->SetPosition(x + 104, y + 22);
    bottomLeft->SetPosition(x + 32, y + 242);
    bottomRight->SetPosition(x + 104, y + 242);
    backButton->SetPosition(kParked, kParked);

    bottomPanel.reset();
    SetTopUnit(first);
    viewMode = VIEW_SINGLE;
    // With several units selected, the panel made for the first of them is given the whole
    // selection and shows the group instead.
    if (selection && selection->GetCount() > 1) {
        viewMode = VIEW_GROUP;
        if (topPanel)
            topPanel->SetUnitList(selection);
    }
    FillUnitStrip();
}

// Clears away the player's empty units when the window closes, since reorganising can leave a unit
// with nothing in it. It looks at every unit of the player in the province of the first selected
// one, not only at the selection. An emptied unit is merged into the strongest of the player's
// units sharing its place, or disbanded when there is none.
void CUnitWindow::Hide() {
    if (s_removingEmptyUnits)
        return;
    CUnitList* selection = Selection();
    CCountry* player = Player();
    if (!selection || selection->IsEmpty() || !player)
        return;
    s_removingEmptyUnits = true;
    const int32_t province = selection->GetFirst()->GetLocation();
    // The ids first: a merge carried out at once may delete units.
    std::vector<ObjectId> empty;
    player->m_units.ForEach([&](CUnit* unit) {
        // Empty means a total strength below 1, not exactly 0: a unit with 0.4 left is removed,
        // one with 1.0 stays.
        if (unit && !unit->dying && unit->GetLocation() == province &&
            unit->GetTotalStrength() < 1.0f)
            empty.push_back(unit->GetId());
    });
    for (const ObjectId& id : empty) {
        CUnit* unit = UnitOf(id);
        if (!unit || unit->dying)
            continue;
        // Only the player's own units of its kind may take it in: another
        // country's unit would refuse the merge and leave it standing.
        CUnit* largest = nullptr;
        // UnitsSharingPlace keeps a unit aboard a carrier to units in the same cargo, so it is not
        // merged with one ashore in the province.
        for (CUnit* other : UnitsSharingPlace(*unit))
            if (other != unit && other->GetOwner() == player && !other->dying &&
                other->IsFleet() == unit->IsFleet() && other->GetTotalStrength() > 0.0f &&
                (!largest || other->GetTotalStrength() > largest->GetTotalStrength()))
                largest = other;
        DebugPrint("Interface: Unit #%u is killed cause its empty!\n", id.number);
        if (largest)
            SendRequestMerge({largest->GetId(), unit->GetId()});
        else
            SendDisbandUnit(unit->GetId());
    }
    s_removingEmptyUnits = false;
}

// ------------------------------------------------------------- events

void CUnitWindow::PlaceViewButtons() {
    // The six buttons are hidden first and each view then sets up only its own, so none is left
    // over from the view before.
    for (int32_t id : {12, 13, 14, 16, 15, 20})
        HideButton(id);
    CUnitList* selection = Selection();
    CUnit* top = TopUnit();
    CUnit* first = FirstSelected();
    const bool inOneProvince = selection && selection->AllInOneProvince();
    // Besides the general merge rule, the army window refuses a merge while its top unit is aboard
    // a carrier.
    auto mergeAllowed = [&] {
        if (!selection || !CanMergeUnits(Constant(*selection)))
            return false;
        return !(ActiveWindow() == kWindowArmy && top && UnitCarrier(*top));
    };
    switch (viewMode) {
    case VIEW_SINGLE:
        PlaceButton(12, 38, kButtonRow, first && CanSplitUnit(*first));
        PlaceButton(16, 186, kButtonRow, selection && CanDisbandUnits(Constant(*selection)));
        PlaceButton(15, 112, kButtonRow, top && top->CanReorganise());
        EnableButton(14, top && top->CanReorganise());
        break;
    case VIEW_GROUP:
        // A group spread over several provinces can neither merge nor reorganise, so both buttons
        // stay hidden instead of being shown disabled.
        if (inOneProvince) {
            PlaceButton(20, 66, kButtonRow, mergeAllowed());
            PlaceButton(15, 158, kButtonRow, selection && CanReorganiseGroup(*selection));
        }
        break;
    case VIEW_REORGANISE:
        if (inOneProvince)
            PlaceButton(20, 38, kButtonRow, mergeAllowed());
        backButton->SetPosition(x + 186 - backButton->GetWidth() / 2, y + kButtonRow);
        PlaceButton(14, 112, kButtonRow, true);
        break;
    default:
        break;
    }
    if (viewMode != VIEW_REORGANISE)
        backButton->SetPosition(kParked, kParked);
}

// The tests run in a fixed order: a selection, no combat, then a living top unit. A failed test
// hands the sidebar on and returns at once, because the panels below would work on a unit that is
// gone or may not be handled here.
int CUnitWindow::HandleEvent(COVEvent& event) {
    CUnitList* selection = Selection();
    CUnit* first = selection ? selection->GetFirst() : nullptr;
    if (!first) {
        // The selection has gone: the sidebar goes to the empty panel.
        if (mainScreen && ActiveWindow() != 0)
            ShowUnitWindow();
        return EVENT_NOT_HANDLED;
    }
    if (first->IsInCombat()) {
        ShowUnitWindow();
        return EVENT_NOT_HANDLED;
    }
    if (!TopUnit()) {
        // The shown unit died: the window is shown afresh for what remains.
        ShowUnitWindow();
        return EVENT_NOT_HANDLED;
    }
    // The unit asked for in NewUnit may appear only some events later, so its id is tried on each
    // event until it names a unit.
    if (!m_newUnit.IsNull())
        TakeNewUnit();
    if (event.GetType() == EVT_REFRESHWINDOWS)
        FillUnitStrip();
    // A move order is offered the event before the panels and buttons of this window; if it takes
    // the event, nothing further down sees it.
    if (mainScreen && g_infoWindowScreen.issueMoveOrder)
        if (const int taken = g_infoWindowScreen.issueMoveOrder(*mainScreen, event))
            return taken;

    // Done on each event because what the buttons depend on, such as places, paths and strengths,
    // can change without the window being shown again.
    PlaceViewButtons();
    int result = EVENT_NOT_HANDLED;
    // The group view has no handler of its own; its events go straight on to the base class.
    switch (viewMode) {
    case VIEW_SINGLE:
        result = HandleSingleView(event);
        break;
    case VIEW_REORGANISE:
        result = HandleReorganiseView(event);
        break;
    default:
        break;
    }
    if (CInterfaceButtonTable* table = Buttons())
        if (CInterfaceButton* reorganise = table->Get(15)) {
            // The reason is shown only while the button is disabled. The empty text takes it away
            // again once reorganising is possible.
            const std::string why =
                reorganise->disabled ? g_textDatabase.GetText("UIW_NOREORG") : "";
            reorganise->SetTooltip(why, why);
        }
    if (result != EVENT_NOT_HANDLED)
        return result;
    return CInfoWindow::HandleEvent(event);
}

int CUnitWindow::HandleSingleView(COVEvent& event) {
    if (topPanel)
        if (const int taken = topPanel->HandleEvent(event))
            return taken;
    return HandleStrip(event);
}

int CUnitWindow::HandleStrip(COVEvent& event) {
    CUnit* top = TopUnit();
    if (!top)
        return EVENT_NOT_HANDLED;
    const std::vector<CUnit*> place = UnitsSharingPlace(*top);
    auto here = [&place](const CUnit* unit) {
        return std::find(place.begin(), place.end(), unit) != place.end();
    };
    // The strip shows the units that stand where the top unit stands now:
    // once it or one of them has marched on, the strip is filled anew (it
    // would show another place's unit, and its leader, as standing here).
    const CUnit* first = UnitOf(stripFirst);
    // Gives the strip a definite start before the arrows are worked out. It may be the top unit
    // itself, which FillUnitStrip skips when it fills the items.
    if (!first || !here(first))
        stripFirst = place.empty() ? top->GetId() : place.front()->GetId();
    const bool elsewhere =
        std::any_of(strip.begin(), strip.end(), [&here](const CUnitStripItem& item) {
            const CUnit* unit = item.GetUnit();
            return unit && !here(unit);
        });
    const size_t filled = static_cast<size_t>(std::count_if(
        strip.begin(), strip.end(), [](const CUnitStripItem& item) { return item.GetUnit(); }));
    // The 1 stands for the top unit, which the strip leaves out. With four units in place and two
    // items filled, 4 > 3 calls for a refill; with three in place and two filled, 3 > 3 does not,
    // as nothing is missing.
    if (elsewhere || (filled < strip.size() && place.size() > filled + 1))
        FillUnitStrip();

    // Looked up again, because filling the strip may have cleared stripFirst. A null start yields
    // no neighbours and disables both arrows for this event.
    first = UnitOf(stripFirst);
    CUnit* previous = PrevStripUnit(first);
    if (previous)
        stripLeft->Enable();
    else
        stripLeft->Disable();
    if (int taken = stripLeft->HandleEvent(event)) {
        if (stripLeft->clicked && previous) {
            stripLeft->Release();
            stripFirst = previous->GetId();
            FillUnitStrip();
        }
        return taken;
    }
    // The right arrow moves the start three units on, the left one only a single unit back. With A
    // to G in place, all the player's, A on top and the start at B, the chain gives C, D, then E,
    // and a click shows E, F and G.
    CUnit* ahead = NextStripUnit(NextStripUnit(NextStripUnit(first)));
    if (ahead)
        stripRight->Enable();
    else
        stripRight->Disable();
    // The arrow takes the press as well as the click, so the event is returned as taken even when
    // the strip has not moved.
    if (int taken = stripRight->HandleEvent(event)) {
        if (stripRight->clicked && ahead) {
            stripRight->Release();
            stripFirst = ahead->GetId();
            FillUnitStrip();
        }
        return taken;
    }
    if (widget::Kind(event) != widget::kLeftUp)
        return EVENT_NOT_HANDLED;
    const int32_t px = widget::PointerX(event);
    const int32_t py = widget::PointerY(event);
    for (CUnitStripItem& item : strip) {
        CUnit* unit = item.GetUnit();
        // The strip can show another country's unit, but a click on it selects nothing.
        if (!unit || !item.HitTest(px, py) || !IsPlayers(*unit))
            continue;
        if (CUnitList* selection = Selection()) {
            // The clicked unit replaces the whole selection. The screen is told whether it is a
            // fleet before the window is shown, so that the window matching its kind can be
            // chosen.
            selection->DeselectAll();
            selection->AddAndSelect(unit);
            if (mainScreen && g_unitWindowScreen.setNaval)
                g_unitWindowScreen.setNaval(*mainScreen, unit->IsFleet());
        }
        ShowUnitWindow();
        return EVENT_CONSUMED;
    }
    return EVENT_NOT_HANDLED;
}

int CUnitWindow::HandleReorganiseView(COVEvent& event) {
    CUnit* top = TopUnit();
    CUnit* bottom = BottomUnit();
    // Either unit may die, march off or enter combat while the two panels are open. The active
    // window is then shown afresh and the exchange ends.
    if (!top || !bottom || !top->CanReorganise() || !bottom->CanReorganise()) {
        ShowWindow(ActiveWindow());
        return EVENT_NOT_HANDLED;
    }
    if (int taken = backButton->HandleEvent(event)) {
        if (backButton->clicked) {
            backButton->Release();
            bottomPanel.reset();
            // Back returns to the group only when several units are still selected; otherwise the
            // single view is set. The bottom panel is gone by then, so its unit can be stepped to
            // again.
            viewMode = VIEW_GROUP;
            if (topPanel && Selection() && Selection()->GetCount() > 1)
                topPanel->SetUnitList(Selection());
            else
                viewMode = VIEW_SINGLE;
        }
        return taken;
    }
    if (int taken = topPanel->HandleEvent(event))
        return taken;
    if (int taken = bottomPanel->HandleEvent(event))
        return taken;
    // In each column the up arrow moves strength from the bottom unit to the top one and the down
    // arrow the other way, one step per pulse. An arrow works only while the giving unit has
    // something in that column.
    for (int32_t column = 0; column < 3; ++column) {
        CButton& up = *upArrows[static_cast<size_t>(column)];
        if (bottomPanel->HasAmount(column))
            up.Enable();
        else
            up.Disable();
        // A held arrow repeats on the frame ticks, which it does not take.
        const int upTaken = up.HandleEvent(event);
        // The pulse is read before the test of upTaken: on a repeating tick the event is not
        // taken, and a transfer made only for taken events would stop after the first.
        if (up.pulse)
            TransferStrength(*bottom, *top, 1, column);
        if (upTaken) {
            if (up.clicked)
                up.Release();
            return upTaken;
        }
        CButton& down = *downArrows[static_cast<size_t>(column)];
        if (topPanel->HasAmount(column))
            down.Enable();
        else
            down.Disable();
        const int downTaken = down.HandleEvent(event);
        if (down.pulse)
            TransferStrength(*top, *bottom, 1, column);
        if (downTaken) {
            if (down.clicked)
                down.Release();
            return downTaken;
        }
        if (int taken = columnSprites[static_cast<size_t>(column)]->HandleEvent(event))
            return taken;
    }
    struct Stepper {
        CButton& button;
        CUnit* unit;
        bool forward;
        bool top;
    };
    // Each arrow steps from the unit in its own panel. StepFrom leaves out the units of both
    // panels, so one unit can never be put on both sides and exchange strength with itself.
    for (const Stepper& step :
         {Stepper{*topLeft, top, false, true}, Stepper{*topRight, top, true, true},
          Stepper{*bottomLeft, bottom, false, false}, Stepper{*bottomRight, bottom, true, false}}) {
        CUnit* next = StepFrom(step.unit, step.forward);
        if (next)
            step.button.Enable();
        else
            step.button.Disable();
        if (int taken = step.button.HandleEvent(event)) {
            if (step.button.clicked && next) {
                step.button.Release();
                if (step.top)
                    SetTopUnit(next);
                else
                    SetBottomUnit(next);
            }
            return taken;
        }
    }
    return EVENT_NOT_HANDLED;
}

// ------------------------------------------------------------- commands

void CUnitWindow::OnCommand(int32_t id) {
    // The unit the screen holds as selected, which can differ from the units in the selection
    // list; case 16 deals with that difference.
    CUnit* selected = SelectedUnit();
    switch (id) {
    case 12:
        // A unit that may not be split sends nothing, but the window is shown again either way.
        if (selected && CanSplitUnit(*selected))
            SendRequestSplitArmy(selected->GetId());
        stripFirst = ObjectId();
        ShowUnitWindow();
        return;
    case 13:
        if (!selected)
            return;
        // Fleets and armies have separate requests and sounds for a detachment, so the kind has to
        // be settled first.
        if (selected->IsFleet()) {
            widget::PlaySound(static_cast<int32_t>(kSoundFleet));
            SendRequestCreateWarshipsDetachment(selected->GetId());
        } else {
            widget::PlaySound(static_cast<int32_t>(kSoundArmy));
            SendRequestCreateDetachment(selected->GetId());
        }
        return;
    case 14:
        NewUnit();
        return;
    case 15: {
        CUnitList* selection = Selection();
        const std::vector<CUnit*> units = selection ? selection->Items() : std::vector<CUnit*>();
        // Starts at 1 because the first selected unit is the one in the top panel. The next one
        // owned by the player goes below it; with no such unit, a new one is made to exchange
        // with.
        for (size_t i = 1; i < units.size(); ++i)
            if (IsPlayers(*units[i])) {
                SetBottomUnit(units[i]);
                return;
            }
        NewUnit();
        return;
    }
    case 16: {
        // The unit the order is for (the one right-clicked on the map) when
        // the selection does not hold it: the selection becomes that unit,
        // and the confirmation disbands it, not the units selected before.
        CUnitList* selection = Selection();
        if (selected && !selected->selected && mainScreen && g_unitWindowScreen.selectUnit) {
            if (selection)
                selection->DeselectAll();
            g_unitWindowScreen.selectUnit(*mainScreen, selected);
            if (g_unitWindowScreen.setSelectedUnit)
                g_unitWindowScreen.setSelectedUnit(*mainScreen, selected);
        }
        if (mainScreen && g_unitWindowScreen.confirm)
            g_unitWindowScreen.confirm(*mainScreen, kConfirmDisband);
        return;
    }
    case 20:
        // From the map's menu: the stack right-clicked, whose merge the
        // menu offered, not the selection before it.
        SelectMenuUnits(mainScreen);
        Merge();
        return;
    default:
        CInfoWindow::OnCommand(id);
        return;
    }
}

void CUnitWindow::NewUnit() {
    CUnit* selected = SelectedUnit();
    if (!selected || !selected->GetOwner())
        return;
    // The id is chosen here and travels in the message, which lets the window recognise the new
    // unit later without a reply naming it.
    const ObjectId id = NewObjectId();
    std::unique_ptr<COVEvent> event = NewUnitMessage(*selected, id);
    // The host asks the same of a player's New unit.
    if (!event || NewUnitFault(event->Payload(), *selected->GetOwner()))
        return;
    ExecuteAndSendEvent(std::move(event));
    m_newUnit = id;
    const CUnit* top = TopUnit();
    // Remembers which unit was on top when the request was made, so that TakeNewUnit can tell
    // whether the player has moved on.
    m_newUnitBeside = top ? top->GetId() : ObjectId();
    // Tried at once in case the unit exists already. If it does not, the id stays in m_newUnit and
    // HandleEvent tries again.
    TakeNewUnit();
}

void CUnitWindow::TakeNewUnit() {
    CUnit* made = UnitOf(m_newUnit);
    if (!made)
        return;
    // Cleared before the tests below, so a unit that arrives too late is dropped for good and does
    // not open a panel at some later event.
    m_newUnit = ObjectId();
    const CUnit* top = TopUnit();
    const int32_t active = ActiveWindow();
    // The new unit is shown only beside the same top unit and in the army or navy window.
    // Otherwise a panel would open under a unit the player has since turned to.
    if (made->dying || !top || top->GetId() != m_newUnitBeside ||
        (active != kWindowArmy && active != kWindowNavy))
        return;
    SetBottomUnit(made);
}

void CUnitWindow::Merge() {
    CUnitList* selection = Selection();
    if (!SelectedUnit() || !selection || !CanMergeUnits(Constant(*selection)))
        return;
    // The bottom unit may be merged away by the request, so its panel goes first.
    bottomPanel.reset();
    // Ids are gathered before sending, since the pointers in the selection may no longer be valid
    // afterwards.
    std::vector<ObjectId> ids;
    for (CUnit* unit : selection->Items())
        ids.push_back(unit->GetId());
    SendRequestMerge(ids);
    selection->DeselectAll();
    // A unit merged away here (the host carries the merge out at once) has
    // left its country's list and goes with the next messages: it is not
    // selected again.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        // Goes from the last id back and selects the first unit that is still standing, then
        // stops. With ids 4, 7 and 9, where 7 and 9 were merged into 4, unit 4 is selected; while
        // the merge is still to come, it is 9.
        CUnit* unit = UnitOf(*it);
        if (!unit || unit->dying || !unit->GetOwner() || !unit->GetOwner()->m_units.Contains(unit))
            continue;
        if (mainScreen && g_unitWindowScreen.setNaval)
            g_unitWindowScreen.setNaval(*mainScreen, unit->IsFleet());
        selection->AddAndSelect(unit);
        break;
    }
    ShowUnitWindow();
}

// ------------------------------------------------------------- drawing

void CUnitWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    // The column pictures belong to all three views, so they are drawn before the view is looked
    // at.
    for (auto& sprite : columnSprites)
        sprite->Draw(0);
    switch (viewMode) {
    case VIEW_SINGLE: {
        if (topPanel)
            topPanel->Draw(0);
        const CUnit* top = TopUnit();
        // The count includes the top unit, so the arrows appear from four units on: the shown one
        // and a full strip of three.
        if (top && UnitsSharingPlace(*top).size() > 3) {
            stripLeft->Draw(0);
            stripRight->Draw(0);
        }
        for (CUnitStripItem& item : strip)
            item.Draw(0);
        break;
    }
    case VIEW_GROUP: {
        if (topPanel)
            topPanel->Draw(0);
        CUnitList* selection = Selection();
        const CUnit* first = selection ? selection->GetFirst() : nullptr;
        // The first unit decides between the navy and the army title for the whole group.
        const bool fleets = first && first->IsFleet();
        if (CFont* font = g_fonts.Get(kTitleFont))
            font->DrawTextCentred(
                FormatDataText(g_textDatabase.GetText(fleets ? "UIW_NAVY" : "UIW_ARMY"),
                               {selection ? static_cast<int32_t>(selection->GetCount()) : 0}),
                x + GetWidth() / 2, y + 250, g_screen.get(), colours::kWhitePixel);
        break;
    }
    case VIEW_REORGANISE:
        if (topPanel)
            topPanel->Draw(2);
        if (bottomPanel)
            bottomPanel->Draw(2);
        // The arrows are drawn only in this view, though Show places them for every view because
        // the panels read their positions.
        for (size_t i = 0; i < 3; ++i) {
            upArrows[i]->Draw(0);
            downArrows[i]->Draw(0);
        }
        backButton->Draw(0);
        topLeft->Draw(0);
        bottomLeft->Draw(0);
        topRight->Draw(0);
        bottomRight->Draw(0);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------- rollovers

const char* CUnitWindow::GetRolloverInfo(int32_t px, int32_t py) {
    // The panels are asked first, then the strip, then the column pictures, and the first one with
    // a text wins. Null means that nothing lies under the pointer.
    if (topPanel)
        if (const char* text = topPanel->GetTooltipTitle(px, py))
            return text;
    if (bottomPanel)
        if (const char* text = bottomPanel->GetTooltipTitle(px, py))
            return text;
    // The items may still hold units in the other views, where they are not drawn, so they are
    // tested only in the single view.
    if (viewMode == VIEW_SINGLE)
        for (CUnitStripItem& item : strip) {
            const CUnit* unit = item.GetUnit();
            if (!unit || !item.HitTest(px, py))
                continue;
            const bool fleet = unit->IsFleet();
            // Infantry, cavalry, artillery of an army; warships, galleys,
            // transports of a fleet.
            const float a = fleet ? unit->GetStrength(0) : unit->GetStrength(2);
            // An army's classes are read in reverse order. Strengths of 5, 3 and 10 in slots 0, 1
            // and 2 read (10/3/5) for an army and (5/3/10) for a fleet.
            const float c = fleet ? unit->GetStrength(2) : unit->GetStrength(0);
            // The text is kept in a member because the caller gets a bare pointer to it. That
            // pointer holds only until the next rollover text is formatted.
            m_rollover = FormatDataText("%s (%d/%d/%d)",
                                        {unit->GetName().Shown(), WholeStrength(a),
                                         WholeStrength(unit->GetStrength(1)), WholeStrength(c)});
            return m_rollover.c_str();
        }
    for (size_t i = 0; i < columnSprites.size(); ++i)
        if (Inside(*columnSprites[i], px, py))
            return GetColumnRollover(static_cast<int32_t>(i));
    return nullptr;
}

// Only the panels have a longer description. Strip units and column pictures give a title in
// GetRolloverInfo and null here.
const char* CUnitWindow::GetRolloverDescription(int32_t px, int32_t py) {
    if (topPanel)
        if (const char* text = topPanel->GetTooltipText(px, py))
            return text;
    if (bottomPanel)
        if (const char* text = bottomPanel->GetTooltipText(px, py))
            return text;
    return nullptr;
}
