// The session on one machine: what it does with bad records and indexes from
// the network, departures, lost sessions, the lag counters, the save
// announcement, chat groups, the holder and the forwarders, and a flood.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "net/SessionLog.h"
#include "platform/OneLine.h"
#include "tests/TestSupport.h"
#include "tests/TwoSessions.h"
#include "tests/net/ScopedSeams.h"
#include "tests/net/SessionPeer.h"

namespace {

using platform::net::Message;
using platform::net::MessageKind;

using nettest::g_game;

// Records the broadcast messages of this machine (in the open menu's slot).
struct Recorder {
    std::vector<uint32_t> types;
    std::vector<std::string> chats;
};
Recorder g_recorder;

int Record(COVEvent& event) {
    g_recorder.types.push_back(event.GetType());
    if (event.GetType() == EVT_APPMSG_CHATSTRING)
        g_recorder.chats.push_back(static_cast<const COVChatEvent&>(event).GetText());
    return EVENT_NOT_HANDLED;
}

// Who plays each country, and the tags the departure line names them by.
std::array<uint32_t, kNetCountrySlots> g_marks{};

const char* TestTag(uint32_t number) {
    return number == 5 ? "ENG" : nullptr;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_scheduler.Clear();
        g_netSession = &session;
        g_recorder = {};
        g_broadcastReceivers[kSlotGameMenu] = &Record;
        g_marks.fill(0);
        g_sessionCountries.tag = &TestTag;
        g_sessionCountries.clearMarks = [] { g_marks.fill(0); };
        g_sessionCountries.setMark = [](uint32_t number, uint32_t mark) {
            g_marks.at(number) = mark;
        };
        g_sessionCountries.mark = [](uint32_t number) { return g_marks.at(number); };
        session.SetSendFunction([this](const std::vector<uint8_t>& block) {
            blocks.push_back(block);
            return true;
        });
    }
    void TearDown() override {
        g_scheduler.Clear();
        g_scheduler.FlushSend();
        g_netSession = nullptr;
    }

    // An active session with the players; this machine is the first.
    void Players(std::vector<std::string> names, bool host) {
        session.m_active = 1;
        session.m_isHost = host;
        session.m_slotCount = static_cast<int32_t>(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            NetSlot& slot = session.GetSlot(static_cast<uint32_t>(i));
            slot.playerId = static_cast<uint32_t>(i + 1);
            slot.name = names[i];
            slot.present = 1;
        }
        session.m_localPlayerId = 1;
        session.m_localSlot = 0;
    }

    // Runs the due messages and sends; what went out is rebuilt into sent.
    void Run() {
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        for (const std::vector<uint8_t>& block : blocks)
            if (auto event = ReceiveEvent(block.data(), block.size()))
                sent.push_back(std::move(event));
        blocks.clear();
    }

    static std::unique_ptr<COVEvent> PlayerData(uint32_t index, const std::string& name,
                                                int32_t count) {
        auto event = std::make_unique<COVDataEvent>(EVT_PLAYER_DATA, g_broadcastId);
        COVEventData& data = event->Payload();
        data.Set(PlayerDataPayload::kSlot, index);
        data.Set(PlayerDataPayload::kPlayer, 77);
        // The name's bytes as they are, up to the whole field.
        data.SetBytes(PlayerDataPayload::kName.offset,
                      reinterpret_cast<const uint8_t*>(name.data()),
                      std::min<size_t>(name.size(), PlayerDataPayload::kName.size));
        data.Set(PlayerDataPayload::kCountry, 5);
        data.Set(PlayerDataPayload::kSlotCount, count);
        return event;
    }

    // The host's session and a guest's joined over the hub; the guest's is
    // the session of the rooms, in its lobby.
    static void GuestInLobby(platform::net::LoopbackHub& hub, const char* name,
                             std::unique_ptr<CNetSession>& host,
                             std::unique_ptr<CNetSession>& guest) {
        ResetPeerLog();
        ASSERT_NO_FATAL_FAILURE(test::ConnectTwoSessions(hub, name, 3, 5, host, guest));
        g_netSession = guest.get();
        g_game.inFrontEnd = g_game.hasFrontEnd = true;
    }

    nettest::ScopedSeams seams;
    CNetSession session{nullptr};
    Recorder& recorder = g_recorder;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::unique_ptr<COVEvent>> sent;
};

TEST_F(SessionTest, PlayerDataWithBadIndexesCountsOrNamesIsRefusedOrCut) {
    const std::string longName(80, 'x'); // no terminating zero in the 64-byte field
    struct Case {
        const char* what;
        uint32_t index;
        std::string name;
        int32_t count;
        bool stored;
        int32_t slotCount;
        std::string storedName;
    } cases[] = {
        {"a good record", 2, "Bob", 3, true, 3, "Bob"},
        {"slot index 16", 16, "Bob", 3, false, 1, ""},
        {"slot index 0xFFFFFFFF", 0xFFFFFFFF, "Bob", 3, false, 1, ""},
        {"a count of 99", 1, "Bob", 99, true, 16, "Bob"},
        {"a count below its own slot", 4, "Bob", 0, true, 5, "Bob"},
        {"a name without zero", 0, longName, 1, true, 1, std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        CNetSession fresh(nullptr);
        const bool stored = fresh.UpdateSlot(*PlayerData(c.index, c.name, c.count));
        EXPECT_EQ(stored, c.stored) << c.what;
        EXPECT_EQ(fresh.m_slotCount, c.slotCount) << c.what;
        if (c.stored) {
            EXPECT_EQ(fresh.GetSlot(c.index).name.value_or("?"), c.storedName) << c.what;
            EXPECT_EQ(fresh.GetSlot(c.index).playerId, 77u) << c.what;
            EXPECT_EQ(fresh.GetSlot(c.index).country, 5) << c.what;
        }
    }
}

TEST_F(SessionTest, PlayerStartAndPingWithIndexesOutOfRangeChangeNothing) {
    Players({"Ann", "Bob"}, true);
    session.GetSlot(1).ready = 1;
    session.AddWaitTime(0, 150);
    for (uint32_t index : {2u, 16u, 0xFFFFFFFFu}) {
        COVDataEvent start(EVT_PLAYER_START, g_broadcastId);
        start.Payload().Set(PlayerStartPayload::kSlot, index);
        EXPECT_EQ(session.HandleEvent(start), EVENT_CONSUMED) << index;
        session.ReduceWaitTime(index); // a ping's answer (the game server's)
    }
    EXPECT_EQ(session.GetSlot(0).started + session.GetSlot(1).started, 0);
    EXPECT_EQ(session.GetSlot(1).wait, 150);
    Run();
    EXPECT_TRUE(sent.empty());

    // In range: the ping lowers by 100, never below 0; both starts start the timers.
    session.ReduceWaitTime(1);
    EXPECT_EQ(session.GetSlot(1).wait, 50);
    session.ReduceWaitTime(1);
    EXPECT_EQ(session.GetSlot(1).wait, 0);
    for (uint32_t index : {0u, 1u}) {
        COVDataEvent start(EVT_PLAYER_START, g_broadcastId);
        start.Payload().Set(PlayerStartPayload::kSlot, index);
        session.HandleEvent(start);
    }
    Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetType(), EVT_START_GAME_TIMER);
}

