/*
 * Checks 16-bit pixel packing and how CImage allocates, clips, encodes and draws pictures. Tests
 * build small pictures from literal pixel values, draw them into memory images or onto a CSurface,
 * and compare the whole destination, so a stray write shows up as well as a missing one. Pixel
 * format and colour key are global state: a FormatScope has to be open before any key-dependent
 * pixel is made. Surface-backed pictures expose their pixels only between Lock and Unlock, so
 * reading a surface back means lending its locked memory to an image for a moment.
 */
#include "engine/Image.h"

#include <gtest/gtest.h>

#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "tests/TestSupport.h"
#include "tests/engine/ImageTestSupport.h"

namespace {

using imagetest::Background;
using imagetest::BmpSpec;
using imagetest::Bytes;
using imagetest::FileRows;
using imagetest::FormatScope;
using imagetest::Image16;
using imagetest::Image8;
using imagetest::MakeBmp;
using imagetest::PixelAt;
using imagetest::Pixels16;

// The two formats that can hold colours. Tests that loop over them read g_colourKey again on each
// pass, because the key differs between the two.
constexpr int32_t kFormats[] = {kPixelFormat565, kPixelFormat555};

TEST(PixelTest, PacksChannelsAndPicksTheColourKeyOfTheFormat) {
    {
        // g_colourKey follows the format this sets: full green, 0x07E0 with six green bits and
        // 0x03E0 with five.
        FormatScope scope(kPixelFormat565);
        EXPECT_EQ(CGraphicsBase::RgbToPixel(255, 255, 255), 0xFFFF);
        // A channel above 255 is held at 255 and must not spill into its neighbour's bits.
        EXPECT_EQ(CGraphicsBase::RgbToPixel(300, 0, 0), CGraphicsBase::RgbToPixel(255, 0, 0));
        EXPECT_EQ(CGraphicsBase::RgbToPixel(0, 255, 0), 0x07E0);
        // The smallest value each channel can show: 8 >> 3 gives 1 in red and blue, 4 >> 2 gives 1
        // in the wider green, so the pixel is 0x0800 + 0x0020 + 0x0001.
        EXPECT_EQ(CGraphicsBase::RgbToPixel(8, 4, 8), 0x0821);
        EXPECT_EQ(g_colourKey, 0x07E0);
        // Each channel is halved by itself: 31, 63, 31 become 15, 31, 15, which packs to 0x7BEF. A
        // plain shift of the whole word would give 0x7FFF, with bits leaking from one channel into
        // the next.
        EXPECT_EQ(HalvePixel(0xFFFF, g_pixelFormat), 0x7BEF);
    }
    {
        FormatScope scope(kPixelFormat555);
        EXPECT_EQ(CGraphicsBase::RgbToPixel(255, 255, 255), 0x7FFF);
        EXPECT_EQ(CGraphicsBase::RgbToPixel(300, 0, 0), 0x7C00);
        EXPECT_EQ(CGraphicsBase::RgbToPixel(0, 255, 0), 0x03E0);
        EXPECT_EQ(CGraphicsBase::RgbToPixel(8, 8, 8), 0x0421);
        EXPECT_EQ(g_colourKey, 0x03E0);
        EXPECT_EQ(HalvePixel(0x7FFF, g_pixelFormat), 0x3DEF);
    }
    // With a format that is neither 565 nor 555, even white packs to 0.
    FormatScope scope(kPixelFormatUnsupported);
    EXPECT_EQ(CGraphicsBase::RgbToPixel(255, 255, 255), 0);
}

TEST(ImageTest, SizedImagesByKind) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;

