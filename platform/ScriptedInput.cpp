/*
 * Plays a text script into the program as window messages, timed by main loop passes and by named
 * checkpoints. The script is parsed once, at first use, and stays constant after that. ScriptFrame
 * runs what is due in a pass; ScriptCheckpoint runs a checkpoint's own lines at once and queues
 * its delayed ones, counted from the pass ScriptFrame noted last. Both hand back the screenshot
 * files asked for, which the caller has to take. The queue and the noted pass have no lock, so
 * both calls belong on one thread.
 */
#include "platform/ScriptedInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/EventPump.h"
#include "platform/OneLine.h"
#include "platform/ProgramEnd.h"
#include "platform/TrialProcess.h"

namespace platform {

namespace {

struct ScriptLine {
    // Compared as text, so "007" does not match pass 7. A checkpoint may carry a count, a delay or
    // both: "name#2", "name+5", "name#2+5".
    std::string when; // a pass number or a checkpoint name
    bool isScreenshot = false;
    bool losesDisplay = false;
    std::string file;
    WindowMessage message;
};

// Reads into a wider type so that the range is checked before narrowing; on failure the value
// keeps what it had.
bool ReadInt(std::istringstream& in, int32_t& value) {
    long long v = 0;
    if (!(in >> v) || v < -1000000 || v > 1000000)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// One line into one or two script entries; false when it is not understood.
bool ParseLine(const std::string& text, std::vector<ScriptLine>& out) {
    std::istringstream in(text);
    std::string when, action;
    if (!(in >> when >> action))
        return false;
    ScriptLine line;
    line.when = when;
    int32_t a = 0, b = 0;
    // Captures by reference, so it sees the coordinates read further down. Each call stores a copy
    // of the line, which lets one script line give two entries with the same time.
    auto mouse = [&](MessageType type, uint32_t flags) {
        line.message = {type, 0, flags, a, b, 0};
        out.push_back(line);
    };
    if (action == "keydown" || action == "keyup" || action == "char") {
        if (!ReadInt(in, a) || a < 0 || a > 255)
            return false;
        const MessageType type = action == "keydown" ? MessageType::KeyDown
                                 : action == "keyup" ? MessageType::KeyUp
                                                     : MessageType::Char;
        const uint32_t data =
            type == MessageType::KeyUp ? 1u | kKeyDataRepeat | kKeyDataRelease : 1u;
        line.message = {type, static_cast<uint32_t>(a), data, 0, 0, 0};
        out.push_back(line);
    } else if (action == "click" || action == "ldown" || action == "lup" || action == "rclick") {
        // Points of the logical picture, as the window's pointer gives them.
        if (!ReadInt(in, a) || !ReadInt(in, b) || a < 0 || b < 0 || a > 1599 || b > 1199)
            return false;
        // "click 100 50" gives a press and then a release at (100, 50), both run in the same pass;
        // "ldown" and "lup" on separate lines can hold the button across passes.
        if (action == "click" || action == "ldown")
            mouse(MessageType::LeftButtonDown, kMouseFlagLeft);
        if (action == "click" || action == "lup")
            mouse(MessageType::LeftButtonUp, 0);
        if (action == "rclick") {
            mouse(MessageType::RightButtonDown, kMouseFlagRight);
            mouse(MessageType::RightButtonUp, 0);
        }
    } else if (action == "activate") {
        if (!ReadInt(in, a))
            return false;
        line.message = {MessageType::ActivateApp, a != 0 ? 1u : 0u, 0, 0, 0, 0};
        out.push_back(line);
    } else if (action == "close") {
        line.message = {MessageType::Quit, 0, 0, 0, 0, 0};
        out.push_back(line);
    } else if (action == "losedisplay") {
        line.losesDisplay = true;
        out.push_back(line);
    } else if (action == "screenshot") {
        // The name ends at the first blank, so a path with spaces does not fit.
        if (!(in >> line.file))
            return false;
        line.isScreenshot = true;
        out.push_back(line);
    } else {
        return false;
    }
    return true;
}

std::vector<ScriptLine> LoadScript() {
    std::vector<ScriptLine> script;
    const char* path = std::getenv("ORVANDEL_SCRIPT");
    if (!path || !*path)
        return script;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "script: cannot open %s\n", path);
        return script;
    }
    std::string text;
    // Blank and "#" lines are counted too, so a reported number is the line's place in the file.
    for (int number = 1; std::getline(file, text); ++number) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos ||
            text[text.find_first_not_of(" \t")] == '#')
            continue;
        // Entries are added only after a line's checks have passed, so a refused line leaves
        // nothing behind and the rest still loads.
        if (!ParseLine(text, script))
            std::fprintf(stderr, "script: line %d not understood\n", number);
    }
    return script;
}

