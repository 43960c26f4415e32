// Whole games of the demo world with only computer players, played to the
// end in this process: the run plays the program's game, passes its monthly
// checks, repeats itself for a seed, agrees with a loopback client, and
// ends cleanly or with one clear error where the world lacks something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "ai/AITally.h"
#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/economy/Technology.h"
#include "country/rebels/RebelTally.h"
#include "country/seams/CountryMissions.h"
#include "data/GameFile.h"
#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/missions/MissionTable.h"
#include "engine/Config.h"
#include "engine/Date.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "frontend/shell/GameStart.h"
#include "military/server/RandomEvents.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Senders.h"
#include "platform/Files.h"
#include "tests/TestSupport.h"
#include "tools/longrun/LongRun.h"
#include "tools/longrun/RunFigures.h"
#include "world/City.h"
#include "world/Province.h"

namespace {

constexpr const char* kSmallScenario = "scenarios\\amber_coast.ovg";

class LongRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CopyDemoWorld(m_dir.Path());
        // The program's start-up reads the texts and the whole map, and a
        // game the map sprites, their palettes and pictures.
        for (const char* folder : {"map", "config", "gfx"})
            std::filesystem::copy(test::DemoWorldDir() / folder, m_dir.Path() / folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        platform::ForgetPathCache();
    }

    longrun::Result Run(const longrun::Options& options) {
        m_out.str("");
        m_err.str("");
        return longrun::RunLongGame(options, m_out, m_err);
    }

    static longrun::Options Small(int32_t years, uint32_t seed = 0) {
        longrun::Options options;
        options.scenario = kSmallScenario;
        options.years = years;
        options.seed = seed;
        options.reportStep = 1;
        return options;
    }

    std::string Scenario(const char* name) const {
        return m_dir.ReadFile(std::string("scenarios/") + name);
    }

    // The small scenario with the alliance blocks at the head of its globals.
    void AddAlliances(const std::string& blocks) {
        std::string text = Scenario("amber_coast.ovg");
        const size_t globals = text.find("globaldata = {\n");
        ASSERT_NE(globals, std::string::npos);
        text.insert(globals + 15, blocks);
        m_dir.WriteFile("scenarios/amber_coast.ovg", text);
    }

    test::ScopedGameDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(LongRunTest, AFewYearsOfTheSmallScenarioPassEveryMonthsChecks) {
    longrun::Options options = Small(3);
    options.json = "figures.json";
    const longrun::Result result = Run(options);
    ASSERT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << m_out.str();
    EXPECT_EQ(result.summary.outcome, "ok");
    // The start and every month.
    EXPECT_EQ(result.monthlyHashes.size(), 37u);
    EXPECT_EQ(result.summary.months, 36u);
    EXPECT_EQ(result.summary.days, 3u * 360);
    EXPECT_NE(result.monthlyHashes.front(), result.monthlyHashes.back());
    // A period per year, each with its days and the world counted at its end.
    ASSERT_EQ(result.summary.periods.size(), 3u);
    for (const longrun::PeriodFigures& period : result.summary.periods) {
        EXPECT_EQ(period.days, 360u);
        EXPECT_EQ(period.months, 12u);
        EXPECT_GT(period.agents, 0u);
        EXPECT_GT(period.armies, 0u);
        // Counted every day, not once at the end.
        EXPECT_GE(period.unitDays, uint64_t{period.days} * (period.armies + period.fleets) / 2);
        EXPECT_GT(period.messagesSent, 0u);
        EXPECT_GT(period.monthSeconds[longrun::kMonthCountries], 0.0);
    }
    EXPECT_NE(m_out.str().find("outcome: ok"), std::string::npos) << m_out.str();
    const std::string json = m_dir.ReadFile("figures.json");
    EXPECT_NE(json.find("\"outcome\": \"ok\""), std::string::npos) << json;
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), std::count(json.begin(), json.end(), '}'));
    EXPECT_NE(json.find("\"_COVEVT_TIMER_DATE_\": {\"per_day\": 1.0000"), std::string::npos)
        << json;
    // The report names the messages in words, and its dates are the game's.
    EXPECT_EQ(m_out.str().find("_COVEVT_"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find(" day changes 1.00 ("), std::string::npos) << m_out.str();
    EXPECT_EQ(m_out.str().find("-00 "), std::string::npos) << m_out.str();
}

// The period counts a manufactory when it is finished (not when it is
// begun), on the day it is finished, and what the computer players did
// since the last look.
TEST(LongRunReport, TheWatchCountsFinishedManufactoriesAndTheComputerPlayersWork) {
    CProvince& province = *GetProvince(kFirstProvinceId);
    auto city = std::make_unique<CCity>();
    city->SetProvinceId(kFirstProvinceId);
    province.SetCity(std::move(city));
    longrun::WorldEventWatch watch;
    g_aiTally.fleetsBuilt += 5;
    watch.Start();
    longrun::PeriodFigures figures;
    province.GetCity()->manufactoryBuilding = CCity::MANUFACTORY_WEAPONS;
    ++g_aiTally.fleetsBuilt;
    ++g_aiTally.callsToArmsSent;
    ++g_aiTally.invasionsLaunched;
    watch.NoteDay(figures);
    EXPECT_EQ(figures.manufactoriesCompleted, 0u);
    province.GetCity()->FinishManufactory();
    ++g_aiTally.landExplorationsCompleted;
    watch.NoteDay(figures);
    EXPECT_EQ(figures.manufactoriesCompleted, 1u);
    watch.NoteDay(figures);
    EXPECT_EQ(figures.manufactoriesCompleted, 1u);
    // Wrecked and built again: a second one.
    province.GetCity()->RemoveManufactory();
    watch.NoteDay(figures);
    province.GetCity()->manufactoryBuilding = CCity::MANUFACTORY_GOODS;
    province.GetCity()->FinishManufactory();
    watch.NoteDay(figures);
    EXPECT_EQ(figures.manufactoriesCompleted, 2u);
    EXPECT_EQ(figures.fleetsBuilt, 1u);
    EXPECT_EQ(figures.callsToArmsSent, 1u);
    EXPECT_EQ(figures.invasionsLaunched, 1u);
    EXPECT_EQ(figures.landExplorations, 1u);
    EXPECT_EQ(figures.transportsLoaded, 0u);
    province.ResetForGame();
    province.SetCity(nullptr);
}

