// Movies: decoding and converting a 640 × 480 MPEG-1 movie with one decoder thread through
// our decoder (its thread, queue and sound) beside the peer, a plain loop of FFmpeg's own
// decoding and conversion of the same file in the same run ("ratio": the peer's time over
// ours; "realtime": seconds of movie per second of our decoding). And a 1920 × 1080 H.264
// movie played against the real clock as a game of 800 × 600 shows it (each picture taken
// when due and scaled into the game's screen), counting the pictures dropped and the peak
// memory of the queue. The movies are made once by the ffmpeg program into the temporary
// folder. For the one-core figure run the bench under `taskset -c 0`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ffmpeg_movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t kSvgaWidth = 800;
constexpr int32_t kSvgaHeight = 600;
constexpr int32_t kPollMs = 4;  // how often the game's loop looks for the next picture

// A movie made by ffmpeg from its moving test picture and a tone, once per machine.
std::string benchMovie(const std::string& name, const std::string& picture, const std::string& codecs) {
    fs::path folder = fs::temp_directory_path() / "vela-movie-bench";
    fs::create_directories(folder);
    fs::path path = folder / name;
    if (!fs::exists(path)) {
        std::string command = "ffmpeg -v error -y -f lavfi -i " + picture + " -f lavfi -i sine=frequency=440:duration=10 " +
                              codecs + " -shortest '" + path.string() + "'";
        if (std::system(command.c_str()) != 0) return {};
    }
    return path.string();
}

const std::string& mpeg1Movie() {
    static const std::string path =
        benchMovie("svga-mpeg1.mpg", "testsrc2=size=640x480:rate=25:duration=10", "-c:v mpeg1video -b:v 4M -c:a mp2");
    return path;
}

const std::string& fullHdMovie() {
    static const std::string path = benchMovie("full-hd.mp4", "testsrc2=size=1920x1080:rate=30:duration=10",
                                               "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac");
    return path;
}

// Every picture and all the sound through our decoder, as a headless run takes them.
int64_t decodeOurs(const std::string& path, int64_t& peakBytes) {
    std::string error;
    vela::platform::FfmpegMovieDecoder decoder({.waitForDecoding = true, .decoderThreads = 1});
    auto stream = decoder.open(path, error);
    if (!stream) return 0;
    stream->play(0, INT64_MAX, true);
    vela::platform::MovieFrame frame;
    std::vector<int16_t> sound(2 * 44100 / 25);
    int64_t pictures = 0;
    int64_t step = stream->info().frameDurationUs;
    for (int64_t time = 0; !stream->finished(time); time += step) {
        pictures += stream->takeDueFrame(time, frame);
        stream->readSound(sound.data(), static_cast<int32_t>(sound.size() / 2));
    }
    peakBytes = stream->figures().peakBytes;
    return pictures;
}

// The peer: FFmpeg's demuxing, decoding (one thread) and conversion to the same pixels.
int64_t decodePeer(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
    avformat_find_stream_info(format, nullptr);
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    SwsContext* scaler = nullptr;
    std::vector<uint32_t> pixels;
    int64_t pictures = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(context, decoded) >= 0) {
            scaler = sws_getCachedContext(scaler, decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                          decoded->width, decoded->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr,
                                          nullptr);
            pixels.resize(static_cast<size_t>(decoded->width) * static_cast<size_t>(decoded->height));
            uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
            int pitches[4] = {decoded->width * 4, 0, 0, 0};
            sws_scale(scaler, decoded->data, decoded->linesize, 0, decoded->height, planes, pitches);
            benchmark::DoNotOptimize(pixels.data());
            ++pictures;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    receive();
    sws_freeContext(scaler);
    av_frame_free(&decoded);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return pictures;
}

void BM_Mpeg1SvgaDecodingVsFfmpeg(benchmark::State& state) {
    const std::string& path = mpeg1Movie();
    if (path.empty()) return state.SkipWithError("ffmpeg could not make the movie");
    Clock::duration ours{}, peer{};
    int64_t pictures = 0, peakBytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pictures = decodeOurs(path, peakBytes);
        ours += Clock::now() - start;
        start = Clock::now();
        decodePeer(path);
        peer += Clock::now() - start;
    }
    double oursSeconds = std::chrono::duration<double>(ours).count() / static_cast<double>(state.iterations());
    double peerSeconds = std::chrono::duration<double>(peer).count() / static_cast<double>(state.iterations());
    state.counters["ratio"] = peerSeconds / oursSeconds;
    state.counters["realtime"] = (static_cast<double>(pictures) / 25.0) / oursSeconds;
    state.counters["peak_queue_MB"] = static_cast<double>(peakBytes) / (1 << 20);
}
BENCHMARK(BM_Mpeg1SvgaDecodingVsFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

// Nearest-pixel scaling of a picture into the game's screen, as a display without a GPU
// would draw it.
void scaleInto(const vela::platform::MovieFrame& frame, std::vector<uint32_t>& screen) {
    for (int32_t y = 0; y < kSvgaHeight; ++y) {
        const uint32_t* row = frame.pixels.data() + static_cast<size_t>(y * frame.height / kSvgaHeight) * frame.width;
        uint32_t* out = screen.data() + static_cast<size_t>(y) * kSvgaWidth;
        for (int32_t x = 0; x < kSvgaWidth; ++x) out[x] = row[x * frame.width / kSvgaWidth];
    }
}

void BM_FullHdH264InAnSvgaGameAgainstTheClock(benchmark::State& state) {
    const std::string& path = fullHdMovie();
    if (path.empty()) return state.SkipWithError("ffmpeg could not make the movie");
    std::vector<uint32_t> screen(static_cast<size_t>(kSvgaWidth) * kSvgaHeight);
    vela::platform::MovieQueueFigures figures;
    int64_t frameCount = 0;
    for (auto _ : state) {
        std::string error;
        vela::platform::FfmpegMovieDecoder decoder({});
        auto stream = decoder.open(path, error);
        if (!stream) return state.SkipWithError(error.c_str());
        frameCount = stream->info().frameCount;
        stream->play(0, INT64_MAX, true);
        std::vector<int16_t> sound(2 * 44100);
        vela::platform::MovieFrame frame;
        Clock::time_point start = Clock::now();
        int64_t soundRead = 0;  // frames of sound taken, at the pace a sound device takes them
        for (;;) {
            int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            if (stream->finished(now)) break;
            if (stream->takeDueFrame(now, frame)) scaleInto(frame, screen);
            int64_t due = std::min<int64_t>(now * 44100 / 1'000'000 - soundRead, 44100);
            if (due > 0) soundRead += stream->readSound(sound.data(), static_cast<int32_t>(due));
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        figures = stream->figures();
    }
    state.counters["frames"] = static_cast<double>(frameCount);
    state.counters["shown"] = static_cast<double>(figures.framesShown);
    state.counters["dropped"] = static_cast<double>(figures.framesDropped);
    state.counters["peak_queue_MB"] = static_cast<double>(figures.peakBytes) / (1 << 20);
}
BENCHMARK(BM_FullHdH264InAnSvgaGameAgainstTheClock)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
