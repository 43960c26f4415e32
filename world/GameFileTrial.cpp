#include "world/GameFileTrial.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "data/GameFile.h"
#include "engine/CaughtCriticalErrors.h"
#include "engine/Format.h"
#include "platform/ScriptedInput.h"
#include "world/ScenarioSteps.h"

GameFileTrialCommand g_gameFileTrialCommand;
// Constant-initialised: the shell fills its hooks from a static initialiser
// that may run before this file's.
constinit GameFileTrialHooks g_gameFileTrial;
platform::TrialLimits g_gameFileTrialLimits{20000, 50000};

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

bool GameFileLoads(const std::string& file, uint32_t seed, std::string& problem) {
    if (g_gameFileTrialCommand.program.empty()) {
        problem = FormatText("%s could not be tried: no program to try it", file.c_str());
        return false;
    }
    std::vector<std::string> arguments = g_gameFileTrialCommand.arguments;
    if (arguments.empty())
        arguments.push_back(g_gameFileTrialCommand.program);
    arguments.insert(arguments.end(), {kTryLoadArgument, file, std::to_string(seed)});
    platform::Trace("trial " + file);
    platform::Trial trial(g_gameFileTrialCommand.program, arguments, g_gameFileTrialLimits);
    bool going = !g_gameFileTrial.waiting || g_gameFileTrial.waiting(0);
    while (going && trial.Poll(kTrialLookMs))
        going = !g_gameFileTrial.waiting || g_gameFileTrial.waiting(PercentOf(trial.Progress()));
    trial.GiveUp();
    if (g_gameFileTrial.done)
        g_gameFileTrial.done();
    if (trial.State() == platform::TrialState::Answered) {
        const std::string& answer = trial.Answer();
        if (answer == kTrialLoads) {
            platform::Trace("trial " + file + ": loads");
            return true;
        }
        const std::string refused = std::string(kTrialRefused) + " ";
        problem = answer.starts_with(refused)
                      ? answer.substr(refused.size())
                      : FormatText("%s was refused: its check answered \"%s\"", file.c_str(),
                                   answer.c_str());
    } else {
        problem = FormatText("%s was refused: its check %s", file.c_str(), trial.Cause().c_str());
        // The last words of a check that crashed, for whoever reads the log.
        std::string said = trial.Said();
        if (said.size() > 512)
            said.erase(0, said.size() - 512);
        while (!said.empty() && said.back() == '\n')
            said.pop_back();
        std::replace(said.begin(), said.end(), '\n', '/');
        if (!said.empty())
            problem += FormatText(" (it said: %s)", said.c_str());
    }
    platform::Trace("trial " + file + ": refused: " + problem);
    return false;
}
