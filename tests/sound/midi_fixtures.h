// MIDI files made in the tests, a few bytes each, and the synthesiser's own rendering of a
// file to compare the engine's music with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vela::testing {

struct MidiEvent {
    uint32_t delta;              // ticks since the event before
    std::vector<uint8_t> bytes;  // status and data, as the file stores them
};

// An "MTrk" chunk of the events, with the end of track after the last.
std::string midiTrack(const std::vector<MidiEvent>& events, uint32_t endDelta = 0);
// A standard MIDI file: the header, then the tracks.
std::string standardMidi(uint16_t format, uint16_t division, const std::vector<std::string>& tracks);
// The file inside a RIFF "RMID" wrapper, behind an odd-sized chunk of its own.
std::string rmidWrapped(const std::string& smf);

// Format 0, 96 ticks a quarter at 120 beats a minute: a piano chord at once and a few notes
// after it within the first second, then silence until 3.5 s.
std::string shortSong();
// Format 1, sixteen channels of General MIDI instruments and drums playing at once for
// `seconds` seconds: a dense file for the benchmark.
std::string denseSong(int32_t seconds);

// The system's General MIDI SoundFont, the one the engine plays with by default.
const char* systemSoundFont();
// The file rendered by the synthesiser library alone, from `fromTick`: `frames` frames of
// 16-bit stereo, converted as the engine converts.
std::vector<int16_t> synthesiserRendering(const std::string& smf, int32_t fromTick, int32_t frames);

}  // namespace vela::testing
