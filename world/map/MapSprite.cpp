// SpriteWorld and the landscape tiles: drawing and hit tests through the
// map view, and the definition block of a ".spr" file.
#include "world/map/MapSprite.h"
#include "engine/Saturate.h"
#include "world/map/SpriteDefinitionFiles.h"

#include <algorithm>
#include <cmath>

#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Random.h"
#include "world/Province.h"

namespace {

// The first frame of a new animation. Pictures shown differ from machine to
// machine, so they draw from a sequence of their own rather than from the
// game's shared random numbers.
uint32_t g_startFrameState = 1;

// The remainder gives 0 to frameCount - 1, so a draw of 10 with 4 frames starts at frame 2.
// frameCount must not be 0.
int32_t RandomStartFrame(int32_t frameCount) {
    return NextRand15(g_startFrameState) % frameCount;
}

// Passes over the rest of a nested block whose "{" has been taken, up to and
// including its "}".
void SkipBlock(CFieldReader& reader) {
    CTokenFile* file = reader.GetTokenFile();
    // The depth starts at 1 for the brace already taken: "a = { } }" takes it through 2 and 1 to
    // 0. A missing file or the end of the tokens also ends the loop.
    for (int depth = 1; file && depth > 0 && file->Next() != 0;) {
        if (file->Current().code == TOKEN_OPEN_BRACE)
            ++depth;
        else if (file->Current().code == TOKEN_CLOSE_BRACE)
            --depth;
    }
}

uint32_t LineOf(const CFieldReader& reader) {
    const CTokenFile* file = reader.GetTokenFile();
    return file ? file->GetLine() + 1 : 0;
}

// The fields of a "cpoint" block whose "{" has been taken, up to its "}".
void ReadPoint(CFieldReader& reader, int32_t& pointX, int32_t& pointY) {
    // A coordinate the block does not name keeps the value the caller passed in.
    while (reader.ReadBlockField() == FIELD_READ) {
        if (reader.key.code == KW_X) {
            pointX = TokenToInt(reader.value.text);
        } else if (reader.key.code == KW_Y) {
            pointY = TokenToInt(reader.value.text);
        } else {
            DebugPrint("error in cpoint at line %u\n", LineOf(reader));
            if (reader.value.code == TOKEN_OPEN_BRACE)
                SkipBlock(reader);
        }
    }
}

} // namespace

void ResetStartFrames() {
    g_startFrameState = 1;
}

// SpriteWorld ----------------------------------------------------------------------

SpriteWorld::SpriteWorld() : CSprite() {
    SetOrigin(frameWidth / 2, image ? image->height / 2 : 0);
    DrawOntoScreen();
}

SpriteWorld::SpriteWorld(const std::string& fileName) : CSprite(fileName) {
    SetOrigin(frameWidth / 2, image ? image->height / 2 : 0);
    DrawOntoScreen();
}

// Fills only the fields and touches no sprite, so the read-ahead helper thread can run it too.
// TakeSpriteDefinition applies the result later.
int ReadSpriteDefinitionFields(CFieldReader& reader, SpriteDefinitionFields& fields) {
    if (reader.ReadField() != FIELD_READ || reader.key.code != KW_SPRITE ||
        reader.value.code != TOKEN_OPEN_BRACE) {
        reader.ReportError("Sprite keyword not found..");
        return FIELD_ERROR;
    }
    while (reader.ReadBlockField() == FIELD_READ) {
        switch (reader.key.code) {
        case KW_BITMAP:
            fields.bitmap = reader.value.text;
            break;
        case KW_ORIGIN:
            if (reader.value.code == TOKEN_OPEN_BRACE)
                ReadPoint(reader, fields.pointX, fields.pointY);
            else
                reader.ReportError("No left curly");
            break;
        case KW_FRAMES:
            fields.frames = TokenToInt(reader.value.text);
            break;
        case KW_SPEED:
            fields.speed = TokenToInt(reader.value.text);
            break;
        case KW_STATIC:
            // Any value other than the yes keyword counts as not static.
            fields.isStatic = reader.value.code == KW_YES;
            break;
        case KW_PALETTE:
            fields.palette = reader.value.text;
            break;
        case KW_TRANSPARENCY:
            fields.transparency = TokenToInt(reader.value.text);
            break;
        case KW_OPACITY:
            fields.opacity = TokenToInt(reader.value.text);
            break;
        default:
            reader.ReportError("SpriteWorld : Unexpected field");
            // Left unread, the nested block's "}" would be taken for the end of the sprite block.
            if (reader.value.code == TOKEN_OPEN_BRACE)
                SkipBlock(reader);
            break;
        }
    }
    return FIELD_BLOCK_END;
}

