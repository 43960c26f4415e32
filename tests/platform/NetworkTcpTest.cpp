// The TCP back-end on the wire: the frame reader and payload checks, and
// peers that misbehave - a client that sends garbage, cut or oversized
// frames or floods the host, a newcomer that never says hello, a host that
// sends garbage. Everything runs over 127.0.0.1 on ports the system picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/NetFraming.h"
#include "platform/Network.h"
#include "platform/TcpClient.h"
#include "tests/platform/NetTestSupport.h"

namespace {

using namespace platform::net;
using namespace platform::net::wire;
using namespace std::chrono_literals;
using platform::TcpConnection;
using platform::TcpListener;

// Time-out of a plain connection's send.
constexpr int kSendMs = 10000;

// Kind and sender go in as given, which lets the tests build well-formed frames that an honest
// peer would not send.
std::vector<uint8_t> FrameBytes(FrameKind kind, PlayerId sender,
                                const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> bytes;
    AppendFrame(bytes, kind, sender, payload);
    return bytes;
}

std::vector<uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// A frame head that claims length bytes of payload.
std::vector<uint8_t> Head(uint32_t length, uint8_t kind, PlayerId sender) {
    // Length and sender go out lowest byte first, so Head(5, 0x99, 1) gives 05 00 00 00 99 01 00
    // 00 00. The kind is a plain byte to allow values outside FrameKind, and no payload follows,
    // whatever the length claims.
    std::vector<uint8_t> head;
    for (int i = 0; i < 4; ++i)
        head.push_back(static_cast<uint8_t>(length >> (8 * i)));
    head.push_back(kind);
    for (int i = 0; i < 4; ++i)
        head.push_back(static_cast<uint8_t>(sender >> (8 * i)));
    return head;
}

// The first argument is taken by value, so the caller's bytes stay as they were.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Takes exactly one frame off the connection: first the head, then as many bytes as the head
// announces. Nothing of a following frame is consumed, so calls can follow one another. A time-out
// or a closed connection answers false.
bool ReadFrame(TcpConnection& tcp, Frame& frame) {
    std::vector<uint8_t> head(kHeadSize);
    if (!tcp.ReceiveExact(head.data(), head.size(), 3000))
        return false;
    // The fourth byte is widened to unsigned before its shift, because a value of 128 or more
    // moved up by 24 bits would not fit a signed int.
    const uint32_t length =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
    // The length comes from the other side, so it is bounded before a buffer of that size is
    // allocated.
    if (length > kMaxFramePayload)
        return false;
    std::vector<uint8_t> payload(length);
    if (length > 0 && !tcp.ReceiveExact(payload.data(), payload.size(), 3000))
        return false;
    // The raw bytes go through the real reader to fill the frame, so kind and length are checked
    // here by the same rules as in the network code.
    FrameReader reader;
    reader.Append(head.data(), head.size());
    reader.Append(payload.data(), payload.size());
    return reader.Next(frame) == FrameReader::Status::Frame;
}

using nettest::Describe;
using nettest::ReasonName;

// The large message of the index, whose bytes tell where they stand.
std::vector<uint8_t> LargePattern(size_t index) {
    // Each message is one byte shorter than the one before, and the index also shifts the content:
    // message 0 starts 0, 13, 26 and message 1 starts 1, 14, 27. Swapped messages therefore differ
    // in both length and bytes.
    std::vector<uint8_t> bytes(kMaxMessageSize - index);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + index);
    return bytes;
}
// About 10 MB of them: more than a connection whose reader rests holds.
constexpr size_t kLargeMessages = 160;

// ---- Frames and payloads ----------------------------------------------------

TEST(NetFrames, AStreamCutAnywhereGivesTheSameFrames) {
    std::vector<uint8_t> stream;
    AppendFrame(stream, FrameKind::Data, 2, Text("first"));
    AppendFrame(stream, FrameKind::KeepAlive, 3, {});
    AppendFrame(stream, FrameKind::DataTo, 4, EncodeDataTo({2, Text("second")}));

    // The steps cut inside a head, exactly after the 9 bytes of one, one byte past it, and not at
    // all.
    for (size_t step : {size_t{1}, size_t{2}, size_t{9}, size_t{10}, stream.size()}) {
        FrameReader reader;
        std::vector<std::string> seen;
        for (size_t at = 0; at < stream.size(); at += step) {
            // The last piece may be shorter: the stream has 14 + 9 + 19 = 42 bytes, so a step of
            // 10 ends with a piece of 2.
            reader.Append(stream.data() + at, std::min(step, stream.size() - at));
            Frame frame;
            // One append can complete several frames, all three when the stream comes in one
            // piece, so the reader is drained before the next piece.
            while (reader.Next(frame) == FrameReader::Status::Frame)
                seen.push_back(std::to_string(static_cast<int>(frame.kind)) + "/" +
                               std::to_string(frame.sender) + "/" +
                               std::to_string(frame.payload.size()));
        }
        // The DataTo payload counts 10 bytes: four for the receiver's id and six for the text.
        EXPECT_EQ(seen, (std::vector<std::string>{"6/2/5", "8/3/0", "7/4/10"})) << "step " << step;
        EXPECT_FALSE(reader.HasPartial());
    }
}

