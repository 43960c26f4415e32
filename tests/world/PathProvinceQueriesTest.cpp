// The world's own answers to the path search's province questions, as the
// search sees them through its hooks.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/ObjectId.h"
#include "tests/world/SaveBlockFixture.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/PathSearch.h"
#include "world/Province.h"

namespace {

// A siege whose attacking side may or may not have a commander.
struct Siege : CIdObject {
    // The fixed id lets a city refer to the siege by id, as SetSiege does.
    Siege() : CIdObject(ObjectId(kEntityIdType, 5151)) {}
    bool hasCommander = true;
};
// Lets the stateOf hook, which cannot capture, recognise the test's siege. It is null while a test
// has none.
Siege* g_siege = nullptr;

constexpr int32_t kPortProvince = 41;   // city with a port on sea zone 900
constexpr int32_t kInlandProvince = 42; // city, no port
constexpr int32_t kEmptyProvince = 43;  // no city
constexpr int32_t kSeaZone = 900;

class PathProvinceQueriesTest : public test::SaveBlockTest {
protected:
    void SetUp() override {
        SaveBlockTest::SetUp();
        // The port is a field of the province and not of the city, so the tests can remove the
        // city and leave the port's sea zone set.
        P(kPortProvince).portSeaZone = kSeaZone;
        for (int32_t id : {kPortProvince, kInlandProvince}) {
            auto city = std::make_unique<CCity>();
            city->SetLocation(id);
            // The province takes over the city. SetCity(nullptr) in TearDown lets it go again.
            P(id).SetCity(std::move(city));
        }
        g_citySiege.stateOf = [](CIdObject& combat, CitySiegeState& out) {
            // An object other than the test's siege is answered with false, which leaves out
            // untouched.
            if (&combat != g_siege)
                return false;
            out.hasCommander = g_siege->hasCommander;
            out.mode = 4;
            return true;
        };
    }
    void TearDown() override {
        for (int32_t id : {kPortProvince, kInlandProvince, kEmptyProvince, kSeaZone}) {
            P(id).SetCity(nullptr);
            P(id).portSeaZone = 0;
            P(id).natives = P(id).maxNatives = 0;
            P(id).terrain = 0;
            P(id).ClearNeighbours();
        }
        g_citySiege = {};
        // The siege is a local of its test and is gone by now, so the pointer must not outlive it.
        g_siege = nullptr;
        SaveBlockTest::TearDown();
    }
    static CProvince& P(int32_t id) { return *GetProvince(id); }
};

TEST_F(PathProvinceQueriesTest, FortressIsThePortOfAWalledCityAndOpensOnItsSeaZone) {
    const PathSearchHooks& hooks = g_pathSearchHooks;
    // A call through a null hook would crash the run, so a missing one ends the test here.
    ASSERT_NE(hooks.provinceHasFortress, nullptr);
    ASSERT_NE(hooks.fortressSeaZone, nullptr);
    struct Case {
        int32_t province;
        bool fortress;
        int32_t seaZone;
    };
    // No wall level is set before this, so the first row also shows that a new city has walls of
    // at least level 1.
    for (const Case& c : std::vector<Case>{{kPortProvince, true, kSeaZone},
                                           {kInlandProvince, false, 0},
                                           {kEmptyProvince, false, 0}}) {
        SCOPED_TRACE(c.province);
        EXPECT_EQ(hooks.provinceHasFortress(P(c.province)), c.fortress);
        EXPECT_EQ(hooks.fortressSeaZone(P(c.province)), c.seaZone);
    }
    // A town without walls shelters no fleet, whatever its port: below
    // level 1 there are none.
    CFortress& walls = P(kPortProvince).GetCity()->GetFortress();
    // The level is a fraction and is not rounded up: 0.9 still counts as no walls, and 1.0 is the
    // first that does.
    for (const auto& [level, fortress] :
         std::vector<std::pair<float, bool>>{{0.0f, false}, {0.9f, false}, {1.0f, true}}) {
        walls.level = level;
        EXPECT_EQ(hooks.provinceHasFortress(P(kPortProvince)), fortress) << level;
        EXPECT_EQ(P(kPortProvince).HasHarbourFortress(), fortress) << level;
    }
    // The city goes: so does the port.
    P(kPortProvince).SetCity(nullptr);
    // portSeaZone still holds 900 here, so both answers must depend on the city as well as on that
    // field.
    EXPECT_FALSE(hooks.provinceHasFortress(P(kPortProvince)));
    EXPECT_EQ(hooks.fortressSeaZone(P(kPortProvince)), 0);
}

TEST_F(PathProvinceQueriesTest, AFleetEntersFromTheSeaOnlyThroughAPort) {
    CProvince& sea = P(kSeaZone);
    sea.terrain = kFirstSeaProvinceType;
    // Both provinces are coastal and both are linked to the sea zone, so the missing port is the
    // only difference that can refuse the second path.
    P(kPortProvince).coastal = P(kInlandProvince).coastal = 1;
    for (int32_t id : {kPortProvince, kInlandProvince}) {
        sea.AddNeighbour({id, 0, 0});
        P(id).AddNeighbour({kSeaZone, 0, 0});
    }
    // Only the address is used, as a unit that is not null. The search and its hooks must not look
    // inside it on this path, since no CUnit stands there.
    alignas(16) static char fleetToken;
    const CUnit* fleet = reinterpret_cast<const CUnit*>(&fleetToken);
    CFleetPath path;
    EXPECT_TRUE(FindPath(path, fleet, sea, P(kPortProvince)));
    EXPECT_FALSE(FindPath(path, fleet, sea, P(kInlandProvince)));
}

TEST_F(PathProvinceQueriesTest, SiegeNeedsACityAndACommander) {
    const PathSearchHooks& hooks = g_pathSearchHooks;
    ASSERT_NE(hooks.provinceUnderSiege, nullptr);
    Siege siege;
    g_siege = &siege;
    // The siege exists, but the city does not refer to it yet, so the province is not besieged.
    EXPECT_FALSE(hooks.provinceUnderSiege(P(kInlandProvince)));
    P(kInlandProvince).GetCity()->SetSiege(siege.GetId());
    EXPECT_TRUE(hooks.provinceUnderSiege(P(kInlandProvince)));
    // The city still refers to the siege. The hook asks for the state at each call, so the change
    // shows at once.
    siege.hasCommander = false;
    EXPECT_FALSE(hooks.provinceUnderSiege(P(kInlandProvince)));
    EXPECT_FALSE(hooks.provinceUnderSiege(P(kEmptyProvince)));
    // Cleared while the siege still exists, so the city does not keep the id of an object that is
    // gone.
    P(kInlandProvince).GetCity()->ClearSiege();
}

TEST_F(PathProvinceQueriesTest, SymbolLevelIsTheNativesShown) {
    const PathSearchHooks& hooks = g_pathSearchHooks;
    ASSERT_NE(hooks.provinceSymbolLevel, nullptr);
    // The count is passed on unscaled, 30 as 30, and a negative one is raised to 0.
    for (const auto& [natives, level] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {30, 30}, {-4, 0}}) {
        P(kEmptyProvince).natives = natives;
        EXPECT_EQ(hooks.provinceSymbolLevel(P(kEmptyProvince)), level) << natives;
    }
}

} // namespace
