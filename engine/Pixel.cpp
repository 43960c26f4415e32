/*
 * Keeps the current pixel format with its colour key, and implements surfaces as plain blocks of
 * 16-bit pixels. SetPixelFormat changes both globals together. CreateOffscreenSurface checks the
 * size before building a surface; BltFast then clips and copies between surfaces, and does not
 * look at the lock count.
 */
#include "engine/Pixel.h"

#include <algorithm>
#include <cstring>

int32_t g_pixelFormat = kPixelFormat565;
uint16_t g_colourKey = 0x07E0;

namespace {
// Bounds one surface to 16384 bytes a row times 8192 rows, 128 MiB.
constexpr int32_t kMaxSurfaceSide = 8192;
}

uint16_t ColourKeyOf(int32_t format) {
    switch (format) {
    case kPixelFormat565:
        return 0x07E0;
    case kPixelFormat555:
        return 0x03E0;
    default:
        return 0;
    }
}

void SetPixelFormat(int32_t format) {
    g_pixelFormat = format;
    g_colourKey = ColourKeyOf(format);
}

// Rows are padded to a multiple of 8 bytes: width 5 needs 10 and gets 16. The members are
// initialised in the order of their declaration, so the size must stay declared before the pitch,
// and the pitch before the memory.
CSurface::CSurface(int32_t width, int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pitch((m_width * 2 + 7) & ~7),
      m_memory(static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height)) {}

uint8_t* CSurface::Lock() {
    // Locks nest: IsLocked stays true until Unlock has been called as many times.
    ++m_locks;
    return m_memory.data();
}

void CSurface::Unlock() {
    if (m_locks > 0)
        --m_locks;
}

void CSurface::Erase() {
    if (!m_memory.empty())
        std::memset(m_memory.data(), 0, m_memory.size());
}

void CSurface::SetColourKey(uint16_t key) {
    m_colourKey = key;
    m_hasColourKey = true;
}

bool CSurface::BltFast(int32_t x, int32_t y, const CSurface& source, Rect r, bool useSourceKey) {
    if (useSourceKey && !source.m_hasColourKey)
        return false;
    // Cut the source to itself, then the destination to this surface.
    if (r.left < 0) {
        // x moves right by as much as is cut from the left, so the remaining pixels keep their
        // place.
        x -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        y -= r.top;
        r.top = 0;
    }
    r.right = std::min(r.right, source.m_width);
    r.bottom = std::min(r.bottom, source.m_height);
    if (x < 0) {
        r.left -= x;
        x = 0;
    }
    if (y < 0) {
        r.top -= y;
        y = 0;
    }
    // Limits the copy to the room right of x. A source 10 wide drawn at x = -3 on a surface 5 wide
    // has left 3 and x 0 by now, so right becomes 8 and five pixels are copied.
    r.right = std::min(r.right, r.left + m_width - x);
    r.bottom = std::min(r.bottom, r.top + m_height - y);
    // Nothing left to draw still counts as success. The test also keeps the width below from
    // turning negative before it becomes a size_t.
    if (r.left >= r.right || r.top >= r.bottom)
        return true;
    size_t count = static_cast<size_t>(r.right - r.left);
    for (int32_t row = r.top; row < r.bottom; ++row) {
        const uint8_t* from =
            source.m_memory.data() + static_cast<size_t>(row) * source.m_pitch + r.left * 2;
        uint8_t* to = m_memory.data() + static_cast<size_t>(y + row - r.top) * m_pitch + x * 2;
        if (!useSourceKey) {
            // Rows of two surfaces never overlap: memcpy, which the address
            // sanitizer hands to the C library's copy, where its memmove
            // copies byte by byte. A surface drawn onto itself keeps memmove.
            const auto toAt = reinterpret_cast<uintptr_t>(to);
            const auto fromAt = reinterpret_cast<uintptr_t>(from);
            if (toAt + count * 2 <= fromAt || fromAt + count * 2 <= toAt)
                std::memcpy(to, from, count * 2);
            else
                std::memmove(to, from, count * 2);
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            uint16_t pixel = LoadPixel(from + i * 2);
            if (pixel != source.m_colourKey)
                StorePixel(to + i * 2, pixel);
        }
    }
    return true;
}

std::unique_ptr<CSurface> CreateOffscreenSurface(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return nullptr;
    return std::make_unique<CSurface>(width, height);
}
