// Which religions a country may convert to.
#include "country/core/Country.h"

// The religion window and the host ask the one rule.
bool CCountry::CanConvertTo(uint32_t religion) const {
    return CanChangeReligionTo(religion);
}
