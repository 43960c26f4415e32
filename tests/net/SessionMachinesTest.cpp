// Several machines of one network game: hosting, finding and joining a
// session, the slot table, the start-up handshake, messages and chat,
// departures and pings. Every case runs twice: with the machines inside this
// program over the loopback hub, and with each machine a process of its own
// (the helper session_peer) over TCP on 127.0.0.1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/EventTypes.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/net/SessionPeer.h"
#include "tests/net/SpawnSessionPeer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kWait = 30s; // only ends a hang: a busy machine is slow

class Machines {
public:
    virtual ~Machines() = default;
    virtual void Add() = 0;
    virtual void Command(size_t machine, const std::string& line) = 0;
    // The machine stops at once, without leaving the session.
    virtual void Kill(size_t machine) = 0;
    // The machine rests, reading nothing, until it goes on.
    virtual void Pause(size_t machine) = 0;
    virtual void GoOn(size_t machine) = 0;

    // Lets the machines run until machine has count lines that begin with
    // prefix; false after the time-out.
    bool WaitFor(size_t machine, const std::string& prefix, size_t count = 1) {
        const auto deadline = Clock::now() + kWait;
        while (Count(machine, prefix) < count) {
            if (Clock::now() > deadline)
                return false;
            Pump();
        }
        return true;
    }
    // Lets the machines run for a while.
    void Settle(std::chrono::milliseconds time = 300ms) {
        const auto end = Clock::now() + time;
        while (Clock::now() < end)
            Pump();
    }
    size_t Count(size_t machine, const std::string& prefix) const {
        size_t count = 0;
        for (const std::string& line : logs[machine])
            count += line.rfind(prefix, 0) == 0;
        return count;
    }
    std::string Last(size_t machine, const std::string& prefix) const {
        for (auto it = logs[machine].rbegin(); it != logs[machine].rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return *it;
        return {};
    }
    // Sends the command and waits for the machine's next line of the prefix.
    std::string Ask(size_t machine, const std::string& command, const std::string& prefix) {
        const size_t before = Count(machine, prefix);
        Command(machine, command);
        return WaitFor(machine, prefix, before + 1) ? Last(machine, prefix) : std::string();
    }

    std::vector<std::vector<std::string>> logs;

protected:
    virtual void Pump() = 0;
};

class InProcessMachines : public Machines {
public:
    InProcessMachines() { sessiontest::LoadDemoTexts(test::DemoWorldDir().string()); }
    ~InProcessMachines() override {
        for (auto& peer : m_peers)
            peer.reset();
    }
    void Add() override {
        platform::net::NetConfig config;
        config.port = 0;
        m_peers.push_back(std::make_unique<sessiontest::SessionPeer>(m_hub.CreateNetwork(config)));
        logs.emplace_back();
    }
    void Command(size_t machine, const std::string& line) override {
        m_peers[machine]->Command(line);
        Collect(machine);
    }
    void Kill(size_t machine) override { m_peers[machine].reset(); }
    void Pause(size_t machine) override { m_paused.insert(machine); }
    void GoOn(size_t machine) override { m_paused.erase(machine); }

protected:
    // Steps every machine once. A round in which nothing crossed the hub
    // and no machine said anything ends with a rest of a millisecond, so
    // that a wait for a machine's clock (a time limit, a ping's turn) does
    // not spin; the next round runs all the same, whatever the clock.
    void Pump() override {
        const uint64_t carried = m_hub.Carried();
        bool said = false;
        for (size_t i = 0; i < m_peers.size(); ++i) {
            if (m_peers[i] && !m_paused.count(i)) {
                m_peers[i]->Step();
                said = Collect(i) || said;
            }
        }
        if (!said && m_hub.Carried() == carried)
            std::this_thread::sleep_for(1ms);
    }

private:
    // Whether the machine said anything.
    bool Collect(size_t machine) {
        std::vector<std::string> lines = m_peers[machine]->TakeLines();
        for (std::string& line : lines)
            logs[machine].push_back(std::move(line));
        return !lines.empty();
    }

