/*
 * Runs a table of senders against recording receivers, once as host and once as client, and
 * compares what they build byte for byte with payloads written out by hand. Each expected message
 * names a posting function, which EffectOf turns into a place (run at once, ready list or dated
 * heap) and two flags. Recorders fill g_delivered, and the session's send function fills the
 * fixture's list of sent payloads. In a round the role is set first, then the expectation is
 * worked out, then the generator is seeded and the sender runs. Three shorter tests cover a
 * province's list, the tutorial and the receiving side.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/diplomacy/Alliance.h"
#include "country/seams/CountryMilitary.h"
#include "data/ScenarioHeader.h"
#include "engine/Date.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "engine/Random.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/Construction.h"
#include "world/Province.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A message as it reached a receiver: the receiver that took it, its
// payload and its flags.
struct Delivery {
    // For a country this is the recorder's own id, not the one written in the message. A message
    // handed to the wrong country therefore differs from the expectation, which takes the id from
    // the payload.
    ObjectId via;
    Bytes bytes;
    uint8_t send;
    uint8_t local;
};
// A global, because the recorders are reached through handlers and a plain function that know
// nothing of the fixture. Reset empties it between rounds.
std::vector<Delivery> g_delivered;

// Copies the payload bytes and both flags, so the record does not depend on how long the event
// lives after the handler returns.
void Record(const ObjectId& via, COVEvent& event) {
    const COVEventData& payload = event.Payload();
    g_delivered.push_back({via, Bytes(payload.Bytes(), payload.Bytes() + payload.Size()),
                           event.GetSendFlag(), event.GetLocalFlag()});
}

// Replaces the country's message handling altogether: a message is noted and consumed, but changes
// nothing in the country. The table can therefore run many senders on the same country without one
// message affecting the next case.
class RecordingCountry : public CCountry {
public:
    explicit RecordingCountry(uint32_t number) : CCountry(number) {}
    int HandleMessage(COVEvent& event) override {
        Record(GetId(), event);
        return EVENT_CONSUMED;
    }
};

// The host request dispatcher (above the countries) records in its place.
class RecordingDispatcher : public CEventHandler {
public:
    // One dispatcher stands for several request ids (economy, diplomacy, natives, units, combat),
    // so it records the receiver named in the event instead of an id of its own.
    int HandleEvent(COVEvent& event) override {
        Record(event.GetReceiver(), event);
        return EVENT_CONSUMED;
    }
};

RecordingDispatcher g_dispatcher;

// So does the front end, which takes the broadcasts while no game runs.
int RecordFrontEnd(COVEvent& event) {
    Record(g_broadcastId, event);
    return EVENT_CONSUMED;
}

// The expected payload, written byte by byte, little-endian.
struct Msg {
    // Starts from zeros, so a field that an expectation does not mention is expected to be zero.
    // The common head takes 20 bytes: the type at 0, a date at 4 and the receiver at 12. A
    // message's own fields follow from 20.
    Msg(size_t size, uint32_t type, const ObjectId& receiver) : bytes(size, 0) {
        U32(0, type);
        Id(12, receiver);
    }
    Msg& U8(size_t at, uint8_t v) {
        // The checked access throws when an offset lies outside the stated size, so a wrong offset
        // in the table stops the test instead of writing past the buffer.
        bytes.at(at) = v;
        return *this;
    }
    // Builds the value from its low byte up, whatever the byte order of the machine. U32(0, 275),
    // for example, writes 13 01 00 00 in hexadecimal.
    Msg& U16(size_t at, uint16_t v) { return U8(at, v & 0xFF).U8(at + 1, v >> 8); }
    Msg& U32(size_t at, uint32_t v) { return U16(at, v & 0xFFFF).U16(at + 2, v >> 16); }
    // Writes the float's bit pattern, so amounts are compared exactly: 200.0 becomes the bytes 00
    // 00 48 43.
    Msg& F32(size_t at, float v) { return U32(at, std::bit_cast<uint32_t>(v)); }
    // An id takes eight bytes: a 16-bit type, two bytes that stay zero, and a 32-bit number.
    Msg& Id(size_t at, const ObjectId& id) {
        return U16(at, id.type).U16(at + 2, 0).U32(at + 4, id.number);
    }
    // A date also takes eight bytes, but the first four are left as they are. For kToday at offset
    // 28, bytes 32 to 35 become 0B 09 D4 05: day 11, month 9, year 1492.
    Msg& Date(size_t at, const CDate& d) {
        return U8(at + 4, static_cast<uint8_t>(d.day))
            .U8(at + 5, static_cast<uint8_t>(d.month))
            .U16(at + 6, static_cast<uint16_t>(d.year));
    }
    // The reverse of Id(12, ...). Taking the expected receiver from the bytes themselves means an
    // expectation cannot name one receiver and carry another.
    ObjectId Receiver() const {
        return ObjectId(
            static_cast<uint16_t>(bytes[12] | bytes[13] << 8),
            static_cast<uint32_t>(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24));
    }
    Bytes bytes;
};

// The way a sender is expected to post its message. The test cannot see which function was called,
// so it checks the place and flags that EffectOf gives for it.
enum class Post {
    ExecuteAndSendEvent,
    ExecuteRequest,
    ExecuteEvent,
    PostAndSendEventNow,
    PostRequestNow,
    PostEventNow,
    PostEventAt,
    PostRequestAt,
};

struct Expected {
    Post post;
    Msg msg;
    CDate due = CDate(); // for the dated postings
};

// Now means handled before the sender returns, Ready means waiting in the scheduler's ready list,
// and Heap means waiting for a date.
enum class Where { Now, Ready, Heap };

// What a posting function makes of a fresh message (send 0, local 1).
struct Effect {
    Where where;
    uint8_t send;
    uint8_t local;
};

// Gives, for a role, where a posted message is found and its send and local flags. An event
// carries the same flags on host and client, while a request depends on the role.
Effect EffectOf(Post post, bool client) {
    // A request is carried out by the host. On the host it therefore runs locally and is not sent
    // (0, 1), and on a client it is sent and not run there (1, 0).
    const Effect request = client ? Effect{Where::Now, 1, 0} : Effect{Where::Now, 0, 1};
    switch (post) {
    case Post::ExecuteAndSendEvent:
        return {Where::Now, 1, 1};
    case Post::ExecuteRequest:
        return request;
    case Post::ExecuteEvent:
        return {Where::Now, 0, 1};
    case Post::PostAndSendEventNow:
        return {Where::Ready, 1, 1};
    case Post::PostRequestNow:
        return {Where::Ready, request.send, request.local};
    case Post::PostEventNow:
        return {Where::Ready, 0, 1};
    case Post::PostEventAt:
        return {Where::Heap, 0, 1};
    case Post::PostRequestAt:
        return {Where::Heap, request.send, request.local};
    }
    // Every enumerator returns above, so this is reached only by a value outside the enumeration.
    return {};
}

const CDate kToday(11, 9, 1492);
const CDate kInFiveYears(11, 9, 1497);
// Cases that depend on chance seed the generator with this and repeat the sender's draws. The loop
// seeds it again just before the sender runs, so both see the same sequence.
constexpr uint32_t kSeed = 12345;
const ObjectId kOwn = MakeCountryId(1);
const ObjectId kOther = MakeCountryId(2);
const ObjectId kUnit(4713, 77);
const CDate kTravel(5, 1, 0); // one month and five days
const CDate kDue(3, 2, 1495);
const ObjectId kDueLoan(7, 4711);

CDate Later(CDate date, const CDate& span) {
    return date.Plus(span);
}

// The id the k-th NewObjectId call from now will hand out.
ObjectId NewId(uint32_t k) {
    // Reads the counter without advancing it. Expectations are worked out before the sender runs,
    // so k = 1 names the first id the sender draws.
    return ObjectId(g_newIdType, g_newIdCounter + k);
}

// Units that only the siege seam below looks at (by address): the first
// and the last besiege, the middle one does not.
constexpr size_t kFakeUnits = 3;
// Bare storage with no CUnit built in it. The three addresses serve as identities, and the
// alignment makes them suitable as pointers.
alignas(8) unsigned char g_fakeUnits[kFakeUnits][8];

CUnit* FakeUnit(size_t i) {
    // The pointer is for comparing and passing on only. There is no unit behind it, so nothing may
    // read a member through it.
    return reinterpret_cast<CUnit*>(g_fakeUnits[i]);
}

// Tells the units apart by address alone. The two results are written only when it returns true,
// so a caller must not read them for the middle unit.
bool FakeSiegeCombat(const CUnit& unit, uint32_t& combatType, ObjectId& combat) {
    const auto* at = reinterpret_cast<const unsigned char*>(&unit);
    if (at == g_fakeUnits[0]) {
        combatType = 4;
        combat = kUnit;
        return true;
    }
    if (at == g_fakeUnits[2]) {
        combatType = 5;
        combat = ObjectId(7, 9);
        return true;
    }
    return false;
}

// Both sides are functions, not stored values, because the expected ids, dates and rolls depend on
// the role and on counters at the moment of the round.
struct Case {
    std::string name;
    std::function<void(CCountry&)> send;
    std::function<std::vector<Expected>()> expect;
};

class SendersTest : public ::testing::Test {
protected:
    // The id registries come before the countries, and TearDown frees them after the countries are
    // deleted. Reset comes last, so that whatever the setup itself posted or sent is not counted
    // in the first round.
    void SetUp() override {
        InitIdRegistries(g_nullId);
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_gameTimer->currentDate = kToday;
        AddCountry(std::make_unique<RecordingCountry>(1));
        AddCountry(std::make_unique<RecordingCountry>(2));
        g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_dispatcher; };
        g_broadcastReceivers[kSlotFrontEnd] = &RecordFrontEnd;
        session.m_active = 1;
        session.SetSendFunction([this](const std::vector<uint8_t>& block) {
            // The block head's length field counts the payload and 2.
            const size_t size = static_cast<size_t>(block.at(0) | block.at(1) << 8) - 2;
            // The payload begins after four head bytes. A bare 20-byte message arrives with the
            // length 22, so 20 is taken as the size and bytes 4 to 23 are kept.
            sent.emplace_back(block.begin() + 4,
                              block.begin() + 4 + static_cast<std::ptrdiff_t>(size));
            return true;
        });
        // The global points at a member of this fixture, so TearDown has to clear it before the
        // fixture goes away.
        g_netSession = &session;
        // The senders of the host's types run here on a client too: refused
        // there, each counted, not the end of the test program.
        g_allowRefusedGuestSends = true;
        Reset();
    }
    void TearDown() override {
        g_allowRefusedGuestSends = false;
        // Runs while the session is still in place, because Reset flushes the waiting sends.
        Reset();
        g_netSession = nullptr;
        // The receiver tables are globals shared with the program's other tests. They go back to
        // the copies taken when the fixture was built, before SetUp changed them.
        g_directReceivers = m_savedDirect;
        g_broadcastReceivers = m_savedBroadcast;
        g_gameTimer.reset();
        DeleteAllCountries();
        FreeIdRegistries();
    }

    // The order matters: the flush hands waiting messages to the session's send function, which
    // adds them to the sent list, so the lists are cleared after it and not before.
    void Reset() {
        g_scheduler.Clear();
        g_scheduler.FlushSend();
        g_delivered.clear();
        sent.clear();
    }

    // Initialized with the fixture object, which happens before SetUp puts the recorders in place,
    // so these hold the receivers as they were.
    const DirectReceivers m_savedDirect = g_directReceivers;
    const decltype(g_broadcastReceivers) m_savedBroadcast = g_broadcastReceivers;
    CNetSession session;
    std::vector<Bytes> sent;
};

// A payload sent at the end of a frame carries the date it went out.
Bytes StampedToday(Msg msg) {
    // Takes the message by value, so the caller's copy keeps its own date. The copy in the queue
    // is compared without the stamp and the one sent out with it.
    return msg.Date(4, kToday).bytes;
}

TEST_F(SendersTest, EverySenderBuildsItsMessagesAndPostsThemToTheirReceivers) {
    // The values differ from one another, as do the sixteen terms from 101 to 116, so two fields
    // swapped by a sender would show in the bytes.
    const std::array<uint32_t, 8> eight = {11, 12, 13, 14, 15, 16, 17, 18};
    std::array<uint32_t, 16> terms{};
    for (uint32_t i = 0; i < terms.size(); ++i)
        terms[i] = 101 + i;

    // The colonist's journey: +20 province, +28 arrival, +44 country, +52 success.
    const auto journey = [](uint32_t type, uint32_t success) {
        // Colonist and trader share this layout and differ only in the type, 145 or 150. The
        // success field is a whole word here.
        return Msg(60, type, kOwn)
            .U32(20, 17)
            .Date(28, Later(kToday, kTravel))
            .U32(44, 1)
            .U32(52, success);
    };
    // Unlike the colonist's journey, the success flag is a single byte, at +60. The tutorial test
    // reads it at that offset as well.
    const auto merchant = [](uint8_t success) {
        return Msg(64, EVT_SEND_MERCHANT, kOwn)
            .U32(20, 5)
            .U32(24, 120)
            .Date(28, Later(kToday, kTravel))
            .Id(36, kOwn)
            .U32(44, 1)
            .Id(52, ObjectId(4, 17))
            .U8(60, success);
    };
    const auto boost = [](uint32_t kind) {
        return std::vector<Expected>{
            {Post::ExecuteRequest, Msg(32, EVT_REQ_BOOST_INVESTMENT, g_economyRequestsId)
                                       .F32(20, 200.0f)
                                       .U32(24, kind)
                                       .U32(28, 1)}};
    };
    const auto unitRequest = [](uint32_t type) {
        return std::vector<Expected>{
            {Post::PostAndSendEventNow, Msg(28, type, g_unitRequestsId).Id(20, kUnit)}};
    };
    // The answers to a loan that fell due name the loan: the host finds it
    // by its id.
    const auto loanRequest = [](uint32_t type) {
        return std::vector<Expected>{{Post::PostRequestNow, Msg(56, type, g_economyRequestsId)
                                                                .Id(20, kDueLoan)
                                                                .Id(28, kOther)
                                                                .U32(36, 400)
                                                                .U32(40, 8)
                                                                .Date(44, kDue)
                                                                .U32(52, 1)}};
    };
    const auto allianceRequest = [](uint32_t type) {
        // The alliance requests share one layout and differ in the type. Accepting an offer and
        // accepting a join both use 228, while declining them uses 233 and 234.
        return std::vector<Expected>{
            {Post::ExecuteRequest,
             Msg(36, type, g_diplomacyRequestsId).U32(20, 1).U32(24, 7).U32(28, 2).U32(32, 1)}};
    };
    // The sender is given only the kind and the other country. The amount follows from the kind:
    // 250 for 25, 100 for 26, 25 for 27, and 0 for 3. The word at +20 stays zero.
    const auto relation = [](uint32_t kind, float amount) {
        return std::vector<Expected>{
            {Post::ExecuteRequest, Msg(40, EVT_REQ_RELATION, g_diplomacyRequestsId)
                                       .F32(24, amount)
                                       .U32(28, kind)
                                       .U32(32, 1)
                                       .U32(36, 2)}};
    };
    // The eight words start at 24 and end exactly at the size of 56. The request to the other
    // country shares this layout with the two answers, so the posting function and the receiver
    // are parameters.
    const auto honor = [&eight](Post post, uint32_t type, const ObjectId& receiver) {
        Msg msg(56, type, receiver);
        msg.U32(20, 1);
        for (size_t i = 0; i < eight.size(); ++i)
            msg.U32(24 + 4 * i, eight[i]);
        return std::vector<Expected>{{post, msg}};
    };
    // The other country stands first and the answering one last, at +32. The id at +24 only has to
    // come through unchanged, so kUnit serves for it.
    const auto peaceAnswer = [](uint32_t type) {
        return std::vector<Expected>{
            {Post::ExecuteRequest,
             Msg(36, type, g_diplomacyRequestsId).U32(20, 2).Id(24, kUnit).U32(32, 1)}};
    };
    // The new unit's id is looked up when this is called, which is before the sender draws it. Two
    // dates are carried: today at +28 and the given one at +44.
    const auto army = [](uint32_t type) {
        return std::vector<Expected>{{Post::ExecuteAndSendEvent, Msg(88, type, kOwn)
                                                                     .U32(20, 17)
                                                                     .Date(28, kToday)
                                                                     .Id(36, NewId(1))
                                                                     .Date(44, kDue)
                                                                     .Id(52, kOwn)
                                                                     .U32(60, 3000)
                                                                     .U32(64, 1000)
                                                                     .U32(68, 2)}};
    };
    // The words at +68 and +72 are expected to stay zero, so the third count lies at +76 and does
    // not follow directly after the second.
    const auto fleet = [](uint32_t type) {
        return std::vector<Expected>{{Post::ExecuteAndSendEvent, Msg(84, type, kOwn)
                                                                     .U32(20, 17)
                                                                     .Date(28, kToday)
                                                                     .Id(36, NewId(1))
                                                                     .Date(44, kDue)
                                                                     .Id(52, kOwn)
                                                                     .U32(60, 4)
                                                                     .U32(64, 5)
                                                                     .U32(76, 6)}};
    };
    // Asking, accepting and declining are addressed to the other country and carry the sender's
    // number. Stealing, further down, is addressed to the sender's own country and carries the
    // other's number.
    const auto exploration = [](uint32_t type) {
        return std::vector<Expected>{
            {Post::PostAndSendEventNow, Msg(28, type, kOther).U32(20, 1).U8(24, 1)}};
    };
    // A count of 0 gives an empty list, which is how the case that asks for no colonists expects
    // no message at all.
    const auto headOnly = [](uint32_t type, uint32_t count) {
        return std::vector<Expected>(count,
                                     Expected{Post::ExecuteAndSendEvent, Msg(20, type, kOwn)});
    };

    // Many expectations capture the helpers above by reference. They are run in the loop below,
    // within the same test body, while those helpers still exist.
    const std::vector<Case> cases = {
        {"SendDestroyTradingPost", [](CCountry&) { SendDestroyTradingPost(17); },
         [] {
             return std::vector<Expected>{
                 {Post::PostRequestNow, Msg(24, 275, g_nativesRequestsId).U32(20, 17)}};
         }},
        {"SendDisbandUnit", [](CCountry&) { SendDisbandUnit(kUnit); },
         [&] { return unitRequest(67); }},
        {"SendRequestSplitArmy", [](CCountry&) { SendRequestSplitArmy(kUnit); },
         [&] { return unitRequest(60); }},
        {"SendRequestCreateDetachment", [](CCountry&) { SendRequestCreateDetachment(kUnit); },
         [&] { return unitRequest(61); }},
        {"SendRequestCreateWarshipsDetachment",
         [](CCountry&) { SendRequestCreateWarshipsDetachment(kUnit); },
         [&] { return unitRequest(62); }},
        {"SendRequestDetachCoverForce", [](CCountry&) { SendRequestDetachCoverForce(kUnit); },
         [&] { return unitRequest(66); }},
        {"SendRequestDetachSiegeForce", [](CCountry&) { SendRequestDetachSiegeForce(kUnit); },
         [&] { return unitRequest(65); }},
        {"SendRequestMerge",
         [](CCountry&) {
             // The first unit is the one the others are joined to. Three units therefore give two
             // messages, each with the first unit at +20, and a single unit gives none.
             SendRequestMerge({kUnit, ObjectId(7, 2), ObjectId(4712, 3)});
         },
         [] {
             const Msg join = Msg(36, 74, g_unitRequestsId).Id(20, kUnit);
             // Id changes a message in place and returns a reference to it, so each line works on
             // its own copy of the common part.
             return std::vector<Expected>{
                 {Post::ExecuteAndSendEvent, Msg(join).Id(28, ObjectId(7, 2))},
                 {Post::ExecuteAndSendEvent, Msg(join).Id(28, ObjectId(4712, 3))}};
         }},
        {"SendRequestMerge of one unit", [](CCountry&) { SendRequestMerge({kUnit}); },
         [] { return std::vector<Expected>{}; }},
        // The new order's expiry, addressed to its province: the order's id
        // and the province.
        {"ScheduleExpireConstruction",
         [](CCountry&) {
             ScheduleExpireConstruction(1, 7, 17, kDue);
             // The order made by the call joins the province's list. It is taken out again so that
             // the list does not grow from the host's round to the client's.
             GetProvince(17)->GetConstructions().Clear();
         },
         [] {
             // Orders take the ids every machine makes alike: the next after
             // the one drawn here.
             const ObjectId drawn = NewSharedObjectId();
             // Unlike NewId, this draws an id and so advances the counter. If the one drawn were
             // 40, the order would get 41. A dated message also carries its date at +4 while it is
             // still queued.
             return std::vector<Expected>{{Post::PostEventAt,
                                           Msg(32, 163, ObjectId(kProvinceIdType, 17))
                                               .Id(20, ObjectId(kSharedIdType, drawn.number + 1))
                                               .U32(28, 17)
                                               .Date(4, kDue),
                                           kDue}};
         }},
        {"SendGiveCasusBelli",
         [](CCountry&) {
             // The list names the receivers and the separate number names the country the casus
             // belli is against. Each receiver gets its own message, in list order.
             CCountryList list;
             list.AddTail(1);
             list.AddTail(2);
             SendGiveCasusBelli(list, 3);
         },
         [] {
             // The expiry is one year after the current date, so 11 9 1493. The messages are run
             // here and not sent, whichever role the machine has.
             CDate expiry = kToday;
             expiry.AddYears(1);
             const auto cb = [&](const ObjectId& receiver) {
                 return Msg(44, 161, receiver)
                     .Date(24, expiry)
                     .Id(32, MakeCountryId(3))
                     .U8(40, 1)
                     .U8(41, 0);
             };
             return std::vector<Expected>{{Post::ExecuteEvent, cb(kOwn)},
                                          {Post::ExecuteEvent, cb(kOther)}};
         }},
        {"SendRefreshWindows", [](CCountry&) { SendRefreshWindows(); },
         [] {
             return std::vector<Expected>{{Post::PostEventNow, Msg(20, 76, g_broadcastId)}};
         }},
        {"SendDeclineWarPact", [](CCountry&) { SendDeclineWarPact(2); },
         [] {
             return std::vector<Expected>{{Post::PostAndSendEventNow, Msg(20, 183, kOther)}};
         }},
        {"SendColonist that succeeds", [](CCountry& c) { c.SendColonist(17, kTravel, 100, 100); },
         [&] {
             // A client sends its journeys unrolled: the host rolls them.
             return std::vector<Expected>{
                 {Post::ExecuteAndSendEvent, journey(145, IsHost() ? 1u : 0u)}};
         }},
        {"SendColonist that fails and meets the natives",
         [](CCountry& c) { c.SendColonist(17, kTravel, -1, 100); },
         [&] {
             // On a client there is no roll, so no native attack is posted either, just the
             // journey with success 0.
             if (!IsHost())
                 return std::vector<Expected>{{Post::ExecuteAndSendEvent, journey(145, 0)}};
             GameSrand(kSeed);
             // The first two draws are the ones the sender uses up before it picks the day, so
             // they are passed over here. The third gives the delay: a remainder of 0 to 3 means 2
             // to 5 days after arrival.
             GameRand();
             GameRand();
             CDate attack = Later(kToday, kTravel);
             attack.AddDays(2 + GameRand() % 4);
             // The attack waits on the heap and the journey runs at once. The two are compared
             // separately, so their order in this list has no effect.
             return std::vector<Expected>{
                 {Post::PostRequestAt,
                  Msg(24, 195, g_nativesRequestsId).U32(20, 17).Date(4, attack), attack},
                 {Post::ExecuteAndSendEvent, journey(145, 0)}};
         }},
        {"SendColonist that fails in peace",
         [](CCountry& c) { c.SendColonist(17, kTravel, -1, 0); },
         [&] {
             // The same failing chance as in the case before, but with 0 as the last argument, so
             // no attack is expected on either role.
             return std::vector<Expected>{{Post::ExecuteAndSendEvent, journey(145, 0)}};
         }},
        {"SendTrader", [](CCountry& c) { c.SendTrader(17, kTravel, 100, 100); },
         [&] {
             return std::vector<Expected>{
                 {Post::ExecuteAndSendEvent, journey(150, IsHost() ? 1u : 0u)}};
         }},
        {"SendMerchant that succeeds", [](CCountry& c) { c.SendMerchant(17, 5, 120, kTravel, 99); },
         [&] {
             return std::vector<Expected>{
                 {Post::ExecuteAndSendEvent, merchant(IsHost() ? uint8_t{1} : uint8_t{0})}};
         }},
        {"SendMerchant with a poor chance",
         [](CCountry& c) { c.SendMerchant(17, 5, 120, kTravel, 1); },
         [&] {
             if (!IsHost())
                 return std::vector<Expected>{{Post::ExecuteAndSendEvent, merchant(0)}};
             GameSrand(kSeed);
             // Repeats the sender's single draw. Success needs a band of at least 2 from
             // RollPercentBand, and the check that follows reports a seed whose roll no longer
             // suits the case's name.
             const int roll = GameRand() % 100;
             EXPECT_GT(roll, 1) << "the seed should make this merchant fail";
             return std::vector<Expected>{
                 {Post::ExecuteAndSendEvent, merchant(RollPercentBand(roll, 1) >= 2 ? 1 : 0)}};
         }},
        {"SendBuildFacility", [](CCountry& c) { c.SendBuildFacility(17, 3, 500); },
         [] {
             // The works end two years after today, on 11 9 1494. The id of the new facility is
             // the first one the sender draws.
             CDate end = kToday;
             end.AddYears(2);
             return std::vector<Expected>{{Post::ExecuteRequest, Msg(60, 124, g_economyRequestsId)
                                                                     .U32(20, 17)
                                                                     .Date(28, end)
                                                                     .Id(36, NewId(1))
                                                                     .U32(48, 3)
                                                                     .U32(52, 500)
                                                                     .U32(56, 1)}};
         }},
        {"SendBoostTrade", [](CCountry& c) { c.SendBoostTrade(); }, [&] { return boost(0); }},
        {"SendBoostInfrastructure", [](CCountry& c) { c.SendBoostInfrastructure(); },
         [&] { return boost(1); }},
        {"SendBoostStability", [](CCountry& c) { c.SendBoostStability(); },
         [&] { return boost(2); }},
        {"SendBoostLand", [](CCountry& c) { c.SendBoostLand(); }, [&] { return boost(3); }},
        {"SendBoostNaval", [](CCountry& c) { c.SendBoostNaval(); }, [&] { return boost(4); }},
        {"SendExceptionalTaxes", [](CCountry& c) { c.SendExceptionalTaxes(); },
         [] {
             return std::vector<Expected>{{Post::PostAndSendEventNow, Msg(20, 84, kOwn)}};
         }},
        {"SendAcceptLoan: the loan runs the term offered",
         [](CCountry& c) { c.SendAcceptLoan(2, 1000, 7, CDate(0, 6, 1)); },
         [] {
             // The due date is today plus the offered term of one year and six months: month 9 + 6
             // = 15 becomes month 3 with a year carried, so 1492 + 1 + 1 gives 1494. The host gets
             // the request and the lender gets the notice.
             return std::vector<Expected>{
                 {Post::PostRequestNow, Msg(56, 95, g_economyRequestsId)
                                            .Id(28, kOther)
                                            .U32(36, 1000)
                                            .U32(40, 7)
                                            .Date(44, CDate(11, 3, 1494))
                                            .U32(52, 1)},
                 {Post::PostAndSendEventNow, Msg(28, 105, kOther).U32(20, 1).U32(24, 1000)}};
         }},
        {"SendDeclineLoan", [](CCountry& c) { c.SendDeclineLoan(kOther, 1000); },
         [] {
             return std::vector<Expected>{
                 // The refund is the host's, made when the notice reaches it.
                 {Post::PostAndSendEventNow, Msg(28, 106, kOther).U32(20, 1).U32(24, 1000)}};
         }},
        {"SendRequestLoan with the country's own amount and interest",
         [](CCountry& c) { c.SendRequestLoan(); },
         [] {
             // No bank: 200; interest 10 - stability 3, 3 less for ENG, at least 5.
             return std::vector<Expected>{{Post::ExecuteRequest, Msg(56, 95, g_economyRequestsId)
                                                                     .U32(36, 200)
                                                                     .U32(40, 5)
                                                                     .Date(44, kInFiveYears)
                                                                     .U32(52, 1)}};
         }},
        {"LeaveVassalization and LeaveDynasticAlliance",
         [](CCountry& c) {
             // Sets up two alliances between countries 1 and 2, a vassalization numbered 33 and a
             // military one numbered 34. Of the three calls below, only the first finds an
             // alliance of its kind, so a single request naming 33 is expected.
             for (const auto& [type, number] :
                  {std::pair{ALLIANCE_VASSALIZATION, 33u}, std::pair{ALLIANCE_MILITARY, 34u}}) {
                 auto alliance = std::make_unique<CAlliance>();
                 alliance->Init();
                 alliance->id = ObjectId(4712, number);
                 alliance->type = type;
                 alliance->participants = {2, 1};
                 g_alliances.push_back(std::move(alliance));
             }
             c.LeaveVassalization(2);
             c.LeaveDynasticAlliance(2); // none between them: nothing
             c.LeaveVassalization(3);    // none with a third country either
             // The alliance list is a global that Reset does not touch, so the case empties it
             // itself.
             g_alliances.clear();
         },
         [] {
             return std::vector<Expected>{{Post::ExecuteRequest, Msg(36, 229, g_diplomacyRequestsId)
                                                                     .U32(20, 1)
                                                                     .U32(24, 33)
                                                                     .U32(28, 1)
                                                                     .U32(32, 1)}};
         }},
        {"SendSiegeAssault over units without the combat seam",
         [](CCountry& c) {
             // This case needs the seam's pointer to be null when it starts. With no way to ask
             // about a unit's siege, the sender is expected to post nothing.
             CLinkedList<CUnit> units;
             units.AddTail(FakeUnit(0));
             c.SendSiegeAssault(units);
         },
         [] { return std::vector<Expected>{}; }},
        {"SendSiegeAssault over units: only the besieging ones",
         [](CCountry& c) {
             g_countryMilitary.unitSiegeCombat = &FakeSiegeCombat;
             CLinkedList<CUnit> units;
             for (size_t i = 0; i < kFakeUnits; ++i)
                 units.AddTail(FakeUnit(i));
             c.SendSiegeAssault(units);
             // The pointer is a global that neither Reset nor TearDown puts back, so leaving it
             // set would let later cases and tests reach the fake units.
             g_countryMilitary.unitSiegeCombat = nullptr;
         },
         [] {
             // Units 0 and 2 give a message each, in list order, and unit 1 gives none. The
             // messages are the same as in the case that passes the combats directly.
             return std::vector<Expected>{
                 {Post::PostRequestNow,
                  Msg(40, 33, g_combatRequestsId).U32(20, 4).Id(24, kUnit).Date(32, kToday)},
                 {Post::PostRequestNow, Msg(40, 33, g_combatRequestsId)
                                            .U32(20, 5)
                                            .Id(24, ObjectId(7, 9))
                                            .Date(32, kToday)}};
         }},
        {"SendRequestLoan: a bank loan runs five years",
         [](CCountry& c) { c.SendRequestLoan(500, 9); },
         [] {
             return std::vector<Expected>{{Post::ExecuteRequest, Msg(56, 95, g_economyRequestsId)
                                                                     .U32(36, 500)
                                                                     .U32(40, 9)
                                                                     .Date(44, kInFiveYears)
                                                                     .U32(52, 1)}};
         }},
        {"SendOfferLoan", [](CCountry& c) { c.SendOfferLoan(2, 300, 6); },
         [] {
             // The same 300 travels as an integer at +36 of the offer and as a float at +20 of the
             // expense. The offer goes to the other country, the expense to the lender's own.
             return std::vector<Expected>{
                 {Post::PostAndSendEventNow, Msg(56, 104, kOther)
                                                 .Id(28, kOwn)
                                                 .U32(36, 300)
                                                 .U32(40, 6)
                                                 .Date(44, kToday)
                                                 .U32(52, 2)},
                 // The lent money is booked as a loan expense.
                 {Post::PostAndSendEventNow, Msg(28, 94, kOwn).F32(20, 300.0f).U32(24, 12)}};
         }},
        {"SendGift", [](CCountry& c) { c.SendGift(2, 250.5f); },
         [] {
             // The gift waits in the ready list while the giver's loss is run at once, so they
             // turn up in different stages of the comparison. The loss leaves its word at +24 at
             // zero.
             return std::vector<Expected>{
                 {Post::PostAndSendEventNow, Msg(28, 274, kOther).F32(20, 250.5f).U32(24, 1)},
                 {Post::ExecuteAndSendEvent, Msg(28, 94, kOwn).F32(20, 250.5f)}};
         }},
        {"SendPayLoan", [](CCountry& c) { c.SendPayLoan(kDueLoan, kOther, 400, 8, kDue); },
         [&] { return loanRequest(97); }},
        {"SendExtendLoan", [](CCountry& c) { c.SendExtendLoan(kDueLoan, kOther, 400, 8, kDue); },
         [&] { return loanRequest(98); }},
        {"SendCancelLoan", [](CCountry& c) { c.SendCancelLoan(kDueLoan, kOther, 400, 8, kDue); },
         [&] { return loanRequest(96); }},
        {"SendUseDiplomat", [](CCountry& c) { c.SendUseDiplomat(9, 42); },
         [] {
             // The first argument, 9, appears in neither message. The second message carries the
             // other argument and a date one month after today.
             return std::vector<Expected>{
                 {Post::ExecuteAndSendEvent, Msg(20, 86, kOwn)},
                 {Post::ExecuteAndSendEvent,
                  Msg(32, 199, kOwn).U32(20, 42).Date(24, CDate(11, 10, 1492))}};
         }},
        {"SendOfferAnnexation", [](CCountry& c) { c.SendOfferAnnexation(2); },
         [] {
             // The offering country comes first and the one to be annexed second. In the two
             // answers below the sender is the one to be annexed, so the same numbers stand the
             // other way round.
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(28, 224, g_diplomacyRequestsId).U32(20, 1).U32(24, 2)}};
         }},
        {"SendAcceptAnnexation", [](CCountry& c) { c.SendAcceptAnnexation(2); },
         [] {
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(28, 225, g_diplomacyRequestsId).U32(20, 2).U32(24, 1)}};
         }},
        {"SendDeclineAnnexation", [](CCountry& c) { c.SendDeclineAnnexation(2); },
         [] {
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(28, 226, g_diplomacyRequestsId).U32(20, 2).U32(24, 1)}};
         }},
        {"SendCreateAlliance", [](CCountry& c) { c.SendCreateAlliance(4, 2); },
         [] {
             // One new id serves both messages: the creation carries its type and number, the
             // invitation its number alone. Both run at once, so the creation is expected ahead of
             // the invitation that refers to it.
             const ObjectId alliance = NewId(1);
             return std::vector<Expected>{{Post::ExecuteAndSendEvent, Msg(52, 214, kOwn)
                                                                          .U32(24, alliance.type)
                                                                          .U32(28, alliance.number)
                                                                          .U32(32, 1)
                                                                          .Date(40, kToday)
                                                                          .U32(48, 4)},
                                          {Post::ExecuteRequest, Msg(36, 230, g_diplomacyRequestsId)
                                                                     .U32(20, 1)
                                                                     .U32(24, alliance.number)
                                                                     .U32(28, 2)
                                                                     .U32(32, 1)}};
         }},
        {"SendAskJoinAlliance", [](CCountry& c) { c.SendAskJoinAlliance(7, 2); },
         [&] { return allianceRequest(231); }},
        {"SendInviteAlliance", [](CCountry& c) { c.SendInviteAlliance(7, 2); },
         [&] { return allianceRequest(230); }},
        {"SendLeaveAlliance", [](CCountry& c) { c.SendLeaveAlliance(7, 2); },
         [&] { return allianceRequest(229); }},
        {"SendBannedFromAlliance", [](CCountry& c) { c.SendBannedFromAlliance(7, 2); },
         [&] { return allianceRequest(232); }},
        {"SendAcceptAllianceOffer", [](CCountry& c) { c.SendAcceptAllianceOffer(7, 2); },
         [&] { return allianceRequest(228); }},
        {"SendAcceptAllianceJoin", [](CCountry& c) { c.SendAcceptAllianceJoin(7, 2); },
         [&] { return allianceRequest(228); }},
        {"SendDeclineAllianceOffer", [](CCountry& c) { c.SendDeclineAllianceOffer(7, 2); },
         [&] { return allianceRequest(233); }},
        {"SendDeclineAllianceJoin", [](CCountry& c) { c.SendDeclineAllianceJoin(7, 2); },
         [&] { return allianceRequest(234); }},
        {"SendRelationRequest 25", [](CCountry& c) { c.SendRelationRequest(25, 2); },
         [&] { return relation(25, 250.0f); }},
        {"SendRelationRequest 26", [](CCountry& c) { c.SendRelationRequest(26, 2); },
         [&] { return relation(26, 100.0f); }},
        {"SendRelationRequest 27", [](CCountry& c) { c.SendRelationRequest(27, 2); },
         [&] { return relation(27, 25.0f); }},
        {"SendRelationRequest 3", [](CCountry& c) { c.SendRelationRequest(3, 2); },
         [&] { return relation(3, 0.0f); }},
        {"SendSetupWar", [](CCountry& c) { c.SendSetupWar(2); },
         [] {
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(52, 238, g_diplomacyRequestsId).U32(44, 1).U32(48, 2)}};
         }},
        {"SendHonorAlliance", [&](CCountry& c) { c.SendHonorAlliance(eight); },
         [&] { return honor(Post::ExecuteRequest, 240, g_diplomacyRequestsId); }},
        {"SendDishonorAlliance", [&](CCountry& c) { c.SendDishonorAlliance(eight); },
         [&] { return honor(Post::ExecuteRequest, 239, g_diplomacyRequestsId); }},
        {"SendRequestHonorAlliance", [&](CCountry& c) { c.SendRequestHonorAlliance(2, eight); },
         [&] { return honor(Post::PostAndSendEventNow, 221, kOther); }},
        {"SendCreatePeaceOffer", [&](CCountry& c) { c.SendCreatePeaceOffer(2, terms); },
         [&] {
             // The offering country at +20 and +32, the other party in the terms.
             Msg offer =
                 Msg(100, 237, g_diplomacyRequestsId).U32(20, 1).Id(24, NewId(1)).U32(32, 1);
             // The entry for the receiving party is overwritten with the country the offer is made
             // to, whatever the caller's terms hold there. The sixteen words run from 36 up to the
             // full size of 100.
             for (size_t i = 0; i < terms.size(); ++i)
                 offer.U32(36 + 4 * i, i == PeaceOfferTerms::kTo ? 2 : terms[i]);
             return std::vector<Expected>{{Post::ExecuteRequest, offer}};
         }},
        {"SendAcceptPeace", [](CCountry& c) { c.SendAcceptPeace(2, kUnit); },
         [&] { return peaceAnswer(235); }},
        {"SendDeclinePeace", [](CCountry& c) { c.SendDeclinePeace(2, kUnit); },
         [&] { return peaceAnswer(236); }},
        {"SendSiegeAssault",
         [](CCountry& c) {
             c.SendSiegeAssault({{4, kUnit}, {5, ObjectId(7, 9)}});
         },
         [] {
             return std::vector<Expected>{
                 {Post::PostRequestNow,
                  Msg(40, 33, g_combatRequestsId).U32(20, 4).Id(24, kUnit).Date(32, kToday)},
                 {Post::PostRequestNow, Msg(40, 33, g_combatRequestsId)
                                            .U32(20, 5)
                                            .Id(24, ObjectId(7, 9))
                                            .Date(32, kToday)}};
         }},
        {"SendRequestNativeAttack", [](CCountry& c) { c.SendRequestNativeAttack(17); },
         [] {
             // The same type as the attack that follows a failed colonist, but posted without a
             // date, so the field at +4 stays zero in the queue.
             return std::vector<Expected>{
                 {Post::PostRequestNow, Msg(24, 195, g_nativesRequestsId).U32(20, 17)}};
         }},
        {"SendStartExpandingFortress", [](CCountry& c) { c.SendStartExpandingFortress(17); },
         [] {
             // The id is written as two words here. A type has 16 bits, so this gives the same
             // eight bytes as Id would.
             const ObjectId works = NewId(1);
             return std::vector<Expected>{{Post::ExecuteRequest, Msg(36, 158, g_economyRequestsId)
                                                                     .U32(20, 17)
                                                                     .U32(24, works.type)
                                                                     .U32(28, works.number)
                                                                     .U32(32, 1)}};
         }},
        {"SendBuildArmy", [](CCountry& c) { c.SendBuildArmy(17, 3000, 1000, 2, kDue); },
         [&] { return army(132); }},
        {"SendCreateArmy", [](CCountry& c) { c.SendCreateArmy(17, 3000, 1000, 2, kDue); },
         [&] { return army(131); }},
        {"SendBuildFleet", [](CCountry& c) { c.SendBuildFleet(17, 4, 5, 6, kDue); },
         [&] { return fleet(134); }},
        {"SendCreateFleet", [](CCountry& c) { c.SendCreateFleet(17, 4, 5, 6, kDue); },
         [&] { return fleet(135); }},
        {"SendRefuseTrade", [](CCountry& c) { c.SendRefuseTrade(2); },
         [] {
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(28, 242, g_diplomacyRequestsId).U32(20, 1).U32(24, 2)}};
         }},
        {"SendUnrefuseTrade", [](CCountry& c) { c.SendUnrefuseTrade(2); },
         [] {
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(28, 243, g_diplomacyRequestsId).U32(20, 1).U32(24, 2)}};
         }},
        {"SendInvestmentChange",
         [](CCountry& c) {
             c.SendInvestmentChange({1, 2, 3, 4, 5, 6});
         },
         [] {
             return std::vector<Expected>{{Post::PostRequestNow, Msg(48, 175, g_economyRequestsId)
                                                                     .U32(20, 1)
                                                                     .U32(24, 2)
                                                                     .U32(28, 1)
                                                                     .U32(32, 3)
                                                                     .U32(36, 4)
                                                                     .U32(40, 5)
                                                                     .U32(44, 6)}};
         }},
        {"SendSetMaintenance", [](CCountry& c) { c.SendSetMaintenance(3, 4); },
         [] {
             return std::vector<Expected>{
                 {Post::PostRequestNow,
                  Msg(32, 212, g_economyRequestsId).U32(20, 1).U32(24, 3).U32(28, 4)}};
         }},
        {"SendAskShareExploration", [](CCountry& c) { c.SendAskShareExploration(2); },
         [&] { return exploration(269); }},
        {"SendAcceptShareExploration", [](CCountry& c) { c.SendAcceptShareExploration(2); },
         [&] { return exploration(270); }},
        {"SendDeclineShareExploration", [](CCountry& c) { c.SendDeclineShareExploration(2); },
         [&] { return exploration(271); }},
        {"SendStealExploration", [](CCountry& c) { c.SendStealExploration(2); },
         [] {
             // The receiver is the sender's own country, and the country stolen from is named at
             // +20.
             return std::vector<Expected>{
                 {Post::PostAndSendEventNow, Msg(28, 272, kOwn).U32(20, 2).U8(24, 1)}};
         }},
        {"SendInviteToWarPact", [](CCountry& c) { c.SendInviteToWarPact(7, 8, 2); },
         [] {
             return std::vector<Expected>{{Post::PostAndSendEventNow,
                                           Msg(36, 181, kOther).U32(24, 7).U32(28, 8).U32(32, 1)}};
         }},
        {"SendMergeWar",
         [](CCountry& c) {
             c.SendMergeWar(2, {1, 2, 3, 4, 5});
         },
         [] {
             return std::vector<Expected>{
                 {Post::PostAndSendEventNow,
                  Msg(40, 182, kOther).U32(20, 1).U32(24, 2).U32(28, 3).U32(32, 4).U32(36, 5)}};
         }},
        {"SendGodMode on", [](CCountry& c) { c.SendGodMode(1); }, [&] { return headOnly(201, 1); }},
        {"SendGodMode any non-zero", [](CCountry& c) { c.SendGodMode(-7); },
         [&] { return headOnly(201, 1); }},
        {"SendGodMode off", [](CCountry& c) { c.SendGodMode(0); },
         [&] { return headOnly(202, 1); }},
        {"SendGetColonist", [](CCountry& c) { c.SendGetColonist(3); },
         [&] { return headOnly(88, 3); }},
        {"SendGetColonist of none", [](CCountry& c) { c.SendGetColonist(0); },
         [&] { return headOnly(88, 0); }},
        {"SendGetDiplomat", [](CCountry& c) { c.SendGetDiplomat(1); },
         [&] { return headOnly(90, 1); }},
        {"SendGetMerchant", [](CCountry& c) { c.SendGetMerchant(2); },
         [&] { return headOnly(89, 2); }},
        {"SendChangeTolerance",
         [](CCountry& c) {
             c.SendChangeTolerance({1.9f, -1.9f, 0.0f, 255.7f, -128.2f, 300.0f,
                                    std::numeric_limits<float>::quiet_NaN(), 1e20f});
         },
         [] {
             // Each value is cut toward zero and its low byte kept: 1.9 gives 1, -1.9 gives -1 or
             // FF, and 300 gives 300 - 256 = 44. Converting NaN or 1e20 directly to an integer is
             // undefined in C++, so their results, 0 and FF, are pinned down too.
             return std::vector<Expected>{{Post::ExecuteRequest, Msg(32, 264, g_economyRequestsId)
                                                                     .U32(20, 1)
                                                                     .U8(24, 1)
                                                                     .U8(25, 0xFF)
                                                                     .U8(26, 0)
                                                                     .U8(27, 255)
                                                                     .U8(28, 0x80)
                                                                     .U8(29, 300 & 0xFF)
                                                                     .U8(30, 0)
                                                                     .U8(31, 0xFF)}};
         }},
        {"SendChangeReligion", [](CCountry& c) { c.SendChangeReligion(5); },
         [] {
             return std::vector<Expected>{
                 {Post::ExecuteRequest, Msg(28, 266, g_economyRequestsId).U32(20, 1).U32(24, 5)}};
         }},
        {"SendCancelConstruction", [](CCountry& c) { c.SendCancelConstruction(9, 10); },
         [] {
             return std::vector<Expected>{{Post::ExecuteAndSendEvent,
                                           Msg(28, 280, g_unitRequestsId).U32(20, 9).U32(24, 10)}};
         }},
        {"SendStartBuildImprovement", [](CCountry& c) { c.SendStartBuildImprovement(17, 2); },
         [] {
             // The improvement's id is the first one the sender draws, read here before the sender
             // runs.
             const ObjectId improvement = NewId(1);
             return std::vector<Expected>{{Post::PostRequestNow, Msg(40, 283, g_economyRequestsId)
                                                                     .U32(20, 17)
                                                                     .U32(24, 2)
                                                                     .U32(28, improvement.type)
                                                                     .U32(32, improvement.number)
                                                                     .U32(36, 1)}};
         }},
    };

    for (const Case& c : cases) {
        for (const bool client : {false, true}) {
            SCOPED_TRACE(c.name + (client ? " on a client" : " on the host"));
            Reset();
            // Set before the expectation is worked out, because several expectations ask IsHost()
            // and differ by role.
            session.m_isHost = client ? 0 : 1;
            // Must come before the sender runs, since the ids it predicts are read from counters
            // that the sender advances.
            const std::vector<Expected> expected = c.expect();
            // Some expectations use the generator themselves, so it is seeded after them.
            // Otherwise the sender would continue their sequence and roll differently.
            GameSrand(kSeed);

            c.send(*g_countries[1]);

            // Run at once: what reached the receivers and what went out.
            std::vector<Delivery> now = std::move(g_delivered);
            // A vector that has been moved from is valid but its content is not specified, so it
            // is emptied before the next stage adds to it.
            g_delivered.clear();
            // Messages to be sent are gathered until a flush. Flushing here, before the ready list
            // runs, keeps what was sent at once apart from what the queued messages send later.
            g_scheduler.FlushSend();
            std::vector<Bytes> sentNow = std::move(sent);
            sent.clear();

            // Queued: ready list first, then the dated messages.
            struct Queued {
                Bytes bytes;
                uint8_t send, local;
            };
            std::vector<Queued> queued;
            // Looks at the waiting messages without running them, so their bytes and flags are
            // seen as they were posted.
            g_scheduler.ForEachEvent([&](COVEvent* e) {
                const COVEventData& p = e->Payload();
                queued.push_back(
                    {Bytes(p.Bytes(), p.Bytes() + p.Size()), e->GetSendFlag(), e->GetLocalFlag()});
            });
            // Takes off at most one for the heap. This holds as long as no case posts two dated
            // messages; one that did would need a real count here.
            const size_t readyCount = g_scheduler.GetCount() - (g_scheduler.IsHeapEmpty() ? 0 : 1);
            // Runs the ready list only. A dated message stays on the heap, and the next Reset
            // throws it away.
            while (!g_scheduler.IsReadyEmpty())
                g_scheduler.RunOne();
            std::vector<Delivery> later = std::move(g_delivered);
            g_delivered.clear();
            g_scheduler.FlushSend();

            std::vector<Delivery> wantNow, wantLater;
            std::vector<Bytes> wantSentNow, wantSentLater;
            std::vector<Queued> wantQueued, wantHeap;
            for (const Expected& e : expected) {
                const Effect effect = EffectOf(e.post, client);
                const Delivery delivery{e.msg.Receiver(), e.msg.bytes, effect.send, effect.local};
                // A client sends a request the host may refuse alone: it runs
                // there when the host's copy comes back.
                const uint32_t type = static_cast<uint32_t>(e.msg.bytes.at(0)) |
                                      static_cast<uint32_t>(e.msg.bytes.at(1)) << 8;
                // Applies only to a message that is both sent and run locally, and whose type has
                // a row in the player table saying the sender does not run it. The row is checked
                // for null before it is read.
                const bool held = client && effect.send && effect.local && GetPlayerTypeRow(type) &&
                                  !GetPlayerTypeRow(type)->senderRuns;
                // A host's type is neither sent nor run on a client.
                const bool refused = effect.send && !MaySendFromHere(type);
                // A message that ran at once appears in no queue, so this branch ends with
                // continue. Being held takes away the local run but not the sending, while being
                // refused takes away both.
                if (effect.where == Where::Now) {
                    if (effect.local && !held && !refused)
                        wantNow.push_back(delivery);
                    if (effect.send && !refused)
                        wantSentNow.push_back(StampedToday(e.msg));
                    continue;
                }
                (effect.where == Where::Ready ? wantQueued : wantHeap)
                    .push_back({e.msg.bytes, effect.send, effect.local});
                // A message that is held or refused has still been listed as queued just above.
                // The difference shows only when it is run, so it is applied here to the later
                // deliveries and sends.
                if (effect.where == Where::Ready) {
                    if (effect.local && !held && !refused)
                        wantLater.push_back(delivery);
                    if (effect.send && !refused)
                        wantSentLater.push_back(StampedToday(e.msg));
                }
            }
            // Taken before the dated messages are appended, which puts the expectations in the
            // order ForEachEvent visits: the ready list, then the heap.
            const size_t wantReady = wantQueued.size();
            wantQueued.insert(wantQueued.end(), wantHeap.begin(), wantHeap.end());

            const auto sameDeliveries = [](const std::vector<Delivery>& got,
                                           const std::vector<Delivery>& want) {
                // An ASSERT returns from this lambda only. A wrong number of deliveries skips the
                // loop, which would index past the shorter list, while the checks after the call
                // still run.
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    SCOPED_TRACE("message " + std::to_string(i));
                    EXPECT_EQ(got[i].via, want[i].via);
                    EXPECT_EQ(got[i].bytes, want[i].bytes);
                    EXPECT_EQ(got[i].send, want[i].send);
                    EXPECT_EQ(got[i].local, want[i].local);
                }
            };
            sameDeliveries(now, wantNow);
            EXPECT_EQ(sentNow, wantSentNow);
            EXPECT_EQ(readyCount, wantReady);
            // Here the ASSERT stands in the test body, so a mismatch ends the whole test, with the
            // remaining cases not run.
            ASSERT_EQ(queued.size(), wantQueued.size());
            for (size_t i = 0; i < queued.size(); ++i) {
                SCOPED_TRACE("queued " + std::to_string(i));
                EXPECT_EQ(queued[i].bytes, wantQueued[i].bytes);
                EXPECT_EQ(queued[i].send, wantQueued[i].send);
                EXPECT_EQ(queued[i].local, wantQueued[i].local);
            }
            sameDeliveries(later, wantLater);
            // The first flush was moved out and cleared earlier, so this list holds just what the
            // ready messages sent.
            EXPECT_EQ(sent, wantSentLater);
        }
    }
}

TEST_F(SendersTest, ExpiringConstructionJoinsTheProvinceListFirst) {
    CProvince* province = GetProvince(17);
    ASSERT_NE(province, nullptr);
    // Provinces are not made by this fixture, so the list is emptied first and the count below can
    // be exact.
    province->GetConstructions().Clear();
    ScheduleExpireConstruction(1, 7, 17, kDue);
    // The order is in the province's list as soon as the call returns, although its expiry is
    // still waiting in the scheduler.
    EXPECT_EQ(province->GetConstructions().GetCount(), 1u);
    // No order is made for a province that does not exist, and no expiry
    // is posted for it.
    EXPECT_EQ(ScheduleExpireConstruction(1, 7, 5000, kDue), nullptr);
    // Still the expiry of the first order alone. SetUp leaves the scheduler empty, so a second
    // message could only come from the call for the missing province.
    EXPECT_EQ(g_scheduler.GetCount(), 1u);
    province->GetConstructions().Clear();
}

TEST_F(SendersTest, InTheTutorialEveryJourneySucceeds) {
    // The tutorial is played alone: this machine rolls its journeys.
    session.m_isHost = 1;
    // The tutorial flag is read from a global, so it is put in place just for the three calls and
    // removed before the first check. A failing ASSERT then cannot leave it set for later tests.
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    g_scenarioInfo->tutorial = true;
    // The same arguments as the colonist in the table that fails and meets the natives. In the
    // tutorial the negative chances of all three journeys must not matter.
    g_countries[1]->SendColonist(17, kTravel, -1, 100);
    g_countries[1]->SendTrader(17, kTravel, -1, 100);
    g_countries[1]->SendMerchant(17, 5, 120, kTravel, -50);
    g_scenarioInfo.reset();
    EXPECT_TRUE(g_scheduler.IsEmpty()); // no native attack
    ASSERT_EQ(g_delivered.size(), 3u);
    // The first two journeys carry their success at +52. The merchant's longer message has it at
    // +60.
    EXPECT_EQ(g_delivered[0].bytes.at(52), 1);
    EXPECT_EQ(g_delivered[1].bytes.at(52), 1);
    EXPECT_EQ(g_delivered[2].bytes.at(60), 1);
}

TEST_F(SendersTest, APeaceOfferArrivesWholeAndNamesItsSender) {
    // As a client, so that the request goes out to the network instead of being run by the local
    // dispatcher.
    session.m_isHost = 0;
    std::array<uint32_t, 16> terms{};
    // Marks the last term, which fills bytes 96 to 99 of the payload. If the message were cut
    // short at the end, this is the value that would be lost.
    terms[15] = 0xA5A5A5A5;
    g_countries[1]->SendCreatePeaceOffer(2, terms);
    g_scheduler.FlushSend();
    ASSERT_EQ(sent.size(), 1u);
    // Puts back the four head bytes that the fixture's send function cut off. The length counts
    // the payload and 2, so 100 bytes give 102, and the other two head bytes are zero.
    Bytes block = {static_cast<uint8_t>((sent[0].size() + 2) & 0xFF),
                   static_cast<uint8_t>((sent[0].size() + 2) >> 8), 0, 0};
    block.insert(block.end(), sent[0].begin(), sent[0].end());
    const std::unique_ptr<COVEvent> received = ReceiveEvent(block.data(), block.size());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->GetPayloadSize(), 100u);
    EXPECT_EQ(received->Payload().Get(COVPeaceOfferEvent::kTerms[15]), 0xA5A5A5A5u);
    EXPECT_EQ(received->GetExtraId(), kOwn);
}

} // namespace