// An alliance counts on the day it is formed, once: days without a change
// count none, and an alliance that ends on the day another is formed takes
// nothing from the count.
TEST(LongRunReport, TheWatchCountsTheAlliancesFormedOnTheirDay) {
    const auto form = [](uint32_t number) {
        auto alliance = std::make_unique<CAlliance>();
        alliance->Init();
        alliance->id = ObjectId(kSharedIdType, number);
        g_alliances.push_back(std::move(alliance));
    };
    const auto end = [](uint32_t number) {
        g_alliances.EraseIf([number](const std::unique_ptr<CAlliance>& alliance) {
            return alliance->id.number == number;
        });
    };
    g_alliances.clear();
    form(1);
    longrun::WorldEventWatch watch;
    watch.Start();
    longrun::PeriodFigures figures;
    const struct {
        const char* name;
        std::function<void()> change;
        uint32_t formed; // counted by the end of the day
    } days[] = {
        {"no change", [] {}, 0},
        {"one formed", [&] { form(2); }, 1},
        {"no change after it", [] {}, 1},
        {"one ended", [&] { end(1); }, 1},
        {"one ended and two formed",
         [&] {
             end(2);
             form(3);
             form(4);
         },
         3},
        {"one formed again after its end", [&] { form(1); }, 4},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.name);
        day.change();
        watch.NoteDay(figures);
        EXPECT_EQ(figures.alliancesFormed, day.formed);
    }
    g_alliances.clear();
}

// A level counts once, on the day it is gained, in its own track; the
// levels a country holds when the watch starts or when it comes into being
// do not count, nor the levels the rules give the pirates.
TEST(LongRunReport, TheWatchCountsTheLevelsTheCountriesGainByTrack) {
    CCountry& france = *CCountry::Create(2);
    CCountry& pirates = *CCountry::Create(96);
    france.m_technology.land.level = 12;
    france.m_technology.naval.level = 9;
    france.m_technology.infra.level = 2;
    longrun::WorldEventWatch watch;
    watch.Start();
    longrun::PeriodFigures figures;
    france.m_technology.land.level = 13;
    france.m_technology.infra.level = 3;
    pirates.m_technology.naval.level = 19;
    CCountry& castile = *CCountry::Create(3);
    castile.m_technology.trade.level = 4;
    watch.NoteDay(figures);
    watch.NoteDay(figures);
    france.m_technology.naval.level = 11;
    castile.m_technology.trade.level = 5;
    watch.NoteDay(figures);
    EXPECT_EQ(figures.levelsAdvanced[TECH_LAND], 1u);
    EXPECT_EQ(figures.levelsAdvanced[TECH_NAVAL], 2u);
    EXPECT_EQ(figures.levelsAdvanced[TECH_INFRA], 1u);
    EXPECT_EQ(figures.levelsAdvanced[TECH_TRADE], 1u);
    longrun::RunSummary summary;
    summary.periods.push_back(figures);
    std::ostringstream out;
    longrun::PrintFigures(summary, out);
    EXPECT_NE(out.str().find("technology levels gained: 1 land, 2 naval, 1 infrastructure, 1 "
                             "trade"),
              std::string::npos)
        << out.str();
    EXPECT_NE(longrun::FiguresJson(summary).find(
                  "\"levels_gained\": {\"land\": 1, \"naval\": 2, \"infrastructure\": 1, "
                  "\"trade\": 1}"),
              std::string::npos);
    DeleteAllCountries();
}

// A nation counts on the day a country first stands under its number:
// not the countries of the world the watch starts with, nor the pirates
// and rebels; a number that lost its country and gets one again counts
// again. A collapse counts when the host sends the country's break.
TEST(LongRunReport, TheWatchCountsNewNationsAndTheSentCollapses) {
    CCountry::Create(2);
    longrun::WorldEventWatch watch;
    watch.Start();
    longrun::PeriodFigures figures;
    watch.NoteDay(figures);
    EXPECT_EQ(figures.nationsRisen, 0u);
    CCountry::Create(40);
    CCountry::Create(96);
    watch.NoteDay(figures);
    watch.NoteDay(figures);
    EXPECT_EQ(figures.nationsRisen, 1u);
    DeleteAllCountries();
    watch.NoteDay(figures);
    CCountry::Create(40);
    watch.NoteDay(figures);
    EXPECT_EQ(figures.nationsRisen, 2u);

    longrun::CountSent(COVSimpleEvent(EVT_COUNTRY_BROKEN, MakeCountryId(40)), figures);
    longrun::CountSent(COVSimpleEvent(EVT_CREATE_BANK, MakeCountryId(40)), figures);
    EXPECT_EQ(figures.collapses, 1u);
    EXPECT_EQ(figures.collapsed, CountryOfNumber(40)->GetTag());
    EXPECT_EQ(figures.messagesSent, 2u);
    DeleteAllCountries();
}

