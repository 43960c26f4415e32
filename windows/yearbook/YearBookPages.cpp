/*
 * Builds the numbered pages of the year book and implements the ones whose values are gathered
 * over the years. Two tables indexed by the book page number supply the title key and the
 * constructor, so one number must mean the same page in both. A country graph here answers
 * GetValue for one country and leaves sampling and storage to its base page. The income and
 * expense graphs sample the local player's ledger themselves, while the monarch page keeps a list
 * of ended reigns that it saves, reads back and turns into table rows. Titles are fetched from
 * g_textDatabase during construction.
 */
#include "windows/yearbook/YearBookPages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "country/core/Country.h"
#include "country/economy/Ledger.h"
#include "country/economy/Technology.h"
#include "data/DataTree.h"
#include "data/DateBlock.h"
#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/ObjectId.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "windows/yearbook/YearBookTablePages.h"
#include "windows/yearbook/YearBookWidgets.h"
#include "world/Scenario.h"

namespace {

enum class PageKind { CountryGraph, Graph, Table, Text };

struct PageEntry {
    const char* titleKey;
    PageKind kind;
};

// The pages by book page number.
constexpr std::array<PageEntry, 33> kPages = {{
    {"EYRVP", PageKind::CountryGraph},       {"EYRHISTVP", PageKind::Text},
    {"EYRBASEVP", PageKind::Table},          {"EYRPREVMON", PageKind::Table},
    {"EYRWEALTH", PageKind::CountryGraph},   {"EYRPE", PageKind::CountryGraph},
    {"EYRTE", PageKind::CountryGraph},       {"EYRINFLATION", PageKind::CountryGraph},
    {"EYRINCOME", PageKind::Table},          {"EYREXPENSE", PageKind::Table},
    {"EYRINCOMES", PageKind::Graph},         {"EYREXPENSES", PageKind::Graph},
    {"EYRPROVINCEVALUE", PageKind::Table},   {"EYRTRADE", PageKind::Table},
    {"EYRLOANS", PageKind::Table},           {"EYRMAINTENANCE", PageKind::Table},
    {"EYRFRIEND", PageKind::Table},          {"EYRNMY", PageKind::Table},
    {"EYRALLIANCES", PageKind::Text},        {"EYRWARS", PageKind::Text},
    {"EYRLANDTECH", PageKind::CountryGraph}, {"EYRNAVALTECH", PageKind::CountryGraph},
    {"EYRLEADERS", PageKind::Table},         {"EYRARMYSIZE", PageKind::CountryGraph},
    {"NAVYSIZE", PageKind::CountryGraph},    {"EYRARMIES", PageKind::Table},
    {"EYRFLEETS", PageKind::Table},          {"EYRRECRUITS", PageKind::Table},
    {"EYRLOSSES", PageKind::Table},          {"EYRTSIZE", PageKind::CountryGraph},
    {"EYRTSPROVINCES", PageKind::Table},     {"EYRCOLONIES", PageKind::Table},
    {"EYRHISTORY", PageKind::Text},
}};

// Does no range check, since its callers are the constructors below, which pass fixed numbers
// within 0..32. Each of those pages names its own number this way, so moving an entry of kPages
// means changing the number in that page's constructor too.
std::string TitleOf(int32_t bookPage) {
    return g_textDatabase.GetText(kPages[static_cast<size_t>(bookPage)].titleKey);
}

// The country the human at this machine plays; null when none does.
CCountry* PlayerCountry() {
    // Entries of the list can be null, hence the test before the call. The first local human found
    // is taken.
    for (CCountry* country : g_countries)
        if (country && country->IsLocalHuman())
            return country;
    return nullptr;
}

// The player's victory score, the figure the monarch records keep.
float PlayerScore() {
    CCountry* player = PlayerCountry();
    // Adding 0 serves to read the current score. Without a local player the score counts as 0.
    return player ? player->AddRankScore(0.0f) : 0.0f;
}

// Gives every page type a plain function of the same signature, so that kMakers can hold them all
// as function pointers.
template <class Page> std::unique_ptr<CYearBookPage> Make() {
    return std::make_unique<Page>();
}

} // namespace

const char* GetYearBookTitleKey(int32_t bookPage) {
    // Both ends are tested while the number is still signed; cast to size_t, -1 would become a
    // huge index.
    if (bookPage < 0 || bookPage >= static_cast<int32_t>(kPages.size()))
        return nullptr;
    return kPages[static_cast<size_t>(bookPage)].titleKey;
}

