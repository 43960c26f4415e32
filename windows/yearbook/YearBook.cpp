/*
 * Runs the full-screen book: it makes the pages in their chapters, draws the frame around them and
 * turns events into page turns. An event passes the exit button, the chapter buttons, back and
 * forward, then the current page, and the first to use it ends the walk. currentChapter picks the
 * chapter that is drawn and asked. The yearly message works on a closed book too: the pages sample
 * first, then the countries' ledgers close. A list of living books decides which one is active,
 * with a kept book standing in when the list is empty.
 */
#include "windows/yearbook/YearBook.h"

#include <memory>

#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/GameTimer.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/WidgetEvents.h"
#include "windows/yearbook/YearBookPage.h"
#include "windows/yearbook/YearBookPages.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

// One flag for the whole program, not one per book. TurnToChapter takes it through 0 and back to 1
// within a single call.
uint8_t g_yearBookOpen = 0;

namespace {

// The mapped key codes of Left, Right and Esc.
constexpr int32_t kKeyLeft = 3;
constexpr int32_t kKeyRight = 4;
constexpr int32_t kKeyEscape = 14;

// The message the game clock executes at every change of year.
constexpr uint32_t kYearlyStatistics = EVT_UNNAMED_177;

// One chapter button and the pages behind it. key names the button's rollover text and firstPage
// is the book page the chapter begins with; its end is not stored, since CreatePages takes it from
// the next entry.
struct ChapterLayout {
    const char* image;
    const char* key;
    int32_t x;
    int32_t firstPage;
};

// firstPage must rise from entry to entry. GoToPage repeats these bounds as plain numbers, so a
// moved boundary has to change in both places.
constexpr ChapterLayout kChapters[CYearBook::kChapterCount] = {
    {"gfx\\interface\\eyr\\eyr_btn_monarchy.bmp", "CHAPTER_MONARCH", 50, 0},
    {"gfx\\interface\\eyr\\eyr_btn_economy.bmp", "CHAPTER_ECONOMY", 146, 4},
    {"gfx\\interface\\eyr\\eyr_btn_diplomacy.bmp", "CHAPTER_DIPLOMACY", 230, 16},
    {"gfx\\interface\\eyr\\eyr_btn_technology.bmp", "CHAPTER_TECHNOLOGY", 314, 20},
    {"gfx\\interface\\eyr\\eyr_btn_military.bmp", "CHAPTER_MILITARY", 398, 22},
    {"gfx\\interface\\eyr\\eyr_btn_establishments.bmp", "CHAPTER_ESTABLISHMENTS", 482, 29},
    {"gfx\\interface\\eyr\\eyr_btn_history.bmp", "CHAPTER_HISTORY", 562, 32},
};
constexpr int32_t kChapterButtonY = 522;

// The order the chapters are filled in.
constexpr int32_t kFillOrder[CYearBook::kChapterCount] = {0, 1, 2, 4, 3, 5, 6};

// The mouse kinds an open book swallows when its page leaves them.
bool IsSwallowedMouseKind(uint32_t kind) {
    // Key events are in the list too, so a key that neither a button nor the page takes is also
    // answered as consumed.
    return kind == widget::kMouseMove || kind == widget::kLeftUp || kind == widget::kLeftDown ||
           kind == widget::kLeftHeld || kind == widget::kDoubleClick || kind == widget::kKey;
}

std::unique_ptr<CSprite> MakeImage(const char* file, int32_t x, int32_t y) {
    auto sprite = std::make_unique<CSprite>(file);
    sprite->SetPosition(x, y);
    return sprite;
}

std::unique_ptr<CButton> MakeButton(const char* file, int32_t x, int32_t y, int32_t hotkey) {
    auto button = std::make_unique<CButton>(file, 0, static_cast<char>(-1));
    button->SetPosition(x, y);
    button->hotkey = hotkey;
    return button;
}

void PostPause() {
    PostAndSendEventNow(
        std::make_unique<COVPauseEvent>(EVT_PAUSE, g_broadcastId, LocalNetPlayerId()));
}

// Without a game timer the clock counts as stopped, and Open then posts no pause.
bool ClockRunning() {
    return g_gameTimer && g_gameTimer->running.load() != 0;
}

// The books that live, in the order they were made; the last is active.
std::vector<CYearBook*>& LiveBooks() {
    // Never destroyed: a book may outlive the statics at exit.
    static auto* books = new std::vector<CYearBook*>();
    return *books;
}

} // namespace

