// The country's handlers of game events and missions, lost battles and
// sieges, the change of religion, improvements and cancelled
// constructions, white peace, merged wars and new peace offers, and the
// interface sounds of the handlers, each driven through a message handed
// to the country on the host (or a client).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Ledger.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryMissions.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "tests/country/EconomyFixture.h"
#include "tests/engine/DirectSoundSupport.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/GameNotices.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

// The tests build on provinces 640 to 643. ResetProvinces cleans only these four, so a test that
// changes another province has to restore it itself.
constexpr int32_t kFirstProvince = 640;
constexpr int32_t kProvinces = 4;
// Indices into m_baseVp.values: lost battles and sieges count under 2, missions under 6.
constexpr uint32_t kBattle = 2;
constexpr uint32_t kMissions = 6;

// Filled by the notice hook that SetUp installs. It grows over all rows of a test unless the test
// clears it, so some tests read only its last entry.
std::vector<GameNotice> g_notices;

// The missions and game events of the test, standing in for the game
// dialogs' objects.
struct FakeMissions {
    // An id that is not in this map is a mission nobody knows: findMission then returns false and
    // leaves the facts as they were.
    std::map<uint32_t, MissionFacts> missions; // by id number
    std::map<uint32_t, CDate> deadlines;
    std::vector<uint32_t> deleted;
    // What requestMission returns. The values in offered are handed over even when this is false,
    // so a handler has to go by the return value and not by what was filled in.
    bool offer = false;
    MissionValues offered;
    std::vector<std::pair<uint32_t, MissionValues>> taken; // country, values
    std::map<uint32_t, GameEventFacts> events;             // by id number
};
// The hooks capture nothing and reach the running test's records through this pointer. It is null
// outside a test.
FakeMissions* g_fake = nullptr;

// The host's requests (their type and first alliance value), recorded in
// place of the request dispatcher above the countries.
std::vector<std::pair<uint32_t, uint32_t>> g_requests;
class RequestRecorder : public CEventHandler {
public:
    int HandleEvent(COVEvent& event) override {
        g_requests.emplace_back(event.GetType(), event.Payload().Get(COVAllianceEvent::kFirst));
        return EVENT_CONSUMED;
    }
};
RequestRecorder g_requestRecorder;

// Replaces the notice and mission hooks and the sound with recorders, hands messages straight to a
// country and then looks at the country, the provinces, the queue and the records. Many tests run
// a table of cases within one fixture, so they delete the countries and clear the controllers
// themselves after each row.
class EventHandlersTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Battle and mission points are checked below, so the option is on; g_config exists only
        // after the base SetUp.
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
        g_alliances.clear();
        g_wars.clear();
        g_peaceOffers.clear();
        g_notices.clear();
        g_requests.clear();
        // Both hook tables are saved whole before any entry is replaced, so that TearDown can give
        // the suites that follow the hooks they would have had.
        m_notices = g_gameNotices;
        m_missions = g_countryMissions;
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        g_fake = &fake;
        g_countryMissions.findMission = [](const ObjectId& id, MissionFacts& facts) {
            const auto found = g_fake->missions.find(id.number);
            if (found == g_fake->missions.end())
                return false;
            facts = found->second;
            return true;
        };
        g_countryMissions.setDeadline = [](const ObjectId& id, const CDate& date) {
            g_fake->deadlines[id.number] = date;
        };
        // Only the kind is taken from the call, everything else from offered, so a test can tell
        // that the kind asked for travels on into the message.
        g_countryMissions.requestMission = [](CCountry&, int32_t kind, MissionValues& values) {
            values = g_fake->offered;
            values.kind = kind;
            return g_fake->offer;
        };
        g_countryMissions.takeMission = [](CCountry& country, const MissionValues& values) {
            g_fake->taken.emplace_back(country.GetNumber(), values);
            return true;
        };
        g_countryMissions.deleteMission = [](const ObjectId& id) {
            g_fake->deleted.push_back(id.number);
        };
        g_countryMissions.findGameEvent = [](const ObjectId& id, GameEventFacts& facts) {
            const auto found = g_fake->events.find(id.number);
            if (found == g_fake->events.end())
                return false;
            facts = found->second;
            return true;
        };
        g_sound = &sound;
        ResetProvinces();
    }
    // The provinces are reset while the countries still exist, since PlaceCity left them pointing
    // at their owners; the base TearDown deletes the countries afterwards. g_sound and g_fake
    // point into this fixture and are cleared before it goes.
    void TearDown() override {
        g_sound = nullptr;
        FreeTerritories();
        ResetProvinces();
        g_countryMissions = m_missions;
        g_gameNotices = m_notices;
        g_fake = nullptr;
        g_peaceOffers.clear();
        g_wars.clear();
        g_alliances.clear();
        EconomyTest::TearDown();
    }

    // Runs in SetUp, in TearDown and between the rows that build something, because provinces
    // belong to the map and keep their cities and orders from row to row. Terrain 0 makes all four
    // land.
    static void ResetProvinces() {
        for (int32_t id = kFirstProvince; id < kFirstProvince + kProvinces; ++id) {
            CProvince& province = *GetProvince(id);
            province.ResetForGame();
            province.GetConstructions().Clear();
            province.terrain = 0;
            province.name = "Province " + std::to_string(id);
        }
    }

    // The province takes ownership of the city; the country's list and the returned pointer only
    // refer to it, so neither may be used after the province gets another city or is reset.
    static CCity* PlaceCity(CCountry& country, int32_t id, float population) {
        CProvince& province = *GetProvince(id);
        province.SetOwner(&country);
        province.SetControllerField(&country);
        auto city = std::make_unique<CCity>();
        city->SetProvinceId(id);
        city->SetPopulation(population);
        CCity* placed = city.get();
        province.SetCity(std::move(city));
        country.m_cities.AddTail(placed);
        return placed;
    }

    // Country n played by a human at this machine.
    CCountry& MakeHuman(uint32_t n) {
        // The controller is set before the country is made, so it counts as human from the start.
        // Deleting the country does not clear the entry: a later computer's country of the same
        // number needs g_countryController filled with 0 first.
        g_countryController[n] = 1;
        return Make(n);
    }

    // Calls the country's handler at once, past the scheduler. Whatever the handler posts stays
    // queued until a test reads it, sends it on or runs the scheduler.
    static int Send(CCountry& country, COVEvent& event) { return country.HandleMessage(event); }

    static float Points(const CCountry& country, uint32_t category) {
        return country.m_baseVp.values[category];
    }
    // The relation has a direction: this is how a sees b, and b's view of a is a separate value.
    static float Relation(uint32_t a, uint32_t b) {
        return CountryOfNumber(a)->m_diplomacy.GetRelation(b)->GetValue();
    }

    static std::vector<int32_t> NoticeKinds() {
        std::vector<int32_t> kinds;
        for (const GameNotice& notice : g_notices)
            kinds.push_back(notice.type);
        return kinds;
    }

    // The queued messages of the type.
    std::vector<COVEvent*> QueuedOfType(uint32_t type) const {
        // The events found are the queue's own and not copies, so they have to be read before the
        // scheduler is cleared.
        std::vector<COVEvent*> found;
        for (COVEvent* event : Queued())
            if (event->GetType() == type)
                found.push_back(event);
        return found;
    }

    // Builds the mission messages alike for activation, completion and failure. Only an activation
    // also carries the day the mission was taken, here today.
    static COVDataEvent MissionMessage(uint32_t type, const CCountry& country, uint32_t mission) {
        COVDataEvent event(type, country.GetId());
        event.Payload().Set(MissionPayload::kMission, ObjectId(4712, mission));
        event.Payload().Set(MissionPayload::kCountry, country.GetId());
        if (type == EVT_MISSION_ACTIVATED)
            event.Payload().Set(MissionPayload::kTaken, GetGameDate());
        return event;
    }

    // A war of the attackers against the defenders, everyone at war with
    // everyone of the other side.
    CWar& War(std::vector<uint32_t> attackers, std::vector<uint32_t> defenders, uint32_t number) {
        // Takes three numbers in a row: 500 names the war, 501 its attacking side and 502 its
        // defending side. Two wars in one test need numbers at least three apart. All countries
        // named must exist already.
        auto war = std::make_unique<CWar>();
        war->id = ObjectId(4712, number);
        war->attackers = std::make_unique<CAlliance>();
        war->attackers->Init();
        war->attackers->type = ALLIANCE_WAR_SIDE;
        war->attackers->id = ObjectId(4712, number + 1);
        war->attackers->participants = attackers;
        war->defenders = std::make_unique<CAlliance>();
        war->defenders->Init();
        war->defenders->type = ALLIANCE_WAR_SIDE;
        war->defenders->id = ObjectId(4712, number + 2);
        war->defenders->participants = defenders;
        for (uint32_t a : attackers)
            for (uint32_t d : defenders) {
                // SetAtWarWith is called on both countries, so that each side of the pair holds
                // its own mark of the war.
                CountryOfNumber(a)->SetAtWarWith(d);
                CountryOfNumber(d)->SetAtWarWith(a);
            }
        // The list holds pointers, so the reference returned stays good when a second war is
        // added. The status is derived again only after the war is in the list, because it is
        // built from what is there.
        g_wars.push_back(std::move(war));
        RebuildDiplomaticStatus();
        return *g_wars.back();
    }

    FakeMissions fake;
    soundtest::RecordingOutput output;
    soundtest::CountingSound sound;
    GameNoticeHooks m_notices;
    CountryMissionHooks m_missions;
};

