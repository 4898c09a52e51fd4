// What the processor is and how fast it runs, found once at start-up: the identification
// instruction's vendor, signature and feature word, and the clock measured by the time-stamp
// counter (or, without one, by a fixed busy loop).
#pragma once

#include <cstdint>
#include <string>

namespace vela::platform {

struct ProcessorRecord {
    std::string vendor;  // 12 characters; empty without the identification instruction
    int32_t family = 4, model = 0, stepping = 0;
    uint32_t features = 0;  // the feature word of identification leaf 1
    bool mmxUsable = false;
    bool tscUsable = false;
    int32_t clockKHz = 0;  // 0: not measured
};

// The identification only, at once.
ProcessorRecord identifyProcessor();

// The clock in kHz, measured over `windowMs` of the host's own time (the time-stamp counter
// against the monotonic clock, or the busy loop); 0 when nothing could be measured.
int32_t measureClockKHz(const ProcessorRecord& processor, int32_t windowMs);

}  // namespace vela::platform
