#include "net/EventAuthority.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "data/CountryNumbers.h"
#include "engine/Format.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/PeerLog.h"
#include "net/Session.h"

UnitOwnerHooks g_unitOwners;

namespace {

constinit std::array<RequestRule, static_cast<size_t>(RequestRuleId::Count)> g_namedRules{};

} // namespace

namespace {

using S = EventSender;
using A = ActingSource;

using R = RequestRuleId;

// A request the host judges when it carries it out, which its sender
// therefore never runs itself: by its rule, or with the reason it needs
// none; at the pace of a request for a new object, or freely.
constexpr PlayerTypeRow Ruled(uint32_t type, EventAuthority authority, RequestRuleId rule,
                              RequestPace pace = RequestPace::Free) {
    return {type, authority, nullptr, rule, pace, false};
}
constexpr PlayerTypeRow Unruled(uint32_t type, EventAuthority authority, const char* why,
                                RequestPace pace = RequestPace::Free) {
    return {type, authority, why, R::None, pace, false};
}
constexpr RequestPace kNew = RequestPace::NewObject;

constexpr EventAuthority Receiver() {
    return {S::Country, A::Receiver, {"receiver", 12, PayloadType::Id, 1}};
}
constexpr EventAuthority Number(PayloadFieldInfo field) {
    return {S::Country, A::Number, field};
}
constexpr EventAuthority CountryId(PayloadFieldInfo field) {
    return {S::Country, A::CountryId, field};
}
constexpr EventAuthority Unit(PayloadFieldInfo field) {
    return {S::Country, A::Unit, field};
}
constexpr EventAuthority Session() {
    return {S::Session, A::None, {"", 0, PayloadType::U32, 0}};
}
// A session message whose player field names its sender; with a mark that
// only the host sets.
constexpr EventAuthority SessionOf(PayloadFieldInfo player) {
    return {S::Session, A::None, {"", 0, PayloadType::U32, 0}, player, {"", 0, PayloadType::U8, 0}};
}
constexpr EventAuthority SessionOf(PayloadFieldInfo player, PayloadFieldInfo hostMark) {
    return {S::Session, A::None, {"", 0, PayloadType::U32, 0}, player, hostMark};
}
constexpr EventAuthority Granted() {
    return {S::Granted, A::None, {"", 0, PayloadType::U32, 0}};
}
// A host's type that a guest's machine sends and runs for its own part of
// the game, and why; the authority stays the host's.
constexpr PlayerTypeRow GuestsOwn(uint32_t type, const char* why) {
    return {type, EventAuthority{}, why, R::None, RequestPace::Free, true};
}
constexpr EventAuthority AnyPlayer() {
    return {S::AnyPlayer, A::None, {"", 0, PayloadType::U32, 0}};
}
// A message of any player of the session whose player field names its
// sender.
constexpr EventAuthority AnyPlayerOf(PayloadFieldInfo player) {
    return {
        S::AnyPlayer, A::None, {"", 0, PayloadType::U32, 0}, player, {"", 0, PayloadType::U8, 0}};
}
// A message of any player of the session with a mark that only the host
// sets.
constexpr EventAuthority AnyPlayerMarked(PayloadFieldInfo hostMark) {
    return {S::AnyPlayer,
            A::None,
            {"", 0, PayloadType::U32, 0},
            {"", 0, PayloadType::U32, 0},
            hostMark};
}

// The reasons shared by several types.
constexpr const char* kHandshake = "the session's own, checked by the session";
constexpr const char* kFileTransfer = "the file transfer's, checked by its handler";
constexpr const char* kClock = "the clock, any player's to stop, each pause its own";
constexpr const char* kUnitServer =
    "the unit is the sender's (the authority); the unit server takes it only at rest and out of "
    "combat, and makes any new unit's id itself";
constexpr const char* kUnitTransfer =
    "the giving unit is the sender's (the authority); the unit server gives only to a unit of the "
    "same country that fits beside it, both at rest and out of combat (RefusedAcrossCountries, "
    "CheckTransferRequest), no more than the giving unit holds";
constexpr const char* kAskAnswered =
    "answers an ask the host carried to the sender from the country it names, once (the ask "
    "matched and used up as it arrives); the handler asks the world again";
constexpr const char* kGrant =
    "a gain the host granted: its country, kind and amount within the grant (FindGrant), used up "
    "once";

// The types a player's machine sends, one row each: the field that names
// the country they act for, why the type needs no rule or the name of its
// rule, its pace, and whether its sender runs it (the session's, the
// lobby's and the clock's, whose rows leave the rest at its defaults; every
// request the host judges when it carries it out is Ruled or Unruled, and
// its sender never runs it). Every other travelling type is the host's: the
// execute types of the requests below, the servers' and the countries'
// results, the clock, the diplomats' use and their next dates, a map taken
// on the host's roll, and the computer players' own requests, which exist
// only on the host.
constexpr PlayerTypeRow kPlayerTypes[] = {
    // The session and the lobby: the session checks these against the sender.
    {EVT_APPMSG_CHATSTRING, Session(), "a chat line"},
    {EVT_APPMSG_COUNTRY, SessionOf(CountryChoicePayload::kPlayer, CountryChoicePayload::kFromHost),
     "the lobby's choice, the sender's own"},
    {EVT_BOOTUP_READY, SessionOf(BootupReadyPayload::kPlayer), kHandshake},
    {EVT_PLAYER_START, Session(), kHandshake},
    {EVT_PING, Session(), "a ping"},
    // A client asks for the announced file and acknowledges its pieces.
    {EVT_SAVE_REQUEST, Session(), kFileTransfer},
    {EVT_SAVE_ACK, Session(), kFileTransfer},
    // Any player of the session may stop the clock, in its own name only:
    // the pause is lifted by the player who made it. (The right to pause
    // again is each machine's own note, never sent by the game; taken only
    // for the local player.)
    {EVT_PAUSE, AnyPlayerOf(COVPauseEvent::kValue), kClock},
    {EVT_UNPAUSE, AnyPlayerOf(COVPauseEvent::kValue), kClock},
    {EVT_PAUSEADD, AnyPlayer(), kClock},
    // A guest's hash of its world as a month turns, to the host alone, which
    // compares it with its own of the month (CNetSession::CompareGuestMonth);
    // the parted mark is the host's answer to a guest whose world differs.
    {EVT_MONTH_HASH, AnyPlayerMarked(MonthHashPayload::kParted),
     "the guest's own month, which the host compares with its own, once"},
    // A siege assault names the siege: a besieger's country orders it. The
    // natives' attack names a province: a country with an army there asks
    // for it.
    Unruled(EVT_SIEGE_ASSAULT, {S::Country, A::Besieger, COVCombatEvent::kCombat},
            "the siege, its only term read, is a besieger's to order, which the authority checks; "
            "the assault is made on the host's day"),
    Unruled(EVT_REQUEST_NATIVE_ATTACK, {S::Country, A::ArmyIn, COVProvinceEvent::kProvince},
            "the province, its only term, holds an army of the sender's, which the authority "
            "checks"),
    // A trading post burnt in a province its sender holds.
    Ruled(EVT_REQ_DESTROY_TPOST, {S::Country, A::Controller, COVProvinceEvent::kProvince},
          R::BurnTradingPost),

    // Unit orders and unit requests: the unit's owner acts.
    Unruled(EVT_UNITMOVE_ADD_DEST, Unit(MoveDestinationPayload::kUnit),
            "the unit is the sender's (the authority); the unit server finds the way to the "
            "destination, or none, as it carries it out; either answer of the replace flag is the "
            "window's"),
    Unruled(EVT_REQUEST_SPLIT_ARMY, Unit(UnitRequestPayload::kUnit), kUnitServer, kNew),
    Unruled(EVT_REQUEST_CREATE_DETACHMENT, Unit(UnitRequestPayload::kUnit), kUnitServer, kNew),
    Unruled(EVT_REQUEST_CREATE_WARSHIPS_DETACHMENT, Unit(UnitRequestPayload::kUnit), kUnitServer,
            kNew),
    Unruled(EVT_REQUEST_CREATE_GALLEYS_DETACHMENT, Unit(UnitRequestPayload::kUnit), kUnitServer,
            kNew),
    Unruled(EVT_REQUEST_CREATE_TRANSPORTS_DETACHMENT, Unit(UnitRequestPayload::kUnit), kUnitServer,
            kNew),
    Unruled(EVT_REQUEST_DETACH_SIEGE_FORCE, Unit(UnitRequestPayload::kUnit), kUnitServer, kNew),
    Unruled(EVT_REQUEST_DETACH_COVER_FORCE, Unit(UnitRequestPayload::kUnit), kUnitServer, kNew),
    Unruled(EVT_REQUEST_DISBAND_UNIT, Unit(UnitRequestPayload::kUnit), kUnitServer),
    Unruled(EVT_REQUEST_MERGE, Unit(MergeRequestPayload::kJoining),
            "the joining unit is the sender's (the authority); the unit server merges it only into "
            "a unit of the same country that fits, out of combat (RefusedAcrossCountries, "
            "CanMergeUnits)"),
    Unruled(EVT_REQUEST_TRANSFER_INFANTRY, Unit(UnitTransferRequestPayload::kFrom), kUnitTransfer),
    Unruled(EVT_REQUEST_TRANSFER_ARTILLERY, Unit(UnitTransferRequestPayload::kFrom), kUnitTransfer),
    Unruled(EVT_REQUEST_TRANSFER_CAVALRY, Unit(UnitTransferRequestPayload::kFrom), kUnitTransfer),
    Unruled(EVT_REQUEST_TRANSFER_WARSHIPS, Unit(UnitTransferRequestPayload::kFrom), kUnitTransfer),
    Unruled(EVT_REQUEST_TRANSFER_TRANSPORTS, Unit(UnitTransferRequestPayload::kFrom),
            kUnitTransfer),
    Unruled(EVT_REQUEST_TRANSFER_GALLEYS, Unit(UnitTransferRequestPayload::kFrom), kUnitTransfer),
    Unruled(EVT_REQUEST_TRANSFER_OVERLOAD_FIX, Unit(UnitTransferRequestPayload::kFrom),
            kUnitTransfer),
    // The map's command that cancels a construction names the order: its
    // builder's to give.
    Unruled(EVT_REQUEST_CANCEL_CONSTRUCTION,
            {S::Country, A::Order, {"order", PairPayload::kFirst.offset, PayloadType::Id, 1}},
            "the order, its only term, is the builder's own, which the authority checks"),

    // The country's own acts, addressed to itself.
    Ruled(EVT_EXCEPTIONAL_TAXES, Receiver(), R::WarTax),
    Ruled(EVT_LOSEMONEY, Receiver(), R::OwnLoss),
    Ruled(EVT_SEND_COLONIST, Number(COVColonistEvent::kCountry), R::Journey, kNew),
    Ruled(EVT_SEND_TRADER, Number(COVColonistEvent::kCountry), R::Journey, kNew),
    Ruled(EVT_SEND_MERCHANT, CountryId(COVMerchantEvent::kCountry), R::Merchant, kNew),
    Ruled(EVT_BUILD_ARMY, CountryId(NewUnitHead::kCountry), R::Army, kNew),
    Ruled(EVT_BUILD_FLEET, CountryId(NewUnitHead::kCountry), R::Fleet, kNew),
    // The unit window's New unit: an empty army or fleet where the country's
    // own unit of the kind stands, or an empty army aboard the country's
    // fleet beside its army there.
    Ruled(EVT_CREATE_ARMY, Receiver(), R::EmptyUnit, kNew),
    Ruled(EVT_CREATE_FLEET, Receiver(), R::EmptyUnit, kNew),
    Ruled(EVT_CREATE_ARMY_ON_FLEET, Receiver(), R::EmptyUnit, kNew),
    Ruled(EVT_REQUEST_NEW_MISSION, Receiver(), R::NewMission),
    Unruled(EVT_MISSION_ACTIVATED, Receiver(),
            "its handler takes only a mission offered to the country, into a free slot, taken "
            "today whatever day it names"),
    Ruled(EVT_CREATE_ALLIANCE, Number(COVCreateAllianceEvent::kCountry), R::CreateAlliance, kNew),

    // Loans: the lender, the borrower. (A gift between countries is the
    // computer's alone, decided on the host with the giver's loss beside it;
    // a player gives through a diplomat, a request the host books for both.)
    Ruled(EVT_OFFERLOAN, CountryId(CLoanEvent::kLender), R::LoanOffer),
    Unruled(EVT_ACCEPTLOANMSG, Number(PairPayload::kFirst),
            "tells the lender of a loan the host carried out for the sender, its lender and "
            "amount matched (FindTakenLoan), once"),
    Unruled(EVT_DECLINELOANMSG, Number(PairPayload::kFirst),
            "answers an offer the host carried to the sender, its lender and amount matched "
            "(FindOffer), once"),
    Ruled(EVT_REQ_GETLOAN, Number(CLoanEvent::kBorrower), R::Loan, kNew),
    Ruled(EVT_REQ_CANCELLOAN, Number(CLoanEvent::kBorrower), R::OwnLoan),
    Ruled(EVT_REQ_PAYLOAN, Number(CLoanEvent::kBorrower), R::OwnLoan),
    Ruled(EVT_REQ_EXTENDLOAN, Number(CLoanEvent::kBorrower), R::OwnLoan),

    // The economy's requests.
    Ruled(EVT_REQ_BUILD_FACILITY, Number(COVFacilityEvent::kCountry), R::Facility, kNew),
    Ruled(EVT_REQ_BOOST_INVESTMENT, Number(BoostInvestmentPayload::kCountry), R::Boost),
    Ruled(EVT_REQ_START_EXPANDING_FORTRESS, Number(COVFortressEvent::kCountry), R::Fortress, kNew),
    Ruled(EVT_REQUEST_INVESTMENT_CHANGE, Number(InvestmentChangePayload::kCountry), R::Investment),
    Ruled(EVT_REQUEST_SET_MAINTENANCE, Number(MaintenancePayload::kCountry), R::Maintenance),
    Ruled(EVT_REQ_CHANGE_TOLERANCE, Number(TolerancePayload::kCountry), R::Tolerance),
    Ruled(EVT_REQ_CHANGE_RELIGION, Number(PairPayload::kFirst), R::Religion),
    Ruled(EVT_REQ_START_BUILD_IMPROVEMENT, Number(COVImprovementEvent::kCountry), R::Improvement,
          kNew),

    // Diplomacy: the offering, declaring, answering country.
    // A war pact's invitation (and its refusal) is the computer's; a player
    // takes the invitation by moving its side into the pact's war.
    Ruled(EVT_MERGE_WAR, Number(COVMergeWarEvent::kValues[COVMergeWarEvent::kMovingCountry]),
          R::WarPact),
    Ruled(EVT_REQUEST_HONOR_ALLIANCE, Number(HonorAlliancePayload::kCountry), R::CallToArms),
    Ruled(EVT_REQ_OFFER_ANNEXATION, Number(COVAnnexationEvent::kCountry), R::AnnexationOffer),
    Unruled(EVT_REQ_SET_ANNEXATION, Number(COVAnnexationEvent::kOther), kAskAnswered),
    Unruled(EVT_REQ_DECLINE_ANNEXATION, Number(COVAnnexationEvent::kOther), kAskAnswered),
    Ruled(EVT_REQ_DESTROY_ALLIANCE, Number(COVAllianceEvent::kCountry), R::DestroyAlliance),
    Ruled(EVT_REQ_JOIN_ALLIANCE, Number(COVAllianceEvent::kCountry), R::AllianceAnswer),
    Ruled(EVT_REQ_LEAVE_ALLIANCE, Number(COVAllianceEvent::kCountry), R::Alliance),
    Ruled(EVT_REQ_INVITE_ALLIANCE, Number(COVAllianceEvent::kCountry), R::Alliance, kNew),
    Ruled(EVT_REQ_ASKJOIN_ALLIANCE, Number(COVAllianceEvent::kCountry), R::AskJoinAlliance, kNew),
    Ruled(EVT_REQ_BANNED_FROM_ALLIANCE, Number(COVAllianceEvent::kCountry), R::BanFromAlliance),
    Ruled(EVT_REQ_DECLINE_ALLIANCE_OFFER, Number(COVAllianceEvent::kCountry), R::AllianceAnswer),
    Ruled(EVT_REQ_DECLINE_ALLIANCE_JOIN, Number(COVAllianceEvent::kCountry), R::AllianceAnswer),
    Ruled(EVT_REQ_ACCEPT_PEACE, Number(COVPeaceEvent::kCountry), R::PeaceAnswer),
    Ruled(EVT_REQ_DECLINE_PEACE, Number(COVPeaceEvent::kCountry), R::PeaceAnswer),
    Ruled(EVT_REQ_CREATE_PEACE_OFFER, Number(COVPeaceOfferEvent::kOffering), R::PeaceOffer, kNew),
    Ruled(EVT_REQ_SETUP_WAR, Number(COVWarEvent::kCountry), R::War),
    Ruled(EVT_REQ_DISHONOR_ALLIANCE, Number(HonorAlliancePayload::kCountry), R::CallAnswer),
    Ruled(EVT_REQ_HONOR_ALLIANCE, Number(HonorAlliancePayload::kCountry), R::CallAnswer),
    Ruled(EVT_REQ_REFUSETRADE, Number(PairPayload::kFirst), R::RefuseTrade),
    Ruled(EVT_REQ_UNREFUSETRADE, Number(PairPayload::kFirst), R::AllowTrade),
    Ruled(EVT_ASK_SHARE_EXPLORATION, Number(ExplorationPayload::kCountry), R::ExplorationAsk),
    Unruled(EVT_ACCEPT_SHARE_EXPLORATION, Number(ExplorationPayload::kCountry), kAskAnswered),
    Unruled(EVT_DECLINE_SHARE_EXPLORATION, Number(ExplorationPayload::kCountry), kAskAnswered),
    Ruled(EVT_REQ_RELATION, Number(RelationRequestPayload::kCountry), R::Relation),

    // Gains out of nothing: money, colonists, merchants and diplomats are
    // the host's to hand out. A player's machine sends them only where the
    // host has granted it (GrantPeerMessage; a player's historical event is
    // the host's to carry out, dialogs/events). The lender's money back from
    // a declined loan is the host's own (CCountry::OnDeclineLoanMsg).
    // The god mode is the console's, played alone; the names of new units
    // and colonies are the host's pick.
    Unruled(EVT_GAINMONEY, Granted(), kGrant),
    Unruled(EVT_GET_COLONIST, Granted(), kGrant),
    Unruled(EVT_GET_MERCHANT, Granted(), kGrant),
    Unruled(EVT_GET_DIPLOMAT, Granted(), kGrant),

    // The host's types that a guest's machine still sends, and runs as it
    // sends them, for its own part of the game. The host refuses them from a
    // player as it refuses every host's type.
    GuestsOwn(EVT_GAME_WINNER, "its own game's end: the winner its lag dialog's save names"),
    GuestsOwn(EVT_GAME_OVER, "its own game's end: the winner its main screen names"),
    GuestsOwn(EVT_APPSET_OPTIONS, "the lobby's settings: its options box"),
    GuestsOwn(EVT_PLAYER_DATA, "the lobby's settings: its slot's data"),
};

std::array<EventAuthority, EVENT_TYPE_COUNT> BuildTable() {
    std::array<EventAuthority, EVENT_TYPE_COUNT> table{};
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
        if (IsLocalOnlyEvent(type))
            table[type].sender = S::Nobody;
    for (const PlayerTypeRow& row : kPlayerTypes)
        table[row.type] = row.authority;
    return table;
}

const std::array<EventAuthority, EVENT_TYPE_COUNT>& Table() {
    static const std::array<EventAuthority, EVENT_TYPE_COUNT> table = BuildTable();
    return table;
}

// Countries are addressed as {3, n}.
constexpr uint16_t kCountryIdType = 3;

constexpr EventAuthority kNobody{S::Nobody, A::None, {"", 0, PayloadType::U32, 0}};

// A country id {3, n} as its number; -1 for anything else.
int32_t CountryOfId(const ObjectId& id) {
    if (id.type != kCountryIdType || id.number >= kCountrySlots)
        return -1;
    return static_cast<int32_t>(id.number);
}

std::deque<PeerGrant>& Grants() {
    static std::deque<PeerGrant> grants;
    return grants;
}

bool IsMoneyType(uint32_t type) {
    return type == EVT_GAINMONEY || type == EVT_LOSEMONEY;
}

// The grant among the grants that the payload of a player's country
// matches; end() for none.
std::deque<PeerGrant>::iterator FindGrant(const COVEventData& payload, int32_t sender) {
    auto& grants = Grants();
    const uint32_t type = payload.GetTypeId();
    const int32_t receiver = CountryOfId(payload.GetReceiver());
    if (sender < 0 || receiver < 0)
        return grants.end();
    const bool money = IsMoneyType(type);
    const float amount = money ? payload.Get(MoneyPayload::kAmount) : 0.0f;
    const uint32_t kind = money ? payload.Get(MoneyPayload::kKind) : 0;
    return std::find_if(grants.begin(), grants.end(), [&](const PeerGrant& grant) {
        if (grant.type != type || grant.sender != sender || grant.receiver != receiver)
            return false;
        // NaN fails both comparisons.
        return !money || (grant.kind == kind && amount >= 0.0f && amount <= grant.amount);
    });
}

// A player's amounts are what it gives: its own loss is never below nothing
// (a negative loss would be a gain; NaN fails).
bool PlayerAmountSound(const COVEventData& payload) {
    if (payload.GetTypeId() == EVT_LOSEMONEY)
        return payload.Holds(MoneyPayload::kAmount) && payload.Get(MoneyPayload::kAmount) >= 0.0f;
    return true;
}

// A player's answer to another country's loan offer (taking the loan, or
// declining it, which has the host pay the lender back) names an offer the
// host carried: that lender, the player's country as the borrower, the
// offered amount. The answer uses the offer up. Null when the payload is
// no such answer (a bank loan has the null lender).
struct OfferAnswer {
    int32_t lender = -1;
    uint32_t amount = 0;
};
std::optional<OfferAnswer> AnswerToOffer(const COVEventData& payload) {
    if (payload.GetTypeId() == EVT_DECLINELOANMSG && payload.Holds(PairPayload::kSecond))
        return OfferAnswer{CountryOfId(payload.GetReceiver()), payload.Get(PairPayload::kSecond)};
    if (payload.GetTypeId() == EVT_REQ_GETLOAN && payload.Holds(CLoanEvent::kBorrower)) {
        const ObjectId lender = payload.Get(CLoanEvent::kLender);
        if (lender.IsNull())
            return std::nullopt;
        return OfferAnswer{CountryOfId(lender), payload.Get(CLoanEvent::kAmount)};
    }
    return std::nullopt;
}

// The asks a player answers once: another country's ask to share what it
// explored, its offer to annex the player's country, its call to arms and
// its invitation into a war pact. The host notes each one it carries
// (NoteCarriedMessage) for the asked country, with the asking country and
// what the ask is about (the call's enemy, the pact's war); an answer must
// match one, and uses it up. The answers' windows open only on such an
// ask: a player's machine that answers none forges it.
struct AskRoles {
    uint32_t ask = 0;    // the type of the ask
    int32_t asked = -1;  // the country that answers
    int32_t asking = -1; // the country that asked
    uint32_t matter = 0; // the enemy of a call, the war of a pact; else 0
};

int32_t CountryNumberOf(uint32_t number) {
    return number < kCountrySlots ? static_cast<int32_t>(number) : -1;
}

// The roles of an ask the host carries; nullopt for other types.
std::optional<AskRoles> AskOf(const COVEventData& payload) {
    const uint32_t type = payload.GetTypeId();
    const int32_t asked = CountryOfId(payload.GetReceiver());
    switch (type) {
    case EVT_ASK_SHARE_EXPLORATION:
        if (!payload.Holds(ExplorationPayload::kCountry))
            return std::nullopt;
        return AskRoles{type, asked, CountryNumberOf(payload.Get(ExplorationPayload::kCountry))};
    case EVT_EXEC_OFFER_ANNEXATION:
        if (!payload.Holds(COVAnnexationEvent::kOther))
            return std::nullopt;
        return AskRoles{type, CountryNumberOf(payload.Get(COVAnnexationEvent::kOther)),
                        CountryNumberOf(payload.Get(COVAnnexationEvent::kCountry))};
    case EVT_REQUEST_HONOR_ALLIANCE:
        if (!payload.Holds(HonorAlliancePayload::kValues))
            return std::nullopt;
        return AskRoles{
            type, asked, CountryNumberOf(payload.Get(HonorAlliancePayload::kCountry)),
            payload.Get(HonorAlliancePayload::kValues[HonorAlliancePayload::kEnemyWord])};
    case EVT_INVITE_TO_WARPACT:
        if (!payload.Holds(COVWarPactEvent::kCountry))
            return std::nullopt;
        return AskRoles{type, asked, CountryNumberOf(payload.Get(COVWarPactEvent::kCountry)),
                        payload.Get(COVWarPactEvent::kSecond)};
    default:
        return std::nullopt;
    }
}

// The ask an answer answers, with its roles; nullopt for other types.
std::optional<AskRoles> AnsweredAskOf(const COVEventData& payload) {
    switch (payload.GetTypeId()) {
    case EVT_ACCEPT_SHARE_EXPLORATION:
    case EVT_DECLINE_SHARE_EXPLORATION:
        if (!payload.Holds(ExplorationPayload::kCountry))
            return std::nullopt;
        return AskRoles{EVT_ASK_SHARE_EXPLORATION,
                        CountryNumberOf(payload.Get(ExplorationPayload::kCountry)),
                        CountryOfId(payload.GetReceiver())};
    case EVT_REQ_SET_ANNEXATION:
    case EVT_REQ_DECLINE_ANNEXATION:
        if (!payload.Holds(COVAnnexationEvent::kOther))
            return std::nullopt;
        return AskRoles{EVT_EXEC_OFFER_ANNEXATION,
                        CountryNumberOf(payload.Get(COVAnnexationEvent::kOther)),
                        CountryNumberOf(payload.Get(COVAnnexationEvent::kCountry))};
    case EVT_REQ_HONOR_ALLIANCE:
    case EVT_REQ_DISHONOR_ALLIANCE:
        if (!payload.Holds(HonorAlliancePayload::kValues))
            return std::nullopt;
        return AskRoles{
            EVT_REQUEST_HONOR_ALLIANCE,
            CountryNumberOf(payload.Get(HonorAlliancePayload::kCountry)),
            CountryNumberOf(
                payload.Get(HonorAlliancePayload::kValues[HonorAlliancePayload::kAllyWord])),
            payload.Get(HonorAlliancePayload::kValues[HonorAlliancePayload::kEnemyWord])};
    case EVT_MERGE_WAR:
        if (!payload.Holds(COVMergeWarEvent::kValues))
            return std::nullopt;
        return AskRoles{EVT_INVITE_TO_WARPACT,
                        CountryNumberOf(payload.Get(
                            COVMergeWarEvent::kValues[COVMergeWarEvent::kMovingCountry])),
                        CountryOfId(payload.GetReceiver()),
                        payload.Get(COVMergeWarEvent::kValues[COVMergeWarEvent::kIntoNumber])};
    default:
        return std::nullopt;
    }
}

std::deque<PeerGrant>::iterator FindAsk(const AskRoles& answer, int32_t answering) {
    auto& grants = Grants();
    if (answering < 0 || answer.asked != answering || answer.asking < 0)
        return grants.end();
    return std::find_if(grants.begin(), grants.end(), [&](const PeerGrant& grant) {
        return grant.type == answer.ask && grant.sender == answering &&
               grant.receiver == answer.asking && grant.kind == answer.matter;
    });
}

// The borrower's notice to the lender that it took the lender's offer
// matches a loan the host carried out (NoteLoanTaken): that lender, the
// sender's country as the borrower, the amount lent.
std::deque<PeerGrant>::iterator FindTakenLoan(const COVEventData& payload, int32_t borrower) {
    auto& grants = Grants();
    const int32_t lender = CountryOfId(payload.GetReceiver());
    if (lender < 0 || borrower < 0 || !payload.Holds(PairPayload::kSecond))
        return grants.end();
    const auto amount = static_cast<float>(payload.Get(PairPayload::kSecond));
    return std::find_if(grants.begin(), grants.end(), [&](const PeerGrant& grant) {
        return grant.type == EVT_ACCEPTLOANMSG && grant.sender == borrower &&
               grant.receiver == lender && grant.amount == amount;
    });
}

std::deque<PeerGrant>::iterator FindOffer(const OfferAnswer& answer, int32_t borrower) {
    auto& grants = Grants();
    if (answer.lender < 0 || borrower < 0)
        return grants.end();
    return std::find_if(grants.begin(), grants.end(), [&](const PeerGrant& grant) {
        return grant.type == EVT_OFFERLOAN && grant.sender == borrower &&
               grant.receiver == answer.lender && grant.amount == static_cast<float>(answer.amount);
    });
}

} // namespace

