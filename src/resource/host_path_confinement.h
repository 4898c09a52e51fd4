// A game folder is untrusted: players download them. Every path a script names (a file
// command's name, a script for exec or task, a picture, a sound, a document to open) must
// lead, once `..` and symbolic links are resolved, into one of the folders the game owns;
// a path that leads anywhere else, starts at a drive's root ("\x", "/x") or names a drive
// ("C:\x"), is refused as if its file did not exist, with one error-log entry naming the
// path. The player may let a game leave its folders (--allow-outside-folders, or the game's
// player setting "allow-outside-folders"); its paths are then joined to their folders as
// they are.
//
// Every command reaches host files through the functions below, never through
// resolveHostPath alone, so that none can forget the check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine.h"

namespace vela {

// The player setting that lets a game leave its folders ("yes").
inline constexpr const char* kAllowOutsideFoldersSetting = "allow-outside-folders";

// The folders a script path may lead into.
enum class Reach {
    // Resources (scripts, pictures, sounds, fget): the game and disc folders. Background loads
    // judge paths too, so this reach reads only what stays put while they run.
    Resources,
    // The file commands: the game, save and disc folders.
    Files,
    // Documents the desktop opens: the game folder alone.
    Documents,
};

// The host path of `scriptPath` below the host folder `base`, as resolveHostPath gives it, or
// none (with the error-log entry) when the path leaves the folders of `reach`.
std::optional<std::string> confinedHostPath(const Engine& engine, const std::string& base, std::string_view scriptPath,
                                            Reach reach);

}  // namespace vela