// Never changed once loaded, which keeps the indexes in the waiting list valid.
const std::vector<ScriptLine>& Script() {
    static const std::vector<ScriptLine> script = LoadScript();
    return script;
}

// Runs one line: a screenshot's file is added to the list.
void Perform(const ScriptLine& line, std::vector<std::string>& screenshots) {
    if (line.isScreenshot) {
        screenshots.push_back(line.file);
    } else if (line.losesDisplay) {
        ReportDisplayLost("the script took the display away");
    } else {
        // A button is pressed where the pointer is: the pointer moves
        // there first, as a player's hand would.
        const MessageType type = line.message.type;
        if (type == MessageType::LeftButtonDown || type == MessageType::LeftButtonUp ||
            type == MessageType::RightButtonDown || type == MessageType::RightButtonUp)
            SetCursorPosition(line.message.x, line.message.y);
        PostWindowMessage(line.message);
    }
}

// Runs the lines whose time equals the text exactly, in script order.
std::vector<std::string> Reach(const std::string& when) {
    std::vector<std::string> screenshots;
    for (const ScriptLine& line : Script())
        if (line.when == when)
            Perform(line, screenshots);
    return screenshots;
}

// The lines "<checkpoint>+<n>" wait for the pass n passes after the one in
// which the checkpoint was reached: by pass, the indexes of their lines.
std::multimap<uint32_t, size_t>& Waiting() {
    // A multimap, as several lines may wait for one pass; equal keys keep the order in which they
    // were queued.
    static std::multimap<uint32_t, size_t> waiting;
    return waiting;
}

uint32_t g_lastPass = 0;

// Schedules the lines "<name>+<n>" and, for the count-th time the
// checkpoint is reached, "<name>#<count>+<n>".
void ScheduleAfter(const std::string& name, uint32_t count) {
    const std::vector<ScriptLine>& script = Script();
    // With "menu" reached the second time in pass 40, "menu#2+5" matches this prefix and waits for
    // pass 45. The plain prefix skips that line, since "#" and not "+" follows the name.
    const std::string once = name + "#" + std::to_string(count);
    for (size_t i = 0; i < script.size(); ++i) {
        const std::string& when = script[i].when;
        for (const std::string& prefix : {name, once}) {
            // The size test asks for at least one character after the "+" and keeps the index
            // below in range.
            if (when.size() <= prefix.size() + 1 || when.compare(0, prefix.size(), prefix) != 0 ||
                when[prefix.size()] != '+')
                continue;
            const std::string passes = when.substr(prefix.size() + 1);
            // Six digits at most, and digits only, so stoul cannot throw and the number fits 32
            // bits.
            if (passes.size() > 6 || passes.find_first_not_of("0123456789") != std::string::npos)
                continue;
            Waiting().emplace(g_lastPass + static_cast<uint32_t>(std::stoul(passes)), i);
        }
    }
}

} // namespace

std::vector<std::string> ScriptFrame(uint32_t pass) {
    g_lastPass = pass;
    std::vector<std::string> screenshots = Reach(std::to_string(pass));
    auto& waiting = Waiting();
    // Earlier passes count as due too: "menu+0" reached after pass 40's call is queued for 40 and
    // runs in the next call.
    while (!waiting.empty() && waiting.begin()->first <= pass) {
        Perform(Script()[waiting.begin()->second], screenshots);
        waiting.erase(waiting.begin());
    }
    return screenshots;
}

std::vector<std::string> ScriptCheckpoint(const std::string& name) {
    // The script drives the running program, not a trial it started.
    if (InTrialProcess())
        return {};
    Trace("checkpoint " + name);
    if (Script().empty())
        return {};
    static std::map<std::string, uint32_t> reached;
    // A new name starts at zero, so the first visit counts as 1 and matches "name#1".
    const uint32_t count = ++reached[name];
    ScheduleAfter(name, count);
    std::vector<std::string> screenshots = Reach(name);
    for (const std::string& file : Reach(name + "#" + std::to_string(count)))
        screenshots.push_back(file);
    return screenshots;
}

bool CheckpointsWatched() {
    return !Script().empty() || TraceOn();
}

bool TraceOn() {
    // Read once, at the first call; only the exact value "1" turns it on.
    static const bool on = [] {
        const char* value = std::getenv("ORVANDEL_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

bool WorldDumpOn() {
    static const bool on = [] {
        const char* value = std::getenv("ORVANDEL_WORLD_DUMP");
        return TraceOn() && value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void Trace(const std::string& line) {
    if (TraceOn() && !InTrialProcess())
        std::fprintf(stderr, "%s\n", OneLine(line).c_str());
}

} // namespace platform
