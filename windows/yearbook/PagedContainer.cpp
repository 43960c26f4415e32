/*
 * Keeps pages in a fixed array filled from slot 0 without gaps, with count marking the end and
 * current the shown slot. Events, drawing and rollovers go through GetCurrentPage and do nothing
 * when it yields null, while sampling visits each added page, shown or not. Adding or deleting
 * pages sends no Activate or Deactivate, so callers do that themselves.
 */
#include "windows/yearbook/PagedContainer.h"

#include "engine/CriticalError.h"
#include "windows/yearbook/YearBookPage.h"

CPagedContainer::CPagedContainer() = default;

// Defined here because destroying the unique_ptrs needs the complete CYearBookPage, which the
// header only forward-declares.
CPagedContainer::~CPagedContainer() = default;

void CPagedContainer::AddPage(CYearBookPage* page) {
    // Ownership is taken before the capacity check, so the early return deletes a rejected page.
    std::unique_ptr<CYearBookPage> owned(page);
    if (count >= kCapacity) {
        DebugPrint("no room for addtail in oblist\n");
        return;
    }
    m_pages[static_cast<size_t>(count)] = std::move(owned);
    ++count;
}

void CPagedContainer::DeletePages() {
    for (auto& page : m_pages)
        page.reset();
    count = 0;
    current = 0;
}

CYearBookPage* CPagedContainer::GetPageAt(int32_t index) const {
    if (index < 0 || index >= count)
        return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

CYearBookPage* CPagedContainer::GetCurrentPage() const {
    int32_t index = current;
    // Tested against the capacity, not count: slots past count hold null, so an empty container
    // returns null from slot 0.
    if (index < 0 || index >= kCapacity) {
        DebugPrint("Array bounds violation.");
        index = 0;
    }
    return m_pages[static_cast<size_t>(index)].get();
}

int CPagedContainer::HandleEvent(COVEvent& event) {
    CYearBookPage* page = GetCurrentPage();
    return page ? page->HandleEvent(event) : DRAWABLE_NOT_TAKEN;
}

void CPagedContainer::Draw(int32_t param) {
    if (CYearBookPage* page = GetCurrentPage())
        page->Draw(param);
}

void CPagedContainer::TakeSamples() {
    for (int32_t i = 0; i < count; ++i)
        m_pages[static_cast<size_t>(i)]->TakeSample();
}

void CPagedContainer::ActivateCurrent() {
    if (CYearBookPage* page = GetCurrentPage())
        page->Activate();
}

void CPagedContainer::DeactivateCurrent() {
    if (CYearBookPage* page = GetCurrentPage())
        page->Deactivate();
}

void CPagedContainer::GoTo(int32_t index) {
    // Must run before current changes, or the wrong page would be deactivated. A rejected index
    // still deactivates and reactivates the same page.
    DeactivateCurrent();
    if (index >= 0 && index < count)
        current = index;
    ActivateCurrent();
}

void CPagedContainer::PrevPage() {
    DeactivateCurrent();
    if (current > 0)
        --current;
    ActivateCurrent();
}

void CPagedContainer::NextPage() {
    DeactivateCurrent();
    // With no pages this tests 0 < -1, so current stays 0.
    if (current < count - 1)
        ++current;
    ActivateCurrent();
}

const char* CPagedContainer::GetRollover(int32_t x, int32_t y) {
    CYearBookPage* page = GetCurrentPage();
    return page ? page->GetRollover(x, y) : nullptr;
}

const char* CPagedContainer::GetRolloverInfo(int32_t x, int32_t y) {
    CYearBookPage* page = GetCurrentPage();
    return page ? page->GetRolloverInfo(x, y) : nullptr;
}
