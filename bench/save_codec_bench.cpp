// The encoded game-data form: encoding and decoding of a 1 MB save file, in MB/s (the
// bytes_per_second column), beside memcpy of the same bytes as the honest upper bound. The
// goal for encoding: at least 200 MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "resource/game_data_codec.h"

namespace {

constexpr size_t kSaveBytes = 1 << 20;

// Save data as scripts write it: saved variables are mostly small integers, so most bytes
// are zero, with strings and real numbers among them. `spread` = 0: such data; 1: random
// bytes (every value about as frequent, the most work per byte for both directions).
std::vector<uint8_t> saveFile(int spread) {
    std::mt19937 random(1);
    std::vector<uint8_t> bytes(kSaveBytes);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bool zero = spread == 0 && random() % 4 != 0;
        bytes[i] = zero ? 0 : static_cast<uint8_t>(random());
    }
    return bytes;
}

void BM_EncodeSave(benchmark::State& state) {
    std::vector<uint8_t> contents = saveFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::optional<std::vector<uint8_t>> encoded = vela::encodeGameData(contents);
        benchmark::DoNotOptimize(encoded->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSaveBytes));
}
BENCHMARK(BM_EncodeSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();  // it may use several threads

void BM_DecodeSave(benchmark::State& state) {
    std::vector<uint8_t> encoded = *vela::encodeGameData(saveFile(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        vela::DecodedGameData decoded = vela::decodeGameData(encoded);
        benchmark::DoNotOptimize(decoded.contents.data());
    }
    // Measured in bytes of contents, as the encoding is.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSaveBytes));
}
BENCHMARK(BM_DecodeSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemcpyReference(benchmark::State& state) {
    std::vector<uint8_t> contents = saveFile(0);
    std::vector<uint8_t> copy(contents.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), contents.data(), contents.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSaveBytes));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

}  // namespace
