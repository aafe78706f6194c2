#include "platform/movie/colour_convert.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace kit {

ColourConverter::~ColourConverter() { sws_freeContext(ctx_); }

bool ColourConverter::Convert(const std::uint8_t* const planes[4], const int strides[4], int format, int srcW, int srcH,
                              std::uint8_t* bgra, int pitch, int dstW, int dstH) {
    ctx_ = sws_getCachedContext(ctx_, srcW, srcH, static_cast<AVPixelFormat>(format), dstW, dstH, AV_PIX_FMT_BGRA,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (ctx_ == nullptr) {
        for (int y = 0; y < dstH; ++y) std::memset(bgra + std::size_t(y) * pitch, 0, std::size_t(dstW) * 4);
        return false;
    }
    std::uint8_t* dst[4] = {bgra, nullptr, nullptr, nullptr};
    int dstStride[4] = {pitch, 0, 0, 0};
    sws_scale(ctx_, planes, strides, 0, srcH, dst, dstStride);
    return true;
}

}  // namespace kit
