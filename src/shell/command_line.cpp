/*
 * Turns the program's arguments into a CommandLine and builds the help text from the same option
 * table. parseCommandLine walks the arguments from left to right: a long option is looked up in
 * kOptions, whose apply function checks and stores the value; the game's own options are kept as
 * tokens; what remains is the game folder. The first problem ends the walk with one line in
 * `error`, and the fields set before it stay set.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>

#include "platform/screen_scaling.h"
#include "shell/player_controls.h"

namespace vela {

namespace {

constexpr int64_t kMaxScale = 16;
// The refusal text of --memory-budget spells this limit out as 1073741824, so the two must change
// together.
constexpr int64_t kMaxMemoryBudgetMb = int64_t{1} << 30;  // a petabyte: any machine's memory

// One option: its long name, the name of its value (empty: it takes none), its line of help,
// and what it does to the command line (false with `error` for a value it refuses).
struct OptionSpec {
    std::string_view name;
    // Steers the parsing as well as the help: parseCommandLine demands a value when this is set
    // and refuses one when it is empty.
    std::string_view valueName;
    // A newline in it starts a further line, which usageText indents to the help column.
    std::string_view help;
    bool (*apply)(CommandLine& line, std::string_view value, std::string& error);
};

// from_chars skips no spaces, and stopping before the end counts as failure, so "8x", " 8" and an
// empty text are refused, as is a number too large for 64 bits. A negative number parses and is
// refused by the last test, when `number` has already been changed.
bool wholeNumber(std::string_view text, int64_t& number) {
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    return problem == std::errc() && end == text.data() + text.size() && number >= 0;
}

// Always returns false, so an apply function can report and refuse in one return statement. For
// --scale 20 the error reads "--scale takes a whole factor from 1 to 16, not '20'".
bool refuse(std::string& error, std::string_view option, std::string_view wants, std::string_view value) {
    error = std::string(option) + " takes " + std::string(wants) + ", not '" + std::string(value) + "'";
    return false;
}

// Serves both --game and the bare argument, so naming the folder both ways is an error. An empty
// name is refused because an empty gameFolder means that none was given yet, which the first test
// relies on.
bool setGameFolder(CommandLine& line, std::string_view folder, std::string& error) {
    if (!line.gameFolder.empty()) {
        error = "two game folders given ('" + line.gameFolder + "' and '" + std::string(folder) + "')";
        return false;
    }
    if (folder.empty()) {
        error = "the game folder is an empty name";
        return false;
    }
    line.gameFolder = folder;
    return true;
}

// usageText lists the options in this order. The one-line lambdas that can't fail use the comma
// operator to store the field and return true in one expression.
constexpr OptionSpec kOptions[] = {
    {"--game", "DIR", "the game folder, as GAME_FOLDER (default: the current folder)", setGameFolder},
    {"--fullscreen", "", "start in full screen, whatever the game last chose",
     [](CommandLine& line, std::string_view, std::string&) { return line.firstScreenMode = 1, true; }},
    {"--window", "", "start in a window, whatever the game last chose",
     [](CommandLine& line, std::string_view, std::string&) { return line.firstScreenMode = 0, true; }},
    {"--scale", "N", "magnify the window N times, 1 to 16 (default: the largest that fits the desktop)",
     [](CommandLine& line, std::string_view value, std::string& error) {
         int64_t scale = 0;
         // wholeNumber lets 0 through, but in CommandLine a scale of 0 stands for the default, so
         // it is refused here.
         if (!wholeNumber(value, scale) || scale < 1 || scale > kMaxScale) {
             return refuse(error, "--scale", "a whole factor from 1 to 16", value);
         }
         line.scale = static_cast<int32_t>(scale);
         return true;
     }},
    {"--memory-budget", "MB", "the most memory the game may make the engine hold, in MiB (default 2048)",
     [](CommandLine& line, std::string_view value, std::string& error) {
         int64_t budget = 0;
         if (!wholeNumber(value, budget) || budget < 1 || budget > kMaxMemoryBudgetMb) {
             return refuse(error, "--memory-budget", "a whole number of MiB from 1 to 1073741824", value);
         }
         line.memoryBudgetMb = budget;
         return true;
     }},
    {"--scaling", "KIND", "a full screen of no whole factor: nearest (whole factors, black borders) or\n"
                          "sharp-bilinear (whole factor, then smooth to fill it; the default);\n"
                          "remembered for the game",
     [](CommandLine& line, std::string_view value, std::string& error) {
         if (!platform::screenFilterNamed(value)) return refuse(error, "--scaling", "nearest or sharp-bilinear", value);
         line.scaling = value;
         return true;
     }},
    {"--display", "BACKEND", "show the screen through gdi, directdraw or direct3d (GPU-drawn sprites);\n"
                             "default: the game's configuration, else directdraw",
     [](CommandLine& line, std::string_view value, std::string& error) {
         if (value != "gdi" && value != "directdraw" && value != "direct3d") {
             return refuse(error, "--display", "gdi, directdraw or direct3d", value);
         }
         // All three flags are assigned each time, so when --display is repeated the last one wins
         // and two are never set together.
         line.gdi = value == "gdi";
         line.directDraw = value == "directdraw";
         line.direct3D = value == "direct3d";
         return true;
     }},
    {"--soundfont", "FILE", "play MIDI music with the SoundFont FILE (default: the system's General MIDI one)",
     [](CommandLine& line, std::string_view value, std::string&) { return line.soundFont = value, true; }},
    {"--disc", "D", "use the disc image (a .cue sheet and its BIN, or .iso) or folder D as the game disc",
     [](CommandLine& line, std::string_view value, std::string&) { return line.disc = value, true; }},
    {"--headless", "", "no window; dialogs and message boxes take the --input file's dialog lines,\n"
                       "else their default button (also taken when no display can be reached)",
     [](CommandLine& line, std::string_view, std::string&) { return line.headless = true, true; }},
    {"--virtual-clock", "", "time moves only when the game waits: fast, repeatable runs",
     [](CommandLine& line, std::string_view, std::string&) { return line.virtualClock = true, true; }},
    {"--run-ms", "N", "end the run normally once the clock has passed N milliseconds",
     [](CommandLine& line, std::string_view value, std::string& error) {
         // Parsed straight into the field: a refused value may leave it changed, but the refusal
         // ends the parse with an error anyway. 0 is accepted, since the field's mark for no limit
         // is -1.
         if (!wholeNumber(value, line.runMs)) return refuse(error, "--run-ms", "a whole number of milliseconds", value);
         return true;
     }},
    {"--screenshot", "FILE", "write the screen as it was last shown to the PNG file FILE at the end",
     [](CommandLine& line, std::string_view value, std::string&) { return line.screenshot = value, true; }},
    {"--screenshot-at", "MS:FILE", "write the screen to the PNG file FILE when the clock reaches MS milliseconds\n"
                                   "from the start of the game (may be given several times)",
     [](CommandLine& line, std::string_view value, std::string& error) {
         // Filled as a local first, so that a malformed value schedules nothing.
         TimedScreenshot shot;
         if (!parseScreenshotAt(value, shot, error)) return false;
         scheduleScreenshot(line.screenshotsAt, std::move(shot));
         return true;
     }},
    {"--record", "FILE", "write the player's mouse and key events to FILE, in the form --input plays",
     [](CommandLine& line, std::string_view value, std::string&) { return line.record = value, true; }},
    {"--input", "FILE", "play the timed mouse and key events of FILE into the window",
     [](CommandLine& line, std::string_view value, std::string&) { return line.input = value, true; }},
    {"--audio-out", "FILE", "headless: write the sound the game plays to the WAV file FILE",
     [](CommandLine& line, std::string_view value, std::string&) { return line.audioOut = value, true; }},
    {"--start", "", "start the game without the settings dialog, as if its start button were pressed",
     [](CommandLine& line, std::string_view, std::string&) { return line.start = true, true; }},
    {"--dialog-pictures", "DIR", "headless: write every dialog and message box as DIR/NN.png",
     [](CommandLine& line, std::string_view value, std::string&) { return line.dialogPictures = value, true; }},
    {"--allow-outside-folders", "", "let the game name files outside its game, save and disc folders\n"
                                    "(for the rare game that needs it: a game folder from a stranger could then\n"
                                    "read or replace any of your files)",
     [](CommandLine& line, std::string_view, std::string&) { return line.allowOutsideFolders = true, true; }},
    {"--text-hook", "T", "send every text the game shows as a JSON line to T: - (standard output),\n"
                         "a file, or unix:PATH, a local socket that reading tools connect to",
     [](CommandLine& line, std::string_view value, std::string&) { return line.textHook = value, true; }},
    {"--text-clipboard", "", "put each line of the game's text on the desktop's clipboard",
     [](CommandLine& line, std::string_view, std::string&) { return line.textClipboard = true, true; }},
    {"--speak", "", "speak each line of the game's text (through speech-dispatcher)",
     [](CommandLine& line, std::string_view, std::string&) { return line.speak = true, true; }},
    {"--verbose", "", "also print each entry of the error log to standard error",
     [](CommandLine& line, std::string_view, std::string&) { return line.verbose = true, true; }},
    {"--trace", "", "print every command a task runs to standard error",
     [](CommandLine& line, std::string_view, std::string&) { return line.trace = true, true; }},
};

// Names must match whole, so a shortened --full finds nothing. The result points into the constant
// table and stays valid for the whole run.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The game's own options, which it reads as the original engine did: "-cd NAME" or "-cdNAME",
// "-v N" or "-vN", "-w".
bool isGameOption(std::string_view token) {
    // Tests prefixes, so that joined forms such as -v3 pass as one token.
    return token.starts_with("-cd") || token.starts_with("-v") || token.starts_with("-w");
}

// Only the separate form takes the next argument; -v3 already carries its value.
bool takesNextToken(std::string_view token) { return token == "-cd" || token == "-v"; }

}  // namespace

CommandLineOutcome parseCommandLine(std::span<const std::string_view> arguments, CommandLine& line,
                                    std::string& error) {
    // `i` also advances inside the body, when an option takes the argument after it as its value.
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help and version end the walk before later arguments are looked at, but an error in an
        // earlier one is returned first. An option that needs a value takes these words as that
        // value: --record --help names a file "--help".
        if (argument == "--help" || argument == "-h") return CommandLineOutcome::Help;
        if (argument == "--version") return CommandLineOutcome::Version;
        if (argument.starts_with("--")) {
            size_t equals = argument.find('=');
            // Without an equals sign substr runs to the end and takes the whole argument. The
            // split is at the first sign, so a value may contain others.
            std::string_view name = argument.substr(0, equals);
            const OptionSpec* option = findOption(name);
            if (!option) {
                error = "unknown option '" + std::string(name) + "' (vela --help lists them)";
                return CommandLineOutcome::Error;
            }
            std::string_view value;
            if (option->valueName.empty()) {
                // The sign alone is enough to refuse, so --window= is an error too.
                if (equals != std::string_view::npos) {
                    error = std::string(name) + " takes no value";
                    return CommandLineOutcome::Error;
                }
            } else if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // Taken as it stands even when it begins with a dash, which lets "--text-hook -"
                // name standard output.
                value = arguments[++i];
            } else {
                error = std::string(name) + " needs a value (" + std::string(option->valueName) + ")";
                return CommandLineOutcome::Error;
            }
            if (!option->apply(line, value, error)) return CommandLineOutcome::Error;
        } else if (isGameOption(argument)) {
            line.gameTokens.emplace_back(argument);
            // The option and its value stay two tokens. A -cd or -v that comes last is kept alone,
            // without an error.
            if (takesNextToken(argument) && i + 1 < arguments.size()) line.gameTokens.emplace_back(arguments[++i]);
        } else if (argument.starts_with("-") && argument.size() > 1) {
            // A single "-" doesn't get here: it is taken as the game folder.
            error = "unknown option '" + std::string(argument) + "' (vela --help lists them)";
            return CommandLineOutcome::Error;
        } else if (!setGameFolder(line, argument, error)) {
            return CommandLineOutcome::Error;
        }
    }
    return CommandLineOutcome::Run;
}

std::string usageText() {
    std::string text = "usage: vela [OPTIONS] [GAME_FOLDER]\n\nPlays the game in GAME_FOLDER (default: the current folder).\n\n";
    text += "options:\n";
    for (const OptionSpec& option : kOptions) {
        std::string head(2, ' ');
        head += option.name;
        if (!option.valueName.empty()) head.append(" ").append(option.valueName);
        // Pads to 22 columns, but leaves at least one space. "  --scale N" has 11 characters and
        // gets 11 spaces; "  --allow-outside-folders" has 25 and gets one, so its first help line
        // starts further right than the rest.
        head.resize(std::max<size_t>(head.size() + 1, 22), ' ');
        std::string_view help = option.help;
        while (!help.empty()) {
            size_t end = help.find('\n');
            text += head + std::string(help.substr(0, end)) + "\n";
            head.assign(22, ' ');
            // Drops the printed line with its newline. The last line has no newline, so the whole
            // remainder goes and the loop ends.
            help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
        }
    }
    // parseCommandLine handles these itself, outside the table, so their help is written out here
    // and aligned to the 22 columns by hand.
    text += "  --version           print the version and stop\n"
            "  --help              print this text and stop\n"
            "  -cd NAME, -v N, -w  the game's own options: the file that identifies its disc,\n"
            "                      the value cells of its scripts, a second copy allowed\n";
    text += "\nthe player's keys, which no game sees:\n" + playerKeysHelp();
    return text;
}

std::string versionText() { return std::string("vela ") + VELA_VERSION + "\n"; }

}  // namespace vela
