// The threads that load pictures in the background: a few, started with the first load and
// kept for the next, each taking the oldest load waiting, so that many loads at once cost
// waiting rather than a thread (and a decode's memory) each.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vela {

inline constexpr int32_t kPictureLoaderThreads = 2;

class PictureLoadQueue {
public:
    PictureLoadQueue() = default;
    PictureLoadQueue(const PictureLoadQueue&) = delete;
    PictureLoadQueue& operator=(const PictureLoadQueue&) = delete;
    ~PictureLoadQueue();  // the loads waiting are done first

    // Queues the load; false when no loader thread can be had (the caller loads it itself).
    bool add(std::function<void()> load);

private:
    void serve();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> waiting_;  // guarded by lock_
    bool stopping_ = false;                      // guarded by lock_
    std::vector<std::thread> threads_;
};

}  // namespace vela
