/*
 * Converts decoded audio frames to 16-bit PCM through FFmpeg's swresample, after checking that
 * rate, channel count and sample format are within bounds. Convert checks a frame, has Prepare
 * keep or rebuild the converter, and lets Append run the samples through it onto the end of the
 * caller's vector. Flush goes straight to Append without input, so it belongs after the last
 * Convert.
 */
#include "platform/AudioResample.h"

extern "C" {
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <string>

#include "platform/MediaLibrary.h"

namespace platform {

std::string AudioTrackProblem(int rate, int channels, int format) {
    if (rate < kMinTrackRate || rate > kMaxTrackRate)
        return "a sample rate of " + std::to_string(rate) +
               " Hz (taken: " + std::to_string(kMinTrackRate) + " to " +
               std::to_string(kMaxTrackRate) + ")";
    if (channels < 1 || channels > kMaxTrackChannels)
        return std::to_string(channels) + " channels (taken: 1 to " +
               std::to_string(kMaxTrackChannels) + ")";
    if (format < 0 || format >= AV_SAMPLE_FMT_NB)
        return "an unknown sample format (" + std::to_string(format) + ")";
    return {};
}

std::string StatedTrackProblem(int rate, int channels, int format) {
    // Unknown values are swapped for ones that pass, so only stated ones can fail: (0, 2, -1) is
    // checked as 4000 Hz, 2 channels, S16 and gives an empty string.
    return AudioTrackProblem(rate != 0 ? rate : kMinTrackRate, channels != 0 ? channels : 1,
                             format != AV_SAMPLE_FMT_NONE ? format : AV_SAMPLE_FMT_S16);
}

AudioResampler::AudioResampler(uint32_t outRate, uint16_t outChannels)
    : m_outRate(outRate), m_outChannels(outChannels), m_ready(MediaReady()) {}

AudioResampler::~AudioResampler() {
    // Convert stops before Prepare when m_ready is false, so there is nothing to free.
    if (!m_ready)
        return;
    Media().swr_free(&m_resampler);
    Media().av_channel_layout_uninit(&m_inLayout);
}

bool AudioResampler::Prepare(const AVFrame& frame) {
    // A layout without an order is taken as the usual one of its count.
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        Media().av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else if (Media().av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
        return false;
    if (m_resampler != nullptr && frame.format == m_inFormat && frame.sample_rate == m_inRate &&
        Media().av_channel_layout_compare(&layout, &m_inLayout) == 0) {
        Media().av_channel_layout_uninit(&layout);
        return true;
    }
    Media().swr_free(&m_resampler);
    Media().av_channel_layout_uninit(&m_inLayout);
    // A plain struct copy hands over whatever the layout owns, so the local one must not be
    // uninitialised after this.
    m_inLayout = layout;
    m_inFormat = frame.format;
    m_inRate = frame.sample_rate;

    AVChannelLayout out{};
    Media().av_channel_layout_default(&out, m_outChannels);
    int made = Media().swr_alloc_set_opts2(
        &m_resampler, &out, AV_SAMPLE_FMT_S16, static_cast<int>(m_outRate), &m_inLayout,
        static_cast<AVSampleFormat>(m_inFormat), m_inRate, 0, nullptr);
    Media().av_channel_layout_uninit(&out);
    // The library's own mix puts mono at -3 dB on each side; here both
    // sides get it whole.
    const double monoToStereo[2] = {1.0, 1.0};
    // The matrix has one row per output side and one column for the single input; it has to be set
    // before swr_init.
    if (made >= 0 && m_inLayout.nb_channels == 1 && m_outChannels == 2)
        made = Media().swr_set_matrix(m_resampler, monoToStereo, 1);
    if (made < 0 || Media().swr_init(m_resampler) < 0) {
        // The null pointer left here makes the next frame build anew and Flush report success.
        Media().swr_free(&m_resampler);
        return false;
    }
    return true;
}

bool AudioResampler::Append(const uint8_t** input, int inputFrames, std::vector<int16_t>& out) {
    // An upper bound that counts samples still held back. With room 1100 and 1024 frames made in
    // stereo, out grows by 2200 values and is then cut to 2048.
    const int room = Media().swr_get_out_samples(m_resampler, inputFrames);
    if (room < 0)
        return false;
    if (room == 0)
        return true;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(room) * m_outChannels);
    // Taken after the resize, which may move the data.
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int made = Media().swr_convert(m_resampler, &target, room, input, inputFrames);
    out.resize(start + static_cast<size_t>(made > 0 ? made : 0) * m_outChannels);
    return made >= 0;
}

bool AudioResampler::Convert(const AVFrame& frame, std::vector<int16_t>& out) {
    if (!m_ready || frame.nb_samples <= 0)
        return false;
    if (std::string problem =
            AudioTrackProblem(frame.sample_rate, frame.ch_layout.nb_channels, frame.format);
        !problem.empty()) {
        m_refusal = std::move(problem);
        return false;
    }
    if (!Prepare(frame))
        return false;
    // extended_data has one pointer per plane, so planar and interleaved frames both fit.
    return Append(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples, out);
}

bool AudioResampler::Flush(std::vector<int16_t>& out) {
    return m_resampler == nullptr || Append(nullptr, 0, out);
}

} // namespace platform
