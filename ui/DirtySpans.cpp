/*
 * Keeps, for each screen line, the byte ranges still open to painting, and tells whether a point
 * or rectangle lies outside them. CreateDirtySpans has to size the rows first, because
 * MarkScreenDirty only refills rows that exist; both queries then read the same rows.
 */
#include "ui/DirtySpans.h"

#include <algorithm>

#include "engine/Pixel.h"

std::vector<DirtySpanRow> g_dirtySpans;

void CreateDirtySpans() {
    int32_t height = CGraphicsBase::GetScreenHeight();
    g_dirtySpans.assign(static_cast<size_t>(height > 0 ? height : 600), DirtySpanRow{});
}

void FreeDirtySpans() {
    g_dirtySpans.clear();
    g_dirtySpans.shrink_to_fit();
}

void MarkScreenDirty() {
    int32_t width = CGraphicsBase::GetScreenWidth();
    for (DirtySpanRow& row : g_dirtySpans)
        row.spans.assign(1, DirtySpan{0, 2 * (width - 1)});
}

bool IsPointUnderPopup(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= CGraphicsBase::GetScreenWidth() ||
        static_cast<size_t>(y) >= g_dirtySpans.size())
        return false;
    const int32_t offset = 2 * x;
    for (const DirtySpan& span : g_dirtySpans[static_cast<size_t>(y)].spans)
        if (offset >= span.start && offset < span.end)
            return false;
    return true;
}

bool IsRectUnderPopup(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t left = std::max(x, 0);
    // The right edge is exclusive and stops where a fresh span ends: on an 800-pixel screen a
    // rectangle reaching 800 is cut to 799, and 2 x 799 = 1598 equals the end MarkScreenDirty
    // sets.
    const int32_t right = std::min(x + width, CGraphicsBase::GetScreenWidth() - 1);
    const int32_t top = std::max(y, 0);
    const int32_t bottom = std::min(y + height, static_cast<int32_t>(g_dirtySpans.size()));
    // Nothing is left on the screen after clipping, so nothing can be covered.
    if (left >= right)
        return false;
    // Spans never touch (a popup lies between two), so a free stretch of a
    // line lies within one span.
    for (int32_t line = top; line < bottom; ++line) {
        bool free = false;
        for (const DirtySpan& span : g_dirtySpans[static_cast<size_t>(line)].spans)
            if (span.start <= 2 * left && span.end >= 2 * right) {
                free = true;
                break;
            }
        if (!free)
            return true;
    }
    return false;
}
