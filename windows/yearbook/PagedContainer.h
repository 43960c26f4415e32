#pragma once
// CPagedContainer: a chapter of the year book. It holds the chapter's pages
// (owned), knows which one is current, forwards input, drawing and rollover
// questions to it and turns pages, telling each page when it becomes the
// visible one (Activate) and when it stops being visible (Deactivate).
#include <array>
#include <cstdint>
#include <memory>

#include "ui/widgets/TimedDrawable.h"

class COVEvent;
class CYearBookPage;

class CPagedContainer : public CBlankDrawable {
public:
    static constexpr int32_t kCapacity = 256;

    CPagedContainer();
    ~CPagedContainer() override;
    CPagedContainer(const CPagedContainer&) = delete;
    CPagedContainer& operator=(const CPagedContainer&) = delete;

    // Takes the page; a full container writes "no room for addtail in
    // oblist\n" to the debug log and deletes it.
    void AddPage(CYearBookPage* page);
    // Deletes every page; count 0, current 0.
    void DeletePages();

    // The current page's answer (0 without pages).
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // TakeSample on every page in order.
    void TakeSamples();
    void ActivateCurrent();
    void DeactivateCurrent();

    // Deactivates the current page; index becomes current when it is below
    // the count; activates the current page.
    void GoTo(int32_t index);
    bool HasPrevPage() const { return current > 0; }
    bool HasNextPage() const { return current < count - 1; }
    void PrevPage();
    void NextPage();

    const char* GetRollover(int32_t x, int32_t y);
    const char* GetRolloverInfo(int32_t x, int32_t y);

    // The page at the index (null outside 0..count - 1).
    CYearBookPage* GetPageAt(int32_t index) const;
    // The current page; a current index outside the array is reported
    // ("Array bounds violation.") and page 0 is used; null without pages.
    CYearBookPage* GetCurrentPage() const;
    int32_t GetCount() const { return count; }
    int32_t GetCurrent() const { return current; }

private:
    std::array<std::unique_ptr<CYearBookPage>, kCapacity> m_pages;
    int32_t count = 0;
    int32_t current = 0;
};
