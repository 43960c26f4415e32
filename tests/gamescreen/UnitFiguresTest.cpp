// The units' figures on the map: every pose a unit can take, for every
// culture and level its owner can give it, has a picture in the generated
// world, and the demo scenario's units are found on the map by their
// figures.
#include <string>

#include "tests/gamescreen/MainScreenFixture.h"
#include "world/map/MapSprite.h"

namespace screentest {
namespace {

constexpr int32_t kCultureCount = 19;
constexpr int32_t kLevelCount = 3;

// The poses of the figures: standing (no direction), walking each of the
// eight ways, firing as attacker (ne), defender (sw) or from either side.
struct Pose {
    int32_t action;
    int32_t direction;
};
const Pose kPoses[] = {{FIGURE_STAND, kSpriteDirectionNone},
                       {FIGURE_WALK, 0},
                       {FIGURE_WALK, 1},
                       {FIGURE_WALK, 2},
                       {FIGURE_WALK, 3},
                       {FIGURE_WALK, 4},
                       {FIGURE_WALK, 5},
                       {FIGURE_WALK, 6},
                       {FIGURE_WALK, 7},
                       {FIGURE_FIRE, 1},
                       {FIGURE_FIRE, 5},
                       {FIGURE_FIRE, kFigureFacingLeft},
                       {FIGURE_FIRE, kFigureFacingRight}};

// The key's definition has a picture of its frames (an empty picture draws
// nothing, and nothing is picked on it).
::testing::AssertionResult HasPicture(const SpriteKey& key) {
    const SpriteDefinition* definition = g_spriteDefinitions->Find(key);
    const std::string name = "kind " + std::to_string(key.kind) + " culture " +
                             std::to_string(key.culture) + " action " + std::to_string(key.action) +
                             " direction " + std::to_string(key.direction) + " level " +
                             std::to_string(key.level);
    if (!definition || !definition->sprite)
        return ::testing::AssertionFailure() << "no definition: " << name;
    const SpriteWorld& sprite = *definition->sprite;
    if (!sprite.image || sprite.image->width <= 0 || sprite.frameWidth <= 0)
        return ::testing::AssertionFailure() << "no picture: " << name;
    return ::testing::AssertionSuccess();
}

TEST_F(MainScreenTest, EveryPoseOfEveryUnitHasAFigure) {
    CMapSprite first; // loads the definitions
    ASSERT_NE(g_spriteDefinitions, nullptr);
    for (int32_t level = 1; level <= kLevelCount; ++level)
        for (const Pose& pose : kPoses) {
            for (int32_t culture = 0; culture < kCultureCount; ++culture)
                EXPECT_TRUE(
                    HasPicture({kFigureKindArmy, culture, pose.action, pose.direction, level}));
            EXPECT_TRUE(HasPicture(
                {kFigureKindNavy, kFleetFigureCulture, pose.action, pose.direction, level}));
        }
}

TEST_F(MainScreenTest, TheScenariosUnitsArePickedByTheirFigures) {
    // Every unit of the player's standing on its own (not aboard), at the
    // point its figure stands on.
    CMapSprite first; // loads the definitions
    int32_t checked = 0;
    for (bool fleets : {false, true})
        for (CUnit* unit : OwnUnits(fleets)) {
            if (UnitCarrier(*unit))
                continue;
            SCOPED_TRACE(unit->GetName().Bytes());
            EXPECT_TRUE(HasPicture(unit->GetFigureKey()));
            const MapPoint at = UnitOnScreen(*unit);
            // The figure's feet stand on its position.
            const MapPoint feet{at.x, at.y - 2};
            EXPECT_TRUE(unit->GetFigure()->HitTest(feet.x, feet.y));
            EXPECT_EQ(screen->PickAt(feet.x, feet.y), PICK_OWN_UNIT);
            ++checked;
        }
    EXPECT_GE(checked, 2);
}

TEST_F(MainScreenTest, UnitsArePickedByTheirFlagsFirstThenByTheirFigures) {
    CMapSprite first; // loads the definitions
    CUnit* own = nullptr;
    for (CUnit* unit : OwnUnits(false))
        if (unit->GetLocation() == kCapital)
            own = unit;
    CUnit* foreign = ForeignUnitIn(kForeign);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);

    // By the figures (no flag laid out yet).
    struct Case {
        CUnit* unit;
        int32_t byFigure;
        int32_t byFlag;
    };
    const Case cases[] = {{own, PICK_OWN_UNIT, PICK_OWN_UNIT_BY_LIST},
                          {foreign, PICK_FOREIGN_UNIT, PICK_FOREIGN_UNIT_BY_LIST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit->GetName().Bytes());
        const MapPoint at = UnitOnScreen(*c.unit);
        EXPECT_EQ(screen->PickAt(at.x, at.y - 2), c.byFigure);
        EXPECT_EQ(screen->pickedUnit, c.unit);
    }
    // The stacks lay out their flags as the map draws them: a point on a
    // flag finds its unit through the country's list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit->GetName().Bytes());
        CUnitList stack;
        CollectProvinceUnits(c.unit->GetLocation(), stack);
        stack.LayoutAllFlags(false);
        stack.RemoveAll();
        const SpritePoint flag = static_cast<SpriteWorld*>(c.unit->GetFlag())->GetPosition();
        // A point of the cloth near the flag's middle.
        const MapPoint middle = OnScreen(MapPoint{flag.x, flag.y});
        MapPoint at{-1, -1};
        for (int32_t dy = -8; dy <= 8 && at.x < 0; ++dy)
            for (int32_t dx = -8; dx <= 8 && at.x < 0; ++dx)
                if (c.unit->GetFlag()->HitTest(middle.x + dx, middle.y + dy))
                    at = {middle.x + dx, middle.y + dy};
        ASSERT_GE(at.x, 0) << "the flag shows nothing";
        EXPECT_EQ(screen->PickAt(at.x, at.y), c.byFlag);
        EXPECT_EQ(screen->pickedUnit, c.unit);
    }
}

} // namespace
} // namespace screentest
