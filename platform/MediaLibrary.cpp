/*
 * Opens FFmpeg's shared libraries at run time and fills one table of function pointers for the
 * decoders. The first MediaReady() does the loading and its verdict holds for the run; Media()
 * hands out the table unchecked, so before that its pointers are null.
 */
#include "platform/MediaLibrary.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/SharedLibraries.h"

namespace platform {

namespace {

#define ORV_SONAME(lib, major) "lib" #lib ".so." ORV_STRING(major)
// This extra step expands the version macro before # quotes it: a major of 59 gives
// "libavutil.so.59", not the macro's name.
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
    static SharedLibraries libraries;
    if (std::string failed = libraries.Open(kLibraries); !failed.empty())
        return failed;
// Returns at the first name not found, so the pointers after it stay null.
#define ORV_MEDIA_FIND(name)                                                                       \
    if (!libraries.Find(#name, g_calls.name))                                                      \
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
            // A plain return still completes the call_once, so a failed load is not tried again.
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
