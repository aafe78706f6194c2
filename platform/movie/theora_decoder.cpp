// Ogg Theora movies with libogg and libtheora; their Vorbis sound with libvorbis. Other streams
// in the file are ignored. Seeking reads the pages again from the start (cheap, nothing is
// decoded) and decodes from the last key frame before the target.
#include <theora/theoradec.h>
#include <vorbis/codec.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/files/open_file.h"
#include "platform/movie/colour_convert.h"
#include "platform/movie/movie_decoder.h"

namespace kit {

// Walks the beginning-of-stream pages in head. Each page is a 27-byte header followed by a segment
// table whose byte sum is the body length. The first packet of each page is checked for Theora's
// identification signature.
bool LooksLikeOggTheora(const std::vector<unsigned char>& head) {
    // The first pages of an Ogg file are the streams' first pages; look at each one's packet.
    std::size_t pos = 0;
    while (pos + 27 <= head.size() && std::memcmp(head.data() + pos, "OggS", 4) == 0) {
        if ((head[pos + 5] & 0x02) == 0) break;  // past the beginning-of-stream pages
        std::size_t segments = head[pos + 26];
        // The walk stops if the segment table runs past the bytes read.
        if (pos + 27 + segments > head.size()) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += head[pos + 27 + i];
        std::size_t packet = pos + 27 + segments;
        if (packet + 7 <= head.size() && std::memcmp(head.data() + packet, "\x80theora", 7) == 0) return true;
        // For example, a page with two segments of 255 and 30 bytes has a 285-byte body, so the
        // next page starts at pos + 27 + 2 + 285.
        pos = packet + body;
    }
    return false;
}

namespace {

// Holds a packet's bytes so the packet outlives the stream buffer it came from. Get points
// op.packet at the owned bytes each time, because the op copied from p still points at the
// stream's buffer.
struct PacketCopy {
    std::vector<unsigned char> data;
    ogg_packet op{};
    explicit PacketCopy(const ogg_packet& p) : data(p.packet, p.packet + p.bytes), op(p) {}
    ogg_packet& Get() {
        op.packet = data.data();
        return op;
    }
};

// Theora and Vorbis streams each begin with three header packets.
constexpr int kHeaderPacketsEach = 3;
// The headers of a real file lie in its first kilobytes; past this a file is refused instead of
// read through to its end.
constexpr long long kMaxHeaderBytes = 16LL << 20;
// Limits how much unread video data may build up in video_ while pages are read on for sound.
constexpr long kMaxWaitingVideoBytes = 8L << 20;

class TheoraDecoder : public MovieDecoder {
public:
    // Each stream state is cleared only if it was kept. A probe that was not kept has already been
    // cleared in ReadHeaders.
    ~TheoraDecoder() override {
        if (dec_ != nullptr) th_decode_free(dec_);
        if (setup_ != nullptr) th_setup_free(setup_);
        if (vorbisReady_) {
            vorbis_block_clear(&vb_);
            vorbis_dsp_clear(&vd_);
        }
        if (haveVideo_) ogg_stream_clear(&video_);
        if (haveAudio_) ogg_stream_clear(&audio_);
        vorbis_comment_clear(&vc_);
        vorbis_info_clear(&vi_);
        th_comment_clear(&tc_);
        th_info_clear(&ti_);
        ogg_sync_clear(&sync_);
        if (file_ != nullptr) std::fclose(file_);
    }

