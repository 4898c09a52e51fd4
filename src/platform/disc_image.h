// A disc read through the CD library: an image file or a drive. A cue sheet names one BIN
// file, found beside the sheet whatever its letter case (sheets made on Windows rarely match
// the names on disk); the library reads the BIN named like the sheet, so a sheet whose BIN
// is named otherwise is read through a private folder that holds both under matching names.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <cdio/cdio.h>

namespace vela::platform {

class DiscImage {
public:
    ~DiscImage();
    DiscImage(const DiscImage&) = delete;
    DiscImage& operator=(const DiscImage&) = delete;

    // The image at `hostPath`, or none with `error` saying why.
    static std::unique_ptr<DiscImage> openImage(const std::string& hostPath, std::string& error);
    // The disc in the system's first CD drive, or none.
    static std::unique_ptr<DiscImage> openDrive();

    CdIo_t* cdio() const { return cdio_; }

private:
    DiscImage() = default;
    CdIo_t* cdio_ = nullptr;
    std::filesystem::path privateFolder_;  // empty: none made
};

}  // namespace vela::platform