    platform::net::LoopbackHub m_hub;
    std::vector<std::unique_ptr<sessiontest::SessionPeer>> m_peers;
    std::set<size_t> m_paused;
};

class ProcessMachines : public Machines {
public:
    ProcessMachines() { signal(SIGPIPE, SIG_IGN); }
    ~ProcessMachines() override {
        for (size_t i = 0; i < m_children.size(); ++i)
            Stop(i);
    }
    void Add() override {
        Child child;
        const test::SpawnedPeer peer = test::SpawnSessionPeer(ORV_SESSION_PEER);
        child.pid = peer.pid;
        child.input = peer.input;
        child.output = peer.output;
        EXPECT_GT(child.pid, 0) << "cannot start " << ORV_SESSION_PEER;
        m_children.push_back(child);
        logs.emplace_back();
    }
    void Command(size_t machine, const std::string& line) override {
        const std::string text = line + "\n";
        if (m_children[machine].input >= 0)
            (void)!write(m_children[machine].input, text.data(), text.size());
    }
    void Kill(size_t machine) override {
        Child& child = m_children[machine];
        if (child.pid > 0) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
            child.pid = -1;
        }
        CloseFds(child);
    }
    void Pause(size_t machine) override { Signal(machine, SIGSTOP); }
    void GoOn(size_t machine) override { Signal(machine, SIGCONT); }

protected:
    void Pump() override {
        std::vector<pollfd> fds;
        for (const Child& child : m_children)
            fds.push_back({child.output, POLLIN, 0});
        poll(fds.data(), fds.size(), 5);
        for (size_t i = 0; i < m_children.size(); ++i) {
            Child& child = m_children[i];
            char buffer[4096];
            ssize_t count;
            while (child.output >= 0 && (count = read(child.output, buffer, sizeof buffer)) > 0)
                child.pending.append(buffer, static_cast<size_t>(count));
            for (size_t end; (end = child.pending.find('\n')) != std::string::npos;) {
                logs[i].push_back(child.pending.substr(0, end));
                child.pending.erase(0, end + 1);
            }
        }
    }

private:
    struct Child {
        pid_t pid = -1;
        int input = -1;
        int output = -1;
        std::string pending;
    };

    void Signal(size_t machine, int signal) {
        if (m_children[machine].pid > 0)
            kill(m_children[machine].pid, signal);
    }

    static void CloseFds(Child& child) {
        for (int* fd : {&child.input, &child.output}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }

    // Ends the input (the peer leaves), then waits a little before killing.
    void Stop(size_t machine) {
        Child& child = m_children[machine];
        GoOn(machine);
        if (child.input >= 0) {
            close(child.input);
            child.input = -1;
        }
        for (int i = 0; i < 200 && child.pid > 0; ++i) {
            if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
                child.pid = -1;
            else
                std::this_thread::sleep_for(10ms);
        }
        Kill(machine);
    }

    std::vector<Child> m_children;
};

constexpr const char* kChecksum = "4242";
constexpr const char* kOtherChecksum = "4343";

class SessionMachines : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam())
            machines = std::make_unique<ProcessMachines>();
        else
            machines = std::make_unique<InProcessMachines>();
    }

    Machines& M() { return *machines; }

    // Machine 0 hosts as Ann, the others join with the names.
    void StartSession(const std::vector<std::string>& clients) {
        M().Add();
        const std::string hosted = M().Ask(0, std::string("host Ann ") + kChecksum, "hosted ");
        ASSERT_FALSE(hosted.empty());
        port = hosted.substr(7);
        for (size_t i = 0; i < clients.size(); ++i) {
            M().Add();
            const std::string answer =
                M().Ask(i + 1, "join " + port + " " + clients[i] + " " + kChecksum, "join");
            ASSERT_EQ(answer, "joined") << clients[i];
        }
    }

    // The slot lines of every machine, once they all show count slots and
    // agree.
    std::vector<std::string> SlotsOnceAll(size_t machineCount, int count,
                                          const std::set<size_t>& gone = {}) {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 40; ++attempt) {
            lines.clear();
            bool all = true;
            for (size_t i = 0; i < machineCount; ++i) {
                if (gone.count(i))
                    continue;
                lines.push_back(M().Ask(i, "slots", "slots "));
                all = all && lines.back().rfind("slots " + std::to_string(count) + " ", 0) == 0 &&
                      lines.back() == lines.front();
            }
            if (all)
                break;
            M().Settle(50ms);
        }
        return lines;
    }

    void StartGame(size_t machineCount = 3) {
        M().Command(0, "start");
        for (size_t i = 0; i < machineCount; ++i) {
            ASSERT_TRUE(M().WaitFor(i, "started")) << "machine " << i;
            ASSERT_TRUE(M().WaitFor(i, "timer")) << "machine " << i;
        }
    }

    std::unique_ptr<Machines> machines;
    std::string port;
};

