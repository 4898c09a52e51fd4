// Reading resources from loose files and archive members in a fresh game folder: where they
// are looked for, how names match, and what a damaged archive does (a log entry, never a
// crash).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp932.h"
#include "resource/archive_writer.h"
#include "resource/resource_reader.h"
#include "script_harness.h"
#include "shell/error_log.h"

namespace vela {
namespace {

namespace fs = std::filesystem;

// `bytes` is the unpacked content: the writer gets it as it is, and the tests compare what `read`
// returns with it.
struct Member {
    std::string name;  // code page 932
    std::string bytes;
};

// One directory entry of five little-endian words.
std::string entryBytes(uint32_t nameOffset, uint32_t dataOffset, uint32_t storedSize, uint32_t unpackedSize) {
    std::string bytes;
    // The fourth word is fixed at zero, so an entry has 5 * 4 = 20 bytes although callers pass
    // four values.
    for (uint32_t word : {nameOffset, dataOffset, storedSize, uint32_t{0}, unpackedSize}) {
        // The low byte goes first whatever the byte order of the host: 0x20 becomes 20 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
    }
    return bytes;
}

// Closes the directory and the names file. The count is given because a literal of zeros would end
// at its first zero and make an empty string.
const std::string kTrailer(4, '\0');

class ArchiveReading : public ::testing::Test {
protected:
    void write(const fs::path& path, std::string_view bytes) {
        // An output stream creates no folders, so the parents must exist before it opens. The
        // stream is a temporary and closes at the end of its statement, so the bytes are on disk
        // when the next read starts.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The archive `base` (three files) in `folder`, built by the packer's writer.
    void writeArchive(const fs::path& folder, const std::string& base, const std::vector<Member>& members) {
        ArchiveFiles files;
        for (const Member& member : members) {
            // A failed assertion leaves this helper but not the calling test. The three files are
            // then not written, and the test goes on without the archive.
            ASSERT_TRUE(appendArchiveMember(files, member.name,
                                            std::vector<uint8_t>(member.bytes.begin(), member.bytes.end())));
        }
        // Must come after the last member and before the three files are written out.
        files = finishArchive(std::move(files));
        write(folder / (base + ".atm"), std::string(files.directory.begin(), files.directory.end()));
        write(folder / (base + ".nme"), std::string(files.names.begin(), files.names.end()));
        write(folder / (base + ".det"), std::string(files.data.begin(), files.data.end()));
    }

    // The archive "arc" in the game folder from raw file contents.
    void writeRawArchive(std::string_view directory, std::string_view names, std::string_view data) {
        // Adds no trailer of its own. Callers append `kTrailer` themselves, so a test can also
        // write a file that is too short to hold one.
        write(h.gameFolder / "arc.atm", directory);
        write(h.gameFolder / "arc.nme", names);
        write(h.gameFolder / "arc.det", data);
    }

    // A failed read and an empty resource both come back as "", which is why the tests ask
    // `resourceExists` as well.
    std::string read(std::string_view path) {
        std::vector<uint8_t> bytes = readResource(h.engine, path);
        return {bytes.begin(), bytes.end()};
    }

    // The error log so far, in UTF-8.
    std::string log() {
        // If no log file exists, the stream yields nothing and the result is "", so comparing with
        // "" checks that nothing was logged.
        std::ifstream file(errorLogPath(h.engine.shell.installFolder), std::ios::binary);
        return platform::cp932ToUtf8(std::string{std::istreambuf_iterator<char>(file), {}});
    }

    static size_t count(const std::string& text, const std::string& part) {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }

    testing::ScriptHarness h;
};

TEST_F(ArchiveReading, LooseFileOverridesTheMember) {
    writeArchive(h.gameFolder, "bg", {{"title.bmp", "packed"}, {"other.bmp", "other"}});
    // The folder `bg` lies beside the archive `bg`, so the same path names both this file and the
    // member.
    write(h.gameFolder / "bg" / "title.bmp", "loose");
    EXPECT_EQ(read("bg\\title.bmp"), "loose");
    EXPECT_EQ(read("bg\\other.bmp"), "other");
    EXPECT_EQ(resourceExists(h.engine, "bg\\title.bmp"), 1);
    EXPECT_EQ(resourceExists(h.engine, "bg\\other.bmp"), 1);
    EXPECT_EQ(resourceExists(h.engine, "bg\\missing.bmp"), 0);
    EXPECT_EQ(read("bg\\missing.bmp"), "");
}

TEST_F(ArchiveReading, ALooseFileThatCannotBeOpenedLeavesTheMember) {
    writeArchive(h.gameFolder, "bg", {{"title.bmp", "packed"}});
    fs::path loose = h.gameFolder / "bg" / "title.bmp";
    write(loose, "loose");
    // The file still exists but can't be opened, so the reader has to fall back to the archive
    // after a failed open, not just after a failed search.
    fs::permissions(loose, fs::perms::none);
    // A privileged user can open the file despite its permissions. The loose bytes would then be
    // the right answer and the check below would not apply.
    if (std::ifstream(loose).is_open()) GTEST_SKIP() << "this user may read any file";
    EXPECT_EQ(read("bg\\title.bmp"), "packed");
}

TEST_F(ArchiveReading, MemberNamesMatchIgnoringAsciiCase) {
    // ア is 0x83 0x41: its second byte is no letter, so ャ (0x83 0x61) is another name.
    writeArchive(h.gameFolder, "Data", {{"Sub\\Title.BMP", "title"}, {"\x83\x41.txt", "a"}, {"title.bmp", "second"}});
    // ソ is 0x83 0x5C: its second byte is no separator, so "ソ\m" names the archive ソ.
    writeArchive(h.gameFolder, "\xE3\x82\xBD", {{"m", "so"}});
    struct Case {
        const char* path;
        const char* expected;
    };
    // The first backslash ends the archive name and the rest is the member name, with its own
    // backslashes: "data\sub\title.bmp" asks `Data` for "Sub\Title.BMP". A forward slash is not
    // taken for a backslash, so "Sub/Title.BMP" matches nothing.
    for (const Case& c : {Case{"data\\sub\\title.bmp", "title"}, Case{"DATA\\SUB\\TITLE.BMP", "title"},
                          Case{"data\\TITLE.bmp", "second"}, Case{"data\\\x83\x41.TXT", "a"},
                          Case{"data\\\x83\x61.txt", ""}, Case{"data\\Sub/Title.BMP", ""},
                          Case{"\x83\x5C\\m", "so"}}) {
        EXPECT_EQ(read(c.path), c.expected) << c.path;
        // An empty `expected` marks a path that must not be found.
        EXPECT_EQ(resourceExists(h.engine, c.path), *c.expected ? 1 : 0) << c.path;
    }
}

TEST_F(ArchiveReading, PathWithoutBackslashIsOnlyALooseFile) {
    write(h.gameFolder / "title.atm", "abc");  // would be logged as unreadable if opened
    write(h.gameFolder / "plain.txt", "plain");
    EXPECT_EQ(read("title"), "");
    EXPECT_EQ(resourceExists(h.engine, "title"), 0);
    EXPECT_EQ(read("plain.txt"), "plain");
    EXPECT_EQ(log(), "");
}

TEST_F(ArchiveReading, DiscFolderIsTheSecondPlace) {
    fs::path disc = h.gameFolder / "disc";
    h.engine.shell.discFolder = disc.string();
    writeArchive(disc, "bgm", {{"one.ogg", "from disc"}});
    // Names and data come from where the directory was found, not from the game folder.
    write(h.gameFolder / "bgm.nme", "zzzzzzzz" + kTrailer);
    // Read from here, the member would give bytes of "wrong" instead of "from disc". There is no
    // bgm.atm in this folder, so the search has to go on to the disc.
    write(h.gameFolder / "bgm.det", "wrong");
    write(disc / "voice" / "a.wav", "loose on disc");
    write(h.gameFolder / "voice" / "b.wav", "loose here");
    // Both folders hold b.wav, and the game folder is searched first.
    write(disc / "voice" / "b.wav", "shadowed");
    EXPECT_EQ(read("bgm\\one.ogg"), "from disc");
    EXPECT_EQ(read("voice\\a.wav"), "loose on disc");
    EXPECT_EQ(read("voice\\b.wav"), "loose here");
    EXPECT_EQ(resourceExists(h.engine, "bgm\\ONE.ogg"), 1);
    EXPECT_EQ(resourceExists(h.engine, "voice\\a.wav"), 1);
    // Without a disc folder the second place is gone at the next call. The stray bgm.nme and
    // bgm.det in the game folder don't make an archive without their directory.
    h.engine.shell.discFolder.clear();
    EXPECT_EQ(read("bgm\\one.ogg"), "");
    EXPECT_EQ(resourceExists(h.engine, "voice\\a.wav"), 0);
}

TEST_F(ArchiveReading, EntriesAreTheWholeTwentyBytePartsOfTheDirectory) {
    // 41 / 20 gives two entries, and the odd byte "x" is ignored. The second entry has name offset
    // 2 and data offset 2, which is "b" and "BB".
    std::string directory = entryBytes(0, 0, 2, 2) + entryBytes(2, 2, 2, 2) + "x";  // 41 bytes, then 4
    ASSERT_EQ(directory.size() + kTrailer.size(), 45u);
    writeRawArchive(directory + kTrailer, std::string("a\0b\0", 4) + kTrailer, "AABB");
    EXPECT_EQ(read("arc\\a"), "AA");
    EXPECT_EQ(read("arc\\b"), "BB");
    EXPECT_EQ(log(), "");
}

TEST_F(ArchiveReading, UnreadableDirectoryIsRetriedAFixedNumberOfTimes) {
    // Three bytes are too few even for the four-byte trailing field.
    write(h.gameFolder / "arc.atm", "abc");
    EXPECT_EQ(read("arc\\m"), "");
    std::string entry = "ファイル「" + (h.gameFolder / "arc.atm").string() + "」、エラーカウント0";
    // One read makes four attempts, and each logs the same count 0, so the entries are identical.
    EXPECT_EQ(count(log(), entry), 4u) << log();
    EXPECT_EQ(count(log(), "ファイル操作中にエラーが発生しました"), 4u);
    EXPECT_EQ(resourceExists(h.engine, "arc\\m"), 0);
    // The failure is not remembered: the existence question opens the directory again and adds
    // four entries of its own, 4 + 4 = 8.
    EXPECT_EQ(count(log(), entry), 8u);
}

TEST_F(ArchiveReading, UnreadableNamesAreReadAgainWithTheAttemptNumber) {
    writeRawArchive(entryBytes(0, 0, 1, 1) + kTrailer, "m", "M");  // names shorter than their trailing field
    EXPECT_EQ(read("arc\\m"), "");
    std::string names = (h.gameFolder / "arc.nme").string();
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Here the number rises from 0 to 3, unlike for the directory. The line end in the pattern
        // closes the number, so a longer one starting with the same digit would not count.
        EXPECT_EQ(count(log(), "ファイル「" + names + "」、エラーカウント" + std::to_string(attempt) + "\r\n"), 1u);
    }
    EXPECT_EQ(count(log(), "エラーカウント"), 4u) << log();
    fs::remove(h.gameFolder / "arc.nme");
    EXPECT_EQ(read("arc\\m"), "");  // a missing names file fails quietly
    EXPECT_EQ(count(log(), "エラーカウント"), 4u);
}

// One damaged archive and what it must log. `directory` and `names` come without the trailing
// field, which the test appends.
struct DamageCase {
    std::string name;
    std::string directory;
    std::string names;
    std::string data;
    std::string logged;  // the reason in the log entry; "" for none
};

class DamagedArchive : public ArchiveReading, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedArchive, FailsWithALogEntry) {
    const DamageCase& c = GetParam();
    writeRawArchive(c.directory + kTrailer, c.names + kTrailer, c.data);
    EXPECT_EQ(read("arc\\m"), "");
    // Damaged data is found by the directory alone, which resourceExists reads.
    EXPECT_EQ(resourceExists(h.engine, "arc\\m"), c.logged.empty() ? 0 : 1);
    // With no reason to log, the entry never matches the name "m", so the member is simply absent.
    if (c.logged.empty()) {
        EXPECT_EQ(log(), "");
    } else {
        std::string det = (h.gameFolder / "arc.det").string();
        // Exactly one entry: damaged data is not tried again as an unreadable directory is, and
        // the existence question adds none.
        EXPECT_EQ(count(log(), "ファイル「" + det + "」のメンバー「m」は壊れています（" + c.logged + "）"), 1u)
            << log();
    }
}

// The explicit length keeps the zero that ends the name.
const std::string kName("m\0", 2);

// The first case refers back while nothing is unpacked yet. Offset 1 plus 3 stored bytes ends at 4
// in a data file of 3, and 0xFFFFFFF0 + 0x20 does not fit in 32 bits. With `kName` the names file
// has 2 + 4 bytes, so offset 2 is already in the trailing field. That field can't end a name
// either, so "m" alone has no zero. Nor does it count towards entries: 19 + 4 bytes exceed 20, yet
// no entry is found.
INSTANTIATE_TEST_SUITE_P(
    Archive, DamagedArchive,
    ::testing::Values(
        DamageCase{"ReferenceBeforeTheStart", entryBytes(0, 0, 2, 7), kName, "\xFF\x03",
                   "展開データの先頭より前を参照しています"},
        DamageCase{"StoredBytesEndInAnEscape", entryBytes(0, 0, 2, 7), kName, "A\xFF", "格納データが0xFFで終わっています"},
        DamageCase{"StoredSizeBeyondTheFile", entryBytes(0, 1, 3, 3), kName, "ABC",
                   "格納データがデータファイルの範囲外です"},
        DamageCase{"DataOffsetBeyondTheFile", entryBytes(0, 0xFFFFFFF0, 0x20, 3), kName, "ABC",
                   "格納データがデータファイルの範囲外です"},
        DamageCase{"NameOffsetOutsideTheNames", entryBytes(1000, 0, 1, 1), kName, "A", ""},
        DamageCase{"NameOffsetInTheTrailingField", entryBytes(2, 0, 1, 1), kName, "A", ""},
        DamageCase{"NameWithoutItsZero", entryBytes(0, 0, 1, 1), "m", "A", ""},
        DamageCase{"ShortDirectory", std::string(19, '\0'), kName, "A", ""}),
    testing::CaseName());

TEST_F(ArchiveReading, MemberWithEmptyDataIsNotFoundButListed) {
    writeArchive(h.gameFolder, "arc", {{"empty", ""}, {"m", "x"}});
    EXPECT_EQ(read("arc\\empty"), "");
    // The existence question needs just the directory entry, so an empty member counts as present
    // although reading it gives no bytes.
    EXPECT_EQ(resourceExists(h.engine, "arc\\empty"), 1);
    EXPECT_EQ(read("arc\\m"), "x");
}

TEST_F(ArchiveReading, ThreadsReadAtTheSameTime) {
    // A fixed seed gives the same members in each run.
    std::mt19937 random(5);
    std::vector<Member> members;
    for (int i = 0; i < 20; ++i) {
        std::string bytes;
        // About one byte in eight is 0xFF, the escape of the stored form, and four different
        // letters give many repeats, so unpacking has real work to do.
        for (int k = 0; k < 3000; ++k) bytes += static_cast<char>(random() % 8 == 0 ? 0xFF : 'a' + random() % 4);
        members.push_back({"f" + std::to_string(i), bytes});
    }
    writeArchive(h.gameFolder, "arc", members);
    // One counter per thread, so no two threads write to the same element.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mismatches.size(); ++t) {
        // `t` is copied because the loop changes it while the threads run. The rest is shared by
        // reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                for (const Member& member : members) {
                    if (read("arc\\" + member.name) != member.bytes) ++mismatches[t];
                }
            }
        });
    }
    // The counters may be read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace vela
