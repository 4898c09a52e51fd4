// The completion notifications of the music devices, delivered on the main thread as the
// window procedure receives them: the devices only note that they came to an end, and the
// message pump asks them.
#pragma once

#include <cstdint>

#include "engine.h"

namespace vela {

// A notification from `device` with `flags`: the CD device replays or stops, the MIDI device
// loops or closes, any other device is ignored.
void onMciNotify(Engine& engine, int32_t flags, int32_t device);

// Hands every end the devices noted since the last call to onMciNotify.
void deliverMediaNotifications(Engine& engine);

}  // namespace vela
