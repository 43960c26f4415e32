/*
 * Stands between the game's 16-bit picture and a back-end, deciding what is uploaded and when it
 * is shown. SetMode has to succeed before Present does anything. Present cuts the changed
 * rectangles to the picture, passes them to the back-end's Upload, compares them with the copy in
 * m_lastShown, and calls Show when a pixel differs or a show is pending. The SDL back-end's Upload
 * comes back to ConvertRect for its RGB565 rows.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/DisplaySdl.h"
#include "platform/EventPump.h"
#include "platform/ProgramEnd.h"
#include "platform/null/NullDisplay.h"

namespace platform {

DisplayConfig DisplayConfigFromEnvironment() {
    DisplayConfig config;
    if (const char* display = std::getenv("ORVANDEL_DISPLAY"); display && *display) {
        if (std::strcmp(display, "null") == 0)
            config.backend = DisplayBackend::Null;
        else
            config.videoDriver = display;
    }
    const char* rgb555 = std::getenv("ORVANDEL_RGB555");
    config.force555 = rgb555 && std::strcmp(rgb555, "1") == 0;
    const char* window = std::getenv("ORVANDEL_WINDOW");
    config.windowed = window && std::strcmp(window, "1") == 0;
    return config;
}

const std::vector<DisplayMode>& SupportedDisplayModes() {
    static const std::vector<DisplayMode> modes = {{640, 480, 16}, {800, 600, 16}};
    return modes;
}

bool Display::SetMode(int32_t width, int32_t height, int32_t bits, bool fullScreen) {
    // The size goes to zero first, so a refused or failed mode leaves none and Present returns at
    // once.
    m_width = m_height = 0;
    m_wholePending = true;
    m_showPending = true;
    const auto& modes = SupportedDisplayModes();
    bool supported = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.width == width && mode.height == height && mode.bitsPerPixel == bits;
    });
    if (!supported || !ApplyMode(width, height, fullScreen))
        return false;
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    // Mouse messages are clamped to this area, so it has to follow the mode.
    SetPointerArea(width, height);
    return true;
}

void Display::ForgetShown() {
    m_wholePending = true;
    m_showPending = true;
    // The next Present finds the size wrong, refills the copy with zeros and counts the picture as
    // different.
    m_lastShown.clear();
    m_uploaded = 0;
    m_shows = 0;
    ClearShown();
}

void Display::Present(const uint8_t* pixels, int32_t pitch,
                      const std::vector<DisplayRect>& changed) {
    // A lost display shows nothing more.
    if (m_width == 0 || !pixels || DisplayLost())
        return;
    // Whether any uploaded pixel differs from the picture shown last (a
    // drawn-over cursor is reported as changed at every present).
    bool differs = false;
    const size_t rowPixels = static_cast<size_t>(m_width);
    // The copy is made anew when the pixel count changes, for example from 307200 at 640 x 480 to
    // 480000 at 800 x 600.
    if (m_lastShown.size() != rowPixels * static_cast<size_t>(m_height)) {
        m_lastShown.assign(rowPixels * static_cast<size_t>(m_height), 0);
        differs = true;
    }
    // Compares and stores the source pixels before conversion, row by row, as the source's pitch
    // may be wider than the copy's rows.
    auto note = [&](const DisplayRect& rect) {
        const size_t count = static_cast<size_t>(rect.right - rect.left);
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            const uint8_t* row =
                pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(rect.left) * 2;
            uint16_t* last = m_lastShown.data() + static_cast<size_t>(y) * rowPixels +
                             static_cast<size_t>(rect.left);
            if (std::memcmp(row, last, count * 2) != 0) {
                std::memcpy(last, row, count * 2);
                differs = true;
            }
        }
    };
    auto upload = [&](DisplayRect rect) {
        // Cutting comes first because neither Upload nor note checks bounds; a rectangle wholly
        // outside ends up empty and is skipped.
        rect.left = std::max(rect.left, 0);
        rect.top = std::max(rect.top, 0);
        rect.right = std::min(rect.right, m_width);
        rect.bottom = std::min(rect.bottom, m_height);
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            return;
        Upload(pixels, pitch, rect);
        note(rect);
        m_uploaded += static_cast<uint64_t>(rect.right - rect.left) *
                      static_cast<uint64_t>(rect.bottom - rect.top);
    };
    if (m_wholePending) {
        m_wholePending = false;
        // The whole picture covers whatever `changed` lists, so the list is not read this time.
        upload({0, 0, m_width, m_height});
    } else {
        for (const DisplayRect& rect : changed)
            upload(rect);
    }
    // A still picture is not shown again: the window keeps it.
    if (!differs && !m_showPending)
        return;
    m_showPending = false;
    ++m_shows;
    Show();
}

const std::vector<uint16_t>& Display::Shown() const {
    static const std::vector<uint16_t> none;
    return none;
}

void Display::ConvertRect(const uint8_t* pixels, int32_t pitch, const DisplayRect& rect,
                          uint8_t* dest, int32_t destPitch) const {
    const size_t count = static_cast<size_t>(rect.right - rect.left);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* from =
            pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(rect.left) * 2;
        // Destination rows count from the rectangle's top, source rows from the picture's.
        uint8_t* to = dest + static_cast<size_t>(y - rect.top) * destPitch;
        if (!m_force555) {
            std::memcpy(to, from, count * 2);
            continue;
        }
        // RGB555 to RGB565: red and green move up one bit, green's top bit
        // is repeated as its new lowest bit.
        for (size_t i = 0; i < count; ++i) {
            uint16_t p;
            // Copied through memcpy because nothing here promises that the rows are aligned for
            // 16-bit reads.
            std::memcpy(&p, from + i * 2, 2);
            // Full green 0x03E0 becomes 0x07C0 by the shift, and its top bit 0x0200 comes down as
            // 0x0020, giving 0x07E0, full green in RGB565.
            const auto out =
                static_cast<uint16_t>((p & 0x7FE0) << 1 | (p & 0x0200) >> 4 | (p & 0x001F));
            std::memcpy(to + i * 2, &out, 2);
        }
    }
}

std::unique_ptr<Display> CreateDisplay(const DisplayConfig& config) {
    if (config.backend == DisplayBackend::Null)
        return std::make_unique<NullDisplay>(config.force555);
    return CreateSdlDisplay(config);
}

} // namespace platform
