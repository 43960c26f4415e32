// The year book: its chapters and page turns, the pause it posts, the input
// it takes while open, the yearly samples and ledgers, and its pages' graphs
// and monarch records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/economy/Technology.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "engine/Display.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextArea.h"
#include "windows/yearbook/PagedContainer.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookPages.h"
#include "windows/yearbook/YearBookTablePages.h"
#include "windows/yearbook/YearBookWidgets.h"
#include "world/Scenario.h"

namespace {

// A page that counts what its chapter tells it.
class CountingPage : public CYearBookPage {
public:
    CountingPage() : CYearBookPage("counting") {}
    // The hooks only count, so a test can compare a count before and after a step and need not
    // know how often the page was visited earlier.
    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
    void TakeSample() override { ++samples; }
    int activations = 0;
    int deactivations = 0;
    int samples = 0;
};

// The book page the open chapter shows.
int32_t ShownPage(CYearBook& book) {
    // bookPageNumber runs through the whole book, while a chapter's GetCurrent() starts again at 0
    // in its own pages. A chapter without pages gives no current page, so the open chapter must
    // hold at least one.
    return book.GetChapter(book.GetCurrentChapter()).GetCurrentPage()->bookPageNumber;
}

// Gives each test a closed book with its pages made in a world without countries. The graphs
// therefore start without country lines. A test that samples or reads country values creates its
// countries first and then calls CreatePages again.
class YearBookTest : public ::testing::Test {
protected:
    YearBookTest() {
        BuildKeywordIndex(); // the pages read their blocks by keyword
        // The open flag, the countries, the session pointer and the scheduler are globals, so they
        // are put in a known state here and again in the destructor.
        g_yearBookOpen = 0;
        DeleteAllCountries();
        book = std::make_unique<CYearBook>();
        book->CreatePages();
        // The lambda looks up the book at the time of the event, so a test may replace the book,
        // but it must not send through the harness once the book has been reset.
        harness.SetTarget([this](COVEvent& event) { return book->HandleCommand(event); });
    }
    // Runs even when an ASSERT leaves the test early. The book goes before the countries its
    // graphs are about. The session pointer is cleared because a test may have aimed it at a local
    // session that no longer exists by now.
    ~YearBookTest() override {
        book.reset();
        g_yearBookOpen = 0;
        DeleteAllCountries();
        g_netSession = nullptr;
        g_scheduler.Clear();
    }

    // The types of the messages posted since the last call.
    static std::vector<uint32_t> Posted() {
        // The types are copied out as plain numbers before the queue is cleared, so the result
        // refers to no event. Calling this and ignoring the result is the way to drop what was
        // posted so far.
        std::vector<uint32_t> types;
        g_scheduler.ForEachEvent([&](COVEvent* event) { types.push_back(event->GetType()); });
        g_scheduler.Clear();
        return types;
    }

    uitest::ScreenHarness harness;
    std::unique_ptr<CYearBook> book;
};

using Types = std::vector<uint32_t>;

TEST(PagedContainerTest, TurnsStayWithinThePagesAndTellThePagesEachTime) {
    CPagedContainer chapter;
    std::vector<CountingPage*> pages;
    // The chapter takes over the pages it is given; the pointers kept here only watch them and
    // must not be deleted.
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new CountingPage());
        chapter.AddPage(pages.back());
    }
    // The rows are one walk on one chapter, so their order matters: the current page goes 0, 0, 2,
    // 2, 2, 1. Each row starts where the row above ended.
    struct Case {
        const char* what;
        void (*turn)(CPagedContainer&);
        int32_t current;
    } cases[] = {
        {"back on the first page stays", [](CPagedContainer& c) { c.PrevPage(); }, 0},
        {"to the last page", [](CPagedContainer& c) { c.GoTo(2); }, 2},
        {"forward on the last page stays", [](CPagedContainer& c) { c.NextPage(); }, 2},
        {"an index at the count stays", [](CPagedContainer& c) { c.GoTo(3); }, 2},
        {"back", [](CPagedContainer& c) { c.PrevPage(); }, 1},
    };
    for (const Case& c : cases) {
        CountingPage* before = pages[static_cast<size_t>(chapter.GetCurrent())];
        // The count is taken before each turn because one page can be left several times: page 2
        // is told so by the turn past the end, by the index 3 and by the turn back. A turn that
        // stays put still deactivates the page once.
        const int deactivations = before->deactivations;
        c.turn(chapter);
        EXPECT_EQ(chapter.GetCurrent(), c.current) << c.what;
        EXPECT_EQ(before->deactivations, deactivations + 1) << c.what;
        // At least one, not exactly one, since a turn that stays activates the same page again.
        EXPECT_GE(pages[static_cast<size_t>(c.current)]->activations, 1) << c.what;
    }
    EXPECT_FALSE(CPagedContainer().GetCurrentPage()) << "no pages, no current page";

    // Samples go to the hidden pages too, not just to the current one, so the graphs of a chapter
    // stay equally long whichever page is open.
    chapter.TakeSamples();
    for (CountingPage* page : pages)
        EXPECT_EQ(page->samples, 1);
    // Three pages are in already, so the loop offers kCapacity - 1 more: kCapacity - 3 of them fit
    // and the last two are turned away. Because the chapter deletes those two itself, the caller
    // has nothing to free.
    for (int i = 3; i < CPagedContainer::kCapacity + 2; ++i)
        chapter.AddPage(new CountingPage()); // beyond the room: deleted, not kept
    EXPECT_EQ(chapter.GetCount(), CPagedContainer::kCapacity);
}

