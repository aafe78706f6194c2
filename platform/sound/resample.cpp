#include "platform/sound/resample.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <numeric>
#include <thread>

#include "platform/core/processors.h"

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

namespace {

// Converts input frames [from, to) of `in` into `out` from output frame from * outRate / inRate
// on. `from` and `to` lie on whole periods of the two rates (or at the sound's end), where input
// and output frames meet exactly; `context` more input frames on either side are fed and their
// output dropped, so that pieces converted apart join as if converted in one go.
bool ConvertPiece(const Pcm& in, int outRate, std::int64_t from, std::int64_t to, std::int64_t context, Pcm& out) {
    const int ch = in.channels;
    const std::int64_t inFrames = in.Frames();
    const std::int64_t feedFrom = std::max<std::int64_t>(from - context, 0);
    const std::int64_t feedTo = std::min(to + context, inFrames);
    const std::int64_t skip = (from - feedFrom) * outRate / in.rate;
    const std::int64_t firstOut = from * outRate / in.rate;
    const std::int64_t lastOut = std::min(OutFrames(to, in.rate, outRate), out.Frames());
    SwrContext* s = MakeConverter(ch, AV_SAMPLE_FMT_S16, in.rate, outRate);
    if (s == nullptr) return false;
    std::vector<std::int16_t> buf;
    std::int64_t made = 0;  // output frames from feedFrom on
    auto take = [&](int n) {
        for (int i = 0; i < n; ++i, ++made) {
            const std::int64_t at = firstOut + made - skip;
            if (made < skip || at >= lastOut) continue;
            std::copy_n(buf.begin() + std::ptrdiff_t(i) * ch, ch, out.samples.begin() + std::ptrdiff_t(at) * ch);
        }
    };
    for (std::int64_t f = feedFrom; f <= feedTo; f += kPiece) {
        const int n = int(std::min<std::int64_t>(kPiece, feedTo - f));
        const int room = n * outRate / in.rate + kPiece;
        buf.resize(std::size_t(room) * std::size_t(ch));
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(buf.data())};
        const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(in.samples.data() + f * ch)};
        // The last round, with nothing left to feed, flushes what the filter still holds.
        const int got = swr_convert(s, dst, room, n > 0 ? src : nullptr, n);
        if (got > 0) take(got);
        if (n == 0) break;
    }
    swr_free(&s);
    return true;
}

}  // namespace

std::shared_ptr<const Pcm> ResamplePcm(std::shared_ptr<const Pcm> in, int outRate) {
    if (!in || in->rate <= 0 || outRate <= 0 || in->rate == outRate || in->Frames() == 0) return in;
    auto out = std::make_shared<Pcm>();
    out->rate = outRate;
    out->channels = in->channels;
    const std::int64_t inFrames = in->Frames();
    const std::size_t outValues =
        static_cast<std::size_t>(OutFrames(inFrames, in->rate, outRate)) * std::size_t(in->channels);
    ReserveSamples(out->samples, outValues);
    out->samples.resize(outValues);
    // A long sound (a song) is cut into pieces converted side by side, so that loading it takes
    // hardly longer than decoding it. Pieces start on whole periods of the two rates.
    const std::int64_t period = in->rate / std::gcd(in->rate, outRate);
    const std::int64_t context = (in->rate / 10 / period + 1) * period;  // a tenth of a second
    const int threads = int(std::clamp<unsigned>(UsableProcessors(), 1, 8));
    const std::int64_t minPiece = std::int64_t(in->rate) * 5;
    const int pieces = int(std::clamp<std::int64_t>(inFrames / minPiece, 1, threads));
    const std::int64_t step = (inFrames / pieces / period + 1) * period;
    std::vector<std::thread> workers;
    std::vector<char> ok(std::size_t(pieces), 0);
    for (int p = 0; p < pieces; ++p) {
        const std::int64_t from = std::min(p * step, inFrames),
                           to = p + 1 == pieces ? inFrames : std::min((p + 1) * step, inFrames);
        auto work = [&, p, from, to] { ok[std::size_t(p)] = ConvertPiece(*in, outRate, from, to, context, *out); };
        if (p + 1 == pieces) {
            work();
        } else {
            workers.emplace_back(work);
        }
    }
    for (std::thread& t : workers) t.join();
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return nullptr;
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
