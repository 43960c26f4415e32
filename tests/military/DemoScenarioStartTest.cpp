// The demo world's scenarios start with the game's own start-up on the
// generated world: no finding, the countries with their cities, the
// treaties standing, every army on land and every fleet at sea or in a port
// of its own; the revolt tables name the same homes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/MousePosition.h"
#include "net/Scheduler.h"
#include "platform/EventPump.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/Map.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int32_t kSeaTerrain = 5;

class DemoScenarioStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        test::CopyDemoWorld(m_dir.Path());
        test::BeginDemoGame();
    }

    void TearDown() override { test::EndDemoGame(m_scenario); }

    // Starts the scenario as the main loop does, with the country of the
    // number played by the human at this machine.
    void Start(const char* file, uint32_t player) {
        g_countryController[player] = 1;
        m_scenario = std::make_unique<CScenario>(file, 7);
        ASSERT_EQ(g_gameStarted, 1);
    }

    // The countries that hold at least one city.
    static std::vector<CCountry*> CountriesWithCities() {
        std::vector<CCountry*> out;
        for (CCountry* country : g_countries)
            if (country && country->m_cities.GetCount() > 0)
                out.push_back(country);
        return out;
    }

    // Every unit of every country, each army and fleet where it may stand.
    static void ExpectUnitsWhereTheyBelong(size_t& armies, size_t& fleets) {
        armies = fleets = 0;
        for (CCountry* country : g_countries) {
            if (!country)
                continue;
            for (CLinkedList<CUnit>* list : {&country->m_units, &country->m_unitsInDevelopment}) {
                list->ForEach([&](CUnit* unit) {
                    SCOPED_TRACE(country->GetTag() + " " + unit->GetName().Bytes());
                    const CProvince* at = GetProvince(unit->GetLocation());
                    if (unit->IsFleet()) {
                        ++fleets;
                        ASSERT_NE(at, nullptr);
                        const bool atSea = at->terrain == kSeaTerrain;
                        const bool ownPort = at->GetOwner() == country && at->portSeaZone > 0;
                        EXPECT_TRUE(atSea || ownPort) << "fleet at " << unit->GetLocation();
                        return;
                    }
                    ++armies;
                    if (static_cast<CLandUnit*>(unit)->GetCarrier())
                        return; // aboard its fleet
                    ASSERT_NE(at, nullptr);
                    EXPECT_NE(at->terrain, kSeaTerrain) << "army at " << unit->GetLocation();
                });
            }
        }
    }

    test::ScopedGameDir m_dir;
    test::BoxRecorder m_boxes;
    std::unique_ptr<CScenario> m_scenario;
};

