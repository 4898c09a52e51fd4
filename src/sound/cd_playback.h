// CD audio: one track played alone (the last track of the disc plays to the end of the
// disc), again alone when it loops. The disc is the image the command line names, else the
// ripped tracks of the game folder or of the disc folder, else the drive of the game disc.
#pragma once

#include <cstdint>

#include "engine.h"

namespace vela {

// Opens the disc and plays `track`; the device, or 0 when there is no disc to play.
int32_t cdPlay(Engine& engine, int32_t track, int32_t loop);
// Plays the stored track again, as cdPlay asked for it.
void cdReplay(Engine& engine);
// Stops and closes the open device, if any.
void cdStop(Engine& engine);
// The device reported the end of what it played: a looping track plays again, otherwise the
// device closes.
void cdNotify(Engine& engine, int32_t flags);

}  // namespace vela
