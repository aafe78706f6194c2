// Y'CbCr (or any FFmpeg pixel format) to BGRA with libswscale, scaled to the size asked for,
// with the matrix and range the stream is tagged with.
#pragma once

#include <cstdint>
#include <string>

struct SwsContext;

namespace kit {

// What a stream says of its colours, in FFmpeg's terms (AVColorSpace, AVColorRange; 0 and 0
// when it says nothing).
struct ColourTags {
    int space = 0;
    int range = 0;
};

// The conversion taken for a picture: a libswscale matrix (SWS_CS_*) and the range of its
// Y'CbCr. An untagged matrix is BT.601 up to SD sizes and BT.709 above (as players take it);
// an untagged range is limited, unless the pixel format itself is a full-range one.
struct ColourChoice {
    int swsMatrix = 0;
    bool fullRange = false;
    bool matrixAssumed = false;  // the stream did not say
    const char* matrixName = "";
};
ColourChoice ChooseColours(const ColourTags& tags, int format, int width, int height);

class ColourConverter {
public:
    ColourConverter() = default;
    ~ColourConverter();
    ColourConverter(const ColourConverter&) = delete;
    ColourConverter& operator=(const ColourConverter&) = delete;
    // Names the movie in the one log line that says which matrix was assumed for it.
    void SetMovieName(std::string name) { name_ = std::move(name); }
    // format is an AVPixelFormat. False when swscale refuses; the target is then left black.
    bool Convert(const std::uint8_t* const planes[4], const int strides[4], int format, int srcW, int srcH,
                 const ColourTags& tags, std::uint8_t* bgra, int pitch, int dstW, int dstH);

private:
    SwsContext* ctx_ = nullptr;
    // What the context was made and set up for; a change of any of them sets it up again.
    int format_ = -1;
    int srcW_ = 0;
    int srcH_ = 0;
    int dstW_ = 0;
    int dstH_ = 0;
    int matrix_ = -1;
    bool full_ = false;
    std::string name_;
    bool assumptionLogged_ = false;
};

}  // namespace kit
