#pragma once
// Fuzz support: the session of a host with one client, so that a message can
// arrive from either player, and the check that what was let in was the
// sender's to send (net/EventAuthority.h).
#include <cstdint>
#include <memory>

#include "net/Event.h"
#include "net/EventAuthority.h"
#include "net/Session.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

constexpr uint32_t kHostPlayer = 1;
constexpr uint32_t kClientPlayer = 2;

// The host's session (never opened, so this machine stays the host of its
// world) with the host's player in slot 0 and the client's in slot 1.
inline void SeatPlayers(int32_t hostCountry, int32_t clientCountry) {
    static CNetSession session(nullptr);
    session.m_isHost = 1;
    session.m_localPlayerId = kHostPlayer;
    session.m_slotCount = 2;
    const int32_t countries[] = {hostCountry, clientCountry};
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session.GetSlot(i);
        slot.playerId = i + 1;
        slot.country = countries[i];
        slot.present = 1;
    }
    g_netSession = &session;
}

// A message let in from the client is one the client may send, for its own
// country.
inline void CheckLetIn(const COVEvent& event, uint32_t sender, int32_t clientCountry) {
    if (sender != kClientPlayer)
        return;
    const EventAuthority& authority = GetEventAuthority(event.GetType());
    Check(authority.sender != EventSender::Nobody && authority.sender != EventSender::Host);
    if (authority.sender == EventSender::Country)
        Check(ActsFor(event.Payload(), clientCountry));
}

} // namespace fuzz
