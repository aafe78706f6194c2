// Everything else FFmpeg decodes (MP3, AAC, FLAC, WAVE codings the kit does not read itself, ...).
extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>

#include "platform/core/kit_state.h"
#include "platform/sound/ffmpeg_open.h"
#include "platform/sound/sound_decode.h"

namespace kit {
namespace {

struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

class AudioDrain {
public:
    AudioDrain(AVCodecContext* ctx, PcmBuilder& builder, int outChannels)
        : ctx_(ctx), builder_(builder), outChannels_(outChannels), frame_(av_frame_alloc()) {}
    ~AudioDrain() { av_channel_layout_uninit(&inLayout_); }
    AudioDrain(const AudioDrain&) = delete;
    AudioDrain& operator=(const AudioDrain&) = delete;

    // Converts every frame the decoder has ready; false when memory would run over.
    bool Drain() {
        while (avcodec_receive_frame(ctx_, frame_.get()) == 0) {
            bool ok = Convert(frame_.get());
            av_frame_unref(frame_.get());
            if (!ok) return false;
        }
        return true;
    }

private:
    bool Convert(const AVFrame* f) {
        if (f->nb_samples <= 0 || f->sample_rate <= 0) return true;
        if (f->sample_rate != ctx_->sample_rate) return true;  // a rate change mid-stream is not followed
        if (!swr_ || f->format != inFormat_ || av_channel_layout_compare(&f->ch_layout, &inLayout_) != 0) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, outChannels_);
            SwrContext* s = nullptr;
            if (swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_S16, f->sample_rate,
                                    const_cast<AVChannelLayout*>(&f->ch_layout), static_cast<AVSampleFormat>(f->format),
                                    f->sample_rate, 0, nullptr) < 0 ||
                swr_init(s) < 0) {
                swr_free(&s);
                return true;  // this frame is skipped
            }
            swr_.reset(s);
            inFormat_ = f->format;
            av_channel_layout_uninit(&inLayout_);
            av_channel_layout_copy(&inLayout_, &f->ch_layout);
        }
        buf_.resize(static_cast<std::size_t>(f->nb_samples + 256) * outChannels_);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(buf_.data())};
        int n = swr_convert(swr_.get(), outPlanes, f->nb_samples + 256,
                            const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
        if (n <= 0) return true;
        return builder_.Append(buf_.data(), static_cast<std::size_t>(n));
    }

    AVCodecContext* ctx_;
    PcmBuilder& builder_;
    int outChannels_;
    FramePtr frame_;
    std::unique_ptr<SwrContext, SwrFree> swr_;
    int inFormat_ = -1;
    AVChannelLayout inLayout_{};
    std::vector<std::int16_t> buf_;
};

// Once this many values are decoded from a file whose length is a guess, the file's size at the
// pace so far must fit the limit (16 MB, a minute and a half of 44.1 kHz stereo: a fair average
// bit rate, held well within what a refusal may cost).
constexpr std::int64_t kPaceCheckValues = std::int64_t(8) << 20;

class PaceCheck {
public:
    // `after` values decoded, or never when negative.
    PaceCheck(AVFormatContext* fmt, std::int64_t after) : fmt_(fmt), after_(after) {}
    std::int64_t Start() const { return start_; }
    void SetStart(std::int64_t pos) { start_ = pos; }
    // False once the file, read at the pace of what is decoded so far, would not fit.
    bool Fits(const PcmBuilder& builder, const Pcm& out) {
        if (after_ < 0 || std::int64_t(out.samples.size()) < after_) return true;
        after_ = -1;
        const std::int64_t size = avio_size(fmt_->pb);
        const std::int64_t read = avio_tell(fmt_->pb) - start_;
        if (start_ < 0 || size <= start_ || read <= 0) return true;
        return builder.Holds(av_rescale(out.Frames(), size - start_, read));
    }

private:
    AVFormatContext* fmt_;
    std::int64_t after_;
    std::int64_t start_ = -1;  // where the sound's packets begin
};

}  // namespace

Verdict DecodeWithFfmpeg(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why) {
    FormatPtr fmt = OpenFfmpegInput(path, why);
    if (!fmt) return Verdict::Failed;
    int index = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        why = "no sound stream in it";
        return Verdict::Failed;
    }
    AVStream* stream = fmt->streams[index];
    CodecPtr ctx = OpenStreamDecoder(stream, 1, why);
    if (!ctx) return Verdict::Failed;
    int channels = ctx->ch_layout.nb_channels;
    if (ctx->sample_rate <= 0 || ctx->sample_rate > 1000000 || channels <= 0) {
        why = "impossible sound format";
        return Verdict::Failed;
    }
    out.rate = ctx->sample_rate;
    out.channels = channels >= 2 ? 2 : 1;
    PcmBuilder builder(out, limits);
    // A length the container states past the limit is refused before anything is decoded. One
    // FFmpeg guesses from the bit rate of the first frames can be several times off (a lean
    // intro of a variable rate file with no header saying its length), so it is not believed:
    // the pace of the first minutes decoded is checked instead.
    const bool guessed = fmt->duration <= 0 || fmt->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    const std::int64_t frames = fmt->duration > 0 ? av_rescale(fmt->duration, out.rate, AV_TIME_BASE) : 0;
    if (!guessed && !builder.Holds(frames)) {
        why = kTooLong;
        return Verdict::Failed;
    }
    if (!guessed || builder.Holds(frames)) builder.Reserve(frames, std::int64_t(600) * out.rate);
    PaceCheck pace(fmt.get(), guessed ? std::min(kPaceCheckValues, limits.maxSamples / 4) : -1);

    AudioDrain drain(ctx.get(), builder, out.channels);
    PacketPtr pkt(av_packet_alloc());
    int failures = 0;
    for (;;) {
        int rc = ReadPacket(fmt.get(), pkt.get());
        if (rc < 0 && BudgetExceeded(fmt.get())) {
            why = BudgetText();
            return Verdict::Failed;
        }
        if (rc < 0) break;  // the end, or a read error: keep what was decoded
        if (pkt->stream_index == index) {
            if (avcodec_send_packet(ctx.get(), pkt.get()) < 0 && ++failures > 1000) {
                av_packet_unref(pkt.get());
                break;
            }
            if (pace.Start() < 0) pace.SetStart(pkt->pos);
            if (!drain.Drain() || !pace.Fits(builder, out)) {
                why = kTooLong;
                return Verdict::Failed;
            }
            // Well past a length the container states: the rest is damage, and decoding stops.
            if (!guessed && frames > 0 && out.Frames() > frames + frames / 8 + out.rate) {
                Log("Sound decode stopped: %s (%.1f s decoded, well past the %.1f s the file states)", path.c_str(),
                    double(out.Frames()) / out.rate, double(frames) / out.rate);
                av_packet_unref(pkt.get());
                break;
            }
        }
        av_packet_unref(pkt.get());
    }
    avcodec_send_packet(ctx.get(), nullptr);
    if (!drain.Drain()) {
        why = kTooLong;
        return Verdict::Failed;
    }
    return Verdict::Decoded;
}

}  // namespace kit
