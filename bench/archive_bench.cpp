// Archive member reading: unpacking throughput in MB/s of output, beside memcpy of the same
// bytes in the same run, and a whole readResource of a member through the files. The kernels
// are timed in one pass; the comparison with memcpy and the member read take the engine's own
// way, which unpacks a member this large in pieces on the worker threads. The data is
// a mix of script-like text (code page 932 words and ASCII) and picture-like rows (gradients
// with noise, flat white and black areas, a photo-like noisy patch), packed by the packer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "resource/archive_compression.h"
#include "resource/archive_decompression.h"
#include "resource/archive_writer.h"
#include "resource/resource_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextBytes = 1'500'000;
constexpr int kPictureWidth = 640, kPictureHeight = 480, kPictures = 2;

void appendText(std::vector<uint8_t>& out, std::mt19937& random) {
    // Hiragana pairs (0x82 0x9F-0xF1), a few ASCII words, punctuation and line ends.
    const std::vector<std::string> asciiWords = {"name", "bg\\title.bmp", "wait", "se\\click.wav", "  "};
    size_t end = out.size() + kTextBytes;
    while (out.size() < end) {
        if (random() % 6 == 0) {
            const std::string& word = asciiWords[random() % asciiWords.size()];
            out.insert(out.end(), word.begin(), word.end());
        } else {
            for (int k = 2 + static_cast<int>(random() % 5); k > 0; --k) {
                out.push_back(0x82);
                out.push_back(static_cast<uint8_t>(0x9F + random() % 40));  // the common kana
            }
        }
        if (random() % 8 == 0) out.insert(out.end(), {0x81, 0x42, '\r', '\n'});  // "。" and a line end
    }
}

void appendPicture(std::vector<uint8_t>& out, std::mt19937& random) {
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            uint8_t pixel[3];
            if (x > 400 && y < 200) {
                pixel[0] = pixel[1] = pixel[2] = 0xFF;  // a white window
            } else if (y > 400) {
                pixel[0] = pixel[1] = pixel[2] = 0;  // a black text box
            } else if (x < 160 && y > 200) {
                for (uint8_t& channel : pixel) channel = static_cast<uint8_t>(random());  // photo-like
            } else {
                int noise = static_cast<int>(random() % 3);
                pixel[0] = static_cast<uint8_t>(x / 3 + noise);
                pixel[1] = static_cast<uint8_t>(y / 2);
                pixel[2] = static_cast<uint8_t>((x + y) / 5);
            }
            out.insert(out.end(), pixel, pixel + 3);
        }
    }
}

struct PackedData {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> stored;
};

const PackedData& packedData() {
    static const PackedData data = [] {
        PackedData packed;
        std::mt19937 random(1);
        appendText(packed.bytes, random);
        for (int i = 0; i < kPictures; ++i) appendPicture(packed.bytes, random);
        packed.stored = vela::compressArchiveData(packed.bytes);
        return packed;
    }();
    return data;
}

void reportOutput(benchmark::State& state, size_t bytesPerRun) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytesPerRun));
    state.counters["output_MB"] = static_cast<double>(bytesPerRun) / 1e6;
}

// The unpacking with each kernel this processor has (0: vector, 1: portable, 2: careful).
void BM_ArchiveUnpack(benchmark::State& state) {
    const PackedData& data = packedData();
    auto unpackedSize = static_cast<uint32_t>(data.bytes.size());
    auto kernel = static_cast<vela::UnpackKernel>(state.range(0));
    if (!vela::unpackKernelAvailable(kernel)) {
        state.SkipWithError("this processor lacks the kernel");
        return;
    }
    for (auto _ : state) {
        vela::Decompression result = vela::decompressArchiveData(data.stored, unpackedSize, kernel);
        benchmark::DoNotOptimize(result.bytes.data());
    }
    reportOutput(state, data.bytes.size());
    state.counters["stored_per_output"] =
        static_cast<double>(data.stored.size()) / static_cast<double>(data.bytes.size());
}
BENCHMARK(BM_ArchiveUnpack)
    ->Arg(static_cast<int>(vela::UnpackKernel::Vector))
    ->Arg(static_cast<int>(vela::UnpackKernel::Portable))
    ->Arg(static_cast<int>(vela::UnpackKernel::Careful))
    ->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
    const PackedData& data = packedData();
    std::vector<uint8_t> target(data.bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), data.bytes.data(), data.bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    reportOutput(state, data.bytes.size());
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// Both in turns, so that both see the same machine state; the ratio is the unpacking's
// throughput over memcpy's.
void BM_UnpackOverMemcpy(benchmark::State& state) {
    const PackedData& data = packedData();
    auto unpackedSize = static_cast<uint32_t>(data.bytes.size());
    std::vector<uint8_t> target(data.bytes.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration unpackTime{}, memcpyTime{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        vela::Decompression result = vela::decompressArchiveData(data.stored, unpackedSize);
        benchmark::DoNotOptimize(result.bytes.data());
        Clock::time_point middle = Clock::now();
        std::memcpy(target.data(), data.bytes.data(), data.bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        unpackTime += middle - start;
        memcpyTime += Clock::now() - middle;
    }
    auto megabytesPerSecond = [&](Clock::duration time) {
        return static_cast<double>(data.bytes.size()) * static_cast<double>(state.iterations()) /
               std::chrono::duration<double>(time).count() / 1e6;
    };
    double unpackRate = megabytesPerSecond(unpackTime);
    double memcpyRate = megabytesPerSecond(memcpyTime);
    state.counters["unpack_MB_per_s"] = unpackRate;
    state.counters["memcpy_MB_per_s"] = memcpyRate;
    state.counters["ratio"] = unpackRate / memcpyRate;
}
BENCHMARK(BM_UnpackOverMemcpy)->Unit(benchmark::kMicrosecond);

// A whole member read as the engine reads it: directory, names and data files opened and
// read (from the page cache), then unpacked.
void BM_ReadResourceMember(benchmark::State& state) {
    const PackedData& data = packedData();
    fs::path folder = fs::temp_directory_path() / ("vela-archive-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    vela::ArchiveFiles files;
    vela::appendArchiveMember(files, "title.bmp", data.bytes);
    files = vela::finishArchive(std::move(files));
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("bg.atm", files.directory);
    write("bg.nme", files.names);
    write("bg.det", files.data);

    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine(platform);
    engine.shell.exeFolder = folder.string();
    engine.shell.installFolder = folder.string();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = vela::readResource(engine, "bg\\title.bmp");
        if (bytes.size() != data.bytes.size()) state.SkipWithError("the member was not read");
        benchmark::DoNotOptimize(bytes.data());
    }
    reportOutput(state, data.bytes.size());
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadResourceMember)->Unit(benchmark::kMicrosecond);

}  // namespace
