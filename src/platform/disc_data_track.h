// The files of a disc image's data track (ISO 9660), read through the CD library's ISO 9660
// reader: the game's disc folder is copied out once, so that everything the engine reads
// from the disc folder it reads from host files.
#pragma once

#include <string>

namespace vela::platform {

// Copies the folder `folderName` of the image's data track, with everything below it, into
// `target` (made if need be), when that folder holds `probeName`; names are matched without
// regard to letter case and written in lower case. An image is a cue sheet with its BIN (or
// another image the CD library reads) or an .iso file. False when the image has no such
// folder or cannot be read, with `error` saying why for the latter.
bool copyDiscFolder(const std::string& imagePath, const std::string& folderName, const std::string& probeName,
                    const std::string& target, std::string& error);

}  // namespace vela::platform
