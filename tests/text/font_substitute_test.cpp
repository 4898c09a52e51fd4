// Text on a desktop whose only Japanese fonts are proportional font collections: no font
// qualifies for the font list, and text is drawn with the Japanese face the system matches.
// These tests run as a process of their own with FONTCONFIG_FILE naming such a font
// configuration (fontconfig reads it once a process); elsewhere they skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/frame_store.h"
#include "platform/cp932.h"
#include "platform/font_list.h"
#include "script_harness.h"
#include "text/draw_text.h"
#include "text/font_choice.h"

namespace vela::testing {
namespace {

constexpr const char* kConfiguration = VELA_SOURCE_DIR "/tests/data/proportional-fonts.conf";
constexpr const char* kSans = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kSerif = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";

class FontSubstitute : public ::testing::Test {
protected:
    void SetUp() override {
        const char* configuration = std::getenv("FONTCONFIG_FILE");
        if (!configuration || std::string(configuration) != kConfiguration) {
            GTEST_SKIP() << "runs as the test FontSubstitute, with FONTCONFIG_FILE=" << kConfiguration;
        }
        if (!std::filesystem::exists(kSans) || !std::filesystem::exists(kSerif)) {
            GTEST_SKIP() << "fonts-noto-cjk is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(platform::listInstalledFonts().empty()) << "a font of the configuration qualifies";
    }
    std::string errorLog() const {
        std::ifstream log(h.gameFolder / "save" / "vela_error.log", std::ios::binary);
        return platform::cp932ToUtf8(std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()));
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }
    ScriptHarness h;
};

TEST_F(FontSubstitute, EachFaceNameIsDrawnWithTheJapaneseFaceTheSystemMatches) {
    struct Case {
        const char* face;
        const char* family;  // the face drawn
        const char* file;
        int32_t faceIndex;
    };
    const Case cases[] = {
        {"ＭＳ 明朝", "Noto Serif CJK JP", kSerif, 0},  // a Mincho name: the serif face
        {"", "Noto Serif CJK JP", kSerif, 0},           // no face set: Mincho, as start-up prefers
        {"ＭＳ ゴシック", "Noto Sans CJK JP", kSans, 0},
        {"Noto Sans Mono CJK JP", "Noto Sans Mono CJK JP", kSans, 5},  // installed: that very face
        {"Noto Sans CJK SC", "Noto Sans CJK JP", kSans, 0},  // of a collection, its Japanese face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        h.engine.text.fontFace = ScriptHarness::cp932(c.face);
        const std::optional<platform::InstalledFont>& font = textFont(h.engine);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->name, c.family);
        EXPECT_EQ(font->file, c.file);
        EXPECT_EQ(font->faceIndex, c.faceIndex);
    }
    ASSERT_TRUE(gothicFont(h.engine));
    EXPECT_EQ(gothicFont(h.engine)->name, "Noto Sans CJK JP");
    // The log says it once, naming the first face it drew with.
    std::string log = errorLog();
    EXPECT_EQ(count(log, "で描きます"), 1u) << log;
    EXPECT_NE(log.find("等幅の日本語フォントがないので、文字は「Noto Serif CJK JP」で描きます"), std::string::npos) << log;
}

TEST_F(FontSubstitute, TextIsDrawnAndStartUpLeavesTheFaceUnset) {
    chooseStartupFont(h.engine);
    EXPECT_EQ(h.engine.text.fontFace, "");
    std::unique_ptr<Frame> frame = createFrame(96, 32, 32, 0);
    const std::string text = ScriptHarness::cp932("永い・A");
    TextRequest request;
    request.colour = 0x00FFFFFF;
    request.pitch = 24;
    request.height = 24;
    request.text = text;
    drawText(h.engine, *frame, request);
    const size_t bytes = static_cast<size_t>(frame->width) * frame->height * 4;
    EXPECT_GT(std::count_if(frame->pixels, frame->pixels + bytes, [](uint8_t b) { return b != 0; }), 200);
    std::string log = errorLog();
    EXPECT_EQ(count(log, "で描きます"), 1u) << log;
    EXPECT_EQ(log.find("日本語の文字を描けるフォントがありません"), std::string::npos) << log;
}

}  // namespace
}  // namespace vela::testing
