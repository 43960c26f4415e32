// The random events: the table of the demo world, the host's draw of each
// major country's next event, the execution of a due event, the console's
// event, and the events without objects.
#include "military/server/RandomEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/seams/CountryTick.h"
#include "engine/CsvReader.h"
#include "engine/Random.h"
#include "military/server/GameServer.h"
#include "net/Posting.h"
#include "tests/TestSupport.h"
#include "tests/military/RequestServersFixture.h"
#include "world/Globals.h"
#include "world/ScenarioSteps.h"

namespace {

// Runs the random events against the real scheduler, with the step that carries an event out
// replaced by a recorder. Roll and Fire queue an execute message, ExecuteEvent or RunDue runs it,
// and the hook appends the event's number and subject to g_carriedOut. Tests look at the queue
// through copies taken by Pending, and fix the random generator's seed where a particular event
// has to be drawn.
struct CarriedOut {
    uint32_t event;
    ObjectId subject;
};
std::vector<CarriedOut> g_carriedOut;

class RandomEventsTest : public test::RequestServersTest {
protected:
    void SetUp() override {
        RequestServersTest::SetUp();
        // The hooks are a global table, so they are saved here and restored in TearDown; otherwise
        // later tests would run with this recorder in place.
        m_hooks = g_randomEventHooks;
        g_randomEventHooks.carryOut = [](CGameEventObject& object, COVEvent& event) {
            g_carriedOut.push_back(
                {object.GetId().number, event.Payload().Get(ExecuteEventPayload::kSubject)});
        };
        g_carriedOut.clear();
        g_config->SetWord(ConfigOffset::kRandomEvents, 1);
        g_gameServer = new CGameServer;
        {
            // The constructor runs with the demo world as current folder, so the names the tests
            // expect come from that world's table. The scope closes again before the test body
            // starts.
            test::InFolder demo(test::DemoWorldDir());
            g_randomEvents = std::make_unique<CRandomEvents>();
        }
        for (uint32_t n : {1u, 2u})
            Make(n).m_major = 1;
    }
    void TearDown() override {
        // The queue is emptied first, then the random events go before the game server. Resetting
        // g_randomEvents is harmless when a test has already deleted it.
        g_scheduler.Clear();
        g_randomEvents.reset();
        delete g_gameServer;
        g_gameServer = nullptr;
        g_randomEventHooks = m_hooks;
        RequestServersTest::TearDown();
    }

    // The queued messages, copied, with their due dates.
    static std::vector<std::unique_ptr<COVEvent>> Pending() {
        // The copies belong to the caller and survive g_scheduler.Clear(), so a test can empty the
        // queue and still run what was in it. The due date is carried over in a separate step.
        std::vector<std::unique_ptr<COVEvent>> pending;
        g_scheduler.ForEachEvent([&pending](COVEvent* event) {
            auto copy = CreateEventCopy(*event);
            copy->SetDueDate(event->GetDueDate());
            pending.push_back(std::move(copy));
        });
        return pending;
    }

    // The seed under which a roll draws the number n.
    static uint32_t SeedDrawing(uint32_t n) {
        // The first draw is thrown away because a roll takes the event's number from its second.
        // The remainder plus one lies in 1 to 59: a second draw of 66 gives 66 % 59 + 1 = 8. An n
        // outside that range would never be found and the loop would not end.
        for (uint32_t seed = 1;; ++seed) {
            GameSrand(seed);
            GameRand();
            if (static_cast<uint32_t>(GameRand()) % 59 + 1 == n)
                return seed;
        }
    }

    // Runs the one pending event as its due date comes; empties the queue.
    static void RunPending() {
        auto pending = Pending();
        ASSERT_EQ(pending.size(), 1u);
        // The queue is emptied before the event runs, because running it may queue the country's
        // next event, which has to stay there for the caller.
        g_scheduler.Clear();
        ExecuteEvent(std::move(pending[0]));
    }

