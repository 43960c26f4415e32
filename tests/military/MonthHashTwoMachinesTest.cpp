// The months of a network game compared, on two machines of one game (host
// and client over the loopback hub, the generated world's known world of
// 1492): as each month turns the client sends the host its hash of the
// world, and the host compares it with its own of the month. An honest
// game parts nowhere; a client whose world differs (its treasury changed
// before the month turned) is told the month, written into both logs, and
// leaves the game as a player the host drops, while the host plays on.
//
// The world is the program's own global state, so the machines run one
// after the other, each game saved where it stopped and read back to go on:
// the host plays its months, the client follows and sends its hashes, then
// the host's game takes them and the client's game takes the host's answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "data/GameFile.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/MonthHashes.h"
#include "net/Receivers.h"
#include "net/Session.h"
#include "net/SessionLog.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/Scenario.h"

namespace {

using test::RunAndSend;

constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;

// What reaches the game frame's place in the broadcast chain, which these
// machines have no frame for: the session's lines and the loss of the host;
// and the lines the session hands to the player's message log.
std::vector<std::string> g_lines;
int g_sessionLosses = 0;
std::vector<std::string> g_logLines;

int RecordFrameMessages(COVEvent& event) {
    if (event.GetType() == EVT_APPMSG_CHATSTRING)
        g_lines.push_back(COVChatEvent(event).GetText());
    g_sessionLosses += event.GetType() == EVT_SESSION_REMOVED;
    return EVENT_NOT_HANDLED;
}

class MonthHashTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Months", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
        {
            test::InFolder world(test::DemoWorldDir());
            ASSERT_TRUE(g_textDatabase.Load(0));
        }
        m_frameSlot = g_broadcastReceivers[kSlotGameFrame];
        g_broadcastReceivers[kSlotGameFrame] = &RecordFrameMessages;
        g_lines.clear();
        g_sessionLosses = 0;
        m_sessionLog = g_sessionLog;
        g_sessionLog.addLine = [](const std::string& line) { g_logLines.push_back(line); };
        g_logLines.clear();
    }

    void TearDown() override {
        test::StopMachineGame();
        LeaveMachines();
        g_broadcastReceivers[kSlotGameFrame] = m_frameSlot;
        g_sessionLog = m_sessionLog;
        g_textDatabase.RemoveAll();
    }

    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession& session,
                                                              const char* file = test::kWorld1492) {
        return test::StartMachineGame(&session, kHostCountry, kClientCountry, file);
    }

    // The machine's game saved where it stands and stopped.
    static void SaveAndStop(const char* file) {
        ASSERT_EQ(SaveGameFile(file), FIELD_WRITTEN);
        test::StopMachineGame();
    }

    // The host's days until the first day of the month so many months on
    // has ended (a month turns as its first day ends).
    static void PlayMonths(int months) {
        const int32_t until = MonthNumber(g_gameTimer->GetDate()) + months;
        while (MonthNumber(g_gameTimer->GetDate()) < until || g_gameTimer->GetDate().day == 0)
            test::NextDay();
    }

    // The client takes the host's messages as FollowHost does; once its
    // date has come to the day, its treasury changes, on this machine alone.
    void FollowHostChangingTreasuryOn(const CDate& day) {
        bool changed = false;
        platform::net::Message message;
        while (m_client->GetNetwork()->Receive(message)) {
            m_client->HandleNetworkMessage(message);
            RunAndSend();
            if (!changed && g_gameTimer->GetDate().IsNotBefore(day)) {
                CountryOfNumber(kClientCountry)->m_treasury += 100.0f;
                changed = true;
            }
        }
        EXPECT_TRUE(changed);
    }

    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    MessageReceiverFunction m_frameSlot = nullptr;
    SessionLogHooks m_sessionLog;
};

