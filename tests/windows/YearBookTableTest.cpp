// The year book's tables: columns, sorting by the headers, totals, the
// rollovers of symbols and headers, the look of a table page, and what the
// pages show of the player's country and the world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "country/economy/Technology.h"
#include "data/CountryNumbers.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/ObjectId.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextArea.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookPages.h"
#include "windows/yearbook/YearBookTable.h"
#include "windows/yearbook/YearBookTablePages.h"
#include "world/CentreOfTrade.h"
#include "world/Province.h"

namespace {

// Expected wording is looked up in the text database at run time, so the tests name keys and do
// not depend on the texts behind them.
std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The shown text of a cell, without its colour code.
std::string Shown(const CYearBookTableRow& row, int32_t cell) {
    const std::string& text = row.GetCell(cell)->GetText();
    // rfind with position 0 can only match at the very start, which makes it a starts-with test.
    // "%00042\\%" therefore gives "42\\%", and a text without the code comes back unchanged.
    return text.rfind("%000", 0) == 0 ? text.substr(4) : text;
}

// Column `cell` of every row, top to bottom.
std::vector<std::string> ColumnOf(CYearBookTablePage& page, int32_t cell) {
    std::vector<std::string> column;
    for (int32_t r = 0; r < page.GetRowCount(); ++r)
        column.push_back(Shown(*page.GetRow(r), cell));
    return column;
}

// The row whose first cell shows the text; null when none.
CYearBookTableRow* RowNamed(CYearBookTablePage& page, const std::string& name) {
    // Rows are tried from the top, so when two rows show the same name the upper one is returned.
    // The sort order in force then decides which one a test gets.
    for (int32_t r = 0; r < page.GetRowCount(); ++r)
        if (Shown(*page.GetRow(r), 0) == name)
            return page.GetRow(r);
    return nullptr;
}

// A table of names, a number with ties and money, filled from a list.
class TestTable : public CYearBookTablePage {
public:
    // One row of the test table. A negative symbol stands for a row that gets no symbol cell and
    // so ends after three cells.
    struct Entry {
        const char* name;
        float value;
        float money;
        int32_t symbol;
    };

    // The columns are numbered 0 to 3 in the order added here, and the tests use those numbers for
    // clicks, cells and header buttons. A width of 0 leaves the width to the title.
    TestTable() : CYearBookTablePage("Test", 140) {
        AddColumn("Name", 80);
        AddColumn("Income", 0);
        AddColumn("Money", 0);
        AddSymbolColumn(2, 64, "Gold coins");
    }
    // The rows go in before the base class's Activate runs; once it returns, the tests expect them
    // sorted and the totals row built. The entries are added afresh on each call, so a page must
    // be deactivated before it is activated again, or its rows would double.
    void Activate() override {
        for (const Entry& e : entries) {
            auto row = NewRow(4);
            row->AddCell(std::make_unique<CYearBookSortTextCell>(e.name));
            row->AddCell(std::make_unique<CYearBookNumberCell>(e.value));
            row->AddCell(std::make_unique<CYearBookMoneyCell>(e.money));
            if (e.symbol >= 0)
                row->AddCell(std::make_unique<CYearBookSymbolCell>(e.symbol));
            AddRow(std::move(row));
        }
        CYearBookTablePage::Activate();
    }
    // Asks for the totals row that GetTotalsRow returns after activation.
    bool HasTotals() const override { return true; }

    std::vector<Entry> entries;
};

// Fixture for tests that work on the game's global countries, controllers, alliances and wars.
// Both ends of a test clear the countries, so none sees those another left behind.
class YearBookTableTest : public ::testing::Test {
protected:
    YearBookTableTest() {
        DeleteAllCountries();
        g_yearBookOpen = 0;
    }
    ~YearBookTableTest() override {
        // These are the numbers the tests use for their countries. A test that makes a player of
        // any other number has to add it here, or its controller setting would outlast the test.
        for (uint32_t n : {1u, 2u, 3u, 12u})
            g_countryController[n] = 0;
        DeleteAllCountries();
        g_alliances.clear();
        g_wars.clear();
    }

    // A country of the number that the human at this machine plays.
    static CCountry* Player(uint32_t number) {
        // The controller is set before the country is created, and the check below confirms that
        // the new country then counts as the local human's.
        g_countryController[number] = 1;
        CCountry* country = CCountry::Create(number);
        EXPECT_TRUE(country && country->IsLocalHuman());
        return country;
    }

    // The centre of a header button.
    static std::pair<int32_t, int32_t> HeaderAt(CYearBookTablePage& page, size_t column) {
        // at() throws for a column without a button, so a wrong index ends the test instead of
        // reading past the list.
        CRadioButton* button = page.GetHeaders().Buttons().at(column);
        return {button->homeX + button->GetWidth() / 2, button->homeY + button->GetHeight() / 2};
    }

