// vela-tool save: encode then decode gives the bytes back; damaged input, existing outputs
// and wrong arguments are refused without writing anything.
#include "tools/save_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_command.h"

namespace vela::tools {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder and runs the save tool in-process on files inside it. Unlike write
// and read, run does not add the folder, so tests pass full paths made with path().
class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder depends on the test name alone, so two simultaneous runs of the same test
        // would share it and delete each other's files.
        folder_ = fs::temp_directory_path() /
                  ("vela_save_tool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }
    void write(const char* name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const char* name) const {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    int run(std::vector<std::string> arguments) {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        // Only err_ is cleared, so out_ gathers the output of all runs in a test; a check on out_
        // would need it cleared here as well.
        err_.str("");
        return runSaveTool(views, out_, err_);
    }

    fs::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SaveToolTest, EncodeThenDecodeGivesTheBytesBack) {
    // Covers a short text, an empty file and nine bytes with a zero and 0xFF among them. The
    // explicit 9 keeps the string from ending at its leading zero byte.
    for (const std::string& contents : {std::string("ABA"), std::string(), std::string("\0\xFF\x41 save\n", 9)}) {
        write("plain.bin", contents);
        // The loop reuses the same file names, so from the second round on both outputs exist and
        // --force is required.
        ASSERT_EQ(run({"encode", "--force", path("plain.bin"), path("game.dat")}), kExitSuccess) << err_.str();
        ASSERT_EQ(run({"decode", path("game.dat"), path("back.bin"), "--force"}), kExitSuccess) << err_.str();
        EXPECT_EQ(read("back.bin"), contents);
    }
    write("plain.bin", "ABA");
    ASSERT_EQ(run({"encode", "--force", path("plain.bin"), path("game.dat")}), kExitSuccess);
    // Pins the 4-byte header for a 3-byte input, which a round trip alone would not notice if
    // encoder and decoder changed together.
    EXPECT_EQ(read("game.dat").substr(0, 4), std::string("\0\x03\x03\x03", 4));
}

TEST_F(SaveToolTest, DamagedInputExitsWithAMessageAndWritesNothing) {
    write("short.dat", std::string("\0\x03", 2));
    EXPECT_EQ(run({"decode", path("short.dat"), path("out.bin")}), kExitFailure);
    EXPECT_EQ(err_.str(),
              "vela-tool: '" + path("short.dat") + "' is damaged encoded game data: shorter than the 4-byte header\n");
    // The header is the one encode writes for the three bytes of "ABA", but only two bytes follow
    // it, so the data ends too early.
    write("cut.dat", std::string("\0\x03\x03\x03\x03\x03", 6));
    EXPECT_EQ(run({"decode", path("cut.dat"), path("out.bin")}), kExitFailure);
    EXPECT_NE(err_.str().find("name fewer positions than its size"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(path("out.bin")));
    // Exactly the two input files remain, so no temporary file was left under another name either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 2);
}

TEST_F(SaveToolTest, ExistingOutputIsKeptWithoutForce) {
    write("plain.bin", "new");
    write("game.dat", "keep me");
    EXPECT_EQ(run({"encode", path("plain.bin"), path("game.dat")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: '" + path("game.dat") + "' exists (use --force to overwrite)\n");
    EXPECT_EQ(read("game.dat"), "keep me");
    // A missing input is a failure with its own message, distinct from the refusal to overwrite.
    EXPECT_EQ(run({"decode", path("missing.dat"), path("x.bin")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: cannot read '" + path("missing.dat") + "'\n");
}

TEST_F(SaveToolTest, RejectsWrongArguments) {
    EXPECT_EQ(run({}), kExitUsage);
    // None of these files exist, yet the result is kExitUsage and not kExitFailure: arguments are
    // judged before a file is opened.
    EXPECT_EQ(run({"decode", path("a")}), kExitUsage);
    EXPECT_EQ(run({"pack", path("a"), path("b")}), kExitUsage);
    EXPECT_EQ(run({"encode", path("a"), path("b"), path("c")}), kExitUsage);
}

}  // namespace
}  // namespace vela::tools
