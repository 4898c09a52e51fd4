// CD tracks ripped to sound files, as players of old games keep them: "trackNN.ogg", ".flac"
// or ".wav" in a "cd" folder of the game or disc folder, NN from 02 (track 01 being the data
// track of the game disc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"

namespace vela {

inline constexpr int32_t kCdTracksMax = 99;

// The track a file name stands for (letter case ignored), 0 when it is no ripped track's name.
int32_t rippedTrackNumber(std::string_view fileName);

// The ripped tracks of `hostFolder`'s "cd" folder: entry n - 1 is track n's host path, empty
// where that track has no file (or its name leads out of the game's folders); as many entries
// as the highest track present (none: empty).
std::vector<std::string> rippedTracks(const Engine& engine, const std::string& hostFolder);

}  // namespace vela