// The rebels' road to a collapse: the revolts and sieges as the tallies
// count them, a province counted on the day the rebels take it (not those
// they held when the watch started), at a month's start what they hold at
// most, of all and of one country against its cities, and the armies that
// go over and the sieges and battles won as the host sends them.
TEST(LongRunReport, TheWatchFollowsTheRebelsFromTheRevoltsToWhatTheyHold) {
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_gameTimer->currentDate = CDate(1, 0, 1500);
    CCountry& france = *CCountry::Create(2);
    CCountry& rebels = *CCountry::Create(98);
    const int32_t ids[] = {kFirstProvinceId, kFirstProvinceId + 1, kFirstProvinceId + 2};
    for (const int32_t id : ids) {
        CProvince& province = *GetProvince(id);
        province.ResetForGame();
        province.SetOwner(&france);
        province.SetControllerField(&france);
        auto city = std::make_unique<CCity>();
        city->SetProvinceId(id);
        city->SetPopulation(3000.0f);
        province.SetCity(std::move(city));
    }
    GetProvince(ids[0])->SetControllerField(&rebels);
    longrun::WorldEventWatch watch;
    g_rebelTally.revoltsRaised += 4;
    watch.Start();
    longrun::PeriodFigures figures;
    g_rebelTally.revoltsRaised += 2;
    ++g_rebelTally.revoltsHeldAtOnce;
    ++g_rebelTally.civilWars;
    g_rebelTally.siegesBegun += 3;
    g_rebelTally.siegesUncovered += 2;
    GetProvince(ids[1])->SetControllerField(&rebels);
    watch.NoteDay(figures);
    watch.NoteDay(figures);
    // Within the month nothing is held at most yet.
    EXPECT_EQ(figures.mostRebelProvinces, 0u);
    g_gameTimer->currentDate.AddMonths(1);
    watch.NoteDay(figures);
    EXPECT_EQ(figures.revolts, 2u);
    EXPECT_EQ(figures.revoltsHeldAtOnce, 1u);
    EXPECT_EQ(figures.civilWars, 1u);
    EXPECT_EQ(figures.rebelSieges, 3u);
    EXPECT_EQ(figures.rebelSiegesUncovered, 2u);
    EXPECT_EQ(figures.provincesToRebels, 1u);
    EXPECT_EQ(figures.mostRebelProvinces, 2u);
    EXPECT_EQ(figures.mostHeld, 2u);
    EXPECT_EQ(figures.mostHeldTag, france.GetTag());
    EXPECT_EQ(figures.mostHeldCities, 1u);
    // Taken back and lost again: a second taking; the most stays.
    GetProvince(ids[1])->SetControllerField(&france);
    watch.NoteDay(figures);
    GetProvince(ids[1])->SetControllerField(&rebels);
    g_gameTimer->currentDate.AddMonths(1);
    watch.NoteDay(figures);
    EXPECT_EQ(figures.provincesToRebels, 2u);
    EXPECT_EQ(figures.mostHeld, 2u);

    auto sent = [&figures](uint32_t type, uint32_t country) {
        longrun::CountSent(COVSimpleEvent(type, MakeCountryId(country)), figures);
    };
    sent(EVT_SWITCH_ALLEGIANCE, 98);
    sent(EVT_SWITCH_ALLEGIANCE, 2);
    sent(EVT_PROVSIEGEWON, 98);
    sent(EVT_PROVSIEGEWON, 2);
    sent(EVT_PROVBATTLEWON, 98);
    EXPECT_EQ(figures.armiesDefected, 1u);
    EXPECT_EQ(figures.rebelSiegesWon, 1u);
    EXPECT_EQ(figures.rebelBattlesWon, 1u);

    longrun::RunSummary summary;
    summary.periods.push_back(figures);
    std::ostringstream out;
    longrun::PrintFigures(summary, out);
    EXPECT_NE(out.str().find("rebels: 2 revolts (1 provinces passed to the rebels as they rose), "
                             "1 civil wars (1 armies went over); 3 sieges begun (2 given up at "
                             "once, too few to cover the fortress), 1 won; 1 battles won; 2 "
                             "provinces came under the rebels; at a month's start at most 0 rebel "
                             "armies and 2 provinces held, of one country at most 2 (" +
                             france.GetTag() + ", then controlling 1 cities)"),
              std::string::npos)
        << out.str();
    EXPECT_NE(longrun::FiguresJson(summary).find("\"rebels\": {\"revolts\": 2, "),
              std::string::npos);
    for (const int32_t id : ids) {
        GetProvince(id)->ResetForGame();
        GetProvince(id)->SetCity(nullptr);
    }
    DeleteAllCountries();
    g_gameTimer.reset();
}

