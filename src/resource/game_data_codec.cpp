#include "resource/game_data_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "worker_pool.h"

namespace vela {

namespace {

constexpr int kByteValues = 256;
constexpr size_t kHeaderBytes = 4;
constexpr uint8_t kListEnd = 0;
constexpr uint8_t kSkip = 255;  // +254 without an occurrence
constexpr uint32_t kLargestGapByte = 254;
constexpr uint32_t kWordBytes = 8;                          // gap bytes are stored a word at a time
constexpr uint32_t kWordGaps = kWordBytes * kLargestGapByte;  // the longest gap whose bytes fit a word
constexpr uint64_t kEveryByte = 0x0101010101010101;         // times a byte: that byte eight times
constexpr uint32_t kStretchBytes = 64 * 1024;  // contents that one thread encodes at a time

// The bytes of every gap up to kWordGaps (before the XOR with k) as a word in memory order,
// skip bytes after the gap's own, and how many of them are the gap's.
struct GapWords {
    std::array<uint64_t, kWordGaps + 1> word{};
    std::array<uint8_t, kWordGaps + 1> bytes{};
};

// Byte `index` of a word in memory order, as a value of the host.
constexpr uint64_t byteAt(uint8_t value, uint32_t index) {
    if constexpr (std::endian::native == std::endian::little) return uint64_t{value} << (8 * index);
    return uint64_t{value} << (8 * (kWordBytes - 1 - index));
}

constexpr GapWords kGapWords = [] {
    GapWords words;
    for (uint32_t gap = 1; gap <= kWordGaps; ++gap) {
        uint32_t skips = (gap - 1) / kLargestGapByte;
        auto rest = static_cast<uint8_t>(gap - skips * kLargestGapByte);
        words.word[gap] = kSkip * kEveryByte ^ byteAt(rest ^ kSkip, skips);
        words.bytes[gap] = static_cast<uint8_t>(skips + 1);
    }
    return words;
}();

void storeWord(uint8_t* at, uint64_t word) { std::memcpy(at, &word, kWordBytes); }

// One value's list in one stretch while it is written. Positions are kept plus one, so that
// the stretch's first position stands for the one just before it.
struct ListCursor {
    uint32_t previous = 0;  // the last position written, plus one
    uint32_t at = 0;        // where its next gap goes in the scratch block
};

// A stretch of the contents and its part of every list, each part written into its own
// region of the stretch's scratch block, with room for the most bytes it can take. A part's
// first gap is measured from the stretch's first position; joining the parts puts it right.
struct StretchLists {
    uint32_t begin = 0;
    uint32_t end = 0;
    uint8_t* scratch = nullptr;
    std::array<uint32_t, kByteValues> counts{};
    std::array<uint32_t, kByteValues> regionStart{};
    std::array<ListCursor, kByteValues> cursors{};
};

// The most bytes a part with `count` occurrences can take in a stretch: one per occurrence
// and a skip byte per 254 of its gaps beyond one each, which add up to at most the
// stretch's length; and the overreach of the last word stored.
uint32_t regionBytes(uint32_t count, uint32_t stretchLength) {
    return count == 0 ? 0 : count + (stretchLength - count) / kLargestGapByte + kWordBytes;
}

// The most bytes every part of a stretch of this length can take together.
size_t scratchBytes(uint32_t stretchLength) {
    return stretchLength + size_t{kByteValues} * (stretchLength / kLargestGapByte + kWordBytes);
}

// Writes the gap of position p into its list as the word of its bytes (the bytes beyond them
// are overwritten by the next gap), after a word of 8 skip bytes per kWordGaps of a longer gap.
// The cursor is read once and written once: a store into the scratch block could be a store
// into it, as far as the compiler knows.
void writeGap(uint32_t p, ListCursor& list, uint8_t* scratch, uint64_t xorWord) {
    uint32_t gap = p + 1 - list.previous;
    uint32_t at = list.at;
    for (; gap > kWordGaps; gap -= kWordGaps, at += kWordBytes) storeWord(scratch + at, kSkip * kEveryByte ^ xorWord);
    storeWord(scratch + at, kGapWords.word[gap] ^ xorWord);
    list = {p + 1, at + kGapWords.bytes[gap]};
}

// Counts each value of a stretch. Neighbouring positions count in separate tables, so that a
// run of one value does not make each count wait for the one before.
void countValues(std::span<const uint8_t> contents, StretchLists& stretch) {
    constexpr size_t kTables = 4;
    std::array<std::array<uint32_t, kByteValues>, kTables> counts{};
    uint32_t p = stretch.begin;
    for (; p + kTables <= stretch.end; p += kTables) {
        ++counts[0][contents[p]];
        ++counts[1][contents[p + 1]];
        ++counts[2][contents[p + 2]];
        ++counts[3][contents[p + 3]];
    }
    for (; p < stretch.end; ++p) ++counts[0][contents[p]];
    for (size_t b = 0; b < kByteValues; ++b) {
        for (const std::array<uint32_t, kByteValues>& table : counts) stretch.counts[b] += table[b];
    }
}

// Counts each value to lay out the regions, then writes each gap straight into its region.
void encodeStretch(std::span<const uint8_t> contents, StretchLists& stretch, uint8_t k) {
    countValues(contents, stretch);
    uint32_t regionsEnd = 0;
    for (size_t b = 0; b < kByteValues; ++b) {
        stretch.regionStart[b] = regionsEnd;
        stretch.cursors[b] = {stretch.begin, regionsEnd};
        regionsEnd += regionBytes(stretch.counts[b], stretch.end - stretch.begin);
    }
    const uint64_t xorWord = k * kEveryByte;  // k in every byte
    const uint8_t* data = contents.data();
    uint8_t* scratch = stretch.scratch;
    ListCursor* cursors = stretch.cursors.data();
    for (uint32_t p = stretch.begin, end = stretch.end; p < end; ++p) writeGap(p, cursors[data[p]], scratch, xorWord);
}

// Encodes every stretch on the worker threads, each taking the next stretch not yet taken, so
// that a thread the system holds back delays one stretch only.
void encodeStretches(std::span<const uint8_t> contents, std::vector<StretchLists>& stretches, uint8_t k) {
    runParts(static_cast<int32_t>(stretches.size()),
             [&](int32_t i) { encodeStretch(contents, stretches[static_cast<size_t>(i)], k); });
}

// A gap as the lists hold it: skip bytes, then the rest.
void appendGap(std::vector<uint8_t>& out, uint32_t gap, uint8_t k) {
    uint32_t skips = (gap - 1) / kLargestGapByte;
    out.insert(out.end(), skips, kSkip ^ k);
    out.push_back(static_cast<uint8_t>(gap - skips * kLargestGapByte) ^ k);
}

// The first gap of a part as written, from its stretch's first position.
struct FirstGap {
    uint32_t bytes;     // the bytes it takes
    uint32_t position;  // the position it names, plus one
};

FirstGap firstGapOf(const StretchLists& stretch, size_t b, uint8_t k) {
    const uint8_t* region = stretch.scratch + stretch.regionStart[b];
    uint32_t skips = 0;
    while (region[skips] == (kSkip ^ k)) ++skips;
    return {skips + 1, stretch.begin + skips * kLargestGapByte + (region[skips] ^ k)};
}

// For every value b in order: `part(b, stretch, previous)` for every stretch with
// occurrences of b, `previous` being b's last occurrence before the stretch (plus one; 0 for
// none), then `listEnd()`.
template <class Part, class ListEnd>
void forEachPart(const std::vector<StretchLists>& stretches, const Part& part, const ListEnd& listEnd) {
    for (size_t b = 0; b < kByteValues; ++b) {
        uint32_t previous = 0;
        for (const StretchLists& stretch : stretches) {
            if (stretch.counts[b] == 0) continue;
            part(b, stretch, previous);
            previous = stretch.cursors[b].previous;
        }
        listEnd();
    }
}

DecodedGameData& failed(DecodedGameData& result, DecodeStatus status) {
    result.status = status;
    result.contents.clear();
    return result;
}

}  // namespace

std::optional<std::vector<uint8_t>> encodeGameData(std::span<const uint8_t> contents) {
    if (contents.size() > static_cast<size_t>(kMaxEncodedContents)) return std::nullopt;
    auto n = static_cast<uint32_t>(contents.size());
    auto k = static_cast<uint8_t>(n);

    // Two passes over each stretch instead of one per byte value, then the parts joined.
    std::vector<StretchLists> stretches((n + kStretchBytes - 1) / kStretchBytes);
    size_t scratchTotal = 0;
    for (size_t i = 0; i < stretches.size(); ++i) {
        stretches[i].begin = static_cast<uint32_t>(i * kStretchBytes);
        stretches[i].end = std::min(n, stretches[i].begin + kStretchBytes);
        scratchTotal += scratchBytes(stretches[i].end - stretches[i].begin);
    }
    auto scratch = std::make_unique_for_overwrite<uint8_t[]>(scratchTotal);
    size_t scratchUsed = 0;
    for (StretchLists& stretch : stretches) {
        stretch.scratch = scratch.get() + scratchUsed;
        scratchUsed += scratchBytes(stretch.end - stretch.begin);
    }
    encodeStretches(contents, stretches, k);

    // Each part's first gap measured again from the value's previous occurrence.
    size_t total = kHeaderBytes + 1;
    forEachPart(
        stretches,
        [&](size_t b, const StretchLists& stretch, uint32_t previous) {
            FirstGap first = firstGapOf(stretch, b, k);
            total += stretch.cursors[b].at - stretch.regionStart[b] - first.bytes;
            total += (first.position - previous - 1) / kLargestGapByte + 1;
        },
        [&] { total += 1; });
    std::vector<uint8_t> encoded;
    encoded.reserve(total);
    for (size_t i = 0; i < kHeaderBytes; ++i) encoded.push_back(static_cast<uint8_t>((n >> (8 * i)) ^ k));
    forEachPart(
        stretches,
        [&](size_t b, const StretchLists& stretch, uint32_t previous) {
            FirstGap first = firstGapOf(stretch, b, k);
            appendGap(encoded, first.position - previous, k);
            const uint8_t* region = stretch.scratch + stretch.regionStart[b];
            const uint8_t* regionEnd = stretch.scratch + stretch.cursors[b].at;
            encoded.insert(encoded.end(), region + first.bytes, regionEnd);
        },
        [&] { encoded.push_back(kListEnd ^ k); });
    encoded.push_back(kListEnd ^ k);
    return encoded;
}

DecodedGameData decodeGameData(std::span<const uint8_t> encoded) {
    DecodedGameData result;
    if (encoded.size() < kHeaderBytes) {
        result.status = DecodeStatus::TooShort;
        return result;
    }
    uint8_t k = encoded[3];
    uint32_t n = 0;
    for (size_t i = 0; i < kHeaderBytes; ++i) n |= uint32_t{static_cast<uint8_t>(encoded[i] ^ k)} << (8 * i);
    if (n == 0) {
        result.status = DecodeStatus::EmptyContents;
        return result;
    }
    // Each position takes at least one byte, each list its end.
    if (encoded.size() - kHeaderBytes < size_t{n} + kByteValues) {
        result.status = DecodeStatus::PositionsMissing;
        return result;
    }
    result.contents.assign(n, 0);
    size_t at = kHeaderBytes;
    uint32_t named = 0;
    for (int b = 0; b < kByteValues; ++b) {
        int64_t position = -1;
        for (;;) {
            if (at >= encoded.size()) return failed(result, DecodeStatus::Unterminated);
            uint8_t gap = encoded[at++] ^ k;
            if (gap == kListEnd) break;
            if (gap == kSkip) {
                position += kLargestGapByte;
                continue;
            }
            position += gap;
            if (position >= n) return failed(result, DecodeStatus::PositionOutside);
            result.contents[static_cast<size_t>(position)] = static_cast<uint8_t>(b);
            ++named;
        }
    }
    if (named != n) return failed(result, DecodeStatus::PositionsMissing);
    return result;
}

}  // namespace vela
