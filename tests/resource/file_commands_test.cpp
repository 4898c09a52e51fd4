// The file commands as scripts use them, in a fresh headless engine whose user data folder
// lies inside the test's game folder.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "resource/game_data_codec.h"
#include "script_harness.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

// Variables of the scripts below.
const std::string kVariables = ".var h 1\n.var s 2\n.var a 3\n.var b 4\n.var t 5\n";

// GoogleTest builds this fixture anew for each test, so handles, boxes and variables do not carry
// over between tests. Scripts name their variables by letter, while the checks use the ids
// declared in kVariables: h is 1, s is 2, a is 3, b is 4 and t is 5.
class FileCommands : public ::testing::Test {
protected:
    FileCommands() { h.platform.headlessFiles().dataFolder = (h.gameFolder / "appdata").string(); }

    // Spelled out here instead of asking the engine, so that the tests check where the engine puts
    // saves. It has to follow the data folder set in the constructor.
    fs::path saveFolder() const { return h.gameFolder / "appdata" / "Tolvar" / "VELA"; }

    // Runs `lines` with the variables declared, then ends.
    ScriptTask& run(const std::string& lines) { return h.run(kVariables + lines + "\ncmd end\n"); }
    // The same in a further task (a script of another name), for a second step in one engine.
    ScriptTask& runMore(const std::string& name, const std::string& lines) {
        ScriptTask& task = h.startTask(name, kVariables + lines + "\ncmd end\n");
        h.runToEnd(task);
        return task;
    }
    // Reads the given task's own stack, where `top` counts the values and the last one sits at top
    // - 1. Anything but an integer there, or an empty stack, fails the test through EXPECT and
    // gives 0; ASSERT cannot be used in a function that returns a value.
    static int32_t topInt(const ScriptTask& task) {
        const Value* value = task.top > 0 ? task.stack[static_cast<size_t>(task.top - 1)] : nullptr;
        EXPECT_EQ(typeOf(value), VT_INT);
        return typeOf(value) == VT_INT ? value->integer : 0;
    }

    static void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before a script opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened also reads as an empty string. Where "" is the expected
    // content, or two reads are compared, the test has to establish separately that the file
    // exists.
    static std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // The bytes of the string in variable `id`, by its length (no terminating zero assumed).
    std::string stringBytes(int32_t id) const {
        const Value* value = h.variable(id);
        EXPECT_EQ(typeOf(value), VT_STRING);
        if (typeOf(value) != VT_STRING || !value->string) return {};
        // Building from pointer and length keeps zero bytes inside or at the end of the string,
        // which the encoded save test relies on.
        return {value->string->text, value->string->length};
    }
    void expectNoBoxes() const {
        for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    }

    ScriptHarness h;
};

TEST_F(FileCommands, OpenModeMinus3GivesTheSaveFolderAndAStrangeModeIsFatal) {
    run("str \"x\"\nint -3\ncmd fopen");
    // The name "x" plays no part in the result. Script strings hold cp932 bytes, so the expected
    // path is converted before the comparison.
    EXPECT_EQ(h.stackString(0), ScriptHarness::cp932(saveFolder().string()));
    expectNoBoxes();

    // A second engine keeps the first script's stack and boxes out of the counts below.
    ScriptHarness strange;
    strange.run("str \"x\"\nint 8\ncmd fopen\ncmd end\n");
    EXPECT_EQ(strange.stackInt(0), -1);
    ASSERT_EQ(strange.boxes().size(), 1u);
    EXPECT_EQ(strange.boxes()[0].text, "モード指定が変です");
    EXPECT_EQ(strange.boxes()[0].errorName(), "fopen");
}

TEST_F(FileCommands, ExistenceQuestionsAndAMissingFile) {
    write(saveFolder() / "Slot1.dat", "x");
    write(h.gameFolder / "bg" / "title.bmp", "x");
    run("str \"slot1.DAT\"\nint -2\ncmd fopen\n"
        "str \"slot2.dat\"\nint -2\ncmd fopen\n"
        "str \"BG\\\\Title.bmp\"\nint -1\ncmd fopen\n"
        "str \"slot2.dat\"\nint 4\ncmd fopen");
    // stackInt counts down from the top, so the first of the four results is at 3 and the last at
    // 0. Both files are found although the scripts spell their names in another case, and opening
    // a missing file for reading gives -1 without a box.
    EXPECT_EQ(h.stackInt(3), 1);
    EXPECT_EQ(h.stackInt(2), 0);
    EXPECT_EQ(h.stackInt(1), 1);
    EXPECT_EQ(h.stackInt(0), -1);
    expectNoBoxes();
}

