// The tutorial's script: each row read on its own whatever its length or
// line end, the arguments each action takes, and what the script drops
// (ids out of range, unknown tags and button names) or keeps (a keyword
// the table does not know), and a missing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/core/CountryTags.h"
#include "dialogs/tutorial/TutorialScript.h"
#include "tests/TestSupport.h"
#include "ui/widgets/InterfaceButtonIds.h"

namespace {

// Writes small scripts into a ScopedGameDir, parses them with ReadTutorialScript and compares the
// steps that come back. Read does this for the tests that feed rows, while the test of missing and
// empty files drives the folder itself. Expected country and button ids are looked up by name at
// run time, so the tests do not depend on their numbers. The last test needs no file and checks
// the keyword table in both directions.
const std::string kHeader = "Action;All;Amount;Level;A1;A2;A3\r\n";

// The header goes in front, so callers pass data rows alone and choose their line ends. The
// returned vector owns the steps, which outlive the folder.
std::vector<std::unique_ptr<CTutorialStep>> Read(const std::string& rows) {
    test::ScopedGameDir folder;
    folder.WriteFile("db/tutorial.csv", kHeader + rows);
    return ReadTutorialScript(kTutorialScriptFile);
}

TEST(TutorialScriptTest, EveryRowStandsAlone) {
    // Four filled cells and 26 empty ones make 30, past the 23 that are read.
    const std::string thirty = "Discover;1;2;3" + std::string(26, ';') + "\r\n";
    const auto steps = Read("CheckNumArmies;0;4\r\n" // short: level and arguments empty
                            + thirty +               // the cells past 23 passed over
                            "\r\n"                   // a blank line is no step
                            ";0;0;0;7\r\n"           // an empty keyword: a step that waits
                            "CheckNumNavies;1;5;6"); // the last row without a line end
    // Five lines go in and the blank one yields nothing, hence four. The assertion ends the test
    // before a shorter vector is indexed.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0]->action, static_cast<uint32_t>(TUTORIAL_CHECK_NUM_ARMIES));
    EXPECT_EQ(steps[0]->amount, 4);
    EXPECT_EQ(steps[0]->level, 0);
    EXPECT_FALSE(steps[0]->all);
    EXPECT_EQ(steps[1]->action, static_cast<uint32_t>(TUTORIAL_DISCOVER));
    EXPECT_TRUE(steps[1]->all);
    EXPECT_EQ(steps[1]->amount, 2);
    EXPECT_EQ(steps[1]->level, 3);
    EXPECT_TRUE(steps[1]->values.empty());
    EXPECT_EQ(steps[2]->action, kTutorialNoAction);
    EXPECT_EQ(steps[3]->action, static_cast<uint32_t>(TUTORIAL_CHECK_NUM_NAVIES));
    EXPECT_TRUE(steps[3]->all);
    EXPECT_EQ(steps[3]->amount, 5);
    EXPECT_EQ(steps[3]->level, 6);
}

TEST(TutorialScriptTest, ArgumentsByAction) {
    const int32_t eng = FindCountryByTag("ENG");
    const int32_t fra = FindCountryByTag("FRA");
    ASSERT_GT(eng, 0);
    ASSERT_GT(fra, 0);
    const int32_t zoomIn = FindInterfaceButtonId("BUTTON_ZOOM_IN");
    ASSERT_GE(zoomIn, 0);
    const struct {
        const char* what;
        std::string row;
        uint32_t action;
        std::vector<int32_t> values;
    } cases[] = {
        {"province ids: 0 and empty cells add nothing",
         "Discover;0;0;0;12;0;;13",
         TUTORIAL_DISCOVER,
         {12, 13}},
        {"province ids outside 1..1472 are dropped",
         "Colonization;0;0;0;5000;1472;-3;1;1473;2147483647",
         TUTORIAL_COLONIZATION,
         {1472, 1}},
        {"nineteen ids of 5000",
         "SetNatives;0;0;0" +
             [] {
                 // Keyword, three numbers and 19 ids make 23 cells: the row is full to the last
                 // cell read, and each id is out of range.
                 std::string cells;
                 for (int i = 0; i < 19; ++i)
                     cells += ";5000";
                 return cells;
             }(),
         TUTORIAL_SET_NATIVES,
         {}},
        {"tags that name no country are dropped",
         "DeclareWar;0;0;0;ENG;XXX;;eng;FRA",
         TUTORIAL_DECLARE_WAR,
         {eng, fra}},
        {"button names that name no button are dropped",
         "DisableButtons;0;0;0;NO_SUCH_BUTTON;BUTTON_ZOOM_IN;button_zoom_in",
         TUTORIAL_DISABLE_BUTTONS,
         {zoomIn}},
        {"points up to the closing 0",
         "AddArrowsPos;0;0;0;10;20;30;40;0;50;60",
         TUTORIAL_ADD_ARROWS_POS,
         {10, 20, 30, 40}},
        {"points without their closing 0",
         "AddArrowsPos;0;0;0;10;20;30",
         TUTORIAL_ADD_ARROWS_POS,
         {10, 20}},
        {"an action without arguments ignores its cells",
         "AlwaysSuccess;0;0;0;12;13",
         TUTORIAL_ALWAYS_SUCCESS,
         {}},
        {"a keyword is case-sensitive", "discover;0;0;0;12", kTutorialNoAction, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto steps = Read(c.row + "\r\n");
        // A failed assertion leaves the whole test and skips the remaining cases; the expectations
        // below let the loop go on.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0]->action, c.action);
        // Order counts: 5000;1472;-3;1;1473;2147483647 must give 1472, then 1, as they stand in
        // the row.
        EXPECT_EQ(steps[0]->values, c.values);
    }
}

// For ShowMessage the first four arguments go to texts and the fifth names a button, whose id
// lands in amount. The 9 in the Amount column is replaced even when no button is found.
TEST(TutorialScriptTest, AMessageHasFourKeysAndTheButtonItPointsAt) {
    const auto steps = Read("ShowMessage;0;9;0;K1;K2;K3;K4;BUTTON_ZOOM_IN\r\n"
                            "ShowMessage;0;9;0;K1;K2\r\n"
                            "ShowMessage;0;9;0;K1;K2;K3;K4;NO_SUCH_BUTTON\r\n");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0]->texts, (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
    EXPECT_EQ(steps[0]->amount, FindInterfaceButtonId("BUTTON_ZOOM_IN"));
    // Missing keys become empty strings, so texts has four entries even for a row with two.
    EXPECT_EQ(steps[1]->texts, (std::vector<std::string>{"K1", "K2", "", ""}));
    EXPECT_EQ(steps[1]->amount, -1);
    EXPECT_EQ(steps[2]->amount, -1);
}

TEST(TutorialScriptTest, AMissingOrEmptyFileHasNoSteps) {
    test::BoxRecorder boxes;
    {
        test::ScopedGameDir folder;
        EXPECT_TRUE(ReadTutorialScript(kTutorialScriptFile).empty());
        folder.WriteFile("db/tutorial.csv", "");
        EXPECT_TRUE(ReadTutorialScript(kTutorialScriptFile).empty());
        folder.WriteFile("db/tutorial.csv", kHeader);
        EXPECT_TRUE(ReadTutorialScript(kTutorialScriptFile).empty());
    }
    // Each recorded box becomes a failure with its text: none of the three reads may raise one.
    for (const std::string& box : boxes.texts)
        ADD_FAILURE() << box;
}

TEST(TutorialScriptTest, KeywordsAndActionsMatch) {
    // The round trip also catches two actions that share a keyword, since the lookup can return
    // just one of them.
    for (int32_t action = 0; action < kTutorialActionCount; ++action)
        EXPECT_EQ(FindTutorialAction(TutorialActionName(static_cast<uint32_t>(action))),
                  static_cast<uint32_t>(action));
    EXPECT_STREQ(TutorialActionName(kTutorialNoAction), "");
    EXPECT_EQ(FindTutorialAction(""), kTutorialNoAction);
}

} // namespace
