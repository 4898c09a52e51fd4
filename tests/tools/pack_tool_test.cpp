/*
 * Runs the pack tool's create, extract, list and put commands in-process against real files and
 * checks exit codes, messages and what is on disk afterwards. The fixture gives a test its own
 * temporary folder: write and read move whole files, tree captures a folder for comparison, and
 * run passes a command line to runPackTool. An archive is three files, .atm for the directory,
 * .nme for the names and .det for the data, made by create or, for hostile names, by writeArchive.
 * Some tests then read members through the engine's readResource, which holds packer and game to
 * one format. Captured output covers the latest run only, so check it before the next call.
 */
#include "tools/pack_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "resource/archive_writer.h"
#include "resource/resource_reader.h"
#include "script_harness.h"
#include "tools/tool_command.h"

namespace vela::tools {
namespace {

namespace fs = std::filesystem;

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps two simultaneous runs of the same test apart; the test name
        // tells which test a leftover folder came from.
        folder_ = fs::temp_directory_path() /
                  ("vela_pack_tool_" + std::to_string(std::random_device{}()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        // Parent folders are created on demand, so a test can name "in/sub/deeper/empty.dat"
        // without preparing anything.
        fs::create_directories(fs::path(path(name)).parent_path());
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before the tool can open it. Binary mode keeps "\r\n" and
        // 0xFF unchanged.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string read(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, the same as an empty file. Tests
        // that care whether a file was created therefore ask fs::exists.
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // Every regular file below `folder`, by relative path.
    std::map<std::string, std::string> tree(const std::string& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(path(folder))) {
            if (entry.is_regular_file()) {
                // The key is relative to `folder` and uses forward slashes, so trees under
                // different roots compare equal. read() adds folder_ itself, hence the second path
                // is relative to folder_ instead. Folders without files leave no trace in the map.
                files[entry.path().lexically_relative(path(folder)).generic_string()] =
                    read(entry.path().lexically_relative(folder_).string());
            }
        }
        return files;
    }

    // An archive "bad" written from raw members, for names the packer would never write.
    void writeArchive(const std::vector<std::pair<std::string, std::string>>& members) const {
        ArchiveFiles files;
        for (const auto& [name, bytes] : members) {
            // A failed ASSERT returns from this helper only; the calling test goes on, with
            // whatever "bad" files an earlier call left.
            ASSERT_TRUE(appendArchiveMember(files, name, std::vector<uint8_t>(bytes.begin(), bytes.end())));
        }
        // finishArchive comes after the last member and before the three buffers are written out.
        // Each call replaces the previous "bad" archive.
        files = finishArchive(std::move(files));
        write("bad.atm", std::string(files.directory.begin(), files.directory.end()));
        write("bad.nme", std::string(files.names.begin(), files.names.end()));
        write("bad.det", std::string(files.data.begin(), files.data.end()));
    }

    // `arguments` is taken by value because the views point into its strings, which must live
    // until runPackTool returns. Clearing both streams first makes out_ and err_ hold the output
    // of this run alone.
    int run(std::vector<std::string> arguments) {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        out_.str("");
        err_.str("");
        return runPackTool(views, out_, err_);
    }

    fs::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(PackToolTest, CreateThenExtractReproducesTheTree) {
    std::mt19937 random(11);
    std::string picture;
    // Every seventh byte is 0xFF, at least 2858 of the 20000, because that value is the format's
    // escape and must itself be escaped when stored. The generator's fixed seed gives the same
    // picture on each run.
    for (int i = 0; i < 20000; ++i) picture += static_cast<char>(i % 7 == 0 ? 0xFF : random() % 256);
    write("in/readme.txt", "hello\r\n");
    write("in/sub/picture.bmp", picture);
    write("in/sub/deeper/empty.dat", "");
    write("in/\xE7\x94\xBB\xE5\x83\x8F/a.txt", "image folder");  // 画像
    fs::create_directories(path("game"));
    ASSERT_EQ(run({"create", path("game/arc"), path("in")}), kExitSuccess) << err_.str();
    EXPECT_EQ(err_.str(), "");

    ASSERT_EQ(run({"list", path("game/arc")}), kExitSuccess) << err_.str();
    std::istringstream lines(out_.str());
    std::vector<std::string> names;
    // A list line is the name, a tab and two sizes; only the name is kept here, so this check
    // covers order and spelling but not sizes.
    for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "sub\\deeper\\empty.dat", "sub\\picture.bmp",
                                               "\xE7\x94\xBB\xE5\x83\x8F\\a.txt"}));
    // "hello\r\n" is 7 bytes and has nothing to shorten, so both size columns show 7.
    EXPECT_NE(out_.str().find("readme.txt\t7\t7\n"), std::string::npos) << out_.str();