// The read-ahead offers picture bytes under this path and TakeSpriteDefinition loads by it, so
// both must build it here for the two to match.
std::string SpriteDefinitionPicture(const std::string& bitmap) {
    return FormatText("gfx\\map\\units\\bmp\\%s", bitmap.c_str());
}

int TakeSpriteDefinition(SpriteWorld& sprite, int readResult,
                         const SpriteDefinitionFields& fields) {
    // Set before the result is looked at, so a failed read still leaves a usable sprite: its
    // present picture, drawn onto the screen at speed 25.
    sprite.speed = 25;
    sprite.DrawOntoScreen();
    if (readResult == FIELD_ERROR)
        return FIELD_ERROR;
    sprite.speed = fields.speed;
    // Without a bitmap the sprite keeps the picture it has, which for a new definition is the
    // placeholder.
    if (!fields.bitmap.empty())
        sprite.LoadImage(SpriteDefinitionPicture(fields.bitmap));
    // Fetched after the load, which may have replaced the picture.
    CSharedImage* const image = sprite.image;
    // At least one frame, and no more than the picture has columns.
    sprite.SetFrameCount(std::clamp(fields.frames, 1, std::max(image ? image->width : 1, 1)));
    // Must follow SetFrameCount, which puts the origin back at the frame's centre.
    sprite.SetOrigin(fields.pointX, fields.pointY);
    if (CPalette* palette = fields.palette.empty() ? nullptr : ::GetPalette(fields.palette))
        sprite.SetPalette(palette);
    sprite.BuildImageFrames();
    if (fields.isStatic)
        sprite.DrawOntoMapImage();
    const int32_t transparency = fields.transparency;
    const int32_t opacity = fields.opacity;
    // Transparency 1 with opacity 0 makes a light map, 1 with another opacity a translucent
    // picture, and 2 with opacity 0 a dark map. Other pairs leave the picture's kind alone.
    if (image && transparency == 1 && opacity == 0) {
        image->kind = kImageLightMap;
    } else if (image && transparency == 1) {
        // The sprite keeps the level too: drawing sets an encoded picture's
        // kind from the sprite's translucency.
        sprite.translucency = std::clamp(opacity, 0, 32);
        // Level 32 is opaque, so opacity 40 is held to 32 and gives a plain picture with level 0,
        // while 16 gives a translucent one with level 16.
        image->kind = sprite.translucency < 32 ? kImageTranslucent : kImageMemory;
        image->translucency = sprite.translucency < 32 ? sprite.translucency : 0;
    } else if (image && transparency == 2 && opacity == 0) {
        image->kind = kImageDarkMap;
    }
    return FIELD_BLOCK_END;
}

int SpriteWorld::ReadDefinition(CFieldReader& reader) {
    SpriteDefinitionFields fields;
    // A failed result is passed on as well, so that the sprite still gets its defaults.
    const int result = ReadSpriteDefinitionFields(reader, fields);
    return TakeSpriteDefinition(*this, result, fields);
}

int32_t SpriteWorld::MapZoom() const {
    // Added in 64 bits so that the sum cannot overflow before it is clamped: 2 plus 3 gives 4.
    return static_cast<int32_t>(
        std::clamp(int64_t{zoomShift} + g_zoomShift, int64_t{0}, int64_t{4}));
}

