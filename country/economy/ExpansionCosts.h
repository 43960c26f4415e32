#pragma once
// What a trader's cost reads of the country, read once for a search of many
// provinces: CCountry::GetTraderCost reads it afresh for each.
#include <cstdint>

class CCountry;
class CProvince;

class CTraderCostFigures {
public:
    explicit CTraderCostFigures(const CCountry& country);
    // CCountry::GetTraderCost of the province, given the best manoeuvre of
    // the country's explorers and conquistadors there.
    float Cost(const CProvince& target, float maneuver) const;

private:
    uint32_t m_number = 0;
    int32_t m_religion = -1;
    // Five times the difficulty offset, and the cost modifier plus one.
    float m_difficulty = 0.0f;
    float m_scale = 1.0f;
};
