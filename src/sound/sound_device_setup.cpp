/*
 * Brings the sound device up on demand, plays single clips on it and tears sound down. The first
 * sound to be played triggers the bring-up, and soundState, shared with the stream code, records
 * its outcome so that it is tried once. At the end the slots have to go before the device, because
 * stopping a stream does nothing unless soundState is ready.
 */
#include "sound/sound_device_setup.h"

#include <cstring>
#include <string>

#include "messages.h"
#include "sound/movie_player.h"
#include "sound/stream_playback.h"

namespace vela {

namespace {

// The clip buffer: 16-bit mono at 22 050 Hz, static, with volume and pan control.
constexpr uint32_t kClipBufferFlags = 0xC2;
// The 44100 is bytes per second: 22050 samples of 2 bytes each.
constexpr platform::SoundFormat kClipFormat{1, 1, 22050, 44100, 2, 16};

}  // namespace

void initSound(Engine& engine) {
    SoundState& sound = engine.sound;
    if (sound.soundState != kSoundUntried) return;
    // Marked failed before the first step, so each early return below leaves sound off and later
    // calls stop at the check above.
    sound.soundState = kSoundFailed;
    platform::SoundDevice& device = engine.platform.sound();
    if (platform::SoundResult result = device.open()) {
        reportSoundError(engine, result, msg(Msg::SoundInitNoCard));
        return;
    }
    if (platform::SoundResult result = device.setPriorityLevel()) {
        reportSoundError(engine, result, msg(Msg::SoundInitLevel));
        // From here on the device is open, so a failing step has to close it again.
        device.close();
        return;
    }
    if (platform::SoundResult result = device.openPrimaryBuffer()) {
        reportSoundError(engine, result, msg(Msg::SoundInitPrimary));
        device.close();
        return;
    }
    // The device then mixes to whatever format it keeps: sound stays on.
    if (platform::SoundResult result = device.setPrimaryFormat(platform::kOutputFormat)) {
        reportSoundError(engine, result, msg(Msg::SoundInitFormat));
    }
    sound.soundState = kSoundReady;
}

void reportSoundError(const Engine& engine, platform::SoundResult result, std::string_view message) {
    std::string text(message);
    text += platform::soundResultName(result);
    text += '\n';
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = "";
    request.buttons = platform::BoxButtons::Ok;
    request.icon = platform::BoxIcon::None;
    request.ownedByWindow = true;
    engine.platform.dialogs().messageBox(request);
}

// Nothing is reserved: the slot counts as free until a record is stored in it, so two calls in a
// row give the same index.
int32_t allocateSlot(const Engine& engine) {
    const auto& slots = engine.sound.slots;
    for (int32_t index = 0; index < kSoundSlotCount; ++index) {
        if (!slots[static_cast<size_t>(index)]) return index;
    }
    return -1;
}

void playClip(Engine& engine, std::span<const uint8_t> samples, uint32_t priority, int32_t volume, int32_t pan,
              bool loop) {
    SoundState& sound = engine.sound;
    if (sound.soundState == kSoundUntried) initSound(engine);
    if (sound.soundState != kSoundReady) return;
    // Dropped before the new buffer is made, so the old clip ends even when creating the new one
    // fails.
    sound.clip.reset();
    platform::BufferDescription description{kClipBufferFlags, static_cast<uint32_t>(samples.size()), kClipFormat};
    std::unique_ptr<platform::SoundBuffer> buffer;
    if (engine.platform.sound().createBuffer(description, buffer) != platform::sound_result::kOk) return;
    platform::BufferLock region;
    if (buffer->lock(0, description.bytes, region) == platform::sound_result::kOk) {
        std::memcpy(region.bytes.data(), samples.data(), samples.size());
        buffer->unlock(region);
    }
    buffer->setPan(pan);
    buffer->setVolume(volume);
    buffer->play(priority, loop);
    // Playback goes on after the return, so the buffer is kept here until the next clip or
    // releaseSound.
    sound.clip = std::move(buffer);
}

void releaseSoundSlots(Engine& engine) {
    for (std::unique_ptr<StreamRecord>& slot : engine.sound.slots) {
        if (!slot) continue;
        // Joins the streaming thread, which still uses the record, before the record is destroyed.
        releaseStream(engine, *slot);
        slot.reset();
    }
}

void releaseSound(Engine& engine) {
    SoundState& sound = engine.sound;
    if (sound.voice) {
        releaseStream(engine, *sound.voice);
        sound.voice.reset();
    }
    sound.clip.reset();
    closeMovie(engine);
    // After a failed start the device is already closed or never opened.
    if (sound.soundState == kSoundReady) engine.platform.sound().close();
    sound.soundState = kSoundUntried;
}

}  // namespace vela
