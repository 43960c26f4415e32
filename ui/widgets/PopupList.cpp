/*
 * Keeps the open popups as pointers in stacking order, with the topmost at the back of the vector,
 * and passes events and drawing from the back to the front. Both walks run over a copy and check
 * each pointer against the live list, because handlers may change it.
 */
#include "ui/widgets/PopupList.h"

#include <algorithm>

#include "net/EventTypes.h"
#include "ui/DirtySpans.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"

constinit PopupHostHooks g_popupHost;

CPopupList::~CPopupList() {
    DeleteAll();
}

void CPopupList::Add(CPopupWindow* window) {
    if (!window)
        return;
    // Taking the window out first keeps each pointer listed once; a second entry would make
    // DeleteAll delete it twice.
    Remove(window);
    auto at = m_windows.end();
    // Steps below the kept-on-top windows at the back: adding C to [A, B, K], where K is kept on
    // top, gives [A, B, C, K].
    if (!window->keptOnTop)
        while (at != m_windows.begin() && (*(at - 1))->keptOnTop)
            --at;
    m_windows.insert(at, window);
}

void CPopupList::Remove(CPopupWindow* window) {
    auto at = std::find(m_windows.begin(), m_windows.end(), window);
    if (at != m_windows.end())
        m_windows.erase(at);
}

bool CPopupList::Contains(const CPopupWindow* window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

CPopupWindow* CPopupList::At(size_t index) const {
    return index < m_windows.size() ? m_windows[m_windows.size() - 1 - index] : nullptr;
}

int CPopupList::HandleEvent(COVEvent& event) {
    const bool toAll = event.GetType() == EVT_CLOSEALLWINDOWS;
    // A window's handler may open or close windows: walk a copy and offer
    // only to windows still listed.
    const std::vector<CPopupWindow*> order(m_windows.rbegin(), m_windows.rend());
    int answer = EVENT_NOT_HANDLED;
    for (CPopupWindow* window : order) {
        // The check compares pointers without dereferencing them, so a window that an earlier
        // handler removed and deleted is skipped.
        if (!Contains(window))
            continue;
        const int taken = window->HandleEvent(event);
        if (taken == DRAWABLE_NOT_TAKEN)
            continue;
        answer = EVENT_CONSUMED;
        if (taken == DRAWABLE_DELETE_ME) {
            // Removed before the delete, so the list does not hold the window while its destructor
            // runs.
            Remove(window);
            if (!window->keptByOwner)
                delete window;
        } else if (taken == DRAWABLE_TO_FRONT) {
            // Raising goes through Add, so an ordinary window still stops beneath the kept-on-top
            // ones.
            Add(window);
        }
        if (!toAll)
            break;
    }
    return answer;
}

void CPopupList::Draw(int32_t param) {
    // Must come before the walk: each window uses up the spans it covers, and the previous drawing
    // left them reduced.
    MarkScreenDirty();
    const std::vector<CPopupWindow*> order(m_windows.rbegin(), m_windows.rend());
    for (CPopupWindow* window : order)
        if (Contains(window))
            window->Draw(param);
}

void CPopupList::DeleteAll() {
    while (!m_windows.empty()) {
        CPopupWindow* window = m_windows.back();
        // Popped before the delete, so a destructor that calls Remove on itself finds nothing; the
        // loop then reads the back afresh.
        m_windows.pop_back();
        if (!window->keptByOwner)
            delete window;
    }
}