void GrantPeerMessage(const PeerGrant& grant) {
    auto& grants = Grants();
    if (grants.size() >= kMaxPeerGrants)
        grants.pop_front();
    grants.push_back(grant);
}

void ClearPeerGrants() {
    Grants().clear();
}

size_t PeerGrantCount() {
    return Grants().size();
}

void NoteLoanTaken(int32_t borrower, int32_t lender, uint32_t amount) {
    if (IsSessionHost() && borrower >= 0 && lender >= 0)
        GrantPeerMessage({EVT_ACCEPTLOANMSG, borrower, lender, static_cast<float>(amount), 0});
}

void NoteCarriedMessage(const COVEventData& payload) {
    if (const std::optional<AskRoles> ask = AskOf(payload)) {
        // The asked country's player may answer it once.
        if (ask->asked >= 0 && ask->asking >= 0 && ask->asked != ask->asking)
            GrantPeerMessage({ask->ask, ask->asked, ask->asking, 0.0f, ask->matter});
        return;
    }
    if (payload.GetTypeId() != EVT_OFFERLOAN || !payload.Holds(CLoanEvent::kAmount))
        return;
    const int32_t borrower = CountryOfId(payload.GetReceiver());
    const int32_t lender = CountryOfId(payload.Get(CLoanEvent::kLender));
    if (borrower < 0 || lender < 0)
        return;
    // The borrower's player may answer it once. (The money back to the
    // lender of a declined offer is the host's to give: a player's machine
    // that sent it too would have the lender paid twice.)
    GrantPeerMessage(
        {EVT_OFFERLOAN, borrower, lender, static_cast<float>(payload.Get(CLoanEvent::kAmount)), 0});
}

