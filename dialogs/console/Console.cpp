/*
 * Runs the console: it hooks itself into the input path at program start, edits a line from key
 * events, and runs that line on Enter. Execute records the line in the ring, then tries script,
 * command and cheat in that order until one takes it. Output comes back through Print into the
 * same ring, so typed and printed lines share one history, told apart by kind; the Up and Down
 * keys walk the typed ones alone.
 */
#include "dialogs/console/Console.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "country/core/Country.h"
#include "data/ScriptFile.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "engine/Font.h"
#include "engine/GameState.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

CConsole* g_console = nullptr;

namespace {

constexpr uint32_t kKeyUp = 1;
constexpr uint32_t kKeyDown = 2;
constexpr uint32_t kKeyBackspace = 8;
constexpr uint32_t kKeyEnter = 13;
constexpr size_t kPrintBuffer = 1024;

const bool g_consoleRegistered = [] {
    // The console takes its toggle key.
    g_directReceivers.console = &OfferToHolder<g_console>;
    // The game frame offers it every input event first.
    g_gameFrameHooks.console = [](CInputEvent& event) {
        return g_console ? g_console->HandleInput(event) : EVENT_NOT_HANDLED;
    };
    // The scenario's start-up makes the console once.
    g_scenarioSteps.createConsole = [] {
        if (!g_console)
            g_console = new CConsole();
    };
    return true;
}();

} // namespace

bool IsConsoleCharacter(uint32_t code) {
    // Tested before the narrowing: code 321 would otherwise become 65 and pass as "A".
    if (code > 127)
        return false;
    const char c = static_cast<char>(code);
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' ||
           std::string_view("()*+,-./'").find(c) != std::string_view::npos;
}

uint32_t ConsoleLocalCountry() {
    for (uint32_t n = 1; n < g_countryController.size(); ++n)
        if (g_countryController[n] == 1)
            return n;
    return 0;
}

CConsole::CConsole() : CNamedObject(""), m_font(g_fonts.Get(kFont)) {
    // The text goes in as an argument, not as the format, so its colour marks are not read as
    // printf conversions.
    SetConsolePrintFunction([](const std::string& text) {
        if (g_console)
            g_console->Print("%s", text.c_str());
    });
}

CConsole::~CConsole() {
    if (g_console == this)
        g_console = nullptr;
}

void CConsole::Add(const std::string& text, uint32_t kind) {
    // m_commandCount must equal the number of typed entries in the ring, so a command about to
    // fall off the full end is taken from the count first.
    if (m_lineCount < kRingSize) {
        ++m_lineCount;
    } else if (m_ring[kRingSize - 1].kind == kTypedCommand) {
        --m_commandCount;
    }
    // Shifts from the oldest end, so no entry is overwritten before it has moved.
    for (int32_t i = m_lineCount - 1; i > 0; --i)
        m_ring[static_cast<size_t>(i)] = std::move(m_ring[static_cast<size_t>(i - 1)]);
    m_ring[0] = Entry{kind, text};
    if (kind == kTypedCommand)
        ++m_commandCount;
}

void CConsole::Print(const char* format, ...) {
    char buffer[kPrintBuffer];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    Add(buffer, kPrintedLine);
}

std::vector<std::string> CConsole::Newest(int32_t count) const {
    std::vector<std::string> texts;
    // The ring is newest first, so counting the index down gives oldest first; a count above the
    // stored lines is cut to them.
    for (int32_t i = std::min(count, m_lineCount) - 1; i >= 0; --i)
        texts.push_back(m_ring[static_cast<size_t>(i)].text);
    return texts;
}

std::string CConsole::TypedCommand(int32_t n) const {
    // n drops at each typed entry, and the one that brings it to 0 is the answer; an n of 0 or
    // less finds nothing.
    for (int32_t i = 0; i < m_lineCount; ++i)
        if (m_ring[static_cast<size_t>(i)].kind == kTypedCommand && --n == 0)
            return m_ring[static_cast<size_t>(i)].text;
    return {};
}

int CConsole::HandleInput(COVEvent& event) {
    if (event.GetType() == EVT_TOGGLE_CONSOLE) {
        // Hidden, the panel goes at once: it is not drawn over the game
        // until some other key happens to arrive.
        m_visible = !m_visible;
        m_bottom = m_visible ? kBottom : 0;
        return EVENT_NOT_HANDLED;
    }
    if (!m_visible) {
        m_bottom = 0;
        return EVENT_NOT_HANDLED;
    }
    if (widget::Kind(event) != widget::kKey)
        return EVENT_NOT_HANDLED;
    const uint32_t code = widget::KeyCode(event);
    switch (code) {
    case kKeyUp:
        // The position counts back from the newest command, 0 meaning none recalled; the test
        // stops it at the oldest.
        if (m_commandCount > 0 && m_historyPosition < m_commandCount)
            m_input = TypedCommand(++m_historyPosition);
        break;
    case kKeyDown:
        // Stops at 1, the newest command, rather than going back to an empty line.
        if (m_historyPosition > 1)
            m_input = TypedCommand(--m_historyPosition);
        break;
    case kKeyBackspace:
        if (!m_input.empty())
            m_input.pop_back();
        break;
    case kKeyEnter:
        Execute();
        // Execute has just put a new command at the front, so the old position would point at a
        // different one.
        m_historyPosition = 0;
        m_input.clear();
        break;
    default:
        if (static_cast<int32_t>(m_input.size()) < kMaxInput && IsConsoleCharacter(code))
            m_input.push_back(static_cast<char>(code));
        break;
    }
    // An open panel reports even keys that changed nothing as consumed.
    return EVENT_CONSUMED;
}

void CConsole::Execute() {
    const uint32_t country = ConsoleLocalCountry();
    const std::string line = m_input;
    Add(line, kTypedCommand);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) {
        Print("\n");
        return;
    }
    // A word was read, so the line has a first character. A bracket after leading spaces is not
    // taken as script.
    if (line[0] == '(' && !CScenario::IsMultiplayerGame()) {
        RunConsoleScript(line);
        return;
    }
    if (RunCommand(line, word, country))
        return;
    if (!CScenario::IsMultiplayerGame() && RunCheat(word, country))
        return;
    Print("%%700?unknown %%600command %%500error\n");
}
