#pragma once
// The province's economy: what its fields, its settlement and its owner
// yield (tax, production, trade, manufactory, centre of trade), its ratings
// for the centres of trade and the computer player, the income texts of the
// province window, and the two economic states it keeps: piracy off its port
// and the blockade of its port. The operations are CProvince's
// (world/Province.h); what they ask of countries, centres of trade and units,
// which lie elsewhere, goes through the hooks below.
#include <cstdint>
#include <string>
#include <vector>

class CCountry;
class CIdEntity;

// A unit standing in a province, as the economy sees it.
struct EconomyUnit {
    int32_t owner = -1; // country number
    bool inCombat = false;
    bool retreating = false;
    // A fleet's two ship counts (warships, galleys); an army's are 0.
    float ships = 0.0f;
    float secondShips = 0.0f;
    // The unit's class code; 6, 7 and 13 are units that let buildings go
    // on (CProvince::HasOrdinaryUnit), every other code is an ordinary unit.
    int32_t classCode = 0;
    // The unit's commander (its leader of the lowest rank value, else its
    // built-in leader) and that rank value; null when the unit has none.
    const CIdEntity* commander = nullptr;
    int32_t commanderRank = 0;
};

// Filled once by the layers that know the answers, by a static
// registration. A null entry answers as noted.
struct ProvinceEconomyHooks {
    // --- countries (null: no country) ---
    // The country of the number exists (null: false).
    bool (*countryExists)(int32_t country) = nullptr;
    // Its state religion, -1 when none (null: -1).
    int32_t (*stateReligionOf)(int32_t country) = nullptr;
    // The months of exceptional war taxes left (null: 0).
    int32_t (*warTaxMonthsOf)(int32_t country) = nullptr;
    // Trade and production efficiency (null: 1.0).
    float (*tradeEfficiencyOf)(int32_t country) = nullptr;
    float (*productionEfficiencyOf)(int32_t country) = nullptr;
    // Stability (null: 0) and the tax passed through the stability's
    // factor (null: unchanged).
    int32_t (*stabilityOf)(int32_t country) = nullptr;
    float (*applyStabilityToTax)(int32_t country, float tax) = nullptr;
    // The country is hostile to the other (null: false).
    bool (*isHostileTo)(int32_t country, int32_t other) = nullptr;
    // The naval technology level (null: 0).
    int32_t (*navalLevelOf)(int32_t country) = nullptr;
    // The country's trade volume of the goods grows (null: nothing).
    void (*addTradeVolume)(int32_t country, uint32_t goodsId, float amount) = nullptr;

    // --- the province's centre of trade (null: none) ---
    // The province id where the province's centre of trade stands, 0 none.
    int32_t (*centreSeatOf)(int32_t province) = nullptr;
    // The centre's total of merchants (null: 0).
    int32_t (*centreTotalOf)(int32_t province) = nullptr;
    // The country's merchant entry in the province's centre: its level;
    // false when it has none (null: none).
    bool (*merchantLevelOf)(int32_t province, int32_t country, float& level) = nullptr;
    // The squared distance from the province's centre to the province
    // (null: 0).
    float (*centreDistanceSquaredTo)(int32_t province) = nullptr;

    // --- units and the computer player ---
    // The units standing in the province (null: none).
    void (*unitsIn)(int32_t province, std::vector<EconomyUnit>& out) = nullptr;
    // Whether test(owner, arg) holds for the owner of a unit unitsIn would
    // list, asked in the list's order up to the first that passes, without
    // the list: the questions that stop at the first unit ask it. Every such
    // unit has class code 0. Null: the list is walked.
    bool (*anyUnitIn)(int32_t province, bool (*test)(int32_t owner, int32_t arg),
                      int32_t arg) = nullptr;
    // The province's blockade changed (null: nobody is told).
    void (*notifyBlockade)(int32_t province, bool blockaded) = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern ProvinceEconomyHooks g_provinceEconomy;

// The units standing in the province, as the unitsIn hook tells them (none
// without the hook, or when asked not to ask). The blockades, the province
// scores and the building checks ask for them often, and more often as the
// fleets grow: the first holder at a time fills a list kept from one
// question to the next, which keeps its room, so that the question
// allocates nothing; a holder made while another lives (a question asked
// inside another) fills a list of its own.
class CUnitsStandingIn {
public:
    explicit CUnitsStandingIn(int32_t province, bool ask = true);
    ~CUnitsStandingIn();
    CUnitsStandingIn(const CUnitsStandingIn&) = delete;
    CUnitsStandingIn& operator=(const CUnitsStandingIn&) = delete;

    std::vector<EconomyUnit>::const_iterator begin() const { return m_units->begin(); }
    std::vector<EconomyUnit>::const_iterator end() const { return m_units->end(); }
    bool empty() const { return m_units->empty(); }

private:
    std::vector<EconomyUnit> m_own;
    std::vector<EconomyUnit>* m_units;
    bool m_kept;
};

// Whether test(owner, arg) holds for a unit standing in the province, as
// CUnitsStandingIn lists them, that counts: any, or with ordinaryOnly one of
// a class that holds up building (not 6, 7 or 13). Asked of the anyUnitIn
// hook when there is one, which stops at the first; a debug build walks the
// list all the same and aborts on a different answer.
bool AnyUnitStandingIn(int32_t province, bool (*test)(int32_t owner, int32_t arg), int32_t arg,
                       bool ordinaryOnly = false);

// CProvince::UpdateBlockade of every province the country controls.
void UpdateCountryBlockades(CCountry& country);
// The text of "PIWTRADESHAREDRO".
std::string GetTradeShareDroppedText();