const EventAuthority& GetEventAuthority(uint32_t type) {
    return type < EVENT_TYPE_COUNT ? Table()[type] : kNobody;
}

bool IsPlayerType(uint32_t type) {
    const EventSender sender = GetEventAuthority(type).sender;
    return sender != S::Nobody && sender != S::Host;
}

const char* WhyNoRequestRule(uint32_t type) {
    const PlayerTypeRow* row = GetPlayerTypeRow(type);
    return row && row->rule == R::None ? row->noRule : nullptr;
}

std::span<const PlayerTypeRow> PlayerTypeRows() {
    return kPlayerTypes;
}

const PlayerTypeRow* GetPlayerTypeRow(uint32_t type) {
    static const std::array<const PlayerTypeRow*, EVENT_TYPE_COUNT> rows = [] {
        std::array<const PlayerTypeRow*, EVENT_TYPE_COUNT> index{};
        for (const PlayerTypeRow& row : kPlayerTypes)
            index[row.type] = &row;
        return index;
    }();
    return type < EVENT_TYPE_COUNT ? rows[type] : nullptr;
}

void SetRequestRules(std::span<const NamedRequestRule> rules) {
    for (const NamedRequestRule& named : rules)
        if (named.id != R::None && named.id < R::Count)
            g_namedRules[static_cast<size_t>(named.id)] = named.rule;
}

