// A host's messages over a connection that takes only a few bytes at a
// time: whatever part of a frame the connection leaves, the rest follows in
// order, and the frames arrive whole whatever their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/NetFraming.h"
#include "platform/Network.h"

namespace {

using namespace platform::net;
using namespace platform::net::wire;

// One connection: what the client sends the host, and what the host wrote.
struct Wire {
    std::deque<uint8_t> toHost;
    std::vector<uint8_t> fromHost;
    size_t bytesPerWrite = 0; // what one write takes at most (0: everything)
};

// Link and test share one Wire, so the test can tighten the write limit and look at the host's
// output while the host owns the link.
class NarrowLink final : public Link {
public:
    explicit NarrowLink(std::shared_ptr<Wire> wire) : m_wire(std::move(wire)) {}

    bool Read(std::vector<uint8_t>& in, size_t max) override {
        // An empty queue gives a count of 0 and still answers true, so the host sees a quiet
        // connection rather than a lost one.
        const size_t count = std::min(max, m_wire->toHost.size());
        in.insert(in.end(), m_wire->toHost.begin(),
                  m_wire->toHost.begin() + static_cast<std::ptrdiff_t>(count));
        m_wire->toHost.erase(m_wire->toHost.begin(),
                             m_wire->toHost.begin() + static_cast<std::ptrdiff_t>(count));
        return true;
    }
    bool Write(const uint8_t* data, size_t size, size_t& taken) override {
        // With a limit of 4 and 9 bytes offered, taken is 4 and the call still succeeds; the
        // sender has to keep the other 5 and offer them again.
        taken = m_wire->bytesPerWrite == 0 ? size : std::min(size, m_wire->bytesPerWrite);
        m_wire->fromHost.insert(m_wire->fromHost.end(), data, data + taken);
        return true;
    }
    void WaitReadable(int) override {}
    void WaitWritable(int) override {}

private:
    std::shared_ptr<Wire> m_wire;
};

class OneLinkTransport final : public Transport {
public:
    explicit OneLinkTransport(std::shared_ptr<Wire> wire) : m_wire(std::move(wire)) {}

    bool Listen(uint16_t) override { return true; }
    uint16_t ListenPort() const override { return 4242; }
    void StopListening() override {}
    std::unique_ptr<Link> Accept() override {
        // The exchange gives back the old flag: false on the first call, which yields the link,
        // and true from then on, so the host meets a single newcomer.
        return std::exchange(m_accepted, true) ? nullptr : std::make_unique<NarrowLink>(m_wire);
    }
    void AnswerQueries(const Answer&) override {}
    std::unique_ptr<Link> Connect(const std::string&, uint16_t, int) override { return nullptr; }
    bool SendQuery(const std::string&, uint16_t, const std::vector<uint8_t>&) override {
        return false;
    }
    bool NextReply(std::vector<uint8_t>&, std::string&) override { return false; }

private:
    std::shared_ptr<Wire> m_wire;
    bool m_accepted = false;
};

// A message of the size whose bytes tell where they stand.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    // With seed 1 the bytes run 1, 32, 63, 94. As 31 is odd, 256 positions pass before a value
    // comes back, so a lost or doubled byte shows in the comparison.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed);
    return bytes;
}

TEST(NetworkSend, FramesLeftPartlyUnwrittenArriveWholeAndInOrder) {
    const std::vector<size_t> sizes{0, 5, 4095, 4096, 4097, 20000, kMaxMessageSize};
    // Writes that cut inside the head, at its end, just past it, inside a
    // body, and none.
    for (size_t bytesPerWrite :
         {size_t{1}, size_t{4}, kHeadSize, kHeadSize + 1, size_t{1000}, size_t{70000}, size_t{0}}) {
        SCOPED_TRACE("bytes per write " + std::to_string(bytesPerWrite));
        auto wire = std::make_shared<Wire>();
        NetConfig config;
        // The clock stands still, so no time limit read from it can run out during the loops.
        config.clock = [] { return uint64_t{1000}; };
        std::unique_ptr<Network> host =
            MakeNetwork(std::make_unique<OneLinkTransport>(wire), config);
        ASSERT_TRUE(host->Host(SessionDesc{}, "host"));
        std::vector<uint8_t> hello;
        AppendFrame(hello, FrameKind::Hello, 0, EncodeHello({0, "Bob"}));
        wire->toHost.assign(hello.begin(), hello.end());
        for (int i = 0; i < 4 && host->Players().size() < 2; ++i)
            host->Pump();
        ASSERT_EQ(host->Players().size(), 2u);

        // The limit comes after the join, so the handshake is not what is under test here; its
        // frames went out whole.
        wire->bytesPerWrite = bytesPerWrite;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::vector<uint8_t> message = Pattern(sizes[i], static_cast<uint8_t>(i));
            ASSERT_TRUE(host->Send(message.data(), message.size()));
        }
        // This small message is queued behind whatever is left of the large ones. Player 2 is Bob,
        // the first to join after the host.
        ASSERT_TRUE(host->SendTo(2, "last", 4));
        // The messages exceed 32,000 bytes, yet there are just eight sends and eight pumps. At one
        // byte per write, a call therefore has to go on writing for as long as the link takes
        // something.
        for (int i = 0; i < 8; ++i)
            host->Pump();

        FrameReader reader;
        reader.Append(wire->fromHost.data(), wire->fromHost.size());
        std::vector<std::vector<uint8_t>> data;
        Frame frame;
        // The stream also holds what the host wrote during the join, so frames of other kinds are
        // passed over.
        while (reader.Next(frame) == FrameReader::Status::Frame)
            if (frame.kind == FrameKind::Data) {
                EXPECT_EQ(frame.sender, host->LocalPlayer());
                data.push_back(frame.payload);
            }
        // A tail still unsent would leave the reader in the middle of a frame.
        EXPECT_FALSE(reader.HasPartial());
        ASSERT_EQ(data.size(), sizes.size() + 1);
        for (size_t i = 0; i < sizes.size(); ++i)
            EXPECT_EQ(data[i], Pattern(sizes[i], static_cast<uint8_t>(i))) << "message " << i;
        EXPECT_EQ(data.back(), (std::vector<uint8_t>{'l', 'a', 's', 't'}));
    }
}

} // namespace
