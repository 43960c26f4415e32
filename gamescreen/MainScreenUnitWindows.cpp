// The army, navy and recruitment windows of the main game screen, and the
// screen's answers to them (g_unitWindowScreen).
#include "gamescreen/MainScreenUnitWindows.h"

#include "gamescreen/MainScreen.h"
#include "military/units/Unit.h"
#include "windows/units/ArmyWindow.h"
#include "windows/units/PurchaseWindow.h"

namespace {

// The one kind of question for which the confirm hook below sets the command units first.
constexpr int32_t kConfirmDisband = 3;

// The lambda runs while the program's static objects are initialised and fills the hooks as a side
// effect; the constant only gives it a place to run. The windows thus reach the screen through
// g_unitWindowScreen.
const bool g_registered = [] {
    g_unitWindowScreen.country = [](CMainScreen& screen) -> CCountry* { return &screen; };
    // Hands out the address of the selection, not a copy, so a change made through it is a change
    // to the screen's selection.
    g_unitWindowScreen.selection = [](CMainScreen& screen) { return &screen.GetSelection(); };
    g_unitWindowScreen.setNaval = [](CMainScreen& screen, bool naval) {
        screen.isNaval = naval ? 1 : 0;
    };
    // The screen keeps ownership of the button table; the caller must not delete it.
    g_unitWindowScreen.buttons = [](CMainScreen& screen) { return screen.buttons.get(); };
    g_unitWindowScreen.activeWindow = [](CMainScreen& screen) { return screen.activeWindow; };
    g_unitWindowScreen.showInfoWindow = [](CMainScreen& screen, int32_t id) {
        screen.ShowInfoWindow(id);
    };
    g_unitWindowScreen.showUnitWindow = [](CMainScreen& screen) { screen.ShowUnitWindow(); };
    g_unitWindowScreen.setStatusText = [](CMainScreen& screen, const char* title,
                                          const char* text) { screen.SetStatusText(title, text); };
    // Null when nothing is selected or when the selected object is not a unit.
    g_unitWindowScreen.selectedUnit = [](CMainScreen& screen) {
        return dynamic_cast<CUnit*>(screen.GetSelectedObject());
    };
    g_unitWindowScreen.setSelectedUnit = [](CMainScreen& screen, const CUnit* unit) {
        screen.SetSelectedObject(unit);
    };
    g_unitWindowScreen.selectUnit = [](CMainScreen& screen, CUnit* unit) {
        screen.SelectUnit(unit);
    };
    // Only the pointer is kept, so the list must live for as long as the screen may use it.
    g_unitWindowScreen.setCommandUnits = [](CMainScreen& screen, CUnitList* units) {
        screen.commandUnits = units;
    };
    g_unitWindowScreen.selectMenuUnits = [](CMainScreen& screen) { screen.SelectMenuUnits(); };
    g_unitWindowScreen.setCommandProvince = [](CMainScreen& screen, int32_t province) {
        screen.commandProvince = province;
    };
    // For a disbanding the command units must point at the selection before Confirm runs; other
    // kinds leave them as they were.
    g_unitWindowScreen.confirm = [](CMainScreen& screen, int32_t kind) {
        if (kind == kConfirmDisband)
            screen.commandUnits = &screen.GetSelection();
        screen.Confirm(kind);
    };
    return true;
}();

} // namespace

// The caller owns the new window. The screen does not pass into its ownership and must outlive any
// use the window makes of it.
std::unique_ptr<CInfoWindow> MakeUnitWindow(CMainScreen* screen, int32_t id) {
    switch (id) {
    case WINDOW_ARMY:
        return std::make_unique<CArmyWindow>(screen);
    case WINDOW_NAVY:
        return std::make_unique<CNavyWindow>(screen);
    case WINDOW_BUY_ARMY:
        return std::make_unique<CPurchaseArmyWindow>(screen);
    case WINDOW_BUY_NAVY:
        return std::make_unique<CPurchaseNavyWindow>(screen);
    default:
        return nullptr;
    }
}
