/*
 * Draws and animates a picture whose frames lie side by side. The constructors end in SetUp or
 * delegate to one that does, and they set the image first because the frame width is taken from
 * it. Frame changes go through SetFrame, which turns the frame number into the source rectangle
 * that Draw passes on. Sprites of the same file share one image, so Draw writes this sprite's
 * translucency, zoom and palette table into the image each time before drawing.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <limits>

#include "engine/CriticalError.h"
#include "engine/Display.h"

int32_t g_spriteCount = 0;

CSprite::CSprite() : CSprite("gfx\\dummy.bmp") {}

CSprite::CSprite(const std::string& fileName) {
    SetName(fileName.c_str());
    image = g_imageCache.Acquire(fileName);
    SetUp();
}

CSprite::CSprite(int32_t width, int32_t height, int32_t bits) {
    image = new CSharedImage(width, height, bits);
    SetUp();
}

CSprite::CSprite(NoPicture) {
    SetUp();
}

// Without a screen the destination stays null, and Draw then does nothing until SetDestination is
// given a surface.
void CSprite::SetUp() {
    ++g_spriteCount;
    CImage* screen = g_screen.get();
    if (screen)
        clip = {0, 0, screen->width, screen->height};
    SetDestination(screen);
    SetFrameCount(1);
}

CSprite::~CSprite() {
    --g_spriteCount;
    ReleaseImage();
}

int32_t CSprite::ClampedZoom() const {
    return std::clamp(zoomShift, 0, 4);
}

int CSprite::HandleEvent(COVEvent& event) {
    uint32_t ticks = 0;
    if (!ReadAnimationTicks(event, ticks))
        return DRAWABLE_NOT_TAKEN;
    // The count is capped before the cast, since a larger unsigned value would turn negative and
    // Animate ignores negative ticks.
    if (IsAnimated())
        Animate(
            static_cast<int32_t>(std::min<uint32_t>(ticks, std::numeric_limits<int32_t>::max())));
    return removeWhenDone && finished ? DRAWABLE_DELETE_ME : DRAWABLE_NOT_TAKEN;
}

void CSprite::PrepareTranslucency() {
    if (image->kind == kImageLightMap || image->kind == kImageDarkMap || !image->frames)
        return;
    // Levels from 32 up draw opaque and negative ones count as 0. Both branches set the kind,
    // because another sprite may have left the shared image in the other state.
    if (translucency >= 32) {
        image->kind = kImageMemory;
        image->translucency = 0;
    } else {
        image->kind = kImageTranslucent;
        image->translucency = std::max(translucency, 0);
    }
}

void CSprite::Draw(int32_t /*param*/) {
    if (hidden || !image || !destination)
        return;
    PrepareTranslucency();
    image->zoomShift = ClampedZoom();
    image->paletteTable = paletteTable;
    image->Draw(x - originX, y - originY, source.left, source.top, source.right, source.bottom,
                &clip, destination, nullptr);
}

void CSprite::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
}

void CSprite::MoveBy(int32_t dx, int32_t dy) {
    x += dx;
    y += dy;
}

bool CSprite::HitTest(int32_t pointX, int32_t pointY) {
    if (!image)
        return false;
    int32_t s = ClampedZoom();
    // The subtraction is done in 64 bits so that extreme coordinates cannot overflow.
    int64_t dx = int64_t{pointX} - (int64_t{x} - originX);
    int64_t dy = int64_t{pointY} - (int64_t{y} - originY);
    if (dx < 0 || dy < 0 || dx >= (frameWidth >> s) || dy >= (image->height >> s))
        return false;
    if (hitWholeFrame)
        return true;
    // The pixel shown at that point: drawn zoomed out, the picture shows
    // every 2^s-th pixel of every 2^s-th row.
    return !image->IsTransparentAt(frame * frameWidth + static_cast<int32_t>(dx << s),
                                   static_cast<int32_t>(dy << s));
}

SpritePoint CSprite::GetPosition() const {
    return {x, y};
}

void CSprite::Load(const std::string& fileName) {
    SetOrigin(0, 0);
    LoadImage(fileName);
    SetFrameCount(1);
}

void CSprite::CreateImage(int32_t width, int32_t height, int32_t bits) {
    ReleaseImage();
    image = new CSharedImage(width, height, bits);
    SetFrameCount(frameCount);
}

// The division rounds down: a picture 100 wide with 3 frames gets frames of 33, and the last
// column is not used.
void CSprite::SetFrameCount(int32_t n) {
    frameCount = std::max(n, 1);
    frameWidth = image ? image->width / frameCount : 0;
    SetFrame(0);
}

void CSprite::SetFrame(int32_t n) {
    frame = std::clamp(n, 0, frameCount - 1);
    source = {frame * frameWidth, 0, (frame + 1) * frameWidth, image ? image->height : 0};
}

// Unlike Animate, this moves on even at speed 0, on every call, and does not look at oneShot.
void CSprite::NextFrame() {
    if (++tickCounter < std::max(speed, 1))
        return;
    tickCounter = 0;
    if (frame + 1 >= frameCount) {
        finished = 1;
        SetFrame(0);
    } else {
        SetFrame(frame + 1);
    }
}

void CSprite::Animate(int32_t ticks) {
    if (speed <= 0 || ticks <= 0)
        return;
    // With speed 4, tickCounter 3 and 10 ticks, the total is 13: advance 3 frames and keep 1 tick.
    // From frame 2 of 4 that reaches 5, so finished is set and a looping sprite shows frame 1.
    int64_t total = int64_t{tickCounter} + ticks;
    int64_t advance = total / speed;
    tickCounter = static_cast<int32_t>(total % speed);
    if (frame + advance >= frameCount) {
        finished = 1;
        if (oneShot) {
            SetFrame(0);
            tickCounter = 0;
            speed = 0;
            return;
        }
    }
    SetFrame(static_cast<int32_t>((frame + advance) % frameCount));
}

void CSprite::ReleaseImage() {
    g_imageCache.Release(image);
    image = nullptr;
}

// Leaves frameWidth and source as they were; Load brings them up to date through SetFrameCount.
void CSprite::LoadImage(const std::string& fileName) {
    ReleaseImage();
    image = g_imageCache.Acquire(fileName);
}

bool CSprite::MakeImagePrivate() {
    if (!image || image->cacheName.empty())
        return false;
    // The copy is made before the release, which may free the image that holds cacheName.
    auto* own = new CSharedImage(image->cacheName, kPlacePrivateCopy);
    ReleaseImage();
    image = own;
    // Set directly, because SetFrameCount would go back to frame 0.
    frameWidth = image->width / frameCount;
    SetFrame(frame);
    return true;
}

bool CSprite::BuildImageFrames() {
    return image && image->BuildFrameTable(frameCount);
}

void CSprite::SetDestination(CImageBase* newDestination) {
    if (!newDestination) {
        DebugPrint(" Invalid surface!!! ");
        return;
    }
    destination = newDestination;
}

CSharedImage* CSprite::SetPalette(CPalette* newPalette) {
    if (image)
        image->palette = newPalette;
    return image;
}
