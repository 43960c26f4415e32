#pragma once
// Critical errors caught on the thread that raised them (engine/CriticalError.h).
#include <cstdint>
#include <string>

#include "engine/CriticalError.h"

// The critical errors raised since the program started, shown, quiet or
// caught alike: a step that must know whether anything went wrong while it
// ran compares the number before and after.
uint32_t CriticalErrorsRaised();

// While one lives on a thread, the critical errors raised on that thread
// are neither shown nor logged, only counted, whatever the quiet scopes
// say. For work a helper thread does ahead of the main thread, which does
// it again itself (showing the boxes in their order) when the helper met
// an error. Scopes nest on their thread; the innermost counts.
class CCaughtCriticalErrors {
public:
    CCaughtCriticalErrors();
    ~CCaughtCriticalErrors();
    CCaughtCriticalErrors(const CCaughtCriticalErrors&) = delete;
    CCaughtCriticalErrors& operator=(const CCaughtCriticalErrors&) = delete;

    // The errors raised on this thread while the scope lived.
    int32_t Count() const { return m_count; }
    // The text of the first of them; empty while there was none.
    const std::string& FirstText() const { return m_first; }

private:
    friend void CriticalErrorText(const std::string& text);
    CCaughtCriticalErrors* m_outer = nullptr;
    int32_t m_count = 0;
    std::string m_first;
};
