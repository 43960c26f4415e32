// Which provinces a unit may enter, what its path costs, and the step into
// the next province that every machine runs.
#include <gtest/gtest.h>

#include "country/seams/CountryMilitary.h"

#include <string>
#include <vector>

#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "tests/military/UnitMovementTestFixture.h"
#include "world/PathSearch.h"
#include "world/Territory.h"

namespace {

using test::UnitMovementTest;

// "_COVEVT_UNITMOVE_" into the province, naming the fleet to board.
COVDataEvent MoveEvent(const CUnit& unit, int32_t province, const ObjectId& fleet = {}) {
    // The payload carries the province as 16 bits, so 65535 is the highest number a test can send;
    // 0 and 1473 arrive unchanged and are left for the unit to turn down. With the default fleet
    // argument the carrier is an empty id, which names no fleet to board.
    COVDataEvent event(EVT_UNITMOVE, unit.GetId());
    event.Payload().Set(UnitMovePayload::kProvince, static_cast<uint16_t>(province));
    event.Payload().Set(UnitMovePayload::kCarrier, fleet);
    return event;
}

// The cases work by contrast: two armies one man apart at the same city, three armies before the
// same unknown land, two fleets before the same unknown sea. Within such a group only the
// strength, the owner or the leader can account for a different answer.
TEST_F(UnitMovementTest, EntryRulesWeighCitiesDiscoveryAndPorts) {
    // A pirate city of level 2, not besieged and with no pirate unit in it,
    // holds off fewer than 5000 men.
    CProvince& city = Province(600, 0);
    Own(city, kPirates);
    Fortify(city, 2.0f);
    CProvince& unknown = Province(601, 0, false);
    CProvince& unknownSea = Province(602, 5, false);
    // A neutral port and one of the player's own.
    Province(603, 5);
    CProvince& foreignPort = Province(604, 0);
    Own(foreignPort, kNeutral);
    Fortify(foreignPort, 1.0f, 603);
    // Built like the foreign port, with the same level and the same sea 603, so the owner alone
    // decides which of the two the fleet may enter.
    CProvince& ownPort = Province(605, 0);
    Own(ownPort, kPlayer);
    Fortify(ownPort, 1.0f, 603);

    CLandUnit& small = Army(605, 4999.0f);
    // The last figure counts a hundred men a piece: 4900 + 1 x 100 = 5000, exactly the number the
    // city no longer holds off. The small army's 4999 is one short.
    CLandUnit& large = Army(605, 4900.0f, 0.0f, 1.0f); // 5000 men
    CLandUnit& pirates = Army(605, 10.0f, 0.0f, 0.0f, kPirates);
    // Ten men are enough here, since no city stands in the unknown land; what lets this army in is
    // its conquistador.
    CLandUnit& led = Army(605, 10.0f);
    led.AttachLeader(&Leader(LEADER_CONQUISTADOR, 2));
    CNavalUnit& fleet = Fleet(603, 1.0f);
    CNavalUnit& portuguese = Fleet(603, 1.0f);
    // Country 5 has to be added before the fleet can be handed to it. This fleet otherwise matches
    // the player's, down to its place in 603.
    AddCountry(std::make_unique<CCountry>(5));
    portuguese.SetOwner(&Country(5));

    // The cases hold references, so the rules read the units and provinces as they stand when the
    // loop runs, with leaders and owners already set.
    struct Case {
        const char* what;
        const CUnit& unit;
        const CProvince& province;
        bool expected;
    };
    const Case cases[] = {
        {"4999 men at a hostile city of level 2", small, city, false},
        {"5000 men at a hostile city of level 2", large, city, true},
        {"an army into undiscovered land", small, unknown, false},
        {"the pirates into undiscovered land", pirates, unknown, true},
        {"a conquistador into undiscovered land", led, unknown, true},
        {"a fleet into an undiscovered sea", fleet, unknownSea, false},
        {"a fleet of country 5 into an undiscovered sea", portuguese, unknownSea, true},
        {"a fleet into a neutral port", fleet, foreignPort, false},
        {"a fleet into its own port", fleet, ownPort, true},
    };
    for (const Case& c : cases) {
        // Checked through the method and then through the path search's hook: if the two parted, a
        // path could be planned into a province the unit is then refused.
        EXPECT_EQ(c.unit.CanEnterProvince(c.province), c.expected) << c.what;
        // The path search asks the same rule.
        EXPECT_EQ(g_pathSearchHooks.unitCanEnter(c.unit, c.province), c.expected) << c.what;
    }
}

// MayEnter takes a province's number, not the province, so it must also answer for numbers that
// name none: 0 and 1473 are refused. The province a unit already stands in is allowed, 610 for the
// army and 614 for the fleet.
TEST_F(UnitMovementTest, WhereAUnitMayGoFromWhereItStands) {
    CProvince& home = Province(610, 0);
    Own(home, kPlayer);
    CProvince& neutral = Province(611, 0);
    Own(neutral, kNeutral);
    CProvince& wild = Province(612, 0);
    CProvince& hostile = Province(613, 0);
    Own(hostile, kPirates);
    CProvince& sea = Province(614, 5);
    CProvince& port = Province(615, 0);
    Own(port, kPlayer);
    Fortify(port, 1.0f, 614);
    // Port and beach are both coastal and both the player's. Only the port is fortified with an
    // outlet to sea 614, and that is why the fleet may enter 615 but not 616.
    port.coastal = 1;
    CProvince& beach = Province(616, 0);
    Own(beach, kPlayer);
    beach.coastal = 1;
    CLandUnit& army = Army(610, 1000.0f);
    CNavalUnit& fleet = Fleet(614, 2.0f);

    const struct {
        const CUnit& unit;
        int32_t province;
        bool expected;
    } cases[] = {
        {army, 610, true},  {army, 611, false},  {army, 612, true},   {army, 613, true},
        {army, 614, false}, {army, 0, false},    {army, 1473, false}, {fleet, 614, true},
        {fleet, 615, true}, {fleet, 616, false}, {fleet, 611, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.unit.MayEnter(c.province), c.expected)
            << (c.unit.IsFleet() ? "fleet " : "army ") << c.province;
    // Safe here means the owner's own land or land nobody owns; the sea and a neutral country's
    // land are not.
    EXPECT_TRUE(army.IsSafeProvince(home));
    EXPECT_TRUE(army.IsSafeProvince(wild));
    EXPECT_FALSE(army.IsSafeProvince(sea));
    EXPECT_FALSE(army.IsSafeProvince(neutral));
}

// The expected factors fit a base set by the leader's category, less 0.15 for each point of
// manoeuvre: 6.5 for a general, 5.5 for an admiral, 3.7 for a conquistador or explorer. A general
// with 3 gives 6.5 - 0.45 = 6.05, a conquistador with 5 gives 3.7 - 0.75 = 2.95.
TEST_F(UnitMovementTest, PathCostFactorFollowsTheCommander) {
    const struct {
        int32_t category, manoeuvre;
        double expected;
    } cases[] = {
        {LEADER_GENERAL, 3, 6.05},
        {LEADER_ADMIRAL, 0, 5.5},
        {LEADER_CONQUISTADOR, 5, 2.95},
        {LEADER_EXPLORER, 0, 3.7},
    };
    for (const auto& c : cases) {
        // Even the admiral and the explorer are attached to an army: the factor follows the
        // leader's category, not the kind of unit he leads.
        CLandUnit& army = Army(620, 1000.0f);
        army.AttachLeader(&Leader(c.category, c.manoeuvre));
        EXPECT_DOUBLE_EQ(army.GetPathCostFactor(), c.expected) << c.category;
    }
    // The lowest rank commands, the first of equal ranks.
    CLandUnit& army = Army(620, 1000.0f);
    // The third figure is the rank. A newly attached leader goes to the head of the list, so of
    // the two with rank 1 the later one, with manoeuvre 4, commands. The third has the best
    // manoeuvre but rank 2, and must not be chosen for it.
    army.AttachLeader(&Leader(LEADER_GENERAL, 0, 1));
    army.AttachLeader(&Leader(LEADER_GENERAL, 4, 1)); // at the head
    army.AttachLeader(&Leader(LEADER_GENERAL, 9, 2));
    // 5.0 + 1.5 - 0.6 = 5.9. The first general would give 6.5 and the one of rank 2 would give
    // 5.15, so a wrong choice of commander shows in the result.
    EXPECT_DOUBLE_EQ(army.GetPathCostFactor(), 5.0 + 1.5 - 4 * 0.15);
    // Without listed leaders the unit's built-in leader commands, with his
    // skill.
    struct BuiltIn {
        bool fleet;
        int32_t category, manoeuvre;
        double expected;
    };
    for (const BuiltIn& c :
         {BuiltIn{false, LEADER_GENERAL, 0, 6.5}, BuiltIn{false, LEADER_GENERAL, 2, 6.2},
          BuiltIn{true, LEADER_ADMIRAL, 0, 5.5}, BuiltIn{true, LEADER_ADMIRAL, 4, 4.9}}) {
        // Both casts are needed: a fleet and an army are different types, and the conditional has
        // no common type for them until each is taken as a CUnit.
        CUnit& unit =
            c.fleet ? static_cast<CUnit&>(Fleet(620, 1.0f)) : static_cast<CUnit&>(Army(620, 1.0f));
        unit.GetDefaultLeader().category = c.category;
        unit.GetDefaultLeader().manoeuvre = c.manoeuvre;
        EXPECT_DOUBLE_EQ(unit.GetPathCostFactor(), c.expected) << c.manoeuvre;
    }
}

TEST_F(UnitMovementTest, AnEmptyPathCostsNothingAndEndsWhereTheUnitStands) {
    Province(630, 0);
    Province(631, 0);
    CLandUnit& army = Army(630, 1000.0f);
    EXPECT_EQ(army.GetPathCost(), 0u);
    EXPECT_EQ(army.GetNextPathProvince(), 0);
    EXPECT_EQ(army.GetFinalDestination(), 630);
    // The path leads back through the province the army stands in and names 631 twice. Neither is
    // dropped or shortened: the next province is the first entry and the destination the last.
    GivePath(army, {631, 630, 631});
    EXPECT_EQ(army.GetNextPathProvince(), 631);
    EXPECT_EQ(army.GetFinalDestination(), 631);
}

TEST_F(UnitMovementTest, AStepMovesTheUnitAlongItsPath) {
    CProvince& a = Province(640, 0);
    CProvince& b = Province(641, 0);
    CProvince& c = Province(642, 0, false);
    Own(a, kPlayer);
    Link(a, b);
    Link(b, c);
    CLandUnit& army = Army(640, 1000.0f);
    GivePath(army, {641, 642});
    // The retreat is bound for the path's last province, so it must outlast the first step and end
    // only on arrival in 642.
    army.SetRetreating(642);

    // The step names the head of the path, so that entry is used up and 642 comes next. One
    // province remains, which keeps the unit in the Moving state.
    army.OnUnitMove(MoveEvent(army, 641));
    EXPECT_EQ(army.GetLocation(), 641);
    EXPECT_EQ(army.previousProvince, 640);
    EXPECT_EQ(army.GetNextPathProvince(), 642);
    EXPECT_EQ(army.GetState(), CUnit::EState::Moving);
    EXPECT_TRUE(army.IsRetreating());

    // The last step: the unit stands still, stops retreating, and its
    // country has discovered the province.
    army.OnUnitMove(MoveEvent(army, 642));
    EXPECT_EQ(army.GetLocation(), 642);
    EXPECT_TRUE(army.IsPathEmpty());
    EXPECT_EQ(army.GetState(), CUnit::EState::Idle);
    EXPECT_FALSE(army.IsRetreating());
    EXPECT_EQ(c.discoveredBy[kPlayer], 1);

    // A step off the path still moves the unit; one to no province does
    // not.
    army.OnUnitMove(MoveEvent(army, 641));
    EXPECT_EQ(army.GetLocation(), 641);
    // The army stands in 641 with an empty path, so a refused step must leave its location exactly
    // as it was.
    for (int32_t bad : {0, 1473, 65535}) {
        army.OnUnitMove(MoveEvent(army, bad));
        EXPECT_EQ(army.GetLocation(), 641) << bad;
    }
}

TEST_F(UnitMovementTest, ArmiesBoardAtSeaOnlyOntoAFleet) {
    CProvince& coast = Province(650, 0);
    CProvince& sea = Province(651, 5);
    CProvince& beach = Province(652, 0);
    Link(coast, sea);
    Link(sea, beach);
    CLandUnit& army = Army(650, 3000.0f);
    CNavalUnit& fleet = Fleet(651, 0.0f, 0.0f, 2.0f);

    // No fleet named, or a unit that is no fleet: the army stays ashore.
    army.OnUnitMove(MoveEvent(army, 651));
    EXPECT_EQ(army.GetLocation(), 650);
    // The army names itself as the carrier: the id belongs to a real unit, so finding the unit is
    // not enough and its kind must be checked as well.
    army.OnUnitMove(MoveEvent(army, 651, army.GetId()));
    EXPECT_EQ(army.GetCarrier(), nullptr);

    army.OnUnitMove(MoveEvent(army, 651, fleet.GetId()));
    EXPECT_EQ(army.GetCarrier(), &fleet);
    EXPECT_EQ(army.previousProvince, 650);
    EXPECT_TRUE(army.MayEnter(652));
    // 653 is a number in the map's range, but this test sets up no province there and links none
    // to the fleet's sea.
    EXPECT_FALSE(army.MayEnter(650 + 3));

    // Aboard, a step into land sets it ashore there.
    army.OnUnitMove(MoveEvent(army, 652));
    EXPECT_EQ(army.GetCarrier(), nullptr);
    EXPECT_EQ(army.GetLocation(), 652);
    // While aboard the army counts as being in the fleet's sea, so the landing records 651 as the
    // province it came from, not the coast where it embarked.
    EXPECT_EQ(army.previousProvince, 651);
    EXPECT_FALSE(fleet.HasCargo());
}

// A fleet in the open sea beside unknown land: a naval level of 13 sights
// it; below it an explorer's chance with a manoeuvre of 0 always fails, and
// after more than 8 failures in a row the next chance succeeds.
TEST_F(UnitMovementTest, CoastalDiscoveryAfterTooManyFailures) {
    // The limit is passed only by more than 8: with 8 failures the chance still fails and makes 9,
    // and with 9 it succeeds and sets the count back to 0.
    const struct {
        int32_t failuresBefore;
        bool discovered;
        int32_t failuresAfter;
    } cases[] = {{0, false, 1}, {8, false, 9}, {9, true, 0}};
    for (const auto& c : cases) {
        CProvince& sea = Province(660, 5);
        sea.area = 139;
        CProvince& land = Province(661, 0, false);
        // The rounds use the same two province numbers, so old neighbours are cleared before
        // linking; otherwise the links could pile up from round to round.
        sea.ClearNeighbours();
        land.ClearNeighbours();
        Link(sea, land);
        CNavalUnit& fleet = Fleet(662, 1.0f);
        Province(662, 5);
        fleet.AttachLeader(&Leader(LEADER_EXPLORER, 0));
        // The count is static, shared by all units, and each move changes it. It is set just
        // before the move so that no earlier round decides this one.
        CUnit::s_coastalDiscoveryFailures = c.failuresBefore;
        fleet.OnUnitMove(MoveEvent(fleet, 660));
        EXPECT_EQ(land.discoveredBy[kPlayer] != 0, c.discovered) << c.failuresBefore;
        EXPECT_EQ(CUnit::s_coastalDiscoveryFailures, c.failuresAfter) << c.failuresBefore;
    }
}

// A good path is taken first, so that every refused message has something to spoil: after each one
// the army must still be bound for 671 and then 672.
TEST_F(UnitMovementTest, MovePathMessagesAreCheckedBeforeTheyAreTaken) {
    CLandUnit& army = Army(670, 1000.0f);
    ASSERT_TRUE(army.OnMovePath(COVUnitMovePathEvent(army.GetId(), 1, {671, 672})));
    EXPECT_EQ(army.GetNextPathProvince(), 671);
    EXPECT_EQ(army.GetFinalDestination(), 672);
    EXPECT_EQ(army.GetState(), CUnit::EState::Moving);

    const struct {
        const char* what;
        std::vector<uint16_t> provinces;
        // Several bad messages open with the valid province 673. Were entries stored while still
        // being checked, 673 would show up as the next province.
        int count; // -1: as built
    } bad[] = {
        {"a count past the payload", {673}, 2}, {"a count far past the payload", {673, 674}, 65535},
        {"province 0", {673, 0}, -1},           {"province 1473", {1473}, -1},
        {"province 65535", {673, 65535}, -1},
    };
    for (const auto& c : bad) {
        COVUnitMovePathEvent event(army.GetId(), 1, c.provinces);
        if (c.count >= 0)
            event.Payload().Set(COVUnitMovePathEvent::kCount, static_cast<uint16_t>(c.count));
        EXPECT_FALSE(army.OnMovePath(event)) << c.what;
        EXPECT_EQ(army.GetNextPathProvince(), 671) << c.what;
        EXPECT_EQ(army.GetFinalDestination(), 672) << c.what;
    }
}

TEST_F(UnitMovementTest, ArmiesTrespassWhereTheirOwnerMayNotEnter) {
    CProvince& foreign = Province(730, 0);
    Own(foreign, kNeutral);
    CLandUnit& army = Army(730, 1000.0f);
    CNavalUnit& fleet = Fleet(730, 5.0f);
    ASSERT_TRUE(g_countryMilitary.updateTrespassFlags);
    // The flags are first worked out by this call for the whole country. After that ChangeOwner
    // alone must bring them up to date, as the test does not call the hook again.
    g_countryMilitary.updateTrespassFlags(Country(kPlayer));
    EXPECT_TRUE(army.trespassing);
    EXPECT_FALSE(fleet.trespassing); // only armies trespass
    // The province changes hands: the armies standing in it learn at once.
    foreign.ChangeOwner(&Country(kPlayer));
    EXPECT_FALSE(army.trespassing);
    foreign.ChangeOwner(&Country(kNeutral));
    EXPECT_TRUE(army.trespassing);
    FreeTerritories();
}

TEST_F(UnitMovementTest, TheUnitsAnswerTheServersQuestionsAboutTheirState) {
    // The unit server's month: a unit being deleted is left alone.
    CProvince& p = Province(740, 0);
    Own(p, kNeutral);
    p.winter = 1;
    CLandUnit& army = Army(740, 5000.0f);
    // The hooks are function pointers, so the test stops here if one is unset instead of calling
    // through null.
    ASSERT_TRUE(g_unitStateHooks.regainMorale && g_unitStateHooks.dying &&
                g_unitStateHooks.findRetreatProvince && g_unitStateHooks.canUnloadTo);
    EXPECT_FALSE(g_unitStateHooks.dying(army));
    army.dying = true;
    EXPECT_TRUE(g_unitStateHooks.dying(army));
    army.dying = false;
    // A fleet sets armies ashore on land only.
    CProvince& sea = Province(741, 5);
    Link(sea, p);
    CNavalUnit& fleet = Fleet(741, 5.0f);
    // Agreement with the method alone would also hold if both were wrong, so the next line fixes
    // the answer itself: the fleet's own sea is no place to land.
    EXPECT_EQ(g_unitStateHooks.canUnloadTo(fleet, 741), fleet.CanUnloadTo(741));
    EXPECT_FALSE(g_unitStateHooks.canUnloadTo(fleet, 741));
}

} // namespace
