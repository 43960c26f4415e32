// FindPath over the demo world's province graph, loaded by the game's own
// loaders (the bounding boxes, the neighbour lists and the province table
// from the generated world, the step costs from its terrain table), for a
// fixed set of random province pairs, against the same best-first search
// written plainly: the same step costs and distance estimate, the same rule
// for reaching a province again, over std::priority_queue and plain arrays.
// BM_PathSearchRatio times both over the same pairs in interleaved rounds
// (tests/bench/Rounds.h) and reports the median ratio = FindPath time /
// plain search time; the goal is a ratio of 1.5 or less.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "military/StartupTables.h"
#include "tests/TestSupport.h"
#include "tests/bench/Rounds.h"
#include "world/MapTables.h"
#include "world/PathSearch.h"
#include "world/Province.h"
#include "world/ProvinceTable.h"

namespace {

constexpr int kPairs = 2000;
constexpr double kGoalRatio = 1.5;

// The province records as a game starts them in the demo world: the map
// tables first (boxes and neighbour lists), then the province table, which
// reads the neighbours again by province kind and adds the straits. Empty
// when all loaded; else what failed.
const std::string& LoadWorld() {
    static const std::string problem = [] {
        test::InFolder game{test::DemoWorldDir()};
        if (!LoadBoundBoxes(kBoundBoxFile))
            return std::string("no bounding boxes");
        if (!LoadAdjacency(kAdjacencyFile))
            return std::string("no neighbour lists");
        if (!LoadProvinces())
            return "no province table: " + GetProvinceLoadError();
        if (!LoadTerrainTypes())
            return std::string("no terrain table");
        return std::string();
    }();
    return problem;
}

// False (the benchmark skipped with the reason) when the world did not load.
bool WorldReady(benchmark::State& state) {
    if (LoadWorld().empty())
        return true;
    state.SkipWithError(LoadWorld().c_str());
    return false;
}

std::vector<std::pair<int32_t, int32_t>> MakePairs() {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    GameSrand(1492);
    while (static_cast<int>(pairs.size()) < kPairs) {
        const int32_t a = 1 + (GameRand() * 32768 + GameRand()) % kLastProvinceId;
        const int32_t b = 1 + (GameRand() * 32768 + GameRand()) % kLastProvinceId;
        if (a != b)
            pairs.emplace_back(a, b);
    }
    return pairs;
}

// All pairs through FindPath with the any-route strategy; the route
// lengths summed.
size_t RunFindPath(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    CAnyRoutePath route;
    size_t steps = 0;
    for (const auto& [a, b] : pairs)
        if (FindPath(route, nullptr, g_provinces[static_cast<size_t>(a)],
                     g_provinces[static_cast<size_t>(b)]))
            steps += route.GetCount();
    return steps;
}

// The plain baseline: the best-first search FindPath makes, written plainly.
// A province is ordered by its cost so far plus the distance estimate to
// the goal; a province reached again at a lower cost is opened again; the
// search ends when the goal is taken from the open set, and the route is
// walked back along the parents.
size_t RunPlainSearch(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::vector<float> cost(kProvinceSlots);
    std::vector<int32_t> parent(kProvinceSlots);
    std::vector<uint8_t> reached(kProvinceSlots);
    std::vector<int32_t> touched;
    touched.reserve(kProvinceSlots);
    size_t steps = 0;
    using Entry = std::pair<float, int32_t>; // estimate, province
    for (const auto& [start, goal] : pairs) {
        const CProvince& goalProvince = g_provinces[static_cast<size_t>(goal)];
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        auto reach = [&](int32_t id, float c, int32_t from) {
            if (!reached[static_cast<size_t>(id)])
                touched.push_back(id);
            reached[static_cast<size_t>(id)] = 1;
            cost[static_cast<size_t>(id)] = c;
            parent[static_cast<size_t>(id)] = from;
            open.emplace(
                c + PathDistanceEstimate(g_provinces[static_cast<size_t>(id)], goalProvince), id);
        };
        reach(start, 0.0f, 0);
        bool found = false;
        while (!open.empty()) {
            const auto [estimate, id] = open.top();
            open.pop();
            const float c = cost[static_cast<size_t>(id)];
            if (estimate >
                c + PathDistanceEstimate(g_provinces[static_cast<size_t>(id)], goalProvince))
                continue; // reached again more cheaply since
            if (id == goal) {
                found = true;
                break;
            }
            const CProvince& from = g_provinces[static_cast<size_t>(id)];
            for (int32_t i = 0; i < from.neighbourCount; ++i) {
                const ProvinceNeighbour& link = from.neighbours[static_cast<size_t>(i)];
                if (link.id == parent[static_cast<size_t>(id)] || link.id <= 0)
                    continue;
                const CProvince& to = g_provinces[static_cast<size_t>(link.id)];
                const float next = c + BasePathStepCost(nullptr, from, to, link);
                if (reached[static_cast<size_t>(link.id)] &&
                    !(cost[static_cast<size_t>(link.id)] > next))
                    continue;
                reach(link.id, next, id);
            }
        }
        if (found)
            for (int32_t id = goal; id != start && id != 0; id = parent[static_cast<size_t>(id)])
                ++steps;
        for (const int32_t id : touched)
            reached[static_cast<size_t>(id)] = 0;
        touched.clear();
    }
    return steps;
}

void BM_FindPath(benchmark::State& state) {
    if (!WorldReady(state))
        return;
    const auto pairs = MakePairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunFindPath(pairs));
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMillisecond);

void BM_PlainSearch(benchmark::State& state) {
    if (!WorldReady(state))
        return;
    const auto pairs = MakePairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunPlainSearch(pairs));
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond);

// Both over the same pairs in interleaved rounds; both find routes of the
// same total length.
void BM_PathSearchRatio(benchmark::State& state) {
    if (!WorldReady(state))
        return;
    const auto pairs = MakePairs();
    size_t findPathSteps = 0;
    size_t plainSteps = 0;
    bench::Rounds rounds;
    for (auto _ : state)
        rounds.Run([&] { findPathSteps = RunFindPath(pairs); },
                   [&] { plainSteps = RunPlainSearch(pairs); });
    state.counters["steps"] = static_cast<double>(findPathSteps);
    state.counters["plain_steps"] = static_cast<double>(plainSteps);
    state.SetLabel(rounds.Report(state, "ratio", kGoalRatio) ? "FindPath within its goal"
                                                             : "FindPath slower than its goal");
}
BENCHMARK(BM_PathSearchRatio)->Unit(benchmark::kMillisecond);

} // namespace
