// The first screens of a network game through the screen harness, over a
// loopback hub with a test peer hosting: the connection screen's name and
// choices, the host-or-join screen's list, HOST and JOIN, the address
// screen's field, the player address through a fake locator, the box when
// no game answers, failed hosts and joins that leave a working session, and
// golden crops of the three screens.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frame/GameFrame.h"
#include "engine/Config.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "frontend/FrontEnd.h"
#include "frontend/lobby/HostLobbyScreen.h"
#include "frontend/lobby/TcpIpScreen.h"
#include "frontend/screens/ConnectionScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/HostJoinScreen.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/Network.h"
#include "tests/frontend/NetTestNetwork.h"
#include "tests/frontend/SetupTestGame.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Dropdown.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/MessageBox.h"

namespace {

constexpr uint32_t kEscape = 14;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnd = 17;
const char* const kBgStart = "GFX\\interface\\frontend\\bg_start.bmp";

// A text field of the settings file of the game folder ("" without one).
std::string Stored(const setuptest::SetupGame& game, size_t offset) {
    std::ifstream in(game.Path() / "config.ov", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() <= offset)
        return "";
    return std::string(bytes.c_str() + offset);
}
std::string StoredName(const setuptest::SetupGame& game) {
    return Stored(game, ConfigOffset::kPlayerName);
}
std::string StoredAddress(const setuptest::SetupGame& game) {
    return Stored(game, ConfigOffset::kIpAddress);
}

// A second machine on the hub: hosts a game at the default port.
struct Peer {
    Peer() : session(nettest::MakeNetwork(platform::net::kDefaultPort)) {}
    bool Host() { return session.HostSession("Ann's game"); }
    void Work() {
        if (session.GetNetwork())
            session.GetNetwork()->Pump();
    }
    CNetSession session;
};

class MultiplayerScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        nettest::Install();
        game = std::make_unique<setuptest::SetupGame>();
        g_config = std::make_unique<CConfig>();
        g_config->FillDefaults();
        g_config->SetPlayerName("Player");
        g_config->SetIpAddress("");
        g_netSessionHolder = &holder;
        peer = std::make_unique<Peer>();
        nettest::SetBeforeEnumeration([this] {
            if (peer)
                peer->Work();
        });
        resolved.clear();
        g_playerAddressResolver = &FakeLocator;
    }
    void TearDown() override {
        frontEnd.reset();
        screen.reset();
        holder.Destroy();
        g_netSessionHolder = nullptr;
        peer.reset();
        nettest::Uninstall();
        FreeFrontEndShadows();
        g_config.reset();
        g_frontEnd = nullptr;
        g_inFrontEnd = 0;
    }
    template <class Screen> Screen& Make() {
        auto made = std::make_unique<Screen>(kBgStart);
        made->messageCountdown = 0;
        Screen& result = *made;
        screen = std::move(made);
        harness.SetTarget([this](COVEvent& event) { return screen->HandleMessage(event); });
        screen->Update(0);
        return result;
    }
    int Click(CButton& button) { return harness.Click(button.x + 20, button.y + 10); }

    // The locator of "ann@example.org" is the local machine.
    static const char* FakeLocator(const char* address) {
        resolved.push_back(address);
        return std::string(address) == "ann@example.org" ? "127.0.0.1" : nullptr;
    }
    static inline std::vector<std::string> resolved;

    uitest::ScreenHarness harness;
    std::unique_ptr<setuptest::SetupGame> game;
    CNetSessionHolder holder{1};
    std::unique_ptr<Peer> peer;
    std::unique_ptr<CFrontEndScreen> screen;
    std::unique_ptr<CFrontEnd> frontEnd;
};

// ---- Connection screen -------------------------------------------------------

