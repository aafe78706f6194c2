#include "platform/render/pixel_blend.h"
namespace kit {
void BlendPerPixelAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t s = src[i], d = dst[i], a = s >> 24;
        if (a == 0) continue;
        if (a == 255) { dst[i] = s; continue; }
        std::uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            std::uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
            std::uint32_t m = sh == 24 ? 255 : a;
            std::uint32_t v = ((sc * m) >> 8) + ((dc * (255 - a)) >> 8);
            if (v > 255) v = 255;
            out |= v << sh;
        }
        dst[i] = out;
    }
}
void BlendModulatedAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t alphaMod) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t s = src[i], d = dst[i];
        std::uint32_t sa = ((s >> 24) * alphaMod) / 255;
        std::uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
        if (sa < 255) { sr = sr * sa / 255; sg = sg * sa / 255; sb = sb * sa / 255; }
        std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
        dr = sr + ((255 - sa) * dr) / 255; dg = sg + ((255 - sa) * dg) / 255; db = sb + ((255 - sa) * db) / 255;
        da = sa + ((255 - sa) * da) / 255;
        dst[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
    }
}
void ForRowBands(int rows, std::size_t, const std::function<void(int, int)>& work) { if (rows > 0) work(0, rows); }
}
