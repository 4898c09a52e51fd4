// Saved-variable files as text and back: every layout fsave writes comes back byte for byte,
// a text that is not one is refused with its line, and a save a game wrote, shown as text,
// edited and read back, is loaded by the game.
#include "tools/saved_variable_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "script_harness.h"
#include "tools/save_tool.h"
#include "tools/tool_command.h"

namespace vela::tools {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Packs each value as four bytes, lowest first, so 42 becomes 2A 00 00 00, then appends the tail
// unpadded. String bytes go in the tail because their length need not be a multiple of four.
Bytes words(std::initializer_list<uint32_t> values, const Bytes& tail = {}) {
    Bytes bytes;
    for (uint32_t value : values) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// With no newline, find gives npos and adding 1 wraps to 0, so the whole text comes back instead
// of substr throwing.
std::string body(const std::string& text) { return text.substr(text.find('\n') + 1); }  // without the comment

TEST(SavedVariableText, EveryLayoutComesBackByteForByte) {
    struct Case {
        Bytes contents;
        std::string text;  // after the comment line
    };
    // A variable opens with its shape: 0 is a scalar, a positive count an array, and a negated
    // column count followed by the rows a table, so 0xFFFFFFFD, 2 is 2 rows of 3. Each element is
    // a type word plus whatever that type carries. The table's six elements end at type 9, and the
    // trailing 1, 2 would open a one-element array whose real has no value, so those eight bytes
    // are kept as raw bytes.
    const Case cases[] = {
        {words({0, 1, 42}), "form plain\nscalar\n  int 42\n"},
        {words({0, 1, 0xFFFFFFFF}), "form plain\nscalar\n  int -1\n"},
        {words({2, 0xFFFFFFFF, 0}), "form plain\narray 2\n  empty\n  void\n"},
        {words({0xFFFFFFFD, 2, 2, 0x3FC00000, 4, 7, 5, 6, 12, 8, 3, 9, 1, 2}),
         "form plain\ntable 2 3\n  real 1.5\n  variable 7\n  reference\n  label 12\n  labeldiff 3\n  type 9\n"
         "bytes 0100000002000000\n"},
        {words({0, 3, 5}, {0x82, 0xCD, 0x82, 0xA2, 0}), "form plain\nscalar\n  string \"はい\"\n"},
        {words({0, 3, 6}, {'a', '"', '\\', '\n', 0x87, 0x90}), "form plain\nscalar\n  chars \"a\\\"\\\\\\n\\x87\\x90\"\n"},
        {words({0, 3, 0}), "form plain\nscalar\n  chars \"\"\n"},
        {words({0, 2, 0x7FC00001}), "form plain\nscalar\n  real-bits 0x7fc00001\n"},
        {words({0, 2, 0x80000000}), "form plain\nscalar\n  real -0\n"},
        {words({0, 1, 1, 0, 1, 2}), "form plain\nscalar\n  int 1\nscalar\n  int 2\n"},
        {words({5, 1}), "form plain\nbytes 0500000001000000\n"},  // five elements that are not there
        {{}, "form plain\n"},
    };
    for (const Case& c : cases) {
        // The whole text, comment line included, is what gets parsed below, so the reader has to
        // accept what the writer puts first.
        std::string text = savedVariablesText(c.contents, false);
        EXPECT_EQ(body(text), c.text);
        std::string error;
        std::optional<SavedVariablesFile> back = savedVariablesFromText(text, error);
        // Stops the test here, since the checks below dereference the optional.
        ASSERT_TRUE(back) << error << "\n" << text;
        EXPECT_EQ(back->contents, c.contents) << text;
        EXPECT_FALSE(back->encoded);
    }
    // The flag changes only the form line; the contents are passed in the same layout either way.
    EXPECT_EQ(body(savedVariablesText(words({0, 1, 1}), true)), "form encoded\nscalar\n  int 1\n");
}

TEST(SavedVariableText, ATextThatIsNoSaveIsRefusedWithItsLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"scalar\n  int 1\n", "line 1: the text starts with form encoded or form plain"},
        {"form zipped\n", "line 1: form is once, encoded or plain"},
        {"form plain\narray 2\n  int 1\n", "line 3: 1 more elements were expected"},
        {"form plain\n# a note\narray 0\n", "line 3: 'array 0' is no variable (scalar, array N, table ROWS COLUMNS) nor bytes"},
        {"form plain\nscalar\n  int 1.5\n", "line 3: int takes a whole number"},
        {"form plain\nscalar\n  float 1\n",
         "line 3: 'float' is no element (int, real, string, chars, empty, void, variable, reference, label, labeldiff, "
         "real-bits, type)"},
        {"form plain\nscalar\n  string \"open\n", "line 3: a text in double quotes was expected"},
        {"form plain\nscalar\n  string \"\\q\"\n", "line 3: unknown escape \\q"},
        {"form plain\nscalar\n  string \"\\x4\"\n", "line 3: \\x takes two hexadecimal digits"},
        {"form plain\nscalar\n  string \"😀\"\n", "line 3: '😀' has a character code page 932 cannot write"},
        {"form plain\nbytes 0g\n", "line 2: bytes takes pairs of hexadecimal digits"},
        {"form plain\ntable 2\n", "line 2: 'table 2' is no variable (scalar, array N, table ROWS COLUMNS) nor bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(savedVariablesFromText(c.text, error)) << c.text;
        // Compares the full message, so rewording an error in the parser means updating this table
        // too.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The game saves an array, the player edits it as text, and the game loads what was edited.
TEST(SavedVariableText, ASaveEditedAsTextIsLoadedByTheGame) {
    testing::ScriptHarness writer;
    // Fills a[0], a[1] and a[2] with an int, a real and a string, so the saved array mixes three
    // element types.
    writer.addScript("corvaHDtrial", R"(
        var a
        int 3
        cmd dim
        int 0
        var a
        int 7
        op =
        op ;
        int 1
        var a
        real 2.5
        op =
        op ;
        int 2
        var a
        str "はい"
        op =
        op ;
        var slot
        str "slot.dat"
        int 7
        cmd fopen
        op =
        op ;
        var slot
        var a
        cmd fsave
        var slot
        cmd fclose
        cmd end
)");
    writer.playGame();
    fs::path save = writer.gameFolder / "user-data" / "Tolvar" / "VELA" / "slot.dat";
    ASSERT_TRUE(fs::exists(save));

    // The views point into arguments, which is taken by value and so outlives the call. Both
    // streams end up in out, so a failed check can print the tool's error message.
    auto tool = [](std::vector<std::string> arguments, std::string& out) {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream output, errors;
        int status = runSaveTool(views, output, errors);
        out = output.str() + errors.str();
        return status;
    };
    std::string text;
    ASSERT_EQ(tool({"show", save.string()}, text), kExitSuccess);
    EXPECT_EQ(body(text), "form encoded\narray 3\n  int 7\n  real 2.5\n  string \"はい\"\n");
    // Changes two values and grows the array from 3 to 4. The count in the header has to rise with
    // the added line, because the reader checks it against the elements. The comment line is left
    // out, as it is optional.
    std::string edited = "form encoded\narray 4\n  int 8\n  real 2.5\n  string \"いいえ\"\n  int 99\n";
    fs::path textFile = writer.gameFolder / "slot.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool opens it.
    std::ofstream(textFile) << edited;
    std::string said;
    // Without --force an existing save is not replaced, so this call has to fail before the forced
    // one is tried.
    EXPECT_EQ(tool({"read", textFile.string(), save.string()}, said), kExitFailure) << "the save exists";
    ASSERT_EQ(tool({"read", "--force", textFile.string(), save.string()}, said), kExitSuccess) << said;

    testing::ScriptHarness reader;  // another run, with the same save folder
    // Has to be set before playGame, or the script would look for slot.dat in the reader's own
    // folder.
    reader.platform.headlessFiles().dataFolder = writer.platform.headlessFiles().dataFolder;
    // The script never dims b, so its size and contents come from fload alone. The elements are
    // pushed in the order 3, 2, 0, and the last one pushed fills the first placeholder.
    reader.addScript("corvaHDtrial", R"(
        var slot
        str "slot.dat"
        int 6
        cmd fopen
        op =
        op ;
        var slot
        var b
        cmd fload
        var slot
        cmd fclose
        int -1
        int 0
        int 0
        int 0
        int 0
        int 0
        int 0
        int 3
        var b
        int 2
        var b
        int 0
        var b
        str "loaded {} {} {}"
        cmd print
        cmd end
)");
    reader.playGame();
    ASSERT_EQ(reader.boxes().size(), 1u);
    // Element 0 gives 8, element 2 the new string and element 3 gives 99, an index that exists
    // only because the edit lengthened the array.
    EXPECT_EQ(reader.boxes()[0].text, "loaded 8 いいえ 99");
}

}  // namespace
}  // namespace vela::tools
