// FFmpeg on local files only: the file protocol, no console chatter, owned contexts.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>
#include <string>

namespace kit {

struct FormatCloser {
    void operator()(AVFormatContext* c) const;
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// What FFmpeg may read of a file: the probe and the stream analysis are bounded, and reading
// stops once this many bytes pass without a packet coming out (a file of zeros after one frame
// would otherwise be read and buffered whole).
constexpr std::int64_t kMaxBytesWithoutPacket = 16LL << 20;
constexpr int kFormatProbeBytes = 1 << 20;
constexpr std::int64_t kProbeBytes = 4LL << 20;
constexpr std::int64_t kAnalyseMicroseconds = 5LL * AV_TIME_BASE;

// Opens and probes a file within those limits; null with a reason when FFmpeg cannot read it.
// With `maxPixels`, the probe decodes no picture larger than that.
FormatPtr OpenFfmpegInput(const std::string& path, std::string& why, std::int64_t maxPixels = 0);
// av_read_frame within the byte budget; after a failure, BudgetExceeded tells whether the budget
// ended the reading.
int ReadPacket(AVFormatContext* fmt, AVPacket* packet);
bool BudgetExceeded(const AVFormatContext* fmt);
std::string BudgetText();
// Opens the decoder of a stream; threads 0 lets FFmpeg choose.
CodecPtr OpenStreamDecoder(const AVStream* stream, int threads, std::string& why);
std::string AvErrorText(int code);

}  // namespace kit
