// What the engine reads of a MIDI file itself: the standard MIDI file inside a RIFF "RMID"
// wrapper, the header's format, and the tick that a time in milliseconds falls on (the
// sequencer's positions are milliseconds, the synthesiser seeks in ticks).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vela {

// The standard MIDI file of `file`: the file itself when it starts with "MThd", the "data"
// chunk of a RIFF "RMID" file, none for anything else or a header that is not format 0 or 1
// with at least one track and a non-zero division.
std::optional<std::span<const uint8_t>> standardMidiFile(std::span<const uint8_t> file);

// The tick of the standard MIDI file `smf` at `ms` milliseconds from its start, by its tempo
// changes (120 beats a minute until the first). Tracks are read until their end or the first
// byte that breaks them.
int32_t midiTickAtMs(std::span<const uint8_t> smf, int32_t ms);

}  // namespace vela
