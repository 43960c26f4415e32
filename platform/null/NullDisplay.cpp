#include "platform/null/NullDisplay.h"

#include <cstring>
#include <memory>

namespace platform {

bool NullDisplay::ApplyMode(int32_t width, int32_t height, bool) {
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The same size again: the picture's memory is kept, cleared.
    if (m_shown.size() == size) {
        ClearShown();
        return true;
    }
    // Filled from a cleared block: a vector's own fill goes value by value
    // in the debug build, whatever this file's optimisation, and every
    // screen test sets a mode.
    const std::unique_ptr<uint16_t[]> black(new uint16_t[size]());
    m_shown.assign(black.get(), black.get() + size);
    return true;
}

void NullDisplay::ClearShown() {
    if (!m_shown.empty())
        std::memset(m_shown.data(), 0, m_shown.size() * sizeof m_shown[0]);
}

void NullDisplay::Upload(const uint8_t* pixels, int32_t pitch, const DisplayRect& rect) {
    uint8_t* dest = reinterpret_cast<uint8_t*>(m_shown.data()) +
                    (static_cast<size_t>(rect.top) * Width() + rect.left) * 2;
    ConvertRect(pixels, pitch, rect, dest, Width() * 2);
}

} // namespace platform
