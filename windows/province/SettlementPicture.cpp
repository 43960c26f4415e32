#include "windows/province/SettlementPicture.h"

#include <string>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "world/Province.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

void DrawSettlementPicture(const CProvince& province, bool withVillage, int32_t x, int32_t y,
                           CImageBase* destination) {
    const CSettlement* settlement = province.GetSettlement();
    CMapSprite* shown = nullptr;
    if (settlement)
        shown = settlement->GetSymbol().GetSprite();
    else if (withVillage && province.natives >= 1)
        shown = province.nativesSprite.GetSprite();
    else if (!withVillage)
        return;
    std::string file = "gfx\\empty.bmp";
    int32_t frames = 1;
    int32_t frame = 0;
    if (shown) {
        const SpriteWorld& world = shown->GetSprite();
        if (!world.GetImageName().empty()) {
            file = world.GetImageName();
            frames = world.frameCount;
            // A settlement's picture shows its first frame, the village
            // the frame it shows on the map.
            frame = settlement ? 0 : world.frame;
        }
    } else if (settlement) {
        return;
    }
    CSprite picture(file);
    picture.SetFrameCount(frames);
    picture.SetFrame(frame);
    if (destination) {
        picture.SetDestination(destination);
        picture.SetClipRect(0, 0, destination->width, destination->height);
    }
    picture.SetPosition(x - picture.GetWidth() / 2, y - picture.GetHeight() / 2);
    picture.Draw(0);
}
