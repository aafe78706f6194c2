// Movies in every other format, through FFmpeg: the best video stream and the sound that goes
// with it.
extern "C" {
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/core/kit_state.h"
#include "platform/movie/colour_convert.h"
#include "platform/movie/movie_decoder.h"
#include "platform/sound/ffmpeg_open.h"

namespace kit {
namespace {

// swr_free takes a pointer's address and clears only this local copy, which is what the unique_ptr
// deleter needs.
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// A damaged file may reject every packet; after this many in a row it counts as ended.
constexpr int kMaxFailuresInRow = 500;
// 8 MiB of held-back picture packets; beyond this, pictures are decoded again even while sound
// lags.
constexpr long long kMaxWaitingBytes = 8LL << 20;

// The picture's decoder, set to refuse pictures larger than a decoder may hold, on the way too
// (a stream may change its size after its header).
CodecPtr OpenVideoDecoder(const AVStream* stream, std::string& why) {
    const AVCodecParameters* par = stream->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (codec == nullptr) {
        why = std::string("no decoder for ") + avcodec_get_name(par->codec_id);
        return nullptr;
    }
    // The product is formed in long long so that two large stated sides cannot overflow int before
    // the check.
    if ((long long)par->width * par->height > kMaxMovieDecodePixels) {
        why = std::to_string(par->width) + "x" + std::to_string(par->height) + " is too large to decode";
        return nullptr;
    }
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0) {
        why = "decoder set-up failed";
        return nullptr;
    }
    ctx->thread_count = 0;  // as many as FFmpeg finds useful
    // Decoded timestamps are then in the stream's time base, which ReceiveVideo converts with.
    ctx->pkt_timebase = stream->time_base;
    ctx->max_pixels = kMaxMovieDecodePixels;
    const int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        why = std::string("decoder ") + codec->name + " refused the stream (" + AvErrorText(rc) + ")";
        return nullptr;
    }
    return ctx;
}

// Open must succeed before any other call: it sets fmt_, vctx_ and the frame and packet buffers,
// which later methods use unchecked. Next decodes until a picture or a block of sound is ready.
// FrameStartMs, FrameDurationMs and ConvertFrameTo then read frame_, and Samples reads samples_,
// as that Next left them. Seek resets the reading state so that Next carries on from the new
// place.
class FfmpegDecoder : public MovieDecoder {
public:
    FfmpegDecoder() = default;
    // swrLayout_ may hold a layout copied from a frame, which must be uninitialised explicitly.
    ~FfmpegDecoder() override { av_channel_layout_uninit(&swrLayout_); }
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    bool Open(const std::string& path, std::string& why) {
        path_ = path;
        converter_.SetMovieName(path);
        fmt_ = OpenFfmpegInput(path, why, kMaxMovieDecodePixels);
        if (!fmt_) return false;
        video_ = av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // A stream that is only an attached cover picture is no movie and is rejected like a
        // missing one.
        if (video_ >= 0 && (fmt_->streams[video_]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) video_ = -1;
        if (video_ < 0) {
            why = "no video stream";
            return false;
        }
        AVStream* vs = fmt_->streams[video_];
        // The size the file states, whatever size it is decoded at.
        width_ = vs->codecpar->width;
        height_ = vs->codecpar->height;
        if (width_ <= 0 || height_ <= 0) {
            // The probe decodes no picture too large to decode, and then knows no size.
            why = "no picture size it can decode (none stated, or too large to decode)";
            return false;
        }
        if (width_ > kMaxMovieSide || height_ > kMaxMovieSide || (long long)width_ * height_ > kMaxMoviePixels) {
            why = "impossible picture size";
            return false;
        }
        vctx_ = OpenVideoDecoder(vs, why);
        if (!vctx_) return false;
        // The average rate is used, or the base rate when the average is unknown; 30000/1001 gives
        // about 33.37 ms. No rate, or a length outside 0.5 to 10000 ms, falls back to 40 ms.
        AVRational fps = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
        frameMs_ = fps.num > 0 && fps.den > 0 ? 1000.0 * fps.den / fps.num : 40.0;
        if (!(frameMs_ > 0.5 && frameMs_ < 10000.0)) frameMs_ = 40.0;
        // Kept in AV_TIME_BASE microseconds; ToMs subtracts it so the movie's first picture lands
        // near 0 ms.
        origin_ = fmt_->start_time != AV_NOPTS_VALUE ? fmt_->start_time : 0;

        // Giving video_ as the related stream makes FFmpeg prefer sound that goes with the chosen
        // pictures.
        audio_ = av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_AUDIO, -1, video_, nullptr, 0);
        if (audio_ >= 0) {
            std::string ignored;
            actx_ = OpenStreamDecoder(fmt_->streams[audio_], 1, ignored);
            // A sound rate of 0 or above 384000 Hz counts as no sound.
            if (!actx_ || actx_->sample_rate <= 0 || actx_->sample_rate > 384000) {
                actx_.reset();  // the pictures play without the sound
                audio_ = -1;
            }
        }
        // rate_ stays 0 without sound; SoundMs divides by it only once nextSample_ is set, which
        // happens only when sound converts.
        rate_ = actx_ ? actx_->sample_rate : 0;
        frame_.reset(av_frame_alloc());
        aframe_.reset(av_frame_alloc());
        pkt_.reset(av_packet_alloc());
        return true;
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int AudioRate() const override { return rate_; }
    // The format's duration is in microseconds, so dividing by 1000 gives ms; 0 means unknown.
    double DurationMs() const override { return fmt_ && fmt_->duration > 0 ? fmt_->duration / 1000.0 : 0.0; }

    Item Next() override {
        for (;;) {
            // Decoded output is drained before anything more is read, pictures first, so nothing
            // already decoded waits behind new packets.
            if (ReceiveVideo()) return Item::Video;
            if (ReceiveAudio()) return Item::Audio;
            // While the sound lags behind the pictures, read on for it and let the pictures'
            // packets wait undecoded (files are not always interleaved closely).
            const bool wantSound =
                actx_ && !readEnded_ && SoundMs() <= lastVideoEnd_ && waitingBytes_ < kMaxWaitingBytes;
            // Once sound is no longer wanted (it has caught up, the cap is reached, or reading
            // ended), held picture packets are fed oldest first, one per pass, draining the
            // decoder between them.
            if (!wantSound && !waiting_.empty()) {
                PacketPtr p = std::move(waiting_.front());
                waiting_.pop_front();
                waitingBytes_ -= p->size;
                Send(vctx_.get(), p.get());
                continue;
            }
            // Held packets are all fed before this point, because readEnded_ makes wantSound
            // false. The picture decoder is then flushed once, and End follows when neither
            // decoder has anything left.
            if (readEnded_) {
                if (videoFlushed_) return Item::End;
                avcodec_send_packet(vctx_.get(), nullptr);  // let the decoder give what it holds
                videoFlushed_ = true;
                continue;
            }
            if (ReadPacket(fmt_.get(), pkt_.get()) < 0) {
                readEnded_ = true;  // the end, or an unreadable rest
                if (BudgetExceeded(fmt_.get()))
                    Log("Movie reading stopped: %s (%s)", path_.c_str(), BudgetText().c_str());
                // Sound packets are never held back, so the sound decoder is flushed as soon as
                // reading ends.
                if (actx_) avcodec_send_packet(actx_.get(), nullptr);
                continue;
            }
            if (pkt_->stream_index == video_) {
                // While any packets wait, new picture packets queue behind them so none overtakes
                // an earlier one; the clone outlives the unref below.
                if (wantSound || !waiting_.empty()) {
                    waitingBytes_ += pkt_->size;
                    waiting_.emplace_back(av_packet_clone(pkt_.get()));
                } else {
                    Send(vctx_.get(), pkt_.get());
                }
            } else if (pkt_->stream_index == audio_) {
                Send(actx_.get(), pkt_.get());
            }
            av_packet_unref(pkt_.get());
        }
    }

    double FrameStartMs() const override { return frameStart_; }
    double FrameDurationMs() const override { return frameDur_; }

    void ConvertFrameTo(std::uint8_t* bgra, int pitch, int width, int height) override {
        // Tags are taken from each decoded frame, so a mid-stream change of tags is honoured.
        const ColourTags tags{frame_->colorspace, frame_->color_range};
        converter_.Convert(frame_->data, frame_->linesize, frame_->format, frame_->width, frame_->height, tags, bgra,
                           pitch, width, height);
    }

    const std::vector<float>& Samples(std::int64_t* firstFrame) const override {
        *firstFrame = samplesFirst_;
        return samples_;
    }

    bool Seek(double ms) override {
        // The target is in microseconds from the file's start; for example, 2500 ms with an origin
        // of 1000000 gives 3500000. Stream -1 means AV_TIME_BASE units.
        const std::int64_t ts = origin_ + static_cast<std::int64_t>(std::max(ms, 0.0) * 1000.0);
        bool ok = av_seek_frame(fmt_.get(), -1, ts, AVSEEK_FLAG_BACKWARD) >= 0 ||
                  avformat_seek_file(fmt_.get(), -1, INT64_MIN, ts, ts, 0) >= 0;
        if (!ok) {
            // Some files cannot seek: read them again from the start.
            std::string why;
            FormatPtr again = OpenFfmpegInput(path_, why, kMaxMovieDecodePixels);
            // Only the stream count is compared, keeping video_ and audio_ in range; on a mismatch
            // the old input stays and the seek fails.
            if (!again || again->nb_streams != fmt_->nb_streams) return false;
            fmt_ = std::move(again);
        }
        // Everything from before the seek is dropped. lastVideoEnd_ becomes the target so that an
        // unstamped first picture starts there, and nextSample_ = -1 makes the next sound block
        // take its stamp afresh.
        avcodec_flush_buffers(vctx_.get());
        if (actx_) avcodec_flush_buffers(actx_.get());
        swr_.reset();
        waiting_.clear();
        waitingBytes_ = 0;
        readEnded_ = false;
        videoFlushed_ = false;
        failures_ = 0;
        lastVideoEnd_ = std::max(ms, 0.0);
        nextSample_ = -1;
        return true;
    }

private:
    // Movie time reached by the sound, in ms; 0 before any sound has been converted.
    double SoundMs() const { return nextSample_ >= 0 ? nextSample_ * 1000.0 / rate_ : 0.0; }

    void Send(AVCodecContext* ctx, const AVPacket* packet) {
        // The failure count is shared by both decoders and reset by any accepted packet; 501
        // rejections in a row end reading.
        if (avcodec_send_packet(ctx, packet) < 0) {
            if (++failures_ > kMaxFailuresInRow) readEnded_ = true;
        } else {
            failures_ = 0;
        }
    }

    double ToMs(std::int64_t ts, AVRational tb) const {
        // The timestamp times the time base gives seconds, then ms, less the origin; 90000 in
        // 1/90000 with origin 0 gives 1000 ms.
        return (double(ts) * tb.num / tb.den) * 1000.0 - origin_ / 1000.0;
    }

    bool ReceiveVideo() {
        // Any nonzero result, whether it means more input is needed or the stream ended, means no
        // picture this time.
        if (avcodec_receive_frame(vctx_.get(), frame_.get()) != 0) return false;
        const AVRational tb = fmt_->streams[video_]->time_base;
        const std::int64_t ts = frame_->best_effort_timestamp;
        frameStart_ = ts != AV_NOPTS_VALUE ? ToMs(ts, tb) : lastVideoEnd_;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 2, 100)
        const std::int64_t dur = frame_->duration;
#else
        const std::int64_t dur = frame_->pkt_duration;
#endif
        // The frame's own duration is used when it has one; otherwise the stream's nominal frame
        // length.
        frameDur_ = dur > 0 ? double(dur) * tb.num / tb.den * 1000.0 : frameMs_;
        lastVideoEnd_ = frameStart_ + frameDur_;
        // A frame without a size still advances the timing but is not reported, so Next reads on.
        return frame_->width > 0 && frame_->height > 0;
    }

    bool ReceiveAudio() {
        if (!actx_) return false;
        // A frame that fails to convert is discarded and the next one tried.
        while (avcodec_receive_frame(actx_.get(), aframe_.get()) == 0) {
            bool got = ConvertAudio();
            av_frame_unref(aframe_.get());
            if (got) return true;
        }
        return false;
    }

    bool ConvertAudio() {
        AVFrame* f = aframe_.get();
        // The resampler changes only layout and sample format, keeping rate_, so frames at another
        // rate are dropped.
        if (f->nb_samples <= 0 || f->sample_rate != rate_) return false;
        // The resampler is rebuilt when the format or layout changes; its output is always
        // interleaved stereo float.
        if (!swr_ || f->format != swrFormat_ || av_channel_layout_compare(&f->ch_layout, &swrLayout_) != 0) {
            AVChannelLayout stereo;
            av_channel_layout_default(&stereo, 2);
            SwrContext* s = nullptr;
            if (swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_FLT, rate_, const_cast<AVChannelLayout*>(&f->ch_layout),
                                    static_cast<AVSampleFormat>(f->format), rate_, 0, nullptr) < 0 ||
                swr_init(s) < 0) {
                swr_free(&s);
                return false;
            }
            swr_.reset(s);
            swrFormat_ = f->format;
            av_channel_layout_uninit(&swrLayout_);
            av_channel_layout_copy(&swrLayout_, &f->ch_layout);
        }
        // There is room for 64 frames beyond the input, for what swresample may still hold, two
        // floats per frame.
        samples_.resize(std::size_t(f->nb_samples + 64) * 2);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples_.data())};
        int n = swr_convert(swr_.get(), out, f->nb_samples + 64, const_cast<const std::uint8_t**>(f->extended_data),
                            f->nb_samples);
        if (n <= 0) return false;
        samples_.resize(std::size_t(n) * 2);
        const std::int64_t ts = f->best_effort_timestamp;
        // The stamp becomes a sample index at rate_: 1500 ms at 48000 Hz gives 72000. NAN fails
        // the range test below, since comparisons with NaN are false.
        const double stamped = ts != AV_NOPTS_VALUE ? ToMs(ts, fmt_->streams[audio_]->time_base) * rate_ / 1000.0 : NAN;
        if (std::fabs(stamped) < double(kMaxSoundFrame)) {
            const std::int64_t at = std::llround(stamped);
            // Keep the sound seamless unless the stamps say it jumped.
            if (nextSample_ < 0 || std::llabs(at - nextSample_) > rate_ / 20) nextSample_ = at;
        } else if (nextSample_ < 0) {
            const double max = double(kMaxSoundFrame);
            nextSample_ = std::llround(std::clamp(lastVideoEnd_ * rate_ / 1000.0, 0.0, max));
        }
        samplesFirst_ = nextSample_;
        nextSample_ += n;
        return true;
    }

    std::string path_;
    FormatPtr fmt_;
    int video_ = -1;
    int audio_ = -1;
    CodecPtr vctx_;
    CodecPtr actx_;
    FramePtr frame_;
    FramePtr aframe_;
    PacketPtr pkt_;
    int width_ = 0;
    int height_ = 0;
    int rate_ = 0;
    double frameMs_ = 40.0;
    std::int64_t origin_ = 0;  // the file's start time, in microseconds
    bool readEnded_ = false;
    bool videoFlushed_ = false;
    std::deque<PacketPtr> waiting_;  // picture packets read ahead while looking for sound
    long long waitingBytes_ = 0;
    int failures_ = 0;
    double frameStart_ = 0.0;
    double frameDur_ = 0.0;
    double lastVideoEnd_ = 0.0;
    ColourConverter converter_;
    std::unique_ptr<SwrContext, SwrFree> swr_;
    int swrFormat_ = -1;
    AVChannelLayout swrLayout_{};
    std::vector<float> samples_;
    std::int64_t samplesFirst_ = 0;
    std::int64_t nextSample_ = -1;
};

}  // namespace

// Null with `why` set when the file is not a playable movie.
std::unique_ptr<MovieDecoder> OpenFfmpegMovie(const std::string& path, std::string& why) {
    auto decoder = std::make_unique<FfmpegDecoder>();
    if (!decoder->Open(path, why)) return nullptr;
    return decoder;
}

}  // namespace kit
