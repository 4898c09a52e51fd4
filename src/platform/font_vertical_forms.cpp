/*
 * Finds glyph substitutions by walking the table from its header: the feature list gives lookup
 * numbers, the lookup list leads to their subtables, and a coverage table in each subtable says
 * which glyphs it replaces. All levels fill one map, in which the first form found for a glyph
 * stays. Reads go through TableReader, so empty bytes give counts of zero and the result is an
 * empty map.
 */
#include "platform/font_vertical_forms.h"

#include <algorithm>
#include <vector>

namespace vela::platform {

namespace {

constexpr uint16_t kSingleSubstitution = 1;
constexpr uint16_t kExtensionSubstitution = 7;
constexpr int kMaxSubtables = 1024;       // of one lookup; damaged counts stop here
constexpr uint32_t kMaxCoverage = 65536;  // glyphs a coverage table may list (glyph indexes are 16 bits)

// Big-endian reads that give 0 beyond the table.
struct TableReader {
    std::span<const uint8_t> bytes;
    // Subtracting from the size, not adding to the offset, keeps a huge offset from wrapping round
    // and passing the check.
    bool has(size_t offset, size_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }
    uint16_t u16(size_t offset) const {
        return has(offset, 2) ? static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]) : 0;
    }
    uint32_t u32(size_t offset) const { return uint32_t{u16(offset)} << 16 | u16(offset + 2); }
};

// The glyphs a coverage table lists, in coverage order.
std::vector<uint32_t> coverage(const TableReader& table, size_t offset) {
    std::vector<uint32_t> glyphs;
    uint16_t format = table.u16(offset);
    uint16_t count = table.u16(offset + 2);
    if (format == 1) {
        for (size_t i = 0; i < count && table.has(offset + 4 + 2 * i, 2); ++i) glyphs.push_back(table.u16(offset + 4 + 2 * i));
    } else if (format == 2) {
        uint32_t listed = 0;  // glyphs of the ranges so far
        for (size_t i = 0; i < count && table.has(offset + 4 + 6 * i, 6); ++i) {
            size_t record = offset + 4 + 6 * i;
            uint32_t first = table.u16(record), last = table.u16(record + 2), index = table.u16(record + 4);
            // A reversed range must be caught first, as last - first would wrap; the other test
            // keeps the resize below within 65536 entries.
            if (last < first || index + (last - first) >= kMaxCoverage) continue;
            listed += last - first + 1;
            // Ranges may overlap and fill the same places again, so the vector's size alone would
            // not bound the work; this total does.
            if (listed > kMaxCoverage) break;
            // A range of glyphs 10 to 12 with index 5 grows the list to 8 entries and puts 10, 11
            // and 12 at places 5 to 7.
            if (glyphs.size() < index + (last - first) + 1) glyphs.resize(index + (last - first) + 1, 0);
            for (uint32_t glyph = first; glyph <= last; ++glyph) glyphs[index + (glyph - first)] = glyph;
        }
    }
    return glyphs;
}

void readSingleSubstitution(const TableReader& table, size_t offset, std::unordered_map<uint32_t, uint32_t>& forms) {
    uint16_t format = table.u16(offset);
    std::vector<uint32_t> glyphs = coverage(table, offset + table.u16(offset + 2));
    if (format == 1) {
        auto delta = static_cast<int16_t>(table.u16(offset + 4));
        // The sum wraps at 16 bits: glyph 5 with a delta of -10 gives 65531.
        for (uint32_t glyph : glyphs) forms.emplace(glyph, static_cast<uint16_t>(glyph + static_cast<uint32_t>(delta)));
    } else if (format == 2) {
        uint16_t count = table.u16(offset + 4);
        for (size_t i = 0; i < glyphs.size() && i < count; ++i) forms.emplace(glyphs[i], table.u16(offset + 6 + 2 * i));
    }
}

void readLookup(const TableReader& table, size_t offset, std::unordered_map<uint32_t, uint32_t>& forms) {
    uint16_t type = table.u16(offset);
    int subtables = std::min<int>(table.u16(offset + 4), kMaxSubtables);
    for (int i = 0; i < subtables; ++i) {
        size_t subtable = offset + table.u16(offset + 6 + 2 * static_cast<size_t>(i));
        if (type == kSingleSubstitution) {
            readSingleSubstitution(table, subtable, forms);
        } else if (type == kExtensionSubstitution && table.u16(subtable + 2) == kSingleSubstitution) {
            // The 32-bit offset counts from the extension subtable itself, not from the lookup.
            readSingleSubstitution(table, subtable + table.u32(subtable + 4), forms);
        }
    }
}

}  // namespace

std::unordered_map<uint32_t, uint32_t> readVerticalForms(std::span<const uint8_t> gsub) {
    std::unordered_map<uint32_t, uint32_t> forms;
    TableReader table{gsub};
    size_t featureList = table.u16(6);
    size_t lookupList = table.u16(8);
    uint16_t lookupCount = table.u16(lookupList);
    // Several records may name the same lookup, so each is marked when read and not parsed again.
    std::vector<bool> read(lookupCount, false);
    uint16_t featureCount = table.u16(featureList);
    for (size_t i = 0; i < featureCount && table.has(featureList + 2 + 6 * i, 6); ++i) {
        size_t record = featureList + 2 + 6 * i;
        if (table.u32(record) != 0x76657274) continue;  // "vert"
        size_t feature = featureList + table.u16(record + 4);
        uint16_t indexCount = table.u16(feature + 2);
        for (size_t j = 0; j < indexCount && table.has(feature + 4 + 2 * j, 2); ++j) {
            uint16_t lookup = table.u16(feature + 4 + 2 * j);
            if (lookup >= lookupCount || read[lookup]) continue;
            read[lookup] = true;
            readLookup(table, lookupList + table.u16(lookupList + 2 + 2 * size_t{lookup}), forms);
        }
    }
    return forms;
}

}  // namespace vela::platform
