// Building the three files of an archive (see archive_directory.h) member by member, as
// the packer writes them: names and data in the order the members are added, the unused
// entry word and both trailing fields zero.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vela {

struct ArchiveFiles {
    std::vector<uint8_t> directory;  // the .atm file
    std::vector<uint8_t> names;      // the .nme file
    std::vector<uint8_t> data;       // the .det file
};

// Adds a member (name in code page 932, without zero bytes) with its bytes compressed.
// False, with nothing added, when an offset or size would not fit the 32-bit fields.
bool appendArchiveMember(ArchiveFiles& files, std::string_view name, std::span<const uint8_t> bytes);

// Adds a member whose bytes are already stored (compressed) as an archive holds them, with
// its entry's unpacked size and unused word, as a member is carried over from another archive.
bool appendStoredArchiveMember(ArchiveFiles& files, std::string_view name, std::span<const uint8_t> stored,
                               uint32_t unpackedSize, uint32_t unusedWord = 0);

// The files with their trailing fields, ready to be written.
ArchiveFiles finishArchive(ArchiveFiles files);

}  // namespace vela