RequestRule GetNamedRequestRule(RequestRuleId id) {
    return id != R::None && id < R::Count ? g_namedRules[static_cast<size_t>(id)] : nullptr;
}

void SetRequestRule(uint32_t type, RequestRule rule) {
    if (const PlayerTypeRow* row = GetPlayerTypeRow(type); row && row->rule != R::None)
        g_namedRules[static_cast<size_t>(row->rule)] = rule;
}

RequestRule GetRequestRule(uint32_t type) {
    const PlayerTypeRow* row = GetPlayerTypeRow(type);
    return row ? GetNamedRequestRule(row->rule) : nullptr;
}

namespace {

bool OnGuest() {
    return IsSessionActive() && !IsSessionHost();
}

uint32_t g_refusedGuestSends = 0;

} // namespace

bool SenderRunsHere(uint32_t type) {
    if (!OnGuest())
        return true;
    const PlayerTypeRow* row = GetPlayerTypeRow(type);
    return row && row->senderRuns;
}

bool MaySendFromHere(uint32_t type) {
    return !OnGuest() || GetPlayerTypeRow(type);
}

void RefuseSendFromHere(uint32_t type) {
    ++g_refusedGuestSends;
    LogPeerLine(FormatText("Message %s (%u) is the host's, with no row in the request table: "
                           "not sent from this guest's machine, not run",
                           GetEventTypeName(type).c_str(), type));
#ifndef NDEBUG
    // A type the code sends from a guest without its row is a hole in the
    // table: the test command's two-machine games end here.
    if (!g_allowRefusedGuestSends) {
        std::fprintf(stderr, "message %s (%u) sent from a guest has no row in the request table\n",
                     GetEventTypeName(type).c_str(), type);
        std::abort();
    }
#endif
}

