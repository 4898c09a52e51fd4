// The configuration file "<save folder>\<gameName>.cfg": the player's settings of the last
// normal end in ten numbered lines, or, while a run goes on, the running marker alone, so that
// the start after a crash finds the marker, keeps the defaults and warns.
#pragma once

#include <string>

#include "engine.h"

namespace vela {

enum class ConfigRead {
    Missing,       // no file: the defaults stay
    Read,          // the settings were taken
    Marker,        // the previous run did not end normally: the defaults stay
    OtherVersion,  // not a file of this version (or damaged): the defaults stay
    Unreadable,    // the file is there but cannot be read: the defaults stay
};

// The host path of the file; empty when it would lead outside the save folder (a link).
std::string configurationPath(Engine& engine);

// Reads the file into the settings; configState becomes 2 with the marker. A file that is there
// but cannot be taken says so in the log, once.
ConfigRead readConfiguration(Engine& engine);

// The ten lines of a normal end, as written (code page 932, line feeds).
std::string normalEndText(const Engine& engine);

// Replaces the file by the ten lines; by the running marker. A file that cannot be written is
// left whole as it was, and the log says so. False then.
bool writeConfig(Engine& engine);
bool writeRunningMarker(Engine& engine);

}  // namespace vela
