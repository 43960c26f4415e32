#include "windows/yearbook/YearBookSection.h"

#include <array>

#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/WorldStateHash.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookPage.h"

namespace {

struct SavedPage {
    uint32_t key;
    int32_t page; // book page number
    // The page samples the local player's own country (its monarchs, its
    // income and expenses): each machine's book differs there, so the
    // shared world leaves the page out.
    bool playersOwn = false;
};

// The saved pages, in the order written.
constexpr std::array<SavedPage, 13> kSavedPages = {{
    {KW_VP, 0},
    {KW_MONARCH, 3, true},
    {KW_WEALTH, 4},
    {KW_PE, 5},
    {KW_TE, 6},
    {KW_INFLATION, 7},
    {KW_INCOME, 10, true},
    {KW_EXPENSE, 11, true},
    {KW_LANDTECH, 20},
    {KW_NAVALTECH, 21},
    {KW_ARMY, 23},
    {KW_NAVY, 24},
    {KW_SIZE, 29},
}};

// The pages the shared world holds.
constexpr size_t kSharedPages = [] {
    size_t count = 0;
    for (const SavedPage& saved : kSavedPages)
        count += saved.playersOwn ? 0 : 1;
    return count;
}();

} // namespace

// The pages' entries are streamed when the block is written.
CDataBlock* WriteYearBookSection() {
    CYearBook& book = ActiveYearBook();
    if (!book.pagesCreated)
        book.CreatePages();
    const bool sharedOnly = WritingSharedStateOnly();
    return new CSavedBlock([&book, sharedOnly](CSaveWriter& out) {
        // The first pages are long texts kept from the last write as well:
        // with the block's many entries known, they need no copy.
        static_assert(kSharedPages > 3);
        if (CSaveTextWriter* text = out.AsTextWriter())
            text->PromiseManyEntries();
        for (const SavedPage& saved : kSavedPages) {
            if (saved.playersOwn && sharedOnly)
                continue;
            out.Field(saved.key);
            if (CYearBookPage* page = book.GetPage(saved.page))
                page->Save(out);
            else
                out.Node(new CDataBlock());
        }
    });
}

int32_t ReadYearBookSection(CFieldReader& in) {
    CYearBook& book = ActiveYearBook();
    book.CreatePages();
    for (;;) {
        int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result; // FIELD_BLOCK_END once the block's "}" was taken
        const SavedPage* found = nullptr;
        for (const SavedPage& saved : kSavedPages)
            if (saved.key == in.key.code)
                found = &saved;
        if (!found) {
            in.ReportError("unknown EYR page");
            return FIELD_ERROR;
        }
        // A page whose value is no block has nothing to read.
        if (in.value.code != TOKEN_OPEN_BRACE)
            continue;
        CYearBookPage* page = book.GetPage(found->page);
        result = page ? page->Read(in) : FIELD_ERROR;
        if (result != FIELD_BLOCK_END)
            return result;
    }
}

// ---------------------------------------------------------------------------
// The "eyr" object of saved games

namespace {

void WriteYearBookObject(CGameFileOutput& out) {
    out.Write(WriteYearBookSection());
}

const bool g_gameFileRegistered = [] {
    RegisterGameFileObject(KW_EYR, {&ReadYearBookSection, &WriteYearBookObject});
    return true;
}();

} // namespace
