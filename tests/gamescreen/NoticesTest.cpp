// The player's notices: the screen's overrides of the country's handlers
// play their sound and post their notice before the country's own handling,
// and the monthly rank notice.
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/seams/CountryMissions.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "net/ClockEvents.h"
#include "tests/TestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/yearbook/YearBookPages.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/GameNotices.h"

namespace screentest {
namespace {

// The list sits in a function of its own because the recording hook captures nothing and so cannot
// reach a member of the fixture. It lives from the first call to the end of the program and is
// shared by the tests here, so SetUp empties it.
std::vector<GameNotice>& Notices() {
    static std::vector<GameNotice> notices;
    return notices;
}

// A test hands a message straight to the screen's HandleMessage and then reads two records:
// Notices() for what was posted and the harness for the sounds. Both pile up, so a test that sends
// several messages clears them before each one.
class NoticesTest : public MainScreenTest {
protected:
    // The base comes first because it builds the screen and the world. The hook is swapped and the
    // sounds are dropped after it, so nothing from the start of the scenario is left in either
    // record when the test body begins.
    void SetUp() override {
        MainScreenTest::SetUp();
        m_saved = g_gameNotices;
        Notices().clear();
        // This replaces just the post hook; the other hooks in g_gameNotices stay as they were.
        // The recorder copies the notice, so the tests can read it after the handler has returned.
        g_gameNotices.post = [](const GameNotice& notice) { Notices().push_back(notice); };
        harness.ClearSounds();
    }
    // The hooks go back before the base takes the screen down, so a notice posted during that
    // teardown no longer lands in the recorder.
    void TearDown() override {
        g_gameNotices = m_saved;
        MainScreenTest::TearDown();
    }

    // A land province without a settlement.
    static int32_t Wilderness() {
        // The search runs upwards from the first id, so an unchanged world gives the same province
        // each time. Once a post or a city stands there the province no longer fits, and a later
        // call would find another one; tests therefore keep the id they got.
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            // A nameless province is passed over as well, because the tests compare the notice's
            // text with the province's name and an empty one would prove little.
            if (!province.IsSea() && !province.GetCity() && !province.GetTradingPost() &&
                province.name[0] != '\0')
                return id;
        }
        // Zero means that no province fitted. Callers assert on it before they use the id as an
        // index.
        return 0;
    }

    // The event goes directly to the screen's handler and not through a queue, so the notice, the
    // sound and the country's own changes are all there when this returns.
    int Deliver(uint32_t type, int32_t province) {
        COVDataEvent event(type, screen->GetId());
        event.Payload().Set(COVColonistEvent::kProvince, static_cast<uint32_t>(province));
        return screen->HandleMessage(event);
    }

