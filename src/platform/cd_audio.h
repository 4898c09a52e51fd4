// CD audio: the audio tracks of a game disc played into the sound device's mixer, on its CD
// line. The disc is a drive, a disc image, or tracks ripped to sound files. The end of what
// was asked for is reported to the main loop, which asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vela::platform {

class CdAudio {
public:
    virtual ~CdAudio() = default;
    // A disc image (a cue sheet and its BIN file, or another image the CD library reads); a
    // disc already open is closed first. False when it cannot be read or holds no audio track.
    virtual bool openImage(const std::string& hostPath) = 0;
    // The disc in the system's first CD drive.
    virtual bool openDrive() = 0;
    // Ripped tracks: files[n - 1] is the host path of track n's sound file (WAV, FLAC or Ogg
    // Vorbis, 44 100 Hz), empty where the track has none.
    virtual bool openTracks(const std::vector<std::string>& files) = 0;
    // The tracks of the open disc, the data track included.
    virtual int32_t trackCount() = 0;
    // Plays from the start of `firstTrack` to the end of `lastTrack`; false when the first is
    // no audio track of the disc.
    virtual bool play(int32_t firstTrack, int32_t lastTrack) = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // Whether the play came to its end since it started; told once.
    virtual bool takeEnd() = 0;
};

}  // namespace vela::platform
