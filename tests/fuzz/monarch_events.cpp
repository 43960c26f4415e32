// Fuzz target: arbitrary bytes as "db\historical events monarchs.csv", read
// as start-up reads it. Whatever the file holds, the reading ends, every
// record's texts stay within their bounds, and the names of any monarch's
// events can be listed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "dialogs/events/HistoricalEvents.h"
#include "engine/Config.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        g_config = std::make_unique<CConfig>();
        g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
        return true;
    }();
    (void)ready;
    fuzz::InScratchFolder folder;
    folder.WriteFile("db/historical events monarchs.csv", data, size);
    LoadHistoricalMonarchEvents();
    fuzz::Check(g_historicalEventCount == g_monarchEvents.size());
    for (const CEventRecord& record : g_monarchEvents) {
        fuzz::Check(record.text.size() <= kEventTextLength);
        fuzz::Check(record.name.size() <= kEventTextLength);
        fuzz::Check(record.monarch.type == kLeaderIdType);
        ListCountryEventNames(record.monarch.number);
    }
    FreeHistoricalMonarchEvents();
    return 0;
}
