// The mission table: its rows, the three layouts, where it ends, the rows
// it drops, and the candidates a country has in a year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/core/CountryTags.h"
#include "dialogs/missions/MissionTable.h"
#include "tests/TestSupport.h"
#include "world/Areas.h"

namespace {

constexpr const char* kHeader = "tag;type;from;to;objective;region;\n";

// The mission table is global, so it is freed after each test. Files go into a scoped game
// directory that starts without a mission file, and the message boxes are recorded so that a test
// can look for their text.
class MissionTableTest : public ::testing::Test {
protected:
    void TearDown() override { FreeMissionTable(); }

    // Loads the table from the rows (after the header line).
    uint32_t LoadRows(const std::string& rows, const std::string& header = kHeader) {
        // Each call overwrites the file. A test that loads more than once frees the table first,
        // so that the counts belong to the last load alone.
        dir.WriteFile("db/missions.csv", header + rows);
        EXPECT_TRUE(LoadMissionTable());
        return g_missionCount;
    }

    // The index counts within the country's own list, not the rows of the file: in the first test
    // ENG's index 2 is the file's fourth row.
    static const CMissionDef* Def(const char* tag, size_t index) {
        return g_missionTable[static_cast<size_t>(FindCountryByTag(tag))].Get(index);
    }
    static size_t Count(const char* tag) {
        return g_missionTable[static_cast<size_t>(FindCountryByTag(tag))].GetCount();
    }

    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
};

TEST_F(MissionTableTest, ReadsTheThreeLayoutsInTableOrder) {
    // Types 0 and 6 name a province by number, type 9 a country by tag, and type 5 a country and a
    // region. The returned 4 counts all countries together.
    EXPECT_EQ(LoadRows("ENG;0;1500;1550;112;\n"
                       "ENG;9;1492;1600;FRA;\n"
                       "FRA;5;1500;1700;SPA;Southern Europe;\n"
                       "ENG;6;1500;1510;900;\n"),
              4u);
    ASSERT_EQ(Count("ENG"), 3u);
    const auto* province = dynamic_cast<const CProvinceMissionDef*>(Def("ENG", 0));
    ASSERT_NE(province, nullptr);
    EXPECT_EQ(province->type, 0u);
    EXPECT_EQ(province->firstYear, 1500);
    EXPECT_EQ(province->lastYear, 1550);
    EXPECT_EQ(province->province, 112u);
    const auto* country = dynamic_cast<const CCountryMissionDef*>(Def("ENG", 1));
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->country, static_cast<uint32_t>(FindCountryByTag("FRA")));
    EXPECT_EQ(Def("ENG", 2)->GetObjective(), 900u);
    const auto* region = dynamic_cast<const CRegionMissionDef*>(Def("FRA", 0));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->country, static_cast<uint32_t>(FindCountryByTag("SPA")));
    EXPECT_EQ(region->region, static_cast<uint32_t>(FindRegionByName("Southern Europe")));
    // An unknown region also gives 0, so the comparison above would pass if both lookups failed.
    EXPECT_NE(region->region, 0u);
}

TEST_F(MissionTableTest, TheHeaderIsSkippedEvenWhenItIsAValidRow) {
    // The header here would be a good ENG row, so a count of 1 shows that the first line is
    // dropped without being judged.
    EXPECT_EQ(LoadRows("FRA;1;1500;1550;20;\n", "ENG;0;1500;1550;112;\n"), 1u);
    EXPECT_EQ(Count("ENG"), 0u);
    EXPECT_EQ(Count("FRA"), 1u);
}

TEST_F(MissionTableTest, TheTableEndsAtTheFirstRowWithoutACountry) {
    // An unknown tag, an empty tag and an empty line each end the table. The good row with
    // objective 13 behind them must not be read.
    for (const char* stop : {"XXX;0;1500;1550;12;\n", ";0;1500;1550;12;\n", "\n"}) {
        FreeMissionTable();
        EXPECT_EQ(LoadRows(std::string("ENG;0;1500;1550;11;\n") + stop + "ENG;0;1500;1550;13;\n"),
                  1u)
            << stop;
        ASSERT_EQ(Count("ENG"), 1u);
        EXPECT_EQ(Def("ENG", 0)->GetObjective(), 11u);
    }
}

