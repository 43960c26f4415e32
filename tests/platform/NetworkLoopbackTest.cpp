// The network layer's behaviour, run against both back-ends: the loopback
// hub and TCP over 127.0.0.1. Wire-level faults (garbage, cut and oversized
// frames, floods) are in NetworkTcpTest.cpp; the hub's own tests are at the
// end of this file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Network.h"
#include "tests/platform/NetTestSupport.h"

namespace {

using namespace platform::net;
using namespace std::chrono_literals;

// One of the two types the fixture NetworkBehaviour is built on; it needs a Make that creates a
// network and a Join that answers the result. The hub is a member, so the networks of one test
// share it and can reach one another, while another test gets a new fixture and with it a new hub.
struct LoopbackBackend {
    LoopbackHub hub;

    std::unique_ptr<Network> Make(NetConfig config) { return hub.CreateNetwork(std::move(config)); }
    // The hub runs the host while the client waits for its answer.
    JoinResult Join(Network&, Network& client, const std::string& address, uint64_t instance,
                    const std::string& name) {
        return client.Join(address, instance, name);
    }
};

// Holds no state of its own: these networks find each other by port alone, which is why the tests
// build addresses from the port the host reports.
struct TcpBackend {
    std::unique_ptr<Network> Make(NetConfig config) { return CreateTcpNetwork(std::move(config)); }
    // The host answers from a thread of its own while the client waits.
    JoinResult Join(Network& host, Network& client, const std::string& address, uint64_t instance,
                    const std::string& name) {
        // Here the host parameter is needed, unlike with the hub: Join blocks the calling thread,
        // so something else has to run the host meanwhile or the client would wait in vain.
        return nettest::JoinWhileHostRuns(host, client, address, instance, name);
    }
};

// "2:text" for each message of another player, in order of arrival.
std::vector<std::string> DataOf(const std::vector<Message>& log) {
    std::vector<std::string> texts;
    // The log is only read, so a test can hand the same one to EventsOf as well. The order between
    // data and system messages is lost in the two lists; tests that care look at the log itself.
    for (const Message& m : log)
        if (m.kind == MessageKind::Data)
            texts.push_back(nettest::Describe(m));
    return texts;
}

// The system messages: "created 2 Bob", "destroyed 3 Cid Closed", "lost TimedOut".
std::vector<std::string> EventsOf(const std::vector<Message>& log) {
    std::vector<std::string> events;
    for (const Message& m : log)
        if (m.kind != MessageKind::Data)
            events.push_back(nettest::Describe(m));
    return events;
}

// Gives "1 Ann" for each player, in the order Players() has them, so comparing two results checks
// the order as well as the members.
std::vector<std::string> PlayersOf(const Network& network) {
    std::vector<std::string> players;
    for (const PlayerInfo& p : network.Players())
        players.push_back(std::to_string(p.id) + " " + p.name);
    return players;
}

// Put into user1 by Desc and expected back unchanged by whoever finds or joins the session.
constexpr uint32_t kChecksum = 0xC0FFEE42;

// Runs a set of networks in one thread. The vectors nets and logs go together by index, with the
// host at 0 in the tests; Settle moves what arrives into the logs and Take empties them. A network
// receives nothing by itself here, so a test has to settle before it looks at a log.
template <class Backend> class NetworkBehaviour : public ::testing::Test {
protected:
    NetConfig Config() {
        NetConfig config;
        // Port 0 asks for any free port, so tests don't collide over a fixed one; Port() tells
        // afterwards which it became.
        config.port = 0;
        config.bindAddress = "127.0.0.1";
        config.joinTimeoutMs = 3000;
        // The networks read the test's clock, which stands still until Advance moves it, so a slow
        // machine alone can't bring about the keep-alive time-out. The lambda holds the fixture's
        // address, so the networks must not outlive it.
        config.clock = [this] { return m_now.load(); };
        return config;
    }

    // Adds a slot to both vectors and answers its index. Slots are never removed, even when a test
    // resets the network in one, so indexes stay valid for the whole test.
    size_t Add() {
        nets.push_back(backend.Make(Config()));
        logs.emplace_back();
        return nets.size() - 1;
    }

    // Not for a slot whose network has been reset, as the pointer there is null.
    Network& Net(size_t index) { return *nets[index]; }

    // The values here are what the tests look for on the other side, so a change to the name,
    // flags or user words needs the same change in their expectations.
    static SessionDesc Desc(uint32_t maxPlayers = kMaxPlayers) {
        SessionDesc desc;
        desc.name = "Test game";
        desc.flags = kSessionKeepAlive;
        desc.maxPlayers = maxPlayers;
        desc.user1 = kChecksum;
        desc.user2 = 112;
        return desc;
    }

    // The host is network 0.
    void StartHost(const std::string& name = "Ann") {
        // The host must be the first network added, because Address, JoinNew and the tests take it
        // to be at index 0. A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(Add(), 0u);
        ASSERT_TRUE(Net(0).Host(Desc(), name));
        ASSERT_NE(Net(0).Port(), 0);
    }

    // Valid only once StartHost has run, since it is the host's port that is asked for.
    std::string Address() { return "127.0.0.1:" + std::to_string(Net(0).Port()); }

    // Creates a new network at each call, also when the join is then refused, and sets the index
    // before joining, so the caller can examine the refused network. Instance 0 accepts whichever
    // session is at the address.
    JoinResult JoinNew(const std::string& name, size_t& index, const std::string& address,
                       uint64_t instance = 0) {
        index = Add();
        return backend.Join(Net(0), Net(index), address, instance, name);
    }

    size_t Client(const std::string& name) {
        size_t index = 0;
        // An EXPECT, because ASSERT can't be used in a function that returns a value. As long as
        // no join is refused and no other network is added, the player's id is the index plus one:
        // Bob at index 1 is player 2.
        EXPECT_EQ(JoinNew(name, index, Address()), JoinResult::Joined) << name;
        return index;
    }

    // Lets every network but the silent ones receive until nothing more
    // arrives for a while; what they receive goes to their logs.
    void Settle(const std::set<size_t>& silent = {}) {
        int quiet = 0;
        // Ends after 20 empty rounds in a row, about 20 ms or more, or after 3000 rounds in any
        // case. One message resets the count, because it may cause others: what a client sends is
        // passed on only when the host receives, and so reaches the other clients later.
        for (int round = 0; round < 3000 && quiet < 20; ++round) {
            bool any = false;
            for (size_t i = 0; i < nets.size(); ++i) {
                Message message;
                // Skips slots that were reset and networks that are to be silent. A silent network
                // isn't polled at all, so what was sent to it stays unread until a later Settle
                // without it.
                while (nets[i] && !silent.count(i) && nets[i]->Receive(message)) {
                    logs[i].push_back(std::move(message));
                    any = true;
                }
            }
            quiet = any ? 0 : quiet + 1;
            if (!any)
                std::this_thread::sleep_for(1ms);
        }
    }

    // Moves the clock on in steps of a second, settling after each.
    void Advance(int seconds, const std::set<size_t>& silent) {
        for (int i = 0; i < seconds; ++i) {
            // The clock counts milliseconds. Peers get to hear from each other after each step;
            // with a single jump of 12 s even those still polling could seem to have been silent
            // past the time-out.
            m_now += 1000;
            Settle(silent);
        }
    }

    // Leaves an empty log behind, so the next Take gives only what came since. Read logs[index]
    // directly where the messages are needed again.
    std::vector<Message> Take(size_t index) { return std::exchange(logs[index], {}); }

    // The host Ann and the clients Bob and Cid, settled, with what they
    // received so far taken; answers the clients' indexes.
    std::pair<size_t, size_t> StartThree() {
        // The order of joining fixes the ids: Ann is player 1, Bob 2 and Cid 3, at the indexes 0,
        // 1 and 2. Many expected texts rely on these numbers.
        StartHost("Ann");
        const size_t bob = Client("Bob");
        const size_t cid = Client("Cid");
        Settle();
        // Drops the "created" messages of the joins, so the tests begin with empty logs.
        for (size_t i : {size_t{0}, bob, cid})
            Take(i);
        return {bob, cid};
    }

    // Atomic, as a network may read the clock from another thread while a TCP join is under way.
    // Members are destroyed in reverse order, so the networks go before the backend and the clock
    // they use; keep nets declared after both.
    std::atomic<uint64_t> m_now{5'000'000};
    Backend backend;
    std::vector<std::unique_ptr<Network>> nets;
    std::vector<std::vector<Message>> logs;
};

// Makes the test names end in Loopback or Tcp in place of googletest's default numbers 0 and 1.
struct BackendNames {
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, LoopbackBackend> ? "Loopback" : "Tcp";
    }
};