TEST_F(FileCommands, WriteHandleClosedWithoutWritesCreatesAnEmptyFileAndItsFolders) {
    run("var h\nstr \"saves\\\\new\\\\slot.dat\"\nint 5\ncmd fopen\nop =\n"
        "var h\ncmd fclose\n"
        "var t\nstr \"empty.dat\"\nint 7\ncmd fopen\nop =\n"
        "var t\ncmd fclose");
    EXPECT_GT(h.variableInt(1), 0);
    // This check comes first because read() would return "" for a missing file too.
    EXPECT_TRUE(fs::is_regular_file(saveFolder() / "saves" / "new" / "slot.dat"));
    EXPECT_EQ(read(saveFolder() / "saves" / "new" / "slot.dat"), "");
    // Unlike the file written through mode 5, one written through mode 7 is not empty on disk:
    // with no contents it is 4 + 257 = 261 zero bytes.
    EXPECT_EQ(read(saveFolder() / "empty.dat"), std::string(4 + 257, '\0'));
    expectNoBoxes();
}

TEST_F(FileCommands, ReadStopsAtTheEndOfTheFile) {
    write(h.gameFolder / "data.bin", "abcdef");
    run("var h\nstr \"DATA.BIN\"\nint 0\ncmd fopen\nop =\n"
        "var h\nvar s\nint 2\ncmd fread\n"
        "var h\nvar a\nint 10\ncmd fread\n"
        "var h\nvar b\nint 10\ncmd fread");
    // Of six bytes the first read takes two; the second asks for ten and gets the four that
    // remain. A read at the end gives an empty string, not an error.
    EXPECT_EQ(stringBytes(2), "ab");
    EXPECT_EQ(stringBytes(3), "cdef");
    EXPECT_EQ(stringBytes(4), "");
    expectNoBoxes();
}

TEST_F(FileCommands, WritesAndVariablesComeBackThroughAnEncodedSave) {
    // fwrite of a count beyond the string writes the bytes the string has (its zero too).
    run("var a\nint 3\ncmd dim\n"
        "int 0\nvar a\nint 1\nop =\nint 1\nvar a\nreal 0.5\nop =\nint 2\nvar a\nstr \"ab\"\nop =\n"
        "var s\nstr \"hi\"\nop =\n"
        "var h\nstr \"game.dat\"\nint 7\ncmd fopen\nop =\n"
        "var h\nvar s\nint 100\ncmd fwrite\n"
        "var h\nvar a\ncmd fsave\n"
        "var h\ncmd fclose\n"
        "var h\nstr \"game.dat\"\nint 6\ncmd fopen\nop =\n"
        "var h\nvar t\nint 3\ncmd fread\n"
        "var h\nvar b\ncmd fload\n"
        "var h\ncmd fclose");
    expectNoBoxes();
    std::string file = read(saveFolder() / "game.dat");
    DecodedGameData saved = decodeGameData(std::vector<uint8_t>(file.begin(), file.end()));
    ASSERT_EQ(saved.status, DecodeStatus::Ok);
    // The layout in order: "hi" with its zero from fwrite (3 bytes, though 100 were asked for),
    // the element count 3, then a type and a value for each element. These are 1 with the integer
    // 1, 2 with 0.5 as a float (0x3F000000), and 3 with the length 3 and "ab" with its zero.
    // Numbers take four bytes, lowest first.
    const std::vector<uint8_t> expected = {'h', 'i', 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                                           0, 0, 0, 0x3F, 3, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0};
    EXPECT_EQ(saved.contents, expected);
    // The script has to read back exactly these 3 bytes, so that fload starts at the element
    // count.
    EXPECT_EQ(stringBytes(5), std::string("hi\0", 3));
    const Value* element = h.variable(4, 1);
    ASSERT_EQ(typeOf(element), VT_REAL);
    EXPECT_EQ(element->real, 0.5f);
    EXPECT_EQ(h.variableInt(4, 0), 1);
}

TEST_F(FileCommands, ReadAndWriteIntoTheWrongKindOfHandleAreFatal) {
    write(h.gameFolder / "data.bin", "abc");
    run("var h\nstr \"data.bin\"\nint 0\ncmd fopen\nop =\n"
        "var s\nstr \"x\"\nop =\n"
        "var h\nvar s\nint 1\ncmd fwrite");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "読みこみファイルに書きこもうとしました");
    EXPECT_EQ(h.boxes()[0].errorName(), "fwrite");

    // The second case needs an engine of its own for its single box, and its own data folder,
    // because the fixture's constructor sets only that of `h`.
    ScriptHarness other;
    other.platform.headlessFiles().dataFolder = (other.gameFolder / "appdata").string();
    other.run(kVariables + "var h\nstr \"x.dat\"\nint 5\ncmd fopen\nop =\nvar h\nvar s\nint 1\ncmd fread\ncmd end\n");
    ASSERT_EQ(other.boxes().size(), 1u);
    EXPECT_EQ(other.boxes()[0].text, "書き込みファイルから読みこもうとしました");
    EXPECT_EQ(other.boxes()[0].errorName(), "fread");
}

