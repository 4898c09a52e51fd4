// The mixer every sound device feeds its output from: the device's buffers, each in its own
// format, resampled to the output format (44 100 Hz stereo, 16 bits) and summed. A buffer
// playing at the output's own rate with full volume and centre pan reaches the output
// sample for sample unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound_device.h"

namespace vela::platform {

class MixerBuffer;

class SoundMixer {
public:
    SoundMixer() = default;
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // A buffer of the description's size and format, zeroed, stopped, full volume, centre pan.
    SoundResult createBuffer(const BufferDescription& description, std::unique_ptr<SoundBuffer>& buffer);

    // Writes the next `frames` output frames (interleaved left, right) and moves the play
    // cursors of the playing buffers past what was mixed. Callable from any thread.
    void mix(int16_t* output, int32_t frames);

    // The player's own volume over everything the game plays, 0 to kFullPlayerVolume (the
    // mix unchanged). Callable from any thread; takes effect from the next mix.
    void setPlayerVolume(int32_t percent);

    // How many buffers are playing now.
    int32_t playingCount();

private:
    friend class MixerBuffer;
    std::mutex lock_;
    std::vector<MixerBuffer*> buffers_;
    std::vector<int32_t> sums_;
    std::atomic<int32_t> playerVolume_{kFullPlayerVolume};
};

}  // namespace vela::platform