// Joins the end of the list, which makes the newest book the active one. CreatePages must run
// before there is a page to show or sample.
CYearBook::CYearBook() {
    LiveBooks().push_back(this);
}

// m_exit stands for the whole set, which is made in one pass. The pointers are null until then, so
// whatever touches a button or picture calls this first; later calls return at once and add no
// second row of chapter buttons.
void CYearBook::EnsureGraphics() {
    if (m_exit)
        return;
    m_top = MakeImage("gfx\\interface\\eyr\\eyr_top.bmp", 0, 0);
    m_bottom = MakeImage("gfx\\interface\\eyr\\eyr_bottom.bmp", 0, 522);
    m_right = MakeImage("gfx\\interface\\eyr\\eyr_right.bmp", 696, 33);
    m_back = MakeButton("gfx\\interface\\eyr\\eyr_btn_back.bmp", 272, 481, kKeyLeft);
    m_forward = MakeButton("gfx\\interface\\eyr\\eyr_btn_forward.bmp", 388, 481, kKeyRight);
    m_chapterGroup = std::make_unique<CRadioGroup>();
    m_chapterGroup->SetDestination(g_screen.get());
    for (int32_t chapter = 0; chapter < kChapterCount; ++chapter) {
        const ChapterLayout& layout = kChapters[chapter];
        CRadioButton* button = m_chapterGroup->AddButton(layout.image, chapter);
        button->homeX = layout.x;
        button->homeY = kChapterButtonY;
        button->SetPosition(layout.x, kChapterButtonY);
        // Pushed in chapter order, so an index in m_chapterButtons is a chapter number, as
        // GetRollover expects.
        m_chapterButtons.push_back(button);
    }
    // GoToPage may have changed the chapter before there was a group to tell, so the selection is
    // brought into line here.
    m_chapterGroup->Select(static_cast<uint32_t>(currentChapter));
    m_exit = MakeButton("gfx\\interface\\eyr\\eyr_btn_exit.bmp", 720, 196, kKeyEscape);
}

CYearBook::CYearBook(KeptTag) : CYearBook() {
    // Not among the live books: any book made later, and every book made
    // before that still lives, comes first.
    std::erase(LiveBooks(), this);
    m_kept = true;
}

CYearBook::~CYearBook() {
    auto& books = LiveBooks();
    // With this book off the list, the newest of the others becomes active, or the kept book if
    // none is left.
    std::erase(books, this);
    // The pages first: they may still refer to the buttons' pictures.
    for (CPagedContainer& chapter : m_chapters)
        chapter.DeletePages();
}

// A number outside 0 to 6 is reported and answered with chapter 0. The other methods index
// m_chapters by currentChapter without this check, so that field must stay in range.
CPagedContainer& CYearBook::GetChapter(int32_t chapter) {
    if (chapter < 0 || chapter >= kChapterCount) {
        DebugPrint("Array bounds violation.\n");
        chapter = 0;
    }
    return m_chapters[static_cast<size_t>(chapter)];
}

void CYearBook::DeletePages() {
    for (CPagedContainer& chapter : m_chapters)
        chapter.DeletePages();
    // With the flag at 0, GetPage answers null instead of walking empty chapters.
    pagesCreated = 0;
}

