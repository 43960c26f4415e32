#include "engine/Blit.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/Draw.h"
#include "engine/Image.h"

namespace {

// Destination pixels of a source extent at the zoom: every 2^s-th source
// pixel from the first.
int64_t Scaled(int64_t extent, int32_t s) {
    return extent <= 0 ? 0 : (extent + (int64_t{1} << s) - 1) >> s;
}

// Holds the rectangle to a picture of the size, keeping the sample phase:
// source pixels before its left or top are dropped by whole zoom steps, the
// destination point moving one pixel per step.
void FitToSource(int32_t width, int32_t height, Rect& r, int32_t s, int64_t& x, int64_t& y) {
    if (r.left < 0) {
        int64_t steps = Scaled(-int64_t{r.left}, s);
        r.left = static_cast<int32_t>(r.left + (steps << s));
        x += steps;
    }
    if (r.top < 0) {
        int64_t steps = Scaled(-int64_t{r.top}, s);
        r.top = static_cast<int32_t>(r.top + (steps << s));
        y += steps;
    }
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
}

// Cuts the rectangle where the destination ends. False when nothing is left.
bool CutToDestination(const PixelView& dest, Rect& r, int32_t s, int64_t& x, int64_t& y) {
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    if (x < 0) {
        r.left = static_cast<int32_t>(std::min<int64_t>(r.right, r.left + ((-x) << s)));
        x = 0;
    }
    if (y < 0) {
        r.top = static_cast<int32_t>(std::min<int64_t>(r.bottom, r.top + ((-y) << s)));
        y = 0;
    }
    int64_t roomX = dest.width - x;
    int64_t roomY = dest.height - y;
    if (roomX <= 0 || roomY <= 0)
        return false;
    if (Scaled(r.right - r.left, s) > roomX)
        r.right = static_cast<int32_t>(r.left + (roomX << s));
    if (Scaled(r.bottom - r.top, s) > roomY)
        r.bottom = static_cast<int32_t>(r.top + (roomY << s));
    return r.left < r.right && r.top < r.bottom;
}

// Source and destination held to each other; false when nothing is left.
bool Prepare(const PixelView& source, Rect& r, int32_t s, const PixelView& dest, int32_t& x,
             int32_t& y) {
    if (!source.pixels || !dest.pixels)
        return false;
    int64_t dx = x;
    int64_t dy = y;
    FitToSource(source.width, source.height, r, s, dx, dy);
    if (!CutToDestination(dest, r, s, dx, dy))
        return false;
    x = static_cast<int32_t>(dx);
    y = static_cast<int32_t>(dy);
    return true;
}

int32_t Wrap(int64_t value, int32_t size) {
    int64_t m = value % size;
    return static_cast<int32_t>(m < 0 ? m + size : m);
}

const uint8_t* SourceRow(const PixelView& v, int32_t y) {
    return v.pixels + static_cast<size_t>(y) * v.pitch;
}
uint8_t* DestRow(const PixelView& v, int32_t y) {
    return v.pixels + static_cast<size_t>(y) * v.pitch;
}

// One blitter per zoom shift: the steps are constants of each.
template <int S>
void Blit8To16Zoom(const PixelView& source, const Rect& r, const uint16_t* lut, uint16_t halfMask,
                   const PixelView& dest, int32_t x, int32_t y) {
    int64_t columns = Scaled(r.right - r.left, S);
    int64_t rows = Scaled(r.bottom - r.top, S);
    int32_t startX = Wrap(x, dest.width);
    int32_t destY = Wrap(y, dest.height);
    for (int64_t j = 0; j < rows; ++j) {
        const uint8_t* from = SourceRow(source, static_cast<int32_t>(r.top + (j << S))) + r.left;
        uint8_t* row = DestRow(dest, destY);
        // The row in stretches that end at the destination's right edge.
        int64_t i = 0;
        for (int32_t destX = startX; i < columns; destX = 0) {
            int64_t end = std::min<int64_t>(columns, i + dest.width - destX);
            uint8_t* at = row + destX * 2;
            for (; i < end; ++i, at += 2) {
                // Index 0 leaves the destination, 1 halves it.
                uint16_t under = LoadPixel(at);
                uint8_t index = from[i << S];
                uint16_t half = static_cast<uint16_t>((under >> 1) & halfMask);
                StorePixel(at, index > 1 ? lut[index] : index == 1 ? half : under);
            }
        }
        if (++destY == dest.height)
            destY = 0;
    }
}

// One row of the colour-keyed copy at zoom 0. The plain loop takes a
// select rather than a skipped store, so that it vectorises; processors with
// AVX-512 store the pixels that are not the key under a mask and never read
// the destination, those with AVX2 blend with it. The wide copies are
// written out rather than left to the compiler, whose loops ran from 1.3 to
// 1.75 times a memcpy as the code happened to be placed. The loader picks
// once.
void KeyedRowSelect(const uint8_t* from, uint8_t* to, int64_t columns, uint16_t key) {
    for (int64_t i = 0; i < columns; ++i) {
        uint16_t pixel = LoadPixel(from + i * 2);
        StorePixel(to + i * 2, pixel == key ? LoadPixel(to + i * 2) : pixel);
    }
}

// Chosen by the function pointer below, so the sanitized builds run and
// test them too.
#if defined(__x86_64__) && defined(__GNUC__)
#define ORV_WIDE_ROWS 1

// A destination that starts inside the source's bytes, after its start: the
// wide copies read ahead of what they write, so such a row is copied pixel
// by pixel.
bool WritesAheadOfReads(const uint8_t* from, const uint8_t* to, int64_t columns) {
    const auto f = reinterpret_cast<uintptr_t>(from);
    const auto t = reinterpret_cast<uintptr_t>(to);
    return t > f && t - f < static_cast<uint64_t>(columns) * 2;
}

// The pixels before the destination's next cache line, no more than the row
// has: the masked copy takes them first under a mask, so that none of its
// wide stores after them spans two lines (a picture's rows start 16 bytes
// into a line as the allocator hands them out). A destination at an odd
// address never meets a line's start: none then.
int64_t PixelsToNextLine(const uint8_t* to, int64_t columns) {
    const uintptr_t past = reinterpret_cast<uintptr_t>(to) % 64;
    if (past == 0 || past % 2 != 0)
        return 0;
    return std::min<int64_t>(columns, static_cast<int64_t>((64 - past) / 2));
}

__attribute__((target("avx2"))) void KeyedRowAvx2(const uint8_t* from, uint8_t* to, int64_t columns,
                                                  uint16_t key) {
    int64_t i = 0;
    if (!WritesAheadOfReads(from, to, columns)) {
        const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(key));
        for (; i + 32 <= columns; i += 32) {
            const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 2));
            const __m256i s1 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 2 + 32));
            const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i * 2));
            const __m256i d1 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i * 2 + 32));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i * 2),
                                _mm256_blendv_epi8(s0, d0, _mm256_cmpeq_epi16(s0, keys)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i * 2 + 32),
                                _mm256_blendv_epi8(s1, d1, _mm256_cmpeq_epi16(s1, keys)));
        }
    }
    for (; i < columns; ++i) {
        uint16_t pixel = LoadPixel(from + i * 2);
        if (pixel != key)
            StorePixel(to + i * 2, pixel);
    }
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void
KeyedRowMasked(const uint8_t* from, uint8_t* to, int64_t columns, uint16_t key) {
    if (WritesAheadOfReads(from, to, columns)) {
        for (int64_t i = 0; i < columns; ++i) {
            uint16_t pixel = LoadPixel(from + i * 2);
            if (pixel != key)
                StorePixel(to + i * 2, pixel);
        }
        return;
    }
    const __m512i keys = _mm512_set1_epi16(static_cast<int16_t>(key));
    int64_t i = PixelsToNextLine(to, columns);
    if (i > 0) {
        const auto head = static_cast<__mmask32>((uint64_t{1} << i) - 1);
        const __m512i pixels = _mm512_maskz_loadu_epi16(head, from);
        _mm512_mask_storeu_epi16(to, _mm512_mask_cmpneq_epi16_mask(head, pixels, keys), pixels);
    }
    // Four stores of 32 pixels a step: the loads ahead of the stores keep
    // the memory busy.
    for (; i + 128 <= columns; i += 128) {
        const __m512i p0 = _mm512_loadu_si512(from + i * 2);
        const __m512i p1 = _mm512_loadu_si512(from + i * 2 + 64);
        const __m512i p2 = _mm512_loadu_si512(from + i * 2 + 128);
        const __m512i p3 = _mm512_loadu_si512(from + i * 2 + 192);
        _mm512_mask_storeu_epi16(to + i * 2, _mm512_cmpneq_epi16_mask(p0, keys), p0);
        _mm512_mask_storeu_epi16(to + i * 2 + 64, _mm512_cmpneq_epi16_mask(p1, keys), p1);
        _mm512_mask_storeu_epi16(to + i * 2 + 128, _mm512_cmpneq_epi16_mask(p2, keys), p2);
        _mm512_mask_storeu_epi16(to + i * 2 + 192, _mm512_cmpneq_epi16_mask(p3, keys), p3);
    }
    for (; i + 32 <= columns; i += 32) {
        const __m512i pixels = _mm512_loadu_si512(from + i * 2);
        _mm512_mask_storeu_epi16(to + i * 2, _mm512_cmpneq_epi16_mask(pixels, keys), pixels);
    }
    if (i < columns) {
        const auto rest = static_cast<__mmask32>((uint64_t{1} << (columns - i)) - 1);
        const __m512i pixels = _mm512_maskz_loadu_epi16(rest, from + i * 2);
        _mm512_mask_storeu_epi16(to + i * 2, _mm512_mask_cmpneq_epi16_mask(rest, pixels, keys),
                                 pixels);
    }
}
#endif

