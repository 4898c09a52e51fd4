// The player's own settings for a game: kept per game folder, apart from anything a game writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "script_harness.h"
#include "shell/player_settings.h"

namespace vela::testing {

// Follows settings through one save and one load, and checks that the path depends on the game
// folder.
TEST(PlayerSettings, SurviveARunAndStayApartPerGameFolder) {
    ScriptHarness h;
    std::string config = (h.gameFolder / "user-config").string();
    std::string path = playerSettingsPath(config, h.gameFolder.string());
    EXPECT_EQ(path.rfind(config + "/vela/games/", 0), 0u) << path;
    EXPECT_NE(path, playerSettingsPath(config, (h.gameFolder / "other").string()));
    EXPECT_EQ(path, playerSettingsPath(config, h.gameFolder.string() + "/."))
        << "the same folder, however it is named, is the same game";

    // Nothing has been saved yet, and a missing file loads as empty settings. The path given here
    // stays with them, which is why saving below takes none.
    PlayerSettings settings = loadPlayerSettings(path);
    EXPECT_TRUE(settings.entries.empty());
    setPlayerSetting(settings, "volume", "80");
    // The file holds one setting per line, so a line break inside a value would split it; it is
    // dropped, and the two words join.
    setPlayerSetting(settings, "scaling", "sharp\nbilinear");
    // Setting the same name again replaces the earlier value, so 70 is read back.
    setPlayerSetting(settings, "volume", "70");
    ASSERT_TRUE(savePlayerSettings(h.platform.files(), settings));

    PlayerSettings again = loadPlayerSettings(path);
    EXPECT_EQ(playerSetting(again, "volume"), "70");
    EXPECT_EQ(playerSetting(again, "scaling"), "sharpbilinear") << "a value stays one line";
    EXPECT_EQ(playerSetting(again, "missing", "fallback"), "fallback");
}

TEST(PlayerSettings, AFolderNameOfAnyBytesMakesOneHarmlessFileName) {
    std::string path = playerSettingsPath("/config", "/games/../x y\x82\xa0");
    std::string name = std::filesystem::path(path).filename().string();
    // The slashes and ".." of the game folder must not become folders of their own: the file sits
    // directly in "games".
    EXPECT_EQ(std::filesystem::path(path).parent_path(), "/config/vela/games");
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."), std::string::npos) << name;
}

TEST(PlayerSettings, StrangeLinesArePassedOver) {
    ScriptHarness h;
    std::filesystem::path file = h.gameFolder / "settings.conf";
    // Five lines leave two entries, volume and the odd-named one. The note, the line without a
    // name and the line without an equals sign are dropped, and the carriage return does not stay
    // on the value.
    std::ofstream(file, std::ios::binary) << "# note\r\nvolume=5\r\n=nameless\r\nno equals\r\n\x01\xff=odd\r\n";
    PlayerSettings settings = loadPlayerSettings(file.string());
    EXPECT_EQ(playerSetting(settings, "volume"), "5");
    EXPECT_EQ(settings.entries.size(), 2u);
}

}  // namespace vela::testing
