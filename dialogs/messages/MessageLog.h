#pragma once
// The message log: the strip at the bottom of the main game screen, right
// of the sidebar, in which every notice leaves one dated line. A toggle
// button hides and shows the strip; a line's double click follows its links
// and a right click opens the setup popup of its message type. Each
// scenario read makes it anew; deleted at shutdown.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Drawable.h"

class CButton;
class CTextArea;
class CLinkTextItem;

struct MessageLogEntry {
    explicit MessageLogEntry(std::string line, int32_t a = -1, int32_t b = -1)
        : text(std::move(line)), linkA(a), linkB(b) {}

    std::string text;   // the whole line: date, " : ", the notice
    int32_t linkA = -1; // province to centre the map on
    int32_t linkB = -1; // information window to open
};

class CMessageLogWindow : public Drawable {
public:
    // The log keeps about this many entries: the game screen's frame tick
    // removes the oldest while there are more.
    static constexpr size_t kKeptEntries = 100;

    CMessageLogWindow();
    ~CMessageLogWindow() override;
    CMessageLogWindow(const CMessageLogWindow&) = delete;
    CMessageLogWindow& operator=(const CMessageLogWindow&) = delete;

    // Appends the entry and its line item (of the message type, -1 for
    // none); scrolls so that the newest line shows; releases the toggle
    // button's look. A hidden strip stays hidden. The game's lines come
    // through AddDatedLogLine or AddPlainLogLine
    // (dialogs/messages/GameMessages.h), which say which lines are dated.
    void AddEntry(MessageLogEntry entry, int32_t messageType);
    // Removes the first entry and its item; nothing on an empty log.
    void RemoveOldest();
    // On the frame tick: the oldest entries go while more than
    // kKeptEntries are kept.
    void TrimToKept();

    size_t GetEntryCount() const { return m_entries.size(); }
    const MessageLogEntry& GetEntry(size_t index) const { return *m_entries[index]; }
    // The texts of the entries, oldest first.
    std::vector<std::string> GetLines() const;

    // True while open and y at or below the strip's top edge.
    bool HitTest(int32_t px, int32_t py) const;
    // The toggle button first (it opens and hides the strip), then, while
    // open, the text list.
    int HandleEvent(COVEvent& event) override;
    // Layer 0 only: the dimmed strip, its lines and the grey top edge while
    // open, then the toggle button.
    void Draw(int32_t layer) override;

    bool IsOpen() const { return open != 0; }
    int32_t GetStripHeight() const { return m_stripHeight; }
    int32_t GetTopEdge() const;
    CButton& ToggleButton() const { return *m_toggle; }
    CTextArea& TextList() const { return *m_textList; }

    uint8_t open = 1;
    // The open flag kept while the chat line hides the strip.
    uint8_t savedOpen = 1;

private:
    void PlaceToggle(bool opened);

    std::unique_ptr<CButton> m_toggle;
    std::unique_ptr<CTextArea> m_textList;
    std::deque<std::unique_ptr<MessageLogEntry>> m_entries;
    int32_t m_stripHeight = 0;
    int32_t m_lineHeight = 0;
};

// Null while no log window exists.
extern CMessageLogWindow* g_messageLogWindow;
