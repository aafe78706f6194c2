#include "platform/image/decode_pool.h"

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/core/processors.h"
#include "platform/core/test_switches.h"
#include "platform/files/open_file.h"
#include "platform/image/decoders.h"
#include "platform/render/canvas.h"
#include "platform/render/texture_write.h"

namespace kit {

// The decoding state a picture shares with the workers; every field but `file` is guarded
// by the pool's lock.
struct DeferredPicture {
    enum class State { Idle, Queued, Running, Done, Failed };
    std::string file;  // read again by the worker: the pictures are not kept in memory encoded
    int width = 0;
    int height = 0;
    State state = State::Idle;
    int denominator = 1;  // of the decode queued, running or done
    int fitW = 0;         // and the size it is stretched to (a picture decoded whole), or 0
    int fitH = 0;
    bool scalable = true;  // a JPEG; any other format is decoded whole
    bool opaque = true;    // of the decode done
    bool released = false;
    enum class Line { None, Drawn, Ahead } line = Line::None;  // the queue it waits in
    ArgbPixels decoded;
    std::string reason;
};

namespace {

std::size_t BytesAt(int width, int height, int denominator) {
    std::size_t w = (static_cast<std::size_t>(width) + denominator - 1) / denominator;
    std::size_t h = (static_cast<std::size_t>(height) + denominator - 1) / denominator;
    return w * h * 4;
}

// What the job's decode, queued, running or done, holds.
std::size_t JobBytes(const DeferredPicture& job) {
    return job.fitW != 0 ? BytesAt(job.fitW, job.fitH, 1) : BytesAt(job.width, job.height, job.denominator);
}

// The whole picture stretched smoothly to `w` x `h` as SDL stretches it when drawing (the
// same routine the renderer's smooth stretch runs); false when SDL refuses.
bool StretchSmoothly(const ArgbPixels& whole, int w, int h, ArgbPixels* out) {
    out->width = w;
    out->height = h;
    out->data.reset(new std::uint8_t[out->Bytes()]);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(whole.data.get(), whole.width, whole.height, 32,
                                                           whole.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out->data.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    bool ok = from != nullptr && to != nullptr && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return ok;
}

// RGBA pixels in the textures' byte order (B, G, R, A); true when every pixel has full alpha.
bool ToTextureOrder(const Pixels& from, ArgbPixels* to) {
    to->width = from.width;
    to->height = from.height;
    to->data.reset(new std::uint8_t[to->Bytes()]);
    const std::uint8_t* in = from.rgba.data();
    std::uint8_t* out = to->data.get();
    std::uint8_t alpha = 255;
    for (std::size_t i = 0; i < to->Bytes(); i += 4) {
        out[i] = in[i + 2];
        out[i + 1] = in[i + 1];
        out[i + 2] = in[i];
        out[i + 3] = in[i + 3];
        alpha &= in[i + 3];
    }
    return alpha == 255;
}

// The file may have been replaced since it was checked: by a FIFO too.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>* bytes) {
    OpenFile in = OpenForReading(path.c_str());
    if (in == nullptr) return false;
    struct stat st;
    if (fstat(fileno(in.get()), &st) != 0) return false;
    bytes->resize(static_cast<std::size_t>(st.st_size));
    bytes->resize(std::fread(bytes->data(), 1, bytes->size(), in.get()));
    return std::ferror(in.get()) == 0;
}

class Pool {
public:
    // Never destroyed: pictures released at exit still reach it, and idle workers die with
    // the process.
    static Pool& Get() {
        static Pool* pool = new Pool;
        return *pool;
    }

    std::mutex mutex;
    std::condition_variable done;
    std::size_t bytes = 0;  // decoded pixels, textures and decodes under way

