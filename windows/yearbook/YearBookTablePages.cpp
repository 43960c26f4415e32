/*
 * Builds the year book's pages from the live state of the countries, provinces, alliances and
 * wars. Table pages declare their columns on construction; Activate then makes the rows, moves
 * them into the page and calls the base Activate last, while the text pages call the base first
 * and write afterwards. Many pages look up their subject through YearBookPlayerCountry when they
 * are activated, the relations pages go through PrepareViewed, and the alliance and war pages read
 * the global lists. Small helpers at the top turn raw values into texts and cells, so a row is a
 * list of cells in the order of its columns.
 */
#include "windows/yearbook/YearBookTablePages.h"

#include <array>
#include <cmath>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "country/seams/CountryMissions.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/Date.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "ui/widgets/TextArea.h"
#include "windows/yearbook/YearBookPages.h"
#include "world/Areas.h"
#include "world/CentreOfTrade.h"
#include "world/Goods.h"
#include "world/Province.h"

namespace {

// One heading for AddColumns: a text database key, not the shown text, and the width handed on to
// the page.
struct Column {
    const char* key;
    int32_t width;
};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Goes from page number to title key to text, so the constructors need to know only their page
// number.
std::string TitleOf(int32_t bookPage) {
    return Text(GetYearBookTitleKey(bookPage));
}

// Adds the columns in the order of the list. The Activate methods add their cells in that same
// order, so moving a heading means moving its cell as well.
void AddColumns(CYearBookTablePage& page, std::initializer_list<Column> columns) {
    for (const Column& column : columns)
        page.AddColumn(Text(column.key), column.width);
}

// Indexed from zero, so month 0 is January and month 11 December.
constexpr std::array<const char*, 12> kMonthKeys = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Runs parallel to kMonthKeys. May has a key of its own here, MAYS, because MAY is already taken
// by the long form and one key can give only one text.
constexpr std::array<const char*, 12> kShortMonthKeys = {"JAN", "FEB", "MAR", "APR", "MAYS", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV",  "DEC"};

// The position in this array is also the index into the player's m_baseVp.values, so the order
// must follow that array and not the alphabet or the wish of the page.
constexpr std::array<const char*, 7> kBaseVpKeys = {"BVPECO", "BVPPEACE", "BVPBATTLE", "BVPDIP",
                                                    "BVPEST", "BVPDISC",  "BVPMISS"};

// Gives null for a negative id or one past the end of g_provinces, which lets a caller keep its
// row and leave the place names empty.
const CProvince* ProvinceAt(int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(g_provinces.size()))
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

// The display name wins when there is one; otherwise the province's plain name is used.
std::string ProvinceName(const CProvince& province) {
    return province.displayName.empty() ? province.name : province.displayName;
}

// Strengths shown whole, rounded up.
float Whole(float value) {
    // A remnant still counts: 0.2 is shown as 1 and 3.0 stays 3, so only a strength of zero, or a
    // negative fraction above -1, comes out as zero.
    return std::ceil(value);
}

// Null can mean two things here, a number past the end of g_countries or an empty slot inside it.
// Callers treat both the same way.
CCountry* CountryAt(uint32_t number) {
    return number < g_countries.size() ? g_countries[number] : nullptr;
}

// Used for nearly all the text cells in the tables, including names, dates and yes or no answers.
std::unique_ptr<CYearBookCell> Sorted(const std::string& text) {
    return std::make_unique<CYearBookSortTextCell>(text);
}
std::unique_ptr<CYearBookCell> Number(float value) {
    return std::make_unique<CYearBookNumberCell>(value);
}
std::unique_ptr<CYearBookCell> Money(float value) {
    return std::make_unique<CYearBookMoneyCell>(value);
}
// Expects a value already on a scale of 100. The ledger pages multiply their fraction by 100
// first, and a loan's interest is passed as it is stored.
std::unique_ptr<CYearBookCell> Percent(float value) {
    return std::make_unique<CYearBookPercentCell>(value);
}
// The frame picks the picture. Unit kinds, leader ranks, leader categories and trade goods all go
// through here with numbers of their own.
std::unique_ptr<CYearBookCell> Symbol(int32_t frame) {
    return std::make_unique<CYearBookSymbolCell>(frame);
}

std::string YesNo(bool yes) {
    return Text(yes ? "EYRYES" : "EYRNOPES");
}

// The casus belli of one country's relation toward another.
std::string CasusBelliText(const CCountry& from, uint32_t toward) {
    const CRelation* relation = from.m_diplomacy.GetRelation(toward);
    // A held claim is enough even when the casusBelli list is empty. The answer is no only if
    // there is no relation, or if it has neither of the two.
    if (!relation || (!relation->claimHeld && relation->casusBelli.empty()))
        return YesNo(false);
    const CDate expiry = from.m_diplomacy.GetCasusBelliExpiry(toward);
    // A late expiry year marks a casus belli that does not run out. The year 2000 itself still
    // prints as a date; 2001 gives the permanent text.
    if (expiry.year > 2000)
        return Text("EYRPERMANENT");
    return YearBookDateText(expiry, false);
}

// A leader's rank symbol.
int32_t RankFrame(const CLeader& leader) {
    switch (leader.rank) {
    case 0:
        return leader.category == LEADER_MONARCH ? 22 : 23;
    case 1:
        return 24;
    case 2:
        return 25;
    case 3:
        return 26;
    default:
        return 28;
    }
}

// The six unit kinds of the losses and upkeep pages: symbol, kept-count
// class.
struct UnitKind {
    int32_t frame;
    CCountry::EUnitClass unitClass;
};
// The order here is the order of the rows on the maintenance and losses pages. The frames are the
// same ones the army and fleet pages use for their symbol columns, so a kind looks alike on every
// one of these pages.
constexpr std::array<UnitKind, 6> kUnitKinds = {{
    {29, CCountry::UNIT_INFANTRY},
    {30, CCountry::UNIT_CAVALRY},
    {31, CCountry::UNIT_ARTILLERY},
    {32, CCountry::UNIT_WARSHIPS},
    {33, CCountry::UNIT_GALLEYS},
    {34, CCountry::UNIT_TRANSPORTS},
}};

// Maps a unit class to its field in a losses record. The default stands for transports, so a class
// added to the enum would silently be counted as transports until it gets a case here.
float LossOf(const CLossesRecord& record, CCountry::EUnitClass unitClass) {
    switch (unitClass) {
    case CCountry::UNIT_INFANTRY:
        return record.infantry;
    case CCountry::UNIT_CAVALRY:
        return record.cavalry;
    case CCountry::UNIT_ARTILLERY:
        return record.artillery;
    case CCountry::UNIT_WARSHIPS:
        return record.warships;
    case CCountry::UNIT_GALLEYS:
        return record.galleys;
    default:
        return record.transports;
    }
}

// The counterpart of LossOf for upkeep, with the same rule that anything without a case is taken
// as transports.
float UpkeepOf(const CCountry& country, CCountry::EUnitClass unitClass) {
    switch (unitClass) {
    case CCountry::UNIT_INFANTRY:
        return country.GetInfantryUpkeep();
    case CCountry::UNIT_CAVALRY:
        return country.GetCavalryUpkeep();
    case CCountry::UNIT_ARTILLERY:
        return country.GetArtilleryUpkeep();
    case CCountry::UNIT_WARSHIPS:
        return country.GetWarshipUpkeep();
    case CCountry::UNIT_GALLEYS:
        return country.GetGalleyUpkeep();
    default:
        return country.GetTransportUpkeep();
    }
}

// The units of a list in order.
std::vector<CUnit*> UnitsOf(CLinkedList<CUnit>& list) {
    std::vector<CUnit*> units;
    list.ForEach([&units](CUnit* unit) {
        if (unit)
            units.push_back(unit);
    });
    return units;
}

std::vector<CLeader*> LeadersOf(const CUnit& unit) {
    std::vector<CLeader*> leaders;
    // GetLeaders gives a const list, and the cast lets ForEach be called on it. The callback must
    // go on only reading, since the unit was passed in as const.
    const_cast<CLinkedList<CLeader>&>(unit.GetLeaders()).ForEach([&leaders](CLeader* leader) {
        if (leader)
            leaders.push_back(leader);
    });
    return leaders;
}

// A loan's row: lender, borrower, amount, rate, interest, due date.
void AddLoanRow(CYearBookTablePage& page, const CLoan& loan, const std::string& borrower) {
    auto row = page.NewRow(6);
    // The bank is tested first, so the lender's number is looked up as a country only for loans
    // that did not come from the bank.
    row->AddCell(
        Sorted(loan.IsBankLoan() ? Text("EYRBANK") : GetCountryDisplayName(loan.lender.number)));
    row->AddCell(Sorted(borrower));
    row->AddCell(Money(static_cast<float>(loan.amount)));
    row->AddCell(Percent(static_cast<float>(loan.interest)));
    // The product is formed in 64 bits before it becomes a float, so a large loan does not
    // overflow on the way. A loan of 200 at 5 gives 1000, and times 0.01 that is 10 in interest.
    row->AddCell(
        Money(static_cast<float>(static_cast<int64_t>(loan.amount) * loan.interest) * 0.01f));
    row->AddCell(Sorted(YearBookDateText(loan.expiryDate, true)));
    page.AddRow(std::move(row));
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

CCountry* YearBookPlayerCountry() {
    // Takes the first country that the local human plays and skips empty slots. With no such
    // country the result is null, so callers must check it.
    for (CCountry* country : g_countries)
        if (country && country->IsLocalHuman())
            return country;
    return nullptr;
}

// Joins names as a sentence would: three countries give the first, a comma, the second, the INVAND
// text and the third. No spaces are added around INVAND, so its text must bring them. An empty
// list gives an empty string.
std::string JoinCountryNames(const std::vector<uint32_t>& numbers) {
    std::string joined;
    for (size_t i = 0; i < numbers.size(); ++i) {
        joined += GetCountryDisplayName(numbers[i]);
        // Counts the names still to come after this one. The subtraction cannot wrap below zero,
        // because the loop body runs only while i is less than the size.
        const size_t remaining = numbers.size() - 1 - i;
        if (remaining >= 2)
            joined += ", ";
        else if (remaining == 1)
            joined += Text("INVAND");
    }
    return joined;
}

std::string YearBookDateText(const CDate& date, bool shortMonth) {
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again. Month -1 becomes 11, December, and month 12 becomes 0, January; the index thus
    // stays inside the key tables. The year is not adjusted for the wrap.
    const int32_t month = ((date.month % 12) + 12) % 12;
    const char* key = (shortMonth ? kShortMonthKeys : kMonthKeys)[static_cast<size_t>(month)];
    return FormatText("%s %d", Text(key).c_str(), static_cast<int>(date.year));
}

// The key names a template in the text database, and the arguments fill that template, so wording
// and word order stay with the text data.
std::string YearBookFormat(const char* key, std::initializer_list<FormatArg> args) {
    return FormatDataText(Text(key), args);
}

// Returns a text key, which the caller still has to look up. Values up to 3 share the lowest key,
// 5 and 6 share the average one, and 9 or more gives the highest; 4, 7 and 8 each have their own.
const char* GetMonarchRatingText(int32_t value) {
    if (value < 4)
        return "EYRVPOOR";
    if (value == 4)
        return "EYRPOOR";
    if (value <= 6)
        return "EYRAVERAGE";
    if (value == 7)
        return "EYRGOOD";
    if (value == 8)
        return "EYRVGOOD";
    return "EYREXCELLENT";
}

// ---------------------------------------------------------------------------
// The reign

CYearBookVictoryHistoryPage::CYearBookVictoryHistoryPage() : CYearBookTextPage(TitleOf(1)) {
    // Must be the same number as the one given to TitleOf, or the heading and the page number
    // would disagree.
    bookPageNumber = 1;
}

void CYearBookVictoryHistoryPage::Activate() {
    CYearBookTextPage::Activate();
    CCountry* player = YearBookPlayerCountry();
    if (!player)
        return;
    // Each mission in progress with its own text; a slot whose mission is
    // gone keeps the line alone.
    const uint32_t count = std::min<uint32_t>(player->m_activeMissionCount, kMaxActiveMissions);
    // The count is capped at kMaxActiveMissions above, so a larger stored count cannot lead the
    // loop past that many mission ids.
    for (uint32_t i = 0; i < count; ++i) {
        AddLink(Text("EYRVPINPROGRESS"));
        MissionFacts facts;
        // findMission is a hook that may be unset, so it is tested before the call. The facts are
        // used only when the lookup reports success.
        if (g_countryMissions.findMission &&
            g_countryMissions.findMission(player->m_activeMissionIds[i], facts))
            AddText(facts.description);
    }
}

CYearBookBaseVPPage::CYearBookBaseVPPage() : CYearBookTablePage(TitleOf(2), 140) {
    bookPageNumber = 2;
    AddColumns(*this, {{"EYRVPSOURCE", 200}, {"EYRVPEARNED", 0}});
}

void CYearBookBaseVPPage::Activate() {
    // Without a player no rows are added, but the base Activate still runs and the page opens with
    // its headings alone.
    if (CCountry* player = YearBookPlayerCountry())
        for (size_t category = 0; category < kBaseVpKeys.size(); ++category) {
            auto row = NewRow(2);
            row->AddCell(Sorted(Text(kBaseVpKeys[category])));
            row->AddCell(Number(player->m_baseVp.values[category]));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

// ---------------------------------------------------------------------------
// The economy

CYearBookIncomePage::CYearBookIncomePage() : CYearBookTablePage(TitleOf(8), 220) {
    bookPageNumber = 8;
    AddColumns(*this,
               {{"EYRSOURCE", 128}, {"EYRLASTYEAR", 0}, {"EYRTHISYEAR", 0}, {"EYRPERCENTAGE", 0}});
}

void CYearBookIncomePage::Activate() {
    if (CCountry* player = YearBookPlayerCountry()) {
        const CLedger& ledger = player->m_ledger;
        // The total is the divisor for the percentage column, so zero or less is replaced by 1 to
        // avoid dividing by zero. With a total of 200, a kind that brought 50 this year shows 25
        // percent. Last year's figures play no part in the share.
        float total = ledger.GetTotalIncome();
        if (total <= 0.0f)
            total = 1.0f;
        for (uint32_t kind = 0; kind < INCOME_KINDS; ++kind) {
            auto row = NewRow(4);
            row->AddCell(Sorted(GetIncomeKindText(kind)));
            row->AddCell(Money(ledger.lastYearIncome[kind]));
            row->AddCell(Money(ledger.thisYearIncome[kind]));
            row->AddCell(Percent(ledger.thisYearIncome[kind] * 100.0f / total));
            AddRow(std::move(row));
        }
    }
    CYearBookTablePage::Activate();
}

CYearBookExpensePage::CYearBookExpensePage() : CYearBookTablePage(TitleOf(9), 300) {
    bookPageNumber = 9;
    AddColumns(*this,
               {{"EYRSOURCE", 128}, {"EYRLASTYEAR", 0}, {"EYRTHISYEAR", 0}, {"EYRPERCENTAGEE", 0}});
}

void CYearBookExpensePage::Activate() {
    if (CCountry* player = YearBookPlayerCountry()) {
        const CLedger& ledger = player->m_ledger;
        // Worked like the income page: a total of zero or less becomes 1, so a year without
        // expenses shows 0 percent in each row instead of an invalid number.
        float total = ledger.GetTotalExpense();
        if (total <= 0.0f)
            total = 1.0f;
        for (uint32_t kind = 0; kind < EXPENSE_KINDS; ++kind) {
            auto row = NewRow(4);
            row->AddCell(Sorted(GetExpenseKindText(kind)));
            row->AddCell(Money(ledger.lastYearExpense[kind]));
            row->AddCell(Money(ledger.thisYearExpense[kind]));
            row->AddCell(Percent(ledger.thisYearExpense[kind] * 100.0f / total));
            AddRow(std::move(row));
        }
    }
    CYearBookTablePage::Activate();
}

CYearBookProvinceValuePage::CYearBookProvinceValuePage() : CYearBookTablePage(TitleOf(12), 300) {
    bookPageNumber = 12;
    AddColumns(*this, {{"EYRPVPROVINCE", 80},
                       {"EYRPVTAX", 0},
                       {"EYRPVMP", 0},
                       {"EYRPVPRODVAL", 0},
                       {"EYRPVPRODUCTION", 0}});
}

void CYearBookProvinceValuePage::Activate() {
    if (CCountry* player = YearBookPlayerCountry())
        for (int32_t id = 1; id <= kLastProvinceId; ++id) {
            // Indexed directly, without ProvinceAt, so g_provinces must reach up to
            // kLastProvinceId. The loop starts at 1 and leaves entry 0 out.
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            // Ownership decides, not control: a province held by another country for now is still
            // listed. Land without a settlement is left out.
            if (province.GetOwner() != player || !province.GetSettlement())
                continue;
            auto row = NewRow(5);
            row->AddCell(Sorted(ProvinceName(province)));
            row->AddCell(Money(province.GetTaxIncome()));
            row->AddCell(Number(province.GetManpower()));
            // Production is kept by the month and shown by the year: 2.5 a month appears as 30.
            row->AddCell(Money(province.GetMonthlyProduction() * 12.0f));
            // Without a goods record the goods cell stays empty.
            if (const CTradeGoods* goods = province.GetGoods())
                row->AddCell(Symbol(static_cast<int32_t>(goods->id)));
            else
                row->AddCell(std::make_unique<CYearBookTextCell>(""));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookTradePage::CYearBookTradePage() : CYearBookTablePage(TitleOf(13), 300) {
    bookPageNumber = 13;
    AddColumns(*this, {{"EYRCOT", 0},
                       {"EYRTRADEOUR", 0},
                       {"EYRTRADETOTAL", 0},
                       {"EYRTRADEVALUE", 0},
                       {"EYRTCOST", 0}});
}

void CYearBookTradePage::Activate() {
    // Goes through every slot of the calculator and skips empty ones. A centre where the player
    // has no merchants still gets a row, with a share that starts from zero.
    if (CCountry* player = YearBookPlayerCountry())
        for (int32_t slot = 0; slot < g_cotCalc.GetCount(); ++slot) {
            const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
            if (!centre)
                continue;
            const CCotMerchant* entry = centre->GetMerchant(player->GetNumber());
            float ours = entry ? entry->level : 0.0f;
            // The centre's total includes the player's own level, so that is taken out to leave
            // the others.
            float others = static_cast<float>(centre->total) - ours;
            // A centre is reckoned as 20 places, and the unfilled ones go wholly to one side: to
            // the player from level 6 up, otherwise to the others. With a total of 15 and a level
            // of 6, the 5 free places make it 11 against 9. With a level of 3 they go to the
            // others, 3 against 17.
            const float free = 20.0f - ours - others;
            if (ours >= 6.0f)
                ours += free;
            else
                others += free;
            const CProvince* seat = ProvinceAt(centre->GetProvinceId());
            auto row = NewRow(5);
            row->AddCell(Sorted(seat ? ProvinceName(*seat) : std::string()));
            // Each of the 20 places is worth 5 percent, so 11 against 9 shows as 55 and 45. The
            // two columns add up to 100 because the free places were handed out first.
            row->AddCell(Number(ours * 5.0f));
            row->AddCell(Number(others * 5.0f));
            row->AddCell(Money(centre->value));
            row->AddCell(
                Money(static_cast<float>(player->GetMerchantCost(centre->GetProvinceId()))));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookLoansPage::CYearBookLoansPage() : CYearBookTablePage(TitleOf(14), 300) {
    bookPageNumber = 14;
    AddColumns(*this, {{"EYRLENDER", 120},
                       {"EYRBORROWER", 120},
                       {"EYRDUCATS", 0},
                       {"EYRINTERESTPERC", 0},
                       {"EYRINTERESTCASH", 0},
                       {"EYRDUE", 120}});
}

void CYearBookLoansPage::Activate() {
    if (CCountry* player = YearBookPlayerCountry()) {
        const std::string playerName = GetCountryDisplayName(player->GetNumber());
        // Loans the player took come first; these are kept in the player's own list, so the player
        // is the borrower in every one.
        for (const auto& loan : player->m_loans)
            if (loan)
                AddLoanRow(*this, *loan, playerName);
        // Loans the player gave: the whole lender id is the player's, and a
        // bank loan is never the player's, whatever number the bank's id
        // carries.
        const ObjectId playerId(kCountryObjectType, player->GetNumber());
        for (CCountry* borrower : g_countries) {
            // The player's own loans are already in the table, so that country is passed over to
            // avoid listing them twice.
            if (!borrower || borrower == player)
                continue;
            for (const auto& loan : borrower->m_loans)
                if (loan && !loan->IsBankLoan() && loan->lender == playerId)
                    AddLoanRow(*this, *loan, GetCountryDisplayName(borrower->GetNumber()));
        }
    }
    CYearBookTablePage::Activate();
}

CYearBookMaintenancePage::CYearBookMaintenancePage() : CYearBookTablePage(TitleOf(15), 140) {
    bookPageNumber = 15;
    AddColumns(*this, {{"EYRCATEGORY", 0}, {"EYRCURRENTNUM", 0}, {"EYRCOST", 0}});
}

void CYearBookMaintenancePage::Activate() {
    CCountry* player = YearBookPlayerCountry();
    // All the unit kinds get a row even when there is no player; the counts and costs are then
    // zero, so the table keeps its shape.
    for (const UnitKind& kind : kUnitKinds) {
        auto row = NewRow(3);
        row->AddCell(Symbol(kind.frame));
        row->AddCell(
            Number(player ? static_cast<float>(player->m_keptUnits[kind.unitClass]) : 0.0f));
        row->AddCell(Number(player ? UpkeepOf(*player, kind.unitClass) : 0.0f));
        AddRow(std::move(row));
    }
    CYearBookTablePage::Activate();
}

// ---------------------------------------------------------------------------
// Diplomacy

CYearBookRelationsPage::CYearBookRelationsPage(int32_t bookPage)
    : CYearBookTablePage(TitleOf(bookPage), 300), m_bookPage(bookPage) {
    bookPageNumber = bookPage;
    CCountry* player = YearBookPlayerCountry();
    // Starts on the player's own country, or on number 0 when there is none. PrepareViewed checks
    // the number again on each activation.
    viewedCountry = player ? player->GetNumber() : 0;
    // The base was built with the raw title template; here it is replaced by the same template
    // with the country's name filled in.
    SetTitle(YearBookFormat(GetYearBookTitleKey(bookPage), {GetCountryDisplayName(viewedCountry)}));
}

int CYearBookRelationsPage::HandleEvent(COVEvent& event) {
    return SelectCountryRow(event);
}

// Has to run before a derived page reads viewedCountry. If the number no longer leads to a country
// it falls back to the player, then renews the title to match. The result is null when neither
// exists, and the page then adds no rows.
CCountry* CYearBookRelationsPage::PrepareViewed() {
    if (!CountryAt(viewedCountry))
        if (CCountry* player = YearBookPlayerCountry())
            viewedCountry = player->GetNumber();
    SetTitle(
        YearBookFormat(GetYearBookTitleKey(m_bookPage), {GetCountryDisplayName(viewedCountry)}));
    return CountryAt(viewedCountry);
}

CYearBookFriendsPage::CYearBookFriendsPage() : CYearBookRelationsPage(16) {
    AddColumns(*this, {{"EYRFRNATION", 80},
                       {"EYRFRVAS", 32},
                       {"EYRFRMIL", 32},
                       {"EYRFRRM", 32},
                       {"EYRFRTR", 0},
                       {"EYRFRCB", 80}});
}

void CYearBookFriendsPage::Activate() {
    // Looks outward from the viewed country: each answer tells how it stands toward country i. The
    // enemies page asks the same sort of questions from the other side.
    if (CCountry* viewed = PrepareViewed())
        for (uint32_t i = 0; i < g_countries.size(); ++i) {
            if (!g_countries[i] || i == viewedCountry)
                continue;
            const CRelation* relation = viewed->m_diplomacy.GetRelation(i);
            auto row = std::make_unique<CYearBookCountryRow>(RowFont(), 6, this);
            // The row remembers which country it stands for, which an ordinary row from NewRow is
            // not given here.
            row->countryNumber = i;
            row->AddCell(Sorted(GetCountryDisplayName(i)));
            row->AddCell(Sorted(YesNo(viewed->m_diplomacy.IsOverlordOf(i))));
            // GetRelation may give null for a country, so both relation columns test the pointer
            // first and then read as no.
            row->AddCell(Sorted(YesNo(relation && relation->military)));
            row->AddCell(Sorted(YesNo(relation && relation->dynastic)));
            row->AddCell(Sorted(YesNo(viewed->m_diplomacy.RefusesTradeWith(i))));
            row->AddCell(Sorted(CasusBelliText(*viewed, i)));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookEnemiesPage::CYearBookEnemiesPage() : CYearBookRelationsPage(17) {
    AddColumns(*this, {{"EYRENNATION", 80}, {"EYRENWAR", 32}, {"EYRENTRADE", 0}, {"EYRENCB", 80}});
}

void CYearBookEnemiesPage::Activate() {
    if (PrepareViewed())
        for (uint32_t i = 0; i < g_countries.size(); ++i) {
            const CCountry* other = g_countries[i];
            if (!other || i == viewedCountry)
                continue;
            auto row = std::make_unique<CYearBookCountryRow>(RowFont(), 5, this);
            row->countryNumber = viewedCountry;
            row->AddCell(Sorted(GetCountryDisplayName(i)));
            // War, trade refusal and casus belli are all read from the other country's diplomacy
            // toward the viewed one, so the table shows what the others hold against it.
            row->AddCell(Sorted(YesNo(other->m_diplomacy.IsAtWarWith(viewedCountry))));
            row->AddCell(Sorted(YesNo(other->m_diplomacy.RefusesTradeWith(viewedCountry))));
            row->AddCell(Sorted(CasusBelliText(*other, viewedCountry)));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookAlliancesPage::CYearBookAlliancesPage() : CYearBookTextPage(TitleOf(18)) {
    bookPageNumber = 18;
}

void CYearBookAlliancesPage::Activate() {
    CYearBookTextPage::Activate();
    // Set after the base Activate and before the first text is added.
    GetTextArea()->colour = colours::kWhitePixel;
    for (const auto& alliance : g_alliances) {
        // Other kinds of alliance share the same list, so the type has to be checked as well as
        // the pointer.
        if (!alliance || alliance->type != ALLIANCE_MILITARY)
            continue;
        AddLink("\n");
        const CDate& expiry = alliance->expiryDate;
        // The month is wrapped into 0 to 11 as in YearBookDateText, but month and year are passed
        // as separate arguments so the template can place them.
        AddText(YearBookFormat(
            "EYRALEXPIRY", {Text(kMonthKeys[static_cast<size_t>(((expiry.month % 12) + 12) % 12)]),
                            static_cast<int64_t>(expiry.year)}));
        AddText(JoinCountryNames(alliance->participants));
        AddLink("\n");
    }
}

CYearBookWarsPage::CYearBookWarsPage() : CYearBookTextPage(TitleOf(19)) {
    bookPageNumber = 19;
}

void CYearBookWarsPage::Activate() {
    CYearBookTextPage::Activate();
    GetTextArea()->colour = colours::kWhitePixel;
    // Stands in for a side whose alliance is not there: JoinCountryNames turns the empty list into
    // an empty string, and the war still gets its line.
    static const std::vector<uint32_t> kNobody;
    for (const auto& war : g_wars) {
        if (!war)
            continue;
        AddText(Text("EYRWAR") + " " +
                JoinCountryNames(war->attackers ? war->attackers->participants : kNobody) + " " +
                Text("EYRALAGAINST") + " " +
                JoinCountryNames(war->defenders ? war->defenders->participants : kNobody));
        AddLink("\n");
    }
}

// ---------------------------------------------------------------------------
// The military

CYearBookLeadersPage::CYearBookLeadersPage() : CYearBookTablePage(TitleOf(22), 300) {
    bookPageNumber = 22;
    AddColumns(*this, {{"EYRLNAME", 64},
                       {"EYRLTYPE", 40},
                       {"EYRLRANK", 0},
                       {"EYRLCOMMISION", 0},
                       {"EYRLACTIVE", 0}});
    // The four symbol columns follow the five text ones, and each carries a rollover text.
    // Together they make the nine cells of a leader's row.
    AddSymbolColumn(35, 64, Text("_EYRSYMBOL_MANUEVER_ROLLOVER_"));
    AddSymbolColumn(36, 64, Text("_EYRSYMBOL_FIRE_ROLLOVER_"));
    AddSymbolColumn(37, 64, Text("_EYRSYMBOL_SHOCK_ROLLOVER_"));
    AddSymbolColumn(38, 64, Text("_EYRSYMBOL_SIEGE_ROLLOVER_"));
}

void CYearBookLeadersPage::Activate() {
    if (CCountry* player = YearBookPlayerCountry())
        for (CUnit* unit : UnitsOf(player->m_units))
            for (CLeader* leader : LeadersOf(*unit)) {
                auto row = NewRow(9);
                row->AddCell(Sorted(leader->GetName().Shown()));
                // The category is added to a base frame, so the symbols from 39 on must lie in the
                // order of the categories.
                row->AddCell(Symbol(39 + leader->category));
                row->AddCell(Symbol(RankFrame(*leader)));
                // The fourth column names the unit the leader was found in, not a place or a
                // country.
                row->AddCell(Sorted(unit->GetName().Shown()));
                row->AddCell(Number(static_cast<float>(leader->startDate.year)));
                row->AddCell(Number(static_cast<float>(leader->manoeuvre)));
                row->AddCell(Number(static_cast<float>(leader->GetFire())));
                row->AddCell(Number(static_cast<float>(leader->GetShock())));
                row->AddCell(Number(static_cast<float>(leader->siege)));
                AddRow(std::move(row));
            }
    CYearBookTablePage::Activate();
}

// One class serves armies and fleets. The flag picks the headings here and filters the units in
// Activate, so both must read it the same way.
CYearBookUnitsPage::CYearBookUnitsPage(int32_t bookPage, bool fleets)
    : CYearBookTablePage(TitleOf(bookPage), 300), m_fleets(fleets) {
    bookPageNumber = bookPage;
    if (fleets) {
        AddColumns(*this,
                   {{"EYRFNAME", 64}, {"EYRFPROV", 100}, {"EYRFAREA", 100}, {"EYRFREGION", 100}});
        AddSymbolColumn(32, 64, Text("_EYRSYMBOL_WARSHIPS_ROLLOVER_"));
        AddSymbolColumn(33, 64, Text("_EYRSYMBOL_GALLEYS_ROLLOVER_"));
        AddSymbolColumn(34, 64, Text("_EYRSYMBOL_TRANSPORTS_ROLLOVER_"));
    } else {
        AddColumns(*this,
                   {{"EYRANAME", 64}, {"EYRAPROV", 100}, {"EYRAAREA", 100}, {"EYRAREGION", 100}});
        AddSymbolColumn(29, 64, Text("_EYRSYMBOL_INFANTRY_ROLLOVER_"));
        AddSymbolColumn(30, 64, Text("_EYRSYMBOL_CAVALRY_ROLLOVER_"));
        AddSymbolColumn(31, 64, Text("_EYRSYMBOL_ARTILLERY_ROLLOVER_"));
    }
}

void CYearBookUnitsPage::Activate() {
    if (CCountry* player = YearBookPlayerCountry())
        for (CUnit* unit : UnitsOf(player->m_units)) {
            // Armies and fleets share one list in the country, and each page keeps only its own
            // sort.
            if (unit->IsFleet() != m_fleets)
                continue;
            // A location that is not a valid province leaves the three place cells empty, but the
            // unit keeps its row.
            const CProvince* province = ProvinceAt(unit->GetLocation());
            auto row = NewRow(7);
            row->AddCell(Sorted(unit->GetName().Shown()));
            row->AddCell(Sorted(province ? ProvinceName(*province) : std::string()));
            row->AddCell(Sorted(province ? GetAreaName(province->area) : ""));
            row->AddCell(Sorted(province ? GetRegionName(province->region) : ""));
            // An army's strengths are kept artillery, cavalry, infantry; a
            // fleet's warships, galleys, transports.
            for (int index : m_fleets ? std::array<int, 3>{0, 1, 2} : std::array<int, 3>{2, 1, 0})
                row->AddCell(Number(Whole(unit->GetStrength(index))));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookArmiesPage::CYearBookArmiesPage() : CYearBookUnitsPage(25, false) {}

CYearBookFleetsPage::CYearBookFleetsPage() : CYearBookUnitsPage(26, true) {}

CYearBookRecruitsPage::CYearBookRecruitsPage() : CYearBookTablePage(TitleOf(27), 300) {
    bookPageNumber = 27;
    AddColumns(*this, {{"EYRRECLOCATION", 80},
                       {"EYRRECAREA", 80},
                       {"EYRRECREGION", 80},
                       {"EYRRECINF", 0},
                       {"EYRRECCAV", 0},
                       {"EYRRECART", 0},
                       {"EYRRECWARSHIPS", 0},
                       {"EYRRECGALLEYS", 0},
                       {"EYRRECTRANSPORTS", 0},
                       {"EYRRECREADY", 80}});
}

void CYearBookRecruitsPage::Activate() {
    if (CCountry* player = YearBookPlayerCountry())
        for (CUnit* unit : UnitsOf(player->m_unitsInDevelopment)) {
            const CProvince* province = ProvinceAt(unit->GetLocation());
            auto row = NewRow(10);
            row->AddCell(Sorted(province ? ProvinceName(*province) : std::string()));
            row->AddCell(Sorted(province ? GetAreaName(province->area) : ""));
            row->AddCell(Sorted(province ? GetRegionName(province->region) : ""));
            const bool fleet = unit->IsFleet();
            // The table has three land columns and then three naval ones. A fleet fills the land
            // columns with zeros first, and an army adds its zeros after its strengths, so each
            // row has six figures in the right places.
            if (fleet)
                for (int i = 0; i < 3; ++i)
                    row->AddCell(Number(0.0f));
            // Army strengths are read backwards, 2, 1, 0, to meet the headings infantry, cavalry,
            // artillery. A fleet's already lie in the order of its headings.
            for (int index : fleet ? std::array<int, 3>{0, 1, 2} : std::array<int, 3>{2, 1, 0})
                row->AddCell(Number(Whole(unit->GetStrength(index))));
            if (!fleet)
                for (int i = 0; i < 3; ++i)
                    row->AddCell(Number(0.0f));
            row->AddCell(Sorted(YearBookDateText(unit->completionDate, false)));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookLossesPage::CYearBookLossesPage() : CYearBookTablePage(TitleOf(28), 120) {
    bookPageNumber = 28;
    AddColumns(*this, {{"EYRLOTYPE", 64},
                       {"EYRLOTOTAL", 100},
                       {"EYRLOCOMBAT", 0},
                       {"EYRLOATT", 0},
                       {"EYRLODIS", 0}});
}

void CYearBookLossesPage::Activate() {
    CCountry* player = YearBookPlayerCountry();
    for (const UnitKind& kind : kUnitKinds) {
        // Three separate records feed one row. The total is summed here rather than read, so it
        // matches its parts: 5, 3 and 2 give 10.
        const float combat = player ? LossOf(player->m_combatLosses, kind.unitClass) : 0.0f;
        const float attrition = player ? LossOf(player->m_attritionLosses, kind.unitClass) : 0.0f;
        const float other = player ? LossOf(player->m_disbandLosses, kind.unitClass) : 0.0f;
        auto row = NewRow(5);
        row->AddCell(Symbol(kind.frame));
        row->AddCell(Number(combat + attrition + other));
        row->AddCell(Number(combat));
        row->AddCell(Number(attrition));
        row->AddCell(Number(other));
        AddRow(std::move(row));
    }
    CYearBookTablePage::Activate();
}

// ---------------------------------------------------------------------------
// Establishments and history

CYearBookProvincesPage::CYearBookProvincesPage() : CYearBookTablePage(TitleOf(30), 300) {
    bookPageNumber = 30;
    AddColumns(*this, {{"EYRTSPROVINCE", 100},
                       {"EYRTSAREA", 80},
                       {"EYRTSREGION", 80},
                       {"EYRTSCITY", 90},
                       {"EYRTSPOP", 0},
                       {"EYRTSMP", 0},
                       {"EYRTSFORTLEVEL", 0},
                       {"EYRTSCONTROL", 0}});
}

void CYearBookProvincesPage::Activate() {
    if (CCountry* player = YearBookPlayerCountry())
        for (int32_t id = 1; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            const CCity* city = province.GetCity();
            // Colonies are left to the colonies page, so a province with a full city appears here
            // and one without a city does not.
            if (province.GetOwner() != player || !city || city->IsColony())
                continue;
            auto row = NewRow(8);
            row->AddCell(Sorted(ProvinceName(province)));
            row->AddCell(Sorted(GetAreaName(province.area)));
            row->AddCell(Sorted(GetRegionName(province.region)));
            row->AddCell(Sorted(city->GetName().Shown()));
            row->AddCell(Number(city->GetPopulation()));
            row->AddCell(Number(province.GetManpower()));
            // Only whole fortress levels are shown: 2.7 becomes 2, cut down and not rounded.
            row->AddCell(
                std::make_unique<CYearBookFortCell>(std::trunc(city->GetFortress().level)));
            // The controller can differ from the owner, and only then does the cell say NO.
            // Otherwise it holds a single space, so the row still has its eighth cell.
            row->AddCell(Sorted(province.GetController() != player ? Text("NO") : " "));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

CYearBookColoniesPage::CYearBookColoniesPage() : CYearBookTablePage(TitleOf(31), 300) {
    bookPageNumber = 31;
    AddColumns(*this, {{"EYRCOLCAT", 0},
                       {"EYRCOLPROV", 0},
                       {"EYRCOLREG", 0},
                       {"EYRCOLCONTINENT", 0},
                       {"EYRCOLSIZE", 0},
                       {"EYRTSFORTLEVEL", 0},
                       {"EYRCOLCONTROL", 0}});
}

void CYearBookColoniesPage::Activate() {
    if (CCountry* player = YearBookPlayerCountry())
        for (int32_t id = 1; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            if (province.GetOwner() != player || !province.GetSettlement())
                continue;
            const CCity* city = province.GetCity();
            const CTradingPost* post = province.GetTradingPost();
            // Past this test there is either a trading post or a colonial city. The row below
            // relies on that when it reads the city without checking it again.
            if (!(city && city->IsColony()) && !post)
                continue;
            auto row = NewRow(7);
            // A trading post takes precedence: if a province has both a post and a city, it is
            // listed as a post.
            row->AddCell(Sorted(Text(post ? "EYRCOLTP" : "EYRCOLCOL")));
            row->AddCell(Sorted(ProvinceName(province)));
            row->AddCell(Sorted(GetAreaName(province.area)));
            row->AddCell(Sorted(GetRegionName(province.region)));
            // A post shows its level and a colony its population. The city is read only when there
            // is no post, and the test above then guarantees that it exists.
            row->AddCell(Number(post ? post->level : city->GetPopulation()));
            // A trading post may stand without a city, which leaves no fortress to ask, so the
            // level is then 0.
            row->AddCell(std::make_unique<CYearBookFortCell>(
                city ? std::trunc(city->GetFortress().level) : 0.0f));
            if (province.GetController() != player)
                row->AddCell(Sorted(Text("NO")));
            AddRow(std::move(row));
        }
    CYearBookTablePage::Activate();
}

// A text page, so it has no columns to declare; the title lookup and bookPageNumber both use 32.
CYearBookHistoryPage::CYearBookHistoryPage() : CYearBookTextPage(TitleOf(32)) {
    bookPageNumber = 32;
}
