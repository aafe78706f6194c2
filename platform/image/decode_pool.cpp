#include "platform/image/decode_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/files/open_file.h"
#include "platform/image/decoders.h"
#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"

namespace kit {

// The decoding state a picture shares with the workers; every field but `file` is guarded
// by the pool's lock.
struct DeferredJpeg {
    enum class State { Idle, Queued, Running, Done, Failed };
    std::string file;  // read again by the worker: the pictures are not kept in memory encoded
    int width = 0;
    int height = 0;
    State state = State::Idle;
    int denominator = 1;  // of the decode queued, running or done
    bool released = false;
    ArgbPixels decoded;
    std::string reason;
};

namespace {

std::size_t BytesAt(int width, int height, int denominator) {
    std::size_t w = (static_cast<std::size_t>(width) + denominator - 1) / denominator;
    std::size_t h = (static_cast<std::size_t>(height) + denominator - 1) / denominator;
    return w * h * 4;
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

    // The caller holds `mutex`. Urgent jobs (a draw waits for them) go first.
    void Enqueue(const std::shared_ptr<DeferredJpeg>& job, int denominator, bool urgent) {
        if (job->state == DeferredJpeg::State::Queued) bytes -= BytesAt(job->width, job->height, job->denominator);
        job->state = DeferredJpeg::State::Queued;
        job->denominator = denominator;
        bytes += BytesAt(job->width, job->height, denominator);
        if (urgent) {
            queue_.push_front(job);
        } else {
            queue_.push_back(job);
        }
        StartWorkers();
        work_.notify_one();
    }

private:
    // Started with the first decode, so a program that never draws a JPEG starts no threads.
    void StartWorkers() {
        if (!workers_.empty()) return;
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < n; ++i) {
            workers_.emplace_back([this] { Work(); });
            workers_.back().detach();
        }
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            work_.wait(lock, [this] { return !queue_.empty(); });
            std::shared_ptr<DeferredJpeg> job = std::move(queue_.front());
            queue_.pop_front();
            // A job queued twice (moved to the front by a draw), or dropped since, is skipped.
            if (job->state != DeferredJpeg::State::Queued) continue;
            job->state = DeferredJpeg::State::Running;
            int denominator = job->denominator;
            lock.unlock();
            ArgbPixels pixels;
            std::string reason;
            bool ok = Decode(*job, denominator, &pixels, &reason);
            lock.lock();
            std::size_t expected = BytesAt(job->width, job->height, denominator);
            if (job->released || !ok) {
                this->bytes -= expected;
                job->state = job->released ? DeferredJpeg::State::Idle : DeferredJpeg::State::Failed;
                job->reason = reason;
            } else {
                this->bytes += pixels.Bytes() - expected;
                job->decoded = std::move(pixels);
                job->state = DeferredJpeg::State::Done;
            }
            done.notify_all();
        }
    }

    // Runs on a detached worker, where an exception would end the process: memory refused
    // for the file or the pixels fails this picture only.
    static bool Decode(const DeferredJpeg& job, int denominator, ArgbPixels* pixels, std::string* reason) {
        try {
            std::vector<std::uint8_t> bytes;
            if (!ReadWhole(job.file, &bytes)) {
                *reason = "the file cannot be read again";
                return false;
            }
            return DecodeJpegScaled(bytes.data(), bytes.size(), denominator, pixels, reason);
        } catch (const std::bad_alloc&) {
            *reason = "out of memory";
            return false;
        }
    }

    std::deque<std::shared_ptr<DeferredJpeg>> queue_;
    std::condition_variable work_;
    std::vector<std::thread> workers_;
};

// Every lazy picture alive, in the order they were loaded (which is most often the order
// they are drawn in); main thread only.
std::map<unsigned long long, LazyJpeg*>& Alive() {
    static auto* alive = new std::map<unsigned long long, LazyJpeg*>;
    return *alive;
}
unsigned long long loadCount = 0;

unsigned long long currentFrame = 1;

}  // namespace

// Pictures of the same size that have not been drawn yet are most likely drawn like this one
// (a page of jackets): they are decoded ahead on the idle workers while the budget allows.
void PrefetchSiblings(const LazyJpeg& drawn, int denominator) {
    Pool& pool = Pool::Get();
    for (auto& [serial, other] : Alive()) {
        DeferredJpeg& job = *other->job_;
        if (other == &drawn || other->maxDrawW_ != 0 || job.state != DeferredJpeg::State::Idle ||
            other->width_ != drawn.width_ || other->height_ != drawn.height_) {
            continue;
        }
        if (pool.bytes + BytesAt(job.width, job.height, denominator) > kLazyImageBudgetBytes) return;
        pool.Enqueue(other->job_, denominator, false);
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
                DeferredJpeg& job = *p->job_;
                if (job.state == DeferredJpeg::State::Done && p->lastDrawn_ != currentFrame) {
                    pool.bytes -= job.decoded.Bytes();
                    job.decoded = ArgbPixels{};
                    job.state = DeferredJpeg::State::Idle;
                    if (pool.bytes <= kLazyImageBudgetBytes) return;
                }
            }
        }
        LazyJpeg* oldest = nullptr;
        for (auto& [serial, p] : Alive()) {
            if (p->texture_ != nullptr && p->lastDrawn_ != currentFrame &&
                (oldest == nullptr || p->lastDrawn_ < oldest->lastDrawn_)) {
                oldest = p;
            }
        }
        if (oldest == nullptr) return;
        oldest->DropTexture();
    }
}

