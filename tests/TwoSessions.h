#pragma once
// Two machines of a network game in one test program: a host and a client
// joined over the loopback hub, each with the slot table of two players.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "net/Session.h"
#include "platform/Network.h"

namespace test {

// The session made active with the slot table of two players (the host's
// country and the client's), this machine's slot and whether it hosts.
inline void SetTwoPlayerSlots(CNetSession& session, bool host, uint32_t hostCountry,
                              uint32_t clientCountry) {
    session.m_active = 1;
    session.m_isHost = host ? 1 : 0;
    session.m_slotCount = 2;
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session.GetSlot(i);
        slot.playerId = i + 1;
        slot.name = i == 0 ? "Host" : "Client";
        slot.country = static_cast<int32_t>(i == 0 ? hostCountry : clientCountry);
        slot.ready = slot.started = slot.present = 1;
    }
    session.m_localSlot = host ? 0 : 1;
    session.m_localPlayerId = session.GetNetwork()->LocalPlayer();
}

// The game's session: one of two players, both present, without a network;
// slot 0 (player 1) plays the first country, slot 1 (player 2) the second.
inline void OpenTwoPlayerSession(std::unique_ptr<CNetSession>& session, bool host,
                                 uint32_t firstCountry, uint32_t secondCountry) {
    session = std::make_unique<CNetSession>();
    session->m_active = 1;
    session->m_isHost = host ? 1 : 0;
    session->m_slotCount = 2;
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session->GetSlot(i);
        slot.playerId = i + 1;
        slot.country = static_cast<int32_t>(i == 0 ? firstCountry : secondCountry);
        slot.present = 1;
    }
    g_netSession = session.get();
}

// One machine's end of the session: its network of the hub and the slots
// of SetTwoPlayerSlots.
inline std::unique_ptr<CNetSession>
MakeTwoPlayerSession(std::unique_ptr<platform::net::Network> network, bool host,
                     uint32_t hostCountry, uint32_t clientCountry) {
    auto session = std::make_unique<CNetSession>(std::move(network));
    SetTwoPlayerSlots(*session, host, hostCountry, clientCountry);
    return session;
}

// The host's session and the client's, the client joined. The clock stands
// still, so nobody times out; without flood limits the client may read
// years of messages at once.
inline void ConnectTwoSessions(platform::net::LoopbackHub& hub, const char* name,
                               uint32_t hostCountry, uint32_t clientCountry,
                               std::unique_ptr<CNetSession>& host,
                               std::unique_ptr<CNetSession>& client, bool floodLimits = false) {
    platform::net::NetConfig config;
    config.port = 0;
    if (!floodLimits) {
        config.floodMessages = 0;
        config.floodBytes = 0;
    }
    config.clock = [] { return uint64_t{0}; };
    auto hostNetwork = hub.CreateNetwork(config);
    auto clientNetwork = hub.CreateNetwork(config);
    platform::net::SessionDesc desc;
    desc.name = name;
    desc.maxPlayers = 2;
    ASSERT_TRUE(hostNetwork->Host(desc, "Host"));
    ASSERT_EQ(clientNetwork->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, "Client"),
              platform::net::JoinResult::Joined);
    host = MakeTwoPlayerSession(std::move(hostNetwork), true, hostCountry, clientCountry);
    client = MakeTwoPlayerSession(std::move(clientNetwork), false, hostCountry, clientCountry);
}

} // namespace test
