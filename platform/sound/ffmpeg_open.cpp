/*
 * Opens local files through FFmpeg with bounded probing and a per-context read budget, and opens
 * the decoder for a stream. Each format context gets its own ReadBudget, attached as the data of
 * its interrupt callback. OverBudget trips the budget once more than kMaxBytesWithoutPacket bytes
 * have been read since the mark. ReadPacket moves the mark before each read, and BudgetExceeded
 * reports a trip afterwards. FormatCloser deletes the budget together with the context, and every
 * failure returns null with a reason in `why`.
 */
#include "platform/sound/ffmpeg_open.h"

#include <vector>

#include "platform/files/open_file.h"

namespace kit {

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

namespace {

// Rides on the format context as its interrupt callback's data; FFmpeg asks it before each read.
struct ReadBudget {
    AVFormatContext* fmt = nullptr;
    std::int64_t mark = 0;  // bytes read when the last packet came out
    bool exceeded = false;
};

// Once tripped, the budget stays tripped, so FFmpeg aborts every later read on this context.
// Example: with the mark at 1 MB and 18 MB read, 17 MB is over the 16 MB limit.
int OverBudget(void* opaque) {
    auto* budget = static_cast<ReadBudget*>(opaque);
    const AVIOContext* pb = budget->fmt->pb;
    if (pb != nullptr && pb->bytes_read - budget->mark > kMaxBytesWithoutPacket) budget->exceeded = true;
    return budget->exceeded ? 1 : 0;
}

ReadBudget* BudgetOf(const AVFormatContext* fmt) { return static_cast<ReadBudget*>(fmt->interrupt_callback.opaque); }

}  // namespace

// The budget pointer is read before closing, because avformat_close_input frees the context that
// holds it.
void FormatCloser::operator()(AVFormatContext* c) const {
    ReadBudget* budget = BudgetOf(c);
    avformat_close_input(&c);
    delete budget;
}

std::string BudgetText() {
    // Shifting by 20 bits turns bytes into whole megabytes: 16 MB here.
    return "more than " + std::to_string(kMaxBytesWithoutPacket >> 20) + " MB read without a packet";
}

FormatPtr OpenFfmpegInput(const std::string& path, std::string& why, std::int64_t maxPixels) {
    // FFmpeg opens by name and would wait in open() for a FIFO's writer.
    if (!IsRegularFile(path, &why)) return nullptr;
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        why = "out of memory";
        return nullptr;
    }
    // From here the context owns the budget: FormatCloser frees it once the context is wrapped,
    // and the code below frees it by hand when opening fails.
    auto* budget = new ReadBudget{raw};
    raw->interrupt_callback = {OverBudget, budget};
    raw->probesize = kProbeBytes;
    raw->format_probesize = kFormatProbeBytes;
    raw->max_analyze_duration = kAnalyseMicroseconds;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // "file:" keeps a name with a colon in it from being taken for another protocol.
    int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // FFmpeg freed the context.
        why = budget->exceeded ? BudgetText() : "FFmpeg cannot read it (" + AvErrorText(rc) + ")";
        // FFmpeg freed only the context, so the budget is deleted here.
        delete budget;
        return nullptr;
    }
    FormatPtr fmt(raw);
    // Holds one option dictionary per stream. With no streams, null is passed instead of an empty
    // array's data.
    std::vector<AVDictionary*> streamOptions(fmt->nb_streams, nullptr);
    if (maxPixels > 0) {
        for (AVDictionary*& o : streamOptions) av_dict_set_int(&o, "max_pixels", maxPixels, 0);
    }
    rc = avformat_find_stream_info(fmt.get(), streamOptions.empty() ? nullptr : streamOptions.data());
    for (AVDictionary*& o : streamOptions) av_dict_free(&o);
    // A tripped budget is checked before rc, so its reason wins over FFmpeg's error text.
    if (budget->exceeded) {
        why = BudgetText();
        return nullptr;
    }
    if (rc < 0) {
        why = "FFmpeg finds no streams (" + AvErrorText(rc) + ")";
        return nullptr;
    }
    return fmt;
}

int ReadPacket(AVFormatContext* fmt, AVPacket* packet) {
    ReadBudget* budget = BudgetOf(fmt);
    // The mark moves only while the budget holds, so a tripped budget keeps refusing reads. A
    // context without a budget reads without limit.
    if (budget != nullptr && !budget->exceeded && fmt->pb != nullptr) budget->mark = fmt->pb->bytes_read;
    return av_read_frame(fmt, packet);
}

bool BudgetExceeded(const AVFormatContext* fmt) {
    const ReadBudget* budget = BudgetOf(fmt);
    return budget != nullptr && budget->exceeded;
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