// A guest starts for its own slot alone: one that names another player's
// slot (the host's, a slow guest's) would start the clock for them.
TEST_F(SessionTest, TheHostTakesAGuestsStartOnlyForTheGuestsOwnSlot) {
    test::ScopedGameDir dir;
    ResetPeerLog();
    Players({"Ann", "Bob", "Cid"}, true);
    const auto start = [this](uint32_t index, uint32_t sender) {
        COVDataEvent event(EVT_PLAYER_START, g_broadcastId);
        event.Payload().Set(PlayerStartPayload::kSlot, index);
        event.SetNetSender(sender);
        EXPECT_EQ(session.HandleEvent(event), EVENT_CONSUMED);
    };
    start(0, 2); // Bob for the host
    start(2, 2); // Bob for Cid
    EXPECT_EQ(session.GetSlot(0).started + session.GetSlot(2).started, 0);
    EXPECT_NE(dir.ReadFile("log.txt").find("Player start of slot 2 from player 2 refused"),
              std::string::npos);
    start(1, 2); // Bob for himself
    start(2, 3); // Cid for himself
    EXPECT_EQ(session.GetSlot(1).started + session.GetSlot(2).started, 2);
    Run();
    EXPECT_TRUE(sent.empty()); // the host has not started yet
    start(0, COVEvent::kMadeHere);
    Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetType(), EVT_START_GAME_TIMER);
}

// A client whose player left the lobby by its own START reports ready and
// may press the briefing's button while the host still sits in its lobby,
// which keeps no note of either: the host's start message asks for the
// ready report again, and the player's start goes after it, once.
TEST_F(SessionTest, AClientRepeatsItsStartOnlyWhenItWentBeforeTheHostsStart) {
    struct Case {
        const char* what;
        bool pressedBefore; // the briefing's button before the host's start message
        bool pressedAfter;
        bool newGame; // a new game's start-up between the press and the message
        std::vector<uint32_t> sentAfterMessage;
    } cases[] = {
        {"pressed before", true, false, false, {EVT_BOOTUP_READY, EVT_PLAYER_START}},
        {"pressed after", false, true, false, {EVT_BOOTUP_READY}},
        {"not pressed", false, false, false, {EVT_BOOTUP_READY}},
        {"pressed in an earlier game", true, false, true, {EVT_BOOTUP_READY}},
    };
    for (const Case& c : cases) {
        session.m_game = NetGameState{}; // a session made anew for each game
        Players({"Ann", "Bob"}, false);
        session.m_localPlayerId = 2;
        session.m_localSlot = 1;
        g_game = {};
        // The player's START in the lobby; its game starts.
        session.KeepStartSettings();
        g_game.running = true;
        session.BeginStartup();
        session.UpdateStartup();
        Run();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0]->GetType(), EVT_BOOTUP_READY) << c.what;
        sent.clear();

        auto press = [&] {
            COVDataEvent start(EVT_PLAYER_START, g_broadcastId);
            start.Payload().Set(PlayerStartPayload::kSlot, 1u);
            EXPECT_EQ(session.HandleEvent(start), EVENT_NOT_HANDLED) << c.what;
        };
        if (c.pressedBefore)
            press();
        if (c.newGame) {
            session.BeginStartup();
            session.UpdateStartup();
            Run();
            sent.clear();
        }
        // Another player's start, relayed by the host, is not this one's.
        COVDataEvent other(EVT_PLAYER_START, g_broadcastId);
        other.Payload().Set(PlayerStartPayload::kSlot, 0u);
        other.SetNetSender(1);
        session.HandleEvent(other);

        // The host's start, as the network hands it on and the game runs
        // it.
        session.m_game.guestStart.HostStartArrives();
        COVSimpleEvent load(EVT_APPMSG_LOADGAME, g_broadcastId);
        load.SetNetSender(1);
        session.HandleEvent(load);
        if (c.pressedAfter)
            press();
        for (int frame = 0; frame < 3; ++frame) {
            session.UpdateStartup();
            Run();
        }
        std::vector<uint32_t> types;
        for (const auto& event : sent)
            types.push_back(event->GetType());
        EXPECT_EQ(types, c.sentAfterMessage) << c.what;
        if (types.size() == 2) {
            EXPECT_EQ(sent[1]->Payload().Get(PlayerStartPayload::kSlot), 1u) << c.what;
        }
        sent.clear();
    }
}

TEST_F(SessionTest, LagCountsOnlyTheOtherReadySlots) {
    Players({"Ann", "Bob", "Cid"}, true);
    session.GetSlot(0).ready = 1; // the local slot never counts
    session.GetSlot(1).ready = 1;
    EXPECT_FALSE(session.AddWaitTime(100, 1099));
    EXPECT_EQ(session.GetSlot(0).wait, 0);
    EXPECT_EQ(session.GetSlot(1).wait, 999);
    EXPECT_EQ(session.GetSlot(2).wait, 0);
    EXPECT_TRUE(session.AddWaitTime(0, 1));
}

TEST_F(SessionTest, ADepartureIsMatchedByPlayerIdAndItsNameIsNeverAFormat) {
    sessiontest::LoadDemoTexts(test::DemoWorldDir().string());
    Players({"Ann", "Player", "Player"}, true);
    session.GetSlot(2).country = 5;
    session.GetSlot(2).ready = 1;
    g_game.running = true;

    Message unknown{MessageKind::PlayerDestroyed, 9, "Player", {}, {}};
    session.HandleNetworkMessage(unknown);
    Run();
    EXPECT_TRUE(recorder.chats.empty());

    Message left{MessageKind::PlayerDestroyed, 3, "%n%s%x", {}, {}};
    session.HandleNetworkMessage(left);
    Run();
    EXPECT_EQ(session.GetSlot(2).ready, 0);
    EXPECT_EQ(session.GetSlot(1).ready, 0);
    ASSERT_EQ(recorder.chats.size(), 1u);
    // The line names the player, not the tag of the player's country, and
    // the name shows as typed: its colour signs are escaped.
    EXPECT_EQ(recorder.chats[0], "\\%n\\%s\\%x has left the game.");
    // Every machine learns of it from its own network: the line is not sent
    // on. The host sends only the end of a pause the player may have made,
    // in that player's name.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetType(), EVT_UNPAUSE);
    EXPECT_EQ(COVPauseEvent(*sent[0]).GetValue(), 3u);
    sent.clear();

    // In the lobby the host removes that very slot.
    g_game.running = false;
    g_game.inFrontEnd = true;
    Message lobbyLeft{MessageKind::PlayerDestroyed, 2, "Player", {}, {}};
    session.HandleNetworkMessage(lobbyLeft);
    Run();
    ASSERT_EQ(session.m_slotCount, 2);
    EXPECT_EQ(session.GetSlot(1).playerId, 3u);
    EXPECT_EQ(recorder.chats.back(), "<Player has left>");
    EXPECT_EQ(session.m_playersChanged, 1);
}

