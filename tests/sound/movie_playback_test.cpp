// Movies through the movie commands in a headless engine on the virtual clock: the pictures
// shown at their times against the ffmpeg program's own decoding of the same frames, the
// status, seeking, placement, the repaint after the stop, the window's refusals while a
// movie is shown, the sound in the mix, and files that cannot be played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/virtual_keys.h"
#include "scene/screen_presentation.h"
#include "scene/screen_update.h"
#include "shell/window.h"
#include "sound/movie_player.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMovieWidth = 160;
constexpr int32_t kMovieHeight = 120;
constexpr int32_t kFrameMs = 40;       // 25 frames a second
constexpr int32_t kMovieFrames = 50;  // two seconds
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr int32_t kPlacedX = 40;
constexpr int32_t kPlacedY = 30;

fs::path testMovie(const std::string& name) { return fs::path(VELA_TEST_MOVIES_DIR) / name; }

std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Frame `index` of the movie as the ffmpeg program decodes it and converts it to RGB.
std::vector<uint32_t> ffmpegPicture(const fs::path& movie, int32_t index) {
    std::string command = "ffmpeg -v error -i '" + movie.string() + "' -vf 'select=eq(n\\," + std::to_string(index) +
                          ")' -fps_mode passthrough -frames:v 1 -pix_fmt bgra -f rawvideo -";
    std::vector<uint32_t> pixels(static_cast<size_t>(kMovieWidth) * kMovieHeight);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    size_t read = std::fread(pixels.data(), 4, pixels.size(), pipe);
    pclose(pipe);
    if (read != pixels.size()) return {};
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
    return pixels;
}

int32_t channelDistance(uint32_t a, uint32_t b) {
    int32_t most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)));
    }
    return most;
}

class MovieEngine : public SoundEngine {
public:
    MovieEngine() {
        script("var v\nint " + std::to_string(kScreenWidth) + "\nint " + std::to_string(kScreenHeight) +
               "\nint 0\nint 4\ncmd scrinit\nop =\nop ;");
        h.engine.scene.sceneChanged = true;
        h.engine.scene.dirtyBox = DirtyBox{0, 0, kScreenWidth - 1, kScreenHeight - 1};
        updateScreen(h.engine, displayPresenter(h.engine));  // the black screen is shown
    }
    void addMovie(const std::string& name, const std::string& bytes) { addFile(name, bytes); }
    void play(const std::string& name, int32_t x = kPlacedX, int32_t y = kPlacedY, int32_t width = kMovieWidth,
              int32_t height = kMovieHeight, int32_t volume = 0) {
        script("str \"" + name + "\"\nint " + std::to_string(x) + "\nint " + std::to_string(y) + "\nint " +
               std::to_string(width) + "\nint " + std::to_string(height) + "\nint " + std::to_string(volume) +
               "\ncmd movieplay");
        startedAt_ = clock();
    }
    int32_t status() { return topInt(script("cmd moviestat")); }
    void seek(int32_t start, int32_t stop) {
        script("int " + std::to_string(start) + "\nint " + std::to_string(stop) + "\ncmd movieseek");
        startedAt_ = clock();
    }
    // Moves the clock to `ms` of the movie's range and lets the main loop's share run.
    void at(int64_t ms) {
        advance(startedAt_ + ms - clock());
        showDueMovieFrame(h.engine);
    }
    int64_t clock() { return h.platform.virtualClock()->counter() / 1000; }
    // What the display shows in the rectangle of the movie placed at (kPlacedX, kPlacedY).
    std::vector<uint32_t> shownMovie(int32_t left = kPlacedX, int32_t top = kPlacedY) {
        std::vector<uint32_t> shown;
        int32_t width = 0, height = 0;
        h.platform.display().shownImage(shown, width, height);
        std::vector<uint32_t> part;
        if (width != kScreenWidth || height != kScreenHeight) return part;
        for (int32_t y = top; y < top + kMovieHeight; ++y) {
            for (int32_t x = left; x < left + kMovieWidth; ++x) part.push_back(shown[static_cast<size_t>(y * width + x)]);
        }
        return part;
    }
    // Fails the test unless what is shown is frame `index` as ffmpeg decodes it (each channel
    // within 1 where the colour conversion rounds).
    void expectFrame(const std::string& movie, int32_t index) {
        std::vector<uint32_t> expected = ffmpegPicture(testMovie(movie), index);
        ASSERT_FALSE(expected.empty()) << "ffmpeg decodes frame " << index;
        std::vector<uint32_t> shown = shownMovie();
        ASSERT_EQ(shown.size(), expected.size());
        int32_t worst = 0;
        for (size_t i = 0; i < shown.size(); ++i) worst = std::max(worst, channelDistance(shown[i], expected[i]));
        EXPECT_LE(worst, 1) << movie << " frame " << index << " (shown: " << h.engine.sound.movie.picture.index << ")";
    }

private:
    int64_t startedAt_ = 0;
};