    CImage memory(5, 3, 16, kImageMemory);
    EXPECT_EQ(memory.name, "sized image");
    // Rows are padded to a multiple of 8 bytes: five 16-bit pixels take 10 bytes and get a pitch
    // of 16, and three 8-bit pixels further down get 8. Code that walks the rows must step by
    // pitch, not by width times pixel size.
    EXPECT_EQ(memory.pitch, 16);
    EXPECT_EQ(memory.bytesPerPixel, 2);
    EXPECT_EQ(memory.colourCount, 65536u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory.pixels) % 8, 0u);
    EXPECT_EQ(memory.Lock(), memory.pixels);
    EXPECT_EQ(Pixels16(memory), std::vector<uint16_t>(15, 0));

    CImage eight(3, 2, 8, kImageMemory);
    EXPECT_EQ(eight.pitch, 8);
    EXPECT_EQ(eight.colourCount, 256u);

    // For both surface kinds the pixels pointer is null outside a Lock and Unlock pair, so a
    // pointer kept from an earlier Lock must not be used after Unlock.
    for (int32_t kind : {kImageSurface, kImageLockedSurface}) {
        CImage onSurface(6, 4, 16, kind);
        ASSERT_NE(onSurface.surface, nullptr);
        EXPECT_EQ(onSurface.pixels, nullptr);
        uint8_t* pixels = onSurface.Lock();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(onSurface.locked, 1);
        EXPECT_EQ(Pixels16(onSurface), std::vector<uint16_t>(24, 0));
        onSurface.Unlock();
        EXPECT_EQ(onSurface.locked, 0);
        EXPECT_EQ(onSurface.pixels, nullptr);
    }

    // A front image allocates nothing, whatever size it is given, and Lock returns null until a
    // surface is attached. SetSurface then replaces the size and pitch with the surface's own,
    // here 800 by 8.
    CImage front(800, 600, 16, kImageFront);
    EXPECT_EQ(front.pixels, nullptr);
    EXPECT_EQ(front.Lock(), nullptr);
    CSurface display(8, 2);
    front.SetSurface(&display);
    EXPECT_EQ(front.width, 8);
    EXPECT_EQ(front.pitch, display.GetPitch());

    // A surface that cannot be had: "no image.bmp" in memory instead.
    dir.WriteFile("no image.bmp", MakeBmp(BmpSpec(2, 1, 16, Bytes({0x11, 0x11, 0x22, 0x22}))));
    // The picture that comes back has another kind and size than was asked for, so a caller has to
    // look at kind and not assume a surface. The change happens without a message box.
    CImage fallback(0, 100000, 16, kImageSurface);
    EXPECT_EQ(fallback.kind, kImageMemory);
    EXPECT_EQ(fallback.surface, nullptr);
    EXPECT_EQ(Pixels16(fallback), (std::vector<uint16_t>{0x1111, 0x2222}));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(ImageTest, GreenPixelsOfSixteenBitPicturesAreTransparentOnlyWhereThereAreAny) {
    test::ScopedGameDir dir;
    for (int32_t format : kFormats) {
        FormatScope scope(format);
        SCOPED_TRACE(imagetest::FormatName(format));
        uint16_t key = g_colourKey;
        // The full green of the other format. It is an ordinary colour here, so a key test that
        // compared with a fixed green instead of the current format's key would fail on plain.bmp.
        uint16_t otherGreen = format == kPixelFormat565 ? 0x03E0 : 0x07E0;
        auto file = [](std::vector<uint16_t> values) {
            std::string row;
            // Pixels go into the file low byte first. Four of them make 8 bytes, already a
            // multiple of the four that BMP rows are padded to.
            for (uint16_t v : values)
                row += Bytes({v & 0xFF, v >> 8});
            return MakeBmp(BmpSpec(4, 1, 16, FileRows({row})));
        };
        dir.WriteFile("plain.bmp", file({0x1234, otherGreen, 0x0001, 0x4321}));
        dir.WriteFile("keyed.bmp", file({key, 0x1234, 0x0001, key}));

        for (int32_t placement : {kPlaceMemory, kPlaceSurface}) {
            CImage plain("plain.bmp", placement, false);
            CImage keyed("keyed.bmp", placement, false);
            // The flag is checked for memory placement only; for surface placement the drawn
            // result below is what counts.
            if (placement == kPlaceMemory) {
                EXPECT_EQ(plain.hasColourKey, 0);
                EXPECT_EQ(keyed.hasColourKey, 1);
            }
            // Memory images onto memory, surface images onto a surface.
            for (CImage* image : {&plain, &keyed}) {
                std::unique_ptr<CImage> dest;
                CSurface display(4, 1);
                if (placement == kPlaceMemory) {
                    dest = Image16(4, 1, {0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD});
                } else {
                    dest = std::make_unique<CImage>(4, 1, 16, kImageFront);
                    dest->SetSurface(&display);
                    // Gives the surface the same four values as the memory destination, 0xAAAA to
                    // 0xDDDD, so one expected list serves both placements.
                    for (int x = 0; x < 4; ++x)
                        StorePixel(display.Lock() + x * 2,
                                   static_cast<uint16_t>(0xAAAA + 0x1111 * x));
                    display.Unlock();
                }
                EXPECT_TRUE(image->DrawWhole(0, 0, dest.get()));
                // The front image has no pixels of its own outside a lock, so it borrows the
                // locked surface's memory for the comparison. The pointer is cleared again before
                // Unlock, so it never outlives the lock.
                if (placement == kPlaceSurface)
                    dest->pixels = display.Lock();
                // The keyed file has the key at both ends, so the background shows through there:
                // 0xAAAA and 0xDDDD stay, while the two middle pixels are replaced.
                std::vector<uint16_t> expected =
                    image == &plain ? std::vector<uint16_t>{0x1234, otherGreen, 0x0001, 0x4321}
                                    : std::vector<uint16_t>{0xAAAA, 0x1234, 0x0001, 0xDDDD};
                EXPECT_EQ(Pixels16(*dest), expected) << "placement " << placement;
                if (placement == kPlaceSurface) {
                    dest->pixels = nullptr;
                    display.Unlock();
                }
            }
        }
    }
}

