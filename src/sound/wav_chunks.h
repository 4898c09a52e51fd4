// Where a RIFF WAV file image keeps its format and samples: the first "fmt " tag anywhere
// in the image, and the first "data" tag after it. A file whose tags are missing, or whose
// fields or samples would lie outside the image, is refused with the reason.
#pragma once

#include <cstdint>
#include <span>

#include "messages.h"
#include "platform/sound_device.h"

namespace vela {

struct WavChunks {
    bool usable = false;
    Msg problem = Msg::WavNoFormatChunk;  // why not, when not usable
    platform::SoundFormat format;         // the first 16 bytes of the format structure
    int32_t length = 0;                   // ms: file size × 1000 ÷ average bytes per second
    uint32_t dataOffset = 0;              // first sample byte in the image
    uint32_t dataSize = 0;                // the data chunk's size field
};

WavChunks readWavChunks(std::span<const uint8_t> file);

}  // namespace vela