// The census counts the fleets that stand in land without a port, ready or
// in development; not those at sea or in a port, nor the armies; and names
// the countries with the most fleets, the most first.
TEST(LongRunReport, TheCensusCountsTheFleetsInLandWithoutAPort) {
    InitIdRegistries(g_nullId);
    constexpr int32_t kInland = kFirstProvinceId;
    constexpr int32_t kPort = kFirstProvinceId + 1;
    constexpr int32_t kSea = kFirstProvinceId + 2;
    const int32_t terrains[] = {GetProvince(kInland)->terrain, GetProvince(kPort)->terrain,
                                GetProvince(kSea)->terrain};
    const int32_t ports[] = {GetProvince(kInland)->portSeaZone, GetProvince(kPort)->portSeaZone};
    GetProvince(kInland)->terrain = GetProvince(kPort)->terrain = 0;
    GetProvince(kSea)->terrain = kFirstSeaProvinceType;
    GetProvince(kInland)->portSeaZone = 0;
    GetProvince(kPort)->portSeaZone = kSea;
    CCountry& owner = *CCountry::Create(2);
    auto place = [&owner](CUnit* unit, int32_t province, bool ready) {
        unit->AssignNewId();
        unit->SetLocation(province);
        (ready ? owner.m_units : owner.m_unitsInDevelopment).AddTail(unit);
    };
    place(new CNavalUnit(&owner), kInland, true);
    place(new CNavalUnit(&owner), kInland, false);
    place(new CNavalUnit(&owner), kPort, true);
    place(new CNavalUnit(&owner), kSea, true);
    place(new CLandUnit(&owner), kInland, true);
    CCountry& other = *CCountry::Create(3);
    auto* far = new CNavalUnit(&other);
    far->AssignNewId();
    far->SetLocation(kSea);
    other.m_units.AddTail(far);
    longrun::PeriodFigures figures;
    longrun::TakeWorldCensus(figures);
    EXPECT_EQ(figures.fleets, 5u);
    EXPECT_EQ(figures.inlandFleets, 2u);
    // On the map: every country's ready units, not those in development.
    EXPECT_EQ(longrun::UnitsOnTheMap(), 5u);
    const std::vector<std::pair<std::string, uint32_t>> most = {{owner.GetTag(), 4u},
                                                                {other.GetTag(), 1u}};
    EXPECT_EQ(figures.mostFleets, most);
    DeleteAllCountries();
    FreeIdRegistries();
    GetProvince(kInland)->terrain = terrains[0];
    GetProvince(kPort)->terrain = terrains[1];
    GetProvince(kSea)->terrain = terrains[2];
    GetProvince(kInland)->portSeaZone = ports[0];
    GetProvince(kPort)->portSeaZone = ports[1];
}

// A unit counts as raised on the day its id first stands in a country's
// list: passing from the units in development to the ready ones, or from
// one country to another (whichever country's lists come first), raises
// nothing; a unit gone and another come on the same day in the same list
// is one raised, and a unit that comes back after a day away counts again.
TEST(LongRunReport, TheWatchCountsEachUnitOnTheDayItComesIntoBeing) {
    InitIdRegistries(g_nullId);
    CCountry& france = *CCountry::Create(2);
    CCountry& castile = *CCountry::Create(3);
    auto made = [](CCountry& owner, bool ready, bool fleet = false) {
        CUnit* unit = fleet ? static_cast<CUnit*>(new CNavalUnit(&owner)) : new CLandUnit(&owner);
        unit->AssignNewId();
        (ready ? owner.m_units : owner.m_unitsInDevelopment).AddTail(unit);
        return unit;
    };
    CUnit* guard = made(france, true);
    CUnit* recruits = made(france, false);
    longrun::WorldEventWatch watch;
    watch.Start();
    const struct {
        const char* day;
        std::function<void()> change;
        uint32_t raised;
        uint32_t fleets = 0; // of those raised
    } days[] = {
        {"nothing changes", [] {}, 0},
        {"a new unit in Castile", [&] { made(castile, true); }, 1},
        {"the recruits are ready",
         [&] {
             france.m_unitsInDevelopment.Remove(recruits);
             france.m_units.AddTail(recruits);
         },
         0},
        {"the guard passes to Castile",
         [&] {
             france.m_units.Remove(guard);
             castile.m_units.AddTail(guard);
         },
         0},
        {"the guard goes back to France",
         [&] {
             castile.m_units.Remove(guard);
             france.m_units.AddHead(guard);
         },
         0},
        {"the guard goes and a new unit comes in its list",
         [&] {
             france.m_units.Remove(guard);
             made(france, true);
         },
         1},
        {"the guard comes back", [&] { castile.m_unitsInDevelopment.AddTail(guard); }, 1},
        {"two new units, one in each country",
         [&] {
             made(france, false);
             made(castile, true);
         },
         2},
        {"a new fleet and a new army in France",
         [&] {
             made(france, false, true);
             made(france, true);
         },
         2, 1},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.day);
        longrun::PeriodFigures figures;
        day.change();
        watch.NoteDay(figures);
        EXPECT_EQ(figures.unitsRaised, day.raised);
        EXPECT_EQ(figures.fleetsRaised, day.fleets);
    }
    DeleteAllCountries();
    FreeIdRegistries();
}

