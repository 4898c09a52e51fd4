/*
 * Finds the format fields and the samples by searching for tag bytes instead of walking from chunk
 * to chunk. readWavChunks checks each range against the image before read16 or read32 indexes it,
 * as those helpers check nothing themselves. The first failed check returns through refused;
 * `usable` is set only after the last one.
 */
#include "sound/wav_chunks.h"

#include <algorithm>
#include <string_view>

namespace vela {

namespace {

constexpr size_t kTagBytes = 4;
constexpr size_t kFormatOffset = 8;          // the format structure, after tag and size
constexpr size_t kFormatBytes = 16;          // tag, channels, rate, average rate, block, bits
constexpr size_t kAverageRateOffset = 16;    // from the "fmt " tag's first byte
constexpr size_t kDataSizeOffset = 4;        // from the "data" tag's first byte
constexpr size_t kDataSamplesOffset = 8;

// The first occurrence of `tag` at or after `from`, or the image's size.
size_t findTag(std::span<const uint8_t> file, size_t from, std::string_view tag) {
    if (from > file.size()) return file.size();
    auto found = std::search(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(), tag.begin(), tag.end(),
                             [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    // Without a match std::search gives the end, so the result is file.size() and the caller's
    // test that four tag bytes fit fails.
    return static_cast<size_t>(found - file.begin());
}

uint32_t read32(std::span<const uint8_t> file, size_t at) {
    return uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
           uint32_t{file[at + 3]} << 24;
}

uint16_t read16(std::span<const uint8_t> file, size_t at) {
    return static_cast<uint16_t>(file[at] | file[at + 1] << 8);
}

WavChunks refused(Msg problem) {
    // Starting afresh drops format fields already read, so a refusal carries only its reason.
    WavChunks chunks;
    chunks.problem = problem;
    return chunks;
}

}  // namespace

WavChunks readWavChunks(std::span<const uint8_t> file) {
    size_t fmt = findTag(file, 0, "fmt ");
    if (fmt + kTagBytes > file.size()) return refused(Msg::WavNoFormatChunk);
    size_t format = fmt + kFormatOffset;
    if (format + kFormatBytes > file.size()) return refused(Msg::WavChunkOutside);

    WavChunks chunks;
    chunks.format.formatTag = read16(file, format);
    chunks.format.channels = read16(file, format + 2);
    chunks.format.samplesPerSecond = read32(file, format + 4);
    chunks.format.averageBytesPerSecond = read32(file, fmt + kAverageRateOffset);
    chunks.format.blockAlign = read16(file, format + 12);
    chunks.format.bitsPerSample = read16(file, format + 14);
    uint32_t average = chunks.format.averageBytesPerSecond;
    // Headers count too: an image of 176400 bytes at 88200 a second gives 2000 ms. The product
    // needs 64 bits, as 32 would overflow beyond about 2 MB.
    chunks.length = average == 0 ? 0 : static_cast<int32_t>(int64_t{static_cast<int64_t>(file.size())} * 1000 / average);

    size_t data = findTag(file, format, "data");
    if (data + kTagBytes > file.size()) return refused(Msg::WavNoDataChunk);
    if (data + kDataSamplesOffset > file.size()) return refused(Msg::WavChunkOutside);
    chunks.dataSize = read32(file, data + kDataSizeOffset);
    chunks.dataOffset = static_cast<uint32_t>(data + kDataSamplesOffset);
    // Subtracting avoids the 32-bit wrap of offset plus size. In a 1000-byte image with samples at
    // 44, a size up to 956 passes.
    if (chunks.dataSize > file.size() - chunks.dataOffset) return refused(Msg::WavChunkOutside);
    chunks.usable = true;
    return chunks;
}

}  // namespace vela
