// The host's and the client's lobbies talking to each other: each lobby has
// its own session (the host in slot 0, the client in slot 1), and every
// message one sends is recorded (type, bytes) and handed to the other as
// the network would, with its sender. Choosing a file announces it with its
// settings; a client lacking it receives it piece by piece; country wishes,
// settings lines, chat colours, the ban, BACK and START; and what a broken
// or hostile peer may send.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "frontend/FrontEnd.h"
#include "frontend/lobby/ClientLobbyScreen.h"
#include "frontend/lobby/HostLobbyScreen.h"
#include "frontend/screens/BanPopup.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "frontend/widgets/FileList.h"
#include "frontend/widgets/LabelledControl.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "tests/frontend/SetupTestGame.h"
#include "tests/net/SilentGuest.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/TextArea.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"

namespace {

using setuptest::Header;
using setuptest::SetupGame;

// The host's game: a header offering three nations, and their countries.
std::string AmberGame() {
    return Header("", {"ENG", "FRA", "SPA"}) +
           "country = { tag = ENG }\ncountry = { tag = FRA }\ncountry = { tag = SPA }\n";
}

constexpr uint32_t kHostPlayer = 1;
constexpr uint32_t kClientPlayer = 2;

struct Recorded {
    bool fromHost;
    uint32_t type;
    std::vector<uint8_t> bytes;
};

void MakeSession(CNetSession& session, bool host) {
    session.m_isHost = host ? 1 : 0;
    session.m_active = 1;
    session.m_localPlayerId = host ? kHostPlayer : kClientPlayer;
    session.m_localSlot = host ? 0 : 1;
    session.m_slotCount = 2;
    const char* names[2] = {"Host", "Guest"};
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session.GetSlot(i);
        slot.playerId = i + 1;
        slot.name = names[i];
        slot.present = 1;
        slot.country = -1;
    }
}

class LobbyExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shadows another test left behind draw into its screen.
        FreeFrontEndShadows();
        BuildKeywordIndex();
        g_config = std::make_unique<CConfig>();
        g_config->FillDefaults();
        g_config->SetPlayerName("Host");
        g_scenarioInfo.reset();
        g_scheduler.Clear();
        MakeSession(hostSession, true);
        MakeSession(clientSession, false);
        // What the host flushes to the network at once reaches the client
        // too.
        hostSession.SetSendFunction([this](const std::vector<uint8_t>& block) {
            flushed.push_back(block);
            return true;
        });
        // A chosen game's trial passes unless a test says otherwise.
        m_trialCommand = g_gameFileTrialCommand;
        g_gameFileTrialCommand = {"/bin/sh", {"sh", "-c", "echo answer loads"}};
        game = std::make_unique<SetupGame>();
        game->Write("scenarios/amber.ovg", AmberGame());
        // The client's machine has a folder of its own.
        clientGame = std::make_unique<SetupGame>();
        std::filesystem::current_path(game->Path());
    }
    void TearDown() override {
        client.reset();
        host.reset();
        FreeFrontEndShadows();
        g_fonts.DeleteAll(); // the transfer bar loaded its number's font
        g_netSession = nullptr;
        g_scheduler.Clear();
        std::filesystem::current_path(clientGame->Path());
        clientGame.reset();
        game.reset();
        g_scenarioInfo.reset();
        g_config.reset();
        g_gameFileTrialCommand = m_trialCommand;
    }
    void MakeHost() {
        g_netSession = &hostSession;
        EnterFolder(game->Path());
        AsMachine(true, [this] {
            host = std::make_unique<CHostLobbyScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
        });
        host->messageCountdown = 0;
        Drain(true);
    }
    void MakeClient() {
        g_netSession = &clientSession;
        EnterFolder(clientGame->Path());
        AsMachine(false, [this] {
            client =
                std::make_unique<CClientLobbyScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
        });
        client->messageCountdown = 0;
        Drain(false);
    }
    // The game-wide victory settings of one machine.
    struct VictorySettings {
        int32_t type = 0;
        int32_t year = kDefaultVictoryEndYear;
        int32_t supremacy = kDefaultSupremacyValue;
        int32_t deathmatch = kDefaultDeathmatchValue;
        bool operator==(const VictorySettings&) const = default;
    };
    static VictorySettings GameVictory() {
        return {g_gameType, g_victoryEndYear, g_supremacyValue, g_deathmatchValue};
    }
    // With separateVictory, each side runs with its own game-wide victory
    // settings, as two programs do; otherwise both share this process's.
    template <typename Work> void AsMachine(bool isHost, Work work) {
        VictorySettings& own = isHost ? hostVictory : clientVictory;
        if (separateVictory) {
            g_gameType = own.type;
            g_victoryEndYear = own.year;
            g_supremacyValue = own.supremacy;
            g_deathmatchValue = own.deathmatch;
        }
        work();
        if (separateVictory)
            own = GameVictory();
    }
    // Each machine sees its own folder: the file layer's cached listings
    // of the other one's go.
    static void EnterFolder(const std::filesystem::path& folder) {
        if (std::filesystem::current_path() == folder)
            return;
        std::filesystem::current_path(folder);
        platform::ForgetPathCache();
    }
    // A message handed to one side, as from the machine named.
    int Deliver(bool toHost, COVEvent& event) {
        g_netSession = toHost ? &hostSession : &clientSession;
        EnterFolder(toHost ? game->Path() : clientGame->Path());
        int answer = kScreenNotHandled;
        AsMachine(toHost, [&] {
            if (toHost && host)
                answer = host->HandleMessage(event);
            else if (!toHost && client)
                answer = client->HandleMessage(event);
            else if (!toHost)
                clientSession.HandleEvent(event); // its game waits, or none runs
        });
        if (toHost)
            hostAnswers.push_back(answer);
        else
            clientAnswers.push_back(answer);
        return answer;
    }
    // What the side posted runs there; what it sent reaches the other one.
    // Runs until both are quiet.
    void Drain(bool fromHost) {
        std::vector<std::pair<bool, std::unique_ptr<COVEvent>>> work;
        Collect(fromHost, work);
        for (int passes = 0; !work.empty() && passes < 10000; ++passes) {
            auto [toHost, event] = std::move(work.front());
            work.erase(work.begin());
            Deliver(toHost, *event);
            Collect(toHost, work);
        }
    }
    void Collect(bool side, std::vector<std::pair<bool, std::unique_ptr<COVEvent>>>& work) {
        g_scheduler.ForEachEvent([&](COVEvent* event) {
            if (event->GetType() != EVT_MOUSEMOVE)
                work.emplace_back(side, std::make_unique<COVDataEvent>(*event));
        });
        g_scheduler.ForEachSend([&](const COVEvent& event) {
            const COVEventData& payload = event.Payload();
            log.push_back(
                {side, event.GetType(), {payload.Bytes(), payload.Bytes() + payload.Size()}});
            std::unique_ptr<COVEvent> copy = CreateEventCopy(event);
            // The client's messages carry its player; the host's are taken
            // as the host's (the session's own check of the host's player
            // is its own test's).
            if (copy && holdAcks && !side && copy->GetType() == EVT_SAVE_ACK) {
                copy->SetNetSender(kClientPlayer);
                heldAcks.push_back(std::move(copy));
            } else if (copy) {
                copy->SetNetSender(side ? COVEvent::kMadeHere : kClientPlayer);
                work.emplace_back(!side, std::move(copy));
            }
        });
        g_scheduler.Clear();
        for (const std::vector<uint8_t>& block : flushed) {
            std::unique_ptr<COVEvent> event = ReceiveEvent(block.data(), block.size());
            if (!event)
                continue;
            const COVEventData& payload = event->Payload();
            log.push_back(
                {true, event->GetType(), {payload.Bytes(), payload.Bytes() + payload.Size()}});
            event->SetNetSender(COVEvent::kMadeHere);
            work.emplace_back(false, std::move(event));
        }
        flushed.clear();
    }
    void ReleaseHeldAck() {
        ASSERT_FALSE(heldAcks.empty());
        std::unique_ptr<COVEvent> ack = std::move(heldAcks.front());
        heldAcks.erase(heldAcks.begin());
        Deliver(true, *ack);
        Drain(true);
    }
    std::string ReadClientFile(const std::string& rel) const {
        std::ifstream in(clientGame->Path() / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A message from the other machine to one side, then the exchange.
    int FromPeer(bool toHost, std::unique_ptr<COVEvent> event) {
        event->SetNetSender(toHost ? kClientPlayer : COVEvent::kMadeHere);
        const int answer = Deliver(toHost, *event);
        Drain(toHost);
        return answer;
    }
    std::vector<uint32_t> SentTypes(bool fromHost) const {
        std::vector<uint32_t> types;
        for (const Recorded& r : log)
            if (r.fromHost == fromHost)
                types.push_back(r.type);
        return types;
    }
    size_t Count(bool fromHost, uint32_t type) const {
        const std::vector<uint32_t> types = SentTypes(fromHost);
        return static_cast<size_t>(std::count(types.begin(), types.end(), type));
    }
    // Clicks on a side's screen.
    int Click(bool onHost, int32_t x, int32_t y) {
        g_netSession = onHost ? &hostSession : &clientSession;
        harness.SetTarget([this, onHost](COVEvent& event) { return Deliver(onHost, event); });
        const int answer = harness.Click(x, y);
        Drain(onHost);
        return answer;
    }
    int ClickButton(bool onHost, CButton& button) {
        return Click(onHost, button.x + 10, button.y + 10);
    }
    void ChooseFile(const std::string& label) {
        g_netSession = &hostSession;
        host->Update(0);
        CFileList& list = host->FileList();
        for (size_t i = 0; i < list.GetLineCount(); ++i)
            if (auto* entry = dynamic_cast<CLabelledControl*>(list.GetLine(i));
                entry && entry->GetLabel() == label) {
                Click(true, entry->x + 3, entry->y + 3);
                return;
            }
        ADD_FAILURE() << "no entry " << label;
    }
    void ClickShield(bool onHost, int32_t index) {
        CShieldSelector* selector = onHost ? host->Selector() : client->Selector();
        ASSERT_NE(selector, nullptr);
        CCountryShieldButton* shield = selector->Shield(index);
        Click(onHost, shield->x + 24, shield->y + 28);
    }
    std::unique_ptr<COVEvent> Wish(uint32_t player, int32_t country) {
        auto wish = std::make_unique<COVDataEvent>(EVT_APPMSG_COUNTRY, g_broadcastId);
        wish->Payload().Set(CountryChoicePayload::kPlayer, player);
        wish->Payload().Set(CountryChoicePayload::kCountry, country);
        return wish;
    }
    std::unique_ptr<COVEvent> Victory(int32_t type, int32_t year, int32_t supremacy,
                                      int32_t deathmatch) {
        auto victory = std::make_unique<COVDataEvent>(EVT_APPSET_VICTORY, g_broadcastId);
        victory->Payload().Set(VictorySettingsPayload::kType, type);
        victory->Payload().Set(VictorySettingsPayload::kYear, year);
        victory->Payload().Set(VictorySettingsPayload::kSupremacy, supremacy);
        victory->Payload().Set(VictorySettingsPayload::kDeathmatch, deathmatch);
        return victory;
    }

    uitest::ScreenHarness harness;
    bool separateVictory = false;
    VictorySettings hostVictory;
    VictorySettings clientVictory;
    std::unique_ptr<SetupGame> game;
    std::unique_ptr<SetupGame> clientGame;
    GameFileTrialCommand m_trialCommand;
    bool holdAcks = false;
    std::vector<std::vector<uint8_t>> flushed;
    std::vector<std::unique_ptr<COVEvent>> heldAcks;
    CNetSession hostSession{nullptr};
    CNetSession clientSession{nullptr};
    std::unique_ptr<CHostLobbyScreen> host;
    std::unique_ptr<CClientLobbyScreen> client;
    std::vector<Recorded> log;
    std::vector<int> hostAnswers;
    std::vector<int> clientAnswers;
};

TEST_F(LobbyExchangeTest, ChoosingAFileAnnouncesItAndItsSettings) {
    MakeHost();
    g_gameSeed = 777;
    ChooseFile("amber");
    ASSERT_NE(host->Selector(), nullptr);
    EXPECT_EQ(host->GetChosenFile(), "scenarios\\amber");
    const std::vector<uint32_t> types = SentTypes(true);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(types.end() - 3, types.end()),
              (std::vector<uint32_t>{EVT_APPMSG_SCENARIO, EVT_APPSET_VICTORY, EVT_APPSET_OPTIONS}));
    const std::string bytes = AmberGame();
    for (const Recorded& r : log) {
        if (r.type != EVT_APPMSG_SCENARIO)
            continue;
        COVDataEvent event(EVT_APPMSG_SCENARIO, g_broadcastId);
        event.Payload().SetBytes(0, r.bytes.data(), r.bytes.size());
        const COVScenarioEvent scenario(event);
        EXPECT_EQ(scenario.GetStartValue(), 777u);
        EXPECT_EQ(scenario.GetFileName(), "scenarios\\amber");
        EXPECT_EQ(scenario.GetFileSize(), bytes.size());
        EXPECT_EQ(
            scenario.GetDigest(),
            SaveGameDigest(777, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
}

// A save copied into the host's folder while the program runs (behind its
// back) is in the host's list the next time its lobby is made.
TEST_F(LobbyExchangeTest, TheHostsListIsReadAfreshEachTimeItsLobbyIsMade) {
    const auto labels = [this] {
        std::vector<std::string> found;
        for (size_t i = 0; i < host->FileList().GetLineCount(); ++i)
            if (auto* entry = dynamic_cast<CLabelledControl*>(host->FileList().GetLine(i)))
                found.push_back(entry->GetLabel());
        return found;
    };
    MakeHost();
    EXPECT_EQ(labels(), std::vector<std::string>{"amber"});
    host.reset();
    std::ofstream(game->Path() / "scenarios" / "save games" / "copied.ovg") << AmberGame();
    MakeHost();
    EXPECT_EQ(labels(), (std::vector<std::string>{"amber", "copied"}));
    ChooseFile("copied");
    EXPECT_EQ(host->GetChosenFile(), "scenarios\\save games\\copied");
}

TEST_F(LobbyExchangeTest, ClientLackingTheFileReceivesItAndTakesTheReannouncement) {
    struct Case {
        const char* name;
        size_t size;
    };
    // No bytes, whole pieces, a short last piece.
    const Case cases[] = {{"empty", 0}, {"whole", 2 * 16384}, {"short", 16384 + 1}};
    for (const Case& c : cases) {
        std::string bytes = Header("", {"ENG", "FRA"});
        if (c.size == 0)
            bytes.clear();
        for (size_t i = bytes.size(); i < c.size; ++i)
            bytes.push_back(static_cast<char>(i * 7)); // bytes above 127 too
        const std::string rel = std::string("scenarios/") + c.name + ".ovg";
        game->Write(rel, bytes);
        log.clear();
        MakeHost();
        MakeClient();
        ChooseFile(c.name);
        // The client asked, took the header and every piece with an
        // acknowledgement each, and the host announced the file again.
        const size_t pieces = (c.size + 16383) / 16384;
        EXPECT_EQ(Count(false, EVT_SAVE_REQUEST), 1u) << c.name;
        EXPECT_EQ(Count(true, EVT_SAVE_HEADER), 1u) << c.name;
        EXPECT_EQ(Count(true, EVT_SAVE_CHUNK), pieces) << c.name;
        EXPECT_EQ(Count(false, EVT_SAVE_ACK), pieces + 1) << c.name;
        EXPECT_EQ(Count(true, EVT_APPMSG_SCENARIO), 2u) << c.name;
        // The copy stands where every file is tried, never beside the
        // shipped scenarios.
        const std::string received = std::string("scenarios/received/") + c.name + ".ovg";
        EXPECT_EQ(ReadClientFile(received), bytes) << c.name;
        EXPECT_FALSE(std::filesystem::exists(clientGame->Path() / rel)) << c.name;
        EXPECT_EQ(client->GetChosenFile(), std::string("scenarios\\received\\") + c.name) << c.name;
        client.reset();
        host.reset();
        clientGame->Remove(received);
    }
}

// The guest holds a game of the announced name, of its length and of its
// plain byte sum, but with other bytes (a saved game of a few days later,
// "1560" where the host's has "1650"): as the file itself, as a copy
// received in an earlier game, or as the copy this lobby took before the
// host's file changed under the same name. It asks for the host's file and
// plays the host's bytes, never its own.
TEST_F(LobbyExchangeTest, AGuestsFileOfTheSameLengthAndByteSumIsNotTakenForTheHosts) {
    const std::string hosts = AmberGame() + "# 1650\n";
    const std::string guests = AmberGame() + "# 1560\n";
    const struct {
        const char* name;
        const char* guestHolds; // "" for the copy this lobby takes
    } cases[] = {
        {"the file itself", "scenarios/amber.ovg"},
        {"an earlier game's copy", "scenarios/received/amber.ovg"},
        {"the copy taken before the host's file changed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.reset();
        host.reset();
        log.clear();
        for (const char* rel : {"scenarios/amber.ovg", "scenarios/received/amber.ovg",
                                "scenarios/received/amber-host1.ovg"})
            clientGame->Remove(rel);
        game->Write("scenarios/amber.ovg", std::string(c.guestHolds).empty() ? guests : hosts);
        if (*c.guestHolds)
            clientGame->Write(c.guestHolds, guests);
        MakeHost();
        MakeClient();
        ChooseFile("amber");
        if (!*c.guestHolds) {
            // The guest took the host's first file; then the host's changes.
            ASSERT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
            game->Write("scenarios/amber.ovg", hosts);
            log.clear();
            g_netSession = &hostSession;
            EnterFolder(game->Path());
            PostEventNow(
                std::make_unique<COVSimpleEvent>(EVT_LOBBY_RESEND_SETTINGS, g_broadcastId));
            Drain(true);
        }
        EXPECT_EQ(Count(false, EVT_SAVE_REQUEST), 1u);
        const std::string chosen = client->GetChosenFile();
        ASSERT_EQ(chosen.rfind("scenarios\\received\\amber", 0), 0u) << chosen;
        std::string rel = chosen;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        EXPECT_EQ(ReadClientFile(rel + ".ovg"), hosts);
    }
}

// Each announcement (the host's slots change often) has the guest look at
// the announced file and its received copies: only one of the announced
// length is read whole for its digest, and once while it stays as it was;
// a copy written over since is read again, its new bytes are no longer the
// host's, and the host's file is asked for.
TEST_F(LobbyExchangeTest, AGuestDigestsOnlyFilesOfTheAnnouncedLengthAndEachOnce) {
    const std::string hosts = AmberGame();
    clientGame->Write("scenarios/amber.ovg", hosts + "# longer\n");
    clientGame->Write("scenarios/received/amber.ovg", hosts);
    clientGame->Write("scenarios/received/amber-host1.ovg", hosts + "# longer still\n");
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    EXPECT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
    EXPECT_EQ(client->DigestsMade(), 1u);
    const auto announceAgain = [this] {
        g_netSession = &hostSession;
        EnterFolder(game->Path());
        PostEventNow(std::make_unique<COVSimpleEvent>(EVT_LOBBY_RESEND_SETTINGS, g_broadcastId));
        Drain(true);
    };
    for (int i = 0; i < 3; ++i)
        announceAgain();
    EXPECT_EQ(client->DigestsMade(), 1u);
    EXPECT_EQ(Count(false, EVT_SAVE_REQUEST), 0u);

    std::string changed = hosts;
    changed.back() = changed.back() == ' ' ? '\n' : ' ';
    clientGame->Remove("scenarios/received/amber.ovg");
    clientGame->Write("scenarios/received/amber.ovg", changed);
    announceAgain();
    EXPECT_GT(client->DigestsMade(), 1u);
    EXPECT_EQ(Count(false, EVT_SAVE_REQUEST), 1u);
}

TEST_F(LobbyExchangeTest, TheDownloadShowsItsPercentageOnTheClientsRow) {
    std::string bytes = Header("", {"ENG", "FRA"});
    bytes.resize(3 * 16384, ' ');
    game->Write("scenarios/big.ovg", bytes);
    MakeHost();
    MakeClient();
    holdAcks = true;
    ChooseFile("big");
    // The header's acknowledgement through: one piece of three has arrived.
    ReleaseHeldAck();
    EXPECT_EQ(client->CountryText(1), "33\\%");
    EXPECT_EQ(client->CountryText(0), g_textDatabase.GetText("FESTR_NOSELECTION"));
    FromPeer(true, std::make_unique<COVChatEvent>("<Guest> : a moment, please", 1, g_broadcastId));
    FromPeer(false, std::make_unique<COVChatEvent>("<Host> : take your time", 0, g_broadcastId));
    g_netSession = &clientSession;
    client->Update(0);
    harness.CheckGolden("lobby_client_download", 0, 360, 800, 600);
    g_netSession = &hostSession;
    host->Update(0);
    harness.CheckGolden("lobby_host_transfer", 0, 360, 800, 600);
}

TEST_F(LobbyExchangeTest, CountryWishesAreRefusedForHeldOrForeignCountriesAndNoneIsAlwaysTaken) {
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    ASSERT_NE(client->Selector(), nullptr);
    const int32_t eng = host->Selector()->CountryAt(0);
    const int32_t fra = host->Selector()->CountryAt(1);
    ClickShield(true, 0); // the host takes the first country
    EXPECT_EQ(hostSession.GetSlot(0).country, eng);
    EXPECT_EQ(clientSession.GetSlot(0).country, eng);
    struct Case {
        uint32_t player;
        int32_t country;
        int32_t expected; // the client's slot afterwards
    };
    const Case cases[] = {
        {kClientPlayer, eng, -1},  // held by the host
        {kClientPlayer, 200, -1},  // no country
        {kClientPlayer, -7, -1},   // no country
        {kClientPlayer, fra, fra}, // free
        {kClientPlayer, -1, -1},   // none, always
        {kHostPlayer, -1, -1},     // for another player: refused
    };
    for (const Case& c : cases) {
        FromPeer(true, Wish(c.player, c.country));
        EXPECT_EQ(hostSession.GetSlot(1).country, c.expected) << c.country;
        EXPECT_EQ(clientSession.GetSlot(1).country, c.expected) << c.country;
        EXPECT_EQ(hostSession.GetSlot(0).country, eng) << c.country;
    }
    // The client's own choice travels as a wish and comes back granted.
    ClickShield(false, 2);
    EXPECT_EQ(hostSession.GetSlot(1).country, host->Selector()->CountryAt(2));
    // A new file: every slot loses its country, announced to all.
    ChooseFile("amber");
    EXPECT_EQ(hostSession.GetSlot(0).country, -1);
    EXPECT_EQ(hostSession.GetSlot(1).country, -1);
    EXPECT_EQ(clientSession.GetSlot(1).country, -1);
}

TEST_F(LobbyExchangeTest, StartNeedsTwoSlotsAllHoldingCountriesAndStartsBothWithOneFileAndSeed) {
    MakeHost();
    MakeClient();
    g_gameSeed = 4242;
    ChooseFile("amber");
    ClickShield(true, 0);
    host->Update(0);
    EXPECT_TRUE(host->Button(CLobbyScreen::kStart).disabled);
    EXPECT_NE(ClickButton(true, host->Button(CLobbyScreen::kStart)), kScreenFinished);
    // One slot alone never starts.
    hostSession.m_slotCount = 1;
    Click(true, 5, 5);
    EXPECT_TRUE(host->Button(CLobbyScreen::kStart).disabled);
    hostSession.m_slotCount = 2;
    ClickShield(false, 1);
    Click(true, 5, 5);
    EXPECT_FALSE(host->Button(CLobbyScreen::kStart).disabled);
    g_gameSeed = 0;
    clientAnswers.clear();
    EXPECT_EQ(ClickButton(true, host->Button(CLobbyScreen::kStart)), kScreenFinished);
    EXPECT_EQ(Count(true, EVT_APPMSG_LOADGAME), 1u);
    EXPECT_EQ(clientAnswers.back(), kScreenFinished);
    EXPECT_EQ(client->forward, 1);
    // The guest's copy of the host's file, among its received files.
    EXPECT_EQ(host->GetChosenFile(), "scenarios\\amber");
    EXPECT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
}

// A saved game whose trial (world/GameFileTrial.h, here a shell line in
// its place that notes each file it is asked about in its machine's folder)
// does not pass starts nobody's game: the host's START stays in the lobby
// with a green line that says so and sends no start; the guest's own START
// does the same with its copy, and a start the host sends anyway takes the
// guest out of the lobby, not into a half-read world. Each machine tries
// the file once however often it is asked.
TEST_F(LobbyExchangeTest, AGameFileThatFailsItsTrialStartsNoGameOnEitherMachine) {
    game->Write("scenarios/save games/cut.ovg",
                Header("    saved = yes\n", {"ENG", "FRA", "SPA"}) +
                    "country = { tag = ENG }\ncountry = { tag = FRA }\ncountry = { tag = SPA }\n");
    g_gameFileTrialCommand.program = "/bin/sh";
    g_gameFileTrialCommand.arguments = {"sh", "-c",
                                        "head -n 1 \"$1\" >> tried.txt; echo answer refused cut"};
    MakeHost();
    MakeClient();
    ChooseFile("cut");
    ASSERT_EQ(client->GetChosenFile(), "scenarios\\received\\cut");
    ClickShield(true, 0);
    ClickShield(false, 1);
    Click(true, 5, 5);
    ASSERT_FALSE(host->Button(CLobbyScreen::kStart).disabled);
    const std::string damaged = g_textDatabase.GetText("DAMAGEDSAVE");
    const auto said = [&damaged](const CLobbyScreen& screen) {
        size_t lines = 0;
        for (size_t i = 0; i < CLobbyScreen::kChatLinesKept; ++i)
            lines += screen.ChatLine(i) == damaged ? 1 : 0;
        return lines;
    };
    EXPECT_NE(ClickButton(true, host->Button(CLobbyScreen::kStart)), kScreenFinished);
    EXPECT_EQ(Count(true, EVT_APPMSG_LOADGAME), 0u);
    EXPECT_EQ(said(*host), 1u);
    Click(false, 5, 5);
    EXPECT_NE(ClickButton(false, client->Button(CLobbyScreen::kStart)), kScreenFinished);
    EXPECT_EQ(said(*client), 1u);
    clientAnswers.clear();
    FromPeer(false, std::make_unique<COVSimpleEvent>(EVT_APPMSG_LOADGAME, g_broadcastId));
    ASSERT_FALSE(clientAnswers.empty());
    EXPECT_EQ(clientAnswers.back(), kScreenFinished);
    EXPECT_EQ(client->forward, 0);
    // Each tried the bytes of its own copy (its first line here), once.
    const std::string once = "header = {\n";
    EXPECT_EQ(test::ReadWholeFile(game->Path() / "tried.txt"), once);
    EXPECT_EQ(test::ReadWholeFile(clientGame->Path() / "tried.txt"), once);
}

// A shipped scenario starts on the host without a trial; the guest, which
// received its copy from the host, tries it once and starts with the host.
TEST_F(LobbyExchangeTest, TheHostStartsAShippedScenarioUntriedAndTheGuestTriesItsReceivedCopyOnce) {
    g_gameFileTrialCommand.program = "/bin/sh";
    g_gameFileTrialCommand.arguments = {"sh", "-c",
                                        "head -n 1 \"$1\" >> tried.txt; echo answer loads"};
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    ClickShield(true, 0);
    ClickShield(false, 1);
    Click(false, 5, 5);
    EXPECT_EQ(ClickButton(false, client->Button(CLobbyScreen::kStart)), kScreenFinished);
    Click(true, 5, 5);
    clientAnswers.clear();
    EXPECT_EQ(ClickButton(true, host->Button(CLobbyScreen::kStart)), kScreenFinished);
    EXPECT_EQ(Count(true, EVT_APPMSG_LOADGAME), 1u);
    EXPECT_FALSE(std::filesystem::exists(game->Path() / "tried.txt"));
    EXPECT_EQ(test::ReadWholeFile(clientGame->Path() / "tried.txt"), "header = {\n");
    EXPECT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
}

// A file the guest received stays where every file is tried: in the next
// lobby the guest holds it already and the host sends nothing, and the
// guest tries it again at its START, whatever its header says. One whose
// trial refuses it is removed: the host's next announcement has it sent
// afresh.
TEST_F(LobbyExchangeTest, AReceivedFileIsTriedInEveryLobbyAndARefusedOneIsSentAfresh) {
    g_gameFileTrialCommand.program = "/bin/sh";
    g_gameFileTrialCommand.arguments = {"sh", "-c", "echo tried >> tried.txt; echo answer loads"};
    const std::filesystem::path tried = clientGame->Path() / "tried.txt";
    const std::filesystem::path copy = clientGame->Path() / "scenarios/received/amber.ovg";
    for (int lobby = 1; lobby <= 2; ++lobby) {
        SCOPED_TRACE(lobby);
        client.reset();
        host.reset();
        log.clear();
        MakeHost();
        MakeClient();
        ChooseFile("amber");
        EXPECT_EQ(Count(true, EVT_SAVE_CHUNK) > 0, lobby == 1) << "sent in the first lobby only";
        ASSERT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
        ClickShield(true, 0);
        ClickShield(false, 1);
        Click(false, 5, 5);
        EXPECT_EQ(ClickButton(false, client->Button(CLobbyScreen::kStart)), kScreenFinished);
        EXPECT_EQ(test::ReadWholeFile(tried), lobby == 1 ? "tried\n" : "tried\ntried\n");
    }
    // The third lobby's trial refuses the copy: it goes, and the host's
    // next announcement has a fresh copy sent.
    g_gameFileTrialCommand.arguments = {"sh", "-c", "echo answer refused broken"};
    client.reset();
    host.reset();
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    ClickShield(true, 0);
    ClickShield(false, 1);
    Click(false, 5, 5);
    EXPECT_NE(ClickButton(false, client->Button(CLobbyScreen::kStart)), kScreenFinished);
    EXPECT_FALSE(std::filesystem::exists(copy));
    log.clear();
    g_netSession = &hostSession;
    PostEventNow(std::make_unique<COVSimpleEvent>(EVT_LOBBY_RESEND_SETTINGS, g_broadcastId));
    Drain(true);
    EXPECT_GT(Count(true, EVT_SAVE_CHUNK), 0u);
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(clientGame->Path() / "scenarios/amber.ovg"));
}

// The guest's own START: offered once every player holds a country, it
// takes the guest into the game with its country marked as its own and the
// host's as another machine's (as the host's START marks them: a human's
// country starts as one on every machine), the choice announced, and the
// host's victory settings.
TEST_F(LobbyExchangeTest, TheGuestsStartWaitsForEveryCountryAndMarksThePlayers) {
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    ClickShield(false, 1);
    CButton& start = client->Button(CLobbyScreen::kStart);
    Click(false, 5, 5);
    EXPECT_TRUE(start.disabled) << "the host has no country yet";
    EXPECT_NE(ClickButton(false, start), kScreenFinished);
    ClickShield(true, 0);
    Click(false, 5, 5);
    EXPECT_FALSE(start.disabled);
    const int32_t own = client->Selector()->CountryAt(1);
    const int32_t hosts = host->Selector()->CountryAt(0);
    g_countryController = {};
    // What an earlier game of this run left: the host sent the file's own
    // settings, which the guest already held, so only its START gives the
    // game the file's end.
    g_victoryEndYear = 1792;
    g_gameType = 3;
    EXPECT_EQ(ClickButton(false, start), kScreenFinished);
    EXPECT_EQ(g_victoryEndYear, host->VictoryValues()[0]);
    EXPECT_EQ(g_victoryEndYear, client->VictoryValues()[0]);
    EXPECT_EQ(g_gameType, host->VictoryType());
    EXPECT_EQ(client->forward, 1);
    EXPECT_EQ(client->GetNextState(), kStateStartGame);
    EXPECT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
    EXPECT_EQ(g_countryController[static_cast<size_t>(own)], 1u);
    EXPECT_EQ(g_countryController[static_cast<size_t>(hosts)], 2u);
    EXPECT_EQ(clientSession.GetSlot(1).country, own);
    g_countryController = {};
}

// A guest back in its lobby from a game of its own START that the host's
// change undid (the host chose none for its own country): the lobby made
// anew takes the host's file and options as the session noted them, keeps
// the guest's country, says why, and tells the host, whose lobby writes
// the guest's return once, and only for a guest that had started. The
// host's players list marks the guest ready (its country in green) from its
// START until it is back.
TEST_F(LobbyExchangeTest, AGuestBackFromAnUndoneStartHasTheHostsSettingsAndTheHostIsTold) {
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    ClickShield(true, 0);
    ClickShield(false, 1);
    Click(false, 5, 5);
    const int32_t own = client->Selector()->CountryAt(1);
    ASSERT_EQ(ClickButton(false, client->Button(CLobbyScreen::kStart)), kScreenFinished);
    client.reset();
    auto ready = std::make_unique<COVDataEvent>(EVT_BOOTUP_READY, g_broadcastId);
    ready->Payload().Set(BootupReadyPayload::kPlayer, kClientPlayer);
    FromPeer(true, std::move(ready));
    g_netSession = &hostSession;
    host->Update(0);
    harness.CheckGolden("lobby_host_guest_ready", 30, 415, 200, 450);
    const auto hostLines = [this] {
        const std::string back =
            FormatDataText(g_textDatabase.GetText("GUESTSTARTUNDONE"), {std::string("Guest")});
        size_t count = 0;
        for (size_t i = 0; i < host->ChatArea().GetLineCount(); ++i)
            count += host->ChatLine(i) == back ? 1 : 0;
        return count;
    };
    ClickShield(true, 0);
    ASSERT_EQ(hostSession.GetSlot(0).country, -1);
    EXPECT_TRUE(clientSession.GuestStart().LeavesForLobby());

    // The main loop leaves the game that waited; the lobby opens.
    clientSession.LeaveWaitingGame();
    MakeClient();
    EXPECT_FALSE(clientSession.GuestStart().LeavesForLobby());
    EXPECT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
    EXPECT_EQ(client->Selector()->CountryAt(client->ChosenIndex()), own);
    EXPECT_EQ(clientSession.GetSlot(1).country, own);
    bool told = false;
    for (size_t i = 0; i < client->ChatArea().GetLineCount(); ++i)
        told = told || client->ChatLine(i) == g_textDatabase.GetText("STARTUNDONE");
    EXPECT_TRUE(told);
    EXPECT_EQ(hostLines(), 1u);
    EXPECT_EQ(hostSession.GetSlot(1).country, own);
    g_netSession = &hostSession;
    host->Update(0);
    harness.CheckGolden("lobby_host_guest_back", 30, 415, 200, 450);
    // A wish from a guest in its lobby is only a wish.
    FromPeer(true, Wish(kClientPlayer, own));
    EXPECT_EQ(hostLines(), 1u);
}

// The game each machine starts from the lobbies has the host's victory
// settings, whatever game this run played before on either machine (each
// machine keeps its own settings here, as two programs do): the file's own,
// whether the guest has the file or receives it, or the year the host
// chose; the host's start takes the guest out of its lobby. And the guest's
// lobby tells the same settings lines whatever ran before.
TEST_F(LobbyExchangeTest, TheGuestsGameHasTheHostsEndYearWhateverRanBeforeOnEitherMachine) {
    std::string amber = AmberGame();
    const size_t end = amber.find("endyear = 1792");
    ASSERT_NE(end, std::string::npos);
    amber.replace(end, 14, "endyear = 1620"); // as the tutorial's
    game->Write("scenarios/amber.ovg", amber);
    separateVictory = true;
    const struct {
        const char* name;
        VictorySettings left;
    } earlier[] = {
        {"nothing", {}},
        {"the tutorial", {0, 1620, 500, 50}},
        {"a game with missions to 1700", {3, 1700, 610, 40}},
    };
    const struct {
        const char* name;
        bool guestHasFile;
        int32_t hostsYear; // 0: the file's end
    } roads[] = {
        {"the guest has the file", true, 0},
        {"the guest receives the file", false, 0},
        {"the host chose 1650", true, 1650},
        {"the guest receives the file, the host chose 1650", false, 1650},
    };
    for (const auto& road : roads) {
        std::vector<std::string> firstChat;
        for (const auto& before : earlier) {
            SCOPED_TRACE(std::string(road.name) + " after " + before.name);
            client.reset();
            host.reset();
            clientGame->Remove("scenarios/amber.ovg");
            clientGame->Remove("scenarios/received/amber.ovg");
            if (road.guestHasFile)
                clientGame->Write("scenarios/amber.ovg", amber);
            hostVictory = clientVictory = before.left;
            MakeHost();
            MakeClient();
            ChooseFile("amber");
            ASSERT_EQ(client->GetChosenFile(),
                      road.guestHasFile ? "scenarios\\amber" : "scenarios\\received\\amber");
            // The host's victory panel closed with OK: its message posted
            // there, and sent.
            if (road.hostsYear != 0) {
                g_netSession = &hostSession;
                PostEventNow(Victory(0, road.hostsYear, 500, 50));
                Drain(true);
                FromPeer(false, Victory(0, road.hostsYear, 500, 50));
            }
            ClickShield(true, 0);
            ClickShield(false, 1);
            Click(true, 5, 5);
            clientAnswers.clear();
            ASSERT_EQ(ClickButton(true, host->Button(CLobbyScreen::kStart)), kScreenFinished);
            ASSERT_FALSE(clientAnswers.empty());
            ASSERT_EQ(clientAnswers.back(), kScreenFinished);
            const VictorySettings expected{0, road.hostsYear != 0 ? road.hostsYear : 1620, 500, 50};
            EXPECT_EQ(hostVictory, expected);
            EXPECT_EQ(clientVictory, expected);
            std::vector<std::string> chat;
            for (size_t i = 0; i < client->ChatArea().GetLineCount(); ++i)
                chat.push_back(client->ChatLine(i));
            if (firstChat.empty())
                firstChat = chat;
            EXPECT_EQ(chat, firstChat);
        }
    }
    separateVictory = false;
    g_gameType = 0;
    g_victoryEndYear = kDefaultVictoryEndYear;
}

// The victory settings are the host's: a guest's message sets none on the
// host, and another guest's none on a guest.
TEST_F(LobbyExchangeTest, AGuestsVictorySettingsChangeNobodysGame) {
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    const CVictoryConditionPanel::Values hosts = host->VictoryValues();
    const size_t hostLines = host->ChatArea().GetLineCount();
    FromPeer(true, Victory(1, 1700, 600, 50));
    EXPECT_EQ(host->VictoryType(), 0);
    EXPECT_EQ(host->VictoryValues(), hosts);
    EXPECT_EQ(host->ChatArea().GetLineCount(), hostLines);
    // The host's START gives the game its own settings.
    ClickShield(true, 0);
    ClickShield(false, 1);
    Click(true, 5, 5);
    ASSERT_EQ(ClickButton(true, host->Button(CLobbyScreen::kStart)), kScreenFinished);
    EXPECT_EQ(g_gameType, 0);
    EXPECT_EQ(g_victoryEndYear, hosts[0]);

    MakeClient();
    const size_t clientLines = client->ChatArea().GetLineCount();
    auto third = Victory(2, 1700, 500, 90);
    third->SetNetSender(3);
    g_netSession = &clientSession;
    Deliver(false, *third);
    EXPECT_EQ(client->VictoryType(), 0);
    EXPECT_EQ(client->ChatArea().GetLineCount(), clientLines);
    // The host's own is taken.
    FromPeer(false, Victory(2, 1700, 500, 90));
    EXPECT_EQ(client->VictoryType(), 2);
}

// Countries that come by the host's country messages alone (the host's own
// pick, then the guest's country given by the host) offer the guest's START
// with the last of them, whatever took the message; START takes the given
// country as the guest's.
TEST_F(LobbyExchangeTest, TheGuestsStartFollowsTheHostsCountryMessagesAtOnce) {
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    CButton& start = client->Button(CLobbyScreen::kStart);
    ClickShield(true, 0);
    EXPECT_TRUE(start.disabled) << "the guest has no country yet";
    const int32_t given = client->Selector()->CountryAt(1);
    auto message = Wish(kClientPlayer, given);
    message->Payload().Set(CountryChoicePayload::kFromHost, uint8_t{1});
    FromPeer(false, std::move(message));
    EXPECT_EQ(clientSession.GetSlot(1).country, given);
    EXPECT_FALSE(start.disabled);
    g_countryController = {};
    EXPECT_EQ(ClickButton(false, start), kScreenFinished);
    EXPECT_EQ(g_countryController[static_cast<size_t>(given)], 1u);
    g_countryController = {};
}

// The host's removal of a player takes the slot off the guest's table; the
// guest's own removal ends its lobby.
TEST_F(LobbyExchangeTest, ARemovedPlayerLeavesTheGuestsTableAndTheGuestItsLobby) {
    MakeHost();
    MakeClient();
    clientSession.m_slotCount = 3;
    clientSession.GetSlot(2).playerId = 3;
    clientSession.GetSlot(2).name = std::string("Third");
    clientSession.GetSlot(2).present = 1;
    const auto removal = [](uint32_t slot) {
        auto remove = std::make_unique<COVDataEvent>(EVT_PLAYER_REMOVE, g_broadcastId);
        remove->Payload().Set(PlayerRemovePayload::kSlot, slot);
        return remove;
    };
    // Past the table: nothing.
    EXPECT_NE(FromPeer(false, removal(7)), kScreenFinished);
    EXPECT_EQ(clientSession.m_slotCount, 3);
    EXPECT_NE(FromPeer(false, removal(2)), kScreenFinished);
    EXPECT_EQ(clientSession.m_slotCount, 2);
    EXPECT_EQ(clientSession.m_localSlot, 1);
    EXPECT_EQ(*clientSession.GetSlot(1).name, "Guest");
    EXPECT_FALSE(clientSession.GetSlot(2).name);
    // The guest itself.
    EXPECT_EQ(FromPeer(false, removal(1)), kScreenFinished);
    EXPECT_EQ(client->forward, 0);
    EXPECT_EQ(clientSession.m_slotCount, 1);
}

TEST_F(LobbyExchangeTest, SettingsChangesGiveOneGreenLineEachAndOptionWordsKeepTheirRange) {
    MakeClient();
    const size_t before = client->ChatArea().GetLineCount();
    FromPeer(false, Victory(1, 1700, 600, 50));
    FromPeer(false, Victory(1, 1700, 600, 50)); // a repeat
    FromPeer(false, Victory(9, 1700, 600, 50)); // no such type
    EXPECT_EQ(client->ChatArea().GetLineCount(), before + 1);
    EXPECT_EQ(client->VictoryType(), 1);
    EXPECT_EQ(g_supremacyValue, 600);

    auto options = [](std::vector<uint32_t> words) {
        auto event = std::make_unique<COVDataEvent>(EVT_APPSET_OPTIONS, g_broadcastId);
        for (size_t i = 0; i < words.size(); ++i)
            event->Payload().Set(GameOptionsPayload::kWords[i], words[i]);
        return event;
    };
    std::vector<uint32_t> words;
    for (size_t i = 0; i < kOptionWordCount; ++i)
        words.push_back(g_config->GetWord(kFirstOptionWord + 4 * i));
    words[3] ^= 1; // fog of war
    words[0] = words[0] == 4 ? 3 : 4;
    const size_t lines = client->ChatArea().GetLineCount();
    FromPeer(false, options(words));
    EXPECT_EQ(client->ChatArea().GetLineCount(), lines + 2);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kFogOfWar), words[3]);
    FromPeer(false, options(words)); // a repeat
    EXPECT_EQ(client->ChatArea().GetLineCount(), lines + 2);
    // Words out of their rows' range are held to it.
    FromPeer(false, options({99, 0xFFFFFFFF, 40000, 7, 2}));
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kAggressiveness), 4u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kDifficulty), 4u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kGameSpeed), 7u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kFogOfWar), 1u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kRandomEvents), 1u);
}