    uitest::ScreenHarness harness;
};

TEST_F(YearBookTableTest, ColumnsFitTheirTitlesAndTheTwelfthIsRefused) {
    CYearBookTablePage page("Columns", 140);
    CFont* font = uitest::ScreenHarness::Font("gfx\\fonts\\garamond14bold.bmp");
    ASSERT_TRUE(font);
    // A title needs its width in the header font plus 12 pixels. The cases ask for no width, one 5
    // pixels too narrow and one 40 pixels wider: the first two are raised to the fitted width, the
    // third is kept as asked.
    const int32_t fitted = font->GetTextWidth("Population") + 12;
    struct Case {
        int32_t width;
        int32_t expected;
    } cases[] = {{0, fitted}, {fitted - 5, fitted}, {fitted + 40, fitted + 40}};
    int32_t edge = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(page.AddColumn("Population", c.width));
        edge += c.expected;
        // The edge after the last column is the sum of the widths so far, so one wrong width would
        // also show in every later case.
        EXPECT_EQ(page.GetEdge(page.GetColumnCount()), edge) << c.width;
    }
    EXPECT_TRUE(page.AddSymbolColumn(29, 64, "Infantry"));
    edge += 64;
    // Four columns stand at this point, and the loop fills the table up to its limit. With the
    // eleven headers counted below, that takes seven more.
    while (page.GetColumnCount() < CYearBookTablePage::kMaxColumns)
        ASSERT_TRUE(page.AddColumn("X", 30));
    // Taken while the table is full but before the two refused columns, to show that a refusal
    // changes neither the width nor the column count.
    const int32_t width = page.tableWidth;
    EXPECT_FALSE(page.AddColumn("Twelfth", 30));
    EXPECT_FALSE(page.AddSymbolColumn(30, 64, "Cavalry"));
    EXPECT_EQ(page.GetColumnCount(), CYearBookTablePage::kMaxColumns);
    EXPECT_EQ(page.tableWidth, width);
    EXPECT_EQ(page.GetHeaders().Buttons().size(), 11u);
    // The table is centred on the page's reference point.
    EXPECT_EQ(page.GetLeft(), page.x - width / 2);
}

TEST_F(YearBookTableTest, HeaderClicksSortReverseAndKeepTies) {
    TestTable page;
    // Bremen and Calais share the value 5 to make a tie, and the symbols 3, 1, 2, 4 give an order
    // that differs from both the names and the values.
    page.entries = {
        {"Bremen", 5, 10, 3}, {"Antwerp", 9, 20, 1}, {"Calais", 5, 30, 2}, {"Dover", 7, 40, 4}};
    page.Activate();
    harness.SetTarget(page);
    EXPECT_EQ(ColumnOf(page, 0), (std::vector<std::string>{"Antwerp", "Bremen", "Calais", "Dover"}))
        << "a fresh table is sorted by its first column";

    auto click = [&](size_t column) {
        const auto [x, y] = HeaderAt(page, column);
        page.Draw(0); // places the headers
        harness.Click(x, y);
        return ColumnOf(page, 0);
    };
    using Names = std::vector<std::string>;
    // The values are 9 for Antwerp, 7 for Dover and 5 for both others. Bremen stays above Calais
    // because it stood above it in the sort by name.
    EXPECT_EQ(click(1), (Names{"Antwerp", "Dover", "Bremen", "Calais"}))
        << "the largest first; equal values keep their order";
    EXPECT_EQ(page.GetSortColumn(), 1u);
    EXPECT_EQ(click(1), (Names{"Calais", "Bremen", "Dover", "Antwerp"}))
        << "the second click reverses, ties too";
    // Zero is the reversed order. It belongs to the table and not to a column, which is why the
    // next two clicks sort downwards although each picks a new column.
    EXPECT_EQ(page.sortOrder, 0);
    EXPECT_EQ(click(0), (Names{"Dover", "Calais", "Bremen", "Antwerp"}))
        << "another column keeps the reversed order";
    // The frames are Antwerp 1, Calais 2, Bremen 3 and Dover 4. Symbols normally run from the
    // lowest frame up, so the reversed order starts with Dover.
    EXPECT_EQ(click(3), (Names{"Dover", "Bremen", "Calais", "Antwerp"})) << "symbols by frame";

    // Turning away and back rebuilds the rows, never doubling them.
    page.Deactivate();
    // Deactivating drops the rows and the totals row. Row pointers taken before it must not be
    // used afterwards.
    EXPECT_EQ(page.GetRowCount(), 0);
    EXPECT_FALSE(page.GetTotalsRow());
    page.Activate();
    EXPECT_EQ(page.GetRowCount(), 4);
}

