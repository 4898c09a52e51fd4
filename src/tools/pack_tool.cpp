#include "tools/pack_tool.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp932.h"
#include "resource/archive_decompression.h"
#include "resource/archive_directory.h"
#include "resource/archive_writer.h"
#include "resource/host_path.h"
#include "tools/tool_command.h"
#include "tools/tool_files.h"

namespace vela::tools {

namespace {

namespace fs = std::filesystem;

// Progress goes to standard error each time this many more files or bytes are done.
constexpr size_t kProgressFiles = 100;
// 16 shifted left by 20 is 16,777,216 bytes, or 16 MiB.
constexpr uint64_t kProgressBytes = uint64_t{16} << 20;
// A member must fit the signed 32-bit size the game reads it with.
constexpr uint64_t kMaxMemberSize = std::numeric_limits<int32_t>::max();

// Returns the failure code so that a command can report and leave in one statement; helpers that
// return an optional ignore it.
int fail(std::ostream& err, const std::string& message) {
    err << "vela-tool: " << message << '\n';
    return kExitFailure;
}

std::string shownPath(const fs::path& path) { return "'" + path.string() + "'"; }

// Counts finished files and bytes and prints a line whenever either has grown enough since the
// last line.
class Progress {
public:
    Progress(std::ostream& err, const char* verb) : err_(err), verb_(verb) {}

    void add(uint64_t bytes) {
        ++files_;
        bytes_ += bytes;
        // Silent only while both counts are below their limits: 100 tiny files trigger a line, and
        // so does a single file of 16 MiB.
        if (files_ - reportedFiles_ < kProgressFiles && bytes_ - reportedBytes_ < kProgressBytes) return;
        err_ << "vela-tool: " << verb_ << ' ' << files_ << " files, " << (bytes_ >> 20) << " MiB\n";
        // Both marks move together, so a line caused by bytes also restarts the count of files.
        reportedFiles_ = files_;
        reportedBytes_ = bytes_;
    }

private:
    std::ostream& err_;
    const char* verb_;
    size_t files_ = 0, reportedFiles_ = 0;
    uint64_t bytes_ = 0, reportedBytes_ = 0;
};

// ---- pack create

struct SourceFile {
    fs::path path;
    // Relative to the packed folder; it gives both the sort order and the member name.
    fs::path relative;
};

// Every regular file below `folder` in sorted order, except the archive files being written.
std::optional<std::vector<SourceFile>> listSourceFiles(const fs::path& folder, const std::vector<fs::path>& outputs,
                                                       std::ostream& err) {
    std::vector<SourceFile> files;
    std::error_code error;
    // A failing constructor or increment makes the iterator equal to the end, so the loop simply
    // stops. The test of error after the loop is what tells a failure from a finished walk.
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error)) {
        if (error) break;
        std::error_code statusError;
        // This follows links, so a link to a regular file is packed as that file. Links to folders
        // are not entered, which is the iterator's default.
        if (!it->is_regular_file(statusError)) continue;
        // The archive may lie inside the folder it packs. Comparing file identity recognises an
        // output under another spelling of its path; the existence test comes first because
        // equivalent reports an error for missing files.
        bool isOutput = std::any_of(outputs.begin(), outputs.end(), [&](const fs::path& output) {
            std::error_code ignored;
            return fs::exists(output, ignored) && fs::equivalent(it->path(), output, ignored);
        });
        if (!isOutput) files.push_back({it->path(), it->path().lexically_relative(folder)});
    }
    if (error) {
        fail(err, "cannot read the folder " + shownPath(folder) + ": " + error.message());
        return std::nullopt;
    }
    // Directory iteration has no defined order, so sorting is what gives the same folder the same
    // member order on each run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
    return files;
}

