// The console's panel: the upper left quarter of the screen dimmed, the
// input line at its bottom with a blinking cursor block and the lines
// above it, newest first. The panel is dimmed twice (to a quarter) and the
// lines cast a black shadow, so that green and cyan lines stay readable
// over the green and busy pictures of the windows beneath.
#include <algorithm>

#include "dialogs/console/Console.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"

namespace {

constexpr int32_t kCursorWidth = 8;
constexpr int32_t kCursorTop = 292;
constexpr uint16_t kCursorColour = 0xF81F;
constexpr uint32_t kBlinkBit = 4;

} // namespace

void CConsole::Draw(int32_t /*param*/) {
    if (m_bottom != kBottom || !g_screen)
        return;
    CImage& screen = *g_screen;
    const int32_t width = CGraphicsBase::GetScreenWidth();
    const Rect panel{0, 0, width / 2, kBottom};
    screen.DimRect(panel);
    screen.DimRect(panel);
    if (!m_font)
        return;
    const uint16_t white = colours::White();
    const int32_t lineHeight = std::max(m_font->cellHeight, 1);
    const int32_t end =
        m_font->DrawTextLeftShadowed("%070" + m_input, 0, kBottom - lineHeight, &screen, white);
    for (int32_t i = 0; i < m_lineCount; ++i) {
        const int32_t top = kBottom - (i + 2) * lineHeight;
        if (top <= 0)
            break;
        m_font->DrawTextLeftShadowed(m_ring[static_cast<size_t>(i)].text, 0, top, &screen, white);
    }
    // The cursor block, written straight into the screen's pixels and held
    // to the screen.
    ++m_blink;
    if ((m_blink & kBlinkBit) == 0)
        return;
    const int32_t left = std::max(end, 0);
    const int32_t right = std::min(end + kCursorWidth, static_cast<int32_t>(screen.width));
    const int32_t bottom = std::min(kBottom, static_cast<int32_t>(screen.height));
    for (int32_t y = kCursorTop; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            StorePixel(screen.pixels + y * screen.pitch + 2 * x, kCursorColour);
}
