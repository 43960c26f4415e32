/*
 * Checks the display from mode setting to the pixels shown, on the null back-end, in both RGB565
 * and RGB555. Tests draw into g_screen, present it and compare what the display holds with the
 * screen's pixels converted by Shown565. The screen, mode list, cursor table and pixel format are
 * globals, so the fixture builds them before each test and puts them back after it. Presenting,
 * renewal, the software cursor and screenshots are each followed through that shared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Palette.h"
#include "platform/EventPump.h"
#include "platform/Files.h"
#include "tests/TestSupport.h"
#include "tests/engine/ImageTestSupport.h"

namespace {

using imagetest::Bytes;
using imagetest::PixelAt;

// What the display shows for a screen pixel: RGB565 as it is, RGB555 with
// green widened to six bits.
uint16_t Shown565(uint16_t p, int32_t format) {
    // Under RGB565 the pixel is shown as it is. Under RGB555 red moves up one bit, and green
    // repeats its top bit at the bottom, so full green 31 becomes 63 and 0x03E0 is shown as
    // 0x07E0.
    if (format == kPixelFormat565)
        return p;
    const uint16_t green = (p >> 5) & 31;
    return static_cast<uint16_t>((p & 0x7C00) << 1 | (green << 1 | green >> 4) << 5 | (p & 31));
}

// A different pixel nearly everywhere, valid in both formats.
uint16_t Pattern(int32_t x, int32_t y) {
    // The mask clears bit 15, which RGB555 has no use for, so a stored pixel can be compared
    // without losing a bit.
    return static_cast<uint16_t>((x * 7 + y * 131 + x * y) & 0x7FFF);
}

void FillScreen() {
    // The pitch counts bytes, hence x * 2 for 16-bit pixels.
    for (int32_t y = 0; y < g_screen->height; ++y)
        for (int32_t x = 0; x < g_screen->width; ++x)
            StorePixel(g_screen->pixels + y * g_screen->pitch + x * 2, Pattern(x, y));
}

// A 24-bit 4 x 3 cursor: the corners are pure green (the colour key).
std::string CursorBmp() {
    // BMP pixels are stored as blue, green, red. The first and last rows are alike, so the picture
    // reads the same from top or bottom.
    const std::string green = Bytes({0, 255, 0});
    const std::string red = Bytes({0, 0, 255});
    const std::string blue = Bytes({255, 0, 0});
    const std::string white = Bytes({255, 255, 255});
    imagetest::BmpSpec layout(
        4, 3, 24,
        imagetest::FileRows(
            {green + red + red + green, blue + white + white + blue, green + red + red + green}));
    return imagetest::MakeBmp(layout);
}

// The display on the null back-end in the format of the parameter: 800 x
// 600 on the whole screen (where the software cursor is drawn).
class DisplayTest : public ::testing::TestWithParam<int32_t> {
protected:
    // The configuration must be set before InitDisplay, which builds the display from it. The
    // application has to be active, because PresentScreen shows nothing otherwise.
    void SetUp() override {
        g_displayConfig = {};
        g_displayConfig.backend = platform::DisplayBackend::Null;
        g_displayConfig.force555 = GetParam() == kPixelFormat555;
        g_appActive = 1;
        g_windowed = 0;
        platform::SetCursorPosition(0, 0);
        CGraphicsBase::InitDisplay(false);
        ASSERT_TRUE(g_directDrawReady);
        ASSERT_TRUE(SetDisplayMode(800, 600, 16, false));
    }
    // The pixel format outlives the display, so it goes back to RGB565 and the palette's pixels
    // are rebuilt for it; otherwise an RGB555 run would leak into later tests.
    void TearDown() override {
        ShutdownGraphics();
        SetPixelFormat(kPixelFormat565);
        RebuildPalettePixels();
        g_appActive = 0;
        g_displayConfig = platform::DisplayConfigFromEnvironment();
    }

    const platform::Display& Shown() const { return *g_directDraw->display; }
    uint16_t ShownAt(int32_t x, int32_t y) const {
        // The index assumes a picture 800 pixels wide; tests in the 640 mode work out their own.
        return Shown().Shown().at(static_cast<size_t>(y) * 800 + x);
    }
    uint16_t ScreenShownAt(int32_t x, int32_t y) const {
        return Shown565(PixelAt(*g_screen, x, y), GetParam());
    }

    test::ScopedGameDir dir;
    test::BoxRecorder boxes; // "palette.act" is missing here
};

TEST(DisplayModes, SortByDepthThenArea) {
    std::vector<DisplayModeInfo> modes = {{800, 600, 16}, {640, 480, 16}, {640, 480, 8}};
    std::stable_sort(modes.begin(), modes.end(), CompareDisplayModes);
    // Depth decides first, so the 8-bit mode leads; of the two 16-bit modes the smaller area comes
    // first.
    EXPECT_EQ(modes[0].bitsPerPixel, 8u);
    EXPECT_EQ(modes[1].width, 640u);
    EXPECT_EQ(modes[1].bitsPerPixel, 16u);
    EXPECT_EQ(modes[2].width, 800u);
}

TEST(DisplayModes, NoModeWithoutADisplay) {
    // An earlier test may have left a display behind, so it is shut down before the refusal is
    // checked.
    ShutdownGraphics();
    EXPECT_FALSE(SetDisplayMode(800, 600, 16, true));
    EXPECT_FALSE(g_screen);
    PresentScreen(); // nothing to present to
}

TEST_P(DisplayTest, ModeMakesTheScreenAndThePixelFormat) {
    ASSERT_EQ(g_displayModes.size(), 2u);
    EXPECT_EQ(g_displayModes[0].width, 640u);
    EXPECT_EQ(g_displayModes[1].width, 800u);

    ASSERT_TRUE(g_screen && g_screenFront);
    EXPECT_EQ(g_screen->kind, kImageMemory);
    EXPECT_EQ(g_screen->width, 800);
    EXPECT_EQ(g_screen->bytesPerPixel, 2);
    EXPECT_EQ(CGraphicsBase::GetScreenPixels(), g_screen->pixels);
    EXPECT_EQ(CGraphicsBase::GetScreenHeight(), 600);
    EXPECT_EQ(g_screenFront->surface, g_directDraw->drawingSurface.get());
    EXPECT_EQ(g_screenFront->width, 800);
    EXPECT_EQ(g_presentRect.right, 800);
    EXPECT_EQ(g_presentRect.bottom, 600);
    EXPECT_EQ(g_directDraw->fullScreen, 1);
    EXPECT_EQ(g_pixelFormat, GetParam());
    // The colour key is pure green, 63 << 5 with six green bits and 31 << 5 with five.
    EXPECT_EQ(g_colourKey, GetParam() == kPixelFormat565 ? 0x07E0 : 0x03E0);

    // This size is not among the two modes of the null back-end. The refusal also leaves no
    // screen, so callers cannot go on drawing into the old one.
    EXPECT_FALSE(SetDisplayMode(1024, 768, 16, false));
    EXPECT_FALSE(g_screen);
}

TEST_P(DisplayTest, PresentShowsTheScreenAndUploadsOnlyChangedRows) {
    FillScreen();
    PresentScreen();
    for (int32_t y = 0; y < 600; y += 7)
        for (int32_t x = 0; x < 800; x += 3)
            ASSERT_EQ(ShownAt(x, y), ScreenShownAt(x, y)) << x << "," << y;
    const uint64_t whole = Shown().UploadedPixels();

    PresentScreen();
    // Nothing changed since the last present, so the count of uploaded pixels stays put.
    EXPECT_EQ(Shown().UploadedPixels(), whole);
    StorePixel(g_screen->pixels + 300 * g_screen->pitch + 799 * 2, 0x1234);
    StorePixel(g_screen->pixels + 302 * g_screen->pitch, 0x0042);
    PresentScreen();
    // Two single pixels changed, in rows 300 and 302. Each costs its whole row of 800, and the
    // untouched row 301 between them costs nothing.
    EXPECT_EQ(Shown().UploadedPixels(), whole + 2 * 800);
    EXPECT_EQ(ShownAt(799, 300), Shown565(0x1234, GetParam()));
    EXPECT_EQ(ShownAt(0, 302), Shown565(0x0042, GetParam()));

    // A rectangle alone, and nothing while the application is inactive.
    StorePixel(g_screen->pixels + 10 * g_screen->pitch + 10 * 2, 0x0001);
    StorePixel(g_screen->pixels + 500 * g_screen->pitch + 10 * 2, 0x0002);
    PresentScreenRect({0, 0, 100, 100});
    // A value with only blue bits looks the same in both formats, so it needs no conversion. Row
    // 500 lies outside the rectangle and still shows its old pattern value, 5034.
    EXPECT_EQ(ShownAt(10, 10), 0x0001);
    EXPECT_NE(ShownAt(10, 500), 0x0002);
    g_appActive = 0;
    PresentScreen();
    EXPECT_NE(ShownAt(10, 500), 0x0002);
}

TEST_P(DisplayTest, ChangeDisplayModeKeepsTheScreen) {
    FillScreen();
    CImage* screen = g_screen.get();
    ASSERT_TRUE(ChangeDisplayMode(640, 480, 16, true));
    // The screen stays the same 800 x 600 object; only the front image and the window state follow
    // the new mode.
    EXPECT_EQ(g_screen.get(), screen);
    EXPECT_EQ(g_screenFront->width, 640);
    EXPECT_EQ(g_directDraw->fullScreen, 0);
    PresentScreen();
    ASSERT_EQ(Shown().Shown().size(), 640u * 480u);
    // The smaller display shows the top-left part of the screen, so its last pixel is the screen's
    // (639, 479).
    EXPECT_EQ(Shown().Shown()[479 * 640 + 639], ScreenShownAt(639, 479));
}

// What a new display of the mode holds, in the memory of the one before;
// a locked or keyed drawing surface or another mode makes them anew.
TEST_P(DisplayTest, RenewDisplayClearsTheDisplayInItsOwnMemory) {
    const auto allZero = [](const uint8_t* bytes, size_t size) {
        return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
    };
    FillScreen();
    PresentScreen();
    // These fields get values a new display would not have, so a field that the renewal misses
    // shows below.
    g_screen->originX = 5;
    g_screen->zoomShift = 2;
    g_directDraw->MarkChanged({0, 0, 4, 4});
    g_directDraw->cursorDrawn = 0;
    g_directDraw->cursorX = 7;
    g_directDraw->cursorRect = {1, 2, 3, 4};
    // The addresses are kept only for comparison: equal ones show that the memory was reused.
    const uint8_t* rows = g_screen->pixels;
    const CSurface* surface = g_directDraw->drawingSurface.get();
    const uint16_t* shown = Shown().Shown().data();
    ASSERT_GT(Shown().UploadedPixels(), 0u);

    ASSERT_TRUE(RenewDisplay(800, 600, 16, false));
    EXPECT_EQ(g_screen->pixels, rows);
    EXPECT_EQ(g_directDraw->drawingSurface.get(), surface);
    EXPECT_EQ(Shown().Shown().data(), shown);
    EXPECT_TRUE(allZero(g_screen->pixels, static_cast<size_t>(g_screen->pitch) * 600));
    EXPECT_TRUE(allZero(g_directDraw->drawingSurface->Lock(),
                        static_cast<size_t>(g_directDraw->drawingSurface->GetPitch()) * 600));
    // Lock must be paired here, since a surface still locked would make the next renewal build
    // everything anew.
    g_directDraw->drawingSurface->Unlock();
    EXPECT_TRUE(std::ranges::all_of(Shown().Shown(), [](uint16_t p) { return p == 0; }));
    EXPECT_EQ(Shown().UploadedPixels(), 0u);
    EXPECT_EQ(Shown().ShownPresents(), 0u);
    EXPECT_EQ(g_screen->kind, kImageMemory);
    EXPECT_EQ(g_screen->originX, 0);
    EXPECT_EQ(g_screen->zoomShift, 0);
    EXPECT_EQ(g_screen->pitch, 1600);
    EXPECT_TRUE(g_directDraw->changed.empty());
    // A new display counts the cursor as drawn, which is why it was set to 0 above.
    EXPECT_EQ(g_directDraw->cursorDrawn, 1);
    EXPECT_EQ(g_directDraw->cursorX, 0);
    EXPECT_EQ(g_directDraw->cursorRect.right, 0);
    EXPECT_EQ(g_directDraw->fullScreen, 1);
    EXPECT_EQ(g_screenFront->surface, surface);
    EXPECT_EQ(g_presentRect.right, 800);
    EXPECT_EQ(g_displayModes.size(), 2u);
    EXPECT_EQ(g_pixelFormat, GetParam());
    // The first present uploads the whole picture, as on a new display.
    FillScreen();
    PresentScreen();
    // 480000 pixels: the cleared display has nothing to compare rows with, so none may be skipped.
    EXPECT_EQ(Shown().UploadedPixels(), 800u * 600u);
    EXPECT_EQ(ShownAt(799, 599), ScreenShownAt(799, 599));

    // A drawing surface left locked: all made anew, unlocked.
    g_directDraw->drawingSurface->Lock();
    ASSERT_TRUE(RenewDisplay(800, 600, 16, false));
    EXPECT_FALSE(g_directDraw->drawingSurface->IsLocked());
    EXPECT_EQ(Shown().UploadedPixels(), 0u);
    // Another mode.
    ASSERT_TRUE(RenewDisplay(640, 480, 16, true));
    EXPECT_EQ(g_screen->width, 640);
    EXPECT_EQ(Shown().Shown().size(), 640u * 480u);
    EXPECT_EQ(g_directDraw->fullScreen, 0);
    // No display at all: made as InitDisplay makes it.
    ShutdownGraphics();
    ASSERT_TRUE(RenewDisplay(800, 600, 16, false));
    EXPECT_TRUE(g_directDrawReady);
    EXPECT_EQ(g_screen->width, 800);
}

TEST_P(DisplayTest, CursorIsDrawnOverThePresentedScreenAndCut) {
    // The file has to exist before InitDisplayMode, which loads the cursor images.
    dir.WriteFile("gfx/interface/cursor_select.bmp", CursorBmp());
    ASSERT_TRUE(InitDisplayMode());
    ASSERT_EQ(g_cursorImages.size(), 2u);
    ASSERT_EQ(g_currentCursor, 1);
    const uint16_t red = Shown565(CGraphicsBase::RgbToPixel(255, 0, 0), GetParam());
    const uint16_t white = Shown565(CGraphicsBase::RgbToPixel(255, 255, 255), GetParam());
    FillScreen();
    // The display starts with the cursor counted as drawn: the first flip
    // clears that.
    PresentScreen();
    // The cursor is at (0, 0) and would be red at (1, 0), so the screen's own pixel there shows
    // that it was not drawn.
    EXPECT_EQ(ShownAt(1, 0), ScreenShownAt(1, 0));

    platform::SetCursorPosition(10, 20);
    PresentScreen();
    EXPECT_EQ(ShownAt(10, 20), ScreenShownAt(10, 20)); // a keyed corner
    // With the cursor at (10, 20) its 4 x 3 pixels cover columns 10 to 13 and rows 20 to 22, so
    // this is its second pixel in the top row.
    EXPECT_EQ(ShownAt(11, 20), red);
    EXPECT_EQ(ShownAt(12, 21), white);
    EXPECT_EQ(ShownAt(14, 21), ScreenShownAt(14, 21));      // beside it
    EXPECT_EQ(PixelAt(*g_screen, 11, 20), Pattern(11, 20)); // the screen itself is untouched

    // Bottom-right corner: cut at the edges. Then a negative position
    // counts as 0.
    platform::SetCursorPosition(798, 598);
    PresentScreen();
    EXPECT_EQ(ShownAt(11, 20), ScreenShownAt(11, 20)); // the old place shows the screen again
    // Only the first two columns and rows fit on the screen here: the second column is red in the
    // top row and white in the next.
    EXPECT_EQ(ShownAt(799, 598), red);
    EXPECT_EQ(ShownAt(799, 599), white);
    platform::SetCursorPosition(-50, -3);
    PresentScreen();
    EXPECT_EQ(ShownAt(1, 0), red);

    // In a window the system's pointer shows instead.
    ASSERT_TRUE(SetDisplayMode(800, 600, 16, true));
    FillScreen();
    platform::SetCursorPosition(10, 20);
    PresentScreen();
    // The first present after a mode change draws no cursor in any case, so only the second one
    // shows that the window keeps it away.
    PresentScreen();
    EXPECT_EQ(ShownAt(11, 20), ScreenShownAt(11, 20));
}

TEST_P(DisplayTest, CursorTableHoldsSeventeenImages) {
    dir.WriteFile("arrow.bmp", CursorBmp());
    // Entry 0 is already taken, so 16 more loads fill the table. The load after that returns 0 and
    // adds nothing.
    for (int32_t i = 1; i < 17; ++i)
        ASSERT_EQ(LoadCursorImage("arrow.bmp"), i);
    EXPECT_EQ(LoadCursorImage("arrow.bmp"), 0);
    EXPECT_EQ(g_cursorImages.size(), kMaxCursorImages);

    // A cursor whose file is missing has no surface and is not drawn.
    g_cursorImages.pop_back();
    SetCurrentCursor(LoadCursorImage("missing.bmp"));
    FillScreen();
    PresentScreen();
    EXPECT_EQ(ShownAt(1, 0), ScreenShownAt(1, 0));
}

TEST_P(DisplayTest, ScreenshotIsTheExactBmpAndReadsBackAsTheScreen) {
    FillScreen();
    // The pixel starts the bottom row, the first row in the file. Its red 255 is cut to five bits,
    // 31, and comes back as 31 * 8 = 248, while 128 and 8 survive in both formats.
    StorePixel(g_screen->pixels + 599 * g_screen->pitch, CGraphicsBase::RgbToPixel(255, 128, 8));
    // Numbers 0 and 1 are taken, so the screenshot must go to the first free one, 2.
    dir.WriteFile("ScreenSave0.bmp", "x");
    dir.WriteFile("ScreenSave1.bmp", "x");
    ASSERT_TRUE(SaveScreenshot());
    const std::string file = dir.ReadFile("ScreenSave2.bmp");
    // 54 header bytes and 800 * 600 * 3 of pixels; a row of 2400 bytes is a multiple of four and
    // needs no padding.
    ASSERT_EQ(file.size(), 1440054u);

    std::string header = "BM";
    imagetest::Put32(header, 1440054);
    imagetest::Put32(header, 0);
    imagetest::Put32(header, 54);
    for (uint32_t value : {40u, 800u, 600u})
        imagetest::Put32(header, value);
    imagetest::Put16(header, 1);
    imagetest::Put16(header, 24);
    for (uint32_t value : {0u, 0u, 2834u, 2834u, 0u, 0u})
        imagetest::Put32(header, value);
    EXPECT_EQ(file.substr(0, 54), header);
    // The bottom row comes first: its first pixel as blue, green, red.
    EXPECT_EQ(file.substr(54, 3), Bytes({8, 128, 248}));

    CBitmap back;
    ASSERT_TRUE(back.LoadBmp("ScreenSave2.bmp"));
    ASSERT_EQ(back.width, 800);
    ASSERT_EQ(back.height, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            ASSERT_EQ(LoadPixel(back.pixels + y * back.pitch + x * 2), PixelAt(*g_screen, x, y))
                << x << "," << y;

    ASSERT_TRUE(SaveScreenshot());
    EXPECT_EQ(dir.ReadFile("ScreenSave3.bmp"), file);
}

TEST_P(DisplayTest, NoScreenshotInAnUnsupportedFormat) {
    SetPixelFormat(kPixelFormatUnsupported);
    EXPECT_FALSE(SaveScreenshot());
    // The format is refused before a file is made, so no empty screenshot stays behind.
    EXPECT_FALSE(platform::GameFileExists("ScreenSave0.bmp"));
}

// Each TEST_P runs once per format, with GetParam giving the format; the function names the runs
// for the test output.
INSTANTIATE_TEST_SUITE_P(Formats, DisplayTest, ::testing::Values(kPixelFormat565, kPixelFormat555),
                         [](const auto& info) {
                             return std::string("Rgb") + imagetest::FormatName(info.param);
                         });

} // namespace
