#pragma once
// CGameOptionsBox: the box in which the player sets the game options of the
// settings block before a game (difficulty, computer aggressiveness, game
// speed, fog of war, events, conquer capital, missions, base victory points,
// autosave), one COptionRadioGroup row each. A scenario whose header has
// "optionmode" 1 fixes the options it sets: they are copied into the block
// and their rows locked. On the host ACCEPT stores the rows (and, in a
// network game, sends the 14 option words to the other machines) and BACK
// keeps the block as it was; elsewhere the rows only show the host's
// options and OK closes the box.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CButton;
class COVEvent;
class COptionRadioGroup;
class CSprite;
class CTextArea;
class ScenarioInfo;

// An option as the set-up screens name it in their log: its label key, its
// word in the settings block, the value of its first key and its value keys.
struct OptionLogEntry {
    const char* labelKey;
    size_t offset;
    uint32_t firstValue; // 2 for the game speed, else 0
    std::span<const char* const> valueKeys;
};

// The options in the order of the set-up screen's log: aggressiveness,
// difficulty, game speed (six keys, 2 to 7), fog of war, random events,
// historical events, conquer capital, missions, base victory points.
std::span<const OptionLogEntry> OptionLogTable();

// The key of a stored value: value minus the first value, held to the keys
// (a game speed of 0 or 1 shows as the slowest key).
const char* OptionValueKey(const OptionLogEntry& option, uint32_t storedValue);

// Copies the header's start options that are set (not -1) into the settings
// block, each held to its range: a scenario's game speed is an index 0 to 5
// stored plus 2, a saved game's a stored speed 0 to 7. A value out of its
// range writes one line to the log. Nothing without a settings block.
void ApplyScenarioOptions(const ScenarioInfo& header);

class CGameOptionsBox {
public:
    // Row ids in list order.
    enum Row : int32_t {
        kRowDifficulty,
        kRowAggressiveness,
        kRowGameSpeed,
        kRowFogOfWar,
        kRowEvents,
        kRowConquerCapital,
        kRowMissions,
        kRowBaseVictoryPoints,
        kRowAutosave,
        kRowCount
    };
    static constexpr const char* kBoxPicture = "gfx\\interface\\frontend\\box_options.bmp";
    static constexpr const char* kButtonPicture = "gfx\\interface\\frontend\\btn_frontend.bmp";
    static constexpr const char* kFont = "gfx\\fonts\\garamond14bold.bmp";

    // The two buttons stay the screen's.
    CGameOptionsBox(CButton* backButton, CButton* acceptButton);
    ~CGameOptionsBox();
    CGameOptionsBox(const CGameOptionsBox&) = delete;
    CGameOptionsBox& operator=(const CGameOptionsBox&) = delete;

    // Builds the rows anew from the settings block (after the fixed options
    // of an "optionmode" 1 header are copied into it).
    void Open();
    // 1 when the box is to close (accepted tells how), else the row list's
    // answer or 0.
    int HandleMessage(COVEvent& event);
    void Draw(int32_t param);

    CTextArea* GetRowList() const { return m_rows.get(); }
    COptionRadioGroup* GetRow(int32_t id) const;
    CButton& GetOkButton() const { return *m_ok; }

    uint8_t accepted = 0;

private:
    void PlaceButtons();
    void StoreRows();
    void SendOptions() const;

    std::unique_ptr<CTextArea> m_rows;
    // The game speed row's value as the box opened.
    int32_t m_shownSpeed = 0;
    std::unique_ptr<CSprite> m_picture;
    CButton* m_back = nullptr;
    CButton* m_accept = nullptr;
    std::unique_ptr<CButton> m_ok;
    COptionRadioGroup* m_focus = nullptr;
};