// A guest that tries the game's file before it loads it (a saved game, a
// file it was sent) has the trial's time besides the start's to be ready;
// without a trial the host drops it once the start's time is out.
TEST_F(SessionTest, AGuestThatTriesTheFileHasTheTrialsTimeToBeReady) {
    Players({"Ann", "Bob"}, true);
    for (const uint32_t trial : {0u, 600000u}) {
        SCOPED_TRACE(trial);
        session.GetSlot(1).present = 1;
        session.GetSlot(1).ready = 0;
        session.m_startLimitMs = 0;
        session.m_game.startTrialMs = trial;
        session.BeginStartup();
        session.UpdateStartup();
        EXPECT_EQ(session.GetSlot(1).present, trial == 0 ? 0 : 1);
    }
}

// In a running game a client shows the departure of another client itself,
// once, as the host does; the host's own departure gives the host line.
TEST_F(SessionTest, EveryMachineShowsAClientsDepartureOnce) {
    sessiontest::LoadDemoTexts(test::DemoWorldDir().string());
    Players({"Ann", "Bob", "Cid"}, false);
    session.m_localPlayerId = 2;
    session.m_localSlot = 1;
    session.GetSlot(2).country = 5;
    g_game.running = true;

    session.HandleNetworkMessage(Message{MessageKind::PlayerDestroyed, 3, "Cid", {}, {}});
    Run();
    ASSERT_EQ(recorder.chats.size(), 1u);
    EXPECT_EQ(recorder.chats[0], "Cid has left the game.");
    EXPECT_TRUE(sent.empty());

    session.HandleNetworkMessage(Message{MessageKind::PlayerDestroyed, 1, "Ann", {}, {}});
    Run();
    ASSERT_EQ(recorder.chats.size(), 2u);
    EXPECT_EQ(recorder.chats[1], "The host has left the game.");
}

// The network keeps chat groups on this machine alone, so the session tells
// of its own new group, in the lobby, with the group line.
// A player who leaves a game before its first day (its game waited, or
// was still loading) is written into the log, where no screen shows the
// line yet; once the game runs, the message log shows it. The session's own
// line of each departure (who, and why the network let it go) is in the log
// either way.
TEST_F(SessionTest, ADepartureBeforeTheFirstDayIsWrittenIntoTheLog) {
    sessiontest::LoadDemoTexts(test::DemoWorldDir().string());
    test::ScopedGameDir dir;
    Players({"Ann", "Bob", "Cid"}, true);
    g_game.running = true;
    session.HandleNetworkMessage(Message{MessageKind::PlayerDestroyed, 2, "Bob", {}, {}});
    g_game.started = true;
    session.HandleNetworkMessage(Message{MessageKind::PlayerDestroyed, 3, "Cid", {}, {}});
    Run();
    const std::string log = dir.ReadFile("log.txt");
    EXPECT_NE(log.find("Bob has left the game."), std::string::npos) << log;
    EXPECT_EQ(log.find("Cid has left the game."), std::string::npos) << log;
    EXPECT_NE(log.find("Player 2 (Bob) left: none\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Player 3 (Cid) left: none\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(recorder.chats.begin(), recorder.chats.end(), "Bob has left the game."),
              1);
}

TEST_F(SessionTest, AGroupMadeInTheLobbyGivesTheGroupLine) {
    platform::net::LoopbackHub hub;
    platform::net::NetConfig config;
    config.port = 0;
    CNetSession host(hub.CreateNetwork(config));
    g_netSession = &host;
    ASSERT_TRUE(host.HostSession("Ann"));
    g_game.inFrontEnd = true;
    g_game.hasFrontEnd = true;
    host.CreateChatGroup("team", 0);
    Run();
    ASSERT_NE(host.GetChatGroup(0), nullptr);
    EXPECT_EQ(recorder.chats, std::vector<std::string>{"%%707Group Created\n"});
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), EVT_LOBBY_RESEND_SETTINGS),
              1);

    // In a running game the group is made without a line.
    g_game.inFrontEnd = false;
    g_game.hasFrontEnd = false;
    host.CreateChatGroup("team", 1);
    Run();
    EXPECT_EQ(recorder.chats.size(), 1u);
    host.Close();
}

TEST_F(SessionTest, ALostSessionReachesTheLobbyThroughTheBroadcastChain) {
    // The lobby is the front end's slot.
    static std::vector<uint32_t> lobby;
    lobby.clear();
    g_broadcastReceivers[kSlotFrontEnd] = [](COVEvent& event) {
        lobby.push_back(event.GetType());
        return EVENT_CONSUMED;
    };
    g_game.hasFrontEnd = true;
    g_game.inFrontEnd = true;
    Players({"Ann", "Bob"}, false);
    session.HandleNetworkMessage(Message{MessageKind::SessionLost, 0, "", {}, {}});
    Run();
    EXPECT_EQ(lobby, std::vector<uint32_t>{EVT_SESSION_REMOVED});

    // Without a front end nobody is told.
    g_game.hasFrontEnd = false;
    session.HandleNetworkMessage(Message{MessageKind::SessionLost, 0, "", {}, {}});
    Run();
    EXPECT_EQ(lobby.size(), 1u);
}

// What the lobby of a guest took from the queue, as it takes it.
std::vector<std::string> g_lobbyTook;
int LobbyTakes(COVEvent& event) {
    switch (event.GetType()) {
    case EVT_APPMSG_COUNTRY:
        g_lobbyTook.push_back("country slot " +
                              std::to_string(g_netSession->TakeHostCountry(event)));
        break;
    case EVT_PLAYER_DATA:
        g_lobbyTook.push_back(g_netSession->UpdateSlot(event) ? "slots" : "slots refused");
        break;
    case EVT_SESSION_REMOVED:
        g_lobbyTook.push_back("session ended");
        break;
    default:
        break;
    }
    return EVENT_CONSUMED;
}