    // The caller holds `mutex`. Pictures drawn (`urgent`) go before those decoded ahead, in the
    // order they were first drawn in: a frame draws the visible ones first. Asked again, a job
    // keeps its place, or moves from the pictures decoded ahead to the end of the drawn ones.
    void Enqueue(const std::shared_ptr<DeferredPicture>& job, int denominator, bool urgent, int fitW = 0,
                 int fitH = 0) {
        using Line = DeferredPicture::Line;
        if (job->state == DeferredPicture::State::Queued) bytes -= JobBytes(*job);
        job->state = DeferredPicture::State::Queued;
        job->denominator = denominator;
        job->fitW = fitW;
        job->fitH = fitH;
        bytes += JobBytes(*job);
        if (job->line == Line::Drawn || (job->line == Line::Ahead && !urgent)) return;
        if (job->line == Line::Ahead) ahead_.erase(std::find(ahead_.begin(), ahead_.end(), job));
        job->line = urgent ? Line::Drawn : Line::Ahead;
        (urgent ? drawn_ : ahead_).push_back(job);
        StartWorkers();
        work_.notify_one();
    }

private:
    // Started with the first decode, so a program that never draws a JPEG starts no threads.
    void StartWorkers() {
        if (!workers_.empty()) return;
        // Decodes and textures come and go in blocks of megabytes. Mapped and unmapped one by one,
        // each costs the frame loop page faults and flushes on every processor; kept in the heap
        // they are used again.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        unsigned n = DecodeWorkerCount();
        for (unsigned i = 0; i < n; ++i) {
            workers_.emplace_back([this] { Work(); });
            workers_.back().detach();
        }
    }

    void Work() {
        // Where the workers and the frame loop share a processor, the frame loop goes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            work_.wait(lock, [this] { return !drawn_.empty() || !ahead_.empty(); });
            std::deque<std::shared_ptr<DeferredPicture>>& line = drawn_.empty() ? ahead_ : drawn_;
            std::shared_ptr<DeferredPicture> job = std::move(line.front());
            line.pop_front();
            job->line = DeferredPicture::Line::None;
            // A job dropped since it was queued is skipped.
            if (job->state != DeferredPicture::State::Queued) continue;
            job->state = DeferredPicture::State::Running;
            int denominator = job->denominator;
            const int fitW = job->fitW;
            const int fitH = job->fitH;
            std::size_t expected = JobBytes(*job);
            lock.unlock();
            ArgbPixels pixels;
            std::string reason;
            bool opaque = true;
            bool ok = Decode(*job, denominator, fitW, fitH, &pixels, &opaque, &reason);
            lock.lock();
            if (job->released || !ok) {
                this->bytes -= expected;
                job->state = job->released ? DeferredPicture::State::Idle : DeferredPicture::State::Failed;
                job->reason = reason;
            } else {
                this->bytes += pixels.Bytes() - expected;
                job->decoded = std::move(pixels);
                job->opaque = opaque;
                job->state = DeferredPicture::State::Done;
            }
            done.notify_all();
        }
    }

    // Runs on a detached worker, where an exception would end the process: memory refused
    // for the file or the pixels fails this picture only.
    static bool Decode(const DeferredPicture& job, int denominator, int fitW, int fitH, ArgbPixels* pixels,
                       bool* opaque, std::string* reason) {
        try {
            std::vector<std::uint8_t> bytes;
            if (!ReadWhole(job.file, &bytes)) {
                *reason = "the file cannot be read again";
                return false;
            }
            if (job.scalable) return DecodeJpegScaled(bytes.data(), bytes.size(), denominator, pixels, reason);
            Pixels whole;
            if (DecodePicture(bytes.data(), bytes.size(), &whole, reason) != DecodeResult::Ok) {
                if (reason->empty()) *reason = "not a picture any more";
                return false;
            }
            std::vector<std::uint8_t>().swap(bytes);
            if (whole.width != job.width || whole.height != job.height) {
                *reason = "the file has changed";
                return false;
            }
            *opaque = ToTextureOrder(whole, pixels);
            return Fit(fitW, fitH, pixels, reason);
        } catch (const std::bad_alloc&) {
            *reason = "out of memory";
            return false;
        }
    }

    // The decode stretched to `fitW` x `fitH` where that is asked and differs from its size.
    static bool Fit(int fitW, int fitH, ArgbPixels* pixels, std::string* reason) {
        if (fitW == 0 || (pixels->width == fitW && pixels->height == fitH)) return true;
        ArgbPixels fitted;
        if (!StretchSmoothly(*pixels, fitW, fitH, &fitted)) {
            *reason = "the picture could not be stretched";
            return false;
        }
        *pixels = std::move(fitted);
        return true;
    }

