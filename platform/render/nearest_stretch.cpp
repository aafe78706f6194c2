/*
 * Stretches a picture with nearest sampling: each output column's source column is worked out
 * once, then the rows are filled in the bands ForRowBands hands out.
 */
#include "platform/render/nearest_stretch.h"

#include <vector>

#include "platform/render/row_bands.h"

namespace kit {

void StretchNearest(const std::uint32_t* from, int fromPitch, int fromW, int fromH, std::uint32_t* to, int toPitch,
                    int toW, int toH) {
    // 16.16 fixed-point steps, each sample taken half a step in, as SDL does.
    const std::uint32_t stepX = (static_cast<std::uint32_t>(fromW) << 16) / static_cast<std::uint32_t>(toW);
    // Sizes below 32768 keep the shifted size within 32 bits.
    const std::uint32_t stepY = (static_cast<std::uint32_t>(fromH) << 16) / static_cast<std::uint32_t>(toH);
    std::vector<int> columns(static_cast<std::size_t>(toW));
    std::uint32_t x = stepX / 2;
    // For fromW 3 and toW 6 the step is 32768, half a pixel, so the columns are 0, 0, 1, 1, 2, 2.
    for (int i = 0; i < toW; ++i, x += stepX) columns[static_cast<std::size_t>(i)] = static_cast<int>(x >> 16);
    ForRowBands(toH, static_cast<std::size_t>(toW), [&](int first, int end) {
        for (int row = first; row < end; ++row) {
            // Worked out from the row alone rather than stepped, so each band starts at its own
            // rows.
            const std::uint32_t y = stepY / 2 + static_cast<std::uint32_t>(row) * stepY;
            const std::uint32_t* in = from + static_cast<std::ptrdiff_t>(y >> 16) * fromPitch;
            std::uint32_t* out = to + static_cast<std::ptrdiff_t>(row) * toPitch;
            for (int i = 0; i < toW; ++i) out[i] = in[columns[static_cast<std::size_t>(i)]];
        }
    });
}

}  // namespace kit
