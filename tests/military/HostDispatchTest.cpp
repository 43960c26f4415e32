// The host request dispatcher hands each request to the server of its
// category, on the host only; the game server keeps the six event flags.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "engine/GameTimer.h"
#include "military/server/GameServer.h"
#include "military/server/HostDispatcher.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "world/Globals.h"

namespace {

// The stubs below are plain functions with no object to write to, so they note their runs here.
// The order counts too: a request for every server must show the categories rising.
std::vector<uint32_t> g_calls;

// Each category gets a function of its own, which answers its number plus 10. Category 3 answers
// 13, so a server's answer cannot be mistaken for the 0 that means no server ran.
template <uint32_t kCategory> int Record(COVEvent&) {
    g_calls.push_back(kCategory);
    return static_cast<int>(kCategory) + 10;
}

class HostDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is global. It is saved before it is emptied, and TearDown puts it back for the
        // tests that follow.
        m_saved = g_hostServers;
        g_calls.clear();
        // Emptied first, so that categories 0, 4 and 7 have no server and the cases can ask for an
        // unfilled entry.
        g_hostServers = {};
        g_hostServers[1] = &Record<1>;
        g_hostServers[2] = &Record<2>;
        g_hostServers[3] = &Record<3>;
        g_hostServers[5] = &Record<5>;
        g_hostServers[6] = &Record<6>;
        g_hostServers[8] = &Record<8>;
        g_hostServers[9] = &Record<9>;
    }
    // The client test points g_netSession at a session on its own stack, which is gone by the time
    // this runs, so the pointer must not outlive the test.
    void TearDown() override {
        g_hostServers = m_saved;
        g_netSession = nullptr;
    }
    // The category travels as the number of the request's object id. The event type is the same
    // for each request, so only that number can steer the choice.
    static int Dispatch(uint32_t category) {
        CHostDispatcher dispatcher;
        COVSimpleEvent request(EVT_UNITMOVE_ADD_DEST, ObjectId(2, category));
        return dispatcher.DispatchHostRequest(request);
    }
    std::array<HostServerHandler, kHostRequestCategories> m_saved{};
};

// No session is set here and the requests are still served: the host check turns away only a
// client in a session.
TEST_F(HostDispatchTest, TheHostHandsEachRequestToTheServerOfItsCategory) {
    struct Case {
        uint32_t category;
        int answer;
        std::vector<uint32_t> calls;
    };
    const Case cases[] = {
        {1, 11, {1}},
        {3, 13, {3}},
        {9, 19, {9}},
        {4, 0, {}},
        {7, 0, {}},
        {10, 0, {}},
        {0, 0, {}},
        // Every server in turn; the answers are not used.
        {0xFFFFFFFFu, 0, {1, 2, 3, 5, 6, 8, 9}},
    };
    for (const Case& c : cases) {
        // Without this the calls of the case before would be compared again.
        g_calls.clear();
        EXPECT_EQ(Dispatch(c.category), c.answer) << c.category;
        EXPECT_EQ(g_calls, c.calls) << c.category;
    }
}

TEST_F(HostDispatchTest, AClientHandlesNoRequest) {
    // An active session with m_isHost at 0 makes this machine a client. The stubs stay in the
    // table, so an empty g_calls shows that the request stopped before any server was reached.
    CNetSession session(nullptr);
    session.m_active = 1;
    session.m_isHost = 0;
    g_netSession = &session;
    for (uint32_t category : {1u, 3u, 0xFFFFFFFFu})
        EXPECT_EQ(Dispatch(category), 0) << category;
    EXPECT_TRUE(g_calls.empty());
}

class GameServerFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved because the game end test installs its own hook in this global.
        m_hooks = g_gameServerHooks;
        g_globals.eventFlags.fill(false);
        g_gameServer = new CGameServer;
    }
    void TearDown() override {
        delete g_gameServer;
        g_gameServer = nullptr;
        // The flags live in g_globals, not in the server, so deleting the server does not clear
        // them.
        g_globals.eventFlags.fill(false);
        g_gameServerHooks = m_hooks;
        g_scheduler.Clear();
        DeleteAllCountries();
    }
    // Sets the flag through an executed message rather than a direct call, so the event's route to
    // the game server is tested as well.
    static void SetFlag(uint32_t flag, int32_t value) {
        auto event = std::make_unique<COVDataEvent>(EVT_SETEVENTFLAG, g_timerDateId);
        event->Payload().Set(SetEventFlagPayload::kValue, value);
        event->Payload().Set(SetEventFlagPayload::kFlag, flag);
        ExecuteEvent(std::move(event));
    }
    GameServerHooks m_hooks;
};

