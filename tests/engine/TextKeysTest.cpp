// Every text key the program looks up is in the generated text database.
//
// The test reads the whole source tree (every folder but tests/ and tools/)
// and gathers the keys it names: the literal arguments of the calls listed
// in TextKeys.txt beside this file (the text database's GetText among them),
// the literals of the key tables and key functions listed there, and the
// keys built at run time from a stem and a number, listed with their
// ranges. A screen that looks its keys up through a table or a helper adds
// one line to TextKeys.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "tests/DrawnPercent.h"
#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The source with its comments blanked (newlines kept); string and
// character literals stay as they are.
std::string WithoutComments(const std::string& source) {
    std::string out = source;
    size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            // A raw string literal is taken as a plain one: the tree has
            // none with a quote inside.
            for (++i; i < out.size() && out[i] != c; ++i)
                if (out[i] == '\\')
                    ++i;
            ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/');
                 ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            if (i + 1 < out.size())
                out[i] = out[i + 1] = ' ';
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsKeyShaped(const std::string& text) {
    if (text.size() < 2 || !std::isupper(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c)) || c == '_';
    });
}

// The string literals of a piece of source (their contents; escapes kept).
std::vector<std::string> Literals(const std::string& code) {
    std::vector<std::string> found;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\')
                    ++i;
        } else if (code[i] == '"') {
            std::string text;
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] == '\\' && i + 1 < code.size())
                    text += code[i++];
                text += code[i];
            }
            found.push_back(text);
        }
    }
    return found;
}

// Calls visit(literal, joined) for each string literal of the code, as it
// is written (escapes kept), character literals passed over; joined when a
// "+" stands just before or after it.
template <typename Visit> void ForEachLiteral(const std::string& code, Visit visit) {
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\')
                    ++i;
            continue;
        }
        if (code[i] != '"')
            continue;
        const size_t open = i;
        for (++i; i < code.size() && code[i] != '"'; ++i)
            if (code[i] == '\\')
                ++i;
        const size_t before =
            open == 0 ? std::string::npos : code.find_last_not_of(" \t\n", open - 1);
        const size_t after = code.find_first_not_of(" \t\n", i + 1);
        const bool joined = (before != std::string::npos && code[before] == '+') ||
                            (after != std::string::npos && code[after] == '+');
        visit(code.substr(open + 1, i - open - 1), joined);
    }
}

// The key-shaped literals of a piece of source, but those joined to a
// name with "+" (a stem or an ending of a key built from data).
std::vector<std::string> KeyLiterals(const std::string& code) {
    std::vector<std::string> found;
    ForEachLiteral(code, [&found](const std::string& text, bool joined) {
        if (!joined && IsKeyShaped(text))
            found.push_back(text);
    });
    return found;
}

// The end (just past) of the bracketed group that opens at `open`, strings
// and nested brackets passed over; npos when it does not close.
size_t GroupEnd(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\')
                    ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return std::string::npos;
}

// The places where the word stands on its own, followed (after blanks) by
// the character.
std::vector<size_t> WordsBefore(const std::string& code, const std::string& word, char next) {
    std::vector<size_t> places;
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        if ((at > 0 && IsWordChar(code[at - 1])) ||
            (at + word.size() < code.size() && IsWordChar(code[at + word.size()])))
            continue;
        size_t i = at + word.size();
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
        if (i < code.size() && code[i] == next)
            places.push_back(i);
    }
    return places;
}

