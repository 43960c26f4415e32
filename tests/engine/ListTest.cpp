#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/LinkedList.h"
#include "engine/ListWalk.h"

namespace {

struct Thing {
    int n;
};

// Items from head to tail, and the same walked back from the tail: both
// directions must agree with the count.
std::vector<int> Forward(const CLinkedList<Thing>& list) {
    std::vector<int> out;
    CLinkedList<Thing>::CListPosition pos;
    list.GetHeadPosition(pos);
    for (; pos; CLinkedList<Thing>::MoveNext(pos))
        out.push_back(pos->item->n);
    return out;
}

std::vector<int> Backward(const CLinkedList<Thing>& list) {
    std::vector<int> out;
    for (auto pos = list.GetTail(); pos; CLinkedList<Thing>::StepBack(pos))
        out.insert(out.begin(), pos->item->n);
    return out;
}

void ExpectItems(const CLinkedList<Thing>& list, const std::vector<int>& expected) {
    EXPECT_EQ(Forward(list), expected);
    EXPECT_EQ(Backward(list), expected);
    EXPECT_EQ(list.GetCount(), expected.size());
    EXPECT_EQ(list.IsEmpty(), expected.empty());
}

class LinkedListTest : public ::testing::Test {
protected:
    Thing a{1}, b{2}, c{3}, d{4};
    CLinkedList<Thing> list;
};

} // namespace

TEST_F(LinkedListTest, AppendsAndInsertsKeepBothDirections) {
    list.AddTail(&b);
    list.AddHead(&a);
    auto* dNode = list.AddTail(&d);
    list.InsertBefore(&c, dNode);
    ExpectItems(list, {1, 2, 3, 4});

    CLinkedList<Thing> other;
    auto* head = other.AddTail(&b);
    other.InsertBefore(&a, head);    // before the head: the new head
    other.InsertBefore(&c, nullptr); // before nothing: at the tail
    ExpectItems(other, {1, 2, 3});
}

TEST_F(LinkedListTest, RemoveNodeFixesHeadAndTail) {
    auto* only = list.AddTail(&a);
    EXPECT_TRUE(list.RemoveNode(only));
    ExpectItems(list, {});
    EXPECT_EQ(list.GetTail(), nullptr);

    list.AddTail(&a);
    list.AddTail(&b);
    auto* tail = list.AddTail(&c);
    EXPECT_TRUE(list.RemoveNode(tail));
    ExpectItems(list, {1, 2});
    list.AddTail(&d); // appends after the new tail
    ExpectItems(list, {1, 2, 4});

    EXPECT_TRUE(list.Remove(&a)); // the head
    ExpectItems(list, {2, 4});
    EXPECT_FALSE(list.Remove(&c));
    EXPECT_FALSE(list.RemoveNode(nullptr));
    ExpectItems(list, {2, 4});
}