TEST_P(SessionMachines, OnlyASessionOfTheSameChecksumIsJoinable) {
    for (int i = 0; i < 4; ++i)
        M().Add();
    const std::string own = M().Ask(0, std::string("host Ann ") + kChecksum, "hosted ");
    const std::string foreign = M().Ask(1, std::string("host Zed ") + kOtherChecksum, "hosted ");
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(foreign.empty());

    ASSERT_EQ(M().Ask(2, "enum " + own.substr(7) + " " + kChecksum, "enumerated"), "enumerated 1");
    EXPECT_EQ(M().Last(2, "session"), "session Ann joinable");
    ASSERT_EQ(M().Ask(3, "enum " + foreign.substr(7) + " " + kChecksum, "enumerated"),
              "enumerated 1");
    EXPECT_EQ(M().Last(3, "session"), "session Zed listed");
}

TEST_P(SessionMachines, JoinedMachinesShareTheSlotsAndStartTogether) {
    StartSession({"Bob", "Cid"});
    const std::vector<std::string> slots = SlotsOnceAll(3, 3);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], "slots 3 1:Ann:-1 2:Bob:-1 3:Cid:-1");
    EXPECT_EQ(slots[1], slots[0]);
    EXPECT_EQ(slots[2], slots[0]);
    // The lobby told everybody of the newcomers.
    EXPECT_TRUE(M().WaitFor(0, "chat -1 <Cid has joined>"));

    StartGame();
    M().Settle();
    EXPECT_EQ(M().Count(1, "loadgame"), 1u);
    EXPECT_EQ(M().Count(2, "loadgame"), 1u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(M().Count(i, "started"), 1u) << "machine " << i;
        EXPECT_EQ(M().Count(i, "timer"), 1u) << "machine " << i;
    }
}

TEST_P(SessionMachines, MessagesAndChatRunOnceOnEveryMachine) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    M().Command(1, "post 7");
    M().Command(2, "chat hello from Cid");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(M().WaitFor(i, "post 7")) << "machine " << i;
        EXPECT_TRUE(M().WaitFor(i, "chat 2 hello from Cid")) << "machine " << i;
    }
    M().Settle();
    for (size_t i = 0; i < 3; ++i) {
        // The sender ran it itself and never got it back.
        EXPECT_EQ(M().Count(i, "post 7"), 1u) << "machine " << i;
        EXPECT_EQ(M().Count(i, "chat 2 hello from Cid"), 1u) << "machine " << i;
    }
}

// A line to a chat group of the host reaches the group's player alone, from
// the host's slot, and the host shows it too.
TEST_P(SessionMachines, AGroupsLineReachesItsPlayersAlone) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    EXPECT_EQ(M().Ask(0, "groupchat 1 meet at the ford", "group sent"), "group sent 1");
    EXPECT_TRUE(M().WaitFor(1, "chat 0 meet at the ford"));
    EXPECT_TRUE(M().WaitFor(0, "chat 0 meet at the ford"));
    M().Settle();
    EXPECT_EQ(M().Count(2, "chat 0 meet"), 0u) << "Cid is not in the group";
    EXPECT_EQ(M().Count(1, "chat 0 meet"), 1u);
}

