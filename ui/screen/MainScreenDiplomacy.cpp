// What the diplomacy window asks of the screen beyond the windows' common
// questions: the diplomacy counterpart (the loans window's addressee too) and
// the province shading.
#include "ui/screen/MainScreen.h"
#include "windows/diplomacy/DiplomacyWindow.h"

namespace {

const bool g_registered = [] {
    g_diplomacyWindowScreen.getDiplomacyCountry = [](CMainScreen& screen) {
        return screen.GetDiplomacyCountry();
    };
    g_diplomacyWindowScreen.setDiplomacyCountry = [](CMainScreen& screen, int32_t country) {
        screen.SetDiplomacyCountry(country);
    };
    g_diplomacyWindowScreen.requestShading = [](CMainScreen& screen) {
        screen.RequestShadingUpdate();
    };
    return true;
}();

} // namespace

int32_t CMainScreen::GetDiplomacyCountry() const {
    // The country may have left the game since it was chosen.
    for (const CCountry* country : g_countries)
        if (country && country == loansCountry)
            return static_cast<int32_t>(country->GetNumber());
    return -1;
}

void CMainScreen::SetDiplomacyCountry(int32_t country) {
    loansCountry = country >= 0 && country < static_cast<int32_t>(kCountrySlots)
                       ? g_countries[country]
                       : nullptr;
}

void CMainScreen::SendUseDiplomat(uint32_t a, uint32_t value) {
    lastDiplomatCountry = value;
    CCountry::SendUseDiplomat(a, value);
}
