// The provinces' symbols on the demo scenario's map, each drawn by the map's
// own drawing pass under its map option bit: the capital's shield and
// faith, the landscape with its winter, storm and ice, the natives, the
// centre of trade and its holder's shield, the national provinces' mark, the
// capitals' shields with the player's treaty marks, the goods, the strait
// markers; and the mark a lost unit leaves. A symbol counts as drawn when
// the map drawn with its bit differs, around the symbol's point, from the
// map drawn without it.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "country/diplomacy/Relations.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "world/CentreOfTrade.h"
#include "world/MapSymbols.h"
#include "world/ProvinceTable.h"

namespace screentest {
namespace {

// The area around a symbol's point that it must change (screen pixels).
constexpr int32_t kAround = 14;

class MapSymbolsTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        ResetStartFrames();
        // The map as the player sees it at the start: the first drawing
        // makes the strait markers, which load the pictures' definitions.
        MapWith(0);
    }
    void TearDown() override {
        g_mapModeFlags = kMapModeFlagWords[1];
        MainScreenTest::TearDown();
    }

    // The map view drawn by the map's passes 0 and 2 under the option bits.
    std::vector<uint16_t> MapWith(uint32_t flags) {
        g_mapModeFlags = flags;
        g_mapRedraw = 1;
        harness.Fill(0);
        g_map->Draw(0);
        g_map->Draw(2);
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x)
                pixels.push_back(harness.PixelAt(x, y));
        return pixels;
    }

    // The pixels around the map point that the bit changes.
    int32_t ChangedAround(uint32_t flags, MapPoint at) {
        const std::vector<uint16_t> without = MapWith(0);
        const std::vector<uint16_t> with = MapWith(flags);
        const MapPoint p = OnScreen(at);
        int32_t changed = 0;
        for (int32_t y = std::max(p.y - kAround, 0); y <= std::min(p.y + kAround, 599); ++y)
            for (int32_t x = std::max(p.x - kAround, 0); x <= std::min(p.x + kAround, 799); ++x)
                changed += with[static_cast<size_t>(y) * 800 + x] !=
                           without[static_cast<size_t>(y) * 800 + x];
        return changed;
    }

    // A province on screen that the player knows and that holds the test,
    // 0 when none.
    template <class Test> int32_t KnownOnScreen(Test test) const {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince& province = g_provinces[static_cast<size_t>(id)];
            MapPoint centre;
            GetProvinceCentre(centre, id);
            const MapPoint p = OnScreen(centre);
            if (province.knownToPlayer && p.x > 260 && p.x < 760 && p.y > 60 && p.y < 560 &&
                test(province))
                return id;
        }
        return 0;
    }

    static MapPoint Centre(int32_t province) {
        MapPoint centre;
        GetProvinceCentre(centre, province);
        return centre;
    }

    // The entries of the display list on the layer.
    static int32_t EntriesOnLayer(int32_t layer) {
        int32_t count = 0;
        g_displayList->ForEach([&](DisplayEntry entry) { count += entry.layer == layer; });
        return count;
    }
};

TEST_F(MapSymbolsTest, TheCapitalShowsItsShieldAndFaithAndAStrayFaithItsOwn) {
    CProvince& avaris = g_provinces[kCapital];
    ASSERT_EQ(screen->GetCapitalId(), kCapital);
    EXPECT_GT(ChangedAround(kMapShowFaith, avaris.unitPosition), 20);
    // The province's own faith shows at its symbol point only when it is
    // not its owner's.
    const int32_t own = avaris.religion;
    const std::vector<uint16_t> same = MapWith(kMapShowFaith);
    avaris.religion = own == RELIGION_SUNNI ? RELIGION_PAGAN : RELIGION_SUNNI;
    const std::vector<uint16_t> stray = MapWith(kMapShowFaith);
    const std::vector<uint16_t> strayUnmarked = MapWith(0);
    avaris.religion = own;
    EXPECT_NE(stray, same);
    EXPECT_EQ(strayUnmarked, MapWith(0));
}

