// Saving a rectangle of the current draw target as a JPEG file.
#include <SDL.h>

#include <vector>

#include "platform/core/kit_state.h"
#include "platform/files/path.h"
#include "platform/kit.h"
#include "platform/screenshot/jpeg_encode.h"

// Returns 0 once the file is written and -1 otherwise; each failure after the null-path check is
// logged with its reason. Only format 1 is accepted, and the last two ints are ignored.
int SaveScreenRegion(int x1, int y1, int x2, int y2, const char* path, int format, int quality, int, int) {
    kit::WaitWhileInactive();
    if (!kit::IsUp() || path == nullptr) return -1;
    if (format != 1) {
        kit::Log("Screenshot not saved: %s (only JPEG, format 1, is written)", path);
        return -1;
    }
    kit::Video& v = kit::GetVideo();
    // x2 and y2 are exclusive, so x2 may equal the screen width: the rectangle 10,20-110,70 gives
    // w 100 and h 50.
    if (x1 < 0 || y1 < 0 || x2 > v.width || y2 > v.height || x1 >= x2 || y1 >= y2) {
        kit::Log("Screenshot not saved: %s (rectangle %d,%d-%d,%d is not inside the %dx%d screen)", path, x1, y1, x2,
                 y2, v.width, v.height);
        return -1;
    }
    int w = x2 - x1;
    int h = y2 - y1;
    // Three bytes a pixel with no row padding, which is why the pitch passed below is w * 3 and
    // the layout EncodeJpeg takes.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    SDL_Rect rect{x1, y1, w, h};
    kit::BindCurrentTarget();
    if (SDL_RenderReadPixels(v.renderer, &rect, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
        kit::Log("Screenshot not saved: %s (the screen cannot be read: %s)", path, SDL_GetError());
        return -1;
    }
    std::vector<std::uint8_t> jpeg;
    std::string reason;
    // Encoding and writing share one reason string, so both failures are logged the same way; a
    // failed write leaves any old file in place.
    if (!kit::EncodeJpeg(rgb.data(), w, h, quality, &jpeg, &reason) ||
        !kit::ReplaceFile(kit::ResolvePathForWriting(path), jpeg, &reason)) {
        kit::Log("Screenshot not saved: %s (%s)", path, reason.c_str());
        return -1;
    }
    return 0;
}
