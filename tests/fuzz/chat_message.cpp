// Fuzz target: arbitrary bytes as a chat message after its head (sender,
// length, text), shown by the game screen's chat lines in a session of
// three players. A message is either dropped or becomes one line that holds
// no more than its text (its markup escaped, shown as typed) and a player's
// name; the animation tick ends the lines in time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gamescreen/ChatWindow.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using fuzz::Check;

CNetSession& Session() {
    static CNetSession* session = [] {
        auto* made = new CNetSession(nullptr);
        made->m_active = 1;
        made->m_slotCount = 3;
        const char* names[] = {"Alda", "Berin", "Cato"};
        for (uint32_t i = 0; i < 3; ++i) {
            made->GetSlot(i).name = names[i];
            made->GetSlot(i).country = static_cast<int32_t>(i + 1);
            made->GetSlot(i).present = 1;
        }
        return made;
    }();
    return *session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > EVENT_MAX_PAYLOAD_SIZE - EVENT_HEAD_SIZE)
        return 0;
    g_netSession = &Session();
    auto event = std::make_unique<COVEvent>(std::make_unique<COVEventData>(EVENT_HEAD_SIZE + size));
    COVEventData& payload = event->Payload();
    payload.Set(EventHead::kType, EVT_APPMSG_CHATSTRING);
    if (size > 0)
        std::memcpy(payload.Bytes() + EVENT_HEAD_SIZE, data, size);

    std::string line;
    if (CChatDisplay::LineOf(*event, line)) {
        // The longest name, " : ", and at most the bytes that came, each
        // markup sign with its escape.
        Check(line.size() <= 5 + 3 + 2 * size);
        Check(line.find('\0') == std::string::npos);
        // A player's words show as typed: after the name no sign is left
        // that the fonts would read as markup.
        const uint32_t sender = payload.Get(COVChatEvent::kSender);
        const size_t words = line.find(" : ");
        if (sender < 3 && words != std::string::npos) {
            for (size_t i = words + 3; i < line.size(); ++i) {
                const auto c = static_cast<unsigned char>(line[i]);
                if (c == '\\') {
                    Check(i + 1 < line.size());
                    ++i;
                    continue;
                }
                Check(c != '%' && c != '|' && c != 0xA7);
            }
        }
    }
    CChatDisplay display;
    display.HandleEvent(*event);
    Check(display.GetLineCount() <= 1);
    COVTickAnimationsEvent tick(1000000);
    display.HandleEvent(tick);
    g_netSession = nullptr;
    return 0;
}
