/*
 * Stamps provinces with a growing counter, so that readers holding an earlier counter value can
 * tell whether their results are stale.
 */
#include "world/ProvinceFactsClock.h"

#include <array>

#include "world/Province.h"

namespace {

uint64_t g_factsClock = 1;
// When each province's facts last changed, and when all of them did.
std::array<uint64_t, kProvinceSlots> g_changedAt{};
uint64_t g_allChangedAt = 0;

} // namespace

uint64_t ProvinceFactsClock() {
    return g_factsClock;
}

bool ProvinceFactsChangedSince(int32_t province, uint64_t clock) {
    if (g_allChangedAt > clock)
        return true;
    // A stamp equal to the reader's value is not news. Ids out of range count as changed.
    return province < 0 || province >= kProvinceSlots ||
           g_changedAt[static_cast<size_t>(province)] > clock;
}

bool ProvinceFactsChangedSince(std::span<const int32_t> provinces, uint64_t clock) {
    if (g_allChangedAt > clock)
        return true;
    for (const int32_t province : provinces)
        if (province < 0 || province >= kProvinceSlots ||
            g_changedAt[static_cast<size_t>(province)] > clock)
            return true;
    return false;
}

void NoteProvinceFactsChanged(int32_t province) {
    // Advances before stamping, or readers holding the current value would miss this change: 7
    // becomes 8.
    ++g_factsClock;
    if (province >= 0 && province < kProvinceSlots)
        g_changedAt[static_cast<size_t>(province)] = g_factsClock;
    else
        g_allChangedAt = g_factsClock;
}
