/*
 * Polls the CD and MIDI devices for an end and routes it by device id to the player that owns it.
 */
#include "sound/media_notifications.h"

#include "sound/cd_playback.h"
#include "sound/midi_playback.h"

namespace vela {

void onMciNotify(Engine& engine, int32_t flags, int32_t device) {
    const MusicState& music = engine.sound.music;
    // Zero marks a closed device; without this test it would match a player that has nothing open.
    if (device == 0) return;
    if (device == music.cdDevice) {
        cdNotify(engine, flags);
    } else if (device == music.midiDevice) {
        midiNotify(engine, flags);
    }
}

void deliverMediaNotifications(Engine& engine) {
    if (engine.platform.cdAudio().takeEnd()) onMciNotify(engine, kNotifySuccessful, engine.sound.music.cdDevice);
    if (engine.platform.midi().takeEnd()) onMciNotify(engine, kNotifySuccessful, engine.sound.music.midiDevice);
}

}  // namespace vela
