#include "platform/SdlLibrary.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/SharedLibraries.h"

namespace platform {

namespace {

// SDL 2's library and Xlib's, of the versions the platform was built
// against; each brings those it needs itself.
constexpr const char* kLibraries[] = {
    "libSDL2-2.0.so.0",
#if defined(SDL_VIDEO_DRIVER_X11)
    "libX11.so.6",
#endif
};

SdlCalls g_calls;
std::atomic<bool> g_ready{false};
std::atomic<bool> g_noSignalHandlers{false};
std::mutex g_hintLock; // the hint set once, whether before or after the load

// Empty when every function was found; else what is missing.
std::string Load() {
    static SharedLibraries libraries;
    if (std::string failed = libraries.Open(kLibraries); !failed.empty())
        return failed;
#define ORV_SDL_FIND(name)                                                                         \
    if (!libraries.Find(#name, g_calls.name))                                                      \
        return "the function " #name " is missing";
    ORV_SDL_CALLS(ORV_SDL_FIND)
    ORV_X11_CALLS(ORV_SDL_FIND)
#undef ORV_SDL_FIND
    return {};
}

void SetNoSignalHandlersHint() {
    g_calls.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

} // namespace

bool SdlReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string missing = Load();
        if (!missing.empty()) {
            std::fprintf(stderr, "SDL: %s; no window and no sound device can be opened\n",
                         missing.c_str());
            return;
        }
        std::lock_guard lock(g_hintLock);
        if (g_noSignalHandlers.load())
            SetNoSignalHandlersHint();
        g_ready.store(true);
    });
    return g_ready.load();
}

bool SdlLoaded() {
    return g_ready.load();
}

const SdlCalls& Sdl() {
    return g_calls;
}

void KeepSdlOffEndSignals() {
    std::lock_guard lock(g_hintLock);
    g_noSignalHandlers.store(true);
    if (g_ready.load())
        SetNoSignalHandlersHint();
}

} // namespace platform
