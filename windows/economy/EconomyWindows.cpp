/*
 * Turns a window id into a newly made window, whose ownership passes to the caller; nothing is
 * cached, so asking twice for one id gives two separate windows.
 */
#include "windows/economy/EconomyWindows.h"

#include "windows/economy/BudgetWindow.h"
#include "windows/economy/CountryWindow.h"
#include "windows/economy/EventWindow.h"
#include "windows/economy/GoodsWindow.h"
#include "windows/economy/MissionListWindow.h"
#include "windows/economy/ReligionWindow.h"
#include "windows/economy/TechWindow.h"

namespace {

constexpr int32_t kGoodsWindow = 17;
constexpr int32_t kMissionListWindow = 18;
constexpr int32_t kEventWindow = 20;
constexpr int32_t kBudgetWindow = 21;
constexpr int32_t kCountryWindow = 22;
constexpr int32_t kLandTechWindow = 23;
constexpr int32_t kNavalTechWindow = 24;
// CountryWindow.cpp holds its own kReligionWindow with the same 25, which it passes to
// showInfoWindow for a click on the religion picture, so the two must change together.
constexpr int32_t kReligionWindow = 25;

} // namespace

std::unique_ptr<CInfoWindow> MakeEconomyWindow(CMainScreen* screen, int32_t id) {
    switch (id) {
    case kGoodsWindow:
        return std::make_unique<CGoodsWindow>(screen);
    case kMissionListWindow:
        return std::make_unique<CMissionListWindow>(screen);
    case kEventWindow:
        return std::make_unique<CEventWindow>(screen);
    case kBudgetWindow:
        return std::make_unique<CBudgetWindow>(screen);
    case kCountryWindow:
        return std::make_unique<CCountryWindow>(screen);
    case kLandTechWindow:
        return std::make_unique<CLandTechWindow>(screen);
    case kNavalTechWindow:
        return std::make_unique<CNavalTechWindow>(screen);
    case kReligionWindow:
        return std::make_unique<CReligionWindow>(screen);
    default:
        return nullptr;
    }
}
