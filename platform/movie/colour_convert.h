// Y'CbCr (or any FFmpeg pixel format) to BGRA with libswscale, scaled to the movie's size.
#pragma once

#include <cstdint>

struct SwsContext;

namespace kit {

class ColourConverter {
public:
    ColourConverter() = default;
    ~ColourConverter();
    ColourConverter(const ColourConverter&) = delete;
    ColourConverter& operator=(const ColourConverter&) = delete;
    // format is an AVPixelFormat. False when swscale refuses; the target is then left black.
    bool Convert(const std::uint8_t* const planes[4], const int strides[4], int format, int srcW, int srcH,
                 std::uint8_t* bgra, int pitch, int dstW, int dstH);

private:
    SwsContext* ctx_ = nullptr;
};

}  // namespace kit