using KeyedRowFunction = void (*)(const uint8_t*, uint8_t*, int64_t, uint16_t);

KeyedRowFunction PickKeyedRow() {
#ifdef ORV_WIDE_ROWS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        return &KeyedRowMasked;
    if (__builtin_cpu_supports("avx2"))
        return &KeyedRowAvx2;
#endif
    return &KeyedRowSelect;
}

void KeyedRow(const uint8_t* from, uint8_t* to, int64_t columns, uint16_t key) {
    static const KeyedRowFunction row = PickKeyedRow();
    row(from, to, columns, key);
}

} // namespace

std::vector<KeyedRowCopy> KeyedRowCopies() {
    std::vector<KeyedRowCopy> copies{&KeyedRowSelect};
#ifdef ORV_WIDE_ROWS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        copies.push_back(&KeyedRowAvx2);
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        copies.push_back(&KeyedRowMasked);
#endif
    return copies;
}

void Blit8To8(const PixelView& source, Rect r, int32_t s, const PixelView& dest, int32_t x,
              int32_t y) {
    if (!Prepare(source, r, s, dest, x, y))
        return;
    int64_t columns = Scaled(r.right - r.left, s);
    int64_t rows = Scaled(r.bottom - r.top, s);
    for (int64_t j = 0; j < rows; ++j) {
        const uint8_t* from = SourceRow(source, static_cast<int32_t>(r.top + (j << s))) + r.left;
        uint8_t* to = DestRow(dest, static_cast<int32_t>(y + j)) + x;
        for (int64_t i = 0; i < columns; ++i)
            if (uint8_t index = from[i << s])
                to[i] = index;
    }
}

