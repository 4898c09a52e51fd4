// The movie's sound in the engine's mix: a looping buffer of the device's output format that
// a thread of its own keeps filled from the movie's decoded sound, a few segments ahead of
// what is heard. Sound the decoder has not given in time is heard as silence and then left
// out, so the sound keeps to the movie's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/movie_decoder.h"
#include "platform/sound_device.h"

namespace vela {

inline constexpr uint32_t kMovieSoundSegmentFrames = 2205;  // 50 ms at 44 100 Hz
inline constexpr uint32_t kMovieSoundSegments = 4;  // at most 200 ms read ahead
inline constexpr int32_t kMovieSoundPollMs = 20;

class MovieSound {
public:
    // Starts playing the stream's sound from the start of its range at `volume`; nothing
    // plays (and the object is inert) when the device refuses the buffer.
    MovieSound(platform::SoundDevice& device, platform::MovieStream& stream, int32_t volume);
    ~MovieSound();  // stops the thread and the buffer
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    void setVolume(int32_t volume);

private:
    void run();
    void fillSegment(uint32_t segment);

    platform::MovieStream& stream_;
    std::unique_ptr<platform::SoundBuffer> buffer_;
    std::unique_ptr<platform::StreamTimer> timer_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    int64_t owed_ = 0;  // frames heard as silence that the decoder still has to give
};

}  // namespace vela
