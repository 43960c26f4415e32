// Provinces made known through the country's messages: the discovery
// feats, the capital a discovered province reveals, and exploration shared
// or stolen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "engine/Config.h"
#include "net/EventTypes.h"
#include "tests/country/EconomyFixture.h"
#include "world/Discovery.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

// The hook that SetUp installs captures nothing, so it appends each posted notice here. SetUp
// empties the list for every test, and a test that looks at a second discovery empties it again in
// between.
std::vector<GameNotice> g_notices;

// Drives the discovery messages against real countries and real provinces of the map. Provinces
// and the discoveries outlive a test, so the fixture notes each province it hands out and resets
// it afterwards.
class DiscoveryHandlersTest : public test::EconomyTest {
protected:
    // The base fixture comes first because it makes g_config, into which the victory point option
    // is then written. The discoveries start afresh, since a feat won in one test would be closed
    // to the next.
    void SetUp() override {
        EconomyTest::SetUp();
        g_globals.discoveries = Discoveries{};
        g_notices.clear();
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
    }
    void TearDown() override {
        // Province() appends to m_used, so the loop walks a copy; walking m_used itself would go
        // on over a vector that grows and may move its storage.
        const std::vector<int32_t> used = m_used;
        for (int32_t id : used)
            Province(id);
        g_globals.discoveries = Discoveries{};
        g_gameNotices.post = nullptr;
        EconomyTest::TearDown();
    }

    // Takes the province from the map and clears its terrain, area, region and continent, so that
    // it qualifies only for what the test then sets. A second call for the same id wipes those
    // settings again, so set the fields on the returned reference. The id must be on the map, as
    // the pointer is not checked.
    CProvince& Province(int32_t id) {
        CProvince& province = *GetProvince(id);
        m_used.push_back(id);
        province.ResetForGame();
        province.terrain = 0;
        province.area = 0;
        province.region = 0;
        province.continent = 0;
        return province;
    }

    // Hands the message straight to the country and expects it to be consumed. That holds for
    // numbers that name no province too, which BadNumbersInTheMessagesAreDropped relies on.
    static void Discover(CCountry& country, uint32_t province) {
        COVProvinceEvent event(EVT_DISCOVERPROVINCE, country.GetId(), province);
        EXPECT_EQ(country.HandleMessage(event), EVENT_CONSUMED);
    }
    static int Exploration(CCountry& country, uint32_t type, uint32_t other) {
        COVDataEvent event(type, country.GetId());
        event.Payload().Set(PairPayload::kFirst, other);
        return country.HandleMessage(event);
    }

    std::vector<int32_t> m_used;
};

// One feat: flag is its index among the discoveries' flags, points what the finder gets in
// m_baseVp.values[5], and qualify shapes the freshly reset province so that it belongs to the
// feat.
struct FeatCase {
    const char* key;
    size_t flag;
    float points;
    int32_t province;
    std::function<void(CProvince&)> qualify;
};

