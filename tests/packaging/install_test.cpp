// cmake --install puts every file a player needs under the prefix, and what it installed runs:
// the version, and the demo game from its read-only place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "test_files.h"
#include "platform/png_image.h"
#include "platform/resource_pictures.h"

namespace vela::testing {

namespace {

namespace fs = std::filesystem;

// Runs a shell command; its status, and what it printed in `output`.
int run(const std::string& command, std::string& output) {
    // The random number keeps two runs at the same time from writing over each other's output
    // file.
    fs::path out = fs::temp_directory_path() / ("vela-install-out-" + std::to_string(std::random_device{}()));
    // Both redirections go at the end, stdout to the file first and then stderr to where stdout
    // now goes, so `output` holds both in one text. The status is what std::system returns, not a
    // plain exit code on POSIX, so callers only compare it with 0.
    int status = std::system((command + " > \"" + out.string() + "\" 2>&1").c_str());
    output = readFile(out);
    fs::remove(out);
    return status;
}

}  // namespace

TEST(Install, PutsEveryFileUnderThePrefixAndTheyRun) {
    fs::path prefix = fs::temp_directory_path() / ("vela-prefix-" + std::to_string(std::random_device{}()));
    std::string output;
    // An ASSERT, since the rest of the test reads what this command put under the prefix.
    ASSERT_EQ(run("cmake --install \"" VELA_BINARY_DIR "\" --prefix \"" + prefix.string() + "\"", output), 0) << output;
    std::set<std::string> installed;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
        // Paths are kept relative and with forward slashes, so they compare equal to the names
        // listed below. Folders are left out of the set.
        if (entry.is_regular_file()) installed.insert(fs::relative(entry.path(), prefix).generic_string());
    }
    for (const char* file : {"bin/vela", "bin/vela-tool", "share/man/man6/vela.6", "share/man/man1/vela-tool.1",
                             "share/applications/vela.desktop", "share/icons/hicolor/16x16/apps/vela.png",
                             "share/icons/hicolor/64x64/apps/vela.png", "share/doc/vela/README.md",
                             "share/doc/vela/running.md", "share/doc/vela/window.md", "share/vela/demo/obj.atm",
                             "share/vela/demo/obj.nme", "share/vela/demo/obj.det", "share/vela/demo/gamestr.txt"}) {
        EXPECT_EQ(installed.count(file), 1u) << file;
    }
    for (const std::string& file : installed) EXPECT_EQ(file.find("vela_error"), std::string::npos) << file;
    // The set holds regular files only, so an empty folder has to be looked for on the disk.
    EXPECT_TRUE(fs::is_directory(prefix / "share/vela/demo/save"));

    std::string desktop = readFile(prefix / "share/applications/vela.desktop");
    // Each text ends in its line feed, so a line with something more after it, such as a second
    // argument to Exec, does not match.
    for (const char* line : {"Type=Application\n", "Exec=vela %f\n", "Icon=vela\n", "StartupWMClass=Lumerant\n"}) {
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    }
    ASSERT_EQ(run("\"" + (prefix / "bin/vela").string() + "\" --version", output), 0);
    EXPECT_EQ(output.substr(0, 5), "vela ");
    // The demo where it is installed: its save folder cannot take the log, the state folder does.
    fs::permissions(prefix / "share/vela/demo/save", fs::perms::owner_read | fs::perms::owner_exec);
    // The home lies under the prefix, so removing the prefix at the end takes the log, settings
    // and lock with it.
    std::string home = (prefix / "home").string();
    fs::create_directories(prefix / "home" / "runtime");  // a single-instance lock of its own
    // The four assignments before the program's path hold for this one command and leave the
    // test's own environment as it was.
    ASSERT_EQ(run("XDG_STATE_HOME=\"" + home + "/state\" XDG_DATA_HOME=\"" + home + "/data\" XDG_CONFIG_HOME=\"" + home +
                      "/config\" XDG_RUNTIME_DIR=\"" + home + "/runtime\" \"" + (prefix / "bin/vela").string() +
                      "\" --headless --virtual-clock --run-ms 500 \"" +
                      (prefix / "share/vela/demo").string() + "\"",
                  output),
              0)
        << output;
    // The folder gets its write permission back first, because entries cannot be removed from a
    // folder that lacks it.
    fs::permissions(prefix / "share/vela/demo/save", fs::perms::owner_all);
    fs::remove_all(prefix);
}

// The icons are the window's own icon, magnified without smoothing.
TEST(Install, TheIconsAreTheWindowsIcon) {
    std::optional<platform::ResourcePicture> icon = platform::resourcePicture(109);
    ASSERT_TRUE(icon);
    for (int factor : {1, 4}) {
        std::string png = readFile(fs::path(VELA_SOURCE_DIR) / "packaging" / "icons" /
                                   ("vela-" + std::to_string(icon->width * factor) + ".png"));
        platform::PngReadResult read = platform::readPng({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
        ASSERT_TRUE(read.ok) << factor;
        ASSERT_EQ(read.image.width, icon->width * factor);
        for (int32_t y = 0; y < read.image.height; ++y) {
            for (int32_t x = 0; x < read.image.width; ++x) {
                // Integer division maps each block of factor by factor pixels to one pixel of the
                // icon: at factor 4, x 7 and y 5 both give 1, the second pixel of the second row.
                uint32_t want = icon->argb[static_cast<size_t>((y / factor) * icon->width + x / factor)];
                const uint8_t* got = &read.image.rgba[static_cast<size_t>((y * read.image.width + x) * 4)];
                // The PNG's bytes come as red, green, blue, alpha and are packed with alpha on
                // top, as the icon has them: 10 20 30 FF becomes 0xFF102030.
                uint32_t argb = uint32_t{got[3]} << 24 | uint32_t{got[0]} << 16 | uint32_t{got[1]} << 8 | got[2];
                ASSERT_EQ(argb, want) << x << "," << y << " of the " << factor << "x icon";
            }
        }
    }
}

}  // namespace vela::testing
