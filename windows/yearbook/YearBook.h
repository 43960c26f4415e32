#pragma once
// CYearBook: the full-screen book of statistics about the player's country
// and the world. Seven chapters (each a CPagedContainer) hold the 33 pages,
// numbered 0 to 32 across the book. While open it covers the screen, takes
// every mouse event and a running single-player game is paused. Once a game
// year every page takes its sample and every country's ledger closes its
// year; the saved game carries the samples (the "eyr" object,
// windows/yearbook/YearBookSection.h).
//
// The main game screen derives from the book: its message handler hands
// every message and input event to CYearBook::HandleCommand and its drawing
// calls CYearBook::Draw. A run without a main screen (only computer players)
// keeps a book of its own, so the yearly samples and ledgers and the saved
// "eyr" object are the same there (ActiveYearBook).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "windows/yearbook/PagedContainer.h"

class COVEvent;
class CButton;
class CRadioButton;
class CRadioGroup;
class CSprite;
class CYearBookPage;

// 1 while the book is open.
extern uint8_t g_yearBookOpen;

class CYearBook {
public:
    static constexpr int32_t kChapterCount = 7;
    static constexpr int32_t kPageCount = 33;

    // The empty chapters; no page yet. The book becomes the active one
    // (ActiveYearBook) until it is destroyed. The images and buttons are
    // read when the book is first opened, drawn or asked for them, so that
    // a book that is never shown (a run without a screen) reads none.
    CYearBook();
    virtual ~CYearBook();
    CYearBook(const CYearBook&) = delete;
    CYearBook& operator=(const CYearBook&) = delete;

    // The yearly message (177) samples every page and closes every country's
    // ledger year, open or not, and answers 3. Closed: 0. Open: the book's
    // buttons, chapters and the current page; 3 when the book used the
    // event, mouse events the page leaves are swallowed (3).
    virtual int HandleCommand(COVEvent& event);
    // Open: the images, the current page, the buttons. Closed: nothing.
    virtual void Draw(int32_t param);

    // Deletes the pages there are, then makes the 33 pages in their
    // chapters; pages created = 1.
    void CreatePages();
    // Deletes every page; pages created = 0 (the next need makes them).
    void DeletePages();
    // Every page takes its sample (chapters in index order).
    void RefreshChapters();
    // Open activates the current page and pauses a running single-player
    // game (one "_COVEVT_PAUSE_"); Close deactivates it and posts nothing.
    void Open();
    void Close();
    // Turns to the book page (chapter and index within it).
    void GoToPage(int32_t bookPage);
    // The page of the book page number as the chapters hold it now; an
    // index outside the reached chapter is reported ("Array bounds
    // violation.") and answers that chapter's first page; a number outside
    // 0..32, or a book without pages, answers null.
    CYearBookPage* GetPage(int32_t bookPage);

    // The status texts for the mouse position (null: none).
    const char* GetRollover(int32_t x, int32_t y);
    const char* ForwardToChapter(int32_t x, int32_t y);

    CPagedContainer& GetChapter(int32_t chapter);
    int32_t GetCurrentChapter() const { return currentChapter; }
    CButton& GetBackButton() {
        EnsureGraphics();
        return *m_back;
    }
    CButton& GetForwardButton() {
        EnsureGraphics();
        return *m_forward;
    }
    CButton& GetExitButton() {
        EnsureGraphics();
        return *m_exit;
    }
    CRadioGroup& GetChapterGroup() {
        EnsureGraphics();
        return *m_chapterGroup;
    }

    int32_t currentChapter = 0;
    uint8_t pagesCreated = 0;
    // 1 when Open found the game paused or networked and posted nothing.
    uint8_t noPausePosted = 0;

private:
    void EnsureGraphics();
    // Leaves the current chapter for another one while the book stays open.
    void TurnToChapter(int32_t chapter);
    void UpdateEndButtons();

    std::array<CPagedContainer, kChapterCount> m_chapters;
    std::vector<CRadioButton*> m_chapterButtons; // the group owns them
    std::unique_ptr<CRadioGroup> m_chapterGroup;
    std::unique_ptr<CSprite> m_top;
    std::unique_ptr<CSprite> m_bottom;
    std::unique_ptr<CSprite> m_right;
    std::unique_ptr<CButton> m_back;
    std::unique_ptr<CButton> m_forward;
    std::unique_ptr<CButton> m_exit;
    bool m_kept = false;

    friend CYearBook& ActiveYearBook();
    struct KeptTag {};
    explicit CYearBook(KeptTag);
};

// The book that saved games and the yearly message use: the most recently
// made book that still lives (the main screen's), else the book kept for
// runs without a main screen, made on first use.
CYearBook& ActiveYearBook();
// True while a book other than the kept one lives (a main screen's).
bool HasScreenYearBook();
