// The kept casts answer as dynamic_cast does, for every kind of object and
// every place of the object within the whole, the first time and after.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/CastCache.h"

namespace {

struct Base {
    virtual ~Base() = default;
    int64_t bytes[3] = {};
};
struct Wanted {
    virtual ~Wanted() = default;
    int64_t bytes[2] = {};
};

// Downcasts and crosses, the wanted part at other places of the whole.
struct Plain : Base {};
struct WantedLast : Base, Wanted {};
struct WantedFirst : Wanted, Base {};
struct MoreDerived : WantedLast {};
// A class holding Base twice: each Base part reaches the one Wanted.
struct LeftBase : Base {};
struct RightBase : Base {};
struct TwoBases : LeftBase, RightBase, Wanted {};
// Wanted twice: the cast is ambiguous and finds nothing.
struct LeftWanted : Base, Wanted {};
struct RightWanted : Wanted {};
struct TwoWanted : LeftWanted, RightWanted {};

TEST(CastCacheTest, AnswersAsTheCastForEveryKindAndPlace) {
    Plain plain;
    WantedLast wantedLast;
    WantedFirst wantedFirst;
    MoreDerived moreDerived;
    TwoBases twoBases;
    TwoWanted twoWanted;
    const struct {
        const char* name;
        Base* object;
        Wanted* expected;
    } cases[] = {
        {"plain", &plain, nullptr},
        {"wanted last", &wantedLast, &wantedLast},
        {"wanted first", &wantedFirst, &wantedFirst},
        {"more derived", &moreDerived, &moreDerived},
        {"left base of two", static_cast<LeftBase*>(&twoBases), &twoBases},
        {"right base of two", static_cast<RightBase*>(&twoBases), &twoBases},
        {"wanted twice", &twoWanted, nullptr},
        {"none", nullptr, nullptr},
    };
    TCastCache<Wanted, Base> wanted;
    TCastCache<const Wanted, const Base> constWanted;
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(dynamic_cast<Wanted*>(c.object), c.expected);
            EXPECT_EQ(wanted.Cast(c.object), c.expected) << round;
            EXPECT_EQ(constWanted.Cast(c.object), c.expected) << round;
        }
}

// A class holding a part twice: the cast from each Base finds the part that
// Base belongs to, so the answer hangs on the place of the object too.
struct Middle : Base {};
struct LeftMiddle : Middle {};
struct RightMiddle : Middle {};
struct TwoMiddles : LeftMiddle, RightMiddle {};

TEST(CastCacheTest, APartHeldTwiceIsFoundFromEachOfItsBases) {
    TwoMiddles whole;
    Middle* left = static_cast<LeftMiddle*>(&whole);
    Middle* right = static_cast<RightMiddle*>(&whole);
    ASSERT_NE(left, right);
    TCastCache<Middle, Base> middles;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(middles.Cast(static_cast<Base*>(left)), left) << round;
        EXPECT_EQ(middles.Cast(static_cast<Base*>(right)), right) << round;
    }
}

} // namespace
