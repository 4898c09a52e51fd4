// Sound: Ogg Vorbis decoding with the unity conversion into stream segments beside the
// reference decoder's ov_read (16-bit little-endian output) on the same file in the same
// loop, both as a multiple of real time ("ratio": the peer's time over ours, more is
// faster); and the mixer with 32 buffers playing (half of them resampled from 22 050 Hz
// mono), as the share of one core that one second of output costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/sound_mixer.h"
#include "sound/ogg_stream.h"
#include "sound/stream_record.h"
#include "sound/sound_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kRate = 44100;
constexpr int32_t kSeconds = 10;

// Ten seconds of a chord with a little noise, stereo, at quality 0.4: a file like a game's music.
std::string musicFile() {
    return vela::testing::encodeOgg(
        2, kRate, kRate * kSeconds,
        [](int32_t channel, int32_t frame) {
            double t = frame / static_cast<double>(kRate);
            uint32_t noise = static_cast<uint32_t>(frame) * 2654435761u + static_cast<uint32_t>(channel) * 40503u;
            double tone = channel == 0 ? 0.3 * std::sin(2 * M_PI * 261.6 * t) + 0.2 * std::sin(2 * M_PI * 329.6 * t)
                                       : 0.3 * std::sin(2 * M_PI * 392.0 * t);
            return static_cast<float>(tone + 0.1 * ((noise >> 16) / 65536.0 - 0.5));
        },
        0.4f);
}

// Decodes the whole file into segments as a one-shot stream does; the bytes written.
size_t decodeOurs(const vela::Engine& engine, const std::string& file, std::vector<uint8_t>& segment) {
    vela::StreamRecord record;
    record.file.assign(file.begin(), file.end());
    record.fileSize = static_cast<int32_t>(file.size());
    record.kind = vela::StreamKind::OggVorbis;
    vela::parseOggHeaders(engine, record);
    vela::primeOggDecoder(engine, record);
    size_t segments = (size_t{kRate} * kSeconds * 4 + vela::kSegmentBytes - 1) / vela::kSegmentBytes;
    for (size_t i = 0; i < segments; ++i) {
        vela::decodeOggSegment(engine, record, segment);
        benchmark::DoNotOptimize(segment.data());
    }
    return segments * vela::kSegmentBytes;
}

void BM_OggDecodingVsOvRead(benchmark::State& state) {
    static const std::string file = musicFile();
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::vector<uint8_t> segment(vela::kSegmentBytes), peerBuffer(4096);
    Clock::duration oursTime{}, peerTime{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(decodeOurs(engine, file, segment));
        Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(vela::testing::referenceDecodeBytes(file, peerBuffer));
        peerTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    auto realTime = [&](Clock::duration time) {
        double seconds = std::chrono::duration<double>(time).count() / static_cast<double>(state.iterations());
        return kSeconds / seconds;
    };
    state.counters["ours_x_realtime"] = realTime(oursTime);
    state.counters["peer_x_realtime"] = realTime(peerTime);
    state.counters["ratio"] = realTime(oursTime) / realTime(peerTime);
}
BENCHMARK(BM_OggDecodingVsOvRead)->Unit(benchmark::kMillisecond);

void BM_Mixing32Streams(benchmark::State& state) {
    using namespace vela::platform;
    constexpr int32_t kStreams = 32;
    constexpr int32_t kBlockFrames = 1024;  // what an output device asks for at a time
    SoundMixer mixer;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    std::mt19937 random(5);
    for (int32_t i = 0; i < kStreams; ++i) {
        SoundFormat format = i % 2 == 0 ? SoundFormat{} : SoundFormat{1, 1, 22050, 44100, 2, 16};
        std::unique_ptr<SoundBuffer> buffer;
        mixer.createBuffer(BufferDescription{0x81C0, 524288, format}, buffer);
        BufferLock region;
        buffer->lock(0, 524288, region);
        for (uint8_t& byte : region.bytes) byte = static_cast<uint8_t>(random());
        buffer->unlock(region);
        buffer->setVolume(-600 - 100 * i);
        buffer->setPan(-5000 + 300 * i);
        buffer->play(0, true);
        buffers.push_back(std::move(buffer));
    }
    std::vector<int16_t> output(2 * kBlockFrames);
    Clock::duration mixing{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int32_t done = 0; done < kRate; done += kBlockFrames) {
            mixer.mix(output.data(), kBlockFrames);
            benchmark::DoNotOptimize(output.data());
        }
        mixing += Clock::now() - start;
    }
    // The time one second of output takes, over one second.
    double seconds = std::chrono::duration<double>(mixing).count() / static_cast<double>(state.iterations());
    state.counters["core_share_percent"] = 100.0 * seconds;
}
BENCHMARK(BM_Mixing32Streams)->Unit(benchmark::kMillisecond);

}  // namespace