// A guest learns that its host removed it (or is gone) after everything
// the host sent before, read in the same breath; its lobby takes those
// messages from the queue after the session took the report of the loss,
// and they are the host's all the same, not another player's forgeries of
// the host's mark. Once the session is closed, no host is named.
TEST_F(SessionTest, WhatTheHostSentBeforeALossIsTheHostsWhenTheLobbyTakesIt) {
    test::ScopedGameDir dir;
    platform::net::LoopbackHub hub;
    std::unique_ptr<CNetSession> host;
    std::unique_ptr<CNetSession> guest;
    ASSERT_NO_FATAL_FAILURE(GuestInLobby(hub, "Lost", host, guest));
    g_broadcastReceivers[kSlotFrontEnd] = &LobbyTakes;
    g_lobbyTook.clear();
    const uint32_t guestPlayer = guest->GetNetwork()->LocalPlayer();
    const uint32_t hostPlayer = guest->HostPlayer();

    COVDataEvent grant(EVT_APPMSG_COUNTRY, g_broadcastId);
    grant.Payload().Set(CountryChoicePayload::kPlayer, guest->GetSlot(1).playerId);
    grant.Payload().Set(CountryChoicePayload::kCountry, int32_t{7});
    grant.Payload().Set(CountryChoicePayload::kFromHost, uint8_t{1});
    const std::unique_ptr<COVEvent> slots = PlayerData(0, "Host", 2);
    for (const COVEvent* event :
         {static_cast<const COVEvent*>(&grant), static_cast<const COVEvent*>(slots.get())}) {
        const std::vector<uint8_t> block = COVNetEvent(*event).GetBlock();
        ASSERT_TRUE(host->GetNetwork()->SendTo(guestPlayer, block.data(), block.size()));
    }
    ASSERT_TRUE(host->GetNetwork()->DestroyPlayer(guestPlayer));
    for (int i = 0; i < 10 && guest->GetNetwork()->IsActive(); ++i)
        guest->Poll();
    guest->Poll();
    ASSERT_FALSE(guest->GetNetwork()->IsActive());
    EXPECT_EQ(guest->HostPlayer(), hostPlayer);
    Run();
    EXPECT_EQ(g_lobbyTook, (std::vector<std::string>{"country slot 1", "slots", "session ended"}));
    EXPECT_EQ(dir.ReadFile("log.txt").find("refused"), std::string::npos)
        << dir.ReadFile("log.txt");

    // The lobby leaves: the session is closed and names no host.
    guest->Close();
    EXPECT_EQ(guest->HostPlayer(), 0u);
    g_broadcastReceivers[kSlotFrontEnd] = nullptr;
    g_netSession = &session;
}

// The announcement's digest tells apart files of one length whose plain
// byte sums agree (two bytes swapped, bytes traded up and down, a day of a
// saved game's date moved from one field to another), and it is the same
// however the bytes are cut into pieces (the guest digests the pieces as
// they come).
TEST_F(SessionTest, TheSaveAnnouncementsDigestTellsApartFilesOfOneLengthAndSum) {
    const auto digestOf = [](const std::string& bytes, uint32_t start) {
        return SaveGameDigest(start, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    const struct {
        std::string a;
        std::string b;
    } pairs[] = {
        {"1560", "1650"},
        {std::string("\x01\xFF\x80zz", 5), std::string("\x02\xFE\x80zz", 5)},
        {"date = { day = 3 month = 5 }", "date = { day = 5 month = 3 }"},
        {std::string(4096, 'a') + "xy", std::string(4096, 'a') + "yx"},
    };
    test::ScopedGameDir dir;
    Players({"Ann"}, true);
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.a);
        std::vector<uint32_t> announced;
        for (const std::string& bytes : {pair.a, pair.b}) {
            dir.WriteFile("scenarios/save.ovg", bytes);
            sent.clear();
            session.AnnounceSaveGame("scenarios\\save", 1000);
            Run();
            ASSERT_EQ(sent.size(), 1u);
            const COVScenarioEvent announcement(*sent[0]);
            EXPECT_EQ(announcement.GetStartValue(), 1000u);
            EXPECT_EQ(announcement.GetFileName(), "scenarios\\save");
            EXPECT_EQ(announcement.GetFileSize(), bytes.size());
            EXPECT_EQ(announcement.GetDigest(), digestOf(bytes, 1000));
            announced.push_back(announcement.GetDigest());
        }
        EXPECT_NE(announced[0], announced[1]);
        // The start value seeds it; the pieces add up to the whole.
        EXPECT_NE(digestOf(pair.a, 1000), digestOf(pair.a, 1001));
        for (size_t cut = 0; cut <= pair.a.size(); cut += 1 + pair.a.size() / 5)
            EXPECT_EQ(digestOf(pair.a.substr(cut), digestOf(pair.a.substr(0, cut), 7)),
                      digestOf(pair.a, 7))
                << cut;
    }
    sent.clear();

    test::BoxRecorder boxes;
    session.AnnounceSaveGame("missing", 1);
    Run();
    EXPECT_TRUE(sent.empty());
}

// A player's name from another machine is taken as the name box takes it,
// wherever it enters: the network's name of a joining player (the host's
// slots), of a departing one, and the host's slot record. A name holding a
// line break, a carriage return, control bytes and a terminal escape leaves
// the host's parting line one line in the message log and in the log file,
// and the player's departure one line too; a name that is nothing but such
// bytes is nobody's.
std::vector<std::string> g_messageLog;

TEST_F(SessionTest, APeersNameIsCleanedWhereItEntersAndItsPartingIsOneLogLine) {
    test::ScopedGameDir dir;
    ResetPeerLog();
    sessiontest::LoadDemoTexts(test::DemoWorldDir().string());
    g_messageLog.clear();
    const SessionLogHooks hooks = g_sessionLog;
    g_sessionLog.addLine = [](const std::string& line) { g_messageLog.push_back(line); };
    const std::string hostile = "Eve\r\nMarch 1, 1560 \x1b[31mred\x1b[0m\x07\x7f";
    const std::string clean = "EveMarch 1, 1560 [31mred[0m";

    platform::net::LoopbackHub hub;
    platform::net::NetConfig config;
    config.port = 0;
    config.clock = [] { return uint64_t{0}; };
    auto hostNetwork = hub.CreateNetwork(config);
    auto guestNetwork = hub.CreateNetwork(config);
    platform::net::SessionDesc desc;
    desc.name = "Names";
    desc.maxPlayers = 2;
    ASSERT_TRUE(hostNetwork->Host(desc, "Host"));
    ASSERT_EQ(guestNetwork->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, hostile),
              platform::net::JoinResult::Joined);
    CNetSession host(std::move(hostNetwork));
    host.m_active = 1;
    host.m_isHost = 1;
    host.m_localPlayerId = host.GetNetwork()->LocalPlayer();
    host.m_slotCount = 0;
    g_netSession = &host;
    ASSERT_TRUE(host.EnumPlayers());
    ASSERT_EQ(host.m_slotCount, 2);
    ASSERT_TRUE(host.GetSlot(1).name);
    EXPECT_EQ(*host.GetSlot(1).name, clean);

    // The guest's world parts in March 1560: the host drops it.
    g_game.running = true;
    const int32_t month = MonthNumber(1560, 2);
    host.m_game.monthHashes.Keep(month, 1);
    COVDataEvent guestMonth(EVT_MONTH_HASH, g_broadcastId);
    guestMonth.Payload().Set(MonthHashPayload::kYear, 1560u);
    guestMonth.Payload().Set(MonthHashPayload::kMonth, 2u);
    guestMonth.Payload().Set(MonthHashPayload::kHashLow, 2u);
    guestMonth.SetNetSender(host.GetSlot(1).playerId);
    EXPECT_EQ(host.HandleEvent(guestMonth), EVENT_CONSUMED);
    // Its departure as the network tells it, with the name it joined with.
    Message left{MessageKind::PlayerDestroyed, host.GetSlot(1).playerId, hostile, {}, {}};
    host.HandleNetworkMessage(left);

    ASSERT_EQ(g_messageLog.size(), 1u);
    EXPECT_EQ(g_messageLog[0],
              "The game of " + clean + " parted from ours in March 1560: the player was dropped.");
    const std::string log = dir.ReadFile("log.txt");
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every entry ends its line";
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << log;
    EXPECT_EQ(lines[0].rfind("The game of " + clean + " parted from the host's in March 1560", 0),
              0u)
        << lines[0];
    EXPECT_NE(lines[1].find("(" + clean + ") left"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], clean + " has left the game.");
    for (const std::string& line : lines)
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 32;
        })) << line;

    // The host's slot record of a guest: the same name kept as the box
    // takes it; one of control bytes alone is empty.
    CNetSession guest;
    guest.m_active = 1;
    for (const auto& [name, kept] :
         {std::pair<std::string, std::string>{hostile, clean}, {"\n\r\x1b", ""}}) {
        COVDataEvent record(EVT_PLAYER_DATA, g_broadcastId);
        record.Payload().Set(PlayerDataPayload::kSlot, 1u);
        record.Payload().Set(PlayerDataPayload::kPlayer, 2u);
        record.Payload().Set(PlayerDataPayload::kName, name);
        record.Payload().Set(PlayerDataPayload::kSlotCount, int32_t{2});
        ASSERT_TRUE(guest.UpdateSlot(record));
        EXPECT_EQ(guest.GetSlot(1).name, kept);
    }
    // Whatever else the log and the trace print (a file name, a session's
    // name) stays one line as well.
    EXPECT_EQ(platform::OneLine("a\nb\rc\x1b[0m\\d\x7f"), "a\\nb\\rc\\x1b[0m\\d\\x7f");
    g_sessionLog = hooks;
    g_netSession = &session;
}