TEST_F(GameServerFlagsTest, AFlagIsSetByAValueAboveZeroAndClearedOtherwise) {
    struct Case {
        uint32_t flag;
        int32_t value;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {1, 1, false, true}, {1, 7, false, true},  {1, -1, true, false},
        {5, 0, true, false}, {3, 0, false, false}, {2, 1, true, true},
    };
    for (const Case& c : cases) {
        // The earlier state makes a change visible: -1 on a set flag must clear it, while 1 on a
        // set flag must leave it set.
        g_globals.eventFlags[c.flag] = c.before;
        SetFlag(c.flag, c.value);
        EXPECT_EQ(g_gameServer->GetEventFlag(c.flag), c.after ? 1 : 0) << c.flag << " " << c.value;
    }
    // An index outside 0..5 changes nothing.
    g_globals.eventFlags.fill(false);
    SetFlag(6, 1);
    SetFlag(0xFFFFFFFFu, 1);
    for (uint32_t flag = 0; flag < CGameServer::kEventFlags; ++flag)
        EXPECT_EQ(g_gameServer->GetEventFlag(flag), 0) << flag;
    EXPECT_EQ(g_gameServer->GetEventFlag(6), 0);

    // The sender's value becomes 1 or 0 and reaches the flag everywhere.
    SendSetEventFlag(4, 9);
    EXPECT_EQ(g_gameServer->GetEventFlag(4), 1);
    SendSetEventFlag(4, 0);
    EXPECT_EQ(g_gameServer->GetEventFlag(4), 0);
    g_scheduler.Clear();
}

// GetEventFlag works out its answer for flag 0 and leaves the stored flag alone. With flags 0 and
// 4 both set it answers 0, until country 8 exists and its kind is 2 or 3.
TEST_F(GameServerFlagsTest, ReligiousPeaceHidesTheTreatyUnlessPortugalOrSpainIsOfKindTwoOrThree) {
    g_globals.eventFlags[0] = true;
    EXPECT_EQ(g_gameServer->GetEventFlag(0), 1);
    g_globals.eventFlags[4] = true;
    EXPECT_EQ(g_gameServer->GetEventFlag(0), 0);
    // TearDown does not restore this global table, so the test puts it back itself at its end.
    const auto savedKinds = g_countryController;
    g_countryController[8] = 2;                  // a human at another machine plays Spain
    EXPECT_EQ(g_gameServer->GetEventFlag(0), 0); // Spain does not exist
    AddCountry(std::make_unique<CCountry>(8));
    EXPECT_EQ(g_gameServer->GetEventFlag(0), 1);
    for (uint32_t kind : {0u, 1u, 4u}) {
        g_countryController[8] = kind;
        EXPECT_EQ(g_gameServer->GetEventFlag(0), 0) << kind;
    }
    g_countryController[8] = 3;
    EXPECT_EQ(g_gameServer->GetEventFlag(0), 1);
    g_globals.eventFlags[0] = false;
    EXPECT_EQ(g_gameServer->GetEventFlag(0), 0);
    g_countryController = savedKinds;
}

TEST_F(GameServerFlagsTest, TheGameEndStopsTheClockAndOpensTheEndWithItsResult) {
    // Static, so that the hook's lambda can write to it without a capture.
    static uint32_t result = 0;
    g_gameServerHooks.gameEnd = [](uint32_t code) { result = code; };
    g_gameTimer = std::make_unique<CGameTimer>(15);
    // Set running first, so that the 0 read afterwards can only come from the message.
    g_gameTimer->running = 1;
    auto end = std::make_unique<COVDataEvent>(EVT_GAME_OVER, g_serverId);
    end->Payload().Set(GameEndPayload::kResult, 4u);
    ExecuteEvent(std::move(end));
    EXPECT_EQ(g_gameTimer->running.load(), 0);
    EXPECT_EQ(result, 4u);
    g_gameTimer.reset();
}

} // namespace

namespace {

// A ping names a slot; one beyond the session's slot count is dropped even
// where the slot table has a record.
TEST(GameServerPingTest, APingBeyondTheSlotCountChangesNoSlot) {
    CNetSession session(nullptr);
    session.m_active = 1;
    session.m_isHost = 1;
    session.m_slotCount = 2;
    // Three records are filled while the count is two. Slot 2 is as complete as slot 1, so the
    // count alone can turn its ping away.
    for (uint32_t i = 0; i < 3; ++i) {
        NetSlot& slot = session.GetSlot(i);
        slot.playerId = i + 1;
        slot.present = 1;
        slot.ready = 1;
    }
    session.m_localSlot = 0;
    session.GetSlot(2).wait = 150;
    session.GetSlot(1).wait = 150;
    g_netSession = &session;
    CGameServer server;
    // Slot 1 is the control: its ping takes 150 down to 50, which proves that pings work in this
    // setup.
    for (uint32_t slot : {2u, 1u}) {
        COVTimerDateEvent ping(EVT_PING, g_timerDateId, slot);
        server.HandleMessage(ping);
    }
    EXPECT_EQ(session.GetSlot(2).wait, 150);
    EXPECT_EQ(session.GetSlot(1).wait, 50);
    g_netSession = nullptr;
}

} // namespace
