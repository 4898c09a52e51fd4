// Packing member bytes into the stored form the archive reader unpacks (see
// archive_decompression.h): a greedy encoder that takes, at each position, the longest
// back-reference (3 to 6 bytes, nearest first) within the last 64 bytes, and writes every
// other byte as a literal (0xFF as 0xFF 0xFF).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vela {

std::vector<uint8_t> compressArchiveData(std::span<const uint8_t> bytes);

}  // namespace vela
