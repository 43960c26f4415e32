// A button's label written into each of its four frames: the key's text,
// centred in its quarter, in the frame's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>

#include "engine/Image.h"
#include "engine/ImageAccess.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"

namespace {

// Draws a label into a button's in-memory picture and judges the result by scanning for exact
// pixel colours. ColourExtent does the scan and returns the columns and number of matching pixels,
// from which the first test checks colour and centring one quarter at a time. The second test
// checks that a missing font leaves no white pixels and that a released picture is tolerated.
constexpr const char* kFont = "gfx\\fonts\\garamond14bold.bmp";

// Starts inverted so the first match sets both ends; left and right mean nothing while count is 0.
struct Extent {
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    int32_t count = 0;
};

// Where pixels of the colour lie within columns [from, to) of the picture.
Extent ColourExtent(CImageBase& image, uint16_t colour, int32_t from, int32_t to) {
    Extent extent;
    CPixelAccess access(image);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = from; x < to; ++x) {
            const uint8_t* row = access.Row(y);
            // Two bytes a pixel, low byte first: 0x34 then 0x12 reads as 0x1234.
            const uint16_t pixel = static_cast<uint16_t>(row[x * 2] | (row[x * 2 + 1] << 8));
            if (pixel == colour) {
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                ++extent.count;
            }
        }
    return extent;
}

TEST(ButtonLabelTest, EachFrameGetsTheTextCentredInItsColour) {
    uitest::ScreenHarness screen;
    CButton button(4 * 120, 30, 16);
    button.SetFrameCount(4);
    ASSERT_NE(button.image, nullptr);
    // Cleared first, so that every coloured pixel found later comes from the label.
    button.image->Fill(0);
    RenderButtonLabel("OK", button, kFont);

    const uint16_t white = CGraphicsBase::RgbToPixel(255, 255, 255);
    const uint16_t orange = CGraphicsBase::RgbToPixel(255, 189, 0);
    const uint16_t grey = CGraphicsBase::RgbToPixel(128, 128, 128);
    const std::array<uint16_t, 4> colours = {white, orange, orange, grey};
    for (int32_t frame = 0; frame < 4; ++frame) {
        const int32_t from = frame * 120;
        // Frame 2 scans columns 240 to 359, so its text must centre within 2 of column 300.
        const Extent own = ColourExtent(*button.image, colours[frame], from, from + 120);
        ASSERT_GT(own.count, 0) << frame;
        // Centred on the quarter's middle (the shadow adds a pixel right).
        EXPECT_NEAR((own.left + own.right) / 2.0, from + 60, 2.0) << frame;
        // Compares colours, not frame indexes, because frames 1 and 2 share orange.
        for (uint16_t other : {white, orange, grey})
            if (other != colours[frame]) {
                EXPECT_EQ(ColourExtent(*button.image, other, from, from + 120).count, 0) << frame;
            }
    }
}

TEST(ButtonLabelTest, NoFontOrNoPictureDrawsNothing) {
    uitest::ScreenHarness screen;
    CButton button(4 * 40, 20, 16);
    button.SetFrameCount(4);
    button.image->Fill(0);
    RenderButtonLabel("OK", button, "gfx\\fonts\\no such font.bmp");
    EXPECT_EQ(ColourExtent(*button.image, CGraphicsBase::RgbToPixel(255, 255, 255), 0, 160).count,
              0);
    // Released only after the last scan, since ColourExtent needs a picture to read.
    button.ReleaseImage();
    RenderButtonLabel("OK", button, kFont); // no picture: no crash
}

} // namespace
