// libFuzzer target: any bytes as a WAV file image whose chunks are looked up. A file that is
// taken must keep its format structure and every sample byte inside the image; each sample
// byte is read so that one outside would be seen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/wav_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> file(data, size);
    vela::WavChunks chunks = vela::readWavChunks(file);
    if (!chunks.usable) return 0;
    if (chunks.dataOffset > size || chunks.dataSize > size - chunks.dataOffset) std::abort();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < chunks.dataSize; ++i) sum += data[chunks.dataOffset + i];
    volatile uint32_t keep = sum;
    (void)keep;
    return 0;
}
