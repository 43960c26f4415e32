// The monthly checks of the long runs: a sound world passes, and each kind
// of broken world is caught under its rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ai/AICountry.h"
#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/diplomacy/DiplomaticPlans.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "engine/ObjectId.h"
#include "military/combat/Battle.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "tools/longrun/WorldChecks.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"

namespace {

// SetUp turns kSea into a sea zone; the two land numbers keep the terrain they have. Provinces are
// global and outlive a test, so whatever a test changes on them has to be put back by the test or
// by TearDown.
constexpr int32_t kLand = 10;
constexpr int32_t kOtherLand = 11;
constexpr int32_t kSea = 20;

// Every fault found, one line each.
std::string AllFaults() {
    // An empty result means a sound world. Tests search this text instead of comparing it whole
    // when one break may upset several rules at once.
    std::string text;
    for (const longrun::WorldFault& fault : longrun::CheckWorld(true))
        text += longrun::DescribeFault(fault) + "\n";
    return text;
}

class WorldChecksTest : public ::testing::Test {
protected:
    // The registries are set up before a country or unit exists and freed after the countries are
    // deleted, so the objects with ids live within them. The scheduler is emptied first so that a
    // step left pending by an earlier test cannot count against a unit here.
    void SetUp() override {
        InitIdRegistries(g_nullId);
        g_scheduler.Clear();
        AddCountry(std::make_unique<CCountry>(1));
        AddCountry(std::make_unique<CCountry>(2));
        // The old terrain is read before it is overwritten; TearDown needs it to give the global
        // province back unchanged.
        m_seaTerrain = GetProvince(kSea)->terrain;
        GetProvince(kSea)->terrain = kFirstSeaProvinceType;
    }

    void TearDown() override {
        g_scheduler.Clear();
        DeleteAllCountries();
        FreeIdRegistries();
        GetProvince(kSea)->terrain = m_seaTerrain;
        // The case with too many natives leaves both numbers at 2, so they are zeroed here for the
        // tests that follow.
        GetProvince(kLand)->natives = GetProvince(kLand)->maxNatives = 0;
    }

    // Makes a unit that passes the checks by itself: it has an id, a province, some strength and
    // morale, and a place in its owner's list. The country must have been added before, because
    // the owner is used without a test for null. Tests hold the result by reference and do not
    // delete it.
    template <class T> static T& Unit(uint32_t country, int32_t province) {
        CCountry* owner = CountryOfNumber(country);
        auto* unit = new T(owner);
        unit->AssignNewId();
        unit->SetLocation(province);
        unit->SetStrength(2, 1000.0f);
        unit->morale = 1.0f;
        owner->AddUnit(unit);
        return *unit;
    }

    // Country 3 on the computer, with its King and a diplomacy minister.
    struct ComputerPlayer {
        CAIKing* king;
        CAIDiplomacyMinister* minister;
    };
    static ComputerPlayer AddComputerPlayer() {
        auto made = std::make_unique<CAICountry>(3);
        // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
        // object where it is, so the reference still serves after AddCountry has taken the
        // country.
        CAICountry& country = *made;
        EXPECT_TRUE(AddCountry(std::move(made)));
        CAIKing& king = *country.GetKing();
        auto* minister = new CAIDiplomacyMinister(&king);
        // The minister joins the tree in two steps: Init tells it its parent, and AddChild makes
        // the parent list it. The checks find living agents through the tree, so a minister
        // without the second step would count as not alive.
        minister->Init(&king);
        king.AddChild(minister);
        return {&king, minister};
    }

    // The first fault's rule and text; rule 0 when none.
    static std::pair<int, std::string> First() {
        // CheckWorld runs once and both values come from that one result. Since just the front
        // fault is returned, a test that uses this also depends on the order in which the rules
        // are checked.
        const std::vector<longrun::WorldFault> faults = longrun::CheckWorld(true);
        if (faults.empty())
            return {0, ""};
        return {faults.front().rule, longrun::DescribeFault(faults.front())};
    }