TEST(GraphSeriesTest, ReadKeepsNumbersAndStopsAtAnythingElse) {
    test::TempDir dir;
    // The file names below are relative, so the test works inside the temporary folder while this
    // object lives.
    test::InFolder in(dir.Path());
    // Commas and blanks both separate numbers, and the closing brace ends the series, so "rest" is
    // not read. In the third row the 5 stays and the 7 behind the stray word is not reached. The
    // last row has no brace: its two values are kept and the result tells of the end of the file.
    struct Case {
        const char* text;
        std::vector<float> values;
        float maximum;
        int32_t result;
    } cases[] = {
        {"1.000000, 2.5, 3 } rest", {1.0f, 2.5f, 3.0f}, 3.0f, FIELD_BLOCK_END},
        {"-4 0 }", {-4.0f, 0.0f}, 0.0f, FIELD_BLOCK_END},
        {"5 six 7 }", {5.0f}, 5.0f, FIELD_ERROR},
        {"8 9 ", {8.0f, 9.0f}, 9.0f, FIELD_END_OF_FILE},
    };
    for (const Case& c : cases) {
        dir.WriteFile("series.txt", c.text);
        CFieldReader reader;
        reader.Open("series.txt", "r");
        CYearBookGraphSeries series(0, "ENG");
        EXPECT_EQ(series.Read(reader), c.result) << c.text;
        // The count must match before the loop below asks for values by index, so a mismatch ends
        // the test here.
        ASSERT_EQ(series.GetCount(), static_cast<int32_t>(c.values.size())) << c.text;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(series.GetValue(static_cast<int32_t>(i)), c.values[i]) << c.text;
        EXPECT_EQ(series.GetMaximum(), c.maximum) << c.text;
        if (c.result == FIELD_ERROR) { // the stray word is left for the block around
            EXPECT_STREQ(reader.GetTokenFile()->Peek()->text, "six");
        }
    }

    CYearBookGraphSeries full(0, "ENG");
    for (int i = 0; i < CYearBookGraphSeries::kCapacity; ++i)
        full.Append(1.0f);
    full.Append(50.0f);
    EXPECT_EQ(full.GetCount(), CYearBookGraphSeries::kCapacity);
    EXPECT_EQ(full.GetMaximum(), 50.0f) << "a dropped value still raises the maximum";
}

TEST_F(YearBookTest, LinesRunAcrossThePlotAndNeverBelowTheBaseLine) {
    const uint16_t paper = 0x0000;
    const uint16_t pen = 0xF800;
    harness.Fill(paper);
    CYearBookGraphSeries series(pen, "ENG");
    // With the base line at y 377 and a scale of 1, a value of 5 lies at 377 - 5 = 372. The plot
    // begins at x 105 and is 520 wide, so it ends at x 625.
    series.originX = 105;
    series.baseY = 377;
    series.Append(5.0f);
    series.DrawGraph(0, 10, 1.0f);
    // The point lies on the row where a flat line at height 5 would run, in the middle of the
    // plot. A line needs two values, so the paper still shows.
    EXPECT_EQ(harness.PixelAt(300, 372), paper) << "one value draws nothing";

    // Unlimited, -3 would lie at 377 + 3 = 380, under the base line. It is held at 376 instead, so
    // the line falls from 372 on the left to 376 on the right, and the pixel at row 379 must stay
    // free of the pen.
    series.Append(-3.0f);
    series.DrawGraph(0, 10, 1.0f);
    EXPECT_EQ(harness.PixelAt(106, 372), pen) << "the first value at its height";
    EXPECT_EQ(harness.PixelAt(624, 376), pen) << "a negative value one pixel above the base";
    EXPECT_NE(harness.PixelAt(630, 376), pen) << "the plot ends 520 pixels on";
    EXPECT_NE(harness.PixelAt(624, 379), pen);
}

// A legend label longer than its place is cut with "..." and stops short
// of the next entry; without a place it is drawn whole.
TEST_F(YearBookTest, LegendLabelsStopShortOfTheNextEntry) {
    const uint16_t paper = 0xFFFF;
    const uint16_t ink = 0x0000; // the labels' colour code "%000"
    // Counts the pixels of exactly the ink colour in the 120 columns from the edge on, within the
    // entry's own rows. The paper and the ink must differ, or the count would mean nothing.
    auto inkRightOf = [&](const CYearBookCheckButton& entry, int32_t edge) {
        int32_t pixels = 0;
        const SpritePoint at = entry.GetPosition();
        for (int32_t y = at.y; y < at.y + entry.GetHeight(); ++y)
            for (int32_t x = edge; x < edge + 120; ++x)
                pixels += harness.PixelAt(x, y) == ink ? 1 : 0;
        return pixels;
    };
    // A short label would fit its place and not need cutting, so the test first makes sure that
    // the text is long.
    ASSERT_GT(std::string(g_textDatabase.GetText("INCOMEDTAX")).size(), 12u);
    CYearBookCheckButton placed(0x001F, "INCOMEDTAX");
    // The place runs from x 102 to 188. The first check starts at 102 + 86 - 4 = 184, so the label
    // must also leave the last four pixels of its place empty.
    placed.slotWidth = 86;
    placed.SetPosition(102, 405);
    harness.Fill(paper);
    placed.Draw(0);
    EXPECT_EQ(inkRightOf(placed, 102 + 86 - 4), 0);
    // Guards the check before it, which would also hold if no label were drawn.
    EXPECT_GT(inkRightOf(placed, 102 + 20), 20) << "the cut label is drawn";

    // The same label with slotWidth left at its default must reach past x 184, which shows that
    // the cut above came from the width and not from the text or the font.
    CYearBookCheckButton whole(0x001F, "INCOMEDTAX");
    whole.SetPosition(102, 405);
    harness.Fill(paper);
    whole.Draw(0);
    EXPECT_GT(inkRightOf(whole, 102 + 86 - 4), 0);
}

