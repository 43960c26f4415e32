// The notifications' listener lists and their broadcast walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/AINotify.h"
#include "military/combat/Battle.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "tests/ai/AIFixture.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"
#include "world/ScenarioSteps.h"

namespace {

// Checks how notices travel from a broadcast to the listeners filed by type in g_aiListeners,
// above all when those lists change while a walk over them is under way. Small listener classes
// write what they hear to this shared log, and the tests compare it, in order, with the calls
// expected. The log outlives a test, so SetUp empties it and tests with several phases clear it
// between them. The later tests go through the unit, combat and blockade hooks and repeat the
// notice as a client, where nothing may be heard.
std::vector<std::string> g_calls;

// Records each war notice it hears; may act on the list while it hears it.
class Ear : public CAIEventListener {
public:
    explicit Ear(std::string name) : m_name(std::move(name)) {}
    // The call is logged before the hook runs, so whatever a nested broadcast logs comes after the
    // entry of the walk that caused it.
    void OnWar(int32_t a, int32_t b) override {
        g_calls.push_back(m_name + ":" + std::to_string(a) + "-" + std::to_string(b));
        if (onHear)
            onHear();
    }
    // Runs inside the broadcast walk, which is how a test changes the lists while they are being
    // read. Left empty, the listener only records.
    std::function<void()> onHear;

private:
    std::string m_name;
};

// The index of the list in g_aiListeners, and also the bit this type takes in SubscribedTypes().
constexpr uint32_t kWar = 19;

// The arguments are fixed, so an entry made by this helper reads name:1-2 and differs only in who
// heard it.
void Broadcast() {
    NotifyAIListeners(kWar, &CAIEventListener::OnWar, 1, 2);
}

class AINotifyTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        g_calls.clear();
    }
};

TEST_F(AINotifyTest, ListenersHearInListOrderAndHeadSubscribersFirst) {
    Ear a("a"), b("b"), c("c");
    a.Subscribe(kWar, false);
    b.Subscribe(kWar, false);
    // The flag true files at the head: c subscribes last and is heard first.
    c.Subscribe(kWar, true);
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:1-2", "a:1-2", "b:1-2"}));
}

TEST_F(AINotifyTest, AListenerThatLeavesDuringAWalkIsSkippedAndItsEntryGoesAfterIt) {
    Ear a("a"), b("b"), c("c");
    a.Subscribe(kWar, false);
    b.Subscribe(kWar, false);
    c.Subscribe(kWar, false);
    // a is heard first, so b leaves while its entry still lies ahead of the walk. The walk has to
    // pass over the emptied entry and go on to c.
    a.onHear = [&] { b.Unsubscribe(kWar); };
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1-2", "c:1-2"}));
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 2u);
}

TEST_F(AINotifyTest, ASubscriberAddedAtTheTailDuringAWalkIsReachedByThatWalk) {
    Ear a("a"), late("late");
    a.Subscribe(kWar, false);
    a.onHear = [&] {
        a.onHear = nullptr;
        // a is the last entry when late is filed behind it. A walk that fetched its next entry
        // before calling a would end here and miss late.
        late.Subscribe(kWar, false);
    };
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1-2", "late:1-2"}));
}

TEST_F(AINotifyTest, ANestedBroadcastOfTheSameTypeKeepsTheOuterWalkValid) {
    Ear a("a"), b("b");
    a.Subscribe(kWar, false);
    b.Subscribe(kWar, false);
    // The outer walk calls a, whose hook removes b and broadcasts again. The inner walk logs a a
    // second time and skips b, then the outer one resumes and must skip b too: two entries, both
    // from a.
    a.onHear = [&] {
        a.onHear = nullptr;
        b.Unsubscribe(kWar);
        Broadcast();
    };
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1-2", "a:1-2"}));
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 1u);
}

