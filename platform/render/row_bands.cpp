// Bands of rows on a small pool of threads started on first use and joined at exit. Waking
// them costs far less than blending a full-screen picture, and far more than a small one.
#include "platform/render/row_bands.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/processors.h"

namespace kit {
namespace {

// Below this many pixels the caller blends them sooner alone.
constexpr std::size_t kSerialPixels = 128 * 1024;
constexpr unsigned kMostThreads = 4;
constexpr int kBandsPerThread = 4;

class BandPool {
public:
    explicit BandPool(unsigned threads) {
        for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { Serve(); });
    }

    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

    void Run(int rows, int bands, const std::function<void(int, int)>& work) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            rows_ = rows;
            bands_ = bands;
            nextBand_ = 0;
            unfinished_ = bands;
            ++generation_;
        }
        wake_.notify_all();
        std::unique_lock<std::mutex> lock(mutex_);
        DoBands(lock);
        finished_.wait(lock, [this] { return unfinished_ == 0; });
        work_ = nullptr;
    }

private:
    // Takes bands until none is left; called and returns with the lock held.
    void DoBands(std::unique_lock<std::mutex>& lock) {
        while (nextBand_ < bands_) {
            int band = nextBand_++;
            const std::function<void(int, int)>& work = *work_;
            // Even bands: the first rows % bands get one row more.
            int base = rows_ / bands_;
            int extra = rows_ % bands_;
            int first = band * base + std::min(band, extra);
            int end = first + base + (band < extra ? 1 : 0);
            lock.unlock();
            work(first, end);
            lock.lock();
            if (--unfinished_ == 0) finished_.notify_one();
        }
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        unsigned long long seen = generation_;
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            DoBands(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
    const std::function<void(int, int)>* work_ = nullptr;
    int rows_ = 0;
    int bands_ = 0;
    int nextBand_ = 0;
    int unfinished_ = 0;
    unsigned long long generation_ = 0;
    bool stopping_ = false;
};

BandPool& Pool() {
    static BandPool pool(std::clamp(UsableProcessors(), 1u, kMostThreads));
    return pool;
}

}  // namespace

void ForRowBands(int rows, std::size_t pixelsPerRow, const std::function<void(int firstRow, int endRow)>& work) {
    if (rows <= 0) return;
    if (rows < 2 || static_cast<std::size_t>(rows) * pixelsPerRow < kSerialPixels) {
        work(0, rows);
        return;
    }
    BandPool& pool = Pool();
    // Several bands a thread: the work is rarely spread evenly over the rows, and a thread done
    // with its band takes the next one left.
    int bands = std::min(rows, static_cast<int>(pool.Threads()) * kBandsPerThread);
    if (pool.Threads() < 2 || bands < 2) {
        work(0, rows);
        return;
    }
    pool.Run(rows, bands, work);
}

}  // namespace kit
