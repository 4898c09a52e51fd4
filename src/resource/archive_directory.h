// The archive format. An archive "NAME" is three files beside each other:
//   NAME.atm  the directory: 20-byte entries, then a 4-byte trailing field;
//   NAME.nme  the member names, zero-terminated, then a 4-byte trailing field;
//   NAME.det  the stored (compressed) bytes of the members, no header.
// An entry is five little-endian 32-bit words: name offset (in the names file), data offset
// (in the data file), stored size, a word the runtime does not use, unpacked size. The
// trailing fields are read and not interpreted. A member is found by its name, ignoring the
// case of ASCII letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

inline constexpr size_t kArchiveEntrySize = 20;
inline constexpr size_t kArchiveTrailerSize = 4;  // after the directory and after the names

struct ArchiveEntry {
    uint32_t nameOffset = 0;
    uint32_t dataOffset = 0;
    uint32_t storedSize = 0;
    uint32_t unused = 0;
    uint32_t unpackedSize = 0;
};

// The entries of a directory file without its trailing field: as many whole entries as fit;
// bytes after the last whole entry are ignored.
std::vector<ArchiveEntry> parseArchiveDirectory(std::span<const uint8_t> directory);

// The name at `offset` of a names file without its trailing field; none when the offset is
// outside it or the name has no terminating zero inside it.
std::optional<std::string_view> archiveMemberName(std::span<const uint8_t> names, uint32_t offset);

// A code page 932 name with its ASCII letters in lower case: two names are the same member
// when these are equal. The second byte of a double-byte character is kept, never taken for
// a letter.
std::string foldMemberName(std::string_view name);

// The first entry whose name is `member` in some letter case; none when there is none.
std::optional<ArchiveEntry> findArchiveMember(std::span<const ArchiveEntry> entries,
                                              std::span<const uint8_t> names, std::string_view member);

}  // namespace vela
