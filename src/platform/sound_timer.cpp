/*
 * Pauses a thread on a condition variable until the time runs out or a lasting flag is raised.
 */
#include "platform/sound_timer.h"

#include <chrono>

namespace vela::platform {

void RealTimeStreamTimer::sleepMs(int32_t milliseconds) {
    std::unique_lock<std::mutex> guard(lock_);
    // The flag is tested before waiting, so an earlier interrupt is not lost.
    woken_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return interrupted_; });
}

void RealTimeStreamTimer::interrupt() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        interrupted_ = true;
    }
    woken_.notify_all();
}

}  // namespace vela::platform