// An entry cleared after the walk passed it (filed by Subscribe or by hand,
// in the walk itself or in one nested in it) is swept when the outermost
// walk ends; a walk that clears nothing leaves every entry.
TEST_F(AINotifyTest, EntriesClearedBehindAWalkGoWhenItEnds) {
    struct Case {
        const char* what;
        // Files a straight into the list with AddTail, so that Subscribe never learns of the
        // entry.
        bool byHand;
        bool nested;
        bool leaves;
    };
    const Case cases[] = {
        {"nothing leaves", false, false, false},
        {"a subscriber leaves behind the walk", false, false, true},
        {"an entry filed by hand leaves behind the walk", true, false, true},
        {"a subscriber leaves in a nested walk", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAIListeners();
        g_calls.clear();
        Ear a("a"), b("b");
        if (c.byHand)
            g_aiListeners[kWar].AddTail(&a);
        else
            a.Subscribe(kWar, false);
        b.Subscribe(kWar, false);
        bool heard = false;
        b.onHear = [&] {
            // Lets the hook act once. The nested broadcast calls b again, and without this guard
            // each call would start another walk without end.
            if (std::exchange(heard, true))
                return;
            if (c.nested)
                Broadcast();
            if (c.leaves)
                a.Unsubscribe(kWar);
        };
        Broadcast();
        // Read after the outermost walk has ended: an entry that was emptied but not swept would
        // still be counted and give 2 where 1 is expected.
        EXPECT_EQ(g_aiListeners[kWar].GetCount(), c.leaves ? 1u : 2u);
        g_calls.clear();
        Broadcast();
        const std::vector<std::string> expected = c.leaves
                                                      ? std::vector<std::string>{"b:1-2"}
                                                      : std::vector<std::string>{"a:1-2", "b:1-2"};
        EXPECT_EQ(g_calls, expected);
    }
    ClearAIListeners();
}

// Subscribing twice is one subscription, and leaving clears the listener
// however it was filed: a deleted listener is never called again.
TEST_F(AINotifyTest, ASecondSubscriptionIsOneAndUnsubscribingLeavesNoEntry) {
    Ear a("a");
    a.Subscribe(kWar, false);
    a.Subscribe(kWar, true);
    Broadcast();
    EXPECT_EQ(g_calls.size(), 1u);

    // Even a list that holds the listener twice (filed by hand) is cleared.
    g_aiListeners[kWar].AddTail(&a);
    // The list holds a twice here, once from Subscribe and once by hand, and a single call has to
    // clear both.
    a.Unsubscribe(kWar);
    g_calls.clear();
    Broadcast();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 0u);
}

TEST_F(AINotifyTest, ADeletedListenerLeavesEveryList) {
    auto gone = std::make_unique<Ear>("gone");
    Ear stays("stays");
    gone->Subscribe(kWar, false);
    gone->Subscribe(18, false);
    g_aiListeners[kWar].AddTail(gone.get());
    stays.Subscribe(kWar, false);
    // No Unsubscribe comes first: the destructor alone has to clear two entries in the list of
    // kWar and one in that of type 18.
    gone.reset();
    Broadcast();
    // Ear does not override OnPeace, so the log cannot show a call of this type. The count of list
    // 18 below is what proves the entry gone.
    NotifyAIListeners(18, &CAIEventListener::OnPeace, 1, 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stays:1-2"}));
    EXPECT_EQ(g_aiListeners[18].GetCount(), 0u);
}

// A listener that left a list and came back, during a walk or not, is
// cleared from it when it is deleted, and from no list it left.
TEST_F(AINotifyTest, ADeletedListenerThatCameBackLeavesTheListsItIsOn) {
    auto gone = std::make_unique<Ear>("gone");
    Ear stays("stays");
    gone->Subscribe(kWar, false);
    gone->Subscribe(18, false);
    stays.Subscribe(kWar, false);
    gone->Unsubscribe(18);
    stays.onHear = [&] {
        stays.onHear = nullptr;
        // gone was already heard in this walk. Its old entry is emptied behind the walk and the
        // new one goes to the tail, still ahead, so it is heard a second time after stays.
        gone->Unsubscribe(kWar);
        gone->Subscribe(kWar, false);
    };
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gone:1-2", "stays:1-2", "gone:1-2"}));
    // One bit for each type: only bit 19 is left, since type 18 was given up before the broadcast.
    EXPECT_EQ(gone->SubscribedTypes(), uint64_t{1} << kWar);
    gone.reset();
    g_calls.clear();
    Broadcast();
    NotifyAIListeners(18, &CAIEventListener::OnPeace, 1, 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stays:1-2"}));
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 1u);
    EXPECT_EQ(g_aiListeners[18].GetCount(), 0u);
}

TEST_F(AINotifyTest, ABroadcastOnAClientCallsNobody) {
    Ear a("a");
    a.Subscribe(kWar, false);
    // Made after the subscription, so the silence comes from the client session and not from an
    // empty list.
    ClientScope client;
    Broadcast();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(AINotifyTest, ClearingDuringAWalkOnlyEmptiesTheEntries) {
    Ear a("a"), b("b");
    a.Subscribe(kWar, false);
    b.Subscribe(kWar, false);
    // Empties the lists from within the walk, while it stands on a. b has not been reached yet and
    // must not be heard, and no entry may remain once the walk ends.
    a.onHear = [] { ClearAIListeners(); };
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1-2"}));
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 0u);
}

// The lists emptied, outside a walk or during one: a listener subscribing
// again is filed anew, heard once, and leaves no entry when it goes.
TEST_F(AINotifyTest, AListenerSubscribingAfterTheListsWereEmptiedIsFiledAnew) {
    for (const bool duringWalk : {false, true}) {
        SCOPED_TRACE(duringWalk);
        g_calls.clear();
        auto a = std::make_unique<Ear>("a");
        Ear b("b");
        a->Subscribe(kWar, false);
        b.Subscribe(kWar, false);
        // The first Subscribe must file a although it had subscribed before the lists were
        // emptied; the second must add nothing. b does not come back, so one entry is left.
        auto again = [&] {
            ClearAIListeners();
            a->Subscribe(kWar, false);
            a->Subscribe(kWar, false);
        };
        if (duringWalk) {
            b.onHear = [&] {
                b.onHear = nullptr;
                again();
            };
            Broadcast();
            // The last entry comes from the new filing at the tail, which the same walk still
            // reaches.
            EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1-2", "b:1-2", "a:1-2"}));
        } else {
            again();
        }
        EXPECT_EQ(g_aiListeners[kWar].GetCount(), 1u);
        g_calls.clear();
        Broadcast();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1-2"}));
        a.reset();
        // b lost its entry when the lists were emptied, so this leaves a list it is no longer on.
        b.Unsubscribe(kWar);
        Broadcast();
        // The log was not cleared since the check above, so a size still at 1 means the last
        // broadcast reached nobody.
        EXPECT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_aiListeners[kWar].GetCount(), 0u);
    }
}

