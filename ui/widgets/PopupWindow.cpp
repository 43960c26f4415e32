/*
 * Builds a window image from frame tiles, moves the window with the mouse and copies the image to
 * the screen without touching what higher windows cover. Create fixes the size and position and
 * calls DrawFrame; afterwards HandleEvent changes the position and Draw reads it. The windows
 * share g_dirtySpans, a list of uncovered byte ranges for each screen line: Draw paints inside
 * those ranges and takes its own area out of them, so windows must be drawn from the topmost down.
 */
#include "ui/widgets/PopupWindow.h"

#include <algorithm>

#include "engine/Display.h"
#include "engine/Sprite.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "ui/DirtySpans.h"
#include "ui/WindowFrame.h"

PopupPosition g_nextPopupPosition{200, 100};
CPopupWindow* g_lastPopup = nullptr;

CPopupWindow::CPopupWindow() = default;

CPopupWindow::CPopupWindow(const PopupPosition* position, int32_t width, int32_t height,
                           int32_t tileSize) {
    if (!position) {
        Create(nullptr, width, height, tileSize);
        return;
    }
    const int32_t screenWidth = GetScreenWidth();
    const int32_t screenHeight = GetScreenHeight();
    PopupPosition held = *position;
    if (held.x < 224)
        held.x = 224;
    // The upper bound is applied after the lower one and wins: on a screen 800 wide, a window 640
    // wide is first held to x = 224 and then moved to 160.
    if (held.x + width > screenWidth)
        held.x = screenWidth - width;
    if (held.y < 32)
        held.y = 32;
    if (held.y + height > screenHeight)
        held.y = screenHeight - height;
    Create(&held, width, height, tileSize);
}

CPopupWindow::~CPopupWindow() {
    // Keeps the global from pointing at a deleted window; a newer window registered there is left
    // alone.
    if (g_lastPopup == this)
        g_lastPopup = nullptr;
}

void CPopupWindow::Create(const PopupPosition* position, int32_t requestedWidth,
                          int32_t requestedHeight, int32_t tileSize) {
    // Calling Create again ends a drag, turns the shadow off and replaces the child group, so set
    // the shadow and add children after it.
    dragging = 0;
    shadow = 0;
    tile = tileSize == 8 ? 8 : 16;
    frame = tile == 16 ? g_windowFrame16 : g_windowFrame8;
    children = std::make_unique<CDrawableGroup>();

    auto side = [this](int32_t requested) {
        // Clamping comes before rounding. With 16-pixel tiles a request of 100 becomes 96 and one
        // of 20 becomes 48; the upper limit of 4096 is a multiple of both tile sizes.
        int32_t held = std::clamp(requested, 3 * tile, kMaxSide);
        return held / tile * tile;
    };
    width = side(requestedWidth);
    height = side(requestedHeight);
    image = std::make_unique<CImage>(width, height, 16, kImageMemory);

    if (position) {
        x = position->x;
        y = position->y;
    } else {
        x = g_nextPopupPosition.x;
        y = g_nextPopupPosition.y;
        g_nextPopupPosition.x += 8;
        g_nextPopupPosition.y += 8;
        // Starting from x = 200, the 26th window opens at x = 400; the step to 408 then restarts
        // the cascade.
        if (g_nextPopupPosition.x > 400)
            g_nextPopupPosition = {200, 100};
        // Applies to cascaded windows, not to a position passed in: at y = 100 a height of 450
        // would end at 550, so y becomes 50.
        if (y + height > 500)
            y = 500 - height;
    }
    // The call is virtual, but when Create runs from the CPopupWindow constructor the base version
    // is used, as the subclass does not exist yet.
    DrawFrame();
    g_lastPopup = this;
}

