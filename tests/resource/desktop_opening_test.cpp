// shellexec of a hostile game: programs, scripts with their run bit, command lines, launchers
// and other schemes are refused with a log entry and no box; an address and a document are
// shown to the player in a box that names them exactly, and only then handed to the opener,
// alone, without the game's parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "resource/desktop_opening.h"
#include "script_harness.h"
#include "shell/error_log.h"
#include "shell/player_settings.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

struct OpenCase {
    const char* name;
    const char* file;     // shellexec's first argument (an assembler string)
    const char* opened;   // the opener's target, GAME standing for the game folder; "" refused
    const char* refusal;  // the error log's reason for a refusal
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class DesktopOpening : public ::testing::TestWithParam<OpenCase> {
protected:
    DesktopOpening() {
        write("Manual/index.html", "<p>manual</p>");
        write("readme.txt", "read me");
        write("play.sh", "#!/bin/sh\necho hello\n", true);
        write("notes.txt", "#!/bin/sh\necho hidden\n");   // a script in a document's name
        write("tool.txt", "\x7F" "ELF\x02\x01\x01");          // a program in a document's name
        write("setup.exe", "MZ\x90");
        write("run.txt", "plain text", true);                 // a document with a run bit
        write("play.desktop", "[Desktop Entry]\nExec=sh -c 'echo x'\n");
        write("data.bin", "bytes");
        fs::create_directories(h.gameFolder / "folder");
    }
    void write(const std::string& name, const std::string& bytes, bool runnable = false) {
        fs::create_directories((h.gameFolder / name).parent_path());
        std::ofstream(h.gameFolder / name, std::ios::binary) << bytes;
        if (runnable) fs::permissions(h.gameFolder / name, fs::perms::owner_exec, fs::perm_options::add);
    }
    std::string errorLog() const {
        std::ifstream file(errorLogPath(h.engine.shell.installFolder), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void shellexec(const std::string& file) {
        h.run("str \"" + file + "\"\nstr \"--flag \\\"a b\\\"\"\ncmd shellexec\ncmd end\n");
    }
    ScriptHarness h;
};

TEST_P(DesktopOpening, OpensOnlyAddressesAndDocumentsAfterTheBox) {
    const OpenCase& c = GetParam();
    shellexec(c.file);
    const std::vector<std::string>& requests = h.platform.headlessDesktop().requests;
    std::string opened = c.opened;
    if (opened.rfind("GAME", 0) == 0) opened = h.gameFolder.string() + opened.substr(4);
    if (opened.empty()) {
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
        EXPECT_NE(errorLog().find(ScriptHarness::cp932(c.refusal)), std::string::npos) << errorLog();
        return;
    }
    ASSERT_EQ(requests, std::vector<std::string>{opened});
    // The question names what is opened; then, once a run, whether to ask again.
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_NE(h.boxes()[0].text.find("\n\n" + opened + "\n\n"), std::string::npos) << h.boxes()[0].text;
    EXPECT_EQ(h.boxes()[0].caption, "開く前の確認");
    EXPECT_EQ(h.boxes()[1].text.substr(0, h.boxes()[1].text.find('\n')),
              "次からも、このゲームがアドレスや文書を開く前に確認しますか？");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DesktopOpening,
    ::testing::Values(
        OpenCase{"address", "https://example.com/a?b=1#c", "https://example.com/a?b=1#c", ""},
        OpenCase{"mail_address", "mailto:team@example.com", "mailto:team@example.com", ""},
        OpenCase{"document", "manual\\\\INDEX.HTML", "GAME/Manual/index.html", ""},
        OpenCase{"text_document", "readme.txt", "GAME/readme.txt", ""},
        OpenCase{"script_with_its_run_bit", "play.sh", "", "プログラムは起動しません"},
        OpenCase{"script_named_as_a_document", "notes.txt", "", "プログラムは起動しません"},
        OpenCase{"program_named_as_a_document", "tool.txt", "", "プログラムは起動しません"},
        OpenCase{"program_of_the_games_system", "setup.exe", "", "プログラムは起動しません"},
        OpenCase{"document_with_a_run_bit", "run.txt", "", "プログラムは起動しません"},
        OpenCase{"launcher", "play.desktop", "", "プログラムは起動しません"},
        OpenCase{"not_a_document", "data.bin", "", "ゲームのフォルダにある文書ではありません"},
        OpenCase{"folder", "folder", "", "ゲームのフォルダにある文書ではありません"},
        OpenCase{"command_line", "sh -c \\\"echo x\\\"", "", "ゲームのフォルダにある文書ではありません"},
        OpenCase{"system_shell", "..\\\\..\\\\..\\\\bin\\\\sh", "", "ゲームのフォルダの外を指すため開きません"},
        OpenCase{"absolute_program", "/bin/sh", "", "ゲームのフォルダの外を指すため開きません"},
        OpenCase{"file_address", "file:///etc/passwd", "", "開けるのは正しい形のhttp、https、mailtoのアドレスだけです"},
        OpenCase{"script_address", "javascript:alert(1)", "", "開けるのは正しい形のhttp、https、mailtoのアドレスだけです"},
        OpenCase{"address_with_a_space", "https://example.com/a b", "", "開けるのは正しい形のhttp、https、mailtoのアドレスだけです"},
        OpenCase{"address_with_a_quote", "https://example.com/'$(id)'", "", "開けるのは正しい形のhttp、https、mailtoのアドレスだけです"},
        OpenCase{"address_without_a_host", "https:/etc/passwd", "", "開けるのは正しい形のhttp、https、mailtoのアドレスだけです"}),
    CaseName());

// "No" to the second question lets the game open without asking from then on, in this run
// and the next; "No" to the first opens nothing.
TEST_F(DesktopOpening, ThePlayerCanLetTheGameOpenWithoutAsking) {
    h.platform.headlessDialogs().answers = {platform::BoxAnswer::No};
    shellexec("readme.txt");
    EXPECT_TRUE(h.platform.headlessDesktop().requests.empty());
    EXPECT_EQ(h.boxes().size(), 1u);

    ScriptHarness again;
    again.engine.shell.playerSettings = loadPlayerSettings(
        playerSettingsPath(again.platform.files().userConfigFolder(), again.gameFolder.string()));
    again.platform.headlessDialogs().answers = {platform::BoxAnswer::Yes, platform::BoxAnswer::No};
    again.run("str \"https://example.com\"\nstr \"\"\ncmd shellexec\nstr \"https://example.org\"\nstr \"\"\ncmd shellexec\n"
              "cmd end\n");
    EXPECT_EQ(again.platform.headlessDesktop().requests.size(), 2u);
    EXPECT_EQ(again.boxes().size(), 2u) << "the second address opens without a box";
    PlayerSettings saved = loadPlayerSettings(again.engine.shell.playerSettings.filePath);
    EXPECT_EQ(playerSetting(saved, kOpenWithoutAskingSetting), "yes");
}

}  // namespace
}  // namespace vela::testing