uint32_t RefusedGuestSends() {
    return g_refusedGuestSends;
}

bool g_allowRefusedGuestSends = false;

bool IsJudgedWhenCarriedOut(uint32_t type) {
    const EventSender sender = GetEventAuthority(type).sender;
    return sender == S::Country || sender == S::Granted;
}

int32_t GetActingCountry(const COVEventData& payload) {
    const EventAuthority& authority = GetEventAuthority(payload.GetTypeId());
    if (authority.source == A::Receiver)
        return CountryOfId(payload.GetReceiver());
    if (authority.source == A::None || !payload.Holds(authority.field))
        return -1;
    switch (authority.source) {
    case A::Number: {
        const uint32_t number = payload.GetU32(authority.field.offset);
        return number < kCountrySlots ? static_cast<int32_t>(number) : -1;
    }
    case A::CountryId:
        return CountryOfId(payload.GetId(authority.field.offset));
    case A::Controller:
        return g_unitOwners.controllerOf
                   ? g_unitOwners.controllerOf(payload.GetU32(authority.field.offset))
                   : -1;
    case A::Order:
        return g_unitOwners.builderOf
                   ? g_unitOwners.builderOf(payload.GetId(authority.field.offset))
                   : -1;
    case A::Unit: {
        if (!g_unitOwners.ownerOf)
            return -1;
        const ObjectId unit = payload.GetId(authority.field.offset);
        return unit.IsNull() ? -1 : g_unitOwners.ownerOf(unit);
    }
    default:
        return -1;
    }
}