    // The info and comment structures are initialised first, because the destructor clears them
    // even when Open fails early.
    bool Open(const std::string& path, std::string& why) {
        ogg_sync_init(&sync_);
        th_info_init(&ti_);
        th_comment_init(&tc_);
        vorbis_info_init(&vi_);
        vorbis_comment_init(&vc_);
        converter_.SetMovieName(path);
        // file_ is owned by the decoder from here and closed in the destructor.
        file_ = OpenForReading(path.c_str(), &why).release();
        if (file_ == nullptr) return false;
        if (!ReadHeaders(why)) return false;
        // The shown picture must be non-empty and within the side limit, and the coded frame
        // within the pixel limits.
        if (ti_.pic_width == 0 || ti_.pic_height == 0 || ti_.pic_width > unsigned(kMaxMovieSide) ||
            ti_.pic_height > unsigned(kMaxMovieSide) ||
            (long long)ti_.frame_width * ti_.frame_height > kMaxMoviePixels) {
            why = "impossible picture size";
            return false;
        }
        if ((long long)ti_.frame_width * ti_.frame_height > kMaxMovieDecodePixels) {
            why = std::to_string(ti_.pic_width) + "x" + std::to_string(ti_.pic_height) + " is too large to decode";
            return false;
        }
        if (ti_.fps_numerator == 0 || ti_.fps_denominator == 0) {
            why = "no frame rate";
            return false;
        }
        // At 30000/1001 frames per second, for example, a frame lasts 1000 * 1001 / 30000, about
        // 33.37 ms.
        frameMs_ = 1000.0 * ti_.fps_denominator / ti_.fps_numerator;
        dec_ = th_decode_alloc(&ti_, setup_);
        if (dec_ == nullptr) {
            why = "the Theora decoder refused the stream";
            return false;
        }
        return true;
    }

    int Width() const override { return int(ti_.pic_width); }
    int Height() const override { return int(ti_.pic_height); }
    int AudioRate() const override { return vorbisReady_ ? int(vi_.rate) : 0; }
    double DurationMs() const override {
        // Both parts grow only as far as packets have been read. For example, lastFrame_ 249 at 40
        // ms gives 10000 ms.
        double video = lastFrame_ >= 0 ? (lastFrame_ + 1) * frameMs_ : 0.0;
        double audio = vorbisReady_ && lastSample_ > 0 ? lastSample_ * 1000.0 / vi_.rate : 0.0;
        return std::max(video, audio);
    }

    // Returns items roughly in movie order. Sound goes first when its position is not ahead of the
    // next frame's start. A step that finds no packet falls through to reading another page, and
    // End comes only once the file gives no more pages.
    Item Next() override {
        for (;;) {
            // For example, with sound at 500 ms and frameNo_ 12 at 40 ms, the frame starts at 480
            // ms, so video goes first.
            const bool audioFirst = vorbisReady_ && AudioMs() <= double(frameNo_) * frameMs_;
            if (audioFirst) {
                int r = AudioStep();
                if (r > 0) return Item::Audio;
                if (r == 0) continue;
                // The sound lies further on in the file: read on for it while the pictures
                // read meanwhile wait small and undecoded.
                if (video_.body_fill - video_.body_returned < kMaxWaitingVideoBytes && ReadPage()) continue;
            }
            int v = VideoStep();
            if (v > 0) return Item::Video;
            if (v == 0) continue;
            // When sound was not first, it still gets a turn before another page is read, so its
            // packets do not pile up.
            if (!audioFirst && vorbisReady_) {
                int r = AudioStep();
                if (r > 0) return Item::Audio;
                if (r == 0) continue;
            }
            if (!ReadPage()) {
                // Nothing left to read: whatever sound waits for a time stamp goes out now.
                if (FlushUnanchoredAudio()) return Item::Audio;
                return Item::End;
            }
        }
    }

    // Frames are timed by their count from the stream's start, not by page granules.
    double FrameStartMs() const override { return double(shownFrame_) * frameMs_; }
    double FrameDurationMs() const override { return frameMs_; }

    void ConvertFrameTo(std::uint8_t* bgra, int pitch, int width, int height) override {
        // The Theora pixel format picks the converter's planar format, and xs and ys give the
        // chroma planes' horizontal and vertical shift.
        int format = ti_.pixel_fmt == TH_PF_444   ? AV_PIX_FMT_YUV444P
                     : ti_.pixel_fmt == TH_PF_422 ? AV_PIX_FMT_YUV422P
                                                  : AV_PIX_FMT_YUV420P;
        int xs = ti_.pixel_fmt == TH_PF_444 ? 0 : 1;
        int ys = ti_.pixel_fmt == TH_PF_420 ? 1 : 0;
        const std::uint8_t* planes[4] = {};
        int strides[4] = {};
        for (int i = 0; i < 3; ++i) {
            // The picture offset is halved in the chroma planes along each subsampled axis. For
            // example, pic_x 6 in 4:2:0 starts chroma at 3.
            int ox = i == 0 ? int(ti_.pic_x) : int(ti_.pic_x) >> xs;
            int oy = i == 0 ? int(ti_.pic_y) : int(ti_.pic_y) >> ys;
            planes[i] = ycbcr_[i].data + std::ptrdiff_t(oy) * ycbcr_[i].stride + ox;
            strides[i] = ycbcr_[i].stride;
        }
        // Theora's two colour spaces share BT.601's matrix (they differ in primaries and gamma),
        // and its Y'CbCr is always limited range.
        const ColourTags tags{ti_.colorspace == TH_CS_UNSPECIFIED ? AVCOL_SPC_UNSPECIFIED : AVCOL_SPC_BT470BG,
                              AVCOL_RANGE_MPEG};
        converter_.Convert(planes, strides, format, Width(), Height(), tags, bgra, pitch, width, height);
    }

