// The game frame's lag accounting over a network game: the counters of the
// other ready players grow by the ticks from the clock update of the frame,
// and by the ticks the loop rested between frames; while the lag dialog
// stands, a silent player stays until the host chooses (whether the window
// runs frames or not), and the game clock stands.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frame/PlayerLagDialog.h"
#include "engine/Display.h"
#include "engine/GameState.h"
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

// A host and a silent guest over the loopback hub, the host's session and
// clock in place, as the lag tests need them: the guest's machine never
// runs, the network's clock is the test's.
class SilentGuest {
public:
    SilentGuest() {
        using namespace platform::net;
        NetConfig config = SessionNetConfig();
        config.clock = [this] { return now.load(); };
        std::unique_ptr<Network> hostNetwork = hub.CreateNetwork(config);
        SessionDesc desc;
        desc.name = "Lag";
        desc.flags = kSessionKeepAlive;
        desc.maxPlayers = 4;
        EXPECT_TRUE(hostNetwork->Host(desc, "Ann"));
        guest = hub.CreateNetwork(config);
        EXPECT_EQ(guest->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, "Bob"),
                  JoinResult::Joined);
        host = hostNetwork.get();
        g_scheduler.Clear();
        // The game's own clock, whose timer event lies too far ahead to
        // come: the test makes its interrupts by calling its callback.
        EXPECT_TRUE(StartGameTimer(kFarPeriodMs));
        g_gameTimer->gameTicks = 1000;
        g_gameTimer->ticksTaken = 1000;
        g_gameTimer->running = 1;
        session = std::make_unique<CNetSession>(std::move(hostNetwork));
        session->SetSendFunction([](const std::vector<uint8_t>&) { return true; });
        session->m_active = 1;
        session->m_isHost = 1;
        session->m_slotCount = 2;
        session->m_localSlot = 0;
        for (uint32_t i = 0; i < 2; ++i) {
            NetSlot& slot = session->GetSlot(i);
            slot.playerId = i == 0 ? host->LocalPlayer() : guest->LocalPlayer();
            slot.name = i == 0 ? "Ann" : "Bob";
            slot.ready = slot.present = 1;
        }
        g_netSession = session.get();
        g_shell.lastPingTicks = 1000;
        g_shell.lastWaitTicks = 0;
        // A game runs here: the clock may be resumed.
        m_savedState = g_gameState;
        g_gameState.isGameRunning = [] { return true; };
        g_gameState.isWaitingForStart = [] { return false; };
    }
    ~SilentGuest() {
        world.popups.DeleteAll();
        g_netSession = nullptr;
        session.reset();
        StopGameTimer();
        g_scheduler.Clear();
        g_scheduler.FlushSend();
        g_gameState = m_savedState;
    }

    // The guest is still in the host's session.
    bool GuestKept() {
        host->Pump();
        platform::net::Message message;
        while (host->Receive(message)) {
        }
        return host->Players().size() == 2;
    }
    // A frame of the host after 100 of the timer's interrupts, a second and
    // a half: the clock's callback counts them as game ticks while the
    // clock runs.
    bool Frame() {
        for (int interrupt = 0; interrupt < 100; ++interrupt)
            GameTimerCallback(g_gameTimer->eventId, g_gameTimer.get());
        now += 100 * kNetTickMs;
        RunGameFrame();
        return GuestKept();
    }
    bool UntilTheDialog() {
        for (int frames = 0; !g_playerLagDialog && frames < 20; ++frames)
            if (!Frame())
                return false;
        return g_playerLagDialog != nullptr;
    }
    void Click(size_t button) {
        CPlayerLagDialog& dialog = *g_playerLagDialog;
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        CTextButton& target = dialog.Button(button);
        world.screen.Click(target.x + target.GetWidth() / 2, target.y + target.GetHeight() / 2);
    }

    popuptest::PopupScreen world;
    std::atomic<uint64_t> now{1'000'000};
    platform::net::LoopbackHub hub;
    platform::net::Network* host = nullptr;
    std::unique_ptr<platform::net::Network> guest;
    std::unique_ptr<CNetSession> session;

private:
    static constexpr uint32_t kFarPeriodMs = 600'000;
    GameStateHooks m_savedState;
};

// The guest's machine stops and says nothing, not even the network's
// keep-alive. Once it lags, the host's lag dialog stands, and while it
// stands the network's own time-out for a silent player lets the guest go
// no more: twice that time later it is still there. Keep waiting resets
// the counters (the dialog comes back once the guest lags again); only
// the host's Drop and go on lets it go.
TEST(GameFrameLag, WhileTheDialogStandsASilentGuestStaysUntilTheHostChooses) {
    SilentGuest lag;
    ASSERT_TRUE(lag.GuestKept());
    ASSERT_TRUE(lag.UntilTheDialog());
    for (uint64_t silent = 0; silent < 2 * uint64_t{kNetKeepAliveMs}; silent += 100 * kNetTickMs)
        ASSERT_TRUE(lag.Frame()) << "let go with the dialog standing";
    EXPECT_GE(lag.session->GetSlot(1).wait, kNetLagTicks);

    lag.Click(CPlayerLagDialog::kKeepWaiting);
    EXPECT_EQ(g_playerLagDialog, nullptr);
    EXPECT_EQ(lag.session->GetSlot(1).wait, 0);
    ASSERT_TRUE(lag.UntilTheDialog()) << "the guest lags again";

    COVTickAnimationsEvent lasted(CPlayerLagDialog::kDropAfterTicks);
    lag.world.popups.HandleEvent(lasted);
    ASSERT_TRUE(lag.GuestKept());
    lag.Click(CPlayerLagDialog::kDrop);
    EXPECT_FALSE(lag.GuestKept()) << "the host's choice";
    EXPECT_EQ(lag.session->GetSlot(1).present, 0);
}

