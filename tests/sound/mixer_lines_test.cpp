// The mixer lines: what mixer answers and does to what is heard, line by line.
#include <gtest/gtest.h>

#include "sound_harness.h"

namespace vela::testing {
namespace {

constexpr platform::SoundFormat kStereo16{1, 2, 44100, 176400, 4, 16};
constexpr int16_t kLevel = 1000;

// A looping WAV of one constant sample, so the mix shows each line's gain directly.
std::string constantWav() {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 4410 * 2; ++i) {
        samples.push_back(static_cast<uint8_t>(kLevel & 0xFF));
        samples.push_back(static_cast<uint8_t>(kLevel >> 8));
    }
    return makeWav(kStereo16, samples);
}

struct MixerStep {
    int32_t line;
    int32_t value;
    int32_t answer;
    int16_t heard;  // the stream's sample afterwards
};

struct MixerCase {
    const char* name;
    std::vector<MixerStep> steps;
};

class MixerLines : public SoundTest, public ::testing::WithParamInterface<MixerCase> {};

TEST_P(MixerLines, AnswerAndActOnTheMix) {
    addFile("tone.wav", constantWav());
    script("var v\nstr \"tone.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
    advance(50);
    for (const MixerStep& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "mixer " << step.line << ", " << step.value);
        ScriptTask& task = script("int " + std::to_string(step.line) + "\nint " + std::to_string(step.value) + "\ncmd mixer");
        EXPECT_EQ(topInt(task), step.answer);
        size_t from = mixedFrames();
        advance(20);
        ASSERT_GT(mixedFrames(), from);
        EXPECT_EQ(mix()[2 * from], step.heard);
        EXPECT_EQ(mix().back(), step.heard);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MixerLines,
    ::testing::Values(
        MixerCase{"reading_only", {{1, -5, 65535, kLevel}, {1, -2, 65535, kLevel}, {0, -100, 65535, kLevel}}},
        MixerCase{"muting_answers_minus_one", {{1, -1, -1, 0}, {1, -5, -1, 0}, {1, 65535, 65535, kLevel}}},
        // The volume is kept while muted and comes back with the next value of 0 or more.
        MixerCase{"half_volume", {{1, 32768, 32768, 500}, {1, -1, -1, 0}, {1, 32768, 32768, 500}, {1, 0, 0, 0}}},
        MixerCase{"master_over_the_streams", {{0, 16384, 16384, 250}, {1, 32768, 32768, 125}, {0, -1, -1, 0}}},
        MixerCase{"midi_and_cd_leave_the_streams", {{2, -1, -1, kLevel}, {3, 0, 0, kLevel}, {2, -5, -1, kLevel}}},
        MixerCase{"beyond_the_scale_is_full", {{1, 100000, 65535, kLevel}}},
        MixerCase{"lines_that_do_not_exist", {{4, 0, -2, kLevel}, {-1, -1, -2, kLevel}, {99, 5, -2, kLevel}}}),
    CaseName());

}  // namespace
}  // namespace vela::testing