// The member name of a relative host path: its components in code page 932 joined with
// backslashes; none (with `problem` set) when it cannot be one.
std::optional<std::string> memberNameFor(const fs::path& relative, std::string& problem) {
    std::string name;
    for (const fs::path& component : relative) {
        std::optional<std::string> part = platform::utf8ToCp932(component.string());
        if (!part) {
            problem = "has a name that code page 932 cannot represent";
            return std::nullopt;
        }
        // A backslash, or a character code page 932 writes as one ("¥"), would split it.
        if (splitScriptPath(*part) != std::vector<std::string>{*part}) {
            problem = "has a backslash (or a character such as '¥' that code page 932 writes as one) in a name, "
                      "which would split the member name";
            return std::nullopt;
        }
        if (!name.empty()) name += '\\';
        name += *part;
    }
    return name;
}

// The relative host path as a member name reads in UTF-8, backslashes between components.
std::string hostMemberName(const fs::path& relative) {
    std::string name = relative.generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Writes the three files of `archive`, the directory last, so that a run that fails half-way
// leaves no directory pointing at data that is not there.
int writeArchive(const std::string& base, ArchiveFiles archive, std::ostream& err) {
    archive = finishArchive(std::move(archive));
    const std::string outputs[] = {base + ".atm", base + ".nme", base + ".det"};
    const std::vector<uint8_t>* contents[] = {&archive.directory, &archive.names, &archive.data};
    for (size_t i = std::size(outputs); i-- > 0;) {
        if (!writeWholeFile(outputs[i], *contents[i])) return fail(err, "cannot write " + shownPath(outputs[i]));
    }
    return kExitSuccess;
}

int createArchive(const std::string& base, const fs::path& folder, bool force, std::ostream& err) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return fail(err, shownPath(folder) + " is not a folder");
    const std::vector<fs::path> outputs{base + ".atm", base + ".nme", base + ".det"};
    for (const fs::path& output : outputs) {
        if (outputTaken(output.string(), force, err)) return kExitFailure;
    }
    std::optional<std::vector<SourceFile>> files = listSourceFiles(folder, outputs, err);
    if (!files) return kExitFailure;

    ArchiveFiles archive;
    std::map<std::string, fs::path> membersByFoldedName;
    Progress progress(err, "packed");
    for (const SourceFile& file : *files) {
        std::string problem;
        std::optional<std::string> name = memberNameFor(file.relative, problem);
        if (!name) return fail(err, shownPath(file.path) + " " + problem);
        auto [existing, added] = membersByFoldedName.emplace(foldMemberName(*name), file.path);
        if (!added) {
            return fail(err, shownPath(file.path) + " and " + shownPath(existing->second) +
                                 " differ only in letter case or in characters that code page 932 writes alike; the "
                                 "game could read only one of them");
        }
        // Characters that share a code ("〜" U+301C and "～" U+FF5E) come back as one of them.
        std::string readBack = platform::cp932ToUtf8(*name);
        if (readBack != hostMemberName(file.relative)) {
            err << "vela-tool: note: " << shownPath(file.path) << " is packed as '" << readBack
                << "', the one spelling code page 932 has for its characters; pack list shows that name, and pack "
                   "extract gives it unless the file is already there under its own\n";
        }
        std::optional<std::vector<uint8_t>> bytes = readWholeFile(file.path.string());
        if (!bytes) return fail(err, "cannot read " + shownPath(file.path));
        if (bytes->size() > kMaxMemberSize) return fail(err, shownPath(file.path) + " is larger than 2 GiB");
        if (!appendArchiveMember(archive, *name, *bytes)) {
            return fail(err, "the archive would be larger than 4 GiB at " + shownPath(file.path));
        }
        progress.add(bytes->size());
    }

    return writeArchive(base, std::move(archive), err);
}

// ---- reading an archive: pack list, pack extract

struct LoadedArchive {
    std::vector<ArchiveEntry> entries;
    std::vector<uint8_t> names;  // without the trailing field
    // Empty when the archive was loaded without its data.
    std::vector<uint8_t> data;
};