TEST_F(MultiplayerScreensTest, ConnectionNameTakesSixteenCharactersAndItsButtonsLeadOn) {
    const struct {
        size_t button;
        int32_t next;
        int32_t kind;
        uint8_t forward;
    } cases[] = {
        {CConnectionScreen::kIpx, kStateHostJoin, 0, 1},
        {CConnectionScreen::kTcpIp, kStateTcpIp, 1, 1},
        {CConnectionScreen::kBack, -1, -1, 0},
    };
    for (const auto& c : cases) {
        g_config->SetPlayerName("Player");
        auto& connection = Make<CConnectionScreen>();
        EXPECT_EQ(connection.NameField().GetText(), "Player");
        harness.Key(kEnd);
        for (int i = 0; i < 6; ++i)
            harness.Key(kBackspace);
        // The shortcut letters of IPX (l) and TCP/IP (i) are part of the
        // name while it is typed.
        EXPECT_EQ(harness.TypeText("Philip lives in Ilion"), kScreenHandled);
        EXPECT_EQ(connection.NameField().GetText(), "Philip lives in ") << c.button;
        EXPECT_EQ(Click(connection.Button(c.button)), kScreenFinished) << c.button;
        EXPECT_EQ(connection.GetNextState(), c.next) << c.button;
        EXPECT_EQ(connection.GetConnectionKind(), c.kind) << c.button;
        EXPECT_EQ(connection.forward, c.forward) << c.button;
        EXPECT_EQ(g_config->GetPlayerName(), "Philip lives in ") << c.button;
    }
}

TEST_F(MultiplayerScreensTest, ConnectionNameIsSavedLeavingEitherWay) {
    for (uint32_t leave : {0u, 1u}) {
        g_config->SetPlayerName("Player");
        frontEnd = std::make_unique<CFrontEnd>();
        g_frontEnd = frontEnd.get();
        harness.SetTarget([this](COVEvent& event) { return frontEnd->HandleMessage(event); });
        ASSERT_NE(frontEnd->SetState(kStateConnection), nullptr);
        for (int i = 0; i < 5; ++i)
            harness.Frame();
        harness.Key(kEnd);
        harness.Key(kBackspace);
        harness.TypeText(leave == 0 ? "a" : "b");
        if (leave == 0)
            harness.Key(kEscape); // back to the main menu
        else
            harness.Key('i'); // a mapped key: TCP/IP
        EXPECT_EQ(frontEnd->GetScreenState(), leave == 0 ? kStateMainMenu : kStateTcpIp);
        EXPECT_EQ(StoredName(*game), leave == 0 ? "Playea" : "Playeb") << leave;
        frontEnd.reset();
        g_frontEnd = nullptr;
    }
}

