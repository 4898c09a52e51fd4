// The MIDI sequencer: a standard MIDI file played through a software synthesiser into the
// sound device's mixer, on its MIDI line. The end of the file is reported to the main loop,
// which asks for it; nothing of the engine runs on the mixing thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vela::platform {

class MidiSequencer {
public:
    virtual ~MidiSequencer() = default;
    // The SoundFont to play with (a host path); empty: the system's General MIDI SoundFont.
    // Takes effect at the next open.
    virtual void setSoundFont(const std::string& hostPath) = 0;
    // Makes the file (a standard MIDI file, format 0 or 1) the current one, not yet playing;
    // a file already open is closed first. False when it cannot be played: no SoundFont, or
    // data the synthesiser refuses.
    virtual bool open(std::span<const uint8_t> file) = 0;
    // Plays the open file from `fromTick` with a freshly reset synthesiser; whatever played
    // before rings out beside it. False without an open file.
    virtual bool play(int32_t fromTick) = 0;
    // Silences and forgets the file.
    virtual void close() = 0;
    // Whether the file came to its end since the last play; told once.
    virtual bool takeEnd() = 0;
};

}  // namespace vela::platform
