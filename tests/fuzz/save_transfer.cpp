// Fuzz target: the saved-game transfer's messages from a hostile peer. The
// input is a run of records (kind byte, slot word, value word, fill byte):
// kind 0 a header of the value's size, 1 a piece of the value's count, 2 an
// acknowledgement, 3 a request, 4 a new request of the client for a target
// picked by the value. The client's receiver and the host's senders take
// them in a folder of their own. Whatever arrives, the receiver never counts
// more than the header said, and no file lands outside the game folders or
// stays half written once the receiver is gone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/lobby/SaveGameTransfer.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Check;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() /
                              ("orv_fuzz_transfer_" + std::to_string(std::random_device{}()));
        fs::create_directories(made / "scenarios" / "save games");
        fs::current_path(made);
        platform::ForgetPathCache();
        return made;
    }();
    return folder;
}

CNetSession& Session() {
    static CNetSession* session = [] {
        auto* made = new CNetSession(nullptr);
        made->m_localSlot = 1;
        made->m_slotCount = 4;
        return made;
    }();
    return *session;
}

uint32_t Word(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

const char* const kTargets[] = {"scenarios\\arrived", "scenarios\\save games\\arrived",
                                "..\\outside", "scenarios\\sub\\x"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = Folder();
    g_netSession = &Session();
    g_scheduler.Clear();
    std::error_code error;
    fs::remove_all(folder / "scenarios", error);
    fs::create_directories(folder / "scenarios" / "save games");
    std::FILE* hosted = std::fopen("scenarios/hosted.ovg", "wb");
    if (hosted) {
        std::fwrite(data, 1, size, hosted);
        std::fclose(hosted);
    }
    platform::ForgetPathCache();
    {
        CSaveGameSenders senders;
        CSaveGameReceiver receiver;
        receiver.Request("scenarios\\arrived", 100, 0, 0);
        constexpr size_t kRecord = 10;
        for (size_t at = 0; at + kRecord <= size && at < 200 * kRecord; at += kRecord) {
            const uint8_t kind = data[at] % 5;
            const uint32_t slot = Word(data + at + 1);
            const uint32_t value = Word(data + at + 5);
            std::unique_ptr<COVEvent> event;
            if (kind == 0) {
                event = std::make_unique<COVDataEvent>(EVT_SAVE_HEADER, g_broadcastId);
                event->Payload().Set(SaveHeaderPayload::kSlot, slot);
                event->Payload().Set(SaveHeaderPayload::kFileSize, static_cast<int32_t>(value));
            } else if (kind == 1) {
                event = std::make_unique<COVDataEvent>(EVT_SAVE_CHUNK, g_broadcastId);
                std::vector<uint8_t> bytes(SaveChunkPayload::kDataSize, data[at + 9]);
                event->Payload().SetBytes(SaveChunkPayload::kData.offset, bytes.data(),
                                          bytes.size());
                event->Payload().Set(SaveChunkPayload::kSlot, slot);
                event->Payload().Set(SaveChunkPayload::kCount, static_cast<int32_t>(value));
            } else if (kind == 2) {
                event = std::make_unique<COVTimerDateEvent>(EVT_SAVE_ACK, g_broadcastId, slot);
            } else if (kind == 3) {
                senders.Request("scenarios\\hosted", static_cast<int32_t>(slot));
                continue;
            } else {
                receiver.Request(kTargets[value % 4], value % 70000, data[at + 9], 0);
                continue;
            }
            receiver.HandleMessage(*event);
            senders.HandleMessage(*event);
            Check(receiver.BytesReceived() <= receiver.TotalSize());
            Check(receiver.Percent() >= 0 && receiver.Percent() <= 100);
        }
        g_scheduler.Clear();
    }
    // Only the game folders hold files, and no half-written one is left.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = fs::relative(entry.path(), folder).string();
        Check(name == "scenarios/hosted.ovg" || name == "scenarios/arrived.ovg" ||
              name == "scenarios/save games/arrived.ovg");
    }
    g_netSession = nullptr;
    return 0;
}