MapPoint SpriteWorld::ScreenTopLeft() const {
    MapPoint at;
    // The origin is taken off in map coordinates, before the transform, so it shrinks with the
    // zoom like the picture does.
    WorldToScreenVisible(SaturateToInt32(int64_t{worldX} - originX),
                         SaturateToInt32(int64_t{worldY} - originY), at);
    return at;
}

void SpriteWorld::Draw(int32_t param) {
    if (param == kDrawAtWorldPosition) {
        x = worldX;
        y = worldY;
        CSprite::Draw(param);
        return;
    }
    CImage* screen = g_screen.get();
    if (hidden || !image || !screen)
        return;
    PrepareTranslucency();
    // Sprites can share one picture (ShareImage), so its zoom and palette table are set again
    // before each draw.
    image->zoomShift = MapZoom();
    image->paletteTable = paletteTable;
    const MapPoint at = ScreenTopLeft();
    const Rect screenClip{g_mapViewRect.left, g_mapViewRect.top, g_mapViewRect.right,
                          screen->height};
    image->Draw(at.x, at.y, source.left, source.top, source.right, source.bottom, &screenClip,
                screen, nullptr);
}

void SpriteWorld::SetPosition(int32_t newX, int32_t newY) {
    worldX = newX;
    worldY = newY;
}

void SpriteWorld::MoveBy(int32_t dx, int32_t dy) {
    // The sum stops at the int32_t limits instead of wrapping to the far side of the map.
    worldX = SaturateToInt32(int64_t{worldX} + dx);
    worldY = SaturateToInt32(int64_t{worldY} + dy);
}

bool SpriteWorld::HitTest(int32_t pointX, int32_t pointY) {
    if (!image)
        return false;
    const int32_t zoom = MapZoom();
    const MapPoint at = ScreenTopLeft();
    const int64_t dx = int64_t{pointX} - at.x;
    const int64_t dy = int64_t{pointY} - at.y;
    // The frame's size is halved once per zoom step: 64 wide at zoom 1 accepts dx 0 to 31. This
    // check also keeps the later casts to 32 bits in range.
    if (dx < 0 || dy < 0 || dx >= (frameWidth >> zoom) || dy >= (image->height >> zoom))
        return false;
    if (hitWholeFrame)
        return true;
    // Goes back from screen to picture pixels: frame 2 of width 64 at zoom 1 with dx 5 tests
    // column 128 + 10 = 138.
    return !image->IsTransparentAt(frame * frameWidth + static_cast<int32_t>(dx << zoom),
                                   static_cast<int32_t>(dy << zoom));
}

SpritePoint SpriteWorld::GetPosition() const {
    return {worldX, worldY};
}

void SpriteWorld::Load(const std::string& fileName) {
    LoadImage(fileName);
    // Also sets the origin anew from the new picture's size, so a caller's own origin has to be
    // set after Load.
    SetFrameCount(1);
}

void SpriteWorld::SetFrameCount(int32_t n) {
    CSprite::SetFrameCount(n);
    // Each call takes a number from the start-frame sequence, even for a single frame, so an added
    // call shifts the start frames of later sprites.
    SetFrame(RandomStartFrame(frameCount));
    SetOrigin(frameWidth / 2, image ? image->height / 2 : 0);
}

bool SpriteWorld::IntersectsRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t zoom = MapZoom();
    const MapPoint at = ScreenTopLeft();
    const int64_t frameRight = int64_t{at.x} + (frameWidth >> zoom);
    const int64_t frameBottom = int64_t{at.y} + ((image ? image->height : 0) >> zoom);
    // Both ends are inclusive: a frame from 10 with width 20 still meets a rectangle that starts
    // at 30. Without a picture the height counts as 0.
    return at.x <= right && frameRight >= left && at.y <= bottom && frameBottom >= top;
}

void SpriteWorld::SetProvince(int32_t province) {
    MapPoint centre;
    GetProvinceCentre(centre, province);
    SetPosition(centre.x, centre.y);
}

