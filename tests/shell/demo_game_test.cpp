// The vela program plays the demo game headless to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/cp932.h"
#include "platform/png_image.h"
#include "test_files.h"
#include "tools/assembler.h"

using vela::platform::cp932ToUtf8;

namespace {

namespace fs = std::filesystem;
using vela::testing::readFile;

// A copy of the demo game folder, played by the vela program with `options`; its
// standard output and error are kept in output.txt inside the copy.
class DemoRun {
public:
    explicit DemoRun(const std::string& options)
        : game(fs::temp_directory_path() / ("vela-demo-" + std::to_string(std::random_device{}()))) {
        fs::copy(fs::path(VELA_BINARY_DIR) / "demo", game, fs::copy_options::recursive);
        fs::remove(game / "save" / "vela_error.log");
        fs::create_directories(game / "runtime");
        status = play(options);
    }
    // Plays the copy again, as a player starts the game once more.
    int play(const std::string& options) const { return std::system(command(options).c_str()); }
    // The shell command that plays the copy.
    std::string command(const std::string& options) const {
        // The save folder, the registry and the single-instance lock lie inside the copy, not
        // in the user's folders, so that runs go side by side.
        return "XDG_DATA_HOME=\"" + (game / "user-data").string() + "\" XDG_CONFIG_HOME=\"" +
               (game / "user-config").string() + "\" XDG_RUNTIME_DIR=\"" + (game / "runtime").string() + "\" \"" +
               (fs::path(VELA_BINARY_DIR) / "vela").string() + "\" --game \"" + game.string() + "\" " + options +
               " > \"" + (game / "output.txt").string() + "\" 2>&1";
    }
    ~DemoRun() { fs::remove_all(game); }
    std::string output() const { return readFile(game / "output.txt"); }

