#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "engine/PlayerIds.h"

namespace {

// Every test starts without registries, as the program does before the
// first scenario, and leaves none behind; the holders of the fixed-slot
// types are the test's own (none unless a test fills them).
class ObjectIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIdRegistries();
        g_localPlayerNumber = 0;
        g_idSlots = {};
    }
    void TearDown() override {
        FreeIdRegistries();
        g_localPlayerNumber = 0;
        g_idSlots = m_savedSlots;
    }

private:
    IdSlotHooks m_savedSlots = g_idSlots;
};

TEST_F(ObjectIdTest, CounterFollowsLocalPlayerAndLastId) {
    g_localPlayerNumber = 2;
    InitIdRegistries(g_nullId);
    // While a scenario loads every machine makes ids of the common type.
    EXPECT_EQ(NewObjectId(), ObjectId(4712, 1));
    InitIdRegistries(g_nullId);
    UseOwnIdType();
    EXPECT_EQ(NewObjectId(), ObjectId(4714, 1));
    EXPECT_EQ(NewObjectId(), ObjectId(4714, 2));

    // A loaded game continues after its last id of this machine's type.
    InitIdRegistries({4714, 57});
    EXPECT_EQ(NewObjectId(), ObjectId(4714, 58));
    // Another machine's last id leaves the counter.
    InitIdRegistries({4713, 90});
    EXPECT_EQ(NewObjectId(), ObjectId(4714, 59));

    // A new scenario starts over and empties the registries.
    CIdObject object(ObjectId{4714, 7});
    InitIdRegistries(g_nullId);
    EXPECT_EQ(FindObjectById({4714, 7}), nullptr);
    EXPECT_EQ(g_idObjectRegistry->GetCount(), 0u);
    UseOwnIdType();
    EXPECT_EQ(NewObjectId(), ObjectId(4714, 1));
}

// A new scenario empties the registries whatever they held: a table grown
// past its first size and one still at it answer as new ones, with no
// entry, no highest number of a player's type, and room for new entries.
TEST_F(ObjectIdTest, ANewScenarioEmptiesRegistriesOfEverySize) {
    for (uint32_t objects : {3u, 5000u}) {
        InitIdRegistries(g_nullId);
        {
            std::vector<std::unique_ptr<CIdObject>> held;
            for (uint32_t number = 1; number <= objects; ++number)
                held.push_back(std::make_unique<CIdObject>(ObjectId{4713, number}));
            CIdEntity entity;
            entity.AssignMachineId();
            InitIdRegistries(g_nullId);
            EXPECT_EQ(g_idObjectRegistry->GetCount(), 0u) << objects;
            EXPECT_EQ(g_idEntityRegistry->GetCount(), 0u) << objects;
            EXPECT_EQ(FindObjectById({4713, 1}), nullptr) << objects;
            EXPECT_EQ(FindObjectById({4713, objects}), nullptr) << objects;
            EXPECT_EQ(ResolveId({kMachineIdType, 1}), nullptr) << objects;
            size_t types = 0;
            g_idObjectRegistry->ForEachHighestPlayerNumber([&](const ObjectId&) { ++types; });
            EXPECT_EQ(types, 0u) << objects;
            InitIdRegistries(g_nullId);
        }
        CIdObject again(ObjectId{4713, 2});
        EXPECT_EQ(FindObjectById({4713, 2}), &again) << objects;
        EXPECT_EQ(g_idObjectRegistry->GetCount(), 1u) << objects;
        ObjectId highest;
        g_idObjectRegistry->ForEachHighestPlayerNumber([&](const ObjectId& id) { highest = id; });
        EXPECT_EQ(highest, ObjectId(4713, 2)) << objects;
    }
}

TEST_F(ObjectIdTest, MachineIdsHaveACounterOfTheirOwn) {
    InitIdRegistries(g_nullId);
    EXPECT_EQ(NewObjectId(), ObjectId(4712, 1));
    EXPECT_EQ(NewMachineObjectId(), ObjectId(kMachineIdType, 1));
    EXPECT_EQ(NewMachineObjectId(), ObjectId(kMachineIdType, 2));
    EXPECT_EQ(NewObjectId(), ObjectId(4712, 2));
    {
        CIdEntity entity;
        entity.AssignMachineId();
        EXPECT_EQ(ResolveId({kMachineIdType, 3}), &entity);
    }
    // A loaded game's last id leaves the machine's counter; a new scenario
    // starts it over.
    InitIdRegistries({4712, 40});
    EXPECT_EQ(NewMachineObjectId(), ObjectId(kMachineIdType, 4));
    InitIdRegistries(g_nullId);
    EXPECT_EQ(NewMachineObjectId(), ObjectId(kMachineIdType, 1));
}

