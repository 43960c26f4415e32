#pragma once
// The two-machine game of the forged-request tests: the host plays country
// 1, the hostile client (its player 2) country 2, in the demo world of 1492
// with the map's adjacency table; the client's requests are handed to the
// host as they would arrive over the network, and what the host sends the
// client is drained, the session's lines to its player (a refusal's) kept
// apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/NetEvent.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TwoMachineGame.h"
#include "world/Province.h"

namespace test {

// A message as its sender's machine puts it on the network.
inline std::vector<uint8_t> BlockOf(COVEvent&& event) {
    return COVNetEvent(event).GetBlock();
}

// A data message of the type to the receiver, its payload filled so.
inline std::vector<uint8_t> Data(uint32_t type, const ObjectId& receiver,
                                 const std::function<void(COVEventData&)>& fill) {
    COVDataEvent event(type, receiver);
    fill(event.Payload());
    return BlockOf(std::move(event));
}

class ForgedRequestsGame : public TwoMachineGame<> {
protected:
    static constexpr uint32_t kHostPlayer = 1;
    static constexpr uint32_t kClientPlayer = 2;
    static constexpr uint32_t kHostCountry = 1;
    static constexpr uint32_t kClientCountry = 2;

    // The machines joined under the game's name and the game started.
    void StartGame(const char* name) {
        JoinMachines(name, kHostCountry, kClientCountry, true);
        ASSERT_FALSE(HasFatalFailure());
        AddAdjacencyTable(m_dir.Path());
        ASSERT_EQ(m_host->HostPlayer(), kHostPlayer);
        ASSERT_EQ(m_client->m_localPlayerId, kClientPlayer);
        ResetRefusedEventLog();
        ASSERT_TRUE(StartMachineGame(m_host.get(), kHostCountry, kClientCountry));
        Drain();
    }

    void TearDown() override {
        StopMachineGame();
        for (CProvince& province : g_provinces)
            province.ClearNeighbours();
        LeaveMachines();
        ResetRefusedEventLog();
    }

    static void Run() { RunAndSend(); }

    // The messages that reached the client since the last call, but for
    // the session's lines, which tell the client's player of a refusal: they
    // are kept in m_lines.
    int Drain() {
        int count = 0;
        EachDataMessage(*m_client, [&](const platform::net::Message& message) {
            if (BlockTypeId(message.data.data(), message.data.size()) != EVT_APPMSG_CHATSTRING) {
                ++count;
                return;
            }
            const auto wrapper = COVNetEvent::FromBlock(message.data.data(), message.data.size());
            m_lines.push_back(COVChatEvent(*wrapper).GetText());
        });
        return count;
    }

    // The block arrives at the host from the client's player.
    void FromClient(const std::vector<uint8_t>& block) { HostReceives(kClientPlayer, block); }

    std::vector<std::string> m_lines;
};

} // namespace test