// A track at level 3 with 250 gathered towards a price of 1000 gives 3.25. Both operands are cast
// before the division, since 250 / 1000 in integers would be 0. A price of zero or less adds
// nothing, which also keeps the division from meeting a zero.
float TechnologyProgress(const Technology& track) {
    const int32_t cost = track.GetNextLevelCost();
    const float progress =
        cost > 0 ? static_cast<float>(track.GetValue()) / static_cast<float>(cost) : 0.0f;
    return static_cast<float>(track.GetLevel()) + progress;
}

std::unique_ptr<CYearBookPage> MakeYearBookPage(int32_t bookPage) {
    if (bookPage < 0 || bookPage >= static_cast<int32_t>(kPages.size()))
        return nullptr;
    // Must stay in the order of kPages: entry 20 here builds the page that entry 20 there titles.
    // The range test above uses the size of kPages, and too few makers would leave null pointers
    // at the end of this array for the call below to follow.
    static constexpr std::array<std::unique_ptr<CYearBookPage> (*)(), 33> kMakers = {
        Make<CYearBookVictoryPointsPage>,   Make<CYearBookVictoryHistoryPage>,
        Make<CYearBookBaseVPPage>,          Make<CYearBookMonarchsPage>,
        Make<CYearBookWealthPage>,          Make<CYearBookProductionEfficiencyPage>,
        Make<CYearBookTradeEfficiencyPage>, Make<CYearBookInflationPage>,
        Make<CYearBookIncomePage>,          Make<CYearBookExpensePage>,
        Make<CYearBookIncomeGraphPage>,     Make<CYearBookExpenseGraphPage>,
        Make<CYearBookProvinceValuePage>,   Make<CYearBookTradePage>,
        Make<CYearBookLoansPage>,           Make<CYearBookMaintenancePage>,
        Make<CYearBookFriendsPage>,         Make<CYearBookEnemiesPage>,
        Make<CYearBookAlliancesPage>,       Make<CYearBookWarsPage>,
        Make<CYearBookLandTechPage>,        Make<CYearBookNavalTechPage>,
        Make<CYearBookLeadersPage>,         Make<CYearBookArmySizePage>,
        Make<CYearBookNavySizePage>,        Make<CYearBookArmiesPage>,
        Make<CYearBookFleetsPage>,          Make<CYearBookRecruitsPage>,
        Make<CYearBookLossesPage>,          Make<CYearBookTerritoryPage>,
        Make<CYearBookProvincesPage>,       Make<CYearBookColoniesPage>,
        Make<CYearBookHistoryPage>,
    };
    std::unique_ptr<CYearBookPage> page = kMakers[static_cast<size_t>(bookPage)]();
    // The graph constructors in this file set no number of their own, so a graph page built
    // without this function keeps the default 0.
    page->bookPageNumber = bookPage;
    return page;
}

// ---------------------------------------------------------------------------
// Country graphs

CYearBookVictoryPointsPage::CYearBookVictoryPointsPage() : CYearBookCountryGraphPage(TitleOf(0)) {}

float CYearBookVictoryPointsPage::GetValue(CCountry& country) {
    // The game type is looked at on every call, so a sample follows the type in force when it is
    // taken. Values recorded earlier are not converted.
    if (g_gameType == 2)
        return static_cast<float>(country.m_rankFigure);
    if (g_gameType == 3)
        return country.m_rankProgress;
    return country.AddRankScore(0.0f);
}

CYearBookWealthPage::CYearBookWealthPage() : CYearBookCountryGraphPage(TitleOf(4)) {}

float CYearBookWealthPage::GetValue(CCountry& country) {
    const CLedger& ledger = country.m_ledger;
    // The result can be negative: an income of 100 with 70 for the army, 30 for the fleet and 20
    // of interest gives -20. The ledger's other expense kinds are not subtracted.
    return ledger.GetTotalIncome() - ledger.thisYearExpense[EXPENSE_ARMY_MAINTENANCE] -
           ledger.thisYearExpense[EXPENSE_FLEET_MAINTENANCE] -
           ledger.thisYearExpense[EXPENSE_INTEREST];
}

CYearBookProductionEfficiencyPage::CYearBookProductionEfficiencyPage()
    : CYearBookCountryGraphPage(TitleOf(5)) {}

float CYearBookProductionEfficiencyPage::GetValue(CCountry& country) {
    // What is plotted is the level and fraction of the infrastructure track, not a percentage.
    return TechnologyProgress(country.GetInfraTech());
}

CYearBookTradeEfficiencyPage::CYearBookTradeEfficiencyPage()
    : CYearBookCountryGraphPage(TitleOf(6)) {}

