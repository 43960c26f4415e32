// The unit base: spreading losses, the commander rule, morale, the state
// table of the unit's messages; and the leaders' default abilities.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Technology.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/military/MilitaryBlockFixture.h"
#include "world/Province.h"

namespace {

// Both functions change the array in place and return the part of the amount that no entry could
// cover, so each row checks the entries and the remainder together. In order, 2000 against 1000 +
// 500 + 10 empties all three and returns 490.
TEST(SubtractTest, InOrderAndEvenlySpreadTheAmountAndAnswerWhatIsLeft) {
    struct Case {
        const char* name;
        bool evenly;
        std::vector<float> entries;
        float amount;
        std::vector<float> after;
        float left;
    };
    // The even spread needs more than one pass when a share exceeds an entry. For 300 over {1000,
    // 100, 10} the share is 100: the first entry drops to 900, the second to 0, and the third can
    // give only 10. The missing 90 then comes from the one entry still holding something, 900 - 90
    // = 810.
    const Case cases[] = {
        {"in order, part of the second", false, {1000, 500, 10}, 1200, {0, 300, 10}, 0},
        {"in order, more than all", false, {1000, 500, 10}, 2000, {0, 0, 0}, 490},
        {"in order, nothing to take", false, {1000, 500, 10}, 0, {1000, 500, 10}, 0},
        {"evenly, a second pass for the rest", true, {1000, 100, 10}, 300, {810, 0, 0}, 0},
        {"evenly, empty entries count as emptied", true, {0, 400}, 300, {0, 100}, 0},
        {"evenly, more than all", true, {30, 20, 10}, 100, {0, 0, 0}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> entries = c.entries;
        const int32_t count = static_cast<int32_t>(entries.size());
        const float left = c.evenly ? SubtractEvenly(entries.data(), count, c.amount)
                                    : SubtractInOrder(entries.data(), count, c.amount);
        EXPECT_FLOAT_EQ(left, c.left);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_FLOAT_EQ(entries[i], c.after[i]) << i;
    }
    // No entries: the amount comes back untouched and nothing is written.
    float one = 5.0f;
    EXPECT_FLOAT_EQ(SubtractInOrder(&one, 0, 3.0f), 3.0f);
    // The count is signed, and a negative one is treated like zero: the array isn't touched.
    EXPECT_FLOAT_EQ(SubtractEvenly(&one, -1, 3.0f), 3.0f);
    // A null array with a positive count is also taken as having no entries, so the whole amount
    // comes back instead of the pointer being read.
    EXPECT_FLOAT_EQ(SubtractEvenly(nullptr, 3, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(one, 5.0f);
}

TEST(SubtractTest, EvenPassesEndWhenTheShareIsTooSmallToTakeAnything) {
    // The smallest float divided in three rounds to 0: the passes would
    // otherwise never end.
    std::vector<float> entries = {1000.0f, 1000.0f, 1000.0f};
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Either result is accepted, the tiny amount taken or handed back. What matters is that the
    // call returns and doesn't report more than it was given.
    EXPECT_LE(SubtractEvenly(entries.data(), 3, tiny), tiny);
    // A small amount beside big entries leaves a rounding remainder.
    entries = {1.0e9f, 1.0e9f, 1.0e9f};
    // Floats near 1.0e9 lie 64 apart, so a share of about 33.3 can't be subtracted exactly. The
    // check therefore bounds the remainder below 1 instead of asking for 0.
    EXPECT_LT(SubtractEvenly(entries.data(), 3, 100.0f), 1.0f);
}

// A strength counts up to the next whole number, as the ceiling gives it,
// for every float: fractions either side of 0, the whole numbers and their
// neighbours where floats grow coarse, and the damaged figures.
TEST(WholeStrengthTest, EveryFloatCountsAsItsCeilingHeldToABillion) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int64_t whole;
    };
    // The ceiling goes towards positive infinity, so -0.5 gives 0 and -1.5 gives -1. The first
    // float above 1000 already counts as 1001. Results are held between minus and plus a billion,
    // infinities included, and NaN gives 0, so a damaged figure still yields a usable integer.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.1f, 1},
        {-0.5f, 0},
        {-1.5f, -1},
        {999.5f, 1000},
        {1000.0f, 1000},
        {std::nextafter(1000.0f, inf), 1001},
        {8388607.5f, 8388608}, // the last fraction below 2^23
        {-8388607.5f, -8388607},
        {16777217.0f, 16777216},   // rounds to 2^24 as a float
        {999999936.0f, 999999936}, // the largest float below a billion
        {1.0e9f, 1000000000},
        {-1.0e9f, -1000000000},
        {3.0e9f, 1000000000},
        {-inf, -1000000000},
        {inf, 1000000000},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeStrength(c.value), c.whole) << c.value;
    // And every 4093rd bit pattern, against the library's ceiling.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {
        // The loop counter has 64 bits because a 32-bit one would wrap past the last pattern and
        // never end. Cast back to 32 bits, the patterns include negatives, infinities and NaNs.
        // The step is odd, so the low bits vary too, and about a million values are compared.
        // ASSERT stops at the first mismatch, which keeps a broken function from printing a flood
        // of failures.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        ASSERT_EQ(WholeStrength(value), WholeStrengthByCeiling(value)) << value;
    }
}

// A threshold belongs to the level it opens: 4.5 is INVINCIBLE while 4.4999 falls to VERYSTRONG.
// Below 0.25 there is no further step, so negative morale is PANIC as well.
TEST(MoraleLevelTest, TheFirstThresholdReachedNamesTheLevel) {
    const std::pair<float, const char*> cases[] = {
        {9.0f, "INVINCIBLE"}, {4.5f, "INVINCIBLE"},  {4.4999f, "VERYSTRONG"}, {3.5f, "VERYSTRONG"},
        {2.5f, "STRONG"},     {1.5f, "DISCIPLINED"}, {0.75f, "WEAK"},         {0.25f, "BREAKING"},
        {0.2499f, "PANIC"},   {-1.0f, "PANIC"},
    };
    for (const auto& [morale, key] : cases)
        EXPECT_STREQ(MoraleLevelKeyOf(morale), key) << morale;
}

