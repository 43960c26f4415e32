#pragma once
// CCreditsScreen (state 11): the lines of "db\credits.txt" rise over the
// credits' background, one pixel a tick, on the 640 x 480 display mode,
// until the player clicks or lets go of a key; then back to the main menu
// on the front end's own mode.
//
// The file: one entry a line (a line longer than 255 characters is read as
// several). "#" and a digit 0 to 8 chooses the line's font; "@" and a text
// key adds the key's text in white; a line beginning with "-" adds nothing;
// one beginning with "-END" ends the file; a line beginning with "!" keeps
// its room but is not drawn; anything else is added as it stands.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/screens/FrontEndScreen.h"

class CFont;
class CSprite;
class CTextArea;
class CTextItem;
class CTextLabel;

// One entry of the credits file, as read.
struct CreditsEntry {
    enum Kind : uint8_t { kText, kKey };
    Kind kind = kText;
    // 0 to 8, the font chosen by "#": arial8, arial10, garamond14,
    // garamond14bold, garamond14, garamond14bold, garamond18bold,
    // garamond20bold, garamond24bold.
    int32_t font = 2;
    // kText: the text with its line end; kKey: the text key without it.
    std::string text;
};

// The longest line read at once; the rest of a longer line is the next one.
constexpr size_t kCreditsLineLength = 255;
constexpr int32_t kCreditsFontCount = 9;

// The entries of the file's bytes, up to the first line beginning with
// "-END" (or the end).
std::vector<CreditsEntry> ReadCreditsEntries(std::string_view bytes);
// The file name of the font chosen by the digit (0 to 8); garamond14 for any
// other.
const char* CreditsFontFile(int32_t font);

class CCreditsScreen : public CFrontEndScreen {
public:
    static constexpr size_t kSlots = 40;
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;
    static constexpr int32_t kLineWidth = 620;

    // Switches to 640 x 480 and reads "db\credits.txt" (a missing file
    // leaves the store empty: only blank lines rise).
    CCreditsScreen();
    // Back to the front end's display mode, and its shadows loaded again
    // for it.
    ~CCreditsScreen() override;

    // After the base's countdown: a left-button release or a key release
    // finishes the screen (forward, to the main menu); a loop tick scrolls.
    int HandleMessage(COVEvent& event) override;
    // Black, the background at (0, 20), the lines of the slots from the
    // newest (its top at 480 + the pixels left) upward, the bars at the top
    // and bottom edge.
    void Update(int32_t param) override;
    int32_t GetState() const override { return 11; }
    int32_t GetNextState() const override { return 0; }

    // One pixel of scrolling; a new line enters the bottom slot when the
    // last one has risen by its height.
    void Scroll();

    const CTextArea& Store() const { return *m_store; }
    // Slot 0 is the oldest, kSlots - 1 the newest; never null.
    const CTextItem* Slot(size_t index) const { return m_slots.at(index); }
    const CTextLabel& BlankLine() const { return *m_blank; }
    int32_t PixelsLeft() const { return m_pixelsLeft; }
    int32_t NextLine() const { return m_nextLine; }

private:
    void AddEntry(const CreditsEntry& entry);

    std::unique_ptr<CTextArea> m_store;
    CFont* m_font = nullptr;
    std::array<CTextItem*, kSlots> m_slots{};
    std::unique_ptr<CTextLabel> m_blank;
    int32_t m_pixelsLeft = 0;
    int32_t m_nextLine = 0;
    std::unique_ptr<CSprite> m_back;
    std::unique_ptr<CSprite> m_topBar;
    std::unique_ptr<CSprite> m_bottomBar;
};
