// A country's religion: the default tolerances under the reformation's
// flags, the "religion" block, and the religion comparisons.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "data/Keywords.h"
#include "engine/TextDatabase.h"
#include "tests/data/TextFormatFixture.h"
#include "world/Globals.h"
#include "world/MapModes.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"
#include "world/Settlement.h"

namespace {

using Tolerances = std::array<float, kReligionCount>;

// The printed text on one line: every run of blanks and line breaks
// becomes one blank.
std::string Flat(const std::string& text) {
    // The comparison with the last character tests for a blank alone, because a line break is
    // already stored as a blank. So "a\n  b" gives "a b". A run at the start or the end also
    // shrinks to one blank and isn't trimmed, which is why the expected text of a printed block
    // ends in "} ". Tabs pass through unchanged.
    std::string flat;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || flat.empty() || flat.back() != ' ')
            flat.push_back(blank ? ' ' : c);
    }
    return flat;
}

// The event flags and the fantasy mode are globals that the default tolerances or the availability
// depend on, so they are reset both before and after each test. A test that sets no flags
// therefore runs with all of them off, and its expected numbers rely on that.
class CountryReligionTest : public test::TextFormatTest {
protected:
    void SetUp() override {
        TextFormatTest::SetUp();
        g_globals.eventFlags.fill(false);
        g_fantasyMode = 0;
    }
    void TearDown() override {
        reader.Close();
        g_globals.eventFlags.fill(false);
        g_fantasyMode = 0;
        // Some tests create countries in the global table and leave them there, so they are
        // deleted here before another test looks up a country by number.
        DeleteAllCountries();
    }

    // Writes only slots 1 and 2. The other flags keep the false that SetUp gave them.
    void SetFlags(bool protestant, bool reformed) {
        g_globals.eventFlags[1] = protestant;
        g_globals.eventFlags[2] = reformed;
    }

    // Reads the block body (after its "{") into the record.
    int32_t Read(CCountryReligion& record, const std::string& body) {
        // One reader serves every case of a loop, so the text of the case before is closed first.
        // The body must bring its own closing "}" to end with FIELD_BLOCK_END; without it the
        // answer is FIELD_END_OF_FILE.
        reader.Close();
        OpenText(body);
        return record.Read(reader);
    }
};

TEST_F(CountryReligionTest, DefaultTolerancesFollowTheReligionAndTheFlags) {
    struct Case {
        uint32_t religion;
        bool protestant; // flag 1
        bool reformed;   // flag 2
        // The columns run protestant, reformed, the two catholic ones side by side, orthodox,
        // sunni, shiite, pagan. The same order holds for the expected rows of the block test
        // below.
        Tolerances expected;
    };
    // For a catholic state flag 2 decides on its own: with it the row starts -4, -2 whether flag 1
    // is set or not. Flag 1 alone gives -4, 0 and lowers sunni and shiite to -7, and with neither
    // flag both reformation columns are 0. The pagan row and the unknown code 12 expect zeros
    // throughout.
    const Case cases[] = {
        {RELIGION_PROTESTANT, true, true, {6, 2, -2, -2, 0, -6, -6, 0}},
        {RELIGION_PROTESTANT, true, false, {6, 0, 0, 0, 0, -6, -6, 0}},
        {RELIGION_REFORMED, false, false, {3, 5, -2, -2, 0, -6, -6, 0}},
        {RELIGION_REFORMED, true, true, {3, 5, -2, -2, 0, -6, -6, 0}},
        {RELIGION_COUNTERREFORM, true, true, {-5, -5, 10, 10, 3, -3, -3, 0}},
        {RELIGION_CATHOLIC, true, true, {-4, -2, 10, 10, 2, -6, -6, 0}},
        {RELIGION_CATHOLIC, false, true, {-4, -2, 10, 10, 2, -6, -6, 0}},
        {RELIGION_CATHOLIC, true, false, {-4, 0, 10, 10, 2, -7, -7, 0}},
        {RELIGION_CATHOLIC, false, false, {0, 0, 10, 10, 0, 0, -10, 0}},
        {RELIGION_ORTHODOX, true, true, {-3, -3, 0, 0, 10, -4, -4, 0}},
        {RELIGION_ORTHODOX, true, false, {-2, 0, -2, -2, 10, -4, -4, 0}},
        {RELIGION_ORTHODOX, false, false, {0, 0, -4, -4, 10, -6, -6, 0}},
        {RELIGION_SUNNI, true, false, {-2, -2, -2, -2, 0, 10, -6, 0}},
        {RELIGION_SUNNI, false, true, {0, 0, -3, -3, -1, 10, -6, 0}},
        {RELIGION_SHIITE, true, false, {-2, -2, -2, -2, 0, -6, 10, 0}},
        {RELIGION_SHIITE, false, false, {0, 0, -3, -3, -1, -6, 10, 0}},
        {RELIGION_PAGAN, true, true, {}},
        {12, true, true, {}},
    };
    for (const Case& c : cases) {
        SetFlags(c.protestant, c.reformed);
        const CCountryReligion record = GetDefaultTolerances(c.religion);
        // The code is stored as it was passed, even 12, which names no religion; it isn't turned
        // into pagan here.
        EXPECT_EQ(record.stateReligion, c.religion);
        EXPECT_EQ(record.tolerance, c.expected)
            << "religion " << c.religion << " flags " << c.protestant << c.reformed;
    }
}

