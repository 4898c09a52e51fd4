/*
 * Finds the standard MIDI file in a buffer and converts a time to a tick in it. standardMidiFile
 * unwraps a RIFF file and checks the header; its result is a view into the caller's bytes, which
 * must outlive it. midiTickAtMs gathers the tempo changes of the track chunks into one list, sorts
 * them by tick and walks them until the time is spent. Sizes read from the file are held against
 * the bytes left before anything is read through them.
 */
#include "sound/midi_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vela {

namespace {

constexpr size_t kChunkHeaderBytes = 8;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute
constexpr size_t kTempoChangesMax = 65536;  // more in a file is not music; the rest are ignored

uint32_t bigEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

uint32_t littleEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool validHeader(std::span<const uint8_t> smf) {
    if (smf.size() < kChunkHeaderBytes + 6 || std::memcmp(smf.data(), "MThd", 4) != 0) return false;
    uint32_t length = bigEndian(smf.data() + 4, 4);
    uint32_t format = bigEndian(smf.data() + 8, 2);
    uint32_t tracks = bigEndian(smf.data() + 10, 2);
    uint32_t division = bigEndian(smf.data() + 12, 2);
    // Format 2 holds independent sequences, which one merged tempo list would not fit. A zero
    // division would make midiTickAtMs divide by zero.
    return length >= 6 && format <= 1 && tracks >= 1 && division != 0;
}

// The "data" chunk of a RIFF "RMID" file; chunks are word-aligned.
std::optional<std::span<const uint8_t>> rmidData(std::span<const uint8_t> file) {
    constexpr size_t kRiffHeaderBytes = 12;
    if (file.size() < kRiffHeaderBytes || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "RMID", 4) != 0) {
        return std::nullopt;
    }
    // The RIFF length leaves out the first 8 bytes, so 100 there puts the end at 108, or at the
    // end of a shorter file.
    size_t end = std::min<size_t>(file.size(), size_t{littleEndian32(file.data() + 4)} + 8);
    size_t at = kRiffHeaderBytes;
    while (end >= kChunkHeaderBytes && at <= end - kChunkHeaderBytes) {
        size_t size = littleEndian32(file.data() + at + 4);
        size_t body = at + kChunkHeaderBytes;
        if (size > end - body) return std::nullopt;
        if (std::memcmp(file.data() + at, "data", 4) == 0) return file.subspan(body, size);
        // An odd chunk is followed by a pad byte: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// A tempo in microseconds a quarter note, and the tick, counted from the track's start, where it
// begins.
struct TempoChange {
    uint32_t tick;
    uint32_t tempo;
};

// Reads a variable-length quantity (at most four bytes); false past the end.
bool readQuantity(std::span<const uint8_t> track, size_t& at, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= track.size()) return false;
        uint8_t byte = track[at++];
        // Seven bits a byte, high ones first: 0x81 0x48 gives 1 * 128 + 72 = 200.
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// The tempo changes of one track, added to `changes`.
void readTempoChanges(std::span<const uint8_t> track, std::vector<TempoChange>& changes) {
    size_t at = 0;
    uint64_t tick = 0;
    uint8_t running = 0;
    while (at < track.size() && changes.size() < kTempoChangesMax) {
        uint32_t delta;
        if (!readQuantity(track, at, delta) || at >= track.size()) return;
        tick += delta;
        // Keeps the later cast to 32 bits lossless.
        if (tick > INT32_MAX) return;
        uint8_t status = track[at];
        if (status & 0x80) {
            ++at;
        } else if (running) {
            // Running status: the byte is already the first data byte, so `at` stays on it.
            status = running;
        } else {
            return;
        }
        if (status == 0xFF) {
            if (at >= track.size()) return;
            uint8_t type = track[at++];
            uint32_t length;
            if (!readQuantity(track, at, length) || length > track.size() - at) return;
            if (type == 0x2F) return;  // end of track
            if (type == 0x51 && length == 3) changes.push_back({static_cast<uint32_t>(tick), bigEndian(&track[at], 3)});
            at += length;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!readQuantity(track, at, length) || length > track.size() - at) return;
            at += length;
        } else if (status >= 0xF0) {
            return;  // no other system message belongs in a file
        } else {
            running = status;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            size_t dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (dataBytes > track.size() - at) return;
            at += dataBytes;
        }
    }
}

}  // namespace

std::optional<std::span<const uint8_t>> standardMidiFile(std::span<const uint8_t> file) {
    std::optional<std::span<const uint8_t>> smf = file;
    if (file.size() >= 4 && std::memcmp(file.data(), "RIFF", 4) == 0) smf = rmidData(file);
    if (!smf || !validHeader(*smf)) return std::nullopt;
    return smf;
}

int32_t midiTickAtMs(std::span<const uint8_t> smf, int32_t ms) {
    if (!validHeader(smf) || ms <= 0) return 0;
    uint32_t division = bigEndian(smf.data() + 12, 2);
    if (division & 0x8000) {
        // Time code: frames a second times ticks a frame (29 stands for 29.97).
        int32_t framesPerSecond = 256 - static_cast<int32_t>(division >> 8);
        // Division 0xE728 gives 256 - 231 = 25 frames of 40 ticks, so 1000 ticks a second, and 16
        // ms is tick 16.
        int64_t ticksPerSecond = int64_t{framesPerSecond} * (division & 0xFF);
        return static_cast<int32_t>(std::min<int64_t>(int64_t{ms} * ticksPerSecond / 1000, INT32_MAX));
    }
    std::vector<TempoChange> changes;
    size_t at = kChunkHeaderBytes + bigEndian(smf.data() + 4, 4);
    while (at <= smf.size() && smf.size() - at >= kChunkHeaderBytes) {
        size_t size = bigEndian(smf.data() + at + 4, 4);
        size_t body = at + kChunkHeaderBytes;
        // A last chunk that is cut short is read as far as it goes.
        size = std::min(size, smf.size() - body);
        if (std::memcmp(smf.data() + at, "MTrk", 4) == 0) readTempoChanges(smf.subspan(body, size), changes);
        at = body + size;
    }
    // Stable, so that of two changes on one tick the later in the file wins.
    std::stable_sort(changes.begin(), changes.end(), [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Walk the tempo segments until the time is used up.
    int64_t microsecondsLeft = int64_t{ms} * 1000;
    uint64_t tick = 0;
    uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : changes) {
        // A zero tempo would end in a division by zero below.
        if (change.tempo == 0) continue;
        // 960 ticks at division 480 and tempo 500000 use up 1000000 microseconds.
        int64_t segment = static_cast<int64_t>((change.tick - tick) * tempo / division);
        if (segment >= microsecondsLeft) break;
        microsecondsLeft -= segment;
        tick = change.tick;
        tempo = change.tempo;
    }
    // Without tempo changes, 16 ms at division 480 is 16000 * 480 / 500000 = 15.36, so tick 15.
    uint64_t result = tick + static_cast<uint64_t>(microsecondsLeft) * division / tempo;
    return static_cast<int32_t>(std::min<uint64_t>(result, INT32_MAX));
}

}  // namespace vela
