// MIDI music: a file opened on the sequencer and played to its end, looping from 16 ms on
// when asked. A file that cannot be opened or played turns MIDI music off (midiSwitch 0)
// without a word, until `midisw` turns it on again.
#pragma once

#include <cstdint>
#include <string>

#include "engine.h"

namespace vela {

// Remembers `hostPath` and, with MIDI on, opens and plays it; the device, or 0.
int32_t midiOpenPlay(Engine& engine, const std::string& hostPath, int32_t loop);
// Closes the open device, if any.
void midiClose(Engine& engine);
// Plays the current file again from its start, with its loop argument.
void midiResume(Engine& engine);
// The device reported the end of the file: a looping file plays again from 16 ms.
void midiNotify(Engine& engine, int32_t flags);

}  // namespace vela
