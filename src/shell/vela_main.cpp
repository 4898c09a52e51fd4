// The vela program: plays a game folder.
//   vela [--game DIR] [--headless] [--virtual-clock] [--run-ms N] [--screenshot FILE.png]
//        [--input FILE] [--audio-out FILE.wav] [--scale N] [--display gdi|directdraw|direct3d] [--trace]
//        [--start] [--dialog-pictures DIR] [--soundfont FILE.sf2] [--disc IMAGE|FOLDER]
//        [--allow-outside-folders] [--text-hook T] [--text-clipboard] [--speak] [--memory-budget MB]
//        [-cd NAME] [-v N] [-w]
//        [--record FILE] [--screenshot-at MS:FILE.png]...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/stop_signals.h"
#include "platform/text_outputs.h"
#include "shell/input_recording.h"
#include "shell/input_replay.h"
#include "shell/screenshot_file.h"
#include "shell/startup.h"
#include "shell/timed_screenshots.h"

namespace {

constexpr const char* kUsage =
    "usage: vela [--game DIR] [--headless] [--virtual-clock] [--run-ms N] [--screenshot FILE.png]\n"
    "            [--input FILE] [--audio-out FILE.wav] [--scale N] [--display gdi|directdraw|direct3d] [--trace]\n"
    "            [--start] [--dialog-pictures DIR] [--soundfont FILE.sf2] [--disc IMAGE|FOLDER]\n"
    "            [--allow-outside-folders] [--text-hook T] [--text-clipboard] [--speak]\n"
    "            [--memory-budget MB] [-cd NAME] [-v N] [-w]\n"
    "            [--record FILE] [--screenshot-at MS:FILE.png]...\n"
    "  --game DIR       the game folder (default: the current folder)\n"
    "  --headless       no window; message boxes go to standard error and take their default answer\n"
    "                   (also taken when no display can be reached)\n"
    "  --virtual-clock  time moves only when the game waits: fast, repeatable runs\n"
    "  --run-ms N       end the run normally once the clock has passed N milliseconds\n"
    "  --screenshot F   write the screen as it was last shown to the PNG file F at the end\n"
    "  --input F        play the timed mouse and key events of the file F into the window\n"
    "  --audio-out F    headless: write the sound the game plays to the WAV file F\n"
    "  --scale N        magnify the window N times (default: the largest that fits the desktop)\n"
    "  --display B      show the screen through the GDI, DirectDraw or Direct3D back end (GPU-drawn\n"
    "                   sprites); default: the game's configuration, else directdraw\n"
    "  --trace          print every command a task runs to standard error\n"
    "  --start          start the game without the settings dialog, as if its start button were pressed\n"
    "  --dialog-pictures DIR  headless: write every dialog and message box as DIR/NN.png\n"
    "  --soundfont F    play MIDI music with the SoundFont F (default: the system's General MIDI one)\n"
    "  --disc D         use the disc image (a .cue sheet and its BIN, or .iso) or folder D as the game disc\n"
    "  --allow-outside-folders  let the game name files outside its game, save and disc folders\n"
    "                   (for the rare game that needs it: a game folder from a stranger could then\n"
    "                   read or replace any of your files)\n"
    "  --text-hook T    send every text the game shows as a JSON line to T: - (standard output),\n"
    "                   a file, or unix:PATH, a local socket that reading tools connect to\n"
    "  --text-clipboard put each line of the game's text on the desktop's clipboard\n"
    "  --speak          speak each line of the game's text (through speech-dispatcher)\n"
    "  --memory-budget MB  the most memory the game may make the engine hold (default 2048 MiB)\n"
    "  --record F       write the player's mouse and key events to the file F, in the form --input plays\n"
    "  --screenshot-at MS:F  write the screen to the PNG file F when the clock reaches MS milliseconds\n"
    "                   from the start of the game (may be given several times)\n"
    "  -cd NAME, -v N, -w  the game's own options (disc probe file, value cells, more instances)\n";

constexpr long long kMaxMemoryBudgetMb = 1LL << 30;  // a petabyte: any machine's memory

struct CommandLine {
    std::string gameFolder = ".";
    bool headless = false;
    bool virtualClock = false;
    bool trace = false;
    bool start = false;
    bool allowOutsideFolders = false;
    long long runMs = -1;
    long long scale = 0;
    long long memoryBudgetMb = vela::kDefaultMemoryBudget >> 20;
    bool gdi = false;
    bool directDraw = false;
    bool direct3D = false;
    std::string screenshot;  // empty: none
    std::string input;       // empty: none
    std::string audioOut;    // empty: none
    std::string textHook;    // empty: none
    bool textClipboard = false;
    bool speak = false;
    std::string dialogPictures;  // empty: none
    std::string soundFont;   // empty: the system's
    std::string disc;        // empty: the mounted media
    std::string record;  // empty: none
    vela::TimedScreenshots screenshotsAt;
    std::vector<std::string> gameTokens;
};

bool parseNumber(std::string_view text, long long& number) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::string copy(text);
    number = std::strtoll(copy.c_str(), &end, 10);
    return end && *end == '\0' && number >= 0;
}

