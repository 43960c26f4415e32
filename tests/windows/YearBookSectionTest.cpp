// The year-book object of a saved game: the pages it writes, and reading
// them back.
#include <gtest/gtest.h>

#include <string>

#include "tests/data/TextFormatFixture.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookPages.h"
#include "windows/yearbook/YearBookSection.h"
#include "windows/yearbook/YearBookWidgets.h"

namespace test {
namespace {

class YearBookSectionTest : public TextFormatTest {
protected:
    void SetUp() override {
        TextFormatTest::SetUp();
        ActiveYearBook().CreatePages();
    }

    void TearDown() override {
        reader.Close();
        ActiveYearBook().DeletePages();
    }

    // Opens the text (a block with its "{") and takes the "{".
    void OpenBlock(const std::string& text) {
        reader.Close();
        OpenText(text);
        File().Next();
    }

    static CYearBookGraphPage* Graph(int32_t bookPage) {
        return dynamic_cast<CYearBookGraphPage*>(ActiveYearBook().GetPage(bookPage));
    }
};

TEST_F(YearBookSectionTest, YearBookWritesThirteenPagesInOrder) {
    const std::string printed = Print(WriteYearBookSection());
    size_t at = 0;
    for (const char* key : {"vp", "monarch", "wealth", "pe", "te", "inflation", "income", "expense",
                            "landtech", "navaltech", "army", "navy", "size"}) {
        const size_t found = printed.find(std::string("\n    ") + key + " = {", at);
        ASSERT_NE(found, std::string::npos) << key << " in " << printed;
        at = found + 1;
    }
}

TEST_F(YearBookSectionTest, YearBookReadsIntoItsPagesAfterRebuildingThem) {
    OpenBlock("{ income = { INCOMETAX = { 1 2 } } }");
    ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
    // Keys in any order; a key given twice reads into its page again; pages
    // the block leaves out start empty.
    OpenBlock("{ expense = { EXPENSEAM = { 5 } } income = { INCOMETAX = { 1 2 3 } } "
              "income = { INCOMETAX = { 4 } } }");
    ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
    EXPECT_EQ(Graph(11)->FindSeries("EXPENSEAM")->GetCount(), 1);
    EXPECT_EQ(Graph(10)->FindSeries("INCOMETAX")->GetCount(), 4);
    EXPECT_EQ(Graph(10)->FindSeries("INCOMETAX")->GetValue(3), 4.0f);
    EXPECT_EQ(Graph(10)->FindSeries("INCOMETRADE")->GetCount(), 0);

    OpenBlock("{ income = { INCOMETAX = { 1 } } diary = { } expense = { EXPENSEAM = { 2 } } }");
    EXPECT_EQ(ReadYearBookSection(reader), FIELD_ERROR);
    EXPECT_TRUE(BoxShown("unknown EYR page"));
    EXPECT_EQ(Graph(11)->FindSeries("EXPENSEAM")->GetCount(), 0);
}

} // namespace
} // namespace test