// The road to a hosted game from the main menu, as README gives it: by
// keys (Multiplayer, the name and Enter, TCP/IP, Enter, Host; a letter
// and Enter reach the screens as typed characters, as the window makes
// them) and by mouse. Where a field keeps the keys, a shortcut letter
// becomes part of the text and the road ends short of the lobby.
TEST_F(MultiplayerScreensTest, ReadmesRoadToHostingWalksByKeysAndByMouse) {
    auto current = [this] { return frontEnd->GetScreen(); };
    auto settle = [this] {
        for (int i = 0; i < 5; ++i)
            harness.Frame();
    };
    auto clickField = [this](const CEditField& field) {
        harness.Click((field.left + field.right) / 2, (field.top + field.bottom) / 2);
    };
    const struct {
        const char* road;
        std::function<void()> connection; // on the connection screen
        std::function<void()> address;    // on the address screen
    } roads[] = {
        {"keys", [this] { harness.TypeText("Hanna\ri"); }, [this] { harness.TypeText("\rh"); }},
        {"mouse",
         [&] {
             auto* connection = dynamic_cast<CConnectionScreen*>(current());
             ASSERT_NE(connection, nullptr);
             clickField(connection->NameField());
             harness.TypeText("Hanna");
             Click(connection->Button(CConnectionScreen::kTcpIp));
         },
         [&] {
             auto* tcp = dynamic_cast<CTcpIpScreen*>(current());
             ASSERT_NE(tcp, nullptr);
             Click(tcp->Button(CTcpIpScreen::kHost));
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        g_config->SetPlayerName("");
        frontEnd = std::make_unique<CFrontEnd>();
        g_frontEnd = frontEnd.get();
        harness.SetTarget([this](COVEvent& event) { return frontEnd->HandleMessage(event); });
        ASSERT_NE(frontEnd->SetState(kStateMainMenu), nullptr);
        settle();
        harness.Type('m');
        ASSERT_EQ(frontEnd->GetScreenState(), kStateConnection);
        settle();
        r.connection();
        EXPECT_EQ(g_config->GetPlayerName(), "Hanna");
        ASSERT_EQ(frontEnd->GetScreenState(), kStateTcpIp);
        settle();
        r.address();
        EXPECT_EQ(frontEnd->GetScreenState(), kStateHostLobby);
        EXPECT_NE(dynamic_cast<CHostLobbyScreen*>(current()), nullptr);
        EXPECT_TRUE(g_netSession && g_netSession->IsHost());
        EXPECT_EQ(g_config->GetIpAddress(), "") << "no shortcut letter in the address";
        frontEnd.reset();
        g_frontEnd = nullptr;
    }
}

// ---- Host-or-join screen -----------------------------------------------------

TEST_F(MultiplayerScreensTest, HostJoinListsTheGamesAndJoinsTheChosenOne) {
    auto& hostJoin = Make<CHostJoinScreen>();
    ASSERT_NE(g_netSession, nullptr);
    harness.Frame();
    EXPECT_TRUE(hostJoin.Button(CHostJoinScreen::kJoin).disabled);
    EXPECT_NE(Click(hostJoin.Button(CHostJoinScreen::kJoin)), kScreenFinished);
    EXPECT_EQ(hostJoin.SessionList().GetSelectedId(), -1);

    ASSERT_TRUE(peer->Host());
    for (int i = 0; i < 3; ++i)
        harness.Frame();
    // Listed once however often the list is asked.
    EXPECT_EQ(hostJoin.SessionList().GetSelectedId(), 0);
    EXPECT_FALSE(hostJoin.Button(CHostJoinScreen::kJoin).disabled);
    EXPECT_EQ(Click(hostJoin.Button(CHostJoinScreen::kJoin)), kScreenFinished);
    EXPECT_EQ(hostJoin.GetNextState(), kStateClientLobby);
    ASSERT_NE(g_netSession, nullptr);
    EXPECT_TRUE(g_netSession->IsActive());
    EXPECT_FALSE(g_netSession->IsHost());
}

TEST_F(MultiplayerScreensTest, HostJoinHostsAndGoesToTheHostLobby) {
    auto& hostJoin = Make<CHostJoinScreen>();
    EXPECT_EQ(harness.Key('h'), kScreenFinished);
    EXPECT_EQ(hostJoin.GetNextState(), kStateHostLobby);
    ASSERT_NE(g_netSession, nullptr);
    EXPECT_TRUE(g_netSession->IsHost());
    EXPECT_TRUE(g_netSession->IsActive());
}

TEST_F(MultiplayerScreensTest, HostJoinStaysAfterAFailedHostOrJoinWithAWorkingSession) {
    auto& hostJoin = Make<CHostJoinScreen>();
    // The peer holds the port: hosting here fails.
    ASSERT_TRUE(peer->Host());
    EXPECT_EQ(harness.Key('h'), kScreenHandled);
    ASSERT_NE(g_netSession, nullptr);
    EXPECT_FALSE(g_netSession->IsActive());
    // The game listed goes away before JOIN: the join fails.
    harness.Frame();
    ASSERT_EQ(hostJoin.SessionList().GetSelectedId(), 0);
    peer->session.Close();
    EXPECT_EQ(Click(hostJoin.Button(CHostJoinScreen::kJoin)), kScreenHandled);
    ASSERT_NE(g_netSession, nullptr);
    EXPECT_FALSE(g_netSession->IsActive());
    // The fresh session hosts.
    peer.reset();
    EXPECT_EQ(harness.Key('h'), kScreenFinished);
    EXPECT_TRUE(g_netSession->IsHost());
}

TEST_F(MultiplayerScreensTest, HostJoinEscapeGoesBack) {
    auto& hostJoin = Make<CHostJoinScreen>();
    EXPECT_EQ(harness.Key(kEscape), kScreenFinished);
    EXPECT_EQ(hostJoin.forward, 0);
}

// ---- Address screen ----------------------------------------------------------

TEST_F(MultiplayerScreensTest, TcpIpJoinNeedsAnAddressOfAtMostThirtyOneCharacters) {
    auto& tcp = Make<CTcpIpScreen>();
    EXPECT_TRUE(tcp.Button(CTcpIpScreen::kJoin).disabled);
    harness.Type('1');
    EXPECT_FALSE(tcp.Button(CTcpIpScreen::kJoin).disabled);
    harness.Key(kBackspace);
    EXPECT_TRUE(tcp.Button(CTcpIpScreen::kJoin).disabled);
    harness.TypeText(std::string(40, '7'));
    EXPECT_EQ(tcp.AddressField().GetText(), std::string(31, '7'));
    // All 31 are kept (the settings hold 31 and the zero).
    EXPECT_EQ(harness.Key(kEscape), kScreenFinished);
    EXPECT_EQ(g_config->GetIpAddress(), std::string(31, '7'));
}

TEST_F(MultiplayerScreensTest, TcpIpHostsAndKeepsTheAddress) {
    auto& tcp = Make<CTcpIpScreen>();
    harness.TypeText("10.0.0.9");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kHost)), kScreenFinished);
    EXPECT_EQ(tcp.GetNextState(), kStateHostLobby);
    EXPECT_TRUE(g_netSession && g_netSession->IsHost());
    EXPECT_EQ(g_config->GetIpAddress(), "10.0.0.9");
}