TEST_F(ObjectIdTest, LookupsWithoutRegistriesFindNothing) {
    EXPECT_EQ(FindObjectById({4712, 1}), nullptr);
    EXPECT_EQ(ResolveId({7, 1}), nullptr);
    // Holders work without registries too.
    CIdObject object(ObjectId{4712, 1});
    EXPECT_FALSE(object.Unregister());
    CIdEntity entity;
    entity.SetId({4712, 1});
    EXPECT_FALSE(entity.Unregister());
    EXPECT_TRUE(entity.GetId().IsUnset());
}

TEST_F(ObjectIdTest, ObjectMovesToItsNewId) {
    InitIdRegistries(g_nullId);
    CIdObject object(ObjectId{4712, 5});
    EXPECT_EQ(FindObjectById({4712, 5}), &object);
    object.SetId({4712, 9});
    EXPECT_EQ(FindObjectById({4712, 9}), &object);
    EXPECT_EQ(FindObjectById({4712, 5}), nullptr);
    EXPECT_EQ(g_idObjectRegistry->GetCount(), 1u);

    EXPECT_TRUE(object.Unregister());
    EXPECT_TRUE(object.GetId().IsNull());
    EXPECT_EQ(g_idObjectRegistry->GetCount(), 0u);
    EXPECT_FALSE(object.Unregister());
}

TEST_F(ObjectIdTest, NullAndUnsetIdsAreNeverRegistered) {
    InitIdRegistries(g_nullId);
    {
        CIdObject none;
        CIdObject madeNull(g_nullId);
        CIdObject setNull(ObjectId{4712, 4});
        setNull.SetId(g_nullId);
        CIdObject setUnset;
        setUnset.SetId({kUnsetIdType, 4});
        EXPECT_EQ(g_idObjectRegistry->GetCount(), 0u);
    }
    // Nothing was left behind to point at the destroyed objects.
    EXPECT_EQ(g_idObjectRegistry->GetCount(), 0u);
    EXPECT_EQ(FindObjectById(g_nullId), nullptr);
    EXPECT_EQ(FindObjectById({kUnsetIdType, 4}), nullptr);
}

TEST_F(ObjectIdTest, IdsSharingABucketAreTellApart) {
    InitIdRegistries(g_nullId);
    // A second number whose search begins in the slot of {4712, 3}.
    const int bits = g_idObjectRegistry->GetSlotBits();
    ASSERT_EQ(bits, g_idEntityRegistry->GetSlotBits());
    uint32_t other = 4;
    while (CIdRegistry<CIdObject>::HomeSlot({4712, other}, bits) !=
           CIdRegistry<CIdObject>::HomeSlot({4712, 3}, bits))
        ++other;
    CIdObject a(ObjectId{4712, 3});
    CIdObject b(ObjectId{4712, other});
    EXPECT_EQ(FindObjectById({4712, 3}), &a);
    EXPECT_EQ(FindObjectById({4712, other}), &b);

    CIdEntity c;
    CIdEntity d;
    c.SetId({4712, 3});
    d.SetId({4712, other});
    EXPECT_EQ(ResolveId({4712, 3}), &c);
    EXPECT_EQ(ResolveId({4712, other}), &d);
}

