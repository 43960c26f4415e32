#pragma once
// One machine of a network game for the session tests, driven by command
// lines and reporting what it sees as text lines. The same peer runs inside
// the test program (several of them over the loopback hub, each with its own
// game globals put in place while it runs) and as the helper program
// session_peer (one per process, over TCP on 127.0.0.1).
//
// Commands:
//   host <name> <checksum>          host a session; "hosted <port>"
//   enum <port> <checksum>          list the sessions at the port;
//                                   "session <name> joinable|listed" each,
//                                   then "enumerated <count>"
//   join <port> <name> <checksum>   join the session at the port; "joined"
//                                   or "join failed"
//   chat <text>                     a chat line to everybody
//   post <n>                        a message with the send flag, value n
//   forge <type> <country>          a message of the type for the country
//                                   that this player may not send
//   file-flood <requests> <acks>    asks for the announced file so many
//                                   times, each with so many
//                                   acknowledgements; "file-flood sent <slot>"
//   forge-gift <giver>              a gift of millions without the loss
//   declare-war <country> <other>   the country's war on the other
//   peace-demand <country> <other> <n> <province>
//                                   the country's demand of the other's
//                                   province and money, as peace offer n
//                                   of its ids
//   accept-peace <country> <offering> <n>
//                                   the country accepts offer n
//   build-army <country> <receiver> <province> <infantry> <n>
//                                   an army, id n of its ids,
//                                   addressed to the receiver
//   choose <country>                this player's choice of the country
//   slots                           "slots <count> <id>:<name>:<country> ..."
//   start                           host: load the game and start it
//   lag <ticks>                     AddWaitTime(0, ticks); "waits <w0> <w1> ..."
//   waits                           "waits <w0> <w1> ..."
//   ping                            a ping to the other machines
//   keep-pinging                    from now on a ping about every half
//                                   second, as a running game's frames send
//   colonists <n> <country> <y> <m> <d>  n colonists sent off, arriving then
//   hold ready|start|none           leaves out its ready report or its
//                                   player's start (a guest that never starts)
//   start-limit <ms>                host: the guests' time limit to start
//   pieces <n>                      n whole file pieces to everybody
//   end                             host: the end of the game to everybody,
//                                   then the session closed, as the end
//                                   screen closes it; "closed" (its network
//                                   hands on the rest as the steps go on)
// Lines seen: "chat <sender> <text>", "post <n>", "loadgame", "started",
// "timer", "removed", "game end", "got <type>" (a request or a decision let in),
// "colonist <year> <month> <day>" (a colonist sent off, let in),
// "file header <slot> <size>" and "file piece <slot> <bytes>" (the parts of a
// file transfer, whichever slot they are for).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Network.h"

class CNetSession;

namespace sessiontest {

class SessionPeer {
public:
    explicit SessionPeer(std::unique_ptr<platform::net::Network> network);
    ~SessionPeer();
    SessionPeer(const SessionPeer&) = delete;
    SessionPeer& operator=(const SessionPeer&) = delete;

    void Command(const std::string& line);
    // One frame: receive, the start-up handshake, the due messages, sending.
    void Step();
    // The lines written since the last call.
    std::vector<std::string> TakeLines();

    struct Globals;
    class Recorder;

private:
    void Enter();
    void Leave();
    void RunMessages();
    void StartGame();
    // Sends this machine's player start (the briefing's button).
    void StartPlayer();
    void StepEnumeration();
    void Say(std::string line) { m_lines.push_back(std::move(line)); }
    void SayWaits();

    std::unique_ptr<CNetSession> m_session;
    std::unique_ptr<Globals> m_globals;
    std::vector<std::string> m_lines;
    std::string m_hold = "none";  // the part of the start this guest leaves out
    bool m_playerStarted = false; // this machine's player start was sent
    bool m_pinging = false;       // pings go out as a running game's do
    uint32_t m_lastPing = 0;      // when the last of them went (ms)

    // An enumeration in progress: it ends with a found session or a time-out.
    struct Enumeration {
        bool active = false;
        bool join = false;
        std::string name;
        uint32_t deadline = 0; // platform::Milliseconds()
    } m_enum;
};

// Loads the text database of the demo world in the folder.
void LoadDemoTexts(const std::string& gameDir);

} // namespace sessiontest
