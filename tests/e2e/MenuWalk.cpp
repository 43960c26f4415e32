#include "tests/e2e/MenuWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace e2e {

namespace {

// The set-up screen's places: the two file lists (left edge, top, the
// height of a line in their font), the row of shields, START.
constexpr int32_t kListX = 40;
constexpr int32_t kScenarioListY = 110;
constexpr int32_t kSavedGameListY = 420;
constexpr int32_t kListLine = 14;
constexpr int32_t kShieldX = 246;
constexpr int32_t kShieldStep = 64;
constexpr int32_t kShieldY = 27;
constexpr const char* kStart = "660 560";
// Passes between two steps: the set-up swallows its first messages, and
// each click gives it time to read the file.
constexpr uint32_t kStep = 8;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The list's entries as the set-up shows them: the ".ovg" files of the
// folder, by name without regard to case, but for a name that holds the
// game's path separator "\\", which no game path reaches.
std::vector<std::string> ListedNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && Lower(entry.path().extension().string()) == ".ovg" &&
            entry.path().filename().string().find('\\') == std::string::npos)
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    return names;
}

// The nations of the file's header in their order (the blocks "TAG = {"
// one level inside "header").
std::vector<std::string> HeaderNations(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> tags;
    std::string line;
    int depth = 0;
    bool inHeader = false;
    while (std::getline(in, line)) {
        const std::string trimmed =
            line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
        if (depth == 0 && trimmed.rfind("header", 0) == 0)
            inHeader = true;
        if (inHeader && depth == 1 && trimmed.size() >= 3 &&
            trimmed.find('{') != std::string::npos &&
            std::all_of(trimmed.begin(), trimmed.begin() + 3,
                        [](unsigned char c) { return std::isupper(c) != 0; }))
            tags.push_back(trimmed.substr(0, 3));
        depth += static_cast<int>(std::count(line.begin(), line.end(), '{'));
        depth -= static_cast<int>(std::count(line.begin(), line.end(), '}'));
        if (inHeader && depth == 0 && line.find('}') != std::string::npos)
            break;
    }
    return tags;
}

std::string Click(uint32_t pass, int32_t x, int32_t y) {
    return std::to_string(pass) + " click " + std::to_string(x) + " " + std::to_string(y);
}

} // namespace

MenuWalk WalkToGame(ProgramRun& run, const std::string& game, const std::string& nationTag,
                    uint32_t fromPass) {
    run.env["ORVANDEL_UTC_TIME"] = kWalkClock;
    MenuWalk walk;
    const std::string savedGames = "scenarios\\save games\\";
    const bool saved = game.rfind(savedGames, 0) == 0;
    const std::string name =
        game.substr(saved ? savedGames.size() : std::string("scenarios\\").size());
    const std::filesystem::path folder =
        saved ? run.PathOf("scenarios/save games") : run.PathOf("scenarios");

    const std::vector<std::string> names = ListedNames(folder);
    const auto entry = std::find(names.begin(), names.end(), name);
    EXPECT_NE(entry, names.end()) << game << " is not in the set-up's list";
    const std::vector<std::string> tags = HeaderNations(folder / (name + ".ovg"));
    const auto shield = std::find(tags.begin(), tags.end(), nationTag);
    EXPECT_NE(shield, tags.end()) << nationTag << " is not a nation of " << game;
    EXPECT_LT(shield - tags.begin(), 20) << "only twenty shields are shown";

    const auto line = static_cast<int32_t>(entry - names.begin());
    const auto shieldIndex = static_cast<int32_t>(shield - tags.begin());
    // The main menu's "s", the file, the nation, START.
    walk.lines.push_back(std::to_string(fromPass) + " char 115");
    walk.lines.push_back(
        Click(fromPass + kStep, kListX,
              (saved ? kSavedGameListY : kScenarioListY) + kListLine * line + kListLine / 2));
    walk.lines.push_back(
        Click(fromPass + 2 * kStep, kShieldX + kShieldStep * shieldIndex + 24, kShieldY + 33));
    walk.lines.push_back(std::to_string(fromPass + 3 * kStep) + " click " + kStart);
    walk.gamePass = fromPass + 3 * kStep + 1;
    return walk;
}

ConsoleWalk WalkToConsole(ProgramRun& run) {
    // The button of the scenario's briefing that starts the game.
    constexpr const char* kBriefingButton = "511 402";
    ConsoleWalk walk;
    static_cast<MenuWalk&>(walk) = WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line :
         {std::to_string(pass + 10) + " click " + kBriefingButton,
          std::to_string(pass + 20) + " click " + kHintClose,
          std::to_string(pass + 30) + " keydown 123", std::to_string(pass + 31) + " keyup 123"})
        walk.lines.push_back(line);
    walk.consolePass = pass + 32;
    return walk;
}

uint32_t TypeConsoleLine(std::vector<std::string>& lines, uint32_t pass, const std::string& text) {
    for (const char c : text)
        lines.push_back(std::to_string(pass++) + " char " + std::to_string(int(c)));
    lines.push_back(std::to_string(pass++) + " char 13");
    return pass;
}

} // namespace e2e
