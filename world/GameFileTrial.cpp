#include "world/GameFileTrial.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "data/GameFile.h"
#include "engine/CaughtCriticalErrors.h"
#include "engine/Format.h"
#include "platform/Files.h"
#include "platform/ScriptedInput.h"
#include "world/ScenarioSteps.h"

GameFileTrialCommand g_gameFileTrialCommand;
// Constant-initialised: the shell fills its hooks from a static initialiser
// that may run before this file's.
constinit GameFileTrialHooks g_gameFileTrial;
platform::TrialLimits g_gameFileTrialLimits{20000, 50000, kTrialMemoryBytes};

namespace {

// The trial's progress line as a percentage; 0 when it is none.
int32_t PercentOf(const std::string& progress) {
    return std::clamp(std::atoi(progress.c_str()), 0, 100);
}

// AnswerGameFileTrial's caller and the part of the bar the start fills.
void (*g_tell)(const std::string& line) = nullptr;
int32_t g_fromPercent = 0;

void TellProgress(int32_t percent) {
    if (g_tell)
        g_tell("progress " + std::to_string(std::clamp(percent, 0, 100)));
}

// The start's own stages, on the rest of the bar.
void TellStartProgress(int32_t percent, const char*) {
    TellProgress(g_fromPercent + (100 - g_fromPercent) * percent / 100);
}

} // namespace

bool GameFileWantsTrial(const std::string& file, bool savedGame, bool received) {
    constexpr std::string_view kScenarios = "scenarios\\";
    const bool shipped = file.size() > kScenarios.size() && file.starts_with(kScenarios) &&
                         file.find('\\', kScenarios.size()) == std::string::npos;
    return savedGame || received || !shipped;
}

void AnswerGameFileTrial(const std::string& file, uint32_t seed,
                         void (*start)(const std::string& file, uint32_t seed),
                         void (*tell)(const std::string& line), int32_t fromPercent) {
    g_tell = tell;
    g_fromPercent = std::clamp(fromPercent, 0, 100);
    TellProgress(g_fromPercent);
    if (!GameFileIsWhole(file)) {
        tell(std::string("answer ") + kTrialRefused + " " +
             FormatText("%s is not a whole game file", file.c_str()));
        return;
    }
    CCaughtCriticalErrors caught;
    // The trial has no screen: its progress goes to the caller.
    g_scenarioSteps.loadingProgress = &TellStartProgress;
    g_scenarioSteps.loadingDone = nullptr;
    g_scenarioSteps.showBriefing = nullptr;
    start(file, seed);
    TellProgress(100);
    if (LastStartReadWhole()) {
        tell(std::string("answer ") + kTrialLoads);
        return;
    }
    const std::string why = !caught.FirstText().empty()
                                ? caught.FirstText()
                                : FormatText("%s could not be read to its end", file.c_str());
    tell(std::string("answer ") + kTrialRefused + " " + why);
}

namespace {

// The copy that the last trial loaded, for the start that follows.
struct KeptCopy {
    std::string file;
    std::unique_ptr<platform::PrivateCopy> copy;
};
KeptCopy& Kept() {
    static KeptCopy kept;
    return kept;
}

// What the trial said about the copy, said about the chosen file.
std::string AsSaidOfFile(std::string text, const std::string& copyPath, const std::string& file) {
    for (size_t at = text.find(copyPath); at != std::string::npos;
         at = text.find(copyPath, at + file.size()))
        text.replace(at, copyPath.size(), file);
    return text;
}

// The last of what the trial said beside its lines, in one line.
std::string SaidInOneLine(const platform::Trial& trial, const std::string& copyPath,
                          const std::string& file) {
    std::string said = AsSaidOfFile(trial.Said(), copyPath, file);
    if (said.size() > 512)
        said.erase(0, said.size() - 512);
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    std::replace(said.begin(), said.end(), '\n', '/');
    return said;
}

// A refused file from another machine is not offered again.
TrialAnswer Refuse(const std::string& file, const std::string& problem) {
    platform::Trace("trial " + file + ": refused: " + problem);
    if (IsReceivedGameFile(file) && platform::RemoveGameFile(file))
        platform::Trace("trial " + file + ": removed");
    return TrialAnswer::kRefused;
}

} // namespace