// A directory or names file, whole, without its trailing field.
std::optional<std::vector<uint8_t>> readWithoutTrailer(const std::string& path, std::ostream& err) {
    std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    if (!bytes) {
        fail(err, "cannot read " + shownPath(path));
    } else if (bytes->size() < kArchiveTrailerSize) {
        // The length has to be tested before the subtraction below, which would wrap around for a
        // file shorter than the field.
        fail(err, shownPath(path) + " is damaged: shorter than its 4-byte trailing field");
        // Clearing the optional makes the shared return at the end report the failure.
        bytes.reset();
    } else {
        bytes->resize(bytes->size() - kArchiveTrailerSize);
    }
    return bytes;
}

// Without withData the .det file is not opened, so listing works even when it is absent.
std::optional<LoadedArchive> loadArchive(const std::string& base, bool withData, std::ostream& err) {
    LoadedArchive archive;
    std::optional<std::vector<uint8_t>> directory = readWithoutTrailer(base + ".atm", err);
    if (!directory) return std::nullopt;
    archive.entries = parseArchiveDirectory(*directory);
    std::optional<std::vector<uint8_t>> names = readWithoutTrailer(base + ".nme", err);
    if (!names) return std::nullopt;
    archive.names = std::move(*names);
    if (withData) {
        std::optional<std::vector<uint8_t>> data = readWholeFile(base + ".det");
        if (!data) {
            fail(err, "cannot read " + shownPath(base + ".det"));
            return std::nullopt;
        }
        archive.data = std::move(*data);
    }
    return archive;
}

// The name of every entry, in order; none (after an error) when one has no name.
std::optional<std::vector<std::string_view>> entryNames(const LoadedArchive& archive, const std::string& base,
                                                        std::ostream& err) {
    // The names are views into the archive's own buffer, so the archive has to outlive them. Index
    // i here belongs to entry i, which the callers rely on.
    std::vector<std::string_view> names;
    for (size_t i = 0; i < archive.entries.size(); ++i) {
        std::optional<std::string_view> name = archiveMemberName(archive.names, archive.entries[i].nameOffset);
        if (!name) {
            fail(err, shownPath(base + ".nme") + " is damaged: entry " + std::to_string(i) +
                          " has no name inside it");
            return std::nullopt;
        }
        names.push_back(*name);
    }
    return names;
}

// Prints one line per entry: name, stored size and unpacked size, separated by tabs. The names are
// all resolved first, so a damaged one leaves no partial list.
int listArchive(const std::string& base, std::ostream& out, std::ostream& err) {
    std::optional<LoadedArchive> archive = loadArchive(base, false, err);
    if (!archive) return kExitFailure;
    std::optional<std::vector<std::string_view>> names = entryNames(*archive, base, err);
    if (!names) return kExitFailure;
    for (size_t i = 0; i < names->size(); ++i) {
        const ArchiveEntry& entry = archive->entries[i];
        out << platform::cp932ToUtf8((*names)[i]) << '\t' << entry.storedSize << '\t' << entry.unpackedSize << '\n';
    }
    return kExitSuccess;
}

// Whether a member name is a plain relative path of valid code page 932 (false, with
// `problem` set, for one that could reach outside the output folder).
bool isPlainRelativeName(std::string_view name, std::string& problem) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string_view::npos) {
        problem = "is not a relative path";
        return false;
    }
    for (const std::string& component : splitScriptPath(name)) {
        if (component == "." || component == "..") {
            problem = "has a '.' or '..' component";
            return false;
        }
        if (platform::cp932ToUtf8(component).find("\xEF\xBF\xBD") != std::string::npos) {
            problem = "is not valid code page 932";
            return false;
        }
    }
    return true;
}

// The first folder on the way from `root` to `relative` that is a symbolic link, which could
// lead outside the output folder; none when there is none.
std::optional<fs::path> linkOnTheWay(const fs::path& root, const fs::path& relative) {
    // For a\b\c.txt this looks at root/a and root/a/b. The root itself is not examined, so the
    // output folder the user names may be a link.
    fs::path folder = root;
    for (const fs::path& component : relative.parent_path()) {
        folder /= component;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(folder, error))) return folder;
    }
    return std::nullopt;
}