void CYearBook::CreatePages() {
    // A second call would otherwise append a second set.
    DeletePages();
    for (int32_t chapter : kFillOrder) {
        const int32_t first = kChapters[chapter].firstPage;
        // The end is exclusive: chapter 1 runs from 4 up to 16, so it gets pages 4 to 15, and the
        // last chapter runs from 32 to 33 and gets one page.
        const int32_t end =
            chapter + 1 < kChapterCount ? kChapters[chapter + 1].firstPage : kPageCount;
        // Pages are added in rising order, so a page's index in its chapter is its book number
        // less firstPage.
        for (int32_t page = first; page < end; ++page)
            m_chapters[static_cast<size_t>(chapter)].AddPage(MakeYearBookPage(page).release());
    }
    pagesCreated = 1;
}

void CYearBook::RefreshChapters() {
    for (CPagedContainer& chapter : m_chapters)
        chapter.TakeSamples();
}

void CYearBook::GoToPage(int32_t n) {
    // Chapter 5 is the default, left standing for pages 29 to 31. Page 30, for example, passes
    // every test and ends as chapter 5, index 1.
    int32_t chapter = 5;
    int32_t index = n - 29;
    if (n < 4) {
        chapter = 0;
        index = n;
    } else if (n < 16) {
        chapter = 1;
        index = n - 4;
    } else if (n < 20) {
        chapter = 2;
        index = n - 16;
    } else if (n < 22) {
        chapter = 3;
        index = n - 20;
    } else if (n < 29) {
        chapter = 4;
        index = n - 22;
    } else if (n > 31) {
        chapter = 6;
        index = n - 32;
    }
    currentChapter = chapter;
    if (m_chapterGroup)
        m_chapterGroup->Select(static_cast<uint32_t>(chapter));
    m_chapters[static_cast<size_t>(chapter)].GoTo(index);
}

CYearBookPage* CYearBook::GetPage(int32_t n) {
    if (n < 0 || n >= kPageCount || !pagesCreated)
        return nullptr;
    int32_t chapter = 0;
    // Walks by the counts the chapters really hold, not by the table. With full chapters, 17 loses
    // 4 and then 12, which leaves index 1 in chapter 2, the same place GoToPage(17) reaches.
    while (chapter < kChapterCount - 1 &&
           n >= m_chapters[static_cast<size_t>(chapter)].GetCount()) {
        n -= m_chapters[static_cast<size_t>(chapter)].GetCount();
        ++chapter;
    }
    CPagedContainer& reached = m_chapters[static_cast<size_t>(chapter)];
    if (n >= reached.GetCount()) {
        DebugPrint("Array bounds violation.\n");
        n = 0;
    }
    return reached.GetPageAt(n);
}

void CYearBook::Open() {
    EnsureGraphics();
    m_chapters[static_cast<size_t>(currentChapter)].ActivateCurrent();
    g_yearBookOpen = 1;
    noPausePosted = 0;
    // In a networked game the clock is left running, since the pause is posted for single-player
    // games only.
    if (ClockRunning() && !CScenario::IsMultiplayerGame())
        PostPause();
    else
        noPausePosted = 1;
}

void CYearBook::Close() {
    // The game stays paused: the player resumes it.
    m_chapters[static_cast<size_t>(currentChapter)].DeactivateCurrent();
    g_yearBookOpen = 0;
}

// Close must run before currentChapter changes, because it deactivates the current page of
// whichever chapter that field names.
void CYearBook::TurnToChapter(int32_t chapter) {
    EnsureGraphics();
    Close();
    currentChapter = chapter;
    m_chapters[static_cast<size_t>(chapter)].GoTo(0);
    // Close has cleared the flag. It is set here directly, as Open would also repeat the pause
    // check.
    g_yearBookOpen = 1;
    m_chapterGroup->Select(static_cast<uint32_t>(chapter));
}

// Only the two ends of the whole book disable a button; the last page of an inner chapter still
// leads on to the next chapter. The pictures are set back to plain only when a button was
// disabled, not at each event.
void CYearBook::UpdateEndButtons() {
    EnsureGraphics();
    CPagedContainer& chapter = m_chapters[static_cast<size_t>(currentChapter)];
    const bool lastPage = !chapter.HasNextPage() && currentChapter == kChapterCount - 1;
    const bool firstPage = !chapter.HasPrevPage() && currentChapter == 0;
    for (auto [button, atEnd] :
         {std::pair{m_forward.get(), lastPage}, std::pair{m_back.get(), firstPage}}) {
        if (atEnd) {
            button->Release();
            button->ShowDisabled();
            button->disabled = 1;
        } else if (button->disabled) {
            button->ShowPlain();
            button->disabled = 0;
        }
    }
}

