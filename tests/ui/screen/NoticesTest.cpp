// The player's notices: the screen's overrides of the country's handlers
// play their sound and post their notice before the country's own handling,
// and the monthly rank notice.
#include "country/CountryMissions.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "net/ClockEvents.h"
#include "tests/ui/screen/MainScreenFixture.h"
#include "world/GameNotices.h"

namespace screentest {
namespace {

// Records the notices posted while the main screen handles a message, so that tests can compare
// them with what the player should be told. The fixture points the global post hook at this one
// shared list, and a test hands an event to the screen, or calls its rank check, and then reads
// the list. The list outlives a single test, so it is emptied during set-up and again before each
// case; otherwise the checks for exactly one notice would count older ones.
std::vector<GameNotice>& Notices() {
    static std::vector<GameNotice> notices;
    return notices;
}

class NoticesTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // Saved after the base set-up, so the hooks restored in TearDown are those the base left
        // in place. Only post is replaced; the other hooks keep working as they were.
        m_saved = g_gameNotices;
        Notices().clear();
        g_gameNotices.post = [](const GameNotice& notice) { Notices().push_back(notice); };
        harness.ClearSounds();
    }
    void TearDown() override {
        g_gameNotices = m_saved;
        MainScreenTest::TearDown();
    }

    // A land province without a settlement.
    static int32_t Wilderness() {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            // Unnamed provinces are passed over because the tests compare the notice's text with
            // the province's name.
            if (!province.IsSea() && !province.GetCity() && !province.GetTradingPost() &&
                province.name[0] != '\0')
                return id;
        }
        // 0 stands for "none found"; the caller must rule it out before using it as a province.
        return 0;
    }

    // Calls the screen's handler directly, so the notices and sounds it caused can be read as soon
    // as this returns.
    int Deliver(uint32_t type, int32_t province) {
        COVDataEvent event(type, screen->GetId());
        event.Payload().Set(COVColonistEvent::kProvince, static_cast<uint32_t>(province));
        return screen->HandleMessage(event);
    }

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
    // The order matters: colonising the wild province comes last, because it hands that province
    // to the player's country. The same event gives notice 136 for the capital, which has a city,
    // and 135 for the province without a settlement.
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
        screen->shadingNeeded = 0;
        // Copied before delivery, so the check uses the name as it stood before the handlers ran.
        const std::string name = g_provinces[static_cast<size_t>(c.province)].name;
        Deliver(c.type, c.province);
        ASSERT_EQ(Notices().size(), 1u);
        const GameNotice& notice = Notices()[0];
        EXPECT_EQ(notice.type, c.notice);
        EXPECT_EQ(notice.country, m_player);
        EXPECT_EQ(notice.operation, NoticeOperation::Post1At);
        EXPECT_EQ(notice.linkProvince, c.province);
        ASSERT_GE(notice.values.size(), 2u);
        EXPECT_EQ(notice.values[1].text, name);
        EXPECT_EQ(harness.Sounds().at(0), c.sound);
        EXPECT_EQ(screen->shadingNeeded, 1);
    }
    // The country's own handler ran after the notice: the colony is ours.
    EXPECT_EQ(g_provinces[static_cast<size_t>(wild)].GetOwner(), screen);
}

TEST_F(NoticesTest, ExplorationAndNewCountryNoticesNameTheOtherRealm) {
    const CCountry* other = g_provinces[kForeign].GetOwner();
    ASSERT_NE(other, nullptr);
    struct Case {
        uint32_t type;
        int32_t notice;
    };
    for (const Case& c :
         {Case{EVT_ACCEPT_SHARE_EXPLORATION, 94}, Case{EVT_DECLINE_SHARE_EXPLORATION, 93},
          Case{EVT_DISCOVERCOUNTRY, 150}}) {
        Notices().clear();
        COVDataEvent event(c.type, screen->GetId());
        // The event carries only the country's number; the name expected below has to be looked up
        // from it.
        event.Payload().Set(ExplorationPayload::kCountry, other->GetNumber());
        screen->HandleMessage(event);
        ASSERT_EQ(Notices().size(), 1u) << c.type;
        EXPECT_EQ(Notices()[0].type, c.notice);
        EXPECT_EQ(Notices()[0].values.at(1).text, other->GetName());
    }
}

TEST_F(NoticesTest, AnEndedMissionIsToldWithItsValueAndTitleAGoneOneIsNot) {
    // Static so that the lambda below, which captures nothing, can count its calls.
    static int lookups = 0;
    lookups = 0;
    const CountryMissionHooks saved = g_countryMissions;
    const ObjectId known(12, 7);
    g_countryMissions.findMission = [](const ObjectId& id, MissionFacts& facts) {
        ++lookups;
        if (id != ObjectId(12, 7))
            return false;
        facts.kind = 99; // no new mission is asked for
        // Completion shows the reward and failure the penalty, both as whole numbers with the
        // fraction dropped: 25.9 gives "25", not "26".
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
    const Case cases[] = {
        {EVT_MISSION_COMPLETED, known, 2, "25"},
        {EVT_MISSION_FAILED, known, 3, "10"},
        {EVT_MISSION_COMPLETED, ObjectId(12, 8), 0, ""},
        {EVT_MISSION_FAILED, ObjectId(12, 8), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Notices().clear();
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
    // Makes sure the silence checked below comes from a leader that cannot be found.
    ASSERT_EQ(FindLeaderById(ObjectId(9, 123456)), nullptr);
    screen->HandleMessage(event);
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(harness.Sounds().empty());
}

TEST_F(NoticesTest, RankNoticesWhenAHundredIsCrossed) {
    struct Case {
        float before;
        float now;
        int32_t notice; // 0: none
        const char* key;
    };
    // A rise posts 146, a fall 147, and the key follows the new value: from 0 upwards it is the
    // whole hundreds plus one, so 530 gives 5 + 1, MESS_RANK6, and 490 gives MESS_RANK5. That is
    // the top rank, so passing 600 either way is silent. Below zero plain hundreds do not explain
    // the results: 20 to -10 is silent while 20 to -90 gives MESS_RANK0.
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
        // The stored value moves on even when nothing is posted, so the next check measures from
        // here.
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
    screen->m_vpAtRankCheck = 95;
    screen->m_vp = 105;
    COVSimpleEvent month(EVT_TIMER_MONTH, g_broadcastId);
    screen->HandleMessage(month);
    EXPECT_TRUE(Notices().empty());
    // A check that had run would have moved this to 105, so the month's message did not even start
    // one.
    EXPECT_FLOAT_EQ(screen->m_vpAtRankCheck, 95.0f);
    g_gameType = 3;
    // Days and months count from 0, so this is 1 May 1601, and advancing one day ends the first
    // day of the month.
    g_gameTimer->currentDate = CDate(0, 4, 1601);
    g_gameTimer->AdvanceDays(1);
    EXPECT_TRUE(Notices().empty());
    g_gameType = 0;
    // The clock is put back to the same day. The mission game left the stored 95 alone, so the
    // crossing to 105 is still there to be reported.
    g_gameTimer->currentDate = CDate(0, 4, 1601);
    g_gameTimer->AdvanceDays(1);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].type, 146);
    EXPECT_FLOAT_EQ(screen->m_vpAtRankCheck, 105.0f);
}

} // namespace
} // namespace screentest