TEST(ImageTest, SurfaceAndFrontKinds) {
    // Kind 0 draws only onto surfaces; memory onto the front surface copies
    // whole rows, green included; kind 6 goes through the blitter; kinds 2
    // and 3 without frames draw nothing.
    CSurface display(4, 2);
    CImage front(4, 2, 16, kImageFront);
    front.SetSurface(&display);
    auto memoryDest = Image16(4, 2, std::vector<uint16_t>(8, 0x5555));

    CImage onSurface(2, 1, 16, kImageSurface);
    StorePixel(onSurface.Lock(), g_colourKey);
    StorePixel(onSurface.pixels + 2, 0x1234);
    onSurface.Unlock();
    // The key pixel lands on (2, 1) and leaves the 0 there; 0x1234 lands on (3, 1), the last entry
    // of the front surface's list below.
    EXPECT_TRUE(onSurface.DrawWhole(2, 1, &front));
    // DrawWhole returns true although this pairing draws nothing, so its result does not tell
    // whether any pixel changed.
    EXPECT_TRUE(onSurface.DrawWhole(0, 0, memoryDest.get()));
    EXPECT_EQ(Pixels16(*memoryDest), std::vector<uint16_t>(8, 0x5555));

    auto keyed = Image16(2, 1, {g_colourKey, 0x4321});
    // The flag is set to show that it makes no difference on this path: the green pixel still
    // arrives on the surface at (0, 0).
    keyed->hasColourKey = 1;
    EXPECT_TRUE(keyed->DrawWhole(0, 0, &front));

    CImage locked(2, 1, 16, kImageLockedSurface);
    StorePixel(locked.Lock(), 0x0F0F);
    StorePixel(locked.pixels + 2, 0xF0F0);
    locked.Unlock();
    EXPECT_TRUE(locked.DrawWhole(2, 0, memoryDest.get()));

    CImage frontSource(2, 1, 16, kImageFront);
    EXPECT_TRUE(frontSource.DrawWhole(0, 0, memoryDest.get()));
    auto lightMap = Image16(2, 1, {1, 2});
    lightMap->kind = kImageLightMap;
    EXPECT_TRUE(lightMap->DrawWhole(0, 0, memoryDest.get()));

    front.pixels = display.Lock();
    EXPECT_EQ(Pixels16(front), (std::vector<uint16_t>{g_colourKey, 0x4321, 0, 0, 0, 0, 0, 0x1234}));
    front.pixels = nullptr;
    display.Unlock();
    EXPECT_EQ(Pixels16(*memoryDest), (std::vector<uint16_t>{0x5555, 0x5555, 0x0F0F, 0xF0F0, 0x5555,
                                                            0x5555, 0x5555, 0x5555}));
}