    const std::vector<float>& Samples(std::int64_t* firstFrame) const override {
        *firstFrame = outFirst_;
        return out_;
    }

    // Rewinds the file and reads pages from the start, counting video packets as frames. It keeps
    // the packets from the last key frame at or before the target frame. For sound, it keeps the
    // packets after the last one whose granule does not pass the target sample. VideoStep and
    // AudioStep replay these before the streams' own packets.
    bool Seek(double ms) override {
        if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
        ogg_sync_reset(&sync_);
        ogg_stream_reset(&video_);
        // After a reset the header packets come through the streams again, so that many are
        // skipped by count.
        videoHeaders_ = kHeaderPacketsEach;
        videoReplay_.clear();
        audioReplay_.clear();
        frameNo_ = 0;
        if (vorbisReady_) {
            ogg_stream_reset(&audio_);
            audioHeaders_ = kHeaderPacketsEach;
            vorbis_synthesis_restart(&vd_);
            anchored_ = false;
            pending_.clear();
            // Until a granule anchors the sound again, its position is taken as the target.
            lastAudioMs_ = std::max(ms, 0.0);
        }
        // For example, 1000 ms at 40 ms a frame gives target frame 25.
        const auto targetFrame = static_cast<std::int64_t>(std::floor(std::max(ms, 0.0) / frameMs_));
        // For example, 1000 ms at 44100 Hz gives sample 44100. Without sound this is 0, but
        // audioDone is already true then.
        const auto targetSample = static_cast<std::int64_t>(std::max(ms, 0.0) * (vorbisReady_ ? vi_.rate : 0) / 1000.0);

        bool videoDone = false;
        bool audioDone = !vorbisReady_;
        std::int64_t frame = 0;
        std::int64_t keyFrame = 0;
        std::deque<PacketCopy> video;
        std::deque<PacketCopy> audio;
        ogg_packet op;
        while (!videoDone || !audioDone) {
            while (!videoDone && ogg_stream_packetout(&video_, &op) > 0) {
                if (videoHeaders_ > 0) {
                    --videoHeaders_;
                    continue;
                }
                if (th_packet_iskeyframe(&op) == 1) {
                    // Decoding has to begin at a key frame, so earlier packets are no use.
                    video.clear();
                    keyFrame = frame;
                }
                video.emplace_back(op);
                if (frame == targetFrame) videoDone = true;
                lastFrame_ = std::max(lastFrame_, frame);
                ++frame;
            }
            while (!audioDone && ogg_stream_packetout(&audio_, &op) > 0) {
                if (audioHeaders_ > 0) {
                    --audioHeaders_;
                    continue;
                }
                // A page-ending packet at or before the target marks a point from which decoding
                // can restart, so the packets before it are dropped. The first packet past the
                // target ends the search.
                if (op.granulepos >= 0 && op.granulepos <= targetSample) audio.clear();  // decoding restarts after it
                audio.emplace_back(op);
                if (op.granulepos > targetSample) audioDone = true;
            }
            // If the file ends before the target, whatever was collected is replayed.
            if ((!videoDone || !audioDone) && !ReadPage()) break;
        }
        videoReplay_ = std::move(video);
        audioReplay_ = std::move(audio);
        // Numbering restarts at the key frame, so replayed packets get their own frame numbers.
        frameNo_ = keyFrame;
        // Nothing is shown until a frame has been decoded from the replay.
        haveImage_ = false;
        return true;
    }

private:
    // Before anchoring, the sound's place is the last known time.
    double AudioMs() const { return anchored_ ? audioNext_ * 1000.0 / vi_.rate : lastAudioMs_; }