TEST_F(YearBookTest, GraphScaleStandsForTheLargestValueOrTheFloorAndNeverDividesByZero) {
    // Makes the floor a plain field, so the test can change it between two drawings of one page.
    class FloorPage : public CYearBookGraphPage {
    public:
        FloorPage() : CYearBookGraphPage("floor") {}
        float GetScaleFloor() override { return floor; }
        float floor = 0.0f;
    };
    FloorPage page;
    // Draw works the scale out afresh, so the test draws again after each change before it reads
    // GetLastScale().
    page.Draw(0);
    EXPECT_TRUE(std::isfinite(page.GetLastScale())) << "a page without series";
    // The page takes over the series; the pointer stays usable here as long as the page lives.
    auto* series = new CYearBookGraphSeries(0, "ENG");
    page.AddSeries(series);
    EXPECT_TRUE(series->IsPressed()) << "a new line is shown";
    // With a largest value of 0 and a floor of 0 a plain quotient would be 267 / 0. The scale must
    // stay finite even so.
    series->Append(0.0f);
    series->Append(0.0f);
    page.Draw(0);
    EXPECT_TRUE(std::isfinite(page.GetLastScale())) << "only zeros";

    const float axis = 267.0f; // the generated axis is as high as the plot area
    // The largest value is now 50, which gives 267 / 50 = 5.34 pixels for one unit.
    series->Append(50.0f);
    page.Draw(0);
    EXPECT_FLOAT_EQ(page.GetLastScale(), axis / 50.0f);
    // A floor of 100 is above the largest value of 50, so it sets the top of the axis: 267 / 100 =
    // 2.67 pixels for one unit.
    page.floor = 100.0f;
    page.Draw(0);
    EXPECT_FLOAT_EQ(page.GetLastScale(), axis / 100.0f) << "the floor tops the scale";

    // A value below 0 is drawn: the axis runs from it to the top.
    page.floor = 0.0f;
    // The values are 0, 0, 50 and -25, so the axis spans 50 + 25 = 75 units at 3.56 pixels each.
    // baseValue is the value at the foot of the axis and becomes -25. The floor went back to 0
    // first, since at 100 it would have set the top in place of the 50.
    series->Append(-25.0f);
    page.Draw(0);
    EXPECT_FLOAT_EQ(page.GetLastScale(), axis / 75.0f);
    EXPECT_FLOAT_EQ(series->baseValue, -25.0f);
}

// The x axis starts with the year of the first sample, the game's first;
// a world of many countries keeps its legend above the page arrows, the
// player's own country first.
TEST_F(YearBookTest, TheGraphStartsWithTheGamesFirstYearAndItsLegendFitsThePage) {
    CYearBookGraphPage page("many");
    // The expected years are counted from the current game date, so the test does not depend on
    // the date the game happens to hold.
    const int32_t year = CScenario::GetGameDate().year;
    auto* first = new CYearBookGraphSeries(0, "S00");
    page.AddSeries(first);
    EXPECT_EQ(page.FirstYear(), year) << "no value yet";
    // The first year is the current year less the number of samples after the first: no sample and
    // one sample both give the current year, two give the year before.
    first->Append(1.0f);
    EXPECT_EQ(page.FirstYear(), year) << "the sample of the first year";
    first->Append(2.0f);
    EXPECT_EQ(page.FirstYear(), year - 1);

    // The controller entry makes country 1 the local player's, which the next assertion confirms.
    // The legend puts that country first.
    g_countryController[1] = 1;
    CCountry* player = CCountry::Create(1);
    ASSERT_TRUE(player && player->IsLocalHuman());
    const std::string own = player->GetTag();
    // Adds 59 lines to the one above, with the value i for line i. The player's own line takes the
    // place of number 7, and 52 lines have larger values, so by value alone it would not be among
    // the 18 entries. S59 has the largest value.
    for (int i = 1; i < 60; ++i) {
        auto* series = new CYearBookGraphSeries(0, i == 7 ? own : FormatText("S%02d", i));
        series->Append(static_cast<float>(i));
        page.AddSeries(series);
    }
    page.Draw(0);
    const std::vector<CYearBookGraphSeries*> legend = page.LegendSeries();
    // Set back before the assertions, because a failing ASSERT leaves the test at once and would
    // otherwise hand the next test a player's country.
    g_countryController[1] = 0;
    ASSERT_EQ(legend.size(), 18u);
    EXPECT_EQ(legend[0]->GetSeriesName(), own);
    EXPECT_EQ(legend[1]->GetSeriesName(), "S59") << "then the leaders";
    // Checks the 60 lines, not just the legend. Entries in the legend must end two pixels or more
    // above y 481, where the page arrows begin. The others must have been moved above the screen,
    // since a button left at an old place would still take clicks.
    for (const auto& series : page.GetSeries()) {
        const SpritePoint at = series->GetPosition();
        const bool shown = std::find(legend.begin(), legend.end(), series.get()) != legend.end();
        if (shown)
            EXPECT_LE(at.y + series->GetHeight() + 2, 481) << series->GetSeriesName();
        else
            EXPECT_LT(at.y, 0) << series->GetSeriesName() << " takes no click on the page";
    }
}