    ASSERT_EQ(run({"extract", path("game/arc"), path("out")}), kExitSuccess) << err_.str();
    EXPECT_EQ(tree("out"), tree("in"));

    // The game reads what the packer wrote, by its code page 932 name.
    testing::ScriptHarness h;
    h.engine.shell.exeFolder = path("game");
    // "SUB" against the packed "sub" also shows that the engine's lookup ignores letter case.
    std::vector<uint8_t> member = readResource(h.engine, "arc\\SUB\\picture.bmp");
    EXPECT_EQ(std::string(member.begin(), member.end()), picture);
    member = readResource(h.engine, "arc\\\x89\xe6\x91\x9c\\a.txt");
    EXPECT_EQ(std::string(member.begin(), member.end()), "image folder");
}

TEST_F(PackToolTest, NamesCodePage932WritesAlikeAreSaidAndComeBackUnderTheNameOnDisk) {
    // "〜" U+301C is stored as 0x81 0x60 and "−" U+2212 as 0x81 0x7C, which read back as "～"
    // U+FF5E and "－" U+FF0D.
    const std::string wave = "wave\xE3\x80\x9C.txt", minus = "minus\xE2\x88\x92" "1.txt";
    write("in/" + wave, "wave dash");
    write("in/" + minus, "minus sign");
    write("in/plain.txt", "plain");
    fs::create_directories(path("game"));
    ASSERT_EQ(run({"create", path("game/arc"), path("in")}), kExitSuccess) << err_.str();
    // The literal is split before "1.txt" because a hex escape takes in every hex digit that
    // follows, so "\x8D1" would be one oversized character.
    for (const std::string& said : {"'" + path("in/" + wave) + "' is packed as 'wave\xEF\xBD\x9E.txt'",
                                    "'" + path("in/" + minus) + "' is packed as 'minus\xEF\xBC\x8D" "1.txt'"}) {
        EXPECT_NE(err_.str().find(said), std::string::npos) << err_.str();
    }
    // A name that reads back unchanged must not be reported, or the useful notices would be lost
    // among the others.
    EXPECT_EQ(err_.str().find("plain.txt"), std::string::npos) << err_.str();
    testing::ScriptHarness h;
    h.engine.shell.exeFolder = path("game");
    std::vector<uint8_t> member = readResource(h.engine, "arc\\wave\x81\x60.txt");
    EXPECT_EQ(std::string(member.begin(), member.end()), "wave dash");

    // Into a new folder the names come back as code page 932 reads them; over the folder
    // packed, the files already there are the ones written, under their own names.
    ASSERT_EQ(run({"extract", path("game/arc"), path("out")}), kExitSuccess) << err_.str();
    EXPECT_EQ(tree("out"), (std::map<std::string, std::string>{{"minus\xEF\xBC\x8D" "1.txt", "minus sign"},
                                                               {"plain.txt", "plain"},
                                                               {"wave\xEF\xBD\x9E.txt", "wave dash"}}));
    std::map<std::string, std::string> packed = tree("in");
    // The minus file counts as existing although its member name reads back with U+FF0D: extract
    // has to match members to files by their code page 932 form, not by their Unicode spelling.
    EXPECT_EQ(run({"extract", path("game/arc"), path("in")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: '" + path("in/" + minus) + "' exists (use --force to overwrite)\n");
    ASSERT_EQ(run({"extract", "--force", path("game/arc"), path("in")}), kExitSuccess) << err_.str();
    // Equal trees mean that no second file appeared beside the originals under the read-back
    // names.
    EXPECT_EQ(tree("in"), packed);

    // "¥" U+00A5 is stored as a backslash, which would make it a folder.
    write("yen/a\xC2\xA5" "b.txt", "yen");
    EXPECT_EQ(run({"create", path("y"), path("yen")}), kExitFailure);
    EXPECT_NE(err_.str().find("that code page 932 writes as one"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(path("y.atm")));
}

TEST_F(PackToolTest, WritesTheFilesByteForByte) {
    write("in/a", "AAAAAAA");
    write("in/b", "\xFF");
    ASSERT_EQ(run({"create", path("x"), path("in")}), kExitSuccess) << err_.str();
    // Builds one 20-byte directory record: name offset, data offset, stored size, four zero bytes
    // and unpacked size, each four bytes with the lowest first. Only the low byte is filled in, so
    // this works for small values alone. The braces make a string from a list of characters, which
    // keeps the zeros.
    auto entry = [](int name, int data, int stored, int unpacked) {
        return std::string{static_cast<char>(name), 0, 0, 0, static_cast<char>(data), 0, 0, 0,
                           static_cast<char>(stored), 0, 0, 0, 0, 0, 0, 0, static_cast<char>(unpacked), 0, 0, 0};
    };
    // For "a", seven A's are stored in 3 bytes at offset 0. For "b", the name starts at 2, after
    // "a" and its terminator, the data starts at 3, and its single 0xFF takes 2 stored bytes. Four
    // zero bytes close the directory.
    EXPECT_EQ(read("x.atm"), entry(0, 0, 3, 7) + entry(2, 3, 2, 1) + std::string(4, '\0'));
    // The explicit length is needed because the names contain zero bytes: two terminated names
    // take 4 bytes, and 4 more zeros follow.
    EXPECT_EQ(read("x.nme"), std::string("a\0b\0\0\0\0\0", 8));
    EXPECT_EQ(read("x.det"), "A\xFF\x03\xFF\xFF");
}

TEST_F(PackToolTest, RepetitiveFilesPackSmaller) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Line " + std::to_string(i % 10) + " of the story.\n";
    write("in/story.txt", text);
    ASSERT_EQ(run({"create", path("x"), path("in")}), kExitSuccess) << err_.str();
    // Each line is 21 bytes, so the text is 42000 bytes and the data file has to stay below 21000.
    EXPECT_LT(fs::file_size(path("x.det")), text.size() / 2);
}

TEST_F(PackToolTest, OverwritesOnlyWithForce) {
    write("in/a.txt", "new");
    // Only one of the three output files exists, which is enough to refuse the whole create; the
    // check must come before the first write, since x.atm may not appear either.
    write("x.nme", "old");
    EXPECT_EQ(run({"create", path("x"), path("in")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: '" + path("x.nme") + "' exists (use --force to overwrite)\n");
    EXPECT_EQ(read("x.nme"), "old");
    EXPECT_FALSE(fs::exists(path("x.atm")));
    ASSERT_EQ(run({"create", "--force", path("x"), path("in")}), kExitSuccess) << err_.str();

    write("out/z.txt", "keep");
    write("out/a.txt", "old");
    write("in/z.txt", "z");
    // Here --force comes last, while the call above has it right after the command; both positions
    // are accepted.
    ASSERT_EQ(run({"create", path("x"), path("in"), "--force"}), kExitSuccess) << err_.str();
    EXPECT_EQ(run({"extract", path("x"), path("out")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: '" + path("out/a.txt") + "' exists (use --force to overwrite)\n");
    EXPECT_EQ(read("out/a.txt"), "old");
    EXPECT_EQ(read("out/z.txt"), "keep");  // nothing is written when one target exists
    ASSERT_EQ(run({"extract", "--force", path("x"), path("out")}), kExitSuccess) << err_.str();
    EXPECT_EQ(read("out/a.txt"), "new");
    EXPECT_EQ(read("out/z.txt"), "z");
}

TEST_F(PackToolTest, ExtractRefusesNamesThatLeaveTheFolder) {
    fs::create_directories(path("elsewhere"));
    fs::create_directories(path("out"));
    // "link\evil" contains no suspicious part, yet would land in "elsewhere" through this link.
    // Checking the text of a name is not enough to refuse it; the folders on disk count too.
    fs::create_directory_symlink(path("elsewhere"), path("out/link"));
    // The names climb out directly or from inside a folder, start at a root or a drive, contain a
    // "." part, are empty, pass through the link, or end in a code page 932 lead byte with no
    // second byte.
    for (const char* name : {"..\\evil", "a\\..\\..\\evil", "\\evil", "/evil", "C:\\evil", ".\\evil", "",
                             "link\\evil", "\x83"}) {
        writeArchive({{"fine.txt", "fine"}, {name, "evil"}});
        // With --force, an existing target cannot be the cause of the failure, so it must come
        // from the name.
        EXPECT_EQ(run({"extract", "--force", path("bad"), path("out")}), kExitFailure) << name;
        EXPECT_NE(err_.str().find("vela-tool: member '"), std::string::npos) << err_.str();
    }
    EXPECT_TRUE(fs::is_empty(path("elsewhere")));
    EXPECT_FALSE(fs::exists(path("out/fine.txt")));  // nothing is written when one name is refused
    EXPECT_FALSE(fs::exists(path("evil")));
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "evil"));
}

TEST_F(PackToolTest, ExtractWarnsOfANameThatWouldNotComeBackTheSame) {
    writeArchive({{"\xED\x40.txt", "a character of the NEC selection"}, {"plain.txt", "x"}});
    // Code page 932 has this character under two codes, and converting it back gives the other
    // one. Extraction still succeeds, because the file itself can be written; only a warning is
    // due.
    ASSERT_EQ(run({"extract", path("bad"), path("out")}), kExitSuccess) << err_.str();
    EXPECT_NE(err_.str().find("warning: member '"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("plain.txt"), std::string::npos) << err_.str();
}

TEST_F(PackToolTest, AFailingExtractionWritesNothing) {
    // The intact member comes first on purpose: a tool that wrote each member as it unpacked it
    // would leave a.txt behind before reaching the damage in b.txt.
    writeArchive({{"a.txt", "fine"}, {"b.txt", "also fine"}});
    std::string data = read("bad.det");
    data.back() = '\xFF';  // the last member's stored bytes now end inside an escape
    write("bad.det", data);
    EXPECT_EQ(run({"extract", path("bad"), path("out")}), kExitFailure);
    EXPECT_NE(err_.str().find("end inside an escape"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(path("out/a.txt")));

    // "a" would have to be both a file and the folder holding "b". The clash has to be found
    // before writing, so not even "a" is created.
    writeArchive({{"a", "a file"}, {"a\\b", "in a folder a"}});
    EXPECT_EQ(run({"extract", path("bad"), path("out2")}), kExitFailure);
    EXPECT_NE(err_.str().find("is a file"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(path("out2/a")));
}

TEST_F(PackToolTest, WritingTouchesNoOtherFileThroughLinksOrLeftoverNames) {
    write("victim", "outside");
    write("out/g.partial", "precious");
    // Writing unfinished output to "f.partial" would follow this link and overwrite victim, and
    // doing so for g would destroy the file already there. Both must survive, the link still as a
    // link.
    fs::create_symlink(path("victim"), path("out/f.partial"));
    writeArchive({{"f", "member f"}, {"g", "member g"}});
    ASSERT_EQ(run({"extract", path("bad"), path("out")}), kExitSuccess) << err_.str();
    EXPECT_EQ(read("out/f"), "member f");
    EXPECT_EQ(read("out/g"), "member g");
    EXPECT_EQ(read("victim"), "outside");
    EXPECT_EQ(read("out/g.partial"), "precious");
    EXPECT_TRUE(fs::is_symlink(path("out/f.partial")));
}

TEST_F(PackToolTest, NamesTheFileItCannotPackOrRead) {
    // Needs a file system that tells A.txt from a.txt; otherwise the second write replaces the
    // first and there is no clash.
    write("in/A.txt", "1");
    write("in/a.txt", "2");
    EXPECT_EQ(run({"create", path("x"), path("in")}), kExitFailure);
    EXPECT_NE(err_.str().find("differ only in letter case"), std::string::npos) << err_.str();
    // Removing A.txt ends the letter-case clash, so the next failure can only be about the emoji
    // name.
    fs::remove(path("in/A.txt"));
    write("in/\xF0\x9F\x98\x80.txt", "emoji");  // no code page 932 form
    EXPECT_EQ(run({"create", path("x"), path("in")}), kExitFailure);
    EXPECT_NE(err_.str().find(path("in/\xF0\x9F\x98\x80.txt")), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(path("x.atm")));

    EXPECT_EQ(run({"create", path("x"), path("missing")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: '" + path("missing") + "' is not a folder\n");
    write("short.atm", "abc");
    EXPECT_EQ(run({"list", path("short")}), kExitFailure);
    EXPECT_EQ(err_.str(),
              "vela-tool: '" + path("short.atm") + "' is damaged: shorter than its 4-byte trailing field\n");
    EXPECT_EQ(run({"list", path("missing")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: cannot read '" + path("missing.atm") + "'\n");

    writeArchive({{"m", "AB"}});
    // The replacement has the same two-byte length as "AB", so the recorded sizes still fit; what
    // is wrong is the final 0xFF, which opens an escape that nothing completes.
    write("bad.det", "A\xFF");
    EXPECT_EQ(run({"extract", path("bad"), path("out")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: member 'm' of '" + path("bad.det") +
                              "' is damaged: its stored bytes end inside an escape\n");
}

TEST_F(PackToolTest, ReportsProgressForManyFiles) {
    for (int i = 0; i < 250; ++i) write("in/f" + std::to_string(i), "x");
    ASSERT_EQ(run({"create", path("x"), path("in")}), kExitSuccess) << err_.str();
    // A message appears at each full hundred and none for the last 50 files; 250 one-byte files
    // come to 0 whole MiB.
    EXPECT_EQ(err_.str(), "vela-tool: packed 100 files, 0 MiB\nvela-tool: packed 200 files, 0 MiB\n");
}

// put replaces one member in its place (under the name the archive gave it) or adds one at
// the end, carrying every other member over as it was stored; the game then reads the new one.
TEST_F(PackToolTest, PutReplacesOrAddsOneMemberThatTheGameReads) {
    write("in/story.txt", "once upon a time");
    write("in/bg/Title.bmp", std::string(3000, 'x'));
    write("in/z.txt", "last");
    fs::create_directories(path("game"));
    ASSERT_EQ(run({"create", path("game/data"), path("in")}), kExitSuccess) << err_.str();
    write("new/story.txt", "a new translation");
    write("new/credits.txt", "thanks");

    // "BG/title.bmp" finds "bg\Title.bmp" although case and slash differ, and the message shows
    // the archive's own spelling. The 17 bytes are the length of "a new translation".
    ASSERT_EQ(run({"put", path("game/data"), "BG/title.bmp", path("new/story.txt")}), kExitSuccess) << err_.str();
    EXPECT_EQ(out_.str(), "replaced bg\\Title.bmp (17 bytes)\n");
    ASSERT_EQ(run({"put", path("game/data"), "story.txt", path("new/story.txt")}), kExitSuccess) << err_.str();
    ASSERT_EQ(run({"put", path("game/data"), "extra\\credits.txt", path("new/credits.txt")}), kExitSuccess);
    EXPECT_EQ(out_.str(), "added extra\\credits.txt (6 bytes)\n");
    ASSERT_EQ(run({"list", path("game/data")}), kExitSuccess);
    // Replaced members keep their places, while the added one comes after z.txt rather than in
    // sorted order.
    EXPECT_EQ(out_.str(), "bg\\Title.bmp\t17\t17\nstory.txt\t17\t17\nz.txt\t4\t4\nextra\\credits.txt\t6\t6\n");

    testing::ScriptHarness h;
    h.engine.shell.exeFolder = path("game");
    auto member = [&](const char* name) {
        std::vector<uint8_t> bytes = readResource(h.engine, name);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(member("data\\story.txt"), "a new translation");
    EXPECT_EQ(member("data\\bg\\title.bmp"), "a new translation");
    EXPECT_EQ(member("data\\z.txt"), "last");
    EXPECT_EQ(member("data\\EXTRA\\credits.txt"), "thanks");

    // Nothing is written for a name that cannot be a member, a missing file or archive.
    std::string directory = read("game/data.atm");
    const std::vector<std::string> refused[] = {
        {"put", path("game/data"), "", path("new/credits.txt")},
        {"put", path("game/data"), "/abs.txt", path("new/credits.txt")},
        {"put", path("game/data"), "x.txt", path("new/missing.txt")},
        {"put", path("game/none"), "x.txt", path("new/credits.txt")},
    };
    for (const std::vector<std::string>& arguments : refused) EXPECT_EQ(run(arguments), kExitFailure) << arguments[2];
    // Comparing the whole directory file shows that none of the refused commands changed the
    // archive.
    EXPECT_EQ(read("game/data.atm"), directory);
}

TEST_F(PackToolTest, RejectsWrongArguments) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"create", "x"}, {"list"}, {"list", "--force", "x"}, {"extract", "x"},
          {"create", "--fast", "x", "y"}, {"unpack", "x", "y"}, {"put", "x", "y"}, {"put", "--force", "x", "y", "z"}}) {
        // Wrong usage has its own exit code, apart from kExitFailure. The cases cover missing
        // arguments, an unknown command or option, and --force given to list and put, which do not
        // take it.
        EXPECT_EQ(run(arguments), kExitUsage);
    }
}

}  // namespace
}  // namespace vela::tools
