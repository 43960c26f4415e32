// Every page of the year book on the demo scenario, played as Avaris: each
// builds its rows from the loaded world and drops them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/TextDatabase.h"
#include "tests/windows/GameFileFixture.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookPages.h"
#include "windows/yearbook/YearBookTable.h"
#include "windows/yearbook/YearBookTablePages.h"

namespace test {
namespace {

// A cell's text may open with the four characters "%000"; they are cut off here so that the
// expected strings hold the visible words alone. The result is a copy, so it outlives the row.
std::string Shown(const CYearBookTableRow& row, int32_t cell) {
    const std::string& text = row.GetCell(cell)->GetText();
    return text.rfind("%000", 0) == 0 ? text.substr(4) : text;
}

// The rows of a table page as "cell|cell|...".
std::vector<std::string> Rows(CYearBookTablePage& page) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < page.GetRowCount(); ++r) {
        const CYearBookTableRow& row = *page.GetRow(r);
        std::string line;
        for (int32_t c = 0; c < row.GetCellCount(); ++c) {
            // The bar goes before each cell but the first, so an empty first cell leaves a row
            // that begins with a bar, as the expected "|1650|1200|450|0" does.
            if (c)
                line += '|';
            line += Shown(row, c);
        }
        rows.push_back(line);
    }
    return rows;
}

// This compares a plain prefix. Callers end it with a bar where the last cell named has to match
// whole and not just begin alike.
bool HasRowStarting(const std::vector<std::string>& rows, const std::string& start) {
    for (const std::string& row : rows)
        if (row.rfind(start, 0) == 0)
            return true;
    return false;
}

// Lines that are no text labels are left out. The page must already have its text area, which the
// caller checks first.
std::string AllText(CYearBookTextPage& page) {
    std::string all;
    for (size_t i = 0; i < page.GetTextArea()->GetLineCount(); ++i)
        if (auto* label = dynamic_cast<CTextLabel*>(page.GetTextArea()->GetLine(i)))
            all += label->GetFullText() + " ";
    return all;
}

class YearBookDemoPagesTest : public GameFileTest {
protected:
    void TearDown() override {
        // The controller table is global and outlives the test, so the slot set for Avaris is
        // cleared before the base fixture takes its world down.
        g_countryController[1] = 0;
        GameFileTest::TearDown();
    }
};

