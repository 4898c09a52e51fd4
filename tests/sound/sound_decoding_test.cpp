// The pieces of decoding that need no device: sample conversion, the length of an Ogg file,
// and the WAV chunk reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "sound/ogg_stream.h"
#include "sound/sample_conversion.h"
#include "sound/wav_chunks.h"
#include "sound_fixtures.h"

namespace vela::testing {
namespace {

// Checks the decoding helpers directly on small inputs made in memory, with no engine or device.
// Sample conversion is compared with fixed values and with a separate reference function, then its
// vector path with its plain one. The Ogg and WAV tests build files byte by byte, so that they can
// also cut them short at exact places. Unusable input must be answered with a length of 0 or a
// chunk result marked unusable.
TEST(SampleConversion, UnityGainTruncatesAndCapsAsSpecified) {
    const float inf = std::numeric_limits<float>::infinity();
    // The scale is 32768 and the fraction is dropped: 0.3 gives 9830.4 and so 9830, and 2^-15
    // gives exactly 1 while the next smaller float gives 0. The limits are symmetrical, so -1.0
    // gives -32767, not -32768.
    struct Case {
        float x;
        int16_t expected;
    } cases[] = {
        {0.0f, 0},          {-0.0f, 0},          {0.5f, 16384},          {-0.5f, -16384},
        {1.0f, 32767},      {-1.0f, -32767},     {2.5f, 32767},          {-inf, -32767},
        {inf, 32767},       {std::ldexp(1.0f, -15), 1}, {std::nextafter(std::ldexp(1.0f, -15), 0.0f), 0},
        {0.99999f, 32767},  {-0.000061f, -1},    {0.3f, 9830},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unitySample(c.x), c.expected) << c.x;
        EXPECT_EQ(referenceUnity(c.x), c.expected) << c.x;
    }
}

TEST(SampleConversion, OtherGainsTruncateAndSnapNearTheLimits) {
    // Here the scale is 32767: 0.4 × 2 gives 26213.6 and so 26213. Close to the limits the result
    // snaps to full range: 0.9988 still gives 32727, but 0.9989 gives 32767 and -0.999 gives
    // -32768. A negative gain inverts the sample, and NaN becomes 0.
    struct Case {
        float x;
        int32_t gain;
        int16_t expected;
    } cases[] = {
        {0.5f, 2, 32767},     {0.4f, 2, 26213},    {-0.4f, 2, -26213},  {0.9988f, 1, 32727},
        {0.9989f, 1, 32767},  {-0.999f, 1, -32768}, {-0.9988f, 1, -32727}, {0.25f, 0, 0},
        {0.25f, -2, -16383},  {std::nanf(""), 3, 0}, {100.0f, 3, 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(gainSample(c.x, c.gain), c.expected) << c.x << " × " << c.gain;
}

TEST(SampleConversion, VectorPathGivesThePlainPathsValues) {
    if (!vectorConversionAvailable()) GTEST_SKIP() << "no vector path on this processor";
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wide(-1.5f, 1.5f);
    // 1031 is 8 × 128 + 7, so frames are left over after whole groups of eight and the end of the
    // buffer is tested too.
    std::vector<float> left(1031), right(1031);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = wide(random);
        right[i] = std::ldexp(wide(random), -static_cast<int>(i % 20));  // down to the smallest magnitudes
    }
    left[3] = std::numeric_limits<float>::quiet_NaN();
    left[4] = -std::numeric_limits<float>::infinity();
    left[5] = std::ldexp(1.0f, -15);
    std::vector<int16_t> plain(2 * left.size()), vector(2 * left.size());
    convertUnityStereo(left.data(), right.data(), plain.data(), static_cast<int32_t>(left.size()), false);
    convertUnityStereo(left.data(), right.data(), vector.data(), static_cast<int32_t>(left.size()), true);
    EXPECT_EQ(vector, plain);
    // Equal paths could share a mistake, so the plain one is also held against the reference;
    // right samples sit at the odd positions.
    for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(plain[2 * i + 1], referenceUnity(right[i])) << i;
}

// A page header of 27 bytes with granule position `granule` after `before` other bytes.
std::vector<uint8_t> pageAt(size_t before, uint64_t granule, size_t after) {
    std::vector<uint8_t> file(before, 'x');
    const char capture[] = "OggS";
    // Four bytes only, without the literal's closing zero.
    file.insert(file.end(), capture, capture + 4);
    file.push_back(0);
    file.push_back(0);
    // The granule position is stored low byte first. With the 6 bytes before it the header has 14
    // so far, and `after` = 13 completes the 27.
    for (int i = 0; i < 8; ++i) file.push_back(static_cast<uint8_t>(granule >> (8 * i)));
    file.resize(file.size() + after, 0);
    return file;
}

TEST(OggLength, ComesFromTheLastPageAfterTheFirstByte) {
    EXPECT_EQ(oggLength(pageAt(0, 441000, 13)), 0);      // the only page at offset 0
    // The granule counts frames at 44100 a second: 441000 is 10000 ms, and 44099 below is rounded
    // down to 999.
    EXPECT_EQ(oggLength(pageAt(100, 441000, 13)), 10000);
    EXPECT_EQ(oggLength(pageAt(100, 44099, 13)), 999);
    EXPECT_EQ(oggLength(pageAt(100, ~uint64_t{0}, 13)), 0);  // granule -1: no position
    EXPECT_EQ(oggLength(std::vector<uint8_t>(50, 'x')), 0);
    std::vector<uint8_t> cut = pageAt(100, 88200, 0);
    // The file ended with the granule, so only 3 of its 8 bytes remain.
    cut.resize(cut.size() - 5);
    EXPECT_EQ(oggLength(cut), 0);  // a pattern with no room for its granule
    std::string file = encodeOgg(2, 44100, 22050, testSignal);
    EXPECT_EQ(oggLength(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size())), 500);
}

TEST(WavChunks, FindsTheTagsAnywhereAndRefusesChunksOutsideTheFile) {
    platform::SoundFormat format{1, 1, 22050, 44100, 2, 16};
    std::string wav = makeWav(format, std::vector<uint8_t>(441, 0));
    std::string padded = "junk" + wav;  // tags are searched for, not walked to
    auto read = [](const std::string& bytes) {
        return readWavChunks(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    };
    WavChunks chunks = read(padded);
    ASSERT_TRUE(chunks.usable);
    // 4 bytes of junk and the 44-byte header come before the samples.
    EXPECT_EQ(chunks.dataOffset, 48u);
    EXPECT_EQ(chunks.dataSize, 441u);
    EXPECT_EQ(chunks.format.samplesPerSecond, 22050u);
    // The length is worked out from the whole file, not from the data chunk: 489 bytes give 11 ms,
    // where the 441 sample bytes alone would give 10.
    EXPECT_EQ(chunks.length, static_cast<int32_t>(padded.size() * 1000 / 44100));
    EXPECT_FALSE(read(wav.substr(0, wav.size() - 1)).usable);  // one sample byte missing
    EXPECT_FALSE(read(wav.substr(0, 43)).usable);               // the data size cut short
    EXPECT_FALSE(read(wav.substr(0, 44)).usable);               // no sample byte at all
}

}  // namespace
}  // namespace vela::testing