// A guest's game started from its lobby before the host's START, over the
// network as the game runs it: the host's lobby sends its options and its
// slots, the guest's game that waits takes them. The same settings again
// keep the guest's start, and the host's start then asks for its ready
// report; any change of the options, of the host's country or of a slot
// (the file chosen again clears the guest's country) undoes it at once,
// changed back or not, and the host's start that follows is kept for the
// guest's lobby, with no ready report. What the host sends after its start,
// read in the same breath as the start, runs in the game that takes the
// start: the waiting game, or, when it was undone, the game the lobby then
// starts (before its ready report), never the game that goes. A message
// forged by another player changes nothing.
TEST_F(SessionTest, AGuestsEarlyStartIsUndoneByAnyChangeOfTheHostsSettingsOrSlots) {
    constexpr uint32_t kHostCountry = 3;
    constexpr uint32_t kGuestCountry = 5;
    const auto sendOptions = [](uint32_t difficulty) {
        auto event = std::make_unique<COVDataEvent>(EVT_APPSET_OPTIONS, g_broadcastId);
        event->Payload().Set(GameOptionsPayload::kWords[1], difficulty);
        SendEventOnly(std::move(event));
    };
    using Step = std::function<void(CNetSession & host)>;
    const Step sameOptions = [&](CNetSession&) { sendOptions(1); };
    const Step sameSlots = [](CNetSession& host) {
        host.SendLocalSlot();
        host.BroadcastSlots(0);
        host.BroadcastSlots(1);
    };
    const Step otherOptions = [&](CNetSession&) { sendOptions(4); };
    const Step otherHostCountry = [](CNetSession& host) {
        host.GetSlot(0).country = kHostCountry + 1;
        host.SendLocalSlot();
    };
    const Step guestCountryCleared = [](CNetSession& host) {
        host.GetSlot(1).country = -1;
        host.BroadcastSlots(1);
    };
    const struct {
        const char* name;
        std::vector<Step> after;
        bool undone;
    } cases[] = {
        {"nothing after", {}, false},
        {"the same options and slots again", {sameOptions, sameSlots}, false},
        {"options changed", {otherOptions}, true},
        {"options changed and back", {otherOptions, sameOptions}, true},
        {"the host's country changed", {otherHostCountry}, true},
        {"the guest's country cleared", {guestCountryCleared}, true},
    };
    g_game.running = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::net::LoopbackHub hub;
        std::unique_ptr<CNetSession> host;
        std::unique_ptr<CNetSession> guest;
        ASSERT_NO_FATAL_FAILURE(
            test::ConnectTwoSessions(hub, "Early", kHostCountry, kGuestCountry, host, guest));
        const auto hostDoes = [&](const Step& step) {
            g_netSession = host.get();
            step(*host);
            g_scheduler.FlushSend();
        };
        const auto guestTakes = [&] {
            g_netSession = guest.get();
            Message message;
            while (guest->GetNetwork()->Receive(message))
                guest->HandleNetworkMessage(message);
            g_scheduler.RunDue();
        };
        hostDoes(sameOptions);
        hostDoes(sameSlots);
        guestTakes();
        guest->KeepStartSettings();
        for (const Step& step : c.after) {
            hostDoes(step);
            guestTakes();
        }
        // Another player's forged options reach the guest's network too.
        COVDataEvent forged(EVT_APPSET_OPTIONS, g_broadcastId);
        forged.Payload().Set(GameOptionsPayload::kWords[1], 2u);
        Message forgedMessage;
        forgedMessage.player = guest->HostPlayer() + 7;
        forgedMessage.data = COVNetEvent(forged).GetBlock();
        guest->HandleNetworkMessage(forgedMessage);
        g_scheduler.RunDue();
        EXPECT_EQ(guest->GuestStart().LeavesForLobby(), c.undone);

        const std::string afterStart = "after the host's start";
        const auto ranAfterStart = [&] {
            return std::count(g_recorder.chats.begin(), g_recorder.chats.end(), afterStart);
        };
        g_recorder.chats.clear();
        hostDoes([&](CNetSession& session) {
            session.SendLoadGame();
            SendEventOnly(std::make_unique<COVChatEvent>(afterStart, 0xFFFFFFFF, g_broadcastId));
        });
        guestTakes();
        g_scheduler.RunDue();
        EXPECT_EQ(guest->GuestStart().GetState(), c.undone
                                                      ? CGuestStart::State::HostStartedToUndoneGame
                                                      : CGuestStart::State::HostStartTaken);
        EXPECT_EQ(guest->GuestStart().ReadyDue(), !c.undone);
        // The game's next frame: the game that took the start runs what
        // came after it and reports ready; an undone one does neither.
        guest->UpdateStartup();
        g_scheduler.RunDue();
        EXPECT_EQ(ranAfterStart(), c.undone ? 0 : 1);
        if (c.undone) {
            // The game is left; the lobby takes the start; the game it
            // starts reports ready.
            guest->LeaveWaitingGame();
            EXPECT_EQ(guest->LobbyOpens(), CGuestStart::Answer::TakeSettingsAgainAndHostStart);
            guest->BeginStartup();
            guest->UpdateStartup();
            g_scheduler.RunDue();
            EXPECT_EQ(ranAfterStart(), 1);
            g_scheduler.FlushSend();
            Message message;
            bool ready = false;
            while (host->GetNetwork()->Receive(message))
                ready = ready ||
                        (message.kind == MessageKind::Data &&
                         BlockTypeId(message.data.data(), message.data.size()) == EVT_BOOTUP_READY);
            EXPECT_TRUE(ready);
        }
        g_netSession = &session;
    }
}

