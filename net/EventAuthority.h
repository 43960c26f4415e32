#pragma once
// Who may send each message type from another machine, and for which
// country. A player acts only for the country its session slot plays; the
// decisions (the execute types of every request, the servers' results, the
// clock, the computer players' countries' requests) come from the host
// alone. A received message whose sender may not send it is dropped where
// it is decoded (net/NetEvent.cpp), after the size and range checks, with
// one log line naming the slot, the type and the country; on the host a
// request is judged again when it is carried out (CarriedRequest,
// net/NetEvent.h).
//
// The table (net/EventAuthority.cpp) names for each type that a player may
// send the field of its payload layout that holds the acting country: the
// lender of a loan offer, the declarer of a war, the borrower of a loan,
// the owner of an ordered unit; and either that the game registers its rule
// or why it needs none. A travelling type that the table does not name is
// the host's; the local-only types never travel at all.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "net/PayloadField.h"

class COVEventData;

enum class EventSender : uint8_t {
    Nobody,    // never travels (the local-only types)
    Host,      // the host alone
    Session,   // any player of the session: the session's own and the lobby's
               // messages, which their handlers check against the sender
    AnyPlayer, // any player with a slot: notices that name no acting country
               // (the pause)
    Country,   // the player who plays the acting country, or the host
    Granted,   // the host, or a player the host has granted this one message
               // (GrantPeerMessage): gains that only the rules hand out
};

// Where the acting country of a Country type stands.
enum class ActingSource : uint8_t {
    None,
    Receiver,   // the receiver's id, {3, n}
    Number,     // a u32 field holding the country number
    CountryId,  // an ObjectId field holding the country's id {3, n}
    Unit,       // an ObjectId field naming a unit: the unit's owner
    Besieger,   // an ObjectId field naming a siege: a country with an army
                // among its besiegers
    ArmyIn,     // a u32 field holding a province id: a country with an army
                // there
    Order,      // an ObjectId field naming a construction order (its type as
                // a u32, its number): the order's builder
    Controller, // a u32 field holding a province id: the province's
                // controller
};

struct EventAuthority {
    EventSender sender = EventSender::Host;
    ActingSource source = ActingSource::None;
    PayloadFieldInfo field{"", 0, PayloadType::U32, 0};
    // A session message that names its sender: this u32 field holds the
    // network player who sends it (count 0: none).
    PayloadFieldInfo player{"", 0, PayloadType::U32, 0};
    // A mark that only the host may set: this u8 field is 0 in a player's
    // message (count 0: none).
    PayloadFieldInfo hostMark{"", 0, PayloadType::U8, 0};
};

// The authority of a type id; Nobody for a local-only type or an id above
// 317.
const EventAuthority& GetEventAuthority(uint32_t type);

// Whether a player's machine may send the type at all (its sender is
// neither Nobody nor the host alone).
bool IsPlayerType(uint32_t type);

// Each type a player's machine may send either has a rule
// (PlayerTypeRow::rule) or needs none: then this is why, in a few words
// (a chat line, a ping, the unit server checks it as it carries it out).
// For a host's type that a guest's machine sends for its own part of the
// game, why it sends it. Null for a type with a rule, and for the host's
// types without a row.
const char* WhyNoRequestRule(uint32_t type);

// Whether the host judges a player's message of the type again when it
// carries it out, and passes it on to the others only then: the requests,
// whose checks ask the world (the Country and Granted types). The session's
// and the lobby's messages and the pause are passed on as they arrive.
bool IsJudgedWhenCarriedOut(uint32_t type);

// The owner of a unit as the military knows it: the country number, or -1
// when the unit is unknown on this machine; whether the country has an army
// among the besiegers of a siege, or in a province; the builder of a
// construction order. Empty (every unit unknown, nobody acting) in a
// program without units;
// military/server/UnitServer.cpp fills them.
struct UnitOwnerHooks {
    int32_t (*ownerOf)(const ObjectId& unit) = nullptr;
    bool (*besieges)(const ObjectId& siege, int32_t country) = nullptr;
    bool (*hasArmyIn)(uint32_t province, int32_t country) = nullptr;
    // The builder of a construction order, -1 when unknown here.
    int32_t (*builderOf)(const ObjectId& order) = nullptr;
    // The controller of a province, -1 for none or no such province.
    int32_t (*controllerOf)(uint32_t province) = nullptr;
};
extern UnitOwnerHooks g_unitOwners;

