// Turns a movie file into frames and sound, in file order, on the movie's decoding thread.
// Knows nothing of time or devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class MovieDecoder {
public:
    enum class Item { Video, Audio, End };

    virtual ~MovieDecoder() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int AudioRate() const = 0;      // 0 when the movie has no sound
    virtual double DurationMs() const = 0;  // as far as the file tells; 0 when unknown
    // Decodes on to the next frame or block of sound; End at the end of the file or of what a
    // damaged file gives.
    virtual Item Next() = 0;
    // After Video: when the frame starts and how long it lasts.
    virtual double FrameStartMs() const = 0;
    virtual double FrameDurationMs() const = 0;
    // After Video: the frame in BGRA scaled to `width` x `height`, rows FramePitch(width) apart,
    // into a buffer of FrameBufferBytes(width, height). The colour conversion is the costly part,
    // so a frame that is already late need not be converted.
    virtual void ConvertFrameTo(std::uint8_t* bgra, int pitch, int width, int height) = 0;
    // The same at the movie's own size.
    void ConvertFrame(std::uint8_t* bgra, int pitch) { ConvertFrameTo(bgra, pitch, Width(), Height()); }
    // After Audio: stereo frames at AudioRate(); *firstFrame is the first one's place in the movie,
    // never further from 0 than kMaxSoundFrame.
    virtual const std::vector<float>& Samples(std::int64_t* firstFrame) const = 0;
    // Goes to a place at or before `ms`; false when the file cannot be read again.
    virtual bool Seek(double ms) = 0;
};

// The colour converter writes whole blocks of pixels, past the end of a row whose width is no
// multiple of its block, and wants its rows 16-byte aligned: rows are padded to 64 bytes and the
// buffer ends with room for a block more. Buffers from operator new start 16-byte aligned.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
constexpr std::size_t kFrameSlackBytes = 256;
constexpr int FramePitch(int width) { return (width * 4 + 63) & ~63; }
constexpr std::size_t FrameBufferBytes(int width, int height) {
    return std::size_t(FramePitch(width)) * std::size_t(height) + kFrameSlackBytes;
}

// A sound position beyond any movie's length (years of sound): stamps past it are damaged and
// are not used, so that sums of positions cannot overflow.
constexpr std::int64_t kMaxSoundFrame = std::int64_t(1) << 48;

// Largest picture a movie may have; a header claiming more is refused.
constexpr int kMaxMovieSide = 16384;
constexpr long long kMaxMoviePixels = 64LL << 20;
// A decoder holds several pictures of the movie's own size, whatever size they are shown at: a
// movie larger than this (a little more than 4K) is refused.
constexpr long long kMaxMovieDecodePixels = 4096LL * 2304;

// An Ogg file whose first streams include Theora.
bool LooksLikeOggTheora(const std::vector<unsigned char>& head);
std::unique_ptr<MovieDecoder> OpenTheoraMovie(const std::string& path, std::string& why);
std::unique_ptr<MovieDecoder> OpenFfmpegMovie(const std::string& path, std::string& why);
// Either of them, chosen by the file's first bytes.
std::unique_ptr<MovieDecoder> OpenMovieDecoder(const std::string& path, std::string& why);

}  // namespace kit
