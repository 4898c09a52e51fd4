// The slot and voice commands' bookkeeping, boxes and results, and the device's start-up.
#include <gtest/gtest.h>

#include "sound/sound_device_setup.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

// Tag 1 is PCM. The sizes must agree with each other: 2 channels of 16 bits make a 4-byte frame,
// and 44100 frames of 4 bytes make 176400 bytes a second.
constexpr platform::SoundFormat kStereo16{1, 2, 44100, 176400, 4, 16};

// The test framework builds a new engine for each test, so slot numbers start from 0 there, while
// successive script() calls inside one test share slots, boxes and clock.
class SoundCommands : public SoundTest {
protected:
    // Each load leaves its result on the task's stack, so `count` loads leave `count` values in
    // order. The file need not exist, because a load takes its slot anyway.
    std::string loadLines(int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) lines += "str \"none.wav\"\nint 1\ncmd sndload\n";
        return lines;
    }
};

TEST_F(SoundCommands, The33rdLoadIsRefusedWithTheBoxAndAFreedSlotIsTakenNext) {
    ScriptTask& task = script(loadLines(33));
    ASSERT_EQ(task.top, 33);
    for (int32_t i = 0; i < 32; ++i) {
        ASSERT_EQ(typeOf(task.stack[static_cast<size_t>(i)]), VT_INT);
        EXPECT_EQ(task.stack[static_cast<size_t>(i)]->integer, i);
    }
    // The refused load still leaves a value, a void in place of a slot number, which is why the
    // stack holds 33 and not 32.
    EXPECT_EQ(typeOf(task.stack[32]), VT_VOID);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "これ以上作成できません");
    EXPECT_EQ(h.boxes()[0].caption, "サウンドバッファの作成");
    // The table is still full from the first script, so 7 is the only number the new load can get.
    EXPECT_EQ(topInt(script("int 7\ncmd sndfree\n" + loadLines(1))), 7);
}

TEST_F(SoundCommands, SlotsOutsideTheTableAndEmptySlotsAreRefusedWithAWarning) {
    // Five commands run but only four boxes follow: play 32, stop -1, stop 5 and free 40. So
    // boxes[2] belongs to the stop of the empty slot 5.
    script("int 32\nint 0\nint 0\nint 0\nint 0\ncmd sndplay\nint -1\ncmd sndstop\nint 5\ncmd sndstop\n"
           "int 40\ncmd sndfree\nint 3\ncmd sndfree");
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_EQ(boxes.size(), 4u);  // freeing an empty slot is no error
    EXPECT_EQ(boxes[0].errorName(), "sndplay");
    EXPECT_EQ(boxes[0].text, "サウンドバッファ番号32は範囲外です(0～31)");
    EXPECT_EQ(boxes[2].text, "サウンドバッファ5は使われていません");
    EXPECT_EQ(topInt(script("int 9\ncmd sndrest")), 0);  // an empty slot has nothing left
}

TEST_F(SoundCommands, AMissingFileKeepsItsSlotAndPlaysNothing) {
    EXPECT_EQ(topInt(script("str \"missing.wav\"\nint 1\ncmd sndload")), 0);
    script("int 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), -1);  // never started: its unknown length
    EXPECT_EQ(h.boxes().size(), 0u);
}

// The first play on a machine whose device fails at one of its four steps shows that step's
// box once; later plays are silent and show nothing. A failed format change keeps sound on.
struct StartupCase {
    const char* name;
    int32_t failingStep;
    const char* text;
    // The expected soundState after the failure: -1 when sound stays off, 1 when it stays on.
    int32_t state;
};

class SoundStartup : public SoundTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(SoundStartup, ShowsTheFailingStepOnce) {
    // Must be set before the script runs, since the first sndplay is what opens the device.
    h.platform.headlessSound().failingStep = GetParam().failingStep;
    addFile("a.wav", makeWav(kStereo16, indexedStereoSamples(100)));
    script("var v\nstr \"a.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay\n"
           "int 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, std::string(GetParam().text) + "DSERR_NODRIVER\n");
    EXPECT_EQ(h.boxes()[0].caption, "");
    EXPECT_EQ(h.platform.headlessSound().opens, 1);
    EXPECT_EQ(h.engine.sound.soundState, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SoundStartup,
    ::testing::Values(StartupCase{"no_device", 1, "DirectSound初期化エラー(1)\nサウンドカードが見つかりません", -1},
                      StartupCase{"priority_level", 2, "DirectSound初期化エラー(2)", -1},
                      StartupCase{"primary_buffer", 3, "DirectSound初期化エラー(3)", -1},
                      StartupCase{"primary_format", 4,
                                  "DirectSound初期化エラー(4)\nゲームで使用するデータフォーマットが再生できません", 1}),
    CaseName());

TEST_F(SoundCommands, AResultCodeOutsideTheTableIsNamedUnknown) {
    // The prefix and the code's name are joined with nothing between them, so a caller wanting a
    // space must put it in the prefix.
    reportSoundError(h.engine, 0x12345678, "unlock");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "unlockUNKNOWN\n");
}

TEST_F(SoundCommands, VoiceIsReplacedSilencedByVoidAndRefusesOtherValues) {
    addFile("line.wav", makeWav(kStereo16, indexedStereoSamples(44100)));
    script("str \"line.wav\"\nint 0\nint 0\nint 0\nint 0\ncmd voice");
    // Remaining time is in milliseconds: 44100 frames at 44100 Hz give 1000, and 400 ms later 600
    // are left.
    EXPECT_EQ(topInt(script("cmd voicerest")), 1000);
    advance(400);
    EXPECT_EQ(topInt(script("cmd voicerest")), 600);
    script("void\nint 0\nint 0\nint 0\nint 0\ncmd voice");
    EXPECT_EQ(h.engine.sound.voice, nullptr);
    EXPECT_EQ(topInt(script("cmd voicerest")), 0);
    size_t silencedAt = mixedFrames();
    advance(100);
    // The mix holds two samples per frame, hence the doubled start index.
    for (size_t i = 2 * silencedAt; i < mix().size(); ++i) ASSERT_EQ(mix()[i], 0);

    script("int 5\nint 0\nint 0\nint 0\nint 0\ncmd voice");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "ファイル名が異常です");
    EXPECT_EQ(h.boxes()[0].caption, "ＷＡＶＥ再生");
    // The log is written in code page 932, so the expected text is converted before the search,
    // unlike the box text.
    EXPECT_NE(errorLog().find(ScriptHarness::cp932("ファイル名が異常です")), std::string::npos);
}

// A missing mixer line, no movie and pcmsw give their neutral results; a movie file that is
// not there is passed over in silence.
TEST_F(SoundCommands, NeutralResultsAndAMissingMovieAreQuiet) {
    ScriptTask& task = script("int 7\nint 1\ncmd mixer\ncmd moviestat\nint 3\ncmd pcmsw\n"
                              "str \"m\"\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd movieplay\ncmd moviestat");
    // One value each from mixer, moviestat, pcmsw and the second moviestat; movieplay leaves none.
    ASSERT_EQ(task.top, 4);
    EXPECT_EQ(task.stack[0]->integer, -2);
    EXPECT_EQ(task.stack[1]->integer, -1);
    EXPECT_EQ(task.stack[2]->integer, -1);
    EXPECT_EQ(task.stack[3]->integer, -1);
    EXPECT_EQ(errorLog(), "");
    EXPECT_EQ(h.boxes().size(), 0u);
}

}  // namespace
}  // namespace vela::testing