// A listener filed by hand before it subscribes is on the list once.
TEST_F(AINotifyTest, SubscribingWhenFiledByHandAddsNoSecondEntry) {
    Ear a("a"), b("b");
    b.Subscribe(kWar, false);
    g_aiListeners[kWar].AddTail(&a);
    // Asks for the head, but a already stands at the tail and keeps that place: b is heard first,
    // and a once.
    a.Subscribe(kWar, true);
    Broadcast();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:1-2", "a:1-2"}));
    a.Unsubscribe(kWar);
    b.Unsubscribe(kWar);
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 0u);
}

TEST_F(AINotifyTest, TheScenarioShutdownClearsTheListeners) {
    // The step is a hook that is set elsewhere; the assertion ends the test before an empty one is
    // called.
    ASSERT_TRUE(g_scenarioSteps.clearAIListeners);
    Ear a("a");
    a.Subscribe(kWar, false);
    g_scenarioSteps.clearAIListeners();
    Broadcast();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(g_aiListeners[kWar].GetCount(), 0u);
}

// Records the unit notices it hears, by handler.
class UnitEar : public CAIAgent {
public:
    UnitEar(std::string name, CCountry* country) : CAIAgent(country), m_name(std::move(name)) {}
    // This agent answers to no King; it only records.
    CAIKing* GetKing() override { return nullptr; }
    void OnArmyMoved(CUnit&) override { Heard("army moved"); }
    void OnFleetMoved(CUnit&) override { Heard("fleet moved"); }
    void OnArmyStopped(CUnit&) override { Heard("army stopped"); }
    void OnFleetStopped(CUnit&) override { Heard("fleet stopped"); }
    void OnArmyCombatStarted(CUnit&) override { Heard("army fights"); }
    void OnFleetCombatStarted(CUnit&) override { Heard("fleet fights"); }
    void OnArmyCombatEnded(CUnit&) override { Heard("army rests"); }
    void OnFleetCombatEnded(CUnit&) override { Heard("fleet rests"); }

private:
    // Each handler passes words of its own, so a notice delivered to the wrong handler shows up in
    // the log.
    void Heard(const std::string& what) { g_calls.push_back(m_name + ":" + what); }
    std::string m_name;
};

