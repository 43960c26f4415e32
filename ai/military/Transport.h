#pragma once
// A transport carries one army of a computer-run country across the sea:
// it checks that the country's ships can carry the army, finds a route,
// marches the army to the coast, asks the King for fleets, loads the army
// where they meet, sails to the unload point, unloads, and hands the army
// to the plan that asked for it.
#include <cstdint>
#include <vector>

#include "ai/AIPlan.h"
#include "military/units/UnitList.h"

class CCountry;
class CProvince;

// While one lives, RouteFor keeps what each goal itself answered to the
// armies offered for it (CAIArmyPlanPath::RefusesGoal), by the goal, the
// army's country and whether the army may explore. A round of offers makes
// one: nothing the answer reads changes while offers are turned down, and
// the round forgets the answers when one is taken. One made while another
// lives keeps nothing of its own: the first one's answers serve both, and
// either forgets them.
class CAIGoalRefusals {
public:
    CAIGoalRefusals();
    ~CAIGoalRefusals();
    CAIGoalRefusals(const CAIGoalRefusals&) = delete;
    CAIGoalRefusals& operator=(const CAIGoalRefusals&) = delete;
    void Forget();

private:
    bool m_keeps = false;
};

class AITransport : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    ~AITransport() override;
    int32_t GetPlanType() const override { return AIPLAN_TRANSPORT; }

    using CAIPlan::Evaluate;
    // Feasibility (shipping for the army) and the route.
    void Evaluate(CUnit* army, CProvince* province);
    // What Evaluate finds for a transport of the country, without making
    // one: the route (the start left out), empty when the army cannot be
    // carried there.
    static std::vector<int32_t> RouteFor(const CCountry* country, CUnit* army, CProvince* province);
    // As Evaluate, with the route RouteFor gave.
    void Adopt(CProvince* province, std::vector<int32_t> route);
    void StartTransport(CUnit* army);

    CUnitList* GetArmies() override { return &m_armies; }
    CUnitList* GetFleets() override { return &m_fleets; }
    bool OfferArmy(CUnit* army) override;
    bool OfferFleet(CUnit* fleet) override;
    void RemoveArmy(CUnit* army) override;
    void RemoveFleet(CUnit* fleet) override;
    void OnTimer(uint32_t value) override;
    void OnArmyMoved(CUnit& army) override;
    void OnFleetMoved(CUnit& fleet) override;
    void OnArmyStopped(CUnit& army) override;
    void OnFleetStopped(CUnit& fleet) override;
    void Succeed() override;
    void Fail() override;

    const std::vector<int32_t>& GetPath() const { return m_path; }
    CProvince* GetObjective() const { return objective; }
    CProvince* GetWaypoint() const { return waypoint; }
    bool IsLoadPending() const { return loadPending; }
    // The transport places the country's ships offer.
    int32_t ShippingCapacity() const;
    static int32_t ShippingCapacityOf(const CCountry* country);

private:
    void Load();
    void MoveToUnloadPoint();
    void Unload();
    void OnArrivedArmy(CUnit& army);
    void OnArrivedFleet(CUnit& fleet);
    void SendFleets(const std::vector<int32_t>& steps);

    CProvince* objective = nullptr;
    CUnitList m_armies;
    CUnitList m_fleets;
    std::vector<int32_t> m_path;
    CProvince* waypoint = nullptr;
    bool loadPending = true;
    bool m_ending = false;
};