TEST(NetFrames, ABadHeadIsAnErrorBeforeItsPayloadArrives) {
    struct Case {
        const char* what;
        std::vector<uint8_t> head;
        FrameReader::Status status;
        FrameReader::Fault fault;
    };
    // The first two cases stand on either side of the length limit: a head that claims the maximum
    // merely waits for its payload, one byte more is an error at once. The payload is never sent,
    // so the verdict has to come from the head alone.
    const std::vector<Case> cases{
        {"the longest frame", Head(kMaxFramePayload, 6, 2), FrameReader::Status::NeedMore,
         FrameReader::Fault::None},
        {"one byte longer", Head(kMaxFramePayload + 1, 6, 2), FrameReader::Status::Error,
         FrameReader::Fault::TooLong},
        {"length 4 GiB", Head(0xFFFFFFFFu, 6, 2), FrameReader::Status::Error,
         FrameReader::Fault::TooLong},
        {"kind 0", Head(0, 0, 2), FrameReader::Status::Error, FrameReader::Fault::UnknownKind},
        {"kind 11", Head(0, 11, 2), FrameReader::Status::Error, FrameReader::Fault::UnknownKind},
        {"kind 255", Head(3, 255, 2), FrameReader::Status::Error, FrameReader::Fault::UnknownKind},
        {"half a head", {1, 0, 0}, FrameReader::Status::NeedMore, FrameReader::Fault::None},
    };
    for (const Case& c : cases) {
        FrameReader reader;
        reader.Append(c.head.data(), c.head.size());
        Frame frame;
        EXPECT_EQ(reader.Next(frame), c.status) << c.what;
        EXPECT_EQ(reader.GetFault(), c.fault) << c.what;
        // After a bad head there is no telling where the next frame begins, so the reader must not
        // pick up again even when a valid frame follows.
        if (c.status == FrameReader::Status::Error) {
            const std::vector<uint8_t> good = FrameBytes(FrameKind::KeepAlive, 2, {});
            reader.Append(good.data(), good.size());
            EXPECT_EQ(reader.Next(frame), FrameReader::Status::Error)
                << c.what << ": an error stays";
        }
    }
}

