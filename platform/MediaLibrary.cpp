#include "platform/MediaLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

namespace {

#define ORV_SONAME(lib, major) "lib" #lib ".so." ORV_STRING(major)
#define ORV_STRING(x) ORV_STRING_OF(x)
#define ORV_STRING_OF(x) #x

// The libraries of the versions the decoders were built against; each
// brings those it needs itself.
constexpr const char* kLibraries[] = {
    ORV_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
    ORV_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
    ORV_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
    ORV_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR),
    ORV_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
};

MediaCalls g_calls;
bool g_ready = false;

// Empty when every function was found; else what is missing.
std::string Load() {
    void* handles[std::size(kLibraries)] = {};
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        // Kept for the rest of the run: the decoders may run until the end.
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i])
            return std::string("the library ") + kLibraries[i] + " cannot be loaded";
    }
    auto find = [&handles](const char* name) -> void* {
        for (void* handle : handles)
            if (void* symbol = dlsym(handle, name))
                return symbol;
        return nullptr;
    };
#define ORV_MEDIA_FIND(name)                                                                       \
    g_calls.name = reinterpret_cast<decltype(g_calls.name)>(find(#name));                          \
    if (!g_calls.name)                                                                             \
        return "the function " #name " is missing";
    ORV_MEDIA_CALLS(ORV_MEDIA_FIND)
#undef ORV_MEDIA_FIND
    return {};
}

} // namespace

bool MediaReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string missing = Load();
        if (!missing.empty()) {
            std::fprintf(stderr, "FFmpeg: %s; no music or movie can be played\n", missing.c_str());
            return;
        }
        g_calls.av_log_set_level(AV_LOG_QUIET);
        g_ready = true;
    });
    return g_ready;
}

const MediaCalls& Media() {
    return g_calls;
}

} // namespace platform
