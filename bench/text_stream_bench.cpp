// The text stream's cost on the game's thread per drawn line: a new line of 20 double-byte
// characters streamed (joined, compared with its place's last line, made a JSON line and
// queued for the writer thread, which writes to /dev/null), beside drawing that same line with
// the smooth renderer (its glyphs kept), the work the game does for it anyway, in turns in the
// same run. Counters: microseconds a line for each, and "ratio" the drawing's time over the
// stream's (how many times cheaper the stream is than the text it follows).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine.h"
#include "frame/frame_store.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/text_stream.h"
#include "text/draw_text.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSize = 24;
constexpr int32_t kLines = 8;  // different rows, so that each line sends the one before it

void BM_TextStreamPerLineVsDrawingIt(benchmark::State& state) {
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::string error;
    engine.shell.textStream.sink = vela::platform::openLineSink("/dev/null", error);
    if (!engine.shell.textStream.sink) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<vela::Frame> frame = vela::createFrame(20 * kSize, kLines * kSize, 32, 0);
    std::string line = vela::platform::utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れたか").value_or("");
    vela::ScriptTask task;
    task.ownIndex = 0;
    task.fileName = "main";
    vela::TextRequest request;
    request.colour = 0xFFFFFF;
    request.pitch = kSize;
    request.height = kSize;
    request.text = line;
    vela::drawText(engine, *frame, request);  // its glyphs kept, as a game's text mostly is
    Clock::duration streaming{}, drawing{};
    int32_t row = 0;
    std::string numbered;
    for (auto _ : state) {
        numbered = line + std::to_string(row);  // a new line each time: none is left out as sent before
        request.text = numbered;
        request.y = (row++ % kLines) * kSize;
        Clock::time_point start = Clock::now();
        vela::streamDrawnText(engine, task, 1, request);
        streaming += Clock::now() - start;
        start = Clock::now();
        vela::drawText(engine, *frame, request);
        drawing += Clock::now() - start;
    }
    auto microseconds = [&](Clock::duration time) {
        return std::chrono::duration<double, std::micro>(time).count() / static_cast<double>(state.iterations());
    };
    state.counters["stream_us"] = microseconds(streaming);
    state.counters["draw_us"] = microseconds(drawing);
    state.counters["ratio"] = microseconds(drawing) / microseconds(streaming);
    engine.shell.textStream.sink->flush();
}

}  // namespace

BENCHMARK(BM_TextStreamPerLineVsDrawingIt);