// Shared ground for the unit tests: country 2 with a land technology table whose two rows both
// give a full morale of 2.0, plus helpers that build armies and leaders with run-time ids. Tests
// that attach leaders or switch on god mode put the shared state back themselves.
class UnitBaseTest : public test::MilitaryBlockTest {
protected:
    void SetUp() override {
        MilitaryBlockTest::SetUp();
        CTechRow row;
        // This is the full morale that the colour bands divide by: with 2.0, a morale of 1.6 is a
        // share of 0.8.
        row.morale = 2.0f;
        landTable.SetRows({row, row});
        // The country keeps a pointer to the table, not its own rows, so a later SetRows on
        // landTable is seen by the country at once.
        country.GetLandTech().table = &landTable;
    }
    void TearDown() override {
        // The provinces are global and outlive the fixture. A continent set by one test would
        // otherwise change the fire and shock of conquistadors in the next.
        for (CProvince& province : g_provinces)
            province.continent = 0;
        MilitaryBlockTest::TearDown();
    }

    // An army of the country with a run-time id, so that messages find it.
    std::unique_ptr<CLandUnit> Army(float infantry, float cavalry, float artillery) {
        auto army = std::make_unique<CLandUnit>(&country);
        army->AssignNewId();
        army->SetLocation(12);
        // For a land unit the strength index runs opposite to the parameters: 2 is infantry, 1
        // cavalry, 0 artillery. Artillery is counted in guns, not men.
        army->SetStrength(2, infantry);
        army->SetStrength(1, cavalry);
        army->SetStrength(0, artillery);
        return army;
    }

    // Builds a leader that can be attached by id, since AssignNewId makes it findable through
    // FindLeaderById. The caller's unique_ptr stays the owner after an attach, so the tests detach
    // such a leader before the pointer goes out of scope.
    std::unique_ptr<CRandomLeader> Leader(int32_t rank, int32_t siege = 0,
                                          int32_t category = LEADER_GENERAL) {
        auto leader = std::make_unique<CRandomLeader>();
        leader->AssignNewId();
        leader->rank = rank;
        leader->siege = siege;
        leader->category = category;
        return leader;
    }

    // Returns the leaders from head to tail as plain pointers so that list order can be compared.
    // Positions flagged as removed can still be met on the walk and are skipped.
    static std::vector<const CLeader*> Listed(const CUnit& unit) {
        std::vector<const CLeader*> leaders;
        CLinkedList<CLeader>::CListPosition position = nullptr;
        for (unit.GetLeaders().GetHeadPosition(position); position;
             CLinkedList<CLeader>::MoveNext(position))
            if (!position->removed)
                leaders.push_back(position->item);
        return leaders;
    }

    // Addresses an event to the unit's own id with no payload values set. Tests whose message
    // carries a figure fill in the payload afterwards.
    static COVDataEvent Message(uint32_t type, const CUnit& unit) {
        return COVDataEvent(type, unit.GetId());
    }

    // Declared before the country, so it is destroyed after it and the country's table pointer
    // stays valid for the country's whole life.
    CTechTable landTable{"LTLEVEL"};
    CCountry country{2};
};

