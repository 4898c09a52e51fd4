#include "resource/game_data_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

namespace vela {

namespace {

constexpr int kByteValues = 256;
constexpr size_t kHeaderBytes = 4;
constexpr uint8_t kListEnd = 0;
constexpr uint8_t kSkip = 255;  // +254 without an occurrence
constexpr uint32_t kLargestGapByte = 254;
constexpr uint32_t kSkipRun = 16;              // skip bytes the encoder writes in one piece
constexpr size_t kSegmentBytes = 64 * 1024;   // the least contents worth a thread of its own
constexpr unsigned kMaxSegments = 8;

using ValueTable = std::array<uint32_t, kByteValues>;

// A stretch of the contents whose part of every list one thread writes. Positions are kept
// plus one, so that 0 means "none".
struct Segment {
    uint32_t begin = 0;
    uint32_t end = 0;
    ValueTable lastInside{};  // each value's last position inside the stretch
    ValueTable previous{};    // each value's last position before it
    ValueTable listBytes{};   // the bytes of each value's gaps inside the stretch
    ValueTable cursor{};      // where they go in the encoded form
    ValueTable regionEnd{};   // and where that place ends
};

void findLastPositions(std::span<const uint8_t> contents, Segment& segment) {
    for (uint32_t p = segment.begin; p < segment.end; ++p) segment.lastInside[contents[p]] = p + 1;
}

// One byte per occurrence, one more per 254 of a longer gap.
void measureLists(std::span<const uint8_t> contents, Segment& segment) {
    ValueTable previous = segment.previous;
    for (uint32_t p = segment.begin; p < segment.end; ++p) {
        uint8_t b = contents[p];
        uint32_t gap = p + 1 - previous[b];
        previous[b] = p + 1;
        segment.listBytes[b] += 1 + (gap - 1) / kLargestGapByte;
    }
}

void writeLists(std::span<const uint8_t> contents, Segment& segment, uint8_t* out, uint8_t k) {
    std::array<uint8_t, kSkipRun> skipRun;
    skipRun.fill(kSkip ^ k);
    ValueTable previous = segment.previous;
    for (uint32_t p = segment.begin; p < segment.end; ++p) {
        uint8_t b = contents[p];
        uint32_t gap = p + 1 - previous[b];
        previous[b] = p + 1;
        uint32_t skips = (gap - 1) / kLargestGapByte;
        uint32_t at = segment.cursor[b];
        // A whole run of skip bytes, whatever their number, saves a loop whose end the
        // processor cannot foresee; the bytes beyond this gap belong to the same place and
        // are written over later.
        if (skips < kSkipRun && at + kSkipRun <= segment.regionEnd[b]) {
            std::memcpy(out + at, skipRun.data(), kSkipRun);
        } else {
            std::memset(out + at, kSkip ^ k, skips);
        }
        at += skips;
        out[at] = static_cast<uint8_t>(gap - skips * kLargestGapByte) ^ k;
        segment.cursor[b] = at + 1;
    }
}

// Runs `work` on every segment, each but the first on a thread of its own (or here, when
// no thread can be started), and returns when all are done.
template <class Work>
void forEachSegment(std::vector<Segment>& segments, const Work& work) {
    std::vector<std::jthread> helpers;
    for (size_t i = 1; i < segments.size(); ++i) {
        try {
            helpers.emplace_back(work, std::ref(segments[i]));
        } catch (const std::system_error&) {
            work(segments[i]);
        }
    }
    work(segments[0]);
}

std::vector<Segment> segmentsOf(uint32_t n) {
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    size_t count = std::clamp<size_t>(n / kSegmentBytes, 1, std::min(kMaxSegments, threads));
    std::vector<Segment> segments(count);
    for (size_t i = 0; i < count; ++i) {
        segments[i].begin = static_cast<uint32_t>(uint64_t{n} * i / count);
        segments[i].end = static_cast<uint32_t>(uint64_t{n} * (i + 1) / count);
    }
    return segments;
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

    // Passes over the contents instead of one per byte value: every segment learns where
    // each value last occurred before it, measures its part of every list, and then writes
    // each gap straight into place. The segments share no bytes of the result.
    std::vector<Segment> segments = segmentsOf(n);
    if (segments.size() > 1) {
        forEachSegment(segments, [&](Segment& segment) { findLastPositions(contents, segment); });
        for (size_t i = 1; i < segments.size(); ++i) {
            for (size_t b = 0; b < kByteValues; ++b) {
                const Segment& before = segments[i - 1];
                segments[i].previous[b] = before.lastInside[b] != 0 ? before.lastInside[b] : before.previous[b];
            }
        }
    }
    forEachSegment(segments, [&](Segment& segment) { measureLists(contents, segment); });
    uint32_t total = kHeaderBytes;
    for (size_t b = 0; b < kByteValues; ++b) {
        for (Segment& segment : segments) {
            segment.cursor[b] = total;
            total += segment.listBytes[b];
            segment.regionEnd[b] = total;
        }
        total += 1;  // the list's end
    }
    total += 1;  // the final end

    // Every byte the segments do not write is a list end: 0 XOR k.
    std::vector<uint8_t> encoded(total, kListEnd ^ k);
    for (size_t i = 0; i < kHeaderBytes; ++i) encoded[i] = static_cast<uint8_t>((n >> (8 * i)) ^ k);
    forEachSegment(segments, [&](Segment& segment) { writeLists(contents, segment, encoded.data(), k); });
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