TEST(NetFrames, PayloadsWithWrongLengthsCountsOrValuesAreRefused) {
    Welcome welcome;
    welcome.you = 2;
    welcome.host = 1;
    welcome.session.instance = 99;
    welcome.session.name = "Game";
    welcome.players = {{1, "Ann"}, {2, "Bob"}};
    // This encoding is the base of the bad ones below, each of which spoils it in one way. It is
    // decoded first to show that it is accepted, so that a later refusal is due to the change.
    const std::vector<uint8_t> good = EncodeWelcome(welcome);
    Welcome decoded;
    ASSERT_TRUE(DecodeWelcome(good, decoded));
    EXPECT_EQ(decoded.players.size(), 2u);
    EXPECT_EQ(decoded.players[1].name, "Bob");

    // The change works on a copy, so one case does not leak into the next.
    auto with = [&](auto change) {
        Welcome w = welcome;
        change(w);
        return EncodeWelcome(w);
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t count) {
        bytes.resize(bytes.size() - count);
        return bytes;
    };
    // The name's length field sits after you, host and the instance.
    std::vector<uint8_t> nameTooLong = good;
    // The offset is 4 + 4 + 8 = 16. Lowest byte first, FF 00 claims a name of 255 bytes where
    // "Game" has four.
    nameTooLong[16] = 0xFF;
    nameTooLong[17] = 0x00;
    std::vector<uint8_t> countTooHigh = good;
    // The index skips the 16 bytes before the name, its 2-byte length, its 4 letters and the 20
    // bytes after it, which makes 42. The count then claims three players where two are encoded.
    countTooHigh[16 + 2 + 4 + 20] = 3; // the player count

    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
    };
    const std::vector<Case> welcomes{
        {"one byte short", cut(good, 1)},
        {"one byte more", Join(good, {0})},
        {"a name longer than the payload", nameTooLong},
        {"more players counted than sent", countTooHigh},
        {"a player twice", with([](Welcome& w) {
             // You and the host are both present and no id goes down, so the repeated 1 is the one
             // thing wrong: the ids have to rise strictly.
             w.players = {{1, "Ann"}, {1, "Ann"}, {2, "Bob"}};
         })},
        {"players out of order", with([](Welcome& w) {
             w.players = {{2, "Bob"}, {1, "Ann"}};
         })},
        {"you not among the players", with([](Welcome& w) { w.you = 3; })},
        {"you are the host", with([](Welcome& w) { w.you = 1; })},
        {"player id 0", with([](Welcome& w) {
             // The ids rise and the needed players are there, which leaves the id 0 as the reason
             // for the refusal.
             w.players = {{0, "Zed"}, {1, "Ann"}, {2, "Bob"}};
         })},
        {"more players than the maximum", with([](Welcome& w) { w.session.maxPlayers = 1; })},
        {"a maximum above 16", with([](Welcome& w) { w.session.maxPlayers = 17; })},
        {"no instance", with([](Welcome& w) { w.session.instance = 0; })},
    };
    for (const Case& c : welcomes)
        EXPECT_FALSE(DecodeWelcome(c.payload, decoded)) << c.what;

    std::vector<uint8_t> wrongMagic = EncodeHello({0, "Bob"});
    // One flipped bit in the first byte is enough for a refusal, while the rest of the hello stays
    // valid.
    wrongMagic[0] ^= 1;
    std::vector<uint8_t> wrongVersion = EncodeHello({0, "Bob"});
    wrongVersion[4] = 2;
    Hello hello;
    EXPECT_TRUE(DecodeHello(EncodeHello({7, std::string(kMaxNameLength, 'n')}), hello));
    EXPECT_EQ(hello.instance, 7u);
    // A longer name is cut, not a reason to leave the joiner unanswered.
    for (size_t length : {kMaxNameLength + 1, size_t{10000}}) {
        Hello plain{7, std::string(length, 'n')};
        // The hello is encoded with an empty name, its two length bytes are taken off, and length
        // and name are put on by hand. The bytes thus carry the full name whatever the encoder
        // does with long ones; a length of 10000 is written as 10 27 in hex.
        std::vector<uint8_t> bytes = EncodeHello({7, ""});
        bytes.resize(bytes.size() - 2);
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.push_back(static_cast<uint8_t>(length >> 8));
        bytes.insert(bytes.end(), plain.name.begin(), plain.name.end());
        ASSERT_TRUE(DecodeHello(bytes, hello)) << length;
        EXPECT_EQ(hello.name, std::string(kMaxNameLength, 'n')) << length;
    }
    EXPECT_FALSE(DecodeHello(wrongMagic, hello));
    EXPECT_FALSE(DecodeHello(wrongVersion, hello));

    JoinResult reason;
    EXPECT_TRUE(DecodeRefuse(EncodeRefuse(JoinResult::Full), reason));
    // Joined is a JoinResult but no reason to refuse, so a refusal that carries it is malformed,
    // just as an empty one is.
    EXPECT_FALSE(DecodeRefuse(EncodeRefuse(JoinResult::Joined), reason));
    EXPECT_FALSE(DecodeRefuse({}, reason));
    PlayerLeft left;
    // A departure needs a real reason and a real player: None, the unknown value 99 and the player
    // id 0 are each turned down.
    EXPECT_FALSE(DecodePlayerLeft(EncodePlayerLeft({3, DropReason::None}), left));
    EXPECT_FALSE(DecodePlayerLeft({3, 0, 0, 0, 99}, left));
    EXPECT_FALSE(DecodePlayerLeft(EncodePlayerLeft({0, DropReason::Closed}), left));
    DataTo data;
    // Three bytes cannot hold the four-byte id of the receiver.
    EXPECT_FALSE(DecodeDataTo({2, 0, 0}, data));
    EXPECT_FALSE(DecodeDataTo(EncodeDataTo({0, Text("x")}), data));
    // The limit applies to the text without the receiver's id, and this text is one byte over it.
    EXPECT_FALSE(DecodeDataTo(EncodeDataTo({2, std::vector<uint8_t>(kMaxMessageSize + 1)}), data));
    EnumReply reply{0, welcome.session};
    EnumReply decodedReply;
    EXPECT_FALSE(DecodeEnumReply(EncodeEnumReply(reply), decodedReply)) << "port 0";
    // Only the port changes between the refused and the accepted reply, which shows that port 0
    // was the one objection.
    reply.port = 5;
    EXPECT_TRUE(DecodeEnumReply(EncodeEnumReply(reply), decodedReply));
    EXPECT_FALSE(DecodeEnumReply(cut(EncodeEnumReply(reply), 1), decodedReply));
    Frame frame;
    // On a stream the extra byte would be the start of the next frame. A datagram has no next
    // frame, so the byte spoils it.
    EXPECT_FALSE(
        DecodeDatagram(Join(FrameBytes(FrameKind::EnumQuery, 0, EncodeEnumQuery()), {0}), frame))
        << "a datagram is one frame, nothing more";
}

TEST(NetFrames, Addresses) {
    struct Case {
        std::string address;
        bool ok;
        std::string host;
        uint16_t port;
    };
    const std::vector<Case> cases{
        {"127.0.0.1:2345", true, "127.0.0.1", 2345},
        {"127.0.0.1", true, "127.0.0.1", 7000},
        {"localhost:65535", true, "localhost", 65535},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:123456", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.0.0.1:1x", false, "", 0},
        {":2345", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        uint16_t port = 0;
        // 7000 is the default, used when the address has no colon. A colon with nothing behind it
        // is an error, not a request for the default. Host and port are compared only after a
        // success, so nothing is promised about them after a failure.
        EXPECT_EQ(ParseAddress(c.address, 7000, host, port), c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.address;
            EXPECT_EQ(port, c.port) << c.address;
        }
    }
}

// ---- Misbehaving peers --------------------------------------------------------

