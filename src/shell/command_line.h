// The command line of the vela program: `vela [OPTIONS] [GAME_FOLDER]`. Options are long
// options in one style (`--name VALUE` or `--name=VALUE`), defined in one table; the game's
// own options -cd NAME, -v N and -w are kept as the game receives them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/timed_screenshots.h"

namespace vela {

struct CommandLine {
    std::string gameFolder;  // empty: the current folder
    bool headless = false;
    bool start = false;  // without the settings dialog, as if its start button were pressed
    bool virtualClock = false;
    bool trace = false;
    bool verbose = false;  // the error log's entries also go to standard error
    bool allowOutsideFolders = false;  // the game may name files outside its folders, for this run
    int64_t runMs = -1;          // -1: no limit
    int32_t scale = 0;           // 0: the largest whole factor that fits
    int64_t memoryBudgetMb = 0;  // 0: the default budget
    bool gdi = false;        // --display: gdi, directdraw or direct3d; none: the configuration's
    bool directDraw = false;
    bool direct3D = false;
    std::string soundFont;   // empty: the system's General MIDI one
    std::string disc;        // a disc image or folder; empty: the mounted media
    int32_t firstScreenMode = -1;  // -1 as the game last left it; 0 window; 1 full screen
    std::string scaling;           // "nearest" or "sharp-bilinear"; empty: as last chosen for the game
    std::string screenshot;        // empty: none
    TimedScreenshots screenshotsAt;  // --screenshot-at, in time order
    std::string record;            // the file the player's events are recorded into; empty: none
    std::string input;             // empty: none
    std::string audioOut;          // empty: none
    std::string dialogPictures;    // headless: a folder for each dialog's and box's picture; empty: none
    std::string textHook;          // where the game's text goes as JSON lines; empty: nowhere
    bool textClipboard = false;    // each line of the game's text onto the clipboard
    bool speak = false;            // each line of the game's text spoken
    std::vector<std::string> gameTokens;  // -cd NAME, -v N, -w, as the game reads them
};

enum class CommandLineOutcome {
    Run,      // play the game
    Help,     // print usageText() and stop
    Version,  // print versionText() and stop
    Error,    // `error` names the problem in one line
};

CommandLineOutcome parseCommandLine(std::span<const std::string_view> arguments, CommandLine& line,
                                    std::string& error);

// The usage and every option with its meaning, then the player's own keys.
std::string usageText();

// "vela VERSION\n".
std::string versionText();

}  // namespace vela
