#pragma once
// The world-state hash: one number that stands for everything a saved game
// holds. The game is written as a saved game through the saved-game writer
// (data/GameFile.h) and its registered block writers, and the bytes are
// hashed as they are written (no text of the whole game is built) with
// xxHash64, seed 0 (the published algorithm: four lanes of 8-byte words,
// read little-endian on every machine), eight bytes at a time: a hash of
// one byte at a time cost a tenth of a long run's time. The writers walk the world in its own order
// (ids and numbers, never addresses), so two machines holding the same world answer the same hash,
// in any process, on any run.
//
// What a saved game leaves out (the screens, the scheduler's queue of
// messages that wait, the random generator's position, and in multiplayer
// games the interface and the travellers) is not part of the hash, nor is
// what only the host knows: the date of a moving unit's next step
// ("movetime"), which the host's unit server alone schedules. Two machines
// whose queues or rolls differ hash alike until that difference reaches
// the world.
#include <cstdint>
#include <string>
#include <string_view>

// xxHash64 (seed 0) of the bytes.
uint64_t Xxh64(std::string_view bytes);

// xxHash64 fed in pieces: the hash of the pieces' bytes in a row, however
// they are cut.
class CXxh64 {
public:
    void Take(std::string_view bytes);
    uint64_t Digest() const;

private:
    uint64_t m_lanes[4] = {};
    uint64_t m_length = 0;      // bytes taken in all
    unsigned char m_stripe[32]; // bytes waiting for a whole stripe
    uint32_t m_waiting = 0;
    bool m_started = false;
};

// Writes the whole game as a saved game into text (replacing what it held),
// leaving out what only the host knows: FIELD_WRITTEN, or FIELD_ERROR when
// a writer failed (text is then cut short).
int32_t WriteGameToMemory(std::string& text);

// True while WriteGameToMemory runs: writers leave out host-only state.
bool WritingSharedStateOnly();

// The hash of the saved game WriteGameToMemory writes now, Xxh64 of that
// text; the bytes are hashed as the writers write them, without the text.
uint64_t WorldStateHash();

// The short text form for reports and logs: 16 lower-case hexadecimal digits.
std::string WorldStateHashText(uint64_t hash);