TEST(ImageTest, DrawRoundsToEvenClipsAndHonoursTheSkipRectangle) {
    auto source = Image16(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    // Rounding applies to x and to the source's left and right, not to y. Two columns are left, so
    // 1 2 and 5 6 arrive at column 2, starting in row 1 as asked.
    auto dest = Image16(6, 3, std::vector<uint16_t>(18, 0));
    // x 3 lands at 2; source left 1 becomes 0, right 3 becomes 2.
    EXPECT_TRUE(source->Draw(3, 1, 1, 0, 3, 2, nullptr, dest.get(), nullptr));
    EXPECT_EQ(Pixels16(*dest), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, //
                                                      0, 0, 1, 2, 0, 0, //
                                                      0, 0, 5, 6, 0, 0}));

    // Clipped at the destination's right edge and a clip rectangle's top.
    dest = Image16(6, 3, std::vector<uint16_t>(18, 0));
    // The clip drops the source's first row, so row 1 receives 5 6 7 8, of which only 5 6 fit
    // between column 4 and the width of 6.
    Rect clip{0, 1, 6, 3};
    EXPECT_TRUE(source->Draw(4, 0, 0, 0, 4, 2, &clip, dest.get(), nullptr));
    EXPECT_EQ(Pixels16(*dest), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, //
                                                      0, 0, 0, 0, 5, 6, //
                                                      0, 0, 0, 0, 0, 0}));
    // Column 6 is already past the last one, so nothing is left after clipping and Draw reports
    // false.
    EXPECT_FALSE(source->Draw(6, 0, 0, 0, 4, 2, nullptr, dest.get(), nullptr));

    // A skip rectangle holding the whole area draws nothing; one that holds
    // only part of it does not stop the draw.
    dest = Image16(6, 3, std::vector<uint16_t>(18, 0));
    Rect cover{0, 0, 4, 2};
    EXPECT_FALSE(source->Draw(0, 0, 0, 0, 4, 2, nullptr, dest.get(), &cover));
    EXPECT_EQ(Pixels16(*dest), std::vector<uint16_t>(18, 0));
    Rect part{0, 0, 4, 1};
    EXPECT_TRUE(source->Draw(0, 0, 0, 0, 4, 2, nullptr, dest.get(), &part));
    // The last source pixel lies outside the partial skip rectangle and has to arrive.
    EXPECT_EQ(PixelAt(*dest, 3, 1), 8);
}

// ClipToRect changes x, y and the source rectangle in place. One destination pixel covers 1 <<
// zoom source pixels, so whatever is cut in the destination is shifted up by the zoom before it
// moves the source.
TEST(ImageTest, ClipToRectMovesTheSourceByTheZoom) {
    struct Case {
        int32_t zoom;
        int32_t x, y;
        Rect source;
        Rect clip;
        bool drawn;
        int32_t outX, outY;
        Rect outSource;
    };
    // Third row: at zoom 1, x -3 loses three destination pixels, so the source's left moves by 3
    // << 1 = 6. Fourth row: at zoom 2, five columns fit from 95 to 100 and two rows from 98,
    // leaving a source of 5 * 4 = 20 by 2 * 4 = 8. Fifth row: the clip leaves a single pixel at
    // (12, 12), so the source runs from 4 to 6 both ways.
    const Case cases[] = {
        {0, 5, 5, {0, 0, 10, 10}, {0, 0, 100, 100}, true, 5, 5, {0, 0, 10, 10}},
        {0, -3, -2, {0, 0, 10, 10}, {0, 0, 100, 100}, true, 0, 0, {3, 2, 10, 10}},
        {1, -3, 0, {0, 0, 16, 16}, {0, 0, 100, 100}, true, 0, 0, {6, 0, 16, 16}},
        {2, 95, 98, {0, 0, 40, 40}, {0, 0, 100, 100}, true, 95, 98, {0, 0, 20, 8}},
        {1, 10, 10, {0, 0, 8, 8}, {12, 12, 13, 13}, true, 12, 12, {4, 4, 6, 6}},
        {3, 50, 50, {0, 0, 8, 8}, {0, 0, 50, 100}, false, 0, 0, {}},
        {0, 0, 0, {4, 0, 4, 5}, {0, 0, 100, 100}, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // One pixel is enough, because the source rectangle is taken as given and not cut to the
        // picture's size; the cases go up to 40 x 40.
        CImage image(1, 1, 16, kImageMemory);
        image.zoomShift = c.zoom;
        int32_t x = c.x;
        int32_t y = c.y;
        Rect source = c.source;
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.x << "," << c.y);
        ASSERT_EQ(image.ClipToRect(x, y, source, c.clip), c.drawn);
        // When nothing is left to draw, x, y and the source are not compared, so callers should
        // not rely on them after false.
        if (!c.drawn)
            continue;
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
        EXPECT_EQ(source.left, c.outSource.left);
        EXPECT_EQ(source.top, c.outSource.top);
        EXPECT_EQ(source.right, c.outSource.right);
        EXPECT_EQ(source.bottom, c.outSource.bottom);
    }
}