int CYearBook::HandleCommand(COVEvent& event) {
    const uint32_t kind = widget::Kind(event);
    // Tested before the open flag, so a closed book samples as well.
    if (event.GetType() == kYearlyStatistics) {
        // The pages sample before the ledgers roll over.
        RefreshChapters();
        for (CCountry* country : g_countries)
            if (country)
                country->m_ledger.CloseYear();
        return EVENT_CONSUMED;
    }
    if (!g_yearBookOpen)
        return EVENT_NOT_HANDLED;
    EnsureGraphics();
    // Closing and opening activates the current page afresh. The event is not used up here and
    // still goes to the buttons and the page.
    if (event.GetType() == EVT_REFRESHWINDOWS) {
        Close();
        Open();
    }
    UpdateEndButtons();

    m_exit->HandleEvent(event);
    if (m_exit->clicked) {
        Close();
        m_exit->Release();
        return EVENT_CONSUMED;
    }

    // Remembered so that a real change can be told from a click on the chapter already chosen,
    // which turns nothing.
    const uint32_t selected = m_chapterGroup->selectedId;
    m_chapterGroup->HandleEvent(event);
    if (m_chapterGroup->selectedId != selected) {
        TurnToChapter(static_cast<int32_t>(m_chapterGroup->selectedId));
        return EVENT_CONSUMED;
    }

    m_back->HandleEvent(event);
    if (m_back->IsPressed()) {
        CPagedContainer& chapter = m_chapters[static_cast<size_t>(currentChapter)];
        if (chapter.HasPrevPage()) {
            chapter.PrevPage();
        } else if (currentChapter > 0) {
            TurnToChapter(currentChapter - 1);
            // TurnToChapter lands on the first page, but going back should reach the last. From
            // book page 16 it lands on page 4, and eleven steps lead to page 15.
            CPagedContainer& previous = m_chapters[static_cast<size_t>(currentChapter)];
            while (previous.HasNextPage())
                previous.NextPage();
        }
        m_back->Release();
        return EVENT_CONSUMED;
    }

    m_forward->HandleEvent(event);
    if (m_forward->IsPressed()) {
        CPagedContainer& chapter = m_chapters[static_cast<size_t>(currentChapter)];
        if (chapter.HasNextPage()) {
            chapter.NextPage();
            // UpdateEndButtons runs only at the next event, so back is enabled here at once, in
            // time for a drawing in between.
            if (m_back->disabled) {
                m_back->ShowPlain();
                m_back->disabled = 0;
            }
        } else if (currentChapter < kChapterCount - 1) {
            TurnToChapter(currentChapter + 1);
        }
        m_forward->Release();
        return EVENT_CONSUMED;
    }

    const int answer = m_chapters[static_cast<size_t>(currentChapter)].HandleEvent(event);
    if (answer == EVENT_NOT_HANDLED && IsSwallowedMouseKind(kind))
        return EVENT_CONSUMED;
    return answer;
}

// Later pictures cover earlier ones: the chapter buttons stand on the bottom strip and the exit
// button on the right one, so the frame is drawn before them.
void CYearBook::Draw(int32_t param) {
    if (!g_yearBookOpen)
        return;
    EnsureGraphics();
    m_top->Draw(param);
    m_bottom->Draw(param);
    m_right->Draw(param);
    m_chapters[static_cast<size_t>(currentChapter)].Draw(param);
    m_back->Draw(param);
    m_forward->Draw(param);
    m_chapterGroup->Draw(param);
    m_exit->Draw(param);
}

