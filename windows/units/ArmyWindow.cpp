/*
 * Adds to the shared unit window what armies and fleets each need: attacking natives and
 * unloading, column pictures, rollover words and strength transfers. Transfers and native attacks
 * leave as requests, while unloading works here on the selection: it checks for a coast, replaces
 * the fleets by their armies and then opens the army window. Both windows take the shown unit from
 * topPanel and place their extra button in the same row, or park it off the window. Column numbers
 * 0 to 2 tie together the pictures, the words and the request types.
 */
#include "windows/units/ArmyWindow.h"

#include <array>
#include <cmath>

#include "country/core/Country.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/Province.h"

namespace {

constexpr int32_t kExtraButtonRow = 299;
// A button that is not on offer is moved to (-1000, -1000), away from the window, and moved back
// when its condition holds.
constexpr int32_t kParked = -1000;
constexpr int32_t kWindowArmy = 3;
constexpr uint32_t kSoundUnload = 7;
constexpr int32_t kMenPerStep = 1000;
constexpr int32_t kGunsPerStep = 10;

// The order is that of the pictures in OnShow and the cases in LandTransferRequest, so all three
// must change together.
constexpr std::array<const char*, 3> kArmyColumnKeys = {"ANWINFANTRY", "ANWCAVALRY",
                                                        "ANWARTILLERY"};
constexpr std::array<const char*, 3> kNavyColumnKeys = {"ANWWARSHIPS", "ANWGALLEYS",
                                                        "ANWTRANSPORTS"};

// One request to the host's unit requests: the giver, the receiver, the
// amount.
void PostTransfer(uint32_t type, const ObjectId& from, const ObjectId& to, uint32_t amount) {
    auto event = std::make_unique<COVDataEvent>(type, g_unitRequestsId);
    COVEventData& payload = event->Payload();
    payload.Set(UnitTransferRequestPayload::kFrom, from);
    payload.Set(UnitTransferRequestPayload::kTo, to);
    payload.Set(UnitTransferRequestPayload::kAmount, amount);
    PostAndSendEventNow(std::move(event));
}

// The product is made in 64 bits and then clamped: 3,000,000 steps of 1000 give 3,000,000,000, too
// much for int32_t but not for uint32_t. A negative step count becomes 0 instead of wrapping to a
// huge amount.
uint32_t Scaled(int32_t steps, int32_t size) {
    const int64_t amount = static_cast<int64_t>(steps) * size;
    return amount < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(amount, UINT32_MAX));
}

std::string ProvinceName(int32_t id) {
    const CProvince* province = GetProvince(id);
    return province ? province->name : std::string();
}

// The figure of the player's land technology, as the pictures' file names
// count it.
int32_t LandLevel(const CCountry* country) {
    // Without a country the level is 1. The fraction is cut off, so 3.7 gives 3, and a value that
    // is not finite gives 1 because converting it to an integer is undefined.
    const float value = country ? country->GetLandLevelValue() : 1.0f;
    return std::isfinite(value) ? static_cast<int32_t>(value) : 1;
}

} // namespace

// Columns count in different units: 3 steps ask for 3000 infantry or cavalry but for only 30 guns.
TransferRequest LandTransferRequest(int32_t column, int32_t steps) {
    switch (column) {
    case 0:
        return {EVT_REQUEST_TRANSFER_INFANTRY, Scaled(steps, kMenPerStep)};
    case 1:
        return {EVT_REQUEST_TRANSFER_CAVALRY, Scaled(steps, kMenPerStep)};
    case 2:
        return {EVT_REQUEST_TRANSFER_ARTILLERY, Scaled(steps, kGunsPerStep)};
    default:
        return {EVT_REQUEST_TRANSFER_INFANTRY, Scaled(steps, 1)};
    }
}

TransferRequest NavalTransferRequest(int32_t column, int32_t steps) {
    switch (column) {
    case 1:
        return {EVT_REQUEST_TRANSFER_GALLEYS, Scaled(steps, 1)};
    case 2:
        return {EVT_REQUEST_TRANSFER_TRANSPORTS, Scaled(steps, 1)};
    default:
        return {EVT_REQUEST_TRANSFER_WARSHIPS, Scaled(steps, 1)};
    }
}

// ---------------------------------------------------------------- army

CArmyWindow::CArmyWindow(CMainScreen* screen)
    : CUnitWindow(screen, "gfx\\interface\\iw_army.bmp") {}

int CArmyWindow::HandleEvent(COVEvent& event) {
    EnableButton(kKillNatives, true);
    const CUnit* top = topPanel ? topPanel->GetUnit() : nullptr;
    CUnitList* selection = Selection();
    if (top && !top->PathStartCheck() && viewMode != VIEW_REORGANISE && selection &&
        selection->AllInOneProvince())
        EnableButton(kKillNatives, false);
    return CUnitWindow::HandleEvent(event);
}

