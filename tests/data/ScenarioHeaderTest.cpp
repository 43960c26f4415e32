// The scenario header and its selectable nations, with the running game's
// answers given by the test (the header with the real countries is tested in
// tests/country/ScenarioHeaderWriteTest.cpp).
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/StringTree.h"
#include "tests/data/ScenarioHeaderFixture.h"

namespace {

// The countries with tags: 1 ENG, 2 FRA, 3 REB.
constexpr std::array<const char*, 4> kTags = {nullptr, "ENG", "FRA", "REB"};

// Number 0 gives null from the table's first entry, and a number past the end, such as 4, gives
// null from the range check; 2 gives "FRA".
const char* TagOf(uint32_t number) {
    return number < kTags.size() ? kTags[number] : nullptr;
}

// The search starts at 1 because entry 0 is null and must not reach CompareNoCase. Case does not
// matter, so "fra" gives 2; a word that is no tag gives 0.
int32_t NumberOfTag(const char* tag) {
    for (uint32_t number = 1; number < kTags.size(); ++number)
        if (CompareNoCase(kTags[number], tag) == 0)
            return static_cast<int32_t>(number);
    return 0;
}

// Runs each test with the country lookups above in place of the game's. The hooks and the tag
// source are globals, so SetUp and TearDown must stay paired, or one test's answers would leak
// into the next.
class ScenarioHeaderTest : public test::ScenarioHeaderFixture {
protected:
    void SetUp() override {
        ScenarioHeaderFixture::SetUp();
        m_hooks = g_scenarioHeaderHooks;
        // All hooks are emptied before the one lookup is set, so a test starts with no running
        // game and sets the other hooks itself if it needs them.
        g_scenarioHeaderHooks = ScenarioHeaderHooks{};
        g_scenarioHeaderHooks.findCountryByTag = &NumberOfTag;
        SetCountryTagSource(&TagOf);
    }
    void TearDown() override {
        g_scenarioHeaderHooks = m_hooks;
        SetCountryTagSource(nullptr);
        ScenarioHeaderFixture::TearDown();
    }

private:
    ScenarioHeaderHooks m_hooks;
};

// One header with most of its keys, read in one go. The second nation's tag is in lower case to
// show that tags match in any case.
TEST_F(ScenarioHeaderTest, FieldsAndNationsAreRead) {
    ASSERT_EQ(
        Read(info,
             "name = \"The Age\" desc = \"age.txt\" picture = \"age.bmp\" tutorial = yes "
             "startyear = 1492 endyear = 1792 gametype = 3 optionmode = 2 set_difficulty = 4 "
             "set_fow = 1 tutorialfile = \"a.cfg\" optionfile = \"b.cfg\" "
             "ENG = { desc = \"e.txt\" scenariotactics = \"tactics.txt\" picture = \"eng.bmp\" "
             "countrydifficulty = 2 missiontype = 3 vpcondition = 1 vpcondition = 2 numgold = 50 } "
             "fra = { countryeconomy = 4 } }"),
        0);
    EXPECT_EQ(info.name, "The Age");
    EXPECT_EQ(info.descriptionFile, "age.txt");
    EXPECT_TRUE(info.tutorial);
    EXPECT_EQ(info.startYear, 1492);
    EXPECT_EQ(info.endYear, 1792);
    EXPECT_EQ(info.gameType, 3);
    EXPECT_EQ(info.optionMode, 2);
    EXPECT_EQ(info.difficulty, 4);
    EXPECT_EQ(info.fogOfWar, 1);
    // The text has no key for the speed, so -1 is what a value not given looks like.
    EXPECT_EQ(info.gameSpeed, -1);
    EXPECT_EQ(info.optionFile, "b.cfg"); // the later of the two keys
    EXPECT_FALSE(info.saved);
    ASSERT_EQ(info.nationCount, 2u);
    // nationOrder lists country numbers in the order of the file, while nations is indexed by the
    // country number itself. Position 0 therefore holds 1, and the entry is found at nations[1].
    EXPECT_EQ(info.nationOrder[0], 1u);
    EXPECT_EQ(info.nationOrder[1], 2u);
    const CSelectableNation& england = *info.nations[1];
    EXPECT_EQ(england.GetId(), ObjectId(3, 1));
    // Both desc and scenariotactics fill this field, and the later one wins: "e.txt" is replaced
    // by "tactics.txt".
    EXPECT_EQ(england.descriptionFile, "tactics.txt");
    EXPECT_EQ(england.nationMissionType, 2);
    // A repeated vpcondition adds a condition, where other repeated keys replace the value.
    EXPECT_EQ(england.conditionCount, 2u);
    EXPECT_EQ(england.numGold, 50);
    EXPECT_EQ(info.nations[2]->countryEconomy, 4);
    // The argument is a position in nationOrder, not a country number: position 0 leads to country
    // 1 and its picture.
    EXPECT_STREQ(info.GetNationPicture(0), "eng.bmp");
    EXPECT_NE(g_idObjectRegistry, nullptr);
}

// The file counts mission types from 1; the extremes of a 32-bit number
// are held rather than wrapped.
TEST(MissionTypeTest, ShiftedFromTheFilesCountAndHeld) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The text is held to 32 bits first and then lowered by one, so "99999999999" becomes
    // 2147483647 and then 2147483646. At the lower end the subtraction must not wrap, so the
    // smallest number stays as it is.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"3", 2},
        {"1", 0},
        {"0", -1},
        {"-2147483648", kMin},
        {"-99999999999", kMin},
        {"99999999999", kMax - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMissionType(c.text), c.value) << c.text;
}