    // Feeds one page to the stream with its serial number and returns true; pages of other streams
    // are read and ignored. Returns false only when the file has no more bytes.
    bool ReadPage() {
        ogg_page page;
        for (;;) {
            int r = ogg_sync_pageout(&sync_, &page);
            if (r == 1) {
                if (haveVideo_ && ogg_page_serialno(&page) == videoSerial_) ogg_stream_pagein(&video_, &page);
                if (haveAudio_ && ogg_page_serialno(&page) == audioSerial_) ogg_stream_pagein(&audio_, &page);
                return true;
            }
            if (r < 0) continue;  // skipped damaged bytes
            char* buf = ogg_sync_buffer(&sync_, 65536);
            std::size_t n = std::fread(buf, 1, 65536, file_);
            if (n == 0) return false;
            ogg_sync_wrote(&sync_, long(n));
        }
    }

    bool ReadHeaders(std::string& why) {
        int theoraHeaders = 0;
        int vorbisHeaders = 0;
        bool pastBos = false;
        long long bytesRead = 0;
        ogg_page page;
        ogg_packet op;
        // At most 4096 pages and about kMaxHeaderBytes are read. File reads do not count as pages.
        for (int pages = 0; pages < 4096 && bytesRead <= kMaxHeaderBytes; ++pages) {
            // Header packets waiting in the streams come first.
            while (haveVideo_ && theoraHeaders < kHeaderPacketsEach && ogg_stream_packetpeek(&video_, &op) > 0) {
                int r = th_decode_headerin(&ti_, &tc_, &setup_, &op);
                if (r < 0) {
                    why = "damaged Theora header";
                    return false;
                }
                // A result of 0 means a data packet, which is left in the stream for decoding.
                if (r == 0) break;  // a frame already: the headers were fewer than expected
                ogg_stream_packetout(&video_, &op);
                ++theoraHeaders;
            }
            while (haveAudio_ && vorbisHeaders < kHeaderPacketsEach && ogg_stream_packetpeek(&audio_, &op) > 0) {
                if (vorbis_synthesis_headerin(&vi_, &vc_, &op) != 0) {
                    // The pictures can still play without the sound.
                    ogg_stream_clear(&audio_);
                    haveAudio_ = false;
                    break;
                }
                ogg_stream_packetout(&audio_, &op);
                ++vorbisHeaders;
            }
            const bool videoReady = haveVideo_ && theoraHeaders >= kHeaderPacketsEach;
            const bool audioReady = !haveAudio_ || vorbisHeaders >= kHeaderPacketsEach;
            // Header reading ends once the beginning-of-stream pages are past and each kept stream
            // has all its headers.
            if (pastBos && videoReady && audioReady) break;
            if (pastBos && !haveVideo_) break;

            int r = ogg_sync_pageout(&sync_, &page);
            // Damaged bytes were skipped; the loop tries again.
            if (r < 0) continue;
            if (r == 0) {
                char* buf = ogg_sync_buffer(&sync_, 65536);
                std::size_t n = std::fread(buf, 1, 65536, file_);
                if (n == 0) break;
                ogg_sync_wrote(&sync_, long(n));
                bytesRead += static_cast<long long>(n);
                --pages;
                continue;
            }
            // Each beginning-of-stream page is probed with a stream of its own. The first Theora
            // stream and the first Vorbis stream are kept, and the rest are ignored.
            if (ogg_page_bos(&page) && !pastBos) {
                ogg_stream_state probe;
                ogg_stream_init(&probe, ogg_page_serialno(&page));
                ogg_stream_pagein(&probe, &page);
                bool kept = false;
                if (ogg_stream_packetpeek(&probe, &op) > 0) {
                    if (!haveVideo_ && th_decode_headerin(&ti_, &tc_, &setup_, &op) > 0) {
                        ogg_stream_packetout(&probe, &op);
                        // The probe's state, buffers included, passes to video_ and is cleared
                        // only through it.
                        std::memcpy(&video_, &probe, sizeof probe);
                        videoSerial_ = ogg_page_serialno(&page);
                        haveVideo_ = kept = true;
                        // The identification header was consumed here, so one of the three is
                        // done.
                        theoraHeaders = 1;
                    } else if (!haveAudio_ && vorbis_synthesis_idheader(&op) == 1 &&
                               vorbis_synthesis_headerin(&vi_, &vc_, &op) == 0) {
                        ogg_stream_packetout(&probe, &op);
                        std::memcpy(&audio_, &probe, sizeof probe);
                        audioSerial_ = ogg_page_serialno(&page);
                        haveAudio_ = kept = true;
                        vorbisHeaders = 1;
                    }
                }
                if (!kept) ogg_stream_clear(&probe);
                continue;
            }
            // Any other page shows that the beginning-of-stream pages are over.
            pastBos = true;
            if (haveVideo_ && ogg_page_serialno(&page) == videoSerial_) ogg_stream_pagein(&video_, &page);
            if (haveAudio_ && ogg_page_serialno(&page) == audioSerial_) ogg_stream_pagein(&audio_, &page);
        }
        if (!haveVideo_) {
            why = "no video stream (no Theora in the Ogg file)";
            return false;
        }
        if (theoraHeaders < kHeaderPacketsEach) {
            why = bytesRead > kMaxHeaderBytes ? "no complete Theora headers in the first 16 MB"
                                              : "incomplete Theora headers";
            return false;
        }
        // Sound is used only with complete headers and a rate above 0 and at most 384000.
        // Otherwise the movie plays silent.
        if (haveAudio_ && vorbisHeaders >= kHeaderPacketsEach && vi_.rate > 0 && vi_.rate <= 384000 &&
            vi_.channels > 0) {
            vorbisReady_ = vorbis_synthesis_init(&vd_, &vi_) == 0;
            if (vorbisReady_) vorbis_block_init(&vd_, &vb_);
        }
        if (haveAudio_ && !vorbisReady_) {
            ogg_stream_clear(&audio_);  // nobody would take its packets out
            haveAudio_ = false;
        }
        return true;
    }

