// The system services behind the file commands: the removable media of a mounts table, the
// desktop's opener, the atomic replacement of files, file times.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/local_time.h"
#include "platform/removable_media.h"
#include "platform/system_files.h"
#include "platform/xdg_desktop.h"

namespace vela::platform {
namespace {

namespace fs = std::filesystem;

// Order matters in this comparison: mount points come back in table order, with a repeated one
// kept at its first place. The iso9660 and udf rows count wherever they are mounted, even under
// /srv. The two ext4 rows show where a folder name must end: /mnt is listed, /mntx is not.
TEST(RemovableMedia, DiscFileSystemsAndMediaFoldersCount) {
    // A mounts table writes a space inside a path as the octal escape \040, so the first disc must
    // come back as "GAME DISC" with a real space.
    const char* table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sr0 /run/media/ann/GAME\\040DISC iso9660 ro 0 0\n"
        "/dev/sr1 /srv/disc udf ro 0 0\n"
        "/dev/sdb1 /media/stick vfat rw 0 0\n"
        "/dev/sdc1 /mnt ext4 rw 0 0\n"
        "/dev/sdd1 /mntx ext4 rw 0 0\n"
        "/dev/sdb1 /media/stick vfat rw 0 0\n"  // mounted twice: listed once
        "proc /proc proc rw 0 0\n"
        "broken line\n";
    EXPECT_EQ(removableMountPoints(table),
              (std::vector<std::string>{"/run/media/ann/GAME DISC", "/srv/disc", "/media/stick", "/mnt"}));
}

// The opener is the last guard: whatever reaches it, a program is never started and the
// target is xdg-open's one operand.
TEST(DesktopOpener, StartsOnlyXdgOpenWithTheTargetAndNeverAProgram) {
    fs::path folder = fs::temp_directory_path() / ("vela-opener-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    fs::path document = folder / "read me.txt";
    fs::path program = folder / "setup.txt";
    std::ofstream(document) << "text";
    std::ofstream(program) << "#!/bin/sh\n";
    // Adding the bit keeps the existing read and write permissions. The name ends in .txt, so a
    // refusal cannot rest on the extension.
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    struct Case {
        std::string target;
        std::vector<std::string> command;
    };
    // An empty command means nothing is to be started. The address with a space must stay one
    // argument, and "--help" is refused because xdg-open would take it as an option rather than a
    // target.
    const Case cases[] = {
        {"https://example.com/a?b=c d", {"xdg-open", "https://example.com/a?b=c d"}},
        {document.string(), {"xdg-open", document.string()}},
        {program.string(), {}},
        {"--help", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(openerCommand(c.target), c.command) << c.target;
    fs::remove_all(folder);
}

// Each test starts with a fresh folder holding only save.dat with the text "previous", so a count
// from entries() above what the test itself made reveals a leftover temporary file.
class FileReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vela-replace-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        target = (folder / "save.dat").string();
        std::ofstream(target, std::ios::binary) << "previous";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Opens the path anew on each call, so it sees whichever file carries the name after a
    // replacement.
    std::string contents() const {
        std::ifstream file(target, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Counts the folder's direct entries, links and subfolders included; the {} is the end
    // iterator.
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }
    static std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    fs::path folder;
    std::string target;
};

TEST_F(FileReplacement, ReplacesTheFileWhole) {
    EXPECT_EQ(replaceFileAtomically(target, bytes("new")), WriteOutcome::Ok);
    EXPECT_EQ(contents(), "new");
    EXPECT_EQ(entries(), 1u);
}

// The limit of 4 is below the 13 bytes of the text, which makes the write come up short.
TEST_F(FileReplacement, AFailureHalfWayLeavesThePreviousFileAndNoTemporaryFile) {
    EXPECT_EQ(replaceFileAtomically(target, bytes("a longer save"), 4), WriteOutcome::ShortWrite);
    EXPECT_EQ(contents(), "previous");
    EXPECT_EQ(entries(), 1u);
}

// Two causes give the same outcome: a parent folder that does not exist, and a target that is
// itself a folder. The final count of 2 is save.dat and "a folder".
TEST_F(FileReplacement, AFileThatCannotBeMadeIsReported) {
    EXPECT_EQ(replaceFileAtomically((folder / "missing" / "x.dat").string(), bytes("x")), WriteOutcome::CannotCreate);
    fs::create_directories(folder / "a folder");
    EXPECT_EQ(replaceFileAtomically((folder / "a folder").string(), bytes("x")), WriteOutcome::CannotCreate);
    EXPECT_TRUE(fs::is_directory(folder / "a folder"));
    EXPECT_EQ(entries(), 2u);
}

TEST_F(FileReplacement, AReadOnlyFileIsRefusedAndAReplacedOneKeepsItsPermissionsAndLinks) {
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, folder / "link.dat");
    // Renaming a new file onto the link's own path would turn the link into a regular file, so the
    // replacement has to land on the file it points to.
    EXPECT_EQ(replaceFileAtomically((folder / "link.dat").string(), bytes("through the link")), WriteOutcome::Ok);
    EXPECT_TRUE(fs::is_symlink(folder / "link.dat"));
    EXPECT_EQ(contents(), "through the link");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // On POSIX a rename needs write permission on the folder, not on the file replaced, so a
    // read-only target has to be refused explicitly.
    fs::permissions(target, fs::perms::owner_read);
    // Append mode tries the permission without truncating the file. Root passes it regardless of
    // the mode bits, hence the skip.
    if (std::ofstream(target, std::ios::app).is_open()) GTEST_SKIP() << "this user may write any file";
    EXPECT_EQ(replaceFileAtomically(target, bytes("new")), WriteOutcome::CannotCreate);
    EXPECT_EQ(contents(), "through the link");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(FileReplacement, LastWriteTimeIsLocalTime) {
    std::time_t moment = 981203696;  // 2001-02-03 12:34:56 UTC
    fs::last_write_time(target, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(moment)));
    std::optional<LocalTime> time = fileLastWriteTime(target);
    ASSERT_TRUE(time);
    // The expectation goes through localtime too, so the test holds in any time zone. The result
    // is copied because localtime returns a pointer to shared storage.
    std::tm expected = *std::localtime(&moment);
    // tm_year counts from 1900 and tm_mon from 0, while the weekday is compared unshifted, with
    // Sunday as 0.
    EXPECT_EQ(time->year, expected.tm_year + 1900);
    EXPECT_EQ(time->month, expected.tm_mon + 1);
    EXPECT_EQ(time->day, expected.tm_mday);
    EXPECT_EQ(time->dayOfWeek, expected.tm_wday);
    EXPECT_EQ(time->hour, expected.tm_hour);
    EXPECT_EQ(time->minute, expected.tm_min);
    EXPECT_EQ(time->second, expected.tm_sec);
    EXPECT_EQ(time->millisecond, 0);
    EXPECT_FALSE(fileLastWriteTime((folder / "missing").string()));
}

}  // namespace
}  // namespace vela::platform
