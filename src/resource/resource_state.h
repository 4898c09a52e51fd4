// What the resources and persistence subsystem keeps for the whole run.
#pragma once

#include <string>

#include "resource/file_handles.h"

namespace vela {

struct ResourceState {
    FileHandleTable files;          // the files scripts have open
    std::string saveFolder;         // host path, as last computed by saveFolder()
    bool saveFailureShown = false;  // a save-failure message has been shown: later ones are not
    // The player lets this game name paths outside its folders (set at start-up, before any
    // background load, and never after).
    bool mayLeaveFolders = false;
    // shellexec has asked the player once this run whether it may open without asking.
    bool openingWithoutAskingOffered = false;
};

}  // namespace vela
