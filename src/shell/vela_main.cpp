// The vela program: plays a game folder (`vela --help` lists its options).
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
#include "platform/screen_scaling.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/stop_signals.h"
#include "platform/system_files.h"
#include "platform/text_outputs.h"
#include "shell/command_line.h"
#include "shell/game_check.h"
#include "shell/input_recording.h"
#include "shell/input_replay.h"
#include "shell/player_settings.h"
#include "shell/screenshot.h"
#include "shell/startup.h"

namespace {

// A file or socket target of --text-hook named from where the program was started.
std::string absoluteHookTarget(const std::string& target) {
    constexpr std::string_view kSocketPrefix = "unix:";
    // An empty target means no hook, and "-" is not a path; both must stay as they are.
    if (target.empty() || target == "-") return target;
    std::error_code error;
    bool socket = target.starts_with(kSocketPrefix);
    // The prefix is set aside while the path is resolved: "unix:run/hook" started from /tmp/play
    // becomes "unix:/tmp/play/run/hook".
    std::string path = socket ? target.substr(kSocketPrefix.size()) : target;
    path = std::filesystem::absolute(path, error).string();
    return socket ? std::string(kSocketPrefix) + path : path;
}

// The text stream's outputs the command line asks for. A target that cannot be opened stops
// the start with a message; a clipboard without a window or speech without its service is
// said and left out, and the game runs on.
bool openTextOutputs(vela::TextStream& stream, const vela::CommandLine& line, bool hasWindow) {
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
        // The pointer stays null here, and the stream passes over outputs that are null.
        if (!stream.speech) std::fprintf(stderr, "vela: --speak: %s; the game runs without speech\n", why.c_str());
    }
    return true;
}

// Reads and parses the replay file; false with a message.
bool loadReplay(const std::string& path, vela::InputReplay& replay) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    // An empty file sets the fail flag of the string stream, not of the file, so it still passes
    // the check below and reaches the parser as empty text.
    text << file.rdbuf();
    std::error_code error;
    // A folder can open as a stream on some systems, so the kind of file is checked as well.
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

// The scaling filter: the one given, which is then remembered for the game, else the one
// remembered.
vela::platform::ScreenFilter chooseScreenFilter(const std::string& given, const std::string& gameFolder) {
    vela::platform::SystemFiles files;
    vela::PlayerSettings settings = vela::loadPlayerSettings(vela::playerSettingsPath(files.userConfigFolder(), gameFolder));
    if (!given.empty()) {
        // The setting is changed in memory first, so the filter given takes effect in this run
        // even when saving it fails.
        vela::setPlayerSetting(settings, "scaling", given);
        if (!vela::savePlayerSettings(files, settings)) {
            std::fprintf(stderr, "vela: the scaling cannot be kept for the next run (%s cannot be written)\n",
                         settings.filePath.c_str());
        }
    }
    std::string name = vela::playerSetting(settings, "scaling", "sharp-bilinear");
    // A name that is not known, for instance from an edited settings file, falls back to the
    // default filter.
    return vela::platform::screenFilterNamed(name).value_or(vela::platform::ScreenFilter::SharpBilinear);
}

// A folder that is no game is refused before anything starts: on standard error and, for a
// player who started vela from the desktop, in a box.
bool refuseNonGame(vela::Engine& engine, const std::string& folder, bool boxToo) {
    if (vela::findFirstScript(engine) != vela::FirstScriptPlace::Missing) return false;
    std::string message = vela::notAGameMessage(engine, folder);
    std::fprintf(stderr, "vela: %s\n", message.c_str());
    // The box takes code page 932, unlike standard error above; a message that cannot be converted
    // is passed on unchanged.
    std::string text = vela::platform::utf8ToCp932(message).value_or(message);
    if (boxToo) engine.platform.dialogs().messageBox({.text = text, .caption = "vela", .icon = vela::platform::BoxIcon::Stop});
    return true;
}

}  // namespace

