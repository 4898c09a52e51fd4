// Looping Ogg files go round without a gap: after the last frame comes the first, in the same
// segment, pass after pass. Short files are the hard case: when they start over, priming
// takes their only audio page, and the sync layer has nothing more to give.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "sound/stream_record.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

constexpr int32_t kPasses = 3;

// Sounds that desktops install (Debian's sound-theme-freedesktop) and one made here.
struct LoopCase {
    const char* name;
    std::string (*file)();
};

std::string desktopSound(const char* name) {
    std::string path = std::string("/usr/share/sounds/freedesktop/stereo/") + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " is missing: scripts/setup installs sound-theme-freedesktop";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pureTone() {
    return encodeOgg(2, 44100, 22050, [](int32_t channel, int32_t frame) {
        return static_cast<float>(0.4 * std::sin(2 * M_PI * (330.0 + 110.0 * channel) * frame / 44100.0));
    });
}

class OggLoop : public SoundTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(OggLoop, EveryPassFollowsThePreviousFrameForFrame) {
    std::string file = GetParam().file();
    ASSERT_FALSE(file.empty());
    int32_t channels = 0;
    std::vector<float> reference = referenceDecode(file, channels);
    ASSERT_GT(channels, 0);
    size_t frames = reference.size() / static_cast<size_t>(channels);
    ASSERT_NE(frames * 4 % kSegmentBytes, 0u) << "the file should end inside a segment";

    addFile("loop.ogg", file);
    script("var v\nstr \"loop.ogg\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
    advance(static_cast<int64_t>(kPasses * frames * 1000 / 44100) + 200);
    ASSERT_GE(mixedFrames(), kPasses * frames);
    for (size_t i = 0; i < kPasses * frames; ++i) {
        size_t at = (i % frames) * static_cast<size_t>(channels);
        ASSERT_EQ(mix()[2 * i], referenceUnity(reference[at])) << "pass " << i / frames << ", frame " << i % frames;
        ASSERT_EQ(mix()[2 * i + 1], referenceUnity(reference[at + (channels == 2 ? 1 : 0)]))
            << "pass " << i / frames << ", frame " << i % frames;
    }
    EXPECT_EQ(errorLog(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OggLoop,
    ::testing::Values(LoopCase{"desktop_stereo", [] { return desktopSound("device-removed.oga"); }},
                      LoopCase{"desktop_mono", [] { return desktopSound("suspend-error.oga"); }},
                      LoopCase{"encoded_tone", pureTone}),
    CaseName());

}  // namespace
}  // namespace vela::testing
