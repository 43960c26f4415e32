/*
 * Turns yearly progress tables into prices and lets each country's tracks climb them. Loading
 * gives every row a price from the years since the row before and closes the table with an extra,
 * very dear row. A track gathers money in its value until that covers the next row's price,
 * adjusted by the owner's cost modifier and size, and then rises one level. The tables must be
 * loaded before saved blocks are read, because a track clamps its level to the rows its table
 * holds at that moment. The stability track shares the investing, saving and reading code but has
 * its own limits and price.
 */
#include "country/economy/Technology.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "country/core/Country.h"
#include "country/diplomacy/TreatyFile.h"
#include "country/records/CsvRows.h"
#include "country/records/StartupTables.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/CriticalError.h"
#include "engine/CsvReader.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Saturate.h"
#include "engine/TextDatabase.h"
#include "platform/Files.h"
#include "world/City.h"
#include "world/Province.h"

// Tracks keep pointers to these objects, so loading again changes the rows under existing tracks
// without re-pointing them. Until SetRows has run, a table lacks even its terminator: each level
// reads as a zero row and the highest level is 0.
CTechTable g_landTechTable("LTLEVEL");
CTechTable g_navalTechTable("NTLEVEL");
CTechTable g_infraTechTable("INFLEVEL");
CTechTable g_tradeTechTable("TRADELEVEL");
std::array<int32_t, 4> g_techGroupCounts{};

namespace {

// ---------------------------------------------------------------------------
// Reading the tables

float Percent(const std::vector<std::string>& cells, size_t column) {
    // The cell is a whole percentage and becomes a fraction: 150 gives 1.5.
    return static_cast<float>(ParseCsvInt(CsvCell(cells, column))) * 0.01f;
}

// Columns count from 0, and column 2, the year, is read by LoadTechTable. Only the six combat
// values are percentages; morale and the later columns are taken as they stand.
void FillLandRow(const std::vector<std::string>& c, CTechRow& row) {
    row.infantryFire = Percent(c, 3);
    row.cavalryFire = Percent(c, 4);
    row.artilleryFire = Percent(c, 5);
    row.infantryShock = Percent(c, 6);
    row.cavalryShock = Percent(c, 7);
    row.artilleryShock = Percent(c, 8);
    row.extraValue = ParseCsvFloat(CsvCell(c, 9));
    row.morale = ParseCsvFloat(CsvCell(c, 10));
    row.extraInt = ParseCsvInt(CsvCell(c, 11));
    row.costTerm = ParseCsvInt(CsvCell(c, 12));
}

// The columns go ship type by ship type, fire then shock, whereas the land file gives all fire
// values before all shock values.
void FillNavalRow(const std::vector<std::string>& c, CTechRow& row) {
    row.warshipFire = Percent(c, 3);
    row.warshipShock = Percent(c, 4);
    row.galleyFire = Percent(c, 5);
    row.galleyShock = Percent(c, 6);
    row.fleetStrength = ParseCsvFloat(CsvCell(c, 7));
    row.morale = ParseCsvFloat(CsvCell(c, 8));
    row.extraValue = ParseCsvFloat(CsvCell(c, 9));
    row.extraInt = ParseCsvInt(CsvCell(c, 10));
    row.costTerm = ParseCsvInt(CsvCell(c, 11));
}

// Serves both infrastructure and trade, which differ only in the file and table they use.
void FillEfficiencyRow(const std::vector<std::string>& c, CTechRow& row) {
    row.efficiency = Percent(c, 3);
}

using FillRow = void (*)(const std::vector<std::string>&, CTechRow&);

// One table; false when the file is missing or holds fewer rows.
bool LoadTechTable(CTechTable& table, const char* path, uint32_t dataRows, FillRow fill) {
    std::vector<CTechRow> rows;
    bool complete = false;
    if (!platform::GameFileExists(path)) {
        // The reader shows the "excel file not found" box.
        CCsvReader missing(path);
    } else {
        CCsvReader reader(path);
        std::vector<std::string> cells;
        // Starting from year 0 gives the first row a large step, 420000 for the year 1400. Invest
        // does not charge it, since a track starts at level 0 and pays for the row above its own.
        int32_t previousYear = 0;
        if (reader.SkipLines(1)) {
            // The size is tested first, so rows beyond dataRows stay unread and cannot raise the
            // highest level.
            while (rows.size() < dataRows && ReadCsvRow(reader, cells)) {
                CTechRow row;
                row.year = ParseCsvInt(CsvCell(cells, 2));
                // A year before the previous one costs nothing, never less.
                const int64_t step = (static_cast<int64_t>(row.year) - previousYear) * 300;
                // With years 1400 and 1410 the second row costs 10 x 300 = 3000. The product is
                // made in 64 bits so that an extreme year is clamped and does not overflow.
                row.stepCost = static_cast<int32_t>(std::clamp<int64_t>(step, 0, INT32_MAX));
                // Taken over even when the year went backwards: 1500, 1490, 1520 give the last two
                // rows steps of 0 and 9000.
                previousYear = row.year;
                fill(cells, row);
                rows.push_back(row);
            }
        }
        complete = rows.size() == dataRows;
        if (!complete)
            AppendToLog(FormatText("%s holds %zu of its %u rows", path, rows.size(), dataRows));
    }
    // Done after a failure too, so rows from an earlier load do not linger.
    table.SetRows(std::move(rows));
    return complete;
}

// ---------------------------------------------------------------------------
// The stability tax table: levels -4..+5 are kept, -3..+3 used.

constexpr int32_t kLowestStoredStability = -4;
// Indexed by level + 4. Entries 0, 8 and 9 keep 1.0, because loading and lookup both clamp the
// level to -3..+3 first.
std::array<float, 10> g_stabilityTaxFactors = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                               1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// ---------------------------------------------------------------------------
// The technology block

constexpr uint32_t kGroupKeywords[] = {KW_LATIN, KW_ORTHODOX, KW_MUSLIM, KW_EXOTIC};

// Prices can be asked for without a game timer; a default date then stands in for the current one.
CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

} // namespace

