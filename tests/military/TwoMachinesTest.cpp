// Two machines of one network game, a host and a client, in this program
// over the loopback hub, play the generated world's known world of 1492 and
// hold the same world after two years. The host's clock decides the days
// (one day per message, as the clock sends them) and every roll of the host
// travels as a message; the client only follows what it receives.
//
// The world is the program's own global state, so the machines run one
// after the other: the host plays its two years and its messages wait in the
// hub's queues; then the world is started afresh as the client's, which
// takes the messages in the order they arrived. A follower that depends only
// on what it receives ends where the host ended, whenever it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "military/StartupTables.h"
#include "military/combat/Battle.h"
#include "military/combat/Siege.h"
#include "military/server/UnitServer.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int kMonths = 24;
constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;

class TwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Two machines", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        StopGame();
        LeaveMachines();
    }

    // Starts the scenario (or saved game) as the main loop does on the
    // machine: the slot's country played here, the other one at the other
    // machine. Whether it started.
    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession& session,
                                                              const char* file = test::kWorld1492) {
        return test::StartMachineGame(&session, kHostCountry, kClientCountry, file);
    }

    static void StopGame() { test::StopMachineGame(); }

    static int MonthsSince(const CDate& start) {
        const CDate now = g_gameTimer->GetDate();
        return (now.year - start.year) * 12 + (now.month - start.month);
    }

    test::BoxRecorder m_boxes;
};

TEST_F(TwoMachinesTest, HostAndClientHoldTheSameWorldAfterTwoYears) {
    // The host: its clock sends a day at a time until two years have passed.
    ASSERT_TRUE(StartGame(*m_host));
    const CDate start = g_gameTimer->GetDate();
    ASSERT_EQ(start.year, 1492) << (m_boxes.texts.empty() ? "" : m_boxes.texts.front());
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    std::string startText;
    ASSERT_EQ(WriteGameToMemory(startText), FIELD_WRITTEN);
    int days = 0;
    while (MonthsSince(start) < kMonths && days < 800) {
        PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        ++days;
    }
    ASSERT_EQ(MonthsSince(start), kMonths);
    const CDate hostDate = g_gameTimer->GetDate();
    std::string hostText;
    ASSERT_EQ(WriteGameToMemory(hostText), FIELD_WRITTEN);
    const uint64_t hostHash = Xxh64(hostText);
    EXPECT_NE(hostHash, Xxh64(startText)) << "two years changed nothing";
    StopGame();

    // The client: the same scenario, then every message of the host in the
    // order it arrived.
    ASSERT_TRUE(StartGame(*m_client));
    FollowOnClient(hostStart);
    std::string clientStart;
    ASSERT_EQ(WriteGameToMemory(clientStart), FIELD_WRITTEN);
    if (clientStart != startText) {
        KeepForDiff(startText, "orvandel_host_start.ovg");
        KeepForDiff(clientStart, "orvandel_client_start.ovg");
    }
    EXPECT_EQ(Xxh64(clientStart), Xxh64(startText)) << "the machines started from different worlds";
    platform::net::Message message;
    int received = 0;
    while (m_client->GetNetwork()->Receive(message)) {
        m_client->HandleNetworkMessage(message);
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        received += message.kind == platform::net::MessageKind::Data;
    }
    EXPECT_GE(received, days);
    EXPECT_EQ(g_gameTimer->GetDate(), hostDate);
    std::string clientText;
    ASSERT_EQ(WriteGameToMemory(clientText), FIELD_WRITTEN);
    const uint64_t clientHash = Xxh64(clientText);
    if (clientHash != hostHash) {
        KeepForDiff(hostText, "orvandel_host.ovg");
        KeepForDiff(clientText, "orvandel_client.ovg");
    }
    EXPECT_EQ(WorldStateHashText(clientHash), WorldStateHashText(hostHash))
        << "saved games kept in " << test::FailureFolder().string();
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

} // namespace

namespace {

// A land (or sea) province two steps from the province, of the same kind;
// 0 when none.
int32_t TwoStepsAway(int32_t from) {
    const CProvince* start = GetProvince(from);
    if (!start || from < kFirstProvinceId)
        return 0;
    const bool sea = start->IsSea();
    for (int32_t i = 0; i < start->neighbourCount; ++i) {
        const CProvince* next = GetProvince(start->neighbours[static_cast<size_t>(i)].id);
        if (!next || next->IsSea() != sea)
            continue;
        for (int32_t j = 0; j < next->neighbourCount; ++j) {
            const int32_t id = next->neighbours[static_cast<size_t>(j)].id;
            const CProvince* far = GetProvince(id);
            if (far && id != from && far->IsSea() == sea && !start->IsNeighbour(id))
                return id;
        }
    }
    return 0;
}

// The host orders the first units of every country two provinces away;
// the orders go through the unit lists as a player's would.
int OrderCampaign() {
    int orders = 0;
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        std::vector<CUnit*> units;
        country->m_units.ForEach([&units](CUnit* unit) {
            if (units.size() < 3)
                units.push_back(unit);
        });
        for (CUnit* unit : units) {
            const int32_t destination = TwoStepsAway(unit->GetLocation());
            if (!destination)
                continue;
            CUnitList one;
            one.AddTail(unit);
            one.MoveTo(destination);
            ++orders;
        }
    }
    return orders;
}