TEST_F(CountryReligionTest, TheBlockSetsReligionAndTolerancesInItsOrder) {
    struct Case {
        const char* body;
        uint32_t religion;
        Tolerances expected;
        int32_t answer;
        const char* report = nullptr; // null: none
    };
    // No flags are set, so "type" brings in the rows for both flags off. Fields act as they are
    // read: in "orthodox = 7 type = orthodox sunni = -1" the 7 gives way to the default 10, and
    // the later -1 then replaces the default sunni -6. What was read before an error or the end of
    // the text stays in the record, so "protestant = 2" survives the bad key while "orthodox = 5"
    // after it is never applied.
    const Case cases[] = {
        {"type = catholic }", RELIGION_CATHOLIC, {0, 0, 10, 10, 0, 0, -10, 0}, FIELD_BLOCK_END},
        // The counter-reformed tolerance follows the catholic one at once.
        {"type = catholic catholic = 4 counterreform = 9 }",
         RELIGION_CATHOLIC,
         {0, 0, 4, 4, 0, 0, -10, 0},
         FIELD_BLOCK_END},
        {"type = shiite shiite = 3 pagan = 1.5 }",
         RELIGION_SHIITE,
         {0, 0, -3, -3, -1, -6, 3, 1.5f},
         FIELD_BLOCK_END},
        // A block holding only "counterreform" changes nothing.
        {"counterreform = 9 }", RELIGION_PAGAN, {}, FIELD_BLOCK_END},
        // "type" replaces what came before it.
        {"orthodox = 7 type = orthodox sunni = -1 }",
         RELIGION_ORTHODOX,
         {0, 0, -4, -4, 10, -1, -6, 0},
         FIELD_BLOCK_END},
        // An unknown religion keeps the old one, and its defaults apply.
        {"type = druid reformed = 2 }",
         RELIGION_PAGAN,
         {0, 2, 0, 0, 0, 0, 0, 0},
         FIELD_BLOCK_END,
         "Unknown religion"},
        {"protestant = 2 state = catholic orthodox = 5 }",
         RELIGION_PAGAN,
         {2, 0, 0, 0, 0, 0, 0, 0},
         FIELD_ERROR,
         "Country : Unexpected field"},
        {"type = sunni ", RELIGION_SUNNI, {0, 0, -3, -3, -1, 10, -6, 0}, FIELD_END_OF_FILE},
    };
    for (const Case& c : cases) {
        // The recorder gathers messages over the whole test. Without this, the report of the
        // unexpected field would still be there for the last case, which expects none.
        boxes.texts.clear();
        // A new record for each case starts as pagan with zero tolerances, which is what the case
        // with only "counterreform" expects to find unchanged.
        CCountryReligion record;
        EXPECT_EQ(Read(record, c.body), c.answer) << c.body;
        EXPECT_EQ(record.stateReligion, c.religion) << c.body;
        EXPECT_EQ(record.tolerance, c.expected) << c.body;
        if (c.report)
            EXPECT_TRUE(BoxShown(c.report)) << c.body;
        else
            EXPECT_TRUE(boxes.texts.empty()) << c.body;
    }
}

