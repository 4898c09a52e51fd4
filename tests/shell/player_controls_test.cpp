// The player's own keys played in through --input: a script that polls every key and the
// typed characters sees none of them, and each does what it says.
#include "test_files.h"
#include "shell/player_controls.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scene/display_state.h"
#include "script_harness.h"
#include "shell/command_line.h"
#include "shell/input_replay.h"

namespace vela::testing {

namespace {

namespace fs = std::filesystem;

// Shows a grey screen, then polls every key code but Alt's (which the game sees, as it always did) and the typed
// characters every 10 ms for 4 seconds of the game clock, then shows in a box how many polls
// saw anything and the game time of the first.
constexpr const char* kPollingScript = R"(
        var display
        int 320
        int 240
        int 0
        int 16
        cmd scrinit
        op =
        op ;
        var picture         ; a grey picture on the screen, for the screenshot
        int 320
        int 240
        int 0
        int 0
        cmd frame
        op =
        op ;
        var picture
        int 0
        int 0
        int 320
        int 240
        int 0x808080
        cmd full
        var shown
        cmd spget
        op =
        op ;
        var shown
        var picture
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var shown
        int 0
        int 0
        int 0
        int 0
        int 0
        int 0
        real 0
        cmd spmove
        var seen
        int 0
        op =
        op ;
        var first
        int -1
        op =
        op ;
        var start
        cmd gettime
        op =
        op ;
poll:   var code
        int 0x101
        op =
        op ;
next:   lab not_seen
        var code
        cmd key
        var code
        int 0x112
        op !=
        op &&
        cmd ifgoto
        call saw
not_seen:
        var code
        op ++
        op ;
        lab next
        var code
        int 0x200
        op <
        cmd nifgoto
        lab no_char
        cmd inkey
        cmd ifgoto
        call saw
no_char:
        int 10
        cmd wait
        lab poll
        cmd gettime
        var start
        op -
        int 4000
        op <
        cmd nifgoto
        int -1
        int 0
        int 0
        int 0
        int 0
        int 0
        int 0
        str "seen {$seen} first {$first}"
        cmd print
        cmd end
saw:    var seen
        op ++
        op ;
        lab already
        var first
        int 0
        op <
        cmd ifgoto
        var first
        cmd gettime
        var start
        op -
        op =
        op ;
already:
        cmd return
)";

struct Played {
    std::string report;  // the script's box
    int64_t hostMs = 0;  // how long the run took on the host's clock
};

Played play(ScriptHarness& h, const std::string& replay) {
    h.addScript("corvaHDtrial", kPollingScript);
    std::string error;
    EXPECT_TRUE(parseInputReplay(replay, h.engine.shell.replay, error)) << error;
    h.playGame();
    Played played;
    for (const ScriptHarness::Box& box : h.boxes()) played.report += box.text;
    played.hostMs = h.platform.virtualClock()->counter() * 1000 / h.platform.virtualClock()->frequency();
    return played;
}

}  // namespace

TEST(PlayerControls, NoGameSeesThemAndEachDoesItsWork) {
    ScriptHarness h;
    Played played = play(h,
                         "100 key alt down\n"
                         "200 key return press\n"  // full screen
                         "400 key s press\n"       // a screenshot
                         "600 key down press\n"    // 90 %
                         "700 key down press\n"    // 80 %
                         "800 key up press\n"      // 90 %
                         "1000 key m press\n"      // muted
                         "1400 key f down\n"       // fast-forward until 2400
                         "2400 key f up\n"
                         "2600 key alt up\n"
                         "3000 key s press\n");    // an S the game sees
    EXPECT_EQ(played.report.substr(0, 5), "seen ");
    EXPECT_NE(played.report.find(" first 30"), std::string::npos) << "the first key seen is the plain S: " << played.report;
    EXPECT_EQ(h.engine.scene.display.screenMode, kFullScreen);
    const PlayerControlState& player = h.engine.shell.player;
    EXPECT_EQ(player.volume, 90);
    EXPECT_TRUE(player.muted);
    EXPECT_FALSE(player.fastForward);
    EXPECT_EQ(h.engine.shell.clockSpeed, 1);
    EXPECT_NE(readFile(h.engine.shell.playerSettings.filePath).find("volume=90\n"), std::string::npos)
        << "the volume is kept for the game";
    fs::path shots = h.gameFolder / "user-pictures" / "vela" / h.gameFolder.filename();
    ASSERT_TRUE(fs::is_directory(shots));
    EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::directory_iterator(shots)->path().extension(), ".png");
    // A second of the game clock fast-forwarded took a quarter second of the host's.
    EXPECT_LT(played.hostMs, 4000 - 600);
}

TEST(PlayerControls, TheRememberedVolumeHoldsAtTheNextStart) {
    ScriptHarness first;
    play(first, "100 key alt down\n200 key down press\n300 key down press\n400 key alt up\n");
    // The next run, in a harness of its own, of the same game folder with the same settings.
    ScriptHarness second;
    second.engine.shell.exeFolder = first.gameFolder.string();
    second.engine.shell.installFolder = first.gameFolder.string();
    second.platform.headlessFiles().configFolder = first.platform.headlessFiles().configFolder;
    first.addScript("corvaHDtrial", "cmd end\n");
    second.playGame();
    EXPECT_EQ(second.engine.shell.player.volume, 80);
}

TEST(PlayerControls, TheKeysAreListedInTheHelp) {
    std::string usage = usageText();
    for (const char* key : {"Alt+Enter", "Alt+S", "Alt+Up", "Alt+Down", "Alt+M", "Alt+F"}) {
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    }
}

}  // namespace vela::testing