// --- game events ---

// Random and historical events tell the player at this machine and are
// archived with the message's date; another kind, or an unknown event, is
// neither told nor archived; a computer's country archives silently.
TEST_F(EventHandlersTest, GameEventIsToldByItsKindAndArchived) {
    // The rows run in one fixture; human says whether the country is played here, and archived
    // whether the event must end up in its history.
    struct Case {
        const char* name;
        int32_t kind; // 0: no such event
        bool human;
        std::vector<int32_t> notices;
        bool archived;
    };
    const Case cases[] = {
        {"random", 1, true, {4}, true},     {"historical", 2, true, {6}, true},
        {"other kind", 3, true, {}, false}, {"unknown", 0, true, {}, false},
        {"computer's", 1, false, {}, true},
    };
    // A date of its own, apart from the game's, so that the archive can be seen to take the
    // message's due date and not today.
    CDate due(3, 4, 1560);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_notices.clear();
        fake.events.clear();
        // Kind 0 leaves the map empty, so findGameEvent fails for event 21, as for an event nobody
        // knows.
        if (c.kind != 0)
            fake.events[21] = GameEventFacts{c.kind, "Plague", "The plague strikes", "-2"};
        CCountry& country = c.human ? MakeHuman(3) : Make(3);
        COVDataEvent event(EVT_EXECUTE_EVENT, country.GetId());
        event.SetDueDate(due);
        event.Payload().Set(ExecuteEventPayload::kEvent, ObjectId(7, 21));
        event.Payload().Set(ExecuteEventPayload::kSubject, country.GetId());
        Send(country, event);
        EXPECT_EQ(NoticeKinds(), c.notices);
        if (!c.notices.empty()) {
            EXPECT_EQ(g_notices[0].values,
                      (std::vector<NoticeArg>{"Plague", "The plague strikes", "-2"}));
        }
        // The whole archive is compared, so a second entry would fail as well as one that is
        // absent.
        std::vector<DatedId> archived;
        country.m_archivedEvents.ForEach([&archived](DatedId entry) { archived.push_back(entry); });
        const std::vector<DatedId> expected =
            c.archived ? std::vector<DatedId>{{due, ObjectId(7, 21)}} : std::vector<DatedId>{};
        EXPECT_EQ(archived, expected);
        DeleteAllCountries();
        // The last row needs country 3 run by the computer, but the rows before it made 3 human,
        // and deleting the country does not undo that.
        g_countryController.fill(0);
    }
}

// --- missions ---

TEST_F(EventHandlersTest, ActivatedMissionRunsForItsDurationInAFreeSlot) {
    CCountry& country = Make(4);
    // Kind 2, a duration of six months and one day, a reward of 10 points and a penalty of 4; the
    // test of ended missions shows which number is which.
    fake.missions[31] = MissionFacts{2, CDate(0, 6, 1), 10.0f, 4.0f, "", ""};
    // An activation is accepted only for a mission in the country's archived list, which holds its
    // offers. Without this entry the message would change nothing.
    CCountry::AddDatedEntry(country.m_archivedMissions, ObjectId(4712, 31));
    COVDataEvent event = MissionMessage(EVT_MISSION_ACTIVATED, country, 31);
    Send(country, event);
    EXPECT_EQ(fake.deadlines[31], GetGameDate().Plus(CDate(0, 6, 1)));
    EXPECT_EQ(country.m_activeMissionCount, 1u);
    EXPECT_EQ(country.m_activeMissionIds[0], ObjectId(4712, 31));

    // Whatever day the message names (one long past, one far ahead, none):
    // the deadline counts from today, the day the host carries the
    // activation out and every machine with it.
    const struct {
        uint32_t mission;
        std::optional<CDate> taken;
    } days[] = {{32, CDate(3, 1, 1500)}, {33, CDate(1, 1, 9999)}, {34, std::nullopt}};
    // Each round activates one more mission beside 31, checks two in all and takes the new one out
    // again. Without that removal the third round would find no free slot.
    for (const auto& day : days) {
        fake.missions[day.mission] = MissionFacts{3, CDate(0, 6, 1), 10.0f, 4.0f, "", ""};
        CCountry::AddDatedEntry(country.m_archivedMissions, ObjectId(4712, day.mission));
        COVDataEvent named(EVT_MISSION_ACTIVATED, country.GetId());
        named.Payload().Set(MissionPayload::kMission, ObjectId(4712, day.mission));
        named.Payload().Set(MissionPayload::kCountry, country.GetId());
        if (day.taken)
            named.Payload().Set(MissionPayload::kTaken, *day.taken);
        Send(country, named);
        EXPECT_EQ(fake.deadlines[day.mission], GetGameDate().Plus(CDate(0, 6, 1))) << day.mission;
        EXPECT_EQ(country.m_activeMissionCount, 2u);
        country.RemoveActiveMission(ObjectId(4712, day.mission));
    }

    // A mission nobody knows takes no slot.
    COVDataEvent unknown = MissionMessage(EVT_MISSION_ACTIVATED, country, 99);
    Send(country, unknown);
    EXPECT_EQ(country.m_activeMissionCount, 1u);
}

// A client's player takes a mission when the host hands the acceptance back,
// so that every machine takes it at one moment of the host's game: the
// client only sends it; the host carries out a received one and queues a
// copy for its sender alone, among its other copies; its own goes to all.
TEST_F(EventHandlersTest, AMissionTakenOnAClientRunsThereWhenTheHostHandsItBack) {
    // Goes through three situations with one country: the client's own wish, the same wish
    // received by the host, and the host's own wish. The scheduler is cleared before each, so
    // every check sees only the copies of its own step.
    CCountry& country = Make(4);
    fake.missions[31] = MissionFacts{2, CDate(0, 6, 1), 10.0f, 4.0f, "", ""};
    fake.missions[32] = MissionFacts{2, CDate(0, 6, 1), 10.0f, 4.0f, "", ""};
    CCountry::AddDatedEntry(country.m_archivedMissions, ObjectId(4712, 31));
    CCountry::AddDatedEntry(country.m_archivedMissions, ObjectId(4712, 32));
    // Lists the type and addressee of each copy waiting to be sent. An event that is no
    // COVNetEvent has no addressee and shows as 999, so it cannot pass for one of the expected
    // copies.
    const auto sent = [] {
        std::vector<std::pair<uint32_t, uint32_t>> copies; // type, addressee
        g_scheduler.ForEachSend([&](const COVEvent& event) {
            const auto* copy = dynamic_cast<const COVNetEvent*>(&event);
            copies.emplace_back(event.GetType(), copy ? copy->GetAddressee() : 999u);
        });
        return copies;
    };
    using Copies = std::vector<std::pair<uint32_t, uint32_t>>;

    BecomeClient();
    g_scheduler.Clear();
    // On the client the call only queues the request. The slot stays free until the host's answer
    // comes, which keeps all machines in step.
    country.ActivateMission(ObjectId(4712, 31));
    EXPECT_EQ(country.m_activeMissionCount, 0u);
    EXPECT_EQ(sent(), (Copies{{EVT_MISSION_ACTIVATED, COVEvent::kMadeHere}}));

    m_session.m_isHost = 1;
    g_scheduler.Clear();
    COVDataEvent received = MissionMessage(EVT_MISSION_ACTIVATED, country, 31);
    // Marks the message as come from machine 7, so the host treats it as a client's request and
    // not as its own.
    received.SetNetSender(7);
    Send(country, received);
    EXPECT_EQ(country.m_activeMissionCount, 1u);
    // The copy back to its sender is the host's carried request's, made as
    // the host carries it out (net/NetEvent.cpp), not the handler's.
    EXPECT_EQ(sent(), Copies{});

    g_scheduler.Clear();
    // The host needs no answer: it takes the mission at once, filling the second slot, and queues
    // a copy of the news.
    country.ActivateMission(ObjectId(4712, 32));
    EXPECT_EQ(country.m_activeMissionCount, 2u);
    EXPECT_EQ(sent(), (Copies{{EVT_MISSION_ACTIVATED, COVEvent::kMadeHere}}));
}