LazyJpeg::LazyJpeg(std::string file, std::string path, int width, int height)
    : job_(std::make_shared<DeferredJpeg>()), path_(std::move(path)), width_(width), height_(height) {
    job_->file = std::move(file);
    job_->width = width;
    job_->height = height;
    serial_ = ++loadCount;
    Alive()[serial_] = this;
}

LazyJpeg::~LazyJpeg() {
    Alive().erase(serial_);
    DropTexture();
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    DeferredJpeg& job = *job_;
    job.released = true;
    if (job.state == DeferredJpeg::State::Queued) {
        pool.bytes -= BytesAt(job.width, job.height, job.denominator);
        job.state = DeferredJpeg::State::Idle;
    } else if (job.state == DeferredJpeg::State::Done) {
        pool.bytes -= job.decoded.Bytes();
        job.decoded = ArgbPixels{};
        job.state = DeferredJpeg::State::Idle;
    }
}

void LazyJpeg::DropTexture() {
    if (texture_ == nullptr) return;
    TextureChanging(texture_);
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureDenominator_ = 0;
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.bytes -= textureBytes_;
    textureBytes_ = 0;
}

// The coarsest DCT scale whose picture is still at least as large as every draw so far, as
// long as no draw has been larger than half the picture.
int LazyJpeg::WantedDenominator(int drawW, int drawH) {
    drawW = std::abs(drawW);
    drawH = std::abs(drawH);
    if (drawW * 2 > width_ || drawH * 2 > height_) fullOnly_ = true;
    maxDrawW_ = std::max({maxDrawW_, drawW, 1});
    maxDrawH_ = std::max({maxDrawH_, drawH, 1});
    if (fullOnly_) return 1;
    for (int d : {8, 4}) {
        if ((width_ + d - 1) / d >= maxDrawW_ && (height_ + d - 1) / d >= maxDrawH_) return d;
    }
    return 2;
}

SDL_Texture* LazyJpeg::Prepare(SDL_Renderer* renderer, int drawW, int drawH) {
    lastDrawn_ = currentFrame;
    int wanted = WantedDenominator(drawW, drawH);
    if (texture_ != nullptr && textureDenominator_ <= wanted) return texture_;
    Pool& pool = Pool::Get();
    ArgbPixels pixels;
    int denominator = 0;
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        DeferredJpeg& job = *job_;
        bool prefetched = false;
        while (true) {
            using State = DeferredJpeg::State;
            if (job.state == State::Failed) break;
            if (job.state == State::Done && job.denominator <= wanted) break;
            bool underWay = job.state == State::Running || job.state == State::Queued;
            if (job.state == State::Running && job.denominator > wanted) {
                pool.done.wait(lock);  // too coarse: let it finish, then ask again
                continue;
            }
            if (job.state == State::Done) {  // decoded ahead, but too coarse
                pool.bytes -= job.decoded.Bytes();
                job.decoded = ArgbPixels{};
                job.state = State::Idle;
                underWay = false;
            }
            if (job.state != State::Running)
                pool.Enqueue(job_, underWay ? std::min(job.denominator, wanted) : wanted, true);
            if (!prefetched) {
                PrefetchSiblings(*this, wanted);
                prefetched = true;
            }
            pool.done.wait(lock, [&] { return job.state == State::Done || job.state == State::Failed; });
        }
        if (job.state == DeferredJpeg::State::Failed) {
            if (!failureLogged_) Log("Image decode failed: %s (%s)", path_.c_str(), job.reason.c_str());
            failureLogged_ = true;
            return nullptr;
        }
        pixels = std::move(job.decoded);
        denominator = job.denominator;
        job.state = DeferredJpeg::State::Idle;
        pool.bytes -= pixels.Bytes();
    }
    DropTexture();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, PictureTextureAccess(), pixels.width, pixels.height);
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, pixels.data.get(), pixels.width * 4) != 0) {
        if (!failureLogged_) {
            Log("Image texture failed: %s (%dx%d: %s)", path_.c_str(), pixels.width, pixels.height, SDL_GetError());
        }
        failureLogged_ = true;
        if (texture != nullptr) SDL_DestroyTexture(texture);
        return nullptr;
    }
    texture_ = texture;
    textureDenominator_ = denominator;
    textureBytes_ = pixels.Bytes();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.bytes += textureBytes_;
    }
    EvictImagesOverBudget();
    return texture_;
}

void ImagesFrameDone() { ++currentFrame; }

std::size_t LazyImageBytes() {
    Pool& pool = Pool::Get();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.bytes;
}

}  // namespace kit