TEST(LongRunReport, DatesReadAsTheGameShowsThemAndMessagesInWords) {
    struct Case {
        CDate date;
        const char* shown;
        const char* calendar;
    };
    const Case cases[] = {
        {CDate(0, 0, 1492), "January 1, 1492", "1492-01-01"},
        {CDate(29, 1, 1493), "February 28, 1493", "1493-02-28"},
        {CDate(29, 11, 1592), "December 30, 1592", "1592-12-30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(longrun::ShownDate(c.date), c.shown);
        EXPECT_EQ(longrun::CalendarDate(c.date), c.calendar);
    }
    EXPECT_EQ(longrun::MessageNameInWords(EVT_AI_TICK), "computer players' timers");
    EXPECT_EQ(longrun::MessageNameInWords(EVT_TIMER_MONTH), "month changes");
    const std::string other = longrun::MessageNameInWords(EVT_PING);
    EXPECT_EQ(other, "ping");
    // The types without a name get the report's own words.
    EXPECT_EQ(longrun::MessageNameInWords(EVT_UNNAMED_57), "unit move steps");
    EXPECT_EQ(longrun::MessageNameInWords(177), "message type 177");
}

// The report leads with each period's speed (with and without the monthly
// hash and checks) beside its armies and fleets, and the last period's
// speed against the first's, in the JSON too.
TEST(LongRunReport, TheReportLeadsWithEachPeriodsSpeedAndTheLastAgainstTheFirst) {
    longrun::RunSummary summary;
    auto period = [](int32_t first, uint32_t days, double wall, double hash, uint32_t armies,
                     uint32_t fleets, uint32_t inland = 0, uint32_t collapses = 0,
                     uint32_t nations = 0) {
        longrun::PeriodFigures figures;
        figures.firstYear = first;
        figures.lastYear = first + 9;
        figures.days = days;
        figures.wallSeconds = wall;
        figures.processorSeconds = wall - hash;
        figures.hashSeconds = hash;
        figures.armies = armies;
        figures.fleets = fleets;
        figures.inlandFleets = inland;
        figures.collapses = collapses;
        figures.nationsRisen = nations;
        return figures;
    };
    EXPECT_EQ(summary.LastToFirstSpeed(), 0.0);
    summary.periods.push_back(period(1492, 3600, 0.5, 0.1, 163, 117));
    EXPECT_EQ(summary.LastToFirstSpeed(), 0.0) << "one period has nothing to compare";
    summary.periods.push_back(period(1502, 3600, 0.6, 0.0, 200, 150, 0, 1, 3));
    summary.periods.push_back(period(1512, 3600, 1.0, 0.2, 495, 503, 2, 0, 1));
    EXPECT_DOUBLE_EQ(summary.LastToFirstSpeed(), 0.5);
    std::ostringstream out;
    longrun::PrintFigures(summary, out);
    const std::string text = out.str();
    const size_t table = text.find("Game days a second by period");
    ASSERT_NE(table, std::string::npos) << text;
    for (const char* line :
         {"  1492-1501: 7200 (9000), 163 armies, 117 fleets (0 inland), 0 collapses, 0 new "
          "nations\n",
          "  1502-1511: 6000 (6000), 200 armies, 150 fleets (0 inland), 1 collapses, 3 new "
          "nations\n",
          "  1512-1521: 3600 (4500), 495 armies, 503 fleets (2 inland), 0 collapses, 1 new "
          "nations\n",
          "  the last period at 0.50 of the first's speed\n"}) {
        const size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line << text;
        EXPECT_LT(table, at) << line;
        // Before the periods' own blocks.
        EXPECT_LT(at, text.find("1492-1501: 3600 days")) << line;
    }
    // Each period's block gives the processor time beside the wall time.
    EXPECT_NE(text.find("1492-1501: 3600 days in 0.50 s, 7200 days/s (9000 without the monthly "
                        "hash and checks); processor time 0.40 s, 9000 days/s\n"),
              std::string::npos)
        << text;
    const std::string json = longrun::FiguresJson(summary);
    EXPECT_NE(json.find("\"processor_seconds\": 0.4000,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"last_to_first_speed\": 0.500,"), std::string::npos);
    EXPECT_NE(json.find("\"collapses\": 1, \"new_nations\": 3"), std::string::npos) << json;
    EXPECT_NE(json.find("\"inland_fleets\": 2,"), std::string::npos) << json;
}

// The run's games are the program's: they start from the program's own
// data (the missions and the monarchs' events among it), and the seams the
// program fills for the random events and the missions are filled.
TEST_F(LongRunTest, TheRunsGameHasTheProgramsDataAndSeams) {
    ASSERT_EQ(StartWholeGameData().outcome, GameStartupResult::kStarted);
    EXPECT_GT(g_missionCount, 0u);
    EXPECT_GT(g_historicalEventCount, 0u);
    FreeWholeGameData();
    EXPECT_EQ(g_missionCount, 0u);
    EXPECT_NE(g_randomEventHooks.makeEventObject, nullptr);
    EXPECT_NE(g_randomEventHooks.carryOut, nullptr);
    EXPECT_NE(g_countryMissions.requestMission, nullptr);
}

// A seed repeats its game month for month, and another seed plays another
// game: the seed is the game's, the weather draws from a sequence of its own.
// The games run one after another in this one process: nothing of the game
// before (the kept year book, the map's view) reaches the next one's start.
TEST_F(LongRunTest, ASeedRepeatsItsMonthsAndAnotherSeedPlaysAnotherGame) {
    const longrun::Result first = Run(Small(2, 0));
    ASSERT_EQ(first.exitCode, longrun::kExitOk) << m_err.str();
    const longrun::Result again = Run(Small(2, 0));
    ASSERT_EQ(again.exitCode, longrun::kExitOk) << m_err.str();
    EXPECT_EQ(first.monthlyHashes, again.monthlyHashes);
    EXPECT_NE(first.monthlyHashes.front(), first.monthlyHashes.back());
    for (uint32_t seed : {1u, 7u}) {
        const longrun::Result other = Run(Small(2, seed));
        ASSERT_EQ(other.exitCode, longrun::kExitOk) << m_err.str();
        ASSERT_EQ(other.monthlyHashes.size(), first.monthlyHashes.size());
        EXPECT_NE(other.monthlyHashes.back(), first.monthlyHashes.back()) << seed;
    }
}

// Without the monthly hash and checks the game plays the same: it ends on
// the hash of the checked run (hashing changes nothing in the world), and
// only the start and the end are hashed. Loopback needs the monthly hash.
TEST_F(LongRunTest, WithoutTheChecksTheRunEndsOnTheCheckedRunsHash) {
    const longrun::Result checked = Run(Small(1));
    ASSERT_EQ(checked.exitCode, longrun::kExitOk) << m_err.str();
    longrun::Options options = Small(1);
    options.checks = false;
    const longrun::Result unchecked = Run(options);
    ASSERT_EQ(unchecked.exitCode, longrun::kExitOk) << m_err.str();
    ASSERT_EQ(unchecked.monthlyHashes.size(), 2u);
    EXPECT_EQ(unchecked.monthlyHashes.front(), checked.monthlyHashes.front());
    EXPECT_EQ(unchecked.monthlyHashes.back(), checked.monthlyHashes.back());
    EXPECT_EQ(unchecked.summary.endHash, checked.summary.endHash);
    EXPECT_EQ(unchecked.summary.days, checked.summary.days);
    EXPECT_EQ(unchecked.summary.months, 0u);
    EXPECT_NE(m_out.str().find(", no monthly hash or checks"), std::string::npos) << m_out.str();

    options.loopback = true;
    EXPECT_EQ(Run(options).exitCode, longrun::kExitError);
    EXPECT_NE(m_err.str().find("needs the monthly hash"), std::string::npos) << m_err.str();
}

// The full world: the client, which follows the host's messages, holds the
// host's world at every month of a year.
TEST_F(LongRunTest, ALoopbackClientHoldsTheHostsWorldForAYear) {
    longrun::Options options;
    options.years = 1;
    options.loopback = true;
    const longrun::Result result = Run(options);
    EXPECT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << result.summary.report;
    EXPECT_EQ(result.monthlyHashes.size(), 13u);
    // The scenario's treaties run into the game's first years.
    ASSERT_FALSE(result.summary.periods.empty());
    EXPECT_GE(result.summary.periods.back().alliances, 3u);
    EXPECT_NE(m_out.str().find("the client held the host's world-state hash at all 13 checks"),
              std::string::npos)
        << m_out.str();
    // The client's replay is part of the run's time.
    EXPECT_GT(result.summary.clientSeconds, 0.0);
    EXPECT_GT(result.summary.wallSeconds, result.summary.clientSeconds);
    EXPECT_NE(m_out.str().find("(the client "), std::string::npos) << m_out.str();
}

// With this seed the pirates raise a fleet on the last day of January: the
// frame's work leaves the message waiting, and the host sends it ahead of
// the next day's, so the client has carried it out when it takes February's
// hash. The host's hash of the month is taken at that moment too.
TEST_F(LongRunTest, AMessageLeftWaitingAtAMonthsEndIsInBothHashesOfTheMonth) {
    longrun::Options options = Small(1, 15);
    options.loopback = true;
    const longrun::Result result = Run(options);
    EXPECT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << result.summary.report;
    EXPECT_NE(m_out.str().find("the client held the host's world-state hash at all 13 checks"),
              std::string::npos)
        << m_out.str();
    // Hashing changes nothing: the run without checks ends alike. A game
    // alone hashes the player's screen too, which a network game's hash
    // leaves out: the unchecked run is held against a checked game alone.
    options.loopback = false;
    const longrun::Result alone = Run(options);
    ASSERT_EQ(alone.exitCode, longrun::kExitOk) << m_err.str();
    options.checks = false;
    const longrun::Result unchecked = Run(options);
    ASSERT_EQ(unchecked.exitCode, longrun::kExitOk) << m_err.str();
    EXPECT_EQ(unchecked.summary.endHash, alone.summary.endHash);
}

// The client's frames take the host's messages in batches that end
// anywhere within a day, each frame ending with its tick, as a real
// network's delay hands them to a guest: it holds the host's world all the
// same, compared where the host took its hashes, even where an alliance
// ends as a month begins (a frame that takes that day whole has no tick
// within it).
TEST_F(LongRunTest, AClientTakingTheHostsMessagesInFramesHoldsTheHostsWorld) {
    AddAlliances("    alliance = {\n        type = militaryalliance\n"
                 "        participant = { ENG FRA }\n"
                 "        startdate = { year = 1555 month = may day = 1 }\n"
                 "        expirydate = { year = 1560 month = may day = 29 }\n"
                 "    }\n");
    ASSERT_FALSE(HasFatalFailure());
    for (uint32_t frame : {7u, 60u}) {
        SCOPED_TRACE(testing::Message() << frame << " messages a frame at the most");
        longrun::Options options = Small(1, 15);
        options.loopback = true;
        options.clientFrame = frame;
        const longrun::Result result = Run(options);
        EXPECT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << result.summary.report;
        EXPECT_NE(m_out.str().find("the client held the host's world-state hash at all 13 checks"),
                  std::string::npos)
            << m_out.str();
    }
}

// The rules that wait for a player's country run where a player who does
// nothing plays one: a war between two computer players, over since three
// years at the first month's turn with nobody holding the other's land,
// ends in the white peace that the game addresses from the host's player's
// country. With every nation on the computer it stays. The client, whose
// player plays another country, holds the host's world every month
// through it.
TEST_F(LongRunTest, APlayersCountryOpensTheRulesThatWaitForAPlayer) {
    AddAlliances("    war = {\n        id = { type = 4712 id = 1557 }\n"
                 "        date = { year = 1556 month = may day = 19 }\n"
                 "        enddate = { year = 1557 month = march day = 10 }\n"
                 "        attackers = { type = war participant = { FRA } }\n"
                 "        defenders = { type = war participant = { HAB } }\n"
                 "    }\n");
    ASSERT_FALSE(HasFatalFailure());
    // The wars ended and the white peaces sent.
    const auto warsEnded = [](const longrun::Result& result) {
        std::pair<uint32_t, uint32_t> ended;
        for (const longrun::PeriodFigures& period : result.summary.periods) {
            ended.first += period.warsEnded;
            ended.second += period.whitePeaces;
        }
        return ended;
    };
    longrun::Options options = Small(1);
    options.loopback = true;
    const longrun::Result computers = Run(options);
    ASSERT_EQ(computers.exitCode, longrun::kExitOk) << m_err.str() << computers.summary.report;
    EXPECT_EQ(warsEnded(computers), std::make_pair(0u, 0u));

    options.players = {"ENG", "FRA"};
    const longrun::Result played = Run(options);
    EXPECT_EQ(played.exitCode, longrun::kExitOk) << m_err.str() << played.summary.report;
    // The war ended, by the one white peace the host sent.
    EXPECT_EQ(warsEnded(played), std::make_pair(1u, 1u));
    EXPECT_NE(m_out.str().find("the client held the host's world-state hash at all 13 checks"),
              std::string::npos)
        << m_out.str();
    EXPECT_NE(m_out.str().find("ENG and FRA played by players who do nothing"), std::string::npos)
        << m_out.str();

    for (const auto& [players, error] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"ENG", "XYZ"}, "\"XYZ\" is not the tag of a nation"},
             {{"ENG"}, "the loopback client needs a player's country too"},
             {{"ENG", "ENG"}, "two players cannot play ENG"}}) {
        options.players = players;
        EXPECT_EQ(Run(options).exitCode, longrun::kExitError) << error;
        EXPECT_NE(m_err.str().find(error), std::string::npos) << m_err.str();
    }
}

