// What the settlements ask of the countries that own them: the capital, the
// recount after a manufactory is finished, and the flag they show.
#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "world/Settlement.h"

namespace {

void SetCapital(int32_t number, int32_t province) {
    if (CCountry* country = CountryOfNumber(number))
        country->m_capital = province;
}

const bool g_settlementCountriesRegistered = [] {
    g_settlementCountries.setCapital = &SetCapital;
    g_settlementCountries.recountProvinces = [](int32_t number) {
        if (CCountry* country = CountryOfNumber(number))
            country->RecountProvinces();
    };
    g_settlementCountries.flagPathOf = [](int32_t number) {
        return number >= 0 && CountryOfNumber(number)
                   ? std::string(GetCountryFlagPath(static_cast<uint32_t>(number)))
                   : std::string();
    };
    return true;
}();

} // namespace