bool IsReceivedGameFile(const std::string& file) {
    const std::string folder = std::string(kReceivedGamesFolder) + "\\";
    if (file.size() <= folder.size())
        return false;
    // A name that holds a separator or is a folder's own leads elsewhere.
    const std::string_view name = std::string_view(file).substr(folder.size());
    if (name.find_first_of("\\/") != std::string_view::npos || name == "." || name == "..")
        return false;
    return std::equal(folder.begin(), folder.end(), file.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

bool HoldsTriedCopy(const std::string& file) {
    return Kept().copy && Kept().file == file;
}

std::string TriedCopyOr(const std::string& file) {
    return HoldsTriedCopy(file) ? Kept().copy->Path() : file;
}

std::unique_ptr<platform::PrivateCopy> TakeTriedCopy(const std::string& file) {
    KeptCopy kept = std::move(Kept());
    Kept() = {};
    if (kept.file != file)
        return nullptr;
    return std::move(kept.copy);
}

namespace {

// Nothing is known of the file: it stays, and the player is told it could
// not be checked.
TrialAnswer NotTried(const std::string& file, std::string& problem, const std::string& why) {
    problem = FormatText("%s could not be checked: %s", file.c_str(), why.c_str());
    platform::Trace("trial " + file + ": not tried: " + problem);
    return TrialAnswer::kNotTried;
}

} // namespace

TrialAnswer GameFileLoads(const std::string& file, uint32_t seed, std::string& problem) {
    problem.clear();
    // A new trial: a copy kept from an earlier one serves no start now.
    Kept() = {};
    if (g_gameFileTrialCommand.program.empty())
        return NotTried(file, problem, "no program to try it");
    // The bytes tried are the bytes a start reads: one reading of the file.
    platform::CopyFault fault = platform::CopyFault::kNone;
    std::string why;
    std::unique_ptr<platform::PrivateCopy> copy =
        platform::PrivateCopy::Make(file, kMaxGameFileBytes, fault, why);
    if (!copy) {
        if (fault == platform::CopyFault::kSource) {
            problem = FormatText("%s was refused: it %s", file.c_str(), why.c_str());
            return Refuse(file, problem);
        }
        return NotTried(file, problem, "it " + why);
    }
    // The trial's process finds the copy among its descriptors.
    const std::string triedPath = platform::PrivateCopy::PathAt(platform::Trial::kHandedDescriptor);
    std::vector<std::string> arguments = g_gameFileTrialCommand.arguments;
    if (arguments.empty())
        arguments.push_back(g_gameFileTrialCommand.program);
    arguments.insert(arguments.end(), {kTryLoadArgument, triedPath, std::to_string(seed)});
    platform::Trace("trial " + file);
    platform::Trial trial(g_gameFileTrialCommand.program, arguments, g_gameFileTrialLimits,
                          copy->Descriptor());
    bool going = !g_gameFileTrial.waiting || g_gameFileTrial.waiting(0);
    while (going && trial.Poll(kTrialLookMs))
        going = !g_gameFileTrial.waiting || g_gameFileTrial.waiting(PercentOf(trial.Progress()));
    trial.GiveUp();
    if (g_gameFileTrial.done)
        g_gameFileTrial.done();
    switch (trial.State()) {
    case platform::TrialState::Answered: {
        // What a trial that answered said besides (that it ran without a
        // means of its confinement, say), for whoever reads the trace.
        if (const std::string said = SaidInOneLine(trial, triedPath, file); !said.empty())
            platform::Trace("trial " + file + ": said: " + said);
        const std::string answer = AsSaidOfFile(trial.Answer(), triedPath, file);
        if (answer == kTrialLoads) {
            platform::Trace("trial " + file + ": loads");
            Kept() = {file, std::move(copy)};
            return TrialAnswer::kLoads;
        }
        const std::string refused = std::string(kTrialRefused) + " ";
        problem = answer.starts_with(refused)
                      ? answer.substr(refused.size())
                      : FormatText("%s was refused: its check answered \"%s\"", file.c_str(),
                                   answer.c_str());
        return Refuse(file, problem);
    }
    case platform::TrialState::GivenUp:
        // The program closes: nothing is known of the file, nothing is told.
        platform::Trace("trial " + file + ": not tried: given up");
        return TrialAnswer::kNotTried;
    case platform::TrialState::CannotStart:
    case platform::TrialState::Killed:
    case platform::TrialState::Silent:
    case platform::TrialState::TooLong:
        // The machine's doing, not the file's: the trial could not run, was
        // killed from outside, or was slowed past its time.
        return NotTried(file, problem, "its check " + trial.Cause());
    default:
        break;
    }
    problem = FormatText("%s was refused: its check %s", file.c_str(), trial.Cause().c_str());
    // The last words of a check that crashed, for whoever reads the log.
    const std::string said = SaidInOneLine(trial, triedPath, file);
    if (!said.empty())
        problem += FormatText(" (it said: %s)", said.c_str());
    return Refuse(file, problem);
}
