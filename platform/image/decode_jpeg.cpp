// JPEG through libjpeg(-turbo). libjpeg's own error handler ends the process; ours jumps
// back here instead, so every error is a failed load.
#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/image/decoders.h"
#include "platform/image/jpeg_structure.h"

namespace kit {
namespace {

struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool endedEarly;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings about damaged data still give a picture; running out of data does not.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) e->endedEarly = true;
}

// Adobe writes CMYK inverted; either way, ink removes light.
void CmykToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgba[0] = static_cast<std::uint8_t>(c * k / 255);
        rgba[1] = static_cast<std::uint8_t>(m * k / 255);
        rgba[2] = static_cast<std::uint8_t>(y * k / 255);
        rgba[3] = 255;
    }
}

// Where decoded pixels go: asked once for a buffer of width x height x 4 bytes, null when the
// memory for it is refused (nothing may be thrown through libjpeg). Without one, only the
// header is read.
using Allocate = std::uint8_t* (*)(void* context, int width, int height);

// Decodes at 1/`denominator` of the full size, 4 bytes a pixel in R, G, B, A order or, with
// `bgra`, in the textures' order B, G, R, A. Only plain C objects live in this frame, so the
// long jump skips no destructor.
bool DecodeInto(const std::uint8_t* d, std::size_t n, int denominator, bool bgra, Allocate allocate, void* context,
                int* width, int* height, std::string* reason, char* message) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.pub.emit_message = OnJpegMessage;
    errors.endedEarly = false;
    errors.message[0] = '\0';
    std::uint8_t* volatile row = nullptr;
    if (setjmp(errors.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        delete[] row;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, d, static_cast<unsigned long>(n));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no picture in the data");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool allowed = PictureSizeAllowed(cinfo.image_width, cinfo.image_height, reason);
    if (!allowed || allocate == nullptr) {
        *width = static_cast<int>(cinfo.image_width);
        *height = static_cast<int>(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return allowed;
    }
    // The file is read again for each decode: the checks of its structure, among them the
    // bounds on its scans, are made again before anything is allocated for it.
    if (!CheckJpegStructure(d, n, reason)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : (bgra ? JCS_EXT_BGRA : JCS_EXT_RGBA);
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denominator);
    jpeg_start_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    std::size_t stride = static_cast<std::size_t>(*width) * 4;
    std::uint8_t* pixels = allocate(context, *width, *height);
    if (cmyk) row = new (std::nothrow) std::uint8_t[stride];
    if (pixels == nullptr || (cmyk && row == nullptr)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory for %dx%d pixels", *width, *height);
        delete[] row;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height && !errors.endedEarly) {
        std::uint8_t* target = pixels + stride * cinfo.output_scanline;
        JSAMPROW rows[1] = {cmyk ? row : target};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (cmyk) {
            CmykToRgba(row, target, *width, cinfo.saw_Adobe_marker);
            for (int x = 0; bgra && x < *width; ++x) std::swap(target[x * 4], target[x * 4 + 2]);
        }
    }
    delete[] row;
    row = nullptr;
    if (errors.endedEarly) {
        std::snprintf(message, JMSG_LENGTH_MAX, "the picture data ends early");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Prefixes libjpeg's message, when there is one, with the format's name.
bool Finish(bool ok, const char* message, std::string* reason) {
    if (!ok && message[0] != '\0') *reason = std::string("JPEG: ") + message;
    return ok;
}

}  // namespace

bool ReadJpegHeader(const std::uint8_t* d, std::size_t n, int* width, int* height, std::string* reason) {
    char message[JMSG_LENGTH_MAX] = "";
    if (!Finish(DecodeInto(d, n, 1, true, nullptr, nullptr, width, height, reason, message), message, reason)) {
        return false;
    }
    return CheckJpegStructure(d, n, reason);
}

bool DecodeJpegScaled(const std::uint8_t* d, std::size_t n, int denominator, ArgbPixels* out, std::string* reason) {
    char message[JMSG_LENGTH_MAX] = "";
    ArgbPixels pixels;
    Allocate allocate = [](void* context, int w, int h) {
        auto* p = static_cast<ArgbPixels*>(context);
        // Not cleared: all is written.
        p->data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(w) * h * 4]);
        return p->data.get();
    };
    if (!Finish(DecodeInto(d, n, denominator, true, allocate, &pixels, &pixels.width, &pixels.height, reason, message),
                message, reason)) {
        return false;
    }
    *out = std::move(pixels);
    return true;
}

bool LooksLikeJpeg(const std::uint8_t* d, std::size_t n) {
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

bool DecodeJpeg(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    if (out->sizeOnly) return ReadJpegHeader(d, n, &out->width, &out->height, reason);
    char message[JMSG_LENGTH_MAX] = "";
    Pixels pixels;
    Allocate allocate = [](void* context, int w, int h) {
        auto* p = static_cast<Pixels*>(context);
        try {
            p->rgba.resize(static_cast<std::size_t>(w) * h * 4);
        } catch (const std::bad_alloc&) {
            return static_cast<std::uint8_t*>(nullptr);
        }
        return p->rgba.data();
    };
    if (!Finish(DecodeInto(d, n, 1, false, allocate, &pixels, &pixels.width, &pixels.height, reason, message), message,
                reason)) {
        return false;
    }
    *out = std::move(pixels);
    return true;
}

}  // namespace kit