void CPopupWindow::DrawFrame() {
    clip = {0, 0, GetScreenWidth() - 1, GetScreenHeight() - 1};
    if (!image || !frame)
        return;
    const int32_t t = tile;
    // Index of the last column: a width of 320 with 16-pixel tiles gives 19, so the loops fill
    // columns 1 to 18 between the corners at 0 and 304.
    const int32_t nx = width / t - 1;
    const int32_t ny = height / t - 1;
    auto put = [this](CWindowFrame::Piece which, int32_t px, int32_t py) {
        CSprite* piece = frame->Get(which);
        if (!piece)
            return;
        // The frame pieces are shared between windows, so the destination is set again before
        // every draw; otherwise a piece could land in another window's image.
        piece->SetDestination(image.get());
        piece->SetPosition(px, py);
        piece->Draw(0);
    };
    put(CWindowFrame::kTopLeft, 0, 0);
    put(CWindowFrame::kTopRight, width - t, 0);
    for (int32_t i = 1; i < nx; ++i)
        put(CWindowFrame::kTop, t * i, 0);
    put(CWindowFrame::kBottomLeft, 0, height - t);
    put(CWindowFrame::kBottomRight, width - t, height - t);
    for (int32_t i = 1; i < nx; ++i)
        put(CWindowFrame::kBottom, t * i, height - t);
    for (int32_t j = 1; j < ny; ++j) {
        put(CWindowFrame::kLeft, 0, t * j);
        put(CWindowFrame::kRight, width - t, t * j);
        for (int32_t i = 1; i < nx; ++i)
            put(CWindowFrame::kCentre, t * i, t * j);
    }
}

bool CPopupWindow::HitTest(int32_t px, int32_t py) const {
    return x <= px && px <= x + width && y <= py && py <= y + height;
}

int CPopupWindow::HandleEvent(COVEvent& event) {
    const uint32_t type = event.GetType();
    // Tested before the children, so none of them can take the close event and keep the window
    // open.
    if (type == EVT_CLOSEALLWINDOWS)
        return DRAWABLE_DELETE_ME;

    // An event taken by a child ends here, with the child's answer: a press on a child neither
    // starts a drag nor raises the window by itself.
    if (children) {
        int taken = children->HandleEvent(event);
        if (taken != DRAWABLE_NOT_TAKEN) {
            if (!IsMouseButtonHeld())
                dragging = 0;
            return taken;
        }
    }

    const MousePosition mouse = *GetMousePosition();
    int answer = DRAWABLE_NOT_TAKEN;
    // Handled outside the hit test, so the window keeps following a pointer that has moved off it
    // between two events.
    if (type == EVT_MOUSELBHELD && dragging && IsMouseButtonHeld()) {
        x = std::max(mouse.x - dragOffsetX, 0);
        y = std::max(mouse.y - dragOffsetY, 0);
        // Holds the window on the screen: with a width of 320 on a screen 800 wide, x ends between
        // 0 and 479.
        x = std::min(x, GetScreenWidth() - width - 1);
        y = std::min(y, GetScreenHeight() - height - 1);
        answer = DRAWABLE_TAKEN;
    }
    if (HitTest(mouse.x, mouse.y)) {
        if (type == EVT_MOUSEMOVE || type == EVT_MOUSELBDOUBLECLICK) {
            answer = DRAWABLE_TAKEN;
        } else if (type == EVT_MOUSELBUP) {
            answer = DRAWABLE_TAKEN;
            dragging = 0;
        } else if (type == EVT_MOUSELBDOWN) {
            answer = DRAWABLE_TO_FRONT;
            // A press that is handled after the button was released raises the window but starts
            // no drag.
            if (IsMouseButtonHeld()) {
                dragging = 1;
                // The offset keeps the grabbed point under the pointer: pressing at 250 with x =
                // 200 stores 50, and moving the mouse to 300 puts x at 250.
                dragOffsetX = mouse.x - x;
                dragOffsetY = mouse.y - y;
            }
        }
    }
    // Also ends a drag whose button was released outside the window, where the hit test above
    // fails.
    if (!IsMouseButtonHeld())
        dragging = 0;
    return answer;
}

// Here from, to and left are byte offsets in the screen line, two bytes to a pixel; left is the
// window's left edge and may be negative when from is not. For example, from 401 to 405 starts at
// 400 and copies two pixels.
void CPopupWindow::CopySpan(uint8_t* screenLine, const uint8_t* windowLine, int32_t from,
                            int32_t to, int32_t left, uint16_t seeThrough,
                            uint16_t quarterMask) const {
    // Whole pixels from the first at or before `from` to the last that ends
    // by `to`. The loop reads and writes every pixel of the span, with one
    // count and no branch: under the debug build's sanitizers too it is a
    // few instructions a pixel.
    const int32_t start = from & ~1;
    if (to - start < 2)
        return;
    const auto count = static_cast<size_t>(to - start) / 2;
    uint16_t* target = reinterpret_cast<uint16_t*>(screenLine + start);
    // Subtracting left turns a screen offset into one in the window's line: with left at -20 and
    // start at 0, reading begins at byte 20.
    const auto* source = reinterpret_cast<const uint16_t*>(windowLine + (start - left));
    for (size_t i = 0; i < count; ++i) {
        const uint16_t pixel = source[i];
        const uint16_t below = target[i];
        // Shifting the whole pixel right by two quarters all channels at once, but pushes low bits
        // into the channel below; the mask clears those. In a 5-bit channel 31 becomes 7.
        target[i] = pixel == seeThrough ? static_cast<uint16_t>((below >> 2) & quarterMask) : pixel;
    }
}