void CArmyWindow::Draw(int32_t param) {
    CUnitWindow::Draw(param);
    CInterfaceButtonTable* table = Buttons();
    CInterfaceButton* button = table ? table->Get(kKillNatives) : nullptr;
    const CUnit* army = topPanel ? topPanel->GetUnit() : nullptr;
    if (army) {
        // An army aboard a ship is shown under its carrier's province, not its own location.
        const CNavalUnit* carrier = UnitCarrier(*army);
        SetStatus(army->GetName().Shown(),
                  ProvinceName(carrier ? carrier->GetLocation() : army->GetLocation()));
    }
    if (!button)
        return;
    const CProvince* here = army ? GetProvince(army->GetLocation()) : nullptr;
    // The button is also parked when no army is shown or its location names no province. Otherwise
    // it is centred 112 right of the window's edge: 40 wide, it starts at x + 92.
    if (!here || here->natives < 1)
        button->SetPosition(kParked, kParked);
    else
        button->SetPosition(x + 112 - button->GetWidth() / 2, y + kExtraButtonRow);
    button->listener = this;
}

void CArmyWindow::OnCommand(int32_t id) {
    if (id != kKillNatives) {
        CUnitWindow::OnCommand(id);
        return;
    }
    const CUnit* unit = SelectedUnit();
    CCountry* player = Player();
    // Locations of 0 or below are refused before the cast, which would turn a negative one into a
    // large province number.
    if (unit && player && unit->GetLocation() > 0)
        player->SendRequestNativeAttack(static_cast<uint32_t>(unit->GetLocation()));
}

void CArmyWindow::OnShow() {
    static constexpr std::array<const char*, 3> kPictures = {
        "gfx\\interface\\reorganisation\\infantry%d.bmp",
        "gfx\\interface\\reorganisation\\cavalry%d.bmp",
        "gfx\\interface\\reorganisation\\artillery%d.bmp"};
    const int32_t level = LandLevel(Player());
    // Level 3 loads infantry3.bmp, cavalry3.bmp and artillery3.bmp, so the pictures follow the
    // player's technology at the time this runs.
    for (size_t i = 0; i < kPictures.size(); ++i)
        columnSprites[i]->Load(FormatText(kPictures[i], level));
}

void CArmyWindow::TransferStrength(CUnit& from, CUnit& to, int32_t steps, int32_t column) {
    const TransferRequest request = LandTransferRequest(column, steps);
    PostTransfer(request.type, from.GetId(), to.GetId(), request.amount);
    const CNavalUnit* fromCarrier = UnitCarrier(from);
    const CNavalUnit* toCarrier = UnitCarrier(to);
    // Moving men between two armies at sea also changes what their ships carry, so a second
    // request names both carriers, after the transfer itself. With either army ashore it is not
    // sent.
    if (fromCarrier && toCarrier)
        PostTransfer(EVT_REQUEST_TRANSFER_OVERLOAD_FIX, fromCarrier->GetId(), toCarrier->GetId(),
                     0);
}

const char* CArmyWindow::GetColumnRollover(int32_t column) {
    if (column < 0 || column >= static_cast<int32_t>(kArmyColumnKeys.size()))
        return nullptr;
    return g_textDatabase.GetText(kArmyColumnKeys[static_cast<size_t>(column)]);
}

// ---------------------------------------------------------------- navy

CNavyWindow::CNavyWindow(CMainScreen* screen)
    : CUnitWindow(screen, "gfx\\interface\\iw_navy.bmp") {}

int CNavyWindow::HandleEvent(COVEvent& event) {
    CInterfaceButtonTable* table = Buttons();
    if (CInterfaceButton* button = table ? table->Get(kUnload) : nullptr) {
        EnableButton(kUnload, true);
        const CUnit* top = topPanel ? topPanel->GetUnit() : nullptr;
        const auto* fleet = dynamic_cast<const CNavalUnit*>(top);
        bool canUnload = fleet && fleet->HasCargo() && fleet->CanUnload();
        if (canUnload) {
            // A single army aboard that already has a path takes the button away for the whole
            // fleet. Nodes marked removed still sit in the list and are skipped.
            CLinkedList<CLandUnit>::CListPosition node = nullptr;
            for (fleet->GetCargo().GetHeadPosition(node); node;
                 CLinkedList<CLandUnit>::MoveNext(node))
                if (!node->removed && node->item && !node->item->IsPathEmpty())
                    canUnload = false;
        }
        if (canUnload) {
            button->SetPosition(x + 112 - button->GetWidth() / 2, y + kExtraButtonRow);
        } else {
            EnableButton(kUnload, false);
            button->SetPosition(kParked, kParked);
        }
    }
    return CUnitWindow::HandleEvent(event);
}

