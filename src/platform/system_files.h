// The files service of this system: the user's data folder by the XDG rules, and whole
// files replaced atomically (temporary file, fsync, rename).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/platform.h"

namespace vela::platform {

// Writes every byte to the descriptor, retrying interrupted and partial writes; false when
// the medium refuses (or, for tests, once `mediumCapacity` bytes are written).
bool writeAll(int fd, std::span<const uint8_t> bytes, size_t mediumCapacity = std::numeric_limits<size_t>::max());

// $XDG_DATA_HOME when it is set to an absolute path, otherwise $HOME/.local/share; the
// current folder when neither can be found.
std::string xdgDataHome();

// $XDG_CONFIG_HOME when it is set to an absolute path, otherwise $HOME/.config; the current
// folder when neither can be found.
std::string xdgConfigHome();

// $XDG_STATE_HOME when it is set to an absolute path, otherwise $HOME/.local/state; the
// current folder when neither can be found.
std::string xdgStateHome();

// The user's pictures folder as the desktop names it: XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an absolute path), otherwise $HOME/Pictures.
std::string xdgPicturesFolder();

// Writes `bytes` to a new temporary file beside `hostPath`, flushes it to the medium and
// renames it over `hostPath`; on any failure the temporary file is removed and `hostPath`
// is left as it was. This is how the game saves: a file that may not be written is refused
// (CannotCreate) as opening it for writing would be, a replaced file keeps its permissions,
// and a symbolic link stays a link (the file it points to is replaced). `mediumCapacity` is
// how many bytes the medium takes before a write fails: tests pass a small number to act out
// a full disk half-way through a save.
WriteOutcome replaceFileAtomically(const std::string& hostPath, std::span<const uint8_t> bytes,
                                   size_t mediumCapacity = std::numeric_limits<size_t>::max());

// The same for the tools' output files, without waiting for the medium (an extraction
// writes thousands of them): `path` itself is replaced (a symbolic link there is not
// followed) by a new file with the default permissions.
WriteOutcome writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

class SystemFiles final : public Files {
public:
    std::string userDataFolder() override { return xdgDataHome(); }
    std::string userConfigFolder() override { return xdgConfigHome(); }
    std::string userStateFolder() override { return xdgStateHome(); }
    std::string userPicturesFolder() override { return xdgPicturesFolder(); }
    WriteOutcome replaceFile(const std::string& hostPath, std::span<const uint8_t> bytes) override {
        return replaceFileAtomically(hostPath, bytes);
    }
};

}  // namespace vela::platform