float CYearBookTradeEfficiencyPage::GetValue(CCountry& country) {
    // The trade track's level and fraction, on the same footing as the production page.
    return TechnologyProgress(country.GetTradeTech());
}

CYearBookInflationPage::CYearBookInflationPage() : CYearBookCountryGraphPage(TitleOf(7)) {}

float CYearBookInflationPage::GetValue(CCountry& country) {
    // Scaled by 100 for the graph, so a modifier of 0.05 is recorded as 5.
    return country.GetCostModifier() * 100.0f;
}

CYearBookLandTechPage::CYearBookLandTechPage() : CYearBookCountryGraphPage(TitleOf(20)) {}

float CYearBookLandTechPage::GetValue(CCountry& country) {
    return TechnologyProgress(country.GetLandTech());
}

std::string CYearBookLandTechPage::FormatValue(int32_t value) {
    CCountry* player = PlayerCountry();
    // The level names come from the player's own track, although the scale serves the lines of all
    // countries. The value is a whole level here, without the fraction that GetValue adds. With no
    // local player the label falls back to the plain number.
    return player ? "%000" + player->GetLandTech().GetLevelName(value)
                  : CYearBookGraphPage::FormatValue(value);
}

CYearBookNavalTechPage::CYearBookNavalTechPage() : CYearBookCountryGraphPage(TitleOf(21)) {}

float CYearBookNavalTechPage::GetValue(CCountry& country) {
    return TechnologyProgress(country.GetNavalTech());
}

std::string CYearBookNavalTechPage::FormatValue(int32_t value) {
    CCountry* player = PlayerCountry();
    // The same rule as on the land page, with the names of the player's naval track.
    return player ? "%000" + player->GetNavalTech().GetLevelName(value)
                  : CYearBookGraphPage::FormatValue(value);
}

CYearBookArmySizePage::CYearBookArmySizePage() : CYearBookCountryGraphPage(TitleOf(23)) {}

float CYearBookArmySizePage::GetValue(CCountry& country) {
    // With 12000 infantry, 3000 cavalry and 20 artillery the value is 12000 + 3000 + 20000 =
    // 35000. Unweighted, the artillery would hardly show beside the men.
    return static_cast<float>(country.GetInfantryCount()) +
           static_cast<float>(country.GetCavalryCount()) +
           1000.0f * static_cast<float>(country.GetArtilleryCount());
}

CYearBookNavySizePage::CYearBookNavySizePage() : CYearBookCountryGraphPage(TitleOf(24)) {}

float CYearBookNavySizePage::GetValue(CCountry& country) {
    // Ships are counted without weights: 5 warships, 3 galleys and 2 transports give 10.
    return static_cast<float>(country.GetWarshipCount() + country.GetGalleyCount() +
                              country.GetTransportCount());
}

CYearBookTerritoryPage::CYearBookTerritoryPage() : CYearBookCountryGraphPage(TitleOf(29)) {}

float CYearBookTerritoryPage::GetValue(CCountry& country) {
    return static_cast<float>(country.m_ownedProvinces.GetCount());
}

// ---------------------------------------------------------------------------
// Income and expense kinds

CYearBookKindGraphPage::CYearBookKindGraphPage(const std::string& text, bool expenses)
    : CYearBookGraphPage(text), m_expenses(expenses) {
    // The series are added in the order of the kinds, and Draw depends on that order when it hands
    // out palette entries. Each takes the kind's key as its name, by which TakeSample finds it
    // again.
    const uint32_t kinds = expenses ? uint32_t{EXPENSE_KINDS} : uint32_t{INCOME_KINDS};
    for (uint32_t kind = 0; kind < kinds; ++kind)
        AddSeries(new CYearBookGraphSeries(0, expenses ? GetExpenseKindKey(kind)
                                                       : GetIncomeKindKey(kind)));
}

void CYearBookKindGraphPage::Draw(int32_t param) {
    // The colours come from the palette when the page is first shown.
    if (!m_coloured) {
        // Set before the palette is requested, so a palette that cannot be had is not asked for
        // again at every drawing; the lines then keep the colours they already have.
        m_coloured = true;
        if (CPalette* palette = GetPalette(m_expenses ? "expense.bmp" : "income.bmp")) {
            size_t kind = 0;
            for (const auto& series : GetSeries()) {
                // Palette entry n belongs to kind n because the constructor added the series in
                // that order. The palette therefore needs at least one entry per series.
                const PaletteColour& entry = palette->colours[kind++];
                series->colour = series->lineColour =
                    RgbToPixel(entry.red, entry.green, entry.blue);
            }
        }
    }
    CYearBookGraphPage::Draw(param);
}