// A file or socket target of --text-hook named from where the program was started.
std::string absoluteHookTarget(const std::string& target) {
    constexpr std::string_view kSocketPrefix = "unix:";
    if (target.empty() || target == "-") return target;
    std::error_code error;
    bool socket = target.starts_with(kSocketPrefix);
    std::string path = socket ? target.substr(kSocketPrefix.size()) : target;
    path = std::filesystem::absolute(path, error).string();
    return socket ? std::string(kSocketPrefix) + path : path;
}

// The text stream's outputs the command line asks for. A target that cannot be opened stops
// the start with a message; a clipboard without a window or speech without its service is
// said and left out, and the game runs on.
bool openTextOutputs(vela::TextStream& stream, const CommandLine& line, bool hasWindow) {
    std::string why;
    if (!line.textHook.empty()) {
        stream.sink = vela::platform::openLineSink(line.textHook, why);
        if (!stream.sink) {
            std::fprintf(stderr, "vela: --text-hook: %s\n", why.c_str());
            return false;
        }
    }
    if (line.textClipboard && hasWindow) stream.clipboard = vela::platform::openSdlClipboard();
    if (line.textClipboard && !hasWindow) std::fprintf(stderr, "vela: --text-clipboard needs a window; left out\n");
    if (line.speak) {
        stream.speech = vela::platform::openSpeech(why);
        if (!stream.speech) std::fprintf(stderr, "vela: --speak: %s; the game runs without speech\n", why.c_str());
    }
    return true;
}

