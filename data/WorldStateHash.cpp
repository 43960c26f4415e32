/*
 * Turns the world into one 64-bit number, or into text, by running the saved-game writer into a
 * sink. WriteSharedWorld raises the shared-state flag that writers can query, writes, lowers the
 * flag and flushes; one sink appends to a string, the other feeds CXxh64. CXxh64 folds 32-byte
 * stripes into four lanes, holds the remainder between calls, and mixes lanes, length and
 * remainder in Digest. The flush must come before the digest is read, since bytes still buffered
 * would be absent from the hash.
 */
#include "data/WorldStateHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/GameFile.h"
#include "data/TokenFile.h"

namespace {

constexpr uint64_t kPrime1 = 0x9e3779b185ebca87ull;
constexpr uint64_t kPrime2 = 0xc2b2ae3d27d4eb4full;
constexpr uint64_t kPrime3 = 0x165667b19e3779f9ull;
constexpr uint64_t kPrime4 = 0x85ebca77c2b2ae63ull;
constexpr uint64_t kPrime5 = 0x27d4eb2f165667c5ull;

bool g_sharedStateOnly = false;

// bits must lie between 1 and 63: with 0 the right shift would be by 64, which C++ leaves
// undefined.
uint64_t RotateLeft(uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// Little-endian on every machine, whatever the machine's own order.
uint64_t Read64(const unsigned char* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

uint32_t Read32(const unsigned char* p) {
    // The casts come before the shifts because p[3] << 24 as a plain int could reach the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Round(uint64_t lane, uint64_t word) {
    lane += word * kPrime2;
    return RotateLeft(lane, 31) * kPrime1;
}

uint64_t MergeLane(uint64_t hash, uint64_t lane) {
    hash ^= Round(0, lane);
    return hash * kPrime1 + kPrime4;
}

void TakeStripe(uint64_t (&lanes)[4], const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
        lanes[i] = Round(lanes[i], Read64(p + 8 * i));
}

// Hashes the bytes as they come, in the order they come: the same hash as
// over the whole text at once, without the text.
class CHashingSink : public CWriteSink {
public:
    void Take(std::string_view bytes) override { hash.Take(bytes); }
    CXxh64 hash;
};

// Appends the bytes to the text, a write buffer at a time.
class CAppendingSink : public CWriteSink {
public:
    explicit CAppendingSink(std::string& text) : m_text(text) {}
    void Take(std::string_view bytes) override { m_text.append(bytes); }

private:
    std::string& m_text;
};

// Writes the shared world through the reader, flushed.
int32_t WriteSharedWorld(CFieldReader& out) {
    g_sharedStateOnly = true;
    int32_t result = WriteGameFile(out);
    g_sharedStateOnly = false;
    // A failed flush overrides a writer's success, as the last buffered bytes may not have reached
    // the sink.
    if (!out.GetTokenFile()->Flush())
        result = FIELD_ERROR;
    return result;
}

} // namespace

void CXxh64::Take(std::string_view bytes) {
    if (!m_started) {
        m_lanes[0] = kPrime1 + kPrime2;
        m_lanes[1] = kPrime2;
        m_lanes[2] = 0;
        m_lanes[3] = 0 - kPrime1;
        m_started = true;
    }
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    m_length += left;
    // Bytes left by an earlier call go first, or the cut between calls would change the hash. With
    // 20 waiting and 50 arriving, 12 complete the stripe, 32 more make the next one and 6 wait.
    if (m_waiting > 0) {
        const size_t fill = std::min<size_t>(left, sizeof m_stripe - m_waiting);
        std::memcpy(m_stripe + m_waiting, p, fill);
        m_waiting += static_cast<uint32_t>(fill);
        p += fill;
        left -= fill;
        if (m_waiting < sizeof m_stripe)
            return;
        TakeStripe(m_lanes, m_stripe);
        m_waiting = 0;
    }
    uint64_t lanes[4] = {m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]};
    for (; left >= 32; p += 32, left -= 32)
        TakeStripe(lanes, p);
    std::copy(lanes, lanes + 4, m_lanes);
    std::memcpy(m_stripe, p, left);
    m_waiting = static_cast<uint32_t>(left);
}

uint64_t CXxh64::Digest() const {
    uint64_t hash;
    // Below 32 bytes no stripe was folded, so the lanes hold nothing of the input and are passed
    // over.
    if (m_length >= 32) {
        hash = RotateLeft(m_lanes[0], 1) + RotateLeft(m_lanes[1], 7) + RotateLeft(m_lanes[2], 12) +
               RotateLeft(m_lanes[3], 18);
        for (const uint64_t lane : m_lanes)
            hash = MergeLane(hash, lane);
    } else {
        hash = kPrime5;
    }
    hash += m_length;
    const unsigned char* p = m_stripe;
    uint32_t left = m_waiting;
    // The remainder is at most 31 bytes and is taken in falling sizes: 13 bytes go as one word of
    // 8, one of 4 and one single byte.
    for (; left >= 8; p += 8, left -= 8) {
        hash ^= Round(0, Read64(p));
        hash = RotateLeft(hash, 27) * kPrime1 + kPrime4;
    }
    if (left >= 4) {
        hash ^= static_cast<uint64_t>(Read32(p)) * kPrime1;
        hash = RotateLeft(hash, 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) {
        hash ^= *p * kPrime5;
        hash = RotateLeft(hash, 11) * kPrime1;
    }
    // These last steps carry high bits down into low ones, which multiplication alone cannot do.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

uint64_t Xxh64(std::string_view bytes) {
    CXxh64 hash;
    hash.Take(bytes);
    return hash.Digest();
}

int32_t WriteGameToMemory(std::string& text) {
    text.clear();
    CAppendingSink sink(text);
    CFieldReader out;
    out.OpenSink(sink);
    return WriteSharedWorld(out);
}

bool WritingSharedStateOnly() {
    return g_sharedStateOnly;
}

uint64_t WorldStateHash() {
    CHashingSink sink;
    {
        CFieldReader out;
        out.OpenSink(sink);
        WriteSharedWorld(out);
    }
    return sink.hash.Digest();
}

std::string WorldStateHashText(uint64_t hash) {
    char text[17];
    // Leading zeros keep the width fixed, so 255 reads 00000000000000ff; the seventeenth char
    // holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
