// A movie shown through an image handle: a decoder on a thread of its own fills a short queue
// of converted frames and feeds the movie's sound to the mixer; the drawing takes the frame that
// is due on the movie's clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/movie/frame_queue.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_audio.h"
#include "platform/movie/movie_clock.h"
#include "platform/movie/movie_decoder.h"

namespace kit {

class MoviePlayer : public MovieSource {
public:
    explicit MoviePlayer(std::unique_ptr<MovieDecoder> decoder);
    ~MoviePlayer() override;
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Start() override;
    void Pause() override;
    void Seek(int milliseconds) override;
    bool IsPlaying() const override { return clock_.Playing(); }
    int PositionMs() const override;
    SDL_Texture* FrameTexture(SDL_Renderer* renderer) override;
    void DrawnAt(int width, int height) override;
    std::uint64_t FrameNumber() const override;
    void SetSuspended(bool suspended) override;

    // Stops decoding and frees the texture (before the renderer goes); shows nothing afterwards.
    void Shutdown();

    // For tests: the frame due now (rows unpadded) and when it starts; false while there is none.
    // Its size is the movie's, unless it is drawn smaller (then `width` and `height` say).
    bool CopyDueFrame(std::vector<std::uint8_t>* bgra, double* startMs, int* width = nullptr, int* height = nullptr);
    // For tests: the size frames are converted at now.
    void FrameSize(int* width, int* height) const;
    bool HasSound() const { return audio_ != nullptr; }
    std::uint64_t DroppedFrames() const;

private:
    void Run();
    void DropTexture();
    void WaitForTime(std::unique_lock<std::mutex>& lock);
    void Wake();

    static constexpr std::size_t kQueuedFrames = 4;
    // A decoder that cannot keep up still shows every so many frames.
    static constexpr int kMaxLateInRow = 4;

    std::unique_ptr<MovieDecoder> decoder_;
    const int width_;
    const int height_;
    MovieClock clock_;
    std::shared_ptr<MovieAudio> audio_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    FrameQueue queue_;
    bool quit_ = false;
    bool seekPending_ = false;
    double seekTarget_ = 0.0;
    std::uint64_t nextId_ = 0;
    int frameW_;  // the size frames are converted at: the movie's, bounded by the window and the draws
    int frameH_;
    std::uint64_t dropped_ = 0;
    double maxEnd_ = 0.0;

    // Main thread only: the largest draw so far, and the window's size when the movie opened.
    int drawnW_ = 0;
    int drawnH_ = 0;
    int windowW_ = 0;
    int windowH_ = 0;

    SDL_Texture* texture_ = nullptr;
    std::size_t textureBytes_ = 0;  // counted among the pictures' bytes
    SDL_Renderer* textureRenderer_ = nullptr;
    std::uint64_t uploadedId_ = 0;
    bool shownSinceSeek_ = false;
    bool hasPicture_ = false;
    bool shutDown_ = false;

    std::thread thread_;
};

// Every movie alive, so that a window going inactive or the kit shutting down reaches them.
void RegisterMovie(MoviePlayer* movie);
void UnregisterMovie(MoviePlayer* movie);

}  // namespace kit
