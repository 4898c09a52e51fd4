// vela-tool image: PNG → FD/FE → PNG gives the pixels back; decode shows BMP pictures as the
// engine draws them (blue key, 5-5-5 colours, alpha kept); damaged or unsupported input exits
// with a message and writes nothing; the subcommand is wired into the vela-tool binary.
#include "tools/image_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "platform/png_image.h"
#include "tools/sample_pictures.h"
#include "tools/tool_command.h"

namespace vela::tools {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Gives each test a folder of its own and calls the tool inside the test process, with string
// streams in place of the console. Tests name files relative to that folder and pass them through
// path().
class ImageToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and a random number together keep tests apart even when several
        // processes run them at once.
        folder_ = fs::temp_directory_path() /
                  ("vela_image_tool_" + std::to_string(std::random_device{}()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the tool is run.
    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file gives an empty result, not an error, so a test that indexes into the bytes
    // has to check the size first.
    Bytes read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    int run(const std::vector<std::string>& arguments) {
        // The views point into `arguments`, which outlives the call below.
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        // Only the error text starts afresh with each run. `out_` keeps growing, so a test that
        // compares it has to clear it itself.
        err_.str("");
        return runImageTool(views, out_, err_);
    }
    // The PNG a decode wrote, as RGBA.
    platform::RgbaImage decodedPng(const std::string& name) const {
        platform::PngReadResult png = platform::readPng(read(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failure the caller still gets whatever image the
        // reader left.
        EXPECT_TRUE(png.ok) << png.error;
        return png.image;
    }

    fs::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(ImageToolTest, EncodeThenDecodeGivesThePixelsBack) {
    for (const char* format : {"fd", "fe"}) {
        for (bool withAlpha : {false, true}) {
            SCOPED_TRACE(std::string(format) + (withAlpha ? " with alpha" : ""));
            platform::RgbaImage image = makeLineArt(45, 31, withAlpha);
            write("in.png", platform::writePng(image, platform::kPngDefaultCompression).bytes);
            // All four passes use the same file names, so from the second one on the outputs exist
            // and --force is needed, here and in the decode.
            ASSERT_EQ(run({"encode", "--force", path("in.png"), path("picture.bmp"), "--format", format}), kExitSuccess) << err_.str();
            Bytes picture = read("picture.bmp");
            // Stops the test before the next line indexes into a picture that was not written or
            // is too short.
            ASSERT_GE(picture.size(), 16u);
            // The output is named .bmp in both formats; the kind shows in the second byte, 'D' for
            // "fd" and 'E' for "fe".
            EXPECT_EQ(picture[1], format[1] == 'd' ? 'D' : 'E');
            ASSERT_EQ(run({"decode", "--force", path("picture.bmp"), path("out.png")}), kExitSuccess) << err_.str();
            platform::RgbaImage back = decodedPng("out.png");
            ASSERT_EQ(back.width, image.width);
            ASSERT_EQ(back.height, image.height);
            // A colour-only picture comes back opaque, as it went in.
            for (size_t i = 0; i < image.rgba.size(); ++i) ASSERT_EQ(back.rgba[i], image.rgba[i]) << "byte " << i;
        }
    }
}

TEST_F(ImageToolTest, DecodeShowsBmpPicturesAsTheEngineDrawsThem) {
    // Entries read 0xRRGGBB. Eight of them are enough for the indices 7 and 2 used below.
    std::vector<uint32_t> palette(8, 0);
    palette[7] = 0x0000FF;  // pure blue, the key
    palette[2] = 0x030201;  // blue 1, green 2, red 3
    struct Case {
        const char* name;
        Bytes file;
        Bytes rgbaTopDown;  // two pixels across, two rows
    };
    // Rows are given from the top, pixels as blue, green, red. At 24 bits blue 255 is the key and
    // becomes 0, 0, 0, 0, while blue 254 stays opaque. At 16 bits the bytes FF 7F make 0x7FFF,
    // three fields of 31, and 31 * 8 = 248, not 255; so 0x001F gives blue 248 and is not taken for
    // the key. At 32 bits there is no key: blue 255 with alpha 0 keeps its colour and its alpha.
    const Case cases[] = {
        {"24 bits, blue key", vela::testing::bmpFile(2, 24, {{0xFF, 0, 0, 0xFE, 0, 0}, {1, 2, 3, 0, 0, 0xFF}}),
         {0, 0, 0, 0, /**/ 0, 0, 254, 255, /**/ 3, 2, 1, 255, /**/ 255, 0, 0, 255}},
        {"16 bits, 5-5-5", vela::testing::bmpFile(2, 16, {{0xFF, 0x7F, 0x1F, 0x00}, {0x00, 0x7C, 0xE0, 0x03}}),
         {248, 248, 248, 255, /**/ 0, 0, 248, 255, /**/ 248, 0, 0, 255, /**/ 0, 248, 0, 255}},
        {"8 bits, blue palette entry", vela::testing::bmpFile(2, 8, {{7, 2}, {2, 7}}, palette),
         {0, 0, 0, 0, /**/ 3, 2, 1, 255, /**/ 3, 2, 1, 255, /**/ 0, 0, 0, 0}},
        {"32 bits, alpha kept", vela::testing::bmpFile(2, 32, {{10, 20, 30, 40, 0xFF, 0, 0, 0}, {1, 2, 3, 0, 4, 5, 6, 255}}),
         {30, 20, 10, 40, /**/ 0, 0, 255, 0, /**/ 3, 2, 1, 0, /**/ 6, 5, 4, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("picture.bmp", c.file);
        ASSERT_EQ(run({"decode", "--force", path("picture.bmp"), path("out.png")}), kExitSuccess) << err_.str();
        platform::RgbaImage image = decodedPng("out.png");
        EXPECT_EQ(image.width, 2);
        // With the width known to be 2, comparing all 16 bytes also settles the height, since two
        // rows of two pixels take 2 * 2 * 4.
        EXPECT_EQ(image.rgba, c.rgbaTopDown);
    }
}

TEST_F(ImageToolTest, DamagedOrUnsupportedInputExitsWithAMessageAndWritesNothing) {
    Bytes png = platform::writePng(makePhotograph(16, 16, false), platform::kPngDefaultCompression).bytes;
    Bytes cutPng(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2));
    Bytes flippedPng = png;
    flippedPng[png.size() - 20] ^= 0x40;  // inside the image data: its checksum no longer fits
    write("good.png", png);
    // A good encode comes first, because the damaged FE inputs below are made from its result.
    ASSERT_EQ(run({"encode", path("good.png"), path("good.fe"), "--format", "fe"}), kExitSuccess);
    Bytes fe = read("good.fe");
    Bytes cutFe(fe.begin(), fe.begin() + 40);
    // Only the kind letter changes; the rest is still a whole FE picture, so the refusal has to
    // come from the kind.
    Bytes fc = fe;
    fc[1] = 'C';
    Bytes fourBitBmp = vela::testing::bmpFile(2, 4, {{0x12, 0}});
    // A row of 6 bytes is padded to 8, as BMP rows end on a multiple of 4, so cutting 8 bytes
    // takes away one of the two rows.
    Bytes shortBmp = vela::testing::bmpFile(2, 24, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}});
    shortBmp.resize(shortBmp.size() - 8);
    // One pixel more than the 65535 a side that the message allows.
    Bytes wideRow = platform::writePng(makePhotograph(65536, 1, false), 1).bytes;

    struct Case {
        const char* verb;
        Bytes input;  // none: the input file is missing
        // Kept apart from `input`, so that a missing file is not confused with an empty one.
        bool present;
        const char* message;
    };
    const Case cases[] = {
        {"encode", cutPng, true, "damaged PNG"},
        {"encode", flippedPng, true, "damaged PNG"},
        {"encode", Bytes{'h', 'e', 'l', 'l', 'o'}, true, "not a PNG file"},
        {"encode", {}, false, "cannot read"},
        {"encode", wideRow, true, "too large (at most 65535 pixels a side"},
        {"decode", cutFe, true, "damaged FE picture: its data ends before the last pixel"},
        {"decode", fc, true, "the engine draws nothing for a picture of the FC kind"},
        {"decode", fourBitBmp, true, "not 4"},
        {"decode", shortBmp, true, "damaged BMP picture"},
        {"decode", vela::testing::runLengthBmpFile(), true, "BMP picture not drawn: its pixels are compressed"},
        {"decode", Bytes{'B', 'M', 0}, true, "damaged BMP picture: it is shorter than its header"},
        {"decode", {}, false, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " expecting: " + c.message);
        // Without this the cases with a missing input would read the file of the case before them.
        // Removing a file that is not there is no error.
        fs::remove(path("input"));
        if (c.present) write("input", c.input);
        std::vector<std::string> arguments = {c.verb, path("input"), path("output")};
        // encode without --format would end in kExitUsage before the input mattered.
        if (std::string(c.verb) == "encode") arguments.insert(arguments.end(), {"--format", "fd"});
        EXPECT_EQ(run(arguments), kExitFailure);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_FALSE(fs::exists(path("output")));
        // No half-written file under the temporary name may stay behind either.
        EXPECT_FALSE(fs::exists(path("output.partial")));
    }
}

// Like pack and save, image replaces an existing output only with --force.
TEST_F(ImageToolTest, AnExistingOutputIsReplacedOnlyWithForce) {
    write("in.png", platform::writePng(makeLineArt(8, 6, false), platform::kPngDefaultCompression).bytes);
    // Four known bytes that are no picture, so any write to the file would show.
    write("taken.bmp", Bytes{'k', 'e', 'e', 'p'});
    write("taken.png", Bytes{'k', 'e', 'e', 'p'});
    EXPECT_EQ(run({"encode", path("in.png"), path("taken.bmp"), "--format", "fe"}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: '" + path("taken.bmp") + "' exists (use --force to overwrite)\n");
    EXPECT_EQ(read("taken.bmp"), (Bytes{'k', 'e', 'e', 'p'}));
    // --force stands last here and first in the decode below: both places have to work.
    ASSERT_EQ(run({"encode", path("in.png"), path("taken.bmp"), "--format", "fe", "--force"}), kExitSuccess);
    EXPECT_EQ(run({"decode", path("taken.bmp"), path("taken.png")}), kExitFailure);
    EXPECT_EQ(read("taken.png"), (Bytes{'k', 'e', 'e', 'p'}));
    // The same input succeeds once --force is given, which shows that the refusal above came from
    // the existing output and not from the picture.
    EXPECT_EQ(run({"decode", "--force", path("taken.bmp"), path("taken.png")}), kExitSuccess);
    EXPECT_EQ(decodedPng("taken.png").width, 8);
}

TEST_F(ImageToolTest, InfoTellsKindSizeDepthAndAlpha) {
    write("plain.png", platform::writePng(makeLineArt(9, 7, false), platform::kPngDefaultCompression).bytes);
    write("alpha.png", platform::writePng(makeLineArt(5, 4, true), platform::kPngDefaultCompression).bytes);
    ASSERT_EQ(run({"encode", path("plain.png"), path("plain.fd"), "--format", "fd"}), kExitSuccess);
    ASSERT_EQ(run({"encode", path("alpha.png"), path("alpha.fe"), "--format", "fe"}), kExitSuccess);
    write("pixel.bmp", testing::bmpFile(1, 24, {{1, 2, 3}}));
    Bytes cut = read("alpha.fe");
    // Half the file still holds the header, so info can tell size and depth and fails only on the
    // pixels.
    cut.resize(cut.size() / 2);
    write("cut.fe", cut);
    write("text.txt", Bytes{'h', 'i'});
    struct Case {
        const char* file;
        int status;
        std::string info;
    };
    // The text is compared as a whole, so the order of the lines and the final line end count too.
    // A picture that cannot be drawn still gets its details printed, but the status is failure; an
    // unknown file gets the kind line alone.
    const Case cases[] = {
        {"plain.fd", kExitSuccess, "kind: FD\nsize: 9 x 7\ndepth: 24 bits\nalpha plane: no\nthe engine draws it: yes\n"},
        {"alpha.fe", kExitSuccess, "kind: FE\nsize: 5 x 4\ndepth: 32 bits\nalpha plane: yes\nthe engine draws it: yes\n"},
        {"pixel.bmp", kExitSuccess, "kind: BMP\nsize: 1 x 1\ndepth: 24 bits\nalpha plane: no\nthe engine draws it: yes\n"},
        {"cut.fe", kExitFailure,
         "kind: FE\nsize: 5 x 4\ndepth: 32 bits\nalpha plane: yes\nthe engine draws it: no, damaged FE picture: its data ends before the last pixel\n"},
        {"text.txt", kExitFailure, "kind: unknown\n"},
    };
    for (const Case& c : cases) {
        // run() does not clear this stream, and the reports of earlier cases would spoil the exact
        // comparison.
        out_.str("");
        EXPECT_EQ(run({"info", path(c.file)}), c.status) << c.file;
        EXPECT_EQ(out_.str(), c.info) << c.file;
    }
}

TEST_F(ImageToolTest, WrongArgumentsAskForTheUsage) {
    // In order: no verb, no format, an unknown format, a format without its value, no output, an
    // option that belongs to encode, an unknown option, an unknown verb. None of the named files
    // exists, yet kExitUsage is expected and not kExitFailure, so the arguments have to be judged
    // before a file is opened.
    const std::vector<std::string> cases[] = {
        {},
        {"encode", "in.png", "out"},
        {"encode", "in.png", "out", "--format", "png"},
        {"encode", "in.png", "out", "--format"},
        {"decode", "in.bmp"},
        {"decode", "in.bmp", "out.png", "--format", "fd"},
        {"decode", "in.bmp", "out.png", "--fast"},
        {"convert", "a", "b"},
    };
    for (const std::vector<std::string>& arguments : cases) EXPECT_EQ(run(arguments), kExitUsage);
}

TEST_F(ImageToolTest, TheVelaToolBinaryRunsTheSubcommand) {
    write("in.png", platform::writePng(makePhotograph(20, 10, true), platform::kPngDefaultCompression).bytes);
    // Quoted, like the paths below, because the shell would split a folder name at a space.
    std::string tool = "\"" + (fs::path(VELA_BINARY_DIR) / "vela-tool").string() + "\"";
    // The redirection hides the messages of the runs meant to fail. What std::system returns is a
    // status in the platform's own form, so the checks compare it only with 0.
    auto quiet = [](const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); };
    EXPECT_EQ(quiet(tool + " image encode \"" + path("in.png") + "\" \"" + path("p.bmp") + "\" --format fe"), 0);
    EXPECT_EQ(quiet(tool + " image decode \"" + path("p.bmp") + "\" \"" + path("out.png") + "\""), 0);
    EXPECT_EQ(decodedPng("out.png").rgba, platform::readPng(read("in.png")).image.rgba);
    EXPECT_NE(quiet(tool + " image decode \"" + path("missing.bmp") + "\" \"" + path("x.png") + "\""), 0);
    EXPECT_FALSE(fs::exists(path("x.png")));
    // Output that cannot be written (a full disk behind a redirection) fails the command.
    if (fs::exists("/dev/full")) {
        // Writes to /dev/full fail for lack of space. With buffered output that may show only at
        // the flush, so the tool has to look at the stream after its last write. The redirection
        // that `quiet` adds touches only the error stream.
        EXPECT_NE(quiet(tool + " --help > /dev/full"), 0);
    }
}

}  // namespace
}  // namespace vela::tools