// A client that forges the host's slot records and a line of the session
// itself: the slots stay the host's, and the line shows its true sender.
TEST_P(SessionMachines, AForgingClientChangesNoSlotAndChatsAsItself) {
    StartSession({"Bob", "Cid"});
    const std::string before = "slots 3 1:Ann:-1 2:Bob:-1 3:Cid:-1";
    ASSERT_EQ(SlotsOnceAll(3, 3).front(), before);

    M().Command(1, "forge-slot");
    M().Command(1, "forge-chat I am the session");
    for (size_t i : {0u, 2u})
        EXPECT_TRUE(M().WaitFor(i, "chat 1 I am the session")) << "machine " << i;
    M().Settle();
    for (size_t i : {0u, 2u})
        EXPECT_EQ(M().Count(i, "chat -1 I am"), 0u) << "machine " << i;
    const std::vector<std::string> slots = SlotsOnceAll(3, 3);
    ASSERT_EQ(slots.size(), 3u);
    for (const std::string& line : slots)
        EXPECT_EQ(line, before);

    // A newcomer gets the host's table, not the forger's.
    M().Add();
    ASSERT_EQ(M().Ask(3, "join " + port + " Dan " + kChecksum, "join"), "joined");
    const std::vector<std::string> four = SlotsOnceAll(4, 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[3], "slots 4 1:Ann:-1 2:Bob:-1 3:Cid:-1 4:Dan:-1");
}

// A hostile client sends a request for a country that is not its own and
// two of the host's decisions (money made and days of the clock): no machine
// runs them, while its ordinary messages still arrive and the host's own
// decision runs everywhere.
TEST_P(SessionMachines, AHostilePeersForgedRequestsAndDecisionsRunNowhere) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    StartGame();
    M().Command(1, "forge " + std::to_string(EVT_REQ_CHANGE_RELIGION) + " 0");
    M().Command(1, "forge " + std::to_string(EVT_GAINMONEY) + " 0");
    M().Command(1, "forge " + std::to_string(EVT_TIMER_DATE) + " 0");
    M().Command(1, "post 9");
    for (size_t i : {0u, 2u})
        EXPECT_TRUE(M().WaitFor(i, "post 9")) << "machine " << i;
    M().Command(0, "forge " + std::to_string(EVT_TIMER_DATE) + " 0");
    for (size_t i : {1u, 2u})
        EXPECT_TRUE(M().WaitFor(i, "got " + std::to_string(EVT_TIMER_DATE))) << "machine " << i;
    M().Settle();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(M().Count(i, "got"), i == 0 ? 0u : 1u) << "machine " << i;
}

// A hostile guest playing country 5 books millions for itself, gives
// millions away without paying them, forges
// the host's country message for the honest guest and floods the chat: the
// host books nothing, no forged country message reaches anybody, and the chat
// shows a bounded number of its lines, while an honest line still arrives.
TEST_P(SessionMachines, AHostileGuestGainsNothingForgesNoCountryAndCannotFloodTheChat) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    for (size_t i = 0; i < 3; ++i)
        M().Command(i, "play 1 5");
    StartGame();
    M().Command(1, "forge-money 5");
    M().Command(1, "forge-gift 5");
    // Cid (player 3) would get the host's country, Bob his own under the
    // host's mark.
    M().Command(1, "forge-country 3 1 1");
    M().Command(1, "forge-country 2 1 1");
    const auto floodStart = Clock::now();
    M().Command(1, "chat-flood 200");
    M().Command(1, "post 11");
    for (size_t i : {0u, 2u})
        EXPECT_TRUE(M().WaitFor(i, "post 11")) << "machine " << i;
    M().Command(2, "chat honest words");
    for (size_t i : {0u, 1u})
        EXPECT_TRUE(M().WaitFor(i, "chat 2 honest words")) << "machine " << i;
    M().Settle();
    // The lines a machine may show: the burst and the rate over the time
    // the flood has had, which a busy machine only lengthens.
    const auto floodSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - floodStart).count() + 1;
    const size_t allowed = kChatBurst + static_cast<size_t>(floodSeconds) * kChatLinesPerSecond;
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(M().Count(i, "got " + std::to_string(EVT_GAINMONEY)), 0u) << "machine " << i;
        EXPECT_EQ(M().Count(i, "got " + std::to_string(EVT_SENDGIFT)), 0u) << "machine " << i;
        EXPECT_EQ(M().Count(i, "country 3 1 "), 0u) << "machine " << i;
        EXPECT_EQ(M().Count(i, "country 2 1 "), 0u) << "machine " << i;
        EXPECT_GE(M().Count(i, "chat 1 flood"), 1u) << "machine " << i;
        EXPECT_LE(M().Count(i, "chat 1 flood"), allowed) << "machine " << i;
        EXPECT_LT(allowed, 200u) << "the flood took too long to tell";
    }
}

