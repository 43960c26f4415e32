// What the diplomacy window asks of the screen beyond the windows' common
// questions: the diplomacy counterpart (the loans window's addressee too) and
// the province shading.
#include "gamescreen/MainScreen.h"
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

namespace {

// The number when a country holds it now, else -1.
int32_t LiveCountry(int32_t number) {
    return number >= 0 && number < static_cast<int32_t>(kCountrySlots) &&
                   g_countries[static_cast<size_t>(number)]
               ? number
               : -1;
}

} // namespace

int32_t CMainScreen::GetDiplomacyCountry() const {
    // The country may have left the game since it was chosen.
    return LiveCountry(loansCountry);
}

void CMainScreen::SetDiplomacyCountry(int32_t country) {
    loansCountry = LiveCountry(country);
}

void CMainScreen::SendUseDiplomat(uint32_t a, uint32_t value) {
    lastDiplomatCountry = value;
    CCountry::SendUseDiplomat(a, value);
}
