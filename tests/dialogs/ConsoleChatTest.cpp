// The console's chat-group commands on the host of a session over the
// loopback hub: the groups they make, fill, empty and close, and the lines
// the other machine receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "dialogs/console/Console.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/ui/PopupScreen.h"

namespace {

// These numbers serve twice: as the countries of the two slots and as indexes into
// g_countryController. The command lines name the same countries by tag, through GetCountryTag.
constexpr uint32_t kHost = 5;
constexpr uint32_t kClient = 6;
constexpr uint32_t kNobody = 7; // a human country no player of the session plays
using Lines = std::vector<std::string>;

// Both ends of the connection live in one process. The host's network sits inside a CNetSession
// that is published as g_netSession, where the console's commands find it; the client is a bare
// network without a session, so a test reads what arrives there as raw messages. Run types a line
// on the host and Drain collects the client's side.
class ConsoleChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::net::NetConfig config;
        // The client joins at whatever port hostNetwork->Port() reports, so Host has to succeed
        // before Join.
        config.port = 0;
        // Time stands still at 0 for both networks, so a result can't depend on how long a test
        // takes.
        config.clock = [] { return uint64_t{0}; };
        auto hostNetwork = m_hub.CreateNetwork(config);
        client = m_hub.CreateNetwork(config);
        platform::net::SessionDesc desc;
        desc.name = "Console chat";
        desc.maxPlayers = 2;
        ASSERT_TRUE(hostNetwork->Host(desc, "Host"));
        ASSERT_EQ(client->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, "Client"),
                  platform::net::JoinResult::Joined);
        clientId = client->LocalPlayer();
        // The session takes the host's network over and hostNetwork is empty from here on, which
        // is why the next lines reach it through GetNetwork.
        session = std::make_unique<CNetSession>(std::move(hostNetwork));
        session->m_active = 1;
        session->m_isHost = 1;
        session->m_slotCount = 2;
        session->m_localPlayerId = session->GetNetwork()->LocalPlayer();
        // Slot 0 is the host and slot 1 the client. Player ids come from the network and are a
        // different numbering from the slots; the sender check in the messall test depends on that
        // difference.
        const uint32_t ids[2] = {session->m_localPlayerId, clientId};
        const uint32_t countries[2] = {kHost, kClient};
        const char* names[2] = {"Host", "Client"};
        for (uint32_t i = 0; i < 2; ++i) {
            NetSlot& slot = session->GetSlot(i);
            slot.playerId = ids[i];
            slot.name = names[i];
            slot.country = static_cast<int32_t>(countries[i]);
            slot.present = slot.ready = 1;
        }
        // The global only borrows the session. TearDown clears it before the fixture's unique_ptr
        // destroys the object.
        g_netSession = session.get();
        g_countryController.fill(0);
        g_countryController[kHost] = 1;
        g_countryController[kClient] = 2;
        // The country counts as human, like the client's, but no slot holds it. That is what leads
        // addplayer and removeplayer to answer that no player plays it.
        g_countryController[kNobody] = 2;
        // Clearing the scheduler and draining the client drops what joining left behind, so the
        // first Drain of a test starts from nothing.
        g_scheduler.Clear();
        Drain();
    }
    void TearDown() override {
        g_scheduler.Clear();
        g_netSession = nullptr;
        g_countryController.fill(0);
    }

    // Entry 0 is the newest line, so the loop walks back in time up to the typed command and
    // inserts at the front to restore the printed order. After "creategroup friends 1" it meets
    // "\n", then "%077Group Created\n", then the typed line, and answers the two in the order they
    // were printed.
    Lines Run(const std::string& line) {
        console.SetInput(line);
        console.Execute();
        // Events that the command queued are run and flushed here, so that a following Drain can
        // find them at the client.
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        Lines printed;
        for (int32_t i = 0; i < console.GetLineCount(); ++i) {
            if (console.GetEntry(i).kind == CConsole::kTypedCommand)
                break;
            printed.insert(printed.begin(), console.GetEntry(i).text);
        }
        return printed;
    }
    // The data the client received since the last call, each message as
    // text.
    std::vector<std::string> Drain() {
        std::vector<std::string> received;
        platform::net::Message message;
        // The sending side is pumped first, then the client, and the client's queue is read until
        // it is empty. Messages of other kinds are taken off the queue too, but not returned.
        session->GetNetwork()->Pump();
        client->Pump();
        while (client->Receive(message))
            if (message.kind == platform::net::MessageKind::Data)
                received.emplace_back(message.data.begin(), message.data.end());
        return received;
    }
    // Searches the raw bytes without decoding the event, which is enough to learn whether a text
    // went over the wire.
    static bool Holds(const std::vector<std::string>& messages, const std::string& text) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    // Translates the console's group number into the network's group id. A group that doesn't
    // exist answers an empty list just as an empty group does, so emptiness alone doesn't prove
    // that the group is open.
    std::vector<platform::net::PlayerId> Members(uint32_t index) const {
        const ChatGroupEntry* group = session->GetChatGroup(index);
        return group ? session->GetNetwork()->GroupPlayers(group->groupId)
                     : std::vector<platform::net::PlayerId>{};
    }

    popuptest::PopupScreen world;
    CConsole console;
    std::unique_ptr<CNetSession> session;
    std::unique_ptr<platform::net::Network> client;
    platform::net::PlayerId clientId = 0;