    std::deque<std::shared_ptr<DeferredPicture>> drawn_;
    std::deque<std::shared_ptr<DeferredPicture>> ahead_;
    std::condition_variable work_;
    std::vector<std::thread> workers_;
};

// What the lazy pictures share, main thread only; ResetLazyPictures puts it back to its start.
struct LazyPictures {
    // Every lazy picture alive, in the order they were loaded (which is most often the order
    // they are drawn in).
    std::map<unsigned long long, LazyPicture*> alive;
    unsigned long long loadCount = 0;
    unsigned long long currentFrame = 1;
    // How long the draws of one frame may wait for decodes in all; a negative limit waits for
    // each. Under the fixed test clock frames are not real time, and what they show must not
    // depend on how fast a worker was.
    int waitLimitMs = -2;  // not chosen yet
    std::chrono::steady_clock::duration waitedThisFrame{};
    std::chrono::steady_clock::duration uploadedThisFrame{};
    int uploadsThisFrame = 0;
    double uploadLimitMs = kUploadPerFrameMs;
};

// Never destroyed, like the pool: pictures released at exit still reach it.
LazyPictures& Lazy() {
    static auto* lazy = new LazyPictures;
    return *lazy;
}

std::map<unsigned long long, LazyPicture*>& Alive() { return Lazy().alive; }

int WaitLimitMs() {
    LazyPictures& l = Lazy();
    if (l.waitLimitMs == -2) l.waitLimitMs = GetTestSwitches().frameMs > 0 ? -1 : kDecodeWaitPerFrameMs;
    return l.waitLimitMs;
}

// Whether a frame on the real clock may make one more texture now.
bool UploadRoom() {
    const LazyPictures& l = Lazy();
    const int limit = WaitLimitMs();
    if (limit < 0) return true;
    const auto spent = l.waitedThisFrame + l.uploadedThisFrame;
    // The first always, unless the frame has waited out its time already.
    if (l.uploadsThisFrame == 0) return spent <= std::chrono::milliseconds(limit);
    return spent < std::chrono::milliseconds(limit) &&
           l.uploadedThisFrame < std::chrono::duration<double, std::milli>(l.uploadLimitMs);
}

}  // namespace

unsigned DecodeWorkerCount() {
    return static_cast<unsigned>(std::clamp(static_cast<int>(UsableProcessors()) - 1, 1, 8));
}

void SetDecodeWaitLimit(int ms) { Lazy().waitLimitMs = ms < 0 ? -1 : ms; }

void SetUploadLimit(double ms) { Lazy().uploadLimitMs = ms; }

// Pictures of the same size that have not been drawn yet are most likely drawn like this one
// (a page of jackets): they are decoded ahead on the idle workers while the budget allows.
void PrefetchSiblings(const LazyPicture& drawn, int denominator, int fitW, int fitH) {
    Pool& pool = Pool::Get();
    for (auto& [serial, other] : Alive()) {
        DeferredPicture& job = *other->job_;
        if (other == &drawn || other->maxDrawW_ != 0 || job.state != DeferredPicture::State::Idle ||
            other->width_ != drawn.width_ || other->height_ != drawn.height_ || other->scalable_ != drawn.scalable_) {
            continue;
        }
        const std::size_t need = fitW != 0 ? BytesAt(fitW, fitH, 1) : BytesAt(job.width, job.height, denominator);
        if (pool.bytes + need > kLazyImageBudgetBytes) return;
        pool.Enqueue(other->job_, denominator, false, fitW, fitH);
    }
}

// Gives back the textures and undrawn decodes of the least recently drawn pictures until the
// budget holds; what was drawn in this frame stays.
void EvictImagesOverBudget() {
    Pool& pool = Pool::Get();
    while (true) {
        {
            std::lock_guard<std::mutex> lock(pool.mutex);
            if (pool.bytes <= kLazyImageBudgetBytes) return;
            // Decoded ahead but never drawn goes first.
            for (auto& [serial, p] : Alive()) {
                DeferredPicture& job = *p->job_;
                if (job.state == DeferredPicture::State::Done && p->lastDrawn_ != Lazy().currentFrame) {
                    pool.bytes -= job.decoded.Bytes();
                    job.decoded = ArgbPixels{};
                    job.state = DeferredPicture::State::Idle;
                    if (pool.bytes <= kLazyImageBudgetBytes) return;
                }
            }
        }
        LazyPicture* oldest = nullptr;
        for (auto& [serial, p] : Alive()) {
            if (p->texture_ != nullptr && p->lastDrawn_ != Lazy().currentFrame &&
                (oldest == nullptr || p->lastDrawn_ < oldest->lastDrawn_)) {
                oldest = p;
            }
        }
        if (oldest == nullptr) return;
        oldest->DropTexture();
    }
}

