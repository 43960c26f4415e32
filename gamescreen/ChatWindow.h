#pragma once
// Chat in a multiplayer game. CChatWindow is the one-line entry the player
// types into (Shift+F12), with one toggle button per player of the session
// choosing who receives the line; CChatDisplay shows every received line
// over the map for six countdown units. The game frame's input routing
// sends a finished line (SendChatLine).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Drawable.h"
#include "net/Session.h"
#include "ui/widgets/EditField.h"

class CButton;
class CCountdown;

class CChatWindow : public CEditField {
public:
    static constexpr int32_t kMaxLength = 256;
    // The colours of a player button's frames and of the typed text.
    static constexpr std::array<std::array<int32_t, 3>, 4> kButtonColours = {
        {{128, 128, 128}, {255, 255, 255}, {255, 255, 0}, {64, 64, 64}}};

    // The entry at (x, y), as wide as the rest of the 800-pixel screen; a
    // button for each player of the session, stacked upward from it.
    CChatWindow(int32_t x, int32_t y);
    ~CChatWindow() override;
    CChatWindow(const CChatWindow&) = delete;
    CChatWindow& operator=(const CChatWindow&) = delete;

    // A player button takes the event first (and sets that player's
    // recipient byte); otherwise the entry.
    int HandleEvent(COVEvent& event) override;
    // The dimmed box, the player buttons, then the entry.
    void Draw(int32_t param) override;

    CButton* GetPlayerButton(uint32_t player) const {
        return player < kNetMaxSlots ? playerButtons[player].get() : nullptr;
    }

    std::array<std::unique_ptr<CButton>, kNetMaxSlots> playerButtons;
    int32_t boxHeight = 0;
    int32_t boxWidth = 0;
    int32_t boxTop = 0;
    int32_t boxLeft = 0;
};

// A received chat line while it shows.
struct ChatEntry {
    std::string text;
    std::unique_ptr<CCountdown> countdown;
};

class CChatDisplay : public Drawable {
public:
    // The units a line stays.
    static constexpr int32_t kShownUnits = 6;
    static constexpr int32_t kX = 232;
    // Lines shown at once; a new line beyond takes the oldest one's place.
    static constexpr size_t kLinesKept = 12;

    CChatDisplay();
    ~CChatDisplay() override;
    CChatDisplay(const CChatDisplay&) = delete;
    CChatDisplay& operator=(const CChatDisplay&) = delete;

    // A chat line is appended; every message drops the expired lines.
    // Never takes the event.
    int HandleEvent(COVEvent& event) override;
    // The rows from y = 2 line heights down, one line height apart.
    void Draw(int32_t param) override;
    // The rows the lines are drawn in, the oldest line first: a line longer
    // than the room from kX to the screen's right edge wraps onto more.
    std::vector<std::string> Rows() const;

    // The line a chat message shows: "<sender> : <text>", or the text alone
    // when the sender is none or unknown; the text and the name drawn as
    // typed (ShownAsTyped). False (and a log line) when the
    // message is malformed: its length passes the payload, it has no
    // terminator, or it is no chat message at all.
    static bool LineOf(const COVEvent& event, std::string& line);

    size_t GetLineCount() const { return m_entries.size(); }
    const std::string& GetLine(size_t index) const { return m_entries.at(index).text; }

private:
    std::vector<ChatEntry> m_entries;
};

// Sends the line of the chat window: shown here as from the local player,
// and sent to every other player whose recipient byte is set, or to every
// other player when none is set.
void SendChatLine(const std::string& text);