void Blit16To16(const PixelView& source, Rect r, int32_t s, bool sourceHasColourKey,
                const PixelView& dest, int32_t x, int32_t y) {
    if (!sourceHasColourKey && s == 0) {
        CopyRows16(source, r, dest, x, y);
        return;
    }
    if (!Prepare(source, r, s, dest, x, y))
        return;
    const uint16_t key = g_colourKey;
    int64_t columns = Scaled(r.right - r.left, s);
    int64_t rows = Scaled(r.bottom - r.top, s);
    // Rows that lie end to end in both pictures (a whole screen onto
    // another) are one run: the same pixels in the same order.
    if (s == 0 && source.pitch == columns * 2 && dest.pitch == columns * 2) {
        KeyedRow(SourceRow(source, r.top), DestRow(dest, y), columns * rows, key);
        return;
    }
    for (int64_t j = 0; j < rows; ++j) {
        const uint8_t* from =
            SourceRow(source, static_cast<int32_t>(r.top + (j << s))) + r.left * 2;
        uint8_t* to = DestRow(dest, static_cast<int32_t>(y + j)) + x * 2;
        if (s == 0) {
            KeyedRow(from, to, columns, key);
            continue;
        }
        for (int64_t i = 0; i < columns; ++i) {
            uint16_t pixel = LoadPixel(from + (i << s) * 2);
            StorePixel(to + i * 2, pixel == key ? LoadPixel(to + i * 2) : pixel);
        }
    }
}

