// The generated world runs a year of months: every country does its
// bookkeeping each month, nothing is reported, and every figure of money
// stays a number.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "tests/DemoGameState.h"
#include "tests/RebelHeldCountry.h"
#include "tests/TestSupport.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/ProvinceDistance.h"
#include "world/Scenario.h"

namespace {

class MonthlyWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        test::CopyDemoWorld(m_dir.Path());
        test::BeginDemoGame();
    }

    void TearDown() override { test::EndDemoGame(m_scenario); }

    // Each country hears the game start and then each month as the
    // countries' broadcast hands it on; what they send runs after.
    static void StartEveryCountry() {
        for (CCountry* country : g_countries)
            if (country) {
                COVSimpleEvent event(EVT_GAME_STARTED, g_broadcastId);
                country->HandleMessage(event);
            }
        g_scheduler.RunDue();
    }
    static void RunToTheNextMonth() {
        CDate today = g_gameTimer->GetDate();
        today.AddMonths(1);
        g_gameTimer->currentDate = today;
        for (CCountry* country : g_countries)
            if (country) {
                COVTimerEvent event(EVT_TIMER_MONTH, country->GetId(), today);
                country->HandleMessage(event);
            }
        g_scheduler.RunDue();
    }

    uintmax_t LogSize() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_dir.Path() / "log.txt", error);
        return error ? 0 : size;
    }

    test::ScopedGameDir m_dir;
    test::BoxRecorder m_boxes;
    std::unique_ptr<CScenario> m_scenario;
};

bool Finite(float value) {
    return std::isfinite(value);
}

// The started world saved to a file is byte for byte what the writers print
// into memory: the file's write buffer, handed over many times for a game
// this size, loses, repeats and reorders nothing.
TEST_F(MonthlyWorldTest, TheStartedWorldSavesToAFileAsItPrintsInMemory) {
    m_scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
    ASSERT_EQ(g_gameStarted, 1);
    ASSERT_EQ(SaveGameFile("whole.ovg"), FIELD_WRITTEN);
    std::string saved = m_dir.ReadFile("whole.ovg");
    // The header's "id" lines (where this machine's numbering goes on) are
    // the saved game's own: the world in memory leaves them out.
    const size_t headerEnd = saved.find("\n}");
    size_t at = saved.find("\n    id = { type = ");
    ASSERT_LT(at, headerEnd);
    while (at < saved.find("\n}")) {
        saved.erase(at + 1, saved.find('\n', at + 1) - at);
        at = saved.find("\n    id = { type = ");
    }
    // So is the settings file named after the game file this machine
    // plays.
    const size_t option = saved.find("\n    optionfile = ");
    ASSERT_LT(option, saved.find("\n}"));
    saved.erase(option + 1, saved.find('\n', option + 1) - option);
    // And so are the file's own marks: the note at the end of its first
    // line and the line that ends it.
    const std::string note = " " + std::string(kSavedGameHeadNote);
    ASSERT_EQ(saved.find(note), saved.find('\n') - note.size());
    saved.erase(saved.find(note) + 1, note.size() - 1);
    const std::string end = "\n\n" + std::string(kSavedGameEndLine) + "\n";
    ASSERT_TRUE(saved.ends_with(end));
    saved.resize(saved.size() - end.size());
    std::string printed;
    ASSERT_EQ(WriteGameToMemory(printed), FIELD_WRITTEN);
    EXPECT_GT(saved.size(), 4u * 64 * 1024);
    EXPECT_EQ(saved.size(), printed.size());
    EXPECT_TRUE(saved == printed);
    // The hash taken as the writers write (its buffers handed over many
    // times) is the hash of the whole text.
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(Xxh64(printed)));
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

TEST_F(MonthlyWorldTest, AYearOfMonthsKeepsEveryCountrysBooksInOrder) {
    g_countryController[1] = 1;
    m_scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
    ASSERT_EQ(g_gameStarted, 1);
    ASSERT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    const uintmax_t logAtStart = LogSize();

    int32_t countries = 0;
    for (int month = 0; month < 12; ++month) {
        CDate today = g_gameTimer->GetDate();
        today.AddMonths(1);
        g_gameTimer->currentDate = today;
        for (CCountry* country : g_countries) {
            if (!country)
                continue;
            ++countries;
            COVTimerEvent event(EVT_TIMER_MONTH, country->GetId(), today);
            country->HandleMessage(event);
        }
        g_scheduler.RunDue();
    }
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        COVTimerEvent event(EVT_TIMER_YEAR, country->GetId(), g_gameTimer->GetDate());
        country->HandleMessage(event);
    }
    g_scheduler.RunDue();

    EXPECT_GE(countries, 12 * 40);
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    EXPECT_EQ(LogSize(), logAtStart);
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        SCOPED_TRACE(country->GetTag());
        EXPECT_TRUE(Finite(country->m_treasury)) << country->m_treasury;
        EXPECT_TRUE(Finite(country->m_income));
        EXPECT_TRUE(Finite(country->m_inflation));
        EXPECT_TRUE(Finite(country->m_manpower));
        EXPECT_TRUE(Finite(country->m_monthlyTaxIncome));
        const CLedger& ledger = country->m_ledger;
        for (const auto* table : {&ledger.thisYearIncome, &ledger.lastMonthIncome})
            for (float value : *table)
                EXPECT_TRUE(Finite(value));
        for (const auto* table : {&ledger.thisYearExpense, &ledger.lastMonthExpense})
            for (float value : *table)
                EXPECT_TRUE(Finite(value));
        float shares = 0.0f;
        for (float share :
             {country->m_navalShare, country->m_landShare, country->m_teShare, country->m_peShare,
              country->m_stabilityShare, country->m_treasuryShare}) {
            EXPECT_GE(share, 0.0f);
            EXPECT_LE(share, 1.0f);
            shares += share;
        }
        EXPECT_LE(shares, 1.0001f);
    }
    // A country with cities has had a year of tax booked.
    const CCountry* player = CountryOfNumber(1);
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->m_ledger.thisYearIncome[INCOME_TAX], 0.0f);

    // After the year the world-state hash is still the hash of the text.
    std::string printed;
    ASSERT_EQ(WriteGameToMemory(printed), FIELD_WRITTEN);
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(Xxh64(printed)));
}

