// Fuzz target: arbitrary payloads of the offers other countries make the
// player (loan reminder 103, loan offer 104, war pact 181, call for help
// 221, peace offer 223, alliance invitation 250, request to join 251,
// shared discoveries 269), received as a peer's message by the main game
// screen of the player of the generated world's small scenario "The Amber
// Coast". Whatever popups they make are then opened and answered.
//
// Input: byte 0 the type (its index in the list above, modulo 8); byte 1
// the answer and the padding: bit 0 set answers with Enter (accept), clear
// with Esc (decline); bit 7 set sends the payload as it came, clear pads it
// with zeros to the type's size; the rest the payload after its head. The
// message comes from the host to the player's country.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "gamescreen/MainScreen.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "tests/fuzz/FuzzPeers.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/DirtySpans.h"
#include "ui/WindowFrame.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"
#include "windows/popups/DiploPopup.h"
#include "world/Globals.h"
#include "world/Scenario.h"

namespace {

using fuzz::Check;

constexpr size_t kInputHead = 2;
constexpr uint8_t kAccept = 0x01;
constexpr uint8_t kAsItCame = 0x80;
constexpr std::array<uint32_t, 8> kTypes = {EVT_ASKEXTENDLOAN,         EVT_OFFERLOAN,
                                            EVT_INVITE_TO_WARPACT,     EVT_REQUEST_HONOR_ALLIANCE,
                                            EVT_OFFER_PEACE,           EVT_EXEC_INVITE_ALLIANCE,
                                            EVT_EXEC_ASKJOIN_ALLIANCE, EVT_ASK_SHARE_EXPLORATION};

// The game frame's popup list in place: what the start-up and the offers
// open is deleted with the world.
std::vector<CPopupWindow*>& Popups() {
    static std::vector<CPopupWindow*> popups;
    return popups;
}

void EndWorld() {
    g_scenario.reset();
    for (CPopupWindow* window : std::vector<CPopupWindow*>(Popups()))
        delete window;
    Popups().clear();
    g_globals.Shutdown();
    g_scheduler.Clear();
    g_gameTimer.reset();
    delete g_windowFrame16;
    delete g_windowFrame8;
    g_windowFrame16 = g_windowFrame8 = nullptr;
    FreeDirtySpans();
}

bool StartWorld() {
    BuildKeywordIndex();
    test::CopyDemoWorld(std::filesystem::current_path());
    SetCountryTagSource(FindCountryTagOfNumber);
    g_countryController.fill(0);
    g_countryController[1] = 1;
    g_gameType = 0;
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_scheduler.Clear();
    g_popupHost.addPopup = [](CPopupWindow* window) { Popups().push_back(window); };
    g_popupHost.removePopup = [](CPopupWindow* window) { std::erase(Popups(), window); };
    CreateDirtySpans();
    g_windowFrame16 = new CWindowFrame(16);
    g_windowFrame8 = new CWindowFrame(8);
    g_globals.Init();
    g_scenario = std::make_unique<CScenario>("scenarios\\amber_coast.ovg", 7);
    g_scheduler.RunDue();
    std::atexit(EndWorld);
    return g_gameStarted == 1 && g_mainScreen != nullptr;
}

int Input(CMainScreen& screen, uint32_t type, uint32_t code, int32_t x, int32_t y) {
    CInputEvent event(type, g_broadcastId, code, 1, x, y);
    if (type == EVT_KEYUP)
        event.SetKeyKind(CInputEvent::kMappedKey);
    return screen.HandleMessage(event);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kInputHead)
        return 0;
    fuzz::InScratchFolder folder;
    static const bool started = StartWorld();
    Check(started);
    CMainScreen& screen = *g_mainScreen;
    const int32_t player = static_cast<int32_t>(screen.GetNumber());
    fuzz::SeatPlayers(player, player);

    const uint32_t type = kTypes[data[0] % kTypes.size()];
    std::vector<uint8_t> payload(EVENT_HEAD_SIZE, 0);
    payload.insert(payload.end(), data + kInputHead, data + size);
    if (!(data[1] & kAsItCame) && payload.size() < GetEventPayloadSize(type))
        payload.resize(GetEventPayloadSize(type), 0);
    if (payload.size() + 2 > 0xFFFF)
        payload.resize(0xFFFF - 2);
    COVEventData head(payload.data(), payload.size());
    head.SetTypeId(type);
    head.Set(EventHead::kDueDate, g_gameTimer->GetDate());
    head.SetReceiver(screen.GetId());
    std::vector<uint8_t> block(COVNetEvent::kBlockHeadSize + payload.size(), 0);
    block[0] = static_cast<uint8_t>((payload.size() + 2) & 0xFF);
    block[1] = static_cast<uint8_t>((payload.size() + 2) >> 8);
    head.GetBytes(0, block.data() + COVNetEvent::kBlockHeadSize, payload.size());

    if (std::unique_ptr<COVEvent> event =
            ReceiveEvent(block.data(), block.size(), fuzz::kHostPlayer)) {
        screen.HandleMessage(*event);
        // Every popup made: drawn in the column, opened by a click on its
        // icon, then answered.
        if (COfferPopupColumn* column = screen.offerPopups.get()) {
            column->Draw();
            for (size_t i = column->Size(); i-- > 0;)
                if (CDiploPopup* popup = column->At(i); popup && popup->collapsed) {
                    Input(screen, EVT_MOUSELBUP, 0, popup->icon->x + 2, popup->icon->y + 2);
                    break;
                }
            Input(screen, EVT_KEYUP, (data[1] & kAccept) ? 13 : 14, 0, 0);
        }
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
    }
    // What is still waiting goes before the next input.
    if (screen.offerPopups)
        screen.offerPopups = std::make_unique<COfferPopupColumn>(screen.offerPopups->columnX,
                                                                 screen.offerPopups->columnY);
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        Check(!g_countries[number] || g_countries[number]->GetNumber() == number);
    return 0;
}