TEST_F(LongRunTest, TheFirstDifferenceNamesTheObjectAndItsLine) {
    const std::string host = "header = {\n    name = \"A\"\n    }\ncountry = {\n    tag = ENG\n"
                             "    landunit = {\n        name = \"Guard\"\n        location = 5\n"
                             "        }\n    }\n";
    std::string client = host;
    client.replace(client.find("location = 5"), 12, "location = 6");
    const std::string text = longrun::FirstDifference(host, client);
    EXPECT_NE(text.find("line 8"), std::string::npos) << text;
    EXPECT_NE(text.find("country = (tag = ENG) > landunit = (name = \"Guard\")"), std::string::npos)
        << text;
    EXPECT_NE(text.find("host:   location = 5"), std::string::npos) << text;
    EXPECT_NE(text.find("client: location = 6"), std::string::npos) << text;
    EXPECT_EQ(longrun::FirstDifference(host, host), "");
}

// The run ends each day as the game's day message ends it, and does the
// frame's own work after it, as the game's frame does: an alliance lapses
// the day after its expiry date, another stays (beside any the computer
// players make in the year).
TEST_F(LongRunTest, AnAllianceLapsesAfterItsExpiryDate) {
    AddAlliances("    alliance = {\n        type = militaryalliance\n"
                 "        participant = { ENG FRA }\n"
                 "        startdate = { year = 1555 month = may day = 1 }\n"
                 "        expirydate = { year = 1560 month = june day = 1 }\n"
                 "    }\n    alliance = {\n        type = militaryalliance\n"
                 "        participant = { FRA HAB }\n"
                 "        startdate = { year = 1555 month = may day = 1 }\n"
                 "        expirydate = { year = 1600 month = june day = 1 }\n"
                 "    }\n");
    ASSERT_FALSE(HasFatalFailure());
    longrun::Options options = Small(1);
    options.reportStep = 1;
    const longrun::Result result = Run(options);
    ASSERT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << result.summary.report;
    ASSERT_EQ(result.summary.periods.size(), 1u);
    const longrun::PeriodFigures& year = result.summary.periods.front();
    // The one of the two that lasts, and the demo world's own alliance of
    // ENG and HAB (to 1575).
    EXPECT_EQ(year.alliances, 2u + year.alliancesFormed);
    EXPECT_GT(year.messagesRun.count(23), 0u);
}