TEST_F(MapSymbolsTest, TheLandscapeShowsItsDecorationsInSummerAndWinterAndTheWeather) {
    const int32_t decorated =
        KnownOnScreen([](const CProvince& p) { return !p.landscapeSprites.empty(); });
    ASSERT_NE(decorated, 0);
    CProvince& province = g_provinces[static_cast<size_t>(decorated)];
    const MapPoint tile{province.landscapeSprites[0].x, province.landscapeSprites[0].y};
    EXPECT_GT(ChangedAround(kMapShowLandscape, tile), 20);
    // Winter turns the decoration to its second frame.
    const std::vector<uint16_t> summer = MapWith(kMapShowLandscape);
    province.winter = 1;
    const std::vector<uint16_t> winter = MapWith(kMapShowLandscape);
    EXPECT_NE(summer, winter);
    // A storm's strip and, in winter, the ice's over the province's centre.
    province.storm = 1;
    const int32_t stormy = ChangedAround(kMapShowLandscape, Centre(decorated));
    province.storm = 0;
    const int32_t calm = ChangedAround(kMapShowLandscape, Centre(decorated));
    EXPECT_GT(stormy, calm);
    const int32_t ice = province.iceZone;
    province.iceZone = 1;
    const int32_t frozen = ChangedAround(kMapShowLandscape, Centre(decorated));
    province.iceZone = ice;
    province.winter = 0;
    EXPECT_GT(frozen, calm);
}

TEST_F(MapSymbolsTest, TheNativesShowFromTheStart) {
    int32_t natives = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId && !natives; ++id) {
        const CProvince& p = g_provinces[static_cast<size_t>(id)];
        if (p.natives > 0 && !p.GetSettlement() && !p.IsSea())
            natives = id;
    }
    ASSERT_NE(natives, 0);
    CProvince& province = g_provinces[static_cast<size_t>(natives)];
    province.knownToPlayer = 1;
    CentreOn(natives);
    EXPECT_GT(ChangedAround(kMapShowSettlements, province.symbolPosition), 10);
}

TEST_F(MapSymbolsTest, TheCentreOfTradeAndItsHoldersShieldShowWhereItIsSeated) {
    CCentreOfTrade* centre = g_cotCalc.FindSeatedIn(kOwnProvince);
    if (!centre)
        centre = g_cotCalc.CreateCentreOfTrade(kOwnProvince);
    ASSERT_NE(centre, nullptr);
    ASSERT_EQ(g_provinces[kOwnProvince].centreOfTrade, centre);
    const MapPoint at = centre->GetSymbol().GetPosition();
    EXPECT_GT(ChangedAround(kMapShowCentres, at), 10);
    EXPECT_GT(ChangedAround(kMapShowCentreOwners, at), 10);
    // The holder's shield is lit for the player's own centre: the plain
    // one differs.
    const std::vector<uint16_t> own = MapWith(kMapShowCentreOwners);
    g_provinces[kOwnProvince].SetOwner(CountryOfNumber(g_provinces[kForeign].GetOwnerNumber()));
    const std::vector<uint16_t> foreign = MapWith(kMapShowCentreOwners);
    g_provinces[kOwnProvince].SetOwner(screen);
    EXPECT_NE(own, foreign);
}

TEST_F(MapSymbolsTest, ThePlayersNationalProvincesAreMarked) {
    ASSERT_TRUE(g_provinces[kCapital].IsInOwnProvinceSet(static_cast<int32_t>(m_player)));
    EXPECT_GT(ChangedAround(kMapShowNational, Centre(kCapital)), 10);
    const int32_t foreignCapital =
        CountryOfNumber(g_provinces[kForeign].GetOwnerNumber())->GetCapitalId();
    if (!g_provinces[static_cast<size_t>(foreignCapital)].IsInOwnProvinceSet(
            static_cast<int32_t>(m_player))) {
        EXPECT_EQ(ChangedAround(kMapShowNational, Centre(foreignCapital)), 0);
    }
}