    RandomEventHooks m_hooks;
};

TEST_F(RandomEventsTest, TheShutdownDeletesTheRandomEventsBeforeTheScheduler) {
    ASSERT_TRUE(g_scenarioSteps.deleteServersBeforeScheduler);
    g_scenarioSteps.deleteServersBeforeScheduler();
    EXPECT_EQ(g_randomEvents, nullptr);
    EXPECT_NE(g_gameServer, nullptr); // the game server goes after it
}

TEST_F(RandomEventsTest, TheDemoTableNamesTheDrawnEventsAndABadTableIsReadAsFarAsItGoes) {
    EXPECT_EQ(g_randomEvents->GetEventName(1), "Bountiful harvest");
    EXPECT_EQ(g_randomEvents->GetEventName(59), "Lucky prize at sea");
    EXPECT_EQ(g_randomEvents->GetEventName(4), "");
    EXPECT_EQ(g_randomEvents->GetEventName(100), "");
    EXPECT_EQ(g_randomEvents->GetEventName(5000), "");

    test::ScopedGameDir folder;
    test::BoxRecorder boxes;
    // The rows are deliberately uneven: the second has extra cells, the third has no name and no
    // line end. Names are kept by row position and not by the number in the first cell, so "Seven"
    // is found under 2, and row 3 counts as read with an empty name.
    folder.WriteFile("db/RandomEvents.csv", "event;name\r\n1;One\r\n7;Seven;extra;cells\r\n3");
    CCsvReader reader("db\\RandomEvents.csv");
    EXPECT_EQ(g_randomEvents->ReadTable(reader), 3u);
    EXPECT_EQ(g_randomEvents->GetEventName(1), "One");
    EXPECT_EQ(g_randomEvents->GetEventName(2), "Seven");
    EXPECT_EQ(g_randomEvents->GetEventName(3), "");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(RandomEventsTest, TheHostSchedulesOneEventTwoToFourYearsAheadOnEveryMachine) {
    for (uint32_t seed = 1; seed < 60; ++seed) {
        GameSrand(seed);
        g_randomEvents->Roll(1);
        const auto pending = Pending();
        ASSERT_EQ(pending.size(), 1u) << seed;
        const COVEvent& event = *pending[0];
        EXPECT_EQ(event.GetType(), EVT_EXECUTE_EVENT);
        EXPECT_EQ(event.GetReceiver(), g_serverId);
        EXPECT_EQ(event.GetSendFlag(), 0); // the queue's copy; sent when due
        // Both bounds are inclusive: a due date exactly 24 or exactly 47 months from today passes.
        CDate earliest = kToday;
        earliest.AddMonths(24);
        CDate latest = kToday;
        latest.AddMonths(47);
        EXPECT_TRUE(event.GetDueDate().IsNotBefore(earliest)) << seed;
        EXPECT_FALSE(event.GetDueDate().IsAfter(latest)) << seed;
        const ObjectId id = event.Payload().Get(ExecuteEventPayload::kEvent);
        EXPECT_NE(CRandomEvents::FindEvent(id.number), nullptr) << id.number;
        EXPECT_EQ(event.Payload().Get(ExecuteEventPayload::kSubject), ObjectId(3, 1));
        g_scheduler.Clear();
    }
}

TEST_F(RandomEventsTest, ANumberWithoutAnEventTakesTheNextAndTheDrawWraps) {
    struct Case {
        uint32_t drawn;
        uint32_t taken;
    };
    // Without event 59 a draw of 59 has to wrap round to 1. The other cases step forward to the
    // next number that has an event, as 4 passes over 5 and 6 to reach 7, while 1 is taken as
    // drawn.
    CRandomEvents::FindEvent(59)->Unregister();
    for (const Case& c : {Case{4, 7}, Case{19, 20}, Case{55, 57}, Case{59, 1}, Case{1, 1}}) {
        GameSrand(SeedDrawing(c.drawn));
        g_randomEvents->Roll(2);
        const auto pending = Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0]->Payload().Get(ExecuteEventPayload::kEvent).number, c.taken)
            << c.drawn;
        g_scheduler.Clear();
    }
}

