#include "platform/processor.h"

#include <chrono>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define VELA_HAS_CPUID 1
#endif

namespace vela::platform {

namespace {

constexpr uint32_t kMmxBit = 1u << 23;
constexpr uint32_t kTscBit = 1u << 4;
constexpr int32_t kBusyLoopRounds = 1'000'000;
constexpr int32_t kAdditionsPerRound = 32;

using Steady = std::chrono::steady_clock;

int64_t elapsedMicroseconds(Steady::time_point since) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - since).count();
}

// A fixed loop of dependent additions: 32 million of them, about one a cycle.
int32_t busyLoopKHz() {
    volatile uint32_t sink = 0;
    Steady::time_point start = Steady::now();
    uint32_t value = sink;
    for (int32_t round = 0; round < kBusyLoopRounds; ++round) {
        for (int32_t i = 0; i < kAdditionsPerRound; ++i) {
            value = value + static_cast<uint32_t>(i) + 1;
            asm volatile("" : "+r"(value));  // each addition is done, none folded away
        }
        sink = value;
    }
    int64_t micros = elapsedMicroseconds(start);
    if (micros <= 0) return 0;  // no time seen: nothing measured
    // Additions per microsecond are MHz, and times 1000 kHz: 32,000,000 in 10,000 microseconds
    // give 3200, so 3,200,000. Dividing first rounds down to whole MHz.
    return static_cast<int32_t>(int64_t{kBusyLoopRounds} * kAdditionsPerRound / micros * 1000);
}

}  // namespace

ProcessorRecord identifyProcessor() {
    ProcessorRecord record;
#ifdef VELA_HAS_CPUID
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return record;
    // Leaf 0 holds the name in the order EBX, EDX, ECX. The thirteenth byte stays zero and ends
    // the string.
    char vendor[13] = {};
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    record.vendor = vendor;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return record;
    // A signature of 0x543 gives stepping 3, model 4 and family 5.
    record.stepping = static_cast<int32_t>(eax & 0xF);
    record.model = static_cast<int32_t>((eax >> 4) & 0xF);
    record.family = static_cast<int32_t>((eax >> 8) & 0xF);
    record.features = edx;
    record.mmxUsable = (edx & kMmxBit) != 0;
    record.tscUsable = (edx & kTscBit) != 0;
#endif
    return record;
}

int32_t measureClockKHz(const ProcessorRecord& processor, int32_t windowMs) {
#ifdef VELA_HAS_CPUID
    if (processor.tscUsable && windowMs > 0) {
        Steady::time_point start = Steady::now();
        uint64_t first = __rdtsc();
        while (elapsedMicroseconds(start) < int64_t{windowMs} * 1000) {
        }
        uint64_t last = __rdtsc();
        int64_t micros = elapsedMicroseconds(start);
        return static_cast<int32_t>((last - first) * 1000 / static_cast<uint64_t>(micros));
    }
#endif
    (void)processor;
    (void)windowMs;
    return busyLoopKHz();
}

}  // namespace vela::platform
