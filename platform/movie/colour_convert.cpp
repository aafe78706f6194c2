/*
 * Converts decoded movie pictures of any FFmpeg pixel format to BGRA at a requested size through a
 * cached libswscale context, with the Y'CbCr matrix and range taken from the stream's tags. When
 * the stream is untagged, they are inferred from picture size and pixel format. ChooseColours
 * makes that decision. ColourConverter::Convert reuses or remakes the context, reapplies the
 * colour setup only when the context, format, sizes or choice changed, and then scales. Its
 * members remember the last context and parameters between calls, so one movie's pictures should
 * go through the same converter.
 */
#include "platform/movie/colour_convert.h"

#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/core/kit_state.h"

namespace kit {
namespace {

// Above this a picture is HD, whose untagged movies are BT.709 by convention.
bool IsHd(int width, int height) { return width >= 1280 || height > 576; }

// The YUVJ formats carry full range in the format itself; every other format returns false,
// leaving the range to the tags.
bool IsFullRangeFormat(int format) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return false;
    }
}

// Y'CbCr formats only: RGB and grey pictures have no matrix to choose.
bool HasMatrix(int format) {
    // A descriptor that is missing, flagged RGB, or has fewer than three components (grey, grey
    // with alpha) means no matrix setup.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB) == 0 && d->nb_components >= 3;
}

}  // namespace

// For example, an untagged 1920x1080 picture gets BT.709 marked as assumed, while an untagged
// 720x576 one gets BT.601, since 720 < 1280 and 576 is not above 576.
ColourChoice ChooseColours(const ColourTags& tags, int format, int width, int height) {
    ColourChoice c;
    switch (tags.space) {
        case AVCOL_SPC_BT709:
            c.swsMatrix = SWS_CS_ITU709;
            c.matrixName = "BT.709";
            break;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            c.swsMatrix = SWS_CS_ITU601;
            c.matrixName = "BT.601";
            break;
        case AVCOL_SPC_FCC:
            c.swsMatrix = SWS_CS_FCC;
            c.matrixName = "FCC";
            break;
        case AVCOL_SPC_SMPTE240M:
            c.swsMatrix = SWS_CS_SMPTE240M;
            c.matrixName = "SMPTE 240M";
            break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:  // the constant-luminance form is rare; its matrix is the same
            c.swsMatrix = SWS_CS_BT2020;
            c.matrixName = "BT.2020";
            break;
        default:
            c.matrixAssumed = true;
            c.swsMatrix = IsHd(width, height) ? SWS_CS_ITU709 : SWS_CS_ITU601;
            c.matrixName = IsHd(width, height) ? "BT.709" : "BT.601";
            break;
    }
    // A JPEG tag means full range and an MPEG tag means limited, whatever the format; only an
    // untagged range lets a YUVJ format decide. For example, YUVJ420P tagged MPEG converts as
    // limited.
    c.fullRange = tags.range == AVCOL_RANGE_JPEG || (tags.range != AVCOL_RANGE_MPEG && IsFullRangeFormat(format));
    return c;
}

// sws_freeContext does nothing on null, so a converter that never converted, or whose context
// failed, frees nothing.
ColourConverter::~ColourConverter() { sws_freeContext(ctx_); }

bool ColourConverter::Convert(const std::uint8_t* const planes[4], const int strides[4], int format, int srcW, int srcH,
                              const ColourTags& tags, std::uint8_t* bgra, int pitch, int dstW, int dstH) {
    // The old context is handed in so that it is kept when the parameters match, or freed and
    // replaced when they do not.
    SwsContext* ctx = sws_getCachedContext(ctx_, srcW, srcH, static_cast<AVPixelFormat>(format), dstW, dstH,
                                           AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (ctx == nullptr) {
        // The old context may already be gone inside the failed call, so it is forgotten rather
        // than freed again.
        ctx_ = nullptr;
        // Only dstW * 4 bytes of each row are cleared, so any padding up to pitch is left as it
        // was.
        for (int y = 0; y < dstH; ++y) std::memset(bgra + std::size_t(y) * pitch, 0, std::size_t(dstW) * 4);
        return false;
    }
    if (HasMatrix(format)) {
        const ColourChoice choice = ChooseColours(tags, format, srcW, srcH);
        // A context made anew starts with BT.601 limited: set it up whenever it may have been.
        const bool fresh =
            ctx != ctx_ || format != format_ || srcW != srcW_ || srcH != srcH_ || dstW != dstW_ || dstH != dstH_;
        // Only the input matrix and range change here; the output table, range and brightness,
        // contrast and saturation are read back and passed on unchanged.
        if (fresh || choice.swsMatrix != matrix_ || choice.fullRange != full_) {
            int* inv = nullptr;
            int* table = nullptr;
            int srcRange = 0;
            int dstRange = 0;
            int brightness = 0;
            int contrast = 0;
            int saturation = 0;
            sws_getColorspaceDetails(ctx, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
            sws_setColorspaceDetails(ctx, sws_getCoefficients(choice.swsMatrix), choice.fullRange ? 1 : 0, table,
                                     dstRange, brightness, contrast, saturation);
            matrix_ = choice.swsMatrix;
            full_ = choice.fullRange;
        }
        // The log line appears once per converter, though the assumption is remade on every call.
        if (choice.matrixAssumed && !assumptionLogged_) {
            assumptionLogged_ = true;
            Log("Movie colours assumed %s (untagged, %dx%d): %s", choice.matrixName, srcW, srcH, name_.c_str());
        }
    }
    // Recorded after the setup so the next call's fresh test compares against this call, RGB
    // formats included.
    ctx_ = ctx;
    format_ = format;
    srcW_ = srcW;
    srcH_ = srcH;
    dstW_ = dstW;
    dstH_ = dstH;
    std::uint8_t* dst[4] = {bgra, nullptr, nullptr, nullptr};
    int dstStride[4] = {pitch, 0, 0, 0};
    sws_scale(ctx, planes, strides, 0, srcH, dst, dstStride);
    return true;
}

}  // namespace kit