TEST_F(ScenarioHeaderTest, TutorialNeedsTheWordYesAndSavedAnyValue) {
    // The two flags follow different rules: "1" does not turn the tutorial on, while saved is set
    // by the key being there, even with the value no.
    ASSERT_EQ(Read(info, "tutorial = 1 saved = no }"), FIELD_BLOCK_END);
    EXPECT_FALSE(info.tutorial);
    EXPECT_TRUE(info.saved);
    // The same header is read again without the saved key; the flag going back to false shows that
    // it is not carried over from the first read.
    ASSERT_EQ(Read(info, "tutorial = no }"), FIELD_BLOCK_END);
    EXPECT_FALSE(info.tutorial);
    EXPECT_FALSE(info.saved);
}

TEST_F(ScenarioHeaderTest, AnUnknownKeyEndsTheRead) {
    // The read stops at XYZ, so the name behind it is not taken, but the nation before it is kept.
    // An empty block is enough for a nation to count.
    EXPECT_EQ(Read(info, "ENG = { } XYZ = 1 name = \"late\" }"), FIELD_ERROR);
    EXPECT_TRUE(BoxShown("ScenarioInfo : Unexpected field"));
    EXPECT_EQ(info.nationCount, 1u);
    EXPECT_EQ(info.name, "");

    ScenarioInfo other;
    // An unknown key inside a nation's block also shows a box, but the header's read still ends
    // with FIELD_BLOCK_END, and the difficulty read before the bad key is kept.
    EXPECT_EQ(Read(other, "ENG = { countrydifficulty = 1 bogus = 2 } name = \"on\" }"),
              FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Selectable Nation : Unexpected field"));
    EXPECT_EQ(other.nations[1]->countryDifficulty, 1);
}

TEST_F(ScenarioHeaderTest, ATagGivenAgainReplacesItsEntry) {
    std::string body;
    // England is given a hundred times with difficulties 0 to 99. The count must end at 2, not
    // 101, England must keep its first place in the order, and the last value, 99, must stand.
    for (int i = 0; i < 100; ++i)
        body += "ENG = { countrydifficulty = " + std::to_string(i) + " } ";
    body += "FRA = { } }";
    ASSERT_EQ(Read(info, body), FIELD_BLOCK_END);
    ASSERT_EQ(info.nationCount, 2u);
    EXPECT_EQ(info.nationOrder[0], 1u);
    EXPECT_EQ(info.nationOrder[1], 2u);
    EXPECT_EQ(info.nations[1]->countryDifficulty, 99);
}

TEST_F(ScenarioHeaderTest, AFileEndingInsideTheHeaderKeepsWhatWasRead) {
    // The text stops inside France's block with no closing brace. The answer is -1, yet France is
    // already counted and holds the field read so far.
    EXPECT_EQ(
        Read(info, "name = \"x\" ENG = { picture = \"e.bmp\" } FRA = { countrydifficulty = 3\n"),
        -1);
    EXPECT_EQ(info.nationCount, 2u);
    EXPECT_EQ(info.nations[2]->countryDifficulty, 3);
    EXPECT_NE(g_idObjectRegistry, nullptr);
    EXPECT_NE(g_idEntityRegistry, nullptr);
}

TEST_F(ScenarioHeaderTest, LongTextsAreCut) {
    // 600 characters are well past the limit, so each text must come out cut to 255, in the header
    // and in a nation alike.
    const std::string longText(600, 'p');
    ASSERT_EQ(Read(info, "optionfile = \"" + longText + "\" ENG = { picture = \"" + longText +
                             "\" playername = \"" + longText + "\" } }"),
              0);
    EXPECT_EQ(info.optionFile.size(), 255u);
    EXPECT_EQ(info.nations[1]->picture.size(), 255u);
    EXPECT_EQ(info.nations[1]->playerName.size(), 255u);
}

// The running game's answers for the test: game type 2, the file being
// played, and England in play with a player.
int32_t RunningGameType() {
    return 2;
}

std::string FileBeingPlayed() {
    // The written header names its option file by adding ".cfg" to this, which gives
    // "scenarios\age.ovg.cfg"; with no hook only ".cfg" is left.
    return "scenarios\\age.ovg";
}

void EnglandInPlay(uint32_t number, RunningCountry& out) {
    // For another country the output is left untouched, so France is written with its default
    // counts of 0.
    if (number != 1)
        return;
    out.playerName = "England : Ann";
    out.cities = 3;
    out.colonies = 1;
    out.tradingPosts = 2;
    out.gold = 1234;
}

TEST_F(ScenarioHeaderTest, WritingAsksTheRunningGame) {
    // France's numcities = 9 is there to be ignored: both cases expect 0, as the counts come from
    // the running game and not from the file read. The tactics and the difficulty do come from the
    // file.
    const std::string body = "ENG = { missiontactics = \"m.txt\" countrydifficulty = 2 } "
                             "FRA = { numcities = 9 } }";
    struct Case {
        const char* name;
        bool running;
        std::vector<std::string> inOrder; // each found after the one before
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"no game running",
         false,
         {"gametype = 0 ", "optionfile = \".cfg\"", "ENG = {", "missiontactics = \"m.txt\" ",
          "countrydifficulty = 2 ", "numcities = 0 ", "numgold = 0 ", "FRA = {", "numcities = 0 "},
         {"playername"}},
        {"a game running",
         true,
         {"gametype = 2 ", "optionfile = \"scenarios\\age.ovg.cfg\"", "ENG = {",
          "missiontactics = \"m.txt\" ", "playername = \"England : Ann\"", "countrydifficulty = 2 ",
          "numcities = 3 ", "numcolonies = 1 ", "numtradingposts = 2 ", "numgold = 1234 ",
          "FRA = {", "numcities = 0 ", "numgold = 0 "},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hooks are only ever set in this loop, so the case without a game has to come first;
        // TearDown puts them back.
        if (c.running) {
            g_scenarioHeaderHooks.gameType = &RunningGameType;
            g_scenarioHeaderHooks.scenarioFileName = &FileBeingPlayed;
            g_scenarioHeaderHooks.describeRunningCountry = &EnglandInPlay;
        }
        ScenarioInfo header;
        ASSERT_EQ(Read(header, body), FIELD_BLOCK_END);
        const std::string text = Print(KW_HEADER, header.Write());
        // Each search starts where the part before was found, which ties a repeated text to its
        // nation: the last "numcities = 0 " has to stand after "FRA = {".
        size_t at = 0;
        for (const std::string& part : c.inOrder) {
            at = text.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << " in " << text;
        }
        // With no game running playername is absent, and the check that it appears once still
        // holds, since both searches then answer npos.
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << part;
        // The player's name in play appears once, in England's entry.
        EXPECT_EQ(text.find("playername"), text.rfind("playername"));
    }
}

// Load reads a header beside the running game (a game chosen to replace
// it): the id numbering of the running game goes on where it stood.
TEST_F(ScenarioHeaderTest, LoadFindsTheHeaderAmongOtherBlocks) {
    InitIdRegistries(g_nullId);
    // One id is drawn first, so the numbering has moved on before its state is noted.
    NewObjectId();
    const uint16_t type = g_newIdType;
    const uint32_t counter = g_newIdCounter;
    // The header's own id uses the type now in use with the number 900, so a load that took over
    // ids from the file would show in the counter.
    dir.WriteFile("scen.ovg", "globaldata = { a = 1 } header = { name = \"Found\" id = { type = " +
                                  std::to_string(type) + " id = 900 } ENG = { } } country = { }");
    info.Load("scen.ovg");
    EXPECT_EQ(info.name, "Found");
    EXPECT_EQ(info.nationCount, 1u);
    EXPECT_EQ(g_newIdType, type);
    EXPECT_EQ(g_newIdCounter, counter);

    dir.WriteFile("none.ovg", "globaldata = { a = 1 }");
    // Loading into the same header drops the nations of the earlier load, even though this file
    // has no header block.
    info.Load("none.ovg");
    EXPECT_EQ(info.nationCount, 0u);
    EXPECT_EQ(info.nations[1], nullptr);
}

TEST_F(ScenarioHeaderTest, DescriptionsStopAtTheFirstZeroByte) {
    // The length is given because the text would otherwise end at the zero byte: 8 characters, the
    // zero and 4 more make 13.
    dir.WriteFile("age.txt", std::string("Long ago\0junk", 13));
    info.descriptionFile = "age.txt";
    EXPECT_STREQ(info.LoadDescription(), "Long ago");
    info.descriptionFile = "missing.txt";
    // A file that cannot be found answers null, not the text loaded before.
    EXPECT_EQ(info.LoadDescription(), nullptr);
}

} // namespace
