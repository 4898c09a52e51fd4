#include "platform/stop_signals.h"

#include <atomic>
#include <signal.h>

namespace vela::platform {

namespace {

// Signals are the process's, not an engine's: so are these notes. Lock-free atomics are
// what a handler may touch.
std::atomic<int> interrupts{0};
std::atomic<bool> endAsked{false};
std::atomic<bool> closeTaken{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void noteStopSignal(int signal) {
    if (signal == SIGINT) {
        interrupts.fetch_add(1, std::memory_order_relaxed);
    } else {
        endAsked.store(true, std::memory_order_relaxed);
    }
}

}  // namespace

void installStopSignals() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    struct sigaction action = {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the engine's own waits end within their slices, not by EINTR
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

StopRequest takeStopRequest() {
    int count = interrupts.load(std::memory_order_relaxed);
    if (endAsked.load(std::memory_order_relaxed) || count >= 2) return StopRequest::End;
    if (count == 1 && !closeTaken.exchange(true, std::memory_order_relaxed)) return StopRequest::Close;
    return StopRequest::None;
}

}  // namespace vela::platform