private:
    platform::net::LoopbackHub m_hub;
};

TEST_F(ConsoleChatTest, GroupsAreMadeFilledAndClosed) {
    const std::string clientTag = GetCountryTag(kClient);
    EXPECT_EQ(Run("creategroup friends 1"), (Lines{"%077Group Created\n", "\n"}));
    ASSERT_NE(session->GetChatGroup(1), nullptr);
    EXPECT_TRUE(session->GetChatGroup(1)->open);

    EXPECT_EQ(Run("addplayer 1 " + clientTag), (Lines{"%070player added to group %055#1\n", "\n"}));
    EXPECT_EQ(Members(1), std::vector<platform::net::PlayerId>{clientId});

    // Drops whatever creating and filling the group sent, so that the search below sees the
    // message's own traffic.
    Drain();
    EXPECT_EQ(Run("messgroup 1 hello"),
              (Lines{"%070Message sent to all players in group %055#1\n", "\n"}));
    EXPECT_TRUE(Holds(Drain(), "hello"));

    EXPECT_EQ(Run("removeplayer 1 " + clientTag),
              (Lines{"%070player has been removed from group %055#1\n", "\n"}));
    // Removing the last player leaves the group open: closegroup below still finds it and reports
    // it closed.
    EXPECT_TRUE(Members(1).empty());

    EXPECT_EQ(Run("closegroup 1"), (Lines{"%077Group %700Closed\n", "\n"}));
    EXPECT_EQ(session->GetChatGroup(1), nullptr);
}

// The line names its sender by the host's slot, as the chat display reads
// it: the network's player id of the host would name another slot (the
// guest's) and show the host's words under the guest's name.
TEST_F(ConsoleChatTest, MessallReachesTheOtherMachineFromTheHostsSlot) {
    // If the two numbers were equal, the sender check below would pass whichever of them the event
    // carried.
    ASSERT_NE(session->m_localPlayerId, static_cast<uint32_t>(session->m_localSlot));
    EXPECT_EQ(Run("messall greetings"), (Lines{"%070 Message sent to all players\n", "\n"}));
    int lines = 0;
    for (const std::string& block : Drain()) {
        auto event =
            ReceiveEvent(reinterpret_cast<const uint8_t*>(block.data()), block.size(), clientId);
        // The type is tested before the casts below, which are unchecked; blocks that decode to
        // nothing or to another event are skipped.
        if (!event || event->GetType() != EVT_APPMSG_CHATSTRING)
            continue;
        ++lines;
        EXPECT_EQ(static_cast<const COVChatEvent&>(*event).GetText(), "greetings");
        EXPECT_EQ(static_cast<const COVChatEvent&>(*event).GetSender(),
                  static_cast<uint32_t>(session->m_localSlot));
    }
    EXPECT_EQ(lines, 1);
}

// The chat lines the client received since the last call: text and
// receiver as its machine reads them.
struct Received {
    std::string text;
    ObjectId receiver;
};

