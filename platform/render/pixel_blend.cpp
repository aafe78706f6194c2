// Blended rows with SDL's own software-blit arithmetic, several pixels at a time. SDL blends
// a picture with per-pixel alpha through its MMX blitter, one pixel per step, and with an
// alpha modulation through its generic generated blitter; both are reproduced exactly here.
#include "platform/render/pixel_blend.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define KIT_BLEND_X86 1
#endif

namespace kit {
namespace {

// x / 255 rounded down for x up to 255 * 255, as the generated blitter computes it.
inline std::uint32_t Div255(std::uint32_t x) {
    std::uint32_t t = x + 1;
    return (t + (t >> 8)) >> 8;
}

// The plain forms, for the pixels left over by the vector loops and for other processors.
std::uint32_t PerPixelAlpha(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t weight = shift == 24 ? 255 : a;
        std::uint32_t v = ((((s >> shift) & 0xFF) * weight) >> 8) + ((((d >> shift) & 0xFF) * (255 - a)) >> 8);
        out |= v << shift;
    }
    return out;
}

std::uint32_t ModulatedAlpha(std::uint32_t s, std::uint32_t d, std::uint32_t alphaMod) {
    std::uint32_t a = Div255((s >> 24) * alphaMod);
    std::uint32_t keep = 255 - a;
    std::uint32_t out = (a + Div255((d >> 24) * keep)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (Div255(((s >> shift) & 0xFF) * a) + Div255(((d >> shift) & 0xFF) * keep)) << shift;
    }
    return out;
}

#if KIT_BLEND_X86

// Pixels are worked on as 16-bit lanes B, G, R, A; no product of two channels exceeds 16 bits.

// The alpha of each pixel, held in the low 16 bits of its 32-bit lane, spread over the four
// lanes of the pixel in the unpacked low and high halves.
inline void SpreadAlpha(__m128i alpha32, __m128i& low, __m128i& high) {
    __m128i pair = _mm_or_si128(alpha32, _mm_slli_epi32(alpha32, 16));
    low = _mm_unpacklo_epi32(pair, pair);
    high = _mm_unpackhi_epi32(pair, pair);
}

inline __m128i Div255x8(__m128i x) {
    __m128i t = _mm_add_epi16(x, _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels. (c << 8) * w >> 16 is c * w >> 8, so unpacking each channel into the high
// byte of its lane leaves one multiply per channel.
inline __m128i PerPixelAlpha4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    __m128i sa = _mm_and_si128(s, alphaMask);
    __m128i none = _mm_cmpeq_epi32(sa, zero);
    __m128i opaque = _mm_cmpeq_epi32(sa, alphaMask);
    __m128i aLow;
    __m128i aHigh;
    SpreadAlpha(_mm_srli_epi32(s, 24), aLow, aHigh);
    __m128i low = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, s), _mm_or_si128(aLow, alphaLanes)),
                                _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, d), _mm_xor_si128(aLow, full)));
    __m128i high = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, s), _mm_or_si128(aHigh, alphaLanes)),
                                 _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, d), _mm_xor_si128(aHigh, full)));
    __m128i out = _mm_packus_epi16(low, high);
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}

inline __m128i ModulatedAlpha4(__m128i s, __m128i d, __m128i alphaMod32) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    // The source's alpha lane weighted by the scaled alpha over 255 gives that alpha itself.
    __m128i a32 = Div255x8(_mm_mullo_epi16(_mm_srli_epi32(s, 24), alphaMod32));
    __m128i aLow;
    __m128i aHigh;
    SpreadAlpha(a32, aLow, aHigh);
    auto half = [&](__m128i s16, __m128i d16, __m128i a) {
        return _mm_add_epi16(Div255x8(_mm_mullo_epi16(_mm_or_si128(s16, alphaLanes), a)),
                             Div255x8(_mm_mullo_epi16(d16, _mm_xor_si128(a, full))));
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLow),
                            half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHigh));
}

// Runs of no or full alpha, common in real pictures, skip the arithmetic.
std::size_t PerPixelAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i sa = _mm_and_si128(s, alphaMask);
        int none = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_setzero_si128()));
        if (none == 0xFFFF) continue;
        auto* out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(out, s);
        } else {
            _mm_storeu_si128(out, PerPixelAlpha4(s, _mm_loadu_si128(out)));
        }
    }
    return i;
}

std::size_t ModulatedAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, std::size_t count,
                               std::uint32_t alphaMod) {
    const __m128i mod = _mm_set1_epi32(static_cast<int>(alphaMod));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        auto* out = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(out, ModulatedAlpha4(s, _mm_loadu_si128(out), mod));
    }
    return i;
}