// The key is found wherever it stands in a row, blocks and their tail alike,
// and in a later row; a picture without it is told apart from one with it.
TEST(ImageTest, TheColourKeyIsFoundAtEveryPlaceOfARow) {
    for (int32_t format : kFormats) {
        FormatScope scope(format);
        // 1 - format swaps the two formats, which works only while their constants add up to 1.
        // The other format's key is the likeliest colour to be mistaken for this one's.
        const uint16_t other = ColourKeyOf(1 - format);
        // The widths lie just below, at and just above 32, and 70 is two times 32 with a tail of
        // 6, so the key passes through every position around those borders.
        for (const int32_t width : {1, 31, 32, 33, 70}) {
            for (int32_t row = 0; row < 2; ++row) {
                for (int32_t at = 0; at < width; ++at) {
                    std::vector<uint16_t> pixels(static_cast<size_t>(width) * 2, other);
                    pixels[static_cast<size_t>(row * width + at)] = g_colourKey;
                    auto picture = Image16(width, 2, pixels);
                    EXPECT_TRUE(picture->HasColourKeyPixel())
                        << "width " << width << ", row " << row << ", at " << at;
                }
            }
            EXPECT_FALSE(
                Image16(width, 2, std::vector<uint16_t>(static_cast<size_t>(width) * 2, other))
                    ->HasColourKeyPixel())
                << "width " << width;
        }
    }
}

TEST(ImageTest, TransparencyByDepth) {
    // In 8-bit pictures two palette indices count as transparent, 0 and 1; the frame encoder below
    // treats them as skip and shadow. Points outside the picture are transparent too.
    auto eight = Image8(3, 1, {0, 1, 2});
    EXPECT_TRUE(eight->IsTransparentAt(0, 0));
    EXPECT_TRUE(eight->IsTransparentAt(1, 0));
    EXPECT_FALSE(eight->IsTransparentAt(2, 0));
    EXPECT_TRUE(eight->IsTransparentAt(3, 0)); // outside
    EXPECT_TRUE(eight->IsTransparentAt(0, -1));

    for (int32_t format : kFormats) {
        FormatScope scope(format);
        auto sixteen = Image16(2, 1, {g_colourKey, ColourKeyOf(1 - format)});
        EXPECT_TRUE(sixteen->IsTransparentAt(0, 0));
        EXPECT_FALSE(sixteen->IsTransparentAt(1, 0));
        EXPECT_TRUE(sixteen->HasColourKeyPixel());
        // HasColourKeyPixel looks at the current pixels, so its answer changes after Fill and
        // again after ClearToColourKey.
        sixteen->Fill(0x1234);
        EXPECT_FALSE(sixteen->HasColourKeyPixel());
        sixteen->ClearToColourKey();
        EXPECT_EQ(Pixels16(*sixteen), (std::vector<uint16_t>{g_colourKey, g_colourKey}));
    }

    eight->ClearToColourKey();
    EXPECT_TRUE(eight->IsTransparentAt(2, 0));
    eight = Image8(3, 1, {5, 5, 5});
    ASSERT_TRUE(eight->BuildFrameTable(1));
    EXPECT_FALSE(eight->IsTransparentAt(0, 0)); // framed pictures never are
}