bool ActsFor(const COVEventData& payload, int32_t country) {
    const EventAuthority& authority = GetEventAuthority(payload.GetTypeId());
    if (authority.sender != S::Country || country < 0)
        return false;
    switch (authority.source) {
    case A::Besieger:
        return payload.Holds(authority.field) && g_unitOwners.besieges &&
               g_unitOwners.besieges(payload.GetId(authority.field.offset), country);
    case A::ArmyIn:
        return payload.Holds(authority.field) && g_unitOwners.hasArmyIn &&
               g_unitOwners.hasArmyIn(payload.GetU32(authority.field.offset), country);
    default:
        return GetActingCountry(payload) == country;
    }
}

std::optional<AuthorityFault> CheckSenderAuthority(const COVEventData& payload,
                                                   const SenderRights& rights, bool consume) {
    const uint32_t type = payload.GetTypeId();
    const EventAuthority& authority = GetEventAuthority(type);
    AuthorityFault fault{type, rights.slot, -1, rights.country};
    if (!rights.host) {
        // A player speaks for itself, and never with the host's mark.
        if (authority.player.count != 0 &&
            (!payload.Holds(authority.player) ||
             payload.GetU32(authority.player.offset) != rights.player))
            return fault;
        if (authority.hostMark.count != 0 &&
            (!payload.Holds(authority.hostMark) || payload.GetU8(authority.hostMark.offset) != 0))
            return fault;
        if (!PlayerAmountSound(payload))
            return fault;
    }
    switch (authority.sender) {
    case S::Nobody:
        return fault;
    case S::Host:
        if (rights.host)
            return std::nullopt;
        return fault;
    case S::Session:
        return std::nullopt;
    case S::AnyPlayer:
        if (rights.host || rights.slot >= 0)
            return std::nullopt;
        return fault;
    case S::Country: {
        if (rights.host)
            return std::nullopt;
        if (!ActsFor(payload, rights.country)) {
            fault.country = GetActingCountry(payload);
            return fault;
        }
        if (const RequestRule rule = GetRequestRule(type); rights.judge && rule) {
            if (const char* reason = rule(payload, rights)) {
                fault.country = rights.country;
                fault.reason = reason;
                return fault;
            }
        }
        // The ask, offer or grant a request answers was used up when it
        // arrived. The notice of a loan taken follows the loan's request,
        // which the host carries out first: it is matched then.
        if (rights.carrying) {
            if (type != EVT_ACCEPTLOANMSG || !rights.judge)
                return std::nullopt;
            const auto loan = FindTakenLoan(payload, rights.country);
            if (loan == Grants().end()) {
                fault.country = rights.country;
                fault.reason = "no loan taken to tell of";
                return fault;
            }
            if (consume)
                Grants().erase(loan);
            return std::nullopt;
        }
        if (const std::optional<AskRoles> answer = AnsweredAskOf(payload); rights.judge && answer) {
            const auto ask = FindAsk(*answer, rights.country);
            if (ask == Grants().end()) {
                fault.country = rights.country;
                fault.reason = "no ask to answer";
                return fault;
            }
            if (consume)
                Grants().erase(ask);
            return std::nullopt;
        }
        const std::optional<OfferAnswer> answer = AnswerToOffer(payload);
        if (!answer)
            return std::nullopt;
        const auto offer = FindOffer(*answer, rights.country);
        if (offer == Grants().end()) {
            fault.country = rights.country;
            return fault;
        }
        if (consume)
            Grants().erase(offer);
        return std::nullopt;
    }
    case S::Granted: {
        // A grant is used up as the request arrives: the request is carried
        // out on it.
        if (rights.host || rights.carrying)
            return std::nullopt;
        if (const auto grant = FindGrant(payload, rights.country); grant != Grants().end()) {
            if (consume)
                Grants().erase(grant);
            return std::nullopt;
        }
        fault.country = CountryOfId(payload.GetReceiver());
        return fault;
    }
    }
    return fault;
}

std::string DescribeAuthorityFault(const AuthorityFault& fault) {
    const std::string name = GetEventTypeName(fault.type);
    std::string line =
        FormatText("Message %s (%u) from slot %d for country %d refused: the slot plays %d",
                   name.c_str(), fault.type, fault.slot, fault.country, fault.own);
    if (fault.reason)
        line += FormatText(", %s", fault.reason);
    return line;
}
