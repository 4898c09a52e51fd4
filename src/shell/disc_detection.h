// Disc detection: finding the game disc among the mounted removable media.
#pragma once

#include "engine.h"

namespace vela {

// A disc named on the command line (a folder standing for the disc, or a disc image whose
// data track's disc folder is copied out the first time) is the only one looked at.
// Otherwise looks on every mounted removable medium, in mount order, for "<discFolderName>/
// <discProbeName>" (letter case ignored) as a file that can be opened for reading. The first
// medium that has it is the disc: discFolder := that medium's disc folder (a host path) and
// true. None: discFolder empty and false.
bool findDisc(Engine& engine);

}  // namespace vela
