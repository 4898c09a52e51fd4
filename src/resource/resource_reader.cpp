#include "resource/resource_reader.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "messages.h"
#include "platform/cp932.h"
#include "resource/archive_decompression.h"
#include "resource/archive_directory.h"
#include "resource/host_path_confinement.h"
#include "shell/error_log.h"

namespace vela {

namespace {

// How often an unreadable directory (the whole lookup) or names file is tried before the
// lookup fails.
constexpr int kArchiveReadAttempts = 4;
// The largest resource: its size must fit the signed 32-bit sizes the scripts see.
constexpr uint64_t kMaxResourceSize = std::numeric_limits<int32_t>::max();

bool isRegularFile(const std::string& hostPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error);
}

// The folders a resource is looked for in: the game folder, then the disc folder once the
// disc is found.
std::vector<const std::string*> searchFolders(const Engine& engine) {
    std::vector<const std::string*> folders{&engine.shell.exeFolder};
    if (!engine.shell.discFolder.empty()) folders.push_back(&engine.shell.discFolder);
    return folders;
}

// A regular host file opened for reading, closed when it goes out of scope.
class HostFile {
public:
    explicit HostFile(const std::string& hostPath) {
        if (isRegularFile(hostPath)) stream_.open(hostPath, std::ios::binary);
    }
    bool isOpen() const { return stream_.is_open(); }

    // None when the size cannot be told (a folder, a read error).
    std::optional<uint64_t> size() {
        stream_.seekg(0, std::ios::end);
        std::streamoff end = stream_.tellg();
        if (!stream_ || end < 0) return std::nullopt;
        return static_cast<uint64_t>(end);
    }

    // `count` bytes at `offset`; none when they cannot all be read.
    std::optional<std::vector<uint8_t>> read(uint64_t offset, uint64_t count) {
        if (count == 0) return std::vector<uint8_t>{};
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
        if (!stream_) return std::nullopt;
        return bytes;
    }

