// Fuzz target: the lobby messages a peer sends, received by the host's and
// the client's lobby in a copy of the generated world. The input is a run
// of messages, each a side byte (bit 0: to the host, else to the client),
// a type byte (its index in the lobby's types below), a length byte and
// that many payload bytes after the head (padded with zeros to the type's
// size). They go through the receiving check as from the other machine.
// Whatever arrives, the slots keep their countries in range, the chat area
// its lines within length, the client's option words their rows' range,
// and no half-written file is left.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/Keywords.h"
#include "engine/Config.h"
#include "frontend/lobby/ClientLobbyScreen.h"
#include "frontend/lobby/HostLobbyScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/widgets/TextArea.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Check;

constexpr uint32_t kHostPlayer = 1;
constexpr uint32_t kClientPlayer = 2;
constexpr uint32_t kTypes[] = {EVT_APPMSG_CHATSTRING, EVT_APPMSG_LOADGAME, EVT_APPMSG_SCENARIO,
                               EVT_APPMSG_COUNTRY,    EVT_APPSET_VICTORY,  EVT_APPSET_OPTIONS,
                               EVT_PLAYER_DATA,       EVT_PLAYER_REMOVE,   EVT_SESSION_REMOVED,
                               EVT_LOBBY_BAN,         EVT_SAVE_REQUEST,    EVT_SAVE_HEADER,
                               EVT_SAVE_CHUNK,        EVT_SAVE_ACK};

void MakeSession(CNetSession& session, bool host) {
    session.ResetSlots();
    session.m_isHost = host ? 1 : 0;
    session.m_active = 1;
    session.m_localPlayerId = host ? kHostPlayer : kClientPlayer;
    session.m_localSlot = host ? 0 : 1;
    session.m_slotCount = 2;
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session.GetSlot(i);
        slot.playerId = i + 1;
        slot.name = i == 0 ? "Host" : "Guest";
        slot.present = 1;
        slot.country = -1;
    }
}

bool Prepare() {
    BuildKeywordIndex();
    test::CopyDemoWorld(fs::current_path());
    g_config = std::make_unique<CConfig>();
    g_config->FillDefaults();
    g_config->SetPlayerName("Host");
    return true;
}

void CheckSession(const CNetSession& session) {
    Check(session.m_slotCount >= 0 && session.m_slotCount <= static_cast<int32_t>(kNetMaxSlots));
    for (uint32_t i = 0; i < kNetMaxSlots; ++i) {
        const int32_t country = session.GetSlot(i).country;
        Check(country >= -1 && country < static_cast<int32_t>(kNetCountrySlots));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InScratchFolder folder;
    static const bool prepared = Prepare();
    Check(prepared);
    std::error_code error;
    fs::remove_all("scenarios/save games", error);
    fs::create_directories("scenarios/save games", error);
    g_scheduler.Clear();

    CNetSession hostSession(nullptr);
    CNetSession clientSession(nullptr);
    MakeSession(hostSession, true);
    MakeSession(clientSession, false);
    g_netSession = &hostSession;
    auto host = std::make_unique<CHostLobbyScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
    host->messageCountdown = 0;
    g_netSession = &clientSession;
    auto client = std::make_unique<CClientLobbyScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
    client->messageCountdown = 0;
    g_scheduler.Clear();

    bool hostOpen = true;
    bool clientOpen = true;
    for (size_t at = 0; at + 3 <= size && (hostOpen || clientOpen);) {
        const bool toHost = (data[at] & 1) != 0;
        const uint32_t type = kTypes[data[at + 1] % std::size(kTypes)];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        std::vector<uint8_t> payload(EVENT_HEAD_SIZE, 0);
        payload.insert(payload.end(), data + at + 3, data + at + 3 + length);
        at += 3 + length;
        if (payload.size() < GetEventPayloadSize(type))
            payload.resize(GetEventPayloadSize(type), 0);
        COVEventData head(payload.data(), payload.size());
        head.SetTypeId(type);
        head.SetReceiver(g_broadcastId);
        std::vector<uint8_t> block(COVNetEvent::kBlockHeadSize + payload.size(), 0);
        block[0] = static_cast<uint8_t>((payload.size() + 2) & 0xFF);
        block[1] = static_cast<uint8_t>((payload.size() + 2) >> 8);
        head.GetBytes(0, block.data() + COVNetEvent::kBlockHeadSize, payload.size());

        g_netSession = toHost ? &hostSession : &clientSession;
        std::unique_ptr<COVEvent> event =
            ReceiveEvent(block.data(), block.size(), toHost ? kClientPlayer : kHostPlayer);
        if (!event || (toHost && !hostOpen) || (!toHost && !clientOpen))
            continue;
        // The client takes the host's records as the host's own.
        if (!toHost)
            event->SetNetSender(COVEvent::kMadeHere);
        const int answer = toHost ? host->HandleMessage(*event) : client->HandleMessage(*event);
        if (answer == kScreenFinished)
            (toHost ? hostOpen : clientOpen) = false;
        g_scheduler.Clear();
        CheckSession(*g_netSession);
        CTextArea& chat = toHost ? host->ChatArea() : client->ChatArea();
        for (size_t i = 0; i < chat.GetLineCount(); ++i)
            Check((toHost ? host->ChatLine(i) : client->ChatLine(i)).size() <=
                  CLobbyScreen::kChatLength);
        if (!toHost)
            for (const GameOptionRow& row : kGameOptionRows)
                Check(g_config->GetWord(row.offset) < row.valueCount);
    }
    g_netSession = &hostSession;
    host.reset();
    g_netSession = &clientSession;
    client.reset();
    g_netSession = nullptr;
    g_scheduler.Clear();
    FreeFrontEndShadows();
    // No half-written copy is left, and nothing lands beside the game's
    // folders.
    for (const auto& entry : fs::recursive_directory_iterator("scenarios", error))
        Check(entry.path().extension() != ".part");
    Check(!fs::exists("x.ovg") && !fs::exists("../x.ovg"));
    return 0;
}