// Each feat's province, its flag among the discoveries and its points; a
// second country finding another province of the same kind gets nothing.
TEST_F(DiscoveryHandlersTest, EachFeatIsWonOnceAndSetsItsOwnFlag) {
    // Builds a step that makes a land province with one field set. The field and value are
    // captured by value, because the step runs later, after this call has returned.
    auto land = [](int32_t CProvince::*field, int32_t value) {
        return [field, value](CProvince& p) {
            p.terrain = 0;
            p.*field = value;
        };
    };
    auto sea = [](int32_t CProvince::*field, int32_t value) {
        return [field, value](CProvince& p) {
            p.terrain = 5;
            p.*field = value;
        };
    };
    // For feats that go by the province's number alone, such as 1240, which need no field set.
    auto none = [](CProvince&) {};
    // Province 100 serves the feats that depend on a field; the other rows name the province
    // itself. The flags run from 0 to 16 without a row for 11.
    const FeatCase cases[] = {
        {"america", 0, 50, 100, land(&CProvince::continent, 1)},
        {"asia", 1, 25, 100, land(&CProvince::continent, 3)},
        {"quebec", 2, 5, 100, land(&CProvince::area, 20)},
        {"greatlake", 3, 10, 100, sea(&CProvince::area, 17)},
        {"capehorn", 4, 10, 1240, none},
        {"goodhope", 5, 10, 1252, none},
        {"hudsonbay", 6, 10, 829, none},
        {"alaska", 7, 5, 100, land(&CProvince::area, 1)},
        {"panama", 8, 5, 39, none},
        {"inlandchina", 9, 20, 100, land(&CProvince::area, 90)},
        {"amazones", 10, 10, 100, land(&CProvince::area, 33)},
        {"india", 12, 25, 100, land(&CProvince::region, 14)},
        {"kamtchatska", 13, 10, 100, land(&CProvince::area, 89)},
        {"california", 14, 10, 100, land(&CProvince::area, 3)},
        {"pacific", 15, 10, 100, sea(&CProvince::region, 23)},
        {"australia", 16, 5, 723, none},
    };
    for (const FeatCase& c : cases) {
        SCOPED_TRACE(c.key);
        // All rows share one fixture, so each starts with no feat taken and no countries;
        // otherwise country 1 would still hold the points of the row before.
        g_globals.discoveries = Discoveries{};
        DeleteAllCountries();
        CCountry& first = Make(1);
        CCountry& second = Make(2);
        c.qualify(Province(c.province));
        Discover(first, static_cast<uint32_t>(c.province));
        EXPECT_TRUE(IsProvinceDiscovered(1, c.province));
        EXPECT_FLOAT_EQ(first.m_baseVp.values[5], c.points);
        // Looks at every flag and not just the expected one, so a feat that also sets another's
        // flag fails.
        for (size_t i = 0; i < Discoveries::kCount; ++i)
            EXPECT_EQ(g_globals.discoveries.flags[i], i == c.flag ? 1 : 0) << i;

        // Another province of the same kind (or the same one) for another
        // country: the feat is taken.
        const int32_t other = c.province == 100 ? 101 : c.province;
        c.qualify(Province(other));
        Discover(second, static_cast<uint32_t>(other));
        EXPECT_FLOAT_EQ(second.m_baseVp.values[5], 0.0f);
        // Takes the terrain and field of this row off both provinces again, so that the next row
        // meets them plain.
        Province(c.province);
        Province(other);
    }
}

// Province 39 is worth 5 points in the feat table, and the notice carries them as the text "5" in
// its third value. Province 40 belongs to no feat and is found by a country nobody here plays, so
// the single notice is of the other type, 145.
TEST_F(DiscoveryHandlersTest, FeatNoticeGoesToThePlayerAndOthersAreToldOfTheExploration) {
    CCountry& player = Make(1);
    CCountry& other = Make(2);
    g_countryController[1] = 1;
    Province(39);
    Discover(player, 39);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 148);
    EXPECT_EQ(g_notices[0].linkProvince, 39);
    ASSERT_EQ(g_notices[0].values.size(), 3u);
    EXPECT_EQ(g_notices[0].values[2], NoticeArg("5"));

    g_notices.clear();
    Province(40);
    Discover(other, 40);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 145);
    g_countryController[1] = 0;
}

// The first discovery, made with the option off, leaves the feat open: once the option is on, the
// second country still wins the 10 points with the same province 1240.
TEST_F(DiscoveryHandlersTest, WithTheOptionOffNoFeatIsClaimed) {
    g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 0);
    CCountry& first = Make(1);
    CCountry& second = Make(2);
    Province(1240);
    Discover(first, 1240);
    EXPECT_EQ(g_globals.discoveries.flags[4], 0);
    g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
    Discover(second, 1240);
    EXPECT_EQ(g_globals.discoveries.flags[4], 1);
    EXPECT_FLOAT_EQ(second.m_baseVp.values[5], 10.0f);
}

// Province 100 has the right area, but the list names 300, which the country does not know at
// first. Once 300 is found and 100 is reported again, the flag is set, so a repeated discovery of
// a known province is still handled.
TEST_F(DiscoveryHandlersTest, InlandChinaWaitsForTheListedProvinces) {
    CCountry& country = Make(1);
    Province(100).area = 90;
    Province(300);
    g_globals.discoveries.inlandChinaProvinces = {300};
    Discover(country, 100);
    EXPECT_EQ(g_globals.discoveries.flags[9], 0);
    Discover(country, 300);
    Discover(country, 100);
    EXPECT_EQ(g_globals.discoveries.flags[9], 1);
}