    // A copy of the hooks as they stood after the base's SetUp, which TearDown puts back. The
    // hooks are global and would otherwise carry the recorder into later tests.
    GameNoticeHooks m_saved;
};

TEST_F(NoticesTest, SettlingNoticesCarryTheirSoundTypeProvinceAndLink) {
    const int32_t wild = Wilderness();
    ASSERT_NE(wild, 0);
    ASSERT_NE(g_provinces[kCapital].GetCity(), nullptr);
    struct Case {
        uint32_t type;
        int32_t province;
        uint32_t sound;
        int32_t notice;
    };
    // The order matters, since the cases share one world. The four failures come first and leave
    // the wild province empty, then the post is founded there, and last the colony. EVT_COLONISE
    // appears twice because its notice depends on the place: 136 for the capital, which has a
    // city, and 135 for the wild province, which has none.
    const Case cases[] = {
        {EVT_COLONISATION_FAILED, wild, 58, 137},
        {EVT_COLONISATION_BOUNCED, wild, 58, 138},
        {EVT_ESTABLISH_TRADEPOST_FAILED, wild, 58, 142},
        {EVT_ESTABLISH_TRADEPOST_BOUNCED, wild, 58, 143},
        {EVT_ESTABLISH_TRADEPOST, wild, 57, 139},
        {EVT_COLONISE, kCapital, 57, 136},
        {EVT_COLONISE, wild, 57, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " province " << c.province);
        Notices().clear();
        harness.ClearSounds();
        // A mark no shading leaves: the notice shades the map again.
        g_provinces[static_cast<size_t>(c.province)].visible = 2;
        // The name is copied before delivery, as the notice is posted ahead of the country's
        // handling and must carry the name the province had at that moment.
        const std::string name = g_provinces[static_cast<size_t>(c.province)].name;
        Deliver(c.type, c.province);
        ASSERT_EQ(Notices().size(), 1u);
        const GameNotice& notice = Notices()[0];
        EXPECT_EQ(notice.type, c.notice);
        EXPECT_EQ(notice.country, m_player);
        EXPECT_EQ(notice.operation, NoticeOperation::Post1At);
        EXPECT_EQ(notice.linkProvince, c.province);
        // The next check indexes values[1], so a shorter list has to end the test here.
        ASSERT_GE(notice.values.size(), 2u);
        EXPECT_EQ(notice.values[1].text, name);
        // The first sound is the one compared, which leaves room for later ones from the country's
        // handling. With no sound at all, at(0) throws and the test fails instead of reading past
        // the end.
        EXPECT_EQ(harness.Sounds().at(0), c.sound);
        EXPECT_LE(g_provinces[static_cast<size_t>(c.province)].visible, 1);
    }
    // The country's own handler ran after the notice: the colony is ours.
    EXPECT_EQ(g_provinces[static_cast<size_t>(wild)].GetOwner(), screen);
}

// Where the player already keeps a trading post, a post established is
// one expanded and a failure is the post's own; a province discovered is
// told with its name and link and is known afterwards.
TEST_F(NoticesTest, PostsAlreadyThereAndDiscoveredLandHaveTheirOwnNotices) {
    // The id is taken while the province is still empty. After FoundTradingPost it has a post, and
    // Wilderness would skip it.
    const int32_t post = Wilderness();
    ASSERT_NE(post, 0);
    screen->FoundTradingPost(post);
    ASSERT_NE(g_provinces[static_cast<size_t>(post)].GetTradingPost(), nullptr);
    struct Case {
        uint32_t type;
        uint32_t sound;
        int32_t notice;
    };
    // The same two messages gave 139 and 142 in a province without a post; here they must give 140
    // and 141 with the same sounds, 57 and 58. The province has to keep its post through the first
    // case for the second to mean anything.
    for (const Case& c :
         {Case{EVT_ESTABLISH_TRADEPOST, 57, 140}, Case{EVT_ESTABLISH_TRADEPOST_FAILED, 58, 141}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Notices().clear();
        harness.ClearSounds();
        Deliver(c.type, post);
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_EQ(Notices()[0].type, c.notice);
        EXPECT_EQ(Notices()[0].linkProvince, post);
        EXPECT_EQ(harness.Sounds().at(0), c.sound);
    }

    // The number matters little as long as the player does not know the province yet. The
    // assertion checks that, for otherwise the last line of the test would hold without the
    // message doing anything.
    const int32_t unknown = 283;
    ASSERT_FALSE(IsProvinceDiscovered(m_player, unknown));
    Notices().clear();
    COVProvinceEvent found(EVT_DISCOVERPROVINCE, screen->GetId(), static_cast<uint32_t>(unknown));
    screen->HandleMessage(found);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].type, 144);
    EXPECT_EQ(Notices()[0].linkProvince, unknown);
    ASSERT_GE(Notices()[0].values.size(), 2u);
    EXPECT_EQ(Notices()[0].values[1].text, g_provinces[unknown].name);
    EXPECT_TRUE(IsProvinceDiscovered(m_player, unknown));
}

TEST_F(NoticesTest, ExplorationAndNewCountryNoticesNameTheOtherRealm) {
    const CCountry* other = g_provinces[kForeign].GetOwner();
    ASSERT_NE(other, nullptr);
    struct Case {
        uint32_t type;
        int32_t notice;
    };
    // The three messages share one payload, the other realm's number, and its name must come out
    // as the second value of each notice.
    for (const Case& c :
         {Case{EVT_ACCEPT_SHARE_EXPLORATION, 94}, Case{EVT_DECLINE_SHARE_EXPLORATION, 93},
          Case{EVT_DISCOVERCOUNTRY, 150}}) {
        Notices().clear();
        COVDataEvent event(c.type, screen->GetId());
        event.Payload().Set(ExplorationPayload::kCountry, other->GetNumber());
        screen->HandleMessage(event);
        ASSERT_EQ(Notices().size(), 1u) << c.type;
        EXPECT_EQ(Notices()[0].type, c.notice);
        EXPECT_EQ(Notices()[0].values.at(1).text, other->GetName());
    }
}

