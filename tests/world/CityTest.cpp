// Cities: the "city" and "fortress" blocks, the size levels, the levels of
// scenarios, bad input, the port, the city-state message, the main symbol
// and the siege display.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "data/Keywords.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "tests/world/SaveBlockFixture.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/Province.h"

namespace {

// Every key the reader takes, in the order the writer writes them.
const char* const kCity =
    "city = { name = \"Avranche\" population = 6500.000000 location = 12 shipyard = yes "
    "barrack = no bailiff = yes cityrights = no courthouse = no "
    "fortress = { level = 4.000000 date = { year = 1602 month = march day = 1 } increase = yes } "
    "capital = yes manufactory = weapons construction = refinery "
    "date = { year = 1601 month = june day = 2 } running = barrack "
    "dateCompleted = { year = 1603 month = january day = 5 } }";

// Runs on the world's own provinces, reached through GetProvince, so whatever a test puts into
// provinces 12 and 13 or into the global hooks has to be undone in TearDown or it leaks into the
// next test. Province 12 gets a port sea zone and province 13 gets none, which is what the port
// test relies on to tell a coastal city from an inland one.
class CityTest : public test::SaveBlockTest {
protected:
    // The base fixture is set up first and, in TearDown, taken down last, so its state is there
    // for as long as the provinces are being changed. The unit, symbol and port positions all
    // differ, so a symbol placed at the wrong one shows up in the expected coordinates.
    void SetUp() override {
        SaveBlockTest::SetUp();
        CProvince& coast = Province(12);
        coast.name = "Avranche";
        coast.unitPosition = {100, 200};
        coast.symbolPosition = {110, 210};
        coast.portPosition = {90, 230};
        coast.portSeaZone = 900;
        Province(13).name = "Inland";
    }
    void TearDown() override {
        for (int id : {12, 13}) {
            CProvince& province = Province(id);
            // The province owns its city through the unique_ptr handed over in PlaceCity, so
            // references returned by PlaceCity must not be used after this.
            province.SetCity(nullptr);
            province.name.clear();
            province.unitPosition = province.symbolPosition = province.portPosition = {};
            province.portSeaZone = 0;
            province.blockaded = 0;
            province.religion = RELIGION_PROTESTANT;
        }
        // Assigning an empty value drops the lambdas that tests install in the hooks, so they
        // cannot answer for a later test's cities.
        g_settlementCountries = {};
        g_citySiege = {};
        SaveBlockTest::TearDown();
    }

    // Dereferences without a check, so it is only for ids known to be on the map. PlaceCity calls
    // GetProvince itself because a location read from a block may have no province.
    static CProvince& Province(int id) { return *GetProvince(id); }

    // Reads the block into the city; the reader's answer.
    int32_t ReadCity(const std::string& text, CCity& city) {
        // The block has to be open before Read, which takes its fields from the shared reader. The
        // answer is FIELD_BLOCK_END when the closing brace was reached and FIELD_ERROR when a key
        // was not known.
        OpenBlock(text);
        return city.Read(reader);
    }

    // A city read from the block and handed to its province.
    CCity& PlaceCity(const std::string& text) {
        auto city = std::make_unique<CCity>();
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a reference.
        EXPECT_EQ(ReadCity(text, *city), FIELD_BLOCK_END) << text;
        // The reference is taken before the unique_ptr is moved. Moving the pointer does not move
        // the city itself, so the reference stays valid under its new owner.
        CCity& placed = *city;
        if (CProvince* province = GetProvince(placed.GetLocation()))
            province->SetCity(std::move(city));
        else
            m_loose = std::move(city);
        return placed;
    }

