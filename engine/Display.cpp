/*
 * Sets up the display, keeps the picture the game draws into, and brings its changes to the
 * player. Drawing goes to g_screen; presenting copies the rows that differ to g_screenFront, a
 * view of the drawing surface owned by g_directDraw, and Flip hands that surface to the platform
 * with the list of changed rectangles. CreateDirectDraw has to succeed before a mode can be set,
 * and setting a mode renews the surface, the front picture and the pixel format in that order. The
 * state is global, and the code here takes no lock of its own around it.
 */
#include "engine/Display.h"

#include <algorithm>
#include <cstring>

#include "engine/CriticalError.h"
#include "engine/ImageAccess.h"
#include "engine/Palette.h"

platform::DisplayConfig g_displayConfig = platform::DisplayConfigFromEnvironment();

std::unique_ptr<CGraphicsBase> g_graphics;
std::unique_ptr<CDirectDraw> g_directDraw;
bool g_directDrawReady = false;
std::unique_ptr<CImage> g_screen;
std::unique_ptr<CImage> g_screenFront;
std::vector<DisplayModeInfo> g_displayModes;
Rect g_presentRect;
uint32_t g_appActive = 0;
uint8_t g_windowed = 0;

void (*g_displayModeReset)() = nullptr;

namespace {

// The result code reported for a display that failed (no finer code exists).
constexpr int32_t kDisplayFailed = static_cast<int32_t>(0x80004005u);

// Logs the text first and then the general failure entry, with "DirectDraw" in the place of the
// source file name.
void ReportFailure(const char* text, int line) {
    DebugPrint("%s", text);
    ReportDirectXError("DirectDraw", line, kDisplayFailed);
}

// Copies a rectangle of g_screen onto the front picture at the same place,
// row by row, and notes the runs of rows that differed as changed.
void CopyScreenToFront(Rect area) {
    // Rows are compared and copied at two bytes per pixel, so a screen of another depth is left
    // alone.
    if (!g_screen || !g_screenFront || !g_directDraw || g_screen->bytesPerPixel != 2)
        return;
    CPixelAccess from(*g_screen);
    CPixelAccess to(*g_screenFront);
    if (!from.view.pixels || !to.view.pixels)
        return;
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    // Clipping to both pictures matters after ChangeDisplayMode, which can leave g_screen at
    // another size than the new front picture.
    area.right = std::min({area.right, from.view.width, to.view.width});
    area.bottom = std::min({area.bottom, from.view.height, to.view.height});
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    const size_t bytes = static_cast<size_t>(area.right - area.left) * 2;
    // The first row of the open run, or -1 when none is open; clipped rows are never negative, so
    // -1 cannot be a row. If rows 10 to 12 differ and 13 does not, the run is marked as 10..13
    // with the bottom exclusive.
    int32_t runStart = -1;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* source = from.Row(y) + static_cast<size_t>(area.left) * 2;
        uint8_t* dest = to.Row(y) + static_cast<size_t>(area.left) * 2;
        if (std::memcmp(source, dest, bytes) != 0) {
            std::memcpy(dest, source, bytes);
            if (runStart < 0)
                runStart = y;
        } else if (runStart >= 0) {
            g_directDraw->MarkChanged({area.left, runStart, area.right, y});
            runStart = -1;
        }
    }
    // Closes a run that reaches the last row, which no equal row has ended.
    if (runStart >= 0)
        g_directDraw->MarkChanged({area.left, runStart, area.right, area.bottom});
}

// The front picture over the drawing surface; the present rectangle is the
// screen's place in pointer coordinates, which the platform gives in the
// picture's own (logical) coordinates.
bool MakeFront(int32_t width, int32_t height) {
    if (!g_directDraw->drawingSurface)
        return false;
    g_screenFront = std::make_unique<CImage>(width, height, 16, kImageFront);
    // The front picture only borrows the surface, so it has to be dropped before SetMode or a
    // release destroys the surface.
    g_screenFront->SetSurface(g_directDraw->drawingSurface.get());
    g_presentRect = {0, 0, g_directDraw->drawingSurface->GetWidth(),
                     g_directDraw->drawingSurface->GetHeight()};
    return true;
}

