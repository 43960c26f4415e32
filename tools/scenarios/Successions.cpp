/*
 * Writes the line of heirs that follows a scenario's last named ruler and puts it into the
 * scenario's text. PlaceHeirs finds the mark, has HeirBlocks generate reigns from the succession's
 * day, and wraps them with MonarchTable. HeirBlocks carries each death date over as the next
 * crowning and formats each Reign through MonarchBlock. All chance comes from Draws, seeded by the
 * succession's text, so the same input gives the same rulers.
 */
#include "tools/scenarios/Successions.h"

#include <algorithm>
#include <map>

namespace demo {

namespace {

constexpr const char* kMonths[] = {"january",   "february", "march",    "april",
                                   "may",       "june",     "july",     "august",
                                   "september", "october",  "november", "december"};

// The regnal number of a name taken the n-th time (1: none).
std::string Numeral(int32_t n) {
    // The count starts at 1, which adds nothing; 2 gives " II", and from 10 on plain digits are
    // used, as in " 10".
    constexpr const char* kNumerals[] = {"",   "",    " II",  " III",  " IV",
                                         " V", " VI", " VII", " VIII", " IX"};
    return n < 10 ? kNumerals[n] : " " + std::to_string(n);
}

// The same draws on every run: a small linear congruential sequence seeded
// by the text.
class Draws {
public:
    explicit Draws(const std::string& seed) {
        for (char c : seed)
            m_state = m_state * 31u + static_cast<unsigned char>(c);
    }
    uint32_t Next(uint32_t bound) {
        m_state = m_state * 1103515245u + 12345u;
        // Takes the upper bits, because the low bits of such a sequence repeat after short cycles.
        // The bound must not be 0.
        return (m_state >> 16) % bound;
    }

private:
    uint32_t m_state = 17u;
};

std::string Date(int32_t year, int32_t month, int32_t day) {
    // The month indexes kMonths, so it must be 0..11.
    return "{ year = " + std::to_string(year) + " month = " + kMonths[month] +
           " day = " + std::to_string(day) + " }";
}

} // namespace

std::string MonarchBlock(const Reign& reign) {
    return "    historicalmonarch = {\r\n        name = \"" + reign.name + "\"\r\n" +
           "        id = { type = 6 id = " + std::to_string(reign.id) + " }\r\n" +
           "        startdate = " + Date(reign.startYear, reign.startMonth, reign.startDay) +
           "\r\n        deathdate = " + Date(reign.endYear, reign.endMonth, reign.endDay) +
           "\r\n        ADM = " + std::to_string(reign.adm) +
           "\r\n        DIP = " + std::to_string(reign.dip) +
           "\r\n        MIL = " + std::to_string(reign.mil) + "\r\n    }\r\n";
}

std::string HeirBlocks(const Succession& succession, int32_t endYear, uint32_t& nextId) {
    std::string text;
    if (succession.names.empty())
        return text;
    Draws draws(succession.seed);
    std::map<std::string, int32_t> taken;
    int32_t year = succession.year;
    int32_t month = succession.month;
    int32_t day = succession.day;
    // Tests the year in which the last reign ended, so the final heir always outlives endYear. A
    // succession that ends later than endYear yields no heirs.
    for (size_t i = 0; year <= endYear; ++i) {
        const std::string& name = succession.names[i % succession.names.size()];
        Reign reign;
        reign.name = name + Numeral(++taken[name]);
        reign.id = nextId++;
        // Crowned the day after the one before died (a death on the 28th
        // day at most keeps the day within its month).
        reign.startYear = year;
        reign.startMonth = month;
        reign.startDay = day + 1;
        // A reign spans 6 to 34 calendar years, so the year always rises and the loop ends. The
        // draws share one sequence: adding or reordering any changes all that follow.
        reign.endYear = year + 6 + static_cast<int32_t>(draws.Next(29));
        reign.endMonth = static_cast<int32_t>(draws.Next(12));
        reign.endDay = static_cast<int32_t>(draws.Next(28));
        reign.adm = 3 + static_cast<int32_t>(draws.Next(6));
        reign.dip = 3 + static_cast<int32_t>(draws.Next(6));
        reign.mil = 3 + static_cast<int32_t>(draws.Next(6));
        text += MonarchBlock(reign);
        year = reign.endYear;
        month = reign.endMonth;
        day = reign.endDay;
    }
    return text;
}

std::string PlaceHeirs(std::string text, const Succession& succession, int32_t endYear) {
    constexpr const char kMark[] = "@HEIRS@\n";
    const size_t at = text.find(kMark);
    if (at == std::string::npos)
        return text;
    uint32_t id = 2001;
    std::string table = MonarchTable(HeirBlocks(succession, endYear, id));
    // The blocks are made with CRLF, but the raw text has plain LF ends, so the carriage returns
    // go.
    table.erase(std::remove(table.begin(), table.end(), '\r'), table.end());
    // The size less one leaves out the terminating zero. The mark includes its line end, which the
    // table's own last line end replaces.
    return text.replace(at, sizeof kMark - 1, table);
}

} // namespace demo
