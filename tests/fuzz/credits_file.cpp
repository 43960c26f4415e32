// Fuzz target: arbitrary bytes as the credits file, read into its entries.
// Every entry keeps to the nine fonts, to one read line, and a key never
// holds its line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontend/screens/CreditsScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t total = 0;
    for (const CreditsEntry& entry : ReadCreditsEntries(bytes)) {
        if (entry.font < 0 || entry.font >= kCreditsFontCount)
            std::abort();
        if (entry.text.size() > kCreditsLineLength)
            std::abort();
        if (entry.kind == CreditsEntry::kKey && !entry.text.empty() &&
            (entry.text.back() == '\r' || entry.text.back() == '\n'))
            std::abort();
        if (CreditsFontFile(entry.font) == nullptr)
            std::abort();
        total += entry.text.size();
    }
    if (total > size)
        std::abort();
    return 0;
}