TEST_F(FileCommands, HandlesNeverOpenedOrAlreadyClosedAreRefused) {
    write(h.gameFolder / "data.bin", "abc");
    // Each refusal is a warning: the script goes on to the next line.
    ScriptTask& task = run(
        "var h\nstr \"data.bin\"\nint 0\ncmd fopen\nop =\n"
        "var h\ncmd fclose\n"
        "var h\ncmd fclose\n"
        "var h\nvar s\nint 1\ncmd fread\n"
        "int 99\nvar s\nint 1\ncmd fwrite\n"
        "int 0\nvar s\ncmd fload\n"
        "int -5\nvar s\ncmd fsave\n"
        "int 42\nint 0\ncmd ftime\n"
        "int -1\ncmd fclose\n"
        "var t\nint 1234\nop =");
    EXPECT_TRUE(task.ended);
    EXPECT_EQ(h.variableInt(5), 1234);
    EXPECT_EQ(h.stackInt(0), -1);  // ftime's result
    // One name for each box, in script order. The first fclose of h is valid and the second is
    // refused. The last command, fclose of -1, has no entry: -1 is what a failed fopen gives, and
    // closing it is silent. ftime is tried with 42 because handle 0 asks it for the current time.
    const char* names[] = {"fclose", "fread", "fwrite", "fload", "fsave", "ftime"};
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_EQ(boxes.size(), std::size(names));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, "無効なハンドルです");
        EXPECT_EQ(boxes[i].errorName(), names[i]);
    }
}

TEST_F(FileCommands, BrokenSavedVariableIsRefusedAndLeavesAnEmptyScalar) {
    // In the layout of the encoded save test this announces three elements, but the first, an
    // integer, breaks off after one of its four value bytes. The explicit length 9 is needed
    // because the literal contains zeros.
    write(saveFolder() / "broken.dat", std::string("\x03\x00\x00\x00\x01\x00\x00\x00\x07", 9));
    run("var a\nint 2\ncmd dim\n"
        "var h\nstr \"broken.dat\"\nint 4\ncmd fopen\nop =\n"
        "var h\nvar a\ncmd fload");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "壊れたデータを読み込もうとしました\n読み込みを中断します");
    EXPECT_EQ(h.boxes()[0].errorName(), "fload");
    // The script had made `a` an array of two, so these checks show that the failed load dropped
    // the old array and kept nothing of the partial data.
    EXPECT_EQ(h.variable(3), nullptr);
    EXPECT_EQ(h.variable(3, 1), nullptr);  // a scalar again: no second slot
}

TEST_F(FileCommands, FailedEncodedSavesShowOneMessagePerRun) {
    h.platform.headlessFiles().failure.outcome = platform::WriteOutcome::CannotCreate;
    run("var h\nstr \"a.dat\"\nint 7\ncmd fopen\nop =\nvar h\ncmd fclose\n"
        "var h\nstr \"b.dat\"\nint 7\ncmd fopen\nop =\nvar h\ncmd fclose");
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    // Both saves fail, but only the one for a.dat shows a box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "セーブデータの保存");
    std::string start = "ファイル『" + (saveFolder() / "a.dat").string() + "』のセーブに失敗しました\n\t１）ファイルが書き込み禁止";
    EXPECT_EQ(boxes[0].text.rfind(start, 0), 0u) << boxes[0].text;
    EXPECT_FALSE(fs::exists(saveFolder() / "a.dat"));
}

TEST_F(FileCommands, SaveInterruptedHalfWayLeavesThePreviousFileIntact) {
    const std::string save =
        "var h\nstr \"slot.dat\"\nint 7\ncmd fopen\nop =\nvar h\nvar s\nint 100\ncmd fwrite\nvar h\ncmd fclose\n";
    run("var s\nstr \"first\"\nop =\n" + save);
    std::string first = read(saveFolder() / "slot.dat");
    // Without this, a first save that never reached the disk would read as "" and the comparison
    // after the second save would prove nothing.
    ASSERT_FALSE(first.empty());

    // Set only now, so that the first save succeeds and the second one, in the same engine, fails
    // part of the way.
    h.platform.headlessFiles().failure = {platform::WriteOutcome::ShortWrite, 10};
    runMore("second", "var s\nstr \"the second save, longer\"\nop =\n" + save);
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("１）ドライブの空き容量が不足している"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(read(saveFolder() / "slot.dat"), first);
    // The folder may hold slot.dat and nothing else; a leftover from the failed save would make
    // the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(saveFolder()), {}), 1) << "a temporary file was left";
}

TEST_F(FileCommands, PlainSaveThatCannotBeMadeShowsTheWriteFileBox) {
    // Mode 1 writes below the game folder and does not create the missing folder "nosuch", whereas
    // mode 5 creates the folders of a save.
    run("var h\nstr \"nosuch\\\\x.dat\"\nint 1\ncmd fopen\nop =\nvar h\ncmd fclose");
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "error on writefile");
    EXPECT_EQ(boxes[0].text, "ファイル『" + (h.gameFolder / "nosuch" / "x.dat").string() + "』のセーブに失敗しました");
}

