// The demo's music piece, played as the game plays it: the theme loops until S switches MIDI
// music off, S again starts it from its beginning, C plays the disc's track 2 (the MIDI
// music stopping) and C again track 3, and at its end everything is closed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cd_fixtures.h"
#include "shell/input_replay.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

std::string sourceFile(const std::string& relative) {
    std::ifstream source(std::string(VELA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << source.rdbuf();
    return text.str();
}

TEST(MusicDemo, SwitchesTheMidiMusicAndPlaysTheDiscTracks) {
    SoundEngine run;
    run.addFile("theme.mid", sourceFile("demo/music/theme.mid"));
    TestDisc disc = makeTestDisc(run.h.gameFolder, "demo", "demo.bin", {600, 300});
    run.h.engine.shell.discImage = disc.cueSheet.string();
    run.h.addScript("music_demo", sourceFile("demo/scripts/music_demo.s"));
    run.h.addScript("corvaHDtrial",
                    ".var music_done 103\n"
                    "var music_done\ncmd global\nvar music_done\nint 0\nop =\nop ;\n"
                    "var t\nstr \"music_demo\"\ncmd task\nop =\nop ;\n"
                    "again: lab done\nvar music_done\nint 1\nop !=\ncmd ifgoto\n"
                    "int 10\ncmd wait\nlab again\ncmd goto\n"
                    "done: cmd end\n");
    std::string reason;
    ASSERT_TRUE(parseInputReplay("2000 key s press\n4000 key s press\n6000 key c press\n16000 key c press\n",
                                 run.h.engine.shell.replay, reason))
        << reason;
    run.h.playGame(40000);

    EXPECT_EQ(run.h.boxes().size(), 0u);
    EXPECT_EQ(run.h.engine.sound.music.midiDevice, 0);
    EXPECT_EQ(run.h.engine.sound.music.cdDevice, 0);
    EXPECT_EQ(run.h.engine.shell.midiSwitch, 1);
    EXPECT_EQ(run.h.platform.headlessWindow().caption, "vela demo");
    auto energy = [&](double fromSecond, double toSecond) {
        int64_t sum = 0;
        for (auto i = static_cast<size_t>(fromSecond * 44100); i < static_cast<size_t>(toSecond * 44100); ++i) {
            sum += std::abs(run.mix()[2 * i]);
        }
        return sum;
    };
    ASSERT_GE(run.mixedFrames(), 19u * 44100);  // 660 rounds of 30 ms
    EXPECT_GT(energy(0.2, 1.9), 0);  // the theme
    EXPECT_EQ(energy(2.3, 3.9), 0);  // switched off
    EXPECT_GT(energy(4.3, 5.9), 0);  // on again
    // Track 2 from its first frame, looping alone: the samples as the disc stores them.
    const std::vector<int16_t>& track = disc.audio[0];
    size_t start = static_cast<size_t>(5 * 44100);
    while (start < run.mixedFrames() && (run.mix()[2 * start] != track[0] || run.mix()[2 * start + 2] != track[2])) ++start;
    ASSERT_LT(start + track.size() / 2, run.mixedFrames());
    EXPECT_EQ(std::vector<int16_t>(run.mix().begin() + static_cast<std::ptrdiff_t>(2 * start),
                                   run.mix().begin() + static_cast<std::ptrdiff_t>(2 * start + track.size())),
              track);
}

}  // namespace
}  // namespace vela::testing
