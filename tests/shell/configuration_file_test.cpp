// The configuration file: what each of its lines sets, the running marker, the files that
// keep the defaults, and writing it so that a failure leaves the previous file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "resource/save_folder.h"
#include "script_harness.h"
#include "test_files.h"
#include "shell/configuration_file.h"
#include "shell/error_log.h"

namespace vela::testing {

namespace {

namespace fs = std::filesystem;

// The ten lines with the given digits of lines 3, 4, 5 and 8 and the face, in code page 932.
std::string tenLines(char directX, char joystick, char midi, char windowMode, std::string_view face,
                     std::string_view lineEnd = "\n") {
    std::string text;
    auto line = [&](std::string_view content) { text.append(content).append(lineEnd); };
    line("# 残念ですが、正常終了しました");
    // The reader goes on only with version 004; 003 in its place gives OtherVersion.
    line("004...環境ファイルバージョン");
    line(std::string(1, directX) + "...DirectX 使用フラグ");
    line(std::string(1, joystick) + "...ジョイスティック");
    line(std::string(1, midi) + "...MIDIスイッチ");
    line("0...PCM音源スイッチ");
    line("2...DirectSoundスイッチ");
    line(std::string(1, windowMode) + "...ウィンドウモード");
    line("0...ＶＳＹＮＣに同期");
    // The face is the last line and gets no line end, so the file stops right after it.
    text.append(face);
    // The text is put together in UTF-8 and converted once as a whole, so callers pass the face in
    // UTF-8 too.
    return ScriptHarness::cp932(text);
}

// The initial values are what a file that sets nothing leaves behind, so a case names just the
// fields that its bytes change.
struct ConfigCase {
    std::string name;
    std::string bytes;
    // An input, set in the engine before the read; the fields from result on are what is expected
    // afterwards.
    int32_t installMode = -1;
    ConfigRead result = ConfigRead::Read;
    int32_t dxFlag = 1, d3dFlag = 0, joyMode = 0, midiSwitch = 1, windowModeSetting = 0;
    std::string fontFace = "";  // UTF-8
    int32_t configState = 0;
    bool logged = false;
};

// Counts the blank lines, one to an entry. The count covers the harness's whole log, so a test
// with several reads or writes sees their sum.
int logEntries(const ScriptHarness& h) {
    std::string log = readFile(errorLogPath(h.engine.shell.installFolder));
    int count = 0;
    for (size_t at = log.find("\r\n\r\n"); at != std::string::npos; at = log.find("\r\n\r\n", at + 1)) ++count;
    return count;
}

}  // namespace

TEST(ConfigurationFile, EachLineSetsItsSettingAndOtherFilesKeepTheDefaults) {
    const std::string marker = ScriptHarness::cp932("! 実行中です（実行中で無いなら、異常終了です）\n");
    const std::string longLine(10 * 1024 * 1024, 'x');
    const ConfigCase cases[] = {
        {.name = "clean", .bytes = tenLines('2', '0', '0', '1', "ＭＳ 明朝"), .d3dFlag = 1, .joyMode = -1,
         .midiSwitch = 0, .windowModeSetting = 1, .fontFace = "ＭＳ 明朝"},
        {.name = "clean_crlf", .bytes = tenLines('1', '2', '1', '0', "IPAexMincho", "\r\n"), .joyMode = -1,
         .fontFace = "IPAexMincho"},
        {.name = "joystick_off", .bytes = tenLines('1', '1', '1', '0', ""), .joyMode = 0},
        {.name = "gdi", .bytes = tenLines('0', '1', '1', '0', ""), .dxFlag = 0},
        {.name = "digits_unchecked", .bytes = tenLines('7', '5', '9', '3', ""), .dxFlag = 7, .joyMode = 4,
         .midiSwitch = 9, .windowModeSetting = 3},
        {.name = "install_mode_skips_line_3", .bytes = tenLines('0', '1', '1', '1', ""), .installMode = 1,
         .windowModeSetting = 1},
        {.name = "marker", .bytes = marker + tenLines('0', '0', '0', '1', "face"), .result = ConfigRead::Marker,
         .configState = 2},
        {.name = "version_3", .bytes = ScriptHarness::cp932("# x\n003...環境ファイルバージョン\n0\n0\n0\n0\n0\n1\n0\nface"),
         .result = ConfigRead::OtherVersion, .logged = true},
        {.name = "short_file", .bytes = ScriptHarness::cp932("# x\n004...環境ファイルバージョン\n0...DirectX\n"),
         .dxFlag = 0},
        {.name = "empty_lines_keep_defaults", .bytes = "# x\n004\n\n\n\n\n\n\n\n", .result = ConfigRead::Read},
        {.name = "empty_file", .bytes = "", .result = ConfigRead::OtherVersion, .logged = true},
        {.name = "garbage", .bytes = std::string("\x93\xfa\x00\xff\x01\x1a\r\r\nzz\n\x81", 13),
         .result = ConfigRead::OtherVersion, .logged = true},
        // Only the first 255 bytes of a line count; the rest of it is passed over.
        {.name = "ten_megabyte_line", .bytes = longLine + "\n004\n0\n2\n0\n0\n0\n1\n0\n" + std::string(300, 'F'),
         .dxFlag = 0, .joyMode = -1, .midiSwitch = 0, .windowModeSetting = 1, .fontFace = std::string(255, 'F')},
    };
    for (const ConfigCase& test : cases) {
        // A new harness for each case brings back the defaults and an empty log; with a shared
        // one, a case that expects defaults would see the settings of the case before.
        ScriptHarness h;
        h.engine.shell.installMode = test.installMode;
        writeFile(configurationPath(h.engine), test.bytes);
        EXPECT_EQ(readConfiguration(h.engine), test.result) << test.name;
        const DisplayState& display = h.engine.scene.display;
        EXPECT_EQ(display.dxFlag, test.dxFlag) << test.name;
        EXPECT_EQ(display.d3dFlag, test.d3dFlag) << test.name;
        EXPECT_EQ(h.engine.shell.input.joyMode, test.joyMode) << test.name;
        EXPECT_EQ(h.engine.shell.midiSwitch, test.midiSwitch) << test.name;
        EXPECT_EQ(display.windowModeSetting, test.windowModeSetting) << test.name;
        // The engine holds the face in code page 932, the table in UTF-8.
        EXPECT_EQ(h.engine.text.fontFace, ScriptHarness::cp932(test.fontFace)) << test.name;
        EXPECT_EQ(h.engine.shell.configState, test.configState) << test.name;
        EXPECT_EQ(logEntries(h), test.logged ? 1 : 0) << test.name;
    }
}

TEST(ConfigurationFile, MissingAndUnreadableFilesKeepTheDefaults) {
    ScriptHarness h;
    EXPECT_EQ(readConfiguration(h.engine), ConfigRead::Missing);
    // A missing file is no error and leaves no entry, so the single entry counted further down
    // comes from the folder alone.
    EXPECT_EQ(logEntries(h), 0);
    fs::create_directories(configurationPath(h.engine));  // a folder in the file's place
    EXPECT_EQ(readConfiguration(h.engine), ConfigRead::Unreadable);
    EXPECT_EQ(logEntries(h), 1);
    EXPECT_EQ(h.engine.scene.display.dxFlag, 1);
}

TEST(ConfigurationFile, TheTenLinesOfANormalEndReadBack) {
    ScriptHarness h;
    h.engine.scene.display.dxFlag = 1;
    h.engine.scene.display.d3dFlag = 1;
    h.engine.shell.input.joyMode = kJoyFound;
    h.engine.shell.midiSwitch = 0;
    h.engine.scene.display.screenMode = kFullScreen;
    h.engine.sound.soundState = kSoundReady;
    h.engine.text.fontFace = ScriptHarness::cp932("ＭＳ ゴシック");
    ASSERT_TRUE(writeConfig(h.engine));
    fs::path path = configurationPath(h.engine);
    EXPECT_EQ(path, fs::path(h.engine.platform.files().userDataFolder()) / "Tolvar" / "VELA" / "corvaHDtrial.cfg");
    // The two display flags, both 1, are written together as '2', the found joystick as '2', the
    // MIDI switch as '0' and full screen as '1'. Lines end in CR LF, and the face closes the file
    // without one.
    EXPECT_EQ(readFile(path), tenLines('2', '2', '0', '1', "ＭＳ ゴシック", "\r\n"));

    // Stands for the next start: a second engine with default settings, which gets the written
    // bytes through a file of its own.
    ScriptHarness next;
    writeFile(configurationPath(next.engine), readFile(path));
    EXPECT_EQ(readConfiguration(next.engine), ConfigRead::Read);
    EXPECT_EQ(next.engine.scene.display.d3dFlag, 1);
    EXPECT_EQ(next.engine.shell.input.joyMode, kJoyUndetected) << "a joystick found is looked for again";
    EXPECT_EQ(next.engine.shell.midiSwitch, 0);
    // What is written is the screen mode at the end of the run; what is read goes into
    // windowModeSetting, so the next start takes up the mode the last one ended in.
    EXPECT_EQ(next.engine.scene.display.windowModeSetting, kFullScreen);
    EXPECT_EQ(next.engine.text.fontFace, h.engine.text.fontFace);
}

TEST(ConfigurationFile, AFailedWriteLeavesThePreviousFileWhole) {
    for (platform::WriteOutcome failure : {platform::WriteOutcome::CannotCreate, platform::WriteOutcome::ShortWrite}) {
        ScriptHarness h;
        // A good file has to exist before the failure is switched on, or there would be nothing to
        // keep.
        ASSERT_TRUE(writeConfig(h.engine));
        std::string before = readFile(configurationPath(h.engine));
        h.platform.headlessFiles().failure = {failure, 10};
        // The running marker goes into the same file, so its failed write must spare the old
        // contents as well.
        EXPECT_FALSE(writeRunningMarker(h.engine));
        // Makes the new contents differ from the old; otherwise a write that did go through would
        // leave equal bytes and pass the comparison below.
        h.engine.scene.display.screenMode = kFullScreen;
        EXPECT_FALSE(writeConfig(h.engine));
        EXPECT_EQ(readFile(configurationPath(h.engine)), before);
        EXPECT_EQ(logEntries(h), 2) << "one line for each failed write";
        EXPECT_EQ(fs::directory_iterator(fs::path(configurationPath(h.engine)).parent_path()) ->path().filename(),
                  "corvaHDtrial.cfg")
            << "no temporary file is left";
    }
}

TEST(ConfigurationFile, AFileInThePlaceOfTheSaveFolderKeepsThePreviousSettingsAndTheGameRuns) {
    ScriptHarness h;
    // With a plain file at the folder's path, neither the folder nor the configuration file in it
    // can be created.
    writeFile(saveFolder(h.engine), "not a folder");
    // A script that ends at once is enough to take the game through its start and its end.
    h.addScript("corvaHDtrial", "cmd end\n");
    h.playGame();
    EXPECT_EQ(readFile(saveFolder(h.engine)), "not a folder");
    // The failure is told in the log alone: a message box would hold up the player over settings
    // that the game can run without.
    EXPECT_TRUE(h.boxes().empty());
    // The log lies in the install folder, so it can be written although the save folder cannot.
    // Its text is in code page 932, and the words looked for are converted to match.
    EXPECT_NE(readFile(errorLogPath(h.engine.shell.installFolder)).find(ScriptHarness::cp932("を書けませんでした")),
              std::string::npos);
}

}  // namespace vela::testing