// A player's line shows the name of the sender's slot, drawn by the
// program, and the words exactly as typed: a peer's colour codes show as
// characters and a name in the text is only text. Only the session's own
// lines are green.
TEST_F(LobbyExchangeTest, ChatIsColouredBySenderAndLongLinesAreCut) {
    MakeClient();
    const uint16_t white = CGraphicsBase::RgbToPixel(255, 255, 255);
    const uint16_t green = CGraphicsBase::RgbToPixel(0, 255, 0);
    const uint16_t yellow = CGraphicsBase::RgbToPixel(255, 255, 0);
    const struct {
        uint32_t sender;
        const char* text;
        const char* shown;
        uint16_t colour;
    } cases[] = {
        {1, "<Guest> : hello", "<Guest> : hello", white},
        {0xFFFFFFFF, "hello", "hello", green},
        {0, "<Host> : hello", "<Host> : hello", yellow},
        {5, "hello", "<?> : hello", yellow},
        {0, "%070<vm has left>", "<Host> : \\%070<vm has left>", yellow},
        {0, "<Hanna> : I give up", "<Host> : <Hanna> : I give up", yellow},
        {0, "<Host> : a|b\\c", "<Host> : a\\|b\\\\c", yellow},
    };
    for (const auto& c : cases) {
        FromPeer(false, std::make_unique<COVChatEvent>(c.text, c.sender, g_broadcastId));
        const size_t last = client->ChatArea().GetLineCount() - 1;
        EXPECT_EQ(client->ChatLine(last), c.shown) << c.text;
        EXPECT_EQ(client->ChatLineColour(last), c.colour) << c.text;
    }
    // The list keeps its last lines only.
    for (int i = 0; i < 500; ++i)
        FromPeer(false, std::make_unique<COVChatEvent>("again", 0, g_broadcastId));
    EXPECT_EQ(client->ChatArea().GetLineCount(), CLobbyScreen::kChatLinesKept);
    FromPeer(false, std::make_unique<COVChatEvent>(std::string(300, 'a'), 0, g_broadcastId));
    EXPECT_LE(client->ChatLine(client->ChatArea().GetLineCount() - 1).size(), 256u);
    // Typed on the host: its own line in white, the client's in yellow.
    MakeHost();
    g_netSession = &hostSession;
    harness.SetTarget([this](COVEvent& event) { return Deliver(true, event); });
    harness.Click(300, 570);
    harness.TypeText("hi");
    harness.Key(CEditField::kKeyEnter);
    Drain(true);
    EXPECT_EQ(host->ChatLine(host->ChatArea().GetLineCount() - 1), "<Host> : hi");
    EXPECT_EQ(host->ChatLineColour(host->ChatArea().GetLineCount() - 1), white);
    EXPECT_EQ(client->ChatLineColour(client->ChatArea().GetLineCount() - 1), yellow);
}

