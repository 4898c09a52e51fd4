// Picture decoding: FD and FE decoding of a 1024 × 768 photograph and of line art with an
// alpha channel, in megapixels per second, each in turns with libpng decoding the same
// picture stored as PNG at its best compression; the ratio is ours over libpng's. The
// encoders' speed on the same pictures is measured too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

#include "frame/fd_decoder.h"
#include "frame/fe_decoder.h"
#include "tools/fd_encoder.h"
#include "tools/fe_encoder.h"
#include "platform/png_image.h"
#include "tools/sample_pictures.h"

namespace {

using namespace vela::tools;
using namespace vela::platform;

constexpr int32_t kWidth = 1024, kHeight = 768;
// The product is taken in int and fits easily; dividing by the double 1e6 keeps the fraction: 1024
// * 768 = 786432 pixels give 0.786432.
constexpr double kMegapixels = kWidth * kHeight / 1e6;

enum class Kind { Fd, Fe };
enum class Scene { Photograph, LineArt };

// One picture with its three encodings, so that the decoders compared start from identical pixels.
struct EncodedScene {
    RgbaImage image;
    std::vector<uint8_t> fd, fe, png;
};

EncodedScene encodeScene(RgbaImage image) {
    // The parameter is moved from here, so the encoders below must read encoded.image, not image.
    EncodedScene encoded{std::move(image), {}, {}, {}};
    encoded.fd = encodeFd(encoded.image).bytes;
    encoded.fe = encodeFe(encoded.image).bytes;
    encoded.png = writePng(encoded.image, kPngBestCompression).bytes;
    return encoded;
}

// The statics are built once, and the first call builds both scenes whichever one is asked for.
// Callers fetch their scene before the timed loop, which keeps that cost out of the results; the
// references stay valid until the program exits.
const EncodedScene& encodedScene(Scene scene) {
    static const EncodedScene photograph = encodeScene(makePhotograph(kWidth, kHeight, false));
    static const EncodedScene lineArt = encodeScene(makeLineArt(kWidth, kHeight, true));
    return scene == Scene::Photograph ? photograph : lineArt;
}

// Both decoders in turns, so that both see the same machine state.
void BM_DecodeBesideLibpng(benchmark::State& state, Kind kind, Scene scene) {
    const EncodedScene& encoded = encodedScene(scene);
    const std::vector<uint8_t>& ours = kind == Kind::Fd ? encoded.fd : encoded.fe;
    using Clock = std::chrono::steady_clock;
    Clock::duration ourTime{}, libpngTime{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        vela::DecodedPicture picture = kind == Kind::Fd ? vela::decodeFd(ours) : vela::decodeFe(ours);
        benchmark::DoNotOptimize(picture.pixels.data());
        Clock::time_point middle = Clock::now();
        PngReadResult png = readPng(encoded.png);
        benchmark::DoNotOptimize(png.image.rgba.data());
        // Both results live until the end of the iteration, so freeing their pixels falls outside
        // both intervals.
        ourTime += middle - start;
        libpngTime += Clock::now() - middle;
        // Tested after the last clock reading, so the check adds to neither time.
        if (picture.status != vela::DecodeStatus::Complete || !png.ok) state.SkipWithError("a decode failed");
    }
    // The time is the sum over all iterations, hence the factor: 100 iterations in 2 s give
    // 78.6432 / 2 = 39.3 megapixels per second.
    auto megapixelsPerSecond = [&](Clock::duration time) {
        return kMegapixels * static_cast<double>(state.iterations()) / std::chrono::duration<double>(time).count();
    };
    double ourRate = megapixelsPerSecond(ourTime), libpngRate = megapixelsPerSecond(libpngTime);
    state.counters["ours_Mpx_per_s"] = ourRate;
    state.counters["libpng_Mpx_per_s"] = libpngRate;
    // Both rates cover the same pixels, so this equals libpng's time over ours: 2 means that ours
    // took half as long.
    state.counters["ratio"] = ourRate / libpngRate;
    state.counters["bytes"] = static_cast<double>(ours.size());
    state.counters["png_bytes"] = static_cast<double>(encoded.png.size());
}
BENCHMARK_CAPTURE(BM_DecodeBesideLibpng, fd_photograph, Kind::Fd, Scene::Photograph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeBesideLibpng, fe_photograph, Kind::Fe, Scene::Photograph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeBesideLibpng, fd_line_art, Kind::Fd, Scene::LineArt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeBesideLibpng, fe_line_art, Kind::Fe, Scene::LineArt)->Unit(benchmark::kMillisecond);

// Encoding is timed alone, with no libpng peer in the loop.
void BM_Encode(benchmark::State& state, Kind kind, Scene scene) {
    const RgbaImage& image = encodedScene(scene).image;
    for (auto _ : state) {
        EncodedPicture encoded = kind == Kind::Fd ? encodeFd(image) : encodeFe(image);
        benchmark::DoNotOptimize(encoded.bytes.data());
    }
    // kIsRate divides by the time of the whole run, so the value must be the total over all
    // iterations, not the pixels of one picture.
    state.counters["Mpx_per_s"] = benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Encode, fd_photograph, Kind::Fd, Scene::Photograph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, fe_photograph, Kind::Fe, Scene::Photograph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, fd_line_art, Kind::Fd, Scene::LineArt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, fe_line_art, Kind::Fe, Scene::LineArt)->Unit(benchmark::kMillisecond);

}  // namespace