TEST_F(NoticesTest, AnEndedMissionIsToldWithItsValueAndTitleAGoneOneIsNot) {
    // A static can be used in the hook's lambda without a capture. It keeps its value if the test
    // runs again in the same process, so it is set to zero separately on the next line.
    static int lookups = 0;
    lookups = 0;
    const CountryMissionHooks saved = g_countryMissions;
    const ObjectId known(12, 7);
    // This stands in for the mission lookup and knows the one id (12, 7), written out again
    // because the lambda captures nothing. For another id it answers false and leaves the facts
    // untouched, which is how a mission that is gone looks to the caller.
    g_countryMissions.findMission = [](const ObjectId& id, MissionFacts& facts) {
        ++lookups;
        if (id != ObjectId(12, 7))
            return false;
        facts.kind = 99; // no new mission is asked for
        // The fraction shows how the value is turned into text: 25.9 must be told as "25", so it
        // is cut off; rounding would give "26".
        facts.reward = 25.9f;
        facts.penalty = 10.0f;
        facts.title = "The Harbour of Avaris";
        return true;
    };
    struct Case {
        uint32_t type;
        ObjectId mission;
        int32_t notice; // 0: none
        const char* value;
    };
    // A completed mission tells its reward, 25, and a failed one its penalty, 10. The id (12, 8)
    // is unknown to the hook, so both messages must stay without a notice.
    const Case cases[] = {
        {EVT_MISSION_COMPLETED, known, 2, "25"},
        {EVT_MISSION_FAILED, known, 3, "10"},
        {EVT_MISSION_COMPLETED, ObjectId(12, 8), 0, ""},
        {EVT_MISSION_FAILED, ObjectId(12, 8), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Notices().clear();
        // The counter starts again for each case, so the two lookups are those of a single
        // message. The count is two for the unknown mission as well: a first lookup that finds
        // nothing does not keep the message from the country's handler.
        lookups = 0;
        COVDataEvent event(c.type, screen->GetId());
        event.Payload().Set(MissionPayload::kMission, c.mission);
        screen->HandleMessage(event);
        // The country's own handler looks the mission up after the notice.
        EXPECT_EQ(lookups, 2);
        if (c.notice == 0) {
            EXPECT_TRUE(Notices().empty());
            continue;
        }
        ASSERT_EQ(Notices().size(), 1u);
        const GameNotice& notice = Notices()[0];
        EXPECT_EQ(notice.type, c.notice);
        EXPECT_EQ(notice.operation, NoticeOperation::Post2With);
        EXPECT_EQ(notice.linkWindow, 18);
        ASSERT_EQ(notice.values.size(), 3u);
        EXPECT_EQ(notice.values[1].text, c.value);
        EXPECT_EQ(notice.values[2].text, "The Harbour of Avaris");
    }
    g_countryMissions = saved;
}

TEST_F(NoticesTest, AGoneLeaderGetsNoNoticeAndTheHandlerStillRuns) {
    COVDataEvent event(EVT_KILL_LEADER, screen->GetId());
    event.Payload().Set(LeaderArrivalPayload::kLeader, ObjectId(9, 123456));
    // The id must belong to no leader, or the message would take the path of a real death and the
    // silence checked below would mean nothing.
    ASSERT_EQ(FindLeaderById(ObjectId(9, 123456)), nullptr);
    screen->HandleMessage(event);
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(harness.Sounds().empty());
}

TEST_F(NoticesTest, ManufactoryNoticesNameTheKindAndTheProvinceForKindsOneToFive) {
    CCity* city = g_provinces[kCapital].GetCity();
    ASSERT_NE(city, nullptr);
    // The game has begun.
    g_scenario->waitingForStart = 0;
    const std::string capital = g_provinces[kCapital].name;
    struct Case {
        uint32_t type;
        int32_t kind;
        int32_t notice; // 0: none
        const char* name;
    };
    // Kinds 1 to 5 are spread over the two messages: 1, 2 and 5 as built, 3 and 4 as failed. Kinds
    // 0 and 6 lie just outside the range on either side and are tried with both messages, where no
    // notice may come.
    const Case cases[] = {
        {EVT_BUILD_FACILITY, 1, 14, "Fine arts luxuries, fame"},
        {EVT_BUILD_FACILITY, 2, 14, "Weapons cheaper troops"},
        {EVT_BUILD_FACILITY, 5, 14, "Manufactory trade goods"},
        {EVT_BUILD_FACILITY, 0, 0, ""},
        {EVT_BUILD_FACILITY, 6, 0, ""},
        {EVT_BUILDFACILITY_FAILED, 3, 15, "Naval stores cheaper ships"},
        {EVT_BUILDFACILITY_FAILED, 4, 15, "Refinery sugar, spirits"},
        {EVT_BUILDFACILITY_FAILED, 0, 0, ""},
        {EVT_BUILDFACILITY_FAILED, 6, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind);
        Notices().clear();
        harness.ClearSounds();
        // The earlier case may have left a finished manufactory in the same city. Each case
        // therefore starts with none standing and one of the given kind under construction.
        city->manufactory = CCity::MANUFACTORY_NONE;
        city->manufactoryBuilding = c.kind;
        if (c.type == EVT_BUILD_FACILITY) {
            COVProvinceEvent event(EVT_BUILD_FACILITY, screen->GetId(), kCapital);
            screen->HandleMessage(event);
            // The sound whatever the kind; the country's handler finished
            // the building.
            EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{59});
            // This holds for kinds 0 and 6 too: the range 1 to 5 limits the notice, while the
            // country's handler takes over whatever kind was being built.
            EXPECT_EQ(city->manufactory, c.kind);
        } else {
            COVDataEvent event(EVT_BUILDFACILITY_FAILED, screen->GetId());
            event.Payload().Set(COVFacilityEvent::kProvince, static_cast<uint32_t>(kCapital));
            screen->HandleMessage(event);
            EXPECT_TRUE(harness.Sounds().empty());
        }
        if (c.notice == 0) {
            EXPECT_TRUE(Notices().empty());
            continue;
        }
        ASSERT_EQ(Notices().size(), 1u);
        const GameNotice& notice = Notices()[0];
        EXPECT_EQ(notice.type, c.notice);
        EXPECT_EQ(notice.country, m_player);
        EXPECT_EQ(notice.operation, NoticeOperation::Post1At);
        EXPECT_EQ(notice.linkProvince, kCapital);
        ASSERT_EQ(notice.values.size(), 2u);
        EXPECT_EQ(notice.values[0].text, c.name);
        EXPECT_EQ(notice.values[1].text, capital);
    }

    // While a scenario starts, a finished manufactory is no news.
    g_scenario->waitingForStart = 1;
    // The city is put back to having kind 2 under construction, which gave notice 14 above. The
    // only difference now is waitingForStart, so the silence must come from that.
    Notices().clear();
    city->manufactory = CCity::MANUFACTORY_NONE;
    city->manufactoryBuilding = 2;
    COVProvinceEvent starting(EVT_BUILD_FACILITY, screen->GetId(), kCapital);
    screen->HandleMessage(starting);
    EXPECT_TRUE(Notices().empty());
    // The manufactory is finished all the same; the start of a scenario holds back the news and
    // not the building.
    EXPECT_EQ(city->manufactory, 2);

    // A province that is none: the country's handler alone.
    Notices().clear();
    COVProvinceEvent nowhere(EVT_BUILD_FACILITY, screen->GetId(), 0);
    screen->HandleMessage(nowhere);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(NoticesTest, ANewLeaderIsHeardAtOnceAndToldAfterTheFirstTenDays) {
    // Creates a leader by message and looks him up again by the same id. A null result means the
    // handler did not make him, and the callers assert on that.
    auto create = [&](uint32_t number, const char* name) {
        COVCreateLeaderEvent event(EVT_CREATE_LEADER, screen->GetId());
        event.Payload().Set(COVCreateLeaderEvent::kLeader, ObjectId(kEntityIdType, number));
        event.Payload().Set(COVCreateLeaderEvent::kName, std::string(name));
        screen->HandleMessage(event);
        return FindLeaderById(ObjectId(kEntityIdType, number));
    };
    // Clears both records before sending, so each check sees a single activation. A null leader is
    // sent as id 999999, which this test gives to nobody, to play the leader who is gone.
    auto activate = [&](const CUnit* unit, const CLeader* leader) {
        COVDataEvent event(EVT_ACTIVATE_LEADER, screen->GetId());
        event.Payload().Set(ActivateLeaderPayload::kUnit, unit->GetId());
        event.Payload().Set(ActivateLeaderPayload::kLeader,
                            leader ? leader->GetId() : ObjectId(kEntityIdType, 999999));
        Notices().clear();
        harness.ClearSounds();
        screen->HandleMessage(event);
    };
    // Two leaders are needed because one who already commands is passed over in silence. The first
    // is used up by the activation in the early days, so the second has to be still without an
    // army when the notice is due.
    const CLeader* early = create(4242, "Aldo Brenn");
    const CLeader* later = create(4243, "Wend Hale");
    ASSERT_NE(early, nullptr);
    ASSERT_NE(later, nullptr);
    CLandUnit* first = AddArmy(kOwnProvince, 1000.0f);
    CLandUnit* second = AddArmy(kCapital, 1000.0f);

    // In the game's first ten days: the sound without the notice.
    g_gameTimer->currentDate = GetScenarioStartDate();
    // Nine days after the start is the last day without a notice. One day more makes ten, and the
    // second activation below must then be told, so the two calls stand on either side of the
    // limit.
    g_gameTimer->currentDate.AddDays(9);
    activate(first, early);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{48});
    EXPECT_TRUE(Notices().empty());
    // The country's handler gave him the army.
    EXPECT_EQ(early->GetUnit(), first);

    // From the tenth day on: the sound and the notice with his name and the
    // army's province.
    g_gameTimer->currentDate.AddDays(1);
    // This army stands in the capital and the first one elsewhere, so the link and the name in the
    // notice must come from the army given in this message.
    activate(second, later);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{48});
    ASSERT_EQ(Notices().size(), 1u);
    const GameNotice& notice = Notices()[0];
    EXPECT_EQ(notice.type, 105);
    EXPECT_EQ(notice.operation, NoticeOperation::Post1At);
    EXPECT_EQ(notice.linkProvince, kCapital);
    ASSERT_EQ(notice.values.size(), 2u);
    EXPECT_EQ(notice.values[0].text, "Wend Hale");
    EXPECT_EQ(notice.values[1].text, g_provinces[kCapital].name);
    EXPECT_EQ(later->GetUnit(), second);

    // A leader who already commands is no news; one who is gone neither.
    activate(second, early);
    // The leader "early" still commands the first army, so asking to give him the second makes
    // neither sound nor notice.
    EXPECT_TRUE(harness.Sounds().empty());
    EXPECT_TRUE(Notices().empty());
    activate(second, nullptr);
    EXPECT_TRUE(harness.Sounds().empty());
    EXPECT_TRUE(Notices().empty());
}

