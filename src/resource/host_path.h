// Script paths name files the Windows way ("bg\title.bmp", "obj\main.o"), in code page 932,
// relative to the game folder. This layer turns them into host paths, resolving every
// component without regard to ASCII letter case, because games made on Windows do not keep
// letter case consistent, nor to which of the Unicode characters that share a code page 932
// code a host name uses (a file named "〜" U+301C is the game's 0x81 0x60, as "～" U+FF5E is).
// Every file access of the engine goes through it. It keeps no state, so any thread may call
// it. Whether a script may reach the path it gives is decided on top of it
// (host_path_confinement.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

// The host path of `scriptPath` below the host folder `base`. Each component that exists
// with other letter case or spelling takes the existing name; the first component that does not exist
// and everything after it are kept as written (so the path can be created). A script path
// that starts with a separator is below `base` too, as it is where the folder, a separator
// and the name are joined.
std::string resolveHostPath(const std::string& base, std::string_view scriptPath);

// The host path as resolveHostPath gives it, and whether it is direct: no component is a
// symbolic link or "..", so that it lies below `base` as written (components that do not
// exist yet cannot be links).
struct HostPathWalk {
    std::string path;
    bool direct = true;
};
HostPathWalk walkHostPath(const std::string& base, std::string_view scriptPath);

// The components of a script path: split at backslashes and slashes, double-byte aware
// (a trail byte 0x5C inside a character is not a separator), empty components dropped.
std::vector<std::string> splitScriptPath(std::string_view scriptPath);

// The absolute form of a host path with every symbolic link followed and every "." and ".."
// taken as the system takes them (".." after a link goes up from where the link leads). A
// part that does not exist yet is kept as written, and a link that leads nowhere is followed
// to where it leads, because that is where a new file made through it would be: a path can be
// judged before its file is made. None when links loop or nest too deeply to follow.
std::optional<std::string> canonicalHostPath(const std::string& hostPath);

// The same for `relativePath` below the folder whose canonical form is `canonicalFolder`:
// only the components below it are looked at.
std::optional<std::string> canonicalHostPathBelow(const std::string& canonicalFolder, const std::string& relativePath);

// True when the canonical `path` is the canonical `folder` or lies below it.
bool isWithinFolder(std::string_view path, std::string_view folder);

}  // namespace vela
