#include "frame/row_bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vela {

namespace {

// Set on a thread while it works on a band: a band that asks for bands itself runs them inline.
thread_local bool insideBand = false;

// Threads kept waiting for bands, so that a call costs a wake-up rather than new threads. One
// caller at a time uses them; a second caller meanwhile works on its own.
class BandWorkers {
public:
    static BandWorkers& shared() {
        static BandWorkers workers(std::min<int32_t>(kMaxRowBandThreads, cores()) - 1);
        return workers;
    }
    static int32_t cores() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

    // Runs band(0) .. band(bands - 1) on the workers and the calling thread; false (nothing
    // run) when another caller has the workers.
    bool run(int32_t bands, const std::function<void(int32_t)>& band) {
        if (busy_.exchange(true)) return false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            job_ = &band;
            bands_ = bands;
            next_ = 0;
            unfinished_ = bands;
            ++generation_;
        }
        wake_.notify_all();
        workOnBands();
        {
            std::unique_lock<std::mutex> hold(lock_);
            done_.wait(hold, [&] { return unfinished_ == 0; });
            job_ = nullptr;
        }
        busy_.store(false);
        return true;
    }

    ~BandWorkers() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
    }  // the threads join as they go

private:
    explicit BandWorkers(int32_t count) {
        for (int32_t i = 0; i < count; ++i) threads_.emplace_back([this] { wait(); });
    }

    void wait() {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
            }
            workOnBands();
        }
    }

    // Takes the next band not yet taken until none is left.
    void workOnBands() {
        for (;;) {
            int32_t band = 0;
            const std::function<void(int32_t)>* job = nullptr;
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (!job_ || next_ >= bands_) return;
                band = next_++;
                job = job_;
            }
            insideBand = true;
            (*job)(band);
            insideBand = false;
            std::lock_guard<std::mutex> hold(lock_);
            if (--unfinished_ == 0) done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, done_;
    const std::function<void(int32_t)>* job_ = nullptr;
    int32_t bands_ = 0, next_ = 0, unfinished_ = 0;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::atomic<bool> busy_{false};
    std::vector<std::jthread> threads_;  // last: they stop before the rest goes
};

}  // namespace

void forEachRowBand(int32_t rows, int64_t pixels, const std::function<void(int32_t, int32_t)>& work) {
    int32_t bands = pixels < kMinPixelsForBands || insideBand
                        ? 1
                        : std::min({kMaxRowBandThreads, BandWorkers::cores(), rows});
    if (bands <= 1) {
        if (rows > 0) work(0, rows);
        return;
    }
    auto bandStart = [&](int32_t band) { return static_cast<int32_t>(static_cast<int64_t>(rows) * band / bands); };
    std::function<void(int32_t)> band = [&](int32_t index) { work(bandStart(index), bandStart(index + 1)); };
    if (!BandWorkers::shared().run(bands, band)) work(0, rows);
}

}  // namespace vela
