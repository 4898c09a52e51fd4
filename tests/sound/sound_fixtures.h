// Sound files made in the tests: WAV bytes written directly, Ogg Vorbis encoded with the
// reference encoder, and the reference decoder's samples of an Ogg file to compare with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace vela::testing {

// A RIFF WAV file: "fmt " with `format`, then "data" with `samples`.
std::string makeWav(const platform::SoundFormat& format, const std::vector<uint8_t>& samples);
// 16-bit stereo samples at 44 100 Hz whose frame i is (i & 0x7FFF, i >> 15): every frame
// tells its own index.
std::vector<uint8_t> indexedStereoSamples(int32_t frames);
int32_t frameIndexOf(int16_t left, int16_t right);

// An Ogg Vorbis file of `frames` frames; `sample(channel, frame)` gives the signal in [-1, 1].
std::string encodeOgg(int32_t channels, int32_t rate, int32_t frames,
                      const std::function<float(int32_t channel, int32_t frame)>& sample, float quality = 0.3f);
// A tone with a little noise: something the encoder cannot make trivially.
float testSignal(int32_t channel, int32_t frame);

// The reference decoder's floats of every channel, frame by frame (channel-interleaved).
std::vector<float> referenceDecode(const std::string& file, int32_t& channels);
// The reference decoder's 16-bit little-endian output, `buffer` at a time; the bytes decoded.
size_t referenceDecodeBytes(const std::string& file, std::vector<uint8_t>& buffer);

// The unity conversion written the obvious way, in double precision.
int16_t referenceUnity(float x);

}  // namespace vela::testing