using test::RunAndSend;

// The other army of the owner in the army's province, the last in the
// owner's list; null when none.
CUnit* OtherArmyBeside(const CUnit& army) {
    CUnit* other = nullptr;
    army.GetOwner()->m_units.ForEach([&](CUnit* unit) {
        if (unit != &army && unit->IsArmy() && unit->GetLocation() == army.GetLocation())
            other = unit;
    });
    return other;
}

void RequestTransfer(uint32_t type, const CUnit& from, const CUnit& to, uint32_t amount) {
    auto request = std::make_unique<COVDataEvent>(type, g_unitRequestsId);
    request->Payload().Set(UnitTransferRequestPayload::kFrom, from.GetId());
    request->Payload().Set(UnitTransferRequestPayload::kTo, to.GetId());
    request->Payload().Set(UnitTransferRequestPayload::kAmount, amount);
    ExecuteAndSendEvent(std::move(request));
}

struct Reorganised {
    int splits = 0;
    int transfers = 0;
    int merges = 0;
};

// The host reorganises the first idle army of a number of countries as a
// player's windows would: it splits the army, sends troops from the new
// army back to the old one and, in every other country, merges the two
// again. A transfer to an army of another country in another province is
// refused and changes nothing.
Reorganised ReorganiseArmies(int countries) {
    Reorganised done;
    CUnit* foreign = nullptr;
    for (CCountry* country : g_countries) {
        if (!country || done.splits >= countries)
            continue;
        CUnit* army = nullptr;
        country->m_units.ForEach([&army](CUnit* unit) {
            if (!army && unit->IsArmy() && unit->GetStrength(2) >= 4000.0f &&
                unit->CanReorganise() && !OtherArmyBeside(*unit))
                army = unit;
        });
        if (!army)
            continue;
        SendRequestSplitArmy(army->GetId());
        RunAndSend();
        CUnit* split = OtherArmyBeside(*army);
        if (!split)
            continue;
        ++done.splits;
        const float before = army->GetStrength(2);
        RequestTransfer(EVT_REQUEST_TRANSFER_INFANTRY, *split, *army, 1000);
        RunAndSend();
        done.transfers += army->GetStrength(2) > before ? 1 : 0;
        if (foreign && foreign->GetLocation() != split->GetLocation()) {
            const float kept = split->GetStrength(2);
            RequestTransfer(EVT_REQUEST_TRANSFER_INFANTRY, *split, *foreign, 1000);
            RunAndSend();
            EXPECT_EQ(split->GetStrength(2), kept) << "a transfer across the map went ahead";
        }
        foreign = army;
        if (done.splits % 2 == 0) {
            const ObjectId gone = split->GetId();
            SendRequestMerge({army->GetId(), gone});
            RunAndSend();
            done.merges += ResolveId(gone) == nullptr ? 1 : 0;
        }
    }
    return done;
}

std::map<std::pair<uint16_t, uint32_t>, int32_t> UnitLocations() {
    std::map<std::pair<uint16_t, uint32_t>, int32_t> locations;
    for (CCountry* country : g_countries)
        if (country)
            country->m_units.ForEach([&locations](CUnit* unit) {
                locations[{unit->GetId().type, unit->GetId().number}] = unit->GetLocation();
            });
    return locations;
}

// Whether any unit of any country has a path left.
bool AnyUnitMoving() {
    bool moving = false;
    for (CCountry* country : g_countries)
        if (country)
            country->m_units.ForEach(
                [&moving](CUnit* unit) { moving = moving || !unit->IsPathEmpty(); });
    return moving;
}

// A campaign on the host: the units' provinces before and after, and what
// the host's world holds at the end.
struct CampaignRun {
    std::map<std::pair<uint16_t, uint32_t>, int32_t> before;
    std::map<std::pair<uint16_t, uint32_t>, int32_t> after;
    std::string hostText;
};

} // namespace

