/*
 * Plays a movie through an image handle. The constructor sizes frames to the window, adds the
 * sound to the mixer, registers the player and starts Run on its own thread. Run decodes with
 * mutex_ released around each decoder call, feeds sound to audio_, and converts frames at frameW_
 * x frameH_ into queue_, waiting on wake_ while the queue is full or the clock stands still. On
 * the main thread, FrameTexture uploads the queued frame that is due on clock_. Start, Pause, Seek
 * and DrawnAt change shared state under mutex_ and notify wake_ so that Run notices. Shutdown
 * stops and joins the thread and frees the texture, so it has to run before the renderer goes.
 */
#include "platform/movie/movie_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/kit_state.h"
#include "platform/image/decode_pool.h"
#include "platform/render/texture_write.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"

namespace kit {

MoviePlayer::MoviePlayer(std::unique_ptr<MovieDecoder> decoder)
    : decoder_(std::move(decoder)),
      width_(decoder_->Width()),
      height_(decoder_->Height()),
      clock_(decoder_->AudioRate() > 0),
      queue_(kQueuedFrames),
      frameW_(width_),
      frameH_(height_) {
    // Until it is drawn a movie is held no larger than the window.
    windowW_ = GetVideo().width;
    windowH_ = GetVideo().height;
    if (windowW_ > 0 && windowH_ > 0) {
        frameW_ = std::min(width_, windowW_);
        frameH_ = std::min(height_, windowH_);
    }
    if (decoder_->AudioRate() > 0) {
        audio_ = std::make_shared<MovieAudio>(decoder_->AudioRate(), clock_);
        GetMixer().AddStream(audio_);
    }
    RegisterMovie(this);
    // The thread starts last, once every member that Run reads has been set.
    thread_ = std::thread([this] { Run(); });
}

MoviePlayer::~MoviePlayer() {
    // Shutdown returns at once if MoviesReleaseAll already ran it. Because it joins the thread, no
    // decoding is still using this player when it is unregistered.
    Shutdown();
    UnregisterMovie(this);
}

void MoviePlayer::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // shutDown_ makes a second call a no-op, so the destructor after a release does nothing
        // twice.
        if (shutDown_) return;
        shutDown_ = true;
        quit_ = true;
    }
    wake_.notify_all();
    // The join comes before the stream and texture are removed, since Run may still be pushing
    // sound or frames until it sees quit_.
    if (thread_.joinable()) thread_.join();
    if (audio_) GetMixer().RemoveStream(audio_.get());
    DropTexture();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.Clear();
}

void MoviePlayer::DropTexture() {
    DestroyTexture(texture_);
    texture_ = nullptr;
    CountPictureBytes(-static_cast<std::ptrdiff_t>(textureBytes_));
    textureBytes_ = 0;
}

void MoviePlayer::DrawnAt(int width, int height) {
    if (width == 0 || height == 0) return;  // shows nothing: says nothing of the size wanted
    // Only a draw larger than every earlier one can raise the frame size. For example, a draw at
    // 640x360 followed by one at 320x180 keeps 640x360.
    if (std::abs(width) <= drawnW_ && std::abs(height) <= drawnH_) return;
    drawnW_ = std::max(drawnW_, std::abs(width));
    drawnH_ = std::max(drawnH_, std::abs(height));
    // Frames as large as the largest draw: never larger than the movie, nor than the window.
    int w = std::min(width_, drawnW_);
    int h = std::min(height_, drawnH_);
    if (windowW_ > 0 && windowH_ > 0) {
        w = std::min(w, windowW_);
        h = std::min(h, windowH_);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (w == frameW_ && h == frameH_) return;
        frameW_ = w;
        frameH_ = h;
        // A playing movie brings frames of the new size within a few frames; a stopped one
        // decodes the frame it shows again.
        if (clock_.Running() || queue_.Size() == 0) return;
        seekPending_ = true;
        // Seeking to the current time makes Run decode the shown frame again, now at the new size.
        seekTarget_ = std::max(clock_.Now(), 0.0);
        queue_.Clear();
        shownSinceSeek_ = false;
        if (audio_) audio_->Clear();
    }
    wake_.notify_all();
}

void MoviePlayer::FrameSize(int* width, int* height) const {
    std::lock_guard<std::mutex> lock(mutex_);
    *width = frameW_;
    *height = frameH_;
}

void MoviePlayer::Wake() {
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
}

void MoviePlayer::Start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (shutDown_) return;  // after the kit has shut down nothing plays
    }
    clock_.Start();
    if (audio_) AudioEnsureRunning();
    Wake();
}

