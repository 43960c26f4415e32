// One month of the whole world's economy: every country's monthly update
// on the generated world's 1492 scenario, against a plain loop that reads
// the same province and country records once and books a month's money in
// the same run. BM_MonthEconomyRatio times both in interleaved rounds
// (tests/bench/Rounds.h) and reports the median ratio = month
// time / plain time; the goal is a ratio of 25.0 or less (the month also
// recomputes manpower, grows the cities, invests in five tracks and drifts
// every pair of relations). Each benchmark starts the scenario anew: the
// months another benchmark ran would leave it a later world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "tests/bench/Rounds.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr double kGoalRatio = 25.0;

// The generated world as its scenario starts.
struct World {
    World() {
        BuildKeywordIndex();
        test::CopyDemoWorld(dir.Path());
        test::BeginDemoGame();
        scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
    }
    ~World() { test::EndDemoGame(scenario); }

    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    std::unique_ptr<CScenario> scenario;
};

// The world started anew, the one before ended first.
void StartWorld() {
    static std::unique_ptr<World> world;
    world.reset();
    world = std::make_unique<World>();
    // The world goes before the statics its start made: a function given
    // to atexit runs before the statics made before it was given.
    std::atexit([] { world.reset(); });
}

int32_t RunMonth() {
    int32_t countries = 0;
    const CDate today = g_gameTimer->GetDate();
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        COVTimerEvent event(EVT_TIMER_MONTH, country->GetId(), today);
        country->HandleMessage(event);
        ++countries;
    }
    g_scheduler.Clear();
    return countries;
}

// The same records touched once: for each country the provinces it owns
// and controls with their tax, its cities' populations, every other
// country's track levels, summed.
float RunPlain() {
    float total = 0.0f;
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        const int32_t self = static_cast<int32_t>(country->GetNumber());
        float tax = 0.0f;
        for (int32_t id = 0; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            if (province.GetOwnerNumber() == self && province.GetControllerNumber() == self &&
                !province.looted && province.GetCity())
                tax += static_cast<float>(province.tax) * 0.083333336f;
        }
        float people = 0.0f;
        country->m_cities.ForEach([&people](CCity* city) { people += city->GetPopulation(); });
        int32_t levels = 0;
        for (const CCountry* other : g_countries)
            if (other)
                levels += other->m_technology.land.level + other->m_technology.naval.level;
        total += tax + people * 0.000001f + static_cast<float>(levels);
    }
    return total;
}

void BM_MonthEconomy(benchmark::State& state) {
    StartWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunMonth());
}
BENCHMARK(BM_MonthEconomy)->Unit(benchmark::kMicrosecond);

void BM_PlainMonth(benchmark::State& state) {
    StartWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunPlain());
}
BENCHMARK(BM_PlainMonth)->Unit(benchmark::kMicrosecond);

void BM_MonthEconomyRatio(benchmark::State& state) {
    StartWorld();
    bench::Rounds rounds;
    for (auto _ : state)
        rounds.Run([&] { benchmark::DoNotOptimize(RunMonth()); },
                   [&] { benchmark::DoNotOptimize(RunPlain()); });
    const double ratio = rounds.MedianRatio();
    rounds.Report(state, "ratio", kGoalRatio);
    state.SetLabel(ratio <= kGoalRatio ? "the month within its goal"
                                       : "the month slower than its goal");
}
BENCHMARK(BM_MonthEconomyRatio)->Unit(benchmark::kMicrosecond);

} // namespace
