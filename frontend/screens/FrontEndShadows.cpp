/*
 * Keeps four shadow sprites in one global array that the screens share, with entry 0 as the sign
 * that they are loaded. Any sprite pointer taken from the array is dead after a reload or a free.
 */
#include "frontend/screens/FrontEndShadows.h"

#include <new>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "frontend/screens/FrontEndScreen.h"

CSprite* g_frontEndShadows[4] = {nullptr, nullptr, nullptr, nullptr};

namespace {

const char* const kShadowFiles[4] = {
    "gfx\\interface\\frontend\\btn_frontend_shadow.bmp",
    "gfx\\interface\\frontend\\btn_frontend_big_shadow.bmp",
    "gfx\\interface\\frontend\\box_doublesize_shadow.bmp",
    "gfx\\interface\\frontend\\box_triplesize_shadow.bmp",
};

// A shadow darkens what lies under it: its picture is cut into its frame
// and drawn as a dark map.
CSprite* LoadShadow(const char* file) {
    CSprite* shadow = new (std::nothrow) CSprite(file);
    if (!shadow)
        return nullptr;
    if (!shadow->image || !shadow->image->pixels || shadow->image->width <= 0) {
        ReportMissingPicture(file);
        // The sprite is returned even without a picture, so entry 0 is set and later screens do
        // not try the file again.
        return shadow;
    }
    shadow->BuildImageFrames();
    if (shadow->image)
        shadow->image->kind = kImageDarkMap;
    return shadow;
}

} // namespace

void LoadFrontEndShadows() {
    if (g_frontEndShadows[0])
        return;
    for (int i = 0; i < 4; ++i) {
        delete g_frontEndShadows[i];
        g_frontEndShadows[i] = LoadShadow(kShadowFiles[i]);
    }
}

void ReloadFrontEndShadows() {
    for (int i = 0; i < 4; ++i) {
        delete g_frontEndShadows[i];
        g_frontEndShadows[i] = LoadShadow(kShadowFiles[i]);
    }
}

void FreeFrontEndShadows() {
    for (CSprite*& shadow : g_frontEndShadows) {
        delete shadow;
        // Clearing entry 0 is what lets LoadFrontEndShadows work again.
        shadow = nullptr;
    }
}