// The header buttons are made when the page is first used, whichever use
// comes first; they stand for the columns in order, the sort column's
// pressed, and a column added later still gets its own.
TEST_F(YearBookTableTest, HeadersMadeAtTheFirstUseStandForEveryColumn) {
    // Each way of using a page for the first time, held as a plain function pointer; the lambdas
    // can convert to one because they capture nothing.
    struct FirstUse {
        const char* name;
        void (*use)(TestTable&, uitest::ScreenHarness&);
    } uses[] = {
        {"draw", [](TestTable& page, uitest::ScreenHarness&) { page.Draw(0); }},
        {"event",
         [](TestTable& page, uitest::ScreenHarness& screen) {
             screen.SetTarget(page);
             screen.Move(5, 5);
         }},
        {"rollover", [](TestTable& page, uitest::ScreenHarness&) { page.GetRollover(5, 5); }},
        {"headers", [](TestTable& page, uitest::ScreenHarness&) { page.GetHeaders(); }},
    };
    for (const FirstUse& first : uses) {
        // A new page in each pass, since only an unused one has no headers yet.
        TestTable page;
        page.Activate();
        first.use(page, harness);
        // Added after the first use on purpose: the buttons exist by now, so this column's button
        // has to join a set already made.
        ASSERT_TRUE(page.AddColumn("Late", 40)) << first.name;
        const std::vector<CRadioButton*> buttons = page.GetHeaders().Buttons();
        // The four columns of the test table and the late one.
        ASSERT_EQ(buttons.size(), 5u) << first.name;
        for (size_t i = 0; i < buttons.size(); ++i) {
            // A button's command id is the index of its column, which ties a header click to the
            // column to sort by.
            EXPECT_EQ(buttons[i]->commandId, static_cast<int32_t>(i)) << first.name;
            EXPECT_EQ(buttons[i]->IsPressed(), i == 0) << first.name << " header " << i;
        }
        // A text header's rollover is the sort phrase followed by the title, while a symbol header
        // shows the text given when its column was added.
        const std::string expected[] = {Text("EYRSORTBY") + " Income", "Gold coins",
                                        Text("EYRSORTBY") + " Late"};
        const size_t columns[] = {1, 3, 4};
        for (size_t k = 0; k < 3; ++k) {
            const auto [x, y] = HeaderAt(page, columns[k]);
            const char* text = page.GetRollover(x, y);
            EXPECT_EQ(std::string(text ? text : "(none)"), expected[k]) << first.name;
        }
        // The page dies at the end of this pass but the harness lives on, so the target is
        // replaced by a handler that does nothing before the page goes.
        harness.SetTarget([](COVEvent&) { return 0; });
    }
}

TEST_F(YearBookTableTest, TotalsStandUnderTheirColumns) {
    TestTable page;
    // The money values are chosen so that rounding shows: 10.4 and 20.4 make 30.8, shown as 31,
    // whereas adding the rounded amounts would give 30. Antwerp has no symbol cell, so its row is
    // shorter than the table is wide.
    page.entries = {{"Bremen", 5, 10.4f, 3}, {"Antwerp", 9, 20.4f, -1}};
    page.Activate();
    const CYearBookTableRow* totals = page.GetTotalsRow();
    ASSERT_TRUE(totals);
    ASSERT_EQ(totals->GetCellCount(), 4) << "one cell a column";
    EXPECT_EQ(Shown(*totals, 0), Text("EYRTOTAL"));
    EXPECT_EQ(Shown(*totals, 1), "14");
    EXPECT_TRUE(totals->GetCell(2)->IsMoney());
    EXPECT_EQ(Shown(*totals, 2), "31 $");
    EXPECT_EQ(Shown(*totals, 3), "") << "symbols take no part in the totals";

    // Text columns get empty cells; a table without rows an empty row.
    page.Deactivate();
    page.entries.clear();
    page.Activate();
    ASSERT_TRUE(page.GetTotalsRow());
    EXPECT_EQ(page.GetTotalsRow()->GetCellCount(), 0);
    // Drawing has to cope with a totals row that has no cells, even though the table still has
    // four columns.
    page.Draw(0);
}

