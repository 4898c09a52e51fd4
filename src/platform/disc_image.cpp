/*
 * Opens a disc image or a drive through the CD library and owns the handle, together with any
 * temporary folder made for it. Most of the work is for cue sheets: openImage parses the sheet,
 * finds its BIN beside it and, when the names do not match, writes a changed sheet and a link to
 * the BIN into a private folder and opens that instead. The destructor undoes both, so the handle
 * from cdio() is good only while the DiscImage lives.
 */
#include "platform/disc_image.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <cdio/logging.h>

#include "platform/cue_sheet.h"

namespace vela::platform {

namespace {

// 1 MiB, checked before the sheet is read into memory as a whole.
constexpr uintmax_t kCueSheetBytesMax = 1u << 20;

// The library's notes (a short pregap, a guessed format) say nothing a player can act on.
void quietenDiscLibrary() { cdio_loglevel_default = CDIO_LOG_ERROR; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths are settled first, so the loop can index both views by `i`.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The file of `folder` named `name` without regard to letter case; empty when there is none.
std::filesystem::path findBeside(const std::filesystem::path& folder, std::string_view name) {
    std::error_code error;
    std::filesystem::path exact = folder / std::string(name);
    // An exact match wins over others that differ only in case; without one, the first match in
    // directory order is taken.
    if (std::filesystem::is_regular_file(exact, error)) return exact;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && sameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
    }
    return {};
}

std::filesystem::path makePrivateFolder() {
    std::error_code error;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                       ("vela-disc-" + std::to_string(random()));
        // create_directory is true only when this call made the folder. A name already in use
        // leads to another try, so the destructor never removes a folder that was there before.
        if (!error && std::filesystem::create_directory(folder, error)) return folder;
    }
    return {};
}

// The sheet with its FILE line naming `binName`.
std::string withFileLine(const std::string& text, const std::string& binName) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::string_view view(line);
        size_t first = view.find_first_not_of(" \t");
        bool isFile = first != std::string_view::npos && view.size() - first >= 4 && sameIgnoringCase(view.substr(first, 4), "FILE");
        // The whole line is replaced, with its indentation and file type: `file "GAME.BIN" BINARY`
        // becomes `FILE "disc.bin" BINARY`. The track and index lines stay as they are.
        out += isFile ? "FILE \"" + binName + "\" BINARY" : line;
        out += '\n';
    }
    return out;
}

}  // namespace

DiscImage::~DiscImage() {
    // The library is closed before the folder its files were opened from is removed. remove_all
    // deletes the link itself and does not follow it, so the user's BIN stays. The error_code form
    // keeps a failed removal from throwing out of the destructor.
    if (cdio_) cdio_destroy(cdio_);
    if (!privateFolder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(privateFolder_, error);
    }
}

std::unique_ptr<DiscImage> DiscImage::openImage(const std::string& hostPath, std::string& error) {
    quietenDiscLibrary();
    std::unique_ptr<DiscImage> image(new DiscImage());
    std::filesystem::path path(hostPath);
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "the disc image " + hostPath + " is not a file";
        return nullptr;
    }
    std::string opened = hostPath;
    if (sameIgnoringCase(path.extension().string(), ".cue")) {
        uintmax_t size = std::filesystem::file_size(path, code);
        if (code || size > kCueSheetBytesMax) {
            error = "the cue sheet " + hostPath + " cannot be read";
            return nullptr;
        }
        std::ifstream file(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::optional<CueSheet> sheet = parseCueSheet(text);
        // withFileLine gives each FILE line the same name, which is right only for a sheet with a
        // single file.
        if (!sheet || sheet->files.size() != 1) {
            error = "the cue sheet " + hostPath + " must name exactly one BIN file";
            return nullptr;
        }
        std::filesystem::path bin = findBeside(path.parent_path(), cueFileBaseName(sheet->files[0]));
        if (bin.empty()) {
            error = "the BIN file " + sheet->files[0] + " of " + hostPath + " is not beside it";
            return nullptr;
        }
        std::filesystem::path expected = path;
        expected.replace_extension(".bin");
        // The comparison is exact, case included: game.cue with game.bin is opened directly, while
        // game.cue with GAME.BIN goes through the private folder.
        if (bin != expected) {
            // Stored in the image at once, so that a failure further down still removes the folder
            // when `image` is destroyed.
            image->privateFolder_ = makePrivateFolder();
            if (image->privateFolder_.empty()) {
                error = "no private folder can be made to read " + hostPath;
                return nullptr;
            }
            // A link's relative target is resolved from the link's own folder, hence the absolute
            // path.
            std::filesystem::create_symlink(std::filesystem::absolute(bin, code), image->privateFolder_ / "disc.bin", code);
            // The temporary stream is closed at the end of this statement, so the sheet is on disk
            // before cdio_open reads it.
            std::ofstream(image->privateFolder_ / "disc.cue", std::ios::binary) << withFileLine(text, "disc.bin");
            opened = (image->privateFolder_ / "disc.cue").string();
        }
    }
    image->cdio_ = cdio_open(opened.c_str(), DRIVER_UNKNOWN);
    if (!image->cdio_) {
        error = "the disc image " + hostPath + " cannot be read";
        return nullptr;
    }
    return image;
}

std::unique_ptr<DiscImage> DiscImage::openDrive() {
    quietenDiscLibrary();
    std::unique_ptr<DiscImage> image(new DiscImage());
    // No device name is given, so the library chooses its default drive. Failure gives null
    // without a reason, unlike openImage.
    image->cdio_ = cdio_open(nullptr, DRIVER_DEVICE);
    if (!image->cdio_) return nullptr;
    return image;
}

}  // namespace vela::platform