TEST_F(NoticesTest, AMonarchsAccessionSoundsAndTheBookKeepsTheReignThatEnds) {
    // Henri reigns as made; Philippe waits in the table of monarchs.
    COVCreateMonarchEvent made(EVT_CREATE_MONARCH, screen->GetId());
    made.Payload().Set(COVCreateMonarchEvent::kLeader, ObjectId(kEntityIdType, 4301));
    made.Payload().Set(COVCreateMonarchEvent::kName, std::string("Henri"));
    screen->HandleMessage(made);
    ASSERT_TRUE(screen->m_monarch);
    // The scenario's heirs wait there already; Philippe joins them.
    const size_t heirs = screen->m_monarchTable.GetMonarchs().size();
    {
        // The reader opens the file by its bare name, so the working folder is changed for the
        // length of this block. At the closing brace the two objects are destroyed in reverse
        // order, "in" before "dir".
        test::TempDir dir;
        test::InFolder in(dir.Path());
        // The id in this text has to match ObjectId(kLeaderIdType, 77), under which Philippe is
        // activated at the end of the test.
        dir.WriteFile("monarchs.txt", "{ historicalmonarch = { id = { type = 6 id = 77 } name = "
                                      "\"Philippe\" ADM = 8 DIP = 2 MIL = 3 } }");
        CFieldReader reader;
        reader.Open("monarchs.txt", "r");
        reader.GetTokenFile()->Next(); // the block's "{"
        // The country is set before the table reads its block, after the opening brace has been
        // consumed. Read then goes on to the closing brace and reports it as FIELD_BLOCK_END.
        reader.currentCountry = screen;
        ASSERT_EQ(screen->m_monarchTable.Read(reader), FIELD_BLOCK_END);
        ASSERT_EQ(screen->m_monarchTable.GetMonarchs().size(), heirs + 1);
    }
    // Only the sounds are cleared here. The book's records go on growing, so the checks below
    // compare their number with the one taken before.
    auto activate = [&](const ObjectId& id) {
        COVDataEvent event(EVT_ACTIVATE_MONARCH, screen->GetId());
        event.Payload().Set(MonarchActivationPayload::kLeader, id);
        harness.ClearSounds();
        screen->HandleMessage(event);
    };

    // Before the book has pages: the sound alone.
    ASSERT_FALSE(screen->pagesCreated);
    // Henri already reigns, so this activation changes no ruler. It shows that the accession can
    // be handled while the book's pages do not exist yet.
    activate(ObjectId(kEntityIdType, 4301));
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{44});

    screen->CreatePages();
    ASSERT_TRUE(screen->pagesCreated);
    // The cast gives null if page 3 is another kind of page, and the next line catches that.
    auto* page = dynamic_cast<CYearBookMonarchsPage*>(screen->GetPage(3));
    ASSERT_NE(page, nullptr);
    // The new page may already hold records, so the count is kept and the checks look at the
    // difference.
    const size_t before = page->GetRecords().size();

    // A monarch nobody knows: no sound, nothing recorded.
    activate(ObjectId(kLeaderIdType, 78));
    EXPECT_TRUE(harness.Sounds().empty());
    EXPECT_EQ(page->GetRecords().size(), before);

    // The reigning monarch activated as made: the sound, no reign ends.
    activate(ObjectId(kEntityIdType, 4301));
    // The sound does not depend on a change of ruler, but the record does: Henri follows himself
    // here, so no reign ends.
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{44});
    EXPECT_EQ(page->GetRecords().size(), before);

    // Philippe's accession: Henri's reign is recorded, then the country's
    // handler hands the throne on.
    activate(ObjectId(kLeaderIdType, 77));
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{44});
    // Exactly one record is added, at the end of the list, and it names the ruler who leaves. The
    // record must be written before the throne passes on, because afterwards the country's ruler
    // is Philippe.
    ASSERT_EQ(page->GetRecords().size(), before + 1);
    EXPECT_STREQ(page->GetRecords().back()->name.data(), "Henri");
    EXPECT_EQ(screen->GetRulerName(), "Philippe");
}

