/*
 * Shows one unit as a small picture hung from an anchor point at its bottom centre. The item keeps
 * the unit's id, not a pointer, and looks it up on each use, so an item whose unit has gone
 * behaves as an empty one. Drawing and hit-testing both lay the sprites out from the anchor first,
 * so a changed anchor needs no further call.
 */
#include "windows/military/UnitStripItem.h"

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Pixel.h"
#include "military/units/Unit.h"
#include "world/Province.h"

namespace {

constexpr char kBackdrop[] = "gfx\\interface\\crb\\aiw_bgstripp.bmp";
constexpr char kSelection[] = "gfx\\interface\\crb\\aiw_bg_select.bmp";
constexpr char kNameFont[] = "gfx\\fonts\\arial10.bmp";

bool Inside(const CSprite& sprite, int32_t x, int32_t y) {
    const SpritePoint at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

} // namespace

CUnitStripItem::CUnitStripItem()
    : background(std::make_unique<CUnitStripSprite>(kBackdrop)),
      selectionImage(std::make_unique<CSprite>(kSelection)) {
    background->SetFrameCount(CUnitStripSprite::kTerrainFrames);
}

CUnitStripItem::~CUnitStripItem() = default;

CUnit* CUnitStripItem::GetUnit() const {
    if (unitId.IsNull())
        return nullptr;
    // The cast also gives null when the id names an object that is not a unit.
    return dynamic_cast<CUnit*>(ResolveId(unitId));
}

void CUnitStripItem::SetUnit(const ObjectId& id) {
    unitId = id;
    if (const CUnit* unit = GetUnit())
        picture.LoadUnitPicture(*unit);
}

void CUnitStripItem::Place(const CUnit& unit) {
    const int32_t left = anchorX - background->GetWidth() / 2;
    background->SetPosition(left, anchorY - background->GetHeight());
    selectionImage->SetPosition(left, anchorY - selectionImage->GetHeight());
    // The picture shares the backdrop's left edge instead of being centred by its own width. With
    // anchorX 100 and a backdrop 60 wide, left is 70, and a fleet's picture starts at 66.
    picture.SetPosition(left - (unit.IsFleet() ? kFleetShift : 0), anchorY - picture.GetHeight());
}

bool CUnitStripItem::HitTest(int32_t x, int32_t y) {
    const CUnit* unit = GetUnit();
    if (!unit)
        return false;
    Place(*unit);
    return Inside(*background, x, y) || Inside(picture, x, y);
}

void CUnitStripItem::Draw(int32_t) {
    CUnit* unit = GetUnit();
    if (!unit)
        return;
    Place(*unit);
    background->SetTerrainFrame(GetProvince(unit->GetLocation()), unit->IsFleet());
    background->Draw(0);
    if (unit->selected)
        selectionImage->Draw(0);
    picture.Draw(0);
    CFont* font = g_fonts.Get(kNameFont);
    // Without the font only the commander's name is lost; the pictures are already drawn.
    if (!font)
        return;
    const CLeader* commander = unit->GetCommander();
    if (commander && !commander->GetName().Empty())
        font->DrawTextCentredShadowed(commander->GetName(), anchorX, anchorY + font->cellHeight - 2,
                                      g_screen.get(), colours::Orange());
}