// The run plays with the settings of a fresh game (random events among
// them: each major country's first one falls due within four years).
TEST_F(LongRunTest, TheRunPlaysWithTheSettingsOfAFreshGame) {
    const longrun::Result result = Run(Small(4));
    ASSERT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << result.summary.report;
    uint64_t events = 0;
    for (const longrun::PeriodFigures& year : result.summary.periods)
        if (const auto found = year.messagesRun.find(EVT_EXECUTE_EVENT);
            found != year.messagesRun.end())
            events += found->second.count;
    EXPECT_GT(events, 0u);
    EXPECT_EQ(g_config, nullptr);
}

// A world of provinces only: nobody to play, and the years still pass.
// A scenario cut just after a whole block (here before its first country)
// holds no game: one clear error, and no month is played. Every shipped
// scenario and saved game is whole.
TEST_F(LongRunTest, AScenarioCutAfterAWholeBlockIsOneClearError) {
    std::string text = Scenario("amber_coast.ovg");
    const size_t countries = text.find("\ncountry = {");
    ASSERT_NE(countries, std::string::npos);
    text.erase(countries);
    m_dir.WriteFile("scenarios/empty_coast.ovg", text);
    longrun::Options options = Small(2);
    options.scenario = "scenarios\\empty_coast.ovg";
    const longrun::Result result = Run(options);
    EXPECT_EQ(result.exitCode, longrun::kExitError);
    const std::string err = m_err.str();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("\"scenarios\\empty_coast.ovg\" is not a whole game file"),
              std::string::npos)
        << err;
    EXPECT_TRUE(result.monthlyHashes.empty());

    for (const std::string& name : platform::ListGameFiles("scenarios\\*.ovg"))
        EXPECT_TRUE(GameFileIsWhole("scenarios\\" + name) || name == "empty_coast.ovg") << name;
    for (const std::string& name : platform::ListGameFiles("scenarios\\save games\\*.ovg"))
        EXPECT_TRUE(GameFileIsWhole("scenarios\\save games\\" + name)) << name;
}

