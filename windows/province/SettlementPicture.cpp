/*
 * Draws a settlement or native village by looking up the symbol's key in the sprite definitions
 * and building a temporary sprite from the picture name and frame count found there.
 * DrawSettlementPicture settles file, frame count and frame first, and only then creates, places
 * and draws the sprite.
 */
#include "windows/province/SettlementPicture.h"

#include <string>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "world/Province.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace {

// The picture the map shows for the symbol: its definition's.
const SpriteWorld* MapPictureOf(const CSettlementSymbol& symbol) {
    if (!g_spriteDefinitions)
        return nullptr;
    const SpriteDefinition* definition = g_spriteDefinitions->Find(symbol.GetKey());
    return definition && definition->sprite && !definition->sprite->GetImageName().empty()
               ? definition->sprite.get()
               : nullptr;
}

} // namespace

void DrawSettlementPicture(const CProvince& province, bool withVillage, int32_t x, int32_t y,
                           CImageBase* destination) {
    if (!g_spriteDefinitions)
        return;
    const CSettlement* settlement = province.GetSettlement();
    // The empty picture stays in place only on the village path, when no natives live there or
    // their symbol has no picture.
    std::string file = "gfx\\empty.bmp";
    int32_t frames = 1;
    int32_t frame = 0;
    if (settlement) {
        const SpriteWorld* picture = MapPictureOf(settlement->GetSymbol());
        // Unlike the village case, a settlement without a usable picture draws nothing at all.
        if (!picture)
            return;
        file = picture->GetImageName();
        frames = picture->frameCount;
    } else if (!withVillage) {
        return;
    } else if (province.natives >= 1) {
        if (const SpriteWorld* picture = MapPictureOf(province.nativesSprite)) {
            file = picture->GetImageName();
            frames = picture->frameCount;
            // The frame the village shows on the map just now.
            if (CMapSprite* shown = province.nativesSprite.GetSprite())
                frame = shown->GetSprite().frame;
        }
    }
    CSprite picture(file);
    picture.SetFrameCount(frames);
    picture.SetFrame(frame);
    if (destination) {
        picture.SetDestination(destination);
        picture.SetClipRect(0, 0, destination->width, destination->height);
    }
    // Halves round down: a picture 33 wide centred on x = 100 starts at 84.
    picture.SetPosition(x - picture.GetWidth() / 2, y - picture.GetHeight() / 2);
    picture.Draw(0);
}