TEST_F(YearBookTableTest, CellsShowTheirKindsAndFortLevels) {
    // The text carries a colour code first, and the percent sign is written with a backslash so
    // that it is not taken for the start of another code. The fraction is rounded: 42.4 becomes
    // 42, and 499.6 below becomes 500.
    EXPECT_EQ(CYearBookPercentCell(42.4f).GetText(), "%00042\\%") << "shown as 42%";
    EXPECT_EQ(CYearBookMoneyCell(499.6f).GetText(), "%000500 $");
    EXPECT_EQ(CYearBookNumberCell(10000.2f).GetText(), "%00010000");
    // Fractions are cut off rather than rounded, so 2.9 shows level 2 and 6.5 shows level 6.
    // Values from 7 up and those below zero fall back to the text of level 0.
    struct Fort {
        float level;
        const char* key;
    } forts[] = {{0.0f, "EYRFORT0"}, {1.0f, "EYRFORT1"}, {2.9f, "EYRFORT2"},  {6.0f, "EYRFORT6"},
                 {6.5f, "EYRFORT6"}, {7.0f, "EYRFORT0"}, {-1.0f, "EYRFORT0"}, {-0.5f, "EYRFORT0"}};
    for (const Fort& f : forts) {
        const CYearBookFortCell cell(f.level);
        EXPECT_EQ(cell.GetText(), "%000" + Text(f.key)) << f.level;
        // A fort cell counts as numeric although it shows words.
        EXPECT_TRUE(cell.IsNumeric());
    }
    // Texts sort by their bytes, numbers the largest first, symbols the
    // lowest frame first; plain texts never move.
    EXPECT_TRUE(CYearBookSortTextCell("Abbey").IsBefore(CYearBookSortTextCell("Bay")));
    EXPECT_TRUE(CYearBookNumberCell(3).IsBefore(CYearBookNumberCell(2)));
    EXPECT_TRUE(CYearBookSymbolCell(2).IsBefore(CYearBookSymbolCell(3)));
    EXPECT_FALSE(CYearBookTextCell("A").IsBefore(CYearBookTextCell("B")));
    // A full row drops further cells.
    CYearBookTableRow row(nullptr, 1, nullptr);
    // The row was made for one cell. AddCell returns 0 for the cell that fits and -1 for the one
    // refused, and the refused cell leaves the count as it was.
    EXPECT_EQ(row.AddCell(std::make_unique<CYearBookNumberCell>(1)), 0);
    EXPECT_EQ(row.AddCell(std::make_unique<CYearBookNumberCell>(2)), -1);
    EXPECT_EQ(row.GetCellCount(), 1);
}

TEST_F(YearBookTableTest, RolloversNameTheSymbolsAndTheSortColumn) {
    TestTable page;
    // Three cases in one table: a symbol with a rollover text, a row without a symbol, and number
    // 44, which has no text of its own and gets the error text.
    page.entries = {{"Bremen", 5, 10, 2}, {"Antwerp", 9, 20, -1}, {"Calais", 1, 1, 44}};
    page.Activate();
    page.Draw(0);
    auto rowMiddle = [&](const char* name) {
        const CYearBookTableRow* row = RowNamed(page, name);
        EXPECT_TRUE(row) << name;
        // A point inside the row, measured from the position the row has at this moment. The page
        // is therefore drawn before the lambda is used; a missing row gives a harmless point after
        // the failure is recorded.
        return row ? std::pair{row->x + 30, row->y + 10} : std::pair{0, 0};
    };
    auto rollover = [&](std::pair<int32_t, int32_t> at) {
        const char* text = page.GetRollover(at.first, at.second);
        // GetRollover returns null when nothing answers at the point, and a std::string must not
        // be built from null.
        return std::string(text ? text : "(none)");
    };
    EXPECT_EQ(rollover(rowMiddle("Bremen")), Text("_EYRSYMBOL_GOLD_ROLLOVER_"))
        << "the row's symbol answers wherever the mouse is on the row";
    EXPECT_EQ(rollover(rowMiddle("Calais")),
              "Error using the first entry in static char *rollOvers[]");
    EXPECT_EQ(rollover(rowMiddle("Antwerp")), "(none)") << "no symbol, no header there";
    EXPECT_EQ(rollover(HeaderAt(page, 1)), Text("EYRSORTBY") + " Income");
    EXPECT_EQ(rollover(HeaderAt(page, 3)), "Gold coins") << "a symbol header has its own text";

    // Scrolled down, the row shown at the top answers, not the first row
    // where it stood before.
    page.Deactivate();
    page.entries.clear();
    // The names are already in sorted order, so the rows stand as listed. The first three get
    // symbol 2 and the others symbol 5, which lets the rollover tell which group of rows answers.
    static const char* const kNames[] = {"A1", "A2", "A3", "A4", "A5", "A6",
                                         "A7", "A8", "A9", "B1", "B2", "B3"};
    for (int32_t i = 0; i < 12; ++i)
        page.entries.push_back({kNames[i], 1.0f, 1.0f, i < 3 ? 2 : 5});
    page.Activate();
    page.Draw(0);
    // Kept as screen coordinates, not as a row, because the same spot is asked again after
    // scrolling.
    const std::pair<int32_t, int32_t> top = rowMiddle("A1");
    for (int i = 0; i < 3; ++i)
        page.GetTextArea().ScrollDown();
    // With at least three rows scrolled away, whichever row now stands at the top has symbol 5.
    // Fewer would leave a row with symbol 2 there and prove nothing.
    ASSERT_GE(page.GetTextArea().GetFirstVisibleIndex(), 3);
    page.Draw(0);
    EXPECT_EQ(rollover(top), Text("_EYRSYMBOL_FURS_ROLLOVER_"));
}

