// The host's hold (net/HostDeeds.h): the deeds the host carries out inside
// a message that every machine carries out run from one loop at that
// message's end, in the order they were made, on a stack as deep for a
// hundred thousand deeds as for one; an entry that throws leaves the hold
// empty and open to the next deed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/net/ScopedSeams.h"

namespace {

// Each country runs what the test gives it for every message it receives,
// with the message's number.
std::array<std::function<void(uint32_t)>, 4> g_countries;

class CountryHandler : public CEventHandler {
public:
    explicit CountryHandler(uint32_t number) : m_number(number) {}
    int HandleEvent(COVEvent& event) override {
        if (g_countries[m_number])
            g_countries[m_number](event.Payload().Get(MoneyPayload::kKind));
        return EVENT_CONSUMED;
    }

private:
    uint32_t m_number;
};

std::array<CountryHandler, 4> g_handlers{CountryHandler(0), CountryHandler(1), CountryHandler(2),
                                         CountryHandler(3)};

// A deed of the host's (sent and run here) numbered for the country.
void Deed(uint32_t country, uint32_t number) {
    auto event = std::make_unique<COVDataEvent>(EVT_GAINMONEY, ObjectId(3, country));
    event->Payload().Set(MoneyPayload::kKind, number);
    ExecuteAndSendEvent(std::move(event));
}

// Where the calling frame lies on the stack.
uintptr_t FrameAddress() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

class HostHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_countries = {};
        g_scheduler.Clear();
        g_scheduler.FlushSend();
        g_netSession = nullptr; // the host of its own game
        g_directReceivers.country = [](uint32_t number) -> CEventHandler* {
            return number < g_handlers.size() ? &g_handlers[number] : nullptr;
        };
    }
    void TearDown() override {
        g_countries = {};
        DropHeldHostDeeds();
        g_scheduler.Clear();
        g_scheduler.FlushSend();
    }

    nettest::ScopedSeams seams;
};

// One message holds the deeds; the first of them makes one more, which runs
// after all those held before it. The deeds run one after another from the
// message's end, each frame where the first one's was: a deed that ran the
// next from its own end would stand a hundred thousand frames deep.
TEST_F(HostHoldTest, AHundredThousandDeedsHeldByOneMessageRunInOrderOnAFlatStack) {
    for (const uint32_t count : {1000u, 100000u}) {
        SCOPED_TRACE(std::to_string(count) + " deeds");
        std::vector<uint32_t> ran;
        ran.reserve(count + 1);
        uintptr_t lowest = UINTPTR_MAX;
        uintptr_t highest = 0;
        g_countries[1] = [count](uint32_t) {
            for (uint32_t number = 0; number < count; ++number)
                Deed(2, number);
            EXPECT_EQ(HeldHostDeedCount(), count);
        };
        g_countries[2] = [&](uint32_t number) {
            const uintptr_t frame = FrameAddress();
            lowest = std::min(lowest, frame);
            highest = std::max(highest, frame);
            EXPECT_TRUE(IsSharedMessageRunning());
            if (ran.empty())
                Deed(2, count);
            ran.push_back(number);
        };

        Deed(1, 0);

        ASSERT_EQ(ran.size(), count + 1);
        for (uint32_t at = 0; at <= count; ++at)
            ASSERT_EQ(ran[at], at);
        ASSERT_LT(highest - lowest, 4096u) << "the deeds ran one inside another";
        EXPECT_EQ(HeldHostDeedCount(), 0u);
        EXPECT_FALSE(IsSharedMessageRunning());
        g_scheduler.FlushSend();
    }
}

// Whatever throws, the held deed, the held work or the message that held
// them, the exception leaves the hold empty and closed: the next deed runs
// at once, and a message's held work runs at its end again.
TEST_F(HostHoldTest, AnEntryThatThrowsLeavesTheHoldEmptyAndTheNextDeedRuns) {
    enum class Thrower { Deed, Work, Message };
    struct Case {
        const char* what;
        Thrower thrower;
        std::vector<std::string> ran; // up to the exception
    };
    const Case cases[] = {{"a held deed", Thrower::Deed, {"deed 0", "deed 1"}},
                          {"held work", Thrower::Work, {"deed 0", "deed 1", "deed 2", "work"}},
                          {"the message that held them", Thrower::Message, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> ran;
        g_countries[1] = [&](uint32_t) {
            Deed(2, 0);
            Deed(2, 1);
            Deed(2, 2);
            EXPECT_TRUE(HoldHostWork([&] {
                ran.push_back("work");
                if (c.thrower == Thrower::Work)
                    throw std::runtime_error("work");
            }));
            HoldHostWork([&] { ran.push_back("work after"); });
            if (c.thrower == Thrower::Message)
                throw std::runtime_error("message");
        };
        g_countries[2] = [&](uint32_t number) {
            ran.push_back("deed " + std::to_string(number));
            if (c.thrower == Thrower::Deed && number == 1)
                throw std::runtime_error("deed");
        };

        EXPECT_THROW(Deed(1, 0), std::runtime_error);

        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(HeldHostDeedCount(), 0u);
        EXPECT_FALSE(IsSharedMessageRunning());

        // The next deed runs at once, outside every message.
        ran.clear();
        g_countries[2] = [&](uint32_t number) { ran.push_back("deed " + std::to_string(number)); };
        Deed(2, 7);
        EXPECT_EQ(ran, (std::vector<std::string>{"deed 7"}));

        // A message's deeds and work are held and run at its end again.
        ran.clear();
        g_countries[1] = [&](uint32_t) {
            Deed(3, 8);
            EXPECT_TRUE(HoldHostWork([&] { ran.push_back("work"); }));
            ran.push_back("message");
        };
        g_countries[3] = [&](uint32_t number) { ran.push_back("deed " + std::to_string(number)); };
        Deed(1, 0);
        EXPECT_EQ(ran, (std::vector<std::string>{"message", "deed 8", "work"}));
        EXPECT_EQ(HeldHostDeedCount(), 0u);
        EXPECT_FALSE(IsSharedMessageRunning());
    }
}

#ifndef NDEBUG
using HostHoldDeathTest = HostHoldTest;

// A deed that ends the game, inside its message, drops the rest of what was
// held. Outside every message nothing is held (the outermost message runs
// or drops it all); a game that ends there with something held (here, held
// work that runs outside every message ends it while more work waits)
// would lose it without a word: a debug build stops.
TEST_F(HostHoldDeathTest, AGameEndedOutsideAMessageWithSomethingHeldEndsADebugBuild) {
    std::vector<uint32_t> ran;
    g_countries[1] = [](uint32_t) {
        Deed(2, 0);
        Deed(2, 1);
    };
    g_countries[2] = [&ran](uint32_t number) {
        ran.push_back(number);
        if (number == 0)
            EXPECT_EQ(DropHeldHostDeeds(), 1u);
    };
    Deed(1, 0);
    EXPECT_EQ(ran, (std::vector<uint32_t>{0}));
    EXPECT_EQ(HeldHostDeedCount(), 0u);

    EXPECT_DEATH(
        {
            g_countries[1] = [](uint32_t) {
                HoldHostWork([] { DropHeldHostDeeds(); });
                HoldHostWork([] {});
            };
            Deed(1, 0);
        },
        "the game ended outside a message with 1 host deeds held");
}
#endif

} // namespace