// The acting country of a payload by its type's authority (the payload's
// size and ranges already checked); -1 when the type names none or it
// cannot be found (a receiver that is no country, a unit unknown here).
// A siege or a province names no single country: -1 for them.
int32_t GetActingCountry(const COVEventData& payload);

// Whether the country acts in the payload: it is the acting country, or for
// a siege or a province, one of the countries with an army there.
bool ActsFor(const COVEventData& payload, int32_t country);

// What the session knows of a sender: whether it is the host's player, its
// slot (-1 for none) and the country that slot plays (-1 for none).
struct SenderRights {
    bool host = false;
    int32_t slot = -1;
    int32_t country = -1;
    uint32_t player = 0; // the network's id of the sender
    // This machine is the host, which judges each request by its rule
    // (SetRequestRule) before it carries it out or passes it on.
    bool judge = false;
    // The host carries the request out now: it asks the authority and the
    // rule against the world as it is now; the grant, offer or ask the
    // request answers was used up when it arrived.
    bool carrying = false;
};

// Why a message was refused: its type, the sender's slot, the acting
// country (-1 when none was found) and the sender's own country.
struct AuthorityFault {
    uint32_t type = 0;
    int32_t slot = -1;
    int32_t country = -1;
    int32_t own = -1;
    // The request's rule refused it: the reason the rule gave (null when
    // the sender may not send the type for that country at all).
    const char* reason = nullptr;
};

// The rule of a request type that a player may send: the same check the
// player's own window or menu makes before it lets the action be taken
// (the country may do it now, can pay, owns the unit or province, answers
// an offer addressed to it, asks for figures within the rules' ranges),
// made on the host for the country of the sender's slot. Null when the
// country may do it; else the reason, a fixed text, for the log line and
// for the line the sender's player is shown.
using RequestRule = const char* (*)(const COVEventData& payload, const SenderRights& sender);
// The rules of the game's requests, by name: the table below names the rule
// of each type, and the layer that knows the world fills each name's check
// at start-up, in one place (SetRequestRules,
// military/server/RequestRules.cpp). None: the type needs no rule, and its
// row says why.
enum class RequestRuleId : uint8_t {
    None,
    WarTax,
    Journey,
    Merchant,
    Army,
    Fleet,
    NewMission,
    CreateAlliance,
    Alliance,
    AllianceAnswer,
    Loan,
    OwnLoan,
    LoanOffer,
    OwnLoss,
    Facility,
    Boost,
    Fortress,
    Investment,
    Maintenance,
    Tolerance,
    Religion,
    Improvement,
    WarPact,
    CallToArms,
    CallAnswer,
    AnnexationOffer,
    PeaceAnswer,
    PeaceOffer,
    War,
    RefuseTrade,
    AllowTrade,
    Relation,
    EmptyUnit,
    BurnTradingPost,
    DestroyAlliance,
    AskJoinAlliance,
    BanFromAlliance,
    ExplorationAsk,
    Count
};

// How fast a player may send a type: as it comes, or as a request for a new
// object (IsObjectRequest: kObjectRequestBurst at once, then
// kObjectRequestsPerSecond, net/Session.h); the host refuses the rest.
enum class RequestPace : uint8_t { Free, NewObject };

// One type a player's machine may send, all that the host asks of it in one
// row (net/EventAuthority.cpp): who may send it and for which country, why
// it needs no rule or the rule it has, its pace, and whether its sender
// carries it out itself as it sends it. The few host's types that a
// guest's machine sends and runs for its own part of the game (its game's
// end, the lobby's settings) have their rows too, with the host's authority
// (the host refuses them from a player) and why the guest sends them. A
// type the host may refuse (every request it judges when it carries it
// out) is not run by its sender: the sender's machine sends it alone and
// carries it out when the host's carried-out copy comes back, on the
// host's day and in the host's order, as every other machine does
// (COVEvent::Execute holds back its own copy). The session's and the
// lobby's messages and the clock's are run by their sender.
struct PlayerTypeRow {
    uint32_t type = 0;
    EventAuthority authority;
    const char* noRule = nullptr; // why it needs no rule; null for a ruled type
    RequestRuleId rule = RequestRuleId::None;
    RequestPace pace = RequestPace::Free;
    bool senderRuns = true;
};

