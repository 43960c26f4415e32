#pragma once
// The machines of a network game compare their worlds once a month. As the
// first day of a month ends (the same moment of the game on every machine,
// net/ClockEvents.h) each guest takes the world-state hash
// (data/WorldStateHash.h) and sends it to the host alone ("_COVEVT_MONTH_HASH_",
// MonthHashPayload); the host takes its own at the same moment and keeps the
// last kKeptMonthHashes of them. A guest's hash is compared with the host's
// of the same month once: a guest whose world differs has parted from the
// host's for good, and the host drops it (CNetSession::CompareGuestMonth).
// What a peer sends adds nothing to what the host keeps: a hash of a month
// the host no longer keeps (or never had), or of a month compared already
// for that guest, is passed over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class CDate;

// The months of its own that the host keeps: two years of the game, far more
// than a guest falls behind before the host's lag dialog drops it.
constexpr size_t kKeptMonthHashes = 24;

// A month of the calendar as one number: year * 12 + month (0 for January).
int32_t MonthNumber(const CDate& date);
int32_t MonthNumber(int32_t year, int32_t month);

class CMonthHashes {
public:
    // The most slots of a session (kNetMaxSlots, net/Session.h).
    static constexpr size_t kSlots = 16;

    // What the host makes of a guest's hash of a month.
    enum class Verdict : uint8_t {
        Same,     // the host's own of the month
        Parted,   // another: the guest's world is not the host's
        NotKept,  // the host keeps no hash of the month (too old, or not yet come)
        Compared, // the guest's hash of that month, or of a later one, was compared
    };

    // Nothing kept, nothing compared (a new game).
    void Clear();
    // This machine's own hash of the month; the oldest month goes beyond
    // kKeptMonthHashes, and a month kept again takes the new hash.
    void Keep(int32_t month, uint64_t hash);
    // The hash kept of the month; none when it is not kept.
    std::optional<uint64_t> Find(int32_t month) const;
    size_t Count() const { return m_count; }

    // The guest of the slot sends its hash of the month: compared with the
    // one kept once, its first for the month, in the months' order. A slot
    // beyond kSlots compares nothing (NotKept).
    Verdict Compare(uint32_t slot, int32_t month, uint64_t hash);
    // The last month compared for the slot's guest; none before the first.
    std::optional<int32_t> LastCompared(uint32_t slot) const;

private:
    struct Month {
        int32_t month = 0;
        uint64_t hash = 0;
    };
    std::array<Month, kKeptMonthHashes> m_months{};
    size_t m_count = 0; // months kept
    size_t m_next = 0;  // where the next month goes (the oldest once full)
    std::array<std::optional<int32_t>, kSlots> m_lastCompared{};
};
