// Where the error log goes (the game's save folder, else the user's state folder), its bound,
// and its copy on standard error.
#include "test_files.h"
#include "shell/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "script_harness.h"

namespace vela::testing {

namespace {

namespace fs = std::filesystem;

}  // namespace

// Each case gets a fresh harness and puts something different where the game's save folder
// belongs: a real folder, nothing, or a plain file of the same name. Only the first can take the
// log, so the other two must fall back.
TEST(ErrorLog, GoesToTheStateFolderWhereTheGameFolderCannotTakeIt) {
    enum class Save { Folder, Missing, AFile };
    const struct {
        Save save;
        bool inGameFolder;
    } cases[] = {{Save::Folder, true}, {Save::Missing, false}, {Save::AFile, false}};
    for (const auto& c : cases) {
        ScriptHarness h;
        // The engine holds this name in CP932, while the expected path below spells it in UTF-8,
        // so the check on the fallback path also covers the conversion.
        h.engine.shell.saveFolderName = ScriptHarness::cp932("セーブ");
        fs::remove_all(h.gameFolder / "save");
        if (c.save == Save::Folder) fs::create_directories(h.gameFolder / "save");
        if (c.save == Save::AFile) std::ofstream(h.gameFolder / "save") << "not a folder";
        logError(h.engine, "title", "message");
        fs::path fallback = h.gameFolder / "user-state" / "Tolvar" / "セーブ" / "vela_error.log";
        EXPECT_EQ(fallbackErrorLogPath(h.engine), fallback.string());
        // Read only where a folder was made, since in the other two cases there is no path below
        // "save" to open.
        std::string inGame = c.save == Save::Folder ? readFile(h.gameFolder / "save" / "vela_error.log") : "";
        std::string log = c.inGameFolder ? inGame : readFile(fallback);
        EXPECT_NE(log.find("\r\ntitle\r\nmessage\r\n\r\n"), std::string::npos) << static_cast<int>(c.save);
        // The fallback file exists exactly when the game folder failed, so an entry never lands in
        // both places.
        EXPECT_EQ(fs::exists(fallback), !c.inGameFolder);
    }
}

// Root writes into any folder, so this runs as another user (scripts/test does that).
TEST(ErrorLog, AReadOnlyGameFolderSendsTheLogToTheStateFolder) {
    ScriptHarness h;
    fs::permissions(h.gameFolder / "save", fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not hold root back, so a probe file shows whether the folder really
    // refuses writing. The permissions are restored before the skip because GTEST_SKIP returns at
    // once.
    if (std::ofstream(h.gameFolder / "save" / "probe").is_open()) {
        fs::permissions(h.gameFolder / "save", fs::perms::owner_all);
        GTEST_SKIP() << "this user may write a read-only folder";
    }
    logError(h.engine, "title", "message");
    fs::permissions(h.gameFolder / "save", fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(h.gameFolder / "save" / "vela_error.log"));
    EXPECT_NE(readFile(h.gameFolder / "user-state" / "Tolvar" / "VELA" / "vela_error.log").find("title\r\nmessage"),
              std::string::npos);
}

TEST(ErrorLog, KeepsOneOldFileWhenItWouldPassItsBound) {
    ScriptHarness h;
    fs::path log = h.gameFolder / "save" / "vela_error.log";
    fs::path old = h.gameFolder / "save" / "vela_error.old.log";
    // Ten bytes of room are too few: the first entry takes 47, a 19-character prefix and the 28
    // characters compared below.
    std::string nearlyFull(kErrorLogLimit - 10, 'x');
    std::ofstream(log, std::ios::binary) << nearlyFull;
    std::ofstream(old, std::ios::binary) << "the one before";
    logError(h.engine, "first", "after the bound");
    EXPECT_EQ(readFile(old), nearlyFull) << "the full log became the old one, the one before it is gone";
    std::string fresh = readFile(log);
    EXPECT_EQ(fresh.substr(19), "\r\nfirst\r\nafter the bound\r\n\r\n");
    logError(h.engine, "second", "fits");
    EXPECT_EQ(readFile(old), nearlyFull);
    EXPECT_NE(readFile(log).find("second\r\nfits"), std::string::npos);
    // Position 0 means the first entry still opens the file, so the second was appended after it.
    EXPECT_EQ(readFile(log).find(fresh), 0u);
}

TEST(ErrorLog, VerboseCopiesEachEntryToStandardErrorInUtf8) {
    ScriptHarness h;
    h.engine.shell.verboseLog = true;
    ::testing::internal::CaptureStderr();
    logError(h.engine, ScriptHarness::cp932("情報"), ScriptHarness::cp932("起動しました"));
    std::string copied = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(copied.substr(0, 11), "vela: log: ");
    // Offset 30 is the 11 characters of "vela: log: " plus the 19-character prefix. The log file's
    // CRLF line ends are plain LF here.
    EXPECT_EQ(copied.substr(30), "\n情報\n起動しました\n\n");
    h.engine.shell.verboseLog = false;
    ::testing::internal::CaptureStderr();
    logError(h.engine, "quiet", "entry");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace vela::testing