TEST(YearBookValueTest, TechnologyClimbsBetweenLevelsAndStaysFiniteAtTheTop) {
    // Returns fixed numbers for the level, the value gathered and the price of the next level,
    // which is what TechnologyProgress is tested on.
    class Track : public Technology {
    public:
        Track(int32_t l, int32_t v, int32_t c) : m_level(l), m_value(v), m_cost(c) {}
        int32_t GetLevel() const override { return m_level; }
        int32_t GetValue() const override { return m_value; }
        int32_t GetNextLevelCost() const override { return m_cost; }

    private:
        int32_t m_level, m_value, m_cost;
    };
    // The progress is the level plus the part of the next level already paid: 2 + 50 / 200 = 2.25.
    // With a price of 0 the level stands alone, so 40 gathered at level 9 still gives 9.
    EXPECT_FLOAT_EQ(TechnologyProgress(Track(2, 50, 200)), 2.25f);
    EXPECT_FLOAT_EQ(TechnologyProgress(Track(0, 0, 100)), 0.0f);
    // The last level has no price: a quotient by 0 would be saved as "inf".
    EXPECT_FLOAT_EQ(TechnologyProgress(Track(9, 40, 0)), 9.0f);
}

TEST_F(YearBookTest, CountryValuesOfTheSampledGraphs) {
    CCountry* c = CCountry::Create(1);
    ASSERT_TRUE(c);
    // The first three numbers are infantry, cavalry and artillery. The army counts an artillery
    // piece as 1000 men: 20000 + 5000 + 30 x 1000 = 55000. The last three are ships and add up to
    // 4 + 3 + 2 = 9 for the navy.
    c->m_keptUnits = {20000, 5000, 30, 4, 3, 2};
    c->m_ledger.thisYearIncome = {};
    // Wealth is the income less the two upkeeps and the interest: 200 + 50 - 40 - 20 - 5 = 185. If
    // the 99 spent on the army counted too, the result would be 86.
    c->m_ledger.thisYearIncome[0] = 200.0f;
    c->m_ledger.thisYearIncome[3] = 50.0f;
    c->m_ledger.thisYearExpense[EXPENSE_ARMY_MAINTENANCE] = 40.0f;
    c->m_ledger.thisYearExpense[EXPENSE_FLEET_MAINTENANCE] = 20.0f;
    c->m_ledger.thisYearExpense[EXPENSE_INTEREST] = 5.0f;
    c->m_ledger.thisYearExpense[EXPENSE_ARMY] = 99.0f; // not counted
    for (int32_t id : {281, 282, 284})
        c->m_ownedProvinces.AddTail(id);
    // The score, the figure and the progress get three different values, so the game type rows
    // below can tell which of them a page used.
    c->m_rankFigure = 7;
    c->m_rankProgress = 2.5f;
    // Adding 0 gives back the present score, so the difference brings it to 42 whatever the
    // country started with.
    c->AddRankScore(42.0f - c->AddRankScore(0.0f));
    c->m_inflation = 0.15f;

    // Asks the page itself for its value, without a sample or a drawing. A page of another kind is
    // reported and gives -1. EXPECT is used because ASSERT returns nothing and cannot stand in a
    // lambda that gives a value back.
    auto value = [&](int32_t page) {
        auto* graph = dynamic_cast<CYearBookCountryGraphPage*>(book->GetPage(page));
        EXPECT_TRUE(graph) << page;
        return graph ? graph->GetValue(*c) : -1.0f;
    };
    EXPECT_FLOAT_EQ(value(4), 185.0f) << "wealth";
    EXPECT_FLOAT_EQ(value(7), c->GetCostModifier() * 100.0f) << "inflation";
    // Compared once with the country's own counts and once with a fixed number, so an error shared
    // by the page and the counts still shows.
    EXPECT_FLOAT_EQ(value(23), static_cast<float>(c->GetInfantryCount() + c->GetCavalryCount() +
                                                  1000 * c->GetArtilleryCount()))
        << "army";
    EXPECT_FLOAT_EQ(value(23), 55000.0f) << "army";
    EXPECT_FLOAT_EQ(value(24), 9.0f) << "navy";
    EXPECT_FLOAT_EQ(value(29), 3.0f) << "territory";
    EXPECT_FLOAT_EQ(value(5), TechnologyProgress(c->GetInfraTech()));
    EXPECT_FLOAT_EQ(value(20), TechnologyProgress(c->GetLandTech()));
    struct Case {
        int32_t gameType;
        float points;
    } cases[] = {{0, 42.0f}, {1, 42.0f}, {2, 7.0f}, {3, 2.5f}};
    // The game type is a global. The loop uses EXPECT, which does not leave the test, so the old
    // value is put back even after a failed row.
    const int32_t savedType = g_gameType;
    for (const Case& k : cases) {
        g_gameType = k.gameType;
        EXPECT_FLOAT_EQ(value(0), k.points) << "victory points in game type " << k.gameType;
    }
    g_gameType = savedType;
}

TEST_F(YearBookTest, SecondCreatePagesReplacesThePagesInsteadOfAddingAnotherSet) {
    // The fixture has made the pages once already. If this call added a second set, the chapters
    // would hold more than kPageCount pages together.
    book->CreatePages();
    int32_t total = 0;
    for (int32_t chapter = 0; chapter < CYearBook::kChapterCount; ++chapter)
        total += book->GetChapter(chapter).GetCount();
    EXPECT_EQ(total, CYearBook::kPageCount);
    for (int32_t n = 0; n < CYearBook::kPageCount; ++n) {
        CYearBookPage* page = book->GetPage(n);
        ASSERT_TRUE(page) << n;
        // The number a page carries must equal the number it is found under, since ShownPage and
        // the page turns are checked by it.
        EXPECT_EQ(page->bookPageNumber, n);
        if (auto* relations = dynamic_cast<CYearBookRelationsPage*>(page))
            // The relations pages name the country they view.
            EXPECT_EQ(page->GetTitle(),
                      YearBookFormat(GetYearBookTitleKey(n),
                                     {GetCountryDisplayName(relations->viewedCountry)}))
                << n;
        else
            EXPECT_STREQ(page->GetTitle(), g_textDatabase.GetText(GetYearBookTitleKey(n))) << n;
    }
    // The pages are numbered 0 to 32, so 33 is the first number past the end. A number outside the
    // range gives no page.
    EXPECT_FALSE(book->GetPage(33));
    EXPECT_FALSE(book->GetPage(-1));
}

