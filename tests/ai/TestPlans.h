#pragma once
// Plans for the tests: a plan with real money and manpower pools that takes
// every army offered, a diplomatic plan, and a garrison that notes its
// offers.
#include <cstdint>
#include <utility>
#include <vector>

#include "ai/AIPlan.h"
#include "ai/king/King.h"
#include "ai/military/Defence.h"
#include "military/units/UnitList.h"
#include "world/PathSearch.h"

class TestPlan : public CAIPlan {
public:
    TestPlan(CAIKing* king, float priorityValue, bool* deleted = nullptr)
        : CAIPlan(king), m_deleted(deleted) {
        SetPriority(priorityValue);
    }
    ~TestPlan() override {
        DetachUnits(armies);
        if (m_deleted)
            *m_deleted = true;
    }
    int32_t GetPlanType() const override { return AIPLAN_GATHERARMIES; }
    float GetMoney() const override { return money; }
    void AddMoney(float amount) override { money += amount; }
    void TakeMoney(float amount) override { money -= amount; }
    float GetManpower() const override { return manpower; }
    void AddManpower(float amount) override { manpower += amount; }
    void TakeManpower(float amount) override { manpower -= amount; }
    CUnitList* GetArmies() override { return &armies; }
    bool OfferArmy(CUnit* army) override {
        AcceptUnit(army);
        return true;
    }
    CTemplateList<CProvince>* GetProvinces() override { return &provinces; }

    // Made, initialised under the parent, added and started.
    static TestPlan* Under(CAIAgent& parent, CAIKing& king, float priorityValue,
                           bool* deleted = nullptr) {
        auto* plan = new TestPlan(&king, priorityValue, deleted);
        plan->Init(&parent);
        parent.AddChild(plan);
        plan->Start();
        return plan;
    }

    float money = 0.0f;
    float manpower = 0.0f;
    CUnitList armies;
    CTemplateList<CProvince> provinces;

private:
    bool* m_deleted;
};

class TestDiplomaticPlan : public CAIDiplomaticPlan {
public:
    using CAIDiplomaticPlan::CAIDiplomaticPlan;
    int32_t GetPlanType() const override { return AIPLAN_DECLARE_WAR; }
    void Check() override { ++checks; }
    int checks = 0;
};

// A garrison that counts the route searches each offer costs.
class CountingGarrison : public CAIGarrisonPlan {
public:
    using CAIGarrisonPlan::CAIGarrisonPlan;
    bool OfferArmy(CUnit* army) override {
        const uint64_t before = g_pathSearchFigures.searches;
        const bool taken = CAIGarrisonPlan::OfferArmy(army);
        offers.push_back({army, g_pathSearchFigures.searches - before});
        return taken;
    }
    std::vector<std::pair<CUnit*, uint64_t>> offers;
};

// A garrison of the kind for the province of the territory, the King's
// child, started: it asks the King for armies of that power.
template <class Garrison>
Garrison* StartedGarrison(CAIKing& king, CProvince& province, CTerritory* territory,
                          float power = 1.0e9f) {
    auto* garrison = new Garrison(&king);
    garrison->Init(&king);
    king.AddChild(garrison);
    garrison->Evaluate(&province, territory);
    garrison->StartGarrison(power);
    return garrison;
}