// Guests whose names hold the fonts' markup (typed as they stand: a
// backslash and an n, colour codes, column signs) join the host: each name
// is one row of its own characters in the players lists of both lobbies,
// and in the joined lines and chat lines of the host's, in the colour of
// its line.
TEST_F(LobbyExchangeTest, AGuestsNameIsDrawnAsTypedInThePlayersListsAndTheChat) {
    const std::string forged = "MK\\nFORGED LINE %900RED|COL";
    const std::string broken = "Zo%s<&>\"x\\n|\xE9";
    for (CNetSession* session : {&hostSession, &clientSession}) {
        session->m_slotCount = 3;
        session->GetSlot(1).name = forged;
        NetSlot& third = session->GetSlot(2);
        third.playerId = 3;
        third.name = broken;
        third.present = 1;
        third.country = -1;
    }
    struct Restore {
        uint8_t inFrontEnd = g_inFrontEnd;
        ~Restore() { g_inFrontEnd = inFrontEnd; }
    } restore;
    g_inFrontEnd = 1;
    MakeHost();
    MakeClient();
    g_netSession = &hostSession;
    for (const auto& [player, name] : {std::pair{kClientPlayer, forged}, std::pair{3u, broken}}) {
        hostSession.HandleNetworkMessage(platform::net::Message{
            platform::net::MessageKind::PlayerCreated, player, name, {}, {}});
        Drain(true);
    }
    FromPeer(true, std::make_unique<COVChatEvent>("<" + forged + "> : hello", 1, g_broadcastId));
    FromPeer(true, std::make_unique<COVChatEvent>("<" + broken + "> : %070hi", 2, g_broadcastId));

    const std::string shownForged = "MK\\\\nFORGED LINE \\%900RED\\|COL";
    const std::string shownBroken = "Zo\\%s<&>\"x\\\\n\\|\xE9";
    const size_t lines = host->ChatArea().GetLineCount();
    ASSERT_GE(lines, 4u);
    const struct {
        std::string text;
        uint16_t colour;
    } expected[] = {
        {"<" + shownForged + " has joined>", colours::Green()},
        {"<" + shownBroken + " has joined>", colours::Green()},
        {"<" + shownForged + "> : hello", colours::Yellow()},
        {"<" + shownBroken + "> : \\%070hi", colours::Yellow()},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host->ChatLine(lines - 4 + i), expected[i].text) << i;
        EXPECT_EQ(host->ChatLineColour(lines - 4 + i), expected[i].colour) << i;
    }
    host->Update(0);
    harness.CheckGolden("lobby_host_forged_names", 0, 360, 800, 600);
    g_netSession = &clientSession;
    client->Update(0);
    harness.CheckGolden("lobby_client_forged_names", 20, 410, 200, 480);
}

