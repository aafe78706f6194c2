// Turns a sound file into samples in memory. Knows no device. The handlers are tried in order,
// each a cheap look at the file's first bytes and a decode; FFmpeg takes whatever the others leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/pcm.h"

namespace kit {

struct DecodeLimits {
    // A bogus header or an endless stream must not take all memory: at most this many 16-bit
    // values (512 MiB, about 50 minutes of 44.1 kHz stereo).
    std::int64_t maxSamples = std::int64_t(256) << 20;
};

struct SoundDecodeResult {
    std::shared_ptr<Pcm> pcm;  // null on failure
    std::string error;         // why, for the log
};

SoundDecodeResult DecodeSoundFile(const std::string& path, const DecodeLimits& limits = {});

// ---- Shared by the handlers ----------------------------------------------------------------

// NotMine from a decode: the file is not this handler's after all (a WAVE file of another
// coding), and the next handler whose look passes may take it.
enum class Verdict { Decoded, NotMine, Failed };

// Collects samples, refusing to grow past the limit.
class PcmBuilder {
public:
    PcmBuilder(Pcm& pcm, const DecodeLimits& limits) : pcm_(pcm), limits_(limits) {}
    // A guess of the length from a header: reserves at most what the limit and `cap` allow.
    void Reserve(std::int64_t frames, std::int64_t cap);
    // Whether a sound of this many frames stays within the limit.
    bool Holds(std::int64_t frames) const;
    // Appends interleaved frames of pcm.channels; false once the limit would be passed.
    bool Append(const std::int16_t* frames, std::size_t count);
    // Appends float frames with `channels` channels (kept: the first one or two).
    bool AppendFloat(const float* interleaved, std::size_t count, int channels);
    bool AppendPlanar(const float* const* planes, std::size_t count, int channels);

private:
    // Makes room for `values` more, growing the buffer by doubling but never past the limit;
    // false when they would pass it.
    bool Room(std::int64_t values);

    Pcm& pcm_;
    const DecodeLimits& limits_;
};

inline constexpr char kTooLong[] = "too long to hold in memory";

inline std::int16_t FloatToS16(float x) {
    float v = x * 32768.0f;
    if (!(v > -32768.0f)) return v != v ? 0 : -32768;  // NaN is silence
    if (v >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(v);
}

struct SoundHandler {
    bool (*looksLike)(const std::uint8_t* head, std::size_t size);
    Verdict (*decode)(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why);
};

bool LooksLikeWav(const std::uint8_t* head, std::size_t size);
Verdict DecodeWav(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why);

bool LooksLikeOggVorbis(const std::uint8_t* head, std::size_t size);
Verdict DecodeOggVorbis(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why);

bool LooksLikeOggOpus(const std::uint8_t* head, std::size_t size);
Verdict DecodeOggOpus(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why);

// FFmpeg has no look of its own: it is tried on every file the others leave.
inline bool AnyFile(const std::uint8_t*, std::size_t) { return true; }
Verdict DecodeWithFfmpeg(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why);

}  // namespace kit