TEST_F(RandomEventsTest, OnAClientNoEventIsDrawnAtTheStartOfTheGame) {
    BecomeClient();
    ASSERT_NE(g_countryTick.rollRandomEvent, nullptr);
    // Both entrances are tried, the country tick's hook and the direct call, since either could
    // queue an event on a client.
    g_countryTick.rollRandomEvent(1);
    g_randomEvents->Roll(2);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(RandomEventsTest, ADueEventIsCarriedOutAndTheCountrysNextIsDrawn) {
    g_randomEvents->Roll(1);
    const uint32_t number = Pending()[0]->Payload().Get(ExecuteEventPayload::kEvent).number;
    RunPending();
    ASSERT_EQ(g_carriedOut.size(), 1u);
    EXPECT_EQ(g_carriedOut[0].event, number);
    EXPECT_EQ(g_carriedOut[0].subject, ObjectId(3, 1));
    // Carrying the event out also leaves the country's number on the event object.
    EXPECT_EQ(CRandomEvents::FindEvent(number)->country, 1u);
    // The next one is pending, and so on.
    RunPending();
    EXPECT_EQ(g_carriedOut.size(), 2u);
    EXPECT_EQ(Pending().size(), 1u);

    // With the random events switched off the chain ends.
    g_config->SetWord(ConfigOffset::kRandomEvents, 0);
    RunPending();
    EXPECT_EQ(g_carriedOut.size(), 3u);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(RandomEventsTest, TheConsolesEventDrawsNoNextEventButLeavesOtherCountriesChains) {
    // Country 2 is made to draw the very event the console then fires for country 1, so both use
    // one event object. What the console's firing leaves on that object must not end country 2's
    // chain.
    GameSrand(SeedDrawing(8));
    g_randomEvents->Roll(2); // country 2's pending event is number 8
    auto pending = Pending();
    ASSERT_EQ(pending[0]->Payload().Get(ExecuteEventPayload::kEvent).number, 8u);
    g_scheduler.Clear();

    g_randomEvents->Fire(1, 8);
    g_scheduler.RunDue();
    ASSERT_EQ(g_carriedOut.size(), 1u);
    EXPECT_EQ(g_carriedOut[0].subject, ObjectId(3, 1));
    EXPECT_TRUE(Pending().empty()); // no next event for country 1

    // Country 2's event 8 comes due and draws country 2's next.
    ExecuteEvent(std::move(pending[0]));
    EXPECT_EQ(g_carriedOut.size(), 2u);
    EXPECT_EQ(Pending().size(), 1u);
}

TEST_F(RandomEventsTest, EventsWithoutObjectsAndTheNumberZeroDoNothing) {
    g_randomEvents->Fire(1, 0);
    g_randomEvents->Fire(1, 4);
    g_randomEvents->Fire(1, 1000);
    g_randomEvents->Fire(77, 1); // no such country
    g_scheduler.RunDue();
    auto stray = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, g_serverId);
    // Number 5 has no event object, and this message goes straight to ExecuteEvent without passing
    // through Fire. It must be dropped there, without drawing a next event for its subject.
    stray->Payload().Set(ExecuteEventPayload::kEvent, ObjectId(7, 5));
    stray->Payload().Set(ExecuteEventPayload::kSubject, ObjectId(3, 1));
    ExecuteEvent(std::move(stray));
    EXPECT_TRUE(g_carriedOut.empty());
    EXPECT_TRUE(Pending().empty());

    // Every random event's number resolves; none of 60..100 does.
    for (uint32_t n = 60; n <= 100; ++n)
        EXPECT_EQ(CRandomEvents::FindEvent(n), nullptr) << n;
    // The same lookup also finds history events, which the kind tells apart from random ones.
    EXPECT_EQ(CRandomEvents::FindEvent(401)->GetEventKind(), CGameEventObject::kHistoryEvent);
}

TEST_F(RandomEventsTest, TheReformationEventRunsEventSevenForCountryOneWithoutANextEvent) {
    ASSERT_NE(g_raiseReformationEvent, nullptr);
    // The event is carried out within this call, as no RunDue is needed before the record is
    // checked. The mark of a commanded event is 0 again afterwards.
    g_raiseReformationEvent(1234);
    ASSERT_EQ(g_carriedOut.size(), 1u);
    EXPECT_EQ(g_carriedOut[0].event, 7u);
    EXPECT_EQ(g_carriedOut[0].subject, ObjectId(3, 1));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(CRandomEvents::FindEvent(7)->firedByCommand, 0);
}

// A colony raising the demarcation treaty brings history event 1101 to
// pass for no country, with the colony's random number.
TEST_F(RandomEventsTest, TheDemarcationTreatyRunsHistoryEventElevenHundredOneForNoCountry) {
    ASSERT_NE(g_raiseDemarcationEvent, nullptr);
    g_raiseDemarcationEvent(4321);
    // Unlike the reformation's hook, this one is followed by a run of the due messages before the
    // record is read.
    g_scheduler.RunDue();
    ASSERT_EQ(g_carriedOut.size(), 1u);
    EXPECT_EQ(g_carriedOut[0].event, 1101u);
    EXPECT_EQ(g_carriedOut[0].subject, ObjectId(0, 0));
}

// The host hands a history event on with the subject it came with; each
// machine's object then tells its own player.
TEST_F(RandomEventsTest, TheHostHandsAHistoryEventOnWithItsSubject) {
    g_countryController[2] = 1;
    auto history = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, g_serverId);
    // Event 101 is no random event, so although its subject is a country with random events
    // switched on, no next event is drawn.
    history->Payload().Set(ExecuteEventPayload::kEvent, ObjectId(7, 101));
    history->Payload().Set(ExecuteEventPayload::kSubject, ObjectId(3, 1));
    ExecuteEvent(std::move(history));
    ASSERT_EQ(g_carriedOut.size(), 1u);
    EXPECT_EQ(g_carriedOut[0].event, 101u);
    EXPECT_EQ(g_carriedOut[0].subject, ObjectId(3, 1));
    EXPECT_TRUE(Pending().empty());
}

} // namespace
