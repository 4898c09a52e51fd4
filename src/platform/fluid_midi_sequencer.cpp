#include "platform/fluid_midi_sequencer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vela::platform {

namespace {

// How long the synthesiser of the pass before rings out beside a new one.
constexpr int32_t kRingingMs = 1500;
constexpr int32_t kRingingBlocks = kOutputRate * kRingingMs / 1000 / FluidMidiSequencer::kBlockFrames;

// The synthesiser's notes and warnings (a channel without a preset, an unknown controller)
// say nothing a player can act on; its errors still reach standard error.
void quietenSynthesiserLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    });
}

}  // namespace

FluidMidiSequencer::FluidMidiSequencer(SoundMixer& mixer) : mixer_(mixer) {
    quietenSynthesiserLog();
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", kOutputRate);
    // Samples are read from the SoundFont as presets are chosen: a General MIDI SoundFont
    // is large and a game's files use a few of its instruments.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    mixer_.addSource(*this, MixerLine::Midi);
}

FluidMidiSequencer::~FluidMidiSequencer() {
    mixer_.removeSource(*this);
    close();
    if (library_) delete_fluid_synth(library_);
    delete_fluid_settings(settings_);
}

int16_t FluidMidiSequencer::toSample(float value) {
    float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

void FluidMidiSequencer::setSoundFont(const std::string& hostPath) {
    std::lock_guard<std::mutex> guard(lock_);
    soundFontPath_ = hostPath;
}

bool FluidMidiSequencer::loadSoundFont() {
    std::string path = soundFontPath_.empty() ? kSystemSoundFont : soundFontPath_;
    if (soundFont_ && path == loadedPath_) return true;
    if (library_) delete_fluid_synth(library_);
    soundFont_ = nullptr;
    loadedPath_.clear();
    library_ = new_fluid_synth(settings_);
    if (!library_) return false;
    int id = fluid_synth_sfload(library_, path.c_str(), 0);
    if (id == FLUID_FAILED) {
        std::fprintf(stderr, "vela: the SoundFont %s cannot be loaded; MIDI music stays silent\n", path.c_str());
        return false;
    }
    soundFont_ = fluid_synth_get_sfont_by_id(library_, id);
    loadedPath_ = path;
    return soundFont_ != nullptr;
}

FluidMidiSequencer::Voice FluidMidiSequencer::makeVoice(int32_t fromTick) {
    Voice voice;
    voice.synth = new_fluid_synth(settings_);
    if (!voice.synth) return voice;
    fluid_synth_add_sfont(voice.synth, soundFont_);
    voice.player = new_fluid_player(voice.synth);
    // The seek goes first: the player takes one only before it has read the file.
    if (!voice.player || fluid_player_add_mem(voice.player, file_.data(), file_.size()) != FLUID_OK ||
        (fromTick > 0 && fluid_player_seek(voice.player, fromTick) != FLUID_OK) || fluid_player_play(voice.player) != FLUID_OK) {
        release(voice);
    }
    return voice;
}

void FluidMidiSequencer::release(Voice& voice) {
    if (voice.player) delete_fluid_player(voice.player);
    if (voice.synth) {
        // The SoundFont belongs to the library synthesiser: taken back before this one goes.
        fluid_synth_remove_sfont(voice.synth, soundFont_);
        delete_fluid_synth(voice.synth);
    }
    voice = Voice{};
}

bool FluidMidiSequencer::open(std::span<const uint8_t> file) {
    close();
    // Closed, nothing renders: the SoundFont is loaded and the file tried without holding up
    // the mixing thread.
    if (!loadSoundFont()) return false;
    file_.assign(file.begin(), file.end());
    // The synthesiser reads the file when it starts playing it: a trial start tells now
    // whether it takes the data at all.
    Voice trial = makeVoice(0);
    bool taken = trial.player != nullptr;
    if (taken) {
        float left[kBlockFrames], right[kBlockFrames];
        fluid_synth_write_float(trial.synth, kBlockFrames, left, 0, 1, right, 0, 1);
        taken = fluid_player_get_status(trial.player) == FLUID_PLAYER_PLAYING || fluid_player_get_total_ticks(trial.player) > 0;
    }
    release(trial);
    if (!taken) file_.clear();
    return taken;
}

bool FluidMidiSequencer::play(int32_t fromTick) {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_.empty() || !soundFont_) return false;
    Voice next = makeVoice(fromTick);
    if (!next.player) return false;
    release(ringing_);
    if (current_.synth) {
        fluid_synth_all_notes_off(current_.synth, -1);
        delete_fluid_player(current_.player);
        current_.player = nullptr;
        ringing_ = current_;
        ringingBlocksLeft_ = kRingingBlocks;
    }
    current_ = next;
    ended_ = false;
    endToTell_ = false;
    return true;
}

void FluidMidiSequencer::close() {
    std::lock_guard<std::mutex> guard(lock_);
    release(current_);
    release(ringing_);
    file_.clear();
    ended_ = false;
    endToTell_ = false;
    blockUsed_ = kBlockFrames;
}

bool FluidMidiSequencer::takeEnd() { return endToTell_.exchange(false); }

void FluidMidiSequencer::renderBlock() {
    float left[kBlockFrames], right[kBlockFrames];
    std::array<int32_t, 2 * kBlockFrames> sums{};
    for (Voice* voice : {&current_, &ringing_}) {
        if (!voice->synth) continue;
        fluid_synth_write_float(voice->synth, kBlockFrames, left, 0, 1, right, 0, 1);
        for (int32_t i = 0; i < kBlockFrames; ++i) {
            sums[2 * i] += toSample(left[i]);
            sums[2 * i + 1] += toSample(right[i]);
        }
    }
    for (size_t i = 0; i < sums.size(); ++i) block_[i] = static_cast<int16_t>(std::clamp(sums[i], -32768, 32767));
    if (ringing_.synth && --ringingBlocksLeft_ <= 0) release(ringing_);
    // The end of the file is its last event, not the end of the notes' release.
    if (current_.player && !ended_) {
        int total = fluid_player_get_total_ticks(current_.player);
        bool atEnd = fluid_player_get_status(current_.player) == FLUID_PLAYER_DONE ||
                     (total > 0 && fluid_player_get_current_tick(current_.player) >= total);
        if (atEnd) {
            ended_ = true;
            endToTell_ = true;
        }
    }
    blockUsed_ = 0;
}

void FluidMidiSequencer::render(int16_t* output, int32_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!current_.synth && !ringing_.synth && blockUsed_ == kBlockFrames) {
        std::fill(output, output + 2 * static_cast<size_t>(frames), int16_t{0});
        return;
    }
    int32_t done = 0;
    while (done < frames) {
        if (blockUsed_ == kBlockFrames) {
            if (!current_.synth && !ringing_.synth) {
                std::fill(output + 2 * done, output + 2 * static_cast<size_t>(frames), int16_t{0});
                return;
            }
            renderBlock();
        }
        int32_t run = std::min(frames - done, kBlockFrames - blockUsed_);
        std::copy_n(block_.begin() + 2 * blockUsed_, 2 * run, output + 2 * done);
        blockUsed_ += run;
        done += run;
    }
}

}  // namespace vela::platform