// ---------------------------------------------------------------------------
// CTechTable

const CTechRow& CTechTable::Row(int32_t level) const {
    // Static, because the caller gets a reference that must outlive the call. References into
    // m_rows hold only until the next SetRows or Clear.
    static const CTechRow kZeroRow;
    if (const CTechRow* row = RowInside(level))
        return *row;
    DebugPrint("Array bounds violation.");
    return m_rows.empty() ? kZeroRow : m_rows.front();
}

// With 53 data rows 54 are stored and 53 is returned. The empty test keeps a table that was never
// set from answering -1.
int32_t CTechTable::GetDataRows() const {
    return m_rows.empty() ? 0 : static_cast<int32_t>(m_rows.size()) - 1;
}

// The terminator gives a track on the last data row a next row to price without leaving the table.
// Its year and all its values but the step cost are zero.
void CTechTable::SetRows(std::vector<CTechRow> dataRows) {
    m_rows = std::move(dataRows);
    CTechRow terminator;
    terminator.stepCost = kTechTerminatorCost;
    m_rows.push_back(terminator);
}

bool LoadLandNavalTables() {
    using T = CTechTable;
    // Joined with &= and not &&, so a failed table does not keep the ones after it from loading.
    bool complete =
        LoadTechTable(g_landTechTable, "db\\land.csv", T::kDataRows[TECH_LAND], FillLandRow);
    complete &=
        LoadTechTable(g_navalTechTable, "db\\naval.csv", T::kDataRows[TECH_NAVAL], FillNavalRow);
    complete &= LoadTechTable(g_infraTechTable, "db\\infra.csv", T::kDataRows[TECH_INFRA],
                              FillEfficiencyRow);
    complete &= LoadTechTable(g_tradeTechTable, "db\\trade.csv", T::kDataRows[TECH_TRADE],
                              FillEfficiencyRow);
    return complete;
}

// Clearing first lets the count be repeated without adding up. Null entries in the country list
// and groups past the last counter are passed over.
void CountTechGroups() {
    g_techGroupCounts.fill(0);
    for (const CCountry* country : g_countries)
        if (country && country->m_technology.group < g_techGroupCounts.size())
            ++g_techGroupCounts[country->m_technology.group];
}

// ---------------------------------------------------------------------------
// Technology

const CTechRow& Technology::CurrentRowOutside() const {
    static const CTechRow kZeroRow;
    return table ? table->Row(level) : kZeroRow;
}

int32_t Technology::GetHighestLevel() const {
    return table ? table->GetDataRows() : 0;
}

// The last data row is the top level that can be bought. With 53 land rows, level 51 can still
// rise to 52, but 52 cannot, since row 53 is the terminator.
bool Technology::CanAdvance() const {
    return level < GetHighestLevel() - 1;
}

std::string Technology::GetLevelName(int32_t n) const {
    if (!table)
        return " ";
    return g_textDatabase.GetText(FormatText("%s_%d", table->GetPrefix(), n));
}

std::string Technology::GetNextLevelName() const {
    return CanAdvance() ? GetLevelName(level + 1) : std::string("---");
}

std::string Technology::GetImprovementText() const {
    if (!table)
        return " ";
    return g_textDatabase.GetText(FormatText("%s_IMPSTRING_%d", table->GetPrefix(), level));
}