class NetworkTcp : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so tests do not collide. The clock reads the
    // fixture's now, which moves only when a test moves it; slow machines thus cannot trigger a
    // time limit that runs on it. The callback holds this, so a network made from the config must
    // not outlive the fixture.
    NetConfig Config() {
        NetConfig config;
        config.port = 0;
        config.bindAddress = "127.0.0.1";
        config.joinTimeoutMs = 3000;
        config.clock = [this] { return now.load(); };
        return config;
    }

    void StartHost(NetConfig config) {
        // The assignment destroys a host left from an earlier case, so tests that loop over cases
        // start each with a fresh session. The host itself becomes player 1 and the joiners are
        // numbered from 2.
        host = CreateTcpNetwork(std::move(config));
        SessionDesc desc;
        desc.name = "Test game";
        desc.flags = kSessionKeepAlive;
        ASSERT_TRUE(host->Host(desc, "Ann"));
    }

    // The config asked for port 0, so the real port is known only once the host is listening;
    // StartHost has to come first.
    std::string Address() const { return "127.0.0.1:" + std::to_string(host->Port()); }

    // A well-behaved client, joined while a thread runs the host.
    std::unique_ptr<Network> Client(const std::string& name) {
        auto client = CreateTcpNetwork(Config());
        EXPECT_EQ(nettest::JoinWhileHostRuns(*host, *client, Address(), 0, name),
                  JoinResult::Joined);
        return client;
    }

    // A plain connection that says hello and reads its welcome; answers its id.
    PlayerId RawJoin(TcpConnection& raw, const std::string& name) {
        raw.Connect("127.0.0.1", host->Port(), 3000);
        EXPECT_TRUE(raw.IsOpen());
        const std::vector<uint8_t> hello = FrameBytes(FrameKind::Hello, 0, EncodeHello({0, name}));
        EXPECT_TRUE(raw.SendAll(hello.data(), hello.size(), kSendMs));
        // The count is taken before the first pump below, so the wait ends with the join that this
        // hello causes. The number of rounds is limited so that a refused hello fails the test
        // instead of hanging it.
        const size_t before = host->Players().size();
        for (int i = 0; i < 3000 && host->Players().size() == before; ++i) {
            host->Pump();
            std::this_thread::sleep_for(1ms);
        }
        Frame frame;
        Welcome welcome;
        // The welcome is read only after the host was pumped. Both ends run on this thread, so
        // reading earlier would wait for an answer nobody is writing.
        EXPECT_TRUE(ReadFrame(raw, frame));
        EXPECT_EQ(frame.kind, FrameKind::Welcome);
        EXPECT_TRUE(DecodeWelcome(frame.payload, welcome));
        return welcome.you;
    }

    // Receives on each network until the condition holds or nothing comes
    // for a while; everything received is logged as Describe gives it.
    void Settle(const std::vector<Network*>& networks,
                std::vector<std::vector<std::string>>& logs) {
        // Existing lines are kept and new ones added behind them, so a test that wants only the
        // news clears its logs before it calls again.
        logs.resize(networks.size());
        int quiet = 0;
        // It takes 20 rounds in a row without a message, about 20 ms or more, to call the traffic
        // settled. One message on any network starts the count again, because it may still cause
        // others elsewhere. The 3000 rounds are the upper bound.
        for (int round = 0; round < 3000 && quiet < 20; ++round) {
            bool any = false;
            for (size_t i = 0; i < networks.size(); ++i) {
                Message message;
                // Nothing here calls Pump, so Receive also has to move the traffic between the
                // networks.
                while (networks[i]->Receive(message)) {
                    logs[i].push_back(Describe(message));
                    any = true;
                }
            }
            quiet = any ? 0 : quiet + 1;
            if (!any)
                std::this_thread::sleep_for(1ms);
        }
    }

    // Atomic, because networks on other threads read it during a join. It is declared before host
    // so that it is destroyed after it, as the host's clock refers to it.
    std::atomic<uint64_t> now{5'000'000};
    std::unique_ptr<Network> host;
};

// A client says its last words and leaves; the host, before it reads them,
// sends to the client and finds the connection gone. The words still
// arrive, before the departure.
TEST_F(NetworkTcp, WhatAClientSentBeforeLeavingArrivesThoughAWriteFoundItGone) {
    StartHost(Config());
    auto client = Client("Bo");
    std::vector<std::vector<std::string>> logs;
    // This takes Bo's arrival out of the way, so the log at the end holds just the last words and
    // the departure.
    Settle({host.get()}, logs);
    ASSERT_EQ(logs[0], std::vector<std::string>{"created 2 Bo"});

    ASSERT_TRUE(client->Send("ready", 5));
    client->Close();
    // The first write is taken and answered with a reset; a later one fails.
    for (int i = 0; i < 20; ++i) {
        // Send has to go on answering true after the connection is gone. The host's user learns of
        // the departure from Receive, in its place after the words, and not from a failed send.
        ASSERT_TRUE(host->Send("tick", 4));
        std::this_thread::sleep_for(5ms);
    }
    logs.clear();
    Settle({host.get()}, logs);
    EXPECT_EQ(logs[0], (std::vector<std::string>{"2:ready", "destroyed 2 Bo Closed"}));
}

// Large messages to a client that does not read for a while fill the
// connection: the host writes what it can of a frame and keeps the rest,
// and every message arrives whole and in order once the client reads.
TEST_F(NetworkTcp, LargeMessagesToASlowReaderArriveWholeAndInOrder) {
    NetConfig config = Config();
    // Zero switches a flood limit off. Here a burst of large messages is the purpose, and with the
    // clock standing still it would all count as one moment.
    config.floodMessages = 0;
    config.floodBytes = 0;
    StartHost(config);
    auto client = CreateTcpNetwork(config);
    ASSERT_EQ(nettest::JoinWhileHostRuns(*host, *client, Address(), 0, "Bo"), JoinResult::Joined);
    // The client is not run during this loop, so the connection fills up and Send must accept
    // messages it cannot write yet.
    for (size_t i = 0; i < kLargeMessages; ++i) {
        const std::vector<uint8_t> bytes = LargePattern(i);
        ASSERT_TRUE(host->Send(bytes.data(), bytes.size()));
    }
    size_t received = 0;
    Message message;
    for (int round = 0; round < 20000 && received < kLargeMessages; ++round) {
        host->Pump();
        // Host and client take turns on one thread: a pump writes as much as fits, then the
        // client's reads make room for the next pump.
        while (received < kLargeMessages && client->Receive(message)) {
            if (message.kind != MessageKind::Data)
                continue;
            // Comparing with the pattern of the running count checks content and order at once: a
            // message lost or out of turn differs from the one expected here.
            ASSERT_EQ(message.data, LargePattern(received)) << "message " << received;
            ++received;
        }
        if (received < kLargeMessages)
            std::this_thread::sleep_for(100us);
    }
    EXPECT_EQ(received, kLargeMessages);
    EXPECT_TRUE(client->IsActive());
}