// A table page with its frame, shaded rows and totals, as the book shows
// it.
TEST_F(YearBookTableTest, IncomePageDrawsItsFrameRowsAndTotals) {
    CCountry* player = Player(1);
    CLedger& ledger = player->m_ledger;
    ledger.thisYearIncome = {};
    ledger.lastYearIncome = {};
    // Tax and trade make 200 this year, so tax has a share of 50 / 200 = 25%. Last year's 40
    // differs from this year's 50 so that a mix-up of the two columns would show.
    ledger.thisYearIncome[INCOME_TAX] = 50.0f;
    ledger.thisYearIncome[INCOME_TRADE] = 150.0f;
    ledger.lastYearIncome[INCOME_TAX] = 40.0f;
    CYearBookIncomePage page;
    page.Activate();
    // Income kinds without any income are listed too: only two have a value here, yet there are
    // eleven rows.
    ASSERT_EQ(page.GetRowCount(), 11);
    const CYearBookTableRow* tax = RowNamed(page, GetIncomeKindText(INCOME_TAX));
    ASSERT_TRUE(tax);
    EXPECT_EQ(Shown(*tax, 1), "40 $");
    EXPECT_EQ(Shown(*tax, 3), "25\\%") << "50 of 200";
    EXPECT_EQ(Shown(*page.GetTotalsRow(), 2), "200 $");
    EXPECT_EQ(Shown(*page.GetTotalsRow(), 3), "100\\%");

    harness.Fill(0);
    page.Draw(0);
    test::WritePicture(std::string(ORV_UI_OUTPUT_DIR) + "/year_book_income.bmp",
                       harness.Crop(0, 0, 800, 600));
    // The compared rectangle follows the page's own position and size, with margins on all sides,
    // so that the frame and what stands below the rows are part of the picture.
    harness.CheckGolden("year_book_table", page.GetLeft() - 4, page.GetTop() - 4,
                        page.GetLeft() + page.tableWidth + 24,
                        page.GetTop() + 24 + page.bodyHeight + 28);

    // No income at all: each share is the value times 100, no division by
    // zero.
    page.Deactivate();
    ledger.thisYearIncome = {};
    // The only income is negative, so the total is -3 and not above zero. The share is then -3
    // times 100 = -300%, where dividing by the total would have given 100%.
    ledger.thisYearIncome[INCOME_GOLD] = -3.0f;
    page.Activate();
    EXPECT_EQ(Shown(*RowNamed(page, GetIncomeKindText(INCOME_GOLD)), 3), "-300\\%");
}

TEST_F(YearBookTableTest, LoansPageTellsBankLoansFromThePlayersAndReadsAnyMonth) {
    // Number 12: the bank's id carries the same number.
    CCountry* player = Player(12);
    CCountry* other = CCountry::Create(2);
    ASSERT_TRUE(other);
    // The borrower goes to the constructor and the lender is set afterwards. In both loan tests
    // the finished loan is stored with its borrower, and that is where the page has to look for
    // it.
    auto loan = [](ObjectId lender, ObjectId borrower, int32_t amount, int32_t rate, CDate due) {
        auto made = std::make_unique<CLoan>(borrower);
        made->lender = lender;
        made->amount = amount;
        made->interest = rate;
        made->expiryDate = due;
        return made;
    };
    const ObjectId playerId(kCountryObjectType, 12);
    const ObjectId otherId(kCountryObjectType, 2);
    CDate lateDue(0, 0, 1570);
    // Months count from 0, so 12 is one past December. It is written straight into the field,
    // after the date has been constructed.
    lateDue.month = 12; // as a file may hold it
    player->m_loans.push_back(loan(g_bankId, playerId, 500, 12, lateDue));
    // Neither loan of the other country concerns the player: one comes from the bank and one from
    // country 3. The first would be listed if the page matched the lender by number alone, since
    // the bank shares number 12 with the player.
    other->m_loans.push_back(loan(g_bankId, otherId, 300, 5, CDate(0, 4, 1575)));
    other->m_loans.push_back(
        loan(ObjectId(kCountryObjectType, 3), otherId, 70, 5, CDate(0, 1, 1575)));

    CYearBookLoansPage page;
    page.Activate();
    ASSERT_EQ(page.GetRowCount(), 1) << "the other country's loans are not the player's";
    const CYearBookTableRow& row = *page.GetRow(0);
    EXPECT_EQ(Shown(row, 0), Text("EYRBANK"));
    EXPECT_EQ(Shown(row, 1), GetCountryDisplayName(12));
    EXPECT_EQ(Shown(row, 2), "500 $");
    EXPECT_EQ(Shown(row, 3), "12\\%");
    // The interest in money: 12% of 500 is 60.
    EXPECT_EQ(Shown(row, 4), "60 $");
    EXPECT_EQ(Shown(row, 5), Text("JAN") + " 1570") << "month 12 is taken modulo 12";
}

