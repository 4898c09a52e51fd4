/*
 * Builds small MIDI files as byte strings and renders them with FluidSynth, giving the sound tests
 * both input and expected output. Events go through midiTrack, which encodes and frames them, then
 * standardMidi, which puts the file header in front; rmidWrapped can add a RIFF layer around that.
 * Sizes come ahead of the data they count, so midiTrack and rmidWrapped finish the body first.
 * MIDI sizes are big-endian and RIFF sizes little-endian, hence two writers.
 */
#include "midi_fixtures.h"

#include <fluidsynth.h>

#include "platform/fluid_midi_sequencer.h"

namespace vela::testing {

namespace {

// Collects 7-bit groups from the low end, then writes them in reverse with the top bit set on all
// but the last: 552 becomes 84 28. Zero still gives one byte, and 32 bits need at most five.
void putQuantity(std::string& out, uint32_t value) {
    uint8_t bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 0) {
        --count;
        out += static_cast<char>(bytes[count] | (count > 0 ? 0x80 : 0));
    }
}

void putBigEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putLittleEndian(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::vector<uint8_t> bytesOf(uint8_t a, uint8_t b, uint8_t c) { return {a, b, c}; }

}  // namespace

std::string midiTrack(const std::vector<MidiEvent>& events, uint32_t endDelta) {
    std::string body;
    for (const MidiEvent& event : events) {
        putQuantity(body, event.delta);
        body.append(event.bytes.begin(), event.bytes.end());
    }
    putQuantity(body, endDelta);
    body += "\xFF\x2F";
    // Appended as a char, because a string literal would end at its first zero byte.
    body += '\0';
    std::string chunk = "MTrk";
    putBigEndian(chunk, static_cast<uint32_t>(body.size()), 4);
    return chunk + body;
}

// Nothing is checked, so that tests can also build files to be refused, such as format 2 or no
// tracks.
std::string standardMidi(uint16_t format, uint16_t division, const std::vector<std::string>& tracks) {
    std::string file = "MThd";
    putBigEndian(file, 6, 4);
    putBigEndian(file, format, 2);
    putBigEndian(file, static_cast<uint32_t>(tracks.size()), 2);
    putBigEndian(file, division, 2);
    for (const std::string& track : tracks) file += track;
    return file;
}

std::string rmidWrapped(const std::string& smf) {
    std::string body = "RMID";
    body += "INFO";
    // The size leaves out the pad byte, which a reader has to skip by itself.
    putLittleEndian(body, 3);
    body += "abc";
    body += '\0';  // the pad byte of an odd-sized chunk
    body += "data";
    putLittleEndian(body, static_cast<uint32_t>(smf.size()));
    body += smf;
    std::string file = "RIFF";
    putLittleEndian(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string shortSong() {
    // Deltas add up: the chord of 60 and 64 starts at tick 0, 67 joins at 24, the chord ends at
    // 48, 72 replaces 67 at 72 and ends at 120.
    std::vector<MidiEvent> events = {
        {0, {0xC0, 0}},       {0, bytesOf(0x90, 60, 100)}, {0, bytesOf(0x90, 64, 100)},
        {24, bytesOf(0x90, 67, 90)}, {24, bytesOf(0x80, 60, 0)}, {0, {64, 0}},  // running status
        {24, bytesOf(0x80, 67, 0)},  {0, bytesOf(0x90, 72, 110)}, {48, bytesOf(0x80, 72, 0)},
    };
    // 120 ticks of notes (0.625 s), then silence up to 672 ticks (3.5 s).
    return standardMidi(0, 96, {midiTrack(events, 552)});
}

std::string denseSong(int32_t seconds) {
    constexpr uint16_t kDivision = 96;  // at 120 beats a minute: 192 ticks a second
    std::vector<std::string> tracks = {midiTrack({{0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}}})};
    for (uint8_t channel = 0; channel < 16; ++channel) {
        std::vector<MidiEvent> events = {{0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(channel * 8)}}};
        int32_t notes = seconds * 8;  // an eighth note each, four voices a channel
        for (int32_t n = 0; n < notes; ++n) {
            // Keys stay within MIDI's 0 to 127: at most 79 here, or 46 on the drum channel 9, and
            // the highest voice adds 12.
            uint8_t key = static_cast<uint8_t>(channel == 9 ? 35 + (n % 12) : 40 + (n * 7 + channel * 3) % 40);
            for (uint8_t voice = 0; voice < 4; ++voice) {
                events.push_back({0, bytesOf(static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key + voice * 4), 90)});
            }
            // Only the first note-off carries the delta; the other three follow at 0, so all four
            // voices end on the same tick.
            events.push_back({kDivision / 2, bytesOf(static_cast<uint8_t>(0x80 | channel), key, 0)});
            for (uint8_t voice = 1; voice < 4; ++voice) {
                events.push_back({0, bytesOf(static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key + voice * 4), 0)});
            }
        }
        tracks.push_back(midiTrack(events));
    }
    return standardMidi(1, kDivision, tracks);
}

const char* systemSoundFont() { return platform::kSystemSoundFont; }

std::vector<int16_t> synthesiserRendering(const std::string& smf, int32_t fromTick, int32_t frames) {
    using platform::FluidMidiSequencer;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, systemSoundFont(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, smf.data(), smf.size());
    if (fromTick > 0) fluid_player_seek(player, fromTick);
    fluid_player_play(player);
    std::vector<int16_t> samples;
    float left[FluidMidiSequencer::kBlockFrames], right[FluidMidiSequencer::kBlockFrames];
    // The player advances as the synthesiser renders, so whole blocks are pulled until there are
    // enough frames; the resize below cuts the surplus.
    while (static_cast<int32_t>(samples.size() / 2) < frames) {
        fluid_synth_write_float(synth, FluidMidiSequencer::kBlockFrames, left, 0, 1, right, 0, 1);
        for (int32_t i = 0; i < FluidMidiSequencer::kBlockFrames; ++i) {
            samples.push_back(FluidMidiSequencer::toSample(left[i]));
            samples.push_back(FluidMidiSequencer::toSample(right[i]));
        }
    }
    samples.resize(static_cast<size_t>(frames) * 2);
    // The player uses the synthesiser, which uses the settings, so they are deleted in the reverse
    // order of creation.
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return samples;
}

}  // namespace vela::testing