// The host takes up only a mission on offer to the country that sends the
// acceptance, and only into a free slot: a forged acceptance of another
// country's offer, of a current mission or of a fourth one changes nothing,
// neither the sender's slots nor the offers nor the mission's deadline.
TEST_F(EventHandlersTest, AnAcceptanceOfAMissionNotOfferedToTheSenderChangesNothing) {
    // Each row breaks one condition. In the first three there is a free slot but mission 32, 33 or
    // 34 is not on offer to country 4; in the last one 31 is on offer but 33, 41 and 42 fill the
    // slots.
    struct Case {
        const char* name;
        uint32_t mission;
        bool threeCurrent;
    };
    const Case cases[] = {
        {"another country's offer", 32, false},
        {"a current mission", 33, false},
        {"no offer at all", 34, false},
        {"an offer beyond three current missions", 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.deadlines.clear();
        // All six missions are known, so no row is refused just because findMission does not find
        // its mission.
        for (uint32_t id : {31u, 32u, 33u, 34u, 41u, 42u})
            fake.missions[id] = MissionFacts{2, CDate(0, 6, 1), 10.0f, 4.0f, "", ""};
        CCountry& sender = Make(4);
        CCountry& other = Make(5);
        CCountry::AddDatedEntry(sender.m_archivedMissions, ObjectId(4712, 31));
        CCountry::AddDatedEntry(other.m_archivedMissions, ObjectId(4712, 32));
        sender.AddActiveMission(ObjectId(4712, 33));
        if (c.threeCurrent) {
            sender.AddActiveMission(ObjectId(4712, 41));
            sender.AddActiveMission(ObjectId(4712, 42));
        }
        // Copies of the slots and their count are taken before the message, since the checks
        // compare the whole array and not only the number of missions.
        const auto slots = sender.m_activeMissionIds;
        const uint32_t count = sender.m_activeMissionCount;

        COVDataEvent forged = MissionMessage(EVT_MISSION_ACTIVATED, sender, c.mission);
        Send(sender, forged);

        EXPECT_EQ(sender.m_activeMissionCount, count);
        EXPECT_EQ(sender.m_activeMissionIds, slots);
        EXPECT_EQ(other.m_activeMissionCount, 0u);
        // An entry here would mean that the handler set a deadline before it refused the mission.
        EXPECT_TRUE(fake.deadlines.empty());
        EXPECT_EQ(sender.m_archivedMissions.GetCount(), 1u);
        EXPECT_EQ(other.m_archivedMissions.GetCount(), 1u);
        DeleteAllCountries();
    }
}

// A mission that ends counts its reward or penalty, leaves its slot and is
// deleted on every machine; only the host asks for the next one of its kind.
TEST_F(EventHandlersTest, EndedMissionIsDeletedEverywhereButReplacedOnlyByTheHost) {
    // points is the expected change: the reward of 10 counts as it is, while the penalty is held
    // as 4 and counted as -4.
    struct Case {
        const char* name;
        uint32_t type;
        bool client;
        float points;
    };
    const Case cases[] = {
        {"completed on the host", EVT_MISSION_COMPLETED, false, 10.0f},
        {"failed on the host", EVT_MISSION_FAILED, false, -4.0f},
        {"completed on a client", EVT_MISSION_COMPLETED, true, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing in the loop turns the machine back into a host, so a client's row has to come
        // after all the host's rows.
        if (c.client)
            BecomeClient();
        g_scheduler.Clear();
        fake.deleted.clear();
        fake.missions[31] = MissionFacts{7, CDate(0, 6, 1), 10.0f, 4.0f, "", ""};
        CCountry& country = Make(4);
        // The mission goes straight into a slot, without an offer or an activation, since only its
        // end is looked at here.
        country.AddActiveMission(ObjectId(4712, 31));
        COVDataEvent event = MissionMessage(c.type, country, 31);
        Send(country, event);
        EXPECT_FLOAT_EQ(Points(country, kMissions), c.points);
        EXPECT_EQ(country.m_activeMissionCount, 0u);
        EXPECT_EQ(fake.deleted, std::vector<uint32_t>{31});
        const std::vector<COVEvent*> requests = QueuedOfType(EVT_REQUEST_NEW_MISSION);
        if (c.client) {
            EXPECT_TRUE(requests.empty());
        } else {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0]->GetReceiver(), country.GetId());
            // The mission had kind 7, and the host asks for another of the same kind. The kind has
            // to be read before the mission is deleted.
            EXPECT_EQ(requests[0]->Payload().Get(RequestMissionPayload::kKind), 7);
        }
        DeleteAllCountries();
    }
}

// Follows a mission through two messages: the request, which asks the table and posts the result,
// and the posted message, which has the mission taken. Nothing is taken on the request itself.
TEST_F(EventHandlersTest, NewMissionFromTheTableIsPostedToAllMachinesAndTaken) {
    CCountry& country = Make(6);
    fake.offer = true;
    fake.offered.goals = {640, 2, 90};
    fake.offered.date = CDate(1, 1, 1600);
    fake.offered.id = ObjectId(4712, 55);
    COVDataEvent request(EVT_REQUEST_NEW_MISSION, country.GetId());
    request.Payload().Set(RequestMissionPayload::kKind, 3);
    Send(country, request);
    const std::vector<COVEvent*> taken = QueuedOfType(EVT_UNNAMED_191);
    ASSERT_EQ(taken.size(), 1u);
    // The send flag is what carries the message to the other machines too. The payload holds the
    // kind from the request and the goals and id from the offer, so a machine needs no table of
    // its own to take the mission.
    EXPECT_EQ(taken[0]->GetSendFlag(), 1);
    const COVEventData& payload = taken[0]->Payload();
    EXPECT_EQ(payload.Get(MissionTakenPayload::kKind), 3);
    EXPECT_EQ(payload.Get(MissionTakenPayload::kGoals[2]), 90u);
    EXPECT_EQ(payload.Get(MissionTakenPayload::kMission), ObjectId(4712, 55));
    EXPECT_EQ(payload.Get(MissionTakenPayload::kCountry), 6u);

    // The message, when it runs, hands the values to the mission and files
    // the mission in the country's history.
    Send(country, *taken[0]);
    ASSERT_EQ(fake.taken.size(), 1u);
    EXPECT_EQ(fake.taken[0].first, 6u);
    EXPECT_EQ(fake.taken[0].second.goals, (std::array<uint32_t, 3>{640, 2, 90}));
    std::vector<DatedId> history;
    country.m_archivedMissions.ForEach([&history](DatedId entry) { history.push_back(entry); });
    // The history entry bears today's date. It is also what makes the mission an offer that the
    // country can later activate.
    EXPECT_EQ(history, (std::vector<DatedId>{{GetGameDate(), ObjectId(4712, 55)}}));

    // No mission from the table, or a kind outside 0..10: nothing is posted.
    g_scheduler.Clear();
    // Each refusal has one cause: first a valid kind 3 with no mission from the table, then a
    // mission on offer but kind 11, one past the last.
    fake.offer = false;
    Send(country, request);
    fake.offer = true;
    request.Payload().Set(RequestMissionPayload::kKind, 11);
    Send(country, request);
    EXPECT_TRUE(QueuedOfType(EVT_UNNAMED_191).empty());
}

