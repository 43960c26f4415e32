#pragma once
// The King's resource broker: one request per requester and category, nine
// queues ordered by the requesters' priorities (equal priorities keep their
// filing order), nine holder lists ordered by ascending priority, and the
// pools of what no holder was given. A category is served the day after it
// was asked for ("_COVEVT_TICK_RESOURCE_" to the King); a request may take
// from a holder only when its priority exceeds the holder's by more than
// 0.1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "net/PayloadField.h"

class CAIAgent;
class CProvince;
class CUnit;
template <class T> class CLinkedList;

// The part of the country's stocks that no holder was given.
// The squared distance between the provinces' unit points, the shorter
// way round the map's east-west wrap.
float SquaredDistance(const CProvince& a, const CProvince& b);

// The units of a country's list in its order, kept while the list keeps its
// change stamp (the King's weighing of units by kind keeps them too). Good
// until the next call for any list.
const std::vector<CUnit*>& UnitsInListOrder(const CLinkedList<CUnit>& list);

// The facts asked of one thing, each asked at most once while they are
// kept (asked and holds are sets of fact bits): the kept answer of the fact.
// A debug build asks again and stops at a kept answer that went stale,
// naming the thing (what and its number).
struct CAIKeptFacts {
    uint8_t asked = 0;
    uint8_t holds = 0;

    template <class Ask> bool Of(uint8_t fact, Ask&& ask, const char* what, int64_t number) {
        if (!(asked & fact)) {
            asked |= fact;
            if (ask())
                holds |= fact;
        }
        const bool kept = (holds & fact) != 0;
#ifndef NDEBUG
        if (kept != ask()) {
            std::fprintf(stderr, "a fact the King kept of %s %lld went stale\n", what,
                         static_cast<long long>(number));
            std::abort();
        }
#else
        (void)what;
        (void)number;
#endif
        return kept;
    }
};

// What a round of recruiting places learnt of the country's provinces, by
// province: whether the country may recruit there and whether a unit of an
// enemy stands there. Nothing either reads changes while the round's
// requests are turned down: a province given forgets them all, as does the
// next round.
class CAIProvinceFacts {
public:
    enum Fact : uint8_t { kRecruits = 1, kEnemy = 2 };

    void Forget() { ++m_round; }

    template <class Ask> bool Of(int32_t id, Fact fact, Ask&& ask) {
        if (id < 0)
            return ask();
        const auto slot = static_cast<size_t>(id);
        if (slot >= m_known.size())
            m_known.resize(slot + 1);
        Known& known = m_known[slot];
        if (known.round != m_round)
            known = {m_round, {}};
        return known.facts.Of(fact, ask, "province", id);
    }

private:
    struct Known {
        uint64_t round = 0;
        CAIKeptFacts facts;
    };
    uint64_t m_round = 1;
    std::vector<Known> m_known;
};

struct AIPools {
    float money = 0.0f;
    float colonists = 0.0f;
    float manpower = 0.0f;
    float diplomats = 0.0f;
    float merchants = 0.0f;
};

// "_COVEVT_TICK_RESOURCE_" to the King: the category it serves.
constexpr PayloadField<uint32_t> kTickResourceCategory{"category", 20};

// How much more a requester's priority must be than a holder's to take
// from it.
constexpr float kAITakeMargin = 0.1f;

class CAIResourceRequest {
public:
    CAIResourceRequest(uint32_t category, CAIAgent* requester)
        : category(category), requester(requester) {}
    virtual ~CAIResourceRequest() = default;

    bool IsSatisfied() const;
    bool IsUnitRequest() const { return category == 5 || category == 6; }
    void Clear() {
        amount = 0.0f;
        ships = 0;
    }
    float GetAmount() const { return amount; }
    void SetAmount(float value) { amount = value < 0.0f ? 0.0f : value; }

    uint32_t category;
    CAIAgent* requester;
    float amount = 0.0f;
    // Armies and fleets.
    int32_t kind = 0;
    int32_t granted[3] = {0, 0, 0};
    CProvince* destination = nullptr;
    bool buildPlanAsked = false;
    int32_t first = 0;
    int32_t second = 0;
    // Fleets: the ships still wanted.
    int32_t ships = 0;
};