// Starts up in a fixed order: options, then paths, then the platform, then the engine and its
// outputs, then the game. A bad command line or replay file returns 2 and other failures to start
// return 1. After the run the game's own status is returned, raised from 0 to 1 when a requested
// screenshot is missing.
int main(int argc, char** argv) {
    vela::CommandLine line;
    std::string problem;
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    switch (vela::parseCommandLine(arguments, line, problem)) {
        case vela::CommandLineOutcome::Help: std::fputs(vela::usageText().c_str(), stdout); return 0;
        case vela::CommandLineOutcome::Version: std::fputs(vela::versionText().c_str(), stdout); return 0;
        case vela::CommandLineOutcome::Error: std::fprintf(stderr, "vela: %s\n", problem.c_str()); return 2;
        case vela::CommandLineOutcome::Run: break;
    }
    if (!vela::platform::codePage932Available()) {
        std::fprintf(stderr, "vela: %s", vela::platform::kNoCodePage932);
        return 1;
    }
    std::error_code error;
    // Without a folder argument the current folder is played. The path is made absolute because it
    // is still used after the current folder changes.
    std::filesystem::path folder = std::filesystem::absolute(line.gameFolder.empty() ? std::filesystem::path(".") : std::filesystem::path(line.gameFolder), error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "vela: the game folder '%s' does not exist\n", line.gameFolder.c_str());
        return 1;
    }
    vela::InputReplay replay;
    // Read in full now, while a relative name still means what the player typed; that is why this
    // path needs no absolute form.
    if (!line.input.empty() && !loadReplay(line.input, replay)) return 2;
    // Named from where the program was started, before the game folder becomes the current one.
    if (!line.screenshot.empty()) line.screenshot = std::filesystem::absolute(line.screenshot, error).string();
    if (!line.audioOut.empty()) line.audioOut = std::filesystem::absolute(line.audioOut, error).string();
    line.textHook = absoluteHookTarget(line.textHook);
    if (!line.record.empty()) line.record = std::filesystem::absolute(line.record, error).string();
    for (vela::TimedScreenshot& shot : line.screenshotsAt.shots) {
        shot.path = std::filesystem::absolute(shot.path, error).string();
        // The pictures are written only during the run, so a missing folder is reported now and
        // not after minutes of play. The file itself need not exist yet.
        if (!std::filesystem::is_directory(std::filesystem::path(shot.path).parent_path(), error)) {
            std::fprintf(stderr, "vela: --screenshot-at: the folder of '%s' does not exist\n", shot.path.c_str());
            return 1;
        }
    }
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
        // Only existence is asked for, so a folder passes as well as a file.
        if (!std::filesystem::exists(line.disc, error)) {
            std::fprintf(stderr, "vela: the disc '%s' does not exist\n", line.disc.c_str());
            return 1;
        }
    }
    // From here on a relative path is looked up in the game folder, so the paths from the command
    // line have to be absolute by now.
    std::filesystem::current_path(folder, error);

    // Runs for a headless start too, so a filter given there is also remembered for the game.
    vela::platform::ScreenFilter filter = chooseScreenFilter(line.scaling, folder.string());
    // Stays null for a headless run and also when no window can be opened; the code below tests
    // this pointer, not the option, to know whether there is a window.
    std::unique_ptr<vela::platform::SdlPlatform> window;
    if (!line.headless) {
        std::string why;
        window = vela::platform::SdlPlatform::open(vela::platform::SdlWindowOptions{line.scale, filter}, why);
        if (!window) std::fprintf(stderr, "vela: no display can be reached (%s); playing headless\n", why.c_str());
    }
    vela::platform::HeadlessOptions options;
    options.virtualClock = line.virtualClock;
    options.audioOut = window ? std::string() : line.audioOut;  // the sound of a window is heard
    options.dialogPictures = line.dialogPictures;
    // Built even when there is a window, but then used only as an object that stands by.
    vela::platform::HeadlessPlatform headless(options);
    // Copied here because the replay is moved into the engine further down and must not be read
    // after that.
    headless.headlessDialogs().input.assign(replay.dialogInput.begin(), replay.dialogInput.end());
    // Both platforms are declared before the engine, so they are destroyed after it and the
    // engine's reference holds for its whole life.
    vela::platform::Platform& platform = window ? static_cast<vela::platform::Platform&>(*window) : headless;
    // With a window the sound file name was left empty above, so the check matters only for
    // headless runs.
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
    engine.shell.verboseLog = line.verbose;
    engine.shell.startWithoutSettings = line.start;
    engine.resource.mayLeaveFolders = line.allowOutsideFolders;
    engine.shell.runMs = line.runMs;
    // Megabytes to bytes: 64 becomes 67108864. Zero keeps the limit the engine starts with.
    if (line.memoryBudgetMb > 0) engine.memory.limit = line.memoryBudgetMb << 20;
    engine.shell.firstScreenMode = line.firstScreenMode;
    engine.shell.replay = std::move(replay);
    engine.shell.measureProcessorClock = !line.virtualClock;
    engine.shell.gdiChosen = line.gdi;
    engine.shell.directDrawChosen = line.directDraw;
    engine.shell.direct3DChosen = line.direct3D;
    // Comes before the text outputs and the recording are opened, so a folder that is no game
    // leaves those targets untouched. The message names the folder as it was typed, or the full
    // path when none was given.
    if (refuseNonGame(engine, line.gameFolder.empty() ? folder.string() : line.gameFolder, window != nullptr)) return 1;
    if (!openTextOutputs(engine.shell.textStream, line, window != nullptr)) return 1;
    std::string why;
    if (!line.record.empty() && !vela::openInputRecording(engine.shell.recording, line.record, why)) {
        std::fprintf(stderr, "vela: --record: %s\n", why.c_str());
        return 1;
    }
    // The engine owns the list from here on, and the check after the run must read the engine's
    // copy, not the one in the command line.
    engine.shell.screenshotsAt = std::move(line.screenshotsAt);
    int status = vela::runGame(engine, line.gameTokens);
    // Quitting the settings dialog ends the program at once: there is no screen to write.
    if (!line.screenshot.empty() && !engine.shell.quitInSettings) {
        // Reused from the command line parsing, so old text is cleared first.
        problem.clear();
        if (!vela::writeScreenshot(platform.display(), line.screenshot, problem)) {
            std::fprintf(stderr, "vela: %s\n", problem.c_str());
            // Only a zero status is replaced; a failure reported by the game itself keeps its own
            // number.
            if (status == 0) status = 1;
        }
    }
    // The call stands first so that it runs, and names the screenshots not taken, even when the
    // status is already a failure.
    if (!vela::everyScreenshotWritten(engine.shell.screenshotsAt) && status == 0) status = 1;
    return status;
}