TEST_F(LobbyExchangeTest, BanShowsTheClientTheBanBoxAndTakesItBack) {
    MakeHost();
    MakeClient();
    // Another slot's ban is not this player's.
    FromPeer(false, std::make_unique<COVTimerDateEvent>(EVT_LOBBY_BAN, g_broadcastId, 99));
    EXPECT_TRUE(clientSession.IsActive());
    // The host marks the guest's row and bans it.
    host->Update(0);
    CTextArea& players = host->PlayersList();
    ASSERT_EQ(players.GetLineCount(), 2u);
    CTextItem* guest = players.GetLine(1);
    Click(true, guest->x + 2, guest->y + 2);
    EXPECT_EQ(host->SelectedSlot(), 1);
    static std::vector<std::unique_ptr<CPopupWindow>> popups;
    const PopupHostHooks saved = g_popupHost;
    g_popupHost.hasPopupLayer = [] { return true; };
    g_popupHost.addPopup = [](CPopupWindow* window) { popups.emplace_back(window); };
    clientAnswers.clear();
    ClickButton(true, host->BanButton());
    EXPECT_EQ(Count(true, EVT_LOBBY_BAN), 1u);
    ASSERT_FALSE(clientAnswers.empty());
    EXPECT_EQ(clientAnswers.back(), kScreenFinished);
    EXPECT_EQ(client->forward, 0);
    EXPECT_FALSE(clientSession.IsActive());
    g_popupHost = saved;
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(dynamic_cast<CBanPopup*>(popups.front().get()), nullptr);
    popups.clear();
}