void CPopupWindow::Draw(int32_t param) {
    const int32_t screenHeight = GetScreenHeight();
    uint8_t* screen = GetScreenPixels();
    if (!image || !image->pixels || y >= screenHeight - 1 || y + height < 1)
        return;
    if (screen) {
        const int32_t pitch = GetScreenPitch();
        const int32_t first = std::max(y, 0);
        // The end is exclusive and also bounded by the number of span lines, which are indexed by
        // screen line below.
        const int32_t last =
            std::min({y + height, screenHeight - 1, static_cast<int32_t>(g_dirtySpans.size())});
        const uint16_t seeThrough = RgbToPixel(35, 35, 35);
        const uint16_t quarterMask = RgbToPixel(63, 63, 63);
        const int32_t left = 2 * x;
        const int32_t right = 2 * (x + width);
        std::vector<DirtySpan> kept;
        for (int32_t line = first; line < last; ++line) {
            uint8_t* screenLine = screen + static_cast<ptrdiff_t>(line) * pitch;
            const uint8_t* windowLine =
                image->pixels + static_cast<ptrdiff_t>(line - y) * image->pitch;
            std::vector<DirtySpan>& spans = g_dirtySpans[static_cast<size_t>(line)].spans;
            kept.clear();
            // A span leaves at most two pieces, so the pushes below cannot reallocate the vector.
            kept.reserve(2 * spans.size() + 1);
            for (const DirtySpan& span : spans) {
                // The window lies within the span and splits it. For x = 100 and width 320, left
                // is 200 and right is 840: the span 0 to 1600 keeps 0 to 200 and 840 to 1600, and
                // the middle is painted.
                if (left > span.start && right < span.end) {
                    kept.push_back({span.start, left});
                    kept.push_back({right, span.end});
                    CopySpan(screenLine, windowLine, left, right, left, seeThrough, quarterMask);
                } else if (left > span.start && left < span.end) {
                    // The window starts inside the span and reaches its end or beyond, so the part
                    // to its left stays uncovered.
                    kept.push_back({span.start, left});
                    CopySpan(screenLine, windowLine, left, span.end, left, seeThrough, quarterMask);
                } else if (right > span.start && right < span.end) {
                    // The window ends inside the span and starts at or before it, so the part to
                    // its right stays uncovered.
                    kept.push_back({right, span.end});
                    CopySpan(screenLine, windowLine, span.start, right, left, seeThrough,
                             quarterMask);
                } else if (right < span.end || left > span.start) {
                    // With the overlapping cases handled above, this condition means no overlap; a
                    // span 900 to 1600 beside a window ending at 840 is kept whole. Testing it
                    // earlier would also catch partly covered spans.
                    kept.push_back(span);
                } else {
                    // The window covers the whole span, so nothing of it is kept for the windows
                    // beneath.
                    CopySpan(screenLine, windowLine, span.start, span.end, left, seeThrough,
                             quarterMask);
                }
            }
            // Publishes what remains for the next window down; the old vector becomes the scratch
            // buffer for the next line.
            spans.swap(kept);
        }
        if (shadow && g_screen) {
            // Two strips 8 pixels thick, on the left side and along the bottom, make the shadow
            // fall down and to the left.
            g_screen->DimRect({x - 8, y + 8, x, y + height + 8});
            g_screen->DimRect({x, y + height, x + width - 8, y + height + 8});
        }
    }
    // Drawn after the image has been copied, so the copy cannot overwrite them. They are drawn
    // even without screen pixels, but not when the early return above was taken.
    if (children)
        children->Draw(param);
}
