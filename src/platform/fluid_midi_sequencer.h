// The MIDI sequencer on FluidSynth: every play gets a synthesiser of its own, so that the
// same file played from the same place always gives the same samples, and the one before
// it rings out for a moment instead of being cut. The SoundFont is loaded once, at the first
// open, and shared by them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <fluidsynth/types.h>

#include "platform/midi_sequencer.h"
#include "platform/sound_mixer.h"

namespace vela::platform {

// The General MIDI SoundFont Debian ships, when the synthesiser names none of its own.
inline constexpr const char* kSystemSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

class FluidMidiSequencer final : public MidiSequencer, public MixerSource {
public:
    explicit FluidMidiSequencer(SoundMixer& mixer);
    ~FluidMidiSequencer() override;
    FluidMidiSequencer(const FluidMidiSequencer&) = delete;
    FluidMidiSequencer& operator=(const FluidMidiSequencer&) = delete;

    void setSoundFont(const std::string& hostPath) override;
    bool open(std::span<const uint8_t> file) override;
    bool play(int32_t fromTick) override;
    void close() override;
    bool takeEnd() override;

    void render(int16_t* output, int32_t frames) override;

    // The frames rendered at a time: a whole number of the synthesiser's own blocks of 64, so
    // that a fresh synthesiser starts on its block grid; long enough that the calls cost little,
    // short enough (11.6 ms) that a loop's restart waits no longer than that for the next one.
    static constexpr int32_t kBlockFrames = 512;
    // The float-to-16-bit conversion of the output (round to nearest, clamped).
    static int16_t toSample(float value);

private:
    struct Voice {  // one synthesiser and the player of its file
        fluid_synth_t* synth = nullptr;
        fluid_player_t* player = nullptr;
    };
    bool loadSoundFont();  // only while nothing plays
    Voice makeVoice(int32_t fromTick);
    void release(Voice& voice);
    void renderBlock();  // the next block into block_; lock_ held

    SoundMixer& mixer_;
    std::mutex lock_;
    std::string soundFontPath_;
    std::string loadedPath_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* library_ = nullptr;  // holds the loaded SoundFont; never plays
    fluid_sfont_t* soundFont_ = nullptr;
    std::vector<uint8_t> file_;
    Voice current_;
    Voice ringing_;
    int32_t ringingBlocksLeft_ = 0;
    bool ended_ = false;
    std::atomic<bool> endToTell_{false};
    std::array<int16_t, 2 * kBlockFrames> block_{};
    int32_t blockUsed_ = kBlockFrames;  // frames of block_ already handed out
};

}  // namespace vela::platform