    // Keeps a city alive whose location has no province to own it. There is room for one: a second
    // such city destroys the first and leaves its reference dangling.
    std::unique_ptr<CCity> m_loose;
};

// Uses every key once and checks both directions: text to fields, then fields to the same text.
// The works in kCity are written back only because their dates lie after the test's today, 10 May
// 1600, and because the barrack under way is not yet built.
TEST_F(CityTest, BlockRoundTripsByteForByte) {
    CCity& city = PlaceCity(kCity);
    EXPECT_EQ(city.GetName(), "Avranche");
    EXPECT_FLOAT_EQ(city.GetPopulation(), 6500.0f);
    EXPECT_EQ(city.GetLocation(), 12);
    EXPECT_TRUE(city.HasImprovement(CCity::IMPROVEMENT_SHIPYARD));
    EXPECT_TRUE(city.HasImprovement(CCity::IMPROVEMENT_BAILIFF));
    EXPECT_FALSE(city.HasImprovement(CCity::IMPROVEMENT_BARRACK));
    EXPECT_FLOAT_EQ(city.GetFortress().level, 4.0f);
    EXPECT_EQ(city.GetFortress().increase, 1);
    // CDate takes day, month and year, with months counted from 0, while the block has the year
    // first. So "year = 1602 month = march day = 1" becomes (1, 2, 1602), and january below is
    // month 0.
    EXPECT_EQ(city.GetFortress().date, CDate(1, 2, 1602));
    EXPECT_TRUE(city.IsCapital());
    // What stands and what is being built are separate fields: "manufactory" fills this one,
    // "construction" fills manufactoryBuilding, and the bare "date" belongs to the construction.
    // The improvement under way has its own pair, "running" and "dateCompleted".
    EXPECT_EQ(city.manufactory, CCity::MANUFACTORY_WEAPONS);
    EXPECT_EQ(city.manufactoryBuilding, CCity::MANUFACTORY_REFINERY);
    EXPECT_EQ(city.manufactoryDate, CDate(2, 5, 1601));
    EXPECT_EQ(city.improvementBuilding, CCity::IMPROVEMENT_BARRACK);
    EXPECT_EQ(city.dateCompleted, CDate(5, 0, 1603));
    EXPECT_TRUE(boxes.texts.empty());

    const std::string printed = Print(KW_CITY, city.Write());
    // The flattened text ends in a space after the last brace, which kCity does not have.
    EXPECT_EQ(Flat(printed), std::string(kCity) + " ");
    CCity again;
    ASSERT_EQ(ReadCity(printed, again), FIELD_BLOCK_END);
    EXPECT_EQ(Print(KW_CITY, again.Write()), printed);
    // Printing the same city a second time shows that Write leaves it unchanged.
    EXPECT_EQ(Print(KW_CITY, again.Write()), printed);
}

TEST_F(CityTest, PopulationGivesTheSizeLevels) {
    // The rank is the sum of the three levels, and the trade factor is colony level plus size
    // level, divided by 6; the town level does not count towards trade. For 5001 people the levels
    // are 1, 6 and 3, so the rank is 10 and the factor (6 + 1) / 6.
    struct Case {
        float population;
        float stored;
        bool colony, town, large;
        int32_t sizeLevel, colonyLevel, townLevel, rank;
        float tradeFactor;
    };
    // The rows sit on both sides of the bounds. A place is a colony below 700, a town from 700 and
    // a large city from 5000, but the town and size levels only start above those bounds: 700 is a
    // town of level 0 and 701 one of level 1. Populations are held between 0 and 999999. NaN needs
    // a row of its own because it fails every ordered comparison.
    const Case cases[] = {
        {0.0f, 0.0f, true, false, false, 0, 1, 0, 1, 1.0f / 6},
        {199.0f, 199.0f, true, false, false, 0, 1, 0, 1, 1.0f / 6},
        {200.0f, 200.0f, true, false, false, 0, 2, 0, 2, 2.0f / 6},
        {699.0f, 699.0f, true, false, false, 0, 6, 0, 6, 1.0f},
        {700.0f, 700.0f, false, true, false, 0, 6, 0, 6, 1.0f},
        {701.0f, 701.0f, false, true, false, 0, 6, 1, 7, 1.0f},
        {4999.0f, 4999.0f, false, true, false, 0, 6, 3, 9, 1.0f},
        {5000.0f, 5000.0f, false, false, true, 0, 6, 3, 9, 1.0f},
        {5001.0f, 5001.0f, false, false, true, 1, 6, 3, 10, 1.0f + 1.0f / 6},
        {200001.0f, 200001.0f, false, false, true, 6, 6, 3, 15, 2.0f},
        {5.0e6f, 999999.0f, false, false, true, 6, 6, 3, 15, 2.0f},
        // Nothing below 0, and no NaN.
        {-50.0f, 0.0f, true, false, false, 0, 1, 0, 1, 1.0f / 6},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true, false, false, 0, 1, 0, 1, 1.0f / 6},
    };
    for (const Case& c : cases) {
        CCity city;
        city.SetPopulation(c.population);
        SCOPED_TRACE(c.population);
        // An exact comparison works here because these whole numbers all fit a float without
        // rounding.
        EXPECT_EQ(city.GetPopulation(), c.stored);
        EXPECT_EQ(city.IsColony(), c.colony);
        EXPECT_EQ(city.IsTown(), c.town);
        EXPECT_EQ(city.IsLargeCity(), c.large);
        EXPECT_EQ(city.GetSizeLevel(), c.sizeLevel);
        EXPECT_EQ(city.GetColonyLevel(), c.colonyLevel);
        EXPECT_EQ(city.GetTownLevel(), c.townLevel);
        EXPECT_EQ(city.GetSizeRank(), c.rank);
        EXPECT_FLOAT_EQ(city.GetTradeFactor(), c.tradeFactor);
    }
}