// The pixel format by the display's green mask.
bool TakePixelFormat() {
    // Read after the mode is set, because the display decides the format. With an unknown mask the
    // palettes are not rebuilt, and SetColourKey later refuses to work.
    switch (g_directDraw->display->GreenMask()) {
    case platform::kGreenMask565:
        SetPixelFormat(kPixelFormat565);
        break;
    case platform::kGreenMask555:
        SetPixelFormat(kPixelFormat555);
        break;
    default:
        SetPixelFormat(kPixelFormatUnsupported);
        return false;
    }
    RebuildPalettePixels();
    return true;
}

// Replaces the surface and the front picture but leaves g_screen and its pixels as they are. After
// a failure in SetMode there is no front picture, and presenting copies nothing.
bool SetModeKeepingScreen(int32_t width, int32_t height, int32_t bits, bool windowed) {
    g_screenFront.reset();
    if (!g_directDraw->SetMode(width, height, bits, !windowed))
        return false;
    return MakeFront(width, height) && TakePixelFormat();
}

// Sets 800 x 600 at 16 bits, then reloads the cursor and calls the reset hook even if the mode
// failed; the result tells only about the mode.
bool SetGameMode(bool keepScreen) {
    bool set = keepScreen ? ChangeDisplayMode(800, 600, 16, g_windowed != 0)
                          : SetDisplayMode(800, 600, 16, g_windowed != 0);
    g_cursorImages.clear();
    // The index goes back to 0 with the list, so it cannot point into the emptied vector.
    g_currentCursor = 0;
    SetCurrentCursor(LoadCursorImage("gfx\\interface\\cursor_select.bmp"));
    if (g_displayModeReset)
        g_displayModeReset();
    return set;
}

} // namespace

// Orders by depth first and then by area, so 1600 x 1200 at 8 bits comes before 640 x 480 at 16.
// The product is taken in 64 bits and cannot overflow. Modes of equal depth and area count as
// equal.
bool CompareDisplayModes(const DisplayModeInfo& a, const DisplayModeInfo& b) {
    if (a.bitsPerPixel != b.bitsPerPixel)
        return a.bitsPerPixel < b.bitsPerPixel;
    return uint64_t{a.width} * a.height < uint64_t{b.width} * b.height;
}

// CDirectDraw ---------------------------------------------------------------

bool CDirectDraw::Init() {
    fullScreen = 0;
    cursorDrawn = 1;
    display = platform::CreateDisplay(g_displayConfig);
    if (!display) {
        ReportFailure("Failed to create DirectDraw object! ", __LINE__);
        return false;
    }
    modes.clear();
    for (const platform::DisplayMode& mode : platform::SupportedDisplayModes())
        modes.push_back({static_cast<uint32_t>(mode.width), static_cast<uint32_t>(mode.height),
                         static_cast<uint32_t>(mode.bitsPerPixel)});
    return true;
}

bool CDirectDraw::SetCooperativeLevel(bool fullScreenFlag) {
    fullScreen = fullScreenFlag ? 1 : 0;
    return true;
}

bool CDirectDraw::SetMode(int32_t modeWidth, int32_t modeHeight, int32_t bits,
                          bool fullScreenFlag) {
    SetCooperativeLevel(fullScreenFlag);
    drawingSurface.reset();
    changed.clear();
    // The size stays 0 and the surface null until everything has succeeded, so after a failure
    // Flip does nothing.
    width = height = bitsPerPixel = 0;
    if (!display || !display->SetMode(modeWidth, modeHeight, bits, fullScreenFlag)) {
        ReportFailure("Failed to set display mode! ", __LINE__);
        return false;
    }
    if (!CreateSurfaces())
        return false;
    // The size comes from the surface, which has the display's own size, and not from the
    // arguments; only the depth is taken as asked.
    width = drawingSurface->GetWidth();
    height = drawingSurface->GetHeight();
    bitsPerPixel = bits;
    cursorRect = {};
    return true;
}

bool CDirectDraw::CreateSurfaces() {
    drawingSurface =
        display ? CreateOffscreenSurface(display->Width(), display->Height()) : nullptr;
    if (!drawingSurface) {
        ReportFailure("Failed to create primary surface! ", __LINE__);
        return false;
    }
    DebugPrint(" Primary surface created ");
    return true;
}