// --- lost battles and sieges ---

TEST_F(EventHandlersTest, LostBattleCostsPointsAndSoundsByTheSea) {
    struct Case {
        const char* name;
        bool scores;
        bool sea;
        bool human;
        float points;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {
        {"scored on land", true, false, true, -3.0f, {17}},
        {"unscored at sea", false, true, true, -0.5f, {19}},
        {"computer's", true, true, false, -3.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& country = c.human ? MakeHuman(2) : Make(2);
        GetProvince(kFirstProvince)->terrain = c.sea ? kFirstSeaProvinceType : 0;
        // The recorder keeps the sounds of all rows, so the test notes how many there were and
        // compares only those added since.
        const size_t before = sound.Plays().size();
        COVProvinceBattleEvent event(EVT_PROVBATTLELOST, country.GetId(), {5});
        event.Payload().Set(COVCountedEvent::kFirstValue, static_cast<uint32_t>(kFirstProvince));
        event.Payload().Set(COVCountedEvent::kSecondValue, c.scores ? 1u : 0u);
        Send(country, event);
        EXPECT_FLOAT_EQ(Points(country, kBattle), c.points);
        const std::vector<uint32_t> plays = sound.Plays();
        EXPECT_EQ(
            std::vector<uint32_t>(plays.begin() + static_cast<ptrdiff_t>(before), plays.end()),
            c.sounds);
        DeleteAllCountries();
        g_countryController.fill(0);
    }
}

// The size that counts is that of the city in the province, which belongs to country 3, not to the
// loser. A city of level 2, for instance, would cost 3 points. The expectation asks the city for
// its level and so holds whatever level 12000 people give.
TEST_F(EventHandlersTest, LostSiegeCostsTheCitySizeAndOne) {
    CCountry& loser = Make(2);
    CCountry& owner = Make(3);
    const CCity* city = PlaceCity(owner, kFirstProvince, 12000.0f);
    COVProvinceBattleEvent event(EVT_PROVSIEGELOST, loser.GetId(), {3});
    event.Payload().Set(COVCountedEvent::kFirstValue, static_cast<uint32_t>(kFirstProvince));
    Send(loser, event);
    EXPECT_FLOAT_EQ(Points(loser, kBattle), -(static_cast<float>(city->GetSizeLevel()) + 1.0f));

    // A province outside the map changes nothing.
    event.Payload().Set(COVCountedEvent::kFirstValue, 5000u);
    Send(loser, event);
    EXPECT_FLOAT_EQ(Points(loser, kBattle), -(static_cast<float>(city->GetSizeLevel()) + 1.0f));
}

// --- religion ---

// A catholic country turning protestant: co-religionists of its old faith
// (the counter-reformed among them) cool by 100, those of the new faith
// warm by 50, the rest stay; it leaves the alliances it shares with
// catholics; it takes 25 a province; its tolerances become protestant.
TEST_F(EventHandlersTest, ReligionChangeMovesRelationsByFaith) {
    // change is expected in both directions, from country 10 to the other and back.
    struct Other {
        uint32_t number;
        uint32_t religion;
        float change;
    };
    const Other others[] = {{11, RELIGION_CATHOLIC, -100.0f},
                            {12, RELIGION_COUNTERREFORM, -100.0f},
                            {13, RELIGION_PROTESTANT, 50.0f},
                            {14, RELIGION_ORTHODOX, 0.0f}};
    // The request recorder takes the dispatcher's place for this test alone. The old one is put
    // back before the first ASSERT, which could otherwise leave the test with the recorder still
    // installed.
    const auto dispatcher = g_directReceivers.hostDispatcher;
    g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_requestRecorder; };
    CCountry& country = MakeHuman(10);
    country.m_religion = GetDefaultTolerances(RELIGION_CATHOLIC);
    // Starting at 3 leaves room for the whole loss: the change costs 5 and ends at -2.
    country.SetStability(3);
    for (const Other& other : others)
        Make(other.number).m_religion = GetDefaultTolerances(other.religion);
    // Two owned provinces at 25 each give the 50 expected in the treasury. They are only entered
    // in the country's list, which is enough for the count.
    for (int32_t id = kFirstProvince; id < kFirstProvince + 2; ++id)
        country.m_ownedProvinces.AddTail(id);
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    alliance->id = ObjectId(4712, 77);
    alliance->type = ALLIANCE_MILITARY;
    // Country 11 keeps the old catholic faith, so this is an alliance that country 10 has to
    // leave.
    alliance->participants = {10, 11};
    g_alliances.push_back(std::move(alliance));
    const float treasury = country.m_treasury;

    COVDataEvent event(EVT_EXEC_CHANGE_RELIGION, country.GetId());
    event.Payload().Set(ChangeReligionPayload::kCountry, 10u);
    event.Payload().Set(ChangeReligionPayload::kReligion,
                        static_cast<uint32_t>(RELIGION_PROTESTANT));
    Send(country, event);
    // The host asks to leave once the change is done, where the other
    // machines receive the request: the departure reads the new faith.
    EXPECT_TRUE(g_requests.empty()) << "asked within the change";
    // Runs what the handler queued. The request to leave alliance 77 reaches the recorder only
    // now, after the new faith is in place.
    g_scheduler.RunDue();
    g_directReceivers.hostDispatcher = dispatcher;

    for (const Other& other : others) {
        SCOPED_TRACE(other.number);
        EXPECT_FLOAT_EQ(Relation(10, other.number), other.change);
        EXPECT_FLOAT_EQ(Relation(other.number, 10), other.change);
    }
    EXPECT_EQ(country.m_religion.stateReligion, static_cast<uint32_t>(RELIGION_PROTESTANT));
    // The tolerances are those of the new faith's defaults as a whole, not the old ones with only
    // the state religion replaced.
    EXPECT_EQ(country.m_religion.tolerance, GetDefaultTolerances(RELIGION_PROTESTANT).tolerance);
    EXPECT_EQ(country.m_changedReligion, 1);
    EXPECT_EQ(country.m_religiousChanges, 1);
    EXPECT_EQ(country.GetStability(), -2.0);
    EXPECT_FLOAT_EQ(country.m_treasury - treasury, 50.0f);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].first, static_cast<uint32_t>(EVT_REQ_LEAVE_ALLIANCE));
    EXPECT_EQ(g_requests[0].second, 77u);
    // The player's own change gives notice 134; a change by another country gives 133, as the next
    // test shows.
    EXPECT_EQ(NoticeKinds(), std::vector<int32_t>{134});
    EXPECT_EQ(g_notices[0].values.back(), NoticeArg(g_textDatabase.GetText("DECREASE")));
}