// Every row of the table, in its order; the row of a type, null for a type
// no player sends.
std::span<const PlayerTypeRow> PlayerTypeRows();
const PlayerTypeRow* GetPlayerTypeRow(uint32_t type);

// The check of each rule name, filled by the game at start-up; a later call
// replaces the named ones.
struct NamedRequestRule {
    RequestRuleId id;
    RequestRule rule;
};
void SetRequestRules(std::span<const NamedRequestRule> rules);
// The check of a rule name; null for None or one not filled.
RequestRule GetNamedRequestRule(RequestRuleId id);
// A test's own check in place of the rule of the type's row (a type
// without a rule name takes none).
void SetRequestRule(uint32_t type, RequestRule rule);
// The rule of a type: its row's named check; null for none.
RequestRule GetRequestRule(uint32_t type);
// Whether a message of the type made on this machine runs here as it is
// sent: always on the host and without a session; on a guest when the
// type's row says its sender runs it.
bool SenderRunsHere(uint32_t type);
// Whether a message of the type made on this machine may leave it: always
// on the host and without a session; on a guest only a type with its row.
// Any other is the host's, and a guest that sent it (and ran it) would part
// its world from the host's.
bool MaySendFromHere(uint32_t type);
// A guest's machine refuses to send (and to run) such a message: one line
// in the log, counted (RefusedGuestSends). A debug build aborts, naming
// the type, unless g_allowRefusedGuestSends (a test of the refusal itself):
// the test command's two-machine games find a type sent without its row.
void RefuseSendFromHere(uint32_t type);
uint32_t RefusedGuestSends();
extern bool g_allowRefusedGuestSends;
// Nothing when the sender may send the payload; the host's player may send
// every travelling type. On the host (rights.judge), a player's request of a
// type with a rule must also meet it for the player's own country: when it
// arrives (a first look) and again when the host carries it out
// (rights.carrying), so that each request of a burst is judged against the
// world its forerunners left. A player's loss of money is never negative,
// and its answer to another country's loan offer (the loan taken, or
// declined: the host then pays the lender back) matches an offer the host
// carried (NoteCarriedMessage) and uses it up; its notice to the lender that
// it took the loan matches a loan the host carried out (NoteLoanTaken) and
// uses it up as the host carries the notice out. A Granted type uses up the
// grant it matches as it arrives unless consume is false (the relay's look
// before the host's own).
std::optional<AuthorityFault> CheckSenderAuthority(const COVEventData& payload,
                                                   const SenderRights& rights, bool consume = true);

// One message of a Granted type that the host lets the player of a country
// send: to the receiving country, for money of the ledger kind and at most
// the amount. The host makes them where the rules have a player's machine
// send such a message (and notes the asks and offers a player answers,
// NoteCarriedMessage). Kept on the host only, at most kMaxPeerGrants (the
// oldest goes first); a game started or read anew clears them.
struct PeerGrant {
    uint32_t type = 0;
    int32_t sender = -1;   // the country whose player may send it
    int32_t receiver = -1; // the country it is addressed to
    float amount = 0.0f;   // money types: the most it may carry
    uint32_t kind = 0;     // money types: the ledger kind
};
constexpr size_t kMaxPeerGrants = 512;
void GrantPeerMessage(const PeerGrant& grant);
void ClearPeerGrants();
size_t PeerGrantCount();

// The host carried out a loan that the borrower took of the lender's offer,
// for a borrower played at another machine: that player's notice to the
// lender (EVT_ACCEPTLOANMSG) passes once, when the host carries it out, and
// a notice that answers no such loan is refused. Nothing off the host.
void NoteLoanTaken(int32_t borrower, int32_t lender, uint32_t amount);

// The host notes a message it carries (its own sent or a peer's accepted):
// a loan offer grants the borrower's player one answer to the offer; an ask
// to share what a country explored, an offer of annexation, a call to arms
// and an invitation into a war pact grant the asked country's player one
// answer to it (sharing or not; being annexed or not; honouring the call or
// not, against that enemy; moving its side into that war).
void NoteCarriedMessage(const COVEventData& payload);

// "Message <name> (<type>) from slot <slot> for country <country> refused"
// and who the slot plays, for the log; a rule's reason follows.
std::string DescribeAuthorityFault(const AuthorityFault& fault);
