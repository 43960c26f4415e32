#pragma once
// Inside the platform layer: FFmpeg, which decodes the music and the
// movies, is loaded when the first file is opened, not at the program's
// start: its libraries and theirs are well over a hundred, and loading them
// would take more of the start-up than the game's own work. The decoders
// call FFmpeg through Media(), once MediaReady() has answered true.
//
// FFmpeg's own log lines are kept off stderr (FFmpeg reports every broken
// packet and odd header, some once a frame); the decoders write one line of
// their own where something fails.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// The FFmpeg functions the decoders call.
#define ORV_MEDIA_CALLS(X)                                                                         \
    X(av_channel_layout_compare)                                                                   \
    X(av_channel_layout_copy)                                                                      \
    X(av_channel_layout_default)                                                                   \
    X(av_channel_layout_uninit)                                                                    \
    X(av_find_best_stream)                                                                         \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_unref)                                                                              \
    X(av_free)                                                                                     \
    X(av_freep)                                                                                    \
    X(av_guess_frame_rate)                                                                         \
    X(av_image_alloc)                                                                              \
    X(av_log_set_level)                                                                            \
    X(av_malloc)                                                                                   \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_move_ref)                                                                          \
    X(av_packet_unref)                                                                             \
    X(av_read_frame)                                                                               \
    X(av_rescale_q)                                                                                \
    X(av_strdup)                                                                                   \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_free_context)                                                                        \
    X(avcodec_open2)                                                                               \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_receive_frame)                                                                       \
    X(avcodec_send_packet)                                                                         \
    X(avformat_alloc_context)                                                                      \
    X(avformat_close_input)                                                                        \
    X(avformat_find_stream_info)                                                                   \
    X(avformat_open_input)                                                                         \
    X(avio_alloc_context)                                                                          \
    X(avio_context_free)                                                                           \
    X(swr_alloc_set_opts2)                                                                         \
    X(swr_convert)                                                                                 \
    X(swr_free)                                                                                    \
    X(swr_get_out_samples)                                                                         \
    X(swr_init)                                                                                    \
    X(swr_set_matrix)                                                                              \
    X(sws_freeContext)                                                                             \
    X(sws_getCachedContext)                                                                        \
    X(sws_scale)

struct MediaCalls {
#define ORV_MEDIA_MEMBER(name) decltype(&::name) name = nullptr;
    ORV_MEDIA_CALLS(ORV_MEDIA_MEMBER)
#undef ORV_MEDIA_MEMBER
};

// Loads FFmpeg on the first call (from any thread) and silences its log;
// false, with one line on stderr the first time, when its libraries or one
// of the functions cannot be found: nothing can be decoded then.
bool MediaReady();

// The functions; only after MediaReady() has answered true.
const MediaCalls& Media();

} // namespace platform