int extractArchive(const std::string& base, const fs::path& outFolder, bool force, std::ostream& err) {
    std::optional<LoadedArchive> archive = loadArchive(base, true, err);
    if (!archive) return kExitFailure;
    std::optional<std::vector<std::string_view>> names = entryNames(*archive, base, err);
    if (!names) return kExitFailure;

    // Every target is checked before anything is written.
    std::vector<fs::path> relativePaths;
    std::set<fs::path> targets;
    for (std::string_view name : *names) {
        std::string problem;
        std::string shownName = "member '" + platform::cp932ToUtf8(name) + "' of " + shownPath(base + ".nme");
        if (!isPlainRelativeName(name, problem)) return fail(err, shownName + " " + problem + "; nothing extracted");
        // A file or folder already there under the member's name in other letter case or
        // spelling ("〜" for "～") is the one the game would read: it is the one written.
        fs::path relative = fs::path(resolveHostPath(outFolder.string(), name)).lexically_relative(outFolder);
        // Some characters have two codes (the NEC and IBM selections); back from UTF-8 they
        // take one, and a repacked member under the other would no longer be found.
        if (platform::utf8ToCp932(platform::cp932ToUtf8(name)) != std::string(name)) {
            err << "vela-tool: warning: " << shownName
                << " has a character with two codes: packed again, its name would change\n";
        }
        if (std::optional<fs::path> link = linkOnTheWay(outFolder, relative)) {
            return fail(err, shownName + " would be written through the symbolic link " + shownPath(*link));
        }
        fs::path target = outFolder / relative;
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(target, error))) return fail(err, shownPath(target) + " is a folder");
        if (outputTaken(target.string(), force, err)) return kExitFailure;
        if (!targets.insert(target).second) {
            return fail(err, shownName + " is a second member for " + shownPath(target));
        }
        relativePaths.push_back(std::move(relative));
    }

    // A file where another member needs a folder is found before anything is written too.
    for (const fs::path& target : targets) {
        for (fs::path folder = target.parent_path(); folder != outFolder && folder.has_relative_path();
             folder = folder.parent_path()) {
            std::error_code error;
            bool fileThere = fs::exists(fs::symlink_status(folder, error)) && !fs::is_directory(folder, error);
            if (targets.count(folder) || fileThere) {
                return fail(err, shownPath(target) + " needs a folder where " + shownPath(folder) + " is a file");
            }
        }
    }

    // Every member is unpacked once before any is written, so that a damaged one leaves the
    // output folder as it was; then again to be written, one at a time.
    auto unpack = [&](size_t i) -> std::optional<std::vector<uint8_t>> {
        const ArchiveEntry& entry = archive->entries[i];
        std::string shownName = "member '" + platform::cp932ToUtf8((*names)[i]) + "' of " + shownPath(base + ".det");
        if (uint64_t{entry.dataOffset} + entry.storedSize > archive->data.size()) {
            fail(err, shownName + " is damaged: its stored bytes lie outside the file");
            return std::nullopt;
        }
        if (archiveOutputCapacity(entry.storedSize, entry.unpackedSize) > kMaxMemberSize) {
            fail(err, shownName + " is damaged: its unpacked size is larger than 2 GiB");
            return std::nullopt;
        }
        std::span<const uint8_t> stored(archive->data.data() + entry.dataOffset, entry.storedSize);
        Decompression unpacked = decompressArchiveData(stored, entry.unpackedSize);
        if (unpacked.fault == DecompressionFault::ReferenceBeforeStart) {
            fail(err, shownName + " is damaged: a back-reference reaches before the start");
            return std::nullopt;
        }
        if (unpacked.fault == DecompressionFault::EscapeAtEnd) {
            fail(err, shownName + " is damaged: its stored bytes end inside an escape");
            return std::nullopt;
        }
        return std::move(unpacked.bytes);
    };
    for (size_t i = 0; i < relativePaths.size(); ++i) {
        if (!unpack(i)) return kExitFailure;
    }

    Progress progress(err, "extracted");
    for (size_t i = 0; i < relativePaths.size(); ++i) {
        std::optional<std::vector<uint8_t>> bytes = unpack(i);
        if (!bytes) return kExitFailure;
        fs::path target = outFolder / relativePaths[i];
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error) return fail(err, "cannot make the folder " + shownPath(target.parent_path()));
        if (!writeWholeFile(target.string(), *bytes)) return fail(err, "cannot write " + shownPath(target));
        progress.add(bytes->size());
    }
    return kExitSuccess;
}

