// The game frame's road of a chat line, in a session of three players:
// Shift+F12 hides the message log and opens the entry, typed keys reach it
// through the frame's chat entry, Enter posts the line here, sends it to
// the players chosen, closes the entry and shows the log again.
#include <cstring>

#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/PauseControl.h"
#include "gamescreen/ChatWindow.h"
#include "net/InputEvent.h"
#include "net/Session.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "tests/gamescreen/MainScreenFixture.h"

namespace screentest {
namespace {

class ChatRoutingTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        m_session = std::make_unique<CNetSession>(nullptr);
        m_session->m_active = 1;
        m_session->m_slotCount = 3;
        m_session->m_localSlot = 1;
        std::vector<int32_t> others;
        for (uint32_t n = 1; n <= 98 && others.size() < 2; ++n)
            if (g_countries[n] && n != m_player)
                others.push_back(static_cast<int32_t>(n));
        const int32_t countries[] = {others.at(0), static_cast<int32_t>(m_player), others.at(1)};
        for (uint32_t i = 0; i < 3; ++i) {
            m_session->GetSlot(i).country = countries[i];
            m_session->GetSlot(i).present = 1;
        }
        m_session->GetSlot(0).chatRecipient = 1;
        m_session->GetSlot(1).chatRecipient = 1; // the own byte: posted here, never sent
        g_netSession = m_session.get();
        // The scenario's start made the log; without it the test makes one.
        if (!g_messageLogWindow)
            g_messageLogWindow = new CMessageLogWindow;
        g_messageLogWindow->open = 1;
        g_scheduler.Clear();
    }
    void TearDown() override {
        screen->chatWindow.reset();
        test::FreeScenarioDialogs();
        g_netSession = nullptr;
        m_session.reset();
        MainScreenTest::TearDown();
    }

    static int Route(uint32_t code, uint32_t keyKind) {
        CInputEvent event(EVT_KEYUP, g_broadcastId, code, 1, 0, 0);
        event.SetKeyKind(keyKind);
        return g_gameFrameHooks.chatEntry(event);
    }

    std::unique_ptr<CNetSession> m_session;
};

TEST_F(ChatRoutingTest, EnterPostsHereSendsToTheChosenAndClosesTheEntry) {
    ASSERT_NE(g_gameFrameHooks.chatEntry, nullptr);
    EXPECT_EQ(Route('x', CInputEvent::kTypedCharacter), EVENT_NOT_HANDLED) << "no entry open";

    ASSERT_EQ(g_messageLogWindow->open, 1);
    harness.Key(267);
    ASSERT_NE(screen->chatWindow, nullptr);
    EXPECT_EQ(g_messageLogWindow->open, 0) << "the log hides while the player types";

    for (char c : std::string("Truce?"))
        Route(static_cast<unsigned char>(c), CInputEvent::kTypedCharacter);
    EXPECT_EQ(screen->chatWindow->GetText(), "Truce?");
    EXPECT_TRUE(harness.Posted().empty());

    EXPECT_EQ(Route(13, CInputEvent::kMappedKey), EVENT_CONSUMED);
    EXPECT_EQ(screen->chatWindow, nullptr);
    EXPECT_EQ(g_messageLogWindow->open, 1);

    const auto posted = harness.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, EVT_APPMSG_CHATSTRING);
    uint32_t sender = 99;
    std::memcpy(&sender, posted[0].bytes.data() + 20, 4);
    EXPECT_EQ(sender, 1u) << "the local player's index";

    const auto sent = harness.Sent();
    ASSERT_EQ(sent.size(), 1u) << "only the other player whose byte is set";
    ObjectId receiver;
    std::memcpy(&receiver, sent[0].bytes.data() + 12, sizeof receiver);
    EXPECT_EQ(receiver,
              ObjectId(kCountryObjectType, static_cast<uint32_t>(m_session->GetSlot(0).country)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].bytes.data() + 26)), "Truce?");
}

} // namespace
} // namespace screentest