    // 1: a frame to show; 0: a packet went by without one; -1: no packet waiting.
    int VideoStep() {
        ogg_packet op;
        PacketCopy* replay = nullptr;
        // After a seek, the saved packets come before the stream's own.
        if (!videoReplay_.empty()) {
            replay = &videoReplay_.front();
            op = replay->Get();
        } else if (ogg_stream_packetout(&video_, &op) <= 0) {
            return -1;
        }
        if (videoHeaders_ > 0) {
            --videoHeaders_;
            if (replay != nullptr) videoReplay_.pop_front();
            return 0;
        }
        // frameNo_ advances for every data packet, even a damaged one, so frame times follow the
        // packet count.
        int r = th_decode_packetin(dec_, &op, nullptr);
        if (replay != nullptr) videoReplay_.pop_front();
        const std::int64_t frame = frameNo_++;
        lastFrame_ = std::max(lastFrame_, frame);
        // Any non-zero result leaves ycbcr_ as it was, so once an image exists the previous one is
        // shown again under this frame's number.
        if (r == 0 && th_decode_ycbcr_out(dec_, ycbcr_) == 0) haveImage_ = true;
        if (!haveImage_) return 0;  // damaged, or no key frame yet: nothing to show
        shownFrame_ = frame;
        return 1;
    }

    // 1: sound with a known place is ready; 0: a packet went by; -1: no packet waiting.
    int AudioStep() {
        ogg_packet op;
        PacketCopy* replay = nullptr;
        if (!audioReplay_.empty()) {
            replay = &audioReplay_.front();
            op = replay->Get();
        } else if (ogg_stream_packetout(&audio_, &op) <= 0) {
            return -1;
        }
        if (audioHeaders_ > 0) {
            --audioHeaders_;
            if (replay != nullptr) audioReplay_.pop_front();
            return 0;
        }
        // A packet that fails to synthesise adds no samples but still counts for its granule.
        if (vorbis_synthesis(&vb_, &op) == 0) vorbis_synthesis_blockin(&vd_, &vb_);
        const ogg_int64_t granule = op.granulepos;
        if (replay != nullptr) audioReplay_.pop_front();
        float** pcm = nullptr;
        int n;
        while ((n = vorbis_synthesis_pcmout(&vd_, &pcm)) > 0) {
            const float* left = pcm[0];
            // Mono sound is duplicated to both sides, and only the first two channels of wider
            // sound are used.
            const float* right = pcm[vi_.channels > 1 ? 1 : 0];
            for (int i = 0; i < n; ++i) {
                pending_.push_back(left[i]);
                pending_.push_back(right[i]);
            }
            vorbis_synthesis_read(&vd_, n);
        }
        const auto pendingFrames = std::int64_t(pending_.size() / 2);
        // A granule of -1 marks a packet that does not end a page, and granules past
        // kMaxSoundFrame are damaged; neither moves the anchor.
        if (granule >= 0 && granule <= kMaxSoundFrame) {
            // The packet that ends a page tells where its last sample lies.
            if (!anchored_) {
                // The granule is the last pending sample's end. For example, granule 48000 with
                // 1024 pending frames anchors at 46976.
                audioNext_ = granule - pendingFrames;
                anchored_ = true;
            }
            lastSample_ = std::max<std::int64_t>(lastSample_, granule);
        }
        // Until the first usable granule, decoded sound accumulates in pending_.
        if (!anchored_ || pendingFrames == 0) return 0;
        return Emit() ? 1 : 0;
    }