TEST_F(YearBookTableTest, LoansPageListsWhatThePlayerLent) {
    CCountry* player = Player(1);
    CCountry* other = CCountry::Create(2);
    auto made = std::make_unique<CLoan>(other->GetId());
    made->lender = ObjectId(kCountryObjectType, 1);
    made->amount = 200;
    made->interest = 6;
    made->expiryDate = CDate(0, 4, 1580);
    // The loan lies with the borrower, so the page finds it only by going through the other
    // countries' loans and comparing each lender with the player.
    other->m_loans.push_back(std::move(made));
    CYearBookLoansPage page;
    page.Activate();
    ASSERT_EQ(page.GetRowCount(), 1);
    EXPECT_EQ(Shown(*page.GetRow(0), 0), GetCountryDisplayName(1));
    EXPECT_EQ(Shown(*page.GetRow(0), 1), GetCountryDisplayName(2));
    // Month 4 is May, as months count from 0.
    EXPECT_EQ(Shown(*page.GetRow(0), 5), Text("MAYS") + " 1580");
    (void)player;
}

TEST_F(YearBookTableTest, ProvinceValuePageShowsAProvinceWithoutGoodsWithAnEmptyCell) {
    CCountry* player = Player(1);
    // A reference into the global province table. What the test changes here would stay for later
    // tests, so the name, goods, trading post and owner are put back at the end.
    CProvince& province = g_provinces[1301];
    // Makes sure the province has no city, since the test is about a trading post alone being
    // enough for a row.
    ASSERT_FALSE(province.GetSettlement());
    const std::string shownName = province.displayName;
    province.displayName = "Lone Shore";
    province.SetOwner(player);
    province.SetTradingPost(std::make_unique<CTradingPost>());
    CTradeGoods* goods = province.goods;
    province.goods = nullptr;
    CYearBookProvinceValuePage page;
    page.Activate();
    const CYearBookTableRow* listed = RowNamed(page, "Lone Shore");
    ASSERT_TRUE(listed) << "a trading post without a city is listed";
    const CYearBookTableRow& row = *listed;
    // The goods cell is present but empty, so the row still has one cell for each of its five
    // columns and drawing it works as usual.
    EXPECT_EQ(row.GetCellCount(), 5);
    EXPECT_FALSE(row.GetCell(4)->HasSymbol());
    EXPECT_EQ(Shown(row, 4), "");
    page.Draw(0);
    EXPECT_FALSE(page.GetRollover(row.x + 10, row.y + 10));
    // The rows are dropped before the province they were made from is changed back.
    page.Deactivate();
    province.goods = goods;
    province.SetTradingPost(nullptr);
    province.SetOwner(nullptr);
    province.displayName = shownName;
}

TEST_F(YearBookTableTest, MonarchsPageCountsEachReignsPointsAndMarksAnUnknownMonarch) {
    CCountry* player = Player(1);
    // Adding zero returns the current score, so adding the target less that result sets the score
    // to exactly the target, whatever it was before. The lines below use the same step for 100,
    // 250 and 400.
    player->AddRankScore(400.0f - player->AddRankScore(0.0f));
    InitIdRegistries(g_nullId);
    auto* page = new CYearBookMonarchsPage();
    // The base class pointer owns the page, while the other pointer keeps its full type for the
    // calls below.
    std::unique_ptr<CYearBookPage> owned(page);

    // The reigning monarch has no registered leader: "---".
    page->Activate();
    ASSERT_EQ(page->GetRowCount(), 1);
    EXPECT_EQ(Shown(*page->GetRow(0), 0), "---");
    EXPECT_EQ(Shown(*page->GetRow(0), 5), "---");
    EXPECT_EQ(Shown(*page->GetRow(0), 6), "400") << "the whole score is the reigning one's";
    page->Deactivate();

    CMonarch monarch;
    monarch.GetLeader().SetIdParts(4712, 91);
    monarch.GetLeader().SetName("King Aldo");
    monarch.GetLeader().startDate = CDate(0, 0, 1540);
    monarch.GetLeader().endDate = CDate(0, 0, 1599);
    // The same monarch is recorded twice, with different scores and abilities, and must give two
    // rows instead of one replacing the other.
    for (auto [score, adm] : {std::pair{100.0f, 12}, std::pair{250.0f, 3}}) {
        player->AddRankScore(score - player->AddRankScore(0.0f));
        monarch.adm = adm;
        page->RecordMonarch(&monarch);
    }
    player->AddRankScore(400.0f - player->AddRankScore(0.0f));
    page->Activate();
    ASSERT_EQ(page->GetRowCount(), 3);
    // Sorted by name: the two recorded reigns, then "---".
    std::vector<std::string> points = ColumnOf(*page, 6);
    std::sort(points.begin(), points.end());
    // These are compared as texts, so "50" comes after "250". The 50 is what remains of the final
    // 400 after the recorded 100 and 250.
    EXPECT_EQ(points, (std::vector<std::string>{"100", "250", "50"}));
    const CYearBookTableRow* first = RowNamed(*page, "King Aldo");
    ASSERT_TRUE(first);
    EXPECT_EQ(Shown(*first, 5), "1599");
    // Both recorded rows carry the name King Aldo, and the lookup returns whichever stands higher.
    // Its ability may thus be 12, rated excellent, or 3, rated very poor.
    EXPECT_TRUE(Shown(*first, 1) == Text("EYREXCELLENT") || Shown(*first, 1) == Text("EYRVPOOR"));
    FreeIdRegistries();
}