TEST_F(LobbyExchangeTest, HostsBackMakesClientsLeave) {
    MakeHost();
    MakeClient();
    clientAnswers.clear();
    EXPECT_EQ(ClickButton(true, host->Button(CLobbyScreen::kBack)), kScreenFinished);
    EXPECT_EQ(host->forward, 0);
    EXPECT_EQ(Count(true, EVT_SESSION_REMOVED), 1u);
    ASSERT_FALSE(clientAnswers.empty());
    EXPECT_EQ(clientAnswers.back(), kScreenFinished);
    EXPECT_EQ(client->forward, 0);
}

// The host's BACK while a guest reads nothing: the lobby is left within
// the click, its session closed and its network let go without a wait on
// the guest's connection (the guest learns of it as its connection ends).
TEST_F(LobbyExchangeTest, HostsBackLeavesAtOnceWhileAGuestReadsNothing) {
    auto wire = std::make_shared<nettest::SilentWire>();
    CNetSession silent(nettest::SilentGuestNetwork(wire));
    ASSERT_TRUE(silent.HostSession("Host"));
    for (int i = 0; i < 4 && silent.GetNetwork()->Players().size() < 2; ++i)
        silent.GetNetwork()->Pump();
    ASSERT_EQ(silent.GetNetwork()->Players().size(), 2u);
    silent.EnumPlayers();
    g_netSession = &silent;
    EnterFolder(game->Path());
    host = std::make_unique<CHostLobbyScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
    host->messageCountdown = 0;
    harness.SetTarget([this](COVEvent& event) { return host->HandleMessage(event); });
    CButton& back = host->Button(CLobbyScreen::kBack);
    EXPECT_EQ(harness.Click(back.x + 10, back.y + 10), kScreenFinished);
    EXPECT_EQ(host->forward, 0);
    EXPECT_FALSE(silent.IsActive());
    EXPECT_TRUE(wire->closed) << "the network is let go";
    EXPECT_EQ(wire->waits, 0) << "nobody waits for the guest";
    host.reset();
    g_scheduler.Clear();
    g_netSession = nullptr;
}

