// BMP files for tests, of the layout the engine reads: the 14- and 40-byte headers, for 8 bits
// a palette of 256 entries, then the rows bottom-up, each padded to 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace vela::testing {

// `topRowFirst` holds each row's pixel bytes; palette entries are 0x00RRGGBB.
inline std::vector<uint8_t> bmpFile(int32_t width, int32_t bits, const std::vector<std::vector<uint8_t>>& topRowFirst,
                                    const std::vector<uint32_t>& palette = {}) {
    std::vector<uint8_t> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    auto put = [&file](size_t offset, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(topRowFirst.size()), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits), 2);
    if (bits == 8) {
        file.resize(54 + 1024, 0);
        for (size_t i = 0; i < palette.size(); ++i) put(54 + 4 * i, palette[i], 4);  // B, G, R, 0
    }
    for (size_t r = topRowFirst.size(); r-- > 0;) {
        std::vector<uint8_t> row = topRowFirst[r];
        row.resize((row.size() + 3) / 4 * 4, 0);
        file.insert(file.end(), row.begin(), row.end());
    }
    put(2, static_cast<uint32_t>(file.size()), 4);
    return file;
}

// A run-length compressed (RLE8) BMP of 4 × 2 pixels, as paint programs save one: the bottom
// row a run of four of palette entry 3 and an end of line, the top row two runs of two
// (entries 1 and 2) and the end of the picture.
inline std::vector<uint8_t> runLengthBmpFile() {
    std::vector<uint8_t> file = bmpFile(4, 8, {}, {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF});
    file[22] = 2;  // the height
    file[30] = 1;  // the compression: RLE8
    file.insert(file.end(), {4, 3, 0, 0, 2, 1, 2, 2, 0, 1});
    file[2] = static_cast<uint8_t>(file.size());
    file[3] = static_cast<uint8_t>(file.size() >> 8);
    return file;
}

}  // namespace vela::testing
