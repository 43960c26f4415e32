/*
 * Keeps the one session behind g_netSession: the holder makes and deletes it, and the forwarders
 * test the pointer at each call, so they can run before Create or after Destroy. The holder has no
 * state of its own, so any holder works on the same session. RenewNetSession swaps the object for
 * a new one, after which a session pointer kept from before dangles. The name lookup and the group
 * chat read the session's slots and network themselves.
 */
#include "net/SessionHolder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Posting.h"
#include "net/Scheduler.h"

CNetSessionHolder* g_netSessionHolder = nullptr;

CNetSessionHolder::CNetSessionHolder(uint32_t defer) {
    if (!defer)
        Create();
}

SessionNetworkFactory g_sessionNetworkFactory = nullptr;

bool CNetSessionHolder::Create() {
    // An existing session is kept, so g_sessionNetworkFactory takes effect only if set before the
    // call that makes one.
    if (!g_netSession)
        g_netSession = g_sessionNetworkFactory ? new CNetSession(g_sessionNetworkFactory())
                                               : new CNetSession();
    return true;
}

void CNetSessionHolder::Destroy() {
    delete g_netSession;
    g_netSession = nullptr;
}

bool CreateNetSession(const char* name) {
    return g_netSession && g_netSession->HostSession(name);
}

int32_t JoinNetSession(const char* name, uint32_t sessionIndex) {
    // Without a session this answers 1, unlike the 0 or false of the other forwarders.
    return g_netSession ? g_netSession->JoinSession(name, sessionIndex) : 1;
}

bool EnumNetPlayers() {
    return g_netSession && g_netSession->EnumPlayers();
}

uint32_t EnumNetSessions() {
    return g_netSession ? g_netSession->EnumSessions() : 0;
}

bool InitNetConnection(uint32_t index, uint32_t kind, const char* address) {
    return g_netSession && g_netSession->InitializeConnection(index, kind, address);
}

bool EnumNetConnections() {
    return g_netSession && g_netSession->EnumConnections();
}

bool DestroyNetPlayer(uint32_t playerId) {
    return g_netSession && g_netSession->DestroyPlayer(playerId);
}

void UpdateNetStartup() {
    if (g_netSession)
        g_netSession->UpdateStartup();
}

uint32_t LocalNetPlayerId() {
    return g_netSession ? g_netSession->m_localPlayerId : 0;
}

void SendNetLoadGame() {
    if (g_netSession)
        g_netSession->SendLoadGame();
}

void AnnounceNetSaveGame(const char* saveName, uint32_t startValue) {
    if (g_netSession)
        g_netSession->AnnounceSaveGame(saveName, startValue);
}

void SetNetStartPending() {
    if (g_netSession)
        g_netSession->BeginStartup();
}

void ClearNetStartPending() {
    if (g_netSession)
        g_netSession->m_game.startPending = 0;
}

void ResetNetSlots() {
    if (g_netSession)
        g_netSession->ResetSlots();
}

void DumpNetSlots() {
    if (g_netSession)
        g_netSession->DumpSlots();
}

void SetNetSessionValue(uint32_t sessionCount) {
    if (g_netSession)
        g_netSession->m_sessionCount = std::min(sessionCount, kNetMaxSessions);
}

uint32_t GetNetSessionValue() {
    return g_netSession ? g_netSession->m_sessionCount : 0;
}

void SendNetSlotOf(uint32_t playerId) {
    if (g_netSession)
        g_netSession->SendSlotOf(playerId);
}

const char* GetSessionPlayerName(int32_t country) {
    if (country < 0 || static_cast<uint32_t>(country) >= kNetCountrySlots)
        return nullptr;
    if (!IsSessionActive()) {
        // The configured name lives in the settings block; a copy that lasts.
        static std::string configuredName;
        // With no mark function registered the mark counts as 0, so the answer is null.
        const uint32_t mark =
            g_sessionCountries.mark ? g_sessionCountries.mark(static_cast<uint32_t>(country)) : 0;
        if (!g_config || mark != 1)
            return nullptr;
        // The returned pointer refers to the static string, so a later call that assigns it again
        // can invalidate it.
        configuredName = g_config->GetPlayerName();
        return configuredName.c_str();
    }
    for (int32_t i = 0; i < g_netSession->m_slotCount; ++i) {
        const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(i));
        // The first match decides: if that slot has no name, later slots with the same country are
        // not tried.
        if (slot.country == country)
            return slot.name ? slot.name->c_str() : nullptr;
    }
    return nullptr;
}

int SendChatToGroup(const ChatGroupEntry* group, const char* text) {
    if (!group || !group->open || !g_netSession)
        return -1;
    const uint32_t sender = static_cast<uint32_t>(g_netSession->m_localSlot);
    const COVChatEvent line(text ? text : "", sender, g_broadcastId);
    platform::net::Network* network = g_netSession->GetNetwork();
    const std::vector<platform::net::PlayerId> members =
        network ? network->GroupPlayers(group->groupId) : std::vector<platform::net::PlayerId>{};
    int sent = 0;
    for (const platform::net::PlayerId member : members) {
        // The post after the loop shows the line on this machine, so the local player gets no
        // copy; a group of three that includes it gives 2.
        if (member == g_netSession->m_localPlayerId)
            continue;
        // Each member needs an event of its own, as SetAddressee ties it to one player.
        auto copy = std::make_unique<COVNetEvent>(line);
        copy->SetAddressee(member);
        g_scheduler.QueueSend(std::move(copy));
        ++sent;
    }
    PostEventNow(std::make_unique<COVChatEvent>(line.GetText(), sender, g_broadcastId));
    return sent;
}

bool RenewNetSession(bool open, const char* address) {
    if (g_netSession)
        g_netSession->Close();
    if (g_netSessionHolder) {
        g_netSessionHolder->Destroy();
        g_netSessionHolder->Create();
    } else {
        // The non-zero defer keeps the constructor from creating; the session made below outlives
        // this local holder, whose destructor leaves it alone.
        CNetSessionHolder holder(1);
        holder.Destroy();
        holder.Create();
    }
    EnumNetConnections();
    // With open false the answer is true, whatever the enumeration gave.
    return !open || InitNetConnection(1, kNetConnectionOpen, address);
}