void CNavyWindow::Draw(int32_t param) {
    CUnitWindow::Draw(param);
    if (const CUnit* fleet = topPanel ? topPanel->GetUnit() : nullptr)
        SetStatus(fleet->GetName().Shown(), ProvinceName(fleet->GetLocation()));
}

void CNavyWindow::Show() {
    CUnitWindow::Show();
    Listen(kUnload);
}

void CNavyWindow::OnCommand(int32_t id) {
    if (id == kUnload)
        Unload();
    else
        CUnitWindow::OnCommand(id);
}

void CNavyWindow::Unload() {
    auto* fleet = dynamic_cast<CNavalUnit*>(SelectedUnit());
    if (!fleet || !fleet->CanUnload())
        return;
    const CProvince* sea = GetProvince(fleet->GetLocation());
    // Counts the neighbouring land provinces the fleet may unload to; one is enough. The test
    // comes before the selection is touched, so a refusal leaves it as it was.
    int32_t landings = 0;
    if (sea)
        for (int32_t i = 0;
             i < sea->neighbourCount && i < static_cast<int32_t>(sea->neighbours.size()); ++i) {
            const int32_t id = sea->neighbours[static_cast<size_t>(i)].id;
            const CProvince* land = GetProvince(id);
            if (land && land->terrain < kFirstSeaProvinceType && fleet->CanUnloadTo(id))
                ++landings;
        }
    if (landings == 0) {
        new CMessageBox(g_textDatabase.GetText("NOUNLOADSPACE"), kNoLandingTimeout);
        return;
    }
    // From the map's menu: the stack right-clicked, whose unloading the menu
    // offered, not the selection before it.
    SelectMenuUnits(mainScreen);
    // Fetched after the menu's stack has been selected, since that call may change the selection.
    CUnitList* selection = Selection();
    if (!selection)
        return;
    // Every fleet of the shown units hands its armies to the selection and
    // leaves it; walks are repeated until one finds no fleet.
    for (bool found = true; found;) {
        found = false;
        for (CUnit* unit : selection->Items()) {
            auto* carrier = dynamic_cast<CNavalUnit*>(unit);
            if (!carrier)
                continue;
            found = true;
            const MapPoint at = carrier->GetFigurePosition();
            // The armies are copied out first, so adding them to the selection does not depend on
            // a walk of the cargo list still in progress.
            std::vector<CLandUnit*> cargo;
            CLinkedList<CLandUnit>::CListPosition node = nullptr;
            for (carrier->GetCargo().GetHeadPosition(node); node;
                 CLinkedList<CLandUnit>::MoveNext(node))
                if (!node->removed && node->item)
                    cargo.push_back(node->item);
            for (CLandUnit* army : cargo) {
                // Each army's figure is set beside its ship: a fleet at (200, 150) puts them all
                // at (216, 144).
                army->SetFigurePosition(at.x + 16, at.y - 6);
                if (!selection->Contains(army))
                    selection->AddAndSelect(army);
            }
            // A fleet that will not leave the list would be walked for ever.
            if (!selection->RemoveAndDeselect(carrier))
                found = false;
        }
    }
    // Fleets without armies can leave nothing selected, and this window then stays open, with no
    // sound.
    if (selection->IsEmpty())
        return;
    widget::PlaySound(static_cast<int32_t>(kSoundUnload));
    if (mainScreen && g_unitWindowScreen.setNaval)
        g_unitWindowScreen.setNaval(*mainScreen, false);
    ShowWindow(kWindowArmy);
}

void CNavyWindow::OnShow() {
    static constexpr std::array<const char*, 3> kPictures = {
        "gfx\\interface\\reorganisation\\warships.bmp",
        "gfx\\interface\\reorganisation\\galleys.bmp",
        "gfx\\interface\\reorganisation\\transports.bmp"};
    for (size_t i = 0; i < kPictures.size(); ++i)
        columnSprites[i]->Load(kPictures[i]);
}

void CNavyWindow::TransferStrength(CUnit& from, CUnit& to, int32_t steps, int32_t column) {
    const TransferRequest request = NavalTransferRequest(column, steps);
    PostTransfer(request.type, from.GetId(), to.GetId(), request.amount);
    // Sent for every naval transfer, after it and with amount 0, since moving ships can shift the
    // room for cargo between the fleets.
    PostTransfer(EVT_REQUEST_TRANSFER_OVERLOAD_FIX, from.GetId(), to.GetId(), 0);
}

const char* CNavyWindow::GetColumnRollover(int32_t column) {
    // A column outside the table has no rollover word and gives null instead of reading past the
    // array.
    if (column < 0 || column >= static_cast<int32_t>(kNavyColumnKeys.size()))
        return nullptr;
    return g_textDatabase.GetText(kNavyColumnKeys[static_cast<size_t>(column)]);
}
