// Rendered text compared with stored images: print and print2 as scripts use them, through
// the headless back end, with the IPA fonts that setup installs. The images hold for these
// font files only; with other files the tests are skipped. VELA_UPDATE_GOLDEN=1 writes the
// images anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/pixel_routines.h"
#include "platform/png_image.h"
#include "script_harness.h"
#include "text/font_choice.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

struct PinnedFont {
    const char* face;  // UTF-8
    const char* file;
    uint64_t fingerprint;  // FNV-1a of the file's bytes
};

// The face selects the font, the path is where that choice must lead, and the fingerprint pins the
// bytes found there. Another font file needs a new fingerprint and new images.
constexpr PinnedFont kGothic{"IPAゴシック", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0x0dc84137dc85334cull};

// A file that cannot be opened gives an empty vector and no error, so the caller has to notice it
// from the bytes.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each byte is XORed in before the multiplication, and the product wraps modulo 2^64 as the hash
// requires. Empty input returns the start value 0xCBF29CE484222325, which does not match the
// pinned font.
uint64_t fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

bool updating() {
    // getenv returns null when the variable is unset, so that is tested before the std::string is
    // built. Only the exact value 1 switches to writing; "true" or an empty value still compares.
    const char* update = std::getenv("VELA_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

fs::path goldenPath(const std::string& name) {
    return fs::path(VELA_SOURCE_DIR) / "tests" / "text" / "golden" / (name + ".png");
}

// The frame as top-down RGBA, its alpha byte kept.
platform::RgbaImage imageOf(const Frame& frame) {
    platform::RgbaImage image{frame.width, frame.height, {}};
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            uint32_t pixel = pixelColour(frame, x, y);
            // The pixel value holds alpha in its top byte and red below it, while the image wants
            // red first: 0x80FF4020 becomes the bytes FF 40 20 80.
            image.rgba.insert(image.rgba.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), uint8_t(pixel >> 24)});
        }
    }
    return image;
}

// The name is also the stem of the stored image's file. The lines leave f undeclared and end
// without a line break, because the test adds both.
struct GoldenCase {
    const char* name;
    const char* lines;  // the frame is variable f: made, filled, then drawn into
};

// Frames 240 × 64 (vertical text 64 × 240); "ABC ・" shows single-byte advances and the
// Gothic middle dot.
const GoldenCase kCases[] = {
    {"one_bit", "var f\nint 240\nint 64\nint 32\nint 0\ncmd frame\nop =\nop ;\n"
                "var f\nint 0\nint 0\nint 240\nint 64\nint 0x203060\ncmd full\n"
                "var f\nint 4\nint 4\nint 24\nint 24\nint 0xFFFFFF\nint 0xFF00\nstr \"あいう ABC・漢字\"\ncmd print\n"
                "var f\nint 4\nint 34\nint 16\nint 16\nint 0xFFFF00\nint 0xFF00\nstr \"小さな文字、句読点。\"\ncmd print"},
    {"smooth", "var f\nint 240\nint 64\nint 32\nint 0\ncmd frame\nop =\nop ;\n"
               "var f\nint 0\nint 0\nint 240\nint 64\nint 0xC02020\ncmd full\n"
               "var f\nint 4\nint 4\nint 24\nint 24\nint 0xFFFFFF\nint 0xFF\nstr \"あいう ABC・漢字\"\ncmd print\n"
               "var f\nint 4\nint 34\nint 24\nint 24\nint 0xFFFFFF\nint 0xFF0000\nstr \"背景は黒 Black\"\ncmd print"},
    {"outlined", "var f\nint 240\nint 64\nint 32\nint 0\ncmd frame\nop =\nop ;\n"
                 "var f\nint 0\nint 0\nint 240\nint 64\nint 0x4080C0\ncmd full\n"
                 "var f\nint 4\nint 4\nint 24\nint 24\nint 0xFFFFFF\nint 0x102040\nstr \"縁取り文字 Edge\"\ncmd print\n"
                 "var f\nint 4\nint 34\nint 24\nint 24\nint 0xFFFF80\nint 0x800000\nint -1\nint 0xEEEE6600\n"
                 "str \"二重の縁 Wide\"\ncmd print2"},
    {"vertical", "var f\nint 64\nint 240\nint 32\nint 0\ncmd frame\nop =\nop ;\n"
                 "var f\nint 0\nint 0\nint 64\nint 240\nint 0xF0F0E0\ncmd full\n"
                 "var f\nint 34\nint 4\nint 24\nint -24\nint 0x000000\nint 0\nint -1\nint 0\n"
                 "str \"縦書き「ー」、。ABC\"\ncmd print2\n"
                 "var f\nint 4\nint 4\nint 24\nint -24\nint 0x000000\nint 0xFFFFFF\nint -1\nint 0xEAE00400\n"
                 "str \"ちょっと・テスト\"\ncmd print2"},
    {"alpha_frame", "var f\nint 240\nint 40\nint 32\nint 2\ncmd frame\nop =\nop ;\n"
                    "var f\nint 4\nint 4\nint 24\nint 24\nint 0xFFFFFF\nint 0x000000\nint -1\nint 0xEAE00400\n"
                    "str \"透明な地 Alpha\"\ncmd print2"},
};

class TextGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TextGolden, MatchesTheStoredImage) {
    const GoldenCase& c = GetParam();
    ScriptHarness h;
    // The face is set before the lookup and before the script runs, so that both see it.
    h.engine.text.fontFace = ScriptHarness::cp932(kGothic.face);
    const std::optional<platform::InstalledFont>& font = textFont(h.engine);
    std::error_code error;
    // equivalent compares the files themselves, so a symbolic link to the pinned path also counts.
    // With the error_code it returns false instead of throwing when a file is missing, and the
    // test is skipped.
    if (!font || !fs::equivalent(font->file, kGothic.file, error)) {
        GTEST_SKIP() << kGothic.face << " is not the installed " << kGothic.file << "; the images are made with it";
    }
    uint64_t found = fingerprint(fileBytes(kGothic.file));
    // An updating run accepts another font version so that new images can be made from it.
    // Comparing runs go on skipping until kGothic holds the new fingerprint, which the skip
    // message prints in hexadecimal.
    if (!updating() && found != kGothic.fingerprint) {
        GTEST_SKIP() << kGothic.file << " is another version (fingerprint " << std::hex << found
                     << "); the images are made with " << kGothic.fingerprint;
    }
    h.run(".var f 1\n" + std::string(c.lines) + "\ncmd end\n");
    // A box from the script counts as a failure but does not end the test, so all boxes are
    // reported and the image is still checked.
    for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    const Frame* frame = h.engine.frames.frameTable[0].get();
    ASSERT_NE(frame, nullptr);
    platform::RgbaImage image = imageOf(*frame);
    if (updating()) {
        platform::PngWriteResult written = platform::writePng(image, platform::kPngBestCompression);
        ASSERT_TRUE(written.ok) << written.error;
        std::ofstream(goldenPath(c.name), std::ios::binary)
            .write(reinterpret_cast<const char*>(written.bytes.data()), static_cast<std::streamsize>(written.bytes.size()));
        return;
    }
    platform::PngReadResult golden = platform::readPng(fileBytes(goldenPath(c.name)));
    ASSERT_TRUE(golden.ok) << goldenPath(c.name) << ": " << golden.error;
    // Width and height are checked separately because 240 × 64 and 64 × 240 hold the same number
    // of bytes. The loop below uses offsets of the rendered image in the stored one, so the sizes
    // must agree first.
    ASSERT_EQ(golden.image.width, image.width);
    ASSERT_EQ(golden.image.height, image.height);
    int differing = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // Four bytes make one pixel, so a pixel wrong in several channels counts once, and a
        // difference of 1 in alpha alone counts too.
        if (!std::equal(image.rgba.begin() + i, image.rgba.begin() + i + 4, golden.image.rgba.begin() + i)) ++differing;
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from " << goldenPath(c.name);
}

INSTANTIATE_TEST_SUITE_P(Text, TextGolden, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
}  // namespace vela::testing
