// The vela program plays the demo game headless to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/cp932.h"

using vela::platform::cp932ToUtf8;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DemoGame, PlaysHeadlessToItsEndAndLogsTheRun) {
    fs::path game = fs::temp_directory_path() / ("vela-demo-" + std::to_string(std::random_device{}()));
    fs::copy(fs::path(VELA_BINARY_DIR) / "demo", game, fs::copy_options::recursive);
    fs::remove(game / "save" / "vela_error.log");
    fs::path output = game / "output.txt";
    std::string command = "\"" + (fs::path(VELA_BINARY_DIR) / "vela").string() + "\" --game \"" + game.string() +
                          "\" --headless --virtual-clock > \"" + output.string() + "\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(output);

    std::string log = cp932ToUtf8(readFile(game / "save" / "vela_error.log"));
    for (const char* entry : {"情報\r\n起動しました", "情報\r\nゲームを開始します", "情報\r\nゲームを終了しました"}) {
        EXPECT_NE(log.find(entry), std::string::npos) << entry << " is missing from the log:\n" << log;
    }
    std::string shown = readFile(output);
    EXPECT_NE(shown.find("multiply(6, 7) = 42"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the worker counted to 3"), std::string::npos) << shown;
    fs::remove_all(game);
}

}  // namespace