// False (with a message) for a malformed command line.
bool parseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        auto needsValue = [&](const char* option) {
            if (i + 1 < argc) return true;
            std::fprintf(stderr, "vela: %s needs a value\n", option);
            return false;
        };
        if (argument == "--game") {
            if (!needsValue("--game")) return false;
            line.gameFolder = argv[++i];
        } else if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--virtual-clock") {
            line.virtualClock = true;
        } else if (argument == "--trace") {
            line.trace = true;
        } else if (argument == "--start") {
            line.start = true;
        } else if (argument == "--dialog-pictures") {
            if (!needsValue("--dialog-pictures")) return false;
            line.dialogPictures = argv[++i];
        } else if (argument == "--allow-outside-folders") {
            line.allowOutsideFolders = true;
        } else if (argument == "--run-ms") {
            if (!needsValue("--run-ms")) return false;
            if (!parseNumber(argv[++i], line.runMs)) {
                std::fprintf(stderr, "vela: --run-ms takes a whole number of milliseconds, not '%s'\n", argv[i]);
                return false;
            }
        } else if (argument == "--scale") {
            if (!needsValue("--scale")) return false;
            if (!parseNumber(argv[++i], line.scale) || line.scale < 1 || line.scale > 16) {
                std::fprintf(stderr, "vela: --scale takes a whole factor from 1 to 16, not '%s'\n", argv[i]);
                return false;
            }
        } else if (argument == "--memory-budget") {
            if (!needsValue("--memory-budget")) return false;
            if (!parseNumber(argv[++i], line.memoryBudgetMb) || line.memoryBudgetMb < 1 ||
                line.memoryBudgetMb > kMaxMemoryBudgetMb) {
                std::fprintf(stderr, "vela: --memory-budget takes a whole number of MiB from 1 to %lld, not '%s'\n",
                             kMaxMemoryBudgetMb, argv[i]);
                return false;
            }
        } else if (argument == "--display") {
            if (!needsValue("--display")) return false;
            std::string_view backEnd = argv[++i];
            if (backEnd != "gdi" && backEnd != "directdraw" && backEnd != "direct3d") {
                std::fprintf(stderr, "vela: --display takes gdi, directdraw or direct3d, not '%s'\n", argv[i]);
                return false;
            }
            line.gdi = backEnd == "gdi";
            line.directDraw = backEnd == "directdraw";
            line.direct3D = backEnd == "direct3d";
        } else if (argument == "--screenshot") {
            if (!needsValue("--screenshot")) return false;
            line.screenshot = argv[++i];
        } else if (argument == "--input") {
            if (!needsValue("--input")) return false;
            line.input = argv[++i];
        } else if (argument == "--text-hook") {
            if (!needsValue("--text-hook")) return false;
            line.textHook = argv[++i];
        } else if (argument == "--text-clipboard") {
            line.textClipboard = true;
        } else if (argument == "--speak") {
            line.speak = true;
        } else if (argument == "--record") {
            if (!needsValue("--record")) return false;
            line.record = argv[++i];
        } else if (argument == "--screenshot-at") {
            if (!needsValue("--screenshot-at")) return false;
            vela::TimedScreenshot shot;
            std::string why;
            if (!vela::parseScreenshotAt(argv[++i], shot, why)) {
                std::fprintf(stderr, "vela: %s\n", why.c_str());
                return false;
            }
            vela::scheduleScreenshot(line.screenshotsAt, std::move(shot));
        } else if (argument == "--audio-out") {
            if (!needsValue("--audio-out")) return false;
            line.audioOut = argv[++i];
        } else if (argument == "--soundfont") {
            if (!needsValue("--soundfont")) return false;
            line.soundFont = argv[++i];
        } else if (argument == "--disc") {
            if (!needsValue("--disc")) return false;
            line.disc = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (argument.substr(0, 2) == "--") {
            std::fprintf(stderr, "vela: unknown option '%s'\n", argv[i]);
            return false;
        } else {
            line.gameTokens.emplace_back(argument);
        }
    }
    return true;
}