// A change to or from the counter-reformation costs no stability and moves
// no relation.
TEST_F(EventHandlersTest, CounterReformationChangeKeepsRelationsAndStability) {
    struct Case {
        uint32_t from;
        uint32_t to;
    };
    // Both directions are tried, so neither entering nor leaving the counter-reformation may count
    // as a full change.
    const Case cases[] = {{RELIGION_CATHOLIC, RELIGION_COUNTERREFORM},
                          {RELIGION_COUNTERREFORM, RELIGION_CATHOLIC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        CCountry& country = Make(10);
        country.m_religion = GetDefaultTolerances(c.from);
        country.SetStability(2);
        // Country 11 is catholic, the very faith that is left or taken up, so a shift of relations
        // by faith would show in it.
        Make(11).m_religion = GetDefaultTolerances(RELIGION_CATHOLIC);
        COVDataEvent event(EVT_EXEC_CHANGE_RELIGION, country.GetId());
        event.Payload().Set(ChangeReligionPayload::kReligion, c.to);
        Send(country, event);
        EXPECT_EQ(country.m_religion.stateReligion, c.to);
        EXPECT_EQ(country.GetStability(), 2.0);
        // The count of changes stays at 0, so such a change does not add to what every tenth year
        // forgives.
        EXPECT_EQ(country.m_religiousChanges, 0);
        EXPECT_FLOAT_EQ(Relation(10, 11), 0.0f);
        EXPECT_EQ(NoticeKinds().back(), 133); // told to the player as another's
        DeleteAllCountries();
    }
}

// Every tenth year one change of religion is forgiven, never below none.
TEST_F(EventHandlersTest, ReligiousChangesFallOnEveryTenthYear) {
    // Year 1600 takes one of two changes off, 1601 takes none, and 1610 finds none to take and
    // must stay at 0 rather than reach -1.
    struct Case {
        int32_t year;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {{1600, 2, 1}, {1601, 2, 2}, {1610, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // The clock and the message name the same year, so the outcome is the same whichever of
        // the two the handler reads.
        g_gameTimer->currentDate = CDate(1, 0, c.year);
        CCountry& country = Make(10);
        country.m_religiousChanges = c.before;
        COVTimerEvent year(EVT_TIMER_YEAR, country.GetId(), g_gameTimer->currentDate);
        Send(country, year);
        EXPECT_EQ(country.m_religiousChanges, c.after);
        DeleteAllCountries();
    }
}

// --- improvements and constructions ---

TEST_F(EventHandlersTest, ImprovementCostsItsPriceAndIsBuiltForItsMonths) {
    // price already contains the inflation of 0.5 set below. Kind 0 leaves 500 of the 2000 in the
    // treasury, and kind 1 leaves 1625. Kinds 2, 3 and 4 share one construction kind, so only the
    // message tells them apart.
    struct Case {
        uint32_t kind;
        int32_t months;
        float price; // at inflation 0.5
        int32_t construction;
    };
    const Case cases[] = {
        {0, 36, 1500.0f, CONSTRUCTION_SHIPYARD},   {1, 12, 375.0f, CONSTRUCTION_BARRACK},
        {2, 12, 75.0f, CONSTRUCTION_IMPROVEMENT},  {3, 1, 75.0f, CONSTRUCTION_IMPROVEMENT},
        {4, 24, 150.0f, CONSTRUCTION_IMPROVEMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_scheduler.Clear();
        // The order and the city of the row before are still in the province; without the reset
        // the count of one order would fail from the second row on.
        ResetProvinces();
        CCountry& country = Make(8);
        CCity* city = PlaceCity(country, kFirstProvince, 3000.0f);
        country.m_inflation = 0.5f;
        country.m_treasury = 2000.0f;
        COVImprovementEvent event(EVT_EXEC_START_BUILD_IMPROVEMENT, country.GetId(),
                                  {static_cast<uint32_t>(kFirstProvince), c.kind, 0, 0, 8});
        Send(country, event);
        // The end is worked out by calendar months from today. The order, the city and the
        // completion message must all hold this one date, or the improvement would be shown as
        // ready on another day than it is built.
        CDate end = GetGameDate();
        end.AddMonths(c.months);
        EXPECT_FLOAT_EQ(country.m_treasury, 2000.0f - c.price);
        const CConstructionList& orders = GetProvince(kFirstProvince)->GetConstructions();
        ASSERT_EQ(orders.GetCount(), 1u);
        EXPECT_EQ(orders.GetOrder(0).GetKind(), c.construction);
        EXPECT_EQ(orders.GetOrder(0).endDate, end);
        EXPECT_EQ(city->dateCompleted, end);
        const std::vector<COVEvent*> finish = QueuedOfType(EVT_FINISH_BUILD_IMPROVEMENT);
        ASSERT_EQ(finish.size(), 1u);
        EXPECT_EQ(finish[0]->GetDueDate(), end);
        // The completion message repeats the kind, which the order alone cannot give for kinds 2
        // to 4.
        EXPECT_EQ(finish[0]->Payload().Get(COVImprovementEvent::kKind), c.kind);
        DeleteAllCountries();
    }
}

// Kind 5 is one past the last, the second province is on the map but has no city, and 5000 is off
// the map. None of them may cost money, leave an order or queue a message, so the checks have to
// come before the payment.
TEST_F(EventHandlersTest, ImprovementOutsideTheKindsOrWithoutCityDoesNothing) {
    CCountry& country = Make(8);
    PlaceCity(country, kFirstProvince, 3000.0f);
    country.m_treasury = 2000.0f;
    const std::array<uint32_t, 5> bad[] = {
        {static_cast<uint32_t>(kFirstProvince), 5, 0, 0, 8},
        {static_cast<uint32_t>(kFirstProvince + 1), 0, 0, 0, 8}, // no city
        {5000, 0, 0, 0, 8},
    };
    for (const auto& values : bad) {
        COVImprovementEvent event(EVT_EXEC_START_BUILD_IMPROVEMENT, country.GetId(), values);
        Send(country, event);
    }
    EXPECT_FLOAT_EQ(country.m_treasury, 2000.0f);
    EXPECT_TRUE(GetProvince(kFirstProvince)->GetConstructions().IsEmpty());
    EXPECT_TRUE(Queued().empty());
}

// The client records the order, so its map shows the building work, but the completion is the
// host's to post. If both posted it, the improvement could be finished twice on the client.
TEST_F(EventHandlersTest, ClientStartsTheImprovementButPostsNoCompletion) {
    BecomeClient();
    CCountry& country = Make(8);
    PlaceCity(country, kFirstProvince, 3000.0f);
    COVImprovementEvent event(EVT_EXEC_START_BUILD_IMPROVEMENT, country.GetId(),
                              {static_cast<uint32_t>(kFirstProvince), 2, 0, 0, 8});
    Send(country, event);
    EXPECT_EQ(GetProvince(kFirstProvince)->GetConstructions().GetCount(), 1u);
    EXPECT_TRUE(QueuedOfType(EVT_FINISH_BUILD_IMPROVEMENT).empty());
}

// A cancelled construction takes back the country's waiting message of the
// type its kind names, in its province only, and removes the order.
TEST_F(EventHandlersTest, CancelledConstructionTakesBackTheMessageOfItsKind) {
    struct Case {
        int32_t kind;
        // The only message type the row may take back. Kind 11 has none, yet its order must still
        // go.
        uint32_t cancelled; // 0: none
    };
    const Case cases[] = {
        {CONSTRUCTION_FORTRESS, EVT_EXPAND_FORTRESS},
        {CONSTRUCTION_TRADING_POST, EVT_SEND_TRADER},
        {CONSTRUCTION_COLONY, EVT_SEND_COLONIST},
        {CONSTRUCTION_MANUFACTORY, EVT_BUILD_FACILITY},
        {CONSTRUCTION_SHIPYARD, EVT_FINISH_BUILD_IMPROVEMENT},
        {CONSTRUCTION_BARRACK, EVT_FINISH_BUILD_IMPROVEMENT},
        {CONSTRUCTION_IMPROVEMENT, EVT_FINISH_BUILD_IMPROVEMENT},
        {11, 0},
    };
    // Every type waits in two provinces, ten messages in all. At most one of them may be taken
    // back: the one whose type and province both fit.
    const uint32_t waitingTypes[] = {EVT_EXPAND_FORTRESS, EVT_SEND_TRADER, EVT_SEND_COLONIST,
                                     EVT_BUILD_FACILITY, EVT_FINISH_BUILD_IMPROVEMENT};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_scheduler.Clear();
        ResetProvinces();
        CCountry& country = Make(9);
        CCity* city = PlaceCity(country, kFirstProvince, 3000.0f);
        // A fortress being enlarged and a manufactory are set in every row, so the checks at the
        // end can show that only the matching kind undoes its own work.
        city->GetFortress().increase = 1;
        city->manufactory = 2;
        CDate end = GetGameDate();
        end.AddMonths(6);
        // Makes the order in the province and also queues the message that expires it, which the
        // loop over the queue leaves out.
        CConstructionOrder* order = ScheduleExpireConstruction(
            9, static_cast<uint32_t>(c.kind), static_cast<uint32_t>(kFirstProvince), end);
        ASSERT_NE(order, nullptr);
        // The id is copied now, since the cancellation removes the order and the pointer must not
        // be used after it.
        const ObjectId id = order->GetId();
        for (uint32_t type : waitingTypes)
            for (int32_t province : {kFirstProvince, kFirstProvince + 1}) {
                auto waiting = std::make_unique<COVDataEvent>(type, country.GetId());
                // Every one of these types names its province first.
                waiting->Payload().Set(COVProvinceEvent::kProvince,
                                       static_cast<uint32_t>(province));
                PostEventAt(std::move(waiting), end);
            }
        COVDataEvent cancel(EVT_CANCEL_CONSTRUCTION, country.GetId());
        cancel.Payload().Set(CancelConstructionPayload::kOrder, id);
        Send(country, cancel);

        EXPECT_TRUE(GetProvince(kFirstProvince)->GetConstructions().IsEmpty());
        // A message taken back is not removed from the queue: its receiver is set to null, so it
        // reaches nobody. The test therefore looks at the receivers and not at the length of the
        // queue.
        for (COVEvent* waiting : Queued()) {
            if (waiting->GetType() == EVT_EXPIRE_CONSTRUCTION)
                continue;
            const bool gone = waiting->GetType() == c.cancelled &&
                              waiting->Payload().Get(COVProvinceEvent::kProvince) ==
                                  static_cast<uint32_t>(kFirstProvince);
            EXPECT_EQ(waiting->GetReceiver().IsNull(), gone)
                << waiting->GetType() << " in "
                << waiting->Payload().Get(COVProvinceEvent::kProvince);
        }
        // Only a cancelled fortress ends the enlargement, going from 1 to 0, and only a cancelled
        // manufactory clears the city's. All other rows leave 1 and 2 in place.
        EXPECT_EQ(city->GetFortress().increase, c.kind == CONSTRUCTION_FORTRESS ? 0 : 1);
        EXPECT_EQ(city->manufactory,
                  c.kind == CONSTRUCTION_MANUFACTORY ? CCity::MANUFACTORY_NONE : 2);
        DeleteAllCountries();
    }
}

// Order number 987654 exists in no province. The colony's order and its waiting message, in the
// same country, must both survive, with the receiver still set.
TEST_F(EventHandlersTest, CancelForAnUnknownConstructionDoesNothing) {
    CCountry& country = Make(9);
    CDate end = GetGameDate();
    end.AddMonths(6);
    ScheduleExpireConstruction(9, CONSTRUCTION_COLONY, static_cast<uint32_t>(kFirstProvince), end);
    auto waiting = std::make_unique<COVDataEvent>(EVT_SEND_COLONIST, country.GetId());
    waiting->Payload().Set(COVColonistEvent::kProvince, static_cast<uint32_t>(kFirstProvince));
    PostEventAt(std::move(waiting), end);
    COVDataEvent cancel(EVT_CANCEL_CONSTRUCTION, country.GetId());
    cancel.Payload().Set(CancelConstructionPayload::kOrder, ObjectId(4712, 987654));
    Send(country, cancel);
    EXPECT_EQ(GetProvince(kFirstProvince)->GetConstructions().GetCount(), 1u);
    for (COVEvent* queued : Queued())
        EXPECT_FALSE(queued->GetReceiver().IsNull());
}

// A unit that is no CUnit: the country only hands its pointer to the
// military's hooks.
struct FakeUnit {
    // Printed in the log of calls, so that the test can tell which unit each call was about.
    uint32_t number = 0;
    bool fleet = false;
    int32_t province = 0;
};
// One log for the military's and the computer player's hooks together, because the order between
// the two is what is checked.
std::vector<std::string> g_unitCalls;

// A cancelled army or fleet takes the country's units being built in the
// province off its second list; the computer player hears of each first,
// its construction cancelled and then the unit deleted.
TEST_F(EventHandlersTest, CancelledArmyOrFleetRemovesTheUnitsBeingBuiltThere) {
    // These two hook tables are not kept by the fixture, so the test saves them here and puts them
    // back at its end.
    const CountryMilitaryHooks military = g_countryMilitary;
    const CountryAIHooks ai = g_countryAI;
    // The pointers in the country's list really lead to FakeUnit objects. They may only be cast
    // back, as here, and never used as a CUnit; every hook that could touch a unit on this path is
    // replaced for that reason.
    const auto fake = [](const CUnit& unit) -> const FakeUnit& {
        return *reinterpret_cast<const FakeUnit*>(&unit);
    };
    // The country learns only through this hook whether a unit is a fleet and where it stands, and
    // picks the units to remove by the province given here.
    g_countryMilitary.describeUnit = [](const CUnit& unit, UnitFacts& facts) {
        const auto& held = *reinterpret_cast<const FakeUnit*>(&unit);
        facts.fleet = held.fleet;
        facts.province = held.province;
    };
    g_countryMilitary.retireUnit = [](CUnit& unit) {
        g_unitCalls.push_back("retire " +
                              std::to_string(reinterpret_cast<FakeUnit*>(&unit)->number));
    };
    g_countryMilitary.deleteUnits = [](const std::vector<CUnit*>& units) {
        for (CUnit* unit : units)
            g_unitCalls.push_back("delete " +
                                  std::to_string(reinterpret_cast<FakeUnit*>(unit)->number));
    };
    g_countryAI.armyDeleted = [](CUnit& unit) {
        g_unitCalls.push_back("ai army " +
                              std::to_string(reinterpret_cast<FakeUnit*>(&unit)->number));
    };
    g_countryAI.fleetDeleted = [](CUnit& unit) {
        g_unitCalls.push_back("ai fleet " +
                              std::to_string(reinterpret_cast<FakeUnit*>(&unit)->number));
    };
    g_countryAI.armyConstructionCancelled = [](CUnit& unit) {
        g_unitCalls.push_back("ai army cancelled " +
                              std::to_string(reinterpret_cast<FakeUnit*>(&unit)->number));
    };
    g_countryAI.fleetConstructionCancelled = [](CUnit& unit) {
        g_unitCalls.push_back("ai fleet cancelled " +
                              std::to_string(reinterpret_cast<FakeUnit*>(&unit)->number));
    };
    // The army and the fleet stand in the province of the cancelled order, the third unit next
    // door. The three live outside the loop and are listed anew for each round's country.
    FakeUnit army{1, false, kFirstProvince};
    FakeUnit fleet{2, true, kFirstProvince};
    FakeUnit elsewhere{3, false, kFirstProvince + 1};
    // Each of the three kinds takes away both the army and the fleet: the kind of the order does
    // not choose between them, only the province does.
    for (int32_t kind : {CONSTRUCTION_ARMY, CONSTRUCTION_NAVY, CONSTRUCTION_NAVY_IN_SHIPYARD}) {
        SCOPED_TRACE(kind);
        g_unitCalls.clear();
        CCountry& country = Make(9);
        for (FakeUnit* unit : {&army, &fleet, &elsewhere})
            country.m_unitsInDevelopment.AddTail(reinterpret_cast<CUnit*>(unit));
        CDate end = GetGameDate();
        end.AddMonths(6);
        const ObjectId id = ScheduleExpireConstruction(9, static_cast<uint32_t>(kind),
                                                       static_cast<uint32_t>(kFirstProvince), end)
                                ->GetId();
        COVDataEvent cancel(EVT_CANCEL_CONSTRUCTION, country.GetId());
        cancel.Payload().Set(CancelConstructionPayload::kOrder, id);
        Send(country, cancel);
        // Each unit goes through its whole sequence before the next one starts: the computer
        // player hears of the cancellation, then of the deletion, then the unit is retired. The
        // deletions come last and together, so no earlier call meets a unit that is already
        // deleted.
        EXPECT_EQ(g_unitCalls,
                  (std::vector<std::string>{"ai army cancelled 1", "ai army 1", "retire 1",
                                            "ai fleet cancelled 2", "ai fleet 2", "retire 2",
                                            "delete 1", "delete 2"}));
        std::vector<uint32_t> left;
        country.m_unitsInDevelopment.ForEach(
            [&left, &fake](CUnit* unit) { left.push_back(fake(*unit).number); });
        EXPECT_EQ(left, std::vector<uint32_t>{3});
        // The unit left over is taken out by hand, so that deleting the country does not come upon
        // a pointer that is no real CUnit.
        country.m_unitsInDevelopment.Remove(reinterpret_cast<CUnit*>(&elsewhere));
        DeleteAllCountries();
    }
    g_countryMilitary = military;
    g_countryAI = ai;
}

// --- wars and peace ---

TEST_F(EventHandlersTest, WhitePeaceEndsTheWarBetweenEveryPairAndRemovesIt) {
    // In the first round the player is country 22, a defender; in the second it is 24, which has
    // no part in the war. Both rounds must end the war alike and differ only in notice and sound.
    for (bool playerFights : {true, false}) {
        SCOPED_TRACE(playerFights ? "player fights" : "player looks on");
        g_notices.clear();
        for (uint32_t n : {20u, 21u, 22u, 23u})
            (playerFights && n == 22 ? MakeHuman(n) : Make(n));
        CCountry& player = playerFights ? *CountryOfNumber(22) : MakeHuman(24);
        War({20, 21}, {22, 23}, 500);
        // 20 holds a province of 22, which goes back.
        CProvince& held = *GetProvince(kFirstProvince);
        // An occupation has two halves that must agree: the province names 20 as its controller,
        // and 20 lists the province among those it controls. The owner stays 22.
        held.SetOwner(CountryOfNumber(22));
        held.SetControllerField(CountryOfNumber(20));
        CountryOfNumber(20)->m_controlledProvinces.AddTail(kFirstProvince);
        const size_t before = sound.Plays().size();

        COVDataEvent event(EVT_WHITE_PEACE, player.GetId());
        event.Payload().Set(WhitePeacePayload::kWar, ObjectId(4712, 500));
        // The message goes to the player's country in both rounds, so a country outside the war
        // can carry out the peace too; the war is found by its id and not by the receiver.
        Send(player, event);

        EXPECT_TRUE(g_wars.empty());
        for (uint32_t a : {20u, 21u})
            for (uint32_t d : {22u, 23u}) {
                // All four pairs are asked in both directions, since each country keeps its own
                // mark of being at war.
                EXPECT_FALSE(CountryOfNumber(a)->IsHostileTo(d)) << a << " " << d;
                EXPECT_FALSE(CountryOfNumber(d)->IsHostileTo(a)) << d << " " << a;
            }
        // The occupied province is back under its owner, 22.
        EXPECT_EQ(held.GetControllerNumber(), 22);
        // Notice 96 goes to a player who fought and 97 to one who looks on; the sound, 55, is
        // played only for the former.
        EXPECT_EQ(NoticeKinds(), std::vector<int32_t>{playerFights ? 96 : 97});
        const std::vector<uint32_t> plays = sound.Plays();
        EXPECT_EQ(
            std::vector<uint32_t>(plays.begin() + static_cast<ptrdiff_t>(before), plays.end()),
            playerFights ? std::vector<uint32_t>{55} : std::vector<uint32_t>{});
        FreeTerritories();
        ResetProvinces();
        DeleteAllCountries();
        g_countryController.fill(0);
    }
}

// 501 is the number of the war's attacking side and not of a war, so the search among the wars
// finds nothing and both the war and the hostility stay.
TEST_F(EventHandlersTest, WhitePeaceForAnUnknownWarChangesNothing) {
    Make(20);
    Make(22);
    War({20}, {22}, 500);
    COVDataEvent event(EVT_WHITE_PEACE, CountryOfNumber(20)->GetId());
    event.Payload().Set(WhitePeacePayload::kWar, ObjectId(4712, 501));
    Send(*CountryOfNumber(20), event);
    EXPECT_EQ(g_wars.size(), 1u);
    EXPECT_TRUE(CountryOfNumber(20)->IsHostileTo(22));
}

// The side that holds the named country joins the same side of the other
// war, its points against each enemy copied within 0..7.
TEST_F(EventHandlersTest, MergedWarKeepsScoresWithinZeroAndSeven) {
    for (uint32_t n : {30u, 31u, 32u, 33u, 34u})
        Make(n);
    // Countries 31 and 34 attack in the second war, so they will join 30 on the attacking side of
    // the first. The defender 33 stays out of the merged war.
    CWar& into = War({30}, {32}, 600);
    CWar& from = War({31, 34}, {33}, 700);
    // One score above the range, one below it and one within: 9 is cut to 7, -2 is raised to 0,
    // and 4 passes unchanged.
    from.attackerScore.rows[31][33] = 9;
    from.attackerScore.rows[31][32] = -2;
    from.attackerScore.rows[34][33] = 4;
    // The values are the id of the war that grows, the id of the war that joins it, and the
    // country whose side is taken. Naming 31 brings the whole side, so 34 comes along.
    COVMergeWarEvent event(EVT_MERGE_WAR, CountryOfNumber(30)->GetId(), {4712, 600, 4712, 700, 31});
    Send(*CountryOfNumber(30), event);
    EXPECT_EQ(into.attackers->participants, (std::vector<uint32_t>{30, 31, 34}));
    EXPECT_EQ(into.defenders->participants, (std::vector<uint32_t>{32}));
    EXPECT_EQ(into.attackerScore.rows[31][33], 7);
    EXPECT_EQ(into.attackerScore.rows[31][32], 0);
    EXPECT_EQ(into.attackerScore.rows[34][33], 4);

    // A country in neither side of the second war, or a war that does not
    // exist, merges nothing.
    const std::array<uint32_t, 5> bad[] = {
        {4712, 600, 4712, 700, 32}, {4712, 600, 4712, 999, 31}, {4712, 600, 4712, 600, 30}};
    // The third row names the same war twice. Country 30 is in it, so only the check for two
    // different wars keeps the side from being joined to itself.
    for (const auto& values : bad) {
        COVMergeWarEvent wrong(EVT_MERGE_WAR, CountryOfNumber(30)->GetId(), values);
        Send(*CountryOfNumber(30), wrong);
    }
    EXPECT_EQ(into.attackers->participants.size(), 3u);
    EXPECT_EQ(into.defenders->participants.size(), 1u);
}

TEST_F(EventHandlersTest, PeaceOfferIsBuiltFromTheMessagesTerms) {
    // Sends one message again and again with single terms changed, so each refusal follows from
    // the change just made. A refused offer is seen by the count staying at 1.
    Make(40);
    Make(41);
    COVPeaceOfferEvent event(EVT_EXEC_CREATE_PEACE_OFFER, CountryOfNumber(40)->GetId());
    COVEventData& payload = event.Payload();
    payload.Set(COVPeaceOfferEvent::kOffering, 40u);
    payload.Set(COVPeaceEvent::kOffer, ObjectId(4712, 808));
    payload.Set(COVPeaceEvent::kCountry, 40u);
    // Writes one of the offer's terms by its index. The message keeps all the others, and that
    // lets the later steps change one term at a time.
    const auto term = [&payload](size_t index, uint32_t value) {
        payload.Set(COVPeaceOfferEvent::kTerms[index], value);
    };
    term(PeaceOfferTerms::kWarType, 4712);
    term(PeaceOfferTerms::kWarNumber, 500);
    term(PeaceOfferTerms::kTo, 41);
    term(PeaceOfferTerms::kDemanding, 1);
    term(PeaceOfferTerms::kProvinceCount, 2);
    term(PeaceOfferTerms::kProvinces, 640);
    term(PeaceOfferTerms::kProvinces + 1, 641);
    term(PeaceOfferTerms::kNewOwners, 40);
    term(PeaceOfferTerms::kNewOwners + 1, 0);
    // The terms are unsigned words, so cash travels as the bits of the float and not as a rounded
    // number.
    term(PeaceOfferTerms::kCash, std::bit_cast<uint32_t>(250.0f));
    // A negative value travels as its two's complement, 0xFFFFFFFE for -2, and has to be read back
    // as signed.
    term(PeaceOfferTerms::kValue, static_cast<uint32_t>(-2));
    // The word holds four flags of one byte each. Counted from the lowest, bytes 1 and 3 are set,
    // and the checks below find separateTo and annexation on, the flags beside them off.
    term(PeaceOfferTerms::kFlags, 0x01000100); // separate to, annexation
    Send(*CountryOfNumber(40), event);

    ASSERT_EQ(g_peaceOffers.size(), 1u);
    const CPeaceOffer& offer = *g_peaceOffers[0];
    EXPECT_EQ(offer.id, ObjectId(4712, 808));
    EXPECT_EQ(offer.war, ObjectId(4712, 500));
    EXPECT_EQ(offer.from, 40u);
    EXPECT_EQ(offer.to, 41u);
    EXPECT_EQ(offer.provinceCount, 2u);
    EXPECT_EQ(offer.provinces[1], 641u);
    EXPECT_EQ(offer.newOwners[0], 40u);
    EXPECT_FLOAT_EQ(offer.cash, 250.0f);
    EXPECT_EQ(offer.value, -2);
    EXPECT_EQ(offer.demanding, 1);
    EXPECT_EQ(offer.separateFrom, 0);
    EXPECT_EQ(offer.separateTo, 1);
    EXPECT_EQ(offer.isBetter, 0);
    EXPECT_EQ(offer.annexation, 1);
    EXPECT_EQ(offer.religion, 0);

    // The same offer again, four provinces, a province outside the map, or
    // a peer's payload of the short peace layout: refused.
    Send(*CountryOfNumber(40), event);
    // A new offer number, because 808 is taken by now and would be refused as a repeat whatever
    // its terms are.
    payload.Set(COVPeaceEvent::kOffer, ObjectId(4712, 809));
    term(PeaceOfferTerms::kProvinceCount, 4);
    Send(*CountryOfNumber(40), event);
    // The count goes back to a valid 1, so the refusal that follows can only come from province
    // 5000.
    term(PeaceOfferTerms::kProvinceCount, 1);
    term(PeaceOfferTerms::kProvinces, 5000);
    Send(*CountryOfNumber(40), event);
    COVPeaceEvent shortOffer(EVT_EXEC_CREATE_PEACE_OFFER, CountryOfNumber(40)->GetId(), 41,
                             ObjectId(4712, 810), 40);
    Send(*CountryOfNumber(40), shortOffer);
    EXPECT_EQ(g_peaceOffers.size(), 1u);

    // A peer's value and cash at the ends of their ranges are held as a
    // file's are, so that weighing the offer stays in range.
    payload.Set(COVPeaceEvent::kOffer, ObjectId(4712, 811));
    // Puts a valid province back. The extreme numbers are no reason to refuse the offer: it is
    // made, with the numbers brought into range.
    term(PeaceOfferTerms::kProvinces, 640);
    // The lowest 32-bit value, whose negation does not fit the type. It is held at -kValueLimit,
    // as the check below expects.
    term(PeaceOfferTerms::kValue, 0x80000000u);
    term(PeaceOfferTerms::kCash, std::bit_cast<uint32_t>(3.0e38f));
    term(PeaceOfferTerms::kFlags, 0);
    Send(*CountryOfNumber(40), event);
    ASSERT_EQ(g_peaceOffers.size(), 2u);
    EXPECT_EQ(g_peaceOffers[1]->value, -CPeaceOffer::kValueLimit);
    EXPECT_FLOAT_EQ(g_peaceOffers[1]->cash, CPeaceOffer::kCashLimit);
    EXPECT_FALSE(g_peaceOffers[1]->IsAcceptable());
}

// The terms an offer sends are what the offer's execution reads back: every
// field that travels, each flag in its own byte.
TEST_F(EventHandlersTest, AnOffersTermsBuildTheSameOfferAgain) {
    Make(40);
    Make(41);
    // The offer's id and its sender are left unset here: they are no part of the terms, and the
    // message brings them in its own fields.
    CPeaceOffer sent;
    sent.war = ObjectId(4712, 77);
    sent.to = 41;
    sent.value = -35;
    sent.provinceCount = 3;
    sent.colonies = 2;
    sent.provinces = {640, 641, 642};
    sent.newOwners = {40, 41, 40};
    sent.cash = 125.5f;
    // demanding, separateTo, isBetter and religion are set, separateFrom and annexation are not.
    // Set and unset flags lie side by side, so one read from its neighbour's byte fails a check.
    sent.demanding = 1;
    sent.separateTo = 1;
    sent.isBetter = 1;
    sent.religion = 1;
    COVPeaceOfferEvent event(EVT_EXEC_CREATE_PEACE_OFFER, CountryOfNumber(40)->GetId());
    event.Payload().Set(COVPeaceOfferEvent::kOffering, 40u);
    event.Payload().Set(COVPeaceEvent::kOffer, ObjectId(4712, 820));
    const std::array<uint32_t, 16> terms = sent.Terms();
    // Copies all sixteen terms into the message in their order, so the sending and the reading
    // side must agree on each index.
    for (size_t i = 0; i < terms.size(); ++i)
        event.Payload().Set(COVPeaceOfferEvent::kTerms[i], terms[i]);
    Send(*CountryOfNumber(40), event);

    ASSERT_EQ(g_peaceOffers.size(), 1u);
    const CPeaceOffer& read = *g_peaceOffers[0];
    EXPECT_EQ(read.war, sent.war);
    EXPECT_EQ(read.from, 40u);
    EXPECT_EQ(read.to, sent.to);
    EXPECT_EQ(read.value, sent.value);
    EXPECT_EQ(read.provinceCount, sent.provinceCount);
    EXPECT_EQ(read.colonies, sent.colonies);
    EXPECT_EQ(read.provinces, sent.provinces);
    EXPECT_EQ(read.newOwners, sent.newOwners);
    EXPECT_FLOAT_EQ(read.cash, sent.cash);
    EXPECT_EQ(read.demanding, 1);
    EXPECT_EQ(read.separateFrom, 0);
    EXPECT_EQ(read.separateTo, 1);
    EXPECT_EQ(read.isBetter, 1);
    EXPECT_EQ(read.annexation, 0);
    EXPECT_EQ(read.religion, 1);

    // More provinces than an offer holds send only the first three.
    sent.provinceCount = 7;
    // The count is cut from 7 to 3 on the sending side; the reading side would refuse the whole
    // offer for a larger one, as the test before this shows with 4.
    EXPECT_EQ(sent.Terms()[PeaceOfferTerms::kProvinceCount], kMaxPeaceProvinces);
}

// --- the sounds of the other handlers ---

TEST_F(EventHandlersTest, HandlersPlayTheirSoundForThePlayerOnly) {
    // Each row brings its own message, since the handlers need different event types and payloads;
    // effect is the one sound expected of it.
    struct Case {
        const char* name;
        std::function<void(CCountry&)> send;
        uint32_t effect;
    };
    const Case cases[] = {
        {"improvement built",
         [](CCountry& c) {
             // Announces that improvement kind 1 is finished in the province where the loop has
             // just placed a city for country 50.
             COVImprovementEvent event(EVT_FINISH_BUILD_IMPROVEMENT, c.GetId(),
                                       {static_cast<uint32_t>(kFirstProvince), 1, 0, 0, 50});
             c.HandleMessage(event);
         },
         60},
        {"annexation declined",
         [](CCountry& c) {
             COVAnnexationEvent event(EVT_EXEC_DECLINE_ANNEXATION, c.GetId(), 50, 51);
             c.HandleMessage(event);
         },
         50},
        {"land battle won",
         [](CCountry& c) {
             COVProvinceBattleEvent event(EVT_PROVBATTLEWON, c.GetId(), {51});
             event.Payload().Set(COVCountedEvent::kFirstValue,
                                 static_cast<uint32_t>(kFirstProvince));
             c.HandleMessage(event);
         },
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs each handler twice, first for the player and then for a computer's country of the
        // same number, so only the controller differs between sound 60, say, and silence.
        for (bool human : {true, false}) {
            ResetProvinces();
            CCountry& country = human ? MakeHuman(50) : Make(50);
            Make(51);
            PlaceCity(country, kFirstProvince, 3000.0f);
            const size_t before = sound.Plays().size();
            c.send(country);
            const std::vector<uint32_t> plays = sound.Plays();
            // Compares the full list of new sounds: the player must hear exactly one, and a second
            // sound from the same handler would fail too.
            EXPECT_EQ(
                std::vector<uint32_t>(plays.begin() + static_cast<ptrdiff_t>(before), plays.end()),
                human ? std::vector<uint32_t>{c.effect} : std::vector<uint32_t>{});
            DeleteAllCountries();
            // Without this the second round's country 50 would still count as human and its
            // silence could not be tested.
            g_countryController.fill(0);
        }
    }
}

} // namespace
