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

// Serves the picture bytes to libtiff as its client handle: ReadProc and SeekProc share the `pos`
// cursor, and `error` keeps the first error libtiff reports.
struct MemoryFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    std::string error;
};

// Returns a short count at the end of the data; SeekProc keeps `pos` within `size`, so the
// subtraction cannot wrap.
tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t count) {
    auto* f = static_cast<MemoryFile*>(h);
    if (count < 0) return -1;
    std::size_t n = std::min(static_cast<std::size_t>(count), f->size - f->pos);
    std::memcpy(buffer, f->data + f->pos, n);
    f->pos += n;
    return static_cast<tmsize_t>(n);
}
// The file is opened for reading only, so every write is refused.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    // Any `whence` other than SEEK_CUR or SEEK_END counts from the start.
    std::size_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    std::size_t target = base + static_cast<std::size_t>(offset);
    if (target > f->size) target = f->size;  // reads past the end then return nothing
    f->pos = target;
    return target;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
// Returning 0 declines mapping, so libtiff reads through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Only the first error is kept, since later ones usually follow from it; the formatted text is cut
// to 255 characters.
int OnTiffError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* f = static_cast<MemoryFile*>(user);
    if (f->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        f->error = text;
    }
    return 1;  // handled: libtiff prints nothing
}
// Warnings are dropped.
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The process-wide handlers are cleared once, so only the per-open handlers set in DecodeTiff
// report anything.
void SilenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// Undoes premultiplication with rounding: c = 64 and a = 128 give (16320 + 64) / 128 = 128. The
// result is capped at 255 where c exceeds a.
std::uint8_t Unpremultiply(std::uint32_t c, std::uint32_t a) {
    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

// The most raw bytes one byte of each compression can give: deflate 1032, a PackBits run of
// two bytes 128, an LZW code of 9 bits at most 4096; JPEG a block of 64 samples from two bits.
// Other codings are held to a bound that only an impossible claim exceeds.
std::uint64_t MostExpansion(std::uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            // A two-byte run yields 128 bytes, so one byte yields 64.
            return 64;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 1032;
        case COMPRESSION_LZW:
            return 4096;
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:
            // Four blocks of 64 samples per byte give 256.
            return 256;
        default:
            return 1u << 16;
    }
}

// libtiff allocates the picture and its strip buffers before it reads a strip: strips or tiles
// that lie outside the file, or are too short to hold the rows they claim, refuse the picture
// first.
bool DataCanHoldPicture(TIFF* tif, std::size_t fileSize, std::uint32_t height, const char** why) {
    const bool tiled = TIFFIsTiled(tif) != 0;
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* sizes = nullptr;
    // A picture with no strips or tiles, or without their offsets and byte counts, is refused.
    if (count == 0 || !TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes) || offsets == nullptr ||
        sizes == nullptr) {
        *why = "the picture data is missing";
        return false;
    }
    std::uint64_t held = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Comparing against `fileSize - offsets[i]` keeps each strip or tile inside the file
        // without overflowing the sum.
        if (offsets[i] >= fileSize || sizes[i] > fileSize - offsets[i]) {
            *why = tiled ? "a tile lies beyond the end of the file" : "a strip lies beyond the end of the file";
            return false;
        }
        held += sizes[i];
    }
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t samples = 1;
    std::uint16_t compression = COMPRESSION_NONE;
    // When a tag is absent, the defaulted getter supplies the TIFF default.
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // Expected decoded bytes: tile size times tile count, or else scanline size times height,
    // times the sample count when planes are stored separately.
    std::uint64_t raw = tiled ? static_cast<std::uint64_t>(TIFFTileSize64(tif)) * count
                              : static_cast<std::uint64_t>(TIFFScanlineSize64(tif)) * height *
                                    (planar == PLANARCONFIG_SEPARATE ? samples : 1);
    if (compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
        compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW) {
        // One bit per fax row means height / 8 bytes is the least the rows can need.
        raw = height / 8;  // a fax row can be one bit
    }
    // For example, 100 held bytes of LZW allow up to 409600 + 4096 raw bytes; the 4096 slack lets
    // very small pictures pass.
    if (held * MostExpansion(compression) + 4096 < raw) {
        *why = "the picture data is too short for the picture's size";
        return false;
    }
    return true;
}

}  // namespace

bool LooksLikeTiff(const std::uint8_t* d, std::size_t n) {
    if (n < 4) return false;
    // "II" marks a little-endian file and "MM" a big-endian one; the version word is 42 for
    // classic TIFF or 43 for BigTIFF, in the file's byte order.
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
    // No single libtiff allocation may exceed four bytes for each pixel of the largest allowed
    // picture.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPicturePixels) * 4);
    // Mode "rm" opens for reading and tells libtiff not to map the file.
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                  UnmapProc, options);
    TIFFOpenOptionsFree(options);
    // Prefers libtiff's own first error over the generic text, and closes the handle.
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
    // PictureSizeAllowed has already written the reason, so the handle is closed here instead of
    // calling `fail`.
    if (!PictureSizeAllowed(width, height, reason)) {
        TIFFClose(tif);
        return false;
    }
    char why[1024] = "";
    // Refuses layouts that libtiff's RGBA reader cannot convert, and uses its explanation as the
    // reason.
    if (!TIFFRGBAImageOK(tif, why)) return fail(why);
    const char* missing = nullptr;
    if (!DataCanHoldPicture(tif, n, height, &missing)) {
        // Errors raised while reading the strip tags are cleared, so the reason names the missing
        // data instead.
        file.error.clear();
        return fail(missing);
    }
    if (out->sizeOnly) {
        TIFFClose(tif);
        out->width = static_cast<int>(width);
        out->height = static_cast<int>(height);
        return true;
    }

    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    // Rows come out with row 0 at the top, and reading stops at the first error.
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
        // Each packed raster value is split into its channels with libtiff's accessors.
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