using Backends = ::testing::Types<LoopbackBackend, TcpBackend>;
TYPED_TEST_SUITE(NetworkBehaviour, Backends, BackendNames);

TYPED_TEST(NetworkBehaviour, HostAndTwoClientsShareThePlayersAndTheSession) {
    // The base class depends on the type parameter, so its members have to be reached through
    // this-> in every typed test.
    this->StartHost("Ann");
    const size_t bob = this->Client("Bob");
    const size_t cid = this->Client("Cid");
    this->Settle();

    // The same list in the same order is expected at all three, though Bob joined before Cid
    // existed and Cid after Bob.
    const std::vector<std::string> players{"1 Ann", "2 Bob", "3 Cid"};
    for (size_t i : {size_t{0}, bob, cid})
        EXPECT_EQ(PlayersOf(this->Net(i)), players) << i;
    EXPECT_EQ(this->Net(0).LocalPlayer(), 1u);
    EXPECT_EQ(this->Net(bob).LocalPlayer(), 2u);
    EXPECT_EQ(this->Net(cid).LocalPlayer(), 3u);
    EXPECT_TRUE(this->Net(0).IsHost());
    EXPECT_FALSE(this->Net(bob).IsHost());
    EXPECT_TRUE(this->Net(cid).IsActive());

    // Those already there hear of each newcomer; a newcomer hears of nobody.
    EXPECT_EQ(EventsOf(this->Take(0)),
              (std::vector<std::string>{"created 2 Bob", "created 3 Cid"}));
    EXPECT_EQ(EventsOf(this->Take(bob)), (std::vector<std::string>{"created 3 Cid"}));
    EXPECT_TRUE(this->Take(cid).empty());

    const SessionDesc seen = this->Net(cid).Session();
    EXPECT_EQ(seen.instance, this->Net(0).Session().instance);
    EXPECT_EQ(seen.name, "Test game");
    EXPECT_EQ(seen.user1, kChecksum);
    EXPECT_EQ(seen.user2, 112u);
    EXPECT_EQ(seen.flags, kSessionKeepAlive);
    EXPECT_EQ(this->Net(0).Session().currentPlayers, 3u);

    // A second host cannot take the same port.
    const size_t other = this->Add();
    NetConfig config = this->Config();
    config.port = this->Net(0).Port();
    // Replaces the network Add made with port 0 by one that asks for the host's own port; the slot
    // and its log stay in step.
    this->nets[other] = this->backend.Make(config);
    EXPECT_FALSE(this->Net(other).Host(this->Desc(), "Dan"));
    EXPECT_FALSE(this->Net(0).Host(this->Desc(), "Ann")) << "already hosting";
}