// While the lag dialog stands the game clock stands: the host makes no days
// for a player who cannot take them, and what would resume the clock (the
// window's activation, a pause's end) leaves it stopped. It goes on when the
// dialog goes, whichever way: Keep waiting, Drop and go on, or the player
// back (its pings bring its wait below the lag).
TEST(GameFrameLag, TheClockStandsWhileTheDialogStandsAndGoesOnWhenItGoes) {
    enum class Way { KeepWaiting, Drop, PlayerBack };
    for (const Way way : {Way::KeepWaiting, Way::Drop, Way::PlayerBack}) {
        SCOPED_TRACE(static_cast<int>(way));
        SilentGuest lag;
        ASSERT_TRUE(lag.UntilTheDialog());
        EXPECT_EQ(g_gameTimer->running, 0);
        g_gameTimer->Resume();
        EXPECT_EQ(g_gameTimer->running, 0) << "resumed under the dialog";
        const uint32_t ticks = g_gameTimer->gameTicks;
        for (int frame = 0; frame < 5; ++frame)
            ASSERT_TRUE(lag.Frame());
        EXPECT_EQ(g_gameTimer->gameTicks, ticks);
        ASSERT_NE(g_playerLagDialog, nullptr);

        switch (way) {
        case Way::KeepWaiting:
            lag.Click(CPlayerLagDialog::kKeepWaiting);
            break;
        case Way::Drop: {
            COVTickAnimationsEvent lasted(CPlayerLagDialog::kDropAfterTicks);
            lag.world.popups.HandleEvent(lasted);
            lag.Click(CPlayerLagDialog::kDrop);
            EXPECT_FALSE(lag.GuestKept());
            break;
        }
        case Way::PlayerBack:
            for (int ping = 0; ping < 3; ++ping)
                lag.session->ReduceWaitTime(1);
            lag.Frame();
            break;
        }
        EXPECT_EQ(g_playerLagDialog, nullptr);
        EXPECT_EQ(g_gameTimer->running, 1);
        lag.Frame();
        EXPECT_EQ(g_gameTimer->gameTicks, ticks + 100) << "the clock goes on";
    }
}

// The guest comes back from its silence and catches up, pinging at about
// the host's pace (a little slower: a fifth of a ping's ticks more every
// third frame): the dialog goes at its first ping and stays gone, rather
// than opening and closing while the guest's wait hovers at the lag.
TEST(GameFrameLag, TheDialogGoesOnceWhenTheGuestIsBack) {
    SilentGuest lag;
    ASSERT_TRUE(lag.UntilTheDialog());
    int shown = 0;
    bool wasShown = true;
    for (int frame = 0; frame < 40; ++frame) {
        // The guest's machine runs again: its network and its ping.
        lag.guest->Pump();
        lag.session->ReduceWaitTime(1);
        if (frame % 3 == 0 && g_gameTimer->running)
            g_gameTimer->gameTicks += 20;
        ASSERT_TRUE(lag.Frame());
        const bool isShown = g_playerLagDialog != nullptr;
        shown += isShown && !wasShown ? 1 : 0;
        wasShown = isShown;
        if (frame == 0)
            EXPECT_FALSE(isShown) << "the dialog stood after the guest's first ping";
    }
    EXPECT_EQ(shown, 0) << "the dialog came back while the guest pinged";
    EXPECT_EQ(g_gameTimer->running, 1);
}

// The host's window has lost the focus while the dialog stands: the main
// loop runs no frames, yet each of its passes still holds the silent guest
// for the host's choice; the network's own time-out lets it go no more.
TEST(GameFrameLag, ASilentGuestStaysWhileTheHostsWindowRunsNoFrames) {
    SilentGuest lag;
    ASSERT_TRUE(lag.UntilTheDialog());
    const uint32_t active = g_appActive;
    const uint32_t passes = g_shell.pass;
    g_appActive = 0;
    bool kept = true;
    for (uint64_t silent = 0; kept && silent < 2 * uint64_t{kNetKeepAliveMs};
         silent += 100 * kNetTickMs) {
        lag.now += 100 * kNetTickMs;
        EXPECT_FALSE(RunMainLoopPass());
        kept = lag.GuestKept();
    }
    g_appActive = active;
    g_shell.pass = passes;
    EXPECT_TRUE(kept) << "let go while the window ran no frames";
    ASSERT_NE(g_playerLagDialog, nullptr);
    delete g_playerLagDialog;
}

} // namespace