// Four cities are neutral at 1.0. The discount for a poor, small country comes before the limits:
// two cities with an income of 50 give 0.8 - 0.1 = 0.7.
float TechSizeFactor(int32_t cities, float yearlyTaxIncome) {
    float factor = 0.0f;
    if (cities <= 1)
        factor = 0.6f;
    else if (cities == 2)
        factor = 0.8f;
    else if (cities == 3)
        factor = 0.9f;
    else
        factor = static_cast<float>(cities) * 0.25f;
    if (yearlyTaxIncome < 100.0f && cities < 8)
        factor -= 0.1f;
    if (factor < 0.5f)
        factor = 0.5f;
    // Only a fifth of the part above 1.25 counts: 12 cities give 3.0, which becomes 1.25 + 1.75 x
    // 0.2 = 1.6. The cap of 2.0 is reached at 20 cities.
    if (factor > 1.25f)
        factor = 1.25f + (factor - 1.25f) * 0.2f;
    if (factor > 2.0f)
        factor = 2.0f;
    return factor;
}

int32_t Technology::GetNextLevelCost() const {
    if (!table)
        return kTechTerminatorCost;
    // The price of the level bought next, whose row follows the current one.
    const CTechRow& next = table->Row(level + 1);
    const float modifier = owner ? owner->GetCostModifier() : 0.0f;
    // A step of 3000 with a modifier of 0.25 costs 3750. If its year has passed and the owner has
    // five cities and an income of at least 100, the factor 1.25 makes 4687.5, truncated to 4687.
    float cost = static_cast<float>(next.stepCost) * (1.0f + modifier);
    // The comparison is strict, so a level of the current year is still priced without the size
    // factor. From the next year on, small countries pay less and large ones more.
    if (next.year < Today().year && owner)
        cost *= TechSizeFactor(owner->CountNonColonyCities(), owner->GetYearlyTaxIncome());
    return TruncateToInt32(cost);
}

bool Technology::Invest(int32_t amount) {
    if (!CanAdvance())
        return false;
    // Money short of the price stays in value for later calls. The sum is made in 64 bits and
    // clamped, so a negative amount cannot take value below 0.
    value = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(value) + amount, 0, INT32_MAX));
    // Fetched before Advance, since the price depends on the current level. With 900 saved, 200
    // added and a price of 1000, the level rises and 100 is left; a surplus that covers a further
    // level waits for the next call.
    const int32_t cost = GetNextLevelCost();
    if (value < cost)
        return false;
    // A price below 0 (a cost modifier below -1) leaves more than was put in.
    value =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) - cost, 0, INT32_MAX));
    // Advance has no limit of its own; the CanAdvance test at the top keeps the level in range.
    Advance();
    return true;
}

// The lower bound is applied last, so a negative n gives 0. The upper bound is the terminator's
// index, one above what Invest can reach.
void Technology::SetLevel(int32_t n) {
    level = std::max(std::min(n, GetHighestLevel()), 0);
}

CDataBlock* Technology::Write() const {
    // The lambda holds a pointer to this track, which must outlive any use of the block.
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void Technology::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_LEVEL).Int(level);
    out.Field(KW_VALUE).Int(value);
}

int32_t Technology::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_BLOCK_END)
            return FIELD_BLOCK_END;
        if (result != FIELD_READ)
            return result;
        switch (in.key.code) {
        case KW_LEVEL:
            // The call is virtual: the stability track clamps to -3..+3 here, while the others
            // clamp to their table.
            SetLevel(TokenToInt(in.value.text));
            break;
        case KW_VALUE:
            value = std::max(TokenToInt(in.value.text), 0);
            break;
        case KW_DATE:
            // A date without a brace is reported and reading goes on with the next field; within a
            // date block, only the end of the file stops it.
            if (in.value.code != TOKEN_OPEN_BRACE)
                in.ReportError("No Left curly");
            else if (ReadDateBlock(in, date) == FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            break;
        default:
            in.ReportError("Technology : Unexpected field");
            PassOverRestOfBlock(in);
            return FIELD_ERROR;
        }
    }
}

// ---------------------------------------------------------------------------
// The stability track

int32_t ClampStability(int32_t value) {
    return std::clamp(value, -3, 3);
}

void CStabilityTrack::SetLevel(int32_t n) {
    level = ClampStability(n);
}

// The price comes from StabilityCost alone; no table row, year or size factor enters here.
int32_t CStabilityTrack::GetNextLevelCost() const {
    return owner ? StabilityCost(*owner) : 0;
}

float GetStabilityTaxFactorOfLevel(int32_t level) {
    return g_stabilityTaxFactors[static_cast<size_t>(ClampStability(level) -
                                                     kLowestStoredStability)];
}

