// A sound decoded whole into memory: 16-bit samples, mono or stereo, at the file's own rate.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct Pcm {
    int rate = 0;
    int channels = 0;                   // 1 or 2
    std::vector<std::int16_t> samples;  // interleaved
    std::int64_t Frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
};

// A song's samples are tens of megabytes: touched page by page, their first writes cost more
// than decoding or converting them on some machines (virtual machines above all). Asking for
// huge pages over the part of a fresh, still untouched buffer that spans them cuts those faults
// five hundredfold where the system grants them on request; elsewhere nothing changes.
inline void PreferHugePages(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (at + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Reserves room for `values` samples, preferring huge pages for it.
inline void ReserveSamples(std::vector<std::int16_t>& samples, std::size_t values) {
    if (values <= samples.capacity()) return;
    samples.reserve(values);
    PreferHugePages(samples.data(), samples.capacity() * sizeof(std::int16_t));
}

}  // namespace kit
