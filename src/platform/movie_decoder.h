// The movie decoder: a movie file opened by host path and decoded on a thread of its own
// into a bounded queue of pictures (converted to the screen's 0x00RRGGBB) and a queue of
// sound in the device's output format. The engine takes what is due at the movie's time and
// never waits for the thread, unless the decoder was made for repeatable runs: then it waits
// until the thread has decoded as far as asked (or cannot go further), so that a virtual
// clock sees the same pictures and sound on every run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vela::platform {

struct MovieFrame {
    int64_t index = -1;  // the video frame's number from the stream's start
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

struct MovieInfo {
    int32_t width = 0, height = 0;  // the video's natural size
    int64_t frameCount = 0;         // video frames in the file
    int64_t frameDurationUs = 0;    // one frame at the stream's rate, in microseconds
    bool hasSound = false;
};

// What the queue has held, for the benches.
struct MovieQueueFigures {
    int64_t peakBytes = 0;      // the most picture bytes queued at once
    int64_t framesDropped = 0;  // pictures that were late by more than a frame and not shown
    int64_t framesShown = 0;
};

class MovieStream {
public:
    virtual ~MovieStream() = default;
    virtual const MovieInfo& info() const = 0;
    // Decodes the frames `first` to `end` - 1 (from the key frame at or before `first`, the
    // frames before it decoded and left out), dropping whatever was queued. Time 0 of the
    // range is frame `first`. Without sound, none is decoded (a run whose sound device
    // failed would never take it).
    virtual void play(int64_t first, int64_t end, bool withSound) = 0;
    // The picture to show at `timeUs` of the range, when one is due that was not taken
    // before: the earliest due one, unless it is late by more than a frame (then it is
    // dropped for the next). False: no new picture.
    virtual bool takeDueFrame(int64_t timeUs, MovieFrame& frame) = 0;
    // The range has been decoded, every picture taken and its time is over at `timeUs`.
    virtual bool finished(int64_t timeUs) = 0;
    // Up to `frames` frames of sound (44 100 Hz, two channels, 16 bits) in the order of the
    // range, from its start; the count given (fewer once the sound has ended or, without
    // waiting, when the thread is behind).
    virtual int32_t readSound(int16_t* samples, int32_t frames) = 0;
    virtual MovieQueueFigures figures() = 0;
};

class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;
    // The opened movie, or none with `error` saying why (not found, not a movie, no video
    // stream, no decoder for it, damaged at its start).
    virtual std::unique_ptr<MovieStream> open(const std::string& hostPath, std::string& error) = 0;
};

}  // namespace vela::platform
