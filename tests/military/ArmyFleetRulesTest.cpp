// The rules of armies and fleets: transport space, speed, attrition,
// morale, boarding and landing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/GameState.h"
#include "military/server/UnitServer.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/engine/DirectSoundSupport.h"
#include "tests/military/UnitMovementTestFixture.h"
#include "world/PathSearch.h"

namespace {

using test::UnitMovementTest;

// Loading is checked at three points: the need of an army, the space of a fleet, and CanCarry,
// which sets the one against the other and counts what is already aboard.
TEST_F(UnitMovementTest, TransportNeedAgainstFleetSpace) {
    // Each arm is rounded up to whole regiments by itself, 1000 men or 10 guns to a regiment. So
    // 0.4 infantry, 999 cavalry and 10.5 guns need 1 + 1 + 2 = 4, although all the men together
    // would fit into one regiment.
    const struct {
        float infantry, cavalry, artillery;
        int32_t need;
    } armies[] = {
        {2500.0f, 0.0f, 5.0f, 4},     {0.0f, 0.0f, 3.0f, 1},    {0.0f, 0.0f, 0.0f, 0},
        {1000.0f, 1000.0f, 10.0f, 3}, {1000.2f, 0.0f, 0.0f, 2}, {0.4f, 999.0f, 10.5f, 4},
    };
    for (const auto& a : armies) {
        EXPECT_EQ(GetTransportNeed(a.infantry, a.cavalry, a.artillery), a.need) << a.infantry;
        EXPECT_EQ(Army(700, a.infantry, a.cavalry, a.artillery).GetTransportNeed(), a.need);
    }
    // Each kind of ship is rounded up before it is counted: a warship or a galley gives one space,
    // a transport two. 3 warships, 2 galleys and half a transport give 3 + 2 + 2 = 7.
    const struct {
        float warships, galleys, transports;
        int32_t space;
    } fleets[] = {
        {0.0f, 1.0f, 2.0f, 5}, {1.5f, 0.0f, 0.0f, 2}, {3.0f, 2.0f, 0.5f, 7}, {0, 0, 0, 0}};
    for (const auto& f : fleets)
        EXPECT_EQ(Fleet(701, f.warships, f.galleys, f.transports).GetTransportCapacity(), f.space)
            << f.warships << " " << f.galleys << " " << f.transports;

    // Five regiments of space: an army of four fits, a second one of two
    // no more.
    CNavalUnit& fleet = Fleet(701, 0.0f, 1.0f, 2.0f);
    CLandUnit& first = Army(701, 2500.0f, 0.0f, 5.0f);
    CLandUnit& second = Army(701, 2000.0f);
    EXPECT_TRUE(fleet.CanCarry({&first}));
    // The needs of all the armies asked about are summed: 4 + 2 = 6 against 5 spaces.
    EXPECT_FALSE(fleet.CanCarry({&first, &second}));
    fleet.LoadArmy(&first);
    EXPECT_EQ(fleet.GetCargoLoad(), 4);
    // The four regiments aboard count too, so one space is left: two regiments are refused here
    // and a single one is accepted below.
    EXPECT_FALSE(fleet.CanCarry({&second}));
    EXPECT_TRUE(fleet.CanCarry({&Army(701, 1000.0f)}));
    fleet.UnloadArmy(&first);
}

// One kind of troops sets the pace of the whole army, however few they are: half a gun brings 5000
// infantry and 1000 cavalry down to 1.5, and one foot soldier brings 5000 horsemen from 3 to 2.
// Both fleets expect 3, with a fraction of a galley or with none.
TEST_F(UnitMovementTest, SpeedFollowsTheSlowestTroopsAndTheGalleys) {
    const struct {
        bool fleet;
        float a, b, c; // army: infantry, cavalry, artillery; fleet: warships, galleys, transports
        float factor;
    } cases[] = {
        {false, 0.0f, 0.0f, 3.0f, 1.5f},    {false, 5000.0f, 1000.0f, 0.5f, 1.5f},
        {false, 1.0f, 5000.0f, 0.0f, 2.0f}, {false, 0.0f, 2000.0f, 0.0f, 3.0f},
        {true, 5.0f, 0.2f, 0.0f, 3.0f},     {true, 5.0f, 0.0f, 9.0f, 3.0f},
    };
    for (const auto& c : cases) {
        // The casts give both branches the common base type. Without them the conditional would
        // have two unrelated reference types and would not compile.
        const CUnit& unit = c.fleet ? static_cast<const CUnit&>(Fleet(702, c.a, c.b, c.c))
                                    : static_cast<const CUnit&>(Army(702, c.a, c.b, c.c));
        EXPECT_FLOAT_EQ(unit.GetMovementFactor(), c.factor) << c.a << " " << c.b << " " << c.c;
        // The path search's speed is the unit's.
        EXPECT_FLOAT_EQ(g_pathSearchHooks.unitSpeed(unit), c.factor);
    }
}

// The rate is built up in percent from the regiments in the province, winter, distance from home,
// the leader's skill and the supply, then held between a floor and the province's cap. Each block
// below changes one of these and takes its army off the map afterwards, because an army left
// behind would add to the next one's crowd.
TEST_F(UnitMovementTest, ArmyAttritionHasAFloorForSmallAndMovingArmies) {
    CProvince& p = Province(710, 0);
    const struct {
        const char* what;
        float infantry;
        int32_t leaderCategory; // -1: none
        int32_t manoeuvre;
        bool moving;
        bool winter;
        int32_t owner;
        float rate;
    } cases[] = {
        // 1 regiment here; 1000 / 500 men lifts 1 % to 2 %.
        {"500 men standing", 500.0f, -1, 0, false, false, kPlayer, 0.02f},
        {"1000 men standing", 1000.0f, -1, 0, false, false, kPlayer, 0.01f},
        // 1 - 2 x 3: nothing while standing, the 1 % floor while moving
        // unless a conquistador leads.
        {"a skilled general standing", 1000.0f, LEADER_GENERAL, 3, false, false, kPlayer, 0.0f},
        {"a skilled general moving", 1000.0f, LEADER_GENERAL, 3, true, false, kPlayer, 0.01f},
        {"a conquistador moving", 1000.0f, LEADER_CONQUISTADOR, 1, true, false, kPlayer, 0.0f},
        // Winter: 1 + 10 at home, 15 more abroad.
        {"winter at home", 1000.0f, -1, 0, false, true, kPlayer, 0.11f},
        {"winter abroad", 1000.0f, -1, 0, false, true, kNeutral, 0.26f},
    };
    // The hook is global, so it is kept here and put back below. While it is null the table's
    // rates stand with no supply taken off, as in 1 + 10 + 15 = 26 % for winter abroad.
    const auto saved = g_provinceSupplyValue;
    g_provinceSupplyValue = nullptr;
    for (const auto& c : cases) {
        p.winter = c.winter ? 1 : 0;
        Own(p, c.owner);
        CLandUnit& army = Army(710, c.infantry);
        if (c.leaderCategory >= 0)
            army.AttachLeader(&Leader(c.leaderCategory, c.manoeuvre));
        // A path that is not empty is what makes the army count as moving. Its first step need not
        // be a province set up here.
        if (c.moving)
            GivePath(army, {711});
        EXPECT_FLOAT_EQ(army.GetAttritionRateIn(p), c.rate) << c.what;
        // The monthly figure is in men, not a rate: 500 men at 2 % lose 10.
        EXPECT_FLOAT_EQ(army.GetMonthlyAttrition(), c.rate * c.infantry) << c.what;
        army.SetLocation(0); // out of the next case's count
        GivePath(army, {});
    }
    // Without a listed leader the built-in one commands, with his skill.
    p.winter = 0;
    Own(p, kPlayer);
    CLandUnit& led = Army(710, 1000.0f);
    led.GetDefaultLeader().category = LEADER_GENERAL;
    // A skill of 3 takes off 2 x 3 = 6 from the 1 % of a single regiment, and a standing army has
    // no floor, so the rate ends at 0 and not below.
    led.GetDefaultLeader().manoeuvre = 3;
    EXPECT_FLOAT_EQ(led.GetAttritionRateIn(p), 0.0f);
    led.SetLocation(0);
    // A crowded province is held to its cap.
    p.winter = 0;
    Own(p, kPlayer);
    const int32_t cap = p.GetAttrition(Country(kPlayer), false);
    // Forty regiments would make 40 % by themselves. The cap has to be lower than that, or the
    // next check could not tell the cap from the crowd.
    ASSERT_LT(cap, 40);
    CLandUnit& crowd = Army(710, 40000.0f);
    EXPECT_FLOAT_EQ(crowd.GetAttritionRateIn(p), static_cast<float>(cap) * 0.01f);
    crowd.SetLocation(0);
    // The supply lowers it.
    g_provinceSupplyValue = [](const CProvince&, CCountry&, bool) { return 5; };
    // Winter at home makes 1 + 10 = 11 %, and the 5 from the hook leave 6 %.
    p.winter = 1;
    Own(p, kPlayer);
    CLandUnit& supplied = Army(710, 1000.0f);
    EXPECT_FLOAT_EQ(supplied.GetAttritionRateIn(p), 0.06f);
    supplied.SetLocation(0);
    g_provinceSupplyValue = saved;
    // By default the province's own supply: tax 2 x 5 at home.
    p.tax = 2;
    // Winter is still on in this province, so 11 % less a supply of 10 leaves 1 %.
    EXPECT_FLOAT_EQ(Army(710, 1000.0f).GetAttritionRateIn(p), 0.01f);
    p.tax = 0;
    // An empty army suffers nothing.
    EXPECT_FLOAT_EQ(Army(710, 0.0f).GetAttritionRateIn(p), 0.0f);
}

// The crowd of a province counts every army on land there, whoever owns it:
// the rate follows each army that comes, goes, boards, lands or changes.
TEST_F(UnitMovementTest, TheCrowdFollowsEveryArmyThatComesGoesOrChanges) {
    CProvince& p = Province(712, 0);
    p.winter = 0;
    Own(p, kPlayer);
    const auto saved = g_provinceSupplyValue;
    g_provinceSupplyValue = nullptr;
    CLandUnit& army = Army(712, 1000.0f);
    CLandUnit& other = Army(713, 5000.0f);
    CNavalUnit& fleet = Fleet(712, 0.0f, 0.0f, 10.0f);
    // The neutral army is made by one of the steps and taken from its owner's list by a later one,
    // so the pointer has to outlive both.
    CLandUnit* foreign = nullptr;
    // The steps build on one another and must run in this order. The rate asked for is that of the
    // one regiment which stays: 1 alone, 1 + 5 = 6, then 1 + 2 = 3 after the losses, 1 while the
    // others are aboard, 3 again, 3 + 2 = 5 with the neutral's, and back down to 1.
    const struct {
        const char* what;
        std::function<void()> change;
        float rate;
    } steps[] = {
        {"alone", [] {}, 0.01f},
        {"five regiments come", [&] { other.SetLocation(712); }, 0.06f},
        {"they lose three", [&] { other.SetStrength(2, 2000.0f); }, 0.03f},
        {"they board", [&] { fleet.LoadArmy(&other); }, 0.01f},
        {"they land", [&] { fleet.UnloadArmy(&other); }, 0.03f},
        {"a neutral's two come", [&] { foreign = &Army(712, 2000.0f, 0.0f, 0.0f, kNeutral); },
         0.05f},
        {"the three go", [&] { other.SetLocation(713); }, 0.03f},
        {"the neutral's leave its list", [&] { foreign->GetOwner()->RemoveUnit(foreign); }, 0.01f},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_FLOAT_EQ(army.GetAttritionRateIn(p), step.rate) << step.what;
    }
    // RemoveUnit has taken the army off its owner's list, so the test frees it itself.
    delete foreign;
    g_provinceSupplyValue = saved;
}

// The host's monthly run must apply the same figure that GetMonthlyAttrition reports. The empty
// army beside it shows that a strength of zero stays at zero and does not go negative.
TEST_F(UnitMovementTest, TheHostsMonthTakesTheAttritionOfTheArmyWhereItStands) {
    // 1 % of 1000 men standing at home, by the rules above.
    CProvince& p = Province(710, 0);
    Own(p, kPlayer);
    CLandUnit& army = Army(710, 1000.0f);
    CLandUnit& empty = Army(710, 0.0f);
    // The figure is pinned before the month runs, so the 990 men expected below are 1000 less a
    // known 10.
    ASSERT_FLOAT_EQ(army.GetMonthlyAttrition(), 10.0f);
    UnitServer server;
    server.OnMonth();
    g_scheduler.Clear();
    // Index 2 of an army's strength is its infantry.
    EXPECT_FLOAT_EQ(army.GetStrength(2), 990.0f);
    EXPECT_FLOAT_EQ(empty.GetStrength(2), 0.0f);
}

// Looting is a side effect of asking for the month's losses. It takes a town of sufficient size,
// not yet looted, that belongs to the army's owner or to an enemy, and an army on land which no
// supply reaches.
TEST_F(UnitMovementTest, AnArmyWithoutSupplyLootsTheCityItMayLoot) {
    // Province 712 holds a town of 1000 souls and no supply reaches it.
    CProvince& p = Province(712, 0);
    Fortify(p, 1.0f);
    CCity& city = *p.GetCity();
    const struct {
        const char* what;
        int32_t owner;
        float population;
        bool looted; // before
        bool aboard, supplied, war;
        bool loots;
    } cases[] = {
        {"its owner's own town", kPlayer, 1000.0f, false, false, false, false, true},
        {"a town of a country at war with its owner", kNeutral, 1000.0f, false, false, false, true,
         true},
        {"a town of a country at peace", kNeutral, 1000.0f, false, false, false, false, false},
        {"a colony", kPlayer, 600.0f, false, false, false, false, false},
        {"a town looted already", kPlayer, 1000.0f, true, false, false, false, false},
        {"aboard a fleet in port", kPlayer, 1000.0f, false, true, false, false, false},
        {"where supply reaches it", kPlayer, 1000.0f, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        Own(p, c.owner);
        city.SetPopulation(c.population);
        p.looted = c.looted ? 1 : 0;
        p.supplyLevel = c.supplied ? 1 : 0;
        if (c.war)
            Country(kPlayer).SetAtWarWith(kNeutral);
        CLandUnit& army = Army(712, 1000.0f);
        CNavalUnit& fleet = Fleet(712, 0.0f, 0.0f, 5.0f);
        if (c.aboard)
            fleet.LoadArmy(&army);
        // The rate is read first because the call to GetMonthlyAttrition below may loot the
        // province. The scheduler is emptied next, so that the count afterwards shows what that
        // one call added.
        const float rate = army.GetAttritionRate();
        g_scheduler.Clear();
        // The month's losses are those of the rate found before the looting.
        EXPECT_FLOAT_EQ(army.GetMonthlyAttrition(), rate * 1000.0f) << c.what;
        // The condition groups as (loots or looted): a town looted before keeps its mark, but no
        // second end is scheduled for it.
        EXPECT_EQ(p.looted, c.loots || c.looted ? 1 : 0) << c.what;
        // A new looting schedules its end, a year on.
        EXPECT_EQ(g_scheduler.GetCount(), c.loots ? 1u : 0u) << c.what;
        if (c.aboard)
            fleet.UnloadArmy(&army);
        army.SetLocation(0);
        fleet.SetLocation(0);
        // The war has to end with its case. The next case uses the same neutral country at peace
        // and would otherwise see its town looted.
        if (c.war)
            Country(kPlayer).EndWarWith(kNeutral);
    }
    g_scheduler.Clear();

    // Looting may wreck the manufactory, one time in five.
    Own(p, kPlayer);
    p.supplyLevel = 0;
    city.SetPopulation(1000.0f);
    city.StartManufactory(CCity::MANUFACTORY_WEAPONS);
    city.FinishManufactory();
    CLandUnit& army = Army(712, 1000.0f);
    int32_t lootings = 0;
    // The wrecking is random, so the looting is repeated until it happens. With one chance in
    // five, 200 lootings in a row that all spare the manufactory have a chance of about 4 in
    // 10^20, so the limit merely keeps the loop from running forever.
    while (city.manufactory != CCity::MANUFACTORY_NONE && lootings < 200) {
        // A looted town is not looted again, so the mark is wiped before each try. The check after
        // the call makes sure that a looting really took place.
        p.looted = 0;
        army.GetMonthlyAttrition();
        ASSERT_EQ(p.looted, 1);
        ++lootings;
    }
    EXPECT_EQ(city.manufactory, CCity::MANUFACTORY_NONE);
    g_scheduler.Clear();
}

// A fleet's losses at sea are held to a cap of 100 divided by its ships, and in port there are
// none.
TEST_F(UnitMovementTest, FleetAttritionIsCappedByItsSize) {
    // In this fixture a second argument of 5 makes a sea province and 0 makes land.
    CProvince& sea = Province(720, 5);
    CProvince& port = Province(721, 0);
    Own(port, kPlayer);
    Fortify(port, 1.0f, 720);
    Link(sea, port);
    // A supply value far above every cap.
    const auto saved = g_provinceSupplyValue;
    g_provinceSupplyValue = [](const CProvince&, CCountry&, bool) { return 50; };
    // The division drops its fraction: 100 / 20 gives 5 %, but 100 / 200 gives 0. The big fleet
    // therefore loses nothing while it stands, and 1 % of 200, two ships, while it moves.
    const struct {
        float ships;
        bool moving;
        int32_t province;
        float rate;
    } cases[] = {
        {20.0f, false, 720, 0.05f}, // 100 / 20
        {200.0f, false, 720, 0.0f}, // a cap of 0
        {200.0f, true, 720, 0.01f}, // the 1 % floor while moving
        {20.0f, false, 721, 0.0f},  // in port
    };
    for (const auto& c : cases) {
        CNavalUnit& fleet = Fleet(c.province, c.ships);
        if (c.moving)
            GivePath(fleet, {721});
        EXPECT_FLOAT_EQ(fleet.GetAttritionRate(), c.rate) << c.ships << " " << c.province;
        EXPECT_FLOAT_EQ(fleet.GetMonthlyAttrition(), c.ships * c.rate);
    }
    // The cap works out at about one ship a month: 5 % of 20 is 1.
    EXPECT_LE(Fleet(720, 20.0f).GetMonthlyAttrition(), 1.0f);
    EXPECT_EQ(Fleet(721, 20.0f).GetMonthsAtSea(), 0);
    g_provinceSupplyValue = saved;
}

TEST_F(UnitMovementTest, MoraleClimbsAndFallsTowardItsAim) {
    // A trespassing army aims at 1.0.
    const struct {
        // Morale goes 0.3 a step from either side and stops at its aim without passing it: 0.9 +
        // 0.3 would be 1.2 but is held to 1.0, and 1.1 comes down to 1.0 as well. The result tells
        // whether anything changed, so it is false for an army already at its aim.
        float before, after;
        bool changed;
    } cases[] = {{0.5f, 0.8f, true},
                 {0.9f, 1.0f, true},
                 {1.5f, 1.2f, true},
                 {1.1f, 1.0f, true},
                 {1.0f, 1.0f, false}};
    for (const auto& c : cases) {
        CLandUnit& army = Army(730, 1000.0f);
        army.trespassing = 1;
        army.morale = c.before;
        EXPECT_EQ(army.RegainMorale(), c.changed) << c.before;
        EXPECT_FLOAT_EQ(army.morale, c.after) << c.before;
    }
}

// The provinces form a chain of shore, sea, far sea and port, with an undiscovered coast beside
// the first sea and a coast without a port beside the second. One fleet is taken along it, so each
// block starts from where the last one left the ships and the army.
TEST_F(UnitMovementTest, FleetsCarryArmiesAndLandThemInPort) {
    CProvince& shore = Province(740, 0);
    Own(shore, kPlayer);
    CProvince& sea = Province(741, 5);
    CProvince& farSea = Province(742, 5);
    CProvince& port = Province(743, 0);
    Own(port, kPlayer);
    Fortify(port, 1.0f, 742);
    // The third argument false leaves the province undiscovered by the player.
    CProvince& unknown = Province(744, 0, false);
    CProvince& open = Province(745, 0);
    Link(shore, sea);
    Link(sea, farSea);
    Link(farSea, port);
    Link(sea, unknown);
    Link(farSea, open);

    CNavalUnit& fleet = Fleet(741, 0.0f, 0.0f, 3.0f);
    CLandUnit& army = Army(740, 2000.0f);
    // Boarding moves the army into the fleet's province and keeps the land it came from as its
    // previous province.
    army.BoardFleet(741, &fleet);
    EXPECT_EQ(army.GetCarrier(), &fleet);
    EXPECT_EQ(army.previousProvince, 740);
    EXPECT_EQ(army.GetLocation(), 741);
    EXPECT_TRUE(fleet.CanUnloadTo(740));
    EXPECT_FALSE(fleet.CanUnloadTo(744)); // undiscovered, nobody aboard explores
    EXPECT_FALSE(fleet.CanUnloadTo(742)); // sea
    EXPECT_FALSE(fleet.CanUnloadTo(745)); // not beside the fleet
    EXPECT_TRUE(fleet.CanUnload());
    CLandUnit& explorers = Army(740, 10.0f);
    explorers.AttachLeader(&Leader(LEADER_CONQUISTADOR, 1));
    explorers.BoardFleet(741, &fleet);
    // A conquistador aboard opens the undiscovered coast to the fleet, which was refused a few
    // lines above.
    EXPECT_TRUE(fleet.CanUnloadTo(744));
    // The same call lands an army when it names a land province: the carrier is cleared even
    // though the fleet is passed.
    explorers.BoardFleet(740, &fleet);
    EXPECT_EQ(explorers.GetCarrier(), nullptr);
    EXPECT_EQ(explorers.GetLocation(), 740);

    // On its way the fleet keeps the army; the army is where it is.
    GivePath(fleet, {742, 743});
    // The fleet still has 743 on its path, so entering 742 is not an arrival and nobody is put
    // ashore.
    fleet.SetProvince(742);
    EXPECT_EQ(army.GetLocation(), 742);
    EXPECT_EQ(army.GetCarrier(), &fleet);
    // Into a port with no path left: the army goes ashore, the ships are
    // whole again.
    fleet.SetStrength(2, 2.4f);
    // The path is emptied before the move, since a fleet with a way still to go would keep its
    // army aboard.
    GivePath(fleet, {});
    fleet.SetProvince(743);
    EXPECT_EQ(fleet.GetLocation(), 743);
    EXPECT_EQ(army.GetCarrier(), nullptr);
    EXPECT_EQ(army.GetLocation(), 743);
    EXPECT_EQ(army.previousProvince, 743);
    EXPECT_FLOAT_EQ(fleet.GetTransports(), 3.0f);
    // A fleet never enters land without a port.
    fleet.SetProvince(742);
    // The coast borders on 742, so what stops the fleet is the lack of a port, and it stays where
    // it was.
    fleet.SetProvince(745);
    EXPECT_EQ(fleet.GetLocation(), 742);
}

// A fleet whose way is cancelled where it stands puts the armies aboard
// ashore when it stands in a port; at sea they stay aboard.
TEST_F(UnitMovementTest, AFleetStoppedInAPortPutsItsArmiesAshore) {
    CProvince& sea = Province(760, 5);
    CProvince& port = Province(761, 0);
    Own(port, kPlayer);
    Fortify(port, 1.0f, 760);
    Link(sea, port);
    const struct {
        const char* name;
        int32_t stoppedIn;
        int32_t onward;
        bool ashore;
    } cases[] = {{"in the port", 761, 760, true}, {"at sea", 760, 761, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNavalUnit& fleet = Fleet(c.stoppedIn, 0.0f, 0.0f, 3.0f);
        CLandUnit& army = Army(761, 2000.0f);
        army.BoardFleet(c.stoppedIn, &fleet);
        ASSERT_EQ(army.GetCarrier(), &fleet);
        // The fleet is given somewhere to go first, so that there is a way to cancel. In the port
        // case the army is aboard a fleet about to leave, and the cancelling alone puts it ashore.
        GivePath(fleet, {c.onward});
        fleet.CancelMovement();
        EXPECT_TRUE(fleet.IsPathEmpty());
        EXPECT_EQ(fleet.GetLocation(), c.stoppedIn);
        EXPECT_EQ(army.GetCarrier(), c.ashore ? nullptr : &fleet);
        EXPECT_EQ(army.GetLocation(), c.stoppedIn);
        EXPECT_EQ(fleet.GetCargo().GetCount(), c.ashore ? 0u : 1u);
    }
}

// A sea is a risk unless it is marked as a coastal zone or lies in a region such as 43, and the
// fleet must have galleys, of which half a one is enough.
TEST_F(UnitMovementTest, GalleysRiskOnlyTheOpenSea) {
    CProvince& open = Province(750, 5);
    CProvince& coast = Province(751, 5);
    coast.coastalSeaZone = 1;
    CProvince& inner = Province(752, 5);
    inner.region = 43;
    CNavalUnit& galleys = Fleet(750, 1.0f, 0.5f);
    CNavalUnit& ships = Fleet(750, 4.0f);
    EXPECT_TRUE(galleys.RisksGalleysIn(open));
    EXPECT_FALSE(galleys.RisksGalleysIn(coast));
    EXPECT_FALSE(galleys.RisksGalleysIn(inner));
    EXPECT_FALSE(ships.RisksGalleysIn(open));
}

TEST_F(UnitMovementTest, StatusBarAndCargoOrdersOfAFleet) {
    CNavalUnit& fleet = Fleet(760, 30.0f, 0.0f, 10.0f);
    // For this fleet of 40 ships the fill is 2000 / width, held to 100: a width of 40 gives 50,
    // 100 gives 20, and 10 would give 200 but stops at 100. A width of zero or less gives 0, so
    // nothing is divided by it.
    const struct {
        int32_t width, fill;
    } cases[] = {{0, 0}, {-4, 0}, {10, 100}, {40, 50}, {100, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(fleet.GetStatusBarFill(c.width), c.fill) << c.width;

    EXPECT_TRUE(fleet.KeepsArmiesAboard());
    EXPECT_TRUE(fleet.HandleCargoOrder(COVDataEvent(EVT_UNIT_UNLOADONARRIVAL, fleet.GetId())));
    EXPECT_FALSE(fleet.KeepsArmiesAboard());
    EXPECT_TRUE(fleet.HandleCargoOrder(COVDataEvent(EVT_UNIT_REMAINONBOARD, fleet.GetId())));
    EXPECT_TRUE(fleet.KeepsArmiesAboard());
    // The result tells whether the event was a cargo order at all, so a move order is left for
    // others to handle.
    EXPECT_FALSE(fleet.HandleCargoOrder(COVDataEvent(EVT_UNITMOVE, fleet.GetId())));
}

// A fleet may fall back to a neighbouring sea that its country has discovered or to a port it may
// use. Among those it takes the one nearest to its home port.
TEST_F(UnitMovementTest, FleetsFallBackTowardTheirHomePort) {
    CProvince& sea = Province(780, 5);
    CProvince& open = Province(781, 5);
    open.unitPosition = {100, 0};
    CProvince& unknown = Province(782, 5, false);
    CProvince& port = Province(783, 0);
    Own(port, kPlayer);
    Fortify(port, 1.0f, 780);
    // The port is at distance 0 from itself and the open sea 90 away, so 783 wins over 781.
    port.unitPosition = {10, 0};
    CProvince& beach = Province(784, 0);
    Province(785, 5);
    for (CProvince* p : {&open, &unknown, &port, &beach})
        Link(sea, *p);
    CNavalUnit& fleet = Fleet(780, 3.0f);
    const struct {
        int32_t province;
        bool expected;
    } cases[] = {{781, true}, {782, false}, {783, true}, {784, false}, {785, false}, {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(fleet.CanRetreatTo(c.province), c.expected) << c.province;
    EXPECT_EQ(fleet.FindRetreatProvince(), 783);
    // Without a port of its own a fleet falls back anywhere it may.
    CNavalUnit& stranger = Fleet(780, 3.0f, 0.0f, 0.0f, kNeutral);
    // Discovery is kept for each country, so the player's knowledge of this sea is no help to the
    // neutral fleet until its own mark is set.
    open.discoveredBy[kNeutral] = 1;
    EXPECT_EQ(stranger.FindRetreatProvince(), 781);
    // Nowhere to go.
    EXPECT_EQ(Fleet(785, 1.0f).FindRetreatProvince(), 0);
}

// Each neighbour is given a score and the highest wins. The test takes the advantages away one
// after the other, so every block relies on the changes made before it.
TEST_F(UnitMovementTest, ArmiesFallBackToEmptyFriendlyLandFirst) {
    CProvince& here = Province(790, 0);
    Own(here, kPlayer);
    CProvince& own = Province(791, 0);
    Own(own, kPlayer);
    CProvince& wild = Province(792, 0);
    CProvince& sea = Province(793, 5);
    for (CProvince* p : {&own, &wild, &sea})
        Link(here, *p);
    CLandUnit& army = Army(790, 1000.0f);
    Fleet(793, 0.0f, 0.0f, 2.0f);

    // 16 + 100 for empty land of its own, 4 + 100 for empty wild land, 50
    // for room on its fleets at sea.
    EXPECT_EQ(army.FindRetreatProvince(), 791);
    // An enemy in its own land: 16 only.
    CLandUnit& pirates = Army(791, 1000.0f, 0.0f, 0.0f, kPirates);
    EXPECT_EQ(army.FindRetreatProvince(), 792);
    // Only the sea left, while the fleet has room for the army and the
    // armies about to embark.
    wild.discoveredBy[kPlayer] = 0;
    EXPECT_EQ(army.FindRetreatProvince(), 793);
    // Two transports hold four regiments. The four about to embark and the army's own one make
    // five, so the sea drops out and 791 is all that remains, enemy or not.
    CLandUnit& embarking = Army(790, 4000.0f);
    GivePath(embarking, {793});
    EXPECT_EQ(army.FindRetreatProvince(), 791);
    pirates.SetLocation(0);
    // The natives stand their ground.
    AddCountry(std::make_unique<CCountry>(97));
    EXPECT_EQ(Army(790, 1000.0f, 0.0f, 0.0f, 97).FindRetreatProvince(), 0);
}

TEST_F(UnitMovementTest, SpreadingTroopsGivesEachTakerItsShare) {
    Province(800, 0);
    CLandUnit& giver = Army(800, 3000.0f, 1001.0f, 11.0f);
    CLandUnit& taker = Army(800, 0.0f);
    // This army and the next three stand in the same province but must get nothing: one is moving,
    // one is led by a conquistador, one belongs to another country and one is a fleet.
    CLandUnit& moving = Army(800, 0.0f);
    GivePath(moving, {801});
    CLandUnit& explorer = Army(800, 0.0f);
    explorer.AttachLeader(&Leader(LEADER_CONQUISTADOR, 1));
    CLandUnit& foreign = Army(800, 0.0f, 0.0f, 0.0f, kNeutral);
    CNavalUnit& fleet = Fleet(800, 0.0f);

    // Two shares, one taker: one pass, half of each kind.
    giver.DistributeTroops(2);
    // Shares are rounded down and the giver keeps the rest: 1001 cavalry give 500 and leave 501,
    // and 11 guns give 5 and leave 6.
    EXPECT_FLOAT_EQ(taker.GetInfantry(), 1500.0f);
    EXPECT_FLOAT_EQ(taker.GetCavalry(), 500.0f);
    EXPECT_FLOAT_EQ(taker.GetArtillery(), 5.0f);
    EXPECT_FLOAT_EQ(giver.GetInfantry(), 1500.0f);
    EXPECT_FLOAT_EQ(giver.GetCavalry(), 501.0f);
    EXPECT_FLOAT_EQ(giver.GetArtillery(), 6.0f);
    for (const CUnit* other :
         {static_cast<const CUnit*>(&moving), static_cast<const CUnit*>(&explorer),
          static_cast<const CUnit*>(&foreign), static_cast<const CUnit*>(&fleet)})
        EXPECT_FLOAT_EQ(other->GetStrength(0) + other->GetStrength(1) + other->GetStrength(2),
                        0.0f);

    Province(802, 5);
    CNavalUnit& ships = Fleet(802, 4.0f, 3.0f, 2.0f);
    CNavalUnit& other = Fleet(802, 0.0f);
    ships.DistributeTroops(2);
    // Ships follow the same rounding: of 3 galleys one is handed over and two stay.
    EXPECT_FLOAT_EQ(other.GetWarships(), 2.0f);
    EXPECT_FLOAT_EQ(other.GetGalleys(), 1.0f);
    EXPECT_FLOAT_EQ(other.GetTransports(), 1.0f);
    EXPECT_FLOAT_EQ(ships.GetGalleys(), 2.0f);
}

// A player's army raised where an idle army of his stands hands it its men
// and asks to be disbanded; a computer player's keeps its own.
TEST_F(UnitMovementTest, APlayersNewArmyJoinsTheIdleOneWhereItIsRaised) {
    const auto running = g_gameState.isGameRunning;
    g_gameState.isGameRunning = [] { return true; };
    // The computer's country answers so.
    class ComputerCountry : public CCountry {
    public:
        using CCountry::CCountry;
        bool IsComputerControlled() const override { return true; }
    };
    AddCountry(std::make_unique<ComputerCountry>(7));
    Province(800, 0);
    for (const int32_t owner : {kPlayer, 7}) {
        SCOPED_TRACE(owner);
        g_scheduler.Clear();
        CLandUnit& idle = Army(800, 1000.0f, 0.0f, 0.0f, owner);
        CLandUnit& raised = Army(800, 2000.0f, 0.0f, 0.0f, owner);
        // An army still being raised stands in its owner's development list and not among his
        // units, so the test moves it there before the finish event arrives.
        Country(owner).m_units.Remove(&raised);
        Country(owner).m_unitsInDevelopment.AddTail(&raised);
        COVDataEvent finish(EVT_UNIT_FINISH, raised.GetId());
        raised.HandleMessage(finish);
        std::vector<ObjectId> disbanding;
        // The disbanding is asked for by an event and not carried out on the spot. That is why the
        // scheduler is searched, and why the raised army can still be used below.
        g_scheduler.ForEachEvent([&disbanding](COVEvent* event) {
            if (event->GetType() == EVT_REQUEST_DISBAND_UNIT)
                disbanding.push_back(event->Payload().Get(UnitRequestPayload::kUnit));
        });
        if (owner == kPlayer) {
            EXPECT_FLOAT_EQ(idle.GetInfantry(), 3000.0f);
            EXPECT_EQ(disbanding, std::vector<ObjectId>{raised.GetId()});
        } else {
            EXPECT_FLOAT_EQ(idle.GetInfantry(), 1000.0f);
            EXPECT_TRUE(disbanding.empty());
        }
        idle.SetLocation(0);
        raised.SetLocation(0);
    }
    g_scheduler.Clear();
    g_gameState.isGameRunning = running;
}

// The raising's end as the running game carries it out (sent and run here,
// a message every machine carries out) holds the host's transfers until it
// is done: the new army must still spread every man over the idle armies,
// each taking what is left divided by the shares still to give.
TEST_F(UnitMovementTest, ANewArmySpreadsEveryManOverTheIdleOnesInsideItsMessage) {
    const auto running = g_gameState.isGameRunning;
    g_gameState.isGameRunning = [] { return true; };
    Province(803, 0);
    // Both ways of handling the event must give the same result: called directly, or executed as a
    // message that is sent and run locally.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "inside a shared message" : "handled at once");
        g_scheduler.Clear();
        CLandUnit& first = Army(803, 1000.0f);
        CLandUnit& second = Army(803, 500.0f, 0.0f, 1.0f);
        CLandUnit& raised = Army(803, 3001.0f, 1000.0f, 9.0f);
        Country(kPlayer).m_units.Remove(&raised);
        Country(kPlayer).m_unitsInDevelopment.AddTail(&raised);
        COVDataEvent finish(EVT_UNIT_FINISH, raised.GetId());
        if (shared) {
            finish.SetSendFlag(1);
            finish.SetLocalFlag(1);
            finish.Execute();
        } else {
            raised.HandleMessage(finish);
        }
        // The first army takes half of 3001 rounded down, 1500, and the second all of the 1501
        // left. Of the 9 guns they take 4 and 5, so the odd man and the odd gun are not lost.
        EXPECT_FLOAT_EQ(first.GetInfantry(), 2500.0f);
        EXPECT_FLOAT_EQ(first.GetCavalry(), 500.0f);
        EXPECT_FLOAT_EQ(first.GetArtillery(), 4.0f);
        EXPECT_FLOAT_EQ(second.GetInfantry(), 2001.0f);
        EXPECT_FLOAT_EQ(second.GetCavalry(), 500.0f);
        EXPECT_FLOAT_EQ(second.GetArtillery(), 6.0f);
        EXPECT_FLOAT_EQ(raised.GetStrength(0) + raised.GetStrength(1) + raised.GetStrength(2),
                        0.0f);
        // Armies left here would be idle takers in the second pass and would change the number of
        // shares.
        for (CLandUnit* army : {&first, &second, &raised})
            army->SetLocation(0);
    }
    g_scheduler.Clear();
    g_gameState.isGameRunning = running;
}

// The player hears his own army or fleet take the field; another
// country's is finished in silence.
TEST_F(UnitMovementTest, ThePlayersFinishedUnitIsHeard) {
    soundtest::CountingSound sound;
    g_sound = &sound;
    const uint32_t controller = g_countryController[kPlayer];
    // This value makes the country the one played on this machine. The old one is put back at the
    // end.
    g_countryController[kPlayer] = 1;
    Province(801, 0);
    struct Case {
        int32_t owner;
        bool fleet;
        std::vector<uint32_t> heard;
    };
    // Sound 12 is expected for an army and 13 for a fleet.
    for (const Case& c :
         {Case{kPlayer, false, {12}}, Case{kPlayer, true, {13}}, Case{kNeutral, false, {}}}) {
        SCOPED_TRACE(c.owner);
        CUnit& unit = c.fleet ? static_cast<CUnit&>(Fleet(801, 2.0f, 0.0f, 0.0f, c.owner))
                              : Army(801, 1000.0f, 0.0f, 0.0f, c.owner);
        Country(c.owner).m_units.Remove(&unit);
        Country(c.owner).m_unitsInDevelopment.AddTail(&unit);
        // The record of plays grows through all the cases, so each case compares just what was
        // added after this count.
        const size_t before = sound.Plays().size();
        COVDataEvent finish(EVT_UNIT_FINISH, unit.GetId());
        unit.HandleMessage(finish);
        const std::vector<uint32_t> plays = sound.Plays();
        EXPECT_EQ(
            std::vector<uint32_t>(plays.begin() + static_cast<std::ptrdiff_t>(before), plays.end()),
            c.heard);
        unit.SetLocation(0);
    }
    g_scheduler.Clear();
    g_countryController[kPlayer] = controller;
    // The sound object is local to this test, so the global pointer must be cleared before it goes
    // out of scope.
    g_sound = nullptr;
}

} // namespace
