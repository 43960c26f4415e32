/*
 * Meters each player with a token bucket held in thousandths of a message, so whole-number
 * arithmetic on milliseconds drops no fraction.
 */
#include "net/PlayerRate.h"

#include <algorithm>

CPlayerRate::Answer CPlayerRate::Take(uint32_t playerId, uint32_t nowMs) {
    constexpr uint32_t kOne = 1000;
    Entry* entry = nullptr;
    for (Entry& candidate : m_entries)
        if (candidate.playerId == playerId)
            entry = &candidate;
    if (!entry) {
        // Id 0 marks a free entry and sorts before every used one, so nobody is displaced while a
        // place is free.
        entry = &*std::min_element(
            m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
                return (a.playerId != 0) < (b.playerId != 0) ||
                       ((a.playerId != 0) == (b.playerId != 0) && a.lastMs < b.lastMs);
            });
        *entry = {playerId, nowMs, m_burst * kOne, false};
    }
    // The unsigned difference stays right when the millisecond clock wraps. At 10 a second, 250 ms
    // earn 2500: two and a half messages.
    const uint64_t earned = static_cast<uint64_t>(nowMs - entry->lastMs) * m_perSecond;
    entry->tokensMilli = static_cast<uint32_t>(
        std::min<uint64_t>(entry->tokensMilli + earned, uint64_t{m_burst} * kOne));
    entry->lastMs = nowMs;
    if (entry->tokensMilli < kOne) {
        const bool first = !entry->refusing;
        entry->refusing = true;
        return first ? Answer::FirstRefused : Answer::Refused;
    }
    // A burst ends when the pace has earned all of it back.
    if (entry->tokensMilli >= m_burst * kOne)
        entry->refusing = false;
    entry->tokensMilli -= kOne;
    return Answer::Allowed;
}
