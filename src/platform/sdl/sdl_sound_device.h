// The sound device on SDL2's audio output: one 44 100 Hz stereo 16-bit stream that SDL's
// audio thread pulls from the shared mixer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound_device.h"
#include "platform/sound_mixer.h"

namespace vela::platform {

class SdlSoundDevice final : public SoundDevice {
public:
    SdlSoundDevice() = default;
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    SoundResult open() override;
    SoundResult setPriorityLevel() override { return sound_result::kOk; }  // SDL's output is shared anyway
    SoundResult openPrimaryBuffer() override { return sound_result::kOk; }
    SoundResult setPrimaryFormat(const SoundFormat& format) override;
    void close() override;
    SoundResult createBuffer(const BufferDescription& description, std::unique_ptr<SoundBuffer>& buffer) override;
    std::unique_ptr<StreamTimer> makeStreamTimer() override;
    void setLineLevel(MixerLine line, int32_t volume, bool muted) override { mixer_.setLineLevel(line, volume, muted); }
    // The mixer the buffers and the music sources play through.
    SoundMixer& mixer() { return mixer_; }

private:
    static void fill(void* device, uint8_t* stream, int bytes);

    SoundMixer mixer_;
    uint32_t deviceId_ = 0;  // 0: not open
};

}  // namespace vela::platform
