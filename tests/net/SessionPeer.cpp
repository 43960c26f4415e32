#include "tests/net/SessionPeer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/GameState.h"
#include "engine/PlayerIds.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "tests/net/ScopedSeams.h"

namespace sessiontest {

namespace {

// A hostile machine's own message: its network copy alone, past the check
// that keeps an honest guest's machine from sending a host's type, so that
// what the others do with it shows.
void SendForged(const COVEvent& event) {
    g_scheduler.QueueSend(std::make_unique<COVNetEvent>(event));
}

// Travels from any player of the session and carries a number.
constexpr uint32_t kPostType = EVT_PAUSEADD;
constexpr PayloadField<uint32_t> kPostValue{"value", EVENT_HEAD_SIZE};
constexpr uint32_t kEnumerationMs = 3000;

// The machine that runs now (between Enter and Leave).
SessionPeer* g_current = nullptr;

// The game server's part that the session needs: a ping lowers the lag
// counter of the pinging slot.
class PingServer : public CIdEntity, public CMessageReceiver {
public:
    int HandleMessage(COVEvent& event) override {
        if (event.GetType() != EVT_PING)
            return EVENT_NOT_HANDLED;
        if (g_netSession)
            g_netSession->ReduceWaitTime(event.Payload().Get(COVTimerDateEvent::kCount));
        return EVENT_CONSUMED;
    }
};

} // namespace

// Sees every broadcast message of its machine first (in the open in-game
// menu's slot) and plays the lobby's and the game's part around the session.
class SessionPeer::Recorder {
public:
    static int HandleMessage(COVEvent& event) {
        SessionPeer& peer = *g_current;
        CNetSession& session = *peer.m_session;
        switch (event.GetType()) {
        case EVT_APPMSG_CHATSTRING: {
            const auto& chat = static_cast<const COVChatEvent&>(event);
            peer.Say("chat " + std::to_string(static_cast<int32_t>(chat.GetSender())) + " " +
                     chat.GetText());
            break;
        }
        case kPostType:
            peer.Say("post " + std::to_string(event.Payload().Get(kPostValue)));
            break;
        case EVT_APPMSG_LOADGAME:
            peer.Say("loadgame");
            peer.StartGame();
            break;
        case EVT_PLAYER_DATA:
            session.UpdateSlot(event);
            break;
        case EVT_GAME_STARTED: {
            peer.Say("started");
            ClearNetStartPending();
            // A guest that never starts its player; a player that started
            // before the game did.
            if (peer.m_hold != "start" && !peer.m_playerStarted)
                peer.StartPlayer();
            break;
        }
        case EVT_START_GAME_TIMER:
            peer.Say("timer");
            break;
        case EVT_SESSION_REMOVED:
            peer.Say("removed");
            break;
        case EVT_GAME_END:
            peer.Say("game end");
            break;
        case EVT_APPMSG_COUNTRY: {
            const COVEventData& data = event.Payload();
            peer.Say("country " + std::to_string(data.Get(CountryChoicePayload::kPlayer)) + " " +
                     std::to_string(data.Get(CountryChoicePayload::kCountry)) + " " +
                     std::to_string(data.Get(CountryChoicePayload::kFromHost)));
            break;
        }
        case EVT_SAVE_HEADER: {
            const COVEventData& data = event.Payload();
            peer.Say("file header " + std::to_string(data.Get(SaveHeaderPayload::kSlot)) + " " +
                     std::to_string(data.Get(SaveHeaderPayload::kFileSize)));
            break;
        }
        case EVT_SAVE_CHUNK: {
            const COVEventData& data = event.Payload();
            peer.Say("file piece " + std::to_string(data.Get(SaveChunkPayload::kSlot)) + " " +
                     std::to_string(data.Get(SaveChunkPayload::kCount)));
            break;
        }
        case EVT_SEND_COLONIST: {
            const CDate arrival = event.Payload().Get(COVColonistEvent::kArrival);
            peer.Say("colonist " + std::to_string(arrival.year) + " " +
                     std::to_string(arrival.month) + " " + std::to_string(arrival.day));
            break;
        }
        case EVT_REQ_CHANGE_RELIGION:
        case EVT_LOSEMONEY:
        case EVT_GAINMONEY:
        case EVT_SENDGIFT:
        case EVT_TIMER_DATE:
            peer.Say("got " + std::to_string(event.GetType()));
            break;
        default:
            break;
        }
        // The host lobby refreshes the slots on every message.
        if (IsInFrontEnd() && session.IsHost())
            EnumNetPlayers();
        return EVENT_NOT_HANDLED;
    }
};

// The game around the session on one machine, in place only while it runs:
// a front end that is the active screen until the game starts, the game
// server, and the receivers in their slots.
struct SessionPeer::Globals {
    Globals() {
        game.inFrontEnd = true;
        game.hasFrontEnd = true;
    }
    nettest::GameFlags game;
    PingServer gameServer;
    std::optional<nettest::ScopedSeams> seams;
};

SessionPeer::SessionPeer(std::unique_ptr<platform::net::Network> network)
    : m_session(std::make_unique<CNetSession>(std::move(network))),
      m_globals(std::make_unique<Globals>()) {}

SessionPeer::~SessionPeer() {
    Enter();
    m_session.reset();
    g_netSession = nullptr;
    Leave();
}

void SessionPeer::Enter() {
    g_current = this;
    m_globals->seams.emplace();
    nettest::g_game = m_globals->game;
    g_broadcastReceivers[kSlotGameMenu] = &Recorder::HandleMessage;
    g_directReceivers.gameServer = []() -> CIdEntity* { return &g_current->m_globals->gameServer; };
    g_netSession = m_session.get();
}

void SessionPeer::Leave() {
    m_globals->game = nettest::g_game;
    g_netSession = nullptr;
    m_globals->seams.reset();
    g_current = nullptr;
}

// What a frame does with the scheduler; nothing stays queued between
// machines.
void SessionPeer::RunMessages() {
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
}

void SessionPeer::StartGame() {
    m_playerStarted = false;
    nettest::g_game.inFrontEnd = false;
    nettest::g_game.running = true;
    SetNetStartPending();
}

void SessionPeer::StartPlayer() {
    m_playerStarted = true;
    auto start = std::make_unique<COVDataEvent>(EVT_PLAYER_START, g_broadcastId);
    start->Payload().Set(PlayerStartPayload::kSlot, static_cast<uint32_t>(m_session->m_localSlot));
    PostAndSendEventNow(std::move(start));
}

void SessionPeer::SayWaits() {
    std::string line = "waits";
    for (int32_t i = 0; i < m_session->m_slotCount; ++i) {
        line += ' ';
        line += std::to_string(m_session->GetSlot(static_cast<uint32_t>(i)).wait);
    }
    Say(line);
}

void SessionPeer::Command(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    Enter();
    CNetSession& session = *m_session;
    // An id of this player's own type (a client's is its slot's).
    const auto OwnId = [&session](uint32_t number) {
        return ObjectId(PlayerIdType(static_cast<uint32_t>(std::max(0, session.m_localSlot))),
                        number);
    };
    if (verb == "host") {
        std::string name;
        in >> name >> g_netDataChecksum;
        EnumNetConnections();
        if (CreateNetSession(name.c_str())) {
            ResetNetSlots();
            EnumNetPlayers();
            Say("hosted " + std::to_string(session.GetNetwork()->Port()));
        } else {
            Say("host failed");
        }
    } else if (verb == "enum" || verb == "join") {
        std::string port;
        in >> port;
        if (verb == "join")
            in >> m_enum.name;
        in >> g_netDataChecksum;
        EnumNetConnections();
        const std::string address = "127.0.0.1:" + port;
        InitNetConnection(1, kNetConnectionOpen, address.c_str());
        m_enum.active = true;
        m_enum.join = verb == "join";
        m_enum.deadline = platform::Milliseconds() + kEnumerationMs;
    } else if (verb == "chat") {
        std::string text;
        std::getline(in >> std::ws, text);
        PostAndSendEventNow(std::make_unique<COVChatEvent>(
            text, static_cast<uint32_t>(session.m_localSlot), g_broadcastId));
    } else if (verb == "groupchat") {
        // A chat group of this machine holding the player of the slot, and a
        // line to it.
        uint32_t slot = 0;
        std::string text;
        in >> slot;
        std::getline(in >> std::ws, text);
        if (!session.GetChatGroup(0))
            session.CreateChatGroup("friends", 0);
        session.AddPlayerToChatGroup(session.GetSlot(slot).playerId, 0);
        Say("group sent " + std::to_string(session.SendGroupChat(text.c_str(), 0)));
    } else if (verb == "forge-slot") {
        // A hostile client: the first slot, every slot counted, for the others only.
        auto record = std::make_unique<COVDataEvent>(EVT_PLAYER_DATA, g_broadcastId);
        COVEventData& data = record->Payload();
        data.Set(PlayerDataPayload::kSlot, 0u);
        data.Set(PlayerDataPayload::kPlayer, session.m_localPlayerId);
        data.Set(PlayerDataPayload::kName, std::string("Mallory"));
        data.Set(PlayerDataPayload::kCountry, 7);
        data.Set(PlayerDataPayload::kSlotCount, static_cast<int32_t>(kNetMaxSlots));
        SendEventOnly(std::move(record));
    } else if (verb == "forge-chat") {
        // A line that claims to be the session's own.
        std::string text;
        std::getline(in >> std::ws, text);
        SendEventOnly(std::make_unique<COVChatEvent>(text, 0xFFFFFFFFu, g_broadcastId));
    } else if (verb == "forge") {
        // A message this player may not send: a request for the country of
        // the number, or one of the host's decisions.
        uint32_t type = 0;
        uint32_t country = 0;
        in >> type >> country;
        auto event = std::make_unique<COVDataEvent>(type, g_broadcastId);
        event->Payload().Set(PairPayload::kFirst, country);
        SendForged(*event);
    } else if (verb == "forge-money") {
        // Millions for the country of the number, out of nothing.
        uint32_t country = 0;
        in >> country;
        auto event = std::make_unique<COVDataEvent>(EVT_GAINMONEY, ObjectId(3, country));
        event->Payload().Set(MoneyPayload::kAmount, 2.0e8f);
        event->Payload().Set(MoneyPayload::kKind, 6u);
        SendEventOnly(std::move(event));
    } else if (verb == "forge-gift") {
        // A gift of millions from the country of the number, without the
        // giver's loss; addressed to every machine, so that a machine that
        // lets it in says so.
        uint32_t giver = 0;
        in >> giver;
        auto event = std::make_unique<COVDataEvent>(EVT_SENDGIFT, g_broadcastId);
        event->Payload().Set(GiftPayload::kAmount, 2.0e8f);
        event->Payload().Set(GiftPayload::kGiver, giver);
        SendForged(*event);
    } else if (verb == "forge-country") {
        // A country message for the player, with or without the host's mark.
        uint32_t player = 0;
        int32_t country = 0;
        uint32_t mark = 0;
        in >> player >> country >> mark;
        auto event = std::make_unique<COVDataEvent>(EVT_APPMSG_COUNTRY, g_broadcastId);
        event->Payload().Set(CountryChoicePayload::kPlayer, player);
        event->Payload().Set(CountryChoicePayload::kCountry, country);
        event->Payload().Set(CountryChoicePayload::kFromHost, static_cast<uint8_t>(mark));
        SendEventOnly(std::move(event));
    } else if (verb == "declare-war") {
        // The country's declaration of war on the other: a request it may
        // make.
        uint32_t country = 0;
        uint32_t other = 0;
        in >> country >> other;
        SendEventOnly(std::make_unique<COVWarEvent>(
            EVT_REQ_SETUP_WAR, g_diplomacyRequestsId,
            std::array<uint32_t, 8>{0, 0, 0, 0, 0, 0, country, other}));
    } else if (verb == "peace-demand") {
        // The country demands of the other, in peace offer n of this
        // player's ids: the province and the money.
        uint32_t country = 0;
        uint32_t other = 0;
        uint32_t number = 0;
        uint32_t province = 0;
        in >> country >> other >> number >> province;
        auto offer =
            std::make_unique<COVPeaceOfferEvent>(EVT_REQ_CREATE_PEACE_OFFER, g_diplomacyRequestsId);
        COVEventData& p = offer->Payload();
        p.Set(COVPeaceOfferEvent::kOffering, country);
        p.Set(COVPeaceEvent::kOffer, OwnId(number));
        p.Set(COVPeaceEvent::kCountry, country);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kTo], other);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kDemanding], 1u);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kProvinceCount], 1u);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kProvinces], province);
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kCash], 0x447A0000u); // 1000.0
        p.Set(COVPeaceOfferEvent::kTerms[PeaceOfferTerms::kNewOwners], country);
        SendEventOnly(std::move(offer));
    } else if (verb == "accept-peace") {
        // The country accepts peace offer n of this player's ids, made by
        // the offering country.
        uint32_t country = 0;
        uint32_t offering = 0;
        uint32_t number = 0;
        in >> country >> offering >> number;
        SendEventOnly(std::make_unique<COVPeaceEvent>(EVT_REQ_ACCEPT_PEACE, g_diplomacyRequestsId,
                                                      offering, OwnId(number), country));
    } else if (verb == "build-army") {
        // An army for the country, of the infantry, in the
        // province, under new id n of this player's ids, addressed to the
        // receiving country.
        uint32_t country = 0;
        uint32_t receiver = 0;
        uint32_t province = 0;
        uint32_t infantry = 0;
        uint32_t number = 0;
        in >> country >> receiver >> province >> infantry >> number;
        auto army = std::make_unique<COVArmyEvent>(EVT_BUILD_ARMY, MakeCountryId(receiver));
        COVEventData& p = army->Payload();
        // Dated far ahead, as this machine keeps no calendar: no date the
        // game has passed.
        p.Set(NewUnitHead::kProvince, province);
        p.Set(NewUnitHead::kDate, CDate(0, 0, 3000));
        p.Set(NewUnitHead::kReady, CDate(0, 0, 3000));
        p.Set(NewUnitHead::kUnit, OwnId(number));
        p.Set(NewUnitHead::kCountry, MakeCountryId(country));
        p.Set(COVArmyEvent::kInfantry, infantry);
        SendEventOnly(std::move(army));
    } else if (verb == "chat-flood") {
        // Lines as fast as the machine sends them, each with its number.
        uint32_t count = 0;
        in >> count;
        for (uint32_t i = 0; i < count; ++i)
            SendEventOnly(std::make_unique<COVChatEvent>("flood " + std::to_string(i),
                                                         static_cast<uint32_t>(session.m_localSlot),
                                                         g_broadcastId));
    } else if (verb == "colonists") {
        // So many colonists of the country sent off at once, each to arrive
        // on the date (year, month 0..11, day 0..29) as the payload holds it.
        uint32_t count = 0;
        uint32_t country = 0;
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
        in >> count >> country >> year >> month >> day;
        for (uint32_t i = 0; i < count; ++i) {
            auto event = std::make_unique<COVColonistEvent>(EVT_SEND_COLONIST, g_broadcastId,
                                                            country, 1, 1, 0);
            CDate arrival;
            arrival.year = static_cast<int16_t>(year);
            arrival.month = static_cast<int8_t>(month);
            arrival.day = static_cast<int8_t>(day);
            event->Payload().Set(COVColonistEvent::kArrival, arrival);
            SendEventOnly(std::move(event));
        }
    } else if (verb == "alliance-flood") {
        // So many new alliances of the country at once, under new ids of
        // this player's from the number on, each as the diplomacy window
        // would make one.
        uint32_t count = 0;
        uint32_t country = 0;
        uint32_t first = 0;
        in >> count >> country >> first;
        CDate start;
        start.year = 1560;
        constexpr uint32_t kMilitaryAlliance = 4; // the alliance kind of the country layer
        for (uint32_t i = 0; i < count; ++i) {
            const ObjectId id = OwnId(first + i);
            SendEventOnly(std::make_unique<COVCreateAllianceEvent>(
                EVT_CREATE_ALLIANCE, MakeCountryId(country), id.type, id.number, country, start,
                kMilitaryAlliance));
        }
        Say("alliance-flood sent");
    } else if (verb == "hold") {
        // "ready": the guest never reports ready; "start": it never starts
        // its player; "none": it plays its part.
        in >> m_hold;
    } else if (verb == "player-start") {
        // The player starts now, as its briefing's button starts it in the
        // program (the host's own may come before the guests are ready).
        StartPlayer();
    } else if (verb == "pieces") {
        uint32_t count = 0;
        in >> count;
        for (uint32_t i = 0; i < count; ++i) {
            auto piece = std::make_unique<COVDataEvent>(EVT_SAVE_CHUNK, g_broadcastId);
            piece->Payload().Set(SaveChunkPayload::kSlot, 9u);
            piece->Payload().Set(SaveChunkPayload::kCount,
                                 static_cast<int32_t>(SaveChunkPayload::kDataSize));
            SendEventOnly(std::move(piece));
        }
    } else if (verb == "end") {
        // The host's end of the game goes out with what waits before it,
        // and the end screen closes the session.
        ExecuteAndSendEvent(std::make_unique<COVSimpleEvent>(EVT_GAME_END, g_broadcastId));
        g_scheduler.FlushSend();
        session.CloseAfterLastWords();
        Say("closed");
    } else if (verb == "start-limit") {
        // The host's time limit for the guests' start, in milliseconds.
        in >> session.m_startLimitMs;
    } else if (verb == "file-flood") {
        // Asks the host for the announced file again and again, each time
        // with a run of acknowledgements that would draw every piece, for
        // its own slot (the slot the host gave it).
        uint32_t requests = 0;
        uint32_t acks = 0;
        in >> requests >> acks;
        const auto slot = static_cast<uint32_t>(session.m_localSlot);
        for (uint32_t r = 0; r < requests; ++r) {
            SendEventOnly(
                std::make_unique<COVTimerDateEvent>(EVT_SAVE_REQUEST, g_broadcastId, slot));
            for (uint32_t a = 0; a < acks; ++a)
                SendEventOnly(
                    std::make_unique<COVTimerDateEvent>(EVT_SAVE_ACK, g_broadcastId, slot));
        }
        Say("file-flood sent " + std::to_string(slot));
    } else if (verb == "play") {
        // The slot plays the country here (the lobby's choice, made by hand).
        uint32_t slot = 0;
        int32_t country = -1;
        in >> slot >> country;
        if (slot < kNetMaxSlots)
            session.GetSlot(slot).country = country;
    } else if (verb == "choose") {
        // This player chooses the country, as its lobby would.
        int32_t country = -1;
        in >> country;
        const int32_t slot = session.SlotOfPlayer(session.m_localPlayerId);
        if (slot >= 0)
            session.GetSlot(static_cast<uint32_t>(slot)).country = country;
        auto event = std::make_unique<COVDataEvent>(EVT_APPMSG_COUNTRY, g_broadcastId);
        event->Payload().Set(CountryChoicePayload::kPlayer, session.m_localPlayerId);
        event->Payload().Set(CountryChoicePayload::kCountry, country);
        event->Payload().Set(CountryChoicePayload::kFromHost, uint8_t{0});
        SendEventOnly(std::move(event));
    } else if (verb == "post") {
        uint32_t value = 0;
        in >> value;
        auto event = std::make_unique<COVDataEvent>(kPostType, g_broadcastId);
        event->Payload().Set(kPostValue, value);
        PostAndSendEventNow(std::move(event));
    } else if (verb == "slots") {
        std::string out = "slots " + std::to_string(session.m_slotCount);
        for (int32_t i = 0; i < session.m_slotCount; ++i) {
            const NetSlot& slot = session.GetSlot(static_cast<uint32_t>(i));
            out += ' ';
            out += std::to_string(slot.playerId) + ":" + slot.name.value_or("-") + ":" +
                   std::to_string(slot.country);
        }
        Say(out);
    } else if (verb == "start") {
        SendNetLoadGame();
        StartGame();
    } else if (verb == "lag") {
        uint32_t ticks = 0;
        in >> ticks;
        session.AddWaitTime(0, ticks);
        SayWaits();
    } else if (verb == "waits") {
        SayWaits();
    } else if (verb == "ping") {
        SendEventOnly(std::make_unique<COVTimerDateEvent>(
            EVT_PING, g_timerDateId, static_cast<uint32_t>(session.m_localSlot)));
    } else if (verb == "keep-pinging") {
        m_pinging = true;
        m_lastPing = platform::Milliseconds();
    } else {
        Say("unknown command " + verb);
    }
    RunMessages();
    Leave();
}

