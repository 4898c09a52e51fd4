/*
 * Opens a MIDI file on the platform's sequencer, plays it, and restarts or closes it when it ends.
 * midiOpenPlay stores the path and the loop flag in the shared music state, from which midiResume
 * opens the file again and midiNotify decides on a repeat. A non-zero midiDevice marks an open
 * device. Messages are pumped between the steps, so window events may be handled before a call
 * returns.
 */
#include "sound/midi_playback.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "shell/window.h"
#include "sound/midi_file.h"
#include "sound/sound_device_setup.h"

namespace vela {

namespace {

constexpr int32_t kLoopRestartMs = 16;  // where a looping file starts again
constexpr uintmax_t kMidiFileBytesMax = 16u << 20;  // far beyond any song; keeps a hostile file out of memory

std::optional<std::vector<uint8_t>> readMidiFile(const std::string& hostPath) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(hostPath, error);
    // The size is checked before a buffer of that size is allocated.
    if (error || size > kMidiFileBytesMax) return std::nullopt;
    std::ifstream file(hostPath, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return bytes;
}

// Opening the sequencer with the file: read, unwrapped, handed to the synthesiser.
bool openSequencer(Engine& engine, const std::string& hostPath) {
    initSound(engine);
    if (engine.sound.soundState != kSoundReady) return false;  // the music plays through the device's mixer
    std::optional<std::vector<uint8_t>> bytes = readMidiFile(hostPath);
    if (!bytes) return false;
    std::optional<std::span<const uint8_t>> smf = standardMidiFile(*bytes);
    if (!smf || !engine.platform.midi().open(*smf)) return false;
    // Worked out now because the file's bytes are gone once this function returns.
    engine.sound.music.midiRestartTick = midiTickAtMs(*smf, kLoopRestartMs);
    return true;
}

}  // namespace

int32_t midiOpenPlay(Engine& engine, const std::string& hostPath, int32_t loop) {
    MusicState& music = engine.sound.music;
    music.midiPath = hostPath;
    if (engine.shell.midiSwitch == 0) return 0;
    music.midiLoop = loop;
    if (!openSequencer(engine, hostPath)) {
        pumpMessages(engine);
        engine.shell.midiSwitch = 0;
        return 0;
    }
    pumpMessages(engine);
    // The counter is shared with the CD player, so the two get different ids and onMciNotify can
    // tell them apart.
    music.midiDevice = ++music.lastDeviceId;
    if (!engine.platform.midi().play(0)) {
        engine.platform.midi().close();
        pumpMessages(engine);
        music.midiDevice = 0;
        // With no current file, midiResume does nothing.
        music.midiCurrent = 0;
        pumpMessages(engine);
        engine.shell.midiSwitch = 0;
        return 0;
    }
    pumpMessages(engine);
    return music.midiDevice;
}

void midiClose(Engine& engine) {
    MusicState& music = engine.sound.music;
    if (music.midiDevice == 0) return;
    engine.platform.midi().close();
    music.midiDevice = 0;
    pumpMessages(engine);
}

void midiResume(Engine& engine) {
    const MusicState& music = engine.sound.music;
    if (music.midiCurrent != 0) midiOpenPlay(engine, music.midiPath, music.midiLoop);
}

void midiNotify(Engine& engine, int32_t flags) {
    const MusicState& music = engine.sound.music;
    // The restart is tried only when the first two tests hold; if it fails, the device is closed
    // as after a normal end.
    bool again = flags == kNotifySuccessful && music.midiLoop == 1 && engine.platform.midi().play(music.midiRestartTick);
    if (!again) midiClose(engine);
}

}  // namespace vela