template <typename Ready>
bool LazyPicture::WaitForDecode(std::unique_lock<std::mutex>& lock, Ready ready) {
    Pool& pool = Pool::Get();
    int limit = WaitLimitMs();
    if (limit < 0) {
        pool.done.wait(lock, ready);
        return true;
    }
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::milliseconds(limit) - Lazy().waitedThisFrame - Lazy().uploadedThisFrame;
    bool done = pool.done.wait_until(lock, deadline, ready);
    Lazy().waitedThisFrame += std::chrono::steady_clock::now() - start;
    return done;
}

LazyPicture::LazyPicture(std::string file, std::string path, int width, int height, bool scalable)
    : job_(std::make_shared<DeferredPicture>()),
      path_(std::move(path)),
      width_(width),
      height_(height),
      scalable_(scalable) {
    job_->file = std::move(file);
    job_->scalable = scalable;
    job_->width = width;
    job_->height = height;
    serial_ = ++Lazy().loadCount;
    Alive()[serial_] = this;
}

LazyPicture::~LazyPicture() {
    Alive().erase(serial_);
    DropTexture();
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    DeferredPicture& job = *job_;
    job.released = true;
    if (job.state == DeferredPicture::State::Queued) {
        pool.bytes -= JobBytes(job);
        job.state = DeferredPicture::State::Idle;
    } else if (job.state == DeferredPicture::State::Done) {
        pool.bytes -= job.decoded.Bytes();
        job.decoded = ArgbPixels{};
        job.state = DeferredPicture::State::Idle;
    }
}

void LazyPicture::DropTexture() {
    if (texture_ == nullptr) return;
    DestroyTexture(texture_);
    texture_ = nullptr;
    textureDenominator_ = 0;
    textureFitW_ = 0;
    textureFitH_ = 0;
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.bytes -= textureBytes_;
    textureBytes_ = 0;
}

// The coarsest DCT scale whose picture is still at least as large as every draw so far, as
// long as no draw has been larger than half the picture.
int LazyPicture::DenominatorFor(int drawW, int drawH) const {
    drawW = std::max(std::abs(drawW), 1);
    drawH = std::max(std::abs(drawH), 1);
    if (!scalable_ || drawW * 2 > width_ || drawH * 2 > height_) return 1;
    for (int d : {8, 4}) {
        if ((width_ + d - 1) / d >= drawW && (height_ + d - 1) / d >= drawH) return d;
    }
    return 2;
}

int LazyPicture::WantedDenominator(int drawW, int drawH) {
    drawW = std::abs(drawW);
    drawH = std::abs(drawH);
    if (drawW * 2 > width_ || drawH * 2 > height_) fullOnly_ = true;
    maxDrawW_ = std::max({maxDrawW_, drawW, 1});
    maxDrawH_ = std::max({maxDrawH_, drawH, 1});
    if (fullOnly_ || !scalable_) return 1;
    for (int d : {8, 4}) {
        if ((width_ + d - 1) / d >= maxDrawW_ && (height_ + d - 1) / d >= maxDrawH_) return d;
    }
    return 2;
}

