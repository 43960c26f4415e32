#include "engine/CriticalError.h"
#include "engine/CaughtCriticalErrors.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Format.h"
#include "platform/MessageBox.h"
#include "platform/OneLine.h"
#include "platform/TrialProcess.h"

namespace {
constexpr size_t kBoxTextSize = 1024;
CQuietCriticalErrors* g_quietErrors = nullptr;
std::atomic<uint32_t> g_raised{0};
thread_local CCaughtCriticalErrors* t_caughtErrors = nullptr;
} // namespace

CCaughtCriticalErrors::CCaughtCriticalErrors() : m_outer(t_caughtErrors) {
    t_caughtErrors = this;
}

CCaughtCriticalErrors::~CCaughtCriticalErrors() {
    t_caughtErrors = m_outer;
}

CQuietCriticalErrors::CQuietCriticalErrors() : m_outer(g_quietErrors) {
    g_quietErrors = this;
}

CQuietCriticalErrors::~CQuietCriticalErrors() {
    g_quietErrors = m_outer;
}

void CriticalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatTextV(format, args);
    va_end(args);
    CriticalErrorText(text);
}

void CriticalErrorText(const std::string& text) {
    ++g_raised;
    if (t_caughtErrors) {
        if (t_caughtErrors->m_count++ == 0)
            t_caughtErrors->m_first = text;
        return;
    }
    // The message and the whole box text are each held to 1024 bytes with
    // their terminating zero, as a formatted message is.
    std::string_view message = std::string_view(text.c_str()).substr(0, kBoxTextSize - 1);
    std::string box = "\n---  " + std::string(message) + "  ---\nDo you still want to continue?";
    if (box.size() > kBoxTextSize - 1)
        box.resize(kBoxTextSize - 1);
    DebugPrint("%s", box.c_str());
    if (g_quietErrors) {
        ++g_quietErrors->m_count;
        AppendToLog(std::string(message));
        return;
    }
    switch (platform::ShowAbortRetryIgnore("Critical error!", box)) {
    case platform::BoxAnswer::Abort:
        // Ends the program at once: no shutdown of the game runs.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    case platform::BoxAnswer::Retry:
        platform::BreakIntoDebugger();
        break;
    case platform::BoxAnswer::Ignore:
        break;
    }
}

uint32_t CriticalErrorsRaised() {
    return g_raised;
}

void DebugPrint(const char* format, ...) {
    (void)format;
}

void AppendToLog(const std::string& text) {
    // The log is the running program's: a trial it started writes nothing
    // there.
    if (platform::InTrialProcess())
        return;
    std::FILE* file = std::fopen("log.txt", "ab");
    if (!file)
        return;
    // One entry, one line, whatever names it holds.
    const std::string line = platform::OneLine(text);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fclose(file);
}