// The registry against a plain list of its entries, in the order they were
// added: an id finds the last object added under it. The ids share a few
// slots at both ends of the first table (so their runs cross its end), one
// id carries several objects at once, entries leave from the middle of runs
// and the table grows twice on the way.
TEST(IdRegistryTest, AnswersAsTheListOfItsEntries) {
    struct Item {
        ObjectId id;
        const ObjectId& GetId() const { return id; }
    };
    CIdRegistry<Item> registry;
    const int firstBits = registry.GetSlotBits();
    const size_t lastSlot = (size_t{1} << firstBits) - 1;
    std::vector<ObjectId> ids;
    for (uint32_t number = 1; ids.size() < 12; ++number) {
        const size_t home = CIdRegistry<Item>::HomeSlot({4712, number}, firstBits);
        if (home <= 1 || home >= lastSlot - 1)
            ids.push_back({4712, number});
    }
    ids.push_back({kEntityIdType, ids.front().number}); // the same number, another type

    std::vector<Item> items(300);
    std::vector<Item*> model; // the registered items, oldest first
    std::vector<Item> fillers(10000);
    for (size_t i = 0; i < fillers.size(); ++i)
        fillers[i].id = {kMachineIdType, static_cast<uint32_t>(i + 1)};
    size_t fillersIn = 0;

    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    auto check = [&](int step) {
        ASSERT_EQ(registry.GetCount(), model.size() + fillersIn) << step;
        for (const ObjectId& id : ids) {
            Item* expected = nullptr;
            for (Item* item : model)
                if (item->id == id)
                    expected = item;
            ASSERT_EQ(registry.Find(id), expected) << step << " id " << id.number;
        }
    };
    for (int step = 0; step < 6000; ++step) {
        // Growth: the fillers come in two waves, and go again.
        if (step == 2000 || step == 4000) {
            const size_t wave = step == 2000 ? 3000 : fillers.size();
            for (; fillersIn < wave; ++fillersIn)
                registry.Add(&fillers[fillersIn]);
        }
        if (step == 5000) {
            for (size_t i = 0; i < fillersIn; i += 2)
                ASSERT_TRUE(registry.Remove(&fillers[i]));
            for (size_t i = 1; i < fillersIn; i += 2)
                ASSERT_TRUE(registry.Remove(&fillers[i]));
            fillersIn = 0;
        }
        Item& item = items[next(static_cast<uint32_t>(items.size()))];
        const auto in = std::find(model.begin(), model.end(), &item);
        if (in != model.end()) {
            ASSERT_TRUE(registry.Remove(&item)) << step;
            model.erase(in);
        } else {
            ASSERT_FALSE(registry.Remove(&item)) << step;
            item.id = ids[next(static_cast<uint32_t>(ids.size()))];
            registry.Add(&item);
            model.push_back(&item);
        }
        check(step);
    }
    EXPECT_GT(registry.GetSlotBits(), firstBits + 1);
    for (const Item& filler : fillers)
        EXPECT_EQ(registry.Find(filler.id), nullptr);
    size_t visited = 0;
    registry.ForEach([&](Item* item) {
        ++visited;
        EXPECT_NE(std::find(model.begin(), model.end(), item), model.end());
    });
    EXPECT_EQ(visited, model.size());
}

// The ids as "type:number" by type, one after the other.
std::string IdsByType(std::vector<ObjectId> ids) {
    std::sort(ids.begin(), ids.end(),
              [](const ObjectId& a, const ObjectId& b) { return a.type < b.type; });
    std::string text;
    for (const ObjectId& id : ids)
        text += std::to_string(id.type) + ":" + std::to_string(id.number) + " ";
    return text;
}

// What the registry answers as each player type's highest number.
template <class T> std::string HighestNumbers(const CIdRegistry<T>& registry) {
    std::vector<ObjectId> highest;
    registry.ForEachHighestPlayerNumber([&highest](const ObjectId& id) { highest.push_back(id); });
    return IdsByType(highest);
}

struct IdItem {
    ObjectId id;
    const ObjectId& GetId() const { return id; }
};