TEST_F(YearBookTest, TextPageStartsEveryVisitWithAnEmptyArea) {
    for (int32_t n : {1, 18, 19, 32}) {
        auto* page = dynamic_cast<CYearBookTextPage*>(book->GetPage(n));
        ASSERT_TRUE(page) << n;
        // The page is tested directly, without the book in between, so the answer to the click is
        // the page's own. Before the first Activate there is no text area, and the click must pass
        // by without one.
        harness.SetTarget(*page);
        EXPECT_EQ(harness.Click(300, 300), DRAWABLE_NOT_TAKEN) << "no area before the first visit";
        page->Activate();
        page->AddText("A war was declared in the spring.");
        page->AddLink("Missions");
        EXPECT_GT(page->GetTextArea()->GetLineCount(), 1u);
        // A second visit without a Deactivate in between must still drop the earlier lines;
        // otherwise the text would grow with each refresh.
        page->Activate();
        EXPECT_EQ(page->GetTextArea()->GetLineCount(), 0u) << n;
        // Nothing is compared here: drawing a page with an empty area just has to work.
        page->Draw(0);
    }
}

TEST_F(YearBookTest, GoToPageFindsTheChapterAndItsPage) {
    // Chapters 0 to 6 begin at the pages 0, 4, 16, 20, 22, 29 and 32. The index is the page less
    // the first page of its chapter, as in 28 - 22 = 6 for chapter 4.
    struct Case {
        int32_t page;
        int32_t chapter;
        int32_t index;
    } cases[] = {{0, 0, 0},  {3, 0, 3},  {4, 1, 0},  {15, 1, 11}, {19, 2, 3},
                 {21, 3, 1}, {28, 4, 6}, {30, 5, 1}, {32, 6, 0}};
    for (const Case& c : cases) {
        book->GoToPage(c.page);
        EXPECT_EQ(book->GetCurrentChapter(), c.chapter) << c.page;
        EXPECT_EQ(book->GetChapter(c.chapter).GetCurrent(), c.index) << c.page;
        EXPECT_EQ(ShownPage(*book), c.page);
    }
}

TEST_F(YearBookTest, OpeningPausesOnlyARunningSinglePlayerGameAndClosingPostsNothing) {
    CNetSession session;
    // An active session with two slots stands for a network game once g_netSession points to it.
    session.m_active = 1;
    session.m_slotCount = 2;
    struct Case {
        const char* what;
        bool running;
        bool networked;
        Types posted;
        uint8_t noPausePosted;
    } cases[] = {
        {"running", true, false, {EVT_PAUSE}, 0},
        {"already paused", false, false, {}, 1},
        {"a network game", true, true, {}, 1},
    };
    for (const Case& c : cases) {
        g_gameTimer->running = c.running ? 1 : 0;
        g_netSession = c.networked ? &session : nullptr;
        // Clears the queue just before opening, so Posted() reports what Open itself sent.
        g_scheduler.Clear();
        book->Open();
        EXPECT_EQ(g_yearBookOpen, 1) << c.what;
        EXPECT_EQ(Posted(), c.posted) << c.what;
        EXPECT_EQ(book->noPausePosted, c.noPausePosted) << c.what;
        // No one handles the posted pause in this test, so its effect is put in by hand before the
        // book closes.
        g_gameTimer->running = 0; // the pause took effect
        book->Close();
        EXPECT_EQ(g_yearBookOpen, 0) << c.what;
        EXPECT_EQ(Posted(), Types{}) << c.what << ": the player resumes the game";
    }
}

