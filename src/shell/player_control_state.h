// What the player's own controls keep for the run: the volume over the game's sound, the
// mute, fast-forward, and which keys the controls took so that their releases stay theirs.
#pragma once

#include <array>
#include <cstdint>

#include "platform/sound_device.h"

namespace vela {

struct PlayerControlState {
    int32_t volume = platform::kFullPlayerVolume;  // remembered per game
    bool muted = false;
    bool fastForward = false;
    std::array<bool, 256> keysTaken{};  // by virtual key: went down as a player's control
};

}  // namespace vela
