// The year-book object of a saved game: the pages it writes, and reading
// them back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "tests/data/TextFormatFixture.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookPages.h"
#include "windows/yearbook/YearBookSection.h"
#include "windows/yearbook/YearBookWidgets.h"
#include "world/ScenarioSteps.h"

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

// The pages of the local player's own country differ from machine to
// machine of a network game: the shared world (the hashed game) leaves them
// out, the others stay.
TEST_F(YearBookSectionTest, TheSharedWorldLeavesOutThePagesOfThePlayersOwnCountry) {
    std::string shared;
    ASSERT_EQ(WriteGameToMemory(shared), FIELD_WRITTEN);
    const size_t book = shared.find("eyr = {");
    ASSERT_NE(book, std::string::npos) << shared;
    const std::string pages = shared.substr(book);
    for (const char* key : {"monarch", "income", "expense"})
        EXPECT_EQ(pages.find(std::string("\n    ") + key + " = {"), std::string::npos) << key;
    for (const char* key : {"vp", "wealth", "inflation", "landtech", "size"})
        EXPECT_NE(pages.find(std::string("\n    ") + key + " = {"), std::string::npos) << key;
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

// Samples of every saved kind, a monarch record and a full series: written,
// read back and written again, the bytes are the same; the second of two
// blocks replaces the first.
TEST_F(YearBookSectionTest, SavedSamplesReadBackToTheSameBytes) {
    DeleteAllCountries();
    for (uint32_t number : {1u, 2u, 3u})
        ASSERT_TRUE(CCountry::Create(number));
    CYearBook& book = ActiveYearBook();
    book.CreatePages();
    for (int32_t page : {0, 4, 5, 6, 7, 20, 21, 23, 24, 29})
        for (const auto& series : Graph(page)->GetSeries())
            for (int32_t year = 0; year < 3; ++year)
                series->Append(static_cast<float>(page * 10 + year) + 0.25f);
    for (int32_t i = 0; i < 302; ++i)
        Graph(10)->FindSeries("INCOMETAX")->Append(static_cast<float>(i) / 3.0f);
    Graph(11)->FindSeries("EXPENSEGIFT")->Append(-12.5f);

    const std::string first = Print(WriteYearBookSection());
    EXPECT_NE(first.find("\"HAB\" = { 290.250000 291.250000 292.250000 } "), std::string::npos)
        << first;
    OpenBlock(first);
    ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
    EXPECT_EQ(Graph(10)->FindSeries("INCOMETAX")->GetCount(), CYearBookGraphSeries::kCapacity);
    EXPECT_EQ(Print(WriteYearBookSection()), first);

    OpenBlock("{ army = { ENG = { 7 } } }");
    ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
    EXPECT_EQ(Graph(23)->FindSeries("ENG")->GetCount(), 1);
    EXPECT_EQ(Graph(0)->FindSeries("ENG")->GetCount(), 0) << "a second block starts afresh";
    DeleteAllCountries();
}

// The monthly hash writes the graph pages from their kept text while no
// series changed: what the book writes, at two depths in turn, is what its
// entries written afresh (as a tree) print, after each change of a series:
// a value appended, a series cut short, one cut and two appended, a block
// read anew, none at all.
TEST_F(YearBookSectionTest, KeptGraphPagesFollowEveryChangeOfTheirSeries) {
    const auto tax = [] { return Graph(10)->FindSeries("INCOMETAX"); };
    const std::function<void()> changes[] = {
        [] {},
        [&] { tax()->Append(1.5f); },
        [] {},
        [&] { tax()->Append(-0.25f); },
        [&] { tax()->count = 1; },
        [&] { tax()->Append(7.0f); },
        [&] {
            tax()->count -= 1;
            tax()->Append(8.5f);
            tax()->Append(-0.0f);
        },
        [&] { tax()->Append(0.0f); },
        [&] { Graph(11)->FindSeries("EXPENSEGIFT")->Append(3.0f); },
        [&] {
            OpenBlock("{ income = { INCOMETAX = { 4 5 } } }");
            ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
        },
        [&] { tax()->Append(2.0f); },
    };
    // The section alone, and as an entry of a block: its pages a level deeper.
    const auto printed = [this](bool deeper, bool afresh) {
        CNodeRef<CDataNode> section(WriteYearBookSection());
        CDataNode* node = afresh ? section->Clone() : section.Get();
        if (afresh) {
            EXPECT_EQ(node->AsSavedBlock(), nullptr);
        }
        if (!deeper)
            return afresh ? Print(node) : Print(section.Detach());
        auto* block = new CDataBlock;
        block->AddChild(new CDataAssignment(KW_EYR, afresh ? node : section.Detach()));
        return Print(block);
    };
    for (const auto& change : changes) {
        change();
        for (bool deeper : {false, true, false})
            for (int write = 0; write < 2; ++write)
                EXPECT_EQ(printed(deeper, false), printed(deeper, true))
                    << (deeper ? "a level deeper" : "alone") << ", write " << write << ", "
                    << tax()->GetCount() << " values";
    }
}

// A run without a main screen keeps one book for all its games: a game read
// anew (a second game of the run) starts it empty, as the first game did,
// not with the samples of the game before.
TEST_F(YearBookSectionTest, AGameReadAnewStartsTheKeptBookEmpty) {
    ASSERT_FALSE(HasScreenYearBook());
    const std::string empty = Print(WriteYearBookSection());
    OpenBlock("{ income = { INCOMETAX = { 1 2 } } }");
    ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
    ASSERT_NE(Print(WriteYearBookSection()), empty);

    ASSERT_NE(g_scenarioSteps.clearKeptYearBook, nullptr);
    g_scenarioSteps.clearKeptYearBook();
    EXPECT_EQ(Print(WriteYearBookSection()), empty);
    EXPECT_EQ(Graph(10)->FindSeries("INCOMETAX")->GetCount(), 0);

    // A screen's book is the screen's own: the step leaves it alone.
    {
        CYearBook screens;
        screens.CreatePages();
        OpenBlock("{ income = { INCOMETAX = { 7 } } }");
        ASSERT_EQ(ReadYearBookSection(reader), FIELD_BLOCK_END);
        g_scenarioSteps.clearKeptYearBook();
        EXPECT_EQ(Graph(10)->FindSeries("INCOMETAX")->GetCount(), 1);
    }
}

} // namespace
} // namespace test