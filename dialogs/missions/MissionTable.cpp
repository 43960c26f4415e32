/*
 * Loads a table of scripted mission objectives from a CSV file and answers which of them a country
 * may be given for a mission type in a year. Loading empties the table, skips the heading line and
 * turns each row into a definition object whose class follows from the type; that object reads the
 * rest of its own row. Definitions are owned by the list of the country that opens the row.
 * Queries fill one shared vector with plain pointers into those lists, so a result holds only
 * until the next query, load or free.
 */
#include "dialogs/missions/MissionTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "country/core/CountryTags.h"
#include "engine/CriticalError.h"
#include "engine/CsvReader.h"
#include "world/Areas.h"
#include "world/Province.h"
#include "world/Scenario.h"

std::array<CMissionDefList, kCountrySlots> g_missionTable;
std::vector<const CMissionDef*> g_missionCandidates;
uint32_t g_missionCount = 0;

namespace {

constexpr const char* kMissionFile = "db\\missions.csv";

// A cell's number as the C library's atoi reads it, held within 32 bits.
int32_t CellInt(const char* text) {
    // Reading stops at the first character that is no digit, so "12abc" gives 12 and a cell
    // without digits gives 0, not an error. "3000000000" comes back as 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

// The cells of one row: a cell asked for after the row's line has ended is
// missing (the reader itself knows no rows and would read on into the next
// line).
class CMissionRow {
public:
    explicit CMissionRow(CCsvReader& reader) : m_reader(reader) {}

    // The next cell of the row; false when the row has no more cells.
    bool Text(char* buffer, size_t size) {
        // Cleared first, so a caller that ignores the result, as the owner tag's read does, still
        // finds a terminated string.
        buffer[0] = '\0';
        if (m_ended)
            return false;
        const bool more = m_reader.ReadString(buffer, size);
        m_ended = !more || m_reader.LastCellEndedLine();
        // Text that arrives together with a failed read still counts as a cell; only the following
        // request then fails.
        return more || buffer[0] != '\0';
    }
    bool Int(int32_t& value) {
        char cell[32];
        if (!Text(cell, sizeof cell))
            return false;
        value = CellInt(cell);
        return true;
    }
    // Passes over the cells left of the row, up to and including its line
    // end.
    void Finish() {
        // When the last cell read has already ended the line, the reader stands at the next row,
        // and skipping here would lose that row whole.
        if (!m_ended)
            m_reader.SkipLines(1);
        m_ended = true;
    }

private:
    CCsvReader& m_reader;
    bool m_ended = false;
};

EMissionClass MissionClassOfType(uint32_t type) {
    switch (type) {
    case 2:
    case 3:
    case 9:
    case 10:
        return EMissionClass::Country;
    case 5:
        return EMissionClass::Region;
    // Types above 10 land here too, so the range has to be checked before a definition is made.
    default:
        return EMissionClass::Province;
    }
}

bool CProvinceMissionDef::ReadFields(CMissionRow& row, std::string& error) {
    int32_t id = 0;
    if (!row.Int(id)) {
        error = "no province";
        return false;
    }
    // Tested while still signed: a negative number cast first would turn into a huge province id.
    if (id < kFirstProvinceId || id > kLastProvinceId) {
        error = "province " + std::to_string(id) + " is not on the map";
        return false;
    }
    province = static_cast<uint32_t>(id);
    return true;
}

bool CCountryMissionDef::ReadFields(CMissionRow& row, std::string& error) {
    char tag[32];
    if (!row.Text(tag, sizeof tag)) {
        error = "no objective country";
        return false;
    }
    country = static_cast<uint32_t>(FindCountryByTag(tag));
    // An objective of 0 is only logged; the row stays in the table, unlike one whose cell is
    // missing.
    if (country == 0)
        AppendToLog(std::string(kMissionFile) + ": unknown objective tag \"" + tag + "\"");
    return true;
}

bool CRegionMissionDef::ReadFields(CMissionRow& row, std::string& error) {
    if (!CCountryMissionDef::ReadFields(row, error))
        return false;
    char name[64];
    if (!row.Text(name, sizeof name)) {
        error = "no region";
        return false;
    }
    const int32_t found = FindRegionByName(name);
    // As with the tag, an unknown name keeps the row, with region 0.
    if (found <= 0)
        AppendToLog(std::string(kMissionFile) + ": unknown region \"" + name + "\"");
    region = found > 0 ? static_cast<uint32_t>(found) : 0;
    return true;
}

namespace {

std::unique_ptr<CMissionDef> MakeDefinition(uint32_t type) {
    switch (MissionClassOfType(type)) {
    case EMissionClass::Country:
        return std::make_unique<CCountryMissionDef>(type);
    case EMissionClass::Region:
        return std::make_unique<CRegionMissionDef>(type);
    case EMissionClass::Province:
        break;
    }
    return std::make_unique<CProvinceMissionDef>(type);
}

} // namespace

uint32_t ReadMissionTable(CCsvReader& reader) {
    uint32_t kept = 0;
    if (!reader.SkipLines(1))
        return 0;
    for (uint32_t line = 2;; ++line) {
        CMissionRow row(reader);
        char tag[32];
        row.Text(tag, sizeof tag);
        const int32_t owner = FindCountryByTag(tag);
        if (owner <= 0)
            break; // the table ends at the first row without a country
        const auto drop = [line](const std::string& why) {
            AppendToLog(std::string(kMissionFile) + ": row " + std::to_string(line) +
                        " dropped: " + why);
        };
        int32_t type = -1;
        int32_t first = 0;
        int32_t last = 0;
        if (!row.Int(type) || !row.Int(first) || !row.Int(last)) {
            drop("short row");
            row.Finish();
            continue;
        }
        if (type < 0 || static_cast<uint32_t>(type) >= kMissionTypes) {
            drop("mission type " + std::to_string(type));
            row.Finish();
            continue;
        }
        std::unique_ptr<CMissionDef> def = MakeDefinition(static_cast<uint32_t>(type));
        def->firstYear = first;
        def->lastYear = last;
        std::string error;
        const bool read = def->ReadFields(row, error);
        // Runs before the result is looked at, so that kept and dropped rows alike leave the
        // reader at the start of the next line.
        row.Finish();
        if (!read) {
            drop(error);
            continue;
        }
        g_missionTable[static_cast<size_t>(owner)].AddTail(std::move(def));
        ++kept;
    }
    return kept;
}

bool LoadMissionTable() {
    FreeMissionTable();
    CCsvReader reader(kMissionFile);
    if (!reader.IsOpen())
        return false; // shown by the reader; every mission is searched for
    g_missionCount = ReadMissionTable(reader);
    return true;
}

void FreeMissionTable() {
    for (CMissionDefList& list : g_missionTable)
        list.RemoveAll();
    // These pointers lead into the lists just emptied and would dangle.
    g_missionCandidates.clear();
    g_missionCount = 0;
}

const std::vector<const CMissionDef*>& GetMissionCandidatesIn(uint32_t country, uint32_t type,
                                                              int32_t year) {
    g_missionCandidates.clear();
    if (country >= kCountrySlots)
        return g_missionCandidates;
    const CMissionDefList& list = g_missionTable[country];
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const CMissionDef* def = list.Get(i);
        // Both years are inclusive: a row for 1500 to 1520 still matches in 1520, but not in 1521.
        if (def->type == type && def->firstYear <= year && def->lastYear >= year)
            g_missionCandidates.push_back(def);
    }
    return g_missionCandidates;
}

const std::vector<const CMissionDef*>& GetMissionCandidates(uint32_t country, uint32_t type) {
    return GetMissionCandidatesIn(country, type, CScenario::GetGameDate().year);
}
