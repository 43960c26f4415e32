#pragma once
// What the command tests record: the requests the player's country hands to
// the host's dispatchers, the pages the in-game menu and the country window
// were asked for, and the fields of recorded messages.
#include <cstdint>
#include <cstring>
#include <vector>

#include "gamescreen/MainScreen.h"
#include "net/Event.h"
#include "net/Receivers.h"
#include "tests/ui/ScreenHarness.h"

namespace screentest {

struct RecordedRequest {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};

// A u32 field of a recorded payload at its offset; 0 past the end.
inline uint32_t Field(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// While it lives the host's request dispatcher is a recorder, and the
// screen's hooks to the in-game menu and the country window record.
class RequestRecorder : public CEventHandler {
public:
    RequestRecorder() {
        s_self = this;
        m_savedDispatcher = g_directReceivers.hostDispatcher;
        g_directReceivers.hostDispatcher = [] { return static_cast<CEventHandler*>(s_self); };
        m_savedHooks = g_mainScreenHooks;
        g_mainScreenHooks.openGameMenu = [] { ++s_self->gameMenus; };
        g_mainScreenHooks.showCountry = [](int32_t number) {
            s_self->countriesShown.push_back(number);
        };
    }
    ~RequestRecorder() override {
        g_directReceivers.hostDispatcher = m_savedDispatcher;
        g_mainScreenHooks = m_savedHooks;
        s_self = nullptr;
    }
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;

    int HandleEvent(COVEvent& event) override {
        const COVEventData& payload = event.Payload();
        requests.push_back({event.GetType(), {payload.Bytes(), payload.Bytes() + payload.Size()}});
        return EVENT_CONSUMED;
    }
    std::vector<uint32_t> Types() const {
        std::vector<uint32_t> out;
        for (const RecordedRequest& request : requests)
            out.push_back(request.type);
        return out;
    }

    std::vector<RecordedRequest> requests;
    int gameMenus = 0;
    std::vector<int32_t> countriesShown;

private:
    static inline RequestRecorder* s_self = nullptr;
    CEventHandler* (*m_savedDispatcher)() = nullptr;
    MainScreenHooks m_savedHooks;
};

} // namespace screentest