class TwoMachinesCampaignTest : public TwoMachinesTest {
protected:
    // The host reorganises its armies (splits, transfers and merges, when
    // `reorganise`), orders the campaign and plays `minDays` days; with
    // `untilStill` on until every move has ended (1100 days at most).
    void PlayCampaign(int minDays, bool untilStill, bool reorganise, CampaignRun& run) {
        // The neighbour lists of the map, which the province table reads
        // again at the start of each machine's game.
        test::AddAdjacencyTable(m_dir.Path());
        ASSERT_TRUE(StartGame(*m_host));
        run.before = UnitLocations();
        if (reorganise) {
            const Reorganised reorganised = ReorganiseArmies(8);
            EXPECT_EQ(reorganised.splits, 8);
            EXPECT_EQ(reorganised.transfers, 8);
            EXPECT_EQ(reorganised.merges, 4);
        }
        EXPECT_GT(OrderCampaign(), 10);
        g_scheduler.FlushSend();
        int days = 0;
        while ((days < minDays || (untilStill && AnyUnitMoving())) && days < 1100) {
            PostAndSendEventNow(
                std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
            g_scheduler.RunDue();
            g_scheduler.FlushSend();
            ++days;
        }
        if (untilStill) { // every move has come to its end
            for (CCountry* country : g_countries)
                if (country)
                    country->m_units.ForEach([](CUnit* unit) { EXPECT_TRUE(unit->IsPathEmpty()); });
        } else {
            EXPECT_TRUE(AnyUnitMoving());
        }
        run.after = UnitLocations();
        EXPECT_EQ(WriteGameToMemory(run.hostText), FIELD_WRITTEN);
        StopGame();
    }

    // The client takes every message the host sent and ends with the
    // host's units where they were and the host's world-state hash.
    void FollowOnClientAndCompare(const CampaignRun& run) {
        ASSERT_TRUE(StartGame(*m_client));
        FollowHost();
        EXPECT_EQ(UnitLocations(), run.after);
        ExpectHostsGame(run.hostText, "campaign");
        for (CProvince& province : g_provinces)
            province.ClearNeighbours();
    }
};

TEST_F(TwoMachinesCampaignTest, TheClientsUnitsFollowTheHostsMovesAlongTheirPaths) {
    CampaignRun run;
    ASSERT_NO_FATAL_FAILURE(PlayCampaign(4 * 30, true, true, run));
    int moved = 0;
    for (const auto& [id, province] : run.after)
        moved += run.before.count(id) && run.before.at(id) != province;
    EXPECT_GT(moved, 10);
    FollowOnClientAndCompare(run);
}

// Halfway through the moves the host alone knows when each next step is
// due; what both machines share still hashes alike.
TEST_F(TwoMachinesCampaignTest, HostAndClientAgreeWhileUnitsAreOnTheMove) {
    CampaignRun run;
    ASSERT_NO_FATAL_FAILURE(PlayCampaign(3, false, false, run));
    FollowOnClientAndCompare(run);
}

namespace {

// Two land provinces side by side, owned by the host's and the client's
// countries where the map has such a pair (the host's province first); 0
// when none. Provinces with units or a fortress are passed over, so that
// the battle is fought by the two armies alone.
std::pair<int32_t, int32_t> BorderPair() {
    auto clear = [](const CProvince& p) {
        CUnitList units;
        CollectProvinceUnits(p.GetNumber(), units);
        return !p.IsSea() && units.IsEmpty() && !p.combats &&
               (!p.GetCity() || p.GetCity()->GetFortress().level < 1.0f);
    };
    for (CProvince& from : g_provinces) {
        if (from.GetOwnerNumber() != static_cast<int32_t>(kHostCountry) || !clear(from))
            continue;
        for (int32_t i = 0; i < from.neighbourCount; ++i) {
            const CProvince* to = GetProvince(from.neighbours[static_cast<size_t>(i)].id);
            if (to && to->GetNumber() != from.GetNumber() && clear(*to))
                return {from.GetNumber(), to->GetNumber()};
        }
    }
    return {0, 0};
}

// An army of the country standing in the province, made alike on both
// machines as the scenario's own are (the same id from the same counter, of
// the type every machine gives what it loads).
CUnit* RaiseArmy(uint32_t country, int32_t province, float infantry) {
    CCountry* owner = CountryOfNumber(country);
    if (!owner)
        return nullptr;
    auto* army = new CLandUnit(owner);
    army->SetId(NewLoadedObjectId());
    army->SetLocation(province);
    army->SetStrength(2, infantry);
    army->morale = owner->GetLandMorale();
    army->SetIdleState();
    owner->AddUnit(army);
    return army;
}

} // namespace

TEST_F(TwoMachinesTest, AHostsBattleIsFollowedByTheClientFromItsMessagesAlone) {
    test::AddAdjacencyTable(m_dir.Path());
    // The same world on both machines: the two countries at war, an army of
    // each on either side of a border.
    std::pair<int32_t, int32_t> border;
    ObjectId attackerId;
    ObjectId defenderId;
    auto prepare = [&]() {
        ASSERT_TRUE(LoadCombatTables());
        CountryOfNumber(kHostCountry)->SetAtWarWith(kClientCountry);
        CountryOfNumber(kClientCountry)->SetAtWarWith(kHostCountry);
        border = BorderPair();
        ASSERT_NE(border.first, 0) << "no border between the two countries";
        CUnit* attacker = RaiseArmy(kHostCountry, border.first, 20000.0f);
        CUnit* defender = RaiseArmy(kClientCountry, border.second, 8000.0f);
        ASSERT_TRUE(attacker && defender);
        attackerId = attacker->GetId();
        defenderId = defender->GetId();
    };

    ASSERT_TRUE(StartGame(*m_host));
    prepare();
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    const ObjectId hostAttacker = attackerId;
    std::string startText;
    ASSERT_EQ(WriteGameToMemory(startText), FIELD_WRITTEN);
    CUnitList attackers;
    attackers.AddTail(FindUnitById(attackerId));
    attackers.MoveTo(border.second);
    g_scheduler.FlushSend();

    // Days go by until the armies have met, the battle is over and every
    // move has ended.
    bool fought = false;
    auto battleGoesOn = [&]() {
        const CProvince* field = GetProvince(border.second);
        for (size_t i = 0; field->combats && i < field->combats->GetCount(); ++i)
            if (dynamic_cast<CCombat*>(field->combats->At(i))) {
                fought = true;
                return true;
            }
        return false;
    };
    int days = 0;
    auto moving = [] {
        bool any = false;
        for (CCountry* country : g_countries)
            if (country)
                country->m_units.ForEach(
                    [&any](CUnit* unit) { any = any || !unit->IsPathEmpty(); });
        return any;
    };
    while ((moving() || battleGoesOn()) && days < 400) {
        PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        battleGoesOn();
        ++days;
    }
    EXPECT_TRUE(fought) << "the armies never met";
    EXPECT_FALSE(battleGoesOn()) << "the battle did not end in " << days << " days";
    const CUnit* winner = FindUnitById(attackerId);
    const CUnit* loser = FindUnitById(defenderId);
    ASSERT_NE(winner, nullptr);
    EXPECT_LT(winner->GetStrength(2), 20000.0f) << "no losses for the attacker";
    EXPECT_TRUE(!loser || loser->GetStrength(2) < 8000.0f) << "no losses for the defender";
    const std::map<std::pair<uint16_t, uint32_t>, int32_t> hostLocations = UnitLocations();
    std::string hostText;
    ASSERT_EQ(WriteGameToMemory(hostText), FIELD_WRITTEN);
    FreeCombatTables();
    StopGame();

    // The client: the same start, then only what the host sent.
    ASSERT_TRUE(StartGame(*m_client));
    prepare();
    FollowOnClient(hostStart);
    EXPECT_EQ(attackerId, hostAttacker);
    std::string clientStart;
    ASSERT_EQ(WriteGameToMemory(clientStart), FIELD_WRITTEN);
    EXPECT_EQ(Xxh64(clientStart), Xxh64(startText));
    FollowHost();
    EXPECT_EQ(UnitLocations(), hostLocations);
    ExpectHostsGame(hostText, "battle");
    FreeCombatTables();
    for (CProvince& province : g_provinces)
        province.ClearNeighbours();
}

namespace {

// A fortified town held by another country than the host's, without units,
// beside a land province without units, combats or fortress (that province
// first); 0 when the map has none.
std::pair<int32_t, int32_t> TownBeside() {
    auto empty = [](const CProvince& p) {
        CUnitList units;
        CollectProvinceUnits(p.GetNumber(), units);
        return !p.IsSea() && units.IsEmpty() && !p.combats;
    };
    for (CProvince& town : g_provinces) {
        if (town.GetControllerNumber() == static_cast<int32_t>(kHostCountry) ||
            !town.GetController() || !empty(town) || !town.GetCity() ||
            town.GetCity()->GetFortress().level < 1.0f)
            continue;
        for (int32_t i = 0; i < town.neighbourCount; ++i) {
            const CProvince* from = GetProvince(town.neighbours[static_cast<size_t>(i)].id);
            if (from && from->GetNumber() != town.GetNumber() && empty(*from) &&
                (!from->GetCity() || from->GetCity()->GetFortress().level < 1.0f))
                return {from->GetNumber(), town.GetNumber()};
        }
    }
    return {0, 0};
}

} // namespace

TEST_F(TwoMachinesTest, AHostsSiegeIsFollowedByTheClientFromItsMessagesAlone) {
    test::AddAdjacencyTable(m_dir.Path());
    // The same world on both machines: the host's country at war with the
    // town's and an army of the host's strong enough to besiege the town
    // from next door.
    std::pair<int32_t, int32_t> road;
    ObjectId besiegerId;
    auto prepare = [&]() {
        ASSERT_TRUE(LoadCombatTables());
        road = TownBeside();
        ASSERT_NE(road.first, 0) << "no fortified town of another country";
        CCountry* holder = GetProvince(road.second)->GetController();
        // The host's country knows the way.
        for (int32_t id : {road.first, road.second})
            GetProvince(id)->discoveredBy[kHostCountry] = 1;
        CountryOfNumber(kHostCountry)->SetAtWarWith(holder->GetNumber());
        holder->SetAtWarWith(kHostCountry);
        CUnit* besieger = RaiseArmy(kHostCountry, road.first, 60000.0f);
        ASSERT_NE(besieger, nullptr);
        besiegerId = besieger->GetId();
    };

    ASSERT_TRUE(StartGame(*m_host));
    prepare();
    CUnitList besiegers;
    besiegers.AddTail(FindUnitById(besiegerId));
    besiegers.MoveTo(road.second);
    g_scheduler.FlushSend();

    // Days go by: the siege is laid, its first monthly rolls are made, the
    // assault is ordered; until the siege ends or a year and a half has
    // passed (both machines must agree either way).
    bool laid = false;
    auto siegeGoesOn = [&]() {
        const CCity* city = GetProvince(road.second)->GetCity();
        const bool on = city && !city->GetSiegeId().IsNull();
        laid = laid || on;
        return on;
    };
    int days = 0;
    int besieged = 0;
    while ((!laid || siegeGoesOn()) && days < 540) {
        PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        if (siegeGoesOn() && ++besieged == 70) {
            const ObjectId siege = GetProvince(road.second)->GetCity()->GetSiegeId();
            ExecuteEvent(std::make_unique<COVCombatEvent>(EVT_SIEGE_ASSAULT, g_combatRequestsId, 0,
                                                          siege, CDate()));
            g_scheduler.FlushSend();
        }
        ++days;
    }
    ASSERT_TRUE(laid) << "no siege was laid";
    std::string hostText;
    ASSERT_EQ(WriteGameToMemory(hostText), FIELD_WRITTEN);
    FreeCombatTables();
    StopGame();

    // The client: the same start, then only what the host sent.
    ASSERT_TRUE(StartGame(*m_client));
    prepare();
    FollowHost();
    ExpectHostsGame(hostText, "siege");
    FreeCombatTables();
    for (CProvince& province : g_provinces)
        province.ClearNeighbours();
}

// A random event's timed modifier is given on the host alone, but its sums
// price what the country buys and cut its tax on every machine: the client
// holds the same modifiers and, a month later, the same world.
TEST_F(TwoMachinesTest, AnEventsTimedModifierReachesTheClient) {
    constexpr uint32_t kCountry = 3;
    ASSERT_TRUE(StartGame(*m_host));
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    ASSERT_NE(CountryOfNumber(kCountry), nullptr);
    const CDate year(0, 0, 1);
    const CDate decade(0, 0, 10);
    CountryOfNumber(kCountry)->AddModifier(2, 0.25f, &year);
    CountryOfNumber(kCountry)->AddModifier(1, 0.5f, &decade);
    g_scheduler.FlushSend();
    const CDate start = g_gameTimer->GetDate();
    for (int days = 0; MonthsSince(start) < 2 && days < 80; ++days) {
        PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
        RunAndSend();
    }
    using Entries = std::vector<std::tuple<int32_t, float, int32_t>>;
    auto entries = [] {
        Entries all;
        for (const CModifierTable::Entry& e : CountryOfNumber(kCountry)->m_modifiers.GetEntries())
            all.emplace_back(e.kind, e.value, e.monthsLeft);
        return all;
    };
    const Entries hostEntries = entries();
    EXPECT_EQ(hostEntries, (Entries{{2, 0.25f, 10}, {1, 0.5f, 118}}));
    std::string hostText;
    ASSERT_EQ(WriteGameToMemory(hostText), FIELD_WRITTEN);
    StopGame();

    ASSERT_TRUE(StartGame(*m_client));
    FollowOnClient(hostStart);
    FollowHost();
    EXPECT_EQ(entries(), hostEntries);
    ExpectHostsGame(hostText, "modifier");
}

namespace {

constexpr const char* kCombatsSave = "scenarios\\save games\\combats.ovg";
constexpr const char* kCombatsSaveFile = "scenarios/save games/combats.ovg";

// A unit's or combat's id as a key.
using IdKey = std::pair<uint16_t, uint32_t>;
IdKey KeyOf(const ObjectId& id) {
    return {id.type, id.number};
}

// What a combat holds: its kind, the units of each side (a siege's
// garrison, which its siege makes anew, apart) and the garrison's men.
struct CombatState {
    int32_t kind = 0;
    std::vector<IdKey> attackers;
    std::vector<IdKey> defenders;
    std::vector<int32_t> garrison; // infantry, cavalry, artillery
    bool operator==(const CombatState&) const = default;
};

void PrintTo(const CombatState& state, std::ostream* out) {
    auto ids = [out](const char* name, const std::vector<IdKey>& units) {
        *out << " " << name << " {";
        for (const IdKey& id : units)
            *out << " " << id.second;
        *out << " }";
    };
    *out << "kind " << state.kind;
    ids("attackers", state.attackers);
    ids("defenders", state.defenders);
    *out << " garrison {";
    for (int32_t men : state.garrison)
        *out << " " << men;
    *out << " }";
}

std::map<IdKey, CombatState> WorldCombats() {
    std::map<IdKey, CombatState> combats;
    for (CProvince& province : g_provinces)
        for (size_t i = 0; province.combats && i < province.combats->GetCount(); ++i) {
            auto* combat = dynamic_cast<CCombat*>(province.combats->At(i));
            if (!combat || combat->ended)
                continue;
            CombatState& state = combats[KeyOf(combat->GetId())];
            state.kind = combat->GetType();
            for (CUnit* unit : combat->Attackers().UnitsInOrder())
                state.attackers.push_back(KeyOf(unit->GetId()));
            const CLandUnit* garrison =
                combat->GetSiege() ? combat->GetSiege()->Garrison().GetGarrison() : nullptr;
            for (CUnit* unit : combat->Defenders().UnitsInOrder())
                if (unit != garrison)
                    state.defenders.push_back(KeyOf(unit->GetId()));
            if (garrison)
                state.garrison = {garrison->GetRoundedInfantry(), garrison->GetRoundedCavalry(),
                                  garrison->GetRoundedArtillery()};
        }
    return combats;
}

// The countries whose units stand on the side.
std::set<uint32_t> CountriesOf(const CCombatSide& side) {
    std::set<uint32_t> countries;
    for (const CUnit* unit : side.UnitsInOrder())
        countries.insert(unit->GetOwner()->GetNumber());
    return countries;
}

void PlayHostDay() {
    PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
    RunAndSend();
}

// The month starts a machine went through, each with its world-state hash
// as the program notes it.
std::vector<std::pair<std::string, std::string>> g_monthHashes;

void NoteMonthHash(const CDate& date) {
    g_monthHashes.emplace_back(std::to_string(date.year) + "-" + std::to_string(date.month),
                               WorldStateHashText(WorldStateHash()));
}

} // namespace

// A game of the known world saved while a siege (laid by the host's country
// and an ally, its garrison worn down by an assault) and a land battle go
// on, made once; each case starts from that file.
class LoadedCombatsTest : public TwoMachinesTest {
protected:
    static void SetUpTestSuite() {
        BuildKeywordIndex();
        test::ScopedGameDir dir;
        test::CopyDemoWorld(dir.Path());
        std::filesystem::create_directories(dir.Path() / "scenarios" / "save games");
        test::AddAdjacencyTable(dir.Path());
        SetCountryTagSource(FindCountryTagOfNumber);
        ASSERT_TRUE(
            test::StartMachineGame(nullptr, kHostCountry, kClientCountry, test::kWorld1492, [] {
                g_countryController[kHostCountry] = 1;
                ASSERT_TRUE(LoadCombatTables());
            }));
        PlayUntilSaved();
        g_scenario->RequestNormalSave(kCombatsSave);
        g_scenario->ProcessRequests();
        s_saved = new std::string(test::ReadWholeFile(dir.Path() / kCombatsSaveFile));
        s_combats = new std::map<IdKey, CombatState>(WorldCombats());
        FreeCombatTables();
        test::StopMachineGame();
        for (CProvince& province : g_provinces)
            province.ClearNeighbours();
        SetCountryTagSource(nullptr);
    }

