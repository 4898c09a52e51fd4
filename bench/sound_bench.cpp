// Sound: Ogg Vorbis decoding with the unity conversion into stream segments beside the
// reference decoder's ov_read (16-bit little-endian output) on the same file in the same
// loop, both as a multiple of real time ("ratio": the peer's time over ours, more is
// faster); and the mixer with 32 buffers playing (half of them resampled from 22 050 Hz
// mono), as the share of one core that one second of output costs.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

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

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kRate = 44100;
constexpr int32_t kSeconds = 10;

void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Ten seconds of a chord with noise, stereo, at quality 0.4: a file like a game's music.
std::string musicFile() {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, kRate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet a, b, c;
    vorbis_analysis_headerout(&dsp, &comment, &a, &b, &c);
    ogg_stream_packetin(&stream, &a);
    ogg_stream_packetin(&stream, &b);
    ogg_stream_packetin(&stream, &c);
    std::string out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    int32_t done = 0;
    bool ended = false;
    while (!ended) {
        int32_t count = std::min(1024, kRate * kSeconds - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int32_t i = 0; i < count; ++i) {
                double t = (done + i) / static_cast<double>(kRate);
                buffer[0][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 261.6 * t) + 0.2 * std::sin(2 * M_PI * 329.6 * t)) + noise(random);
                buffer[1][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 392.0 * t)) + noise(random);
            }
            done += count;
        }
        vorbis_analysis_wrote(&dsp, count > 0 ? count : 0);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    ended = ended || ogg_page_eos(&page);
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

struct MemoryFile {
    const std::string* bytes;
    size_t position = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    size_t taken = std::min(size * count, file->bytes->size() - file->position);
    std::memcpy(out, file->bytes->data() + file->position, taken);
    file->position += taken;
    return size == 0 ? 0 : taken / size;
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

size_t decodePeer(const std::string& file, std::vector<uint8_t>& buffer) {
    MemoryFile source{&file};
    ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0) return 0;
    size_t total = 0;
    int section = 0;
    for (;;) {
        long bytes = ov_read(&vorbis, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0, 2, 1,
                             &section);
        if (bytes <= 0) break;
        total += static_cast<size_t>(bytes);
        benchmark::DoNotOptimize(buffer.data());
    }
    ov_clear(&vorbis);
    return total;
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
        benchmark::DoNotOptimize(decodePeer(file, peerBuffer));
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