TEST_F(NoticesTest, StolenMapsAreToldOnlyWhenFlagged) {
    const CCountry* other = g_provinces[kForeign].GetOwner();
    ASSERT_NE(other, nullptr);
    // The flag is the only thing that differs between the two rounds, so the notice in the second
    // one must come from it.
    for (const uint32_t flag : {0u, 1u}) {
        SCOPED_TRACE(flag);
        Notices().clear();
        COVDataEvent event(EVT_STEAL_EXPLORATION, screen->GetId());
        event.Payload().Set(PairPayload::kFirst, other->GetNumber());
        event.Payload().Set(PairPayload::kSecond, flag);
        screen->HandleMessage(event);
        std::vector<GameNotice> stolen;
        // Notices of other types are left aside, so the count of one concerns type 149 alone.
        for (const GameNotice& notice : Notices())
            if (notice.type == 149)
                stolen.push_back(notice);
        if (flag == 0) {
            EXPECT_TRUE(stolen.empty());
            continue;
        }
        ASSERT_EQ(stolen.size(), 1u);
        EXPECT_EQ(stolen[0].values.at(1).text, other->GetName());
    }
    // The country's handler ran: the other's capital is known here.
    EXPECT_TRUE(IsProvinceDiscovered(m_player, other->GetCapitalId()));
    // A country that is none, or the player's own: no notice.
    for (const uint32_t number : {200u, m_player}) {
        // Both numbers are sent with the flag set, so it is the number that must hold the notice
        // back. Here the whole list has to be empty, whatever the type.
        Notices().clear();
        COVDataEvent nobody(EVT_STEAL_EXPLORATION, screen->GetId());
        nobody.Payload().Set(PairPayload::kFirst, number);
        nobody.Payload().Set(PairPayload::kSecond, 1u);
        screen->HandleMessage(nobody);
        EXPECT_TRUE(Notices().empty()) << number;
    }
}

