#pragma once
// The mission table of "db\missions.csv": predefined missions for particular
// countries and periods, loaded once at start-up and freed at shutdown.
//
// One row per definition, semicolon-separated, after a header line:
//   tag;type;first year;last year;province id          (types 0 1 4 6 7 8)
//   tag;type;first year;last year;objective tag        (types 2 3 9 10)
//   tag;type;first year;last year;objective tag;region (type 5)
// Cells after the last one used are ignored. The table ends at the first row
// whose first cell is not a country tag.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CountryNumbers.h"

class CCsvReader;
class CMissionRow;

// The mission types run from 0 to 10.
constexpr uint32_t kMissionTypes = 11;

// Mission classes, chosen by the type.
enum class EMissionClass { Province, Country, Region };
EMissionClass MissionClassOfType(uint32_t type);

// One definition of the table.
class CMissionDef {
public:
    explicit CMissionDef(uint32_t missionType) : type(missionType) {}
    virtual ~CMissionDef() = default;
    CMissionDef(const CMissionDef&) = delete;
    CMissionDef& operator=(const CMissionDef&) = delete;

    // Reads the class's own cells of the current row (see RowCells in the
    // .cpp). False, with the reason in error, when the row is short or a
    // value lies outside its range; the row is then dropped.
    virtual bool ReadFields(CMissionRow& row, std::string& error) = 0;

    virtual uint32_t GetObjective() const = 0;
    virtual uint32_t GetRegion() const { return 0; }

    uint32_t type = 0;
    int32_t firstYear = 0;
    int32_t lastYear = 0;
};

class CProvinceMissionDef : public CMissionDef {
public:
    using CMissionDef::CMissionDef;
    bool ReadFields(CMissionRow& row, std::string& error) override;
    uint32_t GetObjective() const override { return province; }
    uint32_t province = 0;
};

class CCountryMissionDef : public CMissionDef {
public:
    using CMissionDef::CMissionDef;
    bool ReadFields(CMissionRow& row, std::string& error) override;
    uint32_t GetObjective() const override { return country; }
    uint32_t country = 0; // 0 for an unknown tag
};

class CRegionMissionDef : public CCountryMissionDef {
public:
    using CCountryMissionDef::CCountryMissionDef;
    bool ReadFields(CMissionRow& row, std::string& error) override;
    uint32_t GetRegion() const override { return region; }
    uint32_t region = 0; // 0 for an unknown name
};

// The definitions of one country, in table order; the list owns them.
class CMissionDefList {
public:
    void AddTail(std::unique_ptr<CMissionDef> def) { m_defs.push_back(std::move(def)); }
    void RemoveAll() { m_defs.clear(); }
    size_t GetCount() const { return m_defs.size(); }
    const CMissionDef* Get(size_t index) const {
        return index < m_defs.size() ? m_defs[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CMissionDef>> m_defs;
};

// The definitions by the number of the country that gets them (0..98).
extern std::array<CMissionDefList, kCountrySlots> g_missionTable;
// The answer of the last candidate query (it owns nothing).
extern std::vector<const CMissionDef*> g_missionCandidates;

// Reads "db\missions.csv" into g_missionTable (emptied first); true when the
// file was read (a missing file leaves the table empty).
bool LoadMissionTable();
// Reads the rows of an open table; answers the definitions kept.
uint32_t ReadMissionTable(CCsvReader& reader);
void FreeMissionTable();

// The country's definitions of the type whose years hold the current game
// year (first and last year included), in table order.
const std::vector<const CMissionDef*>& GetMissionCandidates(uint32_t country, uint32_t type);
// The same for a given year.
const std::vector<const CMissionDef*>& GetMissionCandidatesIn(uint32_t country, uint32_t type,
                                                              int32_t year);

// Definitions kept by the last load (0 when none is loaded).
extern uint32_t g_missionCount;
