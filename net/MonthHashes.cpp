/*
 * Keeps monthly hashes in a ring, beside a mark per slot of the last month compared. Compare looks
 * up what Keep stored, and moves the slot's mark when it finds it. Clear resets both.
 */
#include "net/MonthHashes.h"

#include "engine/Date.h"

int32_t MonthNumber(int32_t year, int32_t month) {
    // With January as 0, December of year 2 is 35 and the next January 36.
    return year * static_cast<int32_t>(kMonthsPerYear) + month;
}

int32_t MonthNumber(const CDate& date) {
    return MonthNumber(date.year, date.month);
}

void CMonthHashes::Clear() {
    m_count = 0;
    m_next = 0;
    m_lastCompared.fill(std::nullopt);
}

void CMonthHashes::Keep(int32_t month, uint64_t hash) {
    for (size_t i = 0; i < m_count; ++i)
        if (m_months[i].month == month) {
            m_months[i].hash = hash;
            return;
        }
    m_months[m_next] = {month, hash};
    // After index 23 comes 0, so a full ring overwrites its earliest entry.
    m_next = (m_next + 1) % m_months.size();
    if (m_count < m_months.size())
        ++m_count;
}

std::optional<uint64_t> CMonthHashes::Find(int32_t month) const {
    for (size_t i = 0; i < m_count; ++i)
        if (m_months[i].month == month)
            return m_months[i].hash;
    return std::nullopt;
}

CMonthHashes::Verdict CMonthHashes::Compare(uint32_t slot, int32_t month, uint64_t hash) {
    if (slot >= kSlots)
        return Verdict::NotKept;
    std::optional<int32_t>& last = m_lastCompared[slot];
    if (last && month <= *last)
        return Verdict::Compared;
    const std::optional<uint64_t> own = Find(month);
    if (!own)
        return Verdict::NotKept;
    // Set only after a hash was found, so a NotKept month can still be compared later.
    last = month;
    return *own == hash ? Verdict::Same : Verdict::Parted;
}

std::optional<int32_t> CMonthHashes::LastCompared(uint32_t slot) const {
    return slot < kSlots ? m_lastCompared[slot] : std::nullopt;
}