int CYearBookKindGraphPage::Read(CFieldReader& in) {
    // The last argument says that the keys are names of kinds and not country tags.
    return ReadSeriesLines(in, "Unknown line type", false);
}

void CYearBookKindGraphPage::TakeSample() {
    CCountry* player = PlayerCountry();
    // A year without a local player appends nothing, not even a zero, so the series do not grow
    // that year.
    if (!player)
        return;
    const CLedger& ledger = player->m_ledger;
    const uint32_t kinds = m_expenses ? uint32_t{EXPENSE_KINDS} : uint32_t{INCOME_KINDS};
    for (uint32_t kind = 0; kind < kinds; ++kind) {
        const char* key = m_expenses ? GetExpenseKindKey(kind) : GetIncomeKindKey(kind);
        // Found by key instead of by position, so the value joins those that Read stored under the
        // same key. A kind without a series is skipped.
        if (CYearBookGraphSeries* series = FindSeries(key))
            series->Append(m_expenses ? ledger.thisYearExpense[kind] : ledger.thisYearIncome[kind]);
    }
}

CYearBookIncomeGraphPage::CYearBookIncomeGraphPage() : CYearBookKindGraphPage(TitleOf(10), false) {}

CYearBookExpenseGraphPage::CYearBookExpenseGraphPage()
    : CYearBookKindGraphPage(TitleOf(11), true) {}

// ---------------------------------------------------------------------------
// Monarch records

void EYRMonarch::SetName(const std::string& text) {
    // Clearing first removes the tail of a longer earlier name. At most 255 bytes are then copied,
    // so the last byte stays zero and name.data() is a terminated string, which MakeNode and
    // Activate rely on.
    name.fill('\0');
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size() - 1));
}

// Writes exactly the keywords that Read accepts. A field added only here would make Read answer
// FIELD_ERROR on the games saved with it.
CDataBlock* EYRMonarch::MakeNode() const {
    CDataBlock* block = new CDataBlock();
    block->AddChild(new CDataAssignment(KW_NAME, new CDataString(name.data())));
    block->AddChild(new CDataAssignment(KW_ADM, new CDataInt(ADM)));
    block->AddChild(new CDataAssignment(KW_DIP, new CDataInt(DIP)));
    block->AddChild(new CDataAssignment(KW_MIL, new CDataInt(MIL)));
    block->AddChild(new CDataAssignment(KW_VP, new CFloatNode(vp)));
    block->AddChild(new CDataAssignment(KW_STARTDATE, startDate.Write()));
    block->AddChild(new CDataAssignment(KW_DEATHDATE, deathDate.Write()));
    return block;
}

int32_t EYRMonarch::Read(CFieldReader& in) {
    // The fields may come in any order. A repeated one overwrites the earlier value, and one that
    // is absent leaves the member as it was, which for the numbers of a new record is 0.
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        switch (in.key.code) {
        case KW_NAME:
            SetName(in.value.text);
            break;
        case KW_ADM:
            ADM = TokenToInt(in.value.text);
            break;
        case KW_DIP:
            DIP = TokenToInt(in.value.text);
            break;
        case KW_MIL:
            MIL = TokenToInt(in.value.text);
            break;
        case KW_VP:
            vp = TokenToFloat(in.value.text);
            break;
        case KW_STARTDATE:
        case KW_DEATHDATE: {
            // A date is a nested block. CDate::Read goes on after its "{" and has to answer
            // FIELD_BLOCK_END before the record's next field can be read; any other answer ends
            // the record and is passed up.
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("EYRMonarch : Unexpected field");
                return FIELD_ERROR;
            }
            CDate& date = in.key.code == KW_STARTDATE ? startDate : deathDate;
            const int32_t read = date.Read(in);
            if (read != FIELD_BLOCK_END)
                return read;
            break;
        }
        default:
            in.ReportError("EYRMonarch : Unexpected field");
            return FIELD_ERROR;
        }
    }
}

CYearBookMonarchsPage::CYearBookMonarchsPage() : CYearBookTablePage(TitleOf(3), 300) {
    // Set here as well as in MakeYearBookPage, so a page constructed directly also has its number.
    bookPageNumber = 3;
    // The order of the columns fixes the order of the cells in Activate. MIL stands before DIP
    // here, unlike in the saved record, so cells added in the record's order would land under the
    // wrong headings.
    for (const auto& [key, width] :
         {std::pair{"EYRMONNAME", 120}, std::pair{"EYRMONADM", 80}, std::pair{"EYRMONMIL", 80},
          std::pair{"EYRMONDIP", 80}, std::pair{"EYRMONSTART", 60}, std::pair{"EYRMONEND", 60},
          std::pair{"EYRMONVPS", 40}})
        AddColumn(g_textDatabase.GetText(key), width);
}

