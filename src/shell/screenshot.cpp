/*
 * Turns the picture the display shows into a PNG file, and builds dated paths for such files. The
 * two functions share no state: one writes to whatever path it is given, the other makes folders
 * and a name but no file, so a name stays free until something is written there.
 */
#include "shell/screenshot.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "messages.h"
#include "platform/local_time.h"
#include "platform/png_image.h"

namespace vela {

namespace fs = std::filesystem;

bool writeScreenshot(platform::Display& display, const std::string& path, std::string& error) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    display.shownImage(pixels, width, height);
    if (pixels.empty()) {
        error = "the game showed no screen; no screenshot written to '" + path + "'";
        return false;
    }
    platform::RgbaImage image{width, height, {}};
    image.rgba.reserve(pixels.size() * 4);
    // The top byte is dropped and alpha is fixed at opaque: 0x00123456 becomes the bytes 12 34 56
    // FF.
    for (uint32_t pixel : pixels) {
        image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                             static_cast<uint8_t>(pixel), 0xFF});
    }
    platform::PngWriteResult png = platform::writePng(image, platform::kPngDefaultCompression);
    std::ofstream file(path, std::ios::binary);
    if (png.ok) file.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers both.
    if (!png.ok || !file.flush()) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

std::string nextScreenshotPath(Engine& engine, const std::string& gameFolder) {
    fs::path game = fs::path(gameFolder).lexically_normal();
    // With a trailing separator, "games/foo/" has no file name of its own, so the parent path
    // supplies "foo"; a bare root gives none and becomes "game".
    std::string name = (game.has_filename() ? game.filename() : game.parent_path().filename()).string();
    fs::path folder = fs::path(engine.platform.files().userPicturesFolder()) / "vela" / (name.empty() ? "game" : name);
    std::error_code error;
    fs::create_directories(folder, error);
    platform::LocalTime now = platform::localTimeNow();
    std::string stamp = formatText("%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month, now.day, now.hour, now.minute,
                                   now.second);
    fs::path path = folder / (stamp + ".png");
    // On an error exists() answers false, which ends the search.
    for (int taken = 2; fs::exists(path, error); ++taken) path = folder / (stamp + "-" + std::to_string(taken) + ".png");
    return path.string();
}

}  // namespace vela
