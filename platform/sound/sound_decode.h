// Turns a sound file into samples in memory. Knows no device. The handlers are tried in order,
// each after a cheap look at the file's first bytes; FFmpeg takes whatever the others leave.
#pragma once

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

enum class Verdict { Decoded, NotMine, Failed };

// Collects samples, refusing to grow past the limit.
class PcmBuilder {
public:
    PcmBuilder(Pcm& pcm, const DecodeLimits& limits) : pcm_(pcm), limits_(limits) {}
    // A guess of the length from a header: reserves at most what the limit and `cap` allow.
    void Reserve(std::int64_t frames, std::int64_t cap);
    // Appends interleaved frames of pcm.channels; false once the limit would be passed.
    bool Append(const std::int16_t* frames, std::size_t count);
    // Appends float frames with `channels` channels (kept: the first one or two).
    bool AppendFloat(const float* interleaved, std::size_t count, int channels);
    bool AppendPlanar(const float* const* planes, std::size_t count, int channels);

private:
    Pcm& pcm_;
    const DecodeLimits& limits_;
};

inline std::int16_t FloatToS16(float x) {
    float v = x * 32768.0f;
    if (!(v > -32768.0f)) return v != v ? 0 : -32768;  // NaN is silence
    if (v >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(v);
}

using SoundHandler = Verdict (*)(const std::string& path, const std::vector<unsigned char>& head,
                                 const DecodeLimits& limits, Pcm& out, std::string& why);

Verdict DecodeWav(const std::string& path, const std::vector<unsigned char>& head, const DecodeLimits& limits,
                  Pcm& out, std::string& why);
Verdict DecodeOggVorbis(const std::string& path, const std::vector<unsigned char>& head,
                        const DecodeLimits& limits, Pcm& out, std::string& why);
Verdict DecodeOggOpus(const std::string& path, const std::vector<unsigned char>& head,
                      const DecodeLimits& limits, Pcm& out, std::string& why);
Verdict DecodeWithFfmpeg(const std::string& path, const std::vector<unsigned char>& head,
                         const DecodeLimits& limits, Pcm& out, std::string& why);

// The first packet of an Ogg file's first page, when the file starts with one.
bool OggFirstPacketStartsWith(const std::vector<unsigned char>& head, const char* magic, std::size_t n);

}  // namespace kit
