// CD audio: a track plays alone and loops alone, the last track plays to the end of the disc,
// from a BIN/CUE image (exactly the track's samples) and from ripped tracks.
#include <gtest/gtest.h>

#include <cstring>

#include "cd_fixtures.h"
#include "midi_fixtures.h"
#include "shell/window.h"
#include "sound/media_notifications.h"
#include "sound/ripped_tracks.h"
#include "sound_fixtures.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

// The values must agree with each other: 2 channels of 16 bits make 4 bytes a frame, and 44100
// frames a second make 176400 bytes.
constexpr platform::SoundFormat kStereo16{1, 2, 44100, 176400, 4, 16};

// Drives CD music through script commands and watches the device of the harness platform. Reaching
// a track's end does not by itself tell the engine; a test that wants the engine to react passes
// the notification on.
class CdPlayback : public SoundTest {
protected:
    // Gives the mixed-frame position at which the device reported its end, on the same scale as
    // mixedFrames(), or -1 when the limit passes without one.
    int64_t runToEnd(int32_t limitMs) {
        return runUntil([this] { return h.platform.cdAudio().takeEnd(); }, limitMs);
    }
    void cdplay(int32_t track, int32_t loop) {
        script("int " + std::to_string(track) + "\nint " + std::to_string(loop) + "\ncmd cdplay");
    }
    const MusicState& music() { return h.engine.sound.music; }
};

// What one cdplay plays, and what the device does at its end.
struct TrackCase {
    const char* name;
    const char* sheetName;  // the sheet names its BIN "sheetName.BIN": other letter case than on disk
    int32_t track;
    int32_t loop;
};

class CdImageTrack : public CdPlayback, public ::testing::WithParamInterface<TrackCase> {};

// Each case plays from a disc of three audio tracks, 3, 2 and 4 sectors long. Track 3 is therefore
// 2 × 588 = 1176 frames, with track 2 before it and track 4 after it to reveal a wrong start or
// end. A looping case goes through the check twice, a single play returns after the first pass.
TEST_P(CdImageTrack, PlaysExactlyTheTrackAlone) {
    const TrackCase& c = GetParam();
    TestDisc disc = makeTestDisc(h.gameFolder, c.sheetName, std::string(c.sheetName) + ".BIN", {3, 2, 4});
    h.engine.shell.discImage = disc.cueSheet.string();
    // Taken before the command, because the track must begin at exactly this mixed frame.
    size_t start = mixedFrames();
    cdplay(c.track, c.loop);
    ASSERT_NE(music().cdDevice, 0);
    // The data track counts too: 1 + 3.
    EXPECT_EQ(music().cdTrackCount, 4);
    // The list of audio starts at track 2, so track 4 is entry 2.
    const std::vector<int16_t>& track = disc.audio[static_cast<size_t>(c.track - 2)];
    size_t frames = track.size() / 2;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        int64_t end = runToEnd(1000);
        ASSERT_GT(end, 0);
        EXPECT_EQ(mixFrom(start, frames), track);
        // Nothing of the next track follows.
        std::vector<int16_t> after = mixFrom(start + frames, static_cast<size_t>(end) - start - frames);
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t s) { return s == 0; }));
        // The test stands in for the window's message here: the engine closes the device or starts
        // the loop again only on this call, so the device state is checked after it.
        onMciNotify(h.engine, kNotifySuccessful, music().cdDevice);
        if (c.loop == 0) {
            EXPECT_EQ(music().cdDevice, 0);
            return;
        }
        EXPECT_NE(music().cdDevice, 0);
        // The second pass begins where the notification restarted the track, not where the first
        // pass ended its samples.
        start = mixedFrames();
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, CdImageTrack,
                         ::testing::Values(TrackCase{"first_audio_track_once", "disc", 2, 0},
                                           TrackCase{"middle_track_looping", "Game", 3, 1},
                                           TrackCase{"last_track_to_the_end", "Game", 4, 0},
                                           TrackCase{"last_track_looping", "disc", 4, 1}),
                         CaseName());

TEST_F(CdPlayback, TheDataTrackAndTracksBeyondTheDiscPlayNothing) {
    TestDisc disc = makeTestDisc(h.gameFolder, "disc", "disc.bin", {2});
    h.engine.shell.discImage = disc.cueSheet.string();
    // The disc holds tracks 1 and 2, so 1 is data, 3 is just past the end, and 0 and -1 are no
    // track numbers. Looping is asked for, yet no end may be reported.
    for (int32_t track : {1, 3, 0, -1}) {
        SCOPED_TRACE(track);
        cdplay(track, 1);
        EXPECT_EQ(runToEnd(100), -1);
    }
    // Checks everything mixed since the test began, so a short burst from one of the four attempts
    // would show.
    EXPECT_TRUE(std::all_of(mix().begin(), mix().end(), [](int16_t s) { return s == 0; }));
    script("cmd cdstop");
    EXPECT_EQ(music().cdDevice, 0);
}