TEST_F(YearBookTableTest, TechnologyScalesNameThePlayersLevels) {
    CCountry* player = Player(1);
    CYearBookLandTechPage land;
    CYearBookNavalTechPage naval;
    for (int32_t level : {0, 2, 5}) {
        // The level name is taken from the player's own technology, land and naval each from its
        // own scale, with the colour code in front.
        EXPECT_EQ(land.FormatValue(level), "%000" + player->GetLandTech().GetLevelName(level));
        EXPECT_EQ(naval.FormatValue(level), "%000" + player->GetNavalTech().GetLevelName(level));
    }
}

TEST(YearBookRatingTest, RatingsFollowTheAbility) {
    // The cases stand at the borders of the ratings: 3 is the last very poor value, 4 alone is
    // poor, 5 and 6 are average, 7 is good, 8 very good, and everything from 9 up excellent.
    struct Case {
        int32_t value;
        const char* key;
    } cases[] = {{0, "EYRVPOOR"},   {3, "EYRVPOOR"},     {4, "EYRPOOR"},
                 {5, "EYRAVERAGE"}, {6, "EYRAVERAGE"},   {7, "EYRGOOD"},
                 {8, "EYRVGOOD"},   {9, "EYREXCELLENT"}, {12, "EYREXCELLENT"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetMonarchRatingText(c.value), c.key) << c.value;
}

TEST_F(YearBookTableTest, FriendsRowViewsItsCountryOnBothRelationsPages) {
    Player(1);
    for (uint32_t n : {2u, 3u})
        ASSERT_TRUE(CCountry::Create(n));
    CYearBookFriendsPage friends;
    CYearBookEnemiesPage enemies;
    friends.Activate();
    // Three countries exist and the player's is the one viewed at first, which leaves two rows.
    EXPECT_EQ(friends.GetRowCount(), 2) << "every other country, never the viewed one";
    EXPECT_EQ(std::string(friends.GetTitle()),
              YearBookFormat("EYRFRIEND", {GetCountryDisplayName(1)}));
    EXPECT_FALSE(RowNamed(friends, GetCountryDisplayName(1)));

    friends.Draw(0);
    CYearBookTableRow* france = RowNamed(friends, GetCountryDisplayName(2));
    ASSERT_TRUE(france);
    harness.SetTarget(friends);
    // The click makes the page list its rows anew for the clicked country, so the row pointer is
    // used for its position here and not again.
    harness.Click(france->x + 20, france->y + 10);
    EXPECT_EQ(CYearBookRelationsPage::viewedCountry, 2u);
    EXPECT_EQ(std::string(friends.GetTitle()),
              YearBookFormat("EYRFRIEND", {GetCountryDisplayName(2)}));
    EXPECT_TRUE(RowNamed(friends, GetCountryDisplayName(1)));
    EXPECT_FALSE(RowNamed(friends, GetCountryDisplayName(2)));
    // The viewed country is a static member shared by both relations pages, so the enemies page
    // opens on the country clicked among the friends.
    enemies.Activate();
    EXPECT_EQ(std::string(enemies.GetTitle()),
              YearBookFormat("EYRNMY", {GetCountryDisplayName(2)}));
    EXPECT_FALSE(RowNamed(enemies, GetCountryDisplayName(2)));

    // A viewed country that left the game gives way to the player's.
    enemies.Deactivate();
    // The country is removed while the enemies page is inactive. The next Activate has to notice
    // that the viewed number no longer has a country before it builds title or rows.
    g_countryList.RemoveAndDelete(g_countries[2]);
    ASSERT_FALSE(g_countries[2]);
    enemies.Activate();
    EXPECT_EQ(CYearBookRelationsPage::viewedCountry, 1u);
}

TEST_F(YearBookTableTest, AlliancesAndWarsJoinTheirNamesIntoLines) {
    for (uint32_t n : {1u, 2u, 3u})
        ASSERT_TRUE(CCountry::Create(n));
    auto alliance = [](uint32_t type, std::vector<uint32_t> members) {
        auto made = std::make_unique<CAlliance>();
        made->type = type;
        made->participants = std::move(members);
        made->expiryDate = CDate(0, 2, 1650);
        return made;
    };
    g_alliances.push_back(alliance(ALLIANCE_MILITARY, {1, 2, 3}));
    g_alliances.push_back(alliance(ALLIANCE_DYNASTIC, {1, 2}));
    // A war side is an alliance object as well, but it must not appear on the alliances page. Nor
    // may the dynastic one above.
    g_alliances.push_back(alliance(ALLIANCE_WAR_SIDE, {1, 3}));
    auto war = std::make_unique<CWar>();
    war->attackers = alliance(ALLIANCE_WAR_SIDE, {1, 2});
    // This side exists but has no members, unlike the war added next, whose two sides are not set
    // at all. The wars page has to get through both.
    war->defenders = alliance(ALLIANCE_WAR_SIDE, {});
    g_wars.push_back(std::move(war));
    g_wars.push_back(std::make_unique<CWar>()); // no sides at all
    auto crowd = std::make_unique<CWar>();
    std::vector<uint32_t> everyone;
    // Numbers 1 to 98, of which only 1 to 3 have a country in this test. Joining the names must
    // therefore work for numbers without one.
    for (uint32_t n = 1; n < 99; ++n)
        everyone.push_back(n);
    crowd->attackers = alliance(ALLIANCE_WAR_SIDE, everyone);
    crowd->defenders = alliance(ALLIANCE_WAR_SIDE, {1});
    g_wars.push_back(std::move(crowd));

    const std::string eng = GetCountryDisplayName(1);
    const std::string fra = GetCountryDisplayName(2);
    const std::string hab = GetCountryDisplayName(3);
    // A comma stands between names except before the last, which is joined by the database's word
    // for "and". One name stands alone, and an empty list gives an empty text.
    EXPECT_EQ(JoinCountryNames({1, 2, 3}), eng + ", " + fra + Text("INVAND") + hab);
    EXPECT_EQ(JoinCountryNames({1, 2}), eng + Text("INVAND") + fra);
    EXPECT_EQ(JoinCountryNames({3}), hab);
    EXPECT_EQ(JoinCountryNames({}), "");

    auto lines = [](CYearBookTextPage& page) {
        page.Activate();
        std::string all;
        for (size_t i = 0; i < page.GetTextArea()->GetLineCount(); ++i)
            if (auto* label = dynamic_cast<CTextLabel*>(page.GetTextArea()->GetLine(i)))
                all += label->GetFullText() + "|";
        return all;
    };
    CYearBookAlliancesPage alliances;
    const std::string shown = lines(alliances);
    // The expiry was set with month 2, which is March as months count from 0.
    EXPECT_NE(shown.find(YearBookFormat("EYRALEXPIRY", {Text("MARCH"), int64_t{1650}})),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find(hab), std::string::npos) << "only the military alliance: " << shown;
    EXPECT_EQ(alliances.GetTextArea()->colour, 0xFFFF);

    CYearBookWarsPage wars;
    const std::string warLines = lines(wars);
    EXPECT_NE(warLines.find(Text("EYRWAR") + " " + eng + Text("INVAND") + fra + " " +
                            Text("EYRALAGAINST")),
              std::string::npos)
        << warLines;
    // Ninety-eight attackers: the whole list, however long the line.
    EXPECT_GT(JoinCountryNames(everyone).size(), 98u * 3u);
    EXPECT_GT(wars.GetTextArea()->GetLineCount(), 4u);
}

TEST_F(YearBookTableTest, TradePageGivesTheFreePlacesToWhoeverHoldsSix) {
    CCountry* player = Player(1);
    struct Case {
        // The shares are out of 20 places. With 16 taken, 4 are free, and the player's 6 earn
        // them: 10 of 20 is 50%. With 5 the free places are not the player's, so 5 of 20 is 25%
        // and the rest goes to the others. An empty centre counts wholly as the others'.
        int32_t total;
        float ours;
        const char* shownOurs;
        const char* shownOthers;
    } cases[] = {{16, 6.0f, "50", "50"}, {15, 5.0f, "25", "75"}, {0, 0.0f, "0", "100"}};
    for (const Case& c : cases) {
        // Clearing first leaves exactly one centre in each pass, hence the single row expected
        // below. It also ends the life of the centre from the pass before.
        g_cotCalc.Clear();
        CCentreOfTrade* centre = g_cotCalc.CreateCentreOfTrade(281);
        ASSERT_TRUE(centre);
        if (c.ours > 0.0f) {
            auto entry = std::make_unique<CCotMerchant>();
            entry->country = player->GetNumber();
            entry->level = c.ours;
            centre->SetMerchant(std::move(entry));
        }
        // Set after the merchant is placed, so the case's own total is the one the page reads.
        centre->total = c.total;
        CYearBookTradePage page;
        page.Activate();
        ASSERT_EQ(page.GetRowCount(), 1);
        EXPECT_EQ(Shown(*page.GetRow(0), 1), c.shownOurs) << c.total;
        EXPECT_EQ(Shown(*page.GetRow(0), 2), c.shownOthers) << c.total;
        page.Deactivate();
    }
    g_cotCalc.Clear();
}

} // namespace
