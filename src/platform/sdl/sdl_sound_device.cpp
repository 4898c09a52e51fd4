/*
 * Plays the game's sound by letting SDL's audio thread pull samples from mixer_ through fill. open
 * starts the stream and close ends it, with deviceId_ telling which state holds; buffers can be
 * created only in between.
 */
#include "platform/sdl/sdl_sound_device.h"

#include <SDL.h>

#include "platform/sound_timer.h"

namespace vela::platform {

namespace {

constexpr uint16_t kCallbackFrames = 1024;  // about 23 ms a call: small enough for prompt effects

}  // namespace

// Stops the callback before mixer_, which it reads, is destroyed.
SdlSoundDevice::~SdlSoundDevice() { close(); }

SoundResult SdlSoundDevice::open() {
    if (deviceId_ != 0) return sound_result::kOk;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return sound_result::kNoDriver;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<uint8_t>(kOutputChannels);
    wanted.samples = kCallbackFrames;
    wanted.callback = &SdlSoundDevice::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (deviceId_ == 0) {
        // Gives back the subsystem reference taken above, so a failed open can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return sound_result::kNoDriver;
    }
    // SDL opens devices paused; fill is first called after this.
    SDL_PauseAudioDevice(deviceId_, 0);
    return sound_result::kOk;
}

// Changes nothing: it only accepts the one format that the stream already has.
SoundResult SdlSoundDevice::setPrimaryFormat(const SoundFormat& format) {
    bool same = format.formatTag == kOutputFormat.formatTag && format.channels == kOutputFormat.channels &&
                format.samplesPerSecond == kOutputFormat.samplesPerSecond &&
                format.bitsPerSample == kOutputFormat.bitsPerSample;
    return same ? sound_result::kOk : sound_result::kBadFormat;
}

void SdlSoundDevice::close() {
    if (deviceId_ == 0) return;
    // Returns once the callback has finished, so fill no longer uses this object.
    SDL_CloseAudioDevice(deviceId_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceId_ = 0;
}

SoundResult SdlSoundDevice::createBuffer(const BufferDescription& description, std::unique_ptr<SoundBuffer>& buffer) {
    if (deviceId_ == 0) return sound_result::kUninitialized;
    return mixer_.createBuffer(description, buffer);
}

std::unique_ptr<StreamTimer> SdlSoundDevice::makeStreamTimer() { return std::make_unique<RealTimeStreamTimer>(); }

void SdlSoundDevice::fill(void* device, uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlSoundDevice*>(device);
    // SDL hands out its own buffer, aligned for its samples.
    self->mixer_.mix(reinterpret_cast<int16_t*>(stream), bytes / (kOutputChannels * 2));
}

}  // namespace vela::platform
