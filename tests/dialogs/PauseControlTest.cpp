// The pause control driven by _COVEVT_PAUSE_, _COVEVT_UNPAUSE_ and
// _COVEVT_PAUSEADD_: the plain pause, the timed pause of a session with the
// limited-pause flag (countdowns of 5 and 30 units, checked when a message
// arrives), the delayed _COVEVT_PAUSEADD_ and the texts drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/PauseControl.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TimedDrawable.h"

namespace {

constexpr uint32_t kLocalPlayer = 501;
constexpr uint32_t kOtherPlayer = 777;

std::vector<std::string>& Tooltips() {
    static std::vector<std::string> tips;
    return tips;
}
int& Enabled() {
    static int n = 0;
    return n;
}

class PauseControlTest : public ::testing::Test {
protected:
    PauseControlTest() {
        m_savedState = g_gameState;
        m_savedButton = g_pauseButton;
        g_gameState.isGameRunning = [] { return true; };
        g_gameState.isWaitingForStart = [] { return false; };
        g_gameState.isPaused = [] { return g_pauseControl && g_pauseControl->IsPaused(); };
        g_pauseButton.enable = [] { ++Enabled(); };
        g_pauseButton.setTooltip = [](const std::string& title, const std::string& text) {
            Tooltips().push_back(title + "|" + text);
        };
        Tooltips().clear();
        Enabled() = 0;
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_gameTimer->running = 1;
        g_gameTimer->interrupts = 1000;
        g_gameTimer->currentDate = CDate(0, 4, 1560);
        // The process's pause control (a scenario's start makes one) comes
        // back afterwards.
        m_savedControl = g_pauseControl;
        g_pauseControl = &control;
        g_scheduler.Clear();
    }
    ~PauseControlTest() override {
        g_pauseControl = m_savedControl;
        g_netSession = nullptr;
        g_gameTimer.reset();
        g_scheduler.Clear();
        g_gameState = m_savedState;
        g_pauseButton = m_savedButton;
        g_countryController = {};
    }

    // A network session of two players; the local one plays country 3.
    void OpenSession(bool limited) {
        m_session = std::make_unique<CNetSession>();
        m_session->m_active = 1;
        m_session->m_limitedPause = limited ? 1 : 0;
        m_session->m_localPlayerId = kLocalPlayer;
        m_session->m_slotCount = 2;
        m_session->GetSlot(0).playerId = kLocalPlayer;
        m_session->GetSlot(0).country = 3;
        m_session->GetSlot(1).playerId = kOtherPlayer;
        m_session->GetSlot(1).country = 4;
        m_session->GetSlot(0).present = 1;
        m_session->GetSlot(1).present = 1;
        g_netSession = m_session.get();
        g_countryController[3] = 1;
        g_countryController[4] = 2;
        m_local = std::make_unique<CCountry>(3);
        m_other = std::make_unique<CCountry>(4);
        g_countries[3] = m_local.get();
        g_countries[4] = m_other.get();
    }
    void TearDown() override {
        g_countries[3] = nullptr;
        g_countries[4] = nullptr;
    }

    int Send(uint32_t type, uint32_t player) {
        COVPauseEvent event(type, g_broadcastId, player);
        return control.HandleMessage(event);
    }
    // A message of the tick loop, which names no player.
    int Tick() {
        COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, g_broadcastId);
        return control.HandleMessage(tick);
    }
    void Wait(int32_t units) { g_gameTimer->interrupts += units * kCountdownUnit; }
    bool ClockRuns() const { return g_gameTimer->running != 0; }

    struct Queued {
        uint32_t type;
        uint32_t player;
        CDate due;
        uint8_t send;
    };
    static std::vector<Queued> Queue() {
        std::vector<Queued> out;
        g_scheduler.ForEachEvent([&](COVEvent* event) {
            out.push_back({event->GetType(), COVPauseEvent(*event).GetValue(), event->GetDueDate(),
                           event->GetSendFlag()});
        });
        return out;
    }

    popuptest::PopupScreen world;
    CPauseControl* m_savedControl = nullptr;
    CPauseControl control;

private:
    GameStateHooks m_savedState;
    PauseButtonHooks m_savedButton;
    std::unique_ptr<CNetSession> m_session;
    std::unique_ptr<CCountry> m_local;
    std::unique_ptr<CCountry> m_other;
};