TEST_F(MonthHashTwoMachinesTest, AClientWhoseWorldDiffersIsToldAndLeavesWhileTheHostPlaysOn) {
    // The host's first months: its own hashes of January and February 1492
    // kept.
    ASSERT_TRUE(StartGame(*m_host));
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    PlayMonths(1);
    const int32_t january = MonthNumber(1492, 0);
    const int32_t february = MonthNumber(1492, 1);
    ASSERT_TRUE(m_host->MonthHashes().Find(january));
    ASSERT_TRUE(m_host->MonthHashes().Find(february));
    const std::string hostText = test::SavedGame();
    SaveAndStop("host.ovg");

    // The client's world takes another treasury in January, after that
    // month's turn; its hashes of both months go to the host.
    ASSERT_TRUE(StartGame(*m_client));
    FollowOnClient(hostStart);
    FollowHostChangingTreasuryOn(CDate(10, 0, 1492));
    ASSERT_EQ(MonthNumber(g_gameTimer->GetDate()), february);
    EXPECT_EQ(m_client->MonthHashes().Find(january), m_host->MonthHashes().Find(january));
    EXPECT_NE(m_client->MonthHashes().Find(february), m_host->MonthHashes().Find(february));
    EXPECT_NE(test::SavedGame(), hostText);
    SaveAndStop("client.ovg");

    // The host's game goes on and takes the client's months: January is the
    // host's own, February not: the client is dropped, and the host's
    // player reads why and that it has left, and keeps who parted and when
    // in the message log.
    ASSERT_TRUE(StartGame(*m_host, "host.ovg"));
    const CDate hostDate = g_gameTimer->GetDate();
    EXPECT_EQ(TakeClientOrders(), 2);
    EXPECT_EQ(m_host->MonthHashes().LastCompared(1), february);
    EXPECT_EQ(m_host->GetSlot(1).present, 0);
    m_host->Poll();
    RunAndSend();
    EXPECT_EQ(g_lines, (std::vector<std::string>{
                           "The game of Client parted from ours in February 1492: the player "
                           "was dropped.",
                           "Client has left the game."}));
    EXPECT_EQ(g_logLines, std::vector<std::string>{"The game of Client parted from ours in "
                                                   "February 1492: the player was dropped."});
    // It plays on alone.
    PlayMonths(2);
    EXPECT_EQ(MonthNumber(g_gameTimer->GetDate()), MonthNumber(hostDate) + 2);
    EXPECT_TRUE(m_host->IsActive());
    EXPECT_FALSE(OtherPlayersInSession());
    test::StopMachineGame();

    // The client's game takes the host's answer: its player is told the
    // month, and it has lost its host as a machine the host dropped.
    g_lines.clear();
    g_logLines.clear();
    ASSERT_TRUE(StartGame(*m_client, "client.ovg"));
    FollowHost();
    EXPECT_EQ(m_client->PartedMonth(), february);
    EXPECT_TRUE(m_client->DroppedByHost());
    EXPECT_FALSE(m_client->GetNetwork()->IsActive());
    EXPECT_EQ(g_lines, std::vector<std::string>{"Your game parted from the host's in February "
                                                "1492: the host has dropped you from the game."});
    EXPECT_GE(g_sessionLosses, 1);
    EXPECT_TRUE(g_logLines.empty()) << g_logLines.front();

    // Both logs name the month.
    const std::string log = m_dir.ReadFile("log.txt");
    EXPECT_EQ(Count(log, "The game of Client parted from the host's in February 1492 (1492-1: "),
              2u)
        << log;
    EXPECT_EQ(Count(log, "; dropped\n"), 1u) << log;
    EXPECT_EQ(Count(log, "; the host drops this machine\n"), 1u) << log;
}

TEST_F(MonthHashTwoMachinesTest, AnHonestYearComparesEveryMonthAndPartsNone) {
    ASSERT_TRUE(StartGame(*m_host));
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    PlayMonths(12);
    EXPECT_EQ(m_host->MonthHashes().Count(), 13u);
    SaveAndStop("host.ovg");

    ASSERT_TRUE(StartGame(*m_client));
    FollowOnClient(hostStart);
    FollowHost();
    EXPECT_EQ(m_client->MonthHashes().Count(), 13u);
    test::StopMachineGame();

    // The host compares the client's months, January 1492 to January 1493,
    // each one the host's own.
    ASSERT_TRUE(StartGame(*m_host, "host.ovg"));
    EXPECT_EQ(TakeClientOrders(), 13);
    EXPECT_EQ(m_host->MonthHashes().LastCompared(1), MonthNumber(1493, 0));
    EXPECT_EQ(m_host->GetSlot(1).present, 1);
    EXPECT_TRUE(g_lines.empty()) << g_lines.front();
    EXPECT_TRUE(g_logLines.empty()) << g_logLines.front();
    const std::string log = m_dir.ReadFile("log.txt");
    EXPECT_EQ(log.find("parted"), std::string::npos) << log;
    EXPECT_EQ(log.find("Month hash"), std::string::npos) << log;
}

} // namespace