// A battle or an event takes another realm's maps: the message the country
// sends carries the flag, so the player is told when it arrives, on every
// machine alike.
TEST_F(NoticesTest, MapsTheCountryStealsAreToldWhenItsMessageArrives) {
    const CCountry* other = g_provinces[kForeign].GetOwner();
    ASSERT_NE(other, nullptr);
    screen->SendStealExploration(other->GetNumber());
    std::vector<uitest::RecordedMessage> steals;
    // Both of the harness's lists are searched, so the test does not depend on which of them the
    // country's message went to.
    for (const auto& list : {harness.Posted(), harness.Sent()})
        for (const uitest::RecordedMessage& message : list)
            if (message.type == EVT_STEAL_EXPLORATION)
                steals.push_back(message);
    ASSERT_FALSE(steals.empty());
    // Each message is built again from its recorded bytes, so the handler sees just what the
    // message carries. Were the flag missing from those bytes, the message would count as
    // unflagged and no notice would come, as in the test before.
    for (const uitest::RecordedMessage& message : steals) {
        Notices().clear();
        COVEvent arrived(
            std::make_unique<COVEventData>(message.bytes.data(), message.bytes.size()));
        EXPECT_EQ(arrived.GetReceiver(), screen->GetId());
        screen->HandleMessage(arrived);
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_EQ(Notices()[0].type, 149);
        EXPECT_EQ(Notices()[0].values.at(1).text, other->GetName());
    }
}

// A merchant of the player's settles in a centre of trade: the country's
// handler tells the player with the province and places the merchant.
TEST_F(NoticesTest, APlayersMerchantThatSucceedsIsToldAndPlaced) {
    CCentreOfTrade* centre = g_provinces[kCapital].centreOfTrade;
    ASSERT_NE(centre, nullptr);
    const CCotMerchant* before = centre->GetMerchant(m_player);
    // The level is copied as a number, because the handler may change the merchant that "before"
    // points to. Without a merchant the share counts as 0.
    const float share = before ? before->level : 0.0f;
    COVMerchantEvent event(EVT_EXEC_MERCHANT_SUCCESS, screen->GetId());
    event.Payload().Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, kCapital));
    event.Payload().Set(COVMerchantEvent::kCountry, screen->GetId());
    event.Payload().Set(COVMerchantEvent::kValue, 1u);
    event.Payload().Set(COVMerchantEvent::kSuccess, uint8_t{1});
    screen->HandleMessage(event);
    std::vector<GameNotice> placed;
    for (const GameNotice& notice : Notices())
        if (notice.type == 21)
            placed.push_back(notice);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].linkProvince, kCapital);
    EXPECT_EQ(placed[0].values.at(0).text, g_provinces[kCapital].name);
    const CCotMerchant* after = centre->GetMerchant(m_player);
    ASSERT_NE(after, nullptr);
    // A share below 1 becomes 1, and a larger one grows by 1 up to a limit of 6. So no merchant
    // gives 1, 0.4 gives 1, 2.5 gives 3.5 and 5.5 gives 6.
    EXPECT_FLOAT_EQ(after->level, share < 1.0f ? 1.0f : std::min(share + 1.0f, 6.0f));
}

// The diplomat leaves through the country's own operation, whoever calls
// it; the screen keeps the country it went to.
TEST_F(NoticesTest, TheScreenRemembersWhereItsDiplomatWent) {
    const CCountry* other = g_provinces[kForeign].GetOwner();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(screen->lastDiplomatCountry, 0u);
    // The call is made through the country's type, as code that knows nothing of a screen would
    // make it, and the screen must still take note.
    CCountry& country = *screen;
    // The second number checks that the remembered country is replaced by a later one and does not
    // stay at the first.
    for (const uint32_t n : {other->GetNumber(), 7u}) {
        SCOPED_TRACE(n);
        // The harness keeps all messages sent so far. Their number is noted here so that the
        // earlier ones can be cut off below, leaving what this one call sent.
        const size_t before = harness.Sent().size();
        country.SendUseDiplomat(n, n);
        EXPECT_EQ(screen->lastDiplomatCountry, n);
        std::vector<uitest::RecordedMessage> sent = harness.Sent();
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        // Exactly two messages are expected, in this order: the use of the diplomat and then the
        // send date, which goes to the player's own country with the other's number as its value.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].type, EVT_USE_DIPLOMAT);
        EXPECT_EQ(sent[1].type, EVT_SET_SEND_DATE);
        const COVEventData date(sent[1].bytes.data(), sent[1].bytes.size());
        EXPECT_EQ(date.GetReceiver(), screen->GetId());
        EXPECT_EQ(date.Get(COVSendDateEvent::kValue), n);
    }
}

