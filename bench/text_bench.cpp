// Text drawn into a 960 × 480 32-bit frame: a screen of 40 × 20 different double-byte
// characters at 24 pixels, smooth and outlined, beside FreeType rendering the same glyphs
// on its own at the oversampled size (192 pixels, one bit a pixel, the face already open),
// in turns in the same run. "seen" draws characters drawn before (their glyphs kept);
// "first" starts each screen with no glyph kept, so every character is rendered anew.
// Counters: microseconds a character for ours and the peer, "ratio" the peer's time over
// ours (more is faster), and characters a second. The peer loads with FreeType's default
// hinting ("peer_us"), and without hinting as ours does ("peer_unhinted_us").
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine.h"
#include "frame/frame_store.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "text/draw_text.h"
#include "text/font_choice.h"
#include "text/text_renderers.h"

namespace {

constexpr int32_t kColumns = 40, kRows = 20, kSize = 24;
constexpr int32_t kPeerPixels = kSize * vela::kOversampling;
constexpr uint16_t kFirstKanji = 0x889F;  // the first level of kanji in code page 932

using Clock = std::chrono::steady_clock;

// One screen of different characters: kRows lines of kColumns double-byte characters, and
// the same characters as Unicode code points for the peer.
struct Screen {
    std::vector<std::string> lines;
    std::vector<char32_t> points;
};

Screen makeScreen() {
    Screen screen;
    std::string line;
    for (uint32_t code = kFirstKanji; screen.points.size() < size_t{kColumns} * kRows; ++code) {
        std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        std::string utf8 = vela::platform::cp932ToUtf8(bytes);
        if (utf8.empty() || utf8 == "\xEF\xBF\xBD") continue;
        // Decode the one character (three UTF-8 bytes for every kanji).
        char32_t c = static_cast<char32_t>((utf8[0] & 0x0F) << 12 | (utf8[1] & 0x3F) << 6 | (utf8[2] & 0x3F));
        screen.points.push_back(c);
        line += bytes;
        if (line.size() == size_t{kColumns} * 2) {
            screen.lines.push_back(line);
            line.clear();
        }
    }
    return screen;
}

struct Bench {
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::unique_ptr<vela::Frame> frame = vela::createFrame(kColumns * kSize, kRows * kSize, 32, 0);
    Screen screen = makeScreen();
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Bench() {
        engine.text.fontFace = vela::platform::utf8ToCp932("IPAゴシック").value_or("");
        const std::optional<vela::platform::InstalledFont>& font = vela::textFont(engine);
        FT_Init_FreeType(&library);
        if (font) FT_New_Face(library, font->file.c_str(), font->faceIndex, &face);
        if (face) FT_Set_Pixel_Sizes(face, 0, kPeerPixels);
    }
    ~Bench() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    void drawScreen(int32_t renderer) {
        vela::TextRequest request;
        request.colour = 0xFFFFFF;
        request.edge = 0x000000;
        request.background = vela::kBlendOverFrame;
        request.pitch = kSize;
        request.height = kSize;
        request.renderer = renderer;
        for (int32_t row = 0; row < kRows; ++row) {
            request.y = row * kSize;
            request.text = screen.lines[static_cast<size_t>(row)];
            vela::drawText(engine, *frame, request);
        }
    }

    void peerScreen(FT_Int32 flags) {
        for (char32_t point : screen.points) {
            FT_Load_Char(face, point, flags | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
};

void runTextBench(benchmark::State& state, int32_t renderer) {
    bool firstTime = state.range(0) != 0;
    Bench bench;
    if (!bench.face) {
        state.SkipWithError("IPAゴシック is not installed");
        return;
    }
    bench.drawScreen(renderer);  // the glyphs of "seen"
    Clock::duration ours{}, peer{}, unhinted{};
    for (auto _ : state) {
        if (firstTime) bench.engine.text.glyphs = vela::GlyphCache{};
        Clock::time_point start = Clock::now();
        bench.drawScreen(renderer);
        ours += Clock::now() - start;
        start = Clock::now();
        bench.peerScreen(FT_LOAD_DEFAULT);
        peer += Clock::now() - start;
        start = Clock::now();
        bench.peerScreen(FT_LOAD_NO_HINTING);
        unhinted += Clock::now() - start;
    }
    double characters = static_cast<double>(state.iterations()) * kColumns * kRows;
    auto perCharacter = [&](Clock::duration time) {
        return std::chrono::duration<double, std::micro>(time).count() / characters;
    };
    state.counters["ours_us"] = perCharacter(ours);
    state.counters["peer_us"] = perCharacter(peer);
    state.counters["peer_unhinted_us"] = perCharacter(unhinted);
    state.counters["ratio"] = perCharacter(peer) / perCharacter(ours);
    state.counters["chars_per_s"] = 1e6 / perCharacter(ours);
}

void BM_TextSmoothVsFreeType(benchmark::State& state) { runTextBench(state, vela::kSmoothRenderer); }
BENCHMARK(BM_TextSmoothVsFreeType)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextOutlinedVsFreeType(benchmark::State& state) {
    runTextBench(state, static_cast<int32_t>(vela::kOnePixelOutline));
}
BENCHMARK(BM_TextOutlinedVsFreeType)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