TEST_F(YearBookTest, KeysTurnPagesAcrossChaptersAndTheEndsStayPut) {
    book->Open();
    // Drops the pause that Open may have posted, so the check after the escape key sees only later
    // messages.
    Posted();
    constexpr uint32_t kLeft = 3;
    constexpr uint32_t kRight = 4;
    constexpr uint32_t kEscape = 14;
    struct Case {
        uint32_t key;
        int32_t from;
        int32_t to;
    } cases[] = {
        {kLeft, 0, 0},                   // the first page stays
        {kRight, 0, 1},  {kRight, 3, 4}, // into the next chapter
        {kLeft, 16, 15},                 // back lands on the last page of the chapter before
        {kLeft, 4, 3},   {kRight, 31, 32}, {kRight, 32, 32}, // the last page stays
    };
    // Each row goes to its own starting page first, so the rows do not depend on one another. The
    // key is consumed even where the page stays.
    for (const Case& c : cases) {
        book->GoToPage(c.from);
        EXPECT_EQ(harness.Key(c.key), EVENT_CONSUMED);
        EXPECT_EQ(ShownPage(*book), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(g_yearBookOpen, 1);
    }
    // The ends show their buttons disabled.
    book->GoToPage(32);
    // The flags are read after a mouse event has gone through the book, at a point away from the
    // arrows.
    harness.Move(10, 10);
    EXPECT_TRUE(book->GetForwardButton().disabled);
    book->GoToPage(0);
    harness.Move(10, 10);
    EXPECT_TRUE(book->GetBackButton().disabled);
    EXPECT_FALSE(book->GetForwardButton().disabled);

    EXPECT_EQ(harness.Key(kEscape), EVENT_CONSUMED);
    EXPECT_EQ(g_yearBookOpen, 0);
    EXPECT_EQ(Posted(), Types{});
    // Once closed, the book must let the key go on to other receivers.
    EXPECT_EQ(harness.Key(kRight), EVENT_NOT_HANDLED) << "a closed book takes nothing";
}

TEST_F(YearBookTest, OpenBookSwallowsTheMouseButPassesTheRightButtonOn) {
    book->Open();
    EXPECT_EQ(harness.Move(400, 300), EVENT_CONSUMED);
    EXPECT_EQ(harness.Press(400, 300), EVENT_CONSUMED);
    EXPECT_EQ(harness.Held(400, 300), EVENT_CONSUMED);
    EXPECT_EQ(harness.Release(400, 300), EVENT_CONSUMED);
    EXPECT_EQ(harness.DoubleClick(400, 300), EVENT_CONSUMED);
    EXPECT_EQ(harness.Type('a'), EVENT_CONSUMED);
    // The right button is the exception among the mouse events sent here: it is reported as not
    // handled, so receivers behind the book still get it.
    CInputEvent rightUp(EVT_MOUSERBUP, g_broadcastId, 0, 0, 400, 300);
    EXPECT_EQ(harness.Send(rightUp), EVENT_NOT_HANDLED);

    // A click on a chapter tab opens its first page; on the exit button the
    // book closes.
    book->GoToPage(2);
    // The click points are a widget's corner plus an offset into it. This tab belongs to the
    // second chapter, whose first page is 4; the book was on page 2 in the first chapter.
    harness.Click(146 + 40, 522 + 28);
    EXPECT_EQ(ShownPage(*book), 4);
    harness.Click(720 + 28, 196 + 28);
    EXPECT_EQ(g_yearBookOpen, 0);
}

TEST_F(YearBookTest, RolloversNameTheExitAndThePagesTheButtonsTurnTo) {
    book->Open();
    // Page 4 is the first of its chapter, so the back arrow must name page 3 of the chapter before
    // and the forward arrow page 5.
    book->GoToPage(4);
    EXPECT_STREQ(book->GetRollover(720 + 28, 196 + 28),
                 g_textDatabase.GetText("EYR_EXIT_ROLLOVER"));
    EXPECT_STREQ(book->GetRollover(272 + 20, 481 + 20), g_textDatabase.GetText("EYRPREVMON"))
        << "back from the first page of a chapter: the last page before";
    EXPECT_STREQ(book->GetRollover(388 + 20, 481 + 20), g_textDatabase.GetText("EYRPE"));
    EXPECT_STREQ(book->GetRollover(562 + 40, 522 + 28), g_textDatabase.GetText("CHAPTER_HISTORY"));
    book->GoToPage(32);
    EXPECT_EQ(book->GetRollover(388 + 20, 481 + 20), nullptr) << "no page after the last";
}

TEST_F(YearBookTest, RefreshRebuildsTheShownPage) {
    auto* page = new CountingPage();
    // The last chapter holds just page 32, so emptying it and adding the counting page puts that
    // page where GoToPage(32) leads. The chapter owns it from here on.
    book->GetChapter(6).DeletePages();
    book->GetChapter(6).AddPage(page);
    book->GoToPage(32);
    book->Open();
    // Taken after GoToPage and Open, so that activations from those calls do not count. The
    // refresh must then leave and enter the page exactly once.
    const int activations = page->activations;
    const int deactivations = page->deactivations;
    COVSimpleEvent refresh(EVT_REFRESHWINDOWS, g_broadcastId);
    harness.Send(refresh);
    EXPECT_EQ(page->activations, activations + 1);
    EXPECT_EQ(page->deactivations, deactivations + 1);
}

TEST_F(YearBookTest, YearlyMessageSamplesThenClosesEveryLedgerOpenOrNot) {
    CCountry* england = CCountry::Create(1);
    CCountry* france = CCountry::Create(2);
    ASSERT_TRUE(england && france);
    // The fixture made its pages before these countries existed, so the graphs need to be made
    // again to get their lines.
    book->CreatePages(); // one line for each country
    england->m_ledger.thisYearIncome[0] = 120.0f;
    france->m_ledger.thisYearIncome[0] = 30.0f;
    france->m_ledger.thisYearExpense[EXPENSE_INTEREST] = 10.0f;

    COVSimpleEvent year(EVT_UNNAMED_177, g_broadcastId);
    // The book samples on this message although it is closed, so no year is missing from the
    // graphs of a player who does not open it.
    EXPECT_EQ(harness.Send(year), EVENT_CONSUMED) << "the book is closed";
    auto* wealth = dynamic_cast<CYearBookGraphPage*>(book->GetPage(4));
    ASSERT_TRUE(wealth);
    ASSERT_EQ(wealth->FindSeries(england->GetTag())->GetCount(), 1);
    // The order matters: closing the year moves thisYearIncome to lastYearIncome and leaves 0
    // behind, so a sample taken afterwards would be 0 and not 120. France shows the interest taken
    // off: 30 - 10 = 20.
    EXPECT_EQ(wealth->FindSeries(england->GetTag())->GetValue(0), 120.0f) << "sampled first";
    EXPECT_EQ(wealth->FindSeries(france->GetTag())->GetValue(0), 20.0f);
    EXPECT_EQ(england->m_ledger.thisYearIncome[0], 0.0f) << "then the year closes";
    EXPECT_EQ(england->m_ledger.lastYearIncome[0], 120.0f);

    book->Open();
    harness.Send(year);
    EXPECT_EQ(wealth->FindSeries(england->GetTag())->GetCount(), 2);
    // Nothing was earned between the two messages, so the second sample is 0. It also shows that
    // an open book adds one sample and not two.
    EXPECT_EQ(wealth->FindSeries(england->GetTag())->GetValue(1), 0.0f);
}

TEST_F(YearBookTest, RunsWithoutAScreenSampleThroughTheKeptBook) {
    CCountry::Create(1);
    COVSimpleEvent year(EVT_UNNAMED_177, g_broadcastId);
    // While a screen has a book, the slot must refuse the message, or the same year could be
    // sampled twice.
    EXPECT_EQ(OfferToSlot(kSlotYearBook, year), EVENT_NOT_HANDLED)
        << "a screen's book of its own takes it through the screen";
    // From here the fixture's book is gone, so the test uses the slot and ActiveYearBook() and
    // sends nothing through the harness.
    book.reset();
    ASSERT_FALSE(HasScreenYearBook());
    ActiveYearBook().DeletePages(); // made on the first need, with the countries of now
    EXPECT_EQ(OfferToSlot(kSlotYearBook, year), EVENT_CONSUMED);
    auto* army = dynamic_cast<CYearBookGraphPage*>(ActiveYearBook().GetPage(23));
    ASSERT_TRUE(army);
    EXPECT_EQ(army->FindSeries(g_countries[1]->GetTag())->GetCount(), 1);
    // The kept book outlives the test, so its pages are dropped and cannot carry lines of these
    // countries into another test.
    ActiveYearBook().DeletePages();
}

TEST_F(YearBookTest, CountryGraphReadSkipsWhatItCannotPlaceAndStopsAtTheEnd) {
    test::TempDir dir;
    test::InFolder in(dir.Path());
    // The third row needs its braces counted in pairs: if the skip ended at the inner brace, the
    // ENG block would not be found. The last row lacks the equals sign, which is an error and not
    // something to skip.
    struct Case {
        const char* text;
        int32_t result;
        int32_t england;
    } cases[] = {
        {"ENG = { 1 2 } }", FIELD_BLOCK_END, 2},
        {"XYZ = { 5 } ENG = { 1 } }", FIELD_BLOCK_END, 1},           // an unknown tag
        {"FRA = { 5 { 6 } } ENG = { 1 2 3 } }", FIELD_BLOCK_END, 3}, // a tag without a line
        {"ENG = { 1 x 2 } ENG = { 4 } }", FIELD_BLOCK_END, 2},       // a word among the values
        {"ENG = { 1 ", FIELD_END_OF_FILE, 1},
        {"ENG { 1 } }", FIELD_ERROR, 0},
    };
    for (const Case& c : cases) {
        // Starts each row with new countries and new pages, so values read for one row are not
        // counted in the next.
        DeleteAllCountries();
        CCountry::Create(1);
        book->CreatePages();
        CCountry::Create(2); // in play after the pages were made: no line
        dir.WriteFile("page.txt", c.text);
        CFieldReader reader;
        reader.Open("page.txt", "r");
        auto* page = dynamic_cast<CYearBookGraphPage*>(book->GetPage(20));
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->FindSeries("FRA"));
        EXPECT_EQ(page->Read(reader), c.result) << c.text;
        EXPECT_EQ(page->FindSeries("ENG")->GetCount(), c.england) << c.text;
    }
}

