// The mixer every sound device feeds its output from: the device's buffers, each in its own
// format, resampled to the output format (44 100 Hz stereo, 16 bits) and summed. A buffer
// playing at the output's own rate with full volume and centre pan reaches the output
// sample for sample unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound_device.h"

namespace vela::platform {

class MixerBuffer;

// A source the mixer pulls its samples from as it mixes (MIDI, CD audio), on the line it was
// added to. render runs on the mixing thread with the mixer's lock held: it must not call the
// mixer back.
class MixerSource {
public:
    virtual ~MixerSource() = default;
    // Writes the next `frames` output frames (interleaved left, right; silence when idle).
    virtual void render(int16_t* output, int32_t frames) = 0;
};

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

    // How many buffers are playing now.
    int32_t playingCount();

    // Sources are mixed until removed; a source is removed before it is destroyed.
    void addSource(MixerSource& source, MixerLine line);
    void removeSource(MixerSource& source);
    // Every line starts full and unmuted, which leaves the samples unchanged.
    void setLineLevel(MixerLine line, int32_t volume, bool muted);

private:
    friend class MixerBuffer;
    std::mutex lock_;
    std::vector<MixerBuffer*> buffers_;
    std::vector<int32_t> sums_;

    struct SourceEntry {
        MixerSource* source;
        MixerLine line;
    };
    void mixSources(int32_t frames);
    void applyLineGain(MixerLine line, int32_t* sums, size_t count) const;
    std::vector<SourceEntry> sources_;
    std::vector<int16_t> sourceBlock_;
    std::vector<int32_t> lineSums_;
    int32_t lineGains_[kMixerLineCount] = {kLineVolumeMax + 1, kLineVolumeMax + 1, kLineVolumeMax + 1,
                                           kLineVolumeMax + 1};  // 16.16: one more than the level's top is unity
};

}  // namespace vela::platform
