#include "platform/sound/ffmpeg_open.h"

namespace kit {

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

FormatPtr OpenFfmpegInput(const std::string& path, std::string& why) {
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    // "file:" keeps a name with a colon in it from being taken for another protocol.
    int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        why = "FFmpeg cannot read it (" + AvErrorText(rc) + ")";
        return nullptr;
    }
    FormatPtr fmt(raw);
    rc = avformat_find_stream_info(fmt.get(), nullptr);
    if (rc < 0) {
        why = "FFmpeg finds no streams (" + AvErrorText(rc) + ")";
        return nullptr;
    }
    return fmt;
}

CodecPtr OpenStreamDecoder(const AVStream* stream, int threads, std::string& why) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        why = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        why = "decoder set-up failed";
        return nullptr;
    }
    ctx->thread_count = threads;
    ctx->pkt_timebase = stream->time_base;
    int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        why = std::string("decoder ") + codec->name + " refused the stream (" + AvErrorText(rc) + ")";
        return nullptr;
    }
    return ctx;
}

}  // namespace kit