TEST_F(PauseControlTest, APlainPauseAndItsEnd) {
    // Unpause while running: taken, nothing changes.
    EXPECT_EQ(Send(EVT_UNPAUSE, kOtherPlayer), DRAWABLE_TAKEN);
    EXPECT_FALSE(control.IsPaused());
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(Tick(), DRAWABLE_NOT_TAKEN);

    EXPECT_EQ(Send(EVT_PAUSE, kOtherPlayer), DRAWABLE_TAKEN);
    EXPECT_TRUE(control.IsPaused());
    EXPECT_FALSE(ClockRuns());
    EXPECT_FALSE(control.IsCountdownMode());
    EXPECT_EQ(control.GetShownText(), "Game paused");
    // Another player's pause neither ends it nor takes it over.
    EXPECT_EQ(Send(EVT_PAUSE, kLocalPlayer), DRAWABLE_NOT_TAKEN);
    EXPECT_EQ(control.GetPausingPlayer(), kOtherPlayer);
    EXPECT_TRUE(Queue().empty());
    // The same player again: the unpause goes to everybody at once.
    EXPECT_EQ(Send(EVT_PAUSE, kOtherPlayer), DRAWABLE_TAKEN);
    const auto queued = Queue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, static_cast<uint32_t>(EVT_UNPAUSE));
    EXPECT_EQ(queued[0].player, kOtherPlayer);
    EXPECT_EQ(queued[0].send, 1);
    EXPECT_TRUE(control.IsPaused());
    EXPECT_EQ(Send(EVT_UNPAUSE, kOtherPlayer), DRAWABLE_TAKEN);
    EXPECT_FALSE(control.IsPaused());
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(control.GetShownText(), "");
}

TEST_F(PauseControlTest, ATimedPauseOfTheLocalPlayer) {
    OpenSession(true);
    EXPECT_EQ(Send(EVT_PAUSE, kLocalPlayer), DRAWABLE_TAKEN);
    EXPECT_EQ(Tooltips(), std::vector<std::string>{"Pause not available|Shortcut Pause/Break"});
    EXPECT_TRUE(control.IsPaused());
    EXPECT_TRUE(control.IsCountdownMode());
    // The game runs on through the countdown of 5.
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(control.GetShownText(), "The game pauses in 5");
    Wait(3);
    EXPECT_EQ(Tick(), DRAWABLE_NOT_TAKEN);
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(control.GetShownText(), "The game pauses in 2");
    Wait(2);
    // Run out, but nothing happens before a message arrives.
    EXPECT_TRUE(ClockRuns());
    Tick();
    EXPECT_FALSE(ClockRuns());
    EXPECT_FALSE(control.IsCountdownMode());
    EXPECT_TRUE(control.IsPauseSettled());
    EXPECT_FALSE(control.IsPauseAvailable());
    EXPECT_EQ(control.GetBox(), nullptr);
    EXPECT_EQ(control.GetShownText(), "Game paused");
    // The right to pause comes back five years on: posted here, not sent.
    const auto queued = Queue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, static_cast<uint32_t>(EVT_PAUSEADD));
    EXPECT_EQ(queued[0].player, kLocalPlayer);
    EXPECT_EQ(queued[0].due, CDate(0, 4, 1565));
    EXPECT_EQ(queued[0].send, 0);
    g_scheduler.Clear();

    Send(EVT_UNPAUSE, kLocalPlayer);
    EXPECT_TRUE(ClockRuns());
    // Another player's right to pause is not ours.
    EXPECT_EQ(Send(EVT_PAUSEADD, kOtherPlayer), DRAWABLE_NOT_TAKEN);
    EXPECT_FALSE(control.IsPauseAvailable());
    EXPECT_EQ(Send(EVT_PAUSEADD, kLocalPlayer), DRAWABLE_TAKEN);
    EXPECT_TRUE(control.IsPauseAvailable());
    EXPECT_EQ(Enabled(), 1);
    EXPECT_EQ(Tooltips().back(), "Pause Available|Shortcut Pause/Break");
}

