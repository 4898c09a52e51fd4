// The mixer lines a game reads and sets: 0 the master level, 1 the sound streams, 2 MIDI, 3
// CD audio, each a volume of 0 to 65535 and a mute. They act on the program's own mixer only:
// a game cannot turn the player's whole system up or down.
#pragma once

#include <cstdint>

#include "engine.h"

namespace vela {

inline constexpr int32_t kMixerMuted = -1;
inline constexpr int32_t kMixerNoLine = -2;

// Value -1 mutes the line; a value of 0 or more unmutes it and sets its volume (at most
// 65535); values below -1 change nothing. Answers the volume, kMixerMuted while muted, or
// kMixerNoLine for a line that does not exist.
int32_t mixerLine(Engine& engine, int32_t line, int32_t value);

}  // namespace vela