TEST_F(CityTest, LevelsGiveAPopulationAndLevelsOutsideTheTablesAreHeldAndReported) {
    // A level in the block is only another way to give a population. The accepted levels are 1 to
    // 6 and 100 to 699, with the fraction cut off, so 6.9 counts as 6 and gives 700. A level in
    // the gap, such as 7 or 99, is held at the top of the lower range; one above 699 gets the
    // highest population, and one below 1, or a word, gets 200.
    struct Case {
        const char* level;
        float population;
        bool reported;
    };
    const Case cases[] = {
        {"1", 200.0f, false},           {"3", 400.0f, false},
        {"6.9", 700.0f, false},         {"100", 10000.0f, false},
        {"250", 20000.0f, false},       {"599", 200000.0f, false},
        {"699", 999999.0f, false},      {"0", 200.0f, true},
        {"-40", 200.0f, true},          {"7", 700.0f, true},
        {"99", 700.0f, true},           {"700", 999999.0f, true},
        {"100000000", 999999.0f, true}, {"-2147483648", 200.0f, true},
        {"huge", 200.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Cleared for each case, so that a box from an earlier level cannot pass for this one's.
        boxes.texts.clear();
        CCity city;
        // The location comes after the level, so finding 13 below proves that a bad level does not
        // stop the reader.
        ASSERT_EQ(ReadCity(std::string("city = { level = ") + c.level + " location = 13 }", city),
                  FIELD_BLOCK_END);
        EXPECT_FLOAT_EQ(city.GetPopulation(), c.population);
        EXPECT_EQ(boxes.Shown("City : level outside the level tables"), c.reported);
        EXPECT_EQ(city.GetLocation(), 13);
    }
}

TEST_F(CityTest, ABlockWithoutPopulationOrLevelIsReportedAndGetsTheSmallestColony) {
    CCity city;
    ASSERT_EQ(ReadCity("city = { location = 13 capital = no }", city), FIELD_BLOCK_END);
    EXPECT_TRUE(boxes.Shown("City : no population or level"));
    EXPECT_FLOAT_EQ(city.GetPopulation(), CCity::kDefaultPopulation);
    // The default of 200 people is already colony level 2; level 1 is for fewer than 200.
    EXPECT_EQ(city.GetColonyLevel(), 2);
    EXPECT_FALSE(city.IsCapital());
    // No name of its own: the province's.
    EXPECT_EQ(city.GetName(), "Inland");
    // Written back as a population.
    EXPECT_NE(Print(KW_CITY, city.Write()).find("population = 200.000000"), std::string::npos);
}

TEST_F(CityTest, LocationsOutsideTheMapAreReportedAndLeaveNone) {
    // Covers numbers off the map on both sides, one too large for 32 bits, and a word. All end as
    // location 0, which stands for no province, and the population that follows is still read.
    for (const char* location : {"1473", "0", "-1", "99999999999", "here"}) {
        SCOPED_TRACE(location);
        boxes.texts.clear();
        CCity city;
        ASSERT_EQ(ReadCity(std::string("city = { location = ") + location +
                               " population = 900 name = \"Nowhere\" }",
                           city),
                  FIELD_BLOCK_END);
        EXPECT_TRUE(boxes.Shown("City : illegal location"));
        EXPECT_EQ(city.GetLocation(), 0);
        EXPECT_EQ(city.GetProvince(), nullptr);
        EXPECT_EQ(city.GetPort(), nullptr);
        EXPECT_FLOAT_EQ(city.GetPopulation(), 900.0f);
        city.UpdateStatus(); // no province: nothing to look at, no crash
        city.MakeCapital();
        EXPECT_TRUE(city.IsCapital());
    }
}

TEST_F(CityTest, WordsTheReaderDoesNotKnowAreReportedAndReadingGoesOn) {
    CCity city;
    // Each of these keys is known and only its value is bad, so the reader goes on to the closing
    // brace. An unknown key, like "colour" further down, ends the read with FIELD_ERROR instead.
    ASSERT_EQ(ReadCity("city = { manufactory = cheese construction = 3 running = palace "
                       "fortress = 5 population = 800 shipyard = maybe capital = no }",
                       city),
              FIELD_BLOCK_END);
    EXPECT_TRUE(boxes.Shown("City : Unknow manufactury type"));
    EXPECT_TRUE(boxes.Shown("City : Unknow constructing improvement type"));
    EXPECT_TRUE(boxes.Shown("no left curly"));
    EXPECT_EQ(city.manufactory, CCity::MANUFACTORY_NONE);
    EXPECT_EQ(city.manufactoryBuilding, CCity::MANUFACTORY_NONE);
    EXPECT_EQ(city.improvementBuilding, CCity::IMPROVEMENT_SHIPYARD);
    // The fortress block could not be opened, so the fortress keeps the level it starts with,
    // which is the highest.
    EXPECT_FLOAT_EQ(city.GetFortress().level, kMaxFortressLevel);
    // A word other than yes, here "maybe", does not count as having the improvement.
    EXPECT_FALSE(city.HasImprovement(CCity::IMPROVEMENT_SHIPYARD));
    EXPECT_FLOAT_EQ(city.GetPopulation(), 800.0f);

    CCity other;
    ASSERT_EQ(ReadCity("city = { population = 800 colour = red }", other), FIELD_ERROR);
    EXPECT_TRUE(boxes.Shown("City : Unexpected Field"));
}

TEST_F(CityTest, RunningWorksAreWrittenOnlyWhileTheyAreStillAhead) {
    struct Case {
        const char* fields;
        bool running;
        // Detected by searching the printed text for June, because a search for "date" would also
        // hit the fortress's date and "dateCompleted". Keep every other date in a case out of
        // June.
        bool manufactoryDate;
    };
    // Today is 10 May 1600.
    const Case cases[] = {
        {"running = bailiff dateCompleted = { year = 1601 month = may day = 1 } "
         "construction = goods date = { year = 1600 month = june day = 1 }",
         true, true},
        // Built already.
        {"bailiff = yes running = bailiff dateCompleted = { year = 1601 month = may day = 1 }",
         false, false},
        // Dates that have passed, or today.
        {"running = bailiff dateCompleted = { year = 1600 month = may day = 10 } "
         "construction = goods date = { year = 1599 month = june day = 1 }",
         false, false},
        // A manufactory that stands already has no date to keep.
        {"manufactory = goods date = { year = 1601 month = june day = 1 }", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        CCity city;
        ASSERT_EQ(ReadCity(std::string("city = { population = 900 ") + c.fields + " }", city),
                  FIELD_BLOCK_END);
        const std::string printed = Print(KW_CITY, city.Write());
        EXPECT_EQ(printed.find("running") != std::string::npos, c.running);
        EXPECT_EQ(printed.find("dateCompleted") != std::string::npos, c.running);
        // The fortress's date is the zero date; only the manufactory's is in June.
        EXPECT_EQ(printed.find("month = june") != std::string::npos, c.manufactoryDate);
        EXPECT_EQ(printed.find("level"), printed.find("level = ")); // only the fortress's
    }
}

TEST_F(CityTest, FortressBlockCapsItsLevelAndReportsWhatItCannotUse) {
    // A null report means that no box at all may appear. Too high a level is capped in silence,
    // while one below 0 is raised to 0 and reported. Where no usable level is read the fortress
    // stays at 6, even when the block breaks off or has an unknown key.
    struct Case {
        const char* block;
        int32_t answer;
        float level;
        const char* report;
    };
    const Case cases[] = {
        {"fortress = { level = 9 }", FIELD_BLOCK_END, 6.0f, nullptr},
        {"fortress = { level = 2.9 increase = yes }", FIELD_BLOCK_END, 2.0f, nullptr},
        {"fortress = { level = -3 }", FIELD_BLOCK_END, 0.0f, "Fortress : level below 0"},
        {"fortress = { level = high }", FIELD_BLOCK_END, 6.0f, nullptr},
        {"fortress = { date = 1602 }", FIELD_BLOCK_END, 6.0f, "No left curly"},
        {"fortress = { walls = 3 }", FIELD_ERROR, 6.0f, "Fortress : Unexpected field"},
        {"fortress = { increase = yes", FIELD_END_OF_FILE, 6.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        boxes.texts.clear();
        CFortress fortress;
        OpenBlock(c.block);
        EXPECT_EQ(fortress.Read(reader), c.answer);
        EXPECT_FLOAT_EQ(fortress.level, c.level);
        if (c.report)
            EXPECT_TRUE(boxes.Shown(c.report));
        else
            EXPECT_TRUE(boxes.texts.empty());
    }

    CFortress written;
    written.level = 3.0f;
    written.increase = 1;
    // Month 8, counted from 0, is the september expected below.
    written.date = CDate(7, 8, 1605);
    const std::string printed = Print(KW_FORTRESS, written.Write());
    EXPECT_EQ(Flat(printed), "fortress = { level = 3.000000 date = { year = 1605 month = september "
                             "day = 7 } increase = yes } ");
    CFortress back;
    OpenBlock(printed);
    ASSERT_EQ(back.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(Print(KW_FORTRESS, back.Write()), printed);
}

TEST_F(CityTest, PortTakesTheFleetsInPortAndShowsBlockadeAndShipyard) {
    CCity& inland = PlaceCity("city = { population = 900 location = 13 }");
    // Province 13 has no port sea zone, so neither the city nor the province offers a port.
    EXPECT_EQ(inland.GetPort(), nullptr);
    EXPECT_EQ(Province(13).GetPort(), nullptr);

    CCity& city = PlaceCity("city = { population = 900 location = 12 }");
    CPort* port = Province(12).GetPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port, city.GetPort());
    EXPECT_EQ(port->GetSeaZone(), 900);
    EXPECT_EQ(port->GetProvinceId(), 12);
    EXPECT_EQ(port->GetSymbol().GetPosition().x, 90);
    EXPECT_EQ(port->GetSymbol().GetKey().kind, kSpriteKindPort);
    EXPECT_EQ(port->GetSymbol().GetKey().level, CPort::kLevelEmpty);

    // The port is given the addresses of these locals. Both are removed again before the test
    // ends, since the city and its port live on until TearDown.
    CIdEntity first;
    CIdEntity second;
    port->AddUnit(&first);
    EXPECT_EQ(port->GetSymbol().GetKey().level, CPort::kLevelFleets);
    port->AddUnit(&second);
    port->AddUnit(&second); // once only
    EXPECT_EQ(port->GetFleetCount(), 2u);
    // Two fleets are in port, so removing the first leaves the fleet symbol as it is. Removing the
    // second once empties the port, which also shows that adding it twice left no extra entry.
    port->RemoveUnit(&first);
    EXPECT_EQ(port->GetSymbol().GetKey().level, CPort::kLevelFleets);
    port->RemoveUnit(&second);
    EXPECT_EQ(port->GetSymbol().GetKey().level, CPort::kLevelEmpty);

    Province(12).blockaded = 1;
    port->dimNext = 1;
    // Draw looks up the province's blockade and the city's shipyard each time, so a change shows
    // only after the next Draw. The blockade goes into the key's action and the shipyard into its
    // kind, so the two do not overwrite each other. dimNext lasts for one Draw, which sets it back
    // to 0.
    port->Draw(0);
    EXPECT_EQ(port->GetSymbol().GetKey().action, CPort::kActionBlockade);
    EXPECT_EQ(port->dimNext, 0);
    Province(12).blockaded = 0;
    port->Draw(0);
    EXPECT_EQ(port->GetSymbol().GetKey().action, kSpriteActionNone);
    EXPECT_EQ(port->GetSymbol().GetKey().kind, kSpriteKindPort);
    city.improvements[CCity::IMPROVEMENT_SHIPYARD] = 1;
    port->Draw(0);
    EXPECT_EQ(port->GetSymbol().GetKey().kind, CPort::kKindShipyard);
}

TEST_F(CityTest, CityStateMessageSetsPopulationFortressAndManufactory) {
    CCity& city = PlaceCity("city = { population = 900 location = 13 }");
    // Sends all three values each time, as the message carries the whole state: a test that wants
    // to change one has to repeat the others.
    auto send = [&city](float population, float fortress, int32_t manufactory) {
        COVDataEvent event(EVT_UNNAMED_209, ObjectId(kProvinceIdType, 13));
        event.Payload().Set(CityStatePayload::kPopulation, population);
        event.Payload().Set(CityStatePayload::kFortressLevel, fortress);
        event.Payload().Set(CityStatePayload::kManufactory, manufactory);
        return city.HandleMessage(event);
    };
    // The fortress level is held to 0 to 6 here as in the block, so 9 is stored as 6 and the -1
    // further down as 0. The manufactory code sets both the standing and the building field.
    EXPECT_EQ(send(6000.0f, 9.0f, CCity::MANUFACTORY_LUXURY), EVENT_CONSUMED);
    EXPECT_FLOAT_EQ(city.GetPopulation(), 6000.0f);
    EXPECT_TRUE(city.IsLargeCity());
    EXPECT_FLOAT_EQ(city.GetFortress().level, 6.0f);
    EXPECT_EQ(city.manufactory, CCity::MANUFACTORY_LUXURY);
    EXPECT_EQ(city.manufactoryBuilding, CCity::MANUFACTORY_LUXURY);
    EXPECT_EQ(city.GetManufactorySymbol().GetKey().action, 20);

    // Another manufactory replaces it; 0 removes it; an unknown code keeps it.
    send(6000.0f, 2.0f, CCity::MANUFACTORY_NAVAL_EQUIPMENT);
    EXPECT_EQ(city.manufactory, CCity::MANUFACTORY_NAVAL_EQUIPMENT);
    EXPECT_EQ(city.GetManufactorySymbol().GetKey().action, 23);
    EXPECT_FLOAT_EQ(city.GetFortress().level, 2.0f);
    send(6000.0f, 2.0f, 77);
    EXPECT_EQ(city.manufactory, CCity::MANUFACTORY_NAVAL_EQUIPMENT);
    send(300.0f, -1.0f, CCity::MANUFACTORY_NONE);
    EXPECT_TRUE(city.CanBuildManufactory());
    EXPECT_FLOAT_EQ(city.GetFortress().level, 0.0f);
    EXPECT_TRUE(city.IsColony());

    // Names the same province but has another event type, so the city must leave it to others.
    COVProvinceEvent other(EVT_DISCOVERPROVINCE, ObjectId(kProvinceIdType, 13), 13);
    EXPECT_EQ(city.HandleMessage(other), EVENT_NOT_HANDLED);
}

TEST_F(CityTest, MainSymbolFollowsSizeFortressAndTheLieOfTheLand) {
    // The hook has to be in place before the city is, because the natives' look is picked then and
    // kept. Changing the row to 0 afterwards and updating the sprite still gives culture 17.
    g_settlementCountries.terrainRowOf = [](int32_t) { return 4; };
    CCity& city = PlaceCity("city = { population = 650 location = 13 }");
    // No owner: the natives' look of a row-4 province, chosen once.
    EXPECT_EQ(city.GetSymbol().GetKey().culture, 17);
    EXPECT_EQ(city.GetSymbol().GetKey().kind, kSpriteKindColony);
    EXPECT_EQ(city.GetSymbol().GetKey().level, 2); // colony level 6
    g_settlementCountries.terrainRowOf = [](int32_t) { return 0; };
    city.UpdateSprite();
    EXPECT_EQ(city.GetSymbol().GetKey().culture, 17);

    struct Case {
        float population;
        float fortress;
        int32_t kind, level, action;
    };
    // A colony ignores its fortress, so level 6 gives no action. For a city the action follows the
    // fortress, and the fraction does not round up: 3.9 still shows 4, while 4.0 shows 5. The
    // sprite level follows the population alone.
    const Case cases[] = {
        {350.0f, 6.0f, kSpriteKindColony, 1, kSpriteActionNone},
        {450.0f, 6.0f, kSpriteKindColony, 2, kSpriteActionNone},
        {700.0f, 0.0f, kSpriteKindCity, 1, 3},
        {4000.0f, 3.9f, kSpriteKindCity, 1, 4},
        {15000.0f, 4.0f, kSpriteKindCity, 2, 5},
        {50000.0f, 6.0f, kSpriteKindCity, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.population);
        CCity fresh;
        fresh.SetPopulation(c.population);
        fresh.GetFortress().level = c.fortress;
        // The fortress level is set directly on the field, so the symbol has to be brought up to
        // date by hand.
        fresh.UpdateSprite();
        EXPECT_EQ(fresh.GetSymbol().GetKey().kind, c.kind);
        EXPECT_EQ(fresh.GetSymbol().GetKey().level, c.level);
        EXPECT_EQ(fresh.GetSymbol().GetKey().action, c.action);
    }
}

// A siege the hooks describe.
struct FakeSiege : CIdObject {
    // The city is given a siege by id, not by pointer, so the fake needs a fixed id of its own,
    // different from the 999 used below for a combat that does not exist.
    FakeSiege() : CIdObject(ObjectId(kEntityIdType, 4242)) {}
    CitySiegeState state;
};
// The hook lambda captures nothing and finds the siege through this pointer.
FakeSiege* g_fakeSiege = nullptr;

TEST_F(CityTest, SiegeShowsOnTheBarAndTheFireWhileItHasACommander) {
    FakeSiege siege;
    g_fakeSiege = &siege;
    // Returning false tells the city that the combat is not a siege it can show. The state is
    // copied out on each call, so changing siege.state is enough for the next UpdateStatus to see
    // it.
    g_citySiege.stateOf = [](CIdObject& combat, CitySiegeState& out) {
        if (&combat != g_fakeSiege)
            return false;
        out = g_fakeSiege->state;
        return true;
    };
    CCity& city = PlaceCity("city = { population = 900 location = 12 }");
    EXPECT_EQ(city.siegeBarPosition.x, 104);
    EXPECT_EQ(city.siegeBarPosition.y, 208);
    EXPECT_EQ(city.GetSiegeTowerSymbol().GetPosition().x, 126);
    EXPECT_EQ(city.GetSiegeTowerSymbol().GetPosition().y, 194);
    city.SetSiege(ObjectId(kEntityIdType, 999)); // no such combat
    EXPECT_TRUE(city.GetSiegeId().IsNull());
    city.SetSiege(siege.GetId());
    EXPECT_FALSE(city.IsUnderSiege()); // no commander yet

    struct Case {
        int32_t count, mode, progress;
        int32_t fire, fill, colour;
    };
    // The bar empties over 12 steps: the fill is (12 - progress) * 100 / 12, cut to a whole
    // number, so progress 7 gives 500 / 12 = 41. Progress outside 0 to 12 is held, so 40 gives 0
    // and -5 gives 100. The fire depends on mode and count: the last four rows differ only in
    // progress and all show level 1.
    const Case cases[] = {
        {0, 3, 0, 0, 100, 0}, {1, 4, 1, 3, 91, 0}, {1, 5, 2, 2, 83, 2},   {0, 4, 7, 1, 41, 3},
        {0, 4, 8, 1, 33, 4},  {0, 4, 40, 1, 0, 4}, {0, 4, -5, 1, 100, 0},
    };
    for (const Case& c : cases) {
        // CitySiegeState has the mode before the count, the other way round from Case; both are
        // int32_t in Case, so a swap would still compile.
        siege.state = {true, c.mode, c.count, c.progress};
        city.UpdateStatus();
        EXPECT_TRUE(city.IsUnderSiege());
        EXPECT_EQ(city.GetFireSymbol().GetKey().level, c.fire);
        EXPECT_EQ(city.siegeBarFill, c.fill);
        EXPECT_EQ(city.siegeBarColour, c.colour);
    }
    city.ClearSiege();
    // The hook still reports a commander at this point, so it is the cleared id alone that ends
    // the siege.
    EXPECT_FALSE(city.IsUnderSiege());
    // The siege is a local and goes away before TearDown resets the hook. With a null pointer the
    // hook answers false for any combat in between.
    g_fakeSiege = nullptr;
}

} // namespace
