// RIFF WAVE: integer PCM of 8, 16, 24 and 32 bits and float of 32 and 64 bits, any rate.
// Other codings inside a WAVE file are left to FFmpeg.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/open_file.h"
#include "platform/sound/sound_decode.h"

namespace kit {
namespace {

// Reads a little-endian 32-bit value. The top byte is widened to unsigned before its shift, so a
// byte of 0x80 or more does not land in the sign bit of int.
std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Fields read from the fmt chunk. Tag 1 is integer PCM and tag 3 is float; for the extensible
// format (0xFFFE), DecodeWav puts the sub-format's code in tag.
struct Format {
    int tag = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Integer samples keep their top 16 bits exactly; float is scaled and clamped.
std::int16_t SampleAt(const unsigned char* p, const Format& f) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return FloatToS16(v);
        }
        double v;
        std::memcpy(&v, p, 8);
        return FloatToS16(static_cast<float>(v));
    }
    switch (f.bits) {
        case 8:
            // 8-bit WAVE samples are unsigned around 128: byte 0 gives -32768, 128 gives 0, and
            // 255 gives 32512.
            return static_cast<std::int16_t>((int(p[0]) - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(U16(p));
        case 24:
            // 24-bit samples are little-endian, so bytes 1 and 2 hold the top 16 bits and the low
            // byte is dropped.
            return static_cast<std::int16_t>(U16(p + 1));
        default:
            // Only 32-bit integers reach this case, because DecodeWav accepts no other size; bytes
            // 2 and 3 are their top half.
            return static_cast<std::int16_t>(U16(p + 2));
    }
}

}  // namespace

// Only the RIFF and WAVE tags are compared; the RIFF size in bytes 4 to 7 is never checked.
bool LooksLikeWav(const std::uint8_t* head, std::size_t size) {
    return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

Verdict DecodeWav(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why) {
    OpenFile file = OpenForReading(path.c_str());
    struct stat st {};
    if (!file || fstat(fileno(file.get()), &st) != 0) {
        why = "cannot be read";
        return Verdict::Failed;
    }
    const long long fileSize = st.st_size;
    // Chunks begin after the 12-byte RIFF header.
    long long pos = 12;
    Format fmt;
    bool haveFormat = false;
    std::uint32_t declared = 0;  // the data chunk's own size; may be a placeholder
    // Real files have a handful of chunks before their samples; a file of zeros after its header
    // would otherwise be walked 8 bytes at a time.
    constexpr int kMaxChunks = 1024;
    for (int chunks = 0;; ++chunks) {
        if (chunks == kMaxChunks) {
            why = "no sample data in the first " + std::to_string(kMaxChunks) + " chunks";
            return Verdict::Failed;
        }
        unsigned char chunk[8];
        // Each chunk is sought afresh from pos, so a fmt read that stopped short of the chunk's
        // end does not shift the walk.
        if (fseeko(file.get(), pos, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file.get()) != 8) {
            why = haveFormat ? "no sample data (data chunk missing)" : "no format chunk";
            return Verdict::Failed;
        }
        // The size counts neither the 8-byte header nor the pad byte that follows an odd-sized
        // chunk.
        std::uint32_t size = U32(chunk + 4);
        pos += 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char f[40] = {};
            // At most 40 bytes are read, which reaches the sub-format code at offset 24. Fewer
            // than 16 bytes means the basic fields are missing. A later fmt chunk overwrites an
            // earlier one.
            if (size < 16 || std::fread(f, 1, size < 40 ? size : 40, file.get()) < 16) {
                why = "format chunk too short";
                return Verdict::Failed;
            }
            fmt.tag = U16(f);
            fmt.channels = U16(f + 2);
            fmt.rate = U32(f + 4);
            fmt.blockAlign = U16(f + 12);
            fmt.bits = U16(f + 14);
            if (fmt.tag == 0xFFFE && size >= 40) fmt.tag = U16(f + 24);  // the sub-format's code
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            declared = size;
            break;
        }
        // Chunks are padded to an even length: a chunk at 12 with size 17 moves pos to 12+8+17+1 =
        // 38.
        pos += std::int64_t(size) + (size & 1);  // 64-bit: a size of 0xFFFFFFFF must not wrap
        if (pos > fileSize) {
            why = "truncated before its sample data";
            return Verdict::Failed;
        }
    }
    if (!haveFormat) {
        why = "sample data before the format chunk";
        return Verdict::Failed;
    }
    const bool pcm = fmt.tag == 1 && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    const bool flt = fmt.tag == 3 && (fmt.bits == 32 || fmt.bits == 64);
    if (!pcm && !flt) {
        if (fmt.tag == 1 || fmt.tag == 3) {
            why = "unsupported sample size of " + std::to_string(fmt.bits) + " bits";
            return Verdict::Failed;
        }
        // NotMine lets another decoder try the file; Failed would end the attempt.
        return Verdict::NotMine;  // compressed WAVE: FFmpeg may know it
    }
    const int bytes = fmt.bits / 8;
    if (fmt.channels < 1 || fmt.channels > 64 || fmt.rate < 1 || fmt.rate > 1000000) {
        why = "impossible format (" + std::to_string(fmt.channels) + " channels, " + std::to_string(fmt.rate) + " Hz)";
        return Verdict::Failed;
    }
    // blockAlign may exceed channels times bytes. Frames are stepped by blockAlign, and only the
    // first two channels of each frame are read.
    if (fmt.blockAlign < fmt.channels * bytes) {
        why = "block size smaller than a sample frame";
        return Verdict::Failed;
    }

    // Never read past the file, whatever the header says.
    long long available = fileSize - pos;
    // A declared size larger than the file is cut: 0xFFFFFFFF with 1000 bytes left gives 1000.
    long long dataBytes = declared < available ? declared : available;
    // A trailing partial frame is dropped: 1000 bytes at blockAlign 6 give 166 frames.
    std::int64_t frames = dataBytes / fmt.blockAlign;

    out.rate = static_cast<int>(fmt.rate);
    // Three or more channels keep only the first two, without mixing the rest in.
    out.channels = fmt.channels >= 2 ? 2 : 1;
    // This check comes before Reserve, so a large data size cannot force a large allocation.
    if (frames * out.channels > limits.maxSamples) {
        why = kTooLong;
        return Verdict::Failed;
    }
    PcmBuilder builder(out, limits);
    builder.Reserve(frames, frames);

    fseeko(file.get(), pos, SEEK_SET);
    // The read buffer follows the data present, not the header's block size: about 1 MiB at most.
    const std::int64_t chunkFrames =
        std::max<std::int64_t>(1, std::min<std::int64_t>(frames, (1 << 20) / fmt.blockAlign));
    std::vector<unsigned char> raw(static_cast<std::size_t>(chunkFrames * fmt.blockAlign));
    std::vector<std::int16_t> lr;
    for (std::int64_t done = 0; done < frames;) {
        std::int64_t want = frames - done < chunkFrames ? frames - done : chunkFrames;
        std::size_t got = std::fread(raw.data(), fmt.blockAlign, static_cast<std::size_t>(want), file.get());
        // A short read ends the loop with fewer frames than reserved, and the result is still
        // Decoded.
        if (got == 0) break;
        lr.resize(got * 2);
        for (std::size_t i = 0; i < got; ++i) {
            const unsigned char* frame = raw.data() + i * fmt.blockAlign;
            lr[i * 2] = SampleAt(frame, fmt);
            lr[i * 2 + 1] = fmt.channels > 1 ? SampleAt(frame + bytes, fmt) : lr[i * 2];
        }
        if (out.channels == 1) {
            // Mono is compacted in place: lr[i] takes lr[2i], which is at or after i, so no value
            // is overwritten before it is read.
            for (std::size_t i = 0; i < got; ++i) lr[i] = lr[i * 2];
        }
        if (!builder.Append(lr.data(), got)) {
            why = kTooLong;
            return Verdict::Failed;
        }
        done += static_cast<std::int64_t>(got);
    }
    return Verdict::Decoded;
}

}  // namespace kit
