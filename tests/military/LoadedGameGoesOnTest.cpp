// "The Sworn Crowns" saved on the day Avaris begins city rights in one of its
// cities and raises an army, loaded through the game's own start-up: the
// loaded game goes on as the game that played on. The city rights are
// granted on their day (the city's block keeps the one improvement under
// way, so none other can be begun beside it), and the army takes the name
// its raising gave it the day after.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "military/units/Unit.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kScenario = "scenarios\\sworn_crowns.ovg";
constexpr const char* kSaved = "scenarios\\save games\\underway.ovg";
constexpr uint32_t kSeed = 7;

void RunDueMessages() {
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
}

void PlayUntil(const CDate& day) {
    while (!g_gameTimer->GetDate().IsAfter(day))
        test::PlayGameDay();
}

CCountry& Avaris() {
    const int32_t number = FindCountryByTag("ENG");
    EXPECT_GT(number, 0);
    return *CountryOfNumber(static_cast<uint32_t>(number));
}

// The unit of the id in either of the country's lists; null when none.
const CUnit* UnitOf(CCountry& country, const ObjectId& id) {
    const CUnit* found = nullptr;
    const auto look = [&found, &id](CUnit* unit) {
        if (unit && unit->GetId() == id)
            found = unit;
    };
    country.m_units.ForEach(look);
    country.m_unitsInDevelopment.ForEach(look);
    return found;
}

std::vector<ObjectId> UnitIds(CCountry& country) {
    std::vector<ObjectId> ids;
    const auto add = [&ids](CUnit* unit) { ids.push_back(unit->GetId()); };
    country.m_units.ForEach(add);
    country.m_unitsInDevelopment.ForEach(add);
    return ids;
}

const CCity& CityOf(int32_t province) {
    const CCity* city = GetProvince(province)->GetCity();
    EXPECT_NE(city, nullptr);
    return *city;
}

class LoadedGameGoesOn : public ::testing::Test {
protected:
    // Avaris, played here, begins city rights in a city where its province
    // window offers them and a bailiff too; then asks for the bailiff where
    // the window still offers it, and raises an army. The game is saved
    // that day and plays on past the day the city rights are granted.
    static void SetUpTestSuite() {
        BuildKeywordIndex();
        s_dir = new test::ScopedGameDir;
        test::CopyDemoWorld(s_dir->Path());
        std::filesystem::create_directories(s_dir->Path() / "scenarios" / "save games");
        test::BeginDemoGame();
        Start(kScenario);
        CCountry& avaris = Avaris();
        // A Christian realm that knows city rights (the scenario gives it
        // neither).
        avaris.m_religion.stateReligion = RELIGION_CATHOLIC;
        avaris.m_technology.infra.level = 10;
        avaris.m_treasury = 10000.0f;
        s_played = new Played;
        for (int32_t id = 1; id <= kLastProvinceId && s_played->province == 0; ++id)
            if (avaris.CanBuildImprovement(id, CCity::IMPROVEMENT_CITYRIGHTS) &&
                avaris.CanBuildImprovement(id, CCity::IMPROVEMENT_BAILIFF))
                s_played->province = id;
        ASSERT_NE(s_played->province, 0);
        const auto province = static_cast<uint32_t>(s_played->province);
        avaris.SendStartBuildImprovement(province, CCity::IMPROVEMENT_CITYRIGHTS);
        RunDueMessages();
        ASSERT_EQ(CityOf(s_played->province).improvementBuilding, CCity::IMPROVEMENT_CITYRIGHTS);
        s_played->bailiffOffered =
            avaris.CanBuildImprovement(s_played->province, CCity::IMPROVEMENT_BAILIFF);
        if (s_played->bailiffOffered) {
            avaris.SendStartBuildImprovement(province, CCity::IMPROVEMENT_BAILIFF);
            RunDueMessages();
        }
        s_played->due = CityOf(s_played->province).dateCompleted;

        const std::vector<ObjectId> before = UnitIds(avaris);
        CDate ready = g_gameTimer->GetDate();
        ready.AddMonths(3);
        avaris.SendBuildArmy(province, 1000, 0, 0, ready);
        RunDueMessages();
        for (const ObjectId& id : UnitIds(avaris))
            if (std::find(before.begin(), before.end(), id) == before.end())
                s_played->army = id;
        ASSERT_FALSE(s_played->army.IsNull());
        ASSERT_EQ(UnitOf(avaris, s_played->army)->GetName(), "");

        g_scenario->RequestNormalSave(kSaved);
        g_scenario->ProcessRequests();
        test::PlayGameDay();
        s_played->armyName = UnitOf(avaris, s_played->army)->GetName().Bytes();
        PlayUntil(s_played->due);
        s_played->improvements = CityOf(s_played->province).improvements;
    }