TEST_F(MultiplayerScreensTest, TcpIpJoinsTheGameAtTheAddressOrThroughTheLocator) {
    const struct {
        const char* typed;
        bool throughLocator;
    } cases[] = {{"127.0.0.1", false}, {"ann@example.org", true}};
    for (const auto& c : cases) {
        resolved.clear();
        g_config->SetIpAddress("");
        peer.reset();
        peer = std::make_unique<Peer>();
        ASSERT_TRUE(peer->Host());
        auto& tcp = Make<CTcpIpScreen>();
        harness.TypeText(c.typed);
        EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kJoin)), kScreenFinished) << c.typed;
        EXPECT_EQ(tcp.GetNextState(), kStateClientLobby);
        ASSERT_NE(g_netSession, nullptr);
        EXPECT_TRUE(g_netSession->IsActive());
        EXPECT_FALSE(g_netSession->IsHost());
        EXPECT_EQ(resolved.size(), c.throughLocator ? 1u : 0u) << c.typed;
        // The settings file keeps the typed text, not the found address.
        EXPECT_EQ(StoredAddress(*game), c.typed);
        screen.reset();
        holder.Destroy();
    }
}

TEST_F(MultiplayerScreensTest, TcpIpUnknownPlayerAddressStaysWithoutABox) {
    auto& tcp = Make<CTcpIpScreen>();
    harness.TypeText("bob@nowhere.example");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kJoin)), kScreenHandled);
    EXPECT_EQ(resolved, std::vector<std::string>{"bob@nowhere.example"});
    EXPECT_EQ(tcp.FailureBoxesShown(), 0);
    EXPECT_EQ(nettest::Enumerations(), 0);
}

// About ten seconds: once the box of a failed join is closed, HOST works.
TEST_F(MultiplayerScreensTest, TcpIpNoGameAtTheAddressShowsTheBoxAndHostsAfterwards) {
    constexpr uint32_t kEnter = 13;
    CGameFrame frame;
    g_gameFrame = &frame;
    auto& tcp = Make<CTcpIpScreen>();
    harness.TypeText("127.0.0.1:4000");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kJoin)), kScreenHandled);
    EXPECT_EQ(tcp.FailureBoxesShown(), 1);
    harness.Key(kEnter);
    EXPECT_EQ(tcp.FailureBox(), nullptr);
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kHost)), kScreenFinished);
    EXPECT_TRUE(g_netSession->IsHost());
    EXPECT_EQ(frame.popups.GetCount(), 0u);
    screen.reset();
    g_gameFrame = nullptr;
}