    fs::path game;
    int status = -1;
};

TEST(DemoGame, PlaysHeadlessToItsEndAndLogsTheRun) {
    DemoRun run("--headless --virtual-clock --disc \"" + (fs::path(VELA_BINARY_DIR) / "demo-disc" / "demo.cue").string() + "\"");
    EXPECT_EQ(run.status, 0) << run.output();
    fs::path game = run.game;

    std::string log = cp932ToUtf8(readFile(game / "save" / "vela_error.log"));
    for (const char* entry : {"情報\r\n起動しました", "情報\r\nゲームを開始します", "情報\r\nゲームを終了しました"}) {
        EXPECT_NE(log.find(entry), std::string::npos) << entry << " is missing from the log:\n" << log;
    }
    std::string shown = run.output();
    EXPECT_NE(shown.find("multiply(6, 7) = 42"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the worker counted to 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("loaded back 0, 1, 4, 9, 16"), std::string::npos) << shown;
    EXPECT_NE(shown.find("This line was read from the data archive"), std::string::npos) << shown;
    // The emblem's centre (0xFAD23C) laid by its alpha onto the sky, both decoded from the archive.
    EXPECT_NE(shown.find("pictures: the sky's pixel under the emblem is 16437820 (0xRRGGBB); the sky is 320 x 240"),
              std::string::npos)
        << shown;
    for (const char* line : {
             "maths: sqrt(2) = 1.414214, atan2(1, 1) = 0.785398, pi(2) = 6.283185, pow(2, 10) = 1024.000000, "
             "exp(1) = 2.718282, log(10) = 2.302585",
             "trigonometry: sin(pi(0.5)) = 1.000000, cos(pi(1)) = -1.000000, tan(pi(0.25)) = 1.000000, "
             "asin(0.5) = 0.523599, acos(-1) = 3.141593, atan(1) = 0.785398",
             "signs and rounding: abs(-7) = 7, abs(-2.5) = 2.500000, sgn(-3) = -1, sgn(0.25) = 1.000000, "
             "ceil(2.1) = 3, ceil(-2.5) = -2, rgb(240, 200, 80) = 15779920, rgb(300, -5, 16) = 16711696",
             "rnd(0) = 0; after srand(2026) again the same: 1",
             // ア is 0x83 0x41: its second byte is no match for "A".
             "strings: asc(“アA”, 0) = 131, asc(“アA”, 1) = 65; strstr finds “vela” in “ようこそ、vela へ” at byte 10 "
             "and “A” in “アA” at byte 2, not inside ア; mid writes 0xAA into byte 1 of “かな”: “がな”",
             "values: typeof gives 1 for 42, 2 for 1.5, 3 for “あ”, 0 for void, 6 for a label, 8 for a label "
             "difference; the value pool has 32768 cells",
             "arrays: the squares have 5 columns and 0 rows, the grid 3 columns and 2 rows; find(squares, 9, 0) = 3, "
             "find(squares, 9, 4) = -1, find(grid, 0, 0) = -2",
             "arguments: after swap(left, right) left = right and right = left; sum_of(1, 2, 3, 4) = 10, with "
             "argc = 5 at its start",
             "files: wrote 15 bytes of “はれ、のち vela” to note.txt in the save folder and read back “はれ” and "
             "“、のち vela” (11 bytes); it has a time: 1, ftime field 8 = -1",
             "tasks: this is task 0 running corvaHDtrial, its text is “デモの主スクリプト” (before it was set: -1)",
             "rights: after “、” comes “vela へ”, the last 2 bytes are “へ”, all but the first 10 bytes are “vela へ”, "
             "and after “？” there is 0",
             "functions: retaddr gives 0 outside a function and inside one the label its call returns to: 1; give_up "
             "left through popframe: yes, and retaddr after it gives 0",
             // Fixed values without a window and with --virtual-clock.
             "the screen: 320 x 240 pixels in 32-bit colour, full screen: 0; cpuclock: 33000; vsync answers 30",
             // The demo's disc image is the game disc.
             "music: midisw answers 1, mixer(1, -5) = 65535, mixer(4, 0) = -2, findcd = 1",
             "hitbox: the pixel right of the yellow button is on it: 0, its bottom-right pixel: 1",
             "the title: stripes painted: 0; closemode 2 took the close button over (answer 2) and closemode 1 gave "
             "it back (answer 1); left by the close button: 0",
         }) {
        EXPECT_NE(shown.find(line), std::string::npos) << line << " is missing from:\n" << shown;
    }
    EXPECT_TRUE(fs::exists(game / "user-data" / "Tolvar" / "VelaDemo" / "slot1.dat"));
    // fwrite wrote the text's code page 932 bytes and nothing more.
    EXPECT_EQ(cp932ToUtf8(readFile(game / "user-data" / "Tolvar" / "VelaDemo" / "note.txt")), "はれ、のち vela");
}

TEST(DemoGame, KeepsItsSettingsInItsOwnSaveFolderFromOneRunToTheNext) {
    DemoRun run("--headless --virtual-clock");
    ASSERT_EQ(run.status, 0) << run.output();
    fs::path saves = run.game / "user-data" / "Tolvar" / "VelaDemo";  // named by the demo's gamestr.txt
    EXPECT_NE(run.output().find("start-up: the saves and the settings are in " + saves.string()), std::string::npos)
        << run.output();
    std::string settings = cp932ToUtf8(readFile(saves / "VelaDemo.cfg"));
    ASSERT_TRUE(settings.starts_with("# 残念ですが、正常終了しました\r\n004...環境ファイルバージョン\r\n")) << settings;
    EXPECT_NE(settings.find("0...ウィンドウモード\r\n"), std::string::npos) << settings;

    // A run that ended in full screen with the Gothic face: the next one takes both up again.
    size_t mode = settings.find("0...ウィンドウモード");
    settings[mode] = '1';
    settings = settings.substr(0, settings.rfind("\r\n") + 2) + "IPAゴシック";
    std::ofstream(saves / "VelaDemo.cfg", std::ios::binary) << vela::platform::utf8ToCp932(settings).value();
    ASSERT_EQ(run.play("--headless --virtual-clock"), 0) << run.output();
    EXPECT_NE(run.output().find("full screen: 1;"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("the text face is IPAゴシック"), std::string::npos) << run.output();
    EXPECT_TRUE(cp932ToUtf8(readFile(saves / "VelaDemo.cfg")).ends_with("1...ウィンドウモード\r\n0...ＶＳＹＮＣに同期\r\nIPAゴシック"));
}

TEST(DemoGame, TheScreenshotShowsTheSpritesOverTheSky) {
    fs::path shotPath = fs::temp_directory_path() / ("vela-demo-shot-" + std::to_string(std::random_device{}()) + ".png");
    DemoRun run("--headless --virtual-clock --screenshot \"" + shotPath.string() + "\"");
    ASSERT_EQ(run.status, 0) << run.output();
    std::string png = readFile(shotPath);
    fs::remove(shotPath);
    vela::platform::PngReadResult shot =
        vela::platform::readPng({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    ASSERT_TRUE(shot.ok) << shot.error;
    ASSERT_EQ(shot.image.width, 320);
    ASSERT_EQ(shot.image.height, 240);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot.image.rgba[(static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    };
    EXPECT_EQ(pixel(271, 55), 0xFAD23Cu);  // the emblem's centre drawn into the sky frame
    EXPECT_EQ(pixel(220, 218), 0xF0C850u);  // the yellow button's sprite
    EXPECT_EQ(pixel(16, 16), 0xFF0000u);  // the label's red and blue border at (16, 16): the blue
    EXPECT_NE(pixel(17, 16), 0x0000FFu);  // is left out, the sky shows through
}

// Plays the demo with the replayed player of tests/data/INPUT.input and compares its last
// screen with tests/data/INPUT.png to the pixel (set VELA_UPDATE_EXPECTED to write a new
// picture after a deliberate change of the demo).
void expectLastScreen(const std::string& input) {
    SCOPED_TRACE(input);
    fs::path data = fs::path(VELA_SOURCE_DIR) / "tests" / "data";
    fs::path shotPath = fs::temp_directory_path() / ("vela-demo-" + input + std::to_string(std::random_device{}()) + ".png");
    DemoRun run("--headless --virtual-clock --run-ms 20000 --input \"" + (data / (input + ".input")).string() +
                "\" --screenshot \"" + shotPath.string() + "\"");
    ASSERT_EQ(run.status, 0) << run.output();
    std::string shot = readFile(shotPath);
    fs::remove(shotPath);
    fs::path expectedPath = data / (input + ".png");
    if (std::getenv("VELA_UPDATE_EXPECTED")) std::ofstream(expectedPath, std::ios::binary) << shot;
    auto decode = [](const std::string& png) {
        return vela::platform::readPng({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    };
    vela::platform::PngReadResult got = decode(shot);
    vela::platform::PngReadResult want = decode(readFile(expectedPath));
    ASSERT_TRUE(got.ok) << got.error;
    ASSERT_TRUE(want.ok) << want.error;
    ASSERT_EQ(got.image.width, want.image.width);
    ASSERT_EQ(got.image.height, want.image.height);
    size_t differing = 0;
    for (size_t i = 0; i < got.image.rgba.size(); i += 4) {
        differing += !std::equal(&got.image.rgba[i], &got.image.rgba[i] + 4, &want.image.rgba[i]);
    }
    EXPECT_EQ(differing, 0u) << "pixels differ from " << expectedPath;
}

// Two stripes by the yellow button, one by Return, then Escape.
TEST(DemoGame, AReplayedPlayerGivesTheExpectedLastScreen) { expectLastScreen("demo-clicks"); }

// The pieces of keys 1 to 3 and 6 caught in the middle: the masked transition, the zoom and
// mosaic, the turning picture over its perspective floor, and the glow brightening the
// rippled lake.
TEST(DemoGame, TheTransitionsShowTheExpectedPictures) {
    for (const char* input : {"demo-transition", "demo-zoom", "demo-rotation", "demo-effects"}) {
        expectLastScreen(input);
    }
}

// Key 8's opening movie over the title, caught two seconds in; and skipped by a click, after
// which the title is painted again.
TEST(DemoGame, TheOpeningMovieShowsOverTheTitleUntilAClickSkipsIt) {
    for (const char* input : {"demo-movie", "demo-movie-skipped"}) expectLastScreen(input);
}

// The text piece after the font dialog chose the Gothic face.
TEST(DemoGame, TheTextPieceDrawsWithTheFaceChosenInTheFontDialog) { expectLastScreen("demo-font-choice"); }

// Quitting the settings dialog ends the run at once: no script runs.
TEST(DemoGame, QuittingTheSettingsDialogEndsTheRunBeforeTheGame) {
    fs::path input = fs::temp_directory_path() / ("vela-demo-quit-" + std::to_string(std::random_device{}()) + ".input");
    std::ofstream(input) << "0 dialog key escape\n";
    fs::path shot = fs::temp_directory_path() / ("vela-demo-quit-" + std::to_string(std::random_device{}()) + ".png");
    DemoRun run("--headless --virtual-clock --trace --input \"" + input.string() + "\" --screenshot \"" + shot.string() + "\"");
    fs::remove(input);
    EXPECT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(run.output().find("trace:"), std::string::npos) << run.output();
    EXPECT_FALSE(fs::exists(shot));
}

// Tab puts the pointer on the yellow button, where a press paints without a move; the close
// button, which the title takes over, leaves with the report instead of asking to end the game.
// The demo played headless by a replayed player whose input file holds `events`.
std::unique_ptr<DemoRun> playWithEvents(const std::string& events) {
    fs::path input = fs::temp_directory_path() / ("vela-demo-events-" + std::to_string(std::random_device{}()) + ".input");
    std::ofstream(input) << events;
    auto run = std::make_unique<DemoRun>("--headless --virtual-clock --input \"" + input.string() + "\"");
    fs::remove(input);
    return run;
}

TEST(DemoGame, TabPointsAtThePaintButtonAndTheCloseButtonLeavesTheTitle) {
    std::unique_ptr<DemoRun> run = playWithEvents("1500 key tab press\n1700 down left\n1800 up left\n2500 close\n");
    EXPECT_EQ(run->status, 0) << run->output();
    std::string shown = run->output();
    EXPECT_NE(shown.find("the title: stripes painted: 1;"), std::string::npos) << shown;
    EXPECT_NE(shown.find("left by the close button: 1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("を終了します"), std::string::npos) << shown;
}

// B holds the game in a count that never waits; with none to press the close button, it
// runs its ten seconds and the title goes on.
TEST(DemoGame, BCountsWithoutWaitingAndTheTitleGoesOn) {
    std::unique_ptr<DemoRun> run = playWithEvents("1500 key b press\n20000 key escape press\n");
    EXPECT_EQ(run->status, 0) << run->output();
    std::string shown = run->output();
    EXPECT_NE(shown.find(" turns without waiting, ended by the close button: 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the title: stripes painted: 0;"), std::string::npos) << shown;
}

// M opens the manual: the box names it, and a run without a window opens nothing.
TEST(DemoGame, MOpensTheManualAfterTheBoxAndHeadlessOpensNothing) {
    std::unique_ptr<DemoRun> run = playWithEvents("1500 key m press\n2500 key escape press\n");
    EXPECT_EQ(run->status, 0) << run->output();
    std::string shown = run->output();
    std::string manual = (run->game / "manual.html").string();
    EXPECT_NE(shown.find("vela: [開く前の確認] このゲームが次の文書を開こうとしています：\n\n" + manual), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("vela: [open] " + manual + " (not opened: no window)"), std::string::npos) << shown;
}

TEST(DemoGame, TraceNamesEveryCommandWithTaskScriptAndPosition) {
    DemoRun run("--headless --virtual-clock --trace");
    EXPECT_EQ(run.status, 0);
    std::string shown = run.output();
    // The first command: the position depends on where the assembler laid the strings.
    std::string first = shown.substr(0, shown.find('\n') + 1);
    EXPECT_EQ(first.substr(0, 33), "vela: trace: task 0 corvaHDtrial ");
    EXPECT_EQ(first.substr(39), " caption 0x018\n");
    EXPECT_NE(shown.find("vela: trace: task 1 worker "), std::string::npos);
}

TEST(DemoGame, CommandLineErrors) {
    EXPECT_NE(DemoRun("--run-ms soon").status, 0);
    EXPECT_NE(DemoRun("--no-such-option").status, 0);
    EXPECT_EQ(DemoRun("--headless --virtual-clock --run-ms 300").status, 0);
    DemoRun unwritableSound("--headless --virtual-clock --run-ms 300 --audio-out /nonexistent-folder/mix.wav");
    EXPECT_NE(unwritableSound.status, 0);
    EXPECT_NE(unwritableSound.output().find("cannot write the sound file"), std::string::npos)
        << unwritableSound.output();
    DemoRun noSoundFont("--headless --virtual-clock --run-ms 300 --soundfont /nonexistent.sf2");
    EXPECT_NE(noSoundFont.status, 0);
    EXPECT_NE(noSoundFont.output().find("the SoundFont '/nonexistent.sf2' is not a file"), std::string::npos)
        << noSoundFont.output();
    DemoRun noDisc("--headless --virtual-clock --run-ms 300 --disc /nonexistent.cue");
    EXPECT_NE(noDisc.status, 0);
    EXPECT_NE(noDisc.output().find("the disc '/nonexistent.cue' does not exist"), std::string::npos) << noDisc.output();
}

// The music piece (key 7) recorded twice with --audio-out: the MIDI theme and the disc's CD
// track render on the virtual clock, so both runs give the same bytes, and they are music.
TEST(DemoGame, TheMusicPieceRecordsTheSameBytesEachRun) {
    fs::path input = fs::temp_directory_path() / ("vela-demo-music-" + std::to_string(std::random_device{}()) + ".input");
    std::ofstream(input) << "1500 key 7 press\n4000 key c press\n6000 key escape press\n";
    std::string disc = (fs::path(VELA_BINARY_DIR) / "demo-disc" / "demo.cue").string();
    std::string recordings[2];
    for (std::string& recording : recordings) {
        fs::path wav = fs::temp_directory_path() / ("vela-demo-music-" + std::to_string(std::random_device{}()) + ".wav");
        DemoRun run("--headless --virtual-clock --disc \"" + disc + "\" --input \"" + input.string() +
                    "\" --audio-out \"" + wav.string() + "\"");
        EXPECT_EQ(run.status, 0) << run.output();
        recording = readFile(wav);
        fs::remove(wav);
    }
    fs::remove(input);
    // The recording starts with the first sound, the theme at key 7, and ends with Escape.
    ASSERT_GT(recordings[0].size(), 44u + 4u * 44100 * 4);
    EXPECT_EQ(recordings[0], recordings[1]);
    // The theme before C (2.5 s in), the CD track after it.
    auto loud = [&](double from, double to) {
        const std::string& wav = recordings[0];
        int64_t sum = 0;
        for (size_t at = 44 + 4 * static_cast<size_t>(from * 44100); at < 44 + 4 * static_cast<size_t>(to * 44100); at += 4) {
            sum += std::abs(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8));
        }
        return sum > 0;
    };
    EXPECT_TRUE(loud(0.2, 2.3));
    EXPECT_TRUE(loud(2.7, 4.3));
}

// A recorded play and the pictures taken during it: the recording replayed headless takes
// the same pictures. Here the recorded player is itself a replay, so the times are exact.
TEST(DemoGame, ARecordedPlayReplaysToTheSameScreens) {
    DemoRun run("--headless --virtual-clock --run-ms 0");
    fs::path game = run.game;
    std::ofstream(game / "player.input") << "500 click left 220 218\n900 click left 221 219\n1300 key return press\n";
    auto in = [&](const std::string& name) { return " \"" + (game / name).string() + "\""; };
    ASSERT_EQ(run.play("--headless --virtual-clock --run-ms 3500 --input" + in("player.input") + " --record" +
                       in("recorded.input") + " --screenshot-at 2000:" + in("first.png").substr(1) +
                       " --screenshot-at 3400:" + in("second.png").substr(1)),
              0)
        << run.output();
    std::string recorded = readFile(game / "recorded.input");
    EXPECT_EQ(recorded.substr(recorded.find('\n') + 1),
              "500 move 220 218\n500 down left\n600 up left\n900 move 221 219\n900 down left\n1000 up left\n"
              "1300 key return down\n1400 key return up\n");
    ASSERT_EQ(run.play("--headless --virtual-clock --run-ms 3500 --input" + in("recorded.input") + " --screenshot-at 2000:" +
                       in("first-again.png").substr(1) + " --screenshot-at 3400:" + in("second-again.png").substr(1)),
              0)
        << run.output();
    for (const char* name : {"first", "second"}) {
        std::string shot = readFile(game / (std::string(name) + ".png"));
        EXPECT_FALSE(shot.empty()) << name;
        EXPECT_EQ(shot, readFile(game / (std::string(name) + "-again.png"))) << name;
    }
    EXPECT_NE(readFile(game / "first.png"), readFile(game / "second.png")) << "the emblem floats on";
}

TEST(DemoGame, RecordingAndTimedScreenshotErrorsAreSaidAtTheStart) {
    struct Case {
        std::string options;
        int exitCode;
        std::string said;
    };
    const Case cases[] = {
        {"--screenshot-at 15s:a.png", 2, "--screenshot-at takes MS:FILE.png"},
        {"--screenshot-at a.png", 2, "--screenshot-at takes MS:FILE.png"},
        {"--screenshot-at 100:/nonexistent-folder/a.png", 1, "the folder of '/nonexistent-folder/a.png' does not exist"},
        {"--record /nonexistent-folder/play.input", 1, "cannot write the recording '/nonexistent-folder/play.input'"},
        {"--record /dev/full", 1, "cannot write the recording '/dev/full'"},
        // Said at the end: the run ended before the time.
        {"--screenshot-at 5000:/tmp/vela-never-taken.png", 1, "the run ended before 5000 ms"},
    };
    for (const Case& c : cases) {
        DemoRun run("--headless --virtual-clock --run-ms 300 " + c.options);
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << c.options << "\n" << run.output();
        EXPECT_NE(run.output().find(c.said), std::string::npos) << c.options << "\n" << run.output();
    }
}

// What the clipboard's test needs: a display (scripts/test gives the suite a virtual one)
// and the tool that reads the clipboard (scripts/setup installs it).
std::string missingForDesktopTests(const char* tool) {
    if (!std::getenv("DISPLAY")) return "no display (scripts/test runs the suite under xvfb-run)";
    if (std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) != 0) {
        return std::string(tool) + " is not installed (scripts/setup installs it)";
    }
    return "";
}

// A person plays in the window (xdotool moves the pointer, clicks the yellow button twice and
// presses Return), and the recording, replayed headless, paints the same screen. The emblem
// floats by the clock, which the window's run reads from the real one, so its rows are left
// out of the comparison.
TEST(DemoGame, APlayRecordedInTheWindowReplaysHeadlessToTheSameScreen) {
    // A virtual display of its own: the pointer and the keyboard are the display's, and the
    // other tests' windows would take the clicks.
    for (const char* tool : {"xdotool", "xvfb-run"}) {
        if (std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) != 0) {
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
    }
    DemoRun run("--headless --virtual-clock --run-ms 0");
    std::string player =
        run.command("--start --scale 1 --run-ms 6000 --record \"" + (run.game / "recorded.input").string() +
                    "\" --screenshot-at \"5500:" + (run.game / "window.png").string() + "\"") +
        " & pid=$!; window=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | head -n 1);"
        " [ -n \"$window\" ] || { kill $pid; exit 3; }; xdotool windowfocus $window; sleep 1;"
        " for x in 220 221; do xdotool mousemove --window $window $x 218 mousedown 1; sleep 0.2;"
        " xdotool mouseup 1; sleep 0.3; done; xdotool key Return; wait $pid";
    int status = std::system(("xvfb-run -a -s \"-screen 0 640x480x24\" sh -c '" + player + "'").c_str());
    ASSERT_EQ(status, 0) << run.output();
    std::string recorded = readFile(run.game / "recorded.input");
    for (const char* line : {" move 220 218\n", " down left\n", " up left\n", " move 221 218\n", " key return down\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " is missing from\n" << recorded;
    }
    ASSERT_EQ(run.play("--headless --virtual-clock --run-ms 6000 --input \"" + (run.game / "recorded.input").string() +
                       "\" --screenshot-at \"5500:" + (run.game / "replay.png").string() + "\""),
              0)
        << run.output();
    auto decode = [](const std::string& png) {
        return vela::platform::readPng({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    };
    vela::platform::PngReadResult window = decode(readFile(run.game / "window.png"));
    vela::platform::PngReadResult replay = decode(readFile(run.game / "replay.png"));
    ASSERT_TRUE(window.ok) << window.error;
    ASSERT_TRUE(replay.ok) << replay.error;
    ASSERT_EQ(window.image.width, replay.image.width);
    ASSERT_EQ(window.image.height, replay.image.height);
    constexpr int32_t kEmblemTop = 150, kEmblemBottom = 214;  // the emblem, 64 rows at y 150
    size_t rowBytes = static_cast<size_t>(window.image.width) * 4;
    int32_t differing = 0;
    for (int32_t y = 0; y < window.image.height; ++y) {
        if (y >= kEmblemTop && y < kEmblemBottom) continue;
        differing += !std::equal(&window.image.rgba[y * rowBytes], &window.image.rgba[(y + 1) * rowBytes],
                                 &replay.image.rgba[y * rowBytes]);
    }
    EXPECT_EQ(differing, 0) << "rows differ between the window's play and its replay";
}

// Each line of the game's text goes to the desktop's clipboard, where reading tools watch for
// it: a game that prints one line and waits in short steps (the line is complete once no
// piece joins it for a while), with xclip reading the clipboard meanwhile.
TEST(DemoGame, TheClipboardGetsTheLineTheGamePrints) {
    std::string missing = missingForDesktopTests("xclip");
    if (!missing.empty()) GTEST_SKIP() << missing;
    DemoRun run("--headless --virtual-clock --run-ms 0");
    vela::tools::AssemblyResult game = vela::tools::assemble(
        "var f\nint 320\nint 64\nint 32\nint 0\ncmd frame\nop =\nop ;\n"
        "var f\nint 0\nint 0\nint 24\nint 24\nint 0xFFFFFF\nint 0xFF\nstr \"読みたい一行\"\ncmd print\n"
        "again:\nint 30\ncmd wait\nlab again\ncmd goto\n",
        "clipboard");
    ASSERT_TRUE(game.ok()) << game.errors.front();
    // A loose script takes the place of the one in the archive.
    vela::testing::writeFile(run.game / "obj" / "corvaHDtrial.o", std::string(game.code.begin(), game.code.end()));
    fs::path clip = run.game / "clipboard.txt";
    // The run ends by itself: the clipboard is read while it lasts.
    std::string reader = run.command("--start --text-clipboard --run-ms 4000") +
                         " & pid=$!; for i in $(seq 30); do timeout 2 xclip -o -selection clipboard > \"" + clip.string() +
                         "\" 2>/dev/null && [ -s \"" + clip.string() + "\" ] && break; sleep 0.1; done; wait $pid";
    std::system(("sh -c '" + reader + "'").c_str());
    EXPECT_EQ(readFile(clip), "読みたい一行") << run.output();
}

// Without speech-dispatcher the run says so and plays on.
TEST(DemoGame, SpeechWithoutItsServiceIsSaidAndTheGameRunsOn) {
    setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent-folder/speechd.sock", 1);
    DemoRun run("--headless --virtual-clock --speak --run-ms 2000");
    unsetenv("SPEECHD_ADDRESS");
    EXPECT_EQ(run.status, 0) << run.output();
    EXPECT_NE(run.output().find("vela: --speak: "), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("the game runs without speech"), std::string::npos) << run.output();
}

}  // namespace

// The keys the text piece reads while a name is typed are its own: the digits typed start no
// piece, and the Enter that ends the name paints no stripe on the title.
TEST(DemoGame, KeysTypedIntoTheTextPieceDoNotReachTheTitle) {
    fs::path input = fs::temp_directory_path() / ("vela-demo-typing-" + std::to_string(std::random_device{}()) + ".input");
    std::ofstream(input) << "1500 key 4 press\n2000 key 1 press\n2000 text 1\n2300 key 3 press\n2300 text 3\n"
                            "2600 key return down\n2900 key return up\n7000 key escape press\n";
    DemoRun run("--headless --virtual-clock --trace --input \"" + input.string() + "\"");
    fs::remove(input);
    EXPECT_EQ(run.status, 0) << run.output();
    std::string shown = run.output();
    EXPECT_NE(shown.find(" text_demo "), std::string::npos) << "key 4 started the text piece";
    EXPECT_EQ(shown.find(" blend_demo "), std::string::npos);
    EXPECT_EQ(shown.find(" rotate_demo "), std::string::npos);
    EXPECT_NE(shown.find("the title: stripes painted: 0;"), std::string::npos) << shown.substr(shown.size() - 2000);
}