// The finder learns province 60 and with it 61, the owner's capital. Owning 60 does not make it
// known to its owner, so the last check stays false.
TEST_F(DiscoveryHandlersTest, AForeignProvinceRevealsItsOwnersCapital) {
    CCountry& finder = Make(1);
    CCountry& owner = Make(2);
    Province(60).SetOwner(&owner);
    Province(61).SetOwner(&owner);
    owner.m_capital = 61;
    Discover(finder, 60);
    EXPECT_TRUE(IsProvinceDiscovered(1, 60));
    EXPECT_TRUE(IsProvinceDiscovered(1, 61));
    EXPECT_FALSE(IsProvinceDiscovered(2, 60));
}

// Each country starts with a province the other does not know. Only country 1 gets the message,
// yet both learn and both relations rise by 5; the value read before serves for both directions,
// which start equal.
TEST_F(DiscoveryHandlersTest, SharedExplorationGoesBothWaysAndWarmsMajors) {
    CCountry& a = Make(1);
    CCountry& b = Make(2);
    a.m_major = 1;
    b.m_major = 1;
    Province(10);
    Province(20);
    DiscoverProvince(1, 10);
    DiscoverProvince(2, 20);
    const float before = a.m_diplomacy.GetRelation(2)->GetValue();
    COVDataEvent event(EVT_ACCEPT_SHARE_EXPLORATION, a.GetId());
    event.Payload().Set(ExplorationPayload::kCountry, 2u);
    EXPECT_EQ(a.HandleMessage(event), EVENT_CONSUMED);
    EXPECT_TRUE(IsProvinceDiscovered(1, 20));
    EXPECT_TRUE(IsProvinceDiscovered(2, 10));
    EXPECT_FLOAT_EQ(a.m_diplomacy.GetRelation(2)->GetValue(), before + 5.0f);
    EXPECT_FLOAT_EQ(b.m_diplomacy.GetRelation(1)->GetValue(), before + 5.0f);
}

// A province found by a unit or learnt from another country joins the
// country's known provinces, which saved games keep.
TEST_F(DiscoveryHandlersTest, DiscoveredProvincesAreKeptAmongTheKnownOnes) {
    CCountry& a = Make(1);
    CCountry& b = Make(2);
    Province(10);
    Province(20);
    Discover(a, 10);
    EXPECT_TRUE(a.m_knownProvinces.Contains(10));
    Discover(b, 20);
    COVDataEvent event(EVT_ACCEPT_SHARE_EXPLORATION, a.GetId());
    event.Payload().Set(ExplorationPayload::kCountry, 2u);
    EXPECT_EQ(a.HandleMessage(event), EVENT_CONSUMED);
    EXPECT_TRUE(a.m_knownProvinces.Contains(20));
    EXPECT_TRUE(b.m_knownProvinces.Contains(10));
}

// DiscoverProvince makes a province known without claiming its feat, so the 10 points of 1252 are
// still open when the thief learns it. Province 30 is worth nothing, which keeps the total at 10.
TEST_F(DiscoveryHandlersTest, StolenProvincesRunThroughTheDiscoveryWithItsFeats) {
    CCountry& thief = Make(1);
    Make(2);
    Province(1252);
    Province(30);
    DiscoverProvince(2, 1252);
    DiscoverProvince(2, 30);
    EXPECT_EQ(Exploration(thief, EVT_STEAL_EXPLORATION, 2), EVENT_CONSUMED);
    EXPECT_TRUE(IsProvinceDiscovered(1, 1252));
    EXPECT_TRUE(IsProvinceDiscovered(1, 30));
    EXPECT_FLOAT_EQ(thief.m_baseVp.values[5], 10.0f); // the Cape of Good Hope
}

// Numbers off the map, a country number that is too large, one that no country has and the largest
// unsigned value are all consumed and leave the feats' flags as they were.
TEST_F(DiscoveryHandlersTest, BadNumbersInTheMessagesAreDropped) {
    CCountry& country = Make(1);
    Discover(country, 5000);
    Discover(country, 0);
    EXPECT_EQ(Exploration(country, EVT_STEAL_EXPLORATION, 200), EVENT_CONSUMED);
    EXPECT_EQ(Exploration(country, EVT_STEAL_EXPLORATION, 7), EVENT_CONSUMED); // no country 7
    COVDataEvent learnt(EVT_DISCOVERCOUNTRY, country.GetId());
    learnt.Payload().Set(ExplorationPayload::kCountry, 0xFFFFFFFFu);
    EXPECT_EQ(country.HandleMessage(learnt), EVENT_CONSUMED);
    EXPECT_EQ(g_globals.discoveries.flags, Discoveries{}.flags);
}

} // namespace