void CopyRows16(const PixelView& source, Rect r, const PixelView& dest, int32_t x, int32_t y) {
    if (!Prepare(source, r, 0, dest, x, y))
        return;
    size_t bytes = static_cast<size_t>(r.right - r.left) * 2;
    for (int32_t row = r.top; row < r.bottom; ++row) {
        uint8_t* to = DestRow(dest, y + row - r.top) + x * 2;
        const uint8_t* from = SourceRow(source, row) + r.left * 2;
        // Rows of two pictures never overlap: memcpy, which the address
        // sanitizer hands to the C library's copy, where its memmove copies
        // byte by byte. A picture drawn onto itself keeps memmove.
        const auto toAt = reinterpret_cast<uintptr_t>(to);
        const auto fromAt = reinterpret_cast<uintptr_t>(from);
        if (toAt + bytes <= fromAt || fromAt + bytes <= toAt)
            std::memcpy(to, from, bytes);
        else
            std::memmove(to, from, bytes);
    }
}

void Blit8To16(const PixelView& source, Rect r, int32_t s, const std::array<uint32_t, 256>& table,
               const PixelView& dest, int32_t x, int32_t y) {
    if (!source.pixels || !dest.pixels || dest.width <= 0 || dest.height <= 0)
        return;
    s = std::clamp(s, 0, 4);
    int64_t dx = x;
    int64_t dy = y;
    FitToSource(source.width, source.height, r, s, dx, dy);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    // The table's pixels (entries 0 and 1 are never read: those indices
    // take the destination pixel itself or its half).
    uint16_t lut[256];
    for (size_t i = 0; i < 256; ++i)
        lut[i] = static_cast<uint16_t>(table[i]);
    uint16_t halfMask = HalfMask(g_pixelFormat);
    int32_t wx = Wrap(dx, dest.width);
    int32_t wy = Wrap(dy, dest.height);
    switch (s) {
    case 0:
        Blit8To16Zoom<0>(source, r, lut, halfMask, dest, wx, wy);
        break;
    case 1:
        Blit8To16Zoom<1>(source, r, lut, halfMask, dest, wx, wy);
        break;
    case 2:
        Blit8To16Zoom<2>(source, r, lut, halfMask, dest, wx, wy);
        break;
    case 3:
        Blit8To16Zoom<3>(source, r, lut, halfMask, dest, wx, wy);
        break;
    default:
        Blit8To16Zoom<4>(source, r, lut, halfMask, dest, wx, wy);
        break;
    }
}

