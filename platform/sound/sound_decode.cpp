/*
 * Decodes a sound file whole into a Pcm: up to 512 leading bytes are read, then each handler whose
 * look passes is tried in order until one decodes or fails. PcmBuilder bounds every handler's
 * growth by DecodeLimits::maxSamples. Holds checks a length stated up front, Reserve preallocates
 * from a header's guess, and each append passes through Room first. All counts are 16-bit values
 * of pcm.channels, so a handler sets channels before building.
 */
#include "platform/sound/sound_decode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/open_file.h"

namespace kit {

void PcmBuilder::Reserve(std::int64_t frames, std::int64_t cap) {
    if (frames <= 0 || pcm_.channels <= 0) return;
    // A crafted header is capped twice: claiming 1e9 frames of 44.1 kHz stereo with a ten-minute
    // cap reserves 26,460,000 × 2 = 52,920,000 values, which is still under the 268,435,456 limit.
    std::int64_t n = std::min(frames, cap) * pcm_.channels;
    n = std::min(n, limits_.maxSamples);
    if (n > 0) ReserveSamples(pcm_.samples, static_cast<std::size_t>(n));
}

bool PcmBuilder::Holds(std::int64_t frames) const {
    // Dividing the limit avoids multiplying a huge frame count. A negative total (length unknown)
    // passes.
    return pcm_.channels > 0 && frames <= limits_.maxSamples / pcm_.channels;
}

bool PcmBuilder::Room(std::int64_t values) {
    const std::int64_t need = std::int64_t(pcm_.samples.size()) + values;
    if (need > limits_.maxSamples) return false;
    const std::int64_t capacity = std::int64_t(pcm_.samples.capacity());
    // At capacity 100M, a small append reserves 200M. At capacity 200M, it reserves the
    // 268,435,456 limit instead of 400M.
    if (need > capacity) {
        // The vector's own growth would double past the limit: up to twice the memory it allows.
        ReserveSamples(pcm_.samples,
                       static_cast<std::size_t>(std::min(std::max(need, capacity * 2), limits_.maxSamples)));
    }
    return true;
}

bool PcmBuilder::Append(const std::int16_t* frames, std::size_t count) {
    std::int64_t values = std::int64_t(count) * pcm_.channels;
    if (!Room(values)) return false;
    pcm_.samples.insert(pcm_.samples.end(), frames, frames + values);
    return true;
}

bool PcmBuilder::AppendFloat(const float* in, std::size_t count, int channels) {
    if (!Room(std::int64_t(count) * pcm_.channels)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const float* f = in + i * channels;
        pcm_.samples.push_back(FloatToS16(f[0]));
        // A mono source feeds both stereo values from its one channel. Channels past the second
        // are skipped by the stride.
        if (pcm_.channels == 2) pcm_.samples.push_back(FloatToS16(f[channels > 1 ? 1 : 0]));
    }
    return true;
}

bool PcmBuilder::AppendPlanar(const float* const* planes, std::size_t count, int channels) {
    if (!Room(std::int64_t(count) * pcm_.channels)) return false;
    const float* left = planes[0];
    const float* right = planes[channels > 1 ? 1 : 0];
    for (std::size_t i = 0; i < count; ++i) {
        pcm_.samples.push_back(FloatToS16(left[i]));
        if (pcm_.channels == 2) pcm_.samples.push_back(FloatToS16(right[i]));
    }
    return true;
}

SoundDecodeResult DecodeSoundFile(const std::string& path, const DecodeLimits& limits) {
    SoundDecodeResult result;
    std::uint8_t head[512];
    std::size_t size = 0;
    {
        OpenFile f = OpenForReading(path.c_str(), &result.error);
        if (f == nullptr) return result;
        size = std::fread(head, 1, sizeof head, f.get());
    }
    if (size == 0) {
        result.error = "the file is empty";
        return result;
    }

    static constexpr SoundHandler kHandlers[] = {
        {LooksLikeWav, DecodeWav},
        {LooksLikeOggVorbis, DecodeOggVorbis},
        {LooksLikeOggOpus, DecodeOggOpus},
        {AnyFile, DecodeWithFfmpeg},
    };
    for (const SoundHandler& handler : kHandlers) {
        if (!handler.looksLike(head, size)) continue;
        // Each handler gets a fresh Pcm, so samples from one that answers NotMine never reach the
        // next.
        auto pcm = std::make_shared<Pcm>();
        std::string why;
        Verdict v = handler.decode(path, limits, *pcm, why);
        if (v == Verdict::NotMine) continue;
        if (v == Verdict::Failed) {
            result.error = why;
            return result;
        }
        if (pcm->rate <= 0 || (pcm->channels != 1 && pcm->channels != 2) || pcm->Frames() == 0) {
            result.error = "no sound in the file";
            return result;
        }
        // Drops the unused part of a generous Reserve, such as a ten-minute reservation for a
        // short sound.
        pcm->samples.shrink_to_fit();
        result.pcm = std::move(pcm);
        return result;
    }
    result.error = "no decoder recognises the file";
    return result;
}

}  // namespace kit