class MovieTest : public ::testing::Test, public MovieEngine {};

struct CodecCase {
    const char* name;  // the file in the test movies
};

class MovieCodecs : public ::testing::TestWithParam<CodecCase>, public MovieEngine {};

// Each frame is asked for halfway through its time; the last three pictures of the movie
// and its end are checked too.
TEST_P(MovieCodecs, ShowsEachFrameAtItsTimeAndCompletesAtTheEnd) {
    const std::string name = GetParam().name;
    addMovie(name, readBytes(testMovie(name)));
    play(name);
    for (int32_t index : {0, 1, 12, 37, kMovieFrames - 1}) {
        at(index * kFrameMs + kFrameMs / 2);
        expectFrame(name, index);
        EXPECT_EQ(status(), 1) << "at frame " << index;
    }
    at(kMovieFrames * kFrameMs + 200);
    EXPECT_EQ(status(), -1);
    expectFrame(name, kMovieFrames - 1);  // the last picture stays until the stop

    seek(-1, -1);  // the whole range again
    EXPECT_EQ(status(), 1);
    expectFrame(name, 0);
    at(kMovieFrames * kFrameMs + 200);
    EXPECT_EQ(status(), -1);

    seek(33, -1);  // from the key frame before 33, showing 33 first
    expectFrame(name, 33);
    at(5 * kFrameMs + kFrameMs / 2);
    expectFrame(name, 38);
    seek(10, 20);
    at(9 * kFrameMs + kFrameMs / 2);
    expectFrame(name, 19);
    EXPECT_EQ(status(), 1);
    at(10 * kFrameMs + 100);
    EXPECT_EQ(status(), -1) << "the range ends before frame 20";
    EXPECT_EQ(errorLog(), "") << "a playable movie logs nothing";
}

INSTANTIATE_TEST_SUITE_P(Containers, MovieCodecs,
                         ::testing::Values(CodecCase{"mpeg1.mpg"}, CodecCase{"mpeg4.avi"}, CodecCase{"msmpeg4.avi"},
                                           CodecCase{"mjpeg.avi"}, CodecCase{"h264.mp4"}, CodecCase{"vp9.webm"},
                                           CodecCase{"theora.ogv"}),
                         CaseName{});

TEST_F(MovieTest, TheSoundReachesTheMixAndTheVolumeSilencesIt) {
    addMovie("m.avi", readBytes(testMovie("mpeg4.avi")));
    play("m.avi");
    at(1000);
    size_t loud = 0;
    for (int16_t sample : mix()) loud += std::abs(sample) > 1000;
    EXPECT_GT(loud, 10000u) << "the 440 Hz tone is heard";
    script("int -10000\ncmd movievol");
    size_t silencedAt = mix().size();
    at(1500);
    for (size_t i = silencedAt; i < mix().size(); ++i) ASSERT_EQ(mix()[i], 0) << "at sample " << i;
}

TEST_F(MovieTest, TheSameRunGivesTheSameSoundAndPictures) {
    auto run = [](std::vector<int16_t>& sound, std::vector<uint32_t>& picture) {
        MovieEngine engine;
        engine.addMovie("m.mp4", readBytes(testMovie("h264.mp4")));
        engine.play("m.mp4");
        engine.at(1234);
        sound = engine.mix();
        picture = engine.shownMovie();
    };
    std::vector<int16_t> firstSound, secondSound;
    std::vector<uint32_t> firstPicture, secondPicture;
    run(firstSound, firstPicture);
    run(secondSound, secondPicture);
    EXPECT_EQ(firstSound, secondSound);
    EXPECT_EQ(firstPicture, secondPicture);
}

// Where placeMovie puts the picture, in game-screen pixels: the natural size centred for a
// negative x (on the desktop in full screen, whose margins centre the screen too), else
// the rectangle asked for.
TEST_F(MovieTest, IsPlacedCentredAtItsNaturalSizeOrWhereAsked) {
    addMovie("m.mpg", readBytes(testMovie("mpeg1.mpg")));
    struct Case {
        int32_t x, y, width, height;
        bool fullScreen;
        platform::ScreenRect placed;
    };
    h.platform.headlessDisplayModes().offerScreenSize = false;  // full screen on the 1920 × 1080 desktop
    for (const Case& c : {Case{-1, 0, 0, 0, false, {80, 60, 239, 179}}, Case{10, 20, 300, 200, false, {10, 20, 309, 219}},
                          Case{-1, 0, 0, 0, true, {80, 60, 239, 179}}, Case{0, 0, 320, 240, true, {0, 0, 319, 239}}}) {
        if (c.fullScreen != (h.engine.scene.display.screenMode == kFullScreen)) {
            script(std::string("int ") + (c.fullScreen ? "1" : "0") + "\ncmd scrmode");
        }
        play("m.mpg", c.x, c.y, c.width, c.height);
        const platform::ScreenRect& placed = h.engine.sound.movie.placed;
        EXPECT_EQ(placed.left, c.placed.left) << c.x << " " << c.fullScreen;
        EXPECT_EQ(placed.top, c.placed.top);
        EXPECT_EQ(placed.right, c.placed.right);
        EXPECT_EQ(placed.bottom, c.placed.bottom);
        script("cmd moviestop");
    }
}

