// Our operation and its peer's, timed in turns in the same run so that both see the same
// machine state: the counters ours_ms and peer_ms per call, and ratio = peer's time / ours.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace vela::bench {

// Each timed call starts from the same pixels: `restore` runs before each, untimed.
template <class Restore, class Ours, class Peer>
void runInTurns(benchmark::State& state, Restore restore, Ours ours, Peer peer) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, peerTime{};
    for (auto _ : state) {
        restore();
        Clock::time_point start = Clock::now();
        ours();
        benchmark::ClobberMemory();
        oursTime += Clock::now() - start;
        restore();
        start = Clock::now();
        peer();
        benchmark::ClobberMemory();
        peerTime += Clock::now() - start;
    }
    auto milliseconds = [&](Clock::duration time) {
        return std::chrono::duration<double, std::milli>(time).count() / static_cast<double>(state.iterations());
    };
    state.counters["ours_ms"] = milliseconds(oursTime);
    state.counters["peer_ms"] = milliseconds(peerTime);
    state.counters["ratio"] = milliseconds(peerTime) / milliseconds(oursTime);
}

}  // namespace vela::bench