TEST_F(LinkedListTest, ForEachMayRemoveTheCurrentItem) {
    for (Thing* t : {&a, &b, &c, &d})
        list.AddTail(t);
    std::vector<int> visited;
    list.ForEach([&](Thing* t) {
        visited.push_back(t->n);
        if (t->n % 2 == 1)
            list.Remove(t);
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    ExpectItems(list, {2, 4});
}

// The walk in place meets what ForEach meets, in the same order, while the
// current item is removed and nodes stand marked; the first set item passes
// over marked nodes and empty entries alike.
TEST_F(LinkedListTest, TheWalkInPlaceAndTheFirstSetItemAnswerAsForEach) {
    for (Thing* t : {static_cast<Thing*>(nullptr), &a, &b, &c, &d})
        list.AddTail(t);
    list.BeginWalk();
    list.Remove(&a); // marked: passed over by every walk
    auto met = [this](bool inPlace) {
        std::vector<int> seen;
        auto visit = [&seen](Thing* t) { seen.push_back(t ? t->n : 0); };
        if (inPlace)
            ForEachInPlace(list, visit);
        else
            list.ForEach(visit);
        return seen;
    };
    EXPECT_EQ(met(true), met(false));
    EXPECT_EQ(met(true), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(FirstSetItem(list), &b);
    list.EndWalk();
    std::vector<int> visited;
    ForEachInPlace(list, [&](Thing* t) {
        visited.push_back(t ? t->n : 0);
        if (t && t->n == 2)
            list.Remove(t);
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(FirstSetItem(list), &c);
    list.RemoveAll();
    EXPECT_EQ(FirstSetItem(list), nullptr);
}

TEST_F(LinkedListTest, WalkingFlagMarksUntilTheWalkEnds) {
    for (Thing* t : {&a, &b, &c, &d})
        list.AddTail(t);
    list.BeginWalk();
    CLinkedList<Thing>::CListPosition head;
    list.GetHeadPosition(head);
    CLinkedList<Thing>::CIterator it(head);
    std::vector<int> visited;
    while (auto* node = it++) {
        visited.push_back(node->item->n);
        if (node->item->n == 1 || node->item->n == 4) {
            EXPECT_TRUE(list.RemoveNode(node)); // only marked: the walk goes on
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.GetCount(), 4u);
    // Marked items are gone for the lookups and ForEach.
    EXPECT_FALSE(list.Contains(&a));
    EXPECT_FALSE(list.Remove(&d));
    std::vector<int> seen;
    list.ForEach([&](Thing* t) { seen.push_back(t->n); });
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));

    // An item marked and added again is found in its new node.
    list.AddTail(&a);
    EXPECT_TRUE(list.Contains(&a));

    list.EndWalk();
    EXPECT_FALSE(list.IsWalking());
    ExpectItems(list, {2, 3, 1});
}

TEST_F(LinkedListTest, FindFromAndRemoveAll) {
    list.AddTail(&a);
    auto* second = list.AddTail(&b);
    list.AddTail(&a);
    auto* first = list.Find(&a);
    ASSERT_NE(first, nullptr);
    auto* again = list.FindFrom(second, &a);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(list.FindFrom(again->next, &a), nullptr);

    list.Clear();
    ExpectItems(list, {});
    list.AddTail(&c);
    ExpectItems(list, {3});
}

TEST(ObjectIdList, ComparesIdsByValue) {
    CObjectIdList ids;
    ids.AddTail(ObjectId(4712, 2));
    ids.AddTail(ObjectId(4712, 3));
    ObjectId copy(4712, 3);
    EXPECT_TRUE(ids.Contains(copy));
    EXPECT_FALSE(ids.Contains(ObjectId(4713, 3))); // the type counts
    EXPECT_FALSE(ids.Contains(ObjectId(4712, 4)));
    EXPECT_TRUE(ids.Remove(ObjectId(4712, 2)));
    EXPECT_EQ(ids.GetCount(), 1u);
}

// Every change of the nodes moves the list's stamp, and a watched list's
// changes move the shared stamp as well; lookups and walks move neither, and
// an unwatched list never moves the shared one.
TEST_F(LinkedListTest, ChangesMoveTheStampsAndOnlyWatchedListsTheSharedOne) {
    struct Step {
        const char* what;
        std::function<void(CLinkedList<Thing>&)> run;
        bool changes;
    };
    Thing* kept = &a;
    const std::vector<Step> steps = {
        {"add at the tail", [&](CLinkedList<Thing>& l) { l.AddTail(kept); }, true},
        {"add at the head", [&](CLinkedList<Thing>& l) { l.AddHead(&b); }, true},
        {"insert", [&](CLinkedList<Thing>& l) { l.InsertBefore(&c, l.Find(&b)); }, true},
        {"look up", [&](CLinkedList<Thing>& l) { (void)l.Contains(&c); }, false},
        {"walk", [&](CLinkedList<Thing>& l) { l.ForEach([](Thing*) {}); }, false},
        {"remove", [&](CLinkedList<Thing>& l) { l.Remove(&c); }, true},
        {"remove what is not there", [&](CLinkedList<Thing>& l) { l.Remove(&d); }, false},
        {"begin a walk", [&](CLinkedList<Thing>& l) { l.BeginWalk(); }, false},
        {"mark removed", [&](CLinkedList<Thing>& l) { l.Remove(&b); }, true},
        {"end the walk", [&](CLinkedList<Thing>& l) { l.EndWalk(); }, true},
        {"remove all", [&](CLinkedList<Thing>& l) { l.RemoveAll(); }, true},
    };
    for (const bool watched : {false, true}) {
        CLinkedList<Thing> other;
        if (watched)
            other.Watch();
        EXPECT_EQ(other.IsWatched(), watched);
        for (const Step& step : steps) {
            const uint64_t own = other.GetChangeStamp();
            const uint64_t shared = g_watchedListsStamp;
            step.run(other);
            EXPECT_EQ(other.GetChangeStamp() != own, step.changes) << step.what;
            EXPECT_EQ(g_watchedListsStamp != shared, watched && step.changes) << step.what;
        }
        other.AddTail(&d);
        const uint64_t shared = g_watchedListsStamp;
        {
            CLinkedList<Thing> gone;
            gone.Watch();
        }
        list.AddTail(&d); // the fixture's list is not watched
        EXPECT_EQ(g_watchedListsStamp, shared + 1) << "a watched list that goes moves it";
    }
}

// An item taken from the list answers as Contains would, whatever happened
// to the list after it was taken.
TEST_F(LinkedListTest, StillContainsAnswersAsASearchWouldAfterAnyChange) {
    struct Case {
        const char* what;
        std::function<void(CLinkedList<Thing>&)> change;
        bool held; // b afterwards
    };
    const std::vector<Case> cases = {
        {"nothing", [](CLinkedList<Thing>&) {}, true},
        {"another added", [&](CLinkedList<Thing>& l) { l.AddTail(&d); }, true},
        {"another removed", [&](CLinkedList<Thing>& l) { l.Remove(&c); }, true},
        {"it removed", [&](CLinkedList<Thing>& l) { l.Remove(&b); }, false},
        {"it removed and put back",
         [&](CLinkedList<Thing>& l) {
             l.Remove(&b);
             l.AddHead(&b);
         },
         true},
        {"it marked removed in a walk",
         [&](CLinkedList<Thing>& l) {
             l.BeginWalk();
             l.Remove(&b);
         },
         false},
        {"all removed", [](CLinkedList<Thing>& l) { l.RemoveAll(); }, false},
    };
    for (const Case& c : cases) {
        CLinkedList<Thing> taken;
        for (Thing* thing : {&a, &this->b, &this->c})
            taken.AddTail(thing);
        const uint64_t stamp = taken.GetChangeStamp();
        c.change(taken);
        EXPECT_EQ(taken.StillContains(&b, stamp), c.held) << c.what;
        EXPECT_EQ(taken.StillContains(&a, stamp), c.what != std::string("all removed")) << c.what;
        taken.EndWalk();
    }
}
