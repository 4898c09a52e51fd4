// Script paths name files the Windows way ("bg\title.bmp", "obj\main.o"), in code page 932,
// relative to the game folder. This layer turns them into host paths, resolving every
// component without regard to ASCII letter case, because games made on Windows do not keep
// letter case consistent, nor to which of the Unicode characters that share a code page 932
// code a host name uses (a file named "〜" U+301C is the game's 0x81 0x60, as "～" U+FF5E is). Every file access of the engine goes through it. It keeps no
// state, so any thread may call it.
#pragma once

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

// The components of a script path: split at backslashes and slashes, double-byte aware
// (a trail byte 0x5C inside a character is not a separator), empty components dropped.
std::vector<std::string> splitScriptPath(std::string_view scriptPath);

}  // namespace vela