// A line goes whole, and a group's line reaches the group's players alone,
// addressed so that their screens show it; the console says when it reached
// nobody.
TEST_F(ConsoleChatTest, ChatLinesGoWholeToTheirReaders) {
    // Each call empties the client's queue, so a bare call also serves to discard the messages of
    // the preparation.
    const auto chats = [this] {
        std::vector<Received> lines;
        for (const std::string& block : Drain()) {
            auto event = ReceiveEvent(reinterpret_cast<const uint8_t*>(block.data()), block.size(),
                                      clientId);
            if (event && event->GetType() == EVT_APPMSG_CHATSTRING)
                lines.push_back(
                    {static_cast<const COVChatEvent&>(*event).GetText(), event->GetReceiver()});
        }
        return lines;
    };
    Run("creategroup friends 1");
    Run("addplayer 1 " + std::string(GetCountryTag(kClient)));
    chats();

    // The two spaces before "dawn" show that the text is taken from the line as typed and not put
    // together again from its words.
    EXPECT_EQ(Run("messgroup 1 meet me at  dawn"),
              (Lines{"%070Message sent to all players in group %055#1\n", "\n"}));
    std::vector<Received> got = chats();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "meet me at  dawn");
    // The network group decides who gets the message, while the event inside is addressed to
    // everyone.
    EXPECT_EQ(got[0].receiver, g_broadcastId);

    EXPECT_EQ(Run("messall don't wait for me"),
              (Lines{"%070 Message sent to all players\n", "\n"}));
    got = chats();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "don't wait for me");

    Run("removeplayer 1 " + std::string(GetCountryTag(kClient)));
    // Group 1 is still open but empty and group 3 was never made; the two cases have different
    // lines.
    EXPECT_EQ(Run("messgroup 1 anyone"), (Lines{"%700No player in group %055#1\n", "\n"}));
    EXPECT_EQ(Run("messgroup 3 anyone"), (Lines{"%700No group %055#3\n", "\n"}));
    EXPECT_TRUE(chats().empty());
}

TEST_F(ConsoleChatTest, RefusalsSendNothing) {
    // The group is opened first, so the refusals for group 2 can't be blamed on a missing group.
    Run("creategroup friends 2");
    Drain();
    struct Case {
        std::string line;
        Lines printed;
    };
    // The rows cover a human country without a slot, the host's own country, an unknown tag, and
    // the numbers 10 and -1 just outside 0-9, which bring the usage line.
    const Case cases[] = {
        {"addplayer 2 " + std::string(GetCountryTag(kNobody)),
         {"%700 No player plays that country\n", "\n"}},
        {"removeplayer 2 " + std::string(GetCountryTag(kNobody)),
         {"%700 No player plays that country\n", "\n"}},
        {"addplayer 2 " + std::string(GetCountryTag(kHost)),
         {"%700 Can't add ai or local player in group\n", "\n"}},
        {"removeplayer 2 " + std::string(GetCountryTag(kHost)),
         {"%700 Can't remove ai or local player from group\n", "\n"}},
        {"addplayer 2 XXXX", {"%700 Wrong CountryTAG\n", "\n"}},
        {"addplayer 10 " + std::string(GetCountryTag(kClient)),
         {"%700Usage: %770addplayer group COUNTRYTAG\n", "\n"}},
        {"creategroup x 10", {"%700Usage: %770creategroup name 0-9\n", "\n"}},
        {"closegroup -1", {"%700Usage: %770closegroup 0-9\n", "\n"}},
        {"messgroup 10 hi", {"%700Usage: %770messgroup num mess\n", "\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
        EXPECT_TRUE(Members(2).empty()) << c.line;
    }
    // One drain after the whole table: a single data message from any of its rows fails the test.
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ConsoleChatTest, ListplayersNamesEveryPlayer) {
    // A header and one line per slot, in slot order. Unlike the group commands, this one prints no
    // closing "\n" line.
    const Lines printed = Run("listplayers");
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "%070Name        %077Tag       %707Country");
    // The same run of spaces follows each name whatever its length, so the columns are not padded
    // to line up.
    EXPECT_EQ(printed[1], std::string("%070Host        %077") + GetCountryTag(kHost) +
                              "       %707" + GetCountryDisplayName(kHost));
    EXPECT_EQ(printed[2], std::string("%070Client        %077") + GetCountryTag(kClient) +
                              "       %707" + GetCountryDisplayName(kClient));
}

} // namespace