TEST_F(AINotifyTest, AUnitsNoticesReachItsHolderFirstAndThenTheSubscribersOfTheirType) {
    CAICountry& country = MakeCountry(4);
    UnitEar holder("holder", &country);
    UnitEar ear("ear", &country);
    // The types of the eight handlers that UnitEar overrides. The holder subscribes to none, so
    // what it hears comes only from being the army's agent.
    for (uint32_t type : {0u, 1u, 2u, 3u, 10u, 11u, 12u, 13u})
        ear.Subscribe(type, false);
    CLandUnit army(&country);
    army.AssignNewId();
    army.SetLocation(12);
    army.SetIdleState();
    // Only the army gets an agent. The fleet has none, so its notices appear in the log under ear
    // alone.
    army.SetAIAgent(&holder);
    CNavalUnit fleet(&country);
    fleet.AssignNewId();
    fleet.SetLocation(13);

    CIntList path;
    path.AddTail(14);
    // The path is cancelled before any day passes, so a stop is expected in the log and no move.
    army.SetPath(1, path);
    army.CancelMovement();
    fleet.SetPath(1, path);
    fleet.CancelMovement();
    // No combat with these ids is made: the notices need only the id.
    army.CombatStarted(ObjectId(4712, 8000), 1, 1);
    army.CombatEnded(ObjectId(4712, 8000));
    fleet.CombatStarted(ObjectId(4712, 8001), 0, 2);
    fleet.CombatEnded(ObjectId(4712, 8001));
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "holder:army stopped", "ear:army stopped", "ear:fleet stopped",
                           "holder:army fights", "ear:army fights", "holder:army rests",
                           "ear:army rests", "ear:fleet fights", "ear:fleet rests"}));

    // On a client nobody hears them.
    g_calls.clear();
    ClientScope client;
    army.SetPath(1, path);
    army.CancelMovement();
    // The holder must be silent as well, not just the subscribers.
    EXPECT_TRUE(g_calls.empty());
    army.SetAIAgent(nullptr);
}

// Records the combat outcomes it hears.
class CombatEar : public CAIEventListener {
public:
    // Keeps the pointer itself, so the test can check that the listener was handed the very battle
    // passed to the hook.
    void OnCombatResult(int32_t a, CCombat* combat, int32_t c) override {
        heard.push_back({a, combat, c});
    }
    struct Heard {
        int32_t country;
        CCombat* combat;
        int32_t outcome;
    };
    std::vector<Heard> heard;
};

TEST_F(AINotifyTest, ACombatsOutcomeReachesTheListenersOfItsTypeOnTheHostOnly) {
    ASSERT_NE(g_combatAI.notifyCombat, nullptr);
    // The battle is never fought; the outcomes are passed to the hook by hand.
    CLandCombat battle(*GetProvince(10));
    CombatEar ear;
    ear.Subscribe(14, false);
    g_combatAI.notifyCombat(3, battle, 2, true);
    // The last argument differs from the call before, yet both are heard. It is not among the
    // three values OnCombatResult receives.
    g_combatAI.notifyCombat(4, battle, 1, false);
    ASSERT_EQ(ear.heard.size(), 2u);
    EXPECT_EQ(ear.heard[0].country, 3);
    EXPECT_EQ(ear.heard[0].combat, &battle);
    EXPECT_EQ(ear.heard[0].outcome, 2);
    EXPECT_EQ(ear.heard[1].country, 4);
    EXPECT_EQ(ear.heard[1].outcome, 1);
    ClientScope client;
    g_combatAI.notifyCombat(3, battle, 0, true);
    // The two results from before the client session, and nothing added to them.
    EXPECT_EQ(ear.heard.size(), 2u);
}

} // namespace

namespace {

// Records the blockade notices it hears.
class BlockadeEar : public CAIEventListener {
public:
    explicit BlockadeEar(std::string name) : m_name(std::move(name)) {}
    void OnBlockade(int32_t province, int32_t value) override {
        // The hook takes a bool and the listener a number: a blockade that begins is logged as
        // 12=1, one that ends as 12=0.
        g_calls.push_back(m_name + ":" + std::to_string(province) + "=" + std::to_string(value));
    }

private:
    std::string m_name;
};

} // namespace

TEST_F(AINotifyTest, APortsBlockadeChangeReachesTheComputerPlayerOnTheHostOnly) {
    constexpr uint32_t kBlockade = 15;
    BlockadeEar ear("ear");
    ear.Subscribe(kBlockade, false);
    ASSERT_NE(g_provinceEconomy.notifyBlockade, nullptr);
    g_provinceEconomy.notifyBlockade(12, true);
    g_provinceEconomy.notifyBlockade(12, false);
    // A province outside the map is nobody's news.
    g_provinceEconomy.notifyBlockade(0, true);
    // Exactly two entries: the start and the end of the blockade of 12 are both news, while the
    // call for province 0 left no trace.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ear:12=1", "ear:12=0"}));
    g_calls.clear();
    ClientScope client;
    g_provinceEconomy.notifyBlockade(12, true);
    EXPECT_TRUE(g_calls.empty());
}
