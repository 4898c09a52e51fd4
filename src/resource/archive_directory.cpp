/*
 * Reads directory entries and member names from bytes already in memory, and finds a member by
 * comparing folded names. The lookup goes through the entries in order, and each entry's offset
 * leads to its name in the names block.
 */
#include "resource/archive_directory.h"

#include <cstring>

#include "platform/cp932.h"

namespace vela {

namespace {

// The caller guarantees four bytes from offset. Each byte is widened before its shift, since 0x80
// << 24 would not fit a signed int.
uint32_t wordAt(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

std::vector<ArchiveEntry> parseArchiveDirectory(std::span<const uint8_t> directory) {
    // The division rounds down, so 45 bytes give 2 entries and every read below stays inside the
    // directory.
    std::vector<ArchiveEntry> entries(directory.size() / kArchiveEntrySize);
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = i * kArchiveEntrySize;
        entries[i] = {wordAt(directory, at), wordAt(directory, at + 4), wordAt(directory, at + 8),
                      wordAt(directory, at + 12), wordAt(directory, at + 16)};
    }
    return entries;
}

std::optional<std::string_view> archiveMemberName(std::span<const uint8_t> names, uint32_t offset) {
    if (offset >= names.size()) return std::nullopt;
    const void* end = std::memchr(names.data() + offset, 0, names.size() - offset);
    if (!end) return std::nullopt;
    const char* start = reinterpret_cast<const char*>(names.data() + offset);
    // The view points into names and is valid only as long as those bytes are.
    return std::string_view(start, static_cast<size_t>(static_cast<const char*>(end) - start));
}

std::string foldMemberName(std::string_view name) {
    std::string folded(name);
    for (size_t i = 0; i < folded.size(); ++i) {
        if (platform::isLeadByte(static_cast<unsigned char>(folded[i]))) {
            // Skips the second byte, which may lie in the range of A to Z: in 0x83 0x41, folding
            // the 0x41 would make another character.
            ++i;
        } else if (folded[i] >= 'A' && folded[i] <= 'Z') {
            folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
        }
    }
    return folded;
}

std::optional<ArchiveEntry> findArchiveMember(std::span<const ArchiveEntry> entries,
                                              std::span<const uint8_t> names, std::string_view member) {
    std::string wanted = foldMemberName(member);
    for (const ArchiveEntry& entry : entries) {
        std::optional<std::string_view> name = archiveMemberName(names, entry.nameOffset);
        // Folding keeps the length, so comparing sizes first avoids folding names that cannot
        // match. Entries without a valid name are passed over.
        if (name && name->size() == wanted.size() && foldMemberName(*name) == wanted) return entry;
    }
    return std::nullopt;
}

}  // namespace vela