    static void TearDownTestSuite() {
        delete s_saved;
        s_saved = nullptr;
        delete s_combats;
        s_combats = nullptr;
    }

    // The host's country and an ally of its war march on a fortified town
    // next door and besiege it; once the siege is laid they storm it until
    // the garrison has lost men (both sides' morale with it). Then an army
    // of the host's country attacks the client's across a border. The game
    // is saved while the siege and the battle go on.
    static void PlayUntilSaved() {
        const auto [from, town] = TownBeside();
        ASSERT_NE(from, 0) << "no fortified town of another country";
        CCountry* holder = GetProvince(town)->GetController();
        uint32_t ally = 0;
        for (CCountry* country : g_countries)
            if (country && !ally && country->GetNumber() > kClientCountry && country != holder &&
                country->GetNumber() < 90)
                ally = country->GetNumber();
        ASSERT_NE(ally, 0u);
        for (const uint32_t besieger : {kHostCountry, ally}) {
            for (const int32_t id : {from, town})
                GetProvince(id)->discoveredBy[besieger] = 1;
            CountryOfNumber(besieger)->SetAtWarWith(holder->GetNumber());
            holder->SetAtWarWith(besieger);
            CUnit* army = RaiseArmy(besieger, from, besieger == ally ? 9000.0f : 16000.0f);
            ASSERT_NE(army, nullptr);
            CUnitList marching;
            marching.AddTail(army);
            marching.MoveTo(town);
        }
        g_scheduler.FlushSend();
        auto siegeOf = [town = town]() -> CSiegeCombat* {
            const CCity* city = GetProvince(town)->GetCity();
            CCombat* combat = city ? FindCombatById(city->GetSiegeId()) : nullptr;
            return combat ? combat->GetSiege() : nullptr;
        };
        int days = 0;
        while ((!siegeOf() || CountriesOf(siegeOf()->Attackers()).size() < 2) && days < 120) {
            PlayHostDay();
            ++days;
        }
        CSiegeCombat* siege = siegeOf();
        ASSERT_NE(siege, nullptr) << "no siege was laid";
        ASSERT_EQ(CountriesOf(siege->Attackers()), (std::set<uint32_t>{kHostCountry, ally}));
        ASSERT_NE(siege->Garrison().GetGarrison(), nullptr);
        const float full = siege->Garrison().GetGarrison()->GetTotalStrength();
        siege->StartAssault();
        g_scheduler.FlushSend();
        for (int day = 0;
             siegeOf() && siegeOf()->Garrison().GetGarrison() &&
             !(siegeOf()->Garrison().GetGarrison()->GetTotalStrength() < full) && day < 30;
             ++day)
            PlayHostDay();
        siege = siegeOf();
        ASSERT_TRUE(siege && siege->Garrison().GetGarrison()) << "the assault took the town";
        ASSERT_LT(siege->Garrison().GetGarrison()->GetTotalStrength(), full);

        CountryOfNumber(kHostCountry)->SetAtWarWith(kClientCountry);
        CountryOfNumber(kClientCountry)->SetAtWarWith(kHostCountry);
        const auto [own, theirs] = BorderPair();
        ASSERT_NE(own, 0) << "no border between the two countries";
        CUnit* attacker = RaiseArmy(kHostCountry, own, 20000.0f);
        ASSERT_TRUE(attacker && RaiseArmy(kClientCountry, theirs, 8000.0f));
        CUnitList attackers;
        attackers.AddTail(attacker);
        attackers.MoveTo(theirs);
        g_scheduler.FlushSend();
        auto battling = [] {
            for (const auto& [id, combat] : WorldCombats())
                if (combat.kind == kCombatLand)
                    return true;
            return false;
        };
        for (int day = 0; !battling() && day < 60; ++day)
            PlayHostDay();
        ASSERT_TRUE(battling()) << "the armies never met";
        ASSERT_NE(siegeOf(), nullptr) << "the siege ended before the battle began";
    }