// A country the rebels hold more of than it keeps with its cities breaks
// up as the month is carried out, and the nation whose lands the rebels hold
// rises again: the release, the new country and the break-up all run in
// play.
TEST_F(MonthlyWorldTest, TheMonthBreaksUpACountryTheRebelsHoldAndANationRises) {
    m_scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
    ASSERT_EQ(g_gameStarted, 1);
    StartEveryCountry();
    // A country the rebels hold whole, with a nation to rise on its first
    // province.
    const test::RebelHeldCountry held = test::TakeACountryForTheRebels();
    ASSERT_NE(held.country, nullptr);
    CCountry* country = held.country;
    const uint32_t nation = held.nation;
    const std::vector<int32_t>& provinces = held.provinces;
    const int32_t rising = held.rising;
    ASSERT_EQ(GetProvince(provinces.back())->GetControllerNumber(), 98);

    RunToTheNextMonth();

    const CCountry* risen = CountryOfNumber(nation);
    ASSERT_NE(risen, nullptr) << "the nation did not rise; the rebels hold "
                              << country->CountRebelProvinces() << " of " << country->GetTag();
    EXPECT_EQ(GetProvince(rising)->GetOwnerNumber(), static_cast<int32_t>(nation));
    // Broken up: what the rebels held of it is its own again.
    for (size_t i = 1; i < provinces.size(); ++i)
        if (GetProvince(provinces[i])->GetOwnerNumber() ==
            static_cast<int32_t>(country->GetNumber())) {
            EXPECT_EQ(GetProvince(provinces[i])->GetControllerNumber(),
                      static_cast<int32_t>(country->GetNumber()))
                << provinces[i];
        }
}

// The capitals' distances are known from the game's start, and follow a
// capital that moved at the next month; the dynamism is the tables' own at
// the start and again each month, whatever the file or anything else set.
TEST_F(MonthlyWorldTest, CapitalDistancesAndDynamismAreKeptFromTheStartAndEachMonth) {
    m_scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
    ASSERT_EQ(g_gameStarted, 1);
    StartEveryCountry();
    std::vector<CCountry*> countries;
    for (CCountry* country : g_countries)
        if (country && country->m_capital != 0)
            countries.push_back(country);
    ASSERT_GE(countries.size(), 3u);
    CCountry& first = *countries[0];
    CCountry& second = *countries[1];
    const auto expected = [](const CCountry& from, const CCountry& to) {
        return ProvinceDistance(from.m_capital, to.m_capital);
    };
    const auto dynamism = [](const CCountry& country) {
        return static_cast<int32_t>(g_globals.colonistTable.GetValue(country.GetNumber()) +
                                    g_globals.traderTable.GetValue(country.GetNumber()));
    };
    EXPECT_FLOAT_EQ(first.m_capitalDistances[second.GetNumber()], expected(first, second));
    EXPECT_FLOAT_EQ(first.m_capitalDistances[first.GetNumber()], 0.0f);
    EXPECT_LT(first.m_capitalDistances[second.GetNumber()], CCountry::kNoDistance);
    for (const CCountry* country : countries)
        EXPECT_EQ(country->m_dynamism, dynamism(*country)) << country->GetTag();

    // The second country's capital moves to another of its provinces.
    int32_t elsewhere = 0;
    second.m_ownedProvinces.ForEach([&](int32_t id) {
        if (id != second.m_capital && elsewhere == 0)
            elsewhere = id;
    });
    second.m_capital = elsewhere;
    first.m_dynamism = -5;
    RunToTheNextMonth();
    if (elsewhere != 0) {
        EXPECT_FLOAT_EQ(first.m_capitalDistances[second.GetNumber()], expected(first, second));
    }
    EXPECT_EQ(first.m_dynamism, dynamism(first));
}

} // namespace