// Eight pixels at a step where the processor has AVX2; the same arithmetic, with each
// pixel's alpha spread over its lanes by a byte shuffle.
#define KIT_AVX2 __attribute__((target("avx2")))

KIT_AVX2 inline __m256i Div255x16(__m256i x) {
    __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(1));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Shuffles putting the byte `at` of the first pixel, and of the second, four pixels on,
// in the low byte of each of their four lanes; -1 clears the high bytes.
#define KIT_SPREAD(at)                                                                                               \
    _mm256_setr_epi8(at, -1, at, -1, at, -1, at, -1, at + 4, -1, at + 4, -1, at + 4, -1, at + 4, -1, at, -1, at, -1, \
                     at, -1, at, -1, at + 4, -1, at + 4, -1, at + 4, -1, at + 4, -1)

KIT_AVX2 std::size_t PerPixelAlphaAvx2(const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alphaLanes = _mm256_set1_epi64x(0x00FF000000000000);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i spreadLow = KIT_SPREAD(3);
    const __m256i spreadHigh = KIT_SPREAD(11);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i sa = _mm256_and_si256(s, alphaMask);
        __m256i none = _mm256_cmpeq_epi32(sa, zero);
        if (_mm256_movemask_epi8(none) == -1) continue;
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        __m256i opaque = _mm256_cmpeq_epi32(sa, alphaMask);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(out);
        __m256i aLow = _mm256_shuffle_epi8(s, spreadLow);
        __m256i aHigh = _mm256_shuffle_epi8(s, spreadHigh);
        __m256i low =
            _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, s), _mm256_or_si256(aLow, alphaLanes)),
                             _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, d), _mm256_xor_si256(aLow, full)));
        __m256i high =
            _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, s), _mm256_or_si256(aHigh, alphaLanes)),
                             _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, d), _mm256_xor_si256(aHigh, full)));
        __m256i blended = _mm256_blendv_epi8(_mm256_packus_epi16(low, high), s, opaque);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(blended, d, none));
    }
    return i;
}

KIT_AVX2 std::size_t ModulatedAlphaAvx2(const std::uint32_t* src, std::uint32_t* dst, std::size_t count,
                                        std::uint32_t alphaMod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaLanes = _mm256_set1_epi64x(0x00FF000000000000);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i mod = _mm256_set1_epi32(static_cast<int>(alphaMod));
    const __m256i spreadLow = KIT_SPREAD(0);
    const __m256i spreadHigh = KIT_SPREAD(8);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        __m256i d = _mm256_loadu_si256(out);
        __m256i a32 = Div255x16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), mod));
        __m256i aLow = _mm256_shuffle_epi8(a32, spreadLow);
        __m256i aHigh = _mm256_shuffle_epi8(a32, spreadHigh);
        __m256i low = _mm256_add_epi16(
            Div255x16(_mm256_mullo_epi16(_mm256_or_si256(_mm256_unpacklo_epi8(s, zero), alphaLanes), aLow)),
            Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_xor_si256(aLow, full))));
        __m256i high = _mm256_add_epi16(
            Div255x16(_mm256_mullo_epi16(_mm256_or_si256(_mm256_unpackhi_epi8(s, zero), alphaLanes), aHigh)),
            Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_xor_si256(aHigh, full))));
        _mm256_storeu_si256(out, _mm256_packus_epi16(low, high));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif  // KIT_BLEND_X86

// Inlined in both entry points, so that neither pays a call for the other.
inline __attribute__((always_inline)) void ScaledAlphaRow(const std::uint32_t* src, std::uint32_t* dst,
                                                          std::size_t count, std::uint32_t scale) {
    std::size_t i = 0;
#if KIT_BLEND_X86
    if (HasAvx2()) i = ModulatedAlphaAvx2(src, dst, count, scale);
    i += ModulatedAlphaSse2(src + i, dst + i, count - i, scale);
#endif
    for (; i < count; ++i) dst[i] = ModulatedAlpha(src[i], dst[i], scale);
}

}  // namespace

void BlendPerPixelAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    std::size_t i = 0;
#if KIT_BLEND_X86
    if (HasAvx2()) i = PerPixelAlphaAvx2(src, dst, count);
    i += PerPixelAlphaSse2(src + i, dst + i, count - i);
#endif
    for (; i < count; ++i) dst[i] = PerPixelAlpha(src[i], dst[i]);
}

void BlendScaledAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t scale) {
    ScaledAlphaRow(src, dst, count, scale);
}

void BlendModulatedAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t alphaMod) {
    // SDL drops a modulation of 255 and blends per pixel.
    if (alphaMod == 255) {
        BlendPerPixelAlphaRow(src, dst, count);
    } else {
        ScaledAlphaRow(src, dst, count, alphaMod);
    }
}

}  // namespace kit
