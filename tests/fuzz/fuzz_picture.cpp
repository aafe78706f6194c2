// Every picture decoder, chosen by the first bytes as for a file.
#include <cstdint>
#include <string>

#include "platform/image/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::Pixels pixels;
    std::string reason;
    if (kit::DecodePicture(data, size, &pixels, &reason) == kit::DecodeResult::Ok &&
        pixels.rgba.size() != std::size_t(pixels.width) * pixels.height * 4) {
        __builtin_trap();  // a picture whose pixels do not match its size
    }
    return 0;
}