// Each player type's highest number after a few adds and removes; a step names its
// item (several items may carry the same id), and the registry is asked
// after every step, or only at the end, since a question settles what the
// removes left open.
TEST(IdRegistryTest, KeepsTheHighestNumberOfEachType) {
    struct Step {
        bool add;
        size_t item;
    };
    struct Case {
        const char* name;
        std::vector<ObjectId> items;
        std::vector<Step> steps;
        std::vector<ObjectId> highest; // by type
    };
    const Case cases[] = {
        {"lower numbers leave the highest",
         {{4712, 5}, {4712, 9}, {4712, 3}},
         {{true, 0}, {true, 1}, {true, 2}},
         {{4712, 9}}},
        {"removing the highest falls to the next in use",
         {{4712, 5}, {4712, 9}, {4712, 3}, {4712, 8}},
         {{true, 0}, {true, 1}, {true, 2}, {true, 3}, {false, 1}, {false, 3}},
         {{4712, 5}}},
        {"removing a lower number keeps the highest",
         {{4712, 5}, {4712, 9}},
         {{true, 0}, {true, 1}, {false, 0}},
         {{4712, 9}}},
        {"the next in use lies far below the highest",
         {{4712, 1}, {4712, 500}, {4712, 40000}},
         {{true, 0}, {true, 1}, {true, 2}, {false, 2}, {false, 1}},
         {{4712, 1}}},
        {"the same id twice: one removed, the other holds it",
         {{4712, 9}, {4712, 9}, {4712, 5}},
         {{true, 0}, {true, 1}, {true, 2}, {false, 0}},
         {{4712, 9}}},
        {"a lower number added after the highest went",
         {{4712, 5}, {4712, 9}, {4712, 7}},
         {{true, 0}, {true, 1}, {false, 1}, {true, 2}},
         {{4712, 7}}},
        {"the highest removed and added again",
         {{4712, 5}, {4712, 9}},
         {{true, 0}, {true, 1}, {false, 1}, {true, 1}},
         {{4712, 9}}},
        {"a type emptied is gone, and comes back with its new number",
         {{4712, 50}, {4713, 4}, {4712, 2}},
         {{true, 0}, {true, 1}, {false, 0}, {false, 1}, {true, 2}},
         {{4712, 2}}},
        {"types apart, the players' alone",
         {{4713, 40},
          {4712, 5},
          {7, 3},
          {4713, 2},
          {kMachineIdType, 8},
          {4712, 6},
          {9422, 1},
          {4711, 9}},
         {{true, 0},
          {true, 1},
          {true, 2},
          {true, 3},
          {true, 4},
          {true, 5},
          {true, 6},
          {true, 7},
          {false, 0},
          {false, 5}},
         {{4712, 5}, {4713, 2}, {9422, 1}}},
        {"numbers 0 alone left",
         {{4712, 0}, {4712, 4}, {4712, 0}},
         {{true, 0}, {true, 1}, {true, 2}, {false, 1}, {false, 0}},
         {{4712, 0}}},
    };
    for (const Case& c : cases)
        for (const bool everyStep : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (everyStep ? ", asked every step" : ""));
            std::vector<IdItem> items;
            for (const ObjectId& id : c.items)
                items.push_back({id});
            CIdRegistry<IdItem> registry;
            for (const Step& step : c.steps) {
                if (step.add)
                    registry.Add(&items[step.item]);
                else
                    ASSERT_TRUE(registry.Remove(&items[step.item]));
                if (everyStep)
                    HighestNumbers(registry);
            }
            EXPECT_EQ(HighestNumbers(registry), IdsByType(c.highest));
        }
}

// The same against a walk of every entry, over many random adds and
// removes of ids of two players' types and another, numbered closely, far
// apart and twice over, through the table's growth: the registry is asked at
// random moments.
TEST(IdRegistryTest, HighestNumbersAnswerAsTheWalkOfEveryEntry) {
    const uint16_t types[] = {4712, 4713, kEntityIdType};
    std::vector<IdItem> items(6000);
    uint32_t seed = 777;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    CIdRegistry<IdItem> registry;
    const int firstBits = registry.GetSlotBits();
    std::vector<bool> in(items.size(), false);
    size_t asked = 0;
    for (int step = 0; step < 40000; ++step) {
        // More adds than removes in the first half, then the other way.
        const bool filling = step < 20000;
        const size_t i = next(static_cast<uint32_t>(items.size()));
        if (in[i] && next(4) < (filling ? 1u : 3u)) {
            ASSERT_TRUE(registry.Remove(&items[i]));
            in[i] = false;
        } else if (!in[i]) {
            const uint32_t kind = next(3);
            const uint32_t number = kind == 0   ? next(200)          // close, often the same
                                    : kind == 1 ? next(60000)        // far apart
                                                : 1000 + next(3000); // in between
            items[i].id = {types[next(3)], number};
            registry.Add(&items[i]);
            in[i] = true;
        }
        if (next(50) != 0)
            continue;
        ++asked;
        std::vector<ObjectId> walk;
        registry.ForEachId([&walk](const ObjectId& id) {
            if (id.type == kEntityIdType)
                return;
            for (ObjectId& entry : walk)
                if (entry.type == id.type) {
                    entry.number = std::max(entry.number, id.number);
                    return;
                }
            walk.push_back(id);
        });
        ASSERT_EQ(HighestNumbers(registry), IdsByType(walk)) << step;
    }
    EXPECT_GT(asked, 500u);
    EXPECT_GT(registry.GetSlotBits(), firstBits);
}