void MoviePlayer::Pause() {
    clock_.Pause();
    Wake();
}

void MoviePlayer::Seek(int milliseconds) {
    // Negative positions become 0, matching the clamp that clock_.Seek applies.
    const double target = std::max(milliseconds, 0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seekPending_ = true;
        seekTarget_ = target;
        queue_.Clear();
        shownSinceSeek_ = false;
        if (audio_) audio_->Clear();
    }
    // The queue and sound are cleared first, under mutex_, so FrameTexture cannot show a frame
    // from the old place at the new time.
    clock_.Seek(target);
    wake_.notify_all();
}

// Rounds down, so 1999.7 ms reports 1999.
int MoviePlayer::PositionMs() const { return static_cast<int>(std::floor(clock_.Now())); }

void MoviePlayer::SetSuspended(bool suspended) {
    clock_.SetSuspended(suspended);
    Wake();
}

std::uint64_t MoviePlayer::DroppedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void MoviePlayer::WaitForTime(std::unique_lock<std::mutex>& lock) {
    if (clock_.Running()) {
        // A running clock raises no notification as it advances, so Run checks again every 4 ms
        // for late frames and room in the queue.
        wake_.wait_for(lock, std::chrono::milliseconds(4));
    } else {
        wake_.wait(lock);  // nothing changes until a start, a seek or the end of the movie
    }
}

void MoviePlayer::Run() {
    // mutex_ is held except around decoder calls and conversion, so callers on other threads never
    // wait on decoding.
    std::unique_lock<std::mutex> lock(mutex_);
    double discardBefore = 0.0;
    double lastStart = -1.0;
    bool ended = false;
    int lateInRow = 0;
    const int rate = decoder_->AudioRate();
    while (!quit_) {
        if (seekPending_) {
            seekPending_ = false;
            const double target = seekTarget_;
            lock.unlock();
            const bool ok = decoder_->Seek(target);
            lock.lock();
            // A failed seek ends the movie at the furthest time decoded or the file's own
            // duration, whichever is larger.
            ended = !ok;
            if (!ok) clock_.SetEnd(std::max(maxEnd_, decoder_->DurationMs()));
            // The decoder stops at or before the target, so frames and sound before it are dropped
            // here.
            discardBefore = target;
            lastStart = -1.0;
            continue;
        }
        if (ended) {
            wake_.wait(lock, [&] { return quit_ || seekPending_; });
            continue;
        }
        lock.unlock();
        const MovieDecoder::Item item = decoder_->Next();
        lock.lock();
        // A seek or quit that arrived during Next makes this item stale, so it is dropped.
        if (quit_ || seekPending_) continue;

        if (item == MovieDecoder::Item::End) {
            ended = true;
            clock_.SetEnd(std::max(maxEnd_, decoder_->DurationMs()));
            continue;
        }
        if (item == MovieDecoder::Item::Audio) {
            if (!audio_) continue;
            std::int64_t first = 0;
            const std::vector<float>& s = decoder_->Samples(&first);
            const auto frames = static_cast<std::int64_t>(s.size() / 2);
            if (first < -kMaxSoundFrame || first > kMaxSoundFrame) continue;  // a damaged stamp
            // With first 44100, 1024 frames and rate 44100, this end is 45124 * 1000 / 44100,
            // about 1023.2 ms.
            maxEnd_ = std::max(maxEnd_, double(first + frames) * 1000.0 / rate);
            const std::int64_t from = std::llround(discardBefore * rate / 1000.0);
            // With discardBefore 1000 at rate 48000, from is 48000. A block with first 47000 and
            // 2048 frames skips 1000 of them and pushes 1048 frames starting at 48000.
            const std::int64_t skip = std::clamp<std::int64_t>(from - first, 0, frames);
            // Sound far ahead waits while pictures are queued; it never holds up the pictures.
            while (!quit_ && !seekPending_ && audio_->Full() && queue_.Size() > 0) WaitForTime(lock);
            if (quit_ || seekPending_) continue;
            audio_->Push(first + skip, s.data() + 2 * skip, static_cast<std::size_t>(frames - skip));
            continue;
        }

        const double start = decoder_->FrameStartMs();
        const double end = start + decoder_->FrameDurationMs();
        maxEnd_ = std::max(maxEnd_, end);
        if (end <= discardBefore) continue;  // before the place sought: decoded, never converted
        // A frame already over while the clock runs is dropped before conversion. After
        // kMaxLateInRow drops in a row, one frame is converted anyway.
        if (clock_.Running() && end <= clock_.Now() && lateInRow < kMaxLateInRow) {
            ++lateInRow;
            ++dropped_;
            continue;
        }
        lateInRow = 0;
        std::unique_ptr<VideoFrame> frame;
        // The size wanted may change while the frame is converted: it is converted again.
        while (!quit_ && !seekPending_ && (!frame || frame->width != frameW_ || frame->height != frameH_)) {
            // A frame converted at an outdated size goes back to the queue's pool, and a buffer of
            // the current size is taken.
            if (frame) queue_.Recycle(std::move(frame));
            frame = queue_.Acquire(frameW_, frameH_);
            lock.unlock();
            decoder_->ConvertFrameTo(frame->bgra.data(), FramePitch(frame->width), frame->width, frame->height);
            lock.lock();
        }
        if (!frame) continue;
        // For example, stamps 40 then 33 become 40 then 40.
        frame->startMs = std::max(start, lastStart);  // out-of-order stamps would confuse the queue
        lastStart = frame->startMs;
        frame->id = ++nextId_;
        while (!quit_ && !seekPending_) {
            // Frames the clock has passed are given a chance to leave before checking for room;
            // otherwise Run waits for the drawing to take frames.
            queue_.DropReplaced(clock_.Now());
            if (!queue_.Full()) break;
            WaitForTime(lock);
        }
        if (quit_ || seekPending_) {
            queue_.Recycle(std::move(frame));
            continue;
        }
        queue_.Push(std::move(frame));
    }
}