SDL_Texture* LazyPicture::Prepare(SDL_Renderer* renderer, int drawW, int drawH, bool fitted) {
    lastDrawn_ = Lazy().currentFrame;
    int wanted = WantedDenominator(drawW, drawH);
    // A picture decoded whole and drawn smaller: its texture need only hold the decode
    // stretched as drawn, a fraction of the memory to make on this thread.
    int fitW = 0;
    int fitH = 0;
    if (fitted && !scalable_ && drawW > 0 && drawH > 0 && drawW < width_ && drawH < height_) {
        fitW = drawW;
        fitH = drawH;
    }
    // Which decode the draw shows: the one of the texture while it is fine enough, else one at
    // the scale wanted; stretched or not, the pixels are that decode's drawn stretched.
    const bool keep = texture_ != nullptr && textureDenominator_ <= wanted;
    if (keep && (textureFitW_ == 0 || (textureFitW_ == fitW && textureFitH_ == fitH))) return texture_;
    auto serves = [&](const DeferredPicture& job) {
        if (job.fitW != 0 && (job.fitW != fitW || job.fitH != fitH)) return false;
        return keep ? job.denominator == textureDenominator_ : job.denominator <= wanted;
    };
    Pool& pool = Pool::Get();
    ArgbPixels pixels;
    int denominator = 0;
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        DeferredPicture& job = *job_;
        bool prefetched = false;
        while (true) {
            using State = DeferredPicture::State;
            if (job.state == State::Failed) break;
            if (job.state == State::Done && serves(job)) break;
            bool underWay = job.state == State::Running || job.state == State::Queued;
            if (job.state == State::Running && !serves(job)) {
                // Too coarse: let it finish, then ask again.
                if (!WaitForDecode(lock, [&] { return job.state != State::Running; })) return texture_;
                continue;
            }
            if (job.state == State::Done) {  // decoded ahead, but too coarse or stretched to another size
                pool.bytes -= job.decoded.Bytes();
                job.decoded = ArgbPixels{};
                job.state = State::Idle;
                underWay = false;
            }
            if (job.state != State::Running) {
                const bool sameFit = underWay && job.fitW == fitW && job.fitH == fitH;
                const int d = keep ? textureDenominator_ : sameFit ? std::min(job.denominator, wanted) : wanted;
                pool.Enqueue(job_, d, true, fitW, fitH);
            }
            if (!prefetched) {
                // Siblings not drawn yet need what this draw needs, not what this picture's
                // larger draws elsewhere (a full-screen background) made it need.
                PrefetchSiblings(*this, DenominatorFor(drawW, drawH), fitW, fitH);
                prefetched = true;
            }
            if (!WaitForDecode(lock, [&] { return job.state == State::Done || job.state == State::Failed; })) {
                return texture_;  // what is there meanwhile (a coarser decode, or nothing)
            }
        }
        if (job.state == DeferredPicture::State::Failed) {
            if (!failureLogged_) Log("Image decode failed: %s (%s)", path_.c_str(), job.reason.c_str());
            failureLogged_ = true;
            return nullptr;
        }
        // Kept decoded for a later frame, which draws it meanwhile as it is drawn now.
        if (!UploadRoom()) return texture_;
        pixels = std::move(job.decoded);
        denominator = job.denominator;
        fitW = job.fitW;
        fitH = job.fitH;
        opaque_ = job.opaque;
        job.state = DeferredPicture::State::Idle;
        pool.bytes -= pixels.Bytes();
    }
    DropTexture();
    const auto uploadStart = std::chrono::steady_clock::now();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, PictureTextureAccess(), pixels.width, pixels.height);
    const bool filled =
        texture != nullptr && FillNewTexture(texture, nullptr, pixels.data.get(), pixels.width * 4) == 0;
    Lazy().uploadedThisFrame += std::chrono::steady_clock::now() - uploadStart;
    ++Lazy().uploadsThisFrame;
    if (!filled) {
        if (!failureLogged_) {
            Log("Image texture failed: %s (%dx%d: %s)", path_.c_str(), pixels.width, pixels.height, SDL_GetError());
        }
        failureLogged_ = true;
        DestroyTexture(texture);
        return nullptr;
    }
    texture_ = texture;
    textureDenominator_ = denominator;
    textureFitW_ = fitW;
    textureFitH_ = fitH;
    textureBytes_ = pixels.Bytes();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.bytes += textureBytes_;
    }
    EvictImagesOverBudget();
    return texture_;
}

void ResetLazyPictures() {
    LazyPictures& l = Lazy();
    // Pictures still alive (held past the image table) keep their places and serials.
    std::map<unsigned long long, LazyPicture*> alive = std::move(l.alive);
    const unsigned long long loadCount = alive.empty() ? 0 : l.loadCount;
    l = LazyPictures{};
    l.alive = std::move(alive);
    l.loadCount = loadCount;
}

void ImagesFrameDone() {
    ++Lazy().currentFrame;
    Lazy().waitedThisFrame = {};
    Lazy().uploadedThisFrame = {};
    Lazy().uploadsThisFrame = 0;
}

void CountPictureBytes(std::ptrdiff_t bytes) {
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.bytes += static_cast<std::size_t>(bytes);
}

std::size_t LazyImageBytes() {
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.bytes;
}

}  // namespace kit
