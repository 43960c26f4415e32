/*
 * Zeroes every mark first, so the three fixed kinds set afterwards survive.
 */
#include "country/core/CountryMarks.h"

#include "country/core/Country.h"

void ResetCountryMarks() {
    g_countryController.fill(0);
    g_countryController[96] = 6;
    g_countryController[97] = 5;
    g_countryController[98] = 4;
}