bool CDirectDraw::SetColourKey(CSurface& surface) {
    if (g_pixelFormat != kPixelFormat565 && g_pixelFormat != kPixelFormat555) {
        CriticalError("Grafix mode is NOT supported");
        return false;
    }
    surface.SetColourKey(ColourKeyOf(g_pixelFormat));
    return true;
}

uint8_t* CDirectDraw::LockSurface(CSurface& surface) {
    return surface.Lock();
}

bool CDirectDraw::UnlockSurface(CSurface& surface) {
    surface.Unlock();
    return true;
}

void CDirectDraw::Flip() {
    if (!display || !drawingSurface)
        return;
    // The changed rectangles belong to this one presentation and are cleared after it, or the next
    // one would pass them again.
    display->Present(drawingSurface->Lock(), drawingSurface->GetPitch(), changed);
    drawingSurface->Unlock();
    changed.clear();
    if (fullScreen)
        cursorDrawn = 0;
}

void CDirectDraw::MarkChanged(const Rect& rect) {
    if (rect.left < rect.right && rect.top < rect.bottom)
        changed.push_back({rect.left, rect.top, rect.right, rect.bottom});
}

void CDirectDraw::Release() {
    modes.clear();
    changed.clear();
    drawingSurface.reset();
    display.reset();
}

// The display functions ------------------------------------------------------

void CGraphicsBase::InitDisplay(bool noDisplay) {
    if (!noDisplay)
        g_directDrawReady = CreateDirectDraw();
    SetDefaultPalette("palette.act");
    g_displayModes.clear();
    if (g_directDraw)
        g_directDraw->GetModes(g_displayModes);
    // A stable sort keeps the platform's order among modes that compare equal.
    std::stable_sort(g_displayModes.begin(), g_displayModes.end(), CompareDisplayModes);
}

void CGraphicsBase::SetDefaultPalette(const std::string& name) {
    g_defaultPalette = GetPalette(name);
}

uint8_t* CGraphicsBase::GetScreenPixels() {
    return g_screen ? g_screen->pixels : nullptr;
}
int32_t CGraphicsBase::GetScreenPitch() {
    return g_screen ? g_screen->pitch : 0;
}
int32_t CGraphicsBase::GetScreenWidth() {
    return g_screen ? g_screen->width : 0;
}
int32_t CGraphicsBase::GetScreenHeight() {
    return g_screen ? g_screen->height : 0;
}

bool CreateDirectDraw() {
    g_directDraw = std::make_unique<CDirectDraw>();
    if (g_directDraw->Init())
        return true;
    g_directDraw.reset();
    return false;
}

bool SetDisplayMode(int32_t width, int32_t height, int32_t bits, bool windowed) {
    if (!g_directDrawReady || !g_directDraw)
        return false;
    // Unlike ChangeDisplayMode, this drops the screen first, so its picture is lost even when the
    // new mode fails.
    g_screen.reset();
    g_screenFront.reset();
    if (!g_directDraw->SetMode(width, height, bits, !windowed))
        return false;
    g_screen = std::make_unique<CImage>(width, height, bits, kImageMemory);
    return MakeFront(width, height) && TakePixelFormat();
}

namespace {

// Whether g_directDraw and g_screen hold the mode, ready to be cleared.
bool CanRenew(int32_t width, int32_t height, int32_t bits) {
    const CDirectDraw* draw = g_directDraw.get();
    const CImage* screen = g_screen.get();
    // Only the null display is kept (the one display that keeps the picture
    // shown), and only while the configuration still asks for it as it was
    // made.
    return g_displayConfig.backend == platform::DisplayBackend::Null && g_directDrawReady && draw &&
           draw->display &&
           draw->display->Shown().size() ==
               static_cast<size_t>(width) * static_cast<size_t>(height) &&
           draw->display->GreenMask() ==
               (g_displayConfig.force555 ? platform::kGreenMask555 : platform::kGreenMask565) &&
           draw->drawingSurface && screen && draw->width == width && draw->height == height &&
           draw->bitsPerPixel == bits && !draw->drawingSurface->IsLocked() &&
           !draw->drawingSurface->HasColourKey() && screen->kind == kImageMemory &&
           screen->buffer && screen->width == width && screen->height == height &&
           screen->bytesPerPixel == std::max(bits / 8, 1) &&
           screen->pitch == ((width * screen->bytesPerPixel + 7) & ~7);
}

} // namespace