// ---- pack put: one member replaced or added, every other member carried over as it is stored

int putMember(const std::string& base, std::string_view memberArgument, const std::string& file, std::ostream& out,
              std::ostream& err) {
    std::string problem;
    std::string member(memberArgument);
    std::replace(member.begin(), member.end(), '\\', '/');
    std::optional<std::string> name = member.empty() || member.starts_with('/') ? std::nullopt : memberNameFor(member, problem);
    if (!name) return fail(err, "the member name '" + std::string(memberArgument) + "' " + (problem.empty() ? "is not a relative name" : problem));
    std::optional<std::vector<uint8_t>> bytes = readWholeFile(file);
    if (!bytes) return fail(err, "cannot read " + shownPath(file));
    if (bytes->size() > kMaxMemberSize) return fail(err, shownPath(file) + " is larger than 2 GiB");
    std::optional<LoadedArchive> archive = loadArchive(base, true, err);
    if (!archive) return kExitFailure;
    std::optional<std::vector<std::string_view>> names = entryNames(*archive, base, err);
    if (!names) return kExitFailure;

    ArchiveFiles rebuilt;
    bool replaced = false;
    for (size_t i = 0; i < names->size(); ++i) {
        const ArchiveEntry& entry = archive->entries[i];
        std::string_view entryName = (*names)[i];
        if (!replaced && foldMemberName(entryName) == foldMemberName(*name)) {
            replaced = true;  // in its place, under the name the archive gave it
            *name = entryName;
            if (!appendArchiveMember(rebuilt, entryName, *bytes)) return fail(err, "the archive would be larger than 4 GiB");
            continue;
        }
        if (uint64_t{entry.dataOffset} + entry.storedSize > archive->data.size()) {
            return fail(err, "member '" + platform::cp932ToUtf8(entryName) + "' of " + shownPath(base + ".det") +
                                 " is damaged: its stored bytes lie outside the file; nothing changed");
        }
        std::span<const uint8_t> stored(archive->data.data() + entry.dataOffset, entry.storedSize);
        if (!appendStoredArchiveMember(rebuilt, entryName, stored, entry.unpackedSize, entry.unused)) {
            return fail(err, "the archive would be larger than 4 GiB");
        }
    }
    if (!replaced && !appendArchiveMember(rebuilt, *name, *bytes)) return fail(err, "the archive would be larger than 4 GiB");
    if (writeArchive(base, std::move(rebuilt), err) != kExitSuccess) return kExitFailure;
    out << (replaced ? "replaced " : "added ") << platform::cp932ToUtf8(*name) << " (" << bytes->size() << " bytes)\n";
    return kExitSuccess;
}

}  // namespace

int runPackTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return kExitUsage;
    std::string_view action = arguments[0];
    std::vector<std::string> operands;
    bool force = false;
    for (std::string_view argument : arguments.subspan(1)) {
        if (argument == "--force") {
            force = true;
        } else if (argument.starts_with("--")) {
            return kExitUsage;
        } else {
            operands.emplace_back(argument);
        }
    }
    if (action == "create" && operands.size() == 2) return createArchive(operands[0], operands[1], force, err);
    if (action == "list" && operands.size() == 1 && !force) return listArchive(operands[0], out, err);
    if (action == "extract" && operands.size() == 2) return extractArchive(operands[0], operands[1], force, err);
    if (action == "put" && operands.size() == 3 && !force) return putMember(operands[0], operands[1], operands[2], out, err);
    return kExitUsage;
}

}  // namespace vela::tools