    static void TearDownTestSuite() {
        g_netSession = nullptr;
        test::EndDemoGame(g_scenario);
        for (CProvince& province : g_provinces)
            province.ClearNeighbours();
        delete s_played;
        s_played = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    // The game of the file as the main loop starts it, Avaris played here
    // (and the machine a guest of a network game when asked).
    static void Start(const char* file, CNetSession* guest = nullptr) {
        g_scenario.reset();
        g_scheduler.Clear();
        g_netSession = nullptr;
        if (guest) {
            guest->m_active = 1;
            guest->m_isHost = 0;
            g_netSession = guest;
        }
        g_countryController.fill(0);
        g_countryController[static_cast<size_t>(FindCountryByTag("ENG"))] = 1;
        g_scenario = std::make_unique<CScenario>(file, kSeed);
        ASSERT_EQ(g_gameStarted, 1) << file;
        RunDueMessages();
    }

    void TearDown() override { g_netSession = nullptr; }

    // What the game that played on did.
    struct Played {
        int32_t province = 0;
        bool bailiffOffered = false;
        CDate due;
        ObjectId army;
        std::string armyName;
        std::array<uint8_t, CCity::kImprovementCount> improvements{};
    };
    static Played* s_played;
    static test::ScopedGameDir* s_dir;
};

LoadedGameGoesOn::Played* LoadedGameGoesOn::s_played = nullptr;
test::ScopedGameDir* LoadedGameGoesOn::s_dir = nullptr;

// With city rights under way the window offers no bailiff beside them; the
// game that played on granted the city rights on their day. The loaded
// game has them under way with the same day and grants them then.
TEST_F(LoadedGameGoesOn, TheImprovementUnderWayIsFinishedAfterALoad) {
    ASSERT_NE(s_played, nullptr);
    EXPECT_FALSE(s_played->bailiffOffered);
    EXPECT_TRUE(s_played->improvements[CCity::IMPROVEMENT_CITYRIGHTS]);

    Start(kSaved);
    const CCity& city = CityOf(s_played->province);
    EXPECT_TRUE(city.IsImprovementUnderway());
    EXPECT_EQ(city.improvementBuilding, CCity::IMPROVEMENT_CITYRIGHTS);
    EXPECT_EQ(city.dateCompleted, s_played->due);
    EXPECT_FALSE(Avaris().CanBuildImprovement(s_played->province, CCity::IMPROVEMENT_BAILIFF));
    PlayUntil(s_played->due);
    EXPECT_EQ(CityOf(s_played->province).improvements, s_played->improvements);
    EXPECT_FALSE(CityOf(s_played->province).IsImprovementUnderway());
}

// The army raised on the day of the save has no name in the file; loaded on
// its own machine it takes, the next day, the name the game that played on
// gave it. A guest of a network game names nothing: the host's name comes
// over the network.
TEST_F(LoadedGameGoesOn, TheArmyRaisedOnTheDayOfTheSaveTakesItsName) {
    ASSERT_NE(s_played, nullptr);
    ASSERT_FALSE(s_played->armyName.empty());
    struct Case {
        const char* machine;
        bool guest;
    };
    for (const Case c : {Case{"alone", false}, Case{"a guest", true}}) {
        SCOPED_TRACE(c.machine);
        CNetSession session;
        Start(kSaved, c.guest ? &session : nullptr);
        const CUnit* army = UnitOf(Avaris(), s_played->army);
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->GetName(), "");
        bool renamed = false;
        g_scheduler.ForEachEvent([&renamed](COVEvent* event) {
            renamed = renamed || event->GetType() == EVT_RENAME_OBJECT;
        });
        EXPECT_EQ(renamed, !c.guest);
        if (!c.guest) {
            test::PlayGameDay();
            EXPECT_EQ(UnitOf(Avaris(), s_played->army)->GetName(), s_played->armyName);
        }
        // The game goes while the session it may write to stands.
        g_scenario.reset();
        g_netSession = nullptr;
    }
}

} // namespace
