#pragma once
// A game of the demo world on the two machines of TwoSessions.h, both in
// one test program: the fixture joins them in a game folder of its own, and
// each machine's game is started as its main loop starts it and stopped
// before the other machine's starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoSessions.h"
#include "world/Globals.h"
#include "world/Scenario.h"

namespace test {

inline constexpr const char* kWorld1492 = "scenarios\\world_1492.ovg";

// What is due run, and what it posted sent.
inline void RunAndSend() {
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
}

// The scenario or saved game started on the session's machine as its main
// loop starts it: the host's country played at the host, the client's at the
// client (without a session every country is the computer's), the clock at
// the game's first day and what that day has due run. `prepare` runs before
// the world is made; the game's random sequence starts from the seed.
// Answers whether the game started (and `prepare` met no fatal failure): a
// test goes no further in a half-made world, it ASSERT_TRUEs the answer.
[[nodiscard]] inline ::testing::AssertionResult
StartMachineGame(CNetSession* session, uint32_t hostCountry, uint32_t clientCountry,
                 const char* file = kWorld1492, const std::function<void()>& prepare = {},
                 uint32_t seed = 7) {
    g_netSession = session;
    g_countryController.fill(0);
    if (session) {
        const bool host = session->IsHost();
        g_countryController[hostCountry] = host ? 1 : 2;
        g_countryController[clientCountry] = host ? 2 : 1;
    }
    g_gameType = 0;
    if (prepare) {
        prepare();
        if (::testing::Test::HasFatalFailure())
            return ::testing::AssertionFailure() << "the preparation of " << file << " failed";
    }
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_scheduler.Clear();
    g_globals.Init();
    g_scenario = std::make_unique<CScenario>(file, seed);
    if (g_gameStarted != 1)
        return ::testing::AssertionFailure() << file << " did not start";
    g_gameTimer->SetDate(g_globals.startDate);
    RunAndSend();
    return ::testing::AssertionSuccess();
}

// The host's next day: the day message posted and sent, and what it
// brought about run and sent.
inline void NextDay() {
    PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
    RunAndSend();
}

// The host's days until a month (31 days) has passed; answers the date
// reached.
inline CDate PlayMonth() {
    const int32_t from = g_gameTimer->GetDate().GetDayCount();
    while (g_gameTimer->GetDate().GetDayCount() < from + 31)
        NextDay();
    return g_gameTimer->GetDate();
}

// The running game as a saved game's text.
inline std::string SavedGame() {
    std::string text;
    EXPECT_EQ(WriteGameToMemory(text), FIELD_WRITTEN);
    return text;
}

inline void StopMachineGame() {
    g_scenario.reset();
    g_globals.Shutdown();
    g_scheduler.Clear();
    g_gameTimer.reset();
    g_countryController.fill(0);
}

// Each data message waiting for the machine, in the order it came, handed
// to `take`; the others passed over.
inline void EachDataMessage(CNetSession& machine,
                            const std::function<void(const platform::net::Message&)>& take) {
    platform::net::Message message;
    while (machine.GetNetwork()->Receive(message))
        if (message.kind == platform::net::MessageKind::Data)
            take(message);
}

// The map's adjacency table in the game folder beside the demo world's
// files, for the combats' retreats.
inline void AddAdjacencyTable(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "map");
    std::filesystem::copy_file(DemoWorldDir() / "map" / "adjacent.tbl",
                               folder / "map" / "adjacent.tbl");
    platform::ForgetPathCache();
}

