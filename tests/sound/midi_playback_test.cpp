// MIDI music through the engine's mixer: what plays equals the synthesiser's own offline
// rendering, a looping file starts again 16 ms in, the switch stops and restarts the music,
// and a file that cannot be played turns the switch off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "midi_fixtures.h"
#include "platform/fluid_midi_sequencer.h"
#include "shell/window.h"
#include "sound/media_notifications.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

constexpr int32_t kBlock = platform::FluidMidiSequencer::kBlockFrames;

class MidiPlayback : public SoundTest {
protected:
    int64_t runToEnd(int32_t limitMs) {
        return runUntil([this] { return h.platform.midi().takeEnd(); }, limitMs);
    }
    static bool silent(const std::vector<int16_t>& samples) {
        return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
    }
    int32_t midiSwitch() { return h.engine.shell.midiSwitch; }
};

TEST_F(MidiPlayback, MatchesTheSynthesiserRenderingTheFileOffline) {
    addFile("song.mid", shortSong());
    addFile("wrapped.mid", rmidWrapped(shortSong()));
    // The synthesiser's own program renders the file, as fast as it can, with the same SoundFont.
    std::string peerOut = (h.gameFolder / "peer.raw").string();
    std::string command = "fluidsynth -q -n -i -r 44100 -T raw -O float -E little -F '" + peerOut + "' '" +
                          systemSoundFont() + "' '" + (h.gameFolder / "song.mid").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream raw(peerOut, std::ios::binary);
    std::vector<float> peer;
    for (float value; raw.read(reinterpret_cast<char*>(&value), sizeof value);) peer.push_back(value);
    ASSERT_GT(peer.size(), 2u * 44100);

    for (const char* name : {"song", "wrapped"}) {
        SCOPED_TRACE(name);
        size_t start = mixedFrames();
        script(std::string("str \"") + name + "\"\nint 0\ncmd midiplay");
        ASSERT_NE(h.engine.sound.music.midiDevice, 0);
        int64_t end = runToEnd(5000);
        ASSERT_GT(end, 0);
        // The file's last event is at 3.5 s: it ends in the block that passes it.
        EXPECT_NEAR(static_cast<double>(end - static_cast<int64_t>(start)), 3.5 * 44100, 44100 * 0.011);
        size_t frames = std::min(static_cast<size_t>(end) - start, peer.size() / 2);
        std::vector<int16_t> expected(2 * frames);
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = platform::FluidMidiSequencer::toSample(peer[i]);
        std::vector<int16_t> played = mixFrom(start, frames);
        EXPECT_FALSE(silent(played));
        EXPECT_EQ(played, expected);
        pumpMessages(h.engine);
        script("cmd midistop");
        advance(20);
    }
}

TEST_F(MidiPlayback, ALoopingFileStartsAgainSixteenMillisecondsIn) {
    addFile("song.mid", shortSong());
    size_t start = mixedFrames();
    script("str \"song\"\nint 1\ncmd midiplay");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        int64_t end = runToEnd(5000);
        ASSERT_GT(end, 0);
        // The window procedure's notification plays the file again from 16 ms (tick 3), in
        // the synthesiser's next block.
        onMciNotify(h.engine, kNotifySuccessful, h.engine.sound.music.midiDevice);
        ASSERT_NE(h.engine.sound.music.midiDevice, 0);
        size_t restart = start + (static_cast<size_t>(end) - start + kBlock - 1) / kBlock * kBlock;
        advance(1200);
        size_t frames = 44100;
        EXPECT_EQ(mixFrom(restart, frames), synthesiserRendering(shortSong(), 3, static_cast<int32_t>(frames)));
        // Not the file from its start: the chord at 0 ms is left out.
        EXPECT_NE(mixFrom(restart, frames), synthesiserRendering(shortSong(), 0, static_cast<int32_t>(frames)));
    }
}

TEST_F(MidiPlayback, AFileThatDoesNotLoopClosesAtItsEnd) {
    addFile("song.mid", shortSong());
    script("str \"song\"\nint 0\ncmd midiplay");
    ASSERT_GT(runToEnd(5000), 0);
    onMciNotify(h.engine, kNotifySuccessful, h.engine.sound.music.midiDevice);
    EXPECT_EQ(h.engine.sound.music.midiDevice, 0);
    EXPECT_EQ(h.engine.sound.music.midiCurrent, 1);  // still current: midisw can start it again
    size_t closed = mixedFrames();
    advance(100);
    EXPECT_TRUE(silent(mixFrom(closed, mixedFrames() - closed)));
}

