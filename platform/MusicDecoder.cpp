/*
 * Decodes the sound track of a game file with FFmpeg into interleaved 16-bit PCM at the rate and
 * channel count the caller asks for. Open builds the chain of demuxer, codec and resampler, and
 * Decode then pushes one packet at a time through it, appending to the caller's vector. Reading
 * only goes forward, so measuring the length by packets uses up the input and the file must be
 * opened again before decoding. ReadMusicLength does this with a decoder of its own, and decodes
 * the whole track only when the cheaper figures disagree.
 */
#include "platform/MusicDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/AudioResample.h"
#include "platform/Files.h"
#include "platform/MediaLibrary.h"

namespace platform {

namespace {

// A sound track outside the sane bounds gets one line in the log.
void RefuseTrack(const std::string& path, const std::string& problem) {
    std::fprintf(stderr, "music: %s: the sound track has %s; the track is skipped\n", path.c_str(),
                 problem.c_str());
}

// Deleters of the FFmpeg objects.
struct FormatCloser {
    void operator()(AVFormatContext* p) const { Media().avformat_close_input(&p); }
};
struct CodecFreer {
    void operator()(AVCodecContext* p) const { Media().avcodec_free_context(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { Media().av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { Media().av_frame_free(&p); }
};

} // namespace

// Members are destroyed in reverse order, so the codec goes before the format context it was set
// up from.
struct MusicDecoder::State {
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AudioResampler> resampler;
    std::unique_ptr<AVPacket, PacketFreer> packet;
    std::unique_ptr<AVFrame, FrameFreer> frame;
    int streamIndex = -1;
    bool draining = false; // the file is read; the decoder gives its last frames
    // Set after the last drain, on refused sound and by ReadPacketSeconds; from then on Decode
    // answers false without reading.
    bool finished = false;
    double length = 0.0;

    std::string path; // for the log line

    // Takes every frame the decoder has ready. A frame that cannot be
    // converted is passed over; one outside the sane bounds of sound ends
    // the track (false).
    bool ReceiveFrames(std::vector<int16_t>& out) {
        // A nonzero result may mean that the codec wants another packet, that it is drained or
        // that it failed; each simply ends the loop, and the answer is still true.
        while (Media().avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            const bool converted = resampler->Convert(*frame, out);
            Media().av_frame_unref(frame.get());
            if (!converted && !resampler->Refusal().empty()) {
                RefuseTrack(path, resampler->Refusal());
                finished = true;
                return false;
            }
        }
        return true;
    }
};

MusicDecoder::MusicDecoder() = default;
MusicDecoder::~MusicDecoder() = default;

bool MusicDecoder::Open(std::string_view gamePath, uint32_t sampleRate, uint16_t channels) {
    // Closing first means that a failed Open leaves nothing open, not the previous track.
    Close();
    if (sampleRate == 0 || channels < 1 || channels > 2)
        return false;
    if (!MediaReady())
        return false;
    // Built in a local until everything has succeeded: an early return frees whatever exists so
    // far and m_state stays null.
    auto state = std::make_unique<State>();
    const std::string path = ResolveGamePath(gamePath);
    AVFormatContext* format = nullptr;
    if (Media().avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    state->format.reset(format);
    if (Media().avformat_find_stream_info(format, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    state->streamIndex = Media().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (state->streamIndex < 0 || !codec)
        return false;
    const AVStream* stream = format->streams[state->streamIndex];
    // Bounds first, so that no decoder is made for a track that is refused.
    const AVCodecParameters& stated = *stream->codecpar;
    if (const std::string problem =
            StatedTrackProblem(stated.sample_rate, stated.ch_layout.nb_channels, stated.format);
        !problem.empty()) {
        RefuseTrack(std::string(gamePath), problem);
        return false;
    }
    state->codec.reset(Media().avcodec_alloc_context3(codec));
    if (!state->codec ||
        Media().avcodec_parameters_to_context(state->codec.get(), stream->codecpar) < 0 ||
        Media().avcodec_open2(state->codec.get(), codec, nullptr) < 0)
        return false;
    // Opening the codec can settle on other values than the container stated, so the bounds are
    // checked again on what it will really deliver.
    if (const std::string problem =
            StatedTrackProblem(state->codec->sample_rate, state->codec->ch_layout.nb_channels,
                               state->codec->sample_fmt);
        !problem.empty()) {
        RefuseTrack(std::string(gamePath), problem);
        return false;
    }
    state->packet.reset(Media().av_packet_alloc());
    state->frame.reset(Media().av_frame_alloc());
    if (!state->packet || !state->frame)
        return false;
    state->resampler = std::make_unique<AudioResampler>(sampleRate, channels);
    state->path = gamePath;

    // The container's duration counts in AV_TIME_BASE units (90500000 is 90.5 s), the stream's in
    // its own time base (441000 at 1/44100 is 10 s). With neither, the length stays 0.0, which
    // ReadMusicLength takes as not stated.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        state->length = static_cast<double>(format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        state->length = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    m_state = std::move(state);
    return true;
}

void MusicDecoder::Close() {
    m_state.reset();
}

bool MusicDecoder::Decode(std::vector<int16_t>& out) {
    State* s = m_state.get();
    if (!s || s->finished)
        return false;
    // This last call answers false yet may have appended samples, so callers must still use out
    // after a false.
    if (s->draining) {
        // The decoder's last frames, then what the resampler holds back.
        if (s->ReceiveFrames(out))
            s->resampler->Flush(out);
        s->finished = true;
        return false;
    }
    // One packet of the audio stream; a read error is the end of the file.
    while (Media().av_read_frame(s->format.get(), s->packet.get()) >= 0) {
        const bool ours = s->packet->stream_index == s->streamIndex;
        if (ours)
            Media().avcodec_send_packet(s->codec.get(),
                                        s->packet.get()); // a bad packet is passed over
        Media().av_packet_unref(s->packet.get());
        // True can come with nothing appended, as a codec may need several packets before its
        // first frame; empty output is not the end.
        if (ours)
            return s->ReceiveFrames(out);
    }
    // The null packet switches the codec to draining. True makes the caller come once more to
    // collect the remaining frames.
    Media().avcodec_send_packet(s->codec.get(), nullptr);
    s->draining = true;
    return true;
}

double MusicDecoder::LengthSeconds() const {
    return m_state ? m_state->length : 0.0;
}

// Adds up the packet durations without decoding: 1000 packets of 1024 ticks at 1/44100 give about
// 23.2 s. Packets without a duration add nothing.
double MusicDecoder::ReadPacketSeconds() {
    State* s = m_state.get();
    if (!s)
        return 0.0;
    s->finished = true;
    int64_t total = 0;
    while (Media().av_read_frame(s->format.get(), s->packet.get()) >= 0) {
        if (s->packet->stream_index == s->streamIndex && s->packet->duration > 0)
            total += s->packet->duration;
        Media().av_packet_unref(s->packet.get());
    }
    return static_cast<double>(total) * av_q2d(s->format->streams[s->streamIndex]->time_base);
}

bool ReadMusicLength(std::string_view gamePath, double& seconds) {
    constexpr uint32_t kRate = 44100;
    MusicDecoder decoder;
    if (!decoder.Open(gamePath, kRate, 2))
        return false;
    const double stated = decoder.LengthSeconds();
    const double packets = decoder.ReadPacketSeconds();
    // Agreement within a twentieth of a second or one per cent.
    if (stated > 0.0 && std::abs(packets - stated) <= std::max(0.05, stated / 100.0)) {
        seconds = stated;
        return true;
    }
    // The packet count has read the file to its end, so decoding needs a fresh start.
    if (!decoder.Open(gamePath, kRate, 2))
        return false;
    std::vector<int16_t> pcm;
    size_t frames = 0;
    while (decoder.Decode(pcm)) {
        frames += pcm.size() / 2;
        pcm.clear();
    }
    // The samples of the final, false-answering call are still in pcm. Two samples make one stereo
    // frame.
    frames += pcm.size() / 2;
    seconds = static_cast<double>(frames) / kRate;
    return true;
}

} // namespace platform
