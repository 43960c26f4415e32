#pragma once
// A host's network with one guest that reads nothing: its connection takes
// every byte the host writes, but none of them is received until the test
// says so (a guest whose process stopped with its buffers full, or whose
// link vanished without a reset). The host's waits on the connection are
// counted, and so is whether the host let it go.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/NetFraming.h"
#include "platform/Network.h"

namespace nettest {

struct SilentWire {
    std::vector<uint8_t> toHost; // what the guest says, read at the host's next pump
    size_t written = 0;          // bytes the host wrote
    bool received = false;       // the guest has taken everything written
    bool closed = false;         // the host let the connection go
    int waits = 0;               // the host's waits on the connection
};

class SilentLink final : public platform::net::Link {
public:
    explicit SilentLink(std::shared_ptr<SilentWire> wire) : m_wire(std::move(wire)) {}
    ~SilentLink() override { m_wire->closed = true; }

    bool Read(std::vector<uint8_t>& in, size_t max) override {
        const size_t count = std::min(max, m_wire->toHost.size());
        in.insert(in.end(), m_wire->toHost.begin(),
                  m_wire->toHost.begin() + static_cast<std::ptrdiff_t>(count));
        m_wire->toHost.erase(m_wire->toHost.begin(),
                             m_wire->toHost.begin() + static_cast<std::ptrdiff_t>(count));
        return true;
    }
    bool Write(const uint8_t*, size_t size, size_t& taken) override {
        taken = size;
        m_wire->written += size;
        return true;
    }
    void WaitReadable(int) override { ++m_wire->waits; }
    void WaitWritable(int) override { ++m_wire->waits; }
    size_t Undelivered() const override { return m_wire->received ? 0 : m_wire->written; }

private:
    std::shared_ptr<SilentWire> m_wire;
};

class SilentGuestTransport final : public platform::net::Transport {
public:
    explicit SilentGuestTransport(std::shared_ptr<SilentWire> wire) : m_wire(std::move(wire)) {}

    bool Listen(uint16_t) override { return true; }
    uint16_t ListenPort() const override { return 4243; }
    void StopListening() override {}
    std::unique_ptr<platform::net::Link> Accept() override {
        return std::exchange(m_accepted, true) ? nullptr : std::make_unique<SilentLink>(m_wire);
    }
    void AnswerQueries(const Answer&) override {}
    std::unique_ptr<platform::net::Link> Connect(const std::string&, uint16_t, int) override {
        return nullptr;
    }
    bool SendQuery(const std::string&, uint16_t, const std::vector<uint8_t>&) override {
        return false;
    }
    bool NextReply(std::vector<uint8_t>&, std::string&) override { return false; }

private:
    std::shared_ptr<SilentWire> m_wire;
    bool m_accepted = false;
};

// A network whose one guest, once the host hosts and pumps, joins as "Bob"
// and then reads nothing.
inline std::unique_ptr<platform::net::Network>
SilentGuestNetwork(const std::shared_ptr<SilentWire>& wire) {
    using namespace platform::net::wire;
    AppendFrame(wire->toHost, FrameKind::Hello, 0, EncodeHello({0, "Bob"}));
    return platform::net::MakeNetwork(std::make_unique<SilentGuestTransport>(wire), {});
}

} // namespace nettest