TYPED_TEST(NetworkBehaviour, EnumerationFindsTheSessionWithItsUserWords) {
    this->StartHost();
    const size_t seeker = this->Add();
    Network& net = this->Net(seeker);
    EXPECT_FALSE(net.EnumSessions([](const SessionDesc*, bool) { return true; }))
        << "no provider open";
    // OpenProvider accepts neither the other kinds of provider nor an address whose port isn't a
    // number, and then answers false.
    EXPECT_FALSE(net.OpenProvider(Provider::Ipx, ""));
    EXPECT_FALSE(net.OpenProvider(Provider::Serial, ""));
    EXPECT_FALSE(net.OpenProvider(Provider::Modem, ""));
    EXPECT_FALSE(net.OpenProvider(Provider::TcpIp, "127.0.0.1:notaport"));
    ASSERT_TRUE(net.OpenProvider(Provider::TcpIp, this->Address()));

    // Each call asks again and reports what has come so far, then times out.
    std::vector<SessionDesc> found;
    std::vector<bool> timedOut;
    // The answer comes only after the host has been pumped, so early rounds may find nothing. The
    // limit of 1000 rounds keeps a missing answer from hanging the test.
    for (int i = 0; i < 1000 && found.empty(); ++i) {
        // Cleared each round so that it describes the last one alone. A round without an answer
        // gives {true}, just the time-out call; the round that finds the session gives {false,
        // true}.
        timedOut.clear();
        ASSERT_TRUE(net.EnumSessions([&](const SessionDesc* session, bool last) {
            timedOut.push_back(last);
            // The session pointer is null exactly in the time-out call, so a callback must test it
            // before use.
            EXPECT_EQ(session == nullptr, last);
            if (session)
                found.push_back(*session);
            return true;
        }));
        this->Net(0).Pump();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(timedOut, (std::vector<bool>{false, true}));
    const SessionDesc& session = found[0];
    EXPECT_EQ(session.instance, this->Net(0).Session().instance);
    EXPECT_EQ(session.name, "Test game");
    EXPECT_EQ(session.user1, kChecksum);
    EXPECT_EQ(session.user2, 112u);
    EXPECT_EQ(session.flags, kSessionKeepAlive);
    EXPECT_EQ(session.maxPlayers, kMaxPlayers);
    EXPECT_EQ(session.currentPlayers, 1u);
    EXPECT_EQ(session.address, this->Address());

    // A callback that answers false gets no time-out call.
    int calls = 0;
    // Counts the call, then answers false. With true, the time-out call would follow the session
    // and the count would be 2, as in the loop above.
    ASSERT_TRUE(net.EnumSessions([&](const SessionDesc*, bool) { return ++calls, false; }));
    EXPECT_EQ(calls, 1);

    // The address and instance found are what joining takes.
    EXPECT_EQ(this->backend.Join(this->Net(0), net, session.address, session.instance, "Bob"),
              JoinResult::Joined);
}

TYPED_TEST(NetworkBehaviour, JoinIsRefusedWithTheReason) {
    this->StartHost();
    const uint64_t instance = this->Net(0).Session().instance;
    // A port where nobody listens: a host that has closed again.
    const size_t gone = this->Add();
    // Hosting for a moment gives a port that was really in use and is free again, without guessing
    // a number. The address is read before Close, while the session still has its port.
    ASSERT_TRUE(this->Net(gone).Host(this->Desc(), "Gone"));
    const std::string goneAddress = "127.0.0.1:" + std::to_string(this->Net(gone).Port());
    this->Net(gone).Close();

    struct Case {
        const char* what;
        std::string address;
        uint64_t instance;
        JoinResult expected;
    };
    // NoSession is for a well-formed address where the wanted session isn't found, Failed for an
    // address that can't be used at all. Ports end at 65535, so 65536 is the first one too big.
    const std::vector<Case> cases{
        {"another session's instance", this->Address(), instance + 1, JoinResult::NoSession},
        {"nobody at the port", goneAddress, 0, JoinResult::NoSession},
        {"port 0", "127.0.0.1:0", 0, JoinResult::Failed},
        {"port too big", "127.0.0.1:65536", 0, JoinResult::Failed},
        {"no host", ":" + std::to_string(this->Net(0).Port()), 0, JoinResult::Failed},
    };
    for (const Case& c : cases) {
        size_t index = 0;
        EXPECT_EQ(this->JoinNew("Bob", index, c.address, c.instance), c.expected) << c.what;
        EXPECT_FALSE(this->Net(index).IsActive()) << c.what;
    }

    SessionDesc closed = this->Desc();
    // Added to the flags already there, so keep-alive stays on. The running session takes the new
    // description at once, without being hosted again.
    closed.flags |= kSessionJoinDisabled;
    ASSERT_TRUE(this->Net(0).SetSessionDesc(closed));
    size_t index = 0;
    EXPECT_EQ(this->JoinNew("Bob", index, this->Address()), JoinResult::Disabled);
    // The right instance makes no difference: a session closed to newcomers answers Disabled with
    // or without it.
    EXPECT_EQ(this->JoinNew("Bob", index, this->Address(), instance), JoinResult::Disabled);

    this->Settle();
    // None of the refused joins may leave a trace at the host, neither a player nor a "created"
    // message.
    EXPECT_EQ(PlayersOf(this->Net(0)), std::vector<std::string>{"1 Ann"});
    EXPECT_TRUE(EventsOf(this->Take(0)).empty());
}

TYPED_TEST(NetworkBehaviour, TheSeventeenthPlayerFindsTheSessionFull) {
    this->StartHost();
    // The host is player 1 and this adds 2 to 16, fifteen clients, so the session holds 16. Desc
    // leaves the limit at kMaxPlayers, which the test therefore needs to be 16.
    for (int i = 2; i <= 16; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        this->Client(name);
    }
    size_t late = 0;
    EXPECT_EQ(this->JoinNew("Late", late, this->Address()), JoinResult::Full);
    this->Settle();
    EXPECT_EQ(this->Net(0).Players().size(), 16u);
    EXPECT_EQ(this->Net(1).Players().size(), 16u);
    EXPECT_EQ(this->Net(15).Players().back().name, "P16");

    // A place comes free when somebody leaves.
    this->nets[5].reset();
    this->Settle();
    EXPECT_EQ(this->JoinNew("Late", late, this->Address()), JoinResult::Joined);
    // The refused attempt used up no id either: 16 was the last one given, so the next is 17
    // although P6's number is free.
    EXPECT_EQ(this->Net(late).LocalPlayer(), 17u) << "ids are not used again";
}

// The host asks its check before it passes a client's message on: what the
// check refuses still reaches the host (which refuses and logs it itself)
// and nobody else, sent to all or to one player alike.
TYPED_TEST(NetworkBehaviour, TheHostPassesOnOnlyWhatItsCheckAllows) {
    const auto [bob, cid] = this->StartThree();
    std::vector<std::string> asked;
    // Called in the host's thread of control as it receives, so asked is filled during Settle and
    // not by the Send calls.
    this->Net(0).SetRelayCheck([&](PlayerId from, const std::vector<uint8_t>& bytes) {
        asked.push_back(std::to_string(from) + ":" + std::string(bytes.begin(), bytes.end()));
        // The test for empty comes first because an empty message has no first byte to look at.
        return bytes.empty() || bytes[0] != 'X';
    });
    const PlayerId cidId = this->Net(cid).LocalPlayer();
    for (const char* text : {"ok1", "Xbad"})
        ASSERT_TRUE(this->Net(bob).Send(text, std::string(text).size()));
    // Answers true although the host will refuse to pass it on: the sender isn't told of the
    // refusal.
    ASSERT_TRUE(this->Net(bob).SendTo(cidId, "Xto", 3));
    ASSERT_TRUE(this->Net(bob).SendTo(cidId, "okto", 4));
    this->Settle();
    // The host's log has the two messages sent to all, the refused one included. The two for Cid
    // alone aren't in it, though the check was asked about both.
    EXPECT_EQ(DataOf(this->Take(0)), (std::vector<std::string>{"2:ok1", "2:Xbad"}));
    EXPECT_EQ(DataOf(this->Take(cid)), (std::vector<std::string>{"2:ok1", "2:okto"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"2:ok1", "2:Xbad", "2:Xto", "2:okto"}));
    // The host's own messages are its own: never asked about.
    ASSERT_TRUE(this->Net(0).Send("Xhost", 5));
    this->Settle();
    EXPECT_EQ(DataOf(this->Take(bob)), std::vector<std::string>{"1:Xhost"});
    EXPECT_EQ(asked.size(), 4u);
}

TYPED_TEST(NetworkBehaviour, SendReachesEveryOtherPlayerOnceInOrder) {
    const auto [bob, cid] = this->StartThree();

    const std::vector<std::pair<size_t, char>> senders{{0, 'h'}, {bob, 'b'}, {cid, 'c'}};
    for (int n = 0; n < 5; ++n)
        for (const auto& [index, letter] : senders) {
            // A char plus a string, which gives "h0", "b3" and so on.
            const std::string text = letter + std::to_string(n);
            ASSERT_TRUE(this->Net(index).Send(text.data(), text.size()));
        }
    this->Settle();

    // Picks one sender's messages by the letter at position 2, as in "2:b0"; this works only while
    // player ids have a single digit.
    auto only = [](const std::vector<std::string>& texts, char from) {
        std::vector<std::string> picked;
        for (const std::string& t : texts)
            if (t[2] == from)
                picked.push_back(t);
        return picked;
    };
    const std::vector<std::string> fromHost{"1:h0", "1:h1", "1:h2", "1:h3", "1:h4"};
    const std::vector<std::string> fromBob{"2:b0", "2:b1", "2:b2", "2:b3", "2:b4"};
    const std::vector<std::string> fromCid{"3:c0", "3:c1", "3:c2", "3:c3", "3:c4"};
    const auto atHost = DataOf(this->Take(0));
    const auto atBob = DataOf(this->Take(bob));
    const auto atCid = DataOf(this->Take(cid));
    // Two other senders with five messages each. The count together with the exact lists below
    // rules out duplicates and copies of one's own messages. The order between senders is left to
    // the next test.
    EXPECT_EQ(atHost.size(), 10u);
    EXPECT_EQ(only(atHost, 'b'), fromBob);
    EXPECT_EQ(only(atHost, 'c'), fromCid);
    EXPECT_EQ(atBob.size(), 10u);
    EXPECT_EQ(only(atBob, 'h'), fromHost);
    EXPECT_EQ(only(atBob, 'c'), fromCid);
    EXPECT_EQ(atCid.size(), 10u);
    EXPECT_EQ(only(atCid, 'h'), fromHost);
    EXPECT_EQ(only(atCid, 'b'), fromBob);

    // Sizes at the edges: nothing, and the largest message.
    std::vector<uint8_t> largest(kMaxMessageSize);
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<uint8_t>(i * 7 + 3);
    ASSERT_TRUE(this->Net(bob).Send(nullptr, 0));
    ASSERT_TRUE(this->Net(bob).Send(largest.data(), largest.size()));
    EXPECT_FALSE(this->Net(bob).Send(largest.data(), kMaxMessageSize + 1));
    this->Settle();
    for (size_t i : {size_t{0}, cid}) {
        const std::vector<Message> log = this->Take(i);
        // Exactly two: an empty message is still delivered as a message, and the one a byte too
        // large reached nobody.
        ASSERT_EQ(log.size(), 2u) << i;
        EXPECT_TRUE(log[0].data.empty());
        EXPECT_EQ(log[1].data, largest);
        EXPECT_EQ(log[1].player, 2u);
    }
    EXPECT_TRUE(this->Take(bob).empty());
}

// Clients' messages pass the host, which forwards them as they arrive and
// sends its own in between: every client sees the host's order, less its
// own messages.
TYPED_TEST(NetworkBehaviour, TheHostsOrderIsEverybodysOrder) {
    const auto [bob, cid] = this->StartThree();

    std::vector<std::string> hostOrder;
    for (int n = 0; n < 6; ++n) {
        const std::string b = "b" + std::to_string(n);
        const std::string c = "c" + std::to_string(n);
        ASSERT_TRUE(this->Net(bob).Send(b.data(), b.size()));
        ASSERT_TRUE(this->Net(cid).Send(c.data(), c.size()));
        // The pause in every second round gives messages time to reach the host before it reads;
        // in the others some may come after its own is sent. So the orders vary from run to run,
        // and the host's record is the only expectation.
        if (n % 2 == 1)
            std::this_thread::sleep_for(2ms);
        Message message;
        // Reads only what is there now. Settle would wait until all had arrived and so take away
        // the interleaving this test is about.
        while (this->Net(0).Receive(message))
            this->logs[0].push_back(std::move(message));
        const std::string h = "h" + std::to_string(n);
        ASSERT_TRUE(this->Net(0).Send(h.data(), h.size()));
        // What the host read goes into the record before its own message, since it was passed on
        // before that was sent.
        for (const std::string& text : DataOf(this->Take(0)))
            hostOrder.push_back(text);
        hostOrder.push_back("1:" + h);
    }
    this->Settle();
    for (const std::string& text : DataOf(this->Take(0)))
        hostOrder.push_back(text);
    // Three players with six messages each. Every client should then see 12, all but its own six.
    ASSERT_EQ(hostOrder.size(), 18u);

    // The id is compared with the first character, so this too relies on ids of one digit.
    for (const auto& [index, id] : {std::pair<size_t, char>{bob, '2'}, {cid, '3'}}) {
        std::vector<std::string> expected;
        for (const std::string& text : hostOrder)
            if (text[0] != id)
                expected.push_back(text);
        EXPECT_EQ(DataOf(this->Take(index)), expected) << index;
    }
}

TYPED_TEST(NetworkBehaviour, SendToReachesThatPlayerOnly) {
    const auto [bob, cid] = this->StartThree();

    struct Case {
        size_t from;
        PlayerId to;
        const char* text;
    };
    // The sender is an index into nets, the receiver a player id: Bob is index 1 but player 2. One
    // case for each direction: host to client, client to client, client to host.
    const std::vector<Case> cases{
        {0, 2, "host to bob"}, {bob, 3, "bob to cid"}, {cid, 1, "cid to host"}};
    for (const Case& c : cases)
        ASSERT_TRUE(this->Net(c.from).SendTo(c.to, c.text, std::string(c.text).size())) << c.text;
    EXPECT_FALSE(this->Net(bob).SendTo(2, "me", 2)) << "not to oneself";
    EXPECT_FALSE(this->Net(bob).SendTo(99, "who", 3)) << "not to an unknown player";
    std::vector<uint8_t> tooLarge(kMaxMessageSize + 1);
    EXPECT_FALSE(this->Net(0).SendTo(2, tooLarge.data(), tooLarge.size()));
    this->Settle();

    // Bob's message to Cid isn't in the host's log, and the refused calls above left nothing
    // anywhere.
    EXPECT_EQ(DataOf(this->Take(0)), std::vector<std::string>{"3:cid to host"});
    EXPECT_EQ(DataOf(this->Take(bob)), std::vector<std::string>{"1:host to bob"});
    EXPECT_EQ(DataOf(this->Take(cid)), std::vector<std::string>{"2:bob to cid"});
}

TYPED_TEST(NetworkBehaviour, LeavingKilledAndRemovedPlayersAreReportedDestroyed) {
    this->StartHost("Ann");
    const size_t bob = this->Client("Bob");
    const size_t cid = this->Client("Cid");
    const size_t dan = this->Client("Dan");
    const size_t eve = this->Client("Eve");
    this->Settle();
    for (size_t i = 0; i < this->nets.size(); ++i)
        this->Take(i);

    // Bob's last words arrive before his departure.
    ASSERT_TRUE(this->Net(bob).Send("bye", 3));
    // Follows the Send at once, with nothing received in between, so Close must not throw away
    // what is still on its way out. At Bob's end the session is over immediately, players
    // included.
    this->Net(bob).Close();
    EXPECT_FALSE(this->Net(bob).IsActive());
    EXPECT_TRUE(this->Net(bob).Players().empty());
    this->Settle();
    // Read without taking, because the loop that follows still needs the same log for the
    // "destroyed" message.
    EXPECT_EQ(DataOf(this->logs[cid]), std::vector<std::string>{"2:bye"});
    for (size_t i : {size_t{0}, cid, dan, eve})
        EXPECT_EQ(EventsOf(this->Take(i)), std::vector<std::string>{"destroyed 2 Bob Closed"}) << i;

    // Killed: the program is gone without a word.
    this->nets[cid].reset();
    this->Settle();
    for (size_t i : {size_t{0}, dan, eve})
        EXPECT_EQ(EventsOf(this->Take(i)), std::vector<std::string>{"destroyed 3 Cid Closed"}) << i;

    // Removed by the host: the others are told, the removed one loses the
    // session and learns why (its player then says so, not that the host is
    // gone). What the host sent it before, read in the same breath as its
    // removal, still comes from the host.
    EXPECT_FALSE(this->Net(eve).DestroyPlayer(4)) << "only the host removes others";
    ASSERT_TRUE(this->Net(0).SendTo(4, "go", 2));
    ASSERT_TRUE(this->Net(0).DestroyPlayer(4));
    EXPECT_FALSE(this->Net(0).DestroyPlayer(4));
    // Dan is left unpolled, so the message and his removal are both waiting when the loop below
    // begins to read.
    this->Settle({dan});
    EXPECT_EQ(EventsOf(this->Take(0)), std::vector<std::string>{"destroyed 4 Dan Removed"});
    EXPECT_EQ(EventsOf(this->Take(eve)), std::vector<std::string>{"destroyed 4 Dan Removed"});
    std::vector<std::string> hosts;
    // Uses real time, since the test's own clock stands still here and would never end the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool lost = false; !lost && std::chrono::steady_clock::now() < deadline;) {
        Message message;
        if (!this->Net(dan).Receive(message)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Notes the host's id right after each message. The expected "1", "1", "0" means the host
        // is still known after the data and after its own "destroyed", and is gone only with
        // SessionLost.
        hosts.push_back(std::to_string(this->Net(dan).HostPlayer()));
        lost = message.kind == MessageKind::SessionLost;
        this->logs[dan].push_back(std::move(message));
    }
    EXPECT_EQ(DataOf(this->logs[dan]), std::vector<std::string>{"1:go"});
    EXPECT_EQ(EventsOf(this->Take(dan)),
              (std::vector<std::string>{"destroyed 1 Ann Removed", "lost Removed"}));
    EXPECT_EQ(hosts, (std::vector<std::string>{"1", "1", "0"}));
    EXPECT_FALSE(this->Net(dan).IsActive());
    EXPECT_EQ(PlayersOf(this->Net(0)), (std::vector<std::string>{"1 Ann", "5 Eve"}));
    EXPECT_EQ(PlayersOf(this->Net(eve)), (std::vector<std::string>{"1 Ann", "5 Eve"}));

    // A client that ends its own player leaves.
    ASSERT_TRUE(this->Net(eve).DestroyPlayer(5));
    EXPECT_FALSE(this->Net(eve).IsActive());
    this->Settle();
    EXPECT_EQ(EventsOf(this->Take(0)), std::vector<std::string>{"destroyed 5 Eve Closed"});
}

TYPED_TEST(NetworkBehaviour, ALostHostMeansTheSessionIsLost) {
    this->StartHost("Ann");
    const size_t bob = this->Client("Bob");
    const size_t cid = this->Client("Cid");
    this->Settle();
    // Only Bob has something to drop, the news of Cid. Cid joined last and heard of nobody.
    this->Take(bob);

    ASSERT_TRUE(this->Net(0).Send("last", 4));
    // Ends the host right after its Send; the message must still arrive, and before the news of
    // the loss. Settle passes over the empty slot.
    this->nets[0].reset();
    this->Settle();
    for (size_t i : {bob, cid}) {
        const std::vector<Message> log = this->Take(i);
        EXPECT_EQ(DataOf(log), std::vector<std::string>{"1:last"}) << i;
        EXPECT_EQ(EventsOf(log),
                  (std::vector<std::string>{"destroyed 1 Ann Closed", "lost Closed"}))
            << i;
        // Guards the call to back(), which needs at least one entry.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind, MessageKind::SessionLost);
        EXPECT_FALSE(this->Net(i).IsActive());
        EXPECT_FALSE(this->Net(i).Send("x", 1));
    }
}

TYPED_TEST(NetworkBehaviour, KeepAliveDropsASilentPeerAfterTenSeconds) {
    const auto [bob, cid] = this->StartThree();

    // Everybody polling: nobody is dropped, however long.
    this->Advance(30, {});
    for (size_t i : {size_t{0}, bob, cid})
        EXPECT_TRUE(this->Take(i).empty()) << i;

    // Cid speaks once more, then stops polling: ten seconds later the host
    // drops him.
    ASSERT_TRUE(this->Net(cid).Send("zzz", 3));
    this->Settle();
    for (size_t i : {size_t{0}, bob})
        EXPECT_EQ(DataOf(this->Take(i)), std::vector<std::string>{"3:zzz"});
    // Nine seconds are short of the limit of ten; the three that follow make twelve, past it with
    // some room for when the silence began to count.
    this->Advance(9, {cid});
    EXPECT_TRUE(this->Take(0).empty()) << "not yet";
    this->Advance(3, {cid});
    EXPECT_EQ(EventsOf(this->Take(0)), std::vector<std::string>{"destroyed 3 Cid TimedOut"});
    EXPECT_EQ(EventsOf(this->Take(bob)), std::vector<std::string>{"destroyed 3 Cid TimedOut"});
    this->Settle();
    // Cid, polled again, finds that the host has ended the connection, so he reads Closed where
    // the others read TimedOut.
    EXPECT_EQ(EventsOf(this->Take(cid)),
              (std::vector<std::string>{"destroyed 1 Ann Closed", "lost Closed"}));

    // The host stops polling: Bob gives up on it.
    this->Advance(12, {0});
    EXPECT_EQ(EventsOf(this->Take(bob)),
              (std::vector<std::string>{"destroyed 1 Ann TimedOut", "lost TimedOut"}));
}

// The player who chooses to keep waiting for a silent player holds it for
// another whole time-out, counted from the choice: the host for a client,
// a client for its host. Another player's silence keeps its own count.
TYPED_TEST(NetworkBehaviour, KeepingWaitingHoldsASilentPeerForAnotherTimeOut) {
    const auto [bob, cid] = this->StartThree();
    constexpr PlayerId kAnn = 1;
    constexpr PlayerId kCid = 3;
    // The choice falls at 8 s, so the limit moves from 10 s to 18 s. At 17 s Cid is still there;
    // at 20 s, 12 s after the choice, he is dropped.
    this->Advance(8, {cid});
    this->Net(0).KeepWaitingFor(kCid);
    this->Net(0).KeepWaitingFor(77); // nobody: nothing happens
    this->Advance(9, {cid});
    EXPECT_TRUE(this->Take(0).empty()) << "17 s of silence, 9 s after the choice";
    this->Advance(3, {cid});
    EXPECT_EQ(EventsOf(this->Take(0)), std::vector<std::string>{"destroyed 3 Cid TimedOut"});
    this->Settle();
    for (size_t i : {bob, cid})
        this->Take(i);

    // Bob waits on for his silent host.
    this->Advance(8, {0});
    this->Net(bob).KeepWaitingFor(kAnn);
    this->Advance(9, {0});
    EXPECT_TRUE(this->Take(bob).empty());
    this->Advance(3, {0});
    EXPECT_EQ(EventsOf(this->Take(bob)),
              (std::vector<std::string>{"destroyed 1 Ann TimedOut", "lost TimedOut"}));
}

TYPED_TEST(NetworkBehaviour, ChatGroupsAreKeptLocally) {
    this->StartHost("Ann");
    const size_t bob = this->Client("Bob");
    const size_t cid = this->Client("Cid");
    this->Settle();

    Network& host = this->Net(0);
    const GroupId group = host.CreateGroup();
    // 0 is never a group's id: CreateGroup answers it when it fails, as the end of this test
    // shows.
    ASSERT_NE(group, 0u);
    EXPECT_NE(host.CreateGroup(), group);
    EXPECT_TRUE(host.AddPlayerToGroup(group, 3));
    EXPECT_TRUE(host.AddPlayerToGroup(group, 1));
    EXPECT_TRUE(host.AddPlayerToGroup(group, 2));
    EXPECT_FALSE(host.AddPlayerToGroup(group, 9)) << "no such player";
    EXPECT_FALSE(host.AddPlayerToGroup(group + 100, 2)) << "no such group";
    // Added as 3, 1, 2 but listed by rising id. The two refused calls changed nothing.
    EXPECT_EQ(host.GroupPlayers(group), (std::vector<PlayerId>{1, 2, 3}));
    EXPECT_TRUE(this->Net(bob).GroupPlayers(group).empty()) << "groups are not shared";

    EXPECT_TRUE(host.DeletePlayerFromGroup(group, 1));
    EXPECT_FALSE(host.DeletePlayerFromGroup(group, 1));
    this->nets[cid].reset();
    this->Settle();
    EXPECT_EQ(host.GroupPlayers(group), std::vector<PlayerId>{2})
        << "a departed player leaves its groups";

    EXPECT_TRUE(host.DestroyGroup(group));
    EXPECT_FALSE(host.DestroyGroup(group));
    // An unknown group gives an empty list, the same as a group with no players.
    EXPECT_TRUE(host.GroupPlayers(group).empty());

    host.Close();
    EXPECT_EQ(host.CreateGroup(), 0u) << "no groups outside a session";
}

// ---- The hub itself ---------------------------------------------------------

TEST(LoopbackHub, NetworksOutliveTheirHub) {
    std::unique_ptr<Network> host;
    std::unique_ptr<Network> client;
    {
        LoopbackHub hub;
        host = hub.CreateNetwork();
        client = hub.CreateNetwork();
        ASSERT_TRUE(host->Host(SessionDesc{}, "Ann"));
        ASSERT_EQ(client->Join("127.0.0.1:" + std::to_string(host->Port()), 0, "Bob"),
                  JoinResult::Joined);
    }
    ASSERT_TRUE(client->Send("still here", 10));
    Message message;
    // Receives at once, without settling: the hub delivers within the call to Send. Bob's arrival
    // has been waiting since the join and comes out first.
    ASSERT_TRUE(host->Receive(message));
    EXPECT_EQ(message.kind, MessageKind::PlayerCreated);
    ASSERT_TRUE(host->Receive(message));
    EXPECT_EQ(std::string(message.data.begin(), message.data.end()), "still here");
}

TEST(LoopbackHub, EnumerationWithoutAnAddressFindsEverySessionOfTheHub) {
    LoopbackHub hub;
    std::vector<std::unique_ptr<Network>> hosts;
    NetConfig anyPort;
    // Both hosts are on one hub and need different ports, as a port in use can't be hosted on
    // again.
    anyPort.port = 0;
    for (const char* name : {"First", "Second"}) {
        hosts.push_back(hub.CreateNetwork(anyPort));
        SessionDesc desc;
        desc.name = name;
        ASSERT_TRUE(hosts.back()->Host(desc, "Ann"));
    }
    std::unique_ptr<Network> seeker = hub.CreateNetwork();
    ASSERT_TRUE(seeker->OpenProvider(Provider::TcpIp, ""));
    // Each call both asks the hosts anew and reports the answers that have come so far. The null
    // session of the time-out call is left out.
    auto names = [&] {
        std::vector<std::string> found;
        seeker->EnumSessions([&](const SessionDesc* s, bool) {
            if (s)
                found.push_back(s->name);
            return true;
        });
        return found;
    };
    EXPECT_TRUE(names().empty()) << "the hosts have not answered yet";
    // A host answers only when it is run. After this the second call finds both, in the order in
    // which they were created and pumped.
    for (auto& host : hosts)
        host->Pump();
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "Second"}));
}

} // namespace