// After an unexpected key the rest of the block is passed over, so that
// its fields are not read as the country's.
TEST_F(CountryReligionTest, AnUnexpectedKeyPassesOverTheRestOfTheBlock) {
    CCountryReligion record;
    // The unexpected key holds a block of its own, so the skipping has to match braces: the "}"
    // after "a = 1" closes only the inner block. It must go on past "catholic = 3" to the outer
    // "}", leaving the reader in front of "treasury".
    ASSERT_EQ(Read(record, "state = { a = 1 } catholic = 3 } treasury = 5 }"), FIELD_ERROR);
    EXPECT_FLOAT_EQ(record.tolerance[RELIGION_CATHOLIC], 0.0f);
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    EXPECT_EQ(reader.key.code, KW_TREASURY);

    SetCountryTagSource(FindCountryTagOfNumber);
    CCountry& country = *CCountry::Create(1);
    reader.Close();
    // The same mistake inside a whole country. If the religion block were left half read, its "}"
    // would be taken for the end of the country and the treasury would never reach 70. The error
    // stays within the block, and the country still ends with FIELD_BLOCK_END.
    OpenText("religion = { state = catholic orthodox = 5 } treasury = 70 }");
    reader.currentCountry = &country;
    EXPECT_EQ(country.Read(reader), FIELD_BLOCK_END);
    EXPECT_FLOAT_EQ(country.m_treasury, 70.0f);
    EXPECT_FLOAT_EQ(country.m_religion.tolerance[RELIGION_ORTHODOX], 0.0f);
}

TEST_F(CountryReligionTest, TheBlockIsWrittenInItsOrderAndRoundTrips) {
    SetFlags(true, true);
    CCountryReligion record;
    ASSERT_EQ(Read(record, "type = catholic sunni = -2.5 }"), FIELD_BLOCK_END);
    // The order in the file isn't the order of the slots: catholic comes first after "type" and
    // reformed comes last. The counter-reformed tolerance isn't written at all, since it equals
    // the catholic one and is restored from it on reading.
    const std::string first = Flat(Print(KW_RELIGION, record.Write()));
    EXPECT_EQ(first, "religion = { type = catholic catholic = 10.000000 orthodox = 2.000000 "
                     "protestant = -4.000000 sunni = -2.500000 shiite = -6.000000 "
                     "pagan = 0.000000 reformed = -2.000000 } ");

    // Read back under other flags: the written values win over the defaults.
    SetFlags(false, false);
    CCountryReligion again;
    reader.Close();
    OpenText(first);
    // The printed text starts with the key, so this takes "religion" first and leaves the reader
    // at the block's body, where the record's Read begins.
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    // With the flags off, "type = catholic" alone would give protestant 0 and shiite -10. The
    // written -4 and -6 come after "type" and replace them, so the round trip depends on "type"
    // being written first and on every other tolerance following it.
    EXPECT_EQ(again.tolerance, record.tolerance);
    EXPECT_EQ(Flat(Print(KW_RELIGION, again.Write())), first);
}

TEST_F(CountryReligionTest, SettersKeepTheCounterReformedEqualToTheCatholic) {
    CCountryReligion record = GetDefaultTolerances(RELIGION_PROTESTANT);
    record.SetTolerance(RELIGION_CATHOLIC, 3.0f);
    EXPECT_FLOAT_EQ(record.tolerance[RELIGION_COUNTERREFORM], 3.0f);
    // Setting the counter-reformed slot directly has no effect, so it keeps the 3 that came with
    // the catholic value. This is how the two slots stay equal whichever one a caller names.
    record.SetTolerance(RELIGION_COUNTERREFORM, 8.0f);
    EXPECT_FLOAT_EQ(record.tolerance[RELIGION_COUNTERREFORM], 3.0f);
    record.SetTolerance(42, 8.0f); // ignored
    EXPECT_FLOAT_EQ(record.GetTolerance(42), 0.0f);

    CCountryReligion copy;
    copy.Assign(record);
    EXPECT_EQ(copy.tolerance, record.tolerance);
    EXPECT_EQ(copy.stateReligion, RELIGION_PROTESTANT);
}

