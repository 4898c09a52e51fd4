// What the engine reads of MIDI files itself: the file inside an RMID wrapper, the header
// checks, and the tick a time falls on.
#include <gtest/gtest.h>

#include <string>

#include "midi_fixtures.h"
#include "script_harness.h"
#include "sound/midi_file.h"

namespace vela::testing {
namespace {

// The span only points into text, so the string must outlive it; the tests pass strings held by
// their parameter.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

struct UnwrapCase {
    const char* name;
    std::string file;
    bool playable;
    size_t smfOffset;  // where the standard MIDI file starts inside
};

class MidiUnwrap : public ::testing::TestWithParam<UnwrapCase> {};

TEST_P(MidiUnwrap, FindsTheStandardMidiFile) {
    const UnwrapCase& c = GetParam();
    std::optional<std::span<const uint8_t>> smf = standardMidiFile(bytesOf(c.file));
    ASSERT_EQ(smf.has_value(), c.playable);
    if (!c.playable) return;
    // Comparing addresses, not contents, shows that the result is a view into the caller's buffer
    // and not a copy.
    EXPECT_EQ(smf->data(), bytesOf(c.file).data() + c.smfOffset);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(smf->data()), 4), "MThd");
}

std::string withByte(std::string text, size_t at, char value) {
    text[at] = value;
    return text;
}

const std::string kSong = shortSong();
// Built from kSong, so it must stay below it: globals in one source file are initialised from top
// to bottom.
const std::string kWrapped = rmidWrapped(kSong);

// Offset 32 is 12 bytes up to the form type, 12 of the INFO chunk with its pad byte, and 8 of the
// data chunk's header. So a cut at 24 stops just before "data", and a cut at 60 leaves 28 bytes of
// a longer song.
INSTANTIATE_TEST_SUITE_P(
    Files, MidiUnwrap,
    ::testing::Values(UnwrapCase{"plain", kSong, true, 0},
                      UnwrapCase{"rmid_behind_an_odd_chunk", kWrapped, true, 32},
                      UnwrapCase{"format_1", standardMidi(1, 96, {midiTrack({}), midiTrack({})}), true, 0},
                      UnwrapCase{"format_2", standardMidi(2, 96, {midiTrack({})}), false, 0},
                      UnwrapCase{"no_track", standardMidi(0, 96, {}), false, 0},
                      UnwrapCase{"division_0", standardMidi(0, 0, {midiTrack({})}), false, 0},
                      UnwrapCase{"header_cut_short", kSong.substr(0, 12), false, 0},
                      UnwrapCase{"rmid_data_past_the_end", kWrapped.substr(0, 60), false, 0},
                      UnwrapCase{"riff_of_another_form", withByte(kWrapped, 8, 'X'), false, 0},
                      UnwrapCase{"rmid_without_data", kWrapped.substr(0, 24), false, 0},
                      UnwrapCase{"not_midi", std::string("ID3\x03 music"), false, 0},
                      UnwrapCase{"empty", std::string(), false, 0}),
    CaseName());

struct TickCase {
    const char* name;
    std::string smf;
    int32_t ms;
    int32_t tick;
};

class MidiTickAtMs : public ::testing::TestWithParam<TickCase> {};

TEST_P(MidiTickAtMs, FollowsTheTempoChanges) {
    EXPECT_EQ(midiTickAtMs(bytesOf(GetParam().smf), GetParam().ms), GetParam().tick);
}

// A set-tempo meta event, with the microseconds a quarter note in three bytes, high byte first:
// 250000 (0x03D090) becomes 03 D0 90. Higher bits are dropped by the casts.
MidiEvent tempo(uint32_t delta, uint32_t microseconds) {
    return {delta, {0xFF, 0x51, 3, static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                    static_cast<uint8_t>(microseconds)}};
}

// Ticks round down. At the default tempo a tick lasts 5.21 ms, so 16 ms is 3.07 ticks, hence 3; at
// 250000 us it is 6.14, hence 6; with 480 ticks in 400 ms it is 19.2, hence 19. In the broken
// track 0x40 is a data byte without a status, and the tempo behind it must not count: it would
// make the answer 2.
INSTANTIATE_TEST_SUITE_P(
    Files, MidiTickAtMs,
    ::testing::Values(
        // 120 beats a minute until told otherwise: 96 ticks take 500 ms.
        TickCase{"default_tempo", shortSong(), 16, 3}, TickCase{"default_tempo_one_second", shortSong(), 1000, 192},
        TickCase{"tempo_at_the_start", standardMidi(0, 96, {midiTrack({tempo(0, 250000)})}), 16, 6},
        // 2 ticks at 500 000 us (10.4 ms), then 5.6 ms at 1 000 000 us a quarter: still tick 2.
        TickCase{"tempo_change_before", standardMidi(0, 96, {midiTrack({tempo(2, 1000000)})}), 16, 2},
        TickCase{"tempo_change_after", standardMidi(0, 96, {midiTrack({tempo(50, 1000000)})}), 16, 3},
        // A tempo track beside a note track, in format 1.
        TickCase{"tempo_in_another_track",
                 standardMidi(1, 480, {midiTrack({{0, {0x90, 60, 1}}, {10, {0x80, 60, 0}}}), midiTrack({tempo(0, 400000)})}),
                 16, 19},
        // Time code: 25 frames of 40 ticks, 1000 ticks a second.
        TickCase{"time_code", standardMidi(0, 0xE728, {midiTrack({})}), 16, 16},
        TickCase{"broken_track_keeps_what_came_before",
                 standardMidi(0, 96, {midiTrack({tempo(0, 250000), {0, {0x40}}, tempo(1, 1000000)})}), 16, 6},
        TickCase{"not_a_file", std::string("garbage"), 16, 0}),
    CaseName());

}  // namespace
}  // namespace vela::testing