// Where the guest ran each line of the host's: in its lobby, in the game
// of its own START that waits, or in the game its lobby started with the
// host.
const char* g_guestPlace = "lobby";
std::vector<std::pair<std::string, std::string>> g_linesRun;

// What the host sends of its game right after its start (the provinces its
// countries discover as its game begins) often arrives in the same read as
// the start. Whichever road the start takes on the guest, it runs once, in
// the game that takes the start, before that game's ready report: never in
// the lobby, never in a game that goes. The roads: the guest in its lobby;
// its own START's game waiting; a change that undoes that START in the
// same read as the start; the start after the change, to the undone game;
// the start after the guest is back in its lobby.
TEST_F(SessionTest, WhatTheHostSendsRightAfterItsStartRunsInTheGameThatTakesIt) {
    enum class Step {
        GuestStarts, // the guest's START: its game starts and reports ready
        HostChanges, // the host's options change
        HostStarts,  // the host's start and a line of its game, in one breath
        GuestReads,  // the guest receives what came and runs it where it is
        GameFrame,   // a frame of the game that waits: the start-up's update
        BackInLobby, // the game of the undone START left for the lobby
        LobbyStarts, // the lobby took the host's start: the game it starts
    };
    using enum Step;
    const struct {
        const char* road;
        std::vector<Step> steps;
        const char* place; // where the line runs
    } cases[] = {
        {"to the lobby", {HostStarts, GuestReads, LobbyStarts}, "game"},
        {"to the game that waits", {GuestStarts, HostStarts, GuestReads, GameFrame}, "waiting"},
        {"with a change in the same read",
         {GuestStarts, HostChanges, HostStarts, GuestReads, GameFrame, BackInLobby, LobbyStarts},
         "game"},
        {"to the undone game",
         {GuestStarts, HostChanges, GuestReads, HostStarts, GuestReads, GameFrame, BackInLobby,
          LobbyStarts},
         "game"},
        {"to the lobby after an undone START",
         {GuestStarts, HostChanges, GuestReads, GameFrame, BackInLobby, HostStarts, GuestReads,
          LobbyStarts},
         "game"},
    };
    const std::string line = "a line of the host's game";
    g_broadcastReceivers[kSlotGameMenu] = [](COVEvent& event) {
        if (event.GetType() == EVT_APPMSG_CHATSTRING)
            g_linesRun.emplace_back(g_guestPlace,
                                    static_cast<const COVChatEvent&>(event).GetText());
        return EVENT_NOT_HANDLED;
    };
    const auto sendOptions = [](uint32_t difficulty) {
        auto event = std::make_unique<COVDataEvent>(EVT_APPSET_OPTIONS, g_broadcastId);
        event->Payload().Set(GameOptionsPayload::kWords[1], difficulty);
        SendEventOnly(std::move(event));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        platform::net::LoopbackHub hub;
        std::unique_ptr<CNetSession> host;
        std::unique_ptr<CNetSession> guest;
        ASSERT_NO_FATAL_FAILURE(test::ConnectTwoSessions(hub, "Roads", 3, 5, host, guest));
        const auto hostDoes = [&](const std::function<void()>& step) {
            g_netSession = host.get();
            step();
            g_scheduler.FlushSend();
            g_netSession = guest.get();
        };
        // The guest's ready reports the host has received since its start.
        bool hostStarted = false;
        int readiesAfterStart = 0;
        const auto guestRuns = [&] {
            g_scheduler.RunDue();
            g_scheduler.FlushSend();
            Message message;
            while (host->GetNetwork()->Receive(message))
                if (message.kind == MessageKind::Data && hostStarted &&
                    BlockTypeId(message.data.data(), message.data.size()) == EVT_BOOTUP_READY) {
                    ++readiesAfterStart;
                    // The line ran before the report went.
                    EXPECT_EQ(g_linesRun.size(), 1u);
                }
        };
        const auto place = [](const char* where) {
            g_guestPlace = where;
            g_game.running = std::string(where) != "lobby";
            g_game.inFrontEnd = g_game.hasFrontEnd = !g_game.running;
        };
        place("lobby");
        g_linesRun.clear();
        // The lobby holds the host's options and slots.
        hostDoes([&] {
            sendOptions(1);
            host->SendLocalSlot();
            host->BroadcastSlots(0);
            host->BroadcastSlots(1);
        });
        Message message;
        while (guest->GetNetwork()->Receive(message))
            guest->HandleNetworkMessage(message);
        guestRuns();
        for (const Step step : c.steps) {
            switch (step) {
            case GuestStarts:
                guest->KeepStartSettings();
                place("waiting");
                guest->BeginStartup();
                guest->UpdateStartup();
                break;
            case HostChanges:
                hostDoes([&] { sendOptions(4); });
                break;
            case HostStarts:
                hostDoes([&] {
                    host->SendLoadGame();
                    SendEventOnly(std::make_unique<COVChatEvent>(line, 0xFFFFFFFF, g_broadcastId));
                });
                hostStarted = true;
                break;
            case GuestReads:
                while (guest->GetNetwork()->Receive(message))
                    guest->HandleNetworkMessage(message);
                break;
            case GameFrame:
                guest->UpdateStartup();
                break;
            case BackInLobby:
                ASSERT_TRUE(guest->GuestStart().LeavesForLobby());
                place("lobby");
                // The main loop leaves the game; the lobby takes the host's
                // start that came meanwhile as though it came now.
                guest->LeaveWaitingGame();
                if (guest->LobbyOpens() == CGuestStart::Answer::TakeSettingsAgainAndHostStart)
                    PostEventNow(
                        std::make_unique<COVSimpleEvent>(EVT_APPMSG_LOADGAME, g_broadcastId));
                break;
            case LobbyStarts:
                place("game");
                guest->BeginStartup();
                guest->UpdateStartup();
                break;
            }
            guestRuns();
        }
        ASSERT_EQ(g_linesRun.size(), 1u);
        EXPECT_EQ(g_linesRun[0], std::make_pair(std::string(c.place), line));
        EXPECT_EQ(readiesAfterStart, 1);
        EXPECT_EQ(guest->GuestStart().GetState(), CGuestStart::State::Playing);
        EXPECT_EQ(guest->GuestStart().HeldCount(), 0u);
        g_netSession = &session;
    }
}