// Every bad row is dropped alone: the rows after it are still read, and the
// cells of a short row are not taken from the next line.
TEST_F(MissionTableTest, BadRowsAreDroppedAndTheRestIsRead) {
    const struct {
        const char* row;
        const char* why;
    } cases[] = {
        {"ENG;11;1500;1550;12;\n", "type 11"},
        {"ENG;-1;1500;1550;12;\n", "type -1"},
        {"ENG;0;1500;1550;0;\n", "province 0"},
        {"ENG;0;1500;1550;1473;\n", "province 1473"},
        {"ENG;0;1500;1550;2000;\n", "province 2000"},
        {"ENG;0;1500;1550\n", "no objective"},
        {"ENG;0;1500\n", "no last year"},
        {"ENG;9;1500;1550\n", "no objective tag"},
        {"ENG;5;1500;1550;FRA\n", "no region"},
    };
    for (const auto& bad : cases) {
        FreeMissionTable();
        // The bad row stands between two good ones, so a loss of either neighbour shows in the
        // count or the objectives.
        EXPECT_EQ(
            LoadRows(std::string("ENG;1;1500;1550;20;\n") + bad.row + "ENG;1;1500;1550;30;\n"), 2u)
            << bad.why;
        ASSERT_EQ(Count("ENG"), 2u) << bad.why;
        EXPECT_EQ(Def("ENG", 0)->GetObjective(), 20u) << bad.why;
        EXPECT_EQ(Def("ENG", 1)->GetObjective(), 30u) << bad.why;
        // If a short row took cells from the next line, the row with objective 30 would be missing
        // or shifted.
        EXPECT_EQ(Def("ENG", 1)->type, 1u) << bad.why;
    }
}

TEST_F(MissionTableTest, UnknownObjectiveTagAndRegionGiveZeroAndCrLfEndsLines) {
    // A tag or region that is present but unknown keeps the row with a 0, whereas a missing cell
    // drops it. The last cells end at the carriage return, with or without a semicolon.
    EXPECT_EQ(LoadRows("ENG;3;1500;1550;QQQ;\r\n"
                       "ENG;5;1500;1550;FRA;Atlantis\r\n"
                       "ENG;4;1500;1550;77\r\n"),
              3u);
    EXPECT_EQ(Def("ENG", 0)->GetObjective(), 0u);
    EXPECT_EQ(Def("ENG", 1)->GetObjective(), static_cast<uint32_t>(FindCountryByTag("FRA")));
    EXPECT_EQ(Def("ENG", 1)->GetRegion(), 0u);
    EXPECT_EQ(Def("ENG", 2)->GetObjective(), 77u);
}

TEST_F(MissionTableTest, AMissingFileLeavesTheTableEmpty) {
    // No file was written for this test, so the load reports its failure by a box and by its
    // result.
    EXPECT_FALSE(LoadMissionTable());
    EXPECT_TRUE(boxes.Shown("excel file not found"));
    EXPECT_EQ(g_missionCount, 0u);
    for (const CMissionDefList& list : g_missionTable)
        EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(MissionTableTest, CandidatesHoldTheYearsAtBothEndsAndKeepTableOrder) {
    LoadRows("ENG;1;1500;1550;20;\n"
             "ENG;0;1500;1550;21;\n"
             "ENG;1;1520;1600;22;\n"
             "FRA;1;1400;1800;23;\n");
    const uint32_t eng = static_cast<uint32_t>(FindCountryByTag("ENG"));
    const struct {
        int32_t year;
        std::vector<uint32_t> objectives;
    } cases[] = {
        {1499, {}}, {1500, {20}}, {1530, {20, 22}}, {1550, {20, 22}}, {1551, {22}}, {1601, {}},
    };
    // In 1530 the type 1 rows 20 and 22 apply; 21 is of type 0 and 23 belongs to FRA. Both 1500
    // and 1550 count as inside the first row's years.
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        for (const CMissionDef* def : GetMissionCandidatesIn(eng, 1, c.year))
            got.push_back(def->GetObjective());
        EXPECT_EQ(got, c.objectives) << c.year;
    }
    // kCountrySlots is the first number past the valid ones and yields an empty list.
    EXPECT_TRUE(GetMissionCandidatesIn(kCountrySlots, 1, 1530).empty());
}

} // namespace
