// The vela program: plays a game folder.
//   vela [--game DIR] [--headless] [--virtual-clock] [--run-ms N] [--screenshot FILE.png] [--trace]
//        [-cd NAME] [-v N] [-w]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/png_image.h"
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "usage: vela [--game DIR] [--headless] [--virtual-clock] [--run-ms N] [--screenshot FILE.png] [--trace]\n"
    "            [-cd NAME] [-v N] [-w]\n"
    "  --game DIR       the game folder (default: the current folder)\n"
    "  --headless       no window; message boxes go to standard error and take their default answer\n"
    "  --virtual-clock  time moves only when the game waits: fast, repeatable runs\n"
    "  --run-ms N       end the run normally once the clock has passed N milliseconds\n"
    "  --screenshot F   write the screen as it was last shown to the PNG file F at the end\n"
    "  --trace          print every command a task runs to standard error\n"
    "  -cd NAME, -v N, -w  the game's own options (disc probe file, value cells, more instances)\n";

struct CommandLine {
    std::string gameFolder = ".";
    bool headless = false;
    bool virtualClock = false;
    bool trace = false;
    long long runMs = -1;
    std::string screenshot;  // empty: none
    std::vector<std::string> gameTokens;
};

bool parseNumber(std::string_view text, long long& number) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::string copy(text);
    number = std::strtoll(copy.c_str(), &end, 10);
    return end && *end == '\0' && number >= 0;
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
        } else if (argument == "--run-ms") {
            if (!needsValue("--run-ms")) return false;
            if (!parseNumber(argv[++i], line.runMs)) {
                std::fprintf(stderr, "vela: --run-ms takes a whole number of milliseconds, not '%s'\n", argv[i]);
                return false;
            }
        } else if (argument == "--screenshot") {
            if (!needsValue("--screenshot")) return false;
            line.screenshot = argv[++i];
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

// Writes what the display showed last as a PNG; false with a message when nothing was shown
// or the file cannot be written.
bool writeScreenshot(const vela::platform::HeadlessDisplay& display, const std::string& path) {
    if (display.shown.empty()) {
        std::fprintf(stderr, "vela: the game showed no screen; no screenshot written to '%s'\n", path.c_str());
        return false;
    }
    vela::platform::RgbaImage image{display.width, display.height, {}};
    image.rgba.reserve(display.shown.size() * 4);
    for (uint32_t pixel : display.shown) {
        image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                             static_cast<uint8_t>(pixel), 0xFF});
    }
    vela::platform::PngWriteResult png = vela::platform::writePng(image, vela::platform::kPngDefaultCompression);
    std::ofstream file(path, std::ios::binary);
    if (png.ok) file.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    if (!png.ok || !file.flush()) {
        std::fprintf(stderr, "vela: cannot write the screenshot '%s'\n", path.c_str());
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
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(line.gameFolder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "vela: the game folder '%s' does not exist\n", line.gameFolder.c_str());
        return 1;
    }
    // Named from where the program was started, before the game folder becomes the current one.
    if (!line.screenshot.empty()) line.screenshot = std::filesystem::absolute(line.screenshot, error).string();
    std::filesystem::current_path(folder, error);
    if (!line.headless) {
        std::fputs("vela: this version has no window yet; playing headless\n", stderr);
    }

    vela::platform::HeadlessOptions options;
    options.virtualClock = line.virtualClock;
    options.openDocuments = !line.headless;  // shellexec opens documents only in a real session
    vela::platform::HeadlessPlatform platform(options);
    vela::Engine engine(platform);
    engine.shell.exeFolder = folder.string();
    engine.shell.trace = line.trace;
    engine.shell.runMs = line.runMs;
    int status = vela::runGame(engine, line.gameTokens);
    if (!line.screenshot.empty() && !writeScreenshot(platform.headlessDisplay(), line.screenshot) && status == 0) {
        status = 1;
    }
    return status;
}
