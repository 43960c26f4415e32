// A pause whose player leaves, on two machines of one network game over the
// loopback hub: the host and a client play the generated world of 1492; a
// third player pauses the game and then leaves it. The host's clock, which
// makes the days of every machine, must go on, both machines must say in
// their message logs why the pause is over, and both must hold the same
// world at the start of every month.
//
// As in the other two-machine tests the machines run one after the other
// (the world is the program's global state): the host plays, its messages
// wait in the hub; then the world starts afresh as the client's, which takes
// them in the order they arrived. The host's clock runs here as the timer
// makes it run: its ticks count only while it runs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/PauseControl.h"
#include "engine/Config.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr const char* kScenario = "scenarios\\world_1492.ovg";
constexpr uint32_t kCountries[] = {1, 2, 3}; // the host's, the client's, the pauser's
constexpr size_t kPlayers = 3;
constexpr const char* kNames[] = {"Host", "Client", "Pauser"};

std::map<std::string, std::string> g_months;
std::vector<std::string> g_logLines;

// The game frame hands the pause messages to the pause control; these
// machines have no frame, so the frame's slot of the broadcast chain does
// only that.
int OfferToPauseControl(COVEvent& event) {
    return g_gameFrameHooks.pauseControl ? g_gameFrameHooks.pauseControl(event) : EVENT_NOT_HANDLED;
}

class PauseDepartureTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        test::CopyDemoWorld(m_dir.Path());
        // The log's lines are the generated world's texts.
        {
            test::InFolder world(test::DemoWorldDir());
            g_textDatabase.Load(0);
        }
        SetCountryTagSource(FindCountryTagOfNumber);
        m_notices = g_gameNotices;
        g_gameNotices.post = [](const GameNotice&) {};
        m_steps = test::LeaveOutScreenSteps();
        m_clockHooks = g_clockHooks;
        // The world at each month's start, up to the year book's own
        // record, which each machine's screens keep for its player.
        g_clockHooks.monthBegun = [](const CDate& date) {
            std::string text;
            WriteGameToMemory(text);
            g_months[std::to_string(date.year) + "-" + std::to_string(date.month)] =
                WorldStateHashText(Xxh64(text.substr(0, text.find("\neyr = {"))));
        };
        m_frameHooks = g_gameFrameHooks;
        g_gameFrameHooks.addLogEntry = [](const std::string& text) { g_logLines.push_back(text); };
        m_frameSlot = g_broadcastReceivers[kSlotGameFrame];
        g_broadcastReceivers[kSlotGameFrame] = &OfferToPauseControl;
        g_months.clear();
        g_logLines.clear();

        platform::net::NetConfig config;
        config.port = 0;
        config.floodMessages = 0;
        config.floodBytes = 0;
        config.clock = [] { return uint64_t{0}; };
        std::unique_ptr<platform::net::Network> networks[kPlayers];
        for (auto& network : networks)
            network = m_hub.CreateNetwork(config);
        platform::net::SessionDesc desc;
        desc.name = "Pause";
        desc.maxPlayers = kPlayers;
        ASSERT_TRUE(networks[0]->Host(desc, kNames[0]));
        for (size_t i = 1; i < kPlayers; ++i)
            ASSERT_EQ(
                networks[i]->Join("127.0.0.1:" + std::to_string(networks[0]->Port()), 0, kNames[i]),
                platform::net::JoinResult::Joined);
        for (size_t i = 0; i < kPlayers; ++i)
            m_players[i] = networks[i]->LocalPlayer();
        for (size_t i = 0; i < kPlayers; ++i) {
            auto session = std::make_unique<CNetSession>(std::move(networks[i]));
            session->m_active = 1;
            session->m_isHost = i == 0 ? 1 : 0;
            session->m_slotCount = static_cast<int32_t>(kPlayers);
            for (size_t k = 0; k < kPlayers; ++k) {
                NetSlot& slot = session->GetSlot(static_cast<uint32_t>(k));
                slot.playerId = m_players[k];
                slot.name = kNames[k];
                slot.country = static_cast<int32_t>(kCountries[k]);
                slot.ready = slot.started = slot.present = 1;
            }
            session->m_localSlot = static_cast<int32_t>(i);
            session->m_localPlayerId = m_players[i];
            m_sessions[i] = std::move(session);
        }
    }

    void TearDown() override {
        StopGame();
        g_netSession = nullptr;
        for (auto& session : m_sessions)
            session.reset();
        g_broadcastReceivers[kSlotGameFrame] = m_frameSlot;
        g_gameFrameHooks = m_frameHooks;
        g_clockHooks = m_clockHooks;
        g_gameNotices = m_notices;
        g_scenarioSteps = m_steps;
        SetCountryTagSource(nullptr);
    }

    // The machine of the slot starts the scenario, its player's country
    // played here and the others at the other machines; its clock may run.
    void StartGame(size_t machine) {
        g_netSession = m_sessions[machine].get();
        g_countryController.fill(0);
        for (size_t i = 0; i < kPlayers; ++i)
            g_countryController[kCountries[i]] = i == machine ? 1 : 2;
        g_gameType = 0;
        g_config = std::make_unique<CConfig>();
        g_config->SetWord(ConfigOffset::kGameSpeed, kHighestGameSpeed);
        g_config->SetWord(ConfigOffset::kRandomEvents, 0);
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_scheduler.Clear();
        g_globals.Init();
        g_pauseControl = new CPauseControl;
        g_scenario = std::make_unique<CScenario>(kScenario, 7);
        ASSERT_EQ(g_gameStarted, 1);
        g_gameTimer->SetDate(g_globals.startDate);
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        EndWaitingForStart();
        g_gameTimer->Resume();
    }

    void StopGame() {
        g_scenario.reset();
        test::FreeScenarioDialogs();
        test::StopMachineGame();
        g_config.reset();
    }

    // One frame of the host: the timer's interrupts go on, its game ticks
    // only while the clock runs (a day's worth); the network is read, the
    // clock makes its days, the messages run and go out.
    void HostFrame() {
        const uint32_t ticks = g_gameTimer->ticksPerDay;
        g_gameTimer->interrupts += ticks;
        if (g_gameTimer->running)
            g_gameTimer->gameTicks += ticks;
        m_sessions[0]->Poll();
        g_gameTimer->Update();
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
    }

    // Host frames until so many months have begun (or a limit of frames).
    void HostUntilMonths(size_t months) {
        for (int frame = 0; g_months.size() < months && frame < 400; ++frame)
            HostFrame();
    }

    test::ScopedGameDir m_dir;
    test::BoxRecorder m_boxes;
    platform::net::LoopbackHub m_hub;
    std::unique_ptr<CNetSession> m_sessions[kPlayers];
    uint32_t m_players[kPlayers] = {};
    GameNoticeHooks m_notices;
    ScenarioStepHooks m_steps;
    ClockHooks m_clockHooks;
    GameFrameHooks m_frameHooks;
    MessageReceiverFunction m_frameSlot = nullptr;
};

