// The player's own keys, which no game sees: each is a key pressed with Alt held, and neither
// its press nor its release reaches the key state or the typed characters that scripts read
// (Alt itself the game sees, as it always did). Alt+Enter full screen or back to a window,
// Alt+S a screenshot into the pictures folder, Alt+Up and Alt+Down the volume over the game's
// own levels, Alt+M mute, Alt+F held fast-forward.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine.h"
#include "platform/platform.h"

namespace vela {

inline constexpr int32_t kFastForwardSpeed = 4;
inline constexpr int32_t kVolumeStep = 10;  // percent of the full volume

enum class PlayerControl { FullScreen, Screenshot, VolumeUp, VolumeDown, Mute, FastForward };

struct PlayerKey {
    uint8_t virtualKey;  // pressed with Alt held
    PlayerControl control;
    std::string_view keys;  // as the player reads it: "Alt+Enter"
    std::string_view does;
};

// A key going down: when it is a player's key, does what it does and returns true, and the
// game must not see it.
bool playerKeyDown(Engine& engine, const platform::Event& event);

// A key going up: true for the release of a key that went down as a player's key. The release
// of Alt ends fast-forward (and false: the game saw Alt go down).
bool playerKeyUp(Engine& engine, uint8_t virtualKey);

// The window lost the focus: nothing is held any more.
void releasePlayerKeys(Engine& engine);

// The volume the player set for this game (its player settings), given to the sound device.
void applyPlayerVolume(Engine& engine);

// The keys and what they do, a line each, for the usage text.
std::string playerKeysHelp();

}  // namespace vela