// The page's own text comes first. Back and forward answer with the title of the page a press
// would turn to, by the same rules as HandleCommand, and null at the ends of the book.
const char* CYearBook::GetRollover(int32_t x, int32_t y) {
    EnsureGraphics();
    CPagedContainer& chapter = m_chapters[static_cast<size_t>(currentChapter)];
    if (const char* text = chapter.GetRollover(x, y))
        return text;
    if (m_exit->HitTest(x, y))
        return g_textDatabase.GetText("EYR_EXIT_ROLLOVER");
    if (m_back->HitTest(x, y)) {
        if (chapter.HasPrevPage())
            return chapter.GetPageAt(chapter.GetCurrent() - 1)->GetTitle();
        if (currentChapter > 0) {
            CPagedContainer& previous = m_chapters[static_cast<size_t>(currentChapter - 1)];
            CYearBookPage* last = previous.GetPageAt(previous.GetCount() - 1);
            return last ? last->GetTitle() : nullptr;
        }
        return nullptr;
    }
    if (m_forward->HitTest(x, y)) {
        if (chapter.HasNextPage())
            return chapter.GetPageAt(chapter.GetCurrent() + 1)->GetTitle();
        if (currentChapter < kChapterCount - 1) {
            CYearBookPage* first = m_chapters[static_cast<size_t>(currentChapter + 1)].GetPageAt(0);
            return first ? first->GetTitle() : nullptr;
        }
        return nullptr;
    }
    // Goes from the last chapter to the first, so the higher chapter wins where two buttons
    // overlap.
    for (int32_t i = kChapterCount - 1; i >= 0; --i) {
        CRadioButton* button = m_chapterButtons[static_cast<size_t>(i)];
        if (button->HitTest(x, y))
            return g_textDatabase.GetText(kChapters[i].key);
    }
    return nullptr;
}

const char* CYearBook::ForwardToChapter(int32_t x, int32_t y) {
    return m_chapters[static_cast<size_t>(currentChapter)].GetRolloverInfo(x, y);
}

CYearBook& ActiveYearBook() {
    auto& books = LiveBooks();
    if (!books.empty())
        return *books.back();
    // Made once, and the same book answers again whenever the list is empty later.
    static CYearBook* kept = nullptr;
    if (!kept)
        kept = new CYearBook(CYearBook::KeptTag{}); // lives to the end of the run
    return *kept;
}

bool HasScreenYearBook() {
    return !LiveBooks().empty();
}

namespace {

// A run without a main screen: the kept book takes the yearly message, so
// that the samples and the ledgers' years are the same there. With a main
// screen its own handler hands the message to its book.
int OfferToKeptBook(COVEvent& event) {
    if (event.GetType() != kYearlyStatistics || HasScreenYearBook())
        return EVENT_NOT_HANDLED;
    CYearBook& book = ActiveYearBook();
    // A book without pages would sample nothing, so the year's values would be lost; this also
    // covers the time after ClearKeptBook.
    if (!book.pagesCreated)
        book.CreatePages();
    return book.HandleCommand(event);
}

// A game read anew starts its kept book empty: the samples of the game
// before (the run's earlier game) are not this game's; a saved game reads
// its own into the pages.
void ClearKeptBook() {
    if (!HasScreenYearBook())
        ActiveYearBook().DeletePages();
}

// The initialiser runs for its effects while the program starts: it sets the ledger flag, hooks in
// the clearing step and registers the receiver.
const bool g_keptBookRegistered = [] {
    g_yearBookClosesLedgers = true;
    g_scenarioSteps.clearKeptYearBook = &ClearKeptBook;
    return RegisterBroadcastReceiver(kSlotYearBook, &OfferToKeptBook);
}();

// The map view is not drawn under the open book.
const bool g_mapHookRegistered = [] {
    // Both hooks read the flag when they are asked, so they follow Open and Close without being
    // told.
    g_mapMessageHooks.yearBookOpen = [] { return g_yearBookOpen != 0; };
    // The view does not scroll under the open book.
    g_mapMessageHooks.scrollLocked = [] { return g_yearBookOpen != 0; };
    return true;
}();

} // namespace
