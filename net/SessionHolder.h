#pragma once
// The session holder, which creates and destroys the one session object
// g_netSession, and the free functions through which the rest of the program
// reaches that session; chat to a chat group.
#include <cstdint>
#include <memory>

#include "net/Session.h"

class CNetSessionHolder {
public:
    // Creates the session unless defer is non-zero.
    explicit CNetSessionHolder(uint32_t defer = 0);
    // Does not delete the session.
    virtual ~CNetSessionHolder() = default;
    CNetSessionHolder(const CNetSessionHolder&) = delete;
    CNetSessionHolder& operator=(const CNetSessionHolder&) = delete;

    // Makes g_netSession when there is none; true in every case.
    bool Create();
    // Deletes the session (at shutdown); g_netSession becomes null.
    void Destroy();
};

// Made by the program's entry.
extern CNetSessionHolder* g_netSessionHolder;

// The network a new session of Create runs over; null (the default): the
// platform's TCP network. Tests put a loopback hub's network here.
using SessionNetworkFactory = std::unique_ptr<platform::net::Network> (*)();
extern SessionNetworkFactory g_sessionNetworkFactory;

// Closes and deletes the session, creates a new one and enumerates its
// connections; with open set it also opens connection 1 (TCP/IP) at the
// address (null: none). False when the opening failed.
bool RenewNetSession(bool open, const char* address);

// Forwarders to g_netSession. Without a session they do nothing and answer
// false, 0 or null.
bool CreateNetSession(const char* name);
int32_t JoinNetSession(const char* name, uint32_t sessionIndex);
bool EnumNetPlayers();
uint32_t EnumNetSessions();
bool InitNetConnection(uint32_t index, uint32_t kind, const char* address);
bool EnumNetConnections();
bool DestroyNetPlayer(uint32_t playerId);
void UpdateNetStartup();
void SendNetLoadGame();
void AnnounceNetSaveGame(const char* saveName, uint32_t startValue);
void SetNetStartPending();
void ClearNetStartPending();
void ResetNetSlots();
void DumpNetSlots();
void SetNetSessionValue(uint32_t sessionCount);
uint32_t GetNetSessionValue();
void SendNetSlotOf(uint32_t playerId);
// The network player id of this machine's player (0 without a session):
// the id the pause messages carry.
uint32_t LocalNetPlayerId();

// The name to show for a human player's country: without an active session
// the configured player name when the country is played at this machine;
// with one the name of the first slot that holds the country. Null otherwise.
const char* GetSessionPlayerName(int32_t country);

// When the group is open: "APPMSG_CHATSTRING" with the text from the local
// slot, shown here and sent to each other player of the group alone (the
// groups are kept on this machine only, so the line is addressed to each
// member's machine). Answers the number of players it went to; -1 when the
// group is not open.
int SendChatToGroup(const ChatGroupEntry* group, const char* text);