// The arguments of the call whose "(" is at `open`, split at the commas of
// its own level.
std::vector<std::string> Arguments(const std::string& code, size_t open) {
    const size_t end = GroupEnd(code, open);
    std::vector<std::string> arguments;
    if (end == std::string::npos)
        return arguments;
    std::string current;
    int depth = 0;
    for (size_t i = open + 1; i + 1 < end; ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\')
                    ++i;
            current += code.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        if (c == ',' && depth == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(current);
    return arguments;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct KeyUse {
    std::string key;
    std::string where; // file and what named it
};

// How the program names its keys, as TextKeys.txt lists it.
struct KeyRules {
    std::set<std::pair<std::string, size_t>> calls; // function name, argument number (from 1)
    std::set<std::string> tables;
    std::set<std::string> functions;
    std::vector<KeyUse> listed; // built and plain keys from the list
    std::vector<std::string> errors;
};

KeyRules ReadRules(const fs::path& file) {
    KeyRules rules;
    std::ifstream in(file);
    if (!in) {
        rules.errors.push_back("cannot read " + file.string());
        return rules;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        std::string name;
        words >> name;
        const std::string where = "TextKeys.txt:" + std::to_string(number);
        size_t argument = 0;
        int first = 0;
        int last = -1;
        if (kind == "call" && !name.empty() && (words >> argument) && argument > 0)
            rules.calls.insert({name, argument});
        else if (kind == "table" && !name.empty())
            rules.tables.insert(name);
        else if (kind == "function" && !name.empty())
            rules.functions.insert(name);
        else if (kind == "key" && !name.empty())
            rules.listed.push_back({name, where});
        else if (kind == "built" && !name.empty() && (words >> first >> last) && first <= last)
            for (int n = first; n <= last; ++n)
                rules.listed.push_back({FormatText(name.c_str(), n), where});
        else
            rules.errors.push_back(where + ": not understood: " + line);
    }
    return rules;
}

// The keys one source names by the rules; `matched` gathers the rule
// names that occur in it.
void ScanSource(const std::string& source, const std::string& file, const KeyRules& rules,
                std::vector<KeyUse>& keys, std::set<std::string>& matched) {
    const std::string code = WithoutComments(source);
    for (const auto& [name, argument] : rules.calls) {
        for (size_t open : WordsBefore(code, name, '(')) {
            const std::vector<std::string> arguments = Arguments(code, open);
            if (arguments.size() < argument)
                continue;
            matched.insert(name);
            const std::string text = Trimmed(arguments[argument - 1]);
            const std::vector<std::string> literals = Literals(text);
            // A lone literal is a key whatever its shape; literals inside
            // an expression (a choice of two keys) when they look like one.
            const bool lone =
                literals.size() == 1 && !text.empty() && text.front() == '"' && text.back() == '"';
            for (const std::string& literal : lone ? literals : KeyLiterals(text))
                keys.push_back({literal, file + " (" + name + ")"});
        }
    }
    for (const std::string& name : rules.tables) {
        for (const char next : {'[', '=', '{'}) {
            for (size_t at : WordsBefore(code, name, next)) {
                size_t open = code.find('{', at);
                const size_t stop = code.find(';', at);
                if (open == std::string::npos || (stop != std::string::npos && stop < open))
                    continue;
                const size_t end = GroupEnd(code, open);
                if (end == std::string::npos)
                    continue;
                matched.insert(name);
                for (const std::string& literal : KeyLiterals(code.substr(open, end - open)))
                    keys.push_back({literal, file + " (" + name + ")"});
            }
        }
    }
    for (const std::string& name : rules.functions) {
        for (size_t open : WordsBefore(code, name, '(')) {
            // A definition: the parameter list is followed by its body
            // before any semicolon.
            const size_t close = GroupEnd(code, open);
            if (close == std::string::npos)
                continue;
            const size_t body = code.find('{', close);
            const size_t stop = code.find(';', close);
            if (body == std::string::npos || (stop != std::string::npos && stop < body))
                continue;
            const std::string between = code.substr(close, body - close);
            if (between.find_first_of("()=,") != std::string::npos)
                continue;
            const size_t end = GroupEnd(code, body);
            if (end == std::string::npos)
                continue;
            matched.insert(name);
            for (const std::string& literal : KeyLiterals(code.substr(body, end - body)))
                keys.push_back({literal, file + " (" + name + ")"});
        }
    }
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The program's sources: every .cpp and .h below the root but in tests/,
// tools/, the build trees and hidden folders.
std::vector<fs::path> ProgramSources(const fs::path& root) {
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            if (it.depth() == 0 && (name == "tests" || name == "tools" ||
                                    name.rfind("build", 0) == 0 || name[0] == '.'))
                it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (extension == ".cpp" || extension == ".h")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A literal's characters: its escapes read as the compiler reads them.
std::string Unescaped(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) {
            const char next = literal[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += literal[i];
        }
    }
    return out;
}

// The percent signs a piece of source hands the font unescaped: a format
// literal whose "%%" draws a sign (a colour code "%%700" of the console's
// printf is sound), a text joined to another with "+" that holds a sign,
// and a '%' passed as a value into a statement whose format neither escapes
// its "%c" nor is a text that takes the sign.
std::vector<std::string> StrayPercents(const std::string& source) {
    const std::string code = WithoutComments(source);
    std::vector<std::string> found;
    // The literals: a format's "%%", and a text joined to others with "+"
    // (a sign appended to a number).
    ForEachLiteral(code, [&found](const std::string& literal, bool joined) {
        const std::string text = Unescaped(literal);
        const bool drawsSign =
            text.find("%%") != std::string::npos || (joined && text.find('%') != std::string::npos);
        if (drawsSign && test::StrayPercent(test::AsDrawn(text, false)) != std::string::npos)
            found.push_back("\"" + literal + "\"");
    });
    for (size_t at = code.find("'%'"); at != std::string::npos; at = code.find("'%'", at + 1)) {
        const size_t before = code.find_last_not_of(" \t\n", at - 1);
        const size_t after = code.find_first_not_of(" \t\n", at + 3);
        const bool argument =
            before != std::string::npos && after != std::string::npos &&
            std::string_view(",({").find(code[before]) != std::string_view::npos &&
            std::string_view(",)}").find(code[after]) != std::string_view::npos;
        if (!argument)
            continue;
        const size_t begin = code.rfind(';', at);
        const size_t end = code.find(';', at);
        const std::string statement =
            code.substr(begin == std::string::npos ? 0 : begin + 1,
                        end == std::string::npos ? std::string::npos : end - begin);
        // Only a value handed to a formatter is drawn.
        if (statement.find("FormatText") == std::string::npos &&
            statement.find("FormatDataText") == std::string::npos)
            continue;
        bool escaped = statement.find(R"(\\%c)") != std::string::npos;
        for (const std::string& literal : Literals(statement))
            escaped = escaped || test::TakesPercentSign(literal);
        if (!escaped)
            found.push_back("'%' in " + Trimmed(statement));
    }
    return found;
}

const fs::path kSourceRoot = ORV_SOURCE_DIR;
const fs::path kRulesFile = kSourceRoot / "tests" / "engine" / "TextKeys.txt";
const std::string kUnknown = "UNKNOWN STRING WANTED\n";

} // namespace

TEST(TextKeys, ScannerFindsCallArgumentsTablesAndFunctionsButNotComments) {
    KeyRules rules;
    rules.calls = {{"GetText", 1}, {"ShowStage", 3}, {"Text", 1}};
    rules.tables = {"kNames"};
    rules.functions = {"KeyOf"};
    const std::string source = R"(
// g_textDatabase.GetText("IN_A_COMMENT");
/* GetText("IN_A_BLOCK") */
std::string a = g_textDatabase.GetText("PLAIN");
std::string b = FormatDataText(g_textDatabase.GetText( "NESTED" ), {x, "lower text"});
std::string c = g_textDatabase.GetText(big ? "CHOICE_A" : "CHOICE_B");
std::string g = Text(name + "DESC") + g_textDatabase.GetText("STEM_" + name);
std::string d = g_textDatabase.GetText(FormatText("%s_%d", stem, n));
std::string e = g_textDatabase.GetText("a text, not a key");
const std::string& GetText() const;
void f() { MyGetText("NOT_THIS"); ShowStage(loading, 22, "STAGE"); ShowStage(x, "NO_SUCH_ARG"); }
static const char* const kNames[3] = {"NAME_ONE", "gfx\\file.bmp", "NAME_TWO"};
const char* KeyOf(int v);
const char* KeyOf(int v) {
    switch (v) { case 0: return "KEY_ZERO"; default: return "KEY_OTHER"; }
}
const char* other = KeyOf(2) ? "NOT_IN_BODY" : "";
)";
    std::vector<KeyUse> keys;
    std::set<std::string> matched;
    ScanSource(source, "x.cpp", rules, keys, matched);
    std::vector<std::string> found;
    for (const KeyUse& use : keys)
        found.push_back(use.key);
    std::sort(found.begin(), found.end());
    const std::vector<std::string> expected = {
        "CHOICE_A", "CHOICE_B", "KEY_OTHER", "KEY_ZERO", "NAME_ONE",
        "NAME_TWO", "NESTED",   "PLAIN",     "STAGE",    "a text, not a key"};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(matched, (std::set<std::string>{"GetText", "KeyOf", "ShowStage", "Text", "kNames"}));
}

// The whole tree: every key named in the sources and in the list is in the
// generated config\text.csv, and every rule of the list still names
// something in the sources (a renamed table or helper fails here instead of
// going unchecked).
TEST(TextKeys, EveryKeyTheProgramLooksUpIsInTheGeneratedTextDatabase) {
    const KeyRules rules = ReadRules(kRulesFile);
    for (const std::string& error : rules.errors)
        ADD_FAILURE() << error;
    ASSERT_TRUE(rules.calls.count({"GetText", 1})) << "TextKeys.txt must list the text database";

    std::vector<KeyUse> keys = rules.listed;
    std::set<std::string> matched;
    for (const fs::path& file : ProgramSources(kSourceRoot))
        ScanSource(ReadAll(file), fs::relative(file, kSourceRoot).string(), rules, keys, matched);
    for (const auto& [name, argument] : rules.calls)
        EXPECT_TRUE(matched.count(name)) << "TextKeys.txt: no call of " << name << " in the tree";
    for (const std::string& name : rules.tables)
        EXPECT_TRUE(matched.count(name)) << "TextKeys.txt: no table " << name << " in the tree";
    for (const std::string& name : rules.functions)
        EXPECT_TRUE(matched.count(name)) << "TextKeys.txt: no function " << name << " in the tree";
    // The scan must see a good part of the program's keys, or it reads
    // nothing at all.
    EXPECT_GT(keys.size(), 100u);

    test::InFolder inWorld(ORV_DEMO_WORLD_DIR);
    test::BoxRecorder boxes;
    CTextDatabase db;
    ASSERT_TRUE(db.Load(0)) << "no config\\text.csv in " << ORV_DEMO_WORLD_DIR;
    std::set<std::string> reported;
    for (const KeyUse& use : keys)
        if (db.GetText(use.key) == kUnknown && reported.insert(use.key).second)
            ADD_FAILURE() << "text key \"" << use.key << "\" (" << use.where
                          << ") is not in the generated config\\text.csv";
}

TEST(TextKeys, PercentScannerFindsSignsTheFontWouldTakeForColourCodes) {
    struct Case {
        const char* source;
        size_t stray;
    };
    const Case cases[] = {
        {R"(return std::to_string(rate) + "%";)", 1},
        {R"(return std::to_string(rate) + "\\%";)", 0},
        {R"(return std::to_string(rate) + " %";)", 1},
        {R"(std::string directive = "%";)", 0},
        {R"(return FormatText("%d%%", rate);)", 1},
        {R"(return FormatText("%d\\%%", rate);)", 0},
        {R"(return FormatText("%d%c", rate, '%');)", 1},
        {R"(return FormatText("%d\\%c", rate, '%');)", 0},
        {R"(text = FormatDataText(Text("CCWROLLGOOD"), {1, 2, '%', 3, '%', 4.0});)", 0},
        {R"(text = FormatDataText(Text("OTHER"), {1, '%'});)", 1},
        {R"(Print("%%700Usage: %%770save filename\n");)", 0},
        {R"(Print("%%BLUE TradePost %%WHITE %s\n", name);)", 0},
        {R"(const size_t percent = format.find('%', pos);)", 0},
        {R"(// FormatText("%d%%", rate) in a comment
            if (c == '%') return;)",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(StrayPercents(c.source).size(), c.stray);
    }
}

// The program's own formats draw their percent signs: "\%" or a colour code.
TEST(TextKeys, EveryFormatInTheProgramDrawsItsPercentSigns) {
    size_t files = 0;
    for (const fs::path& file : ProgramSources(kSourceRoot)) {
        ++files;
        for (const std::string& stray : StrayPercents(ReadAll(file)))
            ADD_FAILURE()
                << fs::relative(file, kSourceRoot).string() << ": " << stray
                << " draws a percent sign the font reads as a colour code; write \"\\\\%\"";
    }
    EXPECT_GT(files, 100u);
}
