// Loading picture files from the game folder: the file name, hasAlpha, the warning box of
// a missing file, the error log of a damaged one, and background loads that end with the
// same pixels and hand their area to the frame store.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bmp_fixture.h"
#include "frame/frame_store.h"
#include "frame/picture_loader.h"
#include "frame/pixel_routines.h"
#include "platform/cp932.h"
#include "shell/error_log.h"
#include "shell/window.h"
#include "script_harness.h"
#include "tools/picture_bit_writer.h"

namespace vela::testing {
namespace {

class PictureLoader : public ::testing::Test {
protected:
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(h.gameFolder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A 64 × 48 FD picture with an alpha plane: literal colours from the position, then
    // alpha 0x40 for the first half and 0xC0 for the rest. `cut` bytes are dropped at the end.
    std::vector<uint8_t> fdPicture(size_t cut = 0) {
        std::vector<uint8_t> file = {'F', 'D', 32, 0, 64, 0, 48, 0};
        file.resize(16, 0);
        tools::PictureBitWriter w;
        for (uint32_t i = 0; i < 64 * 48; ++i) {
            w.writeGamma(2);
            w.writeBits(i * 2654435761u >> 8, 24);
        }
        w.writeBits(0x40, 8);
        w.writeGamma(64 * 24 - 1);
        w.writeBits(0xC0, 8);
        w.writeGamma(64 * 24 - 1);
        file.insert(file.end(), w.bytes().begin(), w.bytes().end() - static_cast<std::ptrdiff_t>(cut));
        return file;
    }

    Frame& slot(int32_t number, int32_t width, int32_t height) {
        h.engine.frames.frameTable[static_cast<size_t>(number)] = createFrame(width, height, 32, 0);
        return *h.engine.frames.frameTable[static_cast<size_t>(number)];
    }

    static std::vector<uint8_t> pixelBytes(const Frame& frame) {
        return {frame.pixels, frame.pixels + frame.width * frame.height * 4};
    }

    std::string errorLog() {
        std::ifstream in(errorLogPath(h.engine.shell.installFolder), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScriptHarness h;
};

TEST_F(PictureLoader, AMissingFileShowsTheWarningWithTheBareName) {
    Frame& frame = slot(0, 4, 4);
    frame.changed = 0;
    loadPicture(h.engine, frame, 0, 0, "abc", 0, 0);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "ファイル「abc」の読み込みに失敗しました");
    EXPECT_EQ(h.boxes()[0].caption, "絵の読み込み");
    EXPECT_EQ(frame.hasAlpha, 1);  // set before the read
    EXPECT_EQ(frame.changed, 0);
}

TEST_F(PictureLoader, AnyKindIsReadFromNameDotBmp) {
    writeFile("pic.bmp", fdPicture());
    Frame& frame = slot(0, 64, 48);
    frame.hasAlpha = 1;
    loadPicture(h.engine, frame, 0, 0, "pic", 0, 255);
    EXPECT_EQ(frame.hasAlpha, 0);
    EXPECT_TRUE(h.boxes().empty());
    // Blended over a cleared frame: the colour scaled by the alpha, the frame's alpha 0 kept.
    uint32_t top = pixelColour(frame, 0, 0);  // array index 47 × 64, alpha 0xC0
    uint32_t colour = (47u * 64 * 2654435761u) >> 8 & 0xFFFFFF;
    EXPECT_EQ(top, ((colour >> 16 & 0xFF) * 0xC0 / 255) << 16 | ((colour >> 8 & 0xFF) * 0xC0 / 255) << 8 |
                       (colour & 0xFF) * 0xC0 / 255);

    Frame& copied = slot(1, 64, 48);
    loadPicture(h.engine, copied, 0, 0, "pic", 0, 0);
    EXPECT_EQ(copied.hasAlpha, 1);
    EXPECT_EQ(pixelColour(copied, 0, 47), 0x40000000u);
    EXPECT_EQ(pixelColour(copied, 1, 47), 0x40000000u | (2654435761u >> 8 & 0xFFFFFF));

    writeFile("fc.bmp", {'F', 'C', 24, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
    Frame& unknown = slot(2, 4, 4);
    unknown.changed = 0;
    loadPicture(h.engine, unknown, 0, 0, "fc", 0, 0);
    EXPECT_EQ(unknown.changed, 1);
    EXPECT_EQ(pixelColour(unknown, 0, 0), 0u);
}

TEST_F(PictureLoader, ADamagedPictureDrawsWhatWasDecodedAndIsLogged) {
    writeFile("cut.bmp", fdPicture(6000));
    Frame& frame = slot(0, 64, 48);
    loadPicture(h.engine, frame, 0, 0, "cut", 0, 0);
    EXPECT_EQ(pixelColour(frame, 1, 47), 2654435761u >> 8 & 0xFFFFFF);  // no alpha plane reached
    EXPECT_EQ(pixelColour(frame, 63, 0), 0u);
    EXPECT_NE(errorLog().find(ScriptHarness::cp932("絵「cut」のデータが壊れています（データが途中で終わっています）")),
              std::string::npos);
    EXPECT_TRUE(h.boxes().empty());

    writeFile("rle.bmp", runLengthBmpFile());
    Frame& untouched = slot(1, 4, 2);
    loadPicture(h.engine, untouched, 0, 0, "rle", 0, 0);
    EXPECT_EQ(pixelColour(untouched, 0, 0), 0u);
    EXPECT_NE(errorLog().find(ScriptHarness::cp932("絵「rle」は描けません（圧縮された BMP です。無圧縮の BMP にしてください）")),
              std::string::npos)
        << platform::cp932ToUtf8(errorLog());
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(PictureLoader, BackgroundLoadsGiveTheSamePixelsAndReportTheirArea) {
    ASSERT_TRUE(createMainWindow(h.engine));  // a loader thread's box shows while the window exists
    writeFile("pic.bmp", fdPicture());
    Frame& direct = slot(3, 80, 40);
    loadPicture(h.engine, direct, 10, -4, "pic", 0, 0);

    Frame& background = slot(5, 80, 40);
    startPictureLoad(h.engine, 5, background, 10, -4, "pic", 0, 0);
    while (background.pendingLoads.load(std::memory_order_acquire) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::lock_guard<std::mutex> lock(h.engine.frames.finishedLoadsLock);
        ASSERT_EQ(h.engine.frames.finishedLoads.size(), 1u);
        const FinishedLoad& load = h.engine.frames.finishedLoads[0];
        EXPECT_EQ(load.frameNumber, 5);
        EXPECT_EQ(load.frame, &background);
        EXPECT_EQ((std::vector<int32_t>{load.left, load.top, load.right, load.bottom}),
                  (std::vector<int32_t>{10, -4, 73, 39}));
    }
    waitLoaded(h.engine, background);
    EXPECT_TRUE(h.engine.frames.finishedLoads.empty());
    EXPECT_EQ(pixelBytes(background), pixelBytes(direct));
    EXPECT_EQ(background.hasAlpha, 1);
    EXPECT_EQ(background.changed, 1);

    // Several at once into different frames, one of them a missing file.
    for (int32_t number = 10; number < 14; ++number) {
        startPictureLoad(h.engine, number, slot(number, 80, 40), 10, -4, number == 12 ? "none" : "pic", 0, 0);
    }
    for (int32_t number = 10; number < 14; ++number) {
        Frame& frame = *h.engine.frames.frameTable[static_cast<size_t>(number)];
        waitLoaded(h.engine, frame);
        if (number != 12) {
            EXPECT_EQ(pixelBytes(frame), pixelBytes(direct)) << number;
        }
    }
    pumpMessages(h.engine);  // a loader thread's box waits for the engine's thread
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "ファイル「none」の読み込みに失敗しました");
}

// 64 loads at once of an 80-byte picture whose header claims 16384 x 4096 pixels (256 MiB
// decoded): the loader threads take them a few at a time and each decode takes what its data
// reaches, so that a budget far below 64 such pictures is never passed.
TEST_F(PictureLoader, ManyLoadsOfALyingHeaderStayWithinTheBudget) {
    std::vector<uint8_t> lying = {'F', 'D', 24, 0, 0x00, 0x40, 0x00, 0x10};
    lying.resize(80, 0x55);
    writeFile("lying.bmp", lying);
    h.engine.memory.limit = int64_t{kPictureLoaderThreads} * (int64_t{300} << 20);
    int64_t heldBefore = h.engine.memory.held.load();
    constexpr int32_t kLoads = 64;
    for (int32_t number = 0; number < kLoads; ++number) startPictureLoad(h.engine, number, slot(number, 8, 8), 0, 0, "lying", 0, 0);
    for (int32_t number = 0; number < kLoads; ++number) waitLoaded(h.engine, *h.engine.frames.frameTable[static_cast<size_t>(number)]);
    pumpMessages(h.engine);
    EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
    EXPECT_EQ(h.engine.memory.held.load(), heldBefore);
    std::string damaged = ScriptHarness::cp932("絵「lying」のデータが壊れています");
    size_t entries = 0;
    for (size_t at = errorLog().find(damaged); at != std::string::npos; at = errorLog().find(damaged, at + 1)) ++entries;
    EXPECT_EQ(entries, size_t{kLoads}) << "each load reports its damage once";
}

// 16 loads that fail while the game ends: their boxes come after the window is gone, so they
// are logged and not shown, and the end waits for none of them.
TEST_F(PictureLoader, BoxesOfLoadsThatFailAtTheEndAreLoggedNotShown) {
    ASSERT_TRUE(createMainWindow(h.engine));
    constexpr int32_t kLoads = 16;
    for (int32_t number = 0; number < kLoads; ++number) startPictureLoad(h.engine, number, slot(number, 8, 8), 0, 0, "missing", 0, 0);
    destroyMainWindow(h.engine);
    releaseEverything(h.engine);
    EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
    EXPECT_TRUE(takeReports(h.engine.reports).empty()) << "no report is left over";
    std::string failed = ScriptHarness::cp932("ファイル「missing」の読み込みに失敗しました");
    size_t entries = 0;
    for (size_t at = errorLog().find(failed); at != std::string::npos; at = errorLog().find(failed, at + 1)) ++entries;
    EXPECT_EQ(entries, size_t{kLoads});
}

}  // namespace
}  // namespace vela::testing