// midisw 0 stops the music; midisw 1 starts the same file from its beginning with its loop
// flag. A midiplay while the switch is off remembers the file for midisw 1.
struct SwitchCase {
    const char* name;
    const char* lines;  // run once song.mid is in the folder
    int32_t loopAfterwards;
};

class MidiSwitch : public MidiPlayback, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MidiSwitch, StartsTheSameFileFromItsBeginning) {
    addFile("song.mid", shortSong());
    script(GetParam().lines);
    EXPECT_EQ(h.engine.sound.music.midiDevice, 0);
    size_t off = mixedFrames();
    advance(300);
    EXPECT_TRUE(silent(mixFrom(off, mixedFrames() - off)));

    ScriptTask& task = script("int 1\ncmd midisw");
    EXPECT_EQ(topInt(task), 1);
    EXPECT_NE(h.engine.sound.music.midiDevice, 0);
    EXPECT_EQ(h.engine.sound.music.midiLoop, GetParam().loopAfterwards);
    size_t on = mixedFrames();
    advance(1100);
    EXPECT_EQ(mixFrom(on, 44100), synthesiserRendering(shortSong(), 0, 44100));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidiSwitch,
    ::testing::Values(SwitchCase{"switched_off_while_playing", "str \"song\"\nint 1\ncmd midiplay\nint 0\ncmd midisw", 1},
                      SwitchCase{"played_while_switched_off", "int 0\ncmd midisw\nstr \"song\"\nint 0\ncmd midiplay", 0}),
    CaseName());

TEST_F(MidiPlayback, TheSwitchAnswersItsStateAndIgnoresOtherValues) {
    EXPECT_EQ(topInt(script("int 7\ncmd midisw")), 1);
    EXPECT_EQ(topInt(script("int 0\ncmd midisw")), 0);
    EXPECT_EQ(topInt(script("int -1\ncmd midisw")), 0);
    EXPECT_EQ(topInt(script("int 1\ncmd midisw")), 1);  // nothing current: nothing plays
    EXPECT_EQ(h.engine.sound.music.midiDevice, 0);
}

// A file that cannot be read or played turns MIDI music off, silently; a missing one is
// only not played.
struct BadFileCase {
    const char* name;
    std::string bytes;  // written as bad.mid; empty: a folder of that name
    int32_t switchAfterwards;
};

class MidiBadFile : public MidiPlayback, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(MidiBadFile, TurnsTheSwitchOffWithoutAWord) {
    if (GetParam().bytes.empty()) {
        std::filesystem::create_directory(h.gameFolder / "bad.mid");
    } else {
        addFile("bad.mid", GetParam().bytes);
    }
    script("str \"bad\"\nint 1\ncmd midiplay");
    EXPECT_EQ(midiSwitch(), GetParam().switchAfterwards);
    EXPECT_EQ(h.engine.sound.music.midiDevice, 0);
    EXPECT_TRUE(h.boxes().empty());
    advance(100);
    EXPECT_TRUE(silent(mix()));
    EXPECT_EQ(topInt(script("int 2\ncmd midisw")), GetParam().switchAfterwards);
}

std::string songWithTrackBytes(const std::string& bytes) {
    std::string track = "MTrk";
    track += std::string("\0\0\0", 3) + static_cast<char>(bytes.size()) + bytes;
    return standardMidi(0, 96, {track});
}

INSTANTIATE_TEST_SUITE_P(
    Files, MidiBadFile,
    ::testing::Values(BadFileCase{"not_midi", "this is no music", 0},
                      BadFileCase{"header_only", shortSong().substr(0, 14), 0},
                      BadFileCase{"track_cut_short", shortSong().substr(0, 30), 0},
                      BadFileCase{"track_of_garbage", songWithTrackBytes(std::string("\x00\xF5\xFF\xFF\xFF\xFF\x7F", 7)), 0},
                      BadFileCase{"format_2", standardMidi(2, 96, {midiTrack({})}), 0},
                      BadFileCase{"a_folder", "", 1}),
    CaseName());

}  // namespace
}  // namespace vela::testing
