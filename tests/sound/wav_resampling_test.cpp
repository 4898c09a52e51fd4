// A WAV at another rate than the output's is resampled by linear interpolation. Steps that
// span the whole range (an 8-bit effect jumping from 0 to 255, a 16-bit square wave) must
// come out as exact interpolation does, within one step of rounding.
#include <gtest/gtest.h>

#include <random>

#include "sound_harness.h"

namespace vela::testing {
namespace {

struct ResampledWav {
    const char* name;
    uint16_t bits;
    uint16_t channels;
    uint32_t rate;
};

class WavResampling : public SoundTest, public ::testing::WithParamInterface<ResampledWav> {};

// A sample as the output's 16 bits: 8-bit samples are unsigned, centred on 128.
int32_t asSixteenBits(const std::vector<uint8_t>& bytes, size_t sample, uint16_t bits) {
    if (bits == 8) return (int32_t{bytes[sample]} - 128) * 256;
    return static_cast<int16_t>(bytes[2 * sample] | (bytes[2 * sample + 1] << 8));
}

TEST_P(WavResampling, FullRangeStepsComeOutAsExactLinearInterpolation) {
    const ResampledWav& wav = GetParam();
    const uint32_t frames = wav.rate / 4;
    const uint16_t bytesPerSample = wav.bits / 8;
    // Mostly the two extremes, so that neighbours differ by the whole range, with values
    // between them so that every kind of step occurs.
    std::mt19937 random(static_cast<uint32_t>(wav.rate + wav.bits));
    std::vector<uint8_t> samples;
    for (uint32_t i = 0; i < frames * wav.channels; ++i) {
        uint32_t pick = static_cast<uint32_t>(random() % 4);
        uint32_t value = pick == 0 ? 0 : pick == 1 ? static_cast<uint32_t>(random()) : (wav.bits == 8 ? 0xFF : 0xFFFF);
        if (wav.bits == 16) value ^= 0x8000;  // from unsigned to two's complement
        for (uint16_t b = 0; b < bytesPerSample; ++b) samples.push_back(static_cast<uint8_t>(value >> (8 * b)));
    }
    uint16_t blockAlign = static_cast<uint16_t>(wav.channels * bytesPerSample);
    addFile("step.wav", makeWav(platform::SoundFormat{1, wav.channels, wav.rate, wav.rate * blockAlign, blockAlign, wav.bits},
                                samples));
    script("var v\nstr \"step.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    advance(400);

    // Output frame i lies at source frame i × rate / 44 100: between frames k and k + 1.
    size_t checked = 0;
    for (uint64_t i = 0;; ++i) {
        uint64_t k = i * wav.rate / 44100;
        if (k + 1 >= frames) break;
        double fraction = static_cast<double>(i * wav.rate % 44100) / 44100.0;
        ASSERT_LT(i, mixedFrames());
        for (uint16_t c = 0; c < 2; ++c) {
            uint16_t channel = wav.channels == 2 ? c : 0;
            int32_t a = asSixteenBits(samples, k * wav.channels + channel, wav.bits);
            int32_t b = asSixteenBits(samples, (k + 1) * wav.channels + channel, wav.bits);
            double exact = a + (b - a) * fraction;
            ASSERT_NEAR(mix()[2 * i + c], exact, 1.0) << "output frame " << i << ", channel " << c << ": from " << a
                                                      << " to " << b;
        }
        ++checked;
    }
    EXPECT_GT(checked, 10000u);
}

INSTANTIATE_TEST_SUITE_P(Formats, WavResampling,
                         ::testing::Values(ResampledWav{"bits8_mono_4000", 8, 1, 4000},
                                           ResampledWav{"bits8_mono_11025", 8, 1, 11025},
                                           ResampledWav{"bits16_mono_11025", 16, 1, 11025},
                                           ResampledWav{"bits8_stereo_22050", 8, 2, 22050},
                                           ResampledWav{"bits16_stereo_48000", 16, 2, 48000}),
                         CaseName());

}  // namespace
}  // namespace vela::testing
