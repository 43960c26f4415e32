// Which religions a country may convert to.
#include "country/core/Country.h"
#include "world/Globals.h"
#include "world/Province.h"

bool CCountry::CanConvertTo(uint32_t religion) const {
    const uint32_t current = m_religion.stateReligion;
    if (religion == current)
        return true;
    const bool fantasy = g_fantasyMode != 0;
    auto flag = [](uint32_t n) { return g_globals.EventFlag(n); };
    switch (current) {
    case 0: // protestant
        return religion == 3 || (religion == 1 && flag(2));
    case 1: // reformed
        return religion == 0;
    case 2: // counter-reformed catholic
        return religion == 3 && !flag(4);
    case 3: // catholic
        if (fantasy)
            return religion == 0 || religion == 7;
        return (religion == 0 && flag(1)) || (religion == 2 && flag(3));
    case 4: // orthodox
        return fantasy && (religion == 3 || religion == 7);
    case 5: // sunni
        return fantasy && (religion == 6 || religion == 7);
    case 6: // shiite
        return fantasy && (religion == 5 || religion == 7);
    case 7: // pagan
        return fantasy && (religion == 4 || religion == 5);
    default:
        return false;
    }
}
