#pragma once
// The wire form of a game message and the sending and receiving of it.
//
// One block per message, little-endian:
//   +0  u16  length field = payload size + 2
//   +2  2    unused (zero)
//   +4       the payload exactly as in memory (head and the type's fields)
// The block goes out padded with zeros to a multiple of 4 bytes.
//
// Received blocks are checked before anything is built from them: a block
// must hold the block head and a whole payload head, its length field must
// not run past the bytes that arrived, the type must exist and be allowed to
// travel, and the payload must be at least as large as its layout needs (for
// the variable layouts, as large as their length or count implies), and its
// country numbers, province ids and counts must be in range
// (net/PayloadRoles.h). Anything else is dropped with a trace line. Last, the
// sender must be allowed to send the type for the country it acts for
// (net/EventAuthority.h); a message it may not send is dropped with one log
// line naming its slot, the type and the country (net/PeerLog.h). On the
// host a guest's request is judged once more when it is carried out, and
// passed on to the others only then (CarriedRequest).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/Event.h"
#include "net/EventTypes.h"

class CNetSession;

class COVNetEvent : public COVEvent {
public:
    static constexpr size_t kBlockHeadSize = 4;
    // The length field is 16 bits wide and counts 2 bytes more than the payload.
    static constexpr size_t kMaxPayloadSize = EVENT_MAX_PAYLOAD_SIZE;

    // A copy of the message's payload (GetPayloadSize bytes), send 0, local 1.
    explicit COVNetEvent(const COVEvent& m) : COVEvent(m) {}

    // The wrapper of a received block; null when the block is shorter than
    // the block head and a payload head, or its length field says less than
    // a payload head or more than arrived (the refusal, when asked for, is
    // set to the log line). Bytes after the payload (the padding) are
    // ignored.
    static std::unique_ptr<COVNetEvent> FromBlock(const uint8_t* data, size_t size,
                                                  std::string* refusal = nullptr);

    // The block: 4 + payload size bytes (not padded).
    std::vector<uint8_t> GetBlock() const;

    // Sends this block through the session when one is active: to every
    // other player, or to its addressee alone; answers EVENT_NOT_HANDLED.
    int Execute() override;

    // The one player this copy goes to; kMadeHere (the default) for every
    // other player.
    void SetAddressee(uint32_t player) { m_addressee = player; }
    uint32_t GetAddressee() const { return m_addressee; }

private:
    explicit COVNetEvent(std::unique_ptr<COVEventData> payload) : COVEvent(std::move(payload)) {}

    uint32_t m_addressee = kMadeHere;
};

// Sends the wrapper's block from the local player to all players (or to the
// one player given), under the "Netlog Mutex". False when the session did
// not send it, or when the payload is too large for the length field (then
// nothing is sent).
bool SendEvent(CNetSession& session, const COVNetEvent& event, uint32_t to = COVEvent::kMadeHere);

// Rebuilds the message of a received wrapper in the class of its type id,
// keeping the payload size it arrived with (send 0, local 1) and the
// network sender given (COVEvent::GetNetSender; kMadeHere when the caller
// does not know it); under the "Netlog Mutex". Null for a payload too small
// for its layout or with a number out of its range (log line naming the
// type, field and value), and for a type above 317 or one that never
// travels: a peer's bad data, refused with one line in the log
// (AppendToLog), never with a box.
std::unique_ptr<COVEvent> ReceiveEvent(const COVNetEvent& wrapper,
                                       uint32_t sender = COVEvent::kMadeHere);

// The same from the bytes of a received block (FromBlock, then the above),
// the mutex held for the whole call.
std::unique_ptr<COVEvent> ReceiveEvent(const uint8_t* data, size_t size,
                                       uint32_t sender = COVEvent::kMadeHere);

// The type id of a received block; UINT32_MAX for a block too short to hold
// a message.
uint32_t BlockTypeId(const uint8_t* data, size_t size);

// Whether the host may pass a client's block on to the others: the same
// checks as ReceiveEvent (a grant is looked at, not used up), without the
// log line, which the host's own receipt of the block writes.
bool MayRelay(const uint8_t* data, size_t size, uint32_t sender);

// The host's hold on a guest's request it received (a type it judges when
// it carries it out, IsJudgedWhenCarriedOut): the message to post in its
// place. When the scheduler carries it out, the sender's authority and the
// type's rule are asked again, against the world as it is then, so that a
// burst of requests is judged one at a time. Refused then, it runs nowhere
// (one log line, "... when carried out"); passed, it is noted
// (NoteCarriedMessage), carried out, and with passOn (the network held it
// from the others) queued to be sent to every other player but its sender,
// as the host's own.
std::unique_ptr<COVEvent> CarriedRequest(std::unique_ptr<COVEvent> request, bool passOn);

// Host: a line of the session to the player alone, saying that the host
// refused its request and why ("REQUESTREFUSED", with the rule's reason):
// kRefusalLineBurst lines, then kRefusalLinesPerSecond, the rest in the
// host's log alone; nothing without a reason (a message forged for another
// country), for the host's own player or on another machine.
constexpr uint32_t kRefusalLineBurst = 5;
constexpr uint32_t kRefusalLinesPerSecond = 1;
void TellRefusedSender(uint32_t player, const char* reason);

// Refusals are logged through the peers' log (net/PeerLog.h): repeats are
// counted and the lines stop at a limit, so that a flooding peer cannot fill
// the disk; a new session (and a test) starts the count again, and the
// pace of the lines to the players.
void ResetRefusedEventLog();