// Two objects that carry the same id: withdrawing one must not take the
// other's entry with it, or the remaining entry would point at a destroyed
// object.
TEST_F(ObjectIdTest, RemovalTakesTheEntryOfThatObject) {
    InitIdRegistries(g_nullId);
    CIdObject first(ObjectId{4712, 6});
    {
        CIdObject second(ObjectId{4712, 6}); // added at the bucket head
        EXPECT_EQ(FindObjectById({4712, 6}), &second);
        EXPECT_TRUE(first.Unregister());
        EXPECT_EQ(FindObjectById({4712, 6}), &second);
    }
    EXPECT_EQ(FindObjectById({4712, 6}), nullptr);
    EXPECT_EQ(g_idObjectRegistry->GetCount(), 0u);

    auto entityA = std::make_unique<CIdEntity>();
    auto entityB = std::make_unique<CIdEntity>();
    entityA->SetId({7, 1});
    entityB->SetId({7, 1});
    entityA->SetId({7, 2}); // moves A only
    EXPECT_EQ(ResolveId({7, 1}), entityB.get());
    EXPECT_EQ(ResolveId({7, 2}), entityA.get());
    entityB.reset();
    EXPECT_EQ(ResolveId({7, 1}), nullptr);
    EXPECT_EQ(g_idEntityRegistry->GetCount(), 1u);
}

// An object from before a new scenario must not disturb the new registry.
TEST_F(ObjectIdTest, ObjectFromAnEarlierScenarioLeavesNewEntriesAlone) {
    InitIdRegistries(g_nullId);
    auto old = std::make_unique<CIdObject>(ObjectId{4712, 1});
    InitIdRegistries(g_nullId);
    CIdObject fresh(ObjectId{4712, 1});
    old.reset();
    EXPECT_EQ(FindObjectById({4712, 1}), &fresh);
}

TEST_F(ObjectIdTest, EntityRegistersOnlyRegisteredTypes) {
    InitIdRegistries(g_nullId);
    struct Case {
        ObjectId id;
        bool registered;
    };
    const Case cases[] = {
        {{7, 3}, true},         {{4712, 3}, true}, {{4719, 3}, true}, {{0, 0}, false},
        {{2, 5}, false},        {{3, 12}, false},  {{8, 1}, false},   {{kUnsetIdType, 3}, false},
        {g_broadcastId, false},
    };
    for (const Case& c : cases) {
        CIdEntity entity;
        entity.SetId(c.id);
        EXPECT_EQ(g_idEntityRegistry->GetCount(), c.registered ? 1u : 0u) << c.id.type;
        EXPECT_TRUE(entity.Unregister());
        EXPECT_TRUE(entity.GetId().IsUnset());
        EXPECT_EQ(g_idEntityRegistry->GetCount(), 0u);
    }
}

TEST_F(ObjectIdTest, AssignNewIdUsesTheCounter) {
    g_localPlayerNumber = 1;
    InitIdRegistries(g_nullId);
    UseOwnIdType();
    CIdObject object;
    object.AssignNewId();
    CIdEntity entity;
    entity.AssignNewId();
    EXPECT_EQ(object.GetId(), ObjectId(4713, 1));
    EXPECT_EQ(entity.GetId(), ObjectId(4713, 2));
    EXPECT_EQ(FindObjectById({4713, 1}), &object);
    EXPECT_EQ(ResolveId({4713, 2}), &entity);
}