// A host's start is taken once. A second one, in the same breath as the
// first (held, then run in the game that took the first) or after the
// guest's ready report, before the host's game started, is refused and
// logged: the guest neither holds the host's game again nor reports ready
// twice, and what the host sends after it runs at once.
TEST_F(SessionTest, AGuestTakesTheHostsStartOnceAndReportsReadyOnce) {
    const struct {
        const char* when;
        bool lobby; // the host's start reaches the lobby, not a game of a START
        bool again; // the second start after the guest's report (else in one breath)
    } cases[] = {
        {"in one breath, to the lobby", true, false},
        {"after the report, to the lobby's game", true, true},
        {"in one breath, to the game of a START", false, false},
        {"after the report, to the game of a START", false, true},
    };
    const std::string line = "a line of the host's game";
    g_game.running = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        test::ScopedGameDir dir;
        ResetPeerLog();
        platform::net::LoopbackHub hub;
        std::unique_ptr<CNetSession> host;
        std::unique_ptr<CNetSession> guest;
        ASSERT_NO_FATAL_FAILURE(test::ConnectTwoSessions(hub, "Once", 3, 5, host, guest));
        const auto hostDoes = [&](const std::function<void()>& step) {
            g_netSession = host.get();
            step();
            g_scheduler.FlushSend();
            g_netSession = guest.get();
        };
        const auto hostStarts = [&](bool twice) {
            hostDoes([&] {
                host->SendLoadGame();
                if (twice)
                    host->SendLoadGame();
                SendEventOnly(std::make_unique<COVChatEvent>(line, 0xFFFFFFFF, g_broadcastId));
            });
        };
        int readies = 0;
        // The guest reads, runs and sends; the host counts its reports.
        const auto guestRuns = [&] {
            Message message;
            while (guest->GetNetwork()->Receive(message))
                guest->HandleNetworkMessage(message);
            g_scheduler.RunDue();
            guest->UpdateStartup();
            g_scheduler.RunDue();
            g_scheduler.FlushSend();
            while (host->GetNetwork()->Receive(message))
                readies +=
                    message.kind == MessageKind::Data &&
                    BlockTypeId(message.data.data(), message.data.size()) == EVT_BOOTUP_READY;
        };
        g_netSession = guest.get();
        if (!c.lobby) {
            guest->KeepStartSettings();
            guest->BeginStartup();
            guestRuns();
            readies = 0; // the report to the host's lobby
        }
        g_recorder.chats.clear();
        hostStarts(!c.again);
        if (c.lobby)
            guest->BeginStartup(); // the game the lobby starts with the host
        guestRuns();
        if (c.again) {
            hostStarts(false);
            guestRuns();
        }
        guestRuns();
        EXPECT_EQ(readies, 1);
        EXPECT_EQ(guest->GuestStart().GetState(), CGuestStart::State::Playing);
        EXPECT_EQ(guest->GuestStart().HeldCount(), 0u);
        EXPECT_EQ(std::count(g_recorder.chats.begin(), g_recorder.chats.end(), line),
                  c.again ? 2 : 1);
        EXPECT_NE(dir.ReadFile("log.txt").find("The host's start refused"), std::string::npos);
        g_netSession = &session;
    }
}

// A host that sends more after its start than a guest keeps for the game
// that takes it, in messages or in bytes, cannot be followed: the guest
// logs it, leaves the session (its network closed) and its lobby hears of
// the loss; up to the bounds everything is kept.
TEST_F(SessionTest, TheHoldAfterTheHostsStartIsBoundedByMessagesAndBytes) {
    const struct {
        const char* bound;
        size_t messages; // kept, the last within the bound
        size_t size;     // each message's bytes
    } cases[] = {
        {"messages", kMaxHeldAfterHostStart, 4},
        {"bytes", kMaxHeldBytesAfterHostStart / platform::net::kMaxMessageSize,
         platform::net::kMaxMessageSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        test::ScopedGameDir dir;
        platform::net::LoopbackHub hub;
        std::unique_ptr<CNetSession> host;
        std::unique_ptr<CNetSession> guest;
        ASSERT_NO_FATAL_FAILURE(GuestInLobby(hub, "Bounds", host, guest));
        recorder.types.clear();
        const uint32_t from = guest->HostPlayer();
        const COVSimpleEvent load(EVT_APPMSG_LOADGAME, g_broadcastId);
        guest->HandleNetworkMessage(
            Message{MessageKind::Data, from, "", {}, COVNetEvent(load).GetBlock()});
        const Message filler{MessageKind::Data, from, "", {}, std::vector<uint8_t>(c.size, 0)};
        for (size_t i = 0; i < c.messages; ++i)
            guest->HandleNetworkMessage(filler);
        EXPECT_TRUE(guest->GuestStart().Holds());
        EXPECT_EQ(guest->GuestStart().HeldCount(), c.messages);
        EXPECT_TRUE(guest->GetNetwork()->IsActive());

        guest->HandleNetworkMessage(filler);
        Run();
        EXPECT_FALSE(guest->GuestStart().Holds());
        EXPECT_EQ(guest->GuestStart().HeldCount(), 0u);
        EXPECT_EQ(guest->GuestStart().HeldBytes(), 0u);
        EXPECT_FALSE(guest->GetNetwork()->IsActive());
        // The lobby takes the host's start, then hears of the loss.
        EXPECT_EQ(recorder.types,
                  (std::vector<uint32_t>{EVT_APPMSG_LOADGAME, EVT_SESSION_REMOVED}));
        EXPECT_NE(dir.ReadFile("log.txt").find("after the host's start before the game here took "
                                               "it; the session is left"),
                  std::string::npos)
            << dir.ReadFile("log.txt");
        g_netSession = &session;
    }
}

TEST_F(SessionTest, ChatGoesOnlyToAnOpenGroup) {
    EXPECT_EQ(SendChatToGroup(nullptr, "hello"), -1);
    ChatGroupEntry closed{5, 0};
    EXPECT_EQ(SendChatToGroup(&closed, "hello"), -1);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(g_recorder.chats.empty());

    // A group without members (no network keeps any here): the line is
    // shown on this machine, from the local slot, and goes nowhere else.
    Players({"Ann", "Bob"}, false);
    session.m_localSlot = 1;
    ChatGroupEntry open{5, 1};
    EXPECT_EQ(SendChatToGroup(&open, "hello"), 0);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_recorder.chats, std::vector<std::string>{"hello"});

    // Without a session no group is made; indexes of 10 or more are ignored.
    CNetSession none(nullptr);
    none.CreateChatGroup("g", 0);
    none.CreateChatGroup("g", 10);
    none.SendGroupChat("x", 10);
    EXPECT_EQ(none.GetChatGroup(0), nullptr);
    EXPECT_EQ(none.GetChatGroup(10), nullptr);
}

TEST_F(SessionTest, HolderCreatesOnceAndPlayerNamesFollowTheSlotsOrTheSettings) {
    g_netSession = nullptr;
    EXPECT_EQ(GetSessionPlayerName(1), nullptr);
    EXPECT_EQ(JoinNetSession("x", 0), 1);
    {
        CNetSessionHolder holder(1);
        EXPECT_EQ(g_netSession, nullptr);
        EXPECT_TRUE(holder.Create());
        CNetSession* first = g_netSession;
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(holder.Create());
        EXPECT_EQ(g_netSession, first);
        holder.Destroy();
        EXPECT_EQ(g_netSession, nullptr);
    }

    g_config = std::make_unique<CConfig>();
    g_config->SetPlayerName("Ann");
    g_marks[4] = 1;
    g_marks[6] = 2;
    EXPECT_STREQ(GetSessionPlayerName(4), "Ann");
    EXPECT_EQ(GetSessionPlayerName(6), nullptr);
    EXPECT_EQ(GetSessionPlayerName(-1), nullptr);
    EXPECT_EQ(GetSessionPlayerName(99), nullptr);

    g_netSession = &session;
    Players({"Ann", "Bob"}, true);
    session.GetSlot(1).country = 6;
    EXPECT_STREQ(GetSessionPlayerName(6), "Bob");
    EXPECT_EQ(GetSessionPlayerName(4), nullptr);

    session.DumpSlots();
    EXPECT_EQ(g_marks[6], 2u);
    EXPECT_EQ(g_marks[4], 0u);
    g_config.reset();
}