// Leaves a display in the asked mode as if newly made, reusing the old objects when CanRenew
// allows it. Otherwise, or when the kept display refuses the mode, it destroys them and starts
// again from InitDisplay.
bool RenewDisplay(int32_t width, int32_t height, int32_t bits, bool windowed) {
    if (!CanRenew(width, height, bits)) {
        g_screenFront.reset();
        g_screen.reset();
        g_directDraw.reset();
        g_directDrawReady = false;
        CGraphicsBase::InitDisplay(false);
        return SetDisplayMode(width, height, bits, windowed);
    }
    g_screenFront.reset();
    CDirectDraw& draw = *g_directDraw;
    // As Init and SetMode leave a new one.
    draw.cursorDrawn = 1;
    draw.cursorX = draw.cursorY = 0;
    draw.SetCooperativeLevel(!windowed);
    draw.changed.clear();
    if (!draw.display->SetMode(width, height, bits, !windowed)) {
        g_screen.reset();
        g_directDraw.reset();
        g_directDrawReady = false;
        CGraphicsBase::InitDisplay(false);
        return SetDisplayMode(width, height, bits, windowed);
    }
    draw.display->ForgetShown();
    draw.drawingSurface->Erase();
    draw.cursorRect = {};
    // With true the display is not created again; only the default palette and the sorted mode
    // list are renewed.
    CGraphicsBase::InitDisplay(true);
    // A new screen image over the old one's rows, cleared as new rows are.
    auto screen = std::make_unique<CImage>(width, height, bits, kImageFront);
    // Set back to kImageMemory, which CanRenew asks for on the next call.
    screen->kind = kImageMemory;
    screen->pitch = g_screen->pitch;
    // Moving the buffer hands over its ownership without moving the bytes, so the old pixels
    // pointer stays valid. It must happen before g_screen is replaced, which destroys the old
    // image.
    screen->buffer = std::move(g_screen->buffer);
    screen->pixels = g_screen->pixels;
    // For 800 x 600 at 16 bits this clears 1600 * 600 + 7 = 960007 bytes, so the buffer must hold
    // 7 bytes beyond its rows.
    std::memset(screen->buffer.get(), 0,
                static_cast<size_t>(screen->pitch) * static_cast<size_t>(height) + 7);
    g_screen = std::move(screen);
    return MakeFront(width, height) && TakePixelFormat();
}

bool ChangeDisplayMode(int32_t width, int32_t height, int32_t bits, bool windowed) {
    if (!g_directDrawReady || !g_directDraw)
        return false;
    if (!SetModeKeepingScreen(width, height, bits, windowed))
        return false;
    const platform::Display& display = *g_directDraw->display;
    DebugPrint("\nRGBFormat = %d ,r=%d g=%d b=%d \n", bits, static_cast<int>(display.RedMask()),
               static_cast<int>(display.GreenMask()), static_cast<int>(display.BlueMask()));
    return true;
}

bool InitDisplayMode() {
    return SetGameMode(false);
}

bool ResetDisplayMode() {
    return SetGameMode(true);
}

void PresentScreen() {
    if (!g_appActive || !g_directDraw || !g_screen)
        return;
    // The copy comes before the cursor, which would otherwise be overwritten where the rows
    // differ. Index 0 is not drawn as a cursor, as that image is passed along as the second
    // argument.
    CopyScreenToFront({0, 0, g_screen->width, g_screen->height});
    if (g_currentCursor > 0 && static_cast<size_t>(g_currentCursor) < g_cursorImages.size())
        g_directDraw->DrawCursor(*g_cursorImages[g_currentCursor], *g_cursorImages[0], true);
    g_directDraw->Flip();
}

// Copies just the given rectangle and draws no cursor, but Flip still passes on any other changes
// marked since the last one.
void PresentScreenRect(const Rect& rect) {
    if (!g_appActive || !g_directDraw || !g_screen)
        return;
    CopyScreenToFront(rect);
    g_directDraw->Flip();
}

void SetPresentRect(const Rect& rect) {
    g_presentRect = rect;
}

void ShutdownGraphics() {
    g_displayModes.clear();
    g_screen.reset();
    g_screenFront.reset();
    g_cursorImages.clear();
    g_currentCursor = 0;
    g_directDraw.reset();
    g_directDrawReady = false;
}
