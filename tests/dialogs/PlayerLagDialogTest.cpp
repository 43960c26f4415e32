// The player-lag dialog over the popup layer with fake lag counters: who
// lags, the drop button only for the host once the lag has lasted, save
// and quit, keep waiting, the end of the dialog when the lag or the
// players change, a list of sixteen that stays on the screen, the global
// pointer of a deleted dialog, and the dialog as a picture.
#include "dialogs/frame/PlayerLagDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/KeyedPopup.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageLog.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "world/Scenario.h"

namespace {

// Fixture that owns a session built without a network, whose send function accepts everything, and
// a popup layer on a test screen. g_netSession only borrows the session, so each test that
// replaces the session must also reset that pointer.
class PlayerLagDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<CNetSession>(nullptr);
        session->SetSendFunction([](const std::vector<uint8_t>&) { return true; });
        session->m_active = 1;
        session->m_localSlot = 0;
        g_netSession = session.get();
        g_scenario = std::make_unique<CScenario>();
        // The year set here comes back in the save name playerdrop1650.ovg.
        g_gameTimer->currentDate = CDate(0, 3, 1650);
    }
    void TearDown() override {
        // Popups go first, while the scenario and session they were opened with still exist.
        world.popups.DeleteAll();
        g_playerLagDialog = nullptr;
        g_scenario.reset();
        g_netSession = nullptr;
    }
    // Slots 0 .. count - 1, all present; the ones listed wait 1200 ticks.
    void Players(int32_t count, std::vector<int32_t> lagging, bool host) {
        session->m_slotCount = count;
        session->m_isHost = host ? 1 : 0;
        for (int32_t i = 0; i < count; ++i) {
            // Every field used here is written again, so a test may call this repeatedly in a
            // loop; slots from count upwards keep their old values.
            NetSlot& slot = session->GetSlot(static_cast<uint32_t>(i));
            slot.playerId = 100 + static_cast<uint32_t>(i);
            slot.name = "Player " + std::to_string(i);
            slot.present = 1;
            slot.ready = 1;
            // A small wait that does not count as lag. The slots in the list are raised to 1200
            // afterwards.
            slot.wait = 10;
        }
        for (int32_t i : lagging)
            session->GetSlot(static_cast<uint32_t>(i)).wait = 1200;
    }
    // The new dialog ends up on world.popups, which deletes it when it closes. The returned
    // reference is therefore dead after a click or tick that ends the dialog.
    CPlayerLagDialog& Open() {
        auto* dialog = new CPlayerLagDialog;
        dialog->Build();
        dialog->SetVisible(true);
        g_playerLagDialog = dialog;
        world.popups.Draw(0);
        // Clicks now go through the popup layer, as Tick's events do, so the layer can remove a
        // dialog that has finished.
        world.screen.SetTarget(world.popups);
        return *dialog;
    }
    // Hands the layer one animation event worth the given number of interrupts; the dialog adds
    // them up into LagTime.
    void Tick(uint32_t interrupts) {
        COVTickAnimationsEvent tick(interrupts);
        world.popups.HandleEvent(tick);
    }
    int Click(CTextButton& button) {
        return world.screen.Click(button.x + button.GetWidth() / 2,
                                  button.y + button.GetHeight() / 2);
    }

    popuptest::PopupScreen world;
    std::unique_ptr<CNetSession> session;
};

TEST_F(PlayerLagDialogTest, ListsTheOtherPresentPlayersThatLag) {
    // Slot 0 is the local one and slot 3 is marked absent below, so of 0, 2 and 3 only slot 2 is
    // left to list.
    Players(4, {0, 2, 3}, true);
    session->GetSlot(3).present = 0; // gone already
    CPlayerLagDialog& dialog = Open();
    // Not this machine's own slot, not a departed one.
    EXPECT_EQ(dialog.LaggingCount(), 1u);
    EXPECT_EQ(dialog.List().GetLineCount(), 1u);
}

TEST_F(PlayerLagDialogTest, OnlyTheHostGetsTheDropButtonOnceTheLagHasLasted) {
    for (bool host : {true, false}) {
        Players(3, {1}, host);
        CPlayerLagDialog& dialog = Open();
        CTextButton& drop = dialog.Button(CPlayerLagDialog::kDrop);
        EXPECT_TRUE(drop.disabled) << host;
        Tick(500);
        // 500 + 489 = 989, one short of the 990 at which the host's button opens. The single tick
        // below reaches it and pins the limit exactly.
        Tick(489);
        EXPECT_TRUE(drop.disabled) << host;
        Tick(1);
        EXPECT_EQ(dialog.LagTime(), 990u);
        EXPECT_EQ(drop.disabled != 0, !host) << host;
        // A client's click on it does nothing.
        if (!host) {
            Click(drop);
            EXPECT_EQ(world.popups.GetCount(), 1u);
            EXPECT_EQ(session->GetSlot(1).present, 1);
        }
        // Removes this pass's dialog before the next pass opens another, since the client's check
        // expects exactly one popup.
        world.popups.DeleteAll();
        EXPECT_EQ(g_playerLagDialog, nullptr) << "a deleted dialog leaves no pointer";
    }
}

