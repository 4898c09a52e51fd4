// The demo's sound piece, played as the game plays it (the main script waiting in short
// steps meanwhile), with sounds made here in place of those the build synthesises.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "shell/clock.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

TEST(SoundDemo, PlaysMusicVoiceClickAndBeepThenFreesEverything) {
    SoundEngine run;
    std::filesystem::create_directories(run.h.gameFolder / "sound");
    run.addFile("sound/music.ogg", encodeOgg(2, 44100, 44100, testSignal));
    platform::SoundFormat mono{1, 1, 22050, 44100, 2, 16};
    std::vector<uint8_t> quiet(2 * 22050, 0);
    for (size_t i = 0; i < quiet.size(); i += 2) quiet[i] = 0x40;  // a small positive level
    run.addFile("sound/line.wav", makeWav(mono, quiet));
    run.addFile("sound/click.wav", makeWav(mono, std::vector<uint8_t>(2000, 0x10)));

    std::ifstream source(std::string(VELA_SOURCE_DIR) + "/demo/scripts/sound_demo.s");
    std::stringstream demo;
    demo << source.rdbuf();
    run.h.addScript("sound_demo", demo.str());
    run.h.addScript("corvaHDtrial",
                    ".var sound_done 102\n"
                    "var sound_done\ncmd global\nvar sound_done\nint 0\nop =\nop ;\n"
                    "var t\nstr \"sound_demo\"\ncmd task\nop =\nop ;\n"
                    "again: lab done\nvar sound_done\nint 1\nop !=\ncmd ifgoto\n"
                    "int 10\ncmd wait\nlab again\ncmd goto\n"
                    "done: cmd end\n");
    run.h.platform.headlessEvents().post(platform::buttonEvent(platform::EventKind::ButtonDown, platform::MouseButton::Left));
    run.h.playGame(40000);

    EXPECT_EQ(run.h.boxes().size(), 0u) << (run.h.boxes().empty() ? "" : run.h.boxes()[0].caption + ": " + run.h.boxes()[0].text);
    EXPECT_LT(clockMs(run.h.engine), 30000);  // the main script saw sound_done and ended
    EXPECT_EQ(run.h.engine.sound.voice, nullptr);
    for (const auto& slot : run.h.engine.sound.slots) EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(run.h.platform.headlessWindow().caption, "vela sound demo: click to play the effect");
    // About 20 s of mix (600 rounds of 30 ms after the voice), not silence at the start.
    ASSERT_GE(run.mixedFrames(), 18u * 44100);
    int64_t energy = 0;
    for (size_t i = 0; i < 2u * 44100; ++i) energy += std::abs(run.mix()[i]);
    EXPECT_GT(energy, 0);
}

}  // namespace
}  // namespace vela::testing