void SpriteWorld::DrawOntoMapImage() {
    // With no map picture the destination becomes null and the clip rectangle stays as it was.
    SetDestination(g_mapImage);
    if (g_mapImage)
        SetClipRect(0, 0, g_mapImage->width, g_mapImage->height);
    onMapImage = 1;
}

void SpriteWorld::DrawOntoScreen() {
    SetDestination(g_screen.get());
    SetClipRectFrom(g_mapViewRect);
    onMapImage = 0;
}

void SpriteWorld::ShareImage(const SpriteWorld& other) {
    // Sharing with itself or with a sprite of the same picture must stop here, as the release
    // below could drop the last reference to the picture about to be taken.
    if (other.image == image)
        return;
    ReleaseImage();
    image = other.image;
    if (image)
        ++image->refCount;
}

// CLandscapeSprite -----------------------------------------------------------------

void CLandscapeSprite::SetTerrain(int32_t terrain, int32_t tileVariant) {
    static const char* const kTerrains[] = {"Plains", "Forest", "Mountain",
                                            "Desert", "Marsh",  "Sea"};
    // An unknown terrain returns before anything is loaded, so picture and variant stay in step.
    if (terrain < 0 || terrain >= static_cast<int32_t>(std::size(kTerrains)))
        return;
    Load(FormatText("gfx\\map\\landscape\\%s%d.bmp", kTerrains[terrain], tileVariant));
    if (CPalette* palette = ::GetPalette("landscape_palette.bmp"))
        SetPalette(palette);
    variant = tileVariant;
}

void CLandscapeSprite::DrawOnMap(int32_t frame) {
    const int32_t zoom = std::clamp(g_zoomShift, 0, 4);
    // Holds the map's zoom alone. MapZoom would add the map's zoom to it a second time, so this
    // method uses its local value.
    zoomShift = zoom;
    // The frame is given: no start frame is drawn for the tile.
    CSprite::SetFrameCount(2);
    // The base SetFrameCount was called directly, so the centring that the override does is
    // repeated here for the two-frame width.
    SetOrigin(frameWidth / 2, image ? image->height / 2 : 0);
    SetFrame(frame);
    if (hidden || !image || !destination)
        return;
    MapPoint at;
    WorldToView(worldX, worldY, at);
    image->zoomShift = zoom;
    image->paletteTable = paletteTable;
    // The position was transformed without the origin, so the origin is scaled here: 32 at zoom 1
    // takes off 16. The view's corner is added because the point is relative to the view.
    image->Draw(SaturateToInt32(int64_t{g_mapViewRect.left} + at.x - (originX >> zoom)),
                SaturateToInt32(int64_t{g_mapViewRect.top} + at.y - (originY >> zoom)), source.left,
                source.top, source.right, source.bottom, &clip, destination, nullptr);
}

// DirectionFromPoints --------------------------------------------------------------

int32_t DirectionFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Screen y grows downwards, so y1 - y2 makes upward angles positive. Widening first keeps the
    // differences from overflowing.
    float a =
        std::atan2(static_cast<float>(int64_t{y1} - y2), static_cast<float>(int64_t{x2} - x1));
    if (a < 0.0f)
        a += 6.2831855f;
    // Turns radians into eighths of pi (8 / pi): from (0, 0) to (10, -10) the angle is pi / 4,
    // which gives 2 and so direction 1.
    a *= 2.546479f;
    if (a >= 1.0f && a <= 3.0f)
        return 1;
    if (a > 3.0f && a <= 5.0f)
        return 0;
    if (a > 5.0f && a <= 7.0f)
        return 7;
    if (a > 7.0f && a <= 9.0f)
        return 6;
    if (a > 9.0f && a <= 11.0f)
        return 5;
    if (a > 11.0f && a <= 13.0f)
        return 4;
    if (a > 13.0f && a <= 15.0f)
        return 3;
    // What is left lies below 1 or above 15, the two sides of east where the angle wraps. Two
    // equal points give angle 0 and also end here.
    return 2;
}