    // Moves pending_ to out_ stamped at audioNext_ and advances audioNext_ past it. Returns false
    // when nothing is left to play.
    bool Emit() {
        out_.swap(pending_);
        pending_.clear();
        outFirst_ = audioNext_;
        audioNext_ += std::int64_t(out_.size() / 2);
        lastAudioMs_ = audioNext_ * 1000.0 / vi_.rate;
        if (outFirst_ < 0) {
            // Samples before the stream's start are not played.
            auto skip = std::min<std::int64_t>(-outFirst_, std::int64_t(out_.size() / 2));
            // For example, outFirst_ -300 with 1024 frames skips 300, leaving 724 frames from 0.
            out_.erase(out_.begin(), out_.begin() + 2 * skip);
            outFirst_ += skip;
        }
        return !out_.empty();
    }

    bool FlushUnanchoredAudio() {
        if (!vorbisReady_ || pending_.empty()) return false;
        if (!anchored_) {
            // Sound that never got a granule is placed at the last known time.
            audioNext_ = static_cast<std::int64_t>(lastAudioMs_ * vi_.rate / 1000.0);
            anchored_ = true;
        }
        return Emit();
    }

    std::FILE* file_ = nullptr;
    ogg_sync_state sync_{};
    ogg_stream_state video_{};
    ogg_stream_state audio_{};
    bool haveVideo_ = false;
    bool haveAudio_ = false;
    int videoSerial_ = 0;
    int audioSerial_ = 0;
    th_info ti_{};
    th_comment tc_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* dec_ = nullptr;
    vorbis_info vi_{};
    vorbis_comment vc_{};
    vorbis_dsp_state vd_{};
    vorbis_block vb_{};
    bool vorbisReady_ = false;
    int videoHeaders_ = 0;  // header packets still to skip after a seek
    int audioHeaders_ = 0;

    double frameMs_ = 40.0;
    std::int64_t frameNo_ = 0;     // the next video packet's frame
    std::int64_t shownFrame_ = 0;  // the frame that Next() gave last
    // Stays -1 until a frame is counted, so DurationMs gives 0 for the pictures.
    std::int64_t lastFrame_ = -1;
    bool haveImage_ = false;
    th_ycbcr_buffer ycbcr_{};
    ColourConverter converter_;

    // Whether audioNext_ is tied to a granule since the start or the last seek.
    bool anchored_ = false;
    std::int64_t audioNext_ = 0;
    std::int64_t lastSample_ = 0;
    // The sound's position in ms, kept when audioNext_ cannot be used.
    double lastAudioMs_ = 0.0;
    std::vector<float> pending_;
    std::vector<float> out_;
    std::int64_t outFirst_ = 0;

    // Packets Seek collected, replayed in order before reading from the streams.
    std::deque<PacketCopy> videoReplay_;
    std::deque<PacketCopy> audioReplay_;
};

}  // namespace

std::unique_ptr<MovieDecoder> OpenTheoraMovie(const std::string& path, std::string& why) {
    auto decoder = std::make_unique<TheoraDecoder>();
    // A failed Open leaves why set, and the destructor releases whatever was already set up.
    if (!decoder->Open(path, why)) return nullptr;
    return decoder;
}

}  // namespace kit