namespace {

enum class FrameCode { Skip, Shadow, Colour };

// DrawFrame for one image kind (-1: any kind that draws plainly). The codes
// are taken run by run and each run row by row: only the pixels of a row
// that lie in the rectangle, on the zoom's sample grid and on the
// destination are combined, in the order the codes give them.
template <int32_t Kind>
void DrawFrameOf(const std::vector<uint8_t>& codes, int32_t frameWidth, Rect r, int32_t s,
                 int32_t translucency, const std::array<uint32_t, 256>& table,
                 const PixelView& dest, int64_t dx, int64_t dy) {
    const int32_t mask = (1 << s) - 1;
    const int32_t format = g_pixelFormat;
    const int32_t level = std::clamp(translucency, 0, 31);

    auto combine = [&](uint16_t under, FrameCode code, uint8_t index) -> uint16_t {
        if constexpr (Kind == kImageLightMap) {
            return code == FrameCode::Colour ? ShadePixel(under, index >> 3, format) : under;
        } else if constexpr (Kind == kImageTranslucent) {
            if (code == FrameCode::Skip)
                return under;
            uint16_t toward = code == FrameCode::Shadow ? HalvePixel(under, format)
                                                        : static_cast<uint16_t>(table[index]);
            return CombineChannels5(under, toward, format, [&](int32_t d, int32_t e) {
                return d >= e ? d - g_scaleTable[d - e][level] : d + g_scaleTable[e - d][level];
            });
        } else if constexpr (Kind == kImageDarkMap) {
            if (code != FrameCode::Colour)
                return 0;
            if (index == 255)
                return under;
            int32_t dark = index >> 3;
            return CombineChannels5(under, under, format,
                                    [&](int32_t c, int32_t) { return g_scaleTable[c][dark]; });
        } else {
            if (code == FrameCode::Skip)
                return under;
            return code == FrameCode::Shadow ? HalvePixel(under, format)
                                             : static_cast<uint16_t>(table[index]);
        }
    };

    int32_t col = 0;
    int32_t row = 0;
    // count pixels of the code from (col, row) on; literals, when given,
    // hold one index per pixel, else every pixel takes index.
    auto run = [&](FrameCode code, int32_t count, const uint8_t* literals, uint8_t index) {
        while (count > 0) {
            const int32_t n = std::min(count, frameWidth - col);
            if (row >= r.top && row < r.bottom && ((row - r.top) & mask) == 0) {
                const int64_t py = dy + ((row - r.top) >> s);
                if (py >= 0 && py < dest.height) {
                    uint8_t* const line = DestRow(dest, static_cast<int32_t>(py));
                    const int32_t last = std::min(col + n, r.right);
                    // The first column from col on that lies on the grid.
                    int32_t c = std::max(col, r.left);
                    c = r.left + (((c - r.left) + mask) & ~mask);
                    for (; c < last; c += mask + 1) {
                        const int64_t px = dx + ((c - r.left) >> s);
                        if (px < 0 || px >= dest.width)
                            continue;
                        uint8_t* at = line + px * 2;
                        StorePixel(
                            at, combine(LoadPixel(at), code, literals ? literals[c - col] : index));
                    }
                }
            }
            if (literals)
                literals += n;
            count -= n;
            col += n;
            if (col == frameWidth) {
                col = 0;
                ++row;
            }
        }
    };

    size_t at = 0;
    while (at < codes.size() && row < r.bottom) {
        uint8_t code = codes[at++];
        int32_t count = code & 63;
        if (code < 64) {
            if constexpr (Kind == kImageDarkMap) {
                run(FrameCode::Skip, count, nullptr, 0);
            } else {
                col += count;
                row += col / frameWidth;
                col %= frameWidth;
            }
        } else if (code < 128) {
            run(FrameCode::Shadow, count, nullptr, 1);
        } else if (code < 192) {
            if (at >= codes.size())
                break;
            uint8_t index = codes[at++];
            run(FrameCode::Colour, count, nullptr, index);
        } else {
            // A run cut by the end of the codes draws what it has.
            const int32_t have = static_cast<int32_t>(
                std::min<size_t>(static_cast<size_t>(count), codes.size() - at));
            run(FrameCode::Colour, have, codes.data() + at, 0);
            at += static_cast<size_t>(have);
        }
    }
}

} // namespace

void DrawFrame(const CFrameTable& frames, uint16_t frame, Rect r, int32_t s, int32_t kind,
               int32_t translucency, const std::array<uint32_t, 256>& table, const PixelView& dest,
               int32_t x, int32_t y) {
    if (frame >= frames.codes.size() || frames.frameWidth == 0 || !dest.pixels)
        return;
    s = std::clamp(s, 0, 4);
    int64_t dx = x;
    int64_t dy = y;
    FitToSource(frames.frameWidth, frames.height, r, s, dx, dy);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    const std::vector<uint8_t>& codes = frames.codes[frame];
    const int32_t frameWidth = frames.frameWidth;
    switch (kind) {
    case kImageLightMap:
        DrawFrameOf<kImageLightMap>(codes, frameWidth, r, s, translucency, table, dest, dx, dy);
        break;
    case kImageTranslucent:
        DrawFrameOf<kImageTranslucent>(codes, frameWidth, r, s, translucency, table, dest, dx, dy);
        break;
    case kImageDarkMap:
        DrawFrameOf<kImageDarkMap>(codes, frameWidth, r, s, translucency, table, dest, dx, dy);
        break;
    default:
        DrawFrameOf<-1>(codes, frameWidth, r, s, translucency, table, dest, dx, dy);
        break;
    }
}
