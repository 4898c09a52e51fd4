// The sound device of the run: brought up at the first sound, its failures reported in a
// box, the slots handed out, and everything released at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine.h"

namespace vela {

// Brings the device up when it has not been tried: four steps, the first failing one shown
// once; after a failure sound stays off for the run.
void initSound(Engine& engine);

// The box of a device failure: the message, the result's name and a line feed, with an empty
// caption. Callable from the streaming threads.
void reportSoundError(const Engine& engine, platform::SoundResult result, std::string_view message);

// The lowest empty slot, or -1 when all 32 are taken.
int32_t allocateSlot(const Engine& engine);

// Plays 16-bit mono samples at 22 050 Hz once or looping; the previous clip is cut off.
void playClip(Engine& engine, std::span<const uint8_t> samples, uint32_t priority, int32_t volume, int32_t pan,
              bool loop);

// At the end of the run: every slot released, one by one.
void releaseSoundSlots(Engine& engine);
// Then the voice, the clip, the movie and the device; soundState returns to 0.
void releaseSound(Engine& engine);

}  // namespace vela