// The host's Drop: the lagging players gone, and each named in the host's
// message log.
TEST_F(PlayerLagDialogTest, DropMarksTheLaggingPlayersGone) {
    Players(3, {1, 2}, true);
    // The log window is a global, so the one in place is set aside and a fresh one collects only
    // this test's lines.
    CMessageLogWindow* const kept = g_messageLogWindow;
    g_messageLogWindow = new CMessageLogWindow;
    CPlayerLagDialog& dialog = Open();
    Tick(1000);
    Click(dialog.Button(CPlayerLagDialog::kDrop));
    // The lines are copied out, and the old window is restored, before any check runs: a failed
    // ASSERT leaves the test at once and would otherwise leave the global changed.
    const std::vector<std::string> lines = g_messageLogWindow->GetLines();
    delete g_messageLogWindow;
    g_messageLogWindow = kept;
    EXPECT_EQ(world.popups.GetCount(), 0u);
    EXPECT_EQ(session->GetSlot(1).present, 0);
    EXPECT_EQ(session->GetSlot(2).present, 0);
    EXPECT_EQ(session->GetSlot(0).present, 1);
    ASSERT_EQ(lines.size(), 2u);
    const std::string today = FormatNoticeDate(CScenario::GetGameDate()) + " : ";
    // Lines come in slot order: lines[0] names Player 1 and lines[1] names Player 2.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(lines[i],
                  today + "Player " + std::to_string(i + 1) + " was dropped from the game.");
}

TEST_F(PlayerLagDialogTest, KeepWaitingResetsTheCounters) {
    // Not the host, so this also shows that keeping on waiting is open to a client.
    Players(3, {1, 2}, false);
    CPlayerLagDialog& dialog = Open();
    Click(dialog.Button(CPlayerLagDialog::kKeepWaiting));
    EXPECT_EQ(world.popups.GetCount(), 0u);
    EXPECT_EQ(session->GetSlot(1).wait, 0);
    EXPECT_EQ(session->GetSlot(2).wait, 0);
    // Slot 0 did not lag, and its wait of 10 is left alone.
    EXPECT_EQ(session->GetSlot(0).wait, 10);
}

// Keep waiting holds a silent player past the network's own time-out for
// its silence: the host's network lets it go only a whole time-out after
// the choice. (A guest stopped for 40 s; the choice; 40 s more.)
TEST_F(PlayerLagDialogTest, KeepWaitingHoldsASilentPlayerPastTheNetworksTimeOut) {
    using namespace platform::net;
    // Both networks read their time from this counter, so adding to it passes time without
    // sleeping. It is declared first because it must outlive them.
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
    // The guest is never pumped after it joins, which is what makes it silent.
    std::unique_ptr<Network> guestNetwork = hub.CreateNetwork(config);
    ASSERT_EQ(guestNetwork->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, "Bob"),
              JoinResult::Joined);
    // Taken before the pointer moves into the session. The move leaves the object where it is, so
    // the reference holds until session.reset().
    Network& host = *hostNetwork;
    // Pumps the host and drains its messages, then looks for two players, the host and the guest.
    // Without the pump the host would not act on the time that has passed.
    const auto guestKept = [&] {
        host.Pump();
        Message message;
        while (host.Receive(message)) {
        }
        return host.Players().size() == 2;
    };
    ASSERT_TRUE(guestKept());
    session = std::make_unique<CNetSession>(std::move(hostNetwork));
    session->SetSendFunction([](const std::vector<uint8_t>&) { return true; });
    session->m_active = 1;
    session->m_localSlot = 0;
    // Assigning the new session destroyed the fixture's first one, which the global still pointed
    // to.
    g_netSession = session.get();
    Players(2, {1}, true);
    // Players gave the slot the made-up id 101; the guest's real id ties the slot to the player
    // the host's network knows.
    session->GetSlot(1).playerId = guestNetwork->LocalPlayer();

    now += 40'000;
    ASSERT_TRUE(guestKept());
    Click(Open().Button(CPlayerLagDialog::kKeepWaiting));
    now += 40'000;
    EXPECT_TRUE(guestKept()) << "80 s of silence, 40 s after keep waiting";
    // With the 40,000 ms already passed since the choice, this makes kNetKeepAliveMs + 1,000 ms,
    // one second beyond a full time-out.
    now += kNetKeepAliveMs - 40'000 + 1'000;
    EXPECT_FALSE(guestKept()) << "a whole time-out after the choice";
    // The session owns the host network, which uses the local hub and clock, so it must go before
    // they leave scope.
    session.reset();
    g_netSession = nullptr;
}