TEST_F(FileCommands, TimeFieldsOfNowAndOfAFile) {
    write(h.gameFolder / "dated.bin", "x");
    std::time_t moment = 1700000000;  // 2023-11-14 22:13:20 UTC
    fs::last_write_time(h.gameFolder / "dated.bin",
                        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(moment)));
    std::time_t now = std::time(nullptr);
    // localtime returns a pointer to a shared buffer, so each result is copied before the next
    // call overwrites it.
    std::tm today = *std::localtime(&now);
    std::tm dated = *std::localtime(&moment);
    run("int 0\nint 0\ncmd ftime\nint 0\nint 3\ncmd ftime\nint 0\nint 7\ncmd ftime\nint 0\nint 8\ncmd ftime\n"
        "var h\nstr \"dated.bin\"\nint 0\ncmd fopen\nop =\n"
        "var h\nint 0\ncmd ftime\nvar h\nint 1\ncmd ftime\nvar h\nint 2\ncmd ftime\nvar h\nint 3\ncmd ftime\n"
        "var h\nint 4\ncmd ftime\nvar h\nint 5\ncmd ftime\nvar h\nint 6\ncmd ftime");
    // The script leaves eleven results: four for the current time at 10 to 7, then seven for the
    // file at 6 to 0. Field 7 changes too fast to predict, so only its range is checked, and field
    // 8 does not exist and gives -1.
    EXPECT_EQ(h.stackInt(10), today.tm_year + 1900);
    EXPECT_EQ(h.stackInt(9), today.tm_wday);
    EXPECT_GE(h.stackInt(8), 0);
    EXPECT_LE(h.stackInt(8), 999);
    EXPECT_EQ(h.stackInt(7), -1);
    // tm counts years from 1900 and months from 0, so the file's 123 and 10 become 2023 and 11.
    // The fields are in local time, hence localtime for the expected values as well.
    const int expected[] = {dated.tm_year + 1900, dated.tm_mon + 1, dated.tm_mday, dated.tm_wday,
                            dated.tm_hour,        dated.tm_min,     dated.tm_sec};
    for (int field = 0; field < 7; ++field) EXPECT_EQ(h.stackInt(6 - field), expected[field]) << "field " << field;
    expectNoBoxes();
}

TEST_F(FileCommands, GetReadsALooseFileAsAStringOfItsSize) {
    write(h.gameFolder / "five.txt", "12345");
    run("var s\nstr \"FIVE.TXT\"\ncmd fget\nop =\nstr \"missing.txt\"\ncmd fget");
    EXPECT_EQ(stringBytes(2), "12345");
    // A missing file gives the integer 0 instead of a string, and no box.
    EXPECT_EQ(h.stackInt(0), 0);
    expectNoBoxes();
}

TEST_F(FileCommands, ShellexecTakesTwoStrings) {
    // The second argument is an integer, so the command ends in a script error before anything is
    // handed to the opener.
    run("str \"a\"\nint 1\ncmd shellexec\n");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].errorName(), "shellexec");
    EXPECT_TRUE(h.platform.headlessDesktop().requests.empty());
}

TEST_F(FileCommands, FindcdLooksForTheProbeFileOnTheRemovableMedia) {
    fs::path blank = h.gameFolder / "media" / "blank";
    fs::path disc = h.gameFolder / "media" / "disc";
    // This medium has a file of the right name in the wrong folder, so finding the name alone is
    // not enough. The disc has it below "vela", in capitals.
    write(blank / "other" / "bgm256.atm", "x");
    write(disc / "vela" / "BGM256.ATM", "x");
    h.platform.headlessMedia().media = std::vector<std::string>{blank.string(), disc.string()};
    run("cmd findcd");
    EXPECT_EQ(h.stackInt(0), 1);
    EXPECT_EQ(h.engine.shell.discFolder, (disc / "vela").string());

    h.platform.headlessMedia().media = std::vector<std::string>{blank.string()};
    EXPECT_EQ(topInt(runMore("again", "cmd findcd")), 0);
    // A search that fails also clears the folder found earlier, so the engine does not go on using
    // a disc that has been taken out.
    EXPECT_EQ(h.engine.shell.discFolder, "");
}

}  // namespace
}  // namespace vela::testing