TEST_F(DemoScenarioStartTest, TheKnownWorldStartsWithEveryNationInPlace) {
    Start("scenarios\\world_1492.ovg", 1);
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    EXPECT_EQ(ValidateScenario(), 0);
    EXPECT_EQ(g_globals.startDate.year, 1492);

    // Forty nations and more, each with its capital among its cities; no
    // province held by two.
    const std::vector<CCountry*> nations = CountriesWithCities();
    EXPECT_GE(nations.size(), 40u);
    std::set<int32_t> held;
    for (CCountry* country : nations) {
        SCOPED_TRACE(country->GetTag());
        const CProvince* capital = GetProvince(country->m_capital);
        ASSERT_NE(capital, nullptr);
        EXPECT_EQ(capital->GetOwner(), country);
        ASSERT_NE(capital->GetCity(), nullptr);
        EXPECT_TRUE(capital->GetCity()->IsCapital());
        EXPECT_NE(capital->terrain, kSeaTerrain);
        country->m_cities.ForEach([&](CCity* city) {
            EXPECT_TRUE(held.insert(city->GetLocation()).second) << city->GetLocation();
        });
        // The technology group follows the number.
        const uint32_t number = country->GetNumber();
        if (number == 7 || number == 13 || number == 32 || number == 42 || number == 60 ||
            number == 68) {
            EXPECT_EQ(country->m_technology.group, 1u);
        }
    }
    // The outlaws exist, and so do the natives the start-up makes.
    for (uint32_t number : {96u, 97u, 98u})
        EXPECT_NE(CountryOfNumber(number), nullptr) << number;
    // Some land is left to the natives.
    int32_t unheld = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->terrain != kSeaTerrain && !p->GetOwner() && p->natives > 0)
            ++unheld;
    }
    EXPECT_GT(unheld, 0);

    // The alliances and the war stand, also after the check for stale wars
    // that the game start runs.
    EndStaleWars();
    EXPECT_GE(g_alliances.size(), 3u);
    for (const auto& alliance : g_alliances) {
        EXPECT_GE(alliance->participants.size(), 2u) << alliance->name;
        for (uint32_t member : alliance->participants)
            EXPECT_NE(CountryOfNumber(member), nullptr) << alliance->name;
    }
    ASSERT_EQ(g_wars.size(), 1u);
    const CWar& war = *g_wars.front();
    ASSERT_TRUE(war.attackers && war.defenders);
    ASSERT_EQ(war.attackers->participants.size(), 1u);
    ASSERT_EQ(war.defenders->participants.size(), 1u);
    EXPECT_NE(CountryOfNumber(war.attackers->participants.front()), nullptr);
    EXPECT_NE(CountryOfNumber(war.defenders->participants.front()), nullptr);

    size_t armies = 0;
    size_t fleets = 0;
    ExpectUnitsWhereTheyBelong(armies, fleets);
    EXPECT_GE(armies, nations.size());
    EXPECT_GE(fleets, 10u);

    // The revolt definitions of the same nations name the same capitals and
    // technology groups, and their provinces rise for them; the revolt table
    // knows every tag.
    for (CCountry* country : nations) {
        SCOPED_TRACE(country->GetTag());
        const CCountryDefinition* definition = g_globals.RevoltDefinition(country->GetNumber());
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->capital, country->m_capital);
        EXPECT_EQ(definition->group, country->m_technology.group);
        EXPECT_EQ(GetProvince(country->m_capital)->revoltCountry,
                  static_cast<int32_t>(country->GetNumber()));
    }
    CRevoltTable revolts;
    EXPECT_EQ(revolts.Load("db\\revolt.csv"), 0u);
}

// In the known world every nation knows its own regions whole and the
// capital of every nation that borders it or shares a region with it: the
// diplomacy window lists those nations and the map lets the player pick
// them.
TEST_F(DemoScenarioStartTest, EveryNationKnowsItsRegionsAndItsNeighboursCapitals) {
    Start("scenarios\\world_1492.ovg", 25);
    for (CCountry* country : CountriesWithCities()) {
        SCOPED_TRACE(country->GetTag());
        const auto number = static_cast<size_t>(country->GetNumber());
        std::set<int32_t> regions;
        std::set<CCountry*> near;
        country->m_cities.ForEach([&](CCity* city) {
            const CProvince* held = GetProvince(city->GetLocation());
            regions.insert(held->region);
            for (const ProvinceNeighbour& link : held->neighbours)
                if (CCountry* owner = GetProvince(link.id)->GetOwner())
                    near.insert(owner);
        });
        int32_t known = 0;
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            known += p->discoveredBy[number] != 0;
            if (p->terrain == kSeaTerrain || p->region == 0 || !regions.count(p->region))
                continue;
            EXPECT_NE(p->discoveredBy[number], 0) << "province " << id << " of its region";
            if (p->GetOwner())
                near.insert(p->GetOwner());
        }
        for (CCountry* other : near)
            if (other != country && other->m_capital > 0) {
                EXPECT_NE(GetProvince(other->m_capital)->discoveredBy[number], 0)
                    << "the capital of " << other->GetTag();
            }
        EXPECT_GE(known, 20) << "a nation sees more than its own corner";
    }
}

