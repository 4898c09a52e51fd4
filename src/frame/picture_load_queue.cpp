/*
 * Hands loads from add to the serve threads through one deque and condition variable under lock_,
 * and the destructor joins the threads once the deque is drained.
 */
#include "frame/picture_load_queue.h"

#include <system_error>
#include <utility>

namespace vela {

PictureLoadQueue::~PictureLoadQueue() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined with lock_ released, since serve must retake it to finish.
    for (std::thread& thread : threads_) thread.join();
}

bool PictureLoadQueue::add(std::function<void()> load) {
    std::lock_guard<std::mutex> hold(lock_);
    // The first two calls each start a thread, even when one is idle.
    if (threads_.size() < static_cast<size_t>(kPictureLoaderThreads)) {
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) return false;  // none at all: the caller loads it
        }
    }
    waiting_.push_back(std::move(load));
    wake_.notify_one();
    return true;
}

void PictureLoadQueue::serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, and nothing left to load
        std::function<void()> load = std::move(waiting_.front());
        waiting_.pop_front();
        // Released while the load runs, so that add and the other thread need not wait for it.
        hold.unlock();
        load();
        hold.lock();
    }
}

}  // namespace vela