TEST(ImageTest, FrameTablesEncodeRunsAndLiterals) {
    // One row: two skipped, one shadow, a run of three 5s, literal 7 8 9,
    // one skipped, a run of 2 twos.
    auto image = Image8(12, 1, {0, 0, 1, 5, 5, 5, 7, 8, 9, 0, 2, 2});
    ASSERT_TRUE(image->BuildFrameTable(1));
    // Encoding replaces the pixels: the buffer is released and only the frame codes remain, so
    // anything that needs raw pixels must run before BuildFrameTable.
    EXPECT_EQ(image->buffer, nullptr);
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_EQ(image->framesEncoded, 1);
    ASSERT_NE(image->frames, nullptr);
    EXPECT_EQ(image->frames->frameCount, 1);
    EXPECT_EQ(image->frames->frameWidth, 12);
    // The top two bits of a code byte give its kind and the low six its length. 2 skips two, 65 =
    // 64 + 1 is one shadow, 131 = 128 + 3 repeats the following 5 three times, 195 = 192 + 3
    // announces the literals 7 8 9, 1 skips one, and 130 = 128 + 2 repeats the value 2 twice.
    EXPECT_EQ(image->frames->codes[0],
              (std::vector<uint8_t>{2, 65, 131, 5, 195, 7, 8, 9, 1, 130, 2}));
    EXPECT_FALSE(image->BuildFrameTable(1)); // already has one

    // Runs stop at 63, literals at 62, or 63 when the last reaches the row's end.
    std::vector<uint8_t> row(70, 0);
    // The values 2 to 64 rise by one, so no neighbours are equal and none is a skip or a shadow;
    // the whole row has to be a literal.
    std::vector<uint8_t> literal;
    for (int i = 0; i < 63; ++i)
        literal.push_back(static_cast<uint8_t>(2 + i));
    image = Image8(70, 1, row);
    ASSERT_TRUE(image->BuildFrameTable(1));
    EXPECT_EQ(image->frames->codes[0], (std::vector<uint8_t>{63, 7}));
    image = Image8(63, 1, literal);
    ASSERT_TRUE(image->BuildFrameTable(1));
    EXPECT_EQ(image->frames->codes[0].front(), 192 + 63);
    EXPECT_EQ(image->frames->codes[0].size(), 64u);
    literal.push_back(200);
    image = Image8(64, 1, literal);
    ASSERT_TRUE(image->BuildFrameTable(1));
    EXPECT_EQ(image->frames->codes[0].front(), 192 + 62);
    // With 64 pixels the first literal stops at 62. Its code byte and 62 values fill indices 0 to
    // 62, so the next code, for the remaining two pixels, stands at index 63.
    EXPECT_EQ(image->frames->codes[0][63], 192 + 2);

    // Below one frame: pixels freed, an empty table. Not for 16-bit pictures.
    image = Image8(4, 1, {1, 2, 3, 4});
    ASSERT_TRUE(image->BuildFrameTable(0));
    EXPECT_EQ(image->frames->frameCount, 0);
    EXPECT_EQ(image->pixels, nullptr);
    auto sixteen = Image16(2, 1, {1, 2});
    EXPECT_FALSE(sixteen->BuildFrameTable(1));
}

// A 24 x 6 sheet of three frames mixing skips, shadows, runs and literals.
std::vector<uint8_t> Sheet() {
    std::vector<uint8_t> sheet;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x) {
            // Row 0 starts 0, 101, 1, 103, 40, 0. The 5 * y term shifts the pattern in each row,
            // and 100 + x makes those pixels differ by column, so a picture drawn from the wrong
            // place does not match.
            int v = (x * 7 + y * 5) % 11;
            sheet.push_back(static_cast<uint8_t>(v < 3 ? 0 : v < 5 ? 1 : v < 7 ? 40 + y : 100 + x));
        }
    return sheet;
}

