/*
 * Drives the script tool's asm and dis commands in process, through real files in a temporary
 * folder, and checks exit codes, messages and output. Assembled code goes to a file, while the
 * disassembly listing is read from the captured output stream. Each test writes its source first
 * and then calls run, which keeps only the latest call's text in the two streams.
 */
#include "tools/script_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_command.h"

namespace vela::tools {
namespace {

namespace fs = std::filesystem;

class ScriptToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("vela_script_tool_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run of the same test may have left.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    void write(const char* name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    int run(std::vector<std::string> arguments) {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        // Both streams are emptied, so a listing or message can only come from this call.
        out_.str("");
        err_.str("");
        return runScriptTool(views, out_, err_);
    }

    fs::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(ScriptToolTest, AssemblesAndDisassemblesFiles) {
    write("a.s", "str \"あ\"\ncmd return\n");
    ASSERT_EQ(run({"asm", path("a.s"), path("a.o")}), kExitSuccess) << err_.str();
    std::ifstream object(path("a.o"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(object), std::istreambuf_iterator<char>()};
    // The explicit length of 7 keeps the zero byte at index 4 from ending the string. The final
    // pair, 82 A0, is あ in Shift-JIS.
    EXPECT_EQ(bytes, std::string("\x22\x03\xC3\x02\x00\x82\xA0", 7));

    ASSERT_EQ(run({"dis", path("a.o")}), kExitSuccess);
    // The source gave the string no label, so the name S_0003 has to come from the disassembler.
    EXPECT_NE(out_.str().find(".string S_0003 \"あ\""), std::string::npos) << out_.str();
}

TEST_F(ScriptToolTest, WritesNoFileWhenTheSourceHasErrors) {
    write("bad.s", "void\nlab nowhere\ncmd nosuch\n");
    EXPECT_EQ(run({"asm", path("bad.s"), path("bad.o")}), kExitFailure);
    EXPECT_EQ(err_.str(), path("bad.s") + ":2: undefined label 'nowhere'\n" + path("bad.s") +
                              ":3: unknown command 'nosuch'\n");
    EXPECT_FALSE(fs::exists(path("bad.o")));
    // A failed assembly must not leave a .partial file beside the output either.
    EXPECT_FALSE(fs::exists(path("bad.o.partial")));
}

TEST_F(ScriptToolTest, NamesFilesItCannotReadOrWrite) {
    EXPECT_EQ(run({"asm", path("missing.s"), path("x.o")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: cannot read '" + path("missing.s") + "'\n");
    // A directory exists but has no bytes to read, and must give the same message as a missing
    // file.
    EXPECT_EQ(run({"dis", folder_.string()}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: cannot read '" + folder_.string() + "'\n");
    write("ok.s", "void\n");
    // The source is valid here, so the failure comes from the output's missing parent folder,
    // which the tool does not create.
    EXPECT_EQ(run({"asm", path("ok.s"), path("no/such/folder.o")}), kExitFailure);
    EXPECT_EQ(err_.str(), "vela-tool: cannot write '" + path("no/such/folder.o") + "'\n");
}

TEST_F(ScriptToolTest, RejectsWrongArguments) {
    EXPECT_EQ(run({}), kExitUsage);
    EXPECT_EQ(run({"asm", path("a.s")}), kExitUsage);
    EXPECT_EQ(run({"dis"}), kExitUsage);
    // Two operands would be enough for asm, so this is refused for the unknown command name.
    EXPECT_EQ(run({"link", "a", "b"}), kExitUsage);
}

}  // namespace
}  // namespace vela::tools
