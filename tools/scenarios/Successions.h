#pragma once
// The rulers who follow a scenario's named monarch until the scenario ends.
// A monarch of the scenario reigns until a monarch of its country's table
// ("monarchtable") takes the throne on that one's start date; nothing else
// ends a named reign. Each country that starts with a named ruler gets a
// table of heirs, each crowned the day after the one before dies, the last
// reigning past the scenario's end.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Succession {
    // Seeds the reigns' lengths and the heirs' values (the country's tag).
    std::string seed;
    // The heirs' names with their titles, taken in turn; a name taken again
    // bears its number ("King Ferran II").
    std::vector<std::string> names;
    // The day the last named reign ends: year, month 0..11, day 0..27.
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

// One monarch of a table: its name, id number (type 6), reign (year, month
// 0..11, day) and values.
struct Reign {
    std::string name;
    uint32_t id = 0;
    int32_t startYear = 0, startMonth = 0, startDay = 0;
    int32_t endYear = 0, endMonth = 0, endDay = 0;
    int32_t adm = 0, dip = 0, mil = 0;
};

// Its "historicalmonarch" block, four spaces in.
std::string MonarchBlock(const Reign& reign);

// The "historicalmonarch" blocks (four spaces in, inside a country's
// "monarchtable") of the heirs who reign from the day after the
// succession's day through the end year; their ids are of the monarchs'
// kind (type 6), from `nextId` on, which is moved past them.
std::string HeirBlocks(const Succession& succession, int32_t endYear, uint32_t& nextId);

// A country block's "monarchtable" of the blocks.
inline std::string MonarchTable(const std::string& blocks) {
    return "    monarchtable = {\r\n" + blocks + "    }\r\n";
}

// A scenario written from a raw text (line ends LF) with its one line
// "@HEIRS@" replaced by the "monarchtable" of the succession's heirs, ids
// from 2001 on.
std::string PlaceHeirs(std::string text, const Succession& succession, int32_t endYear);

} // namespace demo