TEST_F(LobbyExchangeTest, BrokenOrHostileMessagesChangeNothing) {
    MakeHost();
    MakeClient();
    ChooseFile("amber");
    log.clear();
    ResetPeerLog();
    for (const auto& folder : {game->Path(), clientGame->Path()})
        std::ofstream(folder / "log.txt", std::ios::trunc);
    const auto logOf = [this](bool host) {
        std::ifstream in((host ? game->Path() : clientGame->Path()) / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Requests for slots that are not the asker's or not there.
    for (uint32_t slot : {8u, 15u, 0xFFFFFFFFu, 0u})
        FromPeer(true, std::make_unique<COVTimerDateEvent>(EVT_SAVE_REQUEST, g_broadcastId, slot));
    EXPECT_EQ(Count(true, EVT_SAVE_HEADER), 0u);
    EXPECT_NE(logOf(true).find("transfer: request for slot 0 from another player refused"),
              std::string::npos)
        << logOf(true);
    // Removals at or past the slot count, and of the host itself.
    for (uint32_t slot : {2u, 16u, 0u}) {
        auto remove = std::make_unique<COVDataEvent>(EVT_PLAYER_REMOVE, g_broadcastId);
        remove->Payload().Set(PlayerRemovePayload::kSlot, slot);
        FromPeer(true, std::move(remove));
        EXPECT_EQ(hostSession.m_slotCount, 2) << slot;
    }
    // Announced names outside the game's folders: no request, no file.
    const std::string names[] = {"..\\x", "/etc/x", "a:b", "scenarios\\" + std::string(200, 'n'),
                                 "scenarios\\..\\x"};
    for (const std::string& name : names) {
        FromPeer(false, std::make_unique<COVScenarioEvent>(1, name, 10, 10));
        EXPECT_EQ(Count(false, EVT_SAVE_REQUEST), 0u) << name;
    }
    EXPECT_NE(logOf(false).find("lobby: announced file refused"), std::string::npos)
        << logOf(false);
    // A name without its zero is cut at the field's end.
    auto unterminated = std::make_unique<COVScenarioEvent>(1, "scenarios\\x", 10, 10);
    for (size_t i = 0; i < COVScenarioEvent::kNameSize; ++i)
        unterminated->Payload().Set(
            PayloadField<uint8_t>{"", COVScenarioEvent::kFileName.offset + i}, 'n');
    FromPeer(false, std::move(unterminated));
    EXPECT_EQ(Count(false, EVT_SAVE_REQUEST), 0u);
    EXPECT_EQ(client->GetChosenFile(), "scenarios\\received\\amber");
}

} // namespace