// The fixture's two machines: its game folder with the demo world, the
// host's session and the client's over its hub.
template <class Base = ::testing::Test> class TwoMachineGame : public Base {
protected:
    // The demo world in the folder, the keywords indexed and the countries'
    // tags known.
    void UseDemoWorld() {
        BuildKeywordIndex();
        CopyDemoWorld(m_dir.Path());
        SetCountryTagSource(FindCountryTagOfNumber);
    }
    // The demo world in use and the client joined to the host.
    void JoinMachines(const char* name, uint32_t hostCountry, uint32_t clientCountry,
                      bool floodLimits = false) {
        UseDemoWorld();
        ConnectTwoSessions(m_hub, name, hostCountry, clientCountry, m_host, m_client, floodLimits);
    }
    // What the host sent while it started (a province's owner set while
    // the scenario is read tells the countries that know it the owner's
    // capital): the client takes it before its world is compared with the
    // host's start.
    std::vector<platform::net::Message> TakeHostStart() {
        g_scheduler.FlushSend();
        std::vector<platform::net::Message> sent;
        platform::net::Message message;
        while (m_client->GetNetwork()->Receive(message))
            sent.push_back(message);
        return sent;
    }
    // The host carries out every data message waiting for it (the client's
    // orders), then runs and sends what they brought about; answers how
    // many there were.
    int TakeClientOrders() {
        int orders = 0;
        EachDataMessage(*m_host, [&](const platform::net::Message& message) {
            m_host->HandleNetworkMessage(message);
            ++orders;
        });
        RunAndSend();
        return orders;
    }
    // The block arrives at the host from the player, as from the client's
    // machine; what it brought about is run and sent.
    void HostReceives(uint32_t player, const std::vector<uint8_t>& block) {
        platform::net::Message message;
        message.player = player;
        message.data = block;
        m_host->HandleNetworkMessage(message);
        RunAndSend();
    }
    // The client takes the messages, each carried out and what it brought
    // about run and sent before the next.
    void FollowOnClient(const std::vector<platform::net::Message>& messages) {
        for (const platform::net::Message& message : messages) {
            m_client->HandleNetworkMessage(message);
            RunAndSend();
        }
    }
    // The client takes every message waiting for it so.
    void FollowHost() {
        platform::net::Message message;
        while (m_client->GetNetwork()->Receive(message)) {
            m_client->HandleNetworkMessage(message);
            RunAndSend();
        }
    }
    // The client takes every data message waiting for it so, the others
    // passed over; answers how many were lines told to its player.
    int FollowHostCountingLines() {
        int lines = 0;
        EachDataMessage(*m_client, [&](const platform::net::Message& message) {
            lines += BlockTypeId(message.data.data(), message.data.size()) == EVT_APPMSG_CHATSTRING;
            m_client->HandleNetworkMessage(message);
            RunAndSend();
        });
        return lines;
    }
    // Keeps a machine's saved game in the test's failure folder, for a diff.
    static void KeepForDiff(const std::string& text, const char* name) {
        std::filesystem::create_directories(FailureFolder());
        std::ofstream(FailureFolder() / name) << text;
    }
    // The client's game as the host's (the hashes of the saved games); when
    // they differ both are kept in the failure folder as
    // orvandel_<name>_host.ovg and orvandel_<name>_client.ovg.
    static void ExpectHostsGame(const std::string& hostText, const std::string& name) {
        const std::string clientText = SavedGame();
        if (clientText == hostText)
            return;
        KeepForDiff(hostText, ("orvandel_" + name + "_host.ovg").c_str());
        KeepForDiff(clientText, ("orvandel_" + name + "_client.ovg").c_str());
        EXPECT_EQ(WorldStateHashText(Xxh64(clientText)), WorldStateHashText(Xxh64(hostText)))
            << "saved games kept in " << FailureFolder().string();
    }
    // After the game stopped: no session, no machines, no tags.
    void LeaveMachines() {
        g_netSession = nullptr;
        m_client.reset();
        m_host.reset();
        SetCountryTagSource(nullptr);
    }

    ScopedGameDir m_dir;
    platform::net::LoopbackHub m_hub;
    std::unique_ptr<CNetSession> m_host;
    std::unique_ptr<CNetSession> m_client;
};

} // namespace test
