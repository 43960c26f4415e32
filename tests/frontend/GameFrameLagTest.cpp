// The game frame's lag accounting over a network game: the counters of the
// other ready players grow by the ticks from the clock update of the frame,
// and by the ticks the loop rested between frames; while the lag dialog
// stands, a silent player stays until the host chooses.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frame/PlayerLagDialog.h"
#include "engine/GameTimer.h"
#include "frontend/shell/Shell.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextButton.h"

namespace {

// An input message that lets the clock run on while the frame runs its
// input, after the clock update and before the due messages.
class ClockRunsOn : public COVEvent {
public:
    ClockRunsOn() : COVEvent(std::make_unique<COVEventData>(EVENT_HEAD_SIZE)) {}
    int Execute() override {
        g_gameTimer->gameTicks += 40;
        return EVENT_NOT_HANDLED;
    }
};

TEST(GameFrameLag, CountsFromTheTicksTheClockUpdateNoted) {
    g_scheduler.Clear();
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_gameTimer->gameTicks = 1000;
    g_gameTimer->ticksTaken = 1000;
    CNetSession session(nullptr);
    session.SetSendFunction([](const std::vector<uint8_t>&) { return true; });
    session.m_active = 1;
    session.m_isHost = 1;
    session.m_slotCount = 2;
    session.m_localSlot = 0;
    session.GetSlot(1).ready = 1;
    g_netSession = &session;
    g_shell.lastPingTicks = 1000;
    g_shell.lastWaitTicks = 0;

    g_scheduler.QueueInput(std::make_unique<ClockRunsOn>());
    RunGameFrame();
    EXPECT_EQ(g_gameTimer->ticksNoted, 1000u);
    EXPECT_EQ(session.GetSlot(1).wait, 40);
    EXPECT_EQ(session.GetSlot(0).wait, 0);

    // The loop rests 200 ticks before the next frame: a silent player kept
    // this machine waiting through them, so they count; after 1000 ticks of
    // frames and rests the player lags and the dialog stands.
    for (int frame = 0; frame < 4; ++frame) {
        g_gameTimer->gameTicks += 200;
        RunGameFrame();
    }
    EXPECT_EQ(session.GetSlot(1).wait, 840);
    EXPECT_EQ(g_playerLagDialog, nullptr);
    g_gameTimer->gameTicks += 200;
    RunGameFrame();
    EXPECT_EQ(session.GetSlot(1).wait, 1040);
    EXPECT_NE(g_playerLagDialog, nullptr);
    delete g_playerLagDialog;

    g_netSession = nullptr;
    g_gameTimer.reset();
    g_scheduler.Clear();
    g_scheduler.FlushSend();
}

// The guest's machine stops and says nothing, not even the network's
// keep-alive. Once it lags, the host's lag dialog stands, and while it
// stands the network's own time-out for a silent player lets the guest go
// no more: twice that time later it is still there. Keep waiting resets
// the counters (the dialog comes back once the guest lags again); only
// the host's Drop and go on lets it go.
TEST(GameFrameLag, WhileTheDialogStandsASilentGuestStaysUntilTheHostChooses) {
    using namespace platform::net;
    popuptest::PopupScreen world;
    std::atomic<uint64_t> now{1'000'000};
    LoopbackHub hub;
    NetConfig config = SessionNetConfig();
    config.clock = [&now] { return now.load(); };
    std::unique_ptr<Network> hostNetwork = hub.CreateNetwork(config);
    SessionDesc desc;
    desc.name = "Lag";
    desc.flags = kSessionKeepAlive;
    desc.maxPlayers = 4;
    ASSERT_TRUE(hostNetwork->Host(desc, "Ann"));
    std::unique_ptr<Network> guest = hub.CreateNetwork(config);
    ASSERT_EQ(guest->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, "Bob"),
              JoinResult::Joined);
    Network& host = *hostNetwork;
    const auto guestKept = [&host] {
        host.Pump();
        Message message;
        while (host.Receive(message)) {
        }
        return host.Players().size() == 2;
    };
    ASSERT_TRUE(guestKept());

    g_scheduler.Clear();
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_gameTimer->gameTicks = 1000;
    g_gameTimer->ticksTaken = 1000;
    auto session = std::make_unique<CNetSession>(std::move(hostNetwork));
    session->SetSendFunction([](const std::vector<uint8_t>&) { return true; });
    session->m_active = 1;
    session->m_isHost = 1;
    session->m_slotCount = 2;
    session->m_localSlot = 0;
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session->GetSlot(i);
        slot.playerId = i == 0 ? host.LocalPlayer() : guest->LocalPlayer();
        slot.name = i == 0 ? "Ann" : "Bob";
        slot.ready = slot.present = 1;
    }
    g_netSession = session.get();
    g_shell.lastPingTicks = 1000;
    g_shell.lastWaitTicks = 0;

    // A frame: the host's clock runs on 100 ticks, a second and a half.
    const auto frame = [&] {
        g_gameTimer->gameTicks += 100;
        now += 100 * kNetTickMs;
        RunGameFrame();
        return guestKept();
    };
    const auto untilTheDialog = [&] {
        for (int frames = 0; !g_playerLagDialog && frames < 20; ++frames)
            if (!frame())
                return false;
        return g_playerLagDialog != nullptr;
    };
    const auto click = [&](size_t button) {
        CPlayerLagDialog& dialog = *g_playerLagDialog;
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        CTextButton& target = dialog.Button(button);
        world.screen.Click(target.x + target.GetWidth() / 2, target.y + target.GetHeight() / 2);
    };
    ASSERT_TRUE(untilTheDialog());
    for (uint64_t silent = 0; silent < 2 * uint64_t{kNetKeepAliveMs}; silent += 100 * kNetTickMs)
        ASSERT_TRUE(frame()) << "let go with the dialog standing";
    EXPECT_GE(session->GetSlot(1).wait, kNetLagTicks);

    click(CPlayerLagDialog::kKeepWaiting);
    EXPECT_EQ(g_playerLagDialog, nullptr);
    EXPECT_EQ(session->GetSlot(1).wait, 0);
    ASSERT_TRUE(untilTheDialog()) << "the guest lags again";

    COVTickAnimationsEvent lasted(CPlayerLagDialog::kDropAfterTicks);
    world.popups.HandleEvent(lasted);
    ASSERT_TRUE(guestKept());
    click(CPlayerLagDialog::kDrop);
    EXPECT_FALSE(guestKept()) << "the host's choice";
    EXPECT_EQ(session->GetSlot(1).present, 0);

    world.popups.DeleteAll();
    g_netSession = nullptr;
    session.reset();
    g_gameTimer.reset();
    g_scheduler.Clear();
    g_scheduler.FlushSend();
}

} // namespace