TEST_F(PauseControlTest, ATimedPauseSeenByTheOtherPlayers) {
    OpenSession(true);
    Send(EVT_PAUSE, kOtherPlayer);
    Wait(5);
    Tick();
    // The box shows how long the pause may last; the countdown of 30 runs.
    EXPECT_FALSE(ClockRuns());
    ASSERT_NE(control.GetBox(), nullptr);
    EXPECT_EQ(control.GetBox()->width, 288); // 300 held to whole tiles
    EXPECT_EQ(world.popups.GetCount(), 1u);
    EXPECT_TRUE(Queue().empty());
    Wait(10);
    Tick();
    EXPECT_EQ(control.GetText(), "The pause ends in 20");
    // A message of the tick loop names no player: once the 30 have run out
    // the pausing player's right to pause is only taken away by a message
    // of that player.
    Wait(20);
    Tick();
    EXPECT_TRUE(control.IsPauseAvailable());
    EXPECT_TRUE(control.IsPauseSettled());
    EXPECT_EQ(control.GetBox(), nullptr);
    EXPECT_EQ(world.popups.GetCount(), 0u);
    EXPECT_EQ(control.GetShownText(), "Game paused");
    EXPECT_TRUE(control.IsPaused());
    Send(EVT_UNPAUSE, kOtherPlayer);
    EXPECT_FALSE(control.IsPaused());
    EXPECT_TRUE(ClockRuns());

    // The same, with the last message one of the pausing player's.
    Send(EVT_PAUSE, kOtherPlayer);
    Wait(5);
    Tick();
    Wait(30);
    Send(EVT_PAUSEADD, kOtherPlayer);
    EXPECT_FALSE(control.IsPauseAvailable());
}

TEST_F(PauseControlTest, WithoutTheLimitedPauseFlagASessionPausesAtOnce) {
    OpenSession(false);
    Send(EVT_PAUSE, kOtherPlayer);
    EXPECT_FALSE(ClockRuns());
    EXPECT_FALSE(control.IsCountdownMode());
    EXPECT_EQ(control.GetCountdown(), nullptr);
    EXPECT_TRUE(Tooltips().empty());
}

// Over the network a pause is its player's own: another player's unpause
// leaves it standing. The pausing player's second pause ends it on every
// machine, and only that player's machine sends the unpause, in its own
// name (the host takes a player's pause messages for that player only).
TEST_F(PauseControlTest, InASessionOnlyThePausingPlayerEndsItsPause) {
    OpenSession(false);
    const struct {
        uint32_t pausing;
        uint32_t other;
        uint8_t sent;
    } cases[] = {{kOtherPlayer, kLocalPlayer, 0}, {kLocalPlayer, kOtherPlayer, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pausing);
        Send(EVT_PAUSE, c.pausing);
        EXPECT_EQ(Send(EVT_UNPAUSE, c.other), DRAWABLE_TAKEN);
        EXPECT_TRUE(control.IsPaused());
        EXPECT_FALSE(ClockRuns());
        EXPECT_EQ(control.GetPausingPlayer(), c.pausing);
        Send(EVT_PAUSE, c.pausing);
        const auto queued = Queue();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, static_cast<uint32_t>(EVT_UNPAUSE));
        EXPECT_EQ(queued[0].player, c.pausing);
        EXPECT_EQ(queued[0].send, c.sent);
        g_scheduler.Clear();
        Send(EVT_UNPAUSE, c.pausing);
        EXPECT_FALSE(control.IsPaused());
        EXPECT_TRUE(ClockRuns());
    }
}

TEST_F(PauseControlTest, APauseTextWithTheWrongConversionStaysAsWritten) {
    OpenSession(true);
    g_textDatabase.Insert("PAUSETIMEOUT", new std::string("%s in %d %d %"));
    Send(EVT_PAUSE, kLocalPlayer);
    EXPECT_EQ(control.GetShownText(), "%s in %d %d %");
    g_textDatabase.Load(0);
}

TEST_F(PauseControlTest, ThePauseMessagesReachTheControlThroughTheGameFrame) {
    const GameFrameHooks keptHooks = g_gameFrameHooks;
    g_gameState.isInFrontEnd = [] { return false; };
    // Even while the year book keeps the rest of the frame's parts out.
    g_gameFrameHooks.yearBookOpen = [] { return true; };
    {
        CGameFrame frame;
        COVPauseEvent pause(EVT_PAUSE, g_broadcastId, kOtherPlayer);
        EXPECT_EQ(frame.HandleMessage(pause), DRAWABLE_TAKEN);
        EXPECT_TRUE(control.IsPaused());
        COVPauseEvent unpause(EVT_UNPAUSE, g_broadcastId, kOtherPlayer);
        frame.HandleMessage(unpause);
        EXPECT_FALSE(control.IsPaused());
    }
    g_gameFrameHooks = keptHooks;
}

} // namespace
