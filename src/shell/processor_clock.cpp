#include "shell/processor_clock.h"

#include "platform/processor.h"

namespace vela {

namespace {

// The time-stamp counter against the host's clock over this long gives the clock to a few
// kHz; the original waited a whole second at every start.
constexpr int32_t kClockMeasureMs = 50;

}  // namespace

void startClockMeasurement(ShellState& shell) {
    if (!shell.measureProcessorClock) return;
    shell.clockMeasurement = std::async(std::launch::async, [processor = shell.processor] {
        return platform::measureClockKHz(processor, kClockMeasureMs);
    });
}

int32_t processorClockKHz(ShellState& shell) {
    if (shell.clockMeasurement.valid()) {
        int32_t clock = shell.clockMeasurement.get();
        if (clock != 0) shell.cpuClockKHz = clock;
    }
    return shell.cpuClockKHz;
}

}  // namespace vela
