#pragma once
// The explorer's plans: a fleet sent to sail an unknown sea zone, an army
// sent to walk an unknown land province, and an army sent against the
// natives of a province. Each aims at one province and works with the units
// the King hands it; it ends on success, on its watchdog, or when its unit
// is gone.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIPlan.h"
#include "military/units/UnitList.h"

class CAIPrefs;
class CProvince;

// Which of a country's preference lists (CAIPrefs::ListsHolding) hold each
// province, kept by its explorer from one look-out to the next while the
// lists stand: a look-out late in a game weighs some 120 provinces, and the
// provinces' areas, regions and continents are the map's. A debug build
// asks the lists too and stops at a difference.
class CAIKeptListsHolding {
public:
    // Begins a look-out: the kept answers stand while the lists are those
    // they were kept with.
    void Begin(const CAIPrefs& prefs);
    // The lists holding the province of the id, by the lists of the
    // look-out: a kept answer is found without reading the province's
    // record.
    uint8_t Holding(const CAIPrefs& prefs, int32_t id, const CProvince& province);

private:
    // Holding's way when the province's answer is not kept.
    uint8_t HoldingAfresh(const CAIPrefs& prefs, const CProvince& province);

    std::vector<int32_t> m_areas, m_regions, m_continents;
    // The lists' reading (it moves on when they change), and per province
    // the reading its answer was kept at (0: never).
    uint64_t m_reading = 0;
    std::vector<uint64_t> m_read;
    std::vector<uint8_t> m_lists;
};

// The base: the goal province, set up as a diplomatic plan's goal under
// the explorer (SetGoal), and whether a unit was handed over yet. The plan
// asks its King for units only, never for diplomats or money.
class CAIExplorationPlan : public CAIDiplomaticPlan {
public:
    using CAIDiplomaticPlan::CAIDiplomaticPlan;
    ~CAIExplorationPlan() override;

    // Stamps the start and writes the start line; the plan classes then ask
    // for their unit.
    void Start() override;
    void Check() override {}
    void OnTimer(uint32_t value) override;

    CUnitList* GetArmies() override { return &m_armies; }
    CUnitList* GetFleets() override { return &m_fleets; }
    // As an army sent neither overland nor by sea: bounced.
    void RefuseLikeBefore(CUnit* army) override;
    int32_t RouteGoal() const override;
    // A unit that leaves the plan (taken by another agent, or lost) leaves
    // its list; a plan left with none gives up.
    void RemoveArmy(CUnit* army) override;
    void RemoveFleet(CUnit* fleet) override;

    CProvince* GetGoalProvince() const;
    bool WasUnitRequested() const { return unitRequested; }

    // What the explorer holds while it weighs its candidates with a trial
    // plan (nothing here; see CAIPlanExploreProvince::LookOut).
    class LookOut {
    public:
        explicit LookOut(const CCountry* country, CAIKeptListsHolding* lists = nullptr) {
            (void)country;
            (void)lists;
        }
    };
    // A unit held by the plan itself or by a transport it runs.
    bool HoldsUnit() const;

protected:
    // The timer's values.
    static constexpr uint32_t kWatch = 0;
    static constexpr uint32_t kUnitLeft = 1;
    static constexpr uint32_t kHandedAtGoal = 2;

    // The plan's own periodic check.
    virtual void OnWatch() {}
    // One of the plan's units stands at the goal.
    virtual void OnAtGoal(CUnit& unit) { (void)unit; }
    // An army handed over: sent overland to the goal, else by sea with
    // transports, else bounced back (false).
    bool SendArmy(CUnit* army);
    // The first army of the plan standing at the goal; null when none.
    CUnit* ArmyAtGoal();

    bool unitRequested = false;
    CUnitList m_armies;
    CUnitList m_fleets;
};

class CAIPlanExploreSeazone : public CAIExplorationPlan {
public:
    using CAIExplorationPlan::CAIExplorationPlan;
    int32_t GetPlanType() const override { return AIPLAN_EXPLORE_SEAZONE; }
    // The worth of the zone: the unknown coasts and waters around it.
    void Evaluate() override;

