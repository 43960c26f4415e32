// The yearly assignment of every province to its best centre of trade
// (CCotCalc::AssignAllProvinces over the 1473 records with 58 centres) against a
// plain loop over arrays doing the same rating in the same run. The world is
// made here: a 64 x 23 grid of land provinces owned by 40 countries, a
// centre seated in every 25th. BM_CotAssignRatio times both in interleaved
// rounds (tests/bench/Rounds.h) and reports the median ratio = AssignAllProvinces time / plain
// time; the goal is a ratio of 2.0 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/LinkedList.h"
#include "tests/bench/Rounds.h"
#include "world/CentreOfTrade.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr double kGoalRatio = 2.0;
constexpr int32_t kCountries = 40;
constexpr int32_t kColumns = 64;
constexpr int32_t kCellWidth = 296;
constexpr int32_t kCellHeight = 317;

// Stands in for a CCountry: its address is cast to CCountry* and handed to the provinces as their
// owner. It holds nothing but the two lists, so a CCountry that comes from here may be used only
// as a handle passed to the hooks set in MakeWorld, which cast it back.
struct FakeCountry {
    CIntList owned;
    CIntList controlled;
};
// A country's number is its index here, so elements must not move. OwnerOf gives 1 to 40, so slot
// 0 owns nothing.
std::array<FakeCountry, kCountrySlots> g_fakes;
std::array<float, kProvinceSlots> g_tradeValue{};

// Neighbouring ids get different owners: 39 gives 40, 40 gives 1, 41 gives 2.
int32_t OwnerOf(int32_t id) {
    return id % kCountries + 1;
}

// Builds the world once.
void MakeWorld() {
    static const bool made = [] {
        // The number is the distance from the start of g_fakes: the address of g_fakes[5] gives 5.
        // The hooks are set before the first SetOwner below, which is already given fakes.
        g_provinceCountries.numberOf = [](const CCountry& country) {
            return static_cast<int32_t>(reinterpret_cast<const FakeCountry*>(&country) -
                                        g_fakes.data());
        };
        g_provinceCountries.provinceList = [](CCountry& country, bool controlled) {
            auto& fake = reinterpret_cast<FakeCountry&>(country);
            return controlled ? &fake.controlled : &fake.owned;
        };
        // Reads the same array that MakePlain copies from, so both sides rate equal trade values.
        g_cotProvinceValues.tradeValue = [](const CProvince& province) {
            return g_tradeValue[static_cast<size_t>(province.GetNumber())];
        };
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince& province = g_provinces[static_cast<size_t>(id)];
            // Evaluated left to right: id 66 is column 1, row 1, so x is 296 and y is 317, and its
            // box runs to 591 and 633. The box's last pixel is included, hence the - 1 below.
            const int32_t x = (id - 1) % kColumns * kCellWidth;
            const int32_t y = (id - 1) / kColumns * kCellHeight;
            province.terrain = 0;
            province.box = {x, y, x + kCellWidth - 1, y + kCellHeight - 1};
            province.SetOwner(
                reinterpret_cast<CCountry*>(&g_fakes[static_cast<size_t>(OwnerOf(id))]));
            g_tradeValue[static_cast<size_t>(id)] = static_cast<float>(id % 17);
        }
        g_cotCalc.Clear();
        // Seats go to 1, 26, 51 and so on until the slots or the ids run out. Steps of 25 over 40
        // owners come round after eight seats, so only eight countries own a centre and the
        // others' provinces choose among foreign ones.
        for (int32_t id = 1; id <= kLastProvinceId && g_cotCalc.GetCount() < CCotCalc::kSlotCount;
             id += 25)
            g_cotCalc.AddCentreOfTrade(CCotCalc::NewCentreOfTrade(id));
        return true;
    }();
    (void)made;
}

int32_t RunAssign() {
    g_cotCalc.AssignAllProvinces();
    int32_t assigned = 0;
    for (const CProvince& province : g_provinces)
        assigned += province.centreOfTrade ? 1 : 0;
    return assigned;
}

// The same ratings over plain arrays: the seats' centres, owners and trade
// values copied out once.
struct Plain {
    // Parallel vectors: index k is the centre's slot in g_cotCalc in each of them.
    std::vector<int32_t> seat;
    std::vector<float> x, y, value;
    std::vector<int32_t> owner;
};