// A game started after another in the same run: the clock still shows the
// day the first one ended, yet every country of the new game, the one at war
// from the start among them, counts its last peace from the new game's first
// day, and so does the clock.
TEST_F(DemoScenarioStartTest, ASecondGameIsDatedFromItsOwnStart) {
    g_gameTimer->SetDate(CDate(20, 0, 1563));
    Start("scenarios\\world_1492.ovg", 25);
    EXPECT_TRUE(g_gameTimer->GetDate() == CDate(0, 0, 1492));
    ASSERT_EQ(g_wars.size(), 1u);
    const uint32_t attacker = g_wars.front()->attackers->participants.front();
    bool sawAttacker = false;
    for (CCountry* country : CountriesWithCities()) {
        SCOPED_TRACE(country->GetTag());
        sawAttacker = sawAttacker || country->GetNumber() == attacker;
        EXPECT_EQ(country->m_lastPeace.GetDayCount(), CDate(0, 0, 1492).GetDayCount());
    }
    EXPECT_TRUE(sawAttacker);
}

// A second game of the run starts its map as the first did: the view at
// (0, 0) and not zoomed, wherever the game before left it, and the pointer
// resting at the screen's edge scrolls on the new game's first frame, as on
// the first game's (its clock's count starts again).
TEST_F(DemoScenarioStartTest, ASecondGameStartsItsMapAsTheFirstDid) {
    CMap map;
    platform::SetPointerInWindow(true);
    g_mousePos = {0, 300};
    auto payload = std::make_unique<COVEventData>(20);
    payload->SetTypeId(EVT_TIMER_TICK_LOOP);
    COVEvent tick(std::move(payload));
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        m_scenario.reset();
        Start("scenarios\\amber_coast.ovg", 1);
        EXPECT_EQ(g_viewCentreX, 0);
        EXPECT_EQ(g_viewCentreY, 0);
        EXPECT_EQ(g_zoomShift, 0);
        map.HandleMessage(tick);
        EXPECT_EQ(g_viewCentreX, kMapWidth - 32);
        g_zoomShift = 2;
        SetViewCentre(5000, 3000);
    }
    g_mousePos = {};
}

TEST_F(DemoScenarioStartTest, TheAmberCoastStartsOnOneStretchOfCoast) {
    Start("scenarios\\amber_coast.ovg", 1);
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    // The clock stands at the scenario's first day (the notices of the start
    // are dated by it), not at the calendar's zero.
    const CDate today = CScenario::GetGameDate();
    EXPECT_EQ(today.year, 1560);
    EXPECT_EQ(today.month, g_globals.startDate.month);
    EXPECT_EQ(today.day, g_globals.startDate.day);
    EXPECT_EQ(ValidateScenario(), 0);
    ASSERT_EQ(CountriesWithCities().size(), 3u);

    // The three realms with their homes; the mission's islands are HAB's.
    CCountry* eng = CountryOfNumber(1);
    CCountry* fra = CountryOfNumber(2);
    CCountry* hab = CountryOfNumber(3);
    ASSERT_TRUE(eng && fra && hab);
    EXPECT_EQ(eng->m_ownedProvinces.GetCount(), 2u);
    EXPECT_EQ(fra->m_ownedProvinces.GetCount(), 1u);
    EXPECT_EQ(hab->m_ownedProvinces.GetCount(), 2u);
    hab->m_missionArea.ForEach(
        [&](int32_t id) { EXPECT_EQ(GetProvince(id)->GetOwner(), hab) << id; });
    // The squadron lies in the sea zone of Avaris's port.
    CUnit* squadron = nullptr;
    eng->m_units.ForEach([&](CUnit* unit) {
        if (unit->IsFleet())
            squadron = unit;
    });
    ASSERT_NE(squadron, nullptr);
    EXPECT_EQ(squadron->GetLocation(), GetProvince(eng->m_capital)->portSeaZone);

    size_t armies = 0;
    size_t fleets = 0;
    ExpectUnitsWhereTheyBelong(armies, fleets);
    EXPECT_EQ(fleets, 1u);
    EXPECT_EQ(armies, 4u); // the marines aboard, the marching army, two of FRA's
}

} // namespace
