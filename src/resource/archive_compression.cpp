#include "resource/archive_compression.h"

#include <algorithm>

#include "resource/archive_decompression.h"

namespace vela {

namespace {

struct Match {
    size_t length = 0;
    size_t distance = 0;
};

// The code byte after the escape; (64 - 1) << 2 | (6 - 3) would be 0xFF, the escaped 0xFF
// itself, so the farthest distance takes at most five bytes.
uint8_t referenceCode(const Match& match) {
    return static_cast<uint8_t>((match.distance - 1) << 2 | (match.length - kArchiveMinReference));
}

size_t longestLength(size_t distance) {
    return distance == kArchiveMaxDistance ? kArchiveMaxReference - 1 : kArchiveMaxReference;
}

// The longest back-reference for the bytes at `position`; a match may run into the bytes it
// repeats, as the reader copies one byte at a time.
Match findMatch(std::span<const uint8_t> bytes, size_t position) {
    Match best;
    size_t available = std::min(bytes.size() - position, static_cast<size_t>(kArchiveMaxReference));
    if (available < kArchiveMinReference) return best;
    size_t farthest = std::min(position, static_cast<size_t>(kArchiveMaxDistance));
    const uint8_t* here = bytes.data() + position;
    for (size_t distance = 1; distance <= farthest; ++distance) {
        const uint8_t* there = here - distance;
        if (there[0] != here[0]) continue;
        size_t limit = std::min(available, longestLength(distance));
        size_t length = 1;
        while (length < limit && there[length] == here[length]) ++length;
        if (length >= kArchiveMinReference && length > best.length) {
            best = {length, distance};
            if (length == kArchiveMaxReference) break;
        }
    }
    return best;
}

}  // namespace

std::vector<uint8_t> compressArchiveData(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> stored;
    stored.reserve(bytes.size() + bytes.size() / 8);
    size_t position = 0;
    while (position < bytes.size()) {
        Match match = findMatch(bytes, position);
        if (match.length > 0) {
            stored.push_back(kArchiveEscape);
            stored.push_back(referenceCode(match));
            position += match.length;
        } else {
            if (bytes[position] == kArchiveEscape) stored.push_back(kArchiveEscape);
            stored.push_back(bytes[position]);
            ++position;
        }
    }
    return stored;
}

}  // namespace vela