// A joiner with a name longer than a slot holds takes one slot, however
// often the host counts its players; a later player still finds a slot.
TEST_P(SessionMachines, ALongNameTakesOneSlot) {
    const std::string longName(200, 'L');
    StartSession({longName, "Cid"});
    for (int i = 0; i < 5; ++i)
        M().Command(0, "slots");
    const std::vector<std::string> slots = SlotsOnceAll(3, 3);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0],
              "slots 3 1:Ann:-1 2:" + longName.substr(0, kNetSlotNameSize - 1) + ":-1 3:Cid:-1");
}

TEST_P(SessionMachines, AKilledClientIsReportedGoneOnce) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    StartGame();
    M().Kill(2);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(M().WaitFor(i, "chat -1 Cid has left the game.")) << "machine " << i;
    M().Settle();
    EXPECT_EQ(M().Count(0, "chat -1 Cid"), 1u);
    EXPECT_EQ(M().Count(1, "chat -1 Cid"), 1u);
}

TEST_P(SessionMachines, AKilledHostGivesTheClientsTheHostLeftLine) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    StartGame();
    M().Kill(0);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(M().WaitFor(i, "chat -1 The host has left the game.")) << "machine " << i;
        // The game frame learns of it and tells the player (the popup).
        EXPECT_TRUE(M().WaitFor(i, "removed")) << "machine " << i;
    }
}

// The host ends the game while its guest rests (the guest's process
// stopped: it reads nothing) with more file pieces waiting for it than its
// connection holds, and closes its session as its end screen does. The
// guest, back a while later, speaks at once (its game's frames send as
// soon as they run), to a host that may have gone. It still receives every
// piece and the end of the game before it learns that the session is
// gone: its game then ends, and it is not asked about a lost host.
TEST_P(SessionMachines, AGuestThatRestsAtTheHostsEndReceivesTheEndBeforeTheLoss) {
    StartSession({"Bob"});
    SlotsOnceAll(2, 2);
    StartGame(2);
    M().Pause(1);
    constexpr size_t kPieces = 800; // 13 MB
    M().Command(0, "pieces " + std::to_string(kPieces));
    M().Command(0, "end");
    M().Settle(500ms);
    M().GoOn(1);
    M().Command(1, "ping");
    M().Command(1, "ping");
    ASSERT_TRUE(M().WaitFor(0, "closed"));
    ASSERT_TRUE(M().WaitFor(1, "removed"));
    M().Settle();
    const std::vector<std::string>& guest = M().logs[1];
    const auto at = [&guest](const std::string& line) {
        return std::find(guest.begin(), guest.end(), line) - guest.begin();
    };
    EXPECT_EQ(M().Count(1, "file piece 9 16384"), kPieces);
    EXPECT_LT(at("game end"), at("removed"));
}

TEST_P(SessionMachines, PingsLowerTheLagCounters) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    StartGame();
    EXPECT_EQ(M().Ask(0, "lag 500", "waits"), "waits 0 500 500");
    M().Command(1, "ping");
    M().Command(2, "ping");
    M().Command(2, "ping");
    std::string waits;
    for (int attempt = 0; attempt < 40 && waits != "waits 0 400 300"; ++attempt) {
        M().Settle(50ms);
        waits = M().Ask(0, "waits", "waits");
    }
    EXPECT_EQ(waits, "waits 0 400 300");
}

TEST_P(SessionMachines, OfTwoPlayersOfOneNameTheOneWhoLeftIsRemoved) {
    StartSession({"Player", "Player"});
    SlotsOnceAll(3, 3);
    M().Kill(1);
    EXPECT_TRUE(M().WaitFor(0, "chat -1 <Player has left>"));
    const std::vector<std::string> slots = SlotsOnceAll(3, 2, {1});
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], "slots 2 1:Ann:-1 3:Player:-1");
    EXPECT_EQ(slots[1], slots[0]);
}