TEST_F(SessionTest, FailedHostAndJoinLeaveTheSessionClosed) {
    platform::net::LoopbackHub hub;
    platform::net::NetConfig config;
    config.port = 0;
    CNetSession host(hub.CreateNetwork(config));
    ASSERT_TRUE(host.HostSession("Ann"));
    ASSERT_NE(host.GetNetwork(), nullptr);

    config.port = host.GetNetwork()->Port();
    CNetSession second(hub.CreateNetwork(config)); // the port is taken
    EXPECT_FALSE(second.HostSession("Zed"));
    EXPECT_EQ(second.GetNetwork(), nullptr);
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(second.HostSession("Zed"));

    CNetSession client(hub.CreateNetwork(config));
    EXPECT_EQ(client.JoinSession("Bob", 0), 1); // nothing enumerated
    client.m_sessionCount = 1;                  // an entry whose host is gone
    EXPECT_EQ(client.JoinSession("Bob", 0), 1);
    EXPECT_EQ(client.GetNetwork(), nullptr);
    EXPECT_FALSE(client.IsActive());
}

// A guest sends a burst of requests whose rule asks the world (here: that
// fewer than two of them have been carried out). The host holds them from
// the others, judges each as it carries it out, and passes on only those it
// carried out, as its own and among its own messages: the other guest
// carries out what the host did, and so does the sender, which ran none of
// them itself; for each refused one its player gets a line saying why.
TEST_F(SessionTest, AGuestsRequestReachesTheOthersOnlyOnceTheHostCarriedItOut) {
    const RequestRule before = GetRequestRule(EVT_REQ_CHANGE_RELIGION);
    SetRequestRule(EVT_REQ_CHANGE_RELIGION, [](const COVEventData&, const SenderRights&) {
        const auto carried =
            std::count(g_recorder.types.begin(), g_recorder.types.end(), EVT_REQ_CHANGE_RELIGION);
        return carried >= 2 ? "two are enough" : nullptr;
    });
    struct Restore {
        RequestRule rule;
        ~Restore() { SetRequestRule(EVT_REQ_CHANGE_RELIGION, rule); }
    } restore{before};
    test::ScopedGameDir dir;
    ResetPeerLog();

    platform::net::LoopbackHub hub;
    platform::net::NetConfig config;
    config.port = 0;
    CNetSession host(hub.CreateNetwork(config));
    ASSERT_TRUE(host.HostSession("Ann"));
    g_netSession = &host;
    host.ResetSlots();
    host.EnumPlayers();
    const std::string address = "127.0.0.1:" + std::to_string(host.GetNetwork()->Port());
    auto guest = hub.CreateNetwork(config);
    auto other = hub.CreateNetwork(config);
    ASSERT_EQ(guest->Join(address, 0, "Bob"), platform::net::JoinResult::Joined);
    ASSERT_EQ(other->Join(address, 0, "Cid"), platform::net::JoinResult::Joined);
    host.Poll();
    host.EnumPlayers();
    ASSERT_EQ(host.m_slotCount, 3);
    constexpr uint32_t kGuestCountry = 2;
    host.GetSlot(1).country = kGuestCountry;
    host.GetSlot(2).country = 3;
    Run();
    recorder.types.clear();

    COVDataEvent request(EVT_REQ_CHANGE_RELIGION, g_broadcastId);
    request.Payload().Set(PairPayload::kFirst, kGuestCountry);
    request.Payload().Set(PairPayload::kSecond, 1u);
    const std::vector<uint8_t> block = COVNetEvent(request).GetBlock();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(guest->Send(block.data(), block.size()));
    host.Poll();
    Run();

    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), EVT_REQ_CHANGE_RELIGION), 2);
    int lines = 0;
    auto requestsAt = [&lines](platform::net::Network& network) {
        std::vector<uint32_t> senders;
        lines = 0;
        Message message;
        while (network.Receive(message)) {
            if (message.kind != MessageKind::Data)
                continue;
            const uint32_t type = BlockTypeId(message.data.data(), message.data.size());
            if (type == EVT_REQ_CHANGE_RELIGION)
                senders.push_back(message.player);
            lines += type == EVT_APPMSG_CHATSTRING;
        }
        return senders;
    };
    const uint32_t hostPlayer = host.HostPlayer();
    EXPECT_EQ(requestsAt(*other), (std::vector<uint32_t>{hostPlayer, hostPlayer}));
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(requestsAt(*guest), (std::vector<uint32_t>{hostPlayer, hostPlayer}));
    EXPECT_EQ(lines, 3);
    EXPECT_NE(dir.ReadFile("log.txt").find("two are enough when carried out"), std::string::npos)
        << dir.ReadFile("log.txt");
    host.Close();
    g_netSession = &session;
}

TEST_F(SessionTest, AFloodIsReceivedWholeOverSeveralPollsOrItsSenderDropped) {
    for (uint32_t limit : {0u, 500u}) {
        platform::net::LoopbackHub hub;
        platform::net::NetConfig config;
        config.port = 0;
        config.floodMessages = limit;
        CNetSession host(hub.CreateNetwork(config));
        ASSERT_TRUE(host.HostSession("Ann"));
        g_netSession = &host;
        g_game.inFrontEnd = true;
        host.ResetSlots();
        host.EnumPlayers();

        auto flooder = hub.CreateNetwork(config);
        ASSERT_EQ(flooder->Join("127.0.0.1:" + std::to_string(host.GetNetwork()->Port()), 0, "Bob"),
                  platform::net::JoinResult::Joined);
        host.Poll();
        host.EnumPlayers();
        ASSERT_EQ(host.m_slotCount, 2);
        Run();

        COVTimerDateEvent event(EVT_PAUSEADD, g_broadcastId, 1);
        const std::vector<uint8_t> block = COVNetEvent(event).GetBlock();
        constexpr int kMessages = 10000;
        for (int i = 0; i < kMessages; ++i)
            flooder->Send(block.data(), block.size());
        recorder.types.clear();
        for (int poll = 0; poll < 50; ++poll) {
            host.Poll();
            Run();
        }
        const auto received =
            std::count(recorder.types.begin(), recorder.types.end(), EVT_PAUSEADD);
        if (limit == 0) {
            EXPECT_EQ(received, kMessages);
            EXPECT_EQ(host.m_slotCount, 2);
        } else {
            EXPECT_LE(received, 500);
            EXPECT_EQ(host.m_slotCount, 1) << "the flooder is dropped";
            EXPECT_EQ(recorder.chats.back(), "<Bob has left>");
        }
        g_netSession = &session;
    }
}

} // namespace