    // The directory or names file: everything but the trailing field, which is read too and
    // dropped. None when the file is shorter than the field or cannot be read.
    std::optional<std::vector<uint8_t>> readWithoutTrailer() {
        std::optional<uint64_t> total = size();
        if (!total || *total < kArchiveTrailerSize) return std::nullopt;
        uint64_t bodySize = *total - kArchiveTrailerSize;
        std::optional<std::vector<uint8_t>> body = read(0, bodySize);
        if (!body || !read(bodySize, kArchiveTrailerSize)) return std::nullopt;
        return body;
    }

private:
    std::ifstream stream_;
};

// A look for a loose file or an archive's file: found, or not there (the lookup goes on), or
// refused because its path leads outside the game's folders (the lookup ends: the refusal is
// logged once).
struct Lookup {
    std::optional<std::string> hostPath;
    bool refused = false;
};

// The host path of `path` as a loose file in the game folder, then in the disc folder.
Lookup findLooseFile(const Engine& engine, std::string_view path) {
    for (const std::string* folder : searchFolders(engine)) {
        std::optional<std::string> hostPath = confinedHostPath(engine, *folder, path, Reach::Resources);
        if (!hostPath) return Lookup{std::nullopt, true};
        if (isRegularFile(*hostPath)) return Lookup{std::move(hostPath), false};
    }
    return {};
}

// The loose file's bytes; none when there is no loose file or it cannot be opened, so that
// the archives are looked in.
std::optional<std::vector<uint8_t>> readLooseFile(const Engine& engine, const Lookup& loose, std::string_view path) {
    if (!loose.hostPath) return std::nullopt;
    HostFile file(*loose.hostPath);
    if (!file.isOpen()) return std::nullopt;
    std::optional<uint64_t> size = file.size();
    if (!size || *size > kMaxResourceSize) return std::vector<uint8_t>{};
    // Counted while it is read; whoever keeps the bytes counts them again.
    MemoryHold readingHeld;
    std::string what = formatText("file %s", std::string(path).c_str());
    if (!holdOnAnyThread(&engine.memory, onOwnerThread(engine.reports), static_cast<int64_t>(*size), what, readingHeld)) {
        return std::vector<uint8_t>{};
    }
    return file.read(0, *size).value_or(std::vector<uint8_t>{});
}

// "ARCHIVE\MEMBER" split at the first backslash that is not the second byte of a
// double-byte character; none without one.
std::optional<std::pair<std::string, std::string_view>> splitResourcePath(std::string_view path) {
    for (size_t i = 0; i < path.size(); ++i) {
        auto byte = static_cast<unsigned char>(path[i]);
        if (platform::isLeadByte(byte)) {
            ++i;
        } else if (byte == '\\') {
            return std::pair{std::string(path.substr(0, i)), path.substr(i + 1)};
        }
    }
    return std::nullopt;
}

// Host paths name the archive files in the error log (code page 932 where it can say them).
std::string logName(const std::string& hostPath) { return platform::utf8ToCp932(hostPath).value_or(hostPath); }

void logUnreadable(const Engine& engine, const std::string& hostPath, int errorCount) {
    logError(engine, msg(Msg::FileOperationError),
             formatText(msg(Msg::FileErrorCount), logName(hostPath).c_str(), errorCount));
}

// The archive's three files, all in the folder where its directory was found.
struct ArchivePlace {
    const Engine* engine = nullptr;
    const std::string* folder = nullptr;
    std::string archive;  // the script-path name, code page 932
    std::optional<std::string> hostPath(const char* extension) const {
        return confinedHostPath(*engine, *folder, archive + extension, Reach::Resources);
    }
};

struct FoundMember {
    ArchivePlace place;
    std::string_view member;  // the name as the resource path gives it
    ArchiveEntry entry;
};

struct OpenedDirectory {
    ArchivePlace place;
    std::string hostPath;
    HostFile file;
};

// The archive's directory file, opened in the game folder, then in the disc folder.
std::optional<OpenedDirectory> openDirectory(const Engine& engine, const std::string& archive) {
    for (const std::string* folder : searchFolders(engine)) {
        ArchivePlace place{&engine, folder, archive};
        std::optional<std::string> hostPath = place.hostPath(".atm");
        if (!hostPath) return std::nullopt;
        HostFile file(*hostPath);
        if (file.isOpen()) return OpenedDirectory{std::move(place), std::move(*hostPath), std::move(file)};
    }
    return std::nullopt;
}

// The names file without its trailing field; an unreadable one is reopened and read again.
std::optional<std::vector<uint8_t>> readNames(const Engine& engine, const ArchivePlace& place) {
    std::optional<std::string> hostPath = place.hostPath(".nme");
    if (!hostPath) return std::nullopt;
    for (int attempt = 0; attempt < kArchiveReadAttempts; ++attempt) {
        HostFile file(*hostPath);
        if (!file.isOpen()) return std::nullopt;
        std::optional<std::vector<uint8_t>> names = file.readWithoutTrailer();
        if (names) return names;
        logUnreadable(engine, *hostPath, attempt);
    }
    return std::nullopt;
}

// The listed member a resource path names; an unreadable directory starts the lookup again.
std::optional<FoundMember> findMember(const Engine& engine, std::string_view path) {
    std::optional<std::pair<std::string, std::string_view>> split = splitResourcePath(path);
    if (!split) return std::nullopt;
    const auto& [archive, member] = *split;
    for (int attempt = 0; attempt < kArchiveReadAttempts; ++attempt) {
        std::optional<OpenedDirectory> opened = openDirectory(engine, archive);
        if (!opened) return std::nullopt;
        std::optional<std::vector<uint8_t>> directory = opened->file.readWithoutTrailer();
        if (!directory) {
            logUnreadable(engine, opened->hostPath, 0);
            continue;
        }
        std::optional<std::vector<uint8_t>> names = readNames(engine, opened->place);
        if (!names) return std::nullopt;
        std::optional<ArchiveEntry> entry = findArchiveMember(parseArchiveDirectory(*directory), *names, member);
        if (!entry) return std::nullopt;
        return FoundMember{opened->place, member, *entry};
    }
    return std::nullopt;
}

// The member's stored bytes from the data file, unpacked.
std::vector<uint8_t> readMember(const Engine& engine, const FoundMember& found) {
    std::optional<std::string> dataPath = found.place.hostPath(".det");
    if (!dataPath) return {};
    HostFile file(*dataPath);
    if (!file.isOpen()) return {};
    auto logDamaged = [&](Msg reason) {
        logError(engine, msg(Msg::FileOperationError),
                 formatText(msg(Msg::ArchiveMemberDamaged), logName(*dataPath).c_str(), std::string(found.member).c_str(),
                            msg(reason).c_str()));
    };
    const ArchiveEntry& entry = found.entry;
    std::optional<uint64_t> size = file.size();
    if (!size || uint64_t{entry.dataOffset} + entry.storedSize > *size) {
        logDamaged(Msg::ArchiveDataOutside);
        return {};
    }
    if (archiveOutputCapacity(entry.storedSize, entry.unpackedSize) > kMaxResourceSize) {
        logDamaged(Msg::ArchiveMemberTooLarge);
        return {};
    }
    // Counted while it is read and unpacked; whoever keeps the bytes counts them again.
    MemoryHold unpackingHeld;
    std::string what = formatText("archive member %s", std::string(found.member).c_str());
    int64_t unpacking = static_cast<int64_t>(entry.storedSize) +
                        static_cast<int64_t>(archiveOutputCapacity(entry.storedSize, entry.unpackedSize));
    if (!holdOnAnyThread(&engine.memory, onOwnerThread(engine.reports), unpacking, what, unpackingHeld)) return {};
    std::optional<std::vector<uint8_t>> stored = file.read(entry.dataOffset, entry.storedSize);
    if (!stored) {
        logDamaged(Msg::ArchiveDataOutside);
        return {};
    }
    Decompression unpacked = decompressArchiveData(*stored, entry.unpackedSize);
    switch (unpacked.fault) {
        case DecompressionFault::None:
            return std::move(unpacked.bytes);
        case DecompressionFault::ReferenceBeforeStart:
            logDamaged(Msg::ArchiveReferenceBeforeStart);
            return {};
        case DecompressionFault::EscapeAtEnd:
            logDamaged(Msg::ArchiveEscapeAtEnd);
            return {};
    }
    return {};
}

}  // namespace

std::vector<uint8_t> readResource(const Engine& engine, std::string_view path) {
    Lookup loose = findLooseFile(engine, path);
    if (loose.refused) return {};
    if (std::optional<std::vector<uint8_t>> bytes = readLooseFile(engine, loose, path)) return std::move(*bytes);
    std::optional<FoundMember> found = findMember(engine, path);
    if (!found) return {};
    return readMember(engine, *found);
}

int32_t resourceExists(const Engine& engine, std::string_view path) {
    Lookup loose = findLooseFile(engine, path);
    if (loose.refused) return 0;
    return loose.hostPath || findMember(engine, path) ? 1 : 0;
}

}  // namespace vela
