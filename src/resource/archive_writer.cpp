/*
 * Grows the three files of an archive together: each member adds a directory entry holding the
 * current ends of the names and data as its offsets, then its name and bytes. The trailing fields
 * go on once, after the last member.
 */
#include "resource/archive_writer.h"

#include <limits>

#include "resource/archive_compression.h"
#include "resource/archive_directory.h"

namespace vela {

namespace {

// Low byte first, dropping anything above 32 bits: 0x1234 gives 34 12 00 00.
void appendWord(std::vector<uint8_t>& out, uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

bool fitsWord(uint64_t value) { return value <= std::numeric_limits<uint32_t>::max(); }

}  // namespace

bool appendArchiveMember(ArchiveFiles& files, std::string_view name, std::span<const uint8_t> bytes) {
    if (!fitsWord(bytes.size())) return false;
    return appendStoredArchiveMember(files, name, compressArchiveData(bytes), static_cast<uint32_t>(bytes.size()));
}

bool appendStoredArchiveMember(ArchiveFiles& files, std::string_view name, std::span<const uint8_t> stored,
                               uint32_t unpackedSize, uint32_t unusedWord) {
    uint64_t nameOffset = files.names.size();
    uint64_t dataOffset = files.data.size();
    // Tested before the first append, so a refusal leaves all three files unchanged; the 1 is the
    // name's terminating zero.
    if (!fitsWord(nameOffset + name.size() + 1) || !fitsWord(dataOffset + stored.size())) return false;
    appendWord(files.directory, nameOffset);
    appendWord(files.directory, dataOffset);
    appendWord(files.directory, stored.size());
    appendWord(files.directory, unusedWord);
    appendWord(files.directory, unpackedSize);
    files.names.insert(files.names.end(), name.begin(), name.end());
    files.names.push_back(0);
    files.data.insert(files.data.end(), stored.begin(), stored.end());
    return true;
}

ArchiveFiles finishArchive(ArchiveFiles files) {
    // An entry appended after this would sit 4 bytes off the 20-byte steps of the directory.
    files.directory.insert(files.directory.end(), kArchiveTrailerSize, 0);
    files.names.insert(files.names.end(), kArchiveTrailerSize, 0);
    return files;
}

}  // namespace vela
