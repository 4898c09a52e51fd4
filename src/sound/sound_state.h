// What the sound subsystem keeps for the run: whether the device is up, the 32 numbered
// slots, the voice, the last one-shot clip, the movie, the music and the mixer lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/sound_device.h"
#include "sound/movie_state.h"
#include "sound/music_state.h"
#include "sound/stream_record.h"

namespace vela {

inline constexpr int32_t kSoundSlotCount = 32;

// soundState values.
inline constexpr int32_t kSoundUntried = 0;
inline constexpr int32_t kSoundReady = 1;
inline constexpr int32_t kSoundFailed = -1;  // no further attempts this run

// A line of the mixer as the game last set it.
struct MixerLineLevel {
    int32_t volume = platform::kLineVolumeMax;
    bool muted = false;
};

struct SoundState {
    int32_t soundState = kSoundUntried;
    std::array<std::unique_ptr<StreamRecord>, kSoundSlotCount> slots;
    std::unique_ptr<StreamRecord> voice;
    std::unique_ptr<platform::SoundBuffer> clip;
    MovieState movie;
    MusicState music;
    std::array<MixerLineLevel, platform::kMixerLineCount> mixerLines;
};

}  // namespace vela