// The game's fixed-slot holders as the test plays them: one province
// record and one leader slot, and the numbers asked for and cleared.
CIdEntity* g_provinceOne = nullptr;
CIdEntity* g_leaderTwelve = nullptr;
std::vector<uint32_t> g_askedProvinces;
std::vector<uint32_t> g_askedLeaders;
std::vector<uint32_t> g_clearedLeaders;

void FillTestSlots() {
    g_askedProvinces.clear();
    g_askedLeaders.clear();
    g_clearedLeaders.clear();
    g_idSlots.province = [](uint32_t number) {
        g_askedProvinces.push_back(number);
        return number == 1 ? g_provinceOne : nullptr;
    };
    g_idSlots.leaderSlot = [](uint32_t number) {
        g_askedLeaders.push_back(number);
        return number == 12 ? g_leaderTwelve : nullptr;
    };
    g_idSlots.clearLeaderSlot = [](uint32_t number) { g_clearedLeaders.push_back(number); };
}

TEST_F(ObjectIdTest, FixedSlotTypesWithoutTheirOwnersFindNothing) {
    InitIdRegistries(g_nullId);
    EXPECT_EQ(ResolveId({kProvinceIdType, 1}), nullptr);
    EXPECT_EQ(ResolveId({kLeaderIdType, 12}), nullptr);
    // Withdrawing and clearing a leader's id still works.
    CIdEntity leader;
    leader.SetId({kLeaderIdType, 12});
    EXPECT_TRUE(leader.Unregister());
    EXPECT_TRUE(leader.GetId().IsUnset());
    CIdValue value;
    value.SetId({kLeaderIdType, 13});
    value.Clear();
    EXPECT_TRUE(value.GetId().IsNull());
}

TEST_F(ObjectIdTest, FixedSlotTypesAskTheirOwnersWithTheNumber) {
    InitIdRegistries(g_nullId);
    CIdEntity province;
    CIdEntity leader;
    g_provinceOne = &province;
    g_leaderTwelve = &leader;
    FillTestSlots();
    EXPECT_EQ(ResolveId({kProvinceIdType, 1}), &province);
    EXPECT_EQ(ResolveId({kProvinceIdType, 0xFFFFFFFF}), nullptr);
    EXPECT_EQ(ResolveId({kLeaderIdType, 12}), &leader);
    EXPECT_EQ(ResolveId({kLeaderIdType, 5000}), nullptr);
    // Other types never ask them.
    EXPECT_EQ(ResolveId({3, 1}), nullptr);
    EXPECT_EQ(ResolveId(g_broadcastId), nullptr);
    EXPECT_EQ(ResolveId({4712, 1}), nullptr);
    EXPECT_EQ(g_askedProvinces, (std::vector<uint32_t>{1, 0xFFFFFFFF}));
    EXPECT_EQ(g_askedLeaders, (std::vector<uint32_t>{12, 5000}));
    EXPECT_TRUE(g_clearedLeaders.empty());
    g_provinceOne = nullptr;
    g_leaderTwelve = nullptr;
}

// Only a leader's id (type 6) gives its slot back, whichever way the id
// goes: withdrawn, cleared, or with its holder.
TEST_F(ObjectIdTest, WithdrawingALeadersIdEmptiesItsSlot) {
    InitIdRegistries(g_nullId);
    FillTestSlots();
    {
        CIdEntity leader;
        leader.SetId({kLeaderIdType, 12});
        EXPECT_TRUE(leader.Unregister());
        CIdEntity gone;
        gone.SetId({kLeaderIdType, 14});
        CIdValue value;
        value.SetId({kLeaderIdType, 13});
        value.Clear();
        EXPECT_TRUE(value.GetId().IsNull());
        CIdValue goneValue;
        goneValue.SetId({kLeaderIdType, 15});
        CIdEntity province;
        province.SetId({kProvinceIdType, 12});
        CIdEntity entity;
        entity.SetId({4712, 12});
        CIdValue other;
        other.SetId({3, 12});
        EXPECT_EQ(g_clearedLeaders, (std::vector<uint32_t>{12, 13}));
    }
    // The holders that went cleared theirs (in reverse order of making);
    // the unset id of the withdrawn leader clears nothing again.
    EXPECT_EQ(g_clearedLeaders, (std::vector<uint32_t>{12, 13, 15, 14}));
}

} // namespace