// About ten seconds: the search waits through the platform's sleep. The
// box is the screen's own, not the game frame's popup layer's (where it
// would outlive the screen and lie over the lobby and the game of a later
// join): while it is shown it takes every event, so the buttons wait;
// Enter closes it. The address mended, JOIN finds the game and leaves no
// box behind.
TEST_F(MultiplayerScreensTest, TcpIpNoGameAtTheAddressShowsTheScreensBoxAndALaterJoinWorks) {
    constexpr uint32_t kEnter = 13;
    CGameFrame frame;
    g_gameFrame = &frame;
    auto& tcp = Make<CTcpIpScreen>();
    harness.TypeText("127.0.0.1:4000");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kJoin)), kScreenHandled);
    EXPECT_EQ(nettest::Enumerations(), 101);
    EXPECT_EQ(tcp.FailureBoxesShown(), 1);
    ASSERT_NE(tcp.FailureBox(), nullptr);
    EXPECT_EQ(frame.popups.GetCount(), 0u);
    // The typed address stays in the settings file though the join failed.
    EXPECT_EQ(StoredAddress(*game), "127.0.0.1:4000");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kHost)), kScreenHandled);
    ASSERT_NE(g_netSession, nullptr);
    EXPECT_FALSE(g_netSession->IsActive());
    harness.Key(kEnter);
    EXPECT_EQ(tcp.FailureBox(), nullptr);

    ASSERT_TRUE(peer->Host());
    for (int i = 0; i < 5; ++i)
        harness.Key(kBackspace);
    EXPECT_EQ(tcp.AddressField().GetText(), "127.0.0.1");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kJoin)), kScreenFinished);
    EXPECT_EQ(tcp.GetNextState(), kStateClientLobby);
    EXPECT_TRUE(g_netSession->IsActive());
    EXPECT_EQ(tcp.FailureBoxesShown(), 1);
    EXPECT_EQ(frame.popups.GetCount(), 0u);
    screen.reset();
    g_gameFrame = nullptr;
}

// A game at the address that answers but takes no new player has begun:
// the box says so, at once, not that no game answered.
TEST_F(MultiplayerScreensTest, TcpIpJoiningAGameThatHasBegunSaysSo) {
    ASSERT_TRUE(peer->Host());
    platform::net::SessionDesc desc = peer->session.GetNetwork()->Session();
    desc.flags |= platform::net::kSessionJoinDisabled;
    peer->session.GetNetwork()->SetSessionDesc(desc);
    auto& tcp = Make<CTcpIpScreen>();
    harness.TypeText("127.0.0.1");
    EXPECT_EQ(Click(tcp.Button(CTcpIpScreen::kJoin)), kScreenHandled);
    ASSERT_NE(tcp.FailureBox(), nullptr);
    EXPECT_EQ(tcp.FailureBox()->GetText(),
              FormatDataText(g_textDatabase.GetText("FETCP_BEGUNTEXT"), {"127.0.0.1"}));
    EXPECT_NE(tcp.FailureBox()->GetText().find("begun"), std::string::npos);
    EXPECT_LT(nettest::Enumerations(), 5) << "the search ends at the game's answer";
    EXPECT_FALSE(g_netSession->IsActive());
    screen.reset();
}

// ---- Pictures ------------------------------------------------------------------

TEST_F(MultiplayerScreensTest, Goldens) {
    Make<CConnectionScreen>();
    screen->Update(0);
    harness.CheckGolden("net_connection", 250, 330, 550, 540);
    ASSERT_TRUE(peer->Host());
    Make<CHostJoinScreen>();
    harness.Frame();
    screen->Update(0);
    harness.CheckGolden("net_hostjoin", 250, 330, 550, 540);
    g_config->SetIpAddress("192.168.1.20");
    Make<CTcpIpScreen>();
    screen->Update(0);
    harness.CheckGolden("net_tcpip", 250, 330, 550, 540);
}

} // namespace