// A host's last messages, more than the connection holds, to a client that
// does not read for a while, then the host's close. Flushed first, they
// all reach the client once it reads, the last one too, and then the end
// of the session, not a stream cut short. A client that reads nothing
// within the flush's wait holds the host no longer: the flush gives up, and
// what the close finds unsent never arrives.
TEST_F(NetworkTcp, TheHostsLastMessagesReachASlowReaderBeforeItCloses) {
    const struct {
        const char* what;
        bool readsDuringTheFlush;
        uint32_t waitMs;
    } cases[] = {
        {"the client reads after a while", true, 60000},
        {"the client reads nothing in time", false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetConfig config = Config();
        config.floodMessages = 0;
        config.floodBytes = 0;
        StartHost(config);
        auto client = CreateTcpNetwork(config);
        ASSERT_EQ(nettest::JoinWhileHostRuns(*host, *client, Address(), 0, "Bo"),
                  JoinResult::Joined);
        for (size_t i = 0; i < kLargeMessages; ++i) {
            const std::vector<uint8_t> bytes = LargePattern(i);
            ASSERT_TRUE(host->Send(bytes.data(), bytes.size()));
        }
        ASSERT_TRUE(host->Send("the end", 7));

        // The client's own thread reads everything until the session is
        // lost, from a while after the flush began, or after the close.
        std::atomic<bool> read{false};
        // Neither whole nor after has a lock. The reader thread alone writes them, and this thread
        // looks at them only after joining it.
        size_t whole = 0;
        std::vector<std::string> after;
        std::thread reader([&] {
            while (!read)
                std::this_thread::sleep_for(1ms);
            Message message;
            for (int round = 0; round < 300000; ++round) {
                if (!client->Receive(message)) {
                    std::this_thread::sleep_for(100us);
                    continue;
                }
                // The count covers an unbroken run from message 0. Once anything else has arrived,
                // all that follows goes to the other list, so a gap leaves whole below 160 and
                // shows up there.
                if (message.kind == MessageKind::Data && after.empty() && whole < kLargeMessages &&
                    message.data == LargePattern(whole))
                    ++whole;
                else
                    after.push_back(Describe(message));
                // The loss of the session ends the thread. The bounded loop is for the case that
                // it never comes, so that the join below still returns.
                if (message.kind == MessageKind::SessionLost)
                    return;
            }
        });
        // FlushPending blocks this thread, so another one has to let the client start reading in
        // the middle of it. After 300 ms the connection is already full and the flush is waiting.
        std::thread starter([&] {
            if (c.readsDuringTheFlush) {
                std::this_thread::sleep_for(300ms);
                read = true;
            }
        });
        const bool flushed = host->FlushPending(c.waitMs);
        starter.join();
        host->Close();
        // In the second case nobody has released the reader yet, and without this line it would
        // wait forever and the join with it. Setting it after the close makes sure that no reading
        // helped the flush.
        read = true;
        reader.join();

        EXPECT_EQ(flushed, c.readsDuringTheFlush);
        if (c.readsDuringTheFlush) {
            EXPECT_EQ(whole, kLargeMessages);
            EXPECT_EQ(after, (std::vector<std::string>{"1:the end", "destroyed 1 Ann Closed",
                                                       "lost Closed"}));
        } else {
            // About 10 MB do not fit into the connection, so part of the messages was still with
            // the host when it closed. How many got through depends on the system's buffers, hence
            // no exact number.
            EXPECT_LT(whole, kLargeMessages);
            EXPECT_EQ(std::count(after.begin(), after.end(), "1:the end"), 0);
        }
        host.reset();
    }
}

// A client that sends what no client may is dropped with the reason; the
// others lose nothing and carry on.
TEST_F(NetworkTcp, ABadClientIsDroppedAndTheOthersCarryOn) {
    struct Case {
        const char* what;
        // A function rather than bytes, because most cases need the bad client's id, which is
        // known only after it has joined.
        std::function<std::vector<uint8_t>(PlayerId self)> bytes;
        // True where the fault is the hang-up itself. Otherwise the client stays connected and it
        // is the host that has to close.
        bool closeAfter;
        DropReason reason;
        std::vector<std::string> fromRaw; // what the host takes from the bad client first
    };
    // One of the cases refers to this vector, so it must live as long as they do.
    const std::vector<uint8_t> big(kMaxMessageSize + 1, 'x');
    const std::vector<Case> cases{
        {"an unknown kind",
         [](PlayerId id) { return Head(0, 0xEE, id); },
         false,
         DropReason::BadFrame,
         {}},
        {"text instead of frames",
         [](PlayerId) { return Text("GET / HTTP/1.1\r\n\r\n"); },
         false,
         DropReason::BadFrame,
         {}},
        {"another player's id",
         [](PlayerId id) { return FrameBytes(FrameKind::Data, id + 5, Text("lie")); },
         false,
         DropReason::BadFrame,
         {}},
        {"a frame only the host sends",
         [](PlayerId id) {
             // The sender is the client's own id and the payload is valid, which leaves the kind
             // as the only thing to object to.
             return FrameBytes(FrameKind::PlayerLeft, id,
                               EncodePlayerLeft({1, DropReason::Closed}));
         },
         false,
         DropReason::BadFrame,
         {}},
        {"a keep-alive with bytes",
         [](PlayerId id) { return FrameBytes(FrameKind::KeepAlive, id, {1}); },
         false,
         DropReason::BadFrame,
         {}},
        {"a message to itself",
         [](PlayerId id) {
             return FrameBytes(FrameKind::DataTo, id, EncodeDataTo({id, Text("me")}));
         },
         false,
         DropReason::BadFrame,
         {}},
        {"a head longer than any frame",
         [](PlayerId id) { return Head(kMaxFramePayload + 1, 6, id); },
         false,
         DropReason::TooLong,
         {}},
        {"a message one byte too long",
         [&](PlayerId id) { return FrameBytes(FrameKind::Data, id, big); },
         false,
         DropReason::TooLong,
         {}},
        {"cut in the head",
         [](PlayerId id) {
             // A complete frame followed by 5 of the 9 bytes of a head: the first must still be
             // delivered, and the rest turns the hang-up from Closed into CutFrame.
             auto bytes = FrameBytes(FrameKind::Data, id, Text("whole"));
             auto cut = FrameBytes(FrameKind::Data, id, Text("cut"));
             cut.resize(5);
             return Join(bytes, cut);
         },
         true,
         DropReason::CutFrame,
         {"whole"}},
        {"cut in the payload",
         [](PlayerId id) {
             // The frame has 9 + 1000 bytes, so 500 of them hold the head and 491 bytes of
             // payload. A message that is not whole is not delivered in part.
             auto bytes = FrameBytes(FrameKind::Data, id, std::vector<uint8_t>(1000, 'p'));
             bytes.resize(500);
             return bytes;
         },
         true,
         DropReason::CutFrame,
         {}},
        {"killed between frames",
         [](PlayerId id) { return FrameBytes(FrameKind::Data, id, Text("last")); },
         true,
         DropReason::Closed,
         {"last"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartHost(Config());
        auto bob = Client("Bob");
        TcpConnection raw;
        const PlayerId rawId = RawJoin(raw, "Raw");
        // The host is 1 and Bob 2. The expected lines below are written for id 3, so another id
        // would make them meaningless.
        ASSERT_EQ(rawId, 3u);
        // Sent before the host has met the bad bytes, this shows that dropping one client costs
        // another nothing already on its way.
        ASSERT_TRUE(bob->Send("before", 6));

        const std::vector<uint8_t> bytes = c.bytes(rawId);
        ASSERT_TRUE(raw.SendAll(bytes.data(), bytes.size(), kSendMs));
        if (c.closeAfter)
            raw.Close();
        std::vector<std::vector<std::string>> logs;
        Settle({host.get(), bob.get()}, logs);
        if (!c.closeAfter) {
            EXPECT_TRUE(raw.WaitClosed(3000)) << "the host hangs up";
        }

        const std::string destroyed = std::string("destroyed 3 Raw ") + ReasonName(c.reason);
        // The two lists differ by what Bob does not get to see: his own arrival, which came with
        // his welcome, and his own message. What the bad client said to all reaches him as well as
        // the host.
        std::vector<std::string> atHost{"created 2 Bob", "created 3 Raw", "2:before"};
        std::vector<std::string> atBob{"created 3 Raw"};
        for (const std::string& text : c.fromRaw) {
            atHost.push_back("3:" + text);
            atBob.push_back("3:" + text);
        }
        atHost.push_back(destroyed);
        atBob.push_back(destroyed);
        EXPECT_EQ(logs[0], atHost);
        EXPECT_EQ(logs[1], atBob);

        // A second exchange in both directions proves that the session still works after the drop.
        ASSERT_TRUE(bob->Send("after", 5));
        ASSERT_TRUE(host->Send("back", 4));
        logs.clear();
        Settle({host.get(), bob.get()}, logs);
        EXPECT_EQ(logs[0], std::vector<std::string>{"2:after"});
        EXPECT_EQ(logs[1], std::vector<std::string>{"1:back"});
        EXPECT_EQ(host->Players().size(), 2u);
    }
}

TEST_F(NetworkTcp, AFloodingClientIsDroppedAndNothingOfTheOthersIsLost) {
    struct Case {
        const char* what;
        uint32_t messages;
        uint32_t bytes;
        size_t size;      // of each flood message
        size_t delivered; // flood messages taken before the drop
    };
    const std::vector<Case> cases{
        {"too many messages", 50, 0, 1, 50},
        {"too many bytes", 0, 10000, 1000, 9}, // 9 x (9 + 1000) fit, the tenth does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetConfig config = Config();
        // One limit is set and the other is 0, so each case shows its own limit at work. As the
        // clock does not move, the entire flood falls into one instant.
        config.floodMessages = c.messages;
        config.floodBytes = c.bytes;
        StartHost(config);
        auto bob = Client("Bob");
        TcpConnection raw;
        const PlayerId rawId = RawJoin(raw, "Raw");

        std::vector<uint8_t> flood;
        // 200 messages exceed both limits by far: 200 against 50, or 200 x 1009 = 201,800 bytes
        // against 10,000.
        for (int i = 0; i < 200; ++i)
            AppendFrame(flood, FrameKind::Data, rawId, std::vector<uint8_t>(c.size, 'f'));
        // Bob's ten short messages stay well below either limit, so he must not be taken for a
        // flooder because of what the other client does.
        for (int i = 0; i < 10; ++i) {
            std::string text = "b";
            text += std::to_string(i);
            ASSERT_TRUE(bob->Send(text.data(), text.size()));
        }
        ASSERT_TRUE(raw.SendAll(flood.data(), flood.size(), kSendMs));
        std::vector<std::vector<std::string>> logs;
        Settle({host.get(), bob.get()}, logs);
        EXPECT_TRUE(raw.WaitClosed(3000));

        std::vector<std::string> fromBob;
        size_t fromRaw = 0;
        // How the messages of two clients interleave at the host is not fixed, so the lines are
        // sorted out by sender and only the order within Bob's own is checked.
        for (const std::string& line : logs[0]) {
            if (line.rfind("2:", 0) == 0)
                fromBob.push_back(line);
            fromRaw += line.rfind("3:", 0) == 0;
        }
        EXPECT_EQ(fromBob, (std::vector<std::string>{"2:b0", "2:b1", "2:b2", "2:b3", "2:b4", "2:b5",
                                                     "2:b6", "2:b7", "2:b8", "2:b9"}));
        EXPECT_EQ(fromRaw, c.delivered);
        ASSERT_FALSE(logs[0].empty());
        EXPECT_EQ(logs[0].back(), "destroyed 3 Raw Flood");
        ASSERT_FALSE(logs[1].empty());
        EXPECT_EQ(logs[1].back(), "destroyed 3 Raw Flood");
        // With 50 messages taken that makes 52 lines, with 9 it makes 11. The message that broke
        // the limit must not reach Bob either.
        EXPECT_EQ(logs[1].size(), 1 + c.delivered + 1) << "created, the flood taken, destroyed";
    }
}

// Before its hello a newcomer is no player: whatever goes wrong, it is let
// go without a word to anybody.
TEST_F(NetworkTcp, ANewcomerWithoutAProperHelloIsLetGo) {
    std::vector<uint8_t> wrongMagic = FrameBytes(FrameKind::Hello, 0, EncodeHello({0, "Bob"}));
    // The payload starts right after the head, so this spoils its first byte while the frame
    // itself stays well formed. It is the hello that has to be refused, not the frame.
    wrongMagic[kHeadSize] ^= 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool waitKeepAlive;
    };
    const std::vector<Case> cases{
        {"garbage", Text("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a"), false},
        {"a message before the hello", FrameBytes(FrameKind::Data, 0, Text("hi")), false},
        {"a hello with a sender", FrameBytes(FrameKind::Hello, 2, EncodeHello({0, "Bob"})), false},
        {"a hello of another program", wrongMagic, false},
        {"a head longer than any frame", Head(0x7FFFFFFF, 1, 0), false},
        {"nothing at all", {}, true},
    };
    // One host serves all the cases, so each newcomer must also leave it fit for the next.
    StartHost(Config());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TcpConnection raw;
        raw.Connect("127.0.0.1", host->Port(), 3000);
        ASSERT_TRUE(raw.IsOpen());
        if (!c.bytes.empty()) {
            ASSERT_TRUE(raw.SendAll(c.bytes.data(), c.bytes.size(), kSendMs));
        }
        // The pumps are spread over some 20 ms so that the connection and its bytes have time to
        // come in.
        for (int i = 0; i < 20; ++i) {
            host->Pump();
            std::this_thread::sleep_for(1ms);
        }
        if (c.waitKeepAlive) {
            // A silent newcomer has done nothing wrong, so only time can end it. Moving the clock
            // by 11 seconds saves the real wait. The pumps before have let the host take up the
            // connection at the old time.
            now += 11000;
            host->Pump();
        }
        EXPECT_TRUE(raw.WaitClosed(3000));
        Message message;
        // The host's user must hear neither of an arrival nor of a departure, and the one player
        // left is the host.
        EXPECT_FALSE(host->Receive(message));
        EXPECT_EQ(host->Players().size(), 1u);
    }
}

// A plain listener plays the host for a client.
class FakeHost : public NetworkTcp {
protected:
    void SetUp() override {
        // The listener stays open for the whole test, so JoinWith can be called again and again
        // and takes a new connection each time.
        ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
        client = CreateTcpNetwork(Config());
    }

    // Runs the client's join while the fake host reads its hello and gives
    // the answer.
    JoinResult JoinWith(const std::vector<uint8_t>& answer) {
        JoinResult result = JoinResult::Failed;
        // Join blocks until it has its answer, so it needs a thread of its own while this one
        // plays the host. The result is read only after that thread has been joined.
        std::thread joining([&] {
            result = client->Join("127.0.0.1:" + std::to_string(listener.Port()), 0, "Bob");
        });
        raw = listener.Accept(3000);
        Frame hello;
        // The hello is read before anything is closed. Closing a TCP connection with unread bytes
        // can reset it, and the answer might then be lost on its way.
        EXPECT_TRUE(ReadFrame(raw, hello));
        EXPECT_EQ(hello.kind, FrameKind::Hello);
        // An empty answer stands for a host that hangs up without a word.
        if (!answer.empty()) {
            EXPECT_TRUE(raw.SendAll(answer.data(), answer.size(), kSendMs));
        }
        // The connection always ends right behind the answer, so the client may find the end of
        // the stream already there while it is still dealing with the frames.
        raw.Close();
        joining.join();
        return result;
    }

    static Welcome TheWelcome() {
        Welcome welcome;
        // The ids and the name fit the join above: Bob is player 2 and the host is 1. The bad
        // frames in the tests are built around these numbers.
        welcome.you = 2;
        welcome.host = 1;
        welcome.session.instance = 77;
        welcome.session.name = "Fake";
        welcome.session.flags = kSessionKeepAlive;
        welcome.players = {{1, "Host"}, {2, "Bob"}};
        return welcome;
    }

    TcpListener listener;
    TcpConnection raw;
    std::unique_ptr<Network> client;
};

TEST_F(FakeHost, TheJoinAnswerIsChecked) {
    Welcome wrongSender = TheWelcome();
    struct Case {
        const char* what;
        std::vector<uint8_t> answer;
        JoinResult result;
    };
    const std::vector<Case> cases{
        {"no answer, the host hangs up", {}, JoinResult::NoSession},
        {"refused: full", FrameBytes(FrameKind::Refuse, 1, EncodeRefuse(JoinResult::Full)),
         JoinResult::Full},
        {"refused: disabled", FrameBytes(FrameKind::Refuse, 1, EncodeRefuse(JoinResult::Disabled)),
         JoinResult::Disabled},
        {"refused for no reason", FrameBytes(FrameKind::Refuse, 1, {0}), JoinResult::Failed},
        {"a welcome from a player who is not the host",
         FrameBytes(FrameKind::Welcome, 2, EncodeWelcome(TheWelcome())), JoinResult::Failed},
        {"a broken welcome", FrameBytes(FrameKind::Welcome, 1, {1, 2, 3}), JoinResult::Failed},
        {"a message instead of a welcome", FrameBytes(FrameKind::Data, 1, Text("hi")),
         JoinResult::Failed},
        {"garbage", Head(5, 0x99, 1), JoinResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same client is used for all the cases, so a failed join must also leave it able to
        // try again.
        EXPECT_EQ(JoinWith(c.answer), c.result);
        EXPECT_FALSE(client->IsActive());
    }
}

// What a bad host sends loses the session, after everything good before it.
TEST_F(FakeHost, ABadHostLosesTheSession) {
    struct Case {
        const char* what;
        // These bytes follow good traffic in the same stream, and the connection closes behind
        // them. With a head that claims 100 bytes that never come, the close means CutFrame; with
        // no bytes at all it means Closed.
        std::vector<uint8_t> bytes;
        DropReason reason;
    };
    const std::vector<Case> cases{
        {"an unknown kind", Head(0, 0, 1), DropReason::BadFrame},
        {"a message from nobody", FrameBytes(FrameKind::Data, 9, Text("who")),
         DropReason::BadFrame},
        {"its own message back", FrameBytes(FrameKind::Data, 2, Text("mine")),
         DropReason::BadFrame},
        {"the host leaving itself",
         FrameBytes(FrameKind::PlayerLeft, 1, EncodePlayerLeft({1, DropReason::Closed})),
         DropReason::BadFrame},
        {"a player who is there already",
         FrameBytes(FrameKind::PlayerJoined, 1, EncodePlayerJoined({3, "Cid"})),
         DropReason::BadFrame},
        {"a second welcome", FrameBytes(FrameKind::Welcome, 1, EncodeWelcome(TheWelcome())),
         DropReason::BadFrame},
        {"a frame longer than any", Head(kMaxFramePayload + 1, 6, 1), DropReason::TooLong},
        {"cut", Head(100, 6, 1), DropReason::CutFrame},
        {"hung up", {}, DropReason::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client of the case before has lost its session, so each case starts with a new one.
        client = CreateTcpNetwork(Config());
        std::vector<uint8_t> bytes = FrameBytes(FrameKind::Welcome, 1, EncodeWelcome(TheWelcome()));
        AppendFrame(bytes, FrameKind::Data, 1, Text("hi"));
        // Cid has to be announced before his message, since one from an unknown player is itself a
        // bad frame. The case that announces player 3 again also depends on this.
        AppendFrame(bytes, FrameKind::PlayerJoined, 1, EncodePlayerJoined({3, "Cid"}));
        AppendFrame(bytes, FrameKind::Data, 3, Text("from cid"));
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        // The join succeeds on the welcome alone, although the bad bytes were sent along with it.
        // The trouble is reported later, through Receive.
        ASSERT_EQ(JoinWith(bytes), JoinResult::Joined);

        std::vector<std::vector<std::string>> logs;
        Settle({client.get()}, logs);
        const std::string reason = ReasonName(c.reason);
        // The good messages come first, then the host's departure and the loss with the same
        // reason. Cid gets no departure line of his own: the end of the session covers him.
        EXPECT_EQ(logs[0],
                  (std::vector<std::string>{"1:hi", "created 3 Cid", "3:from cid",
                                            "destroyed 1 Host " + reason, "lost " + reason}));
        EXPECT_FALSE(client->IsActive());
    }
}

} // namespace