float GetStabilityTaxFactor(const Technology& stability) {
    return GetStabilityTaxFactorOfLevel(stability.level);
}

bool LoadStabilityTable() {
    // Resets the factors before anything can fail, so a missing or short file leaves 1.0 and not
    // values from an earlier load.
    g_stabilityTaxFactors.fill(1.0f);
    const char* path = "db\\tax_stab.csv";
    const bool exists = platform::GameFileExists(path);
    CCsvReader reader(path); // a missing file shows the "excel file not found" box
    // A file that exists but has no header line to skip still counts as success, with every factor
    // at 1.0.
    if (!exists || !reader.SkipLines(1))
        return exists;
    std::vector<std::string> cells;
    for (int row = 0; row < 7 && ReadCsvRow(reader, cells); ++row) {
        // Clamping keeps the index inside the array; a row for level 5 therefore sets the factor
        // of +3.
        const int32_t level = ClampStability(ParseCsvInt(CsvCell(cells, 1)));
        const int32_t percent = ParseCsvInt(CsvCell(cells, 2));
        g_stabilityTaxFactors[static_cast<size_t>(level - kLowestStoredStability)] =
            (static_cast<float>(percent) + 100.0f) * 0.01f;
    }
    return true;
}

// ---------------------------------------------------------------------------
// TechBase

TechBase::TechBase() {
    // The stability track gets no table, so CurrentRow gives a zero row for it.
    land.table = &g_landTechTable;
    naval.table = &g_navalTechTable;
    infra.table = &g_infraTechTable;
    trade.table = &g_tradeTechTable;
    stability.level = 3;
}

// The casts give the list a single element type, as stability is of a derived class. Without an
// owner a track's price has neither cost modifier nor size factor.
void TechBase::SetOwner(const CCountry* country) {
    owner = country;
    for (Technology* track : {static_cast<Technology*>(&land), static_cast<Technology*>(&naval),
                              static_cast<Technology*>(&infra), static_cast<Technology*>(&trade),
                              static_cast<Technology*>(&stability)})
        track->owner = country;
}

bool TechBase::LandLevelAtLeast11() const {
    return g_fantasyMode || land.level >= 11;
}

// Country number 5 passes at any naval level, as does every country while g_fantasyMode is set.
bool TechBase::NavalLevelAtLeast21() const {
    return g_fantasyMode || (owner && owner->GetNumber() == 5) || naval.level >= 21;
}

int32_t TechBase::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_BLOCK_END)
            return FIELD_BLOCK_END;
        if (result != FIELD_READ)
            return result;
        Technology* track = nullptr;
        switch (in.key.code) {
        case KW_LAND:
            track = &land;
            break;
        case KW_NAVAL:
            track = &naval;
            break;
        case KW_TRADE:
            track = &trade;
            break;
        case KW_INFRA:
            track = &infra;
            break;
        case KW_STABILITY:
            track = &stability;
            break;
        case KW_GROUP: {
            // The position in kGroupKeywords is the group number, so reordering that array would
            // change the meaning of group everywhere.
            const uint32_t* found =
                std::find(std::begin(kGroupKeywords), std::end(kGroupKeywords), in.value.code);
            if (found == std::end(kGroupKeywords))
                in.ReportError("Illegal tech group");
            else
                group = static_cast<uint32_t>(found - std::begin(kGroupKeywords));
            // The group is a plain word, so it has to skip the brace test and the track reading
            // below.
            continue;
        }
        default:
            in.ReportError("TechBase : Unexpected field");
            PassOverRestOfBlock(in);
            return FIELD_ERROR;
        }
        if (in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("No left curly");
            continue;
        }
        // The track reads up to and including its own closing brace, which leaves the reader at
        // this block's next field.
        const int32_t read = track->Read(in);
        if (read == FIELD_END_OF_FILE)
            return read;
        if (read != FIELD_BLOCK_END) {
            // The track passed over its own rest; the rest of this block too.
            SkipRestOfBlock(in);
            return FIELD_ERROR;
        }
    }
}

CDataBlock* TechBase::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void TechBase::SaveEntries(CSaveWriter& out) const {
    // Each track's block in place, without a saved block of its own.
    for (const auto& [keyword, track] : {std::pair<uint32_t, const Technology*>{KW_LAND, &land},
                                         {KW_NAVAL, &naval},
                                         {KW_STABILITY, &stability},
                                         {KW_TRADE, &trade},
                                         {KW_INFRA, &infra}}) {
        out.Field(keyword).Open();
        track->SaveEntries(out);
        out.Close();
    }
    // The remainder keeps the index inside the four keywords whatever group holds; group 2 writes
    // KW_MUSLIM, which Read turns back into 2.
    out.Field(KW_GROUP).Word(kGroupKeywords[group % 4]);
}