TEST_F(MovieTest, ThePictureFillsTheWholeScreenWhenAskedToAndTheStopRepaintsIt) {
    addMovie("m.mpg", readBytes(testMovie("mpeg1.mpg")));
    play("m.mpg", 0, 0, kScreenWidth, kScreenHeight);
    at(500);
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    h.platform.display().shownImage(shown, width, height);
    std::vector<uint32_t> frame = ffmpegPicture(testMovie("mpeg1.mpg"), 12);
    ASSERT_FALSE(frame.empty());
    // Doubled by the nearest pixel: each screen pixel shows the frame's pixel at half its place.
    for (int32_t y = 0; y < kScreenHeight; y += 7) {
        for (int32_t x = 0; x < kScreenWidth; x += 5) {
            ASSERT_LE(channelDistance(shown[static_cast<size_t>(y * width + x)],
                                      frame[static_cast<size_t>((y / 2) * kMovieWidth + x / 2)]), 1);
        }
    }
    h.engine.scene.dirtyBox = DirtyBox{};
    int64_t before = clock();
    script("cmd moviestop");
    EXPECT_GE(clock() - before, 100) << "the stop waits 100 ms";
    EXPECT_EQ(h.engine.scene.dirtyBox.minX, 0);
    EXPECT_EQ(h.engine.scene.dirtyBox.minY, 0);
    EXPECT_EQ(h.engine.scene.dirtyBox.maxX, kScreenWidth - 1);
    EXPECT_EQ(h.engine.scene.dirtyBox.maxY, kScreenHeight - 1);
    EXPECT_FALSE(h.platform.headlessDisplay().movieShown);
    EXPECT_EQ(status(), -1);
}

TEST_F(MovieTest, AltEnterAndMaximiseAreIgnoredWhileAMovieIsShownButKeysReachTheGame) {
    addMovie("m.mpg", readBytes(testMovie("mpeg1.mpg")));
    play("m.mpg");
    auto& events = h.platform.headlessEvents();
    events.post(platform::keyEvent(platform::EventKind::KeyDown, vk::Return, platform::KeyToggle::Flip, true));
    events.post(platform::plainEvent(platform::EventKind::Maximized));
    events.post(platform::buttonEvent(platform::EventKind::ButtonDown, platform::MouseButton::Left));
    pumpMessages(h.engine);
    EXPECT_EQ(h.engine.scene.display.screenMode, kWindowModeScreen);
    EXPECT_NE(h.engine.shell.input.mouseLeft, 0) << "the click reaches the game";
    script("cmd moviestop");
    events.post(platform::keyEvent(platform::EventKind::KeyDown, vk::Return, platform::KeyToggle::Flip, true));
    pumpMessages(h.engine);
    EXPECT_EQ(h.engine.scene.display.screenMode, kFullScreen) << "after the stop Alt+Enter switches again";
}

// Files that cannot be played show nothing, answer -1 and write one log line; a damaged one
// that opens plays what it can and ends. None crashes or hangs.
struct BadCase {
    const char* name;
    std::string (*bytes)();
    bool opens;
};