SDL_Texture* MoviePlayer::FrameTexture(SDL_Renderer* renderer) {
    if (renderer == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutDown_) return nullptr;
    // This texture is forgotten without being destroyed, and its bytes are taken off the count.
    if (texture_ != nullptr && renderer != textureRenderer_) {
        texture_ = nullptr;  // belonged to a renderer that is gone
        CountPictureBytes(-static_cast<std::ptrdiff_t>(textureBytes_));
        textureBytes_ = 0;
        hasPicture_ = false;
        uploadedId_ = 0;
    }
    const double now = clock_.Now();
    queue_.DropReplaced(now);
    const VideoFrame* f = queue_.Front();
    // Each frame is uploaded once, by its id. A frame that is not yet due is uploaded only when
    // nothing has been shown since a seek, so a paused seek still shows its target.
    if (f != nullptr && f->id != uploadedId_ && (f->startMs <= now || !shownSinceSeek_)) {
        int w = 0;
        int h = 0;
        if (texture_ != nullptr) SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
        // Texture sizes follow frameW_ and frameH_, which can change with DrawnAt.
        if (texture_ != nullptr && (w != f->width || h != f->height)) {
            DropTexture();  // the frames are converted at another size now
            hasPicture_ = false;
        }
        if (texture_ == nullptr) {
            texture_ =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, f->width, f->height);
            if (texture_ == nullptr) return nullptr;
            textureRenderer_ = renderer;
            textureBytes_ = std::size_t(f->width) * std::size_t(f->height) * 4;
            CountPictureBytes(static_cast<std::ptrdiff_t>(textureBytes_));
        }
        UpdateTexturePixels(texture_, nullptr, f->bgra.data(), FramePitch(f->width));
        uploadedId_ = f->id;
        shownSinceSeek_ = true;
        hasPicture_ = true;
    }
    wake_.notify_all();  // a frame may have left the queue
    return hasPicture_ ? texture_ : nullptr;
}

std::uint64_t MoviePlayer::FrameNumber() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hasPicture_ ? uploadedId_ : 0;
}

bool MoviePlayer::CopyDueFrame(std::vector<std::uint8_t>* bgra, double* startMs, int* width, int* height) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.DropReplaced(clock_.Now());
    const VideoFrame* f = queue_.Front();
    if (f == nullptr) return false;
    const std::size_t row = std::size_t(f->width) * 4;
    // The rows come out unpadded. At width 100, for example, 400 bytes are copied out of each
    // 448-byte row.
    bgra->resize(row * std::size_t(f->height));
    for (int y = 0; y < f->height; ++y) {
        std::memcpy(bgra->data() + row * std::size_t(y), f->bgra.data() + std::size_t(FramePitch(f->width)) * y, row);
    }
    *startMs = f->startMs;
    if (width != nullptr) *width = f->width;
    if (height != nullptr) *height = f->height;
    wake_.notify_all();
    return true;
}

}  // namespace kit
