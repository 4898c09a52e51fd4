#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace vela {

namespace {

// Set on a thread while it works on a part: a part that shares out parts itself runs them inline.
thread_local bool insidePart = false;

// How long the calling thread spins for the last parts before it sleeps: waking a sleeping
// thread takes tens of microseconds on virtual machines, longer than many a last part.
constexpr auto kFinishSpin = std::chrono::microseconds(200);

// One caller at a time uses the threads; a second caller meanwhile works on its own.
class Workers {
public:
    static Workers& shared() {
        static Workers workers(std::min<int32_t>(kMaxWorkerThreads, cores()) - 1);
        return workers;
    }
    // Read once: the system answers from a file, which costs tens of microseconds a call.
    // VELA_THREADS (a whole number from 1) sets the count instead, for measuring on fewer
    // cores: limiting the process to some cores does not change the count it is told.
    static int32_t cores() {
        static const int32_t count = [] {
            if (const char* setting = std::getenv("VELA_THREADS")) {
                char* end = nullptr;
                long threads = std::strtol(setting, &end, 10);
                if (end != setting && *end == '\0' && threads >= 1) {
                    return static_cast<int32_t>(std::min<long>(threads, kMaxWorkerThreads));
                }
            }
            return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
        }();
        return count;
    }

    // Runs part(0) .. part(parts - 1) on the workers and the calling thread; false (nothing
    // run) when another caller has the workers.
    bool run(int32_t parts, const std::function<void(int32_t)>& part) {
        if (busy_.exchange(true)) return false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            job_ = &part;
            parts_ = parts;
            next_ = 0;
            unfinished_.store(parts);
        }
        generation_.fetch_add(1);
        workOnParts();
        waitForUnfinished();
        {
            std::lock_guard<std::mutex> hold(lock_);
            job_ = nullptr;  // a worker that wakes late finds nothing to do
        }
        busy_.store(false);
        return true;
    }

    ~Workers() {
        stopping_.store(true);
        generation_.fetch_add(1);
        generation_.notify_all();
    }  // the threads join as they go

private:
    explicit Workers(int32_t count) {
        for (int32_t i = 0; i < count; ++i) threads_.emplace_back([this] { wait(); });
    }

    // The generation is read before stopping_ is checked: the stop sets stopping_ before it
    // moves the generation, so a generation read after the stop comes with the stop seen.
    void wait() {
        uint32_t seen = generation_.load();
        while (!stopping_.load()) {
            generation_.wait(seen);
            seen = generation_.load();
            if (!stopping_.load()) workOnParts();
        }
    }

    // Takes the next part not yet taken until none is left. Whoever takes a first part while
    // more remain wakes one sleeping worker, which does the same: a wake-up costs the waker
    // several microseconds, so the calling thread pays for one and goes on with its parts.
    void workOnParts() {
        for (bool first = true;; first = false) {
            int32_t part = 0;
            const std::function<void(int32_t)>* job = nullptr;
            bool moreLeft = false;
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (!job_ || next_ >= parts_) return;
                part = next_++;
                job = job_;
                moreLeft = next_ < parts_;
            }
            if (first && moreLeft) generation_.notify_one();
            insidePart = true;
            (*job)(part);
            insidePart = false;
            if (unfinished_.fetch_sub(1) == 1) unfinished_.notify_all();
        }
    }

    void waitForUnfinished() {
        auto spinEnd = std::chrono::steady_clock::now() + kFinishSpin;
        while (std::chrono::steady_clock::now() < spinEnd) {
            if (unfinished_.load() == 0) return;
            std::this_thread::yield();
        }
        for (int32_t left = unfinished_.load(); left != 0; left = unfinished_.load()) unfinished_.wait(left);
    }

    std::mutex lock_;  // guards the job and its parts
    const std::function<void(int32_t)>* job_ = nullptr;
    int32_t parts_ = 0, next_ = 0;
    std::atomic<int32_t> unfinished_{0};
    std::atomic<uint32_t> generation_{0};  // 32 bits: the size the system waits on directly
    std::atomic<bool> stopping_{false};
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