TEST_F(CountryReligionTest, ReligionsDifferExceptTheTwoCatholics) {
    struct Case {
        uint32_t a, b;
        bool different;
    };
    // The catholic pair stands in both orders because the answer must not depend on which side the
    // counter-reformed code is. Protestant and reformed get no such exception, nor do sunni and
    // shiite.
    const Case cases[] = {{RELIGION_CATHOLIC, RELIGION_COUNTERREFORM, false},
                          {RELIGION_COUNTERREFORM, RELIGION_CATHOLIC, false},
                          {RELIGION_SUNNI, RELIGION_SUNNI, false},
                          {RELIGION_PROTESTANT, RELIGION_REFORMED, true},
                          {RELIGION_SUNNI, RELIGION_SHIITE, true},
                          {RELIGION_CATHOLIC, RELIGION_ORTHODOX, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDifferentReligion(c.a, c.b), c.different) << c.a << " " << c.b;
}

TEST_F(CountryReligionTest, AvailabilityFollowsTheFlagsUnlessFantasy) {
    struct Case {
        std::array<bool, 5> flags;
        bool fantasy;
        uint32_t religion;
        bool available;
    };
    // Flag 1 opens protestant and flag 2 reformed. Flag 3 opens the counter-reformed religion and
    // flag 4 closes it again, unless fantasy mode overrides the flags. Catholic and pagan need no
    // flag, and code 8, past the last religion, isn't available. Slots left out of a flag list are
    // false.
    const Case cases[] = {
        {{}, false, RELIGION_PROTESTANT, false},
        {{false, true}, false, RELIGION_PROTESTANT, true},
        {{false, true}, false, RELIGION_REFORMED, false},
        {{false, true, true}, false, RELIGION_REFORMED, true},
        {{}, false, RELIGION_COUNTERREFORM, false},
        {{false, false, false, true}, false, RELIGION_COUNTERREFORM, true},
        {{false, false, false, true, true}, false, RELIGION_COUNTERREFORM, false},
        {{false, false, false, true, true}, true, RELIGION_COUNTERREFORM, true},
        {{}, false, RELIGION_CATHOLIC, true},
        {{}, false, RELIGION_PAGAN, true},
        {{}, false, 8, false},
        {{}, true, RELIGION_PROTESTANT, true},
    };
    for (const Case& c : cases) {
        // All five slots are written, including the false ones, so no flag carries over from the
        // case before.
        for (size_t n = 0; n < c.flags.size(); ++n)
            g_globals.eventFlags[n] = c.flags[n];
        g_fantasyMode = c.fantasy ? 1 : 0;
        EXPECT_EQ(IsReligionAvailable(c.religion), c.available)
            << "religion " << c.religion << " fantasy " << c.fantasy;
    }
}

TEST_F(CountryReligionTest, DisplayNamesComeFromTheTextsAndUnknownCodesArePagan) {
    dir.WriteFile("config/text.csv", "CREFCATHOLIC;Counter-Reformed;;;;;;;;;;\r\n"
                                     "SHIITE;Shia;;;;;;;;;;\r\n"
                                     "PAGAN;Heathen;;;;;;;;;;\r\n#EOF;\r\n");
    ASSERT_TRUE(g_textDatabase.Load(0));
    EXPECT_EQ(GetReligionDisplayName(RELIGION_COUNTERREFORM), "Counter-Reformed");
    EXPECT_EQ(GetReligionDisplayName(RELIGION_SHIITE), "Shia");
    EXPECT_EQ(GetReligionDisplayName(RELIGION_PAGAN), "Heathen");
    // Code 9 has no name of its own and falls back to the PAGAN text, not to an empty string.
    EXPECT_EQ(GetReligionDisplayName(9), "Heathen");
}

// The world asks for a country's state religion through its seams.
TEST_F(CountryReligionTest, TheWorldSeesTheStateReligion) {
    SetCountryTagSource(FindCountryTagOfNumber);
    CCountry& country = *CCountry::Create(5);
    country.m_religion = GetDefaultTolerances(RELIGION_SUNNI);
    // The test installs none of these hooks itself; they must already be set when it starts. The
    // braced list compiles only while all three have the same type, so changing one signature
    // means changing the others.
    for (auto hook : {g_scenarioSteps.stateReligionOf, g_settlementCountries.religionOf,
                      g_mapModeHooks.religionOf}) {
        ASSERT_NE(hook, nullptr);
        EXPECT_EQ(hook(5), RELIGION_SUNNI);
        // Number 6 was never created. The hooks answer -1 for it, so a caller must check for that
        // before using the answer as a religion code.
        EXPECT_EQ(hook(6), -1); // no country
    }
}

} // namespace