TEST_F(YearBookTest, MonarchRecordsKeepTheLeavingMonarchAndRoundTrip) {
    g_countryController[1] = 1;
    CCountry* england = CCountry::Create(1);
    ASSERT_TRUE(england && england->IsLocalHuman());
    // A record takes over the country's score at the moment of recording, so it is set before the
    // first monarch leaves.
    england->AddRankScore(150.0f);
    // The leader of a monarch gets an id below, so the registries must be there first. They are
    // freed at the end of the test.
    InitIdRegistries(g_nullId);
    auto* page = dynamic_cast<CYearBookMonarchsPage*>(book->GetPage(3));
    ASSERT_TRUE(page);

    CMonarch unregistered;
    page->RecordMonarch(&unregistered);
    page->RecordMonarch(nullptr);
    EXPECT_TRUE(page->GetRecords().empty()) << "no registered leader: nothing recorded";

    CMonarch monarch;
    // With an id set, the leader counts as registered and the monarch is recorded, unlike the one
    // above.
    monarch.GetLeader().SetIdParts(4712, 77);
    monarch.GetLeader().SetName(std::string(300, 'Y'));
    monarch.GetLeader().startDate = CDate(4, 5, 1551);
    // The arguments are day, month and year, with months counted from 0, so 9 is October.
    monarch.GetLeader().endDate = CDate(11, 9, 1589);
    monarch.adm = 12;
    monarch.dip = 4;
    monarch.mil = 9;
    page->RecordMonarch(&monarch);
    ASSERT_EQ(page->GetRecords().size(), 1u);
    const EYRMonarch& record = *page->GetRecords()[0];
    EXPECT_EQ(std::string(record.name.data()), std::string(255, 'Y')) << "cut to fit";
    // The ability of 12 is held at 9, the highest a record takes; 4 and 9 pass unchanged.
    EXPECT_EQ(record.ADM, 9);
    EXPECT_EQ(record.DIP, 4);
    EXPECT_EQ(record.MIL, 9);
    EXPECT_EQ(record.vp, 150.0f);
    EXPECT_EQ(record.startDate.year, 1551);
    EXPECT_EQ(record.deathDate.month, 9);

    // Saved and read back: the same records in order.
    test::TempDir dir;
    test::InFolder in(dir.Path());
    // Writes the page as a saved game would and returns the text. The file is closed before it is
    // read back, so that the whole text is in it. Each call overwrites page.txt, so the saved page
    // has to be loaded before the loaded one is printed.
    auto print = [&](CYearBookPage& from) {
        CNodeRef<CDataNode> node(from.MakeNode());
        CFieldReader out;
        out.Open("page.txt", "w");
        EXPECT_EQ(node->Write(out, 0), FIELD_WRITTEN);
        out.Close();
        return dir.ReadFile("page.txt");
    };
    // Recording the renamed monarch adds a second record, which gives the saved text an order to
    // keep.
    monarch.GetLeader().SetName("Queen Ysolde");
    page->RecordMonarch(&monarch);
    const std::string saved = print(*page);
    CYearBookMonarchsPage loaded;
    CFieldReader reader;
    reader.Open("page.txt", "r");
    reader.GetTokenFile()->Next(); // the block's "{"
    EXPECT_EQ(loaded.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(print(loaded), saved);
    EXPECT_NE(saved.find("name = \"Queen Ysolde\""), std::string::npos) << saved;

    // A field a record does not know ends the block; the records read stay.
    dir.WriteFile("bad.txt", "monarch = { name = \"A\" } monarch = { name = \"B\" colour = red } "
                             "monarch = { name = \"C\" } }");
    CYearBookMonarchsPage bad;
    CFieldReader badReader;
    // This text starts inside the block, so no opening brace is skipped first.
    badReader.Open("bad.txt", "r");
    EXPECT_EQ(bad.Read(badReader), FIELD_ERROR);
    // Record A is complete, and B had its name before the unknown field stopped the reading. C is
    // not reached.
    ASSERT_EQ(bad.GetRecords().size(), 2u);
    EXPECT_STREQ(bad.GetRecords()[1]->name.data(), "B");

    // A saved name too long for a record is cut, the record kept.
    dir.WriteFile("long.txt", "monarch = { name = \"" + std::string(300, 'Z') + "\" ADM = 3 } }");
    CYearBookMonarchsPage longName;
    CFieldReader longReader;
    longReader.Open("long.txt", "r");
    EXPECT_EQ(longName.Read(longReader), FIELD_BLOCK_END);
    ASSERT_EQ(longName.GetRecords().size(), 1u);
    EXPECT_EQ(std::string(longName.GetRecords()[0]->name.data()), std::string(255, 'Z'));
    // The field behind the long name is still read, so cutting the name does not disturb the rest
    // of the record.
    EXPECT_EQ(longName.GetRecords()[0]->ADM, 3);
    g_countryController[1] = 0;
    // The fixture deletes the countries after the body of the test, when the registries are
    // already freed, so they are deleted here first.
    DeleteAllCountries();
    FreeIdRegistries();
}

// The open book on the wealth graph of three countries over twenty years.
TEST_F(YearBookTest, GraphPageDrawsTheBookWithItsLinesLegendAndScales) {
    g_countryController[1] = 1;
    for (uint32_t number : {1u, 2u, 3u})
        ASSERT_TRUE(CCountry::Create(number));
    book->CreatePages();
    auto* wealth = dynamic_cast<CYearBookGraphPage*>(book->GetPage(4));
    ASSERT_TRUE(wealth);
    // ENG climbs from 100 to 328, FRA swings between 180 and 260, and HAB curves from 40 to 40 +
    // 19 x 19 = 401. The lines cross, and HAB's last value sets the top of the scale.
    for (int32_t year = 0; year < 20; ++year) {
        wealth->FindSeries("ENG")->Append(static_cast<float>(100 + 12 * year));
        wealth->FindSeries("FRA")->Append(static_cast<float>(180 + (year % 5) * 20));
        wealth->FindSeries("HAB")->Append(static_cast<float>(40 + year * year));
    }
    // A fixed date keeps the years on the axis, and so the compared picture, the same in each run.
    g_gameTimer->currentDate = CDate(0, 0, 1580);
    book->GoToPage(4);
    book->Open();
    harness.Fill(0);
    book->Draw(0);
    // For a look at the whole page.
    test::WritePicture(std::string(ORV_UI_OUTPUT_DIR) + "/year_book.bmp",
                       harness.Crop(0, 0, 800, 600));
    harness.CheckGolden("year_book_graph", 40, 330, 280, 440);

    // A click on a legend box hides its line and another shows it again.
    CYearBookGraphSeries* england = wealth->FindSeries("ENG");
    // The first legend entry sits at (102, 405), and the click lands inside its box. It is
    // England's because the player's country comes first, although HAB has the larger last value.
    harness.Click(102 + 7, 405 + 7);
    EXPECT_FALSE(england->IsPressed());
    EXPECT_TRUE(wealth->FindSeries("FRA")->IsPressed());
    harness.Click(102 + 7, 405 + 7);
    EXPECT_TRUE(england->IsPressed());

    // The land technology page labels its scale with the player's level
    // names.
    auto* land = dynamic_cast<CYearBookGraphPage*>(book->GetPage(20));
    // Levels between whole numbers are what TechnologyProgress yields for a level partly paid. The
    // four values are the same for each country, so their lines lie on one another.
    for (const auto& series : land->GetSeries())
        for (float level : {0.0f, 1.5f, 2.25f, 3.0f})
            series->Append(level);
    book->GoToPage(20);
    harness.Fill(0);
    book->Draw(0);
    test::WritePicture(std::string(ORV_UI_OUTPUT_DIR) + "/year_book_land.bmp",
                       harness.Crop(0, 0, 800, 600));
    g_countryController[1] = 0;
}

} // namespace
