// What the music of the run keeps: the MIDI file and the CD track that play (each as the
// device that plays it, 0 none), and what outlives the devices so that `midisw` can start the
// music again.
#pragma once

#include <cstdint>
#include <string>

namespace vela {

// The flag of a notification that reports a request carried out to its end.
inline constexpr int32_t kNotifySuccessful = 1;

struct MusicState {
    int32_t midiDevice = 0;   // the open sequencer; 0 none
    int32_t midiCurrent = 0;  // 0 no file current; else the loop argument + 1 of the last midiplay
    int32_t midiLoop = 0;     // the current file's loop argument; 1 loops
    std::string midiPath;     // the host path of the last file asked for
    int32_t midiRestartTick = 0;  // where a loop starts again: 16 ms into the file

    int32_t cdDevice = 0;  // the open CD audio device; 0 none
    uint8_t cdTrack = 0;
    int32_t cdTrackCount = 0;
    int32_t cdLoop = -1;  // the track when looping, -1 when not

    int32_t lastDeviceId = 0;  // devices are numbered as they open
};

}  // namespace vela