    void Start() override;
    // The fleet sails to the zone, cut down to the ships asked for
    // (SelectUnitPart); one that cannot get there is bounced whole.
    bool OfferFleet(CUnit* fleet) override;
    CUnit* SelectUnitPart(CUnit* unit) override;
    void OnFleetMoved(CUnit& fleet) override;
    // An exploring fleet is handed on whole to another explorer.
    bool KeepsItsShips() const override { return true; }

protected:
    void OnAtGoal(CUnit& unit) override;
};

// The ratings of the sea zones a country's explorer weighs, as
// CAIPlanExploreSeazone::Evaluate gives them, kept from one look-out to the
// next. Each look-out reads afresh what every zone's rating is made of that
// the game can change (whether the country knows each neighbour, and an
// unknown one's tax, ferocity, owner and goods price and the country's
// liking of it; the zone's own discovery and the fantasy mode), and rates
// again only the zones whose reading changed. What the map fixes (the
// zones' links and regions, a province's goods record, area, region and
// continent) stays as first read while the explorer lives; a debug build
// checks it.
// A debug build also rates every zone afresh and stops at a difference.
class CAISeaZoneRatings {
public:
    CAISeaZoneRatings();
    ~CAISeaZoneRatings();
    CAISeaZoneRatings(const CAISeaZoneRatings&) = delete;
    CAISeaZoneRatings& operator=(const CAISeaZoneRatings&) = delete;

    // Begins a look-out for the country: reads the neighbours of the zones
    // rated before and drops the ratings whose reading changed.
    void BeginLookOut(const CCountry& country);
    // The zone's rating for the country of the look-out under way.
    float Rating(const CCountry& country, int32_t zone);

private:
    // Rating's way when the zone's kept rating does not stand: the zone is
    // read and rated (and its neighbours filed) afresh.
    float RateAfresh(const CCountry& country, int32_t zone);

    struct Store;
    std::unique_ptr<Store> m_store;
};

class CAIPlanExploreProvince : public CAIExplorationPlan {
public:
    using CAIExplorationPlan::CAIExplorationPlan;
    int32_t GetPlanType() const override { return AIPLAN_EXPLORE_PROVINCE; }
    // -1 for land overseas without ships; else the country's liking of it.
    void Evaluate() override;

    // While one lives, the provinces the country's explorer weighs in one
    // look-out share whether the country has ships to carry an army, and
    // read which lists hold them from the explorer's kept answers (when it
    // gives them): nothing changes while they are weighed. Ratings for
    // other countries count the ships and ask the lists as ever.
    class LookOut {
    public:
        explicit LookOut(const CCountry* country, CAIKeptListsHolding* lists = nullptr);
        ~LookOut();
        LookOut(const LookOut&) = delete;
        LookOut& operator=(const LookOut&) = delete;
    };
    void Start() override;
    bool OfferArmy(CUnit* army) override;
    // It sends the army as SendArmy does.
    bool RefusesAlikeForItsGoal() const override { return true; }
    void OnArmyMoved(CUnit& army) override;
    void OnArmyStopped(CUnit& army) override;
    // Where the army gathers: the last known land beside the goal, else the
    // capital.
    CProvince* GatheringProvince() const;

protected:
    void OnWatch() override;
    void OnAtGoal(CUnit& unit) override;
};

class CAIPlanGenocide : public CAIExplorationPlan {
public:
    using CAIExplorationPlan::CAIExplorationPlan;
    int32_t GetPlanType() const override { return AIPLAN_GENOCIDE; }
    // -1 for natives overseas without ships; else their number.
    void Evaluate() override;
    void Start() override;
    bool OfferArmy(CUnit* army) override;
    // It sends the army as SendArmy does.
    bool RefusesAlikeForItsGoal() const override { return true; }
    void OnArmyMoved(CUnit& army) override;

protected:
    void OnWatch() override;
    // Attacks the natives when the unit can, else ends.
    void OnAtGoal(CUnit& unit) override;
};