TEST_F(PauseDepartureTest, APauseEndsWithItsPlayerAndBothMachinesGoOnAlike) {
    StartGame(0);
    ASSERT_TRUE(IsGameStarted());
    ASSERT_TRUE(g_gameTimer->running);
    HostUntilMonths(1);
    ASSERT_EQ(g_months.size(), 1u) << "the host's clock made no month";

    // The third player pauses (its machine sends the pause in its own name)
    // and the host's clock stands.
    g_netSession = m_sessions[2].get();
    SendEventOnly(std::make_unique<COVPauseEvent>(EVT_PAUSE, g_broadcastId, m_players[2]));
    g_scheduler.FlushSend();
    g_netSession = m_sessions[0].get();
    HostFrame();
    ASSERT_TRUE(g_pauseControl->IsPaused());
    EXPECT_EQ(g_pauseControl->GetPausingPlayer(), m_players[2]);
    const CDate paused = g_gameTimer->GetDate();
    for (int frame = 0; frame < 40; ++frame)
        HostFrame();
    EXPECT_EQ(g_gameTimer->GetDate(), paused) << "the days went on through the pause";

    // It leaves: its pause goes with it, and the host's days go on.
    m_sessions[2]->Close();
    HostUntilMonths(3);
    ASSERT_EQ(g_months.size(), 3u) << "the pause outlived its player";
    EXPECT_FALSE(g_pauseControl->IsPaused());
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_NE(g_logLines[0].find(kNames[2]), std::string::npos) << g_logLines[0];
    const std::map<std::string, std::string> hostMonths = g_months;
    const std::vector<std::string> hostLines = g_logLines;
    StopGame();

    // The client takes the host's messages, the pause and the departure
    // among them, in the order they came, and holds the host's world at
    // every month's start.
    g_months.clear();
    g_logLines.clear();
    StartGame(1);
    bool pausedHere = false;
    platform::net::Message message;
    while (m_sessions[1]->GetNetwork()->Receive(message)) {
        m_sessions[1]->HandleNetworkMessage(message);
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        pausedHere = pausedHere || g_pauseControl->IsPaused();
    }
    EXPECT_TRUE(pausedHere);
    EXPECT_FALSE(g_pauseControl->IsPaused());
    EXPECT_EQ(g_logLines, hostLines);
    EXPECT_EQ(g_months, hostMonths);
    // This world holds no interface files or palettes, which the dialogs'
    // parts report missing; any other box is a fault.
    for (const std::string& box : m_boxes.texts)
        EXPECT_TRUE(box.find("open file") != std::string::npos ||
                    box.find("not found") != std::string::npos)
            << box;
}

} // namespace