TEST_F(YearBookDemoPagesTest, EveryPageShowsTheDemoWorld) {
    CopyDemoScenario();
    // The rows' scroll bar reads its pictures.
    std::filesystem::create_directories(dir.Path() / "gfx" / "interface");
    std::filesystem::copy(DemoWorldDir() / "gfx" / "interface" / "eyr",
                          dir.Path() / "gfx" / "interface" / "eyr",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // The pictures were copied in just above, so path lookups remembered from before the copy must
    // not be used for them.
    platform::ForgetPathCache();
    ASSERT_EQ(Load("scenarios\\amber_coast.ovg"), FIELD_BLOCK_END) << AllBoxes();
    // The book is shown for the local player's country, so Avaris, number 1, is put under local
    // control before any page is activated. The assertion below confirms that this setting makes
    // it the local human.
    g_countryController[1] = 1;
    ASSERT_TRUE(g_countries[1] && g_countries[1]->IsLocalHuman());
    // The names are asked for only after the load, and the expected rows are put together from
    // them instead of from fixed text.
    const std::string avaris = GetCountryDisplayName(1);
    const std::string brenmark = GetCountryDisplayName(2);
    const std::string zeluna = GetCountryDisplayName(3);

    CYearBook book;
    book.CreatePages();
    // Each page goes through one full cycle: activating builds its content, the checks read it,
    // and deactivating drops it again before the next page is opened.
    for (int32_t n = 0; n < CYearBook::kPageCount; ++n) {
        CYearBookPage* page = book.GetPage(n);
        ASSERT_TRUE(page) << n;
        page->Activate();
        auto* table = dynamic_cast<CYearBookTablePage*>(page);
        if (table) {
            // Every row holds its cells; the totals, where shown, one a
            // column.
            for (int32_t r = 0; r < table->GetRowCount(); ++r)
                EXPECT_GT(table->GetRow(r)->GetCellCount(), 0) << n;
            // A page with totals must have the totals row even when it lists nothing; its cells
            // are compared with the columns only when there are rows.
            if (table->HasTotals()) {
                ASSERT_TRUE(table->GetTotalsRow()) << n;
                if (table->GetRowCount() > 0) {
                    EXPECT_EQ(table->GetTotalsRow()->GetCellCount(), table->GetColumnCount()) << n;
                }
            }
        }
        // Rows and text are copied out as strings while the page is active. A page that is no
        // table gives an empty list here.
        const std::vector<std::string> rows = table ? Rows(*table) : std::vector<std::string>{};
        const std::string text = dynamic_cast<CYearBookTextPage*>(page) &&
                                         dynamic_cast<CYearBookTextPage*>(page)->GetTextArea()
                                     ? AllText(*dynamic_cast<CYearBookTextPage*>(page))
                                     : std::string();
        switch (n) {
        case 2:
            EXPECT_EQ(rows.size(), 7u);
            break;
        case 3:
            // This has to be an ASSERT, because the next line's failure message reads rows[0].
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_TRUE(HasRowStarting(rows, "Queen Ysolde the Steadfast|")) << rows[0];
            break;
        case 8:
            EXPECT_EQ(rows.size(), 11u);
            break;
        case 9:
            EXPECT_EQ(rows.size(), 15u);
            break;
        case 12:
        case 30:
            EXPECT_EQ(rows.size(), 2u) << n << ": the two provinces of Avaris";
            break;
        case 14:
            // The fifth column is the yearly interest on the sum: 8 percent of 100 is 8, and 6
            // percent of 150 is 9. The cell text keeps a backslash before the percent sign, so the
            // expected string has one too.
            EXPECT_EQ(rows, (std::vector<std::string>{
                                g_textDatabase.GetText("EYRBANK") + ("|" + avaris) +
                                    "|100 $|8\\%|8 $|" + g_textDatabase.GetText("MAR") + " 1566",
                                avaris + "|" + brenmark + "|150 $|6\\%|9 $|" +
                                    g_textDatabase.GetText("SEP") + " 1568"}));
            break;
        case 15:
        case 28:
            EXPECT_EQ(rows.size(), 6u);
            if (n == 28) {
                // The first number is the sum of the others: 1200 + 450 + 0 = 1650. The first cell
                // is empty, hence the leading bar.
                EXPECT_EQ(rows[0], "|1650|1200|450|0") << "infantry: battles and attrition";
            }
            break;
        case 16:
            EXPECT_EQ(rows.size(), 2u);
            EXPECT_TRUE(HasRowStarting(rows, zeluna + "|" + g_textDatabase.GetText("EYRNOPES") +
                                                 "|" + g_textDatabase.GetText("EYRYES")))
                << "allied with Zeluna";
            break;
        case 17:
            EXPECT_EQ(rows.size(), 2u);
            break;
        case 18:
        case 19: {
            // The lines themselves: YearBookTableTest (this folder has no
            // fonts to wrap them with). The demo world holds one alliance
            // and no war (a war at the start ends in a peace at once).
            auto& textPage = dynamic_cast<CYearBookTextPage&>(*page);
            if (n == 18)
                EXPECT_GE(textPage.GetTextArea()->GetLineCount(), 3u) << text;
            else
                EXPECT_EQ(textPage.GetTextArea()->GetLineCount(), 0u) << text;
            break;
        }
        case 22: {
            EXPECT_EQ(rows.size(), 2u) << "the marshal and the admiral";
            // Kind and rank symbols: a general of rank 1, an admiral.
            struct Symbols {
                const char* name;
                int32_t kind;
                int32_t rank;
            } leaders[] = {{"Marshal Edda Vosk", 39, 24}, {"Admiral Corvin Hale", 40, 24}};
            // The leaders are looked up by name, so the order of the rows does not matter. Cell 1
            // holds the kind symbol, which differs between the two, and cell 2 the rank symbol,
            // which is the same for both.
            for (const Symbols& l : leaders)
                for (int32_t r = 0; r < table->GetRowCount(); ++r)
                    if (Shown(*table->GetRow(r), 0) == l.name) {
                        EXPECT_EQ(table->GetRow(r)->GetCell(1)->GetSymbolFrame(), l.kind) << l.name;
                        EXPECT_EQ(table->GetRow(r)->GetCell(2)->GetSymbolFrame(), l.rank) << l.name;
                    }
            break;
        }
        case 25: {
            // Infantry, cavalry, artillery in the three last columns.
            bool found = false;
            for (const std::string& row : rows)
                if (row.rfind("Army of the Dunes|", 0) == 0) {
                    found = true;
                    // Only the last 13 characters are compared, so the columns between stay free.
                    // The leading bar makes 8000 a whole cell, which 18000 would not match. The
                    // subtraction cannot wrap below zero, as the row begins with an 18-character
                    // prefix.
                    EXPECT_EQ(row.substr(row.size() - std::string("|8000|2000|10").size()),
                              "|8000|2000|10")
                        << row;
                }
            EXPECT_TRUE(found) << rows.size();
            break;
        }
        case 26:
            EXPECT_TRUE(HasRowStarting(rows, "Ambersea Squadron|")) << rows.size();
            break;
        case 27:
        case 31:
            EXPECT_TRUE(rows.empty()) << n;
            break;
        // Pages without a case of their own still get the general checks above and the one for
        // dropped rows below.
        default:
            break;
        }
        // This comes after all checks, since the table's rows are gone once it returns; the count
        // of 0 below proves it.
        page->Deactivate();
        if (table) {
            EXPECT_EQ(table->GetRowCount(), 0) << n;
        }
    }
    // Neither loading the scenario nor opening any page may have raised a message box.
    EXPECT_TRUE(boxes.texts.empty()) << AllBoxes();
}

} // namespace
} // namespace test