// Guests that hold up the start: one never reports ready, one never starts
// its player, one leaves after the host's start. Each is dropped with the
// line a departed player gets once the host's limit has passed (or at once,
// when gone), and the game starts for the host and the honest guest, once:
// whether their players start after the game's start or before the late
// guest is dropped (the program's host starts from its briefing, which may
// come first, and a guest may start from its lobby).
TEST_P(SessionMachines, AGuestThatDoesNotStartIsDroppedAndTheGameStartsWithTheOthers) {
    const struct {
        const char* hold;
        bool othersFirst;
    } cases[] = {{"ready", false}, {"start", false}, {"leave", false},
                 {"ready", true},  {"start", true},  {"leave", true}};
    for (const auto& c : cases) {
        const std::string hold = c.hold;
        SCOPED_TRACE(hold + (c.othersFirst ? ", the others started first" : ""));
        SetUp();
        StartSession({"Bob", "Cid"});
        SlotsOnceAll(3, 3);
        M().Command(0, "start-limit 1500");
        if (hold != "leave")
            M().Command(1, "hold " + hold);
        M().Command(0, "start");
        if (c.othersFirst) {
            M().Command(0, "player-start");
            ASSERT_TRUE(M().WaitFor(2, "loadgame"));
            M().Command(2, "player-start");
        }
        if (hold == "leave") {
            ASSERT_TRUE(M().WaitFor(1, "loadgame"));
            M().Kill(1);
        }
        for (size_t i : {0u, 2u}) {
            EXPECT_TRUE(M().WaitFor(i, "chat -1 Bob has left the game.")) << "machine " << i;
            EXPECT_TRUE(M().WaitFor(i, "started")) << "machine " << i;
            EXPECT_TRUE(M().WaitFor(i, "timer")) << "machine " << i;
        }
        M().Settle();
        EXPECT_EQ(M().Count(0, "timer"), 1u);
        EXPECT_EQ(M().Count(2, "timer"), 1u);
    }
}

// A guest sends off hundreds of colonists at once: the host and the other
// guest let in the same few, no more than a player's pace, and the guest's
// later message still arrives.
TEST_P(SessionMachines, AGuestsFloodOfNewObjectsIsHeldToAPlayersPace) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    for (size_t i = 0; i < 3; ++i)
        M().Command(i, "play 1 5");
    StartGame();
    const auto floodStart = Clock::now();
    M().Command(1, "colonists 600 5 1600 3 10");
    M().Command(1, "post 12");
    for (size_t i : {0u, 2u})
        EXPECT_TRUE(M().WaitFor(i, "post 12")) << "machine " << i;
    M().Settle();
    const auto floodSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - floodStart).count() + 1;
    const size_t allowed =
        kObjectRequestBurst + static_cast<size_t>(floodSeconds) * kObjectRequestsPerSecond;
    EXPECT_GE(M().Count(0, "colonist 1600 3 10"), kObjectRequestBurst);
    EXPECT_LE(M().Count(0, "colonist 1600 3 10"), allowed);
    EXPECT_LT(allowed, 600u) << "the flood took too long to tell";
    // Whatever the host took, the others took too.
    EXPECT_EQ(M().Count(2, "colonist"), M().Count(0, "colonist"));
}

// A peer's message with a date outside the calendar runs nowhere; the same
// message with a calendar date runs everywhere.
TEST_P(SessionMachines, AColonistArrivingOnADateOutsideTheCalendarRunsNowhere) {
    StartSession({"Bob", "Cid"});
    SlotsOnceAll(3, 3);
    for (size_t i = 0; i < 3; ++i)
        M().Command(i, "play 1 5");
    StartGame();
    // year, month (0..11), day (0..29)
    const char* const bad[] = {"1600 0 100", "1600 0 30", "1600 12 0", "1600 -1 5",
                               "1600 3 -1",  "10000 0 0", "-1 0 0",    "-5 11 29"};
    for (const char* date : bad)
        M().Command(1, std::string("colonists 1 5 ") + date);
    M().Command(1, "colonists 1 5 9999 11 29");
    M().Command(1, "post 13");
    // The other guest gets the colonist from the host once the host has
    // carried it out, which may be after the guest's later message.
    for (size_t i : {0u, 2u}) {
        EXPECT_TRUE(M().WaitFor(i, "post 13")) << "machine " << i;
        EXPECT_TRUE(M().WaitFor(i, "colonist 9999 11 29")) << "machine " << i;
    }
    M().Settle();
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(M().Count(i, "colonist"), 1u) << "machine " << i;
        EXPECT_EQ(M().Last(i, "colonist"), "colonist 9999 11 29") << "machine " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionMachines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Processes" : "Loopback";
                         });

} // namespace
