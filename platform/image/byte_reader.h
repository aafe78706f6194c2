// Little- and big-endian reads and channel masks shared by the hand-written decoders.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kit {

inline std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t Le32s(const std::uint8_t* p) { return static_cast<std::int32_t>(Le32(p)); }
inline std::uint32_t Be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// One colour channel given by a bit mask, scaled to 0..255 (a mask of zero gives `absent`).
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit ChannelMask(std::uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t Get(std::uint32_t value, std::uint8_t absent = 0) const {
        if (mask == 0) return absent;
        std::uint32_t v = (value & mask) >> shift;
        return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
    }
};

}  // namespace kit
