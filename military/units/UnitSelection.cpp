// The unit lists as the player's selection: marking units selected and
// finding a unit of the selected units' stacks under a screen point.
#include <algorithm>
#include <vector>

#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "military/units/UnitWidgets.h"
#include "world/map/MapSprite.h"

namespace {

// The provinces of the listed units, each once, in list order.
std::vector<int32_t> StackProvinces(const CUnitList& list) {
    std::vector<int32_t> provinces;
    for (const CUnit* unit : list.Items()) {
        const int32_t province = unit->GetLocation();
        // Linear search keeps list order: units in provinces 5, 9, 5 give 5, 9, so a stack shared
        // by two listed units is collected once.
        if (std::find(provinces.begin(), provinces.end(), province) == provinces.end())
            provinces.push_back(province);
    }
    return provinces;
}

} // namespace

// Copies the pointers out, skipping entries marked removed or holding no unit, so a caller's loop
// does not walk the list's own nodes.
std::vector<CUnit*> CUnitList::Items() const {
    std::vector<CUnit*> units;
    units.reserve(GetCount());
    CListPosition position = nullptr;
    for (GetHeadPosition(position); position; MoveNext(position))
        if (!position->removed && position->item)
            units.push_back(position->item);
    return units;
}

CUnit* CUnitList::GetFirst() const {
    CListPosition position = nullptr;
    for (GetHeadPosition(position); position; MoveNext(position))
        if (!position->removed && position->item)
            return position->item;
    return nullptr;
}

void CUnitList::AddAndSelect(CUnit* unit) {
    if (!unit)
        return;
    // A unit already listed is not added twice, but it is still selected again below.
    if (!Contains(unit))
        AddTail(unit);
    unit->Select();
}

bool CUnitList::RemoveAndDeselect(CUnit* unit) {
    // A unit that is not in this list keeps its selected state.
    if (!unit || !Contains(unit))
        return false;
    Remove(unit);
    unit->Deselect();
    return true;
}

void CUnitList::DeselectAll() {
    for (CUnit* unit : Items())
        unit->Deselect();
    RemoveAll();
}

// Tests the units collected for each listed unit's province, so the one returned need not be in
// this list itself. The first hit wins, with a unit's figure tried before its portrait.
CUnit* CUnitList::FindUnitAtA(int32_t screenX, int32_t screenY) const {
    for (int32_t province : StackProvinces(*this)) {
        CUnitList stack;
        CollectMapStack(province, stack);
        for (CUnit* unit : stack.Items()) {
            if (unit->HasFigure() && unit->GetFigure()->HitTest(screenX, screenY))
                return unit;
            if (unit->HasPortrait() && unit->GetPortrait()->HitTest(screenX, screenY))
                return unit;
        }
    }
    return nullptr;
}

// Tests only the cargo part of fleet portraits; a hit gives the first army aboard, never the
// fleet.
CUnit* CUnitList::FindUnitAtB(int32_t screenX, int32_t screenY) const {
    for (int32_t province : StackProvinces(*this)) {
        CUnitList stack;
        CollectMapStack(province, stack);
        for (CUnit* unit : stack.Items()) {
            if (!unit->IsFleet() || !unit->HasPortrait())
                continue;
            auto* fleet = static_cast<CNavalUnit*>(unit);
            if (!fleet->HasCargo() || !unit->GetPortrait()->HitCargo(screenX, screenY))
                continue;
            CLinkedList<CLandUnit>::CListPosition position = nullptr;
            // When every cargo entry is removed or empty, nothing is returned here and the search
            // goes on to the next unit.
            for (fleet->GetCargo().GetHeadPosition(position); position;
                 CLinkedList<CLandUnit>::MoveNext(position))
                if (!position->removed && position->item)
                    return position->item;
        }
    }
    return nullptr;
}