// GetCommander is more than a getter: it picks the leader with the lowest rank number and moves
// that one to the head of the list. Ranks {5, 3, 9} become {3, 5, 9}. On a tie the leader nearer
// the head wins, so {6, 2, 2} brings the first 2 forward and leaves the second one last.
TEST_F(UnitBaseTest, TheLowestRankCommandsTheFirstOnTiesAndMovesToTheHead) {
    struct Case {
        const char* name;
        std::vector<int32_t> ranks; // in list order, head first
        size_t commander;           // index into ranks; ranks.size(): the built-in one
    };
    const Case cases[] = {
        {"no leader: the built-in one", {}, 0},
        {"the head already commands", {1, 4, 7}, 0},
        {"a lower rank further down", {5, 3, 9}, 1},
        {"equal lowest ranks: the nearer one", {6, 2, 2}, 1},
        {"the last of the list", {8, 8, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A block lists its leaders in the file's order.
        std::string text = "landunit = { ";
        for (size_t i = 0; i < c.ranks.size(); ++i)
            text += "leader = { id = { type = 4712 id = " + std::to_string(100 + i) +
                    " } rank = " + std::to_string(c.ranks[i]) + " } ";
        text += "infantry = 1000 }";
        CLandUnit army(&country);
        OpenBlock(text);
        reader.currentCountry = &country;
        ASSERT_EQ(army.Read(reader), FIELD_BLOCK_END);
        // The order has to be recorded before GetCommander is called, because that call rearranges
        // the list. The index in the case refers to this earlier order.
        const std::vector<const CLeader*> before = Listed(army);
        ASSERT_EQ(before.size(), c.ranks.size());
        // With no listed leader the commander is the unit's built-in one, so the result isn't null
        // and there is no list to reorder.
        const CLeader* expected = c.ranks.empty() ? &army.GetDefaultLeader() : before[c.commander];
        EXPECT_EQ(army.GetCommander(), expected);
        if (c.ranks.empty())
            continue;
        // The commander stands at the head, the others keep their order.
        std::vector<const CLeader*> after = {expected};
        for (const CLeader* leader : before)
            if (leader != expected)
                after.push_back(leader);
        EXPECT_EQ(Listed(army), after);
        // Asked again, nothing moves.
        EXPECT_EQ(army.GetCommander(), expected);
        // The second call must be stable: the commander is now the first of its rank from the
        // head, so choosing again gives the same leader and the same order.
        EXPECT_EQ(Listed(army), after);
    }
}

TEST_F(UnitBaseTest, AttachingAnAbleLeaderPutsTheCommanderAtTheHead) {
    auto army = Army(1000, 0, 0);
    auto general = Leader(3);
    auto colonel = Leader(9);
    EXPECT_TRUE(army->AttachLeader(general->GetId()));
    EXPECT_TRUE(army->AttachLeader(colonel->GetId()));
    // The colonel joined last and so entered at the head, but the general's rank 3 beats 9 and
    // moves him back in front. Attaching thus leaves the commander first without a separate
    // GetCommander call.
    EXPECT_EQ(Listed(*army), (std::vector<const CLeader*>{general.get(), colonel.get()}));
    // Attaching also sets the links back from the leader, to the unit and to the unit's country.
    EXPECT_EQ(colonel->GetUnit(), army.get());
    EXPECT_EQ(colonel->GetCountry(), &country);
    // Unknown ids change nothing.
    EXPECT_FALSE(army->AttachLeader(ObjectId(4712, 999999)));
    // Detaching an unknown id is a silent no-op, while attaching one reports failure through its
    // return value.
    army->DetachLeader(ObjectId(4712, 999999));
    EXPECT_EQ(Listed(*army).size(), 2u);
    army->DetachLeader(general->GetId());
    EXPECT_EQ(Listed(*army), (std::vector<const CLeader*>{colonel.get()}));
    army->DetachLeader(colonel->GetId());
}

TEST_F(UnitBaseTest, SiegeAndExplorerLeadersAreFoundByTheirOwnRules) {
    auto army = Army(1000, 0, 0);
    // The built-in leader takes part in the siege comparison and is the one to beat. A listed
    // leader with an equal siege value of 2 doesn't replace it, one with 3 does.
    army->GetDefaultLeader().siege = 2;
    auto equal = Leader(5, 2);
    EXPECT_TRUE(army->AttachLeader(equal->GetId()));
    EXPECT_EQ(army->GetBestSiegeLeader(), &army->GetDefaultLeader());
    auto better = Leader(6, 3);
    EXPECT_TRUE(army->AttachLeader(better->GetId()));
    EXPECT_EQ(army->GetBestSiegeLeader(), better.get());

    EXPECT_FALSE(army->HasExplorerLeader());
    auto first = Leader(7, 0, LEADER_CONQUISTADOR);
    auto last = Leader(8, 0, LEADER_CONQUISTADOR);
    auto lost = Leader(9, 0, LEADER_CONQUISTADOR);
    // A manoeuvre of -1 marks a leader who can't move. It separates the two lookups below:
    // FindExplorerLeader still returns him, FindLeaderOfCategory passes over such leaders.
    lost->manoeuvre = -1;
    for (auto* leader : {first.get(), last.get(), lost.get()})
        EXPECT_TRUE(army->AttachLeader(leader->GetId()));
    // Each joins at the head and the commander goes before it: equal,
    // lost, last, first, better.
    EXPECT_TRUE(army->HasExplorerLeader());
    // The search from the head stops at the first conquistador it meets, which is lost in second
    // place, right behind the commander. His manoeuvre of -1 makes no difference here.
    EXPECT_EQ(army->FindExplorerLeader(), lost.get());
    // The last listed one able to move.
    EXPECT_EQ(army->FindLeaderOfCategory(LEADER_CONQUISTADOR), first.get());
    EXPECT_FALSE(army->HasLeaderOfCategory(LEADER_ADMIRAL));
    for (auto* leader : {equal.get(), better.get(), first.get(), last.get(), lost.get()})
        army->DetachLeader(leader->GetId());
    // The built-in leader may be an explorer itself.
    army->GetDefaultLeader().category = LEADER_EXPLORER;
    EXPECT_TRUE(army->HasExplorerLeader());
    // HasExplorerLeader counts the built-in leader, but FindExplorerLeader looks only at the
    // listed ones. A true answer from the first therefore doesn't promise a non-null pointer from
    // the second, and callers must check for null.
    EXPECT_EQ(army->FindExplorerLeader(), nullptr);
}

TEST_F(UnitBaseTest, LeadersTakenFromAnotherUnitLeaveItEmptyAndBelongToTheTaker) {
    auto first = Army(1000, 0, 0);
    auto second = Army(1000, 0, 0);
    // The leaders of a unit's block belong to it and die with it.
    OpenBlock("landunit = { leader = { id = { type = 4712 id = 80 } name = \"A\" rank = 4 } "
              "leader = { id = { type = 4712 id = 81 } name = \"B\" rank = 2 } infantry = 5 }");
    reader.currentCountry = &country;
    ASSERT_EQ(second->Read(reader), FIELD_BLOCK_END);
    auto own = Leader(3);
    // This leader is owned by the test, unlike the two read from the block, so the taker ends up
    // with leaders of both kinds of ownership.
    EXPECT_TRUE(first->AttachLeader(own->GetId()));

    first->TakeLeadersFrom(*second);
    EXPECT_TRUE(second->GetLeaders().IsEmpty());
    ASSERT_EQ(Listed(*first).size(), 3u);
    // After the move the commander is chosen among all three: B with rank 2 goes before the test's
    // own leader with 3 and A with 4.
    EXPECT_EQ(first->GetCommander()->GetName(), "B");
    // Destroying the source unit is the real check of ownership. If it still owned A and B they
    // would die here, and the lookups by id below would fail.
    second.reset();
    // The taken leaders outlive the unit they came from.
    CLeader* b = FindLeaderById(ObjectId(4712, 81));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetUnit(), first.get());
    EXPECT_EQ(FindLeaderById(ObjectId(4712, 80))->GetName(), "A");
    // Only the test's own leader is detached, because its unique_ptr goes out of scope before the
    // army does. A and B now belong to the army and are left to it.
    first->DetachLeader(own->GetId());
}

// Two thirds of a loss are taken in order and one third evenly. In the battle row 1000 empties the
// infantry, then 500 is split between 500 cavalry and 10 guns worth 1000 men: 250 riders remain,
// and 750 men's worth of artillery is 7.5 guns. The return value is what the army couldn't cover.
TEST_F(UnitBaseTest, LossesAreSpreadOverTheKindsAndRecordedWithTheOwner) {
    struct Case {
        const char* name;
        std::array<float, 3> troops; // infantry, cavalry, artillery
        float amount;
        int32_t cause;
        bool godMode;
        std::array<float, 3> after;
        float left;
    };
    // In god mode the room above the floor is measured once, before either part is taken, and
    // limits both parts separately. With 2000 men there are 28 to spare, so 28 go twice and the
    // army ends at 1944, under 1972. The cut-off rest isn't reported as left over: the result is
    // 0.
    const Case cases[] = {
        // Two thirds (1000) in order from the infantry, the rest (500)
        // evenly; the guns count 100 men a piece.
        {"battle", {1000, 500, 10}, 1500, 1, false, {0, 250, 7.5f}, 0},
        // Attrition spares the guns.
        {"attrition", {1000, 500, 10}, 1500, 0, false, {0, 0, 10}, 0},
        {"more than the army", {100, 50, 0}, 300, 1, false, {0, 0, 0}, 150},
        {"nothing", {100, 50, 0}, 0, 1, false, {100, 50, 0}, 0},
        {"not a number",
         {100, 50, 0},
         std::numeric_limits<float>::quiet_NaN(),
         1,
         false,
         {100, 50, 0},
         0},
        // God mode: half of 100 each way, but the army keeps 1972 men:
        // 28 in order, 28 evenly.
        {"god mode floor", {2000, 0, 0}, 100, 1, true, {1944, 0, 0}, 0},
        // God mode on an army already below the floor takes nothing.
        {"god mode below the floor", {1500, 0, 0}, 100, 1, true, {1500, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A nonzero m_alternativeBanner is what turns god mode on for the country. The loss record
        // adds up over calls, so it is cleared for each case as well, or the sums of earlier rows
        // would show up in later ones.
        country.m_alternativeBanner = c.godMode ? 1 : 0;
        *country.GetLossRecord(c.cause) = CLossesRecord();
        auto army = Army(c.troops[0], c.troops[1], c.troops[2]);
        EXPECT_FLOAT_EQ(army->ApplyLosses(c.amount, c.cause), c.left);
        EXPECT_FLOAT_EQ(army->GetStrength(2), c.after[0]);
        EXPECT_FLOAT_EQ(army->GetStrength(1), c.after[1]);
        EXPECT_FLOAT_EQ(army->GetStrength(0), c.after[2]);
        // The owner keeps a row of losses per cause.
        const CLossesRecord& record = *country.GetLossRecord(c.cause);
        // Losses are recorded as the difference between the rounded-up strengths, not the exact
        // amount. Ten guns cut to 7.5 are recorded as 10 - 8 = 2.
        EXPECT_FLOAT_EQ(record.infantry, std::ceil(c.troops[0]) - std::ceil(c.after[0]));
        EXPECT_FLOAT_EQ(record.cavalry, std::ceil(c.troops[1]) - std::ceil(c.after[1]));
        EXPECT_FLOAT_EQ(record.artillery, std::ceil(c.troops[2]) - std::ceil(c.after[2]));
    }
    country.m_alternativeBanner = 0;
}

TEST_F(UnitBaseTest, FleetLossesTakeGalleysFirstAndSpareTransportsInGodMode) {
    struct Case {
        const char* name;
        std::array<float, 3> ships; // warships, galleys, transports
        float amount;
        bool godMode;
        std::array<float, 3> after;
    };
    // In the plain row the 6 taken in order use up 4 galleys and 2 warships, leaving {8, 0, 5}.
    // The 3 taken evenly are 1.5 from each of the two kinds left. In the god mode row the first 3
    // come from the galleys, the next 3 as 1.5 each from warships and galleys.
    const Case cases[] = {
        // 6 in order (galleys, then warships), 3 evenly over what is left.
        {"plain", {10, 4, 5}, 9, false, {6.5f, 0, 3.5f}},
        // God mode: 4.5 each way but the fleet keeps 17 of its 20 warships
        // and galleys (3 each way), the transports left out.
        {"god mode", {14, 6, 9}, 9, true, {12.5f, 1.5f, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        country.m_alternativeBanner = c.godMode ? 1 : 0;
        CNavalUnit fleet(&country);
        // For a fleet the strength index is 0 for warships, 1 for galleys and 2 for transports,
        // the same order as in the cases.
        for (int i = 0; i < 3; ++i)
            fleet.SetStrength(i, c.ships[static_cast<size_t>(i)]);
        fleet.ApplyLosses(c.amount, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(fleet.GetStrength(i), c.after[static_cast<size_t>(i)]) << i;
    }
    country.m_alternativeBanner = 0;
}

// Here the caller names the loss for each kind, in the order infantry, cavalry, artillery,
// followed by the cause. Nothing is spread between kinds, and artillery is given in guns: one lost
// from 5 leaves 4.
TEST_F(UnitBaseTest, TroopLossesByKindAreHalvedInGodModeAndCleanedNearZero) {
    auto army = Army(1000, 300, 5);
    army->ApplyTroopLosses(400, 299.99999f, 1, 1);
    EXPECT_FLOAT_EQ(army->GetStrength(2), 600);
    EXPECT_FLOAT_EQ(army->GetStrength(1), 0); // below 0.00001: none left
    EXPECT_FLOAT_EQ(army->GetStrength(0), 4);
    const CLossesRecord& record = *country.GetLossRecord(1);
    EXPECT_FLOAT_EQ(record.infantry, 400);
    EXPECT_FLOAT_EQ(record.cavalry, 300);
    EXPECT_FLOAT_EQ(record.artillery, 1);
    country.m_alternativeBanner = 1;
    // God mode halves the figure of each kind: 100 infantry become 50, so 600 drops to 550, and 2
    // guns become 1, so 4 drops to 3.
    army->ApplyTroopLosses(100, 0, 2, 1);
    EXPECT_FLOAT_EQ(army->GetStrength(2), 550);
    EXPECT_FLOAT_EQ(army->GetStrength(0), 3);
    country.m_alternativeBanner = 0;
}

TEST_F(UnitBaseTest, SizesRoundEachStrengthUp) {
    auto army = Army(999.5f, 0.2f, 1.5f);
    // Rounding is done per kind and before the guns are turned into men: 999.5 counts as 1000, 0.2
    // as 1, and 1.5 guns as 2 guns or 200 men. GetStrength doesn't round, so there the same guns
    // are worth 150.
    EXPECT_EQ(army->GetCombatSize(), 1000 + 1 + 200);
    EXPECT_EQ(army->GetSize(), 1201);
    EXPECT_EQ(army->GetSizeInMen(), 1201);
    EXPECT_FLOAT_EQ(army->GetStrength(), 999.5f + 0.2f + 150.0f);
    CNavalUnit fleet(&country);
    fleet.SetStrength(0, 2.5f);
    fleet.SetStrength(1, 1.0f);
    fleet.SetStrength(2, 0.1f);
    // Transports are left out of a fleet's combat size but count in its size: 3 + 1 = 4 against 3
    // + 1 + 1 = 5. In men those 5 ships make 25000, or 5000 a ship. GetStrength and
    // GetTotalStrength differ by the transports in the same way.
    EXPECT_EQ(fleet.GetCombatSize(), 4);
    EXPECT_EQ(fleet.GetSize(), 5);
    EXPECT_EQ(fleet.GetSizeInMen(), 25000);
    EXPECT_FLOAT_EQ(fleet.GetStrength(), 3.5f);
    EXPECT_FLOAT_EQ(fleet.GetTotalStrength(), 3.6f);
    // No attrition rate known: no monthly losses.
    EXPECT_FLOAT_EQ(army->GetMonthlyAttrition(), 0.0f);
}

TEST_F(UnitBaseTest, MoraleColourBandsFollowTheShareOfTheFullMoraleAndNeverDivideByZero) {
    auto army = Army(1000, 0, 0);
    // Against a full morale of 2.0 the bands change at shares of 0.8, 0.6, 0.4 and 0.2, and a
    // share exactly on a limit belongs to the better band. So 1.6 is still band 0, while 1.59, a
    // share of 0.795, is band 1.
    const std::pair<float, int32_t> cases[] = {
        {2.0f, 0}, {1.6f, 0}, {1.59f, 1}, {1.2f, 1}, {0.8f, 2}, {0.4f, 3}, {0.39f, 4}, {0.0f, 4},
    };
    for (const auto& [morale, band] : cases) {
        army->morale = morale;
        EXPECT_EQ(army->GetMoraleColourIndex(), band) << morale;
    }
    // A country whose full morale is 0 (or that has no table, or a unit
    // without an owner): nothing to divide by, the neutral band 0.
    CTechRow zero;
    landTable.SetRows({zero, zero});
    army->morale = 0.5f;
    EXPECT_EQ(army->GetMoraleColourIndex(), 0);
    country.GetLandTech().table = nullptr;
    EXPECT_EQ(army->GetMoraleColourIndex(), 0);
    CLandUnit orphan(nullptr);
    orphan.morale = 1.0f;
    EXPECT_EQ(orphan.GetMoraleColourIndex(), 0);
    EXPECT_EQ(MoraleBandOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Runs one message against a unit in one state and checks both the answer and the effect. Idle
// units and units in combat take losses, moving ones don't; a cancel is taken when idle or moving
// but not in combat.
TEST_F(UnitBaseTest, EachStateAnswersItsOwnMessagesAndDropsTheRest) {
    enum class Setup { Idle, Moving, Combat };
    struct Case {
        const char* name;
        Setup state;
        uint32_t type;
        bool handled;
    };
    const Case cases[] = {
        {"idle takes losses", Setup::Idle, EVT_UNITLOSSES, true},
        {"moving ignores losses", Setup::Moving, EVT_UNITLOSSES, false},
        {"in combat takes losses", Setup::Combat, EVT_UNITLOSSES, true},
        {"idle cancels", Setup::Idle, EVT_UNITMOVECANCEL, true},
        {"moving cancels", Setup::Moving, EVT_UNITMOVECANCEL, true},
        {"in combat ignores a cancel", Setup::Combat, EVT_UNITMOVECANCEL, false},
        {"idle drops others", Setup::Idle, EVT_UNITMOVE_INVALID, false},
        {"moving drops others", Setup::Moving, EVT_PACIFY_NATIVE, false},
        {"in combat drops others", Setup::Combat, EVT_UNITSIZELOSSES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto army = Army(1000, 0, 0);
        CIntList path;
        path.AddTail(13);
        path.AddTail(14);
        if (c.state == Setup::Moving)
            army->SetPath(0, path);
        if (c.state == Setup::Combat) {
            // The path is set first so that there is something for the start of the combat to
            // clear.
            army->SetPath(0, path);
            army->CombatStarted(ObjectId(4712, 5000), 1, 1);
            // Starting a combat stops the unit.
            EXPECT_TRUE(army->IsPathEmpty());
            EXPECT_EQ(army->GetState(), CUnit::EState::Combat);
        }
        const CUnit::EState before = army->GetState();
        COVDataEvent message = Message(c.type, *army);
        if (c.type == EVT_UNITLOSSES)
            message.Payload().Set(UnitLossesPayload::kAmount, 300.0f);
        // Must be read before the message is handled. An army in combat has already lost its path,
        // so an empty path afterwards says nothing about whether the cancel was taken; only a unit
        // that had a path can show that.
        const bool hadPath = !army->IsPathEmpty();
        const int answer = army->HandleMessage(message);
        EXPECT_EQ(answer != EVENT_NOT_HANDLED, c.handled);
        if (c.type == EVT_UNITLOSSES) {
            EXPECT_EQ(army->GetStrength(2) < 1000.0f, c.handled);
        }
        if (c.type == EVT_UNITMOVECANCEL) {
            EXPECT_EQ(army->IsPathEmpty(), c.handled || !hadPath);
        }
        if (!c.handled) {
            // A dropped message must leave the state as it was. Handled ones aren't checked for
            // this, since a cancel may rightly turn a moving unit idle.
            EXPECT_EQ(army->GetState(), before);
        }
    }
}

// A message the country has no handler for goes to its first unit that
// takes it; in the second list a fleet that drops it hands it to its cargo.
TEST_F(UnitBaseTest, MessagesTheCountryLeavesReachItsUnitsAndTheArmiesItsFleetsCarry) {
    CIntList path;
    path.AddTail(13);
    path.AddTail(14);
    auto first = Army(1000, 0, 0);
    auto second = Army(1000, 0, 0);
    first->SetPath(0, path);
    second->SetPath(0, path);
    country.m_units.AddTail(first.get());
    country.m_units.AddTail(second.get());
    // The event is addressed to the country, not to a unit, so it reaches the armies only by being
    // passed on. Both could take it, but the first handler ends the search and the second army
    // keeps its path.
    COVDataEvent cancel(EVT_UNITMOVECANCEL, country.GetId());
    country.HandleMessage(cancel);
    EXPECT_TRUE(first->IsPathEmpty());
    EXPECT_FALSE(second->IsPathEmpty());
    // The lists hold plain pointers to armies owned by this test, so they are emptied before the
    // unique_ptrs delete the units.
    country.m_units.RemoveAll();

    // A fleet in combat drops a cancel; the army it carries takes it.
    auto fleet = std::make_unique<CNavalUnit>(&country);
    fleet->AssignNewId();
    fleet->SetLocation(12);
    // The combat makes the fleet refuse the cancel. Without it the fleet would take the message
    // itself and the cargo would not be asked.
    fleet->CombatStarted(ObjectId(4712, 5000), 1, 1);
    auto carried = Army(1000, 0, 0);
    carried->SetPath(0, path);
    fleet->LoadArmy(carried.get());
    country.m_unitsInDevelopment.AddTail(fleet.get());
    COVDataEvent again(EVT_UNITMOVECANCEL, country.GetId());
    country.HandleMessage(again);
    EXPECT_TRUE(carried->IsPathEmpty());
    country.m_unitsInDevelopment.RemoveAll();
    // The army was created after the fleet and is therefore destroyed before it, so it is taken
    // off first and the fleet isn't left with a pointer to a dead unit.
    fleet->UnloadArmy(carried.get());
}

// Setting morale and placing a unit work in any state. They are tried on a moving army: new morale
// leaves it moving, while a new province clears the path and makes it idle.
TEST_F(UnitBaseTest, MessagesOfEveryStateSetMoraleAndStandInAProvinceOnTheMap) {
    auto army = Army(1000, 0, 0);
    CIntList path;
    path.AddTail(13);
    army->SetPath(0, path);
    COVDataEvent morale = Message(EVT_SET_RETREAT_MORALE, *army);
    morale.Payload().Set(UnitMoralePayload::kMorale, 0.25f);
    EXPECT_NE(army->HandleMessage(morale), EVENT_NOT_HANDLED);
    EXPECT_FLOAT_EQ(army->morale, 0.25f);
    EXPECT_EQ(army->GetState(), CUnit::EState::Moving);
    // A broken or huge morale figure is dropped: the unit keeps its own.
    for (float bad : {-1.0f, 1.0e30f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        morale.Payload().Set(UnitMoralePayload::kMorale, bad);
        army->HandleMessage(morale);
        EXPECT_FLOAT_EQ(army->morale, 0.25f) << bad;
    }

    // Province numbers off the map, 0 and 1473 among them, are ignored as a whole: the army keeps
    // both its place and its path, so a bad message can't half-apply.
    for (uint32_t bad : {0u, 1473u, 65535u}) {
        COVProvinceEvent place(EVT_SET_IN_PROVINCE, army->GetId(), bad);
        army->HandleMessage(place);
        EXPECT_EQ(army->GetLocation(), 12) << bad;
        EXPECT_FALSE(army->IsPathEmpty()) << bad;
    }
    COVProvinceEvent place(EVT_SET_IN_PROVINCE, army->GetId(), 40);
    EXPECT_NE(army->HandleMessage(place), EVENT_NOT_HANDLED);
    EXPECT_EQ(army->GetLocation(), 40);
    EXPECT_TRUE(army->IsPathEmpty());
    EXPECT_EQ(army->GetState(), CUnit::EState::Idle);
}

// A unit can hold two combats at once, a siege and a field battle, each remembered by its own id.
// While both last, the field battle decides the side; when it ends the siege's side shows again.
// The state returns to Idle only when neither is left.
TEST_F(UnitBaseTest, LeavingTheFieldCombatKeepsASiegeGoing) {
    auto army = Army(1000, 0, 0);
    army->CombatStarted(ObjectId(4712, 6000), 0, 4); // a siege, defending
    army->CombatStarted(ObjectId(4712, 6001), 1, 1); // a field battle, attacking
    EXPECT_EQ(army->GetCombatSide(), 1);
    army->CombatEnded(ObjectId(4712, 6001));
    EXPECT_EQ(army->GetState(), CUnit::EState::Combat);
    EXPECT_EQ(army->GetCombatSide(), 0);
    EXPECT_EQ(army->GetSiegeCombat(), ObjectId(4712, 6000));
    // An id of neither combat clears nothing.
    army->CombatEnded(ObjectId(4712, 6002));
    EXPECT_TRUE(army->IsInCombat());
    army->CombatEnded(ObjectId(4712, 6000));
    EXPECT_FALSE(army->IsInCombat());
    EXPECT_EQ(army->GetState(), CUnit::EState::Idle);
}

// A native army out of its fight is asked to go home (the natives'
// request looks whether it still fights); another country's army is not.
TEST_F(UnitBaseTest, ANativeArmyOutOfItsFightIsToldToGoHome) {
    // Country number 97 stands for the natives here and is the only difference between the two
    // passes, so the request must depend on the owner alone.
    CCountry natives(97);
    for (CCountry* owner : {&country, &natives}) {
        SCOPED_TRACE(owner->GetNumber());
        // The scheduler is global. Clearing it first keeps out events queued by earlier steps, and
        // clearing it again at the end drops events naming an army that dies with this pass.
        g_scheduler.Clear();
        CLandUnit army(owner);
        army.AssignNewId();
        army.SetLocation(12);
        army.CombatStarted(ObjectId(4712, 6000), 1, 1);
        army.CombatEnded(ObjectId(4712, 6000));
        std::vector<ObjectId> told;
        // The request is queued, not delivered at once, so the test searches the scheduler. Type
        // and receiver must both match before the payload is read, as the army id is only
        // meaningful in this kind of event.
        g_scheduler.ForEachEvent([&told](COVEvent* event) {
            if (event->GetType() == EVT_PACIFY_NATIVE &&
                event->GetReceiver() == g_nativesRequestsId)
                told.push_back(event->Payload().Get(PacifyNativePayload::kArmy));
        });
        EXPECT_EQ(told, owner == &natives ? std::vector<ObjectId>{army.GetId()}
                                          : std::vector<ObjectId>{});
        g_scheduler.Clear();
    }
}

TEST_F(UnitBaseTest, BuiltInLeadersTakeTheirCountrysDefaultAbilities) {
    struct Case {
        uint32_t country;
        int32_t category;
        std::array<int32_t, 4> abilities; // manoeuvre, fire, shock, siege
    };
    const Case cases[] = {
        {2, LEADER_GENERAL, {2, 1, 1, 0}},   {2, LEADER_ADMIRAL, {2, 0, 1, 0}},
        {9, LEADER_ADMIRAL, {2, 0, 1, 0}},   {9, LEADER_GENERAL, {1, 0, 3, 0}},
        {1, LEADER_EXPLORER, {3, 1, 1, 0}},  {5, LEADER_CONQUISTADOR, {3, 0, 1, 1}},
        {83, LEADER_GENERAL, {1, 3, 0, 0}},  {11, LEADER_GENERAL, {1, 1, 1, 1}},
        {50, LEADER_GENERAL, {1, 0, 1, 0}},  {50, LEADER_ADMIRAL, {1, 0, 1, 0}},
        {4, LEADER_PRIVATEER, {2, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.country << " " << c.category);
        CRandomLeader leader;
        leader.category = c.category;
        leader.special = 9;
        // The abilities depend on both country number and category, so the category must be set
        // before this call. For country 2 a general gets fire 1 and an admiral fire 0. The special
        // value was set to 9 beforehand to show that the call resets it.
        leader.SetAbilities(c.country);
        EXPECT_EQ(leader.rank, 25);
        EXPECT_EQ(leader.special, 0);
        EXPECT_EQ(
            (std::array<int32_t, 4>{leader.manoeuvre, leader.fire, leader.shock, leader.siege}),
            c.abilities);
        EXPECT_EQ(leader.startDate, kToday);
        EXPECT_EQ(leader.endDate, (CDate{10, 4, 1615}));
    }
    // A French army's built-in leader.
    CCountry france(2);
    CLandUnit army(nullptr);
    // Giving an ownerless army a country also links its built-in leader to that country and fills
    // in the abilities: the figures are those of the general of country 2 in the first row above.
    army.SetCountry(&france);
    const CLeader& builtIn = army.GetDefaultLeader();
    EXPECT_EQ(builtIn.GetCountry(), &france);
    EXPECT_EQ((std::array<int32_t, 5>{builtIn.rank, builtIn.manoeuvre, builtIn.fire, builtIn.shock,
                                      builtIn.siege}),
              (std::array<int32_t, 5>{25, 2, 1, 1, 0}));
    EXPECT_FALSE(army.isNative);
}

TEST_F(UnitBaseTest, AConquistadorLendsNoFireOrShockOnContinentTwo) {
    auto army = Army(1000, 0, 0);
    auto conquistador = Leader(1, 0, LEADER_CONQUISTADOR);
    conquistador->fire = 3;
    conquistador->shock = 4;
    auto general = Leader(2, 0, LEADER_GENERAL);
    general->fire = 3;
    EXPECT_TRUE(army->AttachLeader(conquistador->GetId()));
    EXPECT_TRUE(army->AttachLeader(general->GetId()));
    EXPECT_EQ(conquistador->GetFire(), 3);
    EXPECT_EQ(conquistador->GetShock(), 4);
    // Only the province under the army changes, not the leader. GetFire and GetShock look at the
    // unit's location when asked, so the fields still hold 3 and 4 while the getters answer 0.
    GetProvince(12)->continent = 2;
    EXPECT_EQ(conquistador->GetFire(), 0);
    EXPECT_EQ(conquistador->GetShock(), 0);
    EXPECT_EQ(general->GetFire(), 3);
    // Without a unit the fields count.
    army->DetachLeader(conquistador->GetId());
    // With no unit there is no province to look at, so the getter falls back to the plain field,
    // although province 12 is still on continent 2.
    conquistador->SetUnit(nullptr);
    EXPECT_EQ(conquistador->GetFire(), 3);
    army->DetachLeader(general->GetId());
}

TEST_F(UnitBaseTest, LeadersAreFoundThroughTheRegistryOrTheEntityIds) {
    auto historical = std::make_unique<CHistoricalLeader>();
    historical->SetId(ObjectId(kLeaderIdType, 21));
    // The registry gets a plain pointer and the test stays the owner. The leader's destruction
    // must clear slot 21, or a later lookup would return a dangling pointer.
    g_leaderRegistry->AddLeader(historical.get());
    EXPECT_EQ(FindLeaderById(ObjectId(kLeaderIdType, 21)), historical.get());
    EXPECT_EQ(FindLeaderById(ObjectId(kLeaderIdType, 22)), nullptr);
    EXPECT_EQ(FindLeaderById(ObjectId(kLeaderIdType, 999999)), nullptr);
    // This leader isn't entered in the registry, so finding it shows the second way, through the
    // run-time entity ids.
    auto random = Leader(5);
    EXPECT_EQ(FindLeaderById(random->GetId()), random.get());
    // A unit's id names no leader.
    auto army = Army(10, 0, 0);
    // The id belongs to a live entity, yet the lookup must answer null because that entity isn't a
    // leader.
    EXPECT_EQ(FindLeaderById(army->GetId()), nullptr);
    // A historical leader that goes empties its slot.
    historical.reset();
    EXPECT_EQ(g_leaderRegistry->GetSlot(21), nullptr);
    EXPECT_EQ(FindLeaderById(ObjectId(kLeaderIdType, 21)), nullptr);
}

} // namespace

namespace {

TEST_F(UnitBaseTest, TheFlagShowsRetreatExileOrTheOwnersColours) {
    auto army = Army(1000, 0, 0);
    army->SetCountry(&country);
    const std::string own = army->GetFlagPath();
    // A reverse search limited to position 0 is a test for the prefix: it gives 0 only if the path
    // starts with this text.
    EXPECT_EQ(own.rfind("gfx\\map\\flags\\flag_", 0), 0u) << own;
    EXPECT_NE(own, "gfx\\map\\flags\\flag_retreat.bmp");
    army->SetRetreating(13);
    EXPECT_TRUE(army->IsRetreating());
    EXPECT_EQ(army->GetFlagPath(), "gfx\\map\\flags\\flag_retreat.bmp");
    // RestoreFlag doesn't just redraw: it also ends the retreat, then picks the flag again from
    // the unit's present condition.
    army->RestoreFlag();
    EXPECT_FALSE(army->IsRetreating());
    EXPECT_EQ(army->GetFlagPath(), own);
    // Trespassing shows the exiled flag, but not in a combat.
    army->trespassing = true;
    // Setting trespassing is a plain field write that doesn't touch the flag, so RestoreFlag has
    // to be called for the change to show.
    army->RestoreFlag();
    EXPECT_EQ(army->GetFlagPath(), "gfx\\map\\flags\\flag_exiled.bmp");
    army->CombatStarted(ObjectId(4712, 7000), 0, 1);
    army->RestoreFlag();
    EXPECT_EQ(army->GetFlagPath(), own);
    // Stopping ends a retreat and takes the flag down.
    army->CombatEnded(ObjectId(4712, 7000));
    army->trespassing = false;
    army->SetRetreating(14);
    army->CancelMovement();
    EXPECT_FALSE(army->IsRetreating());
    EXPECT_EQ(army->GetFlagPath(), own);
}

TEST_F(UnitBaseTest, AFinishedUnitTakesTheFieldUnlessItIsDying) {
    for (bool dying : {false, true}) {
        SCOPED_TRACE(dying);
        // The unique_ptr gives up the army, so it won't delete it while the country's lists still
        // point to it.
        auto* army = Army(1500, 0, 2).release();
        country.m_unitsInDevelopment.AddTail(army);
        army->dying = dying;
        // Taken anew in each pass, because the first army stays in the country's total. The check
        // compares the growth: 1500 for the finished unit, 0 for the dying one.
        const int32_t infantry = country.m_infantryTotal;
        COVDataEvent finish = Message(EVT_UNIT_FINISH, *army);
        // A dying unit also reports the message as handled, although nothing happens: it stays in
        // development, is still new and adds no infantry. The answer alone therefore doesn't tell
        // whether the unit took the field.
        EXPECT_NE(army->HandleMessage(finish), EVENT_NOT_HANDLED);
        EXPECT_EQ(country.m_units.Contains(army), !dying);
        EXPECT_EQ(country.m_unitsInDevelopment.Contains(army), dying);
        EXPECT_EQ(army->isNew, dying);
        EXPECT_EQ(country.m_infantryTotal, infantry + (dying ? 0 : 1500));
        EXPECT_EQ(army->GetLocation(), 12);
    }
}

} // namespace