// A notice that opens while the dialog stands opens under it: the dialog
// is the one the player answers first.
TEST_F(PlayerLagDialogTest, StaysAboveTheNoticesThatComeAfterIt) {
    Players(2, {1}, true);
    CGameFrame frame;
    CPlayerLagDialog& dialog = Open();
    // Taken off the test layer first, so that only the frame holds the dialog and it is not
    // deleted twice.
    world.popups.Remove(&dialog);
    frame.AddPopup(&dialog);
    auto* notice = new CKeyedPopup("QUIT", 0);
    world.popups.Remove(notice);
    frame.AddPopup(notice);
    ASSERT_EQ(frame.popups.GetCount(), 2u);
    EXPECT_EQ(frame.popups.At(0), &dialog);
    frame.popups.Remove(&dialog);
    // Once removed, the dialog belongs to no layer and has to be deleted by hand.
    delete &dialog;
    frame.AddPopup(notice);
    EXPECT_EQ(frame.popups.At(0), notice) << "without the dialog the notice comes first";
    frame.popups.DeleteAll();
}

TEST_F(PlayerLagDialogTest, SaveAndQuitSavesThenEndsTheGameForEverybody) {
    Players(2, {1}, false);
    CPlayerLagDialog& dialog = Open();
    Click(dialog.Button(CPlayerLagDialog::kSaveQuit));
    EXPECT_EQ(g_scenario->fileName, "scenarios\\save games\\playerdrop1650.ovg");
    EXPECT_EQ(g_scenario->saveRequested, 1);
    ASSERT_EQ(world.popups.GetCount(), 1u);
    // Clears earlier messages so that the ones read below come from the next tick alone.
    g_scheduler.Clear();
    Tick(1); // the next message
    EXPECT_EQ(world.popups.GetCount(), 0u);
    // Posted to run here and to be sent to everybody.
    const std::vector<uitest::RecordedMessage> posted = world.screen.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, static_cast<uint32_t>(EVT_GAME_WINNER));
    // Guards the slice below, which reads bytes 20 to 23; all four are 0xFF.
    ASSERT_GE(posted[0].bytes.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(posted[0].bytes.begin() + 20, posted[0].bytes.begin() + 24),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(PlayerLagDialogTest, EndsWhenHiddenOrThePlayersChange) {
    const struct {
        const char* what;
        void (*change)(CPlayerLagDialog&, CNetSession&);
    } cases[] = {
        {"hidden", [](CPlayerLagDialog& d, CNetSession&) { d.SetVisible(false); }},
        {"a player more", [](CPlayerLagDialog&, CNetSession& s) { s.m_slotCount = 4; }},
        {"session closed", [](CPlayerLagDialog&, CNetSession& s) { s.m_active = 0; }},
    };
    for (const auto& c : cases) {
        // Also puts the slot count back to 3 after the case that raised it to 4.
        Players(3, {1}, true);
        CPlayerLagDialog& dialog = Open();
        c.change(dialog, *session);
        Tick(1);
        EXPECT_EQ(world.popups.GetCount(), 0u) << c.what;
        EXPECT_EQ(g_playerLagDialog, nullptr) << c.what;
        // Players does not touch m_active, so the closed-session case has to be undone here.
        session->m_active = 1;
    }
}

TEST_F(PlayerLagDialogTest, SixteenPlayersStayOnTheScreenAndScroll) {
    std::vector<int32_t> all;
    // Starts at 1 because the local slot 0 is never listed, which gives 15 lagging players out of
    // 16.
    for (int32_t i = 1; i < 16; ++i)
        all.push_back(i);
    Players(16, all, true);
    CPlayerLagDialog& dialog = Open();
    EXPECT_EQ(dialog.LaggingCount(), 15u);
    EXPECT_GE(dialog.y, 0);
    // The screen is 600 high. The list has to scroll rather than push the dialog or its buttons
    // past that edge.
    EXPECT_LE(dialog.y + dialog.height, 600);
    EXPECT_TRUE(dialog.List().CanScrollDown());
    for (size_t i = 0; i < CPlayerLagDialog::kButtonCount; ++i)
        EXPECT_LE(dialog.Button(i).y + dialog.Button(i).GetHeight(), 600) << i;
}

TEST_F(PlayerLagDialogTest, Picture) {
    Players(3, {1, 2}, true);
    CPlayerLagDialog& dialog = Open();
    world.popups.Draw(0);
    // Only the dialog's own rectangle is compared. No tick has been sent, so the host's drop
    // button is pictured still disabled.
    world.screen.CheckGolden("player_lag", dialog.x, dialog.y, dialog.x + dialog.width,
                             dialog.y + dialog.height);
}

} // namespace