// The unencoded sheet serves as the reference: both pictures draw the same area with the same
// palette and zoom, and every destination pixel must agree.
TEST(ImageTest, AFramedPictureDrawsItsFrameAsThePlainPictureDoesAtEveryZoom) {
    for (int32_t format : kFormats) {
        FormatScope scope(format);
        CPalette palette = imagetest::TestPalette();
        auto plain = Image8(24, 6, Sheet());
        auto framed = Image8(24, 6, Sheet());
        plain->palette = framed->palette = &palette;
        ASSERT_TRUE(framed->BuildFrameTable(3));
        const Rect rects[] = {{0, 0, 8, 6}, {2, 1, 7, 5}};
        for (int32_t frame = 0; frame < 3; ++frame)
            for (int32_t zoom = 0; zoom <= 4; ++zoom)
                for (const Rect& r : rects) {
                    SCOPED_TRACE(testing::Message()
                                 << imagetest::FormatName(format) << " frame " << frame << " zoom "
                                 << zoom << " left " << r.left);
                    plain->zoomShift = framed->zoomShift = zoom;
                    auto expected = Background(12, 8);
                    auto drawn = Background(12, 8);
                    // Source coordinates are those of the whole sheet, also for the framed
                    // picture. Draw finds the frame from them: frame 2 with left 2 asks for
                    // columns 18 to 23 and leaves currentFrame at 2.
                    int32_t left = frame * 8 + r.left;
                    int32_t right = frame * 8 + r.right;
                    ASSERT_TRUE(plain->Draw(2, 1, left, r.top, right, r.bottom, nullptr,
                                            expected.get(), nullptr));
                    ASSERT_TRUE(framed->Draw(2, 1, left, r.top, right, r.bottom, nullptr,
                                             drawn.get(), nullptr));
                    EXPECT_EQ(framed->frames->currentFrame, frame);
                    EXPECT_EQ(Pixels16(*drawn), Pixels16(*expected));
                }
    }
}

TEST(ImageTest, OriginsWrapAndCopyWrappedRollsThePicture) {
    CImage image(4, 3, 16, kImageMemory);
    // Origins are kept within 0 to size - 1, also for negative input: in a 4 x 3 picture -1
    // becomes 3 and 7 becomes 1. Scrolling by 2, -2 then gives 5, which wraps to 1, and -1, which
    // wraps to 2.
    image.SetOrigin(-1, 7);
    EXPECT_EQ(image.originX, 3);
    EXPECT_EQ(image.originY, 1);
    image.ScrollWrapped(2, -2);
    EXPECT_EQ(image.originX, 1);
    EXPECT_EQ(image.originY, 2);
    // A step of more than two widths wraps as well: 1 - 9 = -8, a multiple of 4, gives 0.
    image.ScrollWrapped(-9, 0);
    EXPECT_EQ(image.originX, 0);

    auto map = Image16(4, 3,
                       {1, 2, 3, 4, //
                        5, 6, 7, 8, //
                        9, 10, 11, 12});
    // Rolled so that (3, 1) comes first, into a 5 x 2 destination at (1, 0).
    auto dest = Image16(5, 2, std::vector<uint16_t>(10, 0));
    // The first pair is the place in the destination, the second the source pixel that comes
    // first. Row 1 is read as 8, then 5 6 7 from its start; the third rolled row does not fit into
    // two rows and is cut.
    map->CopyWrapped(1, 0, 3, 1, dest.get());
    EXPECT_EQ(Pixels16(*dest), (std::vector<uint16_t>{0, 8, 5, 6, 7, //
                                                      0, 12, 9, 10, 11}));
    // Cut at every edge of the destination, also when it starts outside it.
    dest = Image16(3, 4, std::vector<uint16_t>(12, 0));
    // Starting at source column 1 the first row is 2 3 4 1. Two columns fall off the left edge,
    // leaving 4 1. The picture is laid down once and not repeated, so the third column stays 0.
    map->CopyWrapped(-2, 2, 1, 0, dest.get());
    EXPECT_EQ(Pixels16(*dest), (std::vector<uint16_t>{0, 0, 0, //
                                                      0, 0, 0, //
                                                      4, 1, 0, //
                                                      8, 5, 0}));
    // Wholly outside the destination on both axes, so there is nothing to copy.
    map->CopyWrapped(100, -100, 0, 0, dest.get());
    auto eight = Image8(2, 1, {1, 2});
    map->CopyWrapped(0, 0, 0, 0, eight.get()); // another depth: nothing
    EXPECT_EQ(eight->pixels[0], 1);
}

} // namespace