// Needs MakeWorld to have run, since it reads the centres and trade values set there.
Plain MakePlain() {
    Plain plain;
    for (int32_t slot = 0; slot < g_cotCalc.GetCount(); ++slot) {
        const int32_t seat = g_cotCalc.GetSlot(slot)->GetProvinceId();
        MapPoint centre;
        GetProvinceCentre(centre, seat);
        plain.seat.push_back(seat);
        plain.x.push_back(static_cast<float>(centre.x));
        plain.y.push_back(static_cast<float>(centre.y));
        plain.value.push_back(g_tradeValue[static_cast<size_t>(seat)]);
        plain.owner.push_back(OwnerOf(seat));
    }
    return plain;
}

// On return best holds, by province id, the index of the chosen centre, or -1. The caller keeps
// the vector between runs so that its storage is reused.
int32_t RunPlain(const Plain& plain, std::vector<int32_t>& best) {
    int32_t assigned = 0;
    best.assign(kProvinceSlots, -1);
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        // A seat is not rated: it keeps -1 and is left out of the count.
        if (std::find(plain.seat.begin(), plain.seat.end(), id) != plain.seat.end())
            continue;
        MapPoint centre;
        GetProvinceCentre(centre, id);
        const int32_t owner = OwnerOf(id);
        float bestRating = 0.0f;
        for (size_t k = 0; k < plain.seat.size(); ++k) {
            // The 1000 for a centre of the same owner outweighs trade value: an own centre of
            // value 0 scores 1007 and a foreign one of value 16 scores 39, so the foreign one must
            // be over 25 times nearer to win.
            float score = 2.0f * plain.value[k] + 7.0f;
            if (plain.owner[k] == owner)
                score += 1000.0f;
            // The map wraps round from east to west, so a gap wider than half of it is measured
            // the other way; y does not wrap.
            float dx = std::abs(plain.x[k] - static_cast<float>(centre.x));
            if (dx > static_cast<float>(kMapWidth / 2))
                dx = static_cast<float>(kMapWidth) - dx;
            const float dy = plain.y[k] - static_cast<float>(centre.y);
            // The floor of 1 avoids dividing by zero when the points coincide.
            const float rating = score / std::max(1.0f, std::sqrt(dx * dx + dy * dy));
            // Strictly greater, so on a tie the lower slot keeps the province.
            if (rating > bestRating) {
                bestRating = rating;
                best[static_cast<size_t>(id)] = static_cast<int32_t>(k);
            }
        }
        assigned += best[static_cast<size_t>(id)] >= 0 ? 1 : 0;
    }
    return assigned;
}

void BM_CotAssignAll(benchmark::State& state) {
    MakeWorld();
    // Nothing is cleared between iterations: each run assigns over the result of the last.
    for (auto _ : state)
        benchmark::DoNotOptimize(RunAssign());
    state.SetItemsProcessed(state.iterations() * kProvinceSlots);
}
BENCHMARK(BM_CotAssignAll)->Unit(benchmark::kMicrosecond);

void BM_PlainAssignAll(benchmark::State& state) {
    MakeWorld();
    // Copied before the loop, so that the timing covers the rating alone.
    const Plain plain = MakePlain();
    std::vector<int32_t> best;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunPlain(plain, best));
    state.SetItemsProcessed(state.iterations() * kProvinceSlots);
}
BENCHMARK(BM_PlainAssignAll)->Unit(benchmark::kMicrosecond);

void BM_CotAssignRatio(benchmark::State& state) {
    MakeWorld();
    const Plain plain = MakePlain();
    std::vector<int32_t> best;
    bench::Rounds rounds;
    for (auto _ : state)
        rounds.Run([&] { benchmark::DoNotOptimize(RunAssign()); },
                   [&] { benchmark::DoNotOptimize(RunPlain(plain, best)); });
    state.SetLabel(rounds.Report(state, "ratio", kGoalRatio)
                       ? "AssignAllProvinces within its goal"
                       : "AssignAllProvinces slower than its goal");
}
BENCHMARK(BM_CotAssignRatio)->Unit(benchmark::kMicrosecond);

} // namespace
