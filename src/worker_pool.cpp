#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vela {

namespace {

// Set on a thread while it works on a part: a part that shares out parts itself runs them inline.
thread_local bool insidePart = false;

// One caller at a time uses the threads; a second caller meanwhile works on its own.
class Workers {
public:
    static Workers& shared() {
        static Workers workers(std::min<int32_t>(kMaxWorkerThreads, cores()) - 1);
        return workers;
    }
    static int32_t cores() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

    // Runs part(0) .. part(parts - 1) on the workers and the calling thread; false (nothing
    // run) when another caller has the workers.
    bool run(int32_t parts, const std::function<void(int32_t)>& part) {
        if (busy_.exchange(true)) return false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            job_ = &part;
            parts_ = parts;
            next_ = 0;
            unfinished_ = parts;
            ++generation_;
        }
        wake_.notify_all();
        workOnParts();
        {
            std::unique_lock<std::mutex> hold(lock_);
            done_.wait(hold, [&] { return unfinished_ == 0; });
            job_ = nullptr;
        }
        busy_.store(false);
        return true;
    }

    ~Workers() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
    }  // the threads join as they go

private:
    explicit Workers(int32_t count) {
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
            workOnParts();
        }
    }

    // Takes the next part not yet taken until none is left.
    void workOnParts() {
        for (;;) {
            int32_t part = 0;
            const std::function<void(int32_t)>* job = nullptr;
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (!job_ || next_ >= parts_) return;
                part = next_++;
                job = job_;
            }
            insidePart = true;
            (*job)(part);
            insidePart = false;
            std::lock_guard<std::mutex> hold(lock_);
            if (--unfinished_ == 0) done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, done_;
    const std::function<void(int32_t)>* job_ = nullptr;
    int32_t parts_ = 0, next_ = 0, unfinished_ = 0;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::atomic<bool> busy_{false};
    std::vector<std::jthread> threads_;  // last: they stop before the rest goes
};

}  // namespace

int32_t workerThreads() { return std::min(kMaxWorkerThreads, Workers::cores()); }

void runParts(int32_t parts, const std::function<void(int32_t)>& part) {
    if (parts > 1 && !insidePart && workerThreads() > 1 && Workers::shared().run(parts, part)) return;
    for (int32_t i = 0; i < parts; ++i) part(i);
}

}  // namespace vela