TEST_F(NoticesTest, ABurntTradingPostIsToldToTheProvincesControllerWithBothNames) {
    const int32_t wild = Wilderness();
    ASSERT_NE(wild, 0);
    // The post is founded through the message, as in play, so that there is something to burn.
    Deliver(EVT_ESTABLISH_TRADEPOST, wild);
    CProvince& province = g_provinces[static_cast<size_t>(wild)];
    ASSERT_NE(province.GetTradingPost(), nullptr);
    // The controller is read before the burning, since the notice is posted ahead of the country's
    // handling. A negative number means that nobody controls the province.
    const int32_t controller = province.GetControllerNumber();
    Notices().clear();
    COVProvinceEvent burn(EVT_EXEC_DESTROY_TPOST, screen->GetId(), static_cast<uint32_t>(wild));
    screen->HandleMessage(burn);
    ASSERT_EQ(Notices().size(), 1u);
    const GameNotice& notice = Notices()[0];
    EXPECT_EQ(notice.type, 118);
    EXPECT_EQ(notice.operation, NoticeOperation::Post1At);
    // With a controller the notice goes to him, and his name is its second value. Without one it
    // goes to the player and the second value is an empty text.
    EXPECT_EQ(notice.country, controller >= 0 ? static_cast<uint32_t>(controller) : m_player);
    EXPECT_EQ(notice.linkProvince, wild);
    ASSERT_EQ(notice.values.size(), 2u);
    EXPECT_EQ(notice.values[0].text, screen->GetName());
    EXPECT_EQ(notice.values[1].text,
              controller >= 0 ? std::string(g_countries[controller]->GetName()) : std::string());
    // Then the country's handler: the post is gone.
    EXPECT_EQ(province.GetTradingPost(), nullptr);
    // Province 0 or none: nothing told.
    Notices().clear();
    COVProvinceEvent none(EVT_EXEC_DESTROY_TPOST, screen->GetId(), 0u);
    screen->HandleMessage(none);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(NoticesTest, RelationLinesFollowTheirOrder) {
    CCountry* other = g_provinces[kForeign].GetOwner();
    ASSERT_NE(other, nullptr);
    const uint32_t me = m_player;
    const uint32_t them = other->GetNumber();
    // No ties, or one country twice: nothing.
    EXPECT_EQ(screen->GetRelationsText(nullptr, other), "");
    // A null first country stands for the screen's own, so this pair is the player's country twice
    // and gives nothing, like the pair after it.
    EXPECT_EQ(screen->GetRelationsText(nullptr, screen), "");
    EXPECT_EQ(screen->GetRelationsText(other, other), "");
    EXPECT_EQ(screen->GetRelationsText(other, nullptr), "");

    // Every tie at once (each way where it has two), set up in another
    // order than the lines come.
    auto claim = [](CCountry& owner, uint32_t against) {
        CCasusBelli entry;
        // A claim that is not temporary is the kind the text calls lasting. One entry is added for
        // each side, which the end of the test takes off again.
        entry.temporary = 0;
        owner.m_diplomacy.GetRelation(against)->casusBelli.push_back(entry);
    };
    claim(*other, me);
    claim(*screen, them);
    other->m_diplomacy.GetRelation(me)->refuseTrade = 1;
    screen->m_diplomacy.GetRelation(them)->refuseTrade = 1;
    // Adds an alliance straight to the global list, without a message. An alliance with two
    // members can be written in either order, and the calls below use both.
    auto ally = [&](uint32_t type, std::vector<uint32_t> members, CDate start, const char* name) {
        auto alliance = std::make_unique<CAlliance>();
        alliance->type = type;
        alliance->participants = std::move(members);
        alliance->startDate = start;
        alliance->name = name;
        // The id is drawn from the list's size before the new entry goes in, so each call gets
        // another one: with three alliances there already, 9003, then 9004.
        alliance->id = ObjectId(kEntityIdType, 9000 + static_cast<uint32_t>(g_alliances.size()));
        g_alliances.push_back(std::move(alliance));
    };
    // The length before the additions, to which the list is cut back at the end.
    const size_t alliancesBefore = g_alliances.size();
    // Months count from 0 in these dates: month 0 is told as January 1540, and month 4 in the next
    // line as May 1530. The marriage needs no name, as its line does not show one.
    ally(ALLIANCE_MILITARY, {them, me}, CDate(0, 0, 1540), "Amber League");
    ally(ALLIANCE_DYNASTIC, {me, them}, CDate(0, 4, 1530), "");
    // The two vassalages differ only in the order of their members, and that order decides who is
    // whose vassal. Each must give a line of its own.
    ally(ALLIANCE_VASSALIZATION, {them, me}, CDate(), "");
    ally(ALLIANCE_VASSALIZATION, {me, them}, CDate(), "");
    // War is marked in the player's relation alone, which is enough for the line about it.
    screen->m_diplomacy.GetRelation(them)->atWar = 1;

    const std::string a = GetCountryDisplayName(me);
    const std::string b = GetCountryDisplayName(them);
    const std::string may = g_textDatabase.GetText("MAY");
    const std::string january = g_textDatabase.GetText("JANUARY");
    // The order is war, vassalage, marriage, alliance, refused trade and claims. The marriage and
    // the alliance start with the player's realm although their members are listed in different
    // orders. Lines are parted by a line break, and the last one has none after it.
    const std::string want =
        a + " and " + b + " are at war.\n" +                                                //
        b + " is a vassal of " + a + ".\n" +                                                //
        a + " is a vassal of " + b + ".\n" +                                                //
        a + " and " + b + " are joined by a royal marriage since " + may + " 1530.\n" +     //
        a + " and " + b + " are allies in the Amber League since " + january + " 1540.\n" + //
        a + " refuses trade with " + b + ".\n" +                                            //
        b + " refuses trade with " + a + ".\n" +                                            //
        a + " holds a lasting claim against " + b + ".\n" +                                 //
        b + " holds a lasting claim against " + a + ".";
    // With null and with the screen itself as the first country the text must be the same.
    EXPECT_EQ(screen->GetRelationsText(nullptr, other), want);
    EXPECT_EQ(screen->GetRelationsText(screen, other), want);

    // The alliances are global, so the four added here are cut off again; those of the scenario
    // stand before them and stay.
    g_alliances.resize(alliancesBefore);
    screen->m_diplomacy.GetRelation(them)->atWar = 0;
    screen->m_diplomacy.GetRelation(them)->refuseTrade = 0;
    other->m_diplomacy.GetRelation(me)->refuseTrade = 0;
    // This takes off just the entry added last and keeps claims the scenario may have given.
    screen->m_diplomacy.GetRelation(them)->casusBelli.pop_back();
    other->m_diplomacy.GetRelation(me)->casusBelli.pop_back();
}

TEST_F(NoticesTest, RankNoticesWhenAHundredIsCrossed) {
    struct Case {
        float before;
        float now;
        int32_t notice; // 0: none
        const char* key;
    };
    // From 95 to 105 a hundred is crossed and rank 2 is told; back from 105 to 95 it is rank 1
    // again, as a fall. Passing zero is not enough: 20 to -10 is silent while 20 to -90 is told.
    // Beyond the top rank nothing is told either, neither from 590 to 610 nor from 620 to 590.
    const Case cases[] = {
        {95, 105, 146, "MESS_RANK2"},
        {150, 180, 0, ""},
        {590, 610, 0, ""},
        {-10, 20, 0, ""},
        {-150, 20, 146, "MESS_RANK1"},
        {450, 530, 146, "MESS_RANK6"},
        {105, 95, 147, "MESS_RANK1"},
        {20, -10, 0, ""},
        {20, -90, 147, "MESS_RANK0"},
        {510, 490, 147, "MESS_RANK5"},
        {620, 590, 0, ""},
        {-5, -110, 0, ""},
        {300, 300, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " to " << c.now);
        Notices().clear();
        screen->m_vpAtRankCheck = c.before;
        screen->m_vp = c.now;
        screen->ReportRankChange();
        // The remembered score moves on even when nothing is told, so the next check compares with
        // this one and not with the last score that gave a notice.
        EXPECT_FLOAT_EQ(screen->m_vpAtRankCheck, c.now);
        if (c.notice == 0) {
            EXPECT_TRUE(Notices().empty());
            continue;
        }
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_EQ(Notices()[0].type, c.notice);
        EXPECT_EQ(Notices()[0].values.at(1).text, g_textDatabase.GetText(c.key));
    }
    // The rank check runs it as the first day of a month ends, on every
    // machine at the same moment, except in a mission game; the month's
    // message itself does not.
    ASSERT_TRUE(g_gameTimer);
    Notices().clear();
    // These are the scores of the first case, which gave notice 146. If the month's message ran
    // the check, it would show both in the list and in the remembered score.
    screen->m_vpAtRankCheck = 95;
    screen->m_vp = 105;
    COVSimpleEvent month(EVT_TIMER_MONTH, g_broadcastId);
    screen->HandleMessage(month);
    EXPECT_TRUE(Notices().empty());
    EXPECT_FLOAT_EQ(screen->m_vpAtRankCheck, 95.0f);
    g_gameType = 3;
    // Day 0 of month 4 is the first of May, and advancing by one day brings that day to its end.
    // Only the game type keeps the check from running here.
    g_gameTimer->currentDate = CDate(0, 4, 1601);
    g_gameTimer->AdvanceDays(1);
    EXPECT_TRUE(Notices().empty());
    g_gameType = 0;
    // The clock has moved on to the second day, so it is set back to the first before the same
    // step is tried in an ordinary game.
    g_gameTimer->currentDate = CDate(0, 4, 1601);
    g_gameTimer->AdvanceDays(1);
    // This also shows that the mission game left the remembered score at 95. Had it moved to 105
    // then, no hundred would be crossed now and the list would be empty.
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].type, 146);
    EXPECT_FLOAT_EQ(screen->m_vpAtRankCheck, 105.0f);
}

} // namespace
} // namespace screentest
