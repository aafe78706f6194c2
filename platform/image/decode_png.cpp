// PNG through libpng's simplified interface, which catches libpng's errors itself and
// reports them in the image's message instead of ending the process.
#include <png.h>

#include "platform/image/decoders.h"

namespace kit {

bool LooksLikePng(const std::uint8_t* d, std::size_t n) { return n >= 8 && png_sig_cmp(d, 0, 8) == 0; }

bool DecodePng(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, d, n)) {
        *reason = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (!PictureSizeAllowed(image.width, image.height, reason)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        *reason = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace kit