TEST_F(LongRunTest, AMissingComputerPlayerFileIsOneClearError) {
    std::filesystem::remove(m_dir.Path() / "ai" / "default.ai");
    platform::ForgetPathCache();
    const longrun::Result result = Run(Small(1));
    EXPECT_EQ(result.exitCode, longrun::kExitError);
    EXPECT_EQ(result.summary.outcome, "error");
    const std::string err = m_err.str();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("\"ai\\default.ai\" is missing"), std::string::npos) << err;
    EXPECT_TRUE(result.monthlyHashes.empty());
}

// The run starts as the program does: a table the program reads at its
// start is missing, and the run stops with one error naming it rather than
// play a smaller game (the battles' losses come from the combat tables, the
// distances from the map, the recruiting from the building costs).
TEST_F(LongRunTest, AMissingStartUpTableIsOneClearError) {
    const struct {
        const char* file;
        const char* named;
    } cases[] = {
        {"db/Combat/CRT.csv", "combat tables"},
        {"db/buildingcosts.csv", "building costs"},
        {"db/tax_stab.csv", "stability table"},
        {"db/diplomaticmatrix.csv", "diplomatic matrix"},
        {"map/boundbox.tbl", "map"},
        {"config/text.csv", "text database"},
    };
    for (const auto& missing : cases) {
        SCOPED_TRACE(missing.file);
        const std::filesystem::path path = m_dir.Path() / missing.file;
        const std::filesystem::path kept = path.string() + ".kept";
        std::filesystem::rename(path, kept);
        platform::ForgetPathCache();
        const longrun::Result result = Run(Small(1));
        std::filesystem::rename(kept, path);
        platform::ForgetPathCache();
        EXPECT_EQ(result.exitCode, longrun::kExitError);
        EXPECT_EQ(result.summary.outcome, "error");
        EXPECT_NE(m_err.str().find(missing.named), std::string::npos) << m_err.str();
        EXPECT_TRUE(result.monthlyHashes.empty());
    }
}

// The first year of the small scenario is the program's game: the provinces
// do their monthly work and book their income, and the countries raise
// units (neither happened while the run read only part of the start-up).
TEST_F(LongRunTest, TheFirstYearHasTheProvincesMonthlyWorkAndRecruiting) {
    const longrun::Result result = Run(Small(1));
    ASSERT_EQ(result.exitCode, longrun::kExitOk) << m_err.str() << m_out.str();
    ASSERT_EQ(result.summary.periods.size(), 1u);
    const longrun::PeriodFigures& year = result.summary.periods.front();
    EXPECT_GT(year.provinceIncome, 0.0);
    // The year's end closes the ledgers, as the program's year book does.
    EXPECT_GT(year.lastYearIncome, 0.0);
    EXPECT_GT(year.unitsRaised, 0u);
    EXPECT_NE(m_out.str().find("units raised"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("provinces' monthly income"), std::string::npos) << m_out.str();
}

TEST_F(LongRunTest, AMissingScenarioIsAnError) {
    longrun::Options options = Small(1);
    options.scenario = "scenarios\\nowhere.ovg";
    const longrun::Result result = Run(options);
    EXPECT_EQ(result.exitCode, longrun::kExitError);
    EXPECT_NE(m_err.str().find("nowhere.ovg"), std::string::npos) << m_err.str();
}

// A fleet set down in a town without walls breaks a rule at the first month:
// the run stops there, names the fleet and saves that moment.
TEST_F(LongRunTest, TheFirstFaultStopsTheRunWithAReportAndASavedGame) {
    std::string text = Scenario("amber_coast.ovg");
    std::smatch found;
    ASSERT_TRUE(
        std::regex_search(text, found, std::regex("name = \"Dunmere\"\\s+location = (\\d+)")));
    const std::string town = found[1].str();
    // The fleet and the army it carries.
    for (const char* name : {"Ambersea Squadron", "Marines of Avaris"}) {
        const std::regex unit(std::string("name = \"") + name + "\"\\s+location = (\\d+)");
        ASSERT_TRUE(std::regex_search(text, found, unit)) << name;
        text.replace(static_cast<size_t>(found.position(1)), static_cast<size_t>(found.length(1)),
                     town);
    }
    // The town's walls razed.
    const size_t walls = text.find("population = 3500");
    ASSERT_NE(walls, std::string::npos);
    text.insert(walls, "fortress = { level = 0 }\n        ");
    m_dir.WriteFile("scenarios/amber_coast.ovg", text);
    const longrun::Result result = Run(Small(2));
    EXPECT_EQ(result.exitCode, longrun::kExitFault);
    EXPECT_EQ(result.summary.outcome, "fault");
    EXPECT_EQ(result.summary.months, 1u);
    const std::string& report = result.summary.report;
    EXPECT_NE(report.find("rule 5: a fleet stands in a land province without a fortress"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Ambersea Squadron"), std::string::npos) << report;
    EXPECT_NE(report.find("province " + town), std::string::npos) << report;
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "longrun_fault.ovg"));
    EXPECT_NE(m_err.str().find("Fault on"), std::string::npos) << m_err.str();
}

} // namespace
