// A host that closes its session while a guest reads nothing: at once for
// its lobby's BACK and the program's end; after its last words for the
// game's end, the session closed at once but its network kept until the
// guest has received them or the wait is over. No call waits on the guest:
// the main loop's polls hand the rest on, one look each.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "net/Session.h"
#include "tests/net/SilentGuest.h"

namespace {

TEST(SessionClose, AHostWaitsForNoGuestInsideACloseAndHandsItsLastWordsOnAsItIsPolled) {
    constexpr int kNever = -1;
    const struct {
        const char* what;
        bool lastWords;     // the game's end (CloseAfterLastWords), else Close
        uint32_t waitMs;    // the host's longest wait for the guest
        int receivedAtPoll; // the poll before which the guest has taken it all
        int pollsUntilGone; // the polls until the host lets the connection go
    } cases[] = {
        {"the lobby's BACK, the program's end", false, 60000, kNever, 0},
        {"the game's end, the guest took it all already", true, 60000, 0, 0},
        {"the game's end, the guest takes it all three passes later", true, 60000, 3, 4},
        {"the game's end, the guest takes nothing in time", true, 0, kNever, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto wire = std::make_shared<nettest::SilentWire>();
        CNetSession session(nettest::SilentGuestNetwork(wire));
        ASSERT_TRUE(session.HostSession("Ann"));
        platform::net::Network* network = session.GetNetwork();
        for (int i = 0; i < 4 && network->Players().size() < 2; ++i)
            network->Pump();
        ASSERT_EQ(network->Players().size(), 2u);
        const uint8_t end[8] = {'t', 'h', 'e', ' ', 'e', 'n', 'd', 0};
        ASSERT_TRUE(session.Send(end, sizeof end));
        session.m_hostLeaveWaitMs = c.waitMs;
        wire->received = c.receivedAtPoll == 0;

        if (c.lastWords)
            session.CloseAfterLastWords();
        else
            session.Close();
        EXPECT_FALSE(session.IsActive());
        EXPECT_FALSE(session.IsHost());
        EXPECT_EQ(session.GetNetwork(), nullptr);
        int polls = 0;
        for (; !wire->closed && polls < 10; ++polls) {
            if (polls == c.receivedAtPoll)
                wire->received = true;
            session.Poll();
        }
        EXPECT_TRUE(wire->closed);
        EXPECT_EQ(polls, c.pollsUntilGone);
        EXPECT_EQ(wire->waits, 0);
    }
}

} // namespace
