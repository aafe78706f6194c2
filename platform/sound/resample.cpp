#include "platform/sound/resample.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace kit {
namespace {

// libsoxr through libswresample: measured over 90 dB clean for 44.1 -> 48 kHz and faster than
// libswresample's own filter at that quality. Its own filter, longer than its default, is the
// fallback where the soxr engine is missing.
SwrContext* MakeConverter(int channels, AVSampleFormat format, int inRate, int outRate) {
    for (bool soxr : {true, false}) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, channels);
        SwrContext* s = nullptr;
        if (swr_alloc_set_opts2(&s, &layout, format, outRate, &layout, format, inRate, 0, nullptr) < 0) {
            swr_free(&s);
            return nullptr;
        }
        if (soxr) {
            av_opt_set(s, "resampler", "soxr", 0);
            av_opt_set_double(s, "precision", 20, 0);
        } else {
            av_opt_set_int(s, "filter_size", 64, 0);
            av_opt_set_int(s, "exact_rational", 1, 0);
            av_opt_set_int(s, "internal_sample_fmt", AV_SAMPLE_FMT_FLTP, 0);
        }
        if (swr_init(s) >= 0) return s;
        swr_free(&s);
    }
    return nullptr;
}

// Input is fed in pieces: one call with a whole song is far slower.
constexpr int kPiece = 16384;

std::int64_t OutFrames(std::int64_t in, int inRate, int outRate) { return (in * outRate + inRate - 1) / inRate; }

}  // namespace

std::shared_ptr<const Pcm> ResamplePcm(std::shared_ptr<const Pcm> in, int outRate) {
    if (!in || in->rate <= 0 || outRate <= 0 || in->rate == outRate || in->Frames() == 0) return in;
    const int ch = in->channels;
    SwrContext* s = MakeConverter(ch, AV_SAMPLE_FMT_S16, in->rate, outRate);
    if (s == nullptr) return nullptr;
    auto out = std::make_shared<Pcm>();
    out->rate = outRate;
    out->channels = ch;
    const std::int64_t inFrames = in->Frames();
    const std::int64_t want = OutFrames(inFrames, in->rate, outRate);
    // Room for the converter's tail beyond the exact length; cut back below.
    out->samples.resize(static_cast<std::size_t>(want + kPiece) * std::size_t(ch));
    std::int64_t made = 0;
    auto convert = [&](const std::int16_t* from, int frames) {
        const std::int64_t room = std::int64_t(out->samples.size()) / ch - made;
        if (room <= 0) return;
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out->samples.data() + made * ch)};
        const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(from)};
        const int n = swr_convert(s, dst, int(std::min<std::int64_t>(room, 1 << 30)), from ? src : nullptr, frames);
        if (n > 0) made += n;
    };
    for (std::int64_t f = 0; f < inFrames; f += kPiece) {
        convert(in->samples.data() + f * ch, int(std::min<std::int64_t>(kPiece, inFrames - f)));
    }
    convert(nullptr, 0);  // the tail still inside the filter
    swr_free(&s);
    made = std::min(made, want);
    out->samples.resize(static_cast<std::size_t>(want) * std::size_t(ch), 0);
    if (made < want) std::fill(out->samples.begin() + made * ch, out->samples.end(), std::int16_t{0});
    out->samples.shrink_to_fit();
    return out;
}

StreamResampler::~StreamResampler() { swr_free(&swr_); }

bool StreamResampler::Reset(int inRate, int outRate) {
    swr_free(&swr_);
    inRate_ = inRate;
    outRate_ = outRate;
    in_ = out_ = 0;
    if (inRate <= 0 || outRate <= 0 || inRate == outRate) return inRate > 0 && outRate > 0;
    swr_ = MakeConverter(2, AV_SAMPLE_FMT_FLT, inRate, outRate);
    return swr_ != nullptr;
}

void StreamResampler::Convert(const float* stereo, int frames, std::vector<float>& out) {
    if (frames <= 0) return;
    in_ += frames;
    if (swr_ == nullptr) {
        out.insert(out.end(), stereo, stereo + 2 * std::size_t(frames));
        out_ += frames;
        return;
    }
    // Hand out what the input so far completes, so that the output keeps its place against it.
    const std::int64_t due = in_ * outRate_ / inRate_ - out_;
    const int room = int(std::max<std::int64_t>(due, 0)) + 64;
    const std::size_t at = out.size();
    out.resize(at + 2 * std::size_t(room));
    std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out.data() + at)};
    const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(stereo)};
    const int n = swr_convert(swr_, dst, room, src, frames);
    out.resize(at + 2 * std::size_t(std::max(n, 0)));
    out_ += std::max(n, 0);
}

}  // namespace kit