    int32_t m_seaTerrain = 0;
};

TEST_F(WorldChecksTest, ASoundWorldPasses) {
    CLandUnit& army = Unit<CLandUnit>(1, kLand);
    CNavalUnit& fleet = Unit<CNavalUnit>(1, kSea);
    // The marines stand in the same sea zone as the fleet that loads them; aboard a fleet in
    // another province they would break rule 1.
    CLandUnit& marines = Unit<CLandUnit>(1, kSea);
    fleet.LoadArmy(&marines);
    CLeader leader;
    army.AttachLeader(&leader);
    Unit<CLandUnit>(2, kOtherLand);
    EXPECT_EQ(First(), std::make_pair(0, std::string()));
    // The leader is a local and ends with this test, while the army lives until TearDown, so the
    // army must let go of it here.
    army.ReleaseLeader(&leader);
}

// An army aboard a sailing fleet has its landing planned from the end of
// the fleet's voyage: its path starts beside that sea zone, not beside the
// one the fleet is crossing; a path beside neither is still a fault.
TEST_F(WorldChecksTest, AnArmyAboardStepsOnFromItsFleetsLastSeaZone) {
    constexpr int32_t kNextSea = 21;
    constexpr int32_t kShore = 12;
    const int32_t nextSeaTerrain = GetProvince(kNextSea)->terrain;
    GetProvince(kNextSea)->terrain = kFirstSeaProvinceType;
    // Neighbours are kept on both provinces, so a link is entered twice, once from either end.
    const auto link = [](int32_t a, int32_t b) {
        GetProvince(a)->AddNeighbour({b, 0, 0});
        GetProvince(b)->AddNeighbour({a, 0, 0});
    };
    // The chain is 20 - 21 - 12 - 11, with no link from 20 to 12. That gap is what lets the test
    // tell the two possible starting points of the landing apart.
    link(kSea, kNextSea);
    link(kNextSea, kShore);
    link(kShore, kOtherLand);

    CNavalUnit& fleet = Unit<CNavalUnit>(1, kSea);
    CLandUnit& army = Unit<CLandUnit>(1, kSea);
    fleet.LoadArmy(&army);
    CIntList voyage;
    voyage.AddTail(kNextSea);
    fleet.SetPath(1, voyage);
    CIntList landing;
    landing.AddTail(kShore);
    landing.AddTail(kOtherLand);
    // The army stands in 20 and its path is 12, 11. Taken from 20 the first step would be a fault;
    // taken from 21, where the fleet's voyage ends, both steps run between neighbours.
    army.SetPath(1, landing);
    // Both move: one pending step each.
    for (CUnit* unit : {static_cast<CUnit*>(&fleet), static_cast<CUnit*>(&army)})
        PostEventAt(MakeMoveStepEvent(unit->GetId(), 0), CDate(0, 0, 1500));
    EXPECT_EQ(AllFaults(), "");

    // The fleet stops short: the landing no longer starts beside it.
    fleet.SetPath(1, CIntList());
    // With an empty path the fleet's last sea zone is 20 itself, and 20 does not touch 12, so the
    // unchanged landing path is now broken at its first step.
    const std::string text = AllFaults();
    EXPECT_NE(text.find("rule 5: a path steps between provinces that are not neighbours"),
              std::string::npos)
        << text;

    // The fixture does not know of these links or of the second sea zone, so they are undone here;
    // left in place they would change which paths count as sound in later tests.
    g_scheduler.Clear();
    fleet.UnloadArmy(&army);
    for (const int32_t id : {kSea, kNextSea, kShore, kOtherLand})
        GetProvince(id)->ClearNeighbours();
    GetProvince(kNextSea)->terrain = nextSeaTerrain;
}

TEST_F(WorldChecksTest, EachBrokenRuleIsCaught) {
    CLandUnit& army = Unit<CLandUnit>(1, kLand);
    CLandUnit& other = Unit<CLandUnit>(2, kOtherLand);
    CNavalUnit& fleet = Unit<CNavalUnit>(1, kSea);
    // The three units must be sound before anything is broken, or the first case would be blamed
    // for a fault that was there already.
    ASSERT_EQ(First().first, 0) << First().second;

    // Each case breaks the world, checks the first fault, and mends it.
    struct Case {
        // The text is a part of the fault's description, enough to tell apart cases that share a
        // rule. The cases run in turn on one world, so mend has to undo breakIt fully.
        const char* name;
        int rule;
        const char* text;
        std::function<void()> breakIt;
        std::function<void()> mend;
    };
    // The lambdas below capture by reference, so the leader is declared outside them and lives
    // through the whole loop.
    CLeader leader;
    // Comparisons such as less-than are false for a NaN, so a check for negative values alone
    // would let it pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"a unit in two countries' lists", 1, "two lists",
         [&] { CountryOfNumber(2)->m_units.AddTail(&army); },
         [&] { CountryOfNumber(2)->m_units.Remove(&army); }},
        {"a unit outside every province", 1, "no province", [&] { army.SetLocation(0); },
         [&] { army.SetLocation(kLand); }},
        {"an army aboard another province than its fleet", 1, "another province",
         [&] { fleet.LoadArmy(&army); }, [&] { fleet.UnloadArmy(&army); }},
        {"a negative strength", 3, "strength", [&] { army.SetStrength(1, -5.0f); },
         [&] { army.SetStrength(1, 0.0f); }},
        {"a treasury that is no number", 3, "treasury",
         [&] { CountryOfNumber(2)->m_treasury = nan; },
         [&] { CountryOfNumber(2)->m_treasury = 0.0f; }},
        {"negative manpower", 3, "manpower", [&] { CountryOfNumber(1)->m_manpower = -1.0f; },
         [&] { CountryOfNumber(1)->m_manpower = 1.0f; }},
        {"a leader that names another unit", 4, "leader",
         [&] {
             // The army still names the leader while the leader names the other unit. The mend
             // first points the leader back at the army, so that the release undoes a matching
             // pair.
             army.AttachLeader(&leader);
             leader.SetUnit(&other);
         },
         [&] {
             leader.SetUnit(&army);
             army.ReleaseLeader(&leader);
         }},
        {"a moving unit without its step", 5, "pending move step",
         [&] {
             // A path is set but no event is posted, so the army claims to be moving with nothing
             // pending to carry it on.
             CIntList path;
             path.AddTail(kOtherLand);
             army.SetPath(1, path);
         },
         [&] { army.SetPath(1, CIntList()); }},
        {"a unit at rest with two pending move steps", 5, "more than one pending move step",
         [&] {
             // This unit has no path at all. The two events alone make the fault, which shows that
             // pending steps are counted for units at rest too.
             for (int step = 0; step < 2; ++step)
                 PostEventAt(MakeMoveStepEvent(other.GetId(), 0), CDate(0, 0, 1500));
         },
         [&] { g_scheduler.Clear(); }},
        {"a fleet on land without a fortress", 5, "fleet", [&] { fleet.SetLocation(kLand); },
         [&] { fleet.SetLocation(kSea); }},
        {"a fleet in a walled town with no port", 5, "without a port",
         [&] {
             // The fortress level of 1 gets the fleet past the rule of the case before, so that
             // the missing port, a sea zone of 0, is what remains wrong. The mend takes the fleet
             // out before the city goes.
             auto city = std::make_unique<CCity>();
             city->GetFortress().level = 1.0f;
             GetProvince(kLand)->SetCity(std::move(city));
             GetProvince(kLand)->portSeaZone = 0;
             fleet.SetLocation(kLand);
         },
         [&] {
             fleet.SetLocation(kSea);
             GetProvince(kLand)->ReleaseCity();
         }},
        {"a unit registered in no country's list", 1, "the id registry holds another number",
         [&] { CountryOfNumber(2)->m_units.Remove(&other); },
         [&] { CountryOfNumber(2)->m_units.AddTail(&other); }},
        {"two countries hostile without a war", 8, "hostile without a war",
         [] { CountryOfNumber(1)->SetAtWarWith(2); },
         [] { CountryOfNumber(1)->EndWarWith(2); }},
        {"a war whose sides are not hostile", 8, "not hostile",
         [] {
             // The reverse of the case before: a war exists with country 2 attacking country 1,
             // but neither country has been marked as hostile to the other. The list of wars owns
             // the war, so clearing it is the whole mend.
             auto war = std::make_unique<CWar>();
             war->attackers = std::make_unique<CAlliance>();
             war->attackers->participants = {2};
             war->defenders = std::make_unique<CAlliance>();
             war->defenders->participants = {1};
             g_wars.push_back(std::move(war));
         },
         [] { g_wars.clear(); }},
        {"more natives than the maximum", 7, "natives",
         [&] {
             // 5 natives against a maximum of 2 is the fault. The mend lowers the natives to 2 and
             // keeps the maximum, so it also shows that a full province is sound.
             GetProvince(kLand)->maxNatives = 2;
             GetProvince(kLand)->natives = 5;
         },
         [&] { GetProvince(kLand)->natives = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // These are EXPECT checks, not ASSERT, so that a failing case still reaches its mend and
        // the later cases start from a sound world. The recheck after the mend pins an incomplete
        // mend on its own case.
        const auto [rule, text] = First();
        EXPECT_EQ(rule, c.rule) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        c.mend();
        EXPECT_EQ(First().first, 0) << First().second;
    }
    // The last: a controller where nobody owns the province.
    GetProvince(kOtherLand)->SetControllerField(CountryOfNumber(2));
    EXPECT_EQ(First().first, 7) << First().second;
    // Abandon takes the controller away again, which the last check confirms.
    GetProvince(kOtherLand)->Abandon();
    EXPECT_EQ(First().first, 0) << First().second;
}

// The id registry's units are counted however many objects it holds, and
// of whatever kinds, armies, fleets and the computer player's agents among
// them: a world of a few units and of many is sound, and one unit taken from
// its list, first, last or between, is still found in the registry.
TEST_F(WorldChecksTest, EveryRegisteredUnitIsCounted) {
    AddComputerPlayer();
    std::vector<CUnit*> units;
    // The units are kept from one count to the next and just the difference is made: going from 2
    // to 7 adds five. Several counts sit on and right beside 8 and 16.
    for (const size_t count : {1u, 2u, 7u, 8u, 9u, 16u, 17u, 40u}) {
        SCOPED_TRACE(count);
        while (units.size() < count) {
            // Countries alternate and one unit in three is a fleet. Index 0 is an army of country
            // 1, index 1 a fleet of country 2, index 2 an army of country 1, and index 4 a fleet
            // of country 1.
            const uint32_t country = 1 + units.size() % 2;
            if (units.size() % 3 == 1)
                units.push_back(&Unit<CNavalUnit>(country, kSea));
            else
                units.push_back(&Unit<CLandUnit>(country, kLand));
        }
        EXPECT_EQ(AllFaults(), "");
        // For a count of 7 these are indices 0, 3 and 6. For a count of 1 all three are 0, and the
        // same unit is simply taken three times.
        for (const size_t taken : {size_t{0}, count / 2, count - 1}) {
            SCOPED_TRACE(taken);
            CUnit* unit = units[taken];
            // The unit leaves the list but keeps its id and its owner, so the registry still holds
            // it and the last line of the loop can find the list to return it to. It goes back at
            // the tail, so the list's order drifts from that of the vector.
            unit->GetOwner()->m_units.Remove(unit);
            const std::string text = AllFaults();
            EXPECT_NE(text.find("rule 1: the id registry holds another number of units"),
                      std::string::npos)
                << text;
            unit->GetOwner()->m_units.AddTail(unit);
        }
        EXPECT_EQ(AllFaults(), "");
    }
}

TEST_F(WorldChecksTest, ACombatAndItsUnitsNameEachOther) {
    CLandUnit& army = Unit<CLandUnit>(1, kLand);
    CLandUnit& enemy = Unit<CLandUnit>(2, kLand);
    // The stray stands in the province but joins neither side, so the check below also shows that
    // a bystander of a combat is sound.
    CLandUnit& stray = Unit<CLandUnit>(2, kLand);
    auto* combat = dynamic_cast<CCombat*>(GetProvince(kLand)->StartCombat(CDate(), kCombatLand, 0));
    ASSERT_NE(combat, nullptr);
    const ObjectId id = combat->GetId();
    combat->Attackers().Join(&army, true);
    combat->Defenders().Join(&enemy, false);
    ASSERT_EQ(AllFaults(), "");

    // The same type with a number 1000 higher, well beyond the few objects this test makes, so
    // that no combat answers to it.
    const ObjectId gone(id.type, id.number + 1000);
    struct Case {
        const char* name;
        const char* text;
        std::function<void()> breakIt;
        std::function<void()> mend;
    };
    // The link between a unit and its combat is kept on both ends. The first case cuts the unit's
    // end and the second the side's. CombatStarted gets 1 for an attacker and 0 for a defender, in
    // step with the flags given to Join.
    const std::vector<Case> cases = {
        {"the unit has left the combat", "a combat lists a unit that does not name it",
         [&] { army.CombatEnded(id); }, [&] { army.CombatStarted(id, 1, kCombatLand); }},
        {"the side has dropped the unit", "a unit names a combat whose sides do not list it",
         [&] { combat->Attackers().GetUnits().Remove(&army); },
         [&] { combat->Attackers().GetUnits().AddTail(&army); }},
        {"the unit besieges a combat that is gone", "a unit names a combat that does not exist",
         [&] { army.CombatStarted(gone, 1, kCombatSiegeCover); }, [&] { army.CombatEnded(gone); }},
        {"the side lists a unit of no country",
         "a combat lists a unit that is in no country's list",
         [&] {
             // The stray is listed by the side and names the combat, so that link is whole and
             // just its country is missing. Leaving the country's list upsets the unit count of
             // rule 1 as well, which is why this test searches all faults and not the first.
             combat->Defenders().GetUnits().AddTail(&stray);
             stray.CombatStarted(id, 0, kCombatLand);
             CountryOfNumber(2)->m_units.Remove(&stray);
         },
         [&] {
             CountryOfNumber(2)->m_units.AddTail(&stray);
             combat->Defenders().GetUnits().Remove(&stray);
             stray.CombatEnded(id);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        const std::string text = AllFaults();
        EXPECT_NE(text.find(std::string("rule 4: ") + c.text), std::string::npos) << text;
        c.mend();
        EXPECT_EQ(AllFaults(), "");
    }
    // The sides are emptied before the combat is removed; the units belong to the world and live
    // on after it.
    combat->Attackers().GetUnits().Remove(&army);
    combat->Defenders().GetUnits().Remove(&enemy);
    GetProvince(kLand)->RemoveCombat(id);
}

// A siege's garrison stands in its fortress, in no country's list; it must
// still name its siege.
TEST_F(WorldChecksTest, ASiegesGarrisonNeedsNoCountryButMustNameItsSiege) {
    CLandUnit& besieger = Unit<CLandUnit>(1, kLand);
    auto* siege =
        dynamic_cast<CCombat*>(GetProvince(kLand)->StartCombat(CDate(), kCombatSiegeCover, 0));
    ASSERT_NE(siege, nullptr);
    ASSERT_NE(siege->GetSiege(), nullptr);
    const ObjectId id = siege->GetId();
    siege->Attackers().Join(&besieger, true);
    CLandUnit& garrison = Unit<CLandUnit>(2, kLand);
    // Unit puts the garrison in its country's list, so it is taken out again. Elsewhere a
    // registered unit in no list breaks the count of rule 1; the clean result below shows that a
    // garrison is counted through its siege.
    CountryOfNumber(2)->m_units.Remove(&garrison);
    siege->Defenders().GetUnits().AddTail(&garrison);
    // The garrison was put straight into the side's list, without Join, so its own end of the link
    // is set by hand.
    garrison.CombatStarted(id, 0, kCombatSiegeCover);
    EXPECT_EQ(AllFaults(), "");
    garrison.CombatEnded(id);
    const std::string text = AllFaults();
    EXPECT_NE(text.find("rule 4: a combat lists a unit that does not name it"), std::string::npos)
        << text;
    siege->Defenders().GetUnits().Remove(&garrison);
    // The garrison goes back to its country's list, so that TearDown finds the units as Unit left
    // them.
    CountryOfNumber(2)->m_units.AddTail(&garrison);
    siege->Attackers().GetUnits().Remove(&besieger);
    besieger.CombatEnded(id);
    GetProvince(kLand)->RemoveCombat(id);
}

TEST_F(WorldChecksTest, AnEndedCombatMustBeGoneWithinADay) {
    // The watch remembers between calls which combats it has seen ended, so the calls to NoteDay
    // stand for days in a row and their order matters.
    longrun::EndedCombatWatch watch;
    CProvince& province = *GetProvince(kLand);
    auto* removed = dynamic_cast<CCombat*>(province.StartCombat(CDate(), kCombatLand, 0));
    auto* stuck = dynamic_cast<CCombat*>(province.StartCombat(CDate(), kCombatLand, 0));
    ASSERT_TRUE(removed && stuck);
    EXPECT_TRUE(watch.NoteDay().empty());
    // Both end; one is taken away by the next day, the other stays.
    removed->ended = stuck->ended = true;
    EXPECT_TRUE(watch.NoteDay().empty());
    // The id is copied while the combat exists, because it is needed after that for the removal.
    const ObjectId stuckId = stuck->GetId();
    province.RemoveCombat(removed->GetId());
    // The second day on which the stuck combat is found ended. The other was ended as well but is
    // gone by now, so exactly one fault is due.
    const std::vector<longrun::WorldFault> faults = watch.NoteDay();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rule, 4);
    EXPECT_NE(faults[0].what.find("still there a day later"), std::string::npos);
    EXPECT_NE(faults[0].objects.find(std::to_string(stuckId.number)), std::string::npos)
        << faults[0].objects;
    province.RemoveCombat(stuckId);
    // Once the combat is removed the watch must drop it, not report it again from memory.
    EXPECT_TRUE(watch.NoteDay().empty());
}

TEST_F(WorldChecksTest, AUnitAndItsAgentMustAgree) {
    auto made = std::make_unique<CAICountry>(3);
    CAICountry& country = *made;
    ASSERT_TRUE(AddCountry(std::move(made)));
    CLandUnit& army = Unit<CLandUnit>(3, kLand);
    // The King stands in country 3's tree and so is alive; the faults below come from the holding
    // alone.
    CAIKing& king = *country.GetKing();
    // Named by the unit, not held by the agent.
    army.SetAIAgent(&king);
    auto [rule, text] = First();
    EXPECT_EQ(rule, 6) << text;
    EXPECT_NE(text.find("does not hold it"), std::string::npos) << text;
    // Held in the agent's list of the other kind: not held either.
    king.GetFleets()->AddTail(&army);
    // The tie writes into the two names bound above, so later checks read the new fault and not
    // the first one.
    std::tie(rule, text) = First();
    EXPECT_EQ(rule, 6) << text;
    EXPECT_NE(text.find("does not hold it"), std::string::npos) << text;
    king.GetFleets()->Remove(&army);
    // Held, and named: sound.
    king.GetArmies()->AddTail(&army);
    EXPECT_EQ(First().first, 0) << First().second;
    // Held by the agent, naming none.
    army.SetAIAgent(nullptr);
    // Naming no agent counts as naming another one: the King still lists the army, and the army's
    // null does not match him.
    std::tie(rule, text) = First();
    EXPECT_EQ(rule, 6) << text;
    EXPECT_NE(text.find("names another agent"), std::string::npos) << text;
    king.GetArmies()->Remove(&army);
}

// An agent is alive while it stands in a computer player's tree, however
// deep: a unit or a province that names an agent of no tree breaks the rule,
// one that names an agent deep in a tree does not.
TEST_F(WorldChecksTest, OnlyTheAgentsOfAComputerPlayersTreeAreAlive) {
    const ComputerPlayer player = AddComputerPlayer();
    CAIKing& king = *player.king;
    CAIDiplomacyMinister* minister = player.minister;
    // The tree is King, minister, relation agent. The agent is built with the King, but Init and
    // AddChild use the minister, which puts it two levels down.
    auto* deep = new CAIRelationAgent(&king, 2);
    deep->Init(minister);
    minister->AddChild(deep);
    // It is built with a real King but has no parent, and nobody lists it as a child. Knowing the
    // King is therefore not enough to be alive; being reached from him is.
    CAIDiplomacyMinister stray(&king);
    stray.Init(nullptr);
    CLandUnit& army = Unit<CLandUnit>(3, kLand);
    // Both ends of the link are set, so the army is sound and the faults of the first table can
    // come from the province alone.
    king.GetArmies()->AddTail(&army);
    army.SetAIAgent(&king);
    CProvince& province = *GetProvince(kOtherLand);
    ASSERT_EQ(First().first, 0) << First().second;

    const struct {
        const char* name;
        CAIAgent* agent;
        const char* text; // empty: sound
    } holders[] = {
        {"the King", &king, ""},
        {"an agent two levels down", deep, ""},
        {"an agent of no tree", &stray, "a province's responsible agent is not alive"},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        province.aiHolder = holder.agent;
        const std::string text = AllFaults();
        if (*holder.text)
            EXPECT_NE(text.find(std::string("rule 6: ") + holder.text), std::string::npos) << text;
        else
            EXPECT_EQ(text, "");
    }
    // The province outlives the test and the last agent it named is a local, so the pointer must
    // be cleared.
    province.aiHolder = nullptr;
    // The army names an agent deep in the tree that does not hold it: the
    // agent is alive, the fault is the holding; and an agent that stands in
    // no tree.
    king.GetArmies()->Remove(&army);
    const struct {
        const char* name;
        CAIAgent* agent;
        const char* text;
    } named[] = {
        {"an agent two levels down", deep, "a unit names an agent that does not hold it"},
        {"an agent of no tree", &stray, "a unit names an agent that is not alive"},
    };
    for (const auto& name : named) {
        SCOPED_TRACE(name.name);
        // The army is in no agent's list by now. A living agent therefore gives the fault of the
        // holding, while the stray gives the fault of not being alive.
        army.SetAIAgent(name.agent);
        const std::string text = AllFaults();
        EXPECT_NE(text.find(std::string("rule 6: ") + name.text), std::string::npos) << text;
    }
    army.SetAIAgent(nullptr);
}

// A diplomacy minister runs at most three plans; the King, holding plans of
// its own, is no minister, however many it holds. The checks tell the
// minister among agents of many kinds, met in turn.
TEST_F(WorldChecksTest, ADiplomacyMinisterRunsAtMostThreePlans) {
    const ComputerPlayer player = AddComputerPlayer();
    CAIKing& king = *player.king;
    CAIDiplomacyMinister* minister = player.minister;
    // The plan knows the King in either case; the parent passed in decides whose child it becomes,
    // and so whose plans it adds to.
    auto addPlan = [&king](CAIAgent& parent) {
        auto* plan = new CAIPlanGift(&king);
        plan->Init(&parent);
        parent.AddChild(plan);
    };
    // After the loop the minister has three plans and the King three, with relation agents in
    // between. One more makes four for the King, which is still sound, so the limit must depend on
    // the kind of agent.
    for (int plans = 0; plans < 3; ++plans) {
        addPlan(*minister);
        addPlan(king);
        auto* relation = new CAIRelationAgent(&king, 2);
        relation->Init(&king);
        king.AddChild(relation);
    }
    addPlan(king);
    EXPECT_EQ(AllFaults(), "");
    // The fourth plan of the minister is the first one past the limit, and the fault must give the
    // number found.
    addPlan(*minister);
    const std::string text = AllFaults();
    EXPECT_NE(text.find("rule 6: a diplomacy minister runs more than three plans"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("4 plans"), std::string::npos) << text;
}

} // namespace