// Reads and parses the replay file; false with a message.
bool loadReplay(const std::string& path, vela::InputReplay& replay) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(path, error)) {
        std::fprintf(stderr, "vela: cannot read the input file '%s'\n", path.c_str());
        return false;
    }
    std::string reason;
    if (!vela::parseInputReplay(text.str(), replay, reason)) {
        std::fprintf(stderr, "vela: %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (!parseCommandLine(argc, argv, line)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!vela::platform::codePage932Available()) {
        std::fprintf(stderr, "vela: %s", vela::platform::kNoCodePage932);
        return 1;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(line.gameFolder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "vela: the game folder '%s' does not exist\n", line.gameFolder.c_str());
        return 1;
    }
    vela::InputReplay replay;
    if (!line.input.empty() && !loadReplay(line.input, replay)) return 2;
    // Named from where the program was started, before the game folder becomes the current one.
    if (!line.screenshot.empty()) line.screenshot = std::filesystem::absolute(line.screenshot, error).string();
    if (!line.audioOut.empty()) line.audioOut = std::filesystem::absolute(line.audioOut, error).string();
    line.textHook = absoluteHookTarget(line.textHook);
    if (!line.dialogPictures.empty()) {
        line.dialogPictures = std::filesystem::absolute(line.dialogPictures, error).string();
        if (!std::filesystem::is_directory(line.dialogPictures, error)) {
            std::fprintf(stderr, "vela: the dialog picture folder '%s' does not exist\n", line.dialogPictures.c_str());
            return 1;
        }
    }
    if (!line.soundFont.empty()) {
        line.soundFont = std::filesystem::absolute(line.soundFont, error).string();
        if (!std::filesystem::is_regular_file(line.soundFont, error)) {
            std::fprintf(stderr, "vela: the SoundFont '%s' is not a file\n", line.soundFont.c_str());
            return 1;
        }
    }
    if (!line.disc.empty()) {
        line.disc = std::filesystem::absolute(line.disc, error).string();
        if (!std::filesystem::exists(line.disc, error)) {
            std::fprintf(stderr, "vela: the disc '%s' does not exist\n", line.disc.c_str());
            return 1;
        }
    }
    if (!line.record.empty()) line.record = std::filesystem::absolute(line.record, error).string();
    for (vela::TimedScreenshot& shot : line.screenshotsAt.shots) {
        shot.path = std::filesystem::absolute(shot.path, error).string();
        if (!std::filesystem::is_directory(std::filesystem::path(shot.path).parent_path(), error)) {
            std::fprintf(stderr, "vela: --screenshot-at: the folder of '%s' does not exist\n", shot.path.c_str());
            return 1;
        }
    }
    std::filesystem::current_path(folder, error);

    std::unique_ptr<vela::platform::SdlPlatform> window;
    if (!line.headless) {
        std::string why;
        window = vela::platform::SdlPlatform::open(vela::platform::SdlWindowOptions{static_cast<int32_t>(line.scale)}, why);
        if (!window) std::fprintf(stderr, "vela: no display can be reached (%s); playing headless\n", why.c_str());
    }
    vela::platform::HeadlessOptions options;
    options.virtualClock = line.virtualClock;
    options.audioOut = window ? std::string() : line.audioOut;  // the sound of a window is heard
    options.dialogPictures = line.dialogPictures;
    vela::platform::HeadlessPlatform headless(options);
    headless.headlessDialogs().input.assign(replay.dialogInput.begin(), replay.dialogInput.end());
    vela::platform::Platform& platform = window ? static_cast<vela::platform::Platform&>(*window) : headless;
    if (!window && !headless.headlessSound().wavFileWritable()) {
        std::fprintf(stderr, "vela: cannot write the sound file '%s'\n", line.audioOut.c_str());
        return 1;
    }

    platform.midi().setSoundFont(line.soundFont);
    vela::platform::installStopSignals();  // SIGTERM, SIGHUP and a second Ctrl+C end the game normally
    vela::Engine engine(platform);
    engine.shell.exeFolder = folder.string();
    engine.shell.discImage = line.disc;
    engine.shell.trace = line.trace;
    engine.shell.startWithoutSettings = line.start;
    engine.resource.mayLeaveFolders = line.allowOutsideFolders;
    engine.shell.runMs = line.runMs;
    engine.memory.limit = line.memoryBudgetMb << 20;
    engine.shell.replay = std::move(replay);
    engine.shell.measureProcessorClock = !line.virtualClock;
    engine.shell.gdiChosen = line.gdi;
    engine.shell.directDrawChosen = line.directDraw;
    engine.shell.direct3DChosen = line.direct3D;
    if (!openTextOutputs(engine.shell.textStream, line, window != nullptr)) return 1;
    std::string why;
    if (!line.record.empty() && !vela::openInputRecording(engine.shell.recording, line.record, why)) {
        std::fprintf(stderr, "vela: --record: %s\n", why.c_str());
        return 1;
    }
    engine.shell.screenshotsAt = std::move(line.screenshotsAt);
    int status = vela::runGame(engine, line.gameTokens);
    // Quitting the settings dialog ends the program at once: there is no screen to write.
    if (!line.screenshot.empty() && !engine.shell.quitInSettings) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        platform.display().shownImage(pixels, width, height);
        if (!vela::writeScreenshot(pixels, width, height, line.screenshot) && status == 0) status = 1;
    }
    if (!vela::everyScreenshotWritten(engine.shell.screenshotsAt) && status == 0) status = 1;
    return status;
}