std::string cutInItsHeader() {
    std::string movie = readBytes(testMovie("h264.mp4"));  // its index is written at the end
    return movie.substr(0, movie.size() / 2);
}
std::string cutInItsMiddle() {
    std::string movie = readBytes(testMovie("mpeg1.mpg"));
    return movie.substr(0, movie.size() * 2 / 5);
}
std::string damaged() {
    std::string movie = readBytes(testMovie("mpeg4.avi"));
    for (size_t i = movie.size() / 3; i < movie.size() * 2 / 3; i += 7) movie[i] = static_cast<char>(i * 131);
    return movie;
}
std::string unknownFormat() {
    std::string bytes(20000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}
std::string noVideoStream() { return readBytes(testMovie("sound.wav")); }
// Lists that would have the decoder read other files (a concatenation list by a path from
// the working folder, a play list): nothing but the named file is ever opened.
std::string concatenationOfAnotherFile() {
    return "ffconcat version 1.0\nfile '" + fs::relative(testMovie("mpeg1.mpg")).string() + "'\n";
}
std::string playListOfAnotherFile() {
    return "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://" + testMovie("mpeg1.mpg").string() +
           "\n#EXT-X-ENDLIST\n";
}
std::string emptyFile() { return {}; }

class BadMovies : public ::testing::TestWithParam<BadCase>, public MovieEngine {};

TEST_P(BadMovies, AnswerMinusOneAndSayWhyOrPlayWhatTheyCan) {
    const BadCase& c = GetParam();
    addMovie("bad.mpg", c.bytes());
    play("bad.mpg");
    at(20);
    if (c.opens) {
        EXPECT_EQ(errorLog(), "");
        at(kMovieFrames * kFrameMs + 500);
    } else {
        std::string log = errorLog();
        EXPECT_NE(log.find(ScriptHarness::cp932("ムービー再生")), std::string::npos) << log;
        EXPECT_NE(log.find("bad.mpg"), std::string::npos);
        EXPECT_FALSE(h.platform.headlessDisplay().movieShown);
    }
    EXPECT_EQ(status(), -1);
    script("cmd moviestop");
}

INSTANTIATE_TEST_SUITE_P(Files, BadMovies,
                         ::testing::Values(BadCase{"cut_in_its_header", cutInItsHeader, false},
                                           BadCase{"cut_in_its_middle", cutInItsMiddle, true},
                                           BadCase{"damaged", damaged, true},
                                           BadCase{"unknown_format", unknownFormat, false},
                                           BadCase{"no_video_stream", noVideoStream, false},
                                           BadCase{"concatenation_of_another_file", concatenationOfAnotherFile, false},
                                           BadCase{"play_list_of_another_file", playListOfAnotherFile, false},
                                           BadCase{"empty", emptyFile, false}),
                         CaseName{});

TEST_F(MovieTest, AMissingFileIsIgnoredAndTheDiscFolderIsLookedIn) {
    play("nowhere.mpg");
    EXPECT_FALSE(movieShown(h.engine));
    EXPECT_EQ(status(), -1);
    EXPECT_EQ(errorLog(), "");
    fs::path disc = h.gameFolder / "disc";
    fs::create_directories(disc / "movie");
    fs::copy_file(testMovie("mpeg1.mpg"), disc / "movie" / "Open.MPG");
    h.engine.shell.discFolder = disc.string();
    play("movie\\\\open.mpg");
    EXPECT_TRUE(movieShown(h.engine));
    EXPECT_EQ(status(), 1);
}

// The game's own loop: the main loop shows each picture at its time while the script waits,
// and a script that polls moviestat stops the movie once it has ended.
TEST(MovieInTheMainLoop, ShowsThePictureDueAndEndsWhenTheScriptStopsIt) {
    const char* const kGame = R"(
        var v
        int 320
        int 240
        int 0
        int 4
        cmd scrinit
        op =
        op ;
        str "open.mpg"
        int 40
        int 30
        int 160
        int 120
        int 0
        cmd movieplay
waiting:
        int 10
        cmd wait
        lab waiting
        cmd moviestat
        int 1
        op ==
        cmd nifgoto
        cmd moviestop
        cmd end
)";
    for (int64_t runMs : {1010, 10000}) {
        ScriptHarness h;
        fs::copy_file(testMovie("mpeg1.mpg"), h.gameFolder / "open.mpg");
        h.addScript("corvaHDtrial", kGame);
        h.playGame(runMs);
        std::vector<uint32_t> shown;
        int32_t width = 0, height = 0;
        h.platform.display().shownImage(shown, width, height);
        ASSERT_EQ(width, kScreenWidth);
        int64_t endedAt = h.platform.virtualClock()->counter() / 1000;
        if (runMs < kMovieFrames * kFrameMs) {
            std::vector<uint32_t> expected = ffmpegPicture(testMovie("mpeg1.mpg"), 1000 / kFrameMs);
            ASSERT_FALSE(expected.empty());
            int32_t worst = 0;
            for (int32_t y = 0; y < kMovieHeight; ++y) {
                for (int32_t x = 0; x < kMovieWidth; ++x) {
                    worst = std::max(worst, channelDistance(shown[static_cast<size_t>((y + kPlacedY) * width + x + kPlacedX)],
                                                            expected[static_cast<size_t>(y * kMovieWidth + x)]));
                }
            }
            EXPECT_LE(worst, 1) << "frame 25 is shown at 1010 ms";
        } else {
            EXPECT_FALSE(h.platform.headlessDisplay().movieShown);
            EXPECT_EQ(shown[static_cast<size_t>(kPlacedY * width + kPlacedX)], 0u) << "the screen is painted again";
            EXPECT_GE(endedAt, kMovieFrames * kFrameMs + 100);
            EXPECT_LT(endedAt, kMovieFrames * kFrameMs + 400) << "the script saw the end at once";
        }
    }
}

}  // namespace
}  // namespace vela::testing
