// FFmpeg on local files only: the file protocol, no console chatter, owned contexts.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>

namespace kit {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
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

// Opens and probes a file; null with a reason when FFmpeg cannot read it.
FormatPtr OpenFfmpegInput(const std::string& path, std::string& why);
// Opens the decoder of a stream; threads 0 lets FFmpeg choose.
CodecPtr OpenStreamDecoder(const AVStream* stream, int threads, std::string& why);
std::string AvErrorText(int code);

}  // namespace kit
