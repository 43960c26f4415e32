#pragma once
// A pace per player for what a peer sends: a burst, then a steady number a
// second; what comes beyond is refused until the pace has earned it again.
// A burst of refusals lasts until the pace has earned back the whole burst.
// Up to kMaxPlayers players are kept; a new one takes the place of the one
// heard from longest ago.
#include <array>
#include <cstdint>

#include "platform/Network.h"

class CPlayerRate {
public:
    enum class Answer : uint8_t {
        Allowed,
        Refused,      // within a burst already refused
        FirstRefused, // the first refusal of a burst: worth a line
    };

    CPlayerRate(uint32_t burst, uint32_t perSecond) : m_burst(burst), m_perSecond(perSecond) {}

    Answer Take(uint32_t playerId, uint32_t nowMs);
    bool Allows(uint32_t playerId, uint32_t nowMs) {
        return Take(playerId, nowMs) == Answer::Allowed;
    }
    uint32_t Burst() const { return m_burst; }
    uint32_t PerSecond() const { return m_perSecond; }

private:
    struct Entry {
        uint32_t playerId = 0;
        uint32_t lastMs = 0;
        uint32_t tokensMilli = 0; // thousandths of one
        bool refusing = false;
    };
    uint32_t m_burst;
    uint32_t m_perSecond;
    std::array<Entry, platform::net::kMaxPlayers> m_entries{};
};
