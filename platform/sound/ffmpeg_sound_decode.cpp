// Everything else FFmpeg decodes (MP3, AAC, FLAC, WAVE codings the kit does not read itself, ...).
extern "C" {
#include <libswresample/swresample.h>
}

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
                                    const_cast<AVChannelLayout*>(&f->ch_layout),
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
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
    // A length the container states (not one guessed from the bit rate) past the limit is refused
    // before anything is decoded.
    if (fmt->duration > 0 && fmt->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
        av_rescale(fmt->duration, out.rate, AV_TIME_BASE) * out.channels > limits.maxSamples) {
        why = "too long to hold in memory";
        return Verdict::Failed;
    }
    PcmBuilder builder(out, limits);
    if (fmt->duration > 0) {
        builder.Reserve(av_rescale(fmt->duration, out.rate, AV_TIME_BASE), std::int64_t(600) * out.rate);
    }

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
            if (!drain.Drain()) {
                why = "too long to hold in memory";
                return Verdict::Failed;
            }
        }
        av_packet_unref(pkt.get());
    }
    avcodec_send_packet(ctx.get(), nullptr);
    if (!drain.Drain()) {
        why = "too long to hold in memory";
        return Verdict::Failed;
    }
    return Verdict::Decoded;
}

}  // namespace kit