    // The saved game in this case's game folder.
    void SetUp() override {
        TwoMachinesTest::SetUp();
        ASSERT_NE(s_saved, nullptr);
        ASSERT_FALSE(s_saved->empty());
        m_dir.WriteFile(kCombatsSaveFile, *s_saved);
        std::filesystem::create_directories(m_dir.Path() / "map");
        std::filesystem::copy_file(test::DemoWorldDir() / "map" / "adjacent.tbl",
                                   m_dir.Path() / "map" / "adjacent.tbl");
        platform::ForgetPathCache();
        ASSERT_TRUE(LoadCombatTables());
        m_monthHook = g_clockHooks.monthBegun;
        g_clockHooks.monthBegun = &NoteMonthHash;
        g_monthHashes.clear();
    }

    void TearDown() override {
        g_clockHooks.monthBegun = m_monthHook;
        TwoMachinesTest::TearDown();
        FreeCombatTables();
        for (CProvince& province : g_provinces)
            province.ClearNeighbours();
    }

    static std::string* s_saved;
    static std::map<IdKey, CombatState>* s_combats;
    void (*m_monthHook)(const CDate&) = nullptr;
};

std::string* LoadedCombatsTest::s_saved = nullptr;
std::map<IdKey, CombatState>* LoadedCombatsTest::s_combats = nullptr;

// Loaded on the host, every combat of the file stands again with every
// unit the file lists on its side, the ally's among the besiegers, and the
// siege's garrison with the men it had; days later the siege, which rolls
// only once a month, still stands so.
TEST_F(LoadedCombatsTest, EveryCombatStandsAgainWithItsUnitsAndGarrison) {
    ASSERT_EQ(s_combats->size(), 2u);
    ASSERT_TRUE(StartGame(*m_host, kCombatsSave));
    EXPECT_EQ(WorldCombats(), *s_combats);
    for (int day = 0; day < 3; ++day)
        PlayHostDay();
    const std::map<IdKey, CombatState> later = WorldCombats();
    for (const auto& [id, combat] : *s_combats)
        if (combat.kind != kCombatLand) {
            ASSERT_TRUE(later.count(id));
            EXPECT_EQ(later.at(id), combat);
        }
}

// A network game started from the file: the client loads the same file
// and follows the host's messages; both machines hold the same world once
// the combats have started again and at each of the next two month starts.
TEST_F(LoadedCombatsTest, HostAndClientStartingFromTheFileHoldTheSameMonths) {
    ASSERT_TRUE(StartGame(*m_host, kCombatsSave));
    EXPECT_EQ(WorldCombats(), *s_combats);
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    std::string startText;
    ASSERT_EQ(WriteGameToMemory(startText), FIELD_WRITTEN);
    for (int days = 0; g_monthHashes.size() < 2 && days < 70; ++days)
        PlayHostDay();
    const std::vector<std::pair<std::string, std::string>> hostMonths = g_monthHashes;
    ASSERT_EQ(hostMonths.size(), 2u);
    std::string hostText;
    ASSERT_EQ(WriteGameToMemory(hostText), FIELD_WRITTEN);
    StopGame();

    g_monthHashes.clear();
    ASSERT_TRUE(StartGame(*m_client, kCombatsSave));
    FollowOnClient(hostStart);
    std::string clientStart;
    ASSERT_EQ(WriteGameToMemory(clientStart), FIELD_WRITTEN);
    if (clientStart != startText) {
        KeepForDiff(startText, "orvandel_loaded_host_start.ovg");
        KeepForDiff(clientStart, "orvandel_loaded_client_start.ovg");
    }
    EXPECT_EQ(WorldStateHashText(Xxh64(clientStart)), WorldStateHashText(Xxh64(startText)))
        << "the machines started from different worlds";
    FollowHost();
    std::string clientText;
    ASSERT_EQ(WriteGameToMemory(clientText), FIELD_WRITTEN);
    if (clientText != hostText) {
        KeepForDiff(hostText, "orvandel_loaded_host.ovg");
        KeepForDiff(clientText, "orvandel_loaded_client.ovg");
    }
    EXPECT_EQ(g_monthHashes, hostMonths)
        << "saved games kept in " << test::FailureFolder().string();
}

// A battle whose defenders the file lists are all gone comes back with an
// empty side: the host drops it as it loads, and so does the client, which
// read it from the same file.
TEST_F(LoadedCombatsTest, ABattleWithoutDefendersIsDroppedOnBothMachines) {
    std::string edited = *s_saved;
    const size_t battle = edited.find("type = land");
    ASSERT_NE(battle, std::string::npos);
    const size_t listed = edited.find("defenders = { id = { type = ", battle);
    ASSERT_NE(listed, std::string::npos);
    const size_t number = edited.find(" id = ", listed + 20) + 6;
    edited.replace(number, edited.find(' ', number) - number, "999999");
    m_dir.WriteFile(kCombatsSaveFile, edited);

    ASSERT_TRUE(StartGame(*m_host, kCombatsSave));
    for (const auto& [id, combat] : WorldCombats())
        EXPECT_NE(combat.kind, kCombatLand);
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    std::string startText;
    ASSERT_EQ(WriteGameToMemory(startText), FIELD_WRITTEN);
    StopGame();

    ASSERT_TRUE(StartGame(*m_client, kCombatsSave));
    FollowOnClient(hostStart);
    for (const auto& [id, combat] : WorldCombats())
        EXPECT_NE(combat.kind, kCombatLand);
    std::string clientStart;
    ASSERT_EQ(WriteGameToMemory(clientStart), FIELD_WRITTEN);
    EXPECT_EQ(WorldStateHashText(Xxh64(clientStart)), WorldStateHashText(Xxh64(startText)));
}