// Goes through no image set, a sheet that does not exist and a sheet that cannot be used. Each
// leaves the device closed, and the player sees no message box.
TEST_F(CdPlayback, WithoutADiscNothingOpens) {
    cdplay(2, 0);
    EXPECT_EQ(music().cdDevice, 0);
    h.engine.shell.discImage = (h.gameFolder / "missing.cue").string();
    cdplay(2, 0);
    EXPECT_EQ(music().cdDevice, 0);
    addFile("broken.cue", "TRACK 01 AUDIO\n");  // no FILE line
    h.engine.shell.discImage = (h.gameFolder / "broken.cue").string();
    cdplay(2, 0);
    EXPECT_EQ(music().cdDevice, 0);
    EXPECT_TRUE(h.boxes().empty());
}

// The two files differ in letter case and leave a gap at track 3, so the test covers name
// matching, the track count and a missing track at once.
TEST_F(CdPlayback, RippedTracksPlayWhereNoDiscIs) {
    std::filesystem::create_directory(h.gameFolder / "CD");
    std::vector<uint8_t> second = indexedStereoSamples(3000);
    std::vector<uint8_t> fourth = indexedStereoSamples(5000);
    std::ofstream(h.gameFolder / "CD" / "Track02.wav", std::ios::binary) << makeWav(kStereo16, second);
    std::ofstream(h.gameFolder / "CD" / "track04.WAV", std::ios::binary) << makeWav(kStereo16, fourth);
    size_t start = mixedFrames();
    cdplay(2, 0);
    ASSERT_NE(music().cdDevice, 0);
    EXPECT_EQ(music().cdTrackCount, 4);  // the highest track present
    ASSERT_GT(runToEnd(1000), 0);
    // The fixture gives bytes: 3000 stereo frames are 12000 bytes, or 6000 samples.
    std::vector<int16_t> expected(second.size() / 2);
    std::memcpy(expected.data(), second.data(), second.size());
    EXPECT_EQ(mixFrom(start, 3000), expected);
    cdplay(3, 0);  // no file: nothing plays
    EXPECT_EQ(runToEnd(100), -1);
    // Taken again because the attempt at track 3 let time pass, and silence was mixed meanwhile.
    start = mixedFrames();
    cdplay(4, 1);
    ASSERT_GT(runToEnd(1000), 0);
    expected.resize(fourth.size() / 2);
    std::memcpy(expected.data(), fourth.data(), fourth.size());
    EXPECT_EQ(mixFrom(start, 5000), expected);
}

// The window's destruction closes the MIDI and CD devices before it releases the rest.
TEST_F(CdPlayback, TheWindowsDestructionClosesTheMusic) {
    // 200 sectors last about 2.7 seconds, so the track is still playing when the window goes after
    // 100 ms.
    TestDisc disc = makeTestDisc(h.gameFolder, "disc", "disc.bin", {200});
    h.engine.shell.discImage = disc.cueSheet.string();
    addFile("song.mid", shortSong());
    script("int 2\nint 1\ncmd cdplay\nstr \"song\"\nint 1\ncmd midiplay");
    ASSERT_NE(music().cdDevice, 0);
    ASSERT_NE(music().midiDevice, 0);
    advance(100);
    releaseEverything(h.engine);
    EXPECT_EQ(music().cdDevice, 0);
    EXPECT_EQ(music().midiDevice, 0);
    // Measured after the release, so only sound mixed once the devices are closed is judged.
    size_t closed = mixedFrames();
    advance(100);
    std::vector<int16_t> after = mixFrom(closed, mixedFrames() - closed);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t s) { return s == 0; }));
}

struct NameCase {
    const char* name;
    const char* fileName;
    int32_t track;
};

// A name counts only as a whole: "track", exactly two digits and a known extension, in any letter
// case. The result 0 means no ripped track, and track01 gives it as well, since track 1 is the
// data track.
class RippedTrackName : public ::testing::TestWithParam<NameCase> {};

TEST_P(RippedTrackName, GivesItsTrack) { EXPECT_EQ(rippedTrackNumber(GetParam().fileName), GetParam().track); }

INSTANTIATE_TEST_SUITE_P(Names, RippedTrackName,
                         ::testing::Values(NameCase{"ogg", "track02.ogg", 2}, NameCase{"flac_upper", "TRACK13.FLAC", 13},
                                           NameCase{"wav_mixed", "Track99.Wav", 99}, NameCase{"data_track", "track01.wav", 0},
                                           NameCase{"one_digit", "track2.ogg", 0}, NameCase{"three_digits", "track002.ogg", 0},
                                           NameCase{"other_extension", "track02.mp3", 0},
                                           NameCase{"extension_cut", "track02.og", 0}, NameCase{"double_extension", "track02.ogg.txt", 0},
                                           NameCase{"other_name", "song02.ogg", 0}, NameCase{"empty", "", 0}),
                         CaseName());

}  // namespace
}  // namespace vela::testing
