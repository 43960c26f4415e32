// The host's month of a network game on the generated world's 1492
// scenario (every province and country of the map): the host takes its own
// world-state hash as the month turns and keeps it, then receives and
// compares the hash of each of fifteen guests, the most a session holds
// (CNetSession::NoteMonthTurn, the receiving check and CompareGuestMonth),
// against the world-state hash alone. BM_MonthHashRatio times both in
// interleaved rounds (tests/bench/Rounds.h) and reports the median ratio =
// the host's month / the hash alone; the goal is 1.05 or less: comparing
// the guests' months costs the host no more than its own hash. Each
// benchmark begins a new game at January 1492 and a walk past the
// calendar's last month begins another, so that no benchmark's months go
// on from where another's iterations left them (a guest's month after
// 1793 is refused, not compared).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "engine/Date.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/MonthHashes.h"
#include "net/NetEvent.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "tests/bench/Rounds.h"
#include "world/Scenario.h"

namespace {

constexpr double kGoalRatio = 1.05;
constexpr uint32_t kGuests = kNetMaxSlots - 1;

// The generated world, started once, and a host with its guests joined
// over the loopback hub.
struct World {
    World() {
        BuildKeywordIndex();
        test::CopyDemoWorld(dir.Path());
        test::BeginDemoGame();
        scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
        platform::net::NetConfig config;
        config.port = 0;
        config.clock = [] { return uint64_t{0}; };
        auto hostNetwork = hub.CreateNetwork(config);
        platform::net::SessionDesc desc;
        desc.name = "Months";
        desc.maxPlayers = kNetMaxSlots;
        hostNetwork->Host(desc, "Host");
        const std::string address = "127.0.0.1:" + std::to_string(hostNetwork->Port());
        for (uint32_t i = 0; i < kGuests; ++i) {
            guests.push_back(hub.CreateNetwork(config));
            guests.back()->Join(address, 0, "Guest");
        }
        host = std::make_unique<CNetSession>(std::move(hostNetwork));
        host->m_active = 1;
        host->m_isHost = 1;
        host->m_slotCount = static_cast<int32_t>(kNetMaxSlots);
        host->m_localSlot = 0;
        host->m_localPlayerId = host->GetNetwork()->LocalPlayer();
        for (uint32_t i = 0; i < kNetMaxSlots; ++i) {
            NetSlot& slot = host->GetSlot(i);
            slot.playerId = i == 0 ? host->m_localPlayerId : guests[i - 1]->LocalPlayer();
            slot.name = i == 0 ? "Host" : "Guest";
            slot.country = static_cast<int32_t>(i + 1);
            slot.ready = slot.started = slot.present = 1;
        }
        g_netSession = host.get();
    }

    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    std::unique_ptr<CScenario> scenario;
    platform::net::LoopbackHub hub;
    std::vector<std::unique_ptr<platform::net::Network>> guests;
    std::unique_ptr<CNetSession> host;
    int32_t month = 0;

    // A new game: its first month next, none kept or compared.
    void NewGame() {
        host->BeginStartup();
        month = MonthNumber(kFirstYear, 0);
    }
};

// The world, its game begun anew for the benchmark that asks.
World& NewGame() {
    static World world;
    world.NewGame();
    return world;
}

// The host's month: its own hash kept, then each guest's, as the network
// brings it, checked and compared. The calendar's last month is followed
// by a new game's first.
void HostMonth(World& world) {
    if (world.month > MonthNumber(kLastYear, 0))
        world.NewGame();
    const int32_t month = world.month++;
    world.host->NoteMonthTurn(CDate(0, month % 12, month / 12));
    const uint64_t hash = *world.host->MonthHashes().Find(month);
    COVDataEvent message(EVT_MONTH_HASH, g_broadcastId);
    message.Payload().Set(MonthHashPayload::kYear, static_cast<uint32_t>(month / 12));
    message.Payload().Set(MonthHashPayload::kMonth, static_cast<uint32_t>(month % 12));
    message.Payload().Set(MonthHashPayload::kHashLow, static_cast<uint32_t>(hash));
    message.Payload().Set(MonthHashPayload::kHashHigh, static_cast<uint32_t>(hash >> 32));
    const std::vector<uint8_t> block = COVNetEvent(message).GetBlock();
    for (uint32_t i = 1; i <= kGuests; ++i)
        if (std::unique_ptr<COVEvent> received =
                ReceiveEvent(block.data(), block.size(), world.host->GetSlot(i).playerId))
            world.host->HandleEvent(*received);
}

void BM_HostMonth(benchmark::State& state) {
    World& world = NewGame();
    for (auto _ : state)
        HostMonth(world);
}
BENCHMARK(BM_HostMonth)->Unit(benchmark::kMillisecond);

void BM_WorldStateHash(benchmark::State& state) {
    NewGame();
    for (auto _ : state)
        benchmark::DoNotOptimize(WorldStateHash());
}
BENCHMARK(BM_WorldStateHash)->Unit(benchmark::kMillisecond);

void BM_MonthHashRatio(benchmark::State& state) {
    World& world = NewGame();
    bench::Rounds rounds;
    for (auto _ : state)
        rounds.Run([&] { HostMonth(world); }, [&] { benchmark::DoNotOptimize(WorldStateHash()); });
    const double ratio = rounds.MedianRatio();
    rounds.Report(state, "ratio", kGoalRatio);
    state.SetLabel(ratio <= kGoalRatio ? "the month compared within its goal"
                                       : "the month compared slower than its goal");
    const bool allCompared = world.host->MonthHashes().LastCompared(kGuests) == world.month - 1 &&
                             world.host->GetSlot(kGuests).present;
    if (!allCompared)
        state.SkipWithError("the guests' months were not compared as the host's own");
}
BENCHMARK(BM_MonthHashRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