void SessionPeer::StepEnumeration() {
    SetNetSessionValue(0);
    EnumNetSessions();
    const uint32_t found = GetNetSessionValue();
    const bool timedOut = static_cast<int32_t>(platform::Milliseconds() - m_enum.deadline) > 0;
    if (found == 0 && !timedOut)
        return;
    m_enum.active = false;
    if (!m_enum.join) {
        for (uint32_t i = 0; i < found; ++i) {
            const NetSessionEntry& entry = m_session->GetSessionEntry(i);
            Say("session " + entry.desc.name + (entry.joinable ? " joinable" : " listed"));
        }
        Say("enumerated " + std::to_string(found));
        return;
    }
    if (found == 0 || JoinNetSession(m_enum.name.c_str(), 0) != 0) {
        Say("join failed");
        return;
    }
    Say("joined");
}

void SessionPeer::Step() {
    Enter();
    if (m_enum.active)
        StepEnumeration();
    m_session->Poll();
    // A host stops its clock while a player it waits for is silent.
    if (m_pinging && platform::Milliseconds() - m_lastPing >= 500) {
        m_lastPing = platform::Milliseconds();
        SendEventOnly(std::make_unique<COVTimerDateEvent>(
            EVT_PING, g_timerDateId, static_cast<uint32_t>(m_session->m_localSlot)));
    }
    for (int pass = 0; pass < 2; ++pass) {
        // A guest that never reports ready runs no start-up frame.
        if (m_hold != "ready")
            UpdateNetStartup();
        RunMessages();
    }
    Leave();
}

std::vector<std::string> SessionPeer::TakeLines() {
    return std::exchange(m_lines, {});
}

void LoadDemoTexts(const std::string& gameDir) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(gameDir);
    platform::ForgetPathCache();
    g_textDatabase.Load(0);
    std::filesystem::current_path(previous);
    platform::ForgetPathCache();
}

} // namespace sessiontest
