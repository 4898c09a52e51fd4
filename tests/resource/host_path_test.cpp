// Script paths to host paths, on a folder whose names have mixed letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "resource/host_path.h"

namespace vela {

namespace fs = std::filesystem;

// Each test gets its own folder under the temp directory. The random number in its name keeps test
// programs running at the same time apart, and TearDown removes the whole tree.
class HostPath : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vela-paths-" + std::to_string(std::random_device{}()));
        // Makes BG on the way to Sub. It has to come before the files, because an ofstream creates
        // no folders.
        fs::create_directories(root / "BG" / "Sub");
        std::ofstream(root / "BG" / "Title.BMP") << "x";
        std::ofstream(root / "BG" / "Sub" / "a.txt") << "x";
        fs::create_directories(root / "\xE7\x94\xBB\xE5\x83\x8F");  // 画像, as UTF-8 on the host
    }
    void TearDown() override { fs::remove_all(root); }
    std::string resolve(std::string_view path) { return resolveHostPath(root.string(), path); }
    fs::path root;
};

TEST_F(HostPath, ComponentsTakeTheLetterCaseOnDisk) {
    EXPECT_EQ(resolve("bg\\title.bmp"), (root / "BG" / "Title.BMP").string());
    EXPECT_EQ(resolve("Bg/SUB\\A.TXT"), (root / "BG" / "Sub" / "a.txt").string());
    EXPECT_EQ(resolve("BG\\Title.BMP"), (root / "BG" / "Title.BMP").string());
}

TEST_F(HostPath, MissingComponentsStayAsWritten) {
    // "bg" is found as BG. "New" is not on disk, so it and what follows keep their letters and
    // only the separators change.
    EXPECT_EQ(resolve("bg\\New\\File.dat"), (root / "BG" / "New" / "File.dat").string());
    EXPECT_EQ(resolve("save\\x.log"), (root / "save" / "x.log").string());
}

TEST_F(HostPath, ALeadingSeparatorStaysBelowTheFolder) {
    // The expected value appends "tmp", not "/tmp": std::filesystem's / operator would drop root
    // before an absolute path.
    EXPECT_EQ(resolve("/tmp/x.dat"), (root / "tmp" / "x.dat").string());
    EXPECT_EQ(resolve("\\bg\\title.bmp"), (root / "BG" / "Title.BMP").string());
}

TEST_F(HostPath, CodePage932NamesAreLookedUpInUtf8) {
    // The same two characters as the folder made in SetUp, here in code page 932: 0x89E6 and
    // 0x919C.
    EXPECT_EQ(resolve("\x89\xe6\x91\x9c"), (root / "\xE7\x94\xBB\xE5\x83\x8F").string());
}

TEST(ScriptPathSplit, TrailByteBackslashIsNoSeparator) {
    // ソ is 0x83 0x5C in code page 932: its second byte is a backslash.
    std::vector<std::string> parts = splitScriptPath("a\\\x83\x5C\\b\\\\c");
    // The parts are a, ソ, b and c: the doubled backslash before c adds no empty part.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1], "\x83\x5C");
    EXPECT_EQ(parts[3], "c");
}

}  // namespace vela
