// TIFF through libtiff, read from memory. libtiff's messages go to this load's reason
// instead of the terminal.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/image/decoders.h"

namespace kit {
namespace {

struct MemoryFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    std::string error;
};

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t count) {
    auto* f = static_cast<MemoryFile*>(h);
    if (count < 0) return -1;
    std::size_t n = std::min(static_cast<std::size_t>(count), f->size - f->pos);
    std::memcpy(buffer, f->data + f->pos, n);
    f->pos += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    std::size_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    std::size_t target = base + static_cast<std::size_t>(offset);
    if (target > f->size) target = f->size;  // reads past the end then return nothing
    f->pos = target;
    return target;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* f = static_cast<MemoryFile*>(user);
    if (f->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        f->error = text;
    }
    return 1;  // handled: libtiff prints nothing
}
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

void SilenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

std::uint8_t Unpremultiply(std::uint32_t c, std::uint32_t a) {
    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

}  // namespace

bool LooksLikeTiff(const std::uint8_t* d, std::size_t n) {
    if (n < 4) return false;
    bool little = d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0;
    bool big = d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43);
    return little || big;
}

bool DecodeTiff(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    SilenceGlobalHandlers();
    MemoryFile file{d, n, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPicturePixels) * 4);
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                  UnmapProc, options);
    TIFFOpenOptionsFree(options);
    auto fail = [&](const char* what) {
        *reason = std::string("TIFF: ") + (file.error.empty() ? what : file.error.c_str());
        if (tif != nullptr) TIFFClose(tif);
        return false;
    };
    if (tif == nullptr) return fail("not readable");

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (!PictureSizeAllowed(width, height, reason)) {
        TIFFClose(tif);
        return false;
    }
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif, why)) return fail(why);

    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
        return fail("the picture data cannot be read");
    }
    TIFFClose(tif);

    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->rgba.resize(raster.size() * 4);
    std::uint8_t* p = out->rgba.data();
    // libtiff hands out premultiplied colour; the renderer blends straight alpha.
    for (std::uint32_t v : raster) {
        std::uint32_t a = TIFFGetA(v);
        p[0] = Unpremultiply(TIFFGetR(v), a);
        p[1] = Unpremultiply(TIFFGetG(v), a);
        p[2] = Unpremultiply(TIFFGetB(v), a);
        p[3] = static_cast<std::uint8_t>(a);
        p += 4;
    }
    return true;
}

}  // namespace kit