TEST_F(MapSymbolsTest, CapitalsShowTheirShieldsAndThePlayersTreatyMarks) {
    CCountry* other = CountryOfNumber(g_provinces[kForeign].GetOwnerNumber());
    ASSERT_NE(other, nullptr);
    CProvince& capital = g_provinces[static_cast<size_t>(other->GetCapitalId())];
    CentreOn(capital.GetNumber());
    EXPECT_GT(ChangedAround(kMapShowRelations, capital.unitPosition), 20);
    // A royal marriage puts its mark beside the shield.
    const MapPoint beside{capital.unitPosition.x + 14, capital.unitPosition.y};
    CRelation* relation = screen->m_diplomacy.GetRelation(other->GetNumber());
    ASSERT_NE(relation, nullptr);
    const uint8_t dynastic = relation->dynastic;
    relation->dynastic = 0;
    const std::vector<uint16_t> plain = MapWith(kMapShowRelations);
    relation->dynastic = 1;
    const std::vector<uint16_t> married = MapWith(kMapShowRelations);
    relation->dynastic = dynastic;
    EXPECT_NE(plain, married);
    EXPECT_GT(ChangedAround(kMapShowRelations, beside), 0);
}

TEST_F(MapSymbolsTest, LandShowsItsGoods) {
    CProvince& dunmere = g_provinces[kOwnProvince];
    ASSERT_NE(dunmere.GetGoods(), nullptr);
    EXPECT_GT(ChangedAround(kMapShowGoods, dunmere.manufactoryPosition), 20);
}

TEST_F(MapSymbolsTest, StraitsAreMarkedWhereTheTableSaysAndShowWithTheMarkers) {
    ASSERT_FALSE(g_straitPoints.empty());
    EXPECT_EQ(StraitMarkerCount(), g_straitPoints.size());
    EXPECT_EQ(EntriesOnLayer(kStraitMarkerLayer), static_cast<int32_t>(g_straitPoints.size()));
    const MapPoint point = g_straitPoints.front();
    const int32_t province = ProvinceAtMapPoint(point.x, point.y);
    CProvince& under = g_provinces[static_cast<size_t>(province)];
    under.newlyRevealed = 1;
    under.shownNotDimmed = 1;
    SetViewCentre(point.x, point.y);
    auto drawn = [this](uint32_t flags) {
        g_mapModeFlags = flags;
        harness.Fill(0);
        g_displayList->DrawAll();
        const MapPoint p = OnScreen(g_straitPoints.front());
        return harness.Crop(p.x - kAround, p.y - kAround, p.x + kAround, p.y + kAround).rgb;
    };
    EXPECT_FALSE(drawn(kMapShowUnits) == drawn(0));
    // The game's end takes them away.
    g_scenario.reset();
    EXPECT_EQ(StraitMarkerCount(), 0u);
    EXPECT_EQ(EntriesOnLayer(kStraitMarkerLayer), 0);
}

TEST_F(MapSymbolsTest, ALostUnitLeavesItsWreckAndItsProvince) {
    CLandUnit* army = AddArmy(kOwnProvince, 900.0f);
    std::vector<CUnit*> fleets = OwnUnits(true);
    ASSERT_FALSE(fleets.empty());
    CUnit* fleet = fleets.front();
    // The fleet lies in the capital's port.
    fleet->SetLocation(kCapital);
    CPort* port = g_provinces[kCapital].GetPort();
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->HasFleet(fleet));
    const int32_t before = EntriesOnLayer(401);
    const int32_t aboard =
        static_cast<int32_t>(static_cast<CNavalUnit*>(fleet)->GetCargo().GetCount());
    const ObjectId armyId = army->GetId();
    screen->DeleteUnit(armyId);
    screen->DeleteUnit(fleet->GetId());
    g_scheduler.RunDue();
    // A smoke over each army's field (those aboard go down with the
    // fleet), a sinking ship where the fleet lay.
    EXPECT_EQ(EntriesOnLayer(401), before + 2 + aboard);
    // Neither stands in its province any more.
    EXPECT_FALSE(port->HasFleet(fleet));
    CUnitList there;
    CollectProvinceUnits(kOwnProvince, there);
    for (CUnit* unit : there.Items())
        EXPECT_NE(unit->GetId(), armyId);
    there.RemoveAll();
    // The game's end takes the wrecks.
    g_scenario.reset();
    EXPECT_EQ(EntriesOnLayer(401), 0);
}

} // namespace
} // namespace screentest
