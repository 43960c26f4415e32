#pragma once
// CConsole: the text console of a running game, a half-screen panel that F12
// (EVT_TOGGLE_CONSOLE) shows and hides. It keeps the last 200 lines printed
// to it and typed into it, newest first, and an input line of up to 100
// characters. A typed line runs on Enter: chat-group commands of a network
// game, loading and saving, events, revolts, a country's figures, script
// statements and the cheat words. The script compiler, the unit and the
// trading-post dumps print to it too (ConsolePrint, data/ScriptFile.h).
//
// Lines carry the font's colour markup ("%" and three digits for blue,
// green and red).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/NamedObject.h"

class CFont;
class COVEvent;

class CConsole : public CNamedObject {
public:
    static constexpr int32_t kRingSize = 200;
    static constexpr int32_t kMaxInput = 100;
    static constexpr int32_t kBottom = 300;
    static constexpr uint32_t kTypedCommand = 0;
    static constexpr uint32_t kPrintedLine = 1;
    static constexpr const char* kFont = "gfx\\fonts\\garamond14.bmp";

    struct Entry {
        uint32_t kind = kPrintedLine;
        std::string text;
    };

    // Hidden, empty; the font looked up; the script printer goes here.
    CConsole();
    ~CConsole() override;
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // EVENT_CONSUMED when the console took a key, else EVENT_NOT_HANDLED.
    virtual int HandleInput(COVEvent& event);
    // The game frame's and the direct receivers' road in: HandleInput.
    int HandleMessage(COVEvent& event) override { return HandleInput(event); }
    // Draws the panel over the game picture while it is visible.
    void Draw(int32_t param);
    // printf rules, at most 1023 characters; the text becomes a printed line.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs the input line.
    void Execute();

    bool IsVisible() const { return m_visible; }
    // The panel goes at once, as F12 hides it (the game it served ends).
    void Hide() {
        m_visible = false;
        m_bottom = 0;
    }
    int32_t GetBottom() const { return m_bottom; }
    const std::string& GetInput() const { return m_input; }
    void SetInput(const std::string& text) { m_input = text.substr(0, kMaxInput); }
    int32_t GetLineCount() const { return m_lineCount; }
    int32_t GetCommandCount() const { return m_commandCount; }
    // Entry 0 is the newest.
    const Entry& GetEntry(int32_t index) const { return m_ring[static_cast<size_t>(index)]; }
    // The texts of the newest count entries, oldest first (what a command
    // printed, for its callers and tests).
    std::vector<std::string> Newest(int32_t count) const;

private:
    void Add(const std::string& text, uint32_t kind);
    // The history's n-th newest typed command (1 the newest); empty when
    // there is none.
    std::string TypedCommand(int32_t n) const;

    // The commands (ConsoleCommands.cpp) and the cheat words
    // (ConsoleCheats.cpp); each answers true when the word was its.
    bool RunCommand(const std::string& line, const std::string& word, uint32_t country);
    bool RunCheat(const std::string& word, uint32_t country);

    bool m_visible = false;
    int32_t m_bottom = 0;
    std::string m_input;
    uint32_t m_blink = 0;
    CFont* m_font = nullptr;
    std::array<Entry, kRingSize> m_ring;
    int32_t m_lineCount = 0;
    int32_t m_commandCount = 0;
    int32_t m_historyPosition = 0;
};

// Made by the scenario's start-up; null before.
extern CConsole* g_console;

// True for the characters a console line may hold: letters, digits, the
// space and "(", ")", "*", "+", ",", "-", ".", "/".
bool IsConsoleCharacter(uint32_t code);
// The country played at this machine (the first of controller kind 1); 0
// when none.
uint32_t ConsoleLocalCountry();
// Every switch of the whole game that a cheat word flips (ConsoleCheats.cpp:
// total control, no fog of war, no troop limits, the natives asleep, the
// rebels defeated, no war plans of the computer) off, as a fresh program
// has them; a game's start turns them off.
void TurnCheatSwitchesOff();
