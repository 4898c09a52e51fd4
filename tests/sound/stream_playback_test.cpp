// Streams heard through the headless device: what reaches the mix, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "sound_harness.h"

namespace vela::testing {
namespace {

constexpr platform::SoundFormat kStereo16{1, 2, 44100, 176400, 4, 16};
constexpr int32_t kSegmentFrames = 8192;

class StreamPlayback : public SoundTest {};

TEST_F(StreamPlayback, OneShotWavIsFollowedBySilenceAndItsRemainingTimeReachesZero) {
    constexpr int32_t kFrames = 30000;  // 0.68 s
    addFile("shot.wav", makeWav(kStereo16, indexedStereoSamples(kFrames)));
    script("var v\nstr \"shot.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    EXPECT_GT(topInt(script("int 0\ncmd sndrest")), 600);
    advance(1500);
    ASSERT_GE(mixedFrames(), 60000u);
    for (int32_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(frameIndexOf(mix()[2 * i], mix()[2 * i + 1]), i) << "frame " << i;
    }
    for (size_t i = 2 * kFrames; i < mix().size(); ++i) ASSERT_EQ(mix()[i], 0) << "sample " << i;
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), 0);
}

TEST_F(StreamPlayback, LoopingWavWrapsWithoutAGapAndKeepsStreamingPastTheFirstSixteenSegments) {
    constexpr int32_t kFrames = 5001;  // wraps inside segments, at a different place each time
    addFile("loop.wav", makeWav(kStereo16, indexedStereoSamples(kFrames)));
    script("var v\nstr \"loop.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
    advance(8000);  // one jump: the device still mixes in step with the refills
    ASSERT_GE(mixedFrames(), 8u * 44100);
    for (size_t i = 0; i < mixedFrames(); ++i) {
        ASSERT_EQ(frameIndexOf(mix()[2 * i], mix()[2 * i + 1]), static_cast<int32_t>(i % kFrames)) << "frame " << i;
    }
}

// A data chunk whose size ends inside a frame (a file cut short): the partial frame is left
// out, and every pass starts on the first frame with the channels in their places.
struct CutFrame {
    const char* name;
    uint16_t bits;
    uint16_t channels;
    int32_t extraBytes;
};

class CutFrameLoop : public SoundTest, public ::testing::WithParamInterface<CutFrame> {};

TEST_P(CutFrameLoop, ALoopStartsAgainOnTheFirstFrame) {
    const CutFrame& cut = GetParam();
    constexpr int32_t kFrames = 3001;
    const uint16_t sampleBytes = cut.bits / 8;
    const uint16_t block = static_cast<uint16_t>(sampleBytes * cut.channels);
    // Sample c of frame i, as the output's 16 bits (8-bit samples are centred on 128).
    auto value = [&](int32_t i, int32_t c) { return (i * 37 + c * 5000) % 200 * 100 - 10000; };
    std::vector<uint8_t> samples;
    for (int32_t i = 0; i < kFrames; ++i) {
        for (int32_t c = 0; c < cut.channels; ++c) {
            int32_t v = value(i, c);
            if (cut.bits == 8) {
                samples.push_back(static_cast<uint8_t>(v / 256 + 128));
            } else {
                samples.push_back(static_cast<uint8_t>(v & 0xFF));
                samples.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            }
        }
    }
    samples.insert(samples.end(), static_cast<size_t>(cut.extraBytes), 0x7F);
    addFile("cut.wav", makeWav(platform::SoundFormat{1, cut.channels, 44100, 44100u * block, block, cut.bits}, samples));
    script("var v\nstr \"cut.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
    advance(400);
    ASSERT_GE(mixedFrames(), 5u * kFrames);
    for (size_t i = 0; i < 5u * kFrames; ++i) {
        int32_t frame = static_cast<int32_t>(i % kFrames);
        for (int32_t c = 0; c < 2; ++c) {
            int32_t v = value(frame, cut.channels == 2 ? c : 0);
            int32_t expected = cut.bits == 8 ? (v / 256) * 256 : v;
            ASSERT_EQ(mix()[2 * i + static_cast<size_t>(c)], expected) << "frame " << i << ", channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CutFrameLoop,
                         ::testing::Values(CutFrame{"bits16_mono", 16, 1, 1}, CutFrame{"bits16_stereo", 16, 2, 3},
                                           CutFrame{"bits8_stereo", 8, 2, 1}),
                         CaseName());

TEST_F(StreamPlayback, StopThenStartResumesWhereTheFillingHadReached) {
    constexpr int32_t kFrames = 10 * 44100;
    addFile("long.wav", makeWav(kStereo16, indexedStereoSamples(kFrames)));
    script("var v\nstr \"long.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    advance(1000);
    script("int 0\ncmd sndstop");
    size_t stoppedAt = mixedFrames();
    advance(200);
    for (size_t i = stoppedAt; i < mixedFrames(); ++i) ASSERT_EQ(mix()[2 * i], 0);
    size_t restartedAt = mixedFrames();
    script("int 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    advance(4000);
    // After 1 s the cursor was in segment 5: the five behind it had been refilled, so filling
    // had reached 21 segments into the data.
    int32_t first = frameIndexOf(mix()[2 * restartedAt], mix()[2 * restartedAt + 1]);
    EXPECT_EQ(first, 21 * kSegmentFrames);
    for (size_t i = restartedAt; i < mixedFrames(); ++i) {
        ASSERT_EQ(frameIndexOf(mix()[2 * i], mix()[2 * i + 1]), first + static_cast<int32_t>(i - restartedAt));
    }
}

// The engine's decoding is the reference decoder's, sample for sample, through the
// unity conversion; a mono file plays the same samples on both channels.
struct OggCase {
    const char* name;
    int32_t channels;
};

class OggPlayback : public SoundTest, public ::testing::WithParamInterface<OggCase> {};

TEST_P(OggPlayback, DecodesAsTheReferenceDecoderAndEndsInSilence) {
    constexpr int32_t kFrames = 5 * 44100;  // beyond the first sixteen segments
    std::string file = encodeOgg(GetParam().channels, 44100, kFrames, testSignal);
    addFile("music.ogg", file);
    int32_t channels = 0;
    std::vector<float> reference = referenceDecode(file, channels);
    ASSERT_EQ(channels, GetParam().channels);
    size_t frames = reference.size() / static_cast<size_t>(channels);
    ASSERT_EQ(frames, static_cast<size_t>(kFrames));

    script("var v\nstr \"music.ogg\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay");
    advance(6500);
    ASSERT_GE(mixedFrames(), frames + 44100);
    for (size_t i = 0; i < frames; ++i) {
        int16_t left = referenceUnity(reference[i * channels]);
        int16_t right = referenceUnity(reference[i * channels + (channels == 2 ? 1 : 0)]);
        ASSERT_EQ(mix()[2 * i], left) << "frame " << i;
        ASSERT_EQ(mix()[2 * i + 1], right) << "frame " << i;
    }
    for (size_t i = 2 * frames; i < mix().size(); ++i) ASSERT_EQ(mix()[i], 0) << "sample " << i;
    // The length from the last page's granule position.
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, OggPlayback, ::testing::Values(OggCase{"stereo", 2}, OggCase{"mono", 1}),
                         CaseName());

TEST_F(StreamPlayback, LoopingOggRestartsAtItsFirstAudioPacketAndTheSameRunGivesTheSameBytes) {
    constexpr int32_t kFrames = 44100;
    std::string file = encodeOgg(2, 44100, kFrames, testSignal);
    auto play = [&](SoundEngine& test) {
        test.addFile("loop.ogg", file);
        test.script("var v\nstr \"loop.ogg\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
        test.advance(3500);
        return test.mix();
    };
    std::vector<int16_t> first = play(*this);
    ASSERT_GE(first.size(), 3u * 2 * kFrames);
    for (size_t i = 0; i < 2u * 2 * kFrames; ++i) ASSERT_EQ(first[i + 2 * kFrames], first[i]) << "sample " << i;
    EXPECT_EQ(errorLog(), "");

    SoundEngine again;
    EXPECT_EQ(play(again), first);
}

TEST_F(StreamPlayback, AnOggCutInItsHeadersHasNoLength) {
    addFile("cut.ogg", encodeOgg(2, 44100, 4410, testSignal).substr(0, 200));
    script("var v\nstr \"cut.ogg\"\nint 1\ncmd sndload\nop =\nop ;");
    EXPECT_NE(errorLog().find("error6"), std::string::npos) << errorLog();
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), -1);
}

TEST_F(StreamPlayback, VolumeAndPanScaleTheChannels) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 4410; ++i) {
        for (int16_t value : {int16_t{20000}, int16_t{-20000}}) {
            samples.push_back(static_cast<uint8_t>(value & 0xFF));
            samples.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        }
    }
    addFile("tone.wav", makeWav(kStereo16, samples));
    // Volume -600 (half amplitude near enough: 10^-0.3), pan 2000 (left at 10^-1).
    script("var v\nstr \"tone.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint -600\nint 2000\nint 0\ncmd sndplay");
    advance(50);
    double gain = std::pow(10.0, -0.3);
    EXPECT_NEAR(mix()[100], 20000 * gain * 0.1, 2);
    EXPECT_NEAR(mix()[101], -20000 * gain, 2);
}

TEST_F(StreamPlayback, PcmplayBeepIsResampledFrom22050HzAndACompressedWavPlaysSilence) {
    // An A-law file: its samples are not decoded, its buffer plays zeros for as long as it runs.
    platform::SoundFormat alaw{6, 1, 8000, 8000, 1, 8};
    addFile("alaw.wav", makeWav(alaw, std::vector<uint8_t>(8000, 0x55)));
    script("var v\nstr \"alaw.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 0\ncmd sndplay\n"
           "var v\nint 100\ncmd dim\n"
           "int 0\nvar v\nint 1000\nop =\nop ;\nint 1\nvar v\nint 3000\nop =\nop ;\nint 99\nvar v\nint -2000\nop =\nop ;\n"
           "int 0\nint 0\nint 0\nint 0\nvar v\ncmd pcmplay");
    advance(100);
    ASSERT_GE(mixedFrames(), 4410u);
    EXPECT_EQ(mix()[0], 1000);  // source frame 0 at output frame 0
    EXPECT_EQ(mix()[1], 1000);  // mono on both sides
    EXPECT_EQ(mix()[2], 2000);  // halfway between source frames 0 and 1
    EXPECT_EQ(mix()[4], 3000);  // source frame 1 at output frame 2
    EXPECT_EQ(mix()[2 * 198], -2000);  // the last of 100 source frames
    for (size_t i = 2 * 200; i < mix().size(); ++i) ASSERT_EQ(mix()[i], 0) << "sample " << i;
    EXPECT_GT(topInt(script("int 0\ncmd sndrest")), 0);  // the silent file still runs
}

// Formats the device refuses even as PCM: the box of the failed buffer at each start,
// nothing plays, and no time is left, so that a script waiting for the sound goes on.
struct RefusedWav {
    const char* name;
    platform::SoundFormat format;
};

class RefusedWavPlayback : public SoundTest, public ::testing::WithParamInterface<RefusedWav> {};

TEST_P(RefusedWavPlayback, ShowsTheBoxPlaysNothingAndHasNoTimeLeft) {
    const platform::SoundFormat& format = GetParam().format;
    addFile("odd.wav", makeWav(format, std::vector<uint8_t>(format.averageBytesPerSecond, 0x55)));  // one second
    script("var v\nstr \"odd.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
    script("str \"odd.wav\"\nint 0\nint 0\nint 0\nint 0\ncmd voice");
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "buffer(2) DSERR_BADFORMAT\n");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), 0);
    EXPECT_EQ(topInt(script("cmd voicerest")), 0);
    advance(300);
    for (int16_t sample : mix()) ASSERT_EQ(sample, 0);
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RefusedWavPlayback,
                         ::testing::Values(RefusedWav{"ima_adpcm", {0x11, 1, 22050, 11100, 512, 4}},
                                           RefusedWav{"pcm_24_bits", {1, 2, 44100, 264600, 6, 24}},
                                           RefusedWav{"pcm_four_channels", {1, 4, 44100, 352800, 8, 16}},
                                           RefusedWav{"float_32_bits", {3, 2, 48000, 384000, 8, 32}}),
                         CaseName());

// Damaged WAV files: nothing plays, nothing is read outside the file, the log says why.
struct DamagedWav {
    const char* name;
    std::string bytes;
    const char* reason;
};

class DamagedWavPlayback : public SoundTest, public ::testing::WithParamInterface<DamagedWav> {};

TEST_P(DamagedWavPlayback, PlaysSilenceAndLogsTheReason) {
    addFile("bad.wav", GetParam().bytes);
    script("var v\nstr \"bad.wav\"\nint 1\ncmd sndload\nop =\nop ;\nint 0\nint 0\nint 0\nint 0\nint 1\ncmd sndplay");
    advance(500);
    for (int16_t sample : mix()) ASSERT_EQ(sample, 0);
    EXPECT_NE(errorLog().find(ScriptHarness::cp932(GetParam().reason)), std::string::npos) << errorLog();
    EXPECT_EQ(topInt(script("int 0\ncmd sndrest")), 0);
}

template <size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string wavWithDataSize(uint32_t size) {
    std::string file = makeWav(kStereo16, std::vector<uint8_t>(64, 1));
    for (int i = 0; i < 4; ++i) file[40 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWavPlayback,
    ::testing::Values(DamagedWav{"no_fmt", bytes("RIFF\x10\0\0\0WAVEdata\4\0\0\0abcd"), "fmt チャンクがありません"},
                      DamagedWav{"fmt_cut_short", bytes("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0\1\0\2\0"),
                                 "チャンクがファイルの範囲外です"},
                      DamagedWav{"no_data", makeWav(kStereo16, {}).substr(0, 36), "data チャンクがありません"},
                      DamagedWav{"data_beyond_the_file", wavWithDataSize(0x7FFFFFF0), "チャンクがファイルの範囲外です"}),
    CaseName());

}  // namespace
}  // namespace vela::testing
