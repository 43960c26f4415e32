// The minister, the modifier table, unit prices and build times, the force
// record, the diplomatic matrix and the date helpers.
#include <gtest/gtest.h>

#include <string>

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/BuildingCosts.h"
#include "country/records/CountryRecords.h"
#include "country/records/StartupTables.h"
#include "data/Keywords.h"
#include "net/EventTypes.h"
#include "tests/country/EconomyFixture.h"

namespace {

using CountryRecordsTest = test::EconomyTest;

// Builds a set-minister event with fixed skills (7, 4, 9), so the tests vary just the id, the
// update value and the name. Sent with update 0 it fills an empty minister; with update 1 it is
// taken when its id matches the one the minister already holds.
COVDataEvent MinisterMessage(const ObjectId& id, uint32_t update, const char* name) {
    COVDataEvent event(EVT_SET_MINISTER, ObjectId(3, 1));
    event.Payload().Set(MinisterPayload::kMinister, id);
    event.Payload().Set(MinisterPayload::kAdm, 7);
    event.Payload().Set(MinisterPayload::kMil, 4);
    event.Payload().Set(MinisterPayload::kDip, 9);
    event.Payload().Set(MinisterPayload::kUpdate, update);
    event.Payload().Set(MinisterPayload::kName, name);
    return event;
}

TEST_F(CountryRecordsTest, TheMinisterTakesSetAndRemoveMessages) {
    CMinister minister;
    COVDataEvent set = MinisterMessage(ObjectId(6, 3), 0, "Colbert");
    // The result runs against intuition: a message that was applied comes back as
    // EVENT_NOT_HANDLED, while the one for another minister further down comes back as
    // EVENT_CONSUMED. Callers can't read "not handled" as "nothing changed".
    EXPECT_EQ(minister.HandleMessage(set), EVENT_NOT_HANDLED);
    EXPECT_EQ(minister.GetId(), ObjectId(6, 3));
    EXPECT_EQ(minister.adm, 7);
    EXPECT_EQ(minister.mil, 4);
    EXPECT_EQ(minister.dip, 9);
    EXPECT_STREQ(minister.GetName(), "Colbert");

    // An update for another minister is ignored; one for this one is taken.
    COVDataEvent other = MinisterMessage(ObjectId(6, 4), 1, "Mazarin");
    EXPECT_EQ(minister.HandleMessage(other), EVENT_CONSUMED);
    EXPECT_STREQ(minister.GetName(), "Colbert");
    COVDataEvent same = MinisterMessage(ObjectId(6, 3), 1, "Colbert II");
    EXPECT_EQ(minister.HandleMessage(same), EVENT_NOT_HANDLED);
    EXPECT_STREQ(minister.GetName(), "Colbert II");

    // The remove event carries no payload, so the minister can't compare ids here: whoever is in
    // office is cleared.
    COVSimpleEvent remove(EVT_REMOVE_MINISTER, ObjectId(3, 1));
    EXPECT_EQ(minister.HandleMessage(remove), EVENT_NOT_HANDLED);
    EXPECT_TRUE(minister.GetId().IsNull());
    // After removal the id is null, yet it must not match the null id, or a search for "no
    // minister" would find this empty record.
    EXPECT_FALSE(minister.MatchesId(g_nullId));

    // The country hands both messages to its minister.
    CCountry& country = Make(1);
    // The same event object is delivered a second time, to the country, so handling it must leave
    // its payload readable.
    EXPECT_EQ(country.HandleMessage(set), EVENT_NOT_HANDLED);
    EXPECT_EQ(country.m_minister.GetId(), ObjectId(6, 3));
}

TEST_F(CountryRecordsTest, TheMinisterBlockRoundTripsAndRefusesOtherKeys) {
    CMinister minister;
    // The keys stand in a different order from the one Write uses, which shows that Read goes by
    // key and not by position. Write then puts the name before ADM, as checked below.
    ASSERT_EQ(ReadBlock(minister, "minister = { MIL = 2 name = \"Cecil\" "
                                  "id = { type = 6 id = 12 } ADM = 8 DIP = 5 }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(minister.GetId(), ObjectId(6, 12));
    EXPECT_EQ(minister.adm, 8);
    const std::string first = Print(KW_MINISTER, minister.Write());
    EXPECT_LT(first.find("name"), first.find("ADM"));
    CMinister again;
    reader.Close();
    OpenBlock(first);
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    // Comparing the second printing with the first covers every written field at once, without
    // listing them here.
    EXPECT_EQ(Print(KW_MINISTER, again.Write()), first);

    CMinister bad;
    // An unknown key whose value is itself a block ends the read with FIELD_ERROR. What came
    // before it stays (ADM is 3), and the rest of the block, DIP included, is passed over, so the
    // next ReadField lands on "after" and the surrounding file can still be read.
    EXPECT_EQ(ReadBlock(bad, "minister = { ADM = 3 colour = { 1 } DIP = 4 } after = 1\n"),
              FIELD_ERROR);
    EXPECT_TRUE(BoxShown("Mnister : Unexpected field"));
    EXPECT_EQ(bad.adm, 3);
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    EXPECT_STREQ(reader.key.text, "after");
}

TEST_F(CountryRecordsTest, ModifiersAgeAndSumByKind) {
    CModifierTable table;
    // The arguments are kind, value and months left. Both entries of kind 2 are kept side by side
    // and GetValue adds them up: 0.25 + 0.5 = 0.75.
    table.Add(2, 0.25f, 1);
    table.Add(2, 0.5f, 3);
    table.Add(0, 1.0f, 2);
    table.Add(7, 9.0f, 2); // no such kind: kept, counted nowhere
    EXPECT_FLOAT_EQ(table.GetValue(2), 0.75f);
    EXPECT_FLOAT_EQ(table.GetValue(0), 1.0f);
    EXPECT_FLOAT_EQ(table.GetValue(7), 0.0f);
    // The entry with one month left reaches zero and goes, which leaves 0.5 for kind 2 and three
    // entries. The second update removes both two-month entries (kinds 0 and 7), and the 0.5 entry
    // remains with one month to go.
    table.MonthlyUpdate();
    EXPECT_FLOAT_EQ(table.GetValue(2), 0.5f);
    EXPECT_EQ(table.GetEntries().size(), 3u);
    table.MonthlyUpdate();
    EXPECT_FLOAT_EQ(table.GetValue(0), 0.0f);
    EXPECT_EQ(table.GetEntries().size(), 1u);

    // The cost modifier is kind 2 plus inflation.
    CCountry& country = Make(1);
    country.m_inflation = 0.1f;
    country.m_modifiers.Add(2, 0.2f, 4);
    // Kind 1 is there to be ignored: 0.2 + 0.1 gives 0.3, and the 5.0 must not show up in the cost
    // modifier.
    country.m_modifiers.Add(1, 5.0f, 4);
    EXPECT_NEAR(country.GetCostModifier(), 0.3f, 1e-6f);
}

TEST_F(CountryRecordsTest, ModifierBlocksRoundTripInTheCountry) {
    CCountry& country = Make(1);
    // The three values of a block are told apart by position: kind, amount, months. The third
    // block has an unknown key and the fourth has one value too many; neither leaves an entry. The
    // badboy field after them proves that a bad modifier block doesn't stop the country's own
    // read.
    ASSERT_EQ(Read(country, "modifiers = { value = 2 value = 0.5 value = 6 } "
                            "modifiers = { value = 0 value = -1.25 value = 3 } "
                            "modifiers = { value = 1 frobs = 2 } "
                            "modifiers = { value = 1 value = 2 value = 3 value = 4 } badboy = 2 }"),
              FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Modifier : Unexpected field"));
    EXPECT_EQ(country.m_badBoy, 2);
    ASSERT_EQ(country.m_modifiers.GetEntries().size(), 2u);
    EXPECT_FLOAT_EQ(country.m_modifiers.GetValue(2), 0.5f);
    EXPECT_EQ(country.m_modifiers.GetEntries()[1].monthsLeft, 3);
    const std::string text = Print(KW_COUNTRY, country.Write());
    EXPECT_NE(text.find("modifiers"), text.rfind("modifiers")); // one block an entry
    // Saved games are byte-exact: the layout of the entries is pinned.
    EXPECT_NE(text.find("\n    modifiers = { value = 2 value = 0.500000 value = 6 } \n"
                        "    modifiers = { value = 0 value = -1.250000 value = 3 } \n"),
              std::string::npos)
        << text;
    // The text was printed before the countries are deleted; the old reference must not be used
    // from here on.
    DeleteAllCountries();
    CCountry& again = Make(1);
    reader.Close();
    OpenText(text);
    // Country's Read expects to start behind the tag, so the six tokens "country", "=", "{",
    // "tag", "=" and "ENG" are taken off first.
    for (int i = 0; i < 6; ++i) // "country = { tag = ENG"
        File().Next();
    reader.currentCountry = &again;
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(again.m_modifiers.GetEntries().size(), 2u);
    EXPECT_EQ(Print(KW_COUNTRY, again.Write()), text);
}

// A damaged saved game's counts and modifier months at the ends of the
// 32-bit range: they are read where the month's count-down and the loan
// price (three times the cancelled and extended loans) stay in range (the
// build's sanitizer stops at an overflow).
TEST_F(CountryRecordsTest, CountsAndModifierMonthsOfAFileAreHeldWhereTheRulesCanUseThem) {
    // The same text is used for the three counts and for the modifier's months. The count is the
    // value expected after the hold to plus or minus 1000000.
    struct Case {
        const char* text;
        int32_t count;
        size_t modifiersAfterAMonth;
    };
    // With both loan counts at the limit the price term is 3 x (1000000 + 1000000) = 6000000, well
    // inside 32 bits. The 21-digit number doesn't even fit 64 bits and must end at the upper limit
    // instead of wrapping round.
    const Case cases[] = {
        {"-2147483648", -1000000, 0},
        {"2147483647", 1000000, 1},
        {"999999999999999999999", 1000000, 1},
        {"4", 4, 1},
    };
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(1);
        const std::string v = c.text;
        ASSERT_EQ(Read(country, "cancelledloans = " + v + " extendedloans = " + v +
                                    " colonialattempts = " + v +
                                    " modifiers = { value = 2 value = 0.5 value = " + v + " } }"),
                  FIELD_BLOCK_END)
            << v;
        EXPECT_EQ(country.m_cancelledLoans, c.count) << v;
        EXPECT_EQ(country.m_extendedLoans, c.count) << v;
        EXPECT_EQ(country.m_colonialAttempts, c.count) << v;
        (void)country.GetLoanInterest();
        // Counting down from the lowest 32-bit value would overflow, so the months must have been
        // held before this call. A negative count is spent and its entry goes in the first month;
        // the large ones and the 4 survive it.
        country.m_modifiers.MonthlyUpdate();
        EXPECT_EQ(country.m_modifiers.GetEntries().size(), c.modifiersAfterAMonth) << v;
    }
}

TEST_F(CountryRecordsTest, UnitPricesFollowClassDifficultyTechnologyAndModifier) {
    CTechRow land;
    land.costTerm = 3;
    CTechRow naval;
    naval.costTerm = 2;
    g_landTechTable.SetRows({land});
    g_navalTechTable.SetRows({naval});
    // The row belongs to country 1 and its columns run in the order of the price fields below:
    // infantry, cavalry, artillery, warship, galley, transport.
    g_buildingCostClasses[1] = {1, 2, 3, 4, 1, 0}; // A B C D A -
    CCountry& country = Make(1);
    struct Case {
        uint32_t controller, difficulty;
        float inflation;
        bool fantasy;
        int32_t infantry, cavalry, artillery, warship, galley, transport;
    };
    // Each price is a class base plus a multiple of the technology's cost term: 1, 2 and 3 times
    // the land term 3, then 2, 2 and 1 times the naval term 2. The human's surcharge uses other
    // weights (1, 2, 5, 5, 2, 4), so artillery goes from 29 to 39. The modifier multiplies the
    // sum: 29 x 1.5 = 43.5, cut to 43. At -5.0 the factor is negative and the floor of 1 applies.
    const Case cases[] = {
        // 12 + 3, 24 + 6, 20 + 9, 15 + 4, 10 + 4, 0 + 2
        {0, 4, 0.0f, false, 15, 30, 29, 19, 14, 2},
        // a human at difficulty 4: +2 per weight
        {1, 4, 0.0f, false, 17, 34, 39, 29, 18, 10},
        // x 1.5, truncated
        {0, 0, 0.5f, false, 22, 45, 43, 28, 21, 3},
        // never below 1
        {0, 0, -5.0f, false, 1, 1, 1, 1, 1, 1},
        // the fantasy setting: class "C" for all
        {0, 0, 0.0f, true, 7, 18, 29, 24, 10, 16},
    };
    for (const Case& c : cases) {
        // The first two cases share difficulty 4 and differ in the controller alone, which shows
        // that difficulty raises prices for a human player and not for controller 0.
        g_countryController[1] = c.controller;
        g_config->SetWord(ConfigOffset::kDifficulty, c.difficulty);
        country.m_inflation = c.inflation;
        g_fantasyMode = c.fantasy ? 1 : 0;
        const int32_t prices[] = {country.GetInfantryPrice(),  country.GetCavalryPrice(),
                                  country.GetArtilleryPrice(), country.GetWarshipPrice(),
                                  country.GetGalleyPrice(),    country.GetTransportPrice()};
        const int32_t expected[] = {c.infantry, c.cavalry, c.artillery,
                                    c.warship,  c.galley,  c.transport};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(prices[i], expected[i])
                << "unit " << i << " controller " << c.controller << " inflation " << c.inflation;
    }
    // The last case leaves the fantasy setting on. It is undone here because the recruit costs
    // below count on the plain prices 15, 30, 29, 19 and 2.
    g_countryController[1] = 0;
    g_fantasyMode = 0;
    country.m_inflation = 0.0f;
    // 2000 infantry, 1000 cavalry, 3 guns; 2 warships and 1 transport.
    EXPECT_FLOAT_EQ(country.GetLandRecruitCost(2000.0f, 1000.0f, 3.0f),
                    2.0f * 15 + 1.0f * 30 + 0.3f * 29);
    // Land troops are priced per 1000 men and guns per ten, hence the 0.3 for 3 guns above; ships
    // are priced singly, so this comes to 2 x 19 + 2 = 40.
    EXPECT_FLOAT_EQ(country.GetNavalRecruitCost(2.0f, 0.0f, 1.0f), 2.0f * 19 + 2.0f);
}

TEST_F(CountryRecordsTest, BuildTimesByUnitCountryAndReligion) {
    CTechRow naval;
    naval.costTerm = 2;
    g_navalTechTable.SetRows({naval});
    struct Case {
        uint32_t number;
        int32_t religion;
        int32_t cavalry, galley;
    };
    // The usual times are 3 months for cavalry and 5 for galleys. Country 10 saves a month on
    // both, country 11 on galleys alone, and a Sunni or Shiite country on both whatever its
    // number. Orthodox gets no saving.
    const Case cases[] = {{2, RELIGION_CATHOLIC, 3, 5},  {10, RELIGION_CATHOLIC, 2, 4},
                          {11, RELIGION_CATHOLIC, 3, 4}, {2, RELIGION_SUNNI, 2, 4},
                          {2, RELIGION_SHIITE, 2, 4},    {2, RELIGION_ORTHODOX, 3, 5}};
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(c.number);
        s_religions[c.number] = c.religion;
        // CDate takes day, month, year, so a build time is a span written as a date with just its
        // months set.
        EXPECT_EQ(country.GetCavalryBuildTime(), CDate(0, c.cavalry, 0)) << c.number;
        EXPECT_EQ(country.GetGalleyBuildTime(), CDate(0, c.galley, 0)) << c.number;
        EXPECT_EQ(country.GetInfantryBuildTime(), CDate(0, 2, 0));
        EXPECT_EQ(country.GetArtilleryBuildTime(), CDate(0, 4, 0));
        EXPECT_EQ(country.GetWarshipBuildTime(), CDate(0, 11, 0));
        EXPECT_EQ(country.GetTransportBuildTime(), CDate(0, 6, 0));
    }
}

TEST_F(CountryRecordsTest, TheBudgetBaseWeighsReligionAndTheStabilityModifier) {
    struct Case {
        int32_t religion, modifier, base;
    };
    // Without a monarch ADM counts 3: 2 x 3 = 6.
    const Case cases[] = {{RELIGION_PROTESTANT, 0, 3},
                          {RELIGION_REFORMED, 0, 11},
                          {RELIGION_COUNTERREFORM, 0, 9},
                          {RELIGION_SHIITE, 0, 11},
                          {RELIGION_CATHOLIC, 0, 6},
                          {RELIGION_CATHOLIC, 2, 12},
                          {-1, 1, 9}}; // no religion known: pagan
    CCountry& country = Make(2);
    for (const Case& c : cases) {
        s_religions[2] = c.religion;
        // Each point of this modifier adds 3 to the base here: 6 + 2 x 3 = 12 for the Catholic
        // case and 6 + 1 x 3 = 9 for the one without a religion.
        country.m_researchModifiers[CCountry::kStabilityResearch] = c.modifier;
        EXPECT_EQ(country.GetBudgetBoostBase(), c.base) << c.religion << " " << c.modifier;
    }
}

TEST_F(CountryRecordsTest, TheForceRecordRoundTrips) {
    CForceRecord force;
    // Unlike the minister, the force record reports an unknown key and reads on to the end of its
    // block, so the result is FIELD_BLOCK_END although "horses" raised a message.
    ASSERT_EQ(ReadBlock(force, "force = { galleys = 3 infantry = 1000.5 cavalry = 20 "
                               "horses = 4 transports = 1 }"),
              FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Force : Unexpected field"));
    EXPECT_FLOAT_EQ(force.infantry, 1000.5f);
    EXPECT_FLOAT_EQ(force.galleys, 3.0f);
    const std::string first = Print(KW_VALUES, force.Write());
    EXPECT_LT(first.find("infantry"), first.find("transports"));
    CForceRecord again;
    reader.Close();
    OpenBlock(first);
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(Print(KW_VALUES, again.Write()), first);
}

TEST_F(CountryRecordsTest, TheDiplomaticMatrixFillsNamedPairsOnly) {
    // ENG 1, FRA 2, HAB 3; "XYZ" names no country, neither does "MIN"'s
    // column in the second file.
    dir.WriteFile("db/diplomaticmatrix.csv", "x;ENG;XYZ;FRA;END;HAB\r\n"
                                             "ENG;0;7;-2;9\r\n"
                                             "XYZ;5;5;5\r\n"
                                             "FRA;3\r\n"
                                             "HAB;1;1;4\r\n"
                                             "END\r\n"
                                             "ENG;8;8;8\r\n");
    // A value left in a cell the file doesn't fill shows whether the load starts from an empty
    // matrix.
    g_diplomaticMatrix[3][3] = 9.0f; // cleared by the load
    ASSERT_TRUE(LoadDiplomaticMatrix());
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[1][1], 0.0f);
    // The first index is the row's country and the second the column's. The unknown "XYZ" column
    // still takes up its place: in the ENG row 7 is skipped and -2 goes to FRA.
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[1][2], -2.0f);
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[2][1], 3.0f);
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[2][2], 0.0f); // a short row
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[3][1], 1.0f);
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[3][2], 4.0f);
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[1][3], 0.0f); // HAB lies after "END"
    EXPECT_FLOAT_EQ(g_diplomaticMatrix[3][3], 0.0f);
    // Column 0 belongs to no country, so a name that isn't found must not be stored there. The
    // second ENG row, with its 8s, lies behind the "END" row and is not read either.
    for (const auto& row : g_diplomaticMatrix)
        EXPECT_FLOAT_EQ(row[0], 0.0f);
    // The matrix is global and would carry these values into later tests.
    g_diplomaticMatrix = {};
}

TEST_F(CountryRecordsTest, DateHelpers) {
    // The current day itself counts as reached; the first date that doesn't is tomorrow.
    EXPECT_TRUE(IsDateReached(kToday));
    CDate tomorrow = kToday;
    tomorrow.AddDays(1);
    EXPECT_FALSE(IsDateReached(tomorrow));
    CDate date;
    // The result is counted from the current date, not from what the variable held before.
    SetDateOneYearOn(date);
    EXPECT_EQ(date, CDate(kToday.day, kToday.month, kToday.year + 1));
}

} // namespace