void CYearBookMonarchsPage::Activate() {
    // Turns a rating into a text key and then into the text shown, for the recorded reigns and the
    // reigning monarch alike.
    auto rating = [](int32_t value) {
        return std::make_unique<CYearBookSortTextCell>(
            g_textDatabase.GetText(GetMonarchRatingText(value)));
    };
    float earlier = 0.0f;
    for (const auto& record : m_records) {
        auto row = NewRow(7);
        row->AddCell(
            std::make_unique<CYearBookSortTextCell>(TypedText(record->name.data()).Shown()));
        row->AddCell(rating(record->ADM));
        row->AddCell(rating(record->MIL));
        row->AddCell(rating(record->DIP));
        row->AddCell(
            std::make_unique<CYearBookNumberCell>(static_cast<float>(record->startDate.year)));
        row->AddCell(std::make_unique<CYearBookSortTextCell>(
            FormatText("%d", static_cast<int>(record->deathDate.year))));
        row->AddCell(std::make_unique<CYearBookNumberCell>(record->vp));
        earlier += record->vp;
        AddRow(std::move(row));
    }
    if (CCountry* player = PlayerCountry()) {
        // A monarch without a registered leader shows "---" for the name
        // and the start.
        const CLeader* leader =
            player->m_monarch ? FindLeaderById(player->m_monarch->GetId()) : nullptr;
        auto row = NewRow(7);
        row->AddCell(std::make_unique<CYearBookSortTextCell>(leader ? leader->GetName().Shown()
                                                                    : std::string("---")));
        // The ratings come from the country and not from the leader, so they appear even when the
        // name is "---".
        row->AddCell(rating(player->GetMonarchAdm()));
        row->AddCell(rating(player->GetMonarchMil()));
        row->AddCell(rating(player->GetMonarchDip()));
        // Both branches add one cell, so the row keeps its seven and the later ones stay under
        // their columns.
        if (leader)
            row->AddCell(
                std::make_unique<CYearBookNumberCell>(static_cast<float>(leader->startDate.year)));
        else
            row->AddCell(std::make_unique<CYearBookTextCell>("---"));
        row->AddCell(std::make_unique<CYearBookSortTextCell>("---"));
        row->AddCell(std::make_unique<CYearBookNumberCell>(PlayerScore() - earlier));
        AddRow(std::move(row));
    }
    // The rows go in before the base page is activated, so that it starts with the filled table.
    CYearBookTablePage::Activate();
}

void CYearBookMonarchsPage::RecordMonarch(const CMonarch* monarch) {
    if (!monarch)
        return;
    const CLeader* leader = FindLeaderById(monarch->GetId());
    if (!leader)
        return; // no registered leader: nothing to record
    auto record = std::make_unique<EYRMonarch>();
    record->startDate = leader->startDate;
    // The dates are copied, so the leader's end date must already be set when the reign is
    // recorded; a later change to the leader does not reach the record.
    record->deathDate = leader->endDate;
    // Only the upper end is held: a 12 is recorded as 9, while anything lower passes unchanged.
    record->ADM = std::min(monarch->adm, 9);
    record->DIP = std::min(monarch->dip, 9);
    record->MIL = std::min(monarch->mil, 9);
    record->vp = PlayerScore();
    // Stores Bytes() and not Shown(), because Activate passes the stored name through TypedText
    // and asks for the shown form itself.
    record->SetName(leader->GetName().Bytes());
    m_records.push_back(std::move(record));
}

// Without records this still returns a block, an empty one, which Read accepts as a list of no
// reigns.
CDataBlock* CYearBookMonarchsPage::MakeNode() {
    CDataBlock* block = new CDataBlock();
    for (const auto& record : m_records)
        block->AddChild(new CDataAssignment(KW_MONARCH, record->MakeNode()));
    return block;
}

int CYearBookMonarchsPage::Read(CFieldReader& in) {
    // The list is not cleared first, so reading into a page that already holds records adds to
    // them.
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        if (in.key.code != KW_MONARCH || in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("EYRMonarchList : Unexpected field");
            return FIELD_ERROR;
        }
        // The record joins the list before it is read. If its block fails halfway, it stays there
        // with the fields read up to that point.
        m_records.push_back(std::make_unique<EYRMonarch>());
        const int32_t read = m_records.back()->Read(in);
        if (read != FIELD_BLOCK_END)
            return read;
    }
}
