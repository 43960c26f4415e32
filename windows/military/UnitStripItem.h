#pragma once
// One of the three small pictures under the unit window's detail panel that
// show the other units standing where the shown one stands: the unit's
// picture on a backdrop that follows the terrain, a highlight while the unit
// is selected, and its commander's name. The unit window fills, places and
// hit-tests them.
#include <cstdint>
#include <memory>

#include "engine/Drawable.h"
#include "engine/ObjectId.h"
#include "windows/units/UnitInfoPanel.h"

class CUnit;

class CUnitStripItem : public Drawable {
public:
    static constexpr int32_t kFleetShift = 4;

    CUnitStripItem();
    ~CUnitStripItem() override;
    CUnitStripItem(const CUnitStripItem&) = delete;
    CUnitStripItem& operator=(const CUnitStripItem&) = delete;

    // The null id empties the item (the old picture stays loaded but is not
    // drawn); an id of a unit loads its picture.
    void SetUnit(const ObjectId& id);
    // The unit while the id still names one; null for an empty item.
    CUnit* GetUnit() const;
    // The bottom centre of the item on the screen.
    void SetAnchor(int32_t x, int32_t y) {
        anchorX = x;
        anchorY = y;
    }
    // The point lies on the item's picture or backdrop (false for an empty
    // item).
    bool HitTest(int32_t x, int32_t y);

    void Draw(int32_t param) override;

    CUnitStripSprite picture;
    ObjectId unitId;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    std::unique_ptr<CUnitStripSprite> background;
    std::unique_ptr<CSprite> selectionImage;

private:
    void Place(const CUnit& unit);
};
